// The settings restore after a firmware update: the backup the firmware update fetched and unpacked
// into the work directory's "fwtmp" goes back into the relay one part at a time, each sent, applied
// and waited for before the next. The relay runs in its configuration-restore mode meanwhile.

#include "mainwindow.h"

#include "devicelink/datathread.h"
#include "settingsfile/restorevalues.h"
#include "settingsfile/settingspackage.h"
#include "base/appglobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace area {
struct Restore;
}

// The steps of the settings restore.
template<> struct MainWindow::Steps<area::Restore>
{
    // One request of the restore: emitted, then waited for; false when refused, unanswered or the link went.
    static bool restoreRequest(MainWindow &mw, const QString &label, int code, const std::function<void()> &request);
    static bool restoreFile(MainWindow &mw, const QString &path);
    static bool restoreRelayMode(MainWindow &mw, const QString &mode);
};

namespace {

const QString RelayMode = QStringLiteral("RELE_MODE");
const QString RestoreMode = QStringLiteral("2");

} // namespace

bool MainWindow::Steps<area::Restore>::restoreRequest(
    MainWindow &mw, const QString &label, int code, const std::function<void()> &request)
{
    if (mw.m_fetch.restoreLinkLost)
        return false;
    mw.m_requests.arm(RelayRequests::Restore);
    request();
    const RequestWait end = mw.waitForRequest(RelayRequests::Restore, DataThread::requestTimeoutMs(code));
    if (end == RequestWait::LinkDropped) {
        mw.m_fetch.restoreLinkLost = true;
        mw.showErrorMessage(tr("The settings restore stopped: the link to the relay was lost."), MessageKind::Critical);
        return false;
    }
    if (end == RequestWait::TimedOut) {
        mw.showErrorMessage(tr("The settings restore got no answer to %1.").arg(label), MessageKind::Critical);
        return false;
    }
    // The device link has reported a refusal in its own words.
    return mw.m_requests.succeeded(RelayRequests::Restore);
}

bool MainWindow::Steps<area::Restore>::restoreFile(MainWindow &mw, const QString &path)
{
    if (mw.m_fetch.restoreLinkLost)
        return false;
    if (mw.uploadFile(path))
        return true;
    if (!mw.isOnline() || !mw.m_worker->isConnected()) {
        mw.m_fetch.restoreLinkLost = true;
        mw.showErrorMessage(tr("The settings restore stopped: the link to the relay was lost."), MessageKind::Critical);
    } else {
        mw.showErrorMessage(
            tr("The settings restore could not send %1.").arg(QFileInfo(path).fileName()), MessageKind::Critical);
    }
    return false;
}

bool MainWindow::Steps<area::Restore>::restoreRelayMode(MainWindow &mw, const QString &mode)
{
    // By name, so that the relay answers it whatever the live edit does with the value cache.
    return restoreRequest(mw, RelayMode, TUNEDESK_REQ_WRITE_BY_NAME,
        [&] { emit mw.m_linkRequests.writeParamsByName({RelayMode}, {mode}, 0); });
}

