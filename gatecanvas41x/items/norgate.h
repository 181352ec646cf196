#ifndef GC_NORGATE_H
#define GC_NORGATE_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// NOR: "≥1" with the negation stroke at the output.
class NorGate : public LogicGate
{
public:
    explicit NorGate(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;
};

} // namespace GC_NAMESPACE

#endif // GC_NORGATE_H
