/*
 * Sets up a gate with two inputs as minimum and maximum, scripted as RSLATCH.
 */
#include "items/latchrs.h"

#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

LatchRS::LatchRS(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::RsLatch, 2, 2, 2);
}

void LatchRS::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter, QStringLiteral("LATCH"), 10);
    // Follows drawSymbol(), whose 10 point font the labels reuse; the underline left on by "R"
    // would otherwise reach the symbol.
    drawSideLabels(painter, QStringLiteral("S"), QStringLiteral("R"), false, true, 2);
}

QString LatchRS::scriptLine(bool *ok)
{
    return ScriptWriter::gateLines(this, ok, QStringLiteral("RSLATCH"), ScriptWriter::Joined);
}

} // namespace GC_NAMESPACE
