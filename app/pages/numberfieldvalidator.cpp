#include "numberfieldvalidator.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// A decimal comma is the point. A text that holds a point or another comma already keeps its comma as
// typed: "1.200,5" is no number of the field, and its refusal shows the user's own characters.
void commaAsPoint(QString &input)
{
    if (input.count(QLatin1Char(',')) == 1 && !input.contains(QLatin1Char('.')))
        input.replace(QLatin1Char(','), QLatin1Char('.'));
}

} // namespace

NumberFieldValidator::NumberFieldValidator(double bottom, double top, int decimals, QObject *parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
    QLocale c(QLocale::C, QLocale::AnyCountry);
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    setLocale(c);
}

QValidator::State NumberFieldValidator::validate(QString &input, int &pos) const
{
    if (input.isEmpty())
        return Acceptable;
    // Many users type a decimal comma; in a field with decimals it is the point. A whole-number field
    // keeps it as typed: "1,200" is no whole number, and the row says so on Return.
    if (decimals() > 0)
        commaAsPoint(input);
    // Every typed character stays in the field, so that what is judged on Return is what was typed;
    // the base's Invalid would drop it and leave another number ("1,200" as 1).
    const State state = QDoubleValidator::validate(input, pos);
    return state == Invalid ? Intermediate : state;
}

void NumberFieldValidator::fixup(QString &input) const
{
    if (input.isEmpty())
        return;
    const QString typed = input;
    if (decimals() > 0)
        commaAsPoint(input);
    const QString entered = input;
    int pos = input.size();
    QString copy = input;
    if (QDoubleValidator::validate(copy, pos) == Acceptable)
        return;
    // Only a plain number of the field's form is pulled to a bound; anything else is no number of the
    // field, and a bound in its place would be one nobody typed.
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression withDecimals(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const bool plain = (decimals() == 0 ? whole : withDecimals).match(input).hasMatch();
    const int point = input.indexOf(QLatin1Char('.'));
    const bool fits = point < 0 || input.size() - point - 1 <= decimals();
    QString limited = input;
    if (plain && fits)
        clampToRange(limited);
    // Refused, the text stays as typed.
    if (limited == entered || (m_clampAllowed && !m_clampAllowed())) {
        input = typed;
        emit refused(typed);
        return;
    }
    input = limited;
    emit clamped(entered, input);
}

void NumberFieldValidator::clampToRange(QString &input) const
{
    if (decimals() == 0) {
        // Whole numbers compare in 64 bits, so that unsigned ranges above 2^31 clamp correctly.
        const auto whole = [](double x) {
            if (!std::isfinite(x))
                return x < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
            return qint64(qBound(-9.0e18, std::floor(x + 0.5), 9.0e18));
        };
        bool ok = false;
        const qint64 value = input.toLongLong(&ok);
        if (!ok)
            return;
        if (value > whole(top()))
            input = QString::number(whole(top()));
        else if (value < whole(bottom()))
            input = QString::number(whole(bottom()));
        return;
    }
    bool ok = false;
    const double value = input.toDouble(&ok);
    if (!ok)
        return;
    if (value > top())
        input = QString::number(top(), 'f', decimals());
    else if (value < bottom())
        input = QString::number(bottom(), 'f', decimals());
}
