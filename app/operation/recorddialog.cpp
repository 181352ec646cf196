/*
 * Turns ticked measurements into a recording, either in a local text file or in the relay. Ticks
 * are collected into one of two name and handle lists, picked by the recorder selection. A local
 * start writes the header line, then hands file, clock and flag to the DataThread, which adds the
 * sample lines. A relay start writes a configuration file, uploads it and emits configRecorder;
 * the outcome comes back through recorderConfigured. The host is needed for nearly all of this, so
 * setMainWindow comes before setupMeasurements and any start.
 */
#include "recorddialog.h"

#include "base/dialogkeys.h"

#include "operationhost.h"
#include "operationresources.h"
#include "ui_recorddialog.h"

#include "devicelink/datathread.h"
#include "paramdb/paramdatabase.h"
#include "base/checkedsave.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>

namespace {

// Written into the host's work folder, but handed on in configRecorder as this bare name.
const QString MeasRecFile = QStringLiteral("measrec.cfg");

// True when `path` is `folder` or lies below it.
bool isInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // Both paths are made absolute and cleaned first, so the relative path alone decides. For the
    // folder /t/w, /t/w/rec gives "rec" and is inside, while /t/x gives "../x" and is outside. An
    // absolute result means that no relative path exists, as between two Windows drives.
    const QString relative = QDir(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
                                 .relativeFilePath(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return relative == QLatin1String(".") || (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative));
}

} // namespace

// The position in this list is the row of both interval combo boxes: their slots use the row as an
// index, so the form's entries must keep this order and number.
const QList<int> &RecordDialog::intervalSeconds()
{
    static const QList<int> seconds = {1, 5, 10, 30, 60, 300, 900};
    return seconds;
}

RecordDialog::RecordDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::RecordDialog)
{
    initOperationResources();
    ui->setupUi(this);
    for (QToolButton *button : {ui->toolButton_rec, ui->toolButton_stop, ui->toolButton_RelayRec, ui->toolButton_RelayStop})
        button->setCheckable(true);
    ui->lineEdit_FileName->setText(QStringLiteral("records.txt"));
    // While recording the two fields cannot be edited, and must not look as if they could.
    for (QLineEdit *field : {ui->lineEdit_FileName, ui->lineEdit_Path})
        field->setStyleSheet(QStringLiteral("QLineEdit:disabled { background: transparent; color: #8a8a8a; "
                                            "border: 1px solid #8a8a8a; }"));
    ui->frame_Relay->hide();
    m_localState = new QLabel(this);
    m_localState->setObjectName(QStringLiteral("label_localState"));
    m_localState->setWordWrap(true);
    m_localState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui->verticalLayout_2->addWidget(m_localState);
    // Comes after the label is made, because it writes the label's text. No recording runs yet, so
    // it only disables the record button and explains why.
    stopAndDisable(true);
    DialogKeys::guard(this);
}

RecordDialog::~RecordDialog()
{
    // Frees only the struct of pointers; the widgets themselves are children of the dialog and go
    // with it.
    delete ui;
}

// Overwrites the folder field with the default, so a stored folder has to be given through
// setRecordPaths afterwards to survive.
void RecordDialog::setMainWindow(OperationHost *host)
{
    m_host = host;
    // Never the work directory: it is removed when the program ends, and the record with it.
    ui->lineEdit_Path->setText(defaultRecordFolder());
    if (DataThread *link = m_host ? m_host->deviceLink() : nullptr) {
        // In milliseconds: 1000 is the first interval entry, 1 s. The unique connection keeps a
        // second call from reporting each failure twice.
        link->recorderInterval = 1000;
        connect(link, &DataThread::recordFileFailed, this, &RecordDialog::recordFileFailed, Qt::UniqueConnection);
    }
}

QString RecordDialog::defaultRecordFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString RecordDialog::recordFolder() const
{
    return ui->lineEdit_Path->text();
}

QString RecordDialog::recordFileName() const
{
    return ui->lineEdit_FileName->text();
}

// Without a host there are no work folders to compare with, and the answer is false.
bool RecordDialog::insideWorkFolders(const QString &folder) const
{
    return m_host && (isInside(folder, m_host->workFolder()) || isInside(folder, m_host->temporaryFolder()));
}

