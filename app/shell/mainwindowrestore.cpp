// The settings restore after a firmware update: the backup the firmware update fetched and unpacked
// into the work directory's "fwtmp" goes back into the relay one part at a time, each sent, applied
// and waited for before the next. The relay runs in its configuration-restore mode meanwhile.

#include "mainwindow.h"

#include "devicelink/datathread.h"
#include "settingsfile/restorevalues.h"
#include "settingsfile/settingspackage.h"
#include "shell/base/appglobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

const QString RelayMode = QStringLiteral("RELE_MODE");
const QString RestoreMode = QStringLiteral("2");

} // namespace

bool MainWindow::restoreRequest(const QString &label, int code, const std::function<void()> &request)
{
    if (m_fetch.restoreLinkLost)
        return false;
    m_requests.arm(RelayRequests::Restore);
    request();
    const RequestWait end = waitForRequest(RelayRequests::Restore, DataThread::requestTimeoutMs(code));
    if (end == RequestWait::LinkDropped) {
        m_fetch.restoreLinkLost = true;
        showErrorMessage(tr("The settings restore stopped: the link to the relay was lost."), 1);
        return false;
    }
    if (end == RequestWait::TimedOut) {
        showErrorMessage(tr("The settings restore got no answer to %1.").arg(label), 1);
        return false;
    }
    // The device link has reported a refusal in its own words.
    return m_requests.succeeded(RelayRequests::Restore);
}

bool MainWindow::restoreFile(const QString &path)
{
    if (m_fetch.restoreLinkLost)
        return false;
    if (uploadFile(path))
        return true;
    if (!isOnline() || !worker->isConnected()) {
        m_fetch.restoreLinkLost = true;
        showErrorMessage(tr("The settings restore stopped: the link to the relay was lost."), 1);
    } else {
        showErrorMessage(tr("The settings restore could not send %1.").arg(QFileInfo(path).fileName()), 1);
    }
    return false;
}

bool MainWindow::restoreRelayMode(const QString &mode)
{
    // By name, so that the relay answers it whatever the live edit does with the value cache.
    return restoreRequest(
        RelayMode, TUNEDESK_REQ_WRITE_BY_NAME, [&] { emit writeParamSignal({RelayMode}, {mode}, 0); });
}

bool MainWindow::writeAllSettingsFW()
{
    m_fetch.restoreLinkLost = false;
    if (!isOnline() || !worker->isConnected()) {
        showErrorMessage(tr("The settings restore needs a connected relay."), 1);
        return false;
    }
    if (!deviceCapabilities().fileTransfer) {
        // The FTP transport comes with the FTP dialog.
        showErrorMessage(
            tr("The relay does not offer file transfer over the device link; use FTP to restore its settings."), 1);
        return false;
    }
    const QString folder = workDirectory() + QLatin1Char('/') + SettingsPackage::TemporaryFolder + QLatin1Char('/');
    const auto present = [&folder](const QString &name) { return QFileInfo(folder + name).isFile(); };
    bool allWent = true;

    // The mode to return to when the backup names none is the one the relay runs in now.
    const QStringList current = getFreshData(QStringList {RelayMode});
    if (current.isEmpty() || current.first().isEmpty()) {
        showErrorMessage(tr("The settings restore could not read the relay mode; nothing was restored."), 1);
        return false;
    }
    QString mode = current.first();

    // 1. The restore mode.
    allWent = restoreRelayMode(RestoreMode) && allWent;

    // 2. The values without the mode, from a copy of their own.
    bool valuesWent = false;
    QFile values(folder + QLatin1String("values.txt"));
    if (!values.open(QIODevice::ReadOnly)) {
        showErrorMessage(tr("The settings restore could not read %1; the values were not restored.")
                             .arg(QDir::toNativeSeparators(values.fileName())),
            1);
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
                1);
        } else {
            copy.close();
            const QString name = QFileInfo(copy.fileName()).fileName();
            valuesWent = restoreFile(copy.fileName())
                && restoreRequest(
                    QStringLiteral("values.txt"), TUNEDESK_REQ_WRITE_SETTINGS, [&] { emit writeSettingsSignal(name); });
        }
    }
    allWent = valuesWent && allWent;

    // 3. The mode back, whether or not the values went.
    allWent = restoreRelayMode(mode) && allWent;

    // 4. Logic: the script, with its details and the older editor's file when the backup has them.
    const QString logic = QStringLiteral("logic.txt");
    bool logicSent = restoreFile(folder + logic);
    for (const QString &extra : {QStringLiteral("logicdetails.txt"), QStringLiteral("logic.kxl")}) {
        if (present(extra))
            logicSent = restoreFile(folder + extra) && logicSent;
    }
    allWent = logicSent && restoreRequest(logic, TUNEDESK_REQ_SETUP_LOGIC, [&] { emit setupLogicSignal(logic); })
        && allWent;

    // 5. The disturbance recorder.
    const QString drec = QStringLiteral("drec.cfg");
    allWent = restoreFile(folder + drec)
        && restoreRequest(drec, TUNEDESK_REQ_WRITE_DREC, [&] { emit writeDrecSignal(drec); }) && allWent;

    // 6. Modbus: the older register list first, then the newer map.
    for (const QString &map : {QStringLiteral("mb.cfg"), QStringLiteral("mbd.cfg")}) {
        if (!present(map))
            continue;
        allWent = restoreFile(folder + map)
            && restoreRequest(map, TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG, [&] { emit setModbusConf(map); }) && allWent;
    }

    // 7, 8. Mimic pages, then the carousel.
    for (const QString &page : {QStringLiteral("mimic.xml"), QStringLiteral("mimic.kxmc"),
             QStringLiteral("mimic2.kxmc"), QStringLiteral("mimic3.kxmc"), QStringLiteral("mimic4.kxmc"),
             QStringLiteral("mimic5.kxmc"), QStringLiteral("carousel.xml")}) {
        if (!present(page))
            continue;
        allWent = restoreFile(folder + page)
            && restoreRequest(page, TUNEDESK_REQ_SETUP_MIMIC, [&] { emit setupMimicSignal(page); }) && allWent;
    }

    // 9. Alarms: the request is the last and not waited for.
    const QString alarms = QStringLiteral("alarms.txt");
    if (present(alarms)) {
        if (restoreFile(folder + alarms))
            emit setAlarms(alarms);
        else
            allWent = false;
    }
    return allWent && !m_fetch.restoreLinkLost;
}
