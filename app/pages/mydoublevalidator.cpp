#include "mydoublevalidator.h"

#include <cmath>
#include <limits>

myDoubleValidator::myDoubleValidator(double bottom, double top, int decimals, QObject *parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
    QLocale c(QLocale::C, QLocale::AnyCountry);
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    setLocale(c);
}

QValidator::State myDoubleValidator::validate(QString &input, int &pos) const
{
    if (input.isEmpty())
        return Acceptable;
    // Many users type a decimal comma; the C locale would refuse it as a group separator and the
    // digits around it would run together (1,5 would become 15). The line edit takes the changed text.
    input.replace(QLatin1Char(','), QLatin1Char('.'));
    return QDoubleValidator::validate(input, pos);
}

void myDoubleValidator::fixup(QString &input) const
{
    if (input.isEmpty())
        return;
    input.replace(QLatin1Char(','), QLatin1Char('.'));
    const QString entered = input;
    QString limited = input;
    clampToRange(limited);
    if (limited == entered)
        return;
    if (m_clampAllowed && !m_clampAllowed()) {
        emit refused(entered);
        return;
    }
    input = limited;
    emit clamped(entered, input);
}

void myDoubleValidator::clampToRange(QString &input) const
{
    if (decimals() == 0) {
        // Whole numbers compare in 64 bits, so that unsigned ranges above 2^31 clamp correctly.
        const auto whole = [](double x) {
            if (!std::isfinite(x))
                return x < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
            return qint64(qBound(-9.0e18, std::floor(x + 0.5), 9.0e18));
        };
        const qint64 value = input.toLongLong();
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
