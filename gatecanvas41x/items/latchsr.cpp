/*
 * Sets up a gate with two inputs as minimum and maximum, scripted as SRLATCH.
 */
#include "items/latchsr.h"

#include "script/scriptwriter.h"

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
    // Follows drawSymbol() because the labels change just the underline and take their 10 point
    // size from the font it leaves behind.
    drawSideLabels(painter, QStringLiteral("S"), QStringLiteral("R"), true, false, 2);
}

QString LatchSR::scriptLine(bool *ok)
{
    return ScriptWriter::gateLines(this, ok, QStringLiteral("SRLATCH"), ScriptWriter::Joined);
}

} // namespace GC_NAMESPACE