void RecordDialog::setRecordPaths(const QString &folder, const QString &fileName)
{
    ui->lineEdit_Path->setText(insideWorkFolders(folder) ? defaultRecordFolder() : folder);
    ui->lineEdit_FileName->setText(fileName);
}

QString RecordDialog::recordFilePath() const
{
    // The name "run" gives "run.txt" and "run.csv" gives "run.csv.txt"; the ending is added, never
    // exchanged.
    QString path = recordFolder() + QLatin1Char('/') + recordFileName();
    if (!path.endsWith(QLatin1String(".txt")))
        path += QLatin1String(".txt");
    return path;
}

// Rebuilds the check boxes from the host's list. Box i and m_handles entry i describe the same
// measurement, so a name the database does not know is skipped before either list grows. The new
// boxes start unticked, and the two stored choices are left alone.
void RecordDialog::setupMeasurements()
{
    qDeleteAll(m_checkBoxes);
    m_checkBoxes.clear();
    m_handles.clear();
    if (!m_host)
        return;
    ParamDatabase &db = m_host->paramDatabase();
    for (const QString &name : m_host->recordableMeasurements()) {
        const db_param_desc_t *desc = nullptr;
        if (db.descriptorByName(name.toLatin1().constData(), desc) != 0 || !desc)
            continue;
        m_handles.append(desc->handle);
        auto *box = new QCheckBox(this);
        // Connected to clicked, which setChecked does not emit. With toggled, restoring the ticks
        // after a change of recorder would run cbToggled at every box and overwrite the very list
        // being restored.
        connect(box, &QCheckBox::clicked, this, &RecordDialog::cbToggled);
        box->setText(db.nameOfDescriptor(desc));
        // Three boxes to a row: the box with index 7 goes to row 2, column 1.
        const int cell = m_checkBoxes.size();
        m_checkBoxes.append(box);
        ui->gridLayout->addWidget(box, cell / 3, cell % 3);
    }
}

// Drops the boxes and, unlike setupMeasurements, both stored choices as well, so nothing of one
// parameter database is carried over to the next.
void RecordDialog::clear()
{
    qDeleteAll(m_checkBoxes);
    m_checkBoxes.clear();
    m_handles.clear();
    m_localNames.clear();
    m_localHandles.clear();
    m_relayNames.clear();
    m_relayHandles.clear();
}

void RecordDialog::cbToggled()
{
    const bool relay = m_recordTarget != 0;
    QStringList &names = relay ? m_relayNames : m_localNames;
    QList<db_param_handle_t> &handles = relay ? m_relayHandles : m_localHandles;
    // Rebuilt from nothing in the order of the boxes, so that name i and handle i stay a pair. The
    // columns of the header line and the lines of the relay's configuration rely on that.
    names.clear();
    handles.clear();
    for (int i = 0; i < m_checkBoxes.size(); ++i) {
        if (m_checkBoxes.at(i)->isChecked()) {
            names.append(m_checkBoxes.at(i)->text());
            handles.append(m_handles.at(i));
        }
    }
    // The link gets the local choice at once, so ticking works during a running record too. The
    // relay's choice is only stored until its record button is pressed; until then it merely
    // changes the estimate.
    if (!relay) {
        if (DataThread *link = m_host ? m_host->deviceLink() : nullptr)
            link->setRecordedParams(m_localHandles);
    } else if (m_host && m_host->isOnline()) {
        updateEstimate();
    }
}

void RecordDialog::on_comboBox_RecDevice_currentIndexChanged(int index)
{
    // Row 0 is the local recorder, any other row the relay. The target is set here, and the ticks
    // below are then restored from that recorder's list by the boxes' texts.
    m_recordTarget = index;
    ui->frame_Relay->setVisible(index != 0);
    ui->frame_Kalvento->setVisible(index == 0);
    const QStringList &names = index != 0 ? m_relayNames : m_localNames;
    for (QCheckBox *box : qAsConst(m_checkBoxes))
        box->setChecked(names.contains(box->text()));
}

void RecordDialog::on_comboBox_Interval_currentIndexChanged(int index)
{
    // A combo box without a selection reports -1, which must not reach at().
    if (index < 0 || index >= intervalSeconds().size())
        return;
    // The link counts in milliseconds: row 5 is 300 s and sets 300000.
    if (DataThread *link = m_host ? m_host->deviceLink() : nullptr)
        link->recorderInterval = intervalSeconds().at(index) * 1000;
}

