#ifndef GC_LATCHSR_H
#define GC_LATCHSR_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// SR latch: set (dominant, underlined) above, reset below.
class LatchSR : public LogicGate
{
public:
    explicit LatchSR(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;
};

} // namespace GC_NAMESPACE

#endif // GC_LATCHSR_H