// Writes the backup in "fwtmp" back into the relay; true when every step went through.
bool MainWindow::writeAllSettingsFW()
{
    m_fetch.restoreLinkLost = false;
    if (!isOnline() || !m_worker->isConnected()) {
        showErrorMessage(tr("The settings restore needs a connected relay."), MessageKind::Critical);
        return false;
    }
    // A relay without the protocol's file transfer takes the files over FTP (uploadFile).
    if (!deviceCapabilities().fileTransfer && ensureFtpConnected() != 0) {
        showErrorMessage(
            tr("The relay's FTP service cannot be reached; its settings were not restored."), MessageKind::Critical);
        return false;
    }
    const QString folder = workDirectory() + QLatin1Char('/') + SettingsPackage::TemporaryFolder + QLatin1Char('/');
    // Something in a file's place (a folder, say) is present: sending it fails, which is a failure.
    const auto present = [&folder](const QString &name) { return QFileInfo::exists(folder + name); };
    bool allWent = true;

    // The mode to return to when the backup names none is the one the relay runs in now.
    const QStringList current = getFreshData(QStringList {RelayMode});
    if (current.isEmpty() || current.first().isEmpty()) {
        showErrorMessage(
            tr("The settings restore could not read the relay mode; nothing was restored."), MessageKind::Critical);
        return false;
    }
    QString mode = current.first();

    // 1. The restore mode.
    allWent = Steps<area::Restore>::restoreRelayMode(*this, RestoreMode) && allWent;

    // 2. The values without the mode, from a copy of their own.
    bool valuesWent = false;
    QFile values(folder + QLatin1String("values.txt"));
    if (!values.open(QIODevice::ReadOnly)) {
        showErrorMessage(tr("The settings restore could not read %1; the values were not restored.")
                             .arg(QDir::toNativeSeparators(values.fileName())),
            MessageKind::Critical);
    } else {
        bool found = false;
        QString savedMode;
        const QByteArray copyText = RestoreValues::withoutRelayMode(values.readAll(), &savedMode, &found);
        if (found)
            mode = savedMode;
        QTemporaryFile copy(
            (m_fetch.restoreCopyFolder.isEmpty() ? QDir::tempPath() : m_fetch.restoreCopyFolder) + QLatin1String("/values-XXXXXX.txt"));
        if (!copy.open() || copy.write(copyText) != copyText.size() || !copy.flush()) {
            showErrorMessage(tr("The settings restore could not make its copy of the values; the values were not "
                                "restored: %1")
                                 .arg(copy.errorString()),
                MessageKind::Critical);
        } else {
            copy.close();
            const QString name = QFileInfo(copy.fileName()).fileName();
            valuesWent = Steps<area::Restore>::restoreFile(*this, copy.fileName())
                && Steps<area::Restore>::restoreRequest(*this, QStringLiteral("values.txt"),
                    TUNEDESK_REQ_WRITE_SETTINGS, [&] { emit m_linkRequests.writeSettingsFile(name); });
        }
    }
    allWent = valuesWent && allWent;

    // 3. The mode back, whether or not the values went.
    allWent = Steps<area::Restore>::restoreRelayMode(*this, mode) && allWent;

    // 4. Logic: the script, with its details and the older editor's file when the backup has them.
    // A relay without logic or recorder files backed up none: nothing to send, which is no failure; the
    // request still goes, and the relay answers it for what it holds.
    const QString logic = QStringLiteral("logic.txt");
    bool logicSent = !present(logic) || Steps<area::Restore>::restoreFile(*this, folder + logic);
    for (const QString &extra : {QStringLiteral("logicdetails.txt"), QStringLiteral("logic.kxl")}) {
        if (present(extra))
            logicSent = Steps<area::Restore>::restoreFile(*this, folder + extra) && logicSent;
    }
    allWent = logicSent && Steps<area::Restore>::restoreRequest(*this, logic, TUNEDESK_REQ_SETUP_LOGIC, [&] {
        emit m_linkRequests.setupLogic(logic);
    }) && allWent;

    // 5. The disturbance recorder.
    const QString drec = QStringLiteral("drec.cfg");
    allWent = (!present(drec) || Steps<area::Restore>::restoreFile(*this, folder + drec))
        && Steps<area::Restore>::restoreRequest(
            *this, drec, TUNEDESK_REQ_WRITE_DREC, [&] { emit m_linkRequests.writeDrec(drec); })
        && allWent;

    // 6. Modbus: the older register list first, then the newer map.
    for (const QString &map : {QStringLiteral("mb.cfg"), QStringLiteral("mbd.cfg")}) {
        if (!present(map))
            continue;
        allWent = Steps<area::Restore>::restoreFile(*this, folder + map)
            && Steps<area::Restore>::restoreRequest(
                *this, map, TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG, [&] { emit m_linkRequests.setModbusConf(map); })
            && allWent;
    }

    // 7, 8. Mimic pages, then the carousel.
    for (const QString &page : {QStringLiteral("mimic.xml"), QStringLiteral("mimic.kxmc"),
             QStringLiteral("mimic2.kxmc"), QStringLiteral("mimic3.kxmc"), QStringLiteral("mimic4.kxmc"),
             QStringLiteral("mimic5.kxmc"), QStringLiteral("carousel.xml")}) {
        if (!present(page))
            continue;
        allWent = Steps<area::Restore>::restoreFile(*this, folder + page)
            && Steps<area::Restore>::restoreRequest(
                *this, page, TUNEDESK_REQ_SETUP_MIMIC, [&] { emit m_linkRequests.setupMimic(page); })
            && allWent;
    }

    // 9. Alarms: the request is the last and not waited for.
    const QString alarms = QStringLiteral("alarms.txt");
    if (present(alarms)) {
        if (Steps<area::Restore>::restoreFile(*this, folder + alarms))
            emit m_linkRequests.setAlarms(alarms);
        else
            allWent = false;
    }
    return allWent && !m_fetch.restoreLinkLost;
}
