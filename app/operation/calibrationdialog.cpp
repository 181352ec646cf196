/*
 * Reads the relay's measured frequency, suggests trims from it, and writes the trims the user
 * enters, or runs a two-step initialisation of them. Parameters are looked up by name first, and a
 * handle of 0 stops the action with a message. Both ways of writing ask for confirmation and end
 * in reportTrims, which reads the trims back and compares them with what was written. The
 * initialisation finishes from a timer, so linkGeneration records whether the link has changed in
 * the meantime.
 */
#include "calibrationdialog.h"

#include "base/dialogkeys.h"

#include "operationhost.h"

#include "paramdb/paramdatabase.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <limits>

CalibrationDialog::CalibrationDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Calibrations"));
    pushButton_Calibrate.setText(tr("Calibrate"));
    pushButton_Init.setText(tr("Init Calibration"));
    pushButton_Read.setText(tr("Read Freq"));
    // The measured and suggested fields are results only. A suggestion is not carried over to the
    // editable trim fields; the user enters the trims to be written.
    lineEdit_Measured.setReadOnly(true);
    lineEdit_SuggestedCoarse.setReadOnly(true);
    lineEdit_SuggestedFine.setReadOnly(true);

    // Once the grid is added to the dialog's layout, its widgets become children of the dialog.
    // The member widgets are destroyed before the QDialog base and so leave its child list before
    // the base deletes the children that remain.
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Target frequency (Hz):")), 0, 0);
    grid->addWidget(&lineEdit_Target, 0, 1);
    grid->addWidget(&pushButton_Init, 1, 0);
    grid->addWidget(&pushButton_Read, 1, 1);
    grid->addWidget(new QLabel(tr("Measured frequency:")), 2, 0);
    grid->addWidget(&lineEdit_Measured, 2, 1);
    grid->addWidget(new QLabel(tr("Suggested coarse calib:")), 3, 0);
    grid->addWidget(&lineEdit_SuggestedCoarse, 3, 1);
    grid->addWidget(new QLabel(tr("Suggested fine calib:")), 4, 0);
    grid->addWidget(&lineEdit_SuggestedFine, 4, 1);
    grid->addWidget(new QLabel(tr("Coarse calib:")), 5, 0);
    grid->addWidget(&lineEdit_Coarse, 5, 1);
    grid->addWidget(new QLabel(tr("Fine calib:")), 6, 0);
    grid->addWidget(&lineEdit_Fine, 6, 1);
    grid->addWidget(&pushButton_Calibrate, 7, 0);
    auto *close = new QPushButton(tr("Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(close);

    connect(&pushButton_Read, &QPushButton::clicked, this, &CalibrationDialog::readFrequency);
    connect(&pushButton_Calibrate, &QPushButton::clicked, this, &CalibrationDialog::calibrate);
    connect(&pushButton_Init, &QPushButton::clicked, this, &CalibrationDialog::initCalibration);
    DialogKeys::guard(this);
}

void CalibrationDialog::setMainWindow(OperationHost *mainWindow)
{
    this->mainWindow = mainWindow;
}

// linkGeneration counts changes of the online state, so it must be compared before the new state
// is stored. Going offline and online again adds 2: an initialisation begun at 4 finds 6 and knows
// that its link is gone, although the dialog is online again. Repeating the present state counts
// nothing.
void CalibrationDialog::setOnline(bool online)
{
    if (online != this->online)
        ++linkGeneration;
    this->online = online;
    setButtonsEnabled(online);
}

void CalibrationDialog::setButtonsEnabled(bool enabled)
{
    pushButton_Init.setEnabled(enabled);
    pushButton_Read.setEnabled(enabled);
    pushButton_Calibrate.setEnabled(enabled);
}

void CalibrationDialog::fail(const QString &message)
{
    QMessageBox::critical(this, tr("Calibration failed"), message, QMessageBox::Ok);
}

// Gives 0 when there is no main window, no such parameter or no descriptor. Callers must stop at
// 0: this is also what keeps acceptable, sameValue and reportTrims, which use mainWindow without a
// test, from being reached while it is null.
quint32 CalibrationDialog::handleOf(const char *name) const
{
    if (!mainWindow)
        return 0;
    const db_param_desc_t *desc = nullptr;
    if (mainWindow->paramDatabase().descriptorByName(name, desc) != 0 || !desc)
        return 0;
    return desc->handle;
}

int CalibrationDialog::roundHalfUp(double value)
{
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    const double rounded = std::floor(value + 0.5);
    // Converting a double outside the range of int is undefined, so such values are clamped. The
    // negated test also catches NaN, for which every comparison is false; it ends as the smallest
    // int.
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        return rounded > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return int(rounded);
}

// Reads in two steps: the frequency is fetched only after its quality has been read and is not 0.
// A failure ends the method with a message, and the suggestions are written last, once both the
// measurement and the target are usable.
void CalibrationDialog::readFrequency()
{
    const quint32 quality = handleOf("FREQS_FREQTQUAL");
    if (quality == 0) {
        fail(tr("Cannot read frequency. Could not find parameter FREQS_FREQTQUAL."));
        setButtonsEnabled(true);
        return;
    }
    // A read that failed gives no value at all: it is not taken as a quality or frequency of 0.
    const QList<QString> qualityValue = mainWindow->getFreshData({quality});
    if (qualityValue.isEmpty()) {
        fail(tr("Cannot read frequency. Reading FREQS_FREQTQUAL failed."));
        return;
    }
    // toInt gives 0 for a text that is no whole number, so an unreadable quality is refused like a
    // quality of 0.
    if (qualityValue.first().trimmed().toInt() == 0) {
        fail(tr("Cannot read frequency. Invalid FREQS_FREQTQUAL value."));
        return;
    }
    const quint32 frequencyHandle = handleOf("FREQS_FREQ1");
    if (frequencyHandle == 0) {
        fail(tr("Cannot read frequency. Could not find parameter FREQS_FREQ1."));
        return;
    }
    const QList<QString> frequencyValue = mainWindow->getFreshData({frequencyHandle});
    if (frequencyValue.isEmpty()) {
        fail(tr("Cannot read frequency. Reading FREQS_FREQ1 failed."));
        return;
    }
    const double measured = frequencyValue.first().trimmed().toDouble();
    // Shown before the test for 0, so the user sees the value that the message speaks of. A text
    // that is no number also becomes 0 here.
    lineEdit_Measured.setText(QString::number(measured, 'g', 6));
    if (measured == 0) {
        fail(tr("Cannot suggest calibration value. Frequency value is 0. Cannot divide by 0."));
        return;
    }
    // An empty or unreadable target would suggest the largest trims there are (-10000, -50000).
    bool ok = false;
    const double target = lineEdit_Target.text().trimmed().toDouble(&ok);
    // The negated comparison refuses NaN as well as zero and negative targets; isfinite refuses
    // infinity.
    if (!ok || !(target > 0) || !std::isfinite(target)) {
        fail(tr("Cannot suggest calibration value. The target frequency must be a number above 0."));
        return;
    }
    // The deviation is relative: a target of 50 with 49.95 measured gives about 0.001001, so
    // coarse 10 and fine 50. Each suggestion expresses the whole deviation on its own scale; the
    // fine one is not the remainder left by the coarse one.
    const double deviation = target / measured - 1;
    lineEdit_SuggestedCoarse.setText(QString::number(roundHalfUp(deviation * 10000)));
    lineEdit_SuggestedFine.setText(QString::number(roundHalfUp(deviation * 50000)));
}

// Tells whether the text parses as a value of the parameter and lies within its limits, both ends
// included. The database gives every value as 32 raw bits, which have to be read in the
// parameter's own type before they are compared.
bool CalibrationDialog::acceptable(quint32 handle, const QString &text) const
{
    const ParamDatabase &db = mainWindow->paramDatabase();
    bool ok = false;
    const quint32 raw = db.parseValue(handle, text, &ok);
    const db_param_desc_t *desc = nullptr;
    if (!ok || db.descriptor(handle, desc) != 0 || !desc)
        return false;
    switch (desc->type()) {
    case PARAM_FLOAT: {
        float value = 0;
        // The bits are copied, not converted: a numeric cast of raw would turn the float's bit
        // pattern into a huge number.
        std::memcpy(&value, &raw, sizeof value);
        return std::isfinite(value) && value >= desc->minimum.f && value <= desc->maximum.f;
    }
    case PARAM_UINT32:
        return raw >= desc->minimum.u && raw <= desc->maximum.u;
    case PARAM_INT32:
        // Read as signed, so that raw bits of 0xFFFFFFFF are compared as -1 and not as 4294967295.
        return qint32(raw) >= desc->minimum.i && qint32(raw) <= desc->maximum.i;
    // A type without a range test here is refused, so its value is never written by calibrate.
    default:
        return false;
    }
}

void CalibrationDialog::calibrate()
{
    const quint32 coarse = handleOf("FREQS_CALIB");
    if (coarse == 0) {
        fail(tr("Cannot calibrate. Could not find parameter FREQS_CALIB."));
        return;
    }
    const quint32 fine = handleOf("FREQS_CALIBFINE");
    if (fine == 0) {
        fail(tr("Cannot calibrate. Could not find parameter FREQS_CALIBFINE."));
        return;
    }
    // Both trims are checked before either is written: the relay must not get one without the other.
    if (!acceptable(coarse, lineEdit_Coarse.text())) {
        fail(tr("Cannot calibrate. Coarse calib is not a valid value of FREQS_CALIB."));
        return;
    }
    if (!acceptable(fine, lineEdit_Fine.text())) {
        fail(tr("Cannot calibrate. Fine calib is not a valid value of FREQS_CALIBFINE."));
        return;
    }
    // The same trimmed texts go into the question, the writes and the comparison afterwards, so
    // the user confirms exactly what is sent.
    const QString coarseText = lineEdit_Coarse.text().trimmed();
    const QString fineText = lineEdit_Fine.text().trimmed();
    // The trims change the relay's frequency measurement, and so its protection: asked first.
    if (!confirm(tr("Write the coarse trim %1 to FREQS_CALIB and the fine trim %2 to FREQS_CALIBFINE on the "
                    "relay?")
                     .arg(coarseText, fineText)))
        return;
    mainWindow->writeIdxParam(coarse, coarseText);
    mainWindow->writeIdxParam(fine, fineText);
    reportTrims(coarse, fine, coarseText, fineText);
}

bool CalibrationDialog::confirm(const QString &question)
{
    // Only Yes goes on. No is the default button, so pressing Enter without reading writes
    // nothing.
    return QMessageBox::question(
               this, tr("Calibrations"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// Compares parsed values, since the relay's text for a number can differ from the typed one, as
// "1.00" does from "1". If either text cannot be parsed, the trimmed texts must be equal.
bool CalibrationDialog::sameValue(quint32 handle, const QString &a, const QString &b) const
{
    const ParamDatabase &db = mainWindow->paramDatabase();
    bool okA = false;
    bool okB = false;
    const quint32 rawA = db.parseValue(handle, a.trimmed(), &okA);
    const quint32 rawB = db.parseValue(handle, b.trimmed(), &okB);
    return okA && okB ? rawA == rawB : a.trimmed() == b.trimmed();
}

void CalibrationDialog::reportTrims(quint32 coarse, quint32 fine, const QString &coarseText, const QString &fineText)
{
    // The writes are queued before the read, so the relay's answer to the read follows them.
    const QList<QString> held = mainWindow->getFreshData({coarse, fine});
    // Both values are needed: with a shorter answer held.at(1) would be out of range, and one trim
    // alone does not show whether the pair was taken.
    if (held.size() < 2) {
        m_lastReport = tr("The relay did not answer when the trims were read back: check FREQS_CALIB and "
                          "FREQS_CALIBFINE before relying on the frequency measurement.");
        QMessageBox::warning(this, tr("Calibrations"), m_lastReport);
        return;
    }
    // One differing trim is enough for the failure report below. The report is stored in
    // m_lastReport before its message box opens, because the box blocks until it is closed.
    if (sameValue(coarse, held.at(0), coarseText) && sameValue(fine, held.at(1), fineText)) {
        m_lastReport = tr("The relay holds FREQS_CALIB = %1 and FREQS_CALIBFINE = %2.")
                           .arg(held.at(0).trimmed(), held.at(1).trimmed());
        QMessageBox::information(this, tr("Calibrations"), m_lastReport);
        return;
    }
    m_lastReport = tr("The relay did not take the trims: it holds FREQS_CALIB = %1 and FREQS_CALIBFINE = %2 "
                      "(%3 and %4 were written).")
                       .arg(held.at(0).trimmed(), held.at(1).trimmed(), coarseText, fineText);
    QMessageBox::critical(this, tr("Calibration failed"), m_lastReport);
}

void CalibrationDialog::initCalibration()
{
    const quint32 coarse = handleOf("FREQS_CALIB");
    if (coarse == 0) {
        fail(tr("Cannot init calibration. Could not find parameter FREQS_CALIB."));
        return;
    }
    const quint32 fine = handleOf("FREQS_CALIBFINE");
    if (fine == 0) {
        fail(tr("Cannot init calibration. Could not find parameter FREQS_CALIBFINE."));
        return;
    }
    // All three handles are found before anything is written, so a missing parameter cannot stop
    // the sequence halfway.
    const quint32 reset = handleOf("SYS_FRESET");
    if (reset == 0) {
        fail(tr("Cannot init calibration. Could not find parameter SYS_FRESET."));
        return;
    }
    // Dividing by 1000.0 keeps fractions of a second: 2500 ms is shown as 2.5, where whole-number
    // division would show 2.
    if (!confirm(tr("Init Calibration sets FREQS_CALIB and FREQS_CALIBFINE to 1 and resets the protection "
                    "(SYS_FRESET), and %1 s later sets both trims to 0 and resets the protection again. The "
                    "relay's present trims are lost. Go on?")
                     .arg(initDelayMs / 1000.0)))
        return;
    const QString one = QStringLiteral("1");
    mainWindow->writeIdxParam(coarse, one);
    mainWindow->writeIdxParam(fine, one);
    // In both rounds the reset is written after the two trims.
    mainWindow->writeIdxParam(reset, one);
    // Disabled while the second round is due; the timer's handler sets them again by the online
    // state of that moment.
    setButtonsEnabled(false);
    const quint64 generation = linkGeneration;
    ++pendingInits;
    // The timer is bound to the dialog: if the dialog is destroyed first, the handler does not
    // run, so its captured this is not used afterwards. The handles and the generation are
    // captured by value because this method has returned by then.
    QTimer::singleShot(initDelayMs, Qt::CoarseTimer, this, [this, coarse, fine, reset, generation] {
        // Offline, or on a link made since, the second writes would go nowhere or to another
        // session: they are dropped.
        const bool sameLink = generation == linkGeneration && online;
        if (sameLink) {
            const QString zero = QStringLiteral("0");
            mainWindow->writeIdxParam(coarse, zero);
            mainWindow->writeIdxParam(fine, zero);
            mainWindow->writeIdxParam(reset, QStringLiteral("1"));
        }
        // Counted down, and the buttons set, before the reports, whose message boxes hold up this
        // handler until the user closes them.
        --pendingInits;
        setButtonsEnabled(online);
        if (sameLink) {
            // The trims are compared with 0, the values of the second round; the 1 written first
            // was only an intermediate state.
            reportTrims(coarse, fine, QStringLiteral("0"), QStringLiteral("0"));
        } else {
            m_lastReport = tr("The link to the relay changed before Init Calibration was finished: FREQS_CALIB "
                              "and FREQS_CALIBFINE were not set back to 0, and the relay may still hold 1 in "
                              "both. Check the trims on the relay.");
            QMessageBox::warning(this, tr("Calibration failed"), m_lastReport);
        }
    });
}