void RecordDialog::on_comboBox_RelayInterval_currentIndexChanged(int index)
{
    if (index < 0 || index >= intervalSeconds().size())
        return;
    // Kept in seconds, unlike the link's interval, because this number goes into the relay's
    // configuration as it stands.
    m_relayInterval = intervalSeconds().at(index);
    if (m_host && m_host->isOnline())
        updateEstimate();
}

void RecordDialog::on_pushButton_Close_clicked()
{
    close();
}

void RecordDialog::on_pushButton_Browse_clicked()
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(recordFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString folder = dialog.selectedFiles().constFirst();
    ui->lineEdit_Path->setText(folder);
    ui->lineEdit_Path->setToolTip(folder);
}

// Gives an empty text for a handle that cannot be looked up, so the line being built keeps its
// form with nothing in the place of the unit.
QString RecordDialog::unitOf(db_param_handle_t handle) const
{
    const db_param_desc_t *desc = nullptr;
    if (m_host && m_host->paramDatabase().descriptor(handle, desc) == 0 && desc)
        return desc->unitText();
    return QString();
}

// Two measurements A in kV and B in A give "#A[kV],B[A]"; with nothing ticked the line is a lone
// "#".
QString RecordDialog::headerLine() const
{
    QStringList entries;
    for (int i = 0; i < m_localNames.size(); ++i)
        entries << m_localNames.at(i) + QLatin1Char('[') + unitOf(m_localHandles.value(i)) + QLatin1Char(']');
    return QLatin1Char('#') + entries.join(QLatin1Char(','));
}

