#ifndef GC_NOTGATE_H
#define GC_NOTGATE_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// NOT: "=1" with the negation stroke at the output.
class NotGate : public LogicGate
{
public:
    explicit NotGate(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;
};

} // namespace GC_NAMESPACE

#endif // GC_NOTGATE_H
