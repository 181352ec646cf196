/*
 * Declares the XOR kind of LogicGate, which adds to the base only its own construction, painting
 * and script line.
 */
#ifndef GC_XORGATE_H
#define GC_XORGATE_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// XOR: "=1" over its inputs.
class XorGate : public LogicGate
{
public:
    explicit XorGate(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;
};

} // namespace GC_NAMESPACE

#endif // GC_XORGATE_H
