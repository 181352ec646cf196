/*
 * Edits two delay times as seconds while its callers deal in milliseconds. The constructor divides
 * the given times by 1000 for display, and okPressed multiplies the entries back, rounds them and
 * checks both before it emits setDelay. If either is too long, neither is emitted and the refusal
 * line appears. Cancel closes without a signal.
 */
#include "dialogs/delaytimeselector.h"

#include "data/gatelimits.h"
#include "dialogs/dialogparts.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace GC_NAMESPACE {

DelayTimeSelector::DelayTimeSelector(uint low, uint high, QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    // Dividing by 1000.0 keeps the fraction: 1500 ms shows as 1.500, where an integer division
    // would give 1.
    lowTimeEdit = new QLineEdit(DialogParts::formatDecimal(low / 1000.0));
    highTimeEdit = new QLineEdit(DialogParts::formatDecimal(high / 1000.0));
    // One validator serves both fields and belongs to the dialog, since a line edit does not take
    // ownership. Its top is far above the 2147483.647 s that OK accepts; okPressed makes the
    // binding check.
    QDoubleValidator *validator = DialogParts::decimalValidator(0, 4294967295.0, this);
    lowTimeEdit->setValidator(validator);
    highTimeEdit->setValidator(validator);
    okButton = new QPushButton;
    cancelButton = new QPushButton;
    highTimeLabel = new QLabel;
    lowTimeLabel = new QLabel;
    refusalLabel = DialogParts::refusalLabel();

    auto *grid = new QGridLayout(this);
    // The high time comes first on screen, although the constructor and setDelay take the low time
    // first.
    grid->addWidget(highTimeLabel, 0, 0);
    grid->addWidget(highTimeEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("s")), 0, 2);
    grid->addWidget(lowTimeLabel, 1, 0);
    grid->addWidget(lowTimeEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("s")), 1, 2);
    grid->addWidget(refusalLabel, 2, 0, 1, 3);
    grid->addWidget(okButton, 3, 0);
    grid->addWidget(cancelButton, 3, 1, 1, 2);
    retranslate();

    connect(okButton, &QPushButton::clicked, this, &DelayTimeSelector::okPressed);
    connect(cancelButton, &QPushButton::clicked, this, &DelayTimeSelector::cancelPressed);
}

QString DelayTimeSelector::refusal() const
{
    return refusalLabel->isHidden() ? QString() : refusalLabel->text();
}

void DelayTimeSelector::retranslate()
{
    highTimeLabel->setText(tr("Delay time high:"));
    lowTimeLabel->setText(tr("Delay time low:"));
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("Cancel"));
    if (!refusalLabel->isHidden())
        refusalLabel->setText(tr("A delay time can be at most 2147483.647 s."));
}

// Seconds are read in double precision and rounded to whole milliseconds; a time beyond what
// setDelay carries is refused and the dialog stays open.
void DelayTimeSelector::okPressed()
{
    // Adding 0.5 before floor rounds to the nearest millisecond: 1.2346 s gives 1234.6, then
    // 1235.1, then 1235. Plain truncation would lose a millisecond whenever the product lands just
    // below a whole number.
    const double highMs = std::floor(DialogParts::readDecimal(highTimeEdit->text()) * 1000.0 + 0.5);
    const double lowMs = std::floor(DialogParts::readDecimal(lowTimeEdit->text()) * 1000.0 + 0.5);
    // Tested while still double, because converting a double beyond the range of int is undefined.
    if (!GateLimits::isDelayTime(highMs) || !GateLimits::isDelayTime(lowMs)) {
        refusalLabel->setText(tr("A delay time can be at most 2147483.647 s."));
        refusalLabel->show();
        adjustSize();
        return;
    }
    emit setDelay(int(lowMs), int(highMs));
    close();
}

void DelayTimeSelector::cancelPressed()
{
    close();
}

void DelayTimeSelector::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace GC_NAMESPACE
