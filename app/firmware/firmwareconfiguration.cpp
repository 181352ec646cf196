// The relay's configuration around a firmware update: what a flash may reset (calibration, identity and
// brand labels, the user-access file, the settings package) is saved on the PC before it and written back
// after it, then the relay is rebooted and its IRF state cleared. Everything runs in the GUI thread and
// waits by processing events, each wait with its own limit.

#include "firmwaredialog.h"
#include "firmwarehost.h"
#include "ui_firmwaredialog.h"

#include "devicelink/datathread.h"
#include "firmware/boxpackage.h"
#include "paramdb/menutemplate.h"
#include "settingsfile/settingspackage.h"
#include "base/appglobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSet>
#include <QTimer>

namespace {

const QString UacFileName = QStringLiteral("uac.pwd");
const QString PackageName = QStringLiteral("fw.kxs");
const QString RebootCommand = QStringLiteral("reboot");
// The relay's folder of the files it makes for the program.
constexpr dbs_file_id_type RelayMadeFolder = 3;
// The first ten saved values (the hardware configuration and the serial number) make up the hardware
// configuration text.
constexpr int HardwareTextValues = 10;
// Nine DEV_HWCONF_ values fill positions 0 to 8 and DEV_SERNO position 9, so DEV_BRAND_LBL_ENA
// stands at 10. The order in savedParameterNames and these position constants must change
// together.
constexpr int BrandEnablePosition = 10;
constexpr int RestoreAttempts = 4;
constexpr int IrfClearWrites = 3;

const QStringList &fineTuningBases()
{
    // Each base stands for eight parameters, with the suffixes _1 to _8, so the 14 bases add 112
    // names to the backup.
    static const QStringList bases = {QStringLiteral("M1CT1_IL1MCFTUNE"), QStringLiteral("M1CT1_IL2MCFTUNE"),
        QStringLiteral("M1CT1_IL3MCFTUNE"), QStringLiteral("M1CT1_I01MCFTUNE"), QStringLiteral("M1CT1_I02MCFTUNE"),
        QStringLiteral("M2CT1_IL1MCFTUNE"), QStringLiteral("M2CT1_IL2MCFTUNE"), QStringLiteral("M2CT1_IL3MCFTUNE"),
        QStringLiteral("M2CT1_I01MCFTUNE"), QStringLiteral("M2CT1_I02MCFTUNE"), QStringLiteral("M1VT1_U1MCFTUNE"),
        QStringLiteral("M1VT1_U2MCFTUNE"), QStringLiteral("M1VT1_U3MCFTUNE"), QStringLiteral("M1VT1_U4MCFTUNE")};
    return bases;
}

// The names whose empty values are not written back: an empty brand label is the relay's default.
QStringList brandGroup()
{
    // One switch, nine types, nine vendors and LED_LOGOHIDE make 20 names. The switch comes first
    // because filterSavedParameters reads it at a fixed position of the full list.
    QStringList names {QStringLiteral("DEV_BRAND_LBL_ENA")};
    for (int i = 1; i <= 9; ++i)
        names << QStringLiteral("DEV_BRAND_LBL_TYPE_%1").arg(i);
    for (int i = 1; i <= 9; ++i)
        names << QStringLiteral("DEV_BRAND_LBL_VENDOR_%1").arg(i);
    names << QStringLiteral("LED_LOGOHIDE");
    return names;
}

// The number a text starts with, as C's conversion reads it: blanks, a sign, digits; 0 without digits.
qint64 leadingInteger(const QString &text)
{
    const QString t = text.trimmed();
    int at = 0;
    bool negative = false;
    if (at < t.size() && (t.at(at) == QLatin1Char('-') || t.at(at) == QLatin1Char('+')))
        negative = t.at(at++) == QLatin1Char('-');
    qint64 value = 0;
    // No more digits are taken once the value reaches 2^40, so a long run of them cannot overflow
    // the 64-bit number. isDigit also accepts digits of other scripts, for which subtracting '0'
    // gives no digit value; the test below 128 keeps them out. "-12ab" gives -12 and "ab" gives 0.
    for (; at < t.size() && t.at(at).isDigit() && t.at(at).unicode() < 128 && value < (qint64(1) << 40); ++at)
        value = value * 10 + (t.at(at).unicode() - '0');
    return negative ? -value : value;
}

} // namespace

// ---- Waiting, the step log, the failure clean-up ----

