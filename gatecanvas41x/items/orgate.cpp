#include "items/orgate.h"

#include <QPainter>

namespace GC_NAMESPACE {

OrGate::OrGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::Or, 2, 2, growableMaxInputs);
}

void OrGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter,
        QStringLiteral("\u2265"
                       "1"),
        12);
}

} // namespace GC_NAMESPACE
