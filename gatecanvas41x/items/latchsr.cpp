#include "items/latchsr.h"

#include <QPainter>

namespace GC_NAMESPACE {

LatchSR::LatchSR(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::SrLatch, 2, 2, 2);
}

void LatchSR::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter, QStringLiteral("LATCH"), 10);
    drawSideLabels(painter, QStringLiteral("S"), QStringLiteral("R"), true, false, 2);
}

} // namespace GC_NAMESPACE
