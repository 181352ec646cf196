/*
 * Sets up an XOR gate through its base class, paints its symbol, and leaves the script line and
 * the setting of ok to ScriptWriter.
 */
#include "items/xorgate.h"

#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

XorGate::XorGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::Xor, 2, 2, growableMaxInputs);
}

void XorGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The base paints first, so that the symbol lies on top.
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter, QStringLiteral("=1"), 12);
}

QString XorGate::scriptLine(bool *ok)
{
    return ScriptWriter::gateLines(this, ok, QStringLiteral("XOR"), ScriptWriter::Joined);
}

} // namespace GC_NAMESPACE
