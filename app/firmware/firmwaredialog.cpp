/*
 * Runs the firmware update window: it checks that an update may start, drives the box update on a
 * thread of its own and keeps the message log. The worker object sends its requests as signals;
 * the dialog passes them to the host or the device link and hands the results back through the
 * static BoxFirmwareUpdate::answer calls. connectDeviceLink must have run before an update, or the
 * link's results never reach those calls. The flags set in updateBoxFirmware, busy above all,
 * steer how link events and log messages are treated until cleanUpBoxUpdate ends the run and emits
 * updateEnded.
 */
#include "firmwaredialog.h"
#include "firmwarehost.h"
#include "ui_firmwaredialog.h"

#include "devicelink/datathread.h"
#include "devicelink/ftpclient.h"
#include "base/appglobals.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QTreeWidgetItem>

namespace {
// The access level an update needs ("SUPER USER").
constexpr int SuperUserLevel = 3;
const QString BoxSuffix = QStringLiteral(".box");
// Names the file both in the relay's ftp directory and in the local work directory.
const QString ErrorFileName = QStringLiteral("preupdate.error");
// The device link's words for a shell command it got no answer to.
const char *const CommandTimeoutText = QT_TRANSLATE_NOOP("DataThread", "Execute linux command request timeout");
} // namespace

// The host is used throughout but not deleted by the destructor, so it must outlive the dialog.
FirmwareDialog::FirmwareDialog(FirmwareHost *firmwareHost, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::FirmwareDialog)
    , host(firmwareHost)
{
    ui->setupUi(this);
    resize(800, 600);
    QHeaderView *header = ui->treeWidget_Errors->header();
    // The log's columns are row number, icon, time and message. The message comes last and takes
    // the remaining width, which its word-wrapped label needs.
    header->setStretchLastSection(true);
    ui->treeWidget_Errors->setColumnWidth(0, 40);
    ui->treeWidget_Errors->setColumnWidth(1, 25);
    ui->treeWidget_Errors->setColumnWidth(2, 150);
    ui->treeWidget_Errors->setRootIsDecorated(false);
    connect(ui->pushButton_Close, &QPushButton::clicked, this, &QDialog::close);
}

FirmwareDialog::~FirmwareDialog()
{
    // An update still running when the program closes: its thread must end before its object goes.
    if (updateThread) {
        // Ends the worker's wait for a reconnection first. quit() only takes effect once the
        // thread is back in its event loop, so a worker still waiting there would hold up wait()
        // and with it the closing of the program.
        BoxFirmwareUpdate::skipConnectionWait();
        updateThread->quit();
        updateThread->wait();
        delete boxUpdate;
        delete updateThread;
    }
    // The progress dialog is created without a parent, so nothing else deletes it. After
    // cleanUpBoxUpdate the pointer is null and this does nothing.
    delete progressDialog;
    delete ui;
}

// Joins the dialog to the link in both directions: the first group brings results in, the second
// sends the dialog's request signals out. Call it once for each link, since a second call would
// double the connections and every slot would run twice.
void FirmwareDialog::connectDeviceLink(DataThread *link)
{
    connect(link, &DataThread::menuSetDone, this, &FirmwareDialog::menuSetSlot);
    connect(link, &DataThread::validsDone, this, &FirmwareDialog::validsSlot);
    connect(link, &DataThread::subsetDone, this, &FirmwareDialog::subsetFinished);
    connect(link, &DataThread::defCidVendorDone, this, &FirmwareDialog::defaultCidVendorFinished);
    connect(link, &DataThread::executeCommandDone, this, &FirmwareDialog::commandExecuted);
    connect(link, &DataThread::kxsReady, this, &FirmwareDialog::settingsPackageReady);
    connect(link, &DataThread::preupdateDone, this, &FirmwareDialog::preupdateFinished);
    connect(link, &DataThread::languageDone, this, &FirmwareDialog::languageFinished);
    connect(link, &DataThread::uacSetFileDone, this, &FirmwareDialog::uacSetFinished);
    connect(link, &DataThread::uacGetFileDone, this, &FirmwareDialog::uacGetFinished);
    connect(link, &DataThread::uacCheckEmptyFileDone, this, &FirmwareDialog::uacCheckFinished);
    connect(link, &DataThread::fileTransferDone, this, &FirmwareDialog::fileTransferFinished);
    connect(link, &DataThread::onlineChanged, this, &FirmwareDialog::linkStateChanged);

    connect(this, &FirmwareDialog::setIEC61850, link, &DataThread::setIEC61850);
    connect(this, &FirmwareDialog::setIEC103, link, &DataThread::sendIEC103GI);
    connect(this, &FirmwareDialog::setIEC104, link, &DataThread::sendIEC104GI);
    connect(this, &FirmwareDialog::setDnp3, link, &DataThread::setDnp);
    connect(this, &FirmwareDialog::setModbusConf, link, &DataThread::sendModbusMapConfig);
    connect(this, &FirmwareDialog::checkUacFileEmpty, link, &DataThread::checkUacFileEmpty);
    connect(this, &FirmwareDialog::getUacFile, link, &DataThread::getUacFile);
    connect(this, &FirmwareDialog::setUacFile, link, &DataThread::setUacFile);
    connect(this, &FirmwareDialog::setDefaultCidVendor, link, &DataThread::setCidVendor);
    connect(this, &FirmwareDialog::startPreupdate, link, &DataThread::startPreupdate);
}

