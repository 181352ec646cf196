#include "wizardnumber.h"

#include "wizardparam.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtMath>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("WizardNumber", text);
}

} // namespace

QString WizardNumber::typedText(const QString &typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    // One separator of either kind; a text with both, or with two commas, is a grouped number whose
    // digits would otherwise run together.
    if (text.count(QLatin1Char(',')) + text.count(QLatin1Char('.')) > 1)
        return QString();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    QLocale c(QLocale::C, QLocale::AnyCountry);
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double x = c.toDouble(text, &ok);
    if (!ok || !qIsFinite(x))
        return QString();
    // Every digit typed stays (up to what a double holds); the model rounds to the field's step.
    return QString::number(x, 'g', 15);
}

QString WizardNumber::clampNote(const WizardParam &param, const QString &typed)
{
    bool okValue = false;
    bool okMin = false;
    bool okMax = false;
    const double x = typed.toDouble(&okValue);
    const double min = param.min.toDouble(&okMin);
    const double max = param.max.toDouble(&okMax);
    if (!okValue)
        return QString();
    if (okMax && x > max)
        return tr("%1 is above the maximum: held at %2").arg(typed, param.max.trimmed());
    if (okMin && x < min)
        return tr("%1 is below the minimum: held at %2").arg(typed, param.min.trimmed());
    return QString();
}

QString WizardNumber::refusedNote(const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return tr("An empty field is no number: the value is kept");
    return tr("\"%1\" is no number: the value is kept").arg(typed.trimmed());
}
