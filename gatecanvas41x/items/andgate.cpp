#include "items/andgate.h"

#include <QPainter>

namespace GC_NAMESPACE {

AndGate::AndGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::And, 2, 2, growableMaxInputs);
}

void AndGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter, QStringLiteral("&"), 16);
}

} // namespace GC_NAMESPACE