// ---- The log ----

void FirmwareDialog::addLogMessage(const QString &time, const QString &text, MessageKind kind)
{
    // A fetch of the relay's error file expects to fail now and then; only information gets through.
    if (receivingFile && kind != MessageKind::Information)
        return;
    QString message = text;
    // The restart cuts the link under the command, or the command times out first.
    if (rebootUnanswered && kind != MessageKind::Information
        && (text == DataThread::tr(CommandTimeoutText)
            || text == DataThread::linkLostText(TUNEDESK_REQ_LINUX_COMMAND))) {
        message = tr("The relay restarts; its reboot command gets no answer.");
        kind = MessageKind::Information;
    }
    // Runs after the rewording above, so an expected reboot timeout, by now plain information, is
    // not recorded. Otherwise the latest warning or error replaces the one before it.
    if (kind == MessageKind::Warning || kind == MessageKind::Critical)
        stepLogVerdict = message;
    QTreeWidget *log = ui->treeWidget_Errors;
    auto *item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsEnabled);
    // The count is taken before the row is added, so numbering starts at 0 and starts again after
    // the log is cleared.
    item->setText(0, QString::number(log->topLevelItemCount()));
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(2, time);
    // Indexed by the numeric value of the kind, so the order here must follow the enum. A value
    // outside 0 to 2 gives a row without an icon.
    static const QStyle::StandardPixmap icons[] = {
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation};
    const int index = int(kind);
    if (index >= 0 && index < 3)
        item->setIcon(1, style()->standardIcon(icons[index]));

    auto *label = new QLabel(message, this);
    logLabels.append(label);
    label->setObjectName(QStringLiteral("messageLabel"));
    label->setWordWrap(true);

    // The row has to be in the tree before setItemWidget can place a label in it.
    log->addTopLevelItem(item);
    log->setItemWidget(item, 3, label);
    // The time is read whole, seconds included.
    const int margin = log->style()->pixelMetric(QStyle::PM_HeaderMargin);
    const int timeWidth = log->fontMetrics().horizontalAdvance(time) + 2 * margin + 8;
    // The column only grows. If the time text takes 160 pixels and the margin is 4, timeWidth is
    // 160 + 8 + 8 = 176, and a column of 150 is widened to 176; a shorter time later leaves it
    // there.
    if (log->columnWidth(2) < timeWidth)
        log->setColumnWidth(2, timeWidth);
    log->scrollToBottom();
}

// Builds date and time in the system's short formats but makes sure seconds are shown. In "h:mm
// AP" the minutes are found at index 2, so ":ss" goes in at 4 and gives "h:mm:ss AP". A format
// that already has an "s" stays as it is, and one without "mm" is replaced by "HH:mm:ss".
QString FirmwareDialog::logTime(const QDateTime &at)
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (!timeFormat.contains(QLatin1Char('s'))) {
        const int minutes = timeFormat.indexOf(QLatin1String("mm"));
        if (minutes >= 0)
            timeFormat.insert(minutes + 2, QLatin1String(":ss"));
        else
            timeFormat = QStringLiteral("HH:mm:ss");
    }
    return locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(at.time(), timeFormat);
}

