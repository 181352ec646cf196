/*
 * Asks for the count at which a counter triggers and emits it through setTrigger. The field starts
 * with the current trigger; okPressed parses the text, checks its range and either emits and
 * closes or shows the refusal line and stays open. Cancel closes without emitting, and a language
 * change sets the texts again, including a refusal on display.
 */
#include "dialogs/countertriggerdialog.h"

#include "data/gatelimits.h"
#include "dialogs/dialogparts.h"

#include <QEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace GC_NAMESPACE {

CounterTriggerDialog::CounterTriggerDialog(uint trigger, QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    triggerLabel = new QLabel;
    // The unsigned value is shown in full, so a stored 3000000000 appears as it is and is refused
    // only when OK is pressed.
    triggerEdit = new QLineEdit(QString::number(trigger));
    auto *validator = new QIntValidator(this);
    // Only the lower bound needs setting: the default top of QIntValidator is 2147483647, the
    // highest trigger allowed.
    validator->setBottom(0);
    triggerEdit->setValidator(validator);
    okButton = new QPushButton;
    cancelButton = new QPushButton;
    refusalLabel = DialogParts::refusalLabel();

    auto *grid = new QGridLayout(this);
    grid->addWidget(triggerLabel, 0, 0);
    grid->addWidget(triggerEdit, 0, 1);
    grid->addWidget(refusalLabel, 1, 0, 1, 3);
    grid->addWidget(okButton, 2, 0);
    grid->addWidget(cancelButton, 2, 1, 1, 2);
    retranslate();

    connect(okButton, &QPushButton::clicked, this, &CounterTriggerDialog::okPressed);
    connect(cancelButton, &QPushButton::clicked, this, &CounterTriggerDialog::cancelPressed);
}

QString CounterTriggerDialog::refusal() const
{
    // The label keeps its text when hidden, so its visibility decides whether there is a refusal.
    return refusalLabel->isHidden() ? QString() : refusalLabel->text();
}

void CounterTriggerDialog::retranslate()
{
    triggerLabel->setText(tr("Counter trigger:"));
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("Cancel"));
    if (!refusalLabel->isHidden())
        refusalLabel->setText(tr("The trigger must be a count from 0 to 2147483647."));
}

// An empty field is 0; anything outside 0 to 2147483647 (a stored trigger above it, say) is
// refused and the dialog stays open, so the count never wraps.
void CounterTriggerDialog::okPressed()
{
    const QString text = triggerEdit->text().trimmed();
    qlonglong value = 0;
    if (!text.isEmpty()) {
        bool ok = false;
        // Parsed in 64 bits so that 3000000000 still reads as a number and fails the range test.
        // Text that is no number, or too large even for 64 bits, clears ok.
        value = text.toLongLong(&ok);
        if (!ok || !GateLimits::isCounterTrigger(value)) {
            refusalLabel->setText(tr("The trigger must be a count from 0 to 2147483647."));
            refusalLabel->show();
            return;
        }
    }
    // The range test above makes this cast lossless.
    emit setTrigger(uint(value));
    close();
}

void CounterTriggerDialog::cancelPressed()
{
    close();
}

void CounterTriggerDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace GC_NAMESPACE
