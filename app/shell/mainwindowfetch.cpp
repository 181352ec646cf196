// The relay's own settings package and its default CID, fetched from the folder in which the relay
// leaves the files it makes for the program. A fetched file is received beside its target under a
// name of its own and takes the target's place only once it is complete (and, for a package,
// tested), so that a failed fetch leaves the folder as it was.

#include "mainwindow.h"

#include "devicelink/datathread.h"
#include "firmware/firmwaredialog.h"
#include "operation/ftpdialog.h"
#include "settingsfile/filechooser.h"
#include "settingsfile/filereplace.h"
#include "settingsfile/packagearchiver.h"
#include "settingsfile/relayfilename.h"
#include "settingsfile/settingspackage.h"
#include "base/appglobals.h"
#include "warningdialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryFile>
#include <QWindow>

#include <sclpanel/panel/sclpanel.h>

namespace area {
struct Fetch;
}

// The steps of fetching the relay's package.
template<> struct MainWindow::Steps<area::Fetch>
{
    // The fetch over whichever transport the relay offers; false when it failed.
    static bool fetchSettingsPackage(MainWindow &mw, bool backup);
    // `logged`: the error history has the failure already; only the box is shown.
    static void reportFetchError(MainWindow &mw, const QString &text, bool logged = false);
    // The local name the package takes in `folder`; empty when the user's folder cannot take it.
    static QString packageTarget(MainWindow &mw, const QString &folder, const QString &relayName);
    // Receives `relayName` into a new file in the target's folder, tests it and puts it in the
    // target's place; the relay's file goes only then. False (reported) when it failed.
    static bool receivePackage(MainWindow &mw, const QString &relayName, const QString &target);
    static void offerToOpen(MainWindow &mw, const QString &path);
};

