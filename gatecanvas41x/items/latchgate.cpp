/*
 * Sets up a gate with one input as both minimum and maximum, and has ScriptWriter produce its
 * LATCH line.
 */
#include "items/latchgate.h"

#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

LatchGate::LatchGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::Latch, 1, 1, 1);
}

void LatchGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Goes first: it fills the body and sets the pen the symbol uses.
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter, QStringLiteral("LATCH"), 10);
}

QString LatchGate::scriptLine(bool *ok)
{
    return ScriptWriter::gateLines(this, ok, QStringLiteral("LATCH"), ScriptWriter::Single);
}

} // namespace GC_NAMESPACE