void RecordDialog::on_toolButton_rec_clicked()
{
    const QString path = recordFilePath();
    // The button is checkable: a refused start leaves it as it was.
    ui->toolButton_rec->setChecked(false);
    if (QFileInfo::exists(path)
        && QMessageBox::question(this, tr("Measurement Recorder"),
               tr("The file %1 exists. Replace it with the new record?").arg(QDir::toNativeSeparators(path)),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
        return;
    // The header replaces the old file in one step; a file that cannot be made starts no record.
    QString error;
    // The folder is made first, and the write is tried only when that worked. An empty error
    // therefore means that the folder failed, which is how the message below picks its reason.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())
        || !CheckedSave::write(path, (headerLine() + QLatin1Char('\n')).toUtf8(), &error, QIODevice::Text)) {
        if (m_host)
            m_host->showErrorMessage(
                tr("Cannot create the record file %1. %2")
                    .arg(QDir::toNativeSeparators(path), error.isEmpty() ? tr("The folder cannot be made.") : error),
                MessageKind::Critical);
        return;
    }
    if (DataThread *link = m_host ? m_host->deviceLink() : nullptr) {
        const QList<db_param_handle_t> handles = m_localHandles;
        link->setRecordedParams(handles);
        // In the link's own thread and in one step, so that no sample sees the old file with the new clock.
        QMetaObject::invokeMethod(link, [link, path] {
            // The lambda holds its own copy of the path, as it may run after this method has
            // returned. The flag is raised last, when file and clock are both set.
            link->setRecordFile(path);
            link->restartRecorderClock();
            link->recording = true;
        });
    }
    // Set without waiting for the link, since recordFileFailed ignores a failure that arrives
    // while this is false.
    m_recording = true;
    showLocalRecording(true);
    // Falls back to 1 s when no interval is selected, because value() is given the index -1 then.
    const int seconds = intervalSeconds().value(ui->comboBox_Interval->currentIndex(), 1);
    const QString where = QDir::toNativeSeparators(path);
    const QString text = m_localHandles.isEmpty()
        ? tr("Recording into %1, but no measurement is ticked: a line is added every %2 s once one is.")
              .arg(where)
              .arg(seconds)
        : tr("Recording %n measurement(s) into %1, a line every %2 s.", nullptr, int(m_localHandles.size()))
              .arg(where)
              .arg(seconds);
    m_localState->setText(text);
    if (m_host)
        m_host->setStatusText(text);
}

void RecordDialog::recordFileFailed(const QString &path, const QString &error)
{
    // A failure can still be on its way when the user has already stopped; it must not replace the
    // message about the finished record.
    if (!m_recording)
        return;
    m_recording = false;
    showLocalRecording(false);
    const QString text = tr("Recording stopped: a line could not be added to the record file %1. %2")
                             .arg(QDir::toNativeSeparators(path), error);
    m_localState->setText(text);
    if (m_host)
        m_host->showErrorMessage(text, MessageKind::Critical);
}

void RecordDialog::on_toolButton_stop_clicked()
{
    if (DataThread *link = m_host ? m_host->deviceLink() : nullptr)
        link->recording = false;
    // Remembered before the flag is cleared: only a stop that ended a record may say where the
    // record lies. The user cannot change the folder and name fields while recording, so they
    // still give that file.
    const bool was = m_recording;
    m_recording = false;
    showLocalRecording(false);
    if (was)
        m_localState->setText(
            tr("Recording stopped; the record is in %1.").arg(QDir::toNativeSeparators(recordFilePath())));
}

// Swaps the record and stop buttons, so that one of the two is visible at a time, and locks the
// file fields and the interval while a record runs. The host is told as well, to show the same
// state.
void RecordDialog::showLocalRecording(bool recording)
{
    ui->toolButton_rec->setChecked(recording);
    ui->toolButton_rec->setEnabled(!recording);
    ui->toolButton_rec->setVisible(!recording);
    ui->toolButton_stop->setChecked(!recording);
    ui->toolButton_stop->setEnabled(recording);
    ui->toolButton_stop->setVisible(recording);
    // The casts give the list a single element type, without which its type cannot be deduced from
    // mixed widget classes.
    for (QWidget *w : {static_cast<QWidget *>(ui->lineEdit_FileName), static_cast<QWidget *>(ui->lineEdit_Path),
             static_cast<QWidget *>(ui->pushButton_Browse), static_cast<QWidget *>(ui->comboBox_Interval)})
        w->setEnabled(!recording);
    if (m_host)
        m_host->showRecording(recording);
}

void RecordDialog::stopAndDisable(bool disable)
{
    // Read before the stop below clears it, since the text has to tell a record that was cut off
    // from one that never ran.
    const bool was = m_recording;
    if (disable && m_recording)
        on_toolButton_stop_clicked();
    // Must follow the stop, which ends in showLocalRecording(false) and so enables the record
    // button again.
    ui->toolButton_rec->setEnabled(!disable);
    // A greyed button alone would not say why it cannot be used.
    if (disable)
        m_localState->setText(was ? tr("Recording stopped: the relay is no longer connected; the record is in %1.")
                                          .arg(QDir::toNativeSeparators(recordFilePath()))
                                  : tr("Connect to a relay to record its measurements here."));
    else if (!m_recording)
        m_localState->setText(tr("Tick the measurements, then press record."));
}

void RecordDialog::disableRelayRecording()
{
    ui->toolButton_RelayRec->setEnabled(false);
    ui->toolButton_RelayStop->setEnabled(false);
}

void RecordDialog::on_toolButton_RelayRec_clicked()
{
    // Blocks a second start while the file is written and sent. A failed write or upload enables
    // the button again; after a successful upload recorderConfigured decides.
    ui->toolButton_RelayRec->setEnabled(false);
    if (!m_host)
        return;
    // The first line is the interval in seconds, then comes one line of handle, name and unit for
    // each measurement. At 60 s, handle 12 named A in kV gives "60" and then "12,A,kV".
    QString text = QString::number(m_relayInterval) + QLatin1Char('\n');
    for (int i = 0; i < m_relayNames.size(); ++i) {
        const db_param_handle_t handle = m_relayHandles.value(i);
        text += QString::number(handle) + QLatin1Char(',') + m_relayNames.at(i) + QLatin1Char(',') + unitOf(handle)
            + QLatin1Char('\n');
    }
    const QString path = m_host->workFolder() + QLatin1Char('/') + MeasRecFile;
    QString error;
    if (!CheckedSave::write(path, text.toUtf8(), &error, QIODevice::Text)) {
        m_host->showErrorMessage(
            tr("Couldn't start the record: %1 cannot be written. %2").arg(MeasRecFile, error), MessageKind::Critical);
        ui->toolButton_RelayRec->setEnabled(true);
        return;
    }
    bool sent = false;
    // Ends with the first upload that works, or after UploadAttempts failures.
    for (int attempt = 0; attempt < UploadAttempts && !sent; ++attempt)
        sent = m_host->uploadFile(path);
    if (!sent) {
        m_host->showErrorMessage(
            tr("Couldn't start the recored. Failed to configure the recorder."), MessageKind::Critical);
        ui->toolButton_RelayRec->setEnabled(true);
        return;
    }
    emit configRecorder(MeasRecFile);
}

// Takes 0 as success and switches the relay's recorder on. Any other result writes "0" to both
// parameters and offers the record button again.
void RecordDialog::recorderConfigured(int result)
{
    const QString on = result == 0 ? QStringLiteral("1") : QStringLiteral("0");
    if (m_host) {
        m_host->writeParameter(QStringLiteral("MREC1_ENABLE"), on);
        m_host->writeParameter(QStringLiteral("MREC1_STATUS"), on);
    }
    ui->toolButton_RelayRec->setEnabled(result != 0);
    ui->toolButton_RelayStop->setEnabled(result == 0);
}

void RecordDialog::on_toolButton_RelayStop_clicked()
{
    if (m_host) {
        // Switches off in the reverse order of recorderConfigured: the status first, the enabling
        // last.
        m_host->writeParameter(QStringLiteral("MREC1_STATUS"), QStringLiteral("0"));
        m_host->writeParameter(QStringLiteral("MREC1_ENABLE"), QStringLiteral("0"));
    }
    ui->toolButton_RelayRec->setEnabled(true);
    ui->toolButton_RelayStop->setEnabled(false);
}

void RecordDialog::updateRelayRecorderState()
{
    if (!m_host)
        return;
    const QStringList status = m_host->readFreshValues({QStringLiteral("MREC1_STATUS")});
    bool ok = false;
    // Only a readable 1 counts as running. An empty answer or any other text is taken as stopped,
    // which leaves the record button usable.
    const bool running = !status.isEmpty() && status.constFirst().trimmed().toInt(&ok) == 1 && ok;
    ui->toolButton_RelayRec->setEnabled(!running);
    ui->toolButton_RelayStop->setEnabled(running);
    updateEstimate();
}

void RecordDialog::updateEstimate()
{
    if (!m_host)
        return;
    const QStringList size = m_host->readFreshValues({QStringLiteral("MREC1_MAXSIZE")});
    bool ok = false;
    const int value = size.isEmpty() ? 0 : size.constFirst().trimmed().toInt(&ok);
    // A failed reading keeps the last known size, so the estimate does not drop to zero because of
    // one missing answer.
    if (ok)
        m_relayMaxSize = value;
    ui->label_Estimate->setText(estimateText(m_relayMaxSize, m_relayInterval, m_relayNames.size()));
}

// Divides the memory, less a reserve of 10240 bytes, by the bytes written per second, at four
// bytes a value. For 1 MiB, 1 s and ten measurements that is 1038336 / 40, about 25958 s, shown as
// "7 hours". The cap of 9.0e15 keeps the conversion to qint64 in range.
QString RecordDialog::estimateText(int maxSizeMiB, int intervalSeconds, int count)
{
    qint64 s = 0;
    if (count > 0 && intervalSeconds > 0) {
        // The samples per second in single precision, as the relay's own figure has them: 4 MiB at
        // 15 minutes and two values come to a little under 5448 days.
        const float perSecond = 1.0f / float(intervalSeconds) * 4.0f * float(count);
        const double seconds = (double(maxSizeMiB) * 1048576.0 - 10240.0) / double(perSecond);
        // A memory smaller than the relay's reserve holds nothing: never a negative time.
        s = seconds > 0 ? qint64(std::min(seconds, 9.0e15)) : 0;
    }
    // Units are cut down, not rounded: 60 s is still "60 seconds", and 119 s is "1 minutes". Hours
    // run up to three days, so 259199 s gives "71 hours" and 259200 s gives "3 days".
    if (s <= 60)
        return QString::number(s) + QLatin1String(" seconds");
    if (s < 3600)
        return QString::number(s / 60) + QLatin1String(" minutes");
    if (s < 259200)
        return QString::number(s / 3600) + QLatin1String(" hours");
    return QString::number(s / 86400) + QLatin1String(" days");
}

void RecordDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