namespace {

// The relay's folder of the packages and files it makes.
constexpr dbs_file_id_type RelayMadeFolder = 3;
constexpr int MaxPackageReceives = 10;
const QString PackageSuffix = QStringLiteral(".kxs");
const QString CidSuffix = QStringLiteral(".cid");
const QString DefaultCidName = QStringLiteral("SERVER.CID");

// Centres `widget` on the screen that shows `window`.
void centreOnScreenOf(QWidget *widget, QWidget *window)
{
    QScreen *screen = window->windowHandle() ? window->windowHandle()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    widget->adjustSize();
    widget->move(screen->geometry().center() - widget->rect().center());
}

// A new, empty file in `folder` for a fetch to land in; it goes when the object does, unless it
// was renamed away first.
bool makeLandingFile(QTemporaryFile &file, const QString &folder)
{
    file.setFileTemplate(folder + QLatin1String("/.fetch-XXXXXX.part"));
    if (!file.open())
        return false;
    file.close();
    return true;
}

// A fetched file gets the permissions of the one it replaces, else those of a file the user made.
void takePermissions(const QString &path, const QString &replaced)
{
    QFile::setPermissions(path,
        QFileInfo::exists(replaced) ? QFile::permissions(replaced)
                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace

void MainWindow::connectFetch()
{
    connect(m_worker, &DataThread::kxsReady, this, &MainWindow::getKxsSlot);
    connect(m_worker, &DataThread::iecDefaultReady, this, &MainWindow::loadDefaultCid);
    // The restore's waits end on the answer itself, which says how the request ended.
    for (auto done : {&DataThread::writeParamDone, &DataThread::valuesDone, &DataThread::logicDone,
             &DataThread::drecDone, &DataThread::modbusConfigDone, &DataThread::mimicDone})
        connect(m_worker, done, this, [this](bool ok) { m_requests.finish(RelayRequests::Restore, ok); });
}

// The relay has made its package (`made` false: it refused): fetch it for whoever asked.
void MainWindow::getKxsSlot(bool made)
{
    // The box-package update only needs the relay to have packed its settings: it fetches nothing.
    if (m_dialogs.firmware->boxUpdateRunning) {
        m_dialogs.firmware->settingsFetchPending = false;
        return;
    }
    // A backup for the safe-settings switch leaves the target choice alone.
    const bool backup = m_fetch.backupPending;
    m_fetch.backupPending = false;
    // A refused make-package request must not fetch an older package left on the relay.
    bool fetched = false;
    if (!made)
        Steps<area::Fetch>::reportFetchError(*this, tr("The relay could not make its settings package."));
    else
        fetched = Steps<area::Fetch>::fetchSettingsPackage(*this, backup);
    if (!backup) {
        m_fetch.saveToSettingsFolder = true;
        m_fetch.askOverwrite = true;
    }
    // The firmware backup waits for the end of every fetch, and learns whether it failed.
    FirmwareDialog &firmware = *m_dialogs.firmware;
    if (firmware.busy) {
        if (!fetched)
            firmware.ftpConnectFailed = true;
        firmware.settingsFetchPending = false;
    }
}

bool MainWindow::Steps<area::Fetch>::fetchSettingsPackage(MainWindow &mw, bool backup)
{
    if (deviceCapabilities().fileTransfer)
        return mw.downloadSettingsPackage();
    if (mw.ensureFtpConnected() != 0) {
        reportFetchError(mw, tr("The relay's FTP service cannot be reached; its settings package was not fetched."));
        return false;
    }
    // The safe-settings backup lands in the work directory and is not offered to open.
    if (backup)
        return mw.m_dialogs.ftp->downloadSettingsFile(false, true) == 0;
    return mw.m_dialogs.ftp->downloadSettingsFile(mw.m_fetch.saveToSettingsFolder, false) == 0;
}

bool MainWindow::overwriteSettingsFile(const QString &name)
{
    if (!m_fetch.askOverwrite)
        return true;
    m_dialogs.warning->setWarningText(
        tr("File %1 already exists. Overwrite?\n(Cancel to choose another name)").arg(name));
    centreOnScreenOf(m_dialogs.warning, this);
    return m_dialogs.warning->exec() == QDialog::Accepted;
}

QString MainWindow::otherSettingsFilePath(const QString &suggested)
{
    // A name the user chooses, not one made of a time stamp that nobody recognises later.
    QString chosen = FileChooser::saveFileName(
        this, tr("Save the relay's settings file as"), suggested, tr("Settings file") + QLatin1String(" (*.kxs)"));
    if (!chosen.isEmpty() && !chosen.endsWith(PackageSuffix, Qt::CaseInsensitive))
        chosen += PackageSuffix;
    return chosen;
}

void MainWindow::Steps<area::Fetch>::reportFetchError(MainWindow &mw, const QString &text, bool logged)
{
    if (!logged)
        mw.showErrorMessage(text, MessageKind::Critical);
    // During a firmware update the text is in the update's log; no box stops the update.
    if (!mw.m_dialogs.firmware->busy)
        QMessageBox::critical(&mw, tr("Get KXS error"), text);
}

// Fetches the package over the device protocol; false on every failure (reported), true once
// it is stored (and, in the settings-files folder, whatever the open question was answered).
bool MainWindow::downloadSettingsPackage()
{
    const QString folder = m_fetch.saveToSettingsFolder ? m_options.settingFilesPath
                                                : workDirectory() + QLatin1Char('/') + SettingsPackage::TemporaryFolder;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        Steps<area::Fetch>::reportFetchError(*this, tr("Fail to create KXS path. Please check settings."));
        return false;
    }
    const QString relayName = findRelayFile(QStringLiteral("kxs"), RelayMadeFolder);
    if (relayName.isEmpty()) {
        Steps<area::Fetch>::reportFetchError(*this, tr("Fail to find an KXS file to download."));
        return false;
    }
    // The relay's name becomes a local one only as a plain file name.
    if (!RelayFileName::isPlain(relayName, PackageSuffix)) {
        Steps<area::Fetch>::reportFetchError(*this,
            tr("The relay offered its package as \"%1\", which is no plain file name ending in %2; "
               "nothing was fetched.")
                .arg(relayName, PackageSuffix));
        return false;
    }
    const QString target = Steps<area::Fetch>::packageTarget(*this, folder, relayName);
    // Neither Overwrite nor another name: the relay keeps its package, the local file stays.
    if (target.isEmpty()) {
        setStatusText(tr("The relay's settings file was not fetched: no name was chosen for it."));
        return false;
    }
    if (!Steps<area::Fetch>::receivePackage(*this, relayName, target))
        return false;
    if (m_fetch.saveToSettingsFolder)
        Steps<area::Fetch>::offerToOpen(*this, target);
    return true;
}

QString MainWindow::Steps<area::Fetch>::packageTarget(MainWindow &mw, const QString &folder, const QString &relayName)
{
    if (!mw.m_fetch.saveToSettingsFolder)
        return folder + QLatin1String("/fw.kxs");
    const QString target = folder + QLatin1Char('/') + relayName;
    if (!mw.m_fetch.askOverwrite || !QFileInfo(target).exists())
        return target;
    mw.m_dialogs.warning->setWarningText(
        tr("File %1 already exists. Overwrite?\n(Cancel to choose another name)").arg(relayName));
    centreOnScreenOf(mw.m_dialogs.warning, &mw);
    if (mw.m_dialogs.warning->exec() == QDialog::Accepted)
        return target;
    // Empty when the user chooses no other name either.
    return mw.otherSettingsFilePath(target);
}

bool MainWindow::Steps<area::Fetch>::receivePackage(MainWindow &mw, const QString &relayName, const QString &target)
{
    QTemporaryFile landing;
    if (!makeLandingFile(landing, QFileInfo(target).absolutePath())) {
        reportFetchError(mw,
            tr("The package cannot be written into %1: %2")
                .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()), landing.errorString()));
        return false;
    }
    PackageArchiver tester;
    tester.setTimeout(mw.m_fetch.packageTestTimeoutMs);
    bool whole = false;
    for (int attempt = 0; attempt < MaxPackageReceives && !whole; ++attempt) {
        if (!mw.isOnline())
            break;
        if (!mw.downloadFile(relayName, RelayMadeFolder, landing.fileName())) {
            // The folder refused it (a full disk): the device link has said why; another receive would
            // end the same, and the relay is not at fault.
            const QString notStored = mw.downloadNotStoredReason();
            if (!notStored.isEmpty()) {
                reportFetchError(mw,
                    tr("The relay's settings package could not be saved in %1: %2. The relay keeps its package; "
                       "make room there and fetch it again.")
                        .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()), notStored),
                    true);
                return false;
            }
            continue;
        }
        whole = tester.test(landing.fileName());
    }
    if (!whole) {
        reportFetchError(mw, tr("Fail to retrieve a valid KXS file from the device."));
        return false;
    }
    takePermissions(landing.fileName(), target);
    QString why;
    if (!FileReplace::replace(landing.fileName(), target, &why)) {
        reportFetchError(mw, tr("The package cannot be stored as %1: %2").arg(QDir::toNativeSeparators(target), why));
        return false;
    }
    landing.setAutoRemove(false);
    if (!mw.removeRelayFile(relayName, RelayMadeFolder))
        mw.showErrorMessage(
            tr("The relay kept its package %1 after it was fetched.").arg(relayName), MessageKind::Critical);
    return true;
}

