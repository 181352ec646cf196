/*
 * Builds the widgets and does the number conversions that the dialogs have in common, with the C
 * locale throughout, so that what formatDecimal writes readDecimal can read under any system
 * language.
 */
#include "dialogs/dialogparts.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace GC_NAMESPACE {
namespace DialogParts {

QDoubleValidator *decimalValidator(double bottom, double top, QObject *parent)
{
    auto *validator = new QDoubleValidator(bottom, top, 3, parent);
    validator->setNotation(QDoubleValidator::StandardNotation);
    QLocale locale = QLocale::c();
    // Set before the validator gets its copy of the locale; with it, text such as 1,000 is not
    // accepted.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    validator->setLocale(locale);
    validator->setBottom(bottom);
    return validator;
}

double readDecimal(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? value : 0.0;
}

QString formatDecimal(double value)
{
    // Always three decimals with a point: 2.5 gives 2.500.
    return QString::number(value, 'f', 3);
}

QLabel *refusalLabel()
{
    // Has no parent yet; the layout it is added to gives it one.
    auto *label = new QLabel;
    label->setStyleSheet(QStringLiteral("color: #d04040"));
    label->hide();
    return label;
}

QHBoxLayout *buttonRow(QPushButton **ok, QPushButton **cancel)
{
    auto *row = new QHBoxLayout;
    *ok = new QPushButton;
    *cancel = new QPushButton;
    row->addWidget(*ok);
    row->addWidget(*cancel);
    return row;
}

} // namespace DialogParts
} // namespace GC_NAMESPACE
