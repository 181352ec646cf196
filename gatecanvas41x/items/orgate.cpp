/*
 * Sets the shared gate base up as an OR, drawn without a negation stroke and written as a joined
 * script line.
 */
#include "items/orgate.h"

#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

OrGate::OrGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    // growableMaxInputs is 10 with GATECANVAS_TABBED and 2 otherwise, where the gate cannot grow.
    setUpGate(Gate::Or, 2, 2, growableMaxInputs);
}

void OrGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter,
        QStringLiteral("\u2265"
                       "1"),
        12);
}

QString OrGate::scriptLine(bool *ok)
{
    return ScriptWriter::gateLines(this, ok, QStringLiteral("OR"), ScriptWriter::Joined);
}

} // namespace GC_NAMESPACE
