/*
 * Draws the "=" element and writes its CONNECT script line; the rest comes from LogicGate.
 */
#include "items/connectgate.h"

#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

ConnectGate::ConnectGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::Connect, 1, 1, 1);
}

void ConnectGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The base paints first, so that the symbol lies on top.
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter, QStringLiteral("="), 12);
}

QString ConnectGate::scriptLine(bool *ok)
{
    return ScriptWriter::gateLines(this, ok, QStringLiteral("CONNECT"), ScriptWriter::Single);
}

} // namespace GC_NAMESPACE
