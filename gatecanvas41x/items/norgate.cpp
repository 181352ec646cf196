/*
 * Sets the shared gate base up as a NOR, with two inputs at first, the output negation drawn under
 * the symbol and a joined script line.
 */
#include "items/norgate.h"

#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

NorGate::NorGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::Nor, 2, 2, growableMaxInputs);
}

void NorGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Must run first: the negation and the symbol are drawn in the pen the frame leaves set.
    LogicGate::paint(painter, option, widget);
    drawNegation(painter);
    drawSymbol(painter,
        QStringLiteral("\u2265"
                       "1"),
        12);
}

QString NorGate::scriptLine(bool *ok)
{
    return ScriptWriter::gateLines(this, ok, QStringLiteral("NOR"), ScriptWriter::Joined);
}

} // namespace GC_NAMESPACE
