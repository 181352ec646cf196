// The older .zip firmware update: one long procedure in the GUI thread that checks the relay and the
// package, saves the configuration, reads the boot loader's network settings, hands the upload to the
// flashport library (400 series) or the program's own service worker (450 series), waits for the relay to
// come back and writes the configuration back. Every wait processes events and has its own limit.

#include "firmwaredialog.h"
#include "firmwarehost.h"
#include "legacyfirmware.h"
#include "serviceworker.h"
#include "ui_firmwaredialog.h"

#include "devicelink/datathread.h"
#include "settingsfile/settingspackage.h"
#include "base/appglobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <string>

namespace {

using UpgradeEntry = void (*)(uint32_t relayAddress, const uint8_t *mac, uint32_t backAddress, uint32_t serverAddress,
    uint32_t subnetMask, uint32_t gateway, const char16_t *archivePath, void (*callback)(int));

// Shared with the upload's thread: the result is stored before the flag is raised.
std::atomic<int> upgradeResult {-100};
std::atomic<bool> upgradeFinished {false};

constexpr dbs_file_id_type RelayMadeFolder = 3;
const QString PrintenvName = QStringLiteral("printenv.txt");
// The relay's environment is a few lines; anything much larger is not its answer.
constexpr qint64 MaxPrintenvBytes = 64 * 1024;
// kxv.bin is six bytes.
constexpr qint64 MaxKxvBytes = 64;

// As the configuration procedures wait: events processed, the limit measured on `clock`.
template<typename Done> bool waitFor(const QElapsedTimer &clock, Done done, qint64 limitMs)
{
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (clock.elapsed() >= limitMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QString shortened(const QString &text)
{
    return text.size() > 64 ? text.left(64) + QStringLiteral("...") : text;
}

// A .zip package whatever the letter case of its suffix; the choice of the update's way stays case-sensitive.
bool isZipPackage(const QString &name)
{
    return name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

} // namespace

void FirmwareDialog::upgradeResultCallback(int result)
{
    upgradeResult.store(result, std::memory_order_relaxed);
    upgradeFinished.store(true, std::memory_order_release);
}

QString FirmwareDialog::flashportPath() const
{
    return flashportFile.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/flashport")
                                   : flashportFile;
}

void FirmwareDialog::updateFirmware()
{
    const QString file = ui->lineEdit_File->text();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        report(tr("Cannot upgrade firmware. Firmware file does not exist."));
        return;
    }
    const bool series450 = ui->comboBox_dev->currentIndex() == 1;
    if (series450 && file.endsWith(QLatin1String(".box"))) {
        updateBoxFirmware();
        return;
    }
    // A relay that takes box packages is not taken back to a .zip firmware this way.
    if (series450 && file.endsWith(QLatin1String(".zip")) && (deviceCapabilities().featureFlags & 2)) {
        report(tr("Cannot downgrade firmware. Please use downgrader file."));
        return;
    }
    runLegacyUpdate();
}

bool FirmwareDialog::checkRequiredToolVersion()
{
    const QString path = firmwareFolder() + QStringLiteral("/meta.txt");
    if (!QFileInfo::exists(path))
        return true;
    QFile meta(path);
    if (!meta.open(QIODevice::ReadOnly | QIODevice::Text)) {
        host->showErrorMessage(tr("Firmware upgrade failed. Meta file cannot be opened."), MessageKind::Critical);
        return false;
    }
    // The package's metadata is a few lines; what lies past this is not read.
    if (LegacyFirmware::metaAccepts(meta.read(1024 * 1024)))
        return true;
    host->showErrorMessage(
        tr("Firmware upgrade failed. %1 version too old. Please update %1.").arg(productName()), MessageKind::Critical);
    return false;
}

QString FirmwareDialog::chooseArchive400()
{
    QString report;
    const int serial = savedNames.indexOf(QStringLiteral("DEV_SERNO"));
    const QString path
        = LegacyFirmware::chooseArchive400(firmwareFolder(), savedValues.value(serial), legacyVersion, &report);
    if (!report.isEmpty())
        host->showErrorMessage(report, MessageKind::Information);
    return path;
}

QString FirmwareDialog::chooseArchive450()
{
    return LegacyFirmware::chooseArchive450(firmwareFolder());
}

void FirmwareDialog::placeLegacyWindow()
{
    if (!legacyProgress)
        return;
    // Over the form, above the log: the rows that tell how the update goes stay in view. Where the form is
    // too low for it, the window goes beside the dialog.
    QTreeWidget *log = ui->treeWidget_Errors;
    const QRect logArea(log->mapToGlobal(QPoint(0, 0)), log->size());
    const QRect dialogArea = frameGeometry();
    const QSize size = legacyProgress->frameGeometry().size();
    QPoint at(dialogArea.center().x() - size.width() / 2, logArea.top() - size.height() - 4);
    if (at.y() < dialogArea.top())
        at = QPoint(dialogArea.right() + 8, dialogArea.top());
    legacyProgress->move(at);
}

// ---- Ending ----

void FirmwareDialog::closeLegacyWindow()
{
    if (legacyProgress)
        legacyProgress->close();
    legacyProgress = nullptr;
}

void FirmwareDialog::unloadFlashport()
{
    if (!flashport)
        return;
    if (flashport->isLoaded())
        flashport->unload();
    delete flashport;
    flashport = nullptr;
}

bool FirmwareDialog::failLegacy(const QString &text)
{
    // An empty text: the step that failed has reported already.
    if (!text.isEmpty())
        host->showErrorMessage(text, MessageKind::Critical);
    // The step log ends as the dialog's log does: with why the update stopped.
    if (!stepLogVerdict.isEmpty())
        logStep(QStringLiteral(": ") + stepLogVerdict);
    closeLegacyWindow();
    for (QLineEdit *field :
        {ui->lineEdit_Bip, ui->lineEdit_Bmac, ui->lineEdit_Gip, ui->lineEdit_Rip, ui->lineEdit_Sip, ui->lineEdit_Smask})
        field->clear();
    SettingsPackage::removeDirectory(firmwareFolder(), false);
    busy = false;
    host->setFirmwareUpdateRunning(false);
    closeStepLog();
    emit updateEnded();
    return false;
}

bool FirmwareDialog::legacyStep(bool ok)
{
    // The backup and the write-back have reported and cleaned up; what is the update's own goes here.
    if (!ok)
        failLegacy(QString());
    return ok;
}

void FirmwareDialog::keepStepLogThroughUnpack(const QString &package)
{
    // The unpack first empties the work directory, which would unlink the log while it is written: the
    // log is put back under its name with what it held.
    const QString logPath = stepLog.fileName();
    QByteArray written;
    if (stepLog.isOpen()) {
        stepLog.flush();
        QFile copy(logPath);
        if (copy.open(QIODevice::ReadOnly))
            written = copy.readAll();
    }
    host->openFile(package, true, false);
    if (stepLog.isOpen() && !QFileInfo::exists(logPath)) {
        stepLog.close();
        if (stepLog.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            stepLog.write(written);
        stepLog.flush();
    }
}

bool FirmwareDialog::fetchPrintenv(QString *error)
{
    const QString local = workDirectory() + QLatin1Char('/') + PrintenvName;
    // A file of an earlier update must never pass for this relay's.
    QFile::remove(local);
    if (deviceCapabilities().fileTransfer) {
        host->downloadRelayFile(PrintenvName, RelayMadeFolder, local);
        host->discardRelayFile(PrintenvName, RelayMadeFolder);
    } else {
        host->downloadPrintenvOverFtp();
    }
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > MaxPrintenvBytes) {
        *error = tr("The file is larger than %1 bytes.").arg(MaxPrintenvBytes);
        return false;
    }
    const bool series450 = ui->comboBox_dev->currentIndex() == 1;
    const LegacyFirmware::Environment env = LegacyFirmware::parsePrintenv(file.readAll(), series450);
    QString name;
    QString value;
    if (!LegacyFirmware::checkEnvironment(env, series450, &name, &value)) {
        *error = tr("Its %1 is not valid: \"%2\".").arg(name, shortened(value));
        return false;
    }
    ui->lineEdit_Bmac->setText(env.backMac);
    ui->lineEdit_Smask->setText(env.mask);
    ui->lineEdit_Gip->setText(env.gateway);
    ui->lineEdit_Bip->setText(env.backIp);
    ui->lineEdit_Rip->setText(env.relayIp);
    ui->lineEdit_Sip->setText(host->localLinkAddress());
    return true;
}

bool FirmwareDialog::askToSendUnsigned()
{
    if (confirmUnsignedFirmware)
        return confirmUnsignedFirmware();
    // Nothing here can check a .zip package's firmware: the relay alone checks the image it gets. A .box
    // package does carry a signature, but only the 450 Series update checks it.
    const QString name = QFileInfo(ui->lineEdit_File->text()).fileName();
    const QString text = isZipPackage(name)
        ? tr("The package %1 carries no signature that this program could check: whoever could change the file "
             "could change the firmware, and only the relay checks the image it gets.\n\nSend it to the relay "
             "anyway?")
              .arg(name)
        : tr("The package %1 goes the older update's way, which checks no signature: whoever could change the "
             "file could change the firmware, and only the relay checks the image it gets. (Only the 450 Series "
             "update of a .box package checks its signature.)\n\nSend it to the relay anyway?")
              .arg(name);
    QMessageBox question(QMessageBox::Warning, tr("Unsigned firmware"), text, QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

// ---- The update ----

void FirmwareDialog::runLegacyUpdate()
{
    const bool series450 = ui->comboBox_dev->currentIndex() == 1;
    const QString file = ui->lineEdit_File->text();
    const QString work = workDirectory();
    const QString fwtmp = firmwareFolder();

    receivingFile = false;
    reconnectRequested = false;
    configurationIncomplete = false;
    rebootUnanswered = false;
    busy = true;
    // The window holds back its idle logout, its questions and its periodic relay work meanwhile.
    host->setFirmwareUpdateRunning(true);
    QFile::remove(work + QStringLiteral("/fwlog.txt"));
    QFile::remove(work + QStringLiteral("/ftplog.txt"));
    // A box update's menu structure is that relay's, from that package: never this update's.
    QFile::remove(work + QStringLiteral("/menustruct-new.xml"));
    QDir().mkpath(work);
    if (!openStepLog())
        host->showErrorMessage(
            tr("Cannot write log: %1. %2").arg(stepLog.fileName(), stepLog.errorString()), MessageKind::Information);
    logStep(QStringLiteral(": init fwupgrade"));

    // Before the relay is touched: declining leaves it as it is.
    if (!askToSendUnsigned()) {
        host->showErrorMessage(
            tr("Firmware upgrade cancelled: the unsigned firmware was not sent."), MessageKind::Warning);
        failLegacy(QString());
        return;
    }
    if (isZipPackage(file))
        host->showErrorMessage(tr("The .zip package carries no signature that this program could check; only the "
                                  "relay checks the firmware image. Sent at the user's word."),
            MessageKind::Warning);
    else
        host->showErrorMessage(tr("The package %1 went the older update's way, which checks no signature; only "
                                  "the relay checks the firmware image. Sent at the user's word.")
                                   .arg(QFileInfo(file).fileName()),
            MessageKind::Warning);

    legacyProgress = new QProgressDialog(this);
    legacyProgress->setLabelText(tr("Upgrading firmware.\nThis can take a few minutes, please wait..."));
    legacyProgress->setRange(0, 0);
    legacyProgress->setCancelButton(nullptr);
    legacyProgress->setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint);
    legacyProgress->setStyleSheet(styleSheet());
    legacyProgress->setAttribute(Qt::WA_DeleteOnClose);
    legacyProgress->installEventFilter(this);
    legacyProgress->setModal(true);
    legacyProgress->show();
    placeLegacyWindow();

    logStep(QStringLiteral(": read fw version"));
    legacyVersion = host->readFirmwareVersion();
    const QString version = legacyVersion;
    if (version.isEmpty()) {
        failLegacy(tr("Firmware upgrade failed. Timeout while reading fw version from the relay."));
        return;
    }
    if (LegacyFirmware::firmwareTooOld(version)) {
        failLegacy(tr("Firmware upgrade failed. Firmware version too old. Please contact support."));
        return;
    }
    if (host->readMinToolVersion() > LegacyFirmware::ToolLevel) {
        failLegacy(tr("Firmware upgrade failed. %1 version too old. Please update %1.").arg(productName()));
        return;
    }

    savedNames.clear();
    savedValues.clear();
    vendorLabelText.clear();
    brandLabelEnabled = false;
    if (!legacyStep(backupParameters()))
        return;
    if (!series450
        && !LegacyFirmware::fileNameMatches(QFileInfo(file).fileName(), savedValues.mid(0, 10).join(QString()))) {
        failLegacy(tr("Cannot upgrade firmware. The firmware file does not match with the device type."));
        return;
    }

    logStep(QStringLiteral(": open firmware zip-file"));
    packageOpened = false;
    packageUnpacked = false;
    unpackFailure.clear();
    keepStepLogThroughUnpack(file);
    clock.restart();
    if (!waitFor(
            clock, [this] { return packageOpened; }, legacyLimits.unpack)
        || !packageUnpacked) {
        failLegacy(unpackFailureText(tr("Firmware upgrade failed. Couldn't open the zip-file.")));
        return;
    }
    if (!checkRequiredToolVersion()) {
        failLegacy(QString());
        return;
    }
    const bool singleArchive = LegacyFirmware::isSingleArchive(fwtmp);

    if (!legacyStep(backupFiles()))
        return;

    if (version.contains(QLatin1String("v2."))) {
        LegacyFirmware::Version package {0, 0, 1};
        const QString kxvPath = fwtmp + QStringLiteral("/kxv.bin");
        if (QFileInfo::exists(kxvPath)) {
            QFile kxv(kxvPath);
            if (!kxv.open(QIODevice::ReadOnly)) {
                failLegacy(tr("Firmware upgrade failed. Failed to open the kxv.bin file."));
                return;
            }
            if (!LegacyFirmware::readKxv(kxv.read(MaxKxvBytes), &package)) {
                failLegacy(tr("Firmware upgrade failed. The kxv.bin file is too short."));
                return;
            }
        }
        if (LegacyFirmware::downgradeGuard(version, series450, package) == LegacyFirmware::Guard::Refused) {
            failLegacy(tr("Firmware upgrade failed. Cannot downgrade to this firmware."));
            return;
        }
    }

    logStep(QStringLiteral(": setup printenv.txt"));
    commandSucceeded = false;
    host->executeLinuxCmd(LegacyFirmware::printenvCommand(series450));
    clock.restart();
    pause(legacyLimits.printenvPause);
    if (!commandSucceeded) {
        failLegacy(tr("Firmware upgrade failed. Error executing command."));
        return;
    }

    logStep(QStringLiteral(": get printenv.txt"));
    QString printenvError;
    if (!fetchPrintenv(&printenvError)) {
        failLegacy(tr("Firmware upgrade failed. Could not open the printenv.txt file. %1").arg(printenvError));
        return;
    }
    // The server address goes into a command line too.
    if (!LegacyFirmware::isDottedIpv4(ui->lineEdit_Sip->text())) {
        failLegacy(tr("Firmware upgrade failed. This computer's address on the relay connection is no IPv4 address: "
                      "\"%1\".")
                       .arg(shortened(ui->lineEdit_Sip->text())));
        return;
    }

    // The firmware's file server answers the relay's address alone: without one there is nobody to serve.
    if (!LegacyFirmware::isHostIpv4(ui->lineEdit_Rip->text())) {
        failLegacy(tr("Firmware upgrade failed. The relay gave no IPv4 address of its own (\"%1\"): the upload was "
                      "not started, as the firmware's file server answers the relay's address alone.")
                       .arg(shortened(ui->lineEdit_Rip->text())));
        return;
    }

    logStep(QStringLiteral(": load dll"));
    unloadFlashport();
    UpgradeEntry upgrade = &startServiceUpgrade;
    if (!series450) {
        flashport = new QLibrary(flashportPath(), this);
        if (!flashport->load()) {
            failLegacy(tr("Failed to load flashport.dll lib.") + flashport->fileName() + QLatin1Char(' ')
                + flashport->errorString());
            return;
        }
        logStep(QStringLiteral(": init dll function"));
        upgrade = reinterpret_cast<UpgradeEntry>(flashport->resolve("upgradeFirmware"));
        if (!upgrade) {
            failLegacy(tr("Failed to load upgradeFirmware function from flashport.dll."));
            return;
        }
    }

    logStep(QStringLiteral(": execute linux cmds (setenv)"));
    LegacyFirmware::Environment env;
    env.backIp = ui->lineEdit_Bip->text();
    env.mask = ui->lineEdit_Smask->text();
    env.gateway = ui->lineEdit_Gip->text();
    env.backMac = ui->lineEdit_Bmac->text();
    for (const QString &command : LegacyFirmware::setenvCommands(env, ui->lineEdit_Sip->text(), series450))
        host->executeLinuxCmd(command);

    // The MAC bytes and the path stay alive until the upload's wait has ended.
    const quint32 relayAddress = LegacyFirmware::ipv4Argument(ui->lineEdit_Rip->text());
    quint8 mac[6];
    LegacyFirmware::macArgument(ui->lineEdit_Bmac->text(), mac);
    const quint32 backAddress = LegacyFirmware::ipv4Argument(ui->lineEdit_Bip->text());
    const quint32 serverAddress = LegacyFirmware::ipv4Argument(ui->lineEdit_Sip->text());
    const quint32 subnetMask = LegacyFirmware::ipv4Argument(ui->lineEdit_Smask->text());
    const quint32 gateway = LegacyFirmware::ipv4Argument(ui->lineEdit_Gip->text());
    const QString archive = series450 ? chooseArchive450() : chooseArchive400();
    if (archive.isEmpty()) {
        failLegacy(tr("Firmware upgrade failed. Failed to find firmware zip. Please check device series or newer "
                      "version of setting tool."));
        return;
    }
    const std::u16string archivePath = archive.toStdU16String();

    if (!series450) {
        clock.restart();
        pause(legacyLimits.uploadPause);
    }

    if (!singleArchive) {
        logStep(QStringLiteral(": logic command 1"));
        writePending = true;
        host->setFwParamWritePending(true);
        host->writeParam({QStringLiteral("LOGIC_COMMAND")}, {QStringLiteral("1")}, 0);
        clock.restart();
        waitFor(
            clock, [this] { return !host->fwParamWritePending(); }, legacyLimits.logicWrite);
        writePending = host->fwParamWritePending();
        if (writePending) {
            host->setFwParamWritePending(false);
            writePending = false;
            failLegacy(tr("Firmware upgrade failed at logic command. Failed to communicate with the relay."));
            return;
        }
    }

    logStep(QStringLiteral(": call dll function ") + archive);
    upgradeFinished.store(false, std::memory_order_relaxed);
    upgradeResult.store(-100, std::memory_order_relaxed);
    upgrade(relayAddress, mac, backAddress, serverAddress, subnetMask, gateway, archivePath.c_str(),
        &FirmwareDialog::upgradeResultCallback);
    clock.restart();
    waitFor(
        clock, [] { return upgradeFinished.load(std::memory_order_acquire); }, legacyLimits.upload);
    const int result
        = upgradeFinished.load(std::memory_order_acquire) ? upgradeResult.load(std::memory_order_relaxed) : -100;
    if (result != 0) {
        const QString text = tr("Firmware upgrade failed. Callback result: ") + LegacyFirmware::resultText(result);
        if (result < 0) {
            failLegacy(text);
            return;
        }
        host->showErrorMessage(text, MessageKind::Critical);
    }

    clock.restart();
    pause(legacyLimits.reconnectPause);
    logStep(QStringLiteral(": wait for connection"));
    backOnline = false;
    host->setAutoReconnect(true);
    reconnectRequested = true;
    host->forceConnect();
    clock.restart();
    const bool back = waitFor(
        clock, [this] { return backOnline; }, legacyLimits.reconnect);
    host->setAutoReconnect(false);
    if (!back) {
        host->clearConnectingMark();
        failLegacy(tr("Firmware upgrade failed. Couldn't connect to the device."));
        return;
    }

    if (!singleArchive && !legacyStep(writeBackConfiguration()))
        return;
    if (!legacyStep(rebootAndClearIrf(singleArchive)))
        return;

    backOnline = false;
    closeLegacyWindow();
    for (QLineEdit *field :
        {ui->lineEdit_Bip, ui->lineEdit_Bmac, ui->lineEdit_Gip, ui->lineEdit_Rip, ui->lineEdit_Sip, ui->lineEdit_Smask})
        field->clear();
    unloadFlashport();
    logStep(QStringLiteral(": fw upgrade done"));
    closeStepLog();
    // A relay that did not get all of its configuration back (reported above) is no complete update.
    if (configurationIncomplete)
        host->showErrorMessage(tr("Firmware upgrade finished with errors"), MessageKind::Warning);
    else
        host->showErrorMessage(tr("Firmware upgrade complete"), MessageKind::Information);
    SettingsPackage::removeDirectory(fwtmp, false);
    busy = false;
    host->setFirmwareUpdateRunning(false);
    emit updateEnded();
}
