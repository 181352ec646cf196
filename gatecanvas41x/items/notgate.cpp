/*
 * Sets the shared gate base up as a NOT, overriding only how it is drawn and written to the
 * script.
 */
#include "items/notgate.h"

#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

NotGate::NotGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    // Minimum and maximum are both 1, so the input count is fixed.
    setUpGate(Gate::Not, 1, 1, 1);
}

void NotGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    drawNegation(painter);
    drawSymbol(painter, QStringLiteral("=1"), 12);
}

QString NotGate::scriptLine(bool *ok)
{
    return ScriptWriter::gateLines(this, ok, QStringLiteral("NOT"), ScriptWriter::Single);
}

} // namespace GC_NAMESPACE
