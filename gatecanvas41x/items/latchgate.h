/*
 * Declares an element that adds no state to LogicGate and overrides just its drawing and its
 * script output.
 */
#ifndef GC_LATCHGATE_H
#define GC_LATCHGATE_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// Latch with one input.
class LatchGate : public LogicGate
{
public:
    explicit LatchGate(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;
};

} // namespace GC_NAMESPACE

#endif // GC_LATCHGATE_H
