/*
 * Declares the OR element, which overrides only its drawing and its script line and leaves the
 * rest to LogicGate.
 */
#ifndef GC_ORGATE_H
#define GC_ORGATE_H

#include "items/logicgate.h"

namespace GC_NAMESPACE {

// OR: "≥1" over its inputs.
class OrGate : public LogicGate
{
public:
    explicit OrGate(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QString scriptLine(bool *ok) override;
};

} // namespace GC_NAMESPACE

#endif // GC_ORGATE_H
