#include "dialogs/analogcomparerdialog.h"

#include "dialogs/dialogparts.h"
#include "items/analogcomparer.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace GC_NAMESPACE {

namespace {

#if defined(GATECANVAS_TABBED)
constexpr double lowestValue = -268435455.0;
constexpr double highestValue = 268435455.0;
#else
constexpr double lowestValue = 0.0;
constexpr double highestValue = 4294967295.0;
#endif

} // namespace

AnalogComparerDialog::AnalogComparerDialog(uint code, float value, QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    operatorBox = new QComboBox;
    operatorBox->addItems(AnalogComparer::operatorTexts());
    // A code outside the table selects nothing; OK then waits for a choice.
    operatorBox->setCurrentIndex(AnalogComparer::isValidOperator(code) ? int(code) : -1);
    valueEdit = new QLineEdit(DialogParts::formatDecimal(double(value)));
    valueEdit->setValidator(DialogParts::decimalValidator(lowestValue, highestValue, this));
    okButton = new QPushButton;
    cancelButton = new QPushButton;
    operatorLabel = new QLabel;
    valueLabel = new QLabel;

    auto *grid = new QGridLayout(this);
    grid->addWidget(operatorLabel, 0, 0);
    grid->addWidget(operatorBox, 0, 1);
    grid->addWidget(valueLabel, 1, 0);
    grid->addWidget(valueEdit, 1, 1);
    grid->addWidget(okButton, 2, 0);
    grid->addWidget(cancelButton, 2, 1, 1, 2);
    retranslate();

    connect(okButton, &QPushButton::clicked, this, &AnalogComparerDialog::okPressed);
    connect(cancelButton, &QPushButton::clicked, this, &AnalogComparerDialog::cancelPressed);
}

void AnalogComparerDialog::retranslate()
{
    operatorLabel->setText(tr("Compare operator:"));
    valueLabel->setText(tr("Compare value (for single input):"));
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("Cancel"));
}

void AnalogComparerDialog::okPressed()
{
    const int code = operatorBox->currentIndex();
    if (!AnalogComparer::isValidOperator(uint(code)) || code < 0)
        return;
    emit setAnalogValues(uint(code), float(DialogParts::readDecimal(valueEdit->text())));
    close();
}

void AnalogComparerDialog::cancelPressed()
{
    close();
}

void AnalogComparerDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace GC_NAMESPACE
