#include "items/notgate.h"

#include <QPainter>

namespace GC_NAMESPACE {

NotGate::NotGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::Not, 1, 1, 1);
}

void NotGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    drawNegation(painter);
    drawSymbol(painter, QStringLiteral("=1"), 12);
}

} // namespace GC_NAMESPACE
