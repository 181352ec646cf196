/*
 * Draws the two-input EDGE element with its side labels and writes its script line; the rest comes
 * from LogicGate.
 */
#include "items/edgegate.h"

#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

EdgeGate::EdgeGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    setUpGate(Gate::Edge, 2, 2, 2);
}

void EdgeGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The base paints first, so that symbol and labels lie on top.
    LogicGate::paint(painter, option, widget);
    drawSymbol(painter, QStringLiteral("EDGE"), 10);
    drawSideLabels(painter, QStringLiteral("D"), QStringLiteral("R/F"), false, false, 2);
}

QString EdgeGate::scriptLine(bool *ok)
{
    return ScriptWriter::gateLines(this, ok, QStringLiteral("EDGE"), ScriptWriter::Joined);
}

} // namespace GC_NAMESPACE
