/*
 * Asks for a compare operator and a compare value and hands both out through one setAnalogValues
 * signal. The constructor fills the fields from the code and value it is given, and okPressed
 * reads them back and checks them. A value out of range shows the refusal line and keeps the
 * dialog open; a good one is emitted, then the dialog closes. Cancel closes without a signal.
 */
#include "dialogs/analogcomparerdialog.h"

#include "data/gatelimits.h"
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

AnalogComparerDialog::AnalogComparerDialog(uint code, float value, QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    operatorBox = new QComboBox;
    // The row index doubles as the operator code, here and in okPressed, so the order of
    // operatorTexts has to follow the codes.
    operatorBox->addItems(AnalogComparer::operatorTexts());
    // A code outside the table selects nothing; OK then waits for a choice.
    operatorBox->setCurrentIndex(AnalogComparer::isValidOperator(code) ? int(code) : -1);
    valueEdit = new QLineEdit(DialogParts::formatDecimal(double(value)));
    valueEdit->setValidator(DialogParts::decimalValidator(GateLimits::lowestCompareValue, GateLimits::highestCompareValue, this));
    okButton = new QPushButton;
    cancelButton = new QPushButton;
    operatorLabel = new QLabel;
    valueLabel = new QLabel;
    refusalLabel = DialogParts::refusalLabel();

    auto *grid = new QGridLayout(this);
    grid->addWidget(operatorLabel, 0, 0);
    grid->addWidget(operatorBox, 0, 1);
    grid->addWidget(valueLabel, 1, 0);
    grid->addWidget(valueEdit, 1, 1);
    grid->addWidget(refusalLabel, 2, 0, 1, 3);
    grid->addWidget(okButton, 3, 0);
    grid->addWidget(cancelButton, 3, 1, 1, 2);
    // Has to come after all labels and buttons are created, because it writes to them and asks
    // refusalLabel whether it is hidden.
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
    // A refusal already on screen is rebuilt in the new language; a hidden one gets its text when
    // it is next needed.
    if (!refusalLabel->isHidden())
        refusalLabel->setText(refusalText());
}

QString AnalogComparerDialog::refusalText()
{
    return tr("The compare value must be a number from %1 to %2.")
        .arg(GateLimits::lowestCompareValue, 0, 'f', 0)
        .arg(GateLimits::highestCompareValue, 0, 'f', 0);
}

QString AnalogComparerDialog::refusal() const
{
    return refusalLabel->isHidden() ? QString() : refusalLabel->text();
}

void AnalogComparerDialog::okPressed()
{
    // With nothing selected the index is -1, and the test below leaves the dialog open without a
    // message.
    const int code = operatorBox->currentIndex();
    if (!AnalogComparer::isValidOperator(uint(code)) || code < 0)
        return;
    // The value as the element keeps it, in single precision: a file holding it passes the same test.
    const float value = float(DialogParts::readDecimal(valueEdit->text()));
    if (!GateLimits::isCompareValue(value)) {
        refusalLabel->setText(refusalText());
        refusalLabel->show();
        // The refusal line takes up a grid row only once it is shown, so the dialog has to grow
        // for it.
        adjustSize();
        return;
    }
    emit setAnalogValues(uint(code), value);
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
