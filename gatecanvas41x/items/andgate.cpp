/*
 * Draws the "&" element and writes its AND script line; the rest comes from LogicGate.
 */
#include "items/andgate.h"

#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

AndGate::AndGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::And, 2, 2, growableMaxInputs);
}

void AndGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The base paints first, so that the symbol lies on top.
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter, QStringLiteral("&"), 16);
}

QString AndGate::scriptLine(bool *ok)
{
    return ScriptWriter::gateLines(this, ok, QStringLiteral("AND"), ScriptWriter::Joined);
}

} // namespace GC_NAMESPACE