void FirmwareDialog::on_pushButton_Clear_clicked()
{
    // The rows go first, then the labels they showed. The list must be emptied too, or the next
    // clearing would delete the same labels again.
    ui->treeWidget_Errors->clear();
    qDeleteAll(logLabels);
    logLabels.clear();
}

// Holds busy while the host shows the message, so setDeviceSeries cannot change the series
// meanwhile. The earlier value is put back rather than false, because a report made during an
// update must not end the busy state.
void FirmwareDialog::report(const QString &text, MessageKind kind)
{
    const bool wasBusy = busy;
    busy = true;
    host->showErrorMessage(text, kind);
    busy = wasBusy;
}

void FirmwareDialog::setDeviceSeries(int index)
{
    // A relay that reconnects during an update must not turn the update's series midway.
    if (busy)
        return;
    ui->comboBox_dev->setCurrentIndex(index);
}

int FirmwareDialog::deviceSeries() const
{
    return ui->comboBox_dev->currentIndex();
}

// ---- Starting an update ----

void FirmwareDialog::on_pushButton_Browse_clicked()
{
    QFileDialog dialog(this);
    dialog.setNameFilter(QStringLiteral("*.zip *.box"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling the file dialog leaves the path entered before unchanged.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ui->lineEdit_File->setText(dialog.selectedFiles().constFirst());
}

// Goes through the conditions in order, online, port, access level, and stops at the first that
// fails with a single message. Nothing has been changed at that point, so a refusal needs no
// undoing.
void FirmwareDialog::on_pushButton_Upgrade_clicked()
{
    if (!host->isOnline()) {
        report(tr("Connect to a relay before starting an update."));
        return;
    }
    // A .box package of the 450 series may be loaded through the front port; nothing else may.
    const bool boxFor450 = ui->comboBox_dev->currentIndex() == 1 && ui->lineEdit_File->text().endsWith(BoxSuffix);
    if (!boxFor450 && host->relayAddress() == DataThread::frontPortAddress()) {
        report(tr("Connect to a relay through the back port before trying to update. Updating the firmware "
                  "through the front port is not allowed."));
        return;
    }
    if (host->relayAccessLevel() != SuperUserLevel) {
        report(tr("Only super user is allowed to perform firmware update."));
        return;
    }
    // The pause covers exactly the call to updateFirmware, so an early return must not be put
    // between these lines.
    host->setCriticalPaused(true);
    updateFirmware();
    host->setCriticalPaused(false);
}

// Resets the state, puts up the progress dialog, builds the worker and its thread, wires them and
// emits the start signal. It returns while the update is still running; cleanUpBoxUpdate undoes
// what is set up here once the worker reports cleanUpDone.
void FirmwareDialog::updateBoxFirmware()
{
    // These flags may still hold values from an earlier run, and some of them change how messages
    // are shown, so they are cleared before anything can be logged.
    receivingFile = false;
    ftpConnectFailed = false;
    configurationIncomplete = false;
    rebootUnanswered = false;
    busy = true;
    boxUpdateRunning = true;
    reconnectRequested = false;
    host->setFirmwareUpdateRunning(true);

    const QString work = workDirectory();
    QFile::remove(work + QStringLiteral("/fwlog.txt"));
    QFile::remove(work + QStringLiteral("/ftplog.txt"));
    QDir().mkpath(work);

    // Stays disabled until cleanUpBoxUpdate. A second start would overwrite the thread and worker
    // pointers of the running update.
    ui->pushButton_Upgrade->setEnabled(false);

    // A busy indicator that the user cannot dismiss until the relay has accepted the update.
    progressDialog = new QProgressDialog;
    progressDialog->setLabelText(tr("Upgrading firmware.\nThis can take a few minutes, please wait..."));
    progressDialog->setRange(0, 0);
    connect(progressDialog, &QProgressDialog::canceled, progressDialog, &QDialog::reject);
    // Each rejection, by Escape for example, shows the dialog again at once. The connection handle
    // is kept so that reconnectRequired and cleanUpBoxUpdate can cut it and let the dialog go.
    progressStaysUp = connect(progressDialog, &QDialog::rejected, progressDialog, &QWidget::show);
    progressDialog->setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint);
    progressDialog->setStyleSheet(styleSheet());
    progressDialog->setModal(true);
    progressClose = new QPushButton(tr("Close"));
    progressClose->setEnabled(false);
    // The progress dialog takes ownership of the button, so progressClose is valid only as long as
    // progressDialog is.
    progressDialog->setCancelButton(progressClose);
    connect(progressClose, &QPushButton::clicked, this, &FirmwareDialog::skipReconnection);

    updateThread = new QThread;
    boxUpdate = new BoxFirmwareUpdate;
    // The optional hook sees the worker before it moves to its thread and before any signal is
    // connected, so it can still set it up from here.
    if (prepareBoxUpdate)
        prepareBoxUpdate(boxUpdate);
    // An object with a parent cannot change threads, so the worker has none and is deleted by
    // hand. After the move its slots run on updateThread, while connections with this as context
    // run on the dialog's thread. The lambdas below need that context: without it they would touch
    // the host and the widgets from the worker's thread.
    boxUpdate->moveToThread(updateThread);

    using Box = BoxFirmwareUpdate;
    connect(this, &FirmwareDialog::startBoxUpdateFromOldFirmware, boxUpdate, &Box::updateFromOldFirmware);
    connect(this, &FirmwareDialog::startBoxUpdateFromNewFirmware, boxUpdate, &Box::updateFromNewFirmware);
    connect(boxUpdate, &Box::infoMessage, this, [this](const QString &text) {
        // A relay that did not get all of its configuration back is no complete update.
        if (configurationIncomplete && text == BoxFirmwareUpdate::tr("Firmware update complete"))
            host->showErrorMessage(tr("Firmware update finished with errors"), MessageKind::Warning);
        else
            host->showErrorMessage(text, MessageKind::Information);
    });
    connect(boxUpdate, &Box::errorOccurred, this, &FirmwareDialog::boxUpdateFailed);
    connect(boxUpdate, &Box::cleanUpDone, this, &FirmwareDialog::cleanUpBoxUpdate);
    // Signal joined to signal: the request goes straight on to the device link, and
    // uacCheckFinished later carries the result back.
    connect(boxUpdate, &Box::uacFileCheckEmptyRequired, this, &FirmwareDialog::checkUacFileEmpty);
    connect(boxUpdate, &Box::uacFileGetRequired, this, &FirmwareDialog::getUacFile);
    connect(boxUpdate, &Box::kxsFileGetRequired, this, [this] { host->getKxs(); });
    connect(boxUpdate, &Box::validsSetRequired, this, [this] { host->emitValids(); });
    connect(boxUpdate, &Box::linuxCommandExecuteRequired, this,
        [this](const QString &command) { host->executeLinuxCmd(command); });
    // With the link already down no further offline event would come, so the request is answered
    // here. Otherwise linkStateChanged answers it when the link drops.
    connect(boxUpdate, &Box::disconnectionRequired, this, [this] {
        if (!host->linkConnected())
            Box::answer(Box::DisconnectionRequest, true);
    });
    connect(boxUpdate, &Box::connectionRequired, this, &FirmwareDialog::reconnectRequired);
    connect(boxUpdate, &Box::preupdateRequired, this, &FirmwareDialog::startPreupdate);
    connect(boxUpdate, &Box::sendFileRequired, this,
        [this](const std::shared_ptr<QByteArray> &content, const QString &filename) {
            host->uploadFileContent(content, filename);
        });
    connect(boxUpdate, &Box::receiveFileRequired, this, &FirmwareDialog::fetchFile);
    connect(boxUpdate, &Box::downgradeBackupRequired, this, &FirmwareDialog::downgradeBackup);
    connect(boxUpdate, &Box::downgradeWriteBackEverythingRequired, this, &FirmwareDialog::downgradeWriteBack);

    updateThread->start(QThread::InheritPriority);
    progressDialog->show();

    const QString file = ui->lineEdit_File->text();
    const QString address = host->relayAddress();
    // Tests a single bit: flags of 3 give 3 & 2 = 2 and take the new firmware path, flags of 1
    // give 0 and take the old one. Only the new path receives the full update choice.
    if (deviceCapabilities().featureFlags & 2)
        emit startBoxUpdateFromNewFirmware(file, address, ui->checkBox_fullUpdate->isChecked() ? 32u : 0u);
    else
        emit startBoxUpdateFromOldFirmware(file, address);
}

// ---- The box update's requests ----

void FirmwareDialog::boxUpdateFailed(const QString &text)
{
    host->setAutoReconnect(false);
    host->showErrorMessage(text, MessageKind::Critical);
    host->showErrorMessage(tr("Firmware update failed"), MessageKind::Critical);
}

void FirmwareDialog::reconnectRequired()
{
    host->setAutoReconnect(true);
    reconnectRequested = true;
    host->forceConnect();
    // The pointers are null once the update has been cleaned up. A downgrade keeps its dialog
    // locked to the end; for other updates Close is enabled, and cutting progressStaysUp lets the
    // dialog stay hidden once dismissed.
    if (progressDialog && boxUpdate && !boxUpdate->isDowngrader()) {
        progressClose->setEnabled(true);
        disconnect(progressStaysUp);
        progressDialog->setLabelText(
            tr("The device has accepted the update.\nYou may close now or wait for the process to complete"));
    }
}

// Runs when Close is clicked on the progress dialog. It only ends the waiting; the worker and its
// thread live on until cleanUpDone arrives.
void FirmwareDialog::skipReconnection()
{
    host->showErrorMessage(tr("Waiting reconnection skipped by user"), MessageKind::Information);
    host->setAutoReconnect(false);
    receivingFile = false;
    BoxFirmwareUpdate::skipConnectionWait();
}

void FirmwareDialog::fetchFile(const QString &filename, dbs_file_id_type folder, const QString &path)
{
    // A fetch already under way answers for this one too; this request then runs into its limit.
    if (receivingFile)
        return;
    // While this is set, addLogMessage drops all but information, so a missing file leaves no
    // warning in the log. It is cleared before the answer goes out, so the worker's next fetch is
    // not turned away.
    receivingFile = true;
    const bool result = fetchRelayFile(filename, folder, path);
    receivingFile = false;
    BoxFirmwareUpdate::answer(BoxFirmwareUpdate::ReceiveFileRequest, result);
}

bool FirmwareDialog::fetchRelayFile(const QString &filename, dbs_file_id_type folder, const QString &path)
{
    // A file left from an earlier update must never pass for the relay's answer.
    QFile::remove(path);
    if (!host->linkConnected())
        return false;
    // Relays with file transfer are read over the device link, the others over FTP.
    if (deviceCapabilities().fileTransfer) {
        if (!host->downloadRelayFile(filename, folder, path))
            return false;
        // Done only after the download has succeeded; a failed one returns earlier and leaves the
        // relay's file alone.
        host->discardRelayFile(filename, folder);
        return true;
    }
    // Only a file that was there and came over counts; "not there" is no fetch.
    return fetchPreupdateErrorFileOverFtp() == 0;
}

// Returns 0 when the file was fetched, 1 when the directory could not be listed or does not
// contain it, and 2 when it is listed but the download failed. The file name and the local place
// are fixed here, not taken from the caller.
int FirmwareDialog::fetchPreupdateErrorFileOverFtp()
{
    const QString work = workDirectory();
    const QString local = work + QLatin1Char('/') + ErrorFileName;
    QFile::remove(local);
    FtpClient ftp;
    ftp.setHost(host->relayAddress());
    ftp.setPort(ftpPort);
    QStringList names;
    if (!ftp.listDirectory(QStringLiteral("ftp"), names) || !names.contains(ErrorFileName))
        return 1;
    QDir().mkpath(work);
    return ftp.download(QStringLiteral("ftp/") + ErrorFileName, local) ? 0 : 2;
}

// Takes down what updateBoxFirmware built. It runs on the dialog's thread; on the worker's own
// thread, wait() would be waiting for itself.
void FirmwareDialog::cleanUpBoxUpdate()
{
    if (progressDialog) {
        // reconnectRequired may have cut this connection already; disconnecting it again does no
        // harm.
        disconnect(progressStaysUp);
        progressDialog->accept();
        delete progressDialog;
        progressDialog = nullptr;
        progressClose = nullptr;
    }
    if (updateThread) {
        // The thread must have finished before the worker living in it is deleted. Both pointers
        // are then set to null, which also tells the destructor that nothing is left to stop.
        updateThread->quit();
        updateThread->wait();
        delete boxUpdate;
        delete updateThread;
        boxUpdate = nullptr;
        updateThread = nullptr;
    }
    ui->pushButton_Upgrade->setEnabled(true);
    busy = false;
    boxUpdateRunning = false;
    host->setFirmwareUpdateRunning(false);
    // Comes last, so that whoever receives it finds the button enabled and busy already false.
    emit updateEnded();
}

// ---- The device link's answers ----

void FirmwareDialog::validsSlot(const QString &validate, bool success)
{
    if (!busy)
        return;
    // Kept in the dialog as well as passed to the worker. Whether the operation succeeded goes
    // only to the worker.
    validsText = validate;
    validsReceived = true;
    BoxFirmwareUpdate::answerValids(validate, success);
}

void FirmwareDialog::menuSetSlot()
{
    if (busy)
        menuSet = true;
}

void FirmwareDialog::errorSlot()
{
    ftpConnectFailed = true;
}

// Only raises a flag, as languageFinished and defaultCidVendorFinished do; the box update gets no
// answer from these.
void FirmwareDialog::subsetFinished()
{
    subsetDone = true;
}

void FirmwareDialog::commandExecuted(bool success)
{
    // The result is kept for the dialog's own use and also given to the box update.
    commandSucceeded = success;
    BoxFirmwareUpdate::answer(BoxFirmwareUpdate::CommandRequest, success);
}

void FirmwareDialog::settingsPackageReady(bool success)
{
    BoxFirmwareUpdate::answer(BoxFirmwareUpdate::KxsFileRequest, success);
}

void FirmwareDialog::preupdateFinished(bool success)
{
    BoxFirmwareUpdate::answer(BoxFirmwareUpdate::PreupdateRequest, success);
}

void FirmwareDialog::languageFinished()
{
    languageDone = true;
}

void FirmwareDialog::defaultCidVendorFinished()
{
    defaultCidVendorDone = true;
}

// uacDone says that an operation has ended, not that it worked, and the three uac slots share it.
// The outcome of a set is in uacAccepted and is not passed to the box update.
void FirmwareDialog::uacSetFinished(bool success)
{
    uacDone = true;
    uacAccepted = success;
}

void FirmwareDialog::uacGetFinished(bool success)
{
    uacDone = true;
    BoxFirmwareUpdate::answer(BoxFirmwareUpdate::UacCopyRequest, success);
}

void FirmwareDialog::uacCheckFinished(bool isEmpty)
{
    uacDone = true;
    uacFileEmpty = isEmpty;
    // Here true means that the file is empty, not that the check succeeded.
    BoxFirmwareUpdate::answer(BoxFirmwareUpdate::UacCheckRequest, isEmpty);
}

// Answers sending only; the result of a fetch is reported by fetchFile.
void FirmwareDialog::fileTransferFinished(bool success)
{
    BoxFirmwareUpdate::answer(BoxFirmwareUpdate::SendFileRequest, success);
}

void FirmwareDialog::linkStateChanged(bool online)
{
    if (online) {
        // The restart is over once the relay is back, so a command timeout from now on is logged
        // as a real problem again.
        rebootUnanswered = false;
        host->setAutoReconnect(false);
        receivingFile = false;
        BoxFirmwareUpdate::answer(BoxFirmwareUpdate::ConnectionRequest, false);
    } else {
        // The counterpart of the disconnection request in updateBoxFirmware, for a link that was
        // still up when the request came.
        BoxFirmwareUpdate::answer(BoxFirmwareUpdate::DisconnectionRequest, true);
    }
}

// ---- Events ----

bool FirmwareDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The window's long relay operations show progress windows that a key must not cancel.
    if (event->type() == QEvent::KeyPress && qobject_cast<QProgressDialog *>(watched))
        return true;
    // Everything but a key press on a progress dialog passes through, so its button can still be
    // clicked with the mouse.
    return QDialog::eventFilter(watched, event);
}

void FirmwareDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Only the texts from the form are renewed; rows already in the log keep the language they
    // were written in.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
