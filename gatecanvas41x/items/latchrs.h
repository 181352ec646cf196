#ifndef GC_LATCHRS_H
#define GC_LATCHRS_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// RS latch: set above, reset (dominant, underlined) below.
class LatchRS : public LogicGate
{
public:
    explicit LatchRS(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;
};

} // namespace GC_NAMESPACE

#endif // GC_LATCHRS_H