template<typename Done> bool FirmwareDialog::waitUntil(Done done, qint64 limitMs)
{
    // The tick wakes the event loop, so that the limit is looked at while nothing else happens.
    QTimer tick;
    tick.start(10);
    while (!done()) {
        // Time counts from the last clock.restart(), which is the caller's duty. A negative limit
        // waits until done() holds. The events processed below run the slots that raise the
        // awaited flags, so other code of the dialog can run in the middle of a wait.
        if (limitMs >= 0 && clock.elapsed() >= limitMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The condition never holds, so the wait ends by time alone while the window stays responsive.
// Restart the clock before the call, or time already elapsed shortens the pause; a negative length
// would never end.
void FirmwareDialog::pause(qint64 ms)
{
    waitUntil([] { return false; }, ms);
}

bool FirmwareDialog::waitForAnswer(const bool &flag, int requestCode)
{
    // Unlike the plain waits this one restarts the clock itself. The caller lowers the flag before
    // it sends the request, since an old true would pass for the answer. The flag is returned, not
    // the result of the wait, because a lost link also ends the wait.
    clock.restart();
    // The device link times the request out itself; a request it drops with the link is never answered.
    waitUntil([&] { return flag || !host->linkConnected(); },
        qint64(DataThread::requestTimeoutMs(requestCode)) + limits.requestMargin);
    return flag;
}

bool FirmwareDialog::openStepLog()
{
    // Closing first allows a second run in the same dialog: the file can then be opened afresh,
    // its old content is dropped and the numbering starts at 0 again.
    closeStepLog();
    stepNumber = 0;
    stepLogVerdict.clear();
    QDir().mkpath(workDirectory());
    stepLog.setFileName(workDirectory() + QStringLiteral("/fwlog.txt"));
    return stepLog.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
}

void FirmwareDialog::closeStepLog()
{
    if (stepLog.isOpen())
        stepLog.close();
}

void FirmwareDialog::logStep(const QString &text)
{
    if (!stepLog.isOpen())
        return;
    // The texts bring their own colon, so the first step reads "0: read params". Flushing after
    // each step hands it to the system at once, and the log still shows the last step reached if
    // the program ends abruptly.
    stepLog.write('\n' + QByteArray::number(stepNumber) + text.toUtf8());
    ++stepNumber;
    stepLog.flush();
}

QString FirmwareDialog::firmwareFolder() const
{
    return workDirectory() + QLatin1Char('/') + SettingsPackage::TemporaryFolder;
}

void FirmwareDialog::sendReboot()
{
    // The relay restarts before it could answer: the device link's time-out of this one command is what a
    // restart looks like, not a fault.
    rebootUnanswered = true;
    host->executeLinuxCmd(RebootCommand);
}

// The one exit for failures that stop the backup or the write-back: it reports the text, empties
// the address fields and removes the unpacked package. It returns false each time, so that callers
// can report and leave in one statement.
bool FirmwareDialog::failConfiguration(const QString &text)
{
    host->showErrorMessage(text, MessageKind::Critical);
    for (QLineEdit *field :
        {ui->lineEdit_Rip, ui->lineEdit_Bmac, ui->lineEdit_Bip, ui->lineEdit_Sip, ui->lineEdit_Smask, ui->lineEdit_Gip})
        field->clear();
    SettingsPackage::removeDirectory(firmwareFolder(), false);
    // Inside a box update the update goes on to report its own failure and ends with its clean-up; until
    // then its messages belong in this log and the relay's series stays the update's.
    if (!updateThread)
        busy = false;
    return false;
}

// ---- The backup ----

QString FirmwareDialog::vendorLabel(const QString &joined)
{
    // The relay pads its texts with an escaped NUL: the label ends there.
    const int end = joined.indexOf(QLatin1String("\\00"));
    return end >= 0 ? joined.left(end) : joined;
}

QStringList FirmwareDialog::savedParameterNames(bool series400)
{
    // The order matters, as values are matched to names by position and the first entries are read
    // by index. The list holds 9 + 1 + 20 + 112 + 1 = 143 names, and 144 with FREQS_CALIBFINE.
    QStringList names;
    for (int i = 1; i <= 9; ++i)
        names << QStringLiteral("DEV_HWCONF_%1").arg(i);
    names << QStringLiteral("DEV_SERNO");
    names << brandGroup();
    for (const QString &base : fineTuningBases()) {
        for (int i = 1; i <= 8; ++i)
            names << QStringLiteral("%1_%2").arg(base).arg(i);
    }
    names << QStringLiteral("FREQS_CALIB");
    if (series400)
        names << QStringLiteral("FREQS_CALIBFINE");
    return names;
}

bool FirmwareDialog::filterSavedParameters(QStringList *names, QStringList *values)
{
    // Values are kept by position: an answer of another length cannot be matched to the names.
    if (names->size() != values->size() || names->size() <= BrandEnablePosition)
        return false;
    // Read before the loop below, which may remove this very entry or others and so shift the
    // positions.
    const bool enabled = leadingInteger(values->at(BrandEnablePosition)) > 0;
    const QStringList brand = brandGroup();
    const QSet<QString> brandNames(brand.cbegin(), brand.cend());
    for (int at = 0; at < names->size();) {
        const QString &name = names->at(at);
        const bool emptyBrand = brandNames.contains(name) && values->at(at).isEmpty();
        const bool noCalibration = (name == QLatin1String("FREQS_CALIB") || name == QLatin1String("FREQS_CALIBFINE"))
            && leadingInteger(values->at(at)) == 0;
        // Name and value go together, so equal positions still belong together afterwards. The
        // index stays put after a removal because the next entry has moved into its place. The
        // hardware values and the serial number match neither test, so the first ten positions
        // survive for subsetName.
        if (emptyBrand || noCalibration) {
            names->removeAt(at);
            values->removeAt(at);
        } else {
            ++at;
        }
    }
    return enabled;
}

QString FirmwareDialog::subsetName(const QStringList &values, QString *hardwareText)
{
    *hardwareText = QStringList(values.mid(0, HardwareTextValues)).join(QString());
    // The second hyphen-separated piece of the joined text names the file: "AB-CD12-3" gives
    // "CD12-subset.txt". Text without a hyphen gives an empty name, which setSubsetFile reports
    // together with the hardware text.
    const QStringList parts = hardwareText->split(QLatin1Char('-'));
    return parts.size() < 2 ? QString() : parts.at(1) + QStringLiteral("-subset.txt");
}

bool FirmwareDialog::backupParameters()
{
    logStep(QStringLiteral(": read params"));
    QStringList vendorNames;
    for (int i = 0; i <= 9; ++i)
        vendorNames << QStringLiteral("DEV_BRAND_LBL_VENDOR_%1").arg(i);
    // The label is spread over several values, so they are joined first and then cut at the first
    // escaped NUL. It is kept apart from the saved values because writeBackConfiguration sends it
    // in a request of its own.
    vendorLabelText = vendorLabel(host->getFreshData(vendorNames).join(QString()));

    const QStringList names = savedParameterNames(ui->comboBox_dev->currentIndex() == 0);
    // The names are appended and the loop below runs only while there are no values, so both lists
    // must be empty on entry; downgradeBackup clears them for that reason.
    savedNames << names;
    clock.restart();
    while (savedValues.isEmpty()) {
        if (clock.elapsed() >= limits.parameterRead)
            return failConfiguration(
                tr("Firmware upgrade failed. Timeout while reading parameter values from the relay."));
        savedValues = host->getFreshData(savedNames);
        // An answer of another length is thrown away whole and read again until the limit, since a
        // single missing value would shift all later ones onto wrong names.
        if (savedValues.size() != savedNames.size())
            savedValues.clear();
        if (savedValues.isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    brandLabelEnabled = filterSavedParameters(&savedNames, &savedValues);
    return true;
}

bool FirmwareDialog::backupFiles()
{
    const QString work = workDirectory();
    const QString uacPath = work + QLatin1Char('/') + UacFileName;

    logStep(QStringLiteral(": check uac.pwd"));
    // The same flag serves the check and the later fetch, so it is lowered before each request.
    // The check also settles uacFileEmpty, which decides here whether there is a file to fetch and
    // in writeUacFile whether there is one to restore.
    uacDone = false;
    clock.restart();
    emit checkUacFileEmpty();
    if (!waitUntil([this] { return uacDone; }, limits.uacAnswer))
        return failConfiguration(tr("Firmware upgrade failed. Couldn't check the UAC settings."));

    if (!uacFileEmpty) {
        logStep(QStringLiteral(": get uac.pwd"));
        uacDone = false;
        clock.restart();
        emit getUacFile();
        if (!waitUntil([this] { return uacDone; }, limits.uacAnswer))
            return failConfiguration(tr("Firmware upgrade failed. Couldn't get the UAC settings."));
        // An older copy must not pass for this relay's; the new one is readable by the user alone.
        QFile::remove(uacPath);
        QDir().mkpath(work);
        {
            // The file is created empty with owner-only permissions before any content arrives, so
            // that a download writing into it does not start with wider ones.
            QFile placeholder(uacPath);
            if (placeholder.open(QIODevice::WriteOnly))
                placeholder.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        bool fetched = false;
        if (deviceCapabilities().fileTransfer) {
            fetched = host->downloadRelayFile(UacFileName, RelayMadeFolder, uacPath);
            // The relay's copy goes whether or not it came over.
            host->discardRelayFile(UacFileName, RelayMadeFolder);
        } else {
            const int result = host->fetchUacFileOverFtp();
            // Two results count as fetched; the size test below still refuses an empty file after
            // either of them.
            fetched = result == 0 || result == 1;
        }
        // Set again after the transfer, because a download that replaces the file would not keep
        // the placeholder's permissions.
        QFile::setPermissions(uacPath, QFile::ReadOwner | QFile::WriteOwner);
        // The placeholder makes the file exist even when nothing came over, so its size is tested
        // and not its existence.
        if (!fetched || QFileInfo(uacPath).size() == 0) {
            QFile::remove(uacPath);
            return failConfiguration(tr("Firmware upgrade failed. Couldn't get the UAC settings."));
        }
    }

    logStep(QStringLiteral(": get kxs"));
    const QString package = firmwareFolder() + QLatin1Char('/') + PackageName;
    // A package left from an earlier run must not pass for this relay's.
    QFile::remove(package);
    clock.restart();
    // Both marks are set before the call, so that an answer arriving while it runs is not
    // overwritten afterwards.
    ftpConnectFailed = false;
    settingsFetchPending = true;
    host->getKxsIntoFirmwareFolder();
    waitUntil([this] { return !settingsFetchPending; }, limits.settingsFetch);
    // The wait can end by time, by a failed connection or by a finished fetch, and even the last
    // counts only if the package is on disk. It was deleted beforehand, so its existence proves a
    // fresh copy.
    if (settingsFetchPending || ftpConnectFailed || !QFileInfo::exists(package)) {
        settingsFetchPending = false;
        return failConfiguration(tr("Firmware upgrade failed. Couldn't get the .kxs file."));
    }

    logStep(QStringLiteral(": open kxs"));
    clock.restart();
    // Two flags keep the end of unpacking apart from its success: packageOpened ends the wait, and
    // packageUnpacked tells whether the files can be used. packageUnpackEnded sets both.
    packageOpened = false;
    packageUnpacked = false;
    unpackFailure.clear();
    host->openFile(package, true, true);
    // A refused unpack ends the wait at once.
    if (!waitUntil([this] { return packageOpened; }, limits.unpack) || !packageUnpacked)
        return failConfiguration(unpackFailureText(tr("Firmware upgrade failed. Failed to open the .kxs file.")));
    return true;
}

void FirmwareDialog::packageUnpackEnded(bool ok, const QString &reason)
{
    // Unpacking that ends while no firmware operation is running must not touch the flags of the
    // next one.
    if (!busy)
        return;
    packageOpened = true;
    packageUnpacked = ok;
    unpackFailure = ok ? QString() : reason.trimmed();
}

QString FirmwareDialog::unpackFailureText(const QString &text) const
{
    // The window's box with the reason stays behind this modal dialog: the log says it too.
    if (unpackFailure.isEmpty())
        return text;
    return text + QLatin1Char(' ') + unpackFailure;
}

void FirmwareDialog::downgradeBackup()
{
    // backupParameters appends to the names and skips its read when values are present, so remains
    // of an earlier run would mix with this relay's data.
    savedNames.clear();
    savedValues.clear();
    brandLabelEnabled = false;
    vendorLabelText.clear();
    closeStepLog();

    const QString text = tr("Downgrading to unsecured firmware\n\n")
        + tr("You are about to install an older firmware version that does not support current security features. ")
        + tr("Once downgraded, built-in security measures such as factory-installed host certificates will be "
             "permanently lost.\n\n")
        + tr("Even if you later update to a newer version, these security features cannot be restored. ")
        + tr("This action is permanent and may reduce the overall security of the device.\n\n")
        + tr("Are you sure you want to proceed?");
    // The progress dialog is closed so that it does not compete with the question. It comes back
    // only after a yes.
    if (progressDialog)
        progressDialog->accept();
    QMessageBox question(
        QMessageBox::Warning, tr("Downgrader detected"), text, QMessageBox::Yes | QMessageBox::No, this);
    bool result = false;
    if (question.exec() != QMessageBox::Yes) {
        host->showErrorMessage(tr("Downgrader rejected by user"), MessageKind::Critical);
    } else {
        if (progressDialog)
            progressDialog->show();
        boxUpdateRunning = false;
        // The files are fetched only once the parameters are saved, and a failure in either has
        // already been reported by failConfiguration.
        result = backupParameters() && backupFiles();
        boxUpdateRunning = true;
    }
    // Consent, refusal and a failed backup all arrive here, so the update gets its answer on each
    // path. An early return added above would have to answer too.
    BoxFirmwareUpdate::answer(BoxFirmwareUpdate::DowngradeRequest, result);
}

// ---- The write-back ----

bool FirmwareDialog::reconnect(qint64 limitMs)
{
    // Lowered before connecting, so that only a connection made from now on ends the wait.
    // Automatic reconnecting is switched on for this wait alone and off again on both outcomes.
    backOnline = false;
    host->setAutoReconnect(true);
    host->forceConnect();
    // The limit counts from the caller's last clock.restart(). Where the caller pauses after that
    // restart, as restoreParameters does, the pause uses up part of limitMs, so the limit has to
    // be longer than the pause.
    const bool back = waitUntil([this] { return backOnline; }, limitMs);
    host->setAutoReconnect(false);
    if (!back) {
        host->clearConnectingMark();
        return failConfiguration(tr("Firmware upgrade failed. Couldn't connect to the device."));
    }
    return true;
}

bool FirmwareDialog::uploadRepeated(const QString &path)
{
    // At least one try is made even if the limit is set to 0. A lost link ends the tries early, as
    // repeating cannot help without a connection.
    for (int attempt = 0; attempt < qMax(1, limits.uploadTries); ++attempt) {
        if (host->uploadFile(path))
            return true;
        if (!host->linkConnected())
            break;
    }
    host->showErrorMessage(
        tr("Firmware upgrade: Couldn't send %1.").arg(QFileInfo(path).fileName()), MessageKind::Critical);
    // A file that cannot be sent marks the configuration as incomplete but does not stop the
    // write-back; the caller decides whether later steps still make sense.
    configurationIncomplete = true;
    return false;
}

bool FirmwareDialog::restoreParameters()
{
    host->clearConnectingMark();
    // Raised before the first write, because the wait in the loop ends when this mark is lowered.
    host->setFwParamWritePending(true);
    clock.restart();
    QString line = QStringLiteral(": write params: ");
    for (int i = 0; i < savedNames.size(); ++i)
        line += savedNames.at(i) + QLatin1Char(' ') + savedValues.value(i) + QLatin1String(", ");
    logStep(line);
    if (savedValues.isEmpty()) {
        host->setFwParamWritePending(false);
        return true;
    }
    QStringList readBack;
    // The values just read decide success, not the acknowledgement: up to four rounds of write and
    // read run until both lists are equal. readBack starts empty and savedValues is not, so at
    // least one write is made.
    for (int attempt = 0; attempt < RestoreAttempts && readBack != savedValues; ++attempt) {
        host->writeParam(savedNames, savedValues, 0);
        // The write is acknowledged once; later attempts do not wait for it again.
        if (!waitUntil([this] { return !host->fwParamWritePending(); }, limits.writeAcknowledge)) {
            host->showErrorMessage(tr("Rebooting CCPU."), MessageKind::Information);
            logStep(QStringLiteral(": wait for connection after failed write"));
            sendReboot();
            clock.restart();
            pause(limits.rebootPause);
            if (!reconnect(limits.reconnect))
                return false;
            clock.restart();
        }
        readBack = host->getFreshData(savedNames);
    }
    // Differing values are listed one by one and leave the configuration incomplete, yet the
    // method still returns true. Only a relay that does not come back after the reboot stops the
    // write-back here.
    if (readBack != savedValues) {
        QStringList differing;
        for (int i = 0; i < savedNames.size(); ++i) {
            if (readBack.value(i) != savedValues.at(i))
                differing << tr("%1 (saved %2, read %3)").arg(savedNames.at(i), savedValues.at(i), readBack.value(i));
        }
        host->showErrorMessage(tr("Firmware upgrade: these parameters did not read back as saved: %1.")
                                   .arg(differing.join(QLatin1String(", "))),
            MessageKind::Critical);
        configurationIncomplete = true;
    }
    return true;
}

void FirmwareDialog::setSubsetFile()
{
    const QString folder = firmwareFolder() + QStringLiteral("/subsets");
    if (!QFileInfo(folder).isDir())
        return;
    logStep(QStringLiteral(": set subset.txt"));
    QString hardware;
    // Takes the hardware text from the first ten saved values, so this must run before
    // rebootAndClearIrf replaces savedValues with the single IRF entry.
    const QString name = subsetName(savedValues, &hardware);
    if (name.isEmpty()) {
        host->showErrorMessage(
            tr("Firmware upgrade: Couldn't set subsets, invalid HW CONF: %1.").arg(hardware), MessageKind::Critical);
        configurationIncomplete = true;
        return;
    }
    // Only a file the folder lists: a name made of the relay's text never leaves the folder.
    if (!QDir(folder).entryList(QDir::Files).contains(name)) {
        host->showErrorMessage(
            tr("Firmware upgrade: Couldn't set subsets, subset not found: %1.").arg(name), MessageKind::Critical);
        configurationIncomplete = true;
        return;
    }
    logStep(QStringLiteral(": set subset: ") + name);
    if (!uploadRepeated(folder + QLatin1Char('/') + name))
        return;
    subsetDone = false;
    host->emitSetSubset(name);
    if (!waitForAnswer(subsetDone, TUNEDESK_REQ_SET_SUBSET)) {
        host->showErrorMessage(
            tr("Firmware upgrade: the relay did not confirm the subset %1.").arg(name), MessageKind::Critical);
        configurationIncomplete = true;
    }
}

void FirmwareDialog::setLanguageFiles()
{
    const QDir folder(firmwareFolder() + QStringLiteral("/languages"));
    const QStringList files
        = folder.exists() ? folder.entryList({QStringLiteral("*.lan")}, QDir::Files, QDir::Unsorted) : QStringList();
    if (files.isEmpty())
        return;
    bool anySent = false;
    for (const QString &file : files) {
        logStep(QStringLiteral(": set language file: ") + file);
        // The upload stands left of the "or" on purpose: the other way round, the first success
        // would skip all remaining files. One request after the loop then covers every file that
        // was sent.
        anySent = uploadRepeated(folder.filePath(file)) || anySent;
    }
    if (!anySent)
        return;
    languageDone = false;
    host->emitSetLanguageFile();
    if (!waitForAnswer(languageDone, TUNEDESK_REQ_SET_LANGUAGE_FW)) {
        host->showErrorMessage(
            tr("Firmware upgrade: the relay did not confirm its language files."), MessageKind::Critical);
        configurationIncomplete = true;
    }
}

void FirmwareDialog::writeUacFile()
{
    const QString path = workDirectory() + QLatin1Char('/') + UacFileName;
    // With an empty file on the relay there is nothing to restore. uacDone then keeps the true it
    // got from the backup's check, and the summary in writeBackConfiguration does not list the
    // file as missed.
    if (uacFileEmpty || !QFileInfo::exists(path))
        return;
    logStep(QStringLiteral(": write UAC file"));
    // Until the relay confirms the restore the file stays, and the warning of what was not sent names it.
    uacDone = false;
    if (!uploadRepeated(path)) {
        uacRestoreMissed = true;
        return;
    }
    uacAccepted = false;
    emit setUacFile(UacFileName);
    clock.restart();
    waitUntil([this] { return uacDone; }, limits.uacAnswer);
    if (uacDone && uacAccepted) {
        QFile::remove(path);
    } else {
        // An answer may still come during the later waits and raise uacDone again;
        // uacRestoreMissed keeps the restore counted as missed even then.
        uacDone = false;
        uacRestoreMissed = true;
    }
}

bool FirmwareDialog::menuStructureFile(QString *path)
{
    const QString templates = firmwareFolder() + QStringLiteral("/menustruct");
    if (!QFileInfo(templates).isDir()) {
        *path = workDirectory() + QStringLiteral("/menustruct-new.xml");
        return true;
    }
    BoxPackage::RelayHardware hardware;
    // Parsed before the text is cut, because the parser looks for the "Type:" that the lines below
    // remove. What remains in validsText is the part after the last "Type:", without line breaks.
    BoxPackage::parseValidationText(validsText, &hardware);
    const QString typeMarker = QStringLiteral("Type:");
    const int typeAt = validsText.lastIndexOf(typeMarker);
    if (typeAt >= 0)
        validsText = validsText.mid(typeAt + typeMarker.size());
    validsText.remove(QLatin1Char('\n'));
    const MenuTemplate menu(templates, hardware.deviceType, true);
    // Without a generic template the path of a ready-made menu for these counts is used. With one,
    // a menu is generated for the relay and written next to the templates as menustruct.xml.
    if (!menu.hasGenericTemplate()) {
        *path = menu.menuStructPath(hardware.di, hardware.dout, hardware.arc);
        return true;
    }
    *path = templates + QStringLiteral("/menustruct.xml");
    QString error;
    // The high-speed limit is passed twice because RelayHardware holds one number for both inputs
    // and outputs.
    menu.generate(hardware.di, hardware.dout, hardware.arc, hardware.highSpeed, hardware.highSpeed, *path, &error);
    if (!error.isEmpty())
        return failConfiguration(tr("Firmware upgrade failed. Couldn't create menustruct. ") + error.trimmed());
    return true;
}

void FirmwareDialog::sendProtocolFiles()
{
    const QString folder = firmwareFolder() + QLatin1Char('/');
    struct ProtocolFile
    {
        QString name;
        std::function<void(const QString &)> request;
    };
    const QList<ProtocolFile> files = {
        {QStringLiteral("SERVER.CID"), [this](const QString &name) { emit setIEC61850(name); }},
        {QStringLiteral("iec103_gi.txt"), [this](const QString &name) { emit setIEC103(name); }},
        {QStringLiteral("iec104_gi.txt"), [this](const QString &name) { emit setIEC104(name); }},
        {QStringLiteral("dnp3.cfg"), [this](const QString &name) { emit setDnp3(name); }},
        {QStringLiteral("mb.cfg"), [this](const QString &name) { emit setModbusConf(name); }},
        {QStringLiteral("mbd.cfg"), [this](const QString &name) { emit setModbusConf(name); }},
        // The window asks for these two itself.
        {QStringLiteral("gateway.csv"), nullptr},
        {QStringLiteral("opcua.csv"), nullptr},
    };
    // Each file stands alone: one that is absent from the package is skipped without a message,
    // and one that fails to upload or is not confirmed leaves the rest to be sent.
    for (const ProtocolFile &file : files) {
        if (!QFileInfo(folder + file.name).isFile())
            continue;
        logStep(file.name == QLatin1String("SERVER.CID") ? QStringLiteral(": send .CID")
                                                         : QStringLiteral(": send ") + file.name);
        if (!uploadRepeated(folder + file.name))
            continue;
        // The request holds a reference into the local list, so it must not be run after this
        // method has returned. An entry without a request passes an empty function on.
        const std::function<void()> request
            = file.request ? std::function<void()>([&file] { file.request(file.name); }) : std::function<void()>();
        if (!host->applyProtocolFile(file.name, request)) {
            host->showErrorMessage(
                tr("Firmware upgrade: the relay did not confirm %1.").arg(file.name), MessageKind::Critical);
            configurationIncomplete = true;
        }
    }
}

bool FirmwareDialog::writeBackConfiguration()
{
    configurationIncomplete = false;
    uacRestoreMissed = false;
    if (ui->comboBox_dev->currentIndex() == 1) {
        // The order is that of the Linux sysfs interface: the gpio35 folder exists only after the
        // export, and the pin has to be an output before a value can be written. The last two
        // lines set it to 1 and back to 0.
        for (const QString &line : {QStringLiteral("echo 35 > /sys/class/gpio/export"),
                 QStringLiteral("echo \"out\" > /sys/class/gpio/gpio35/direction"),
                 QStringLiteral("echo 1 > /sys/class/gpio/gpio35/value"),
                 QStringLiteral("echo 0 > /sys/class/gpio/gpio35/value")})
            host->executeLinuxCmd(line);
        sendReboot();
        clock.restart();
        pause(limits.rebootPause);
        reconnectRequested = true;
        if (!reconnect(limits.reconnect))
            return false;
    }

    if (!restoreParameters())
        return false;

    if (!vendorLabelText.isEmpty() && brandLabelEnabled) {
        defaultCidVendorDone = false;
        emit setDefaultCidVendor(vendorLabelText);
        if (!waitForAnswer(defaultCidVendorDone, TUNEDESK_REQ_SET_CID_VENDOR)) {
            host->showErrorMessage(
                tr("Firmware upgrade: the relay did not confirm its default CID vendor."), MessageKind::Critical);
            configurationIncomplete = true;
        }
    }

    setSubsetFile();
    setLanguageFiles();
    writeUacFile();

    logStep(QStringLiteral(": set valids"));
    clock.restart();
    pause(limits.validsPause);
    // Text and flag are cleared before the request. The flag ends the wait, while an empty text or
    // "-1" counts as a failure even though an answer came.
    validsText.clear();
    validsReceived = false;
    host->emitValids();
    clock.restart();
    if (!waitUntil([this] { return validsReceived; }, limits.validsAnswer))
        return failConfiguration(tr("Firmware upgrade failed. Couldn't set valids."));
    logStep(QStringLiteral(": valids: ") + validsText);
    if (validsText.isEmpty() || validsText == QLatin1String("-1"))
        return failConfiguration(tr("Firmware upgrade failed. Couldn't get valids string."));

    QString menuFile;
    if (!menuStructureFile(&menuFile))
        return false;
    logStep(QStringLiteral(": send menustruct: ") + menuFile);
    menuSet = false;
    // A .zip package without menu templates brings none, and the new firmware keeps its own menu.
    if (!QFileInfo(firmwareFolder() + QStringLiteral("/menustruct")).isDir() && !QFileInfo(menuFile).isFile()) {
        host->showErrorMessage(tr("Firmware upgrade: the package holds no menu structure; the relay keeps its own."),
            MessageKind::Information);
    } else if (uploadRepeated(menuFile)) {
        // The name goes out with its leading slash: a path ending in "menustruct/menustruct.xml"
        // gives "/menustruct.xml". A failed upload only marks the configuration as incomplete,
        // whereas a menu that was sent but not confirmed stops the write-back.
        host->emitSetMenu(menuFile.mid(menuFile.lastIndexOf(QLatin1Char('/'))));
        clock.restart();
        if (!waitUntil([this] { return menuSet; }, limits.menuAnswer))
            return failConfiguration(tr("Firmware upgrade failed. Couldn't set the menustruct."));
    }

    logStep(QStringLiteral(": write all settings"));
    // Lowered before the settings are written, since confirmations can already arrive during the
    // waits of sendProtocolFiles; clearing the flags after that would lose them.
    valuesSent = false;
    logicSent = false;
    drecSent = false;
    mimicSent = false;
    host->setTimeZoneFW();
    host->writeAllSettingsFW();

    sendProtocolFiles();

    // Mimic pages are confirmed only when the backup held some: a relay without them has nothing to miss.
    const QString settings = firmwareFolder() + QLatin1Char('/');
    bool anyMimic = false;
    for (const char *page : {"mimic.xml", "mimic.kxmc", "mimic2.kxmc", "mimic3.kxmc", "mimic4.kxmc", "mimic5.kxmc",
             "carousel.xml"})
        anyMimic = anyMimic || QFileInfo(settings + QLatin1String(page)).isFile();
    if (!anyMimic)
        mimicSent = true;
    // Restarted here so that the time spent on the protocol files does not count. The four
    // confirmations share one limit and may come in any order.
    clock.restart();
    waitUntil([this] { return valuesSent && logicSent && drecSent && mimicSent; }, limits.settingsConfirm);
    const bool uacRestored = uacDone && !uacRestoreMissed;
    if (!valuesSent || !logicSent || !drecSent || !mimicSent || !uacRestored) {
        QString missed = tr("Following files were not sent:");
        const std::pair<bool, const char *> parts[] = {{valuesSent, " values.txt "}, {logicSent, " logic.txt "},
            {drecSent, " drec.cfg "}, {mimicSent, " mimic.xml "}, {uacRestored, " UAC "}};
        // The names carry their own blanks and are simply appended, so a missing logic and UAC
        // confirmation adds " logic.txt " and " UAC ". This is a warning, and the write-back goes
        // on.
        for (const auto &part : parts) {
            if (!part.first)
                missed += QLatin1String(part.second);
        }
        host->showErrorMessage(missed, MessageKind::Warning);
        configurationIncomplete = true;
    }

    host->setFwParamWritePending(true);
    clock.restart();
    host->writeParam({QStringLiteral("I61850_GOOSE_RECONF")}, {QStringLiteral("1")}, 0);
    if (!waitUntil([this] { return !host->fwParamWritePending(); }, limits.writeAcknowledge)) {
        // Nothing waits for this write any longer, so the mark is taken back before the failure is
        // reported.
        host->setFwParamWritePending(false);
        return failConfiguration(tr("Firmware upgrade failed. Failed to communicate with the relay."));
    }
    return true;
}

bool FirmwareDialog::rebootAndClearIrf(bool skipIrfClear)
{
    logStep(QStringLiteral(": reboot"));
    backOnline = false;
    sendReboot();
    clock.restart();
    // The relay gets time to go down before the connection is tried. The clock is restarted
    // afterwards, so this pause, unlike the one in writeBackConfiguration, does not shorten the
    // reconnect limit.
    pause(limits.irfRebootPause);

    logStep(QStringLiteral(": wait for connection"));
    clock.restart();
    reconnectRequested = false;
    if (!reconnect(limits.irfReconnect))
        return false;
    if (skipIrfClear)
        return true;

    host->setFwParamWritePending(true);
    // The saved lists are reused for this single parameter and the backup in them is lost, so
    // nothing that needs the saved configuration can follow. The early return above leaves them as
    // they were.
    savedNames = QStringList {QStringLiteral("IRF_CLEARSTAT")};
    savedValues = QStringList {QStringLiteral("1")};
    clock.restart();
    logStep(QStringLiteral(": write irf clear: IRF_CLEARSTAT 1, "));
    QStringList readBack;
    // Up to three rounds of write and read. A missing acknowledgement fails the whole step, while
    // a value that is acknowledged but reads back differently is only reported and marks the
    // configuration as incomplete.
    for (int write = 0; write < IrfClearWrites && readBack != savedValues; ++write) {
        host->writeParam(savedNames, savedValues, 0);
        if (!waitUntil([this] { return !host->fwParamWritePending(); }, limits.writeAcknowledge))
            return failConfiguration(tr("Couldn't write irf clear."));
        readBack = host->getFreshData(savedNames);
    }
    if (readBack != savedValues) {
        host->showErrorMessage(
            tr("Firmware upgrade: the relay's IRF state did not clear (IRF_CLEARSTAT saved 1, read %1).")
                .arg(readBack.value(0)),
            MessageKind::Critical);
        configurationIncomplete = true;
    }
    return true;
}

void FirmwareDialog::downgradeWriteBack()
{
    // The relay is rebooted only after a write-back that ran to its end. Afterwards the unpacked
    // package is removed on success and failure alike, and the update gets its answer last.
    const bool result = writeBackConfiguration() && rebootAndClearIrf(false);
    SettingsPackage::removeDirectory(firmwareFolder(), false);
    BoxFirmwareUpdate::answer(BoxFirmwareUpdate::DowngradeRequest, result);
}
