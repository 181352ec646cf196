/*
 * Draws and scripts a comparator whose form follows its number of input pins: with one input the
 * stored value is shown and written, with two it is left out of both.
 */
#include "items/analogcomparer.h"

#include "script/scriptwriter.h"

#include <QPainter>

namespace GC_NAMESPACE {

AnalogComparer::AnalogComparer(QGraphicsItem *parent)
    : LogicGate(parent)
{
    itemWidth = marginLeft + marginRight + 96;
    setUpGate(Gate::AnalogComparer, 1, 1, 2);
}

QStringList AnalogComparer::operatorTexts()
{
    // The script carries the index and not the text, so a changed order would change the meaning
    // of scripts: ">" is 3.
    return {QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
        QStringLiteral(">=")};
}

void AnalogComparer::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    LogicGate::paint(painter, option, widget);
    const uint code = analogComparerOperator();
    // Checked before at(), which must not get an index outside the list; the element is then drawn
    // without a symbol.
    if (!isValidOperator(code))
        return;
    const QString op = operatorTexts().at(int(code));
    if (inputPins.size() > 1)
        drawSymbol(painter, op, 8);
    else
        drawSymbol(painter, QStringLiteral("%1 %2").arg(op, QString::number(double(analogComparerValue()), 'g', 6)), 8);
}

// One input: compared with the value (ANCOMPS); two inputs: with each other (ANCOMPD).
QString AnalogComparer::scriptLine(bool *ok)
{
    const QString code = QString::number(analogComparerOperator());
    if (inputPins.size() > 1)
        return ScriptWriter::gateLines(this, ok, QStringLiteral("ANCOMPD"), ScriptWriter::Continued, code);
    // The value comes before the operator: a comparison by ">" ends in the value, a comma and 3.
    return ScriptWriter::gateLines(this, ok, QStringLiteral("ANCOMPS"), ScriptWriter::Continued,
        ScriptWriter::floatText(analogComparerValue()) + QLatin1Char(',') + code);
}

} // namespace GC_NAMESPACE
