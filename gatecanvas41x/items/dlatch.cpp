/*
 * Draws a two-input element with its side labels and writes its script line; the rest comes from
 * LogicGate.
 */
#include "items/dlatch.h"

#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

DLatch::DLatch(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::DFlipFlop, 2, 2, 2);
}

void DLatch::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter, QStringLiteral("D LATCH"), 10);
    drawSideLabels(painter, QStringLiteral("D"), QStringLiteral(">"), false, false, 2);
}

QString DLatch::scriptLine(bool *ok)
{
    // The script's word differs from the drawn one: DFLIPFLOP here, D LATCH on the element.
    return ScriptWriter::gateLines(this, ok, QStringLiteral("DFLIPFLOP"), ScriptWriter::Joined);
}

} // namespace GC_NAMESPACE
