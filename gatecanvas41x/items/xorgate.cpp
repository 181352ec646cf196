#include "items/xorgate.h"

#include <QPainter>

namespace GC_NAMESPACE {

XorGate::XorGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::Xor, 2, 2, growableMaxInputs);
}

void XorGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter, QStringLiteral("=1"), 12);
}

} // namespace GC_NAMESPACE
