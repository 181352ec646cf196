/*
 * Provides the same number conversions, validator and refusal label as the functions of the same
 * names in DialogParts. A change to the number format has to be made in both places, or fields
 * will differ between dialogs.
 */
#include "dialogs/parameterfield.h"

#include <QDoubleValidator>
#include <QLabel>
#include <QLocale>

namespace GC_NAMESPACE {
namespace ParameterField {

QDoubleValidator *decimalValidator(double bottom, double top, QObject *parent)
{
    // The 3 limits the decimals to what formatDecimal writes.
    auto *validator = new QDoubleValidator(bottom, top, 3, parent);
    validator->setNotation(QDoubleValidator::StandardNotation);
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    validator->setLocale(locale);
    validator->setBottom(bottom);
    return validator;
}

double readDecimal(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // Unreadable text, an empty field included, counts as 0.
    return ok ? value : 0.0;
}

QString formatDecimal(double value)
{
    return QString::number(value, 'f', 3);
}

QLabel *refusalLabel()
{
    auto *label = new QLabel;
    label->setStyleSheet(QStringLiteral("color: #d04040"));
    label->hide();
    return label;
}

} // namespace ParameterField
} // namespace GC_NAMESPACE