void MainWindow::Steps<area::Fetch>::offerToOpen(MainWindow &mw, const QString &path)
{
    QMessageBox box(
        QMessageBox::Question, productName(), tr("Open this file now?"), QMessageBox::Yes | QMessageBox::No);
    // Where it went, so that it can be found again later.
    box.setInformativeText(tr("The relay's settings file is saved as %1.").arg(QDir::toNativeSeparators(path)));
    box.setDefaultButton(QMessageBox::Yes);
    box.setStyleSheet(mw.styleSheet());
    centreOnScreenOf(&box, &mw);
    if (box.exec() != QMessageBox::Yes)
        return;
    if (mw.isFileOpen() && !mw.closeFile(true))
        return;
    mw.openFile(path, false, false);
}

// Fetches the relay's default CID into the work directory as "SERVER.CID".
void MainWindow::loadDefaultCid()
{
    if (!deviceCapabilities().fileTransfer) {
        if (ensureFtpConnected() != 0) {
            showErrorMessage(tr("The relay's FTP service cannot be reached; its default CID was not fetched."),
                MessageKind::Critical);
            return;
        }
        if (m_dialogs.ftp->downloadCid() != 0)
            return;
        m_dialogs.sclPanel->openCidFile(workDirectory() + QLatin1Char('/') + DefaultCidName);
        // The member holds what the panel shows now.
        m_dialogs.sclPanel->markPackageWorkSaved();
        setStatusText(tr("Default .CID loaded."));
        return;
    }
    const QString relayName = findRelayFile(QStringLiteral("cid"), RelayMadeFolder);
    if (relayName.isEmpty())
        return;
    if (!RelayFileName::isPlain(relayName, CidSuffix)) {
        showErrorMessage(tr("The relay offered its default CID as \"%1\", which is no plain file name ending in %2; "
                            "nothing was fetched.")
                             .arg(relayName, CidSuffix),
            MessageKind::Critical);
        return;
    }
    // The work directory's CID in whichever spelling it has.
    const QString folder = workDirectory();
    QString target = folder + QLatin1Char('/') + DefaultCidName;
    const QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : present) {
        if (name.compare(DefaultCidName, Qt::CaseInsensitive) == 0)
            target = folder + QLatin1Char('/') + name;
    }
    QTemporaryFile landing;
    if (!makeLandingFile(landing, folder)) {
        showErrorMessage(tr("The default CID cannot be written into %1: %2")
                             .arg(QDir::toNativeSeparators(folder), landing.errorString()),
            MessageKind::Critical);
        return;
    }
    QString why;
    if (!downloadFile(relayName, RelayMadeFolder, landing.fileName())) {
        // A folder that refused it has been named by the device link already.
        if (downloadNotStoredReason().isEmpty())
            showErrorMessage(tr("The default CID %1 could not be received; the relay keeps it.").arg(relayName),
                MessageKind::Critical);
        return;
    }
    takePermissions(landing.fileName(), target);
    if (!FileReplace::replace(landing.fileName(), target, &why)) {
        showErrorMessage(tr("The default CID cannot be stored as %1: %2").arg(QDir::toNativeSeparators(target), why),
            MessageKind::Critical);
        return;
    }
    landing.setAutoRemove(false);
    discardRelayFile(relayName, RelayMadeFolder);
    m_dialogs.sclPanel->openCidFile(target);
    m_dialogs.sclPanel->markPackageWorkSaved();
    setStatusText(tr("Default .CID loaded."));
}
