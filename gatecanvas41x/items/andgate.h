/*
 * Declares the AND element, which adds its own set-up, symbol and script line to what LogicGate
 * provides.
 */
#ifndef GC_ANDGATE_H
#define GC_ANDGATE_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// AND: "&" over its inputs.
class AndGate : public LogicGate
{
public:
    explicit AndGate(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;
};

} // namespace GC_NAMESPACE

#endif // GC_ANDGATE_H
