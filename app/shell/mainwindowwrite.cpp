// Writing the package to the relay: the chosen parts one by one, each uploaded and then requested,
// and the changed settings only, after the user confirmed them.

#include "mainwindow.h"
#include "base/wallclock.h"
#include "ui_mainwindow.h"

#include "devicelink/datathread.h"
#include "firmware/firmwaredialog.h"
#include "pages/databaseclient.h"
#include "settingsfile/changedparamsdialog.h"
#include "settingsfile/packagemembers.h"
#include "settingsfile/settingspackage.h"
#include "settingsfile/writedialog.h"
#include "settingsfile/writesteps.h"
#include "base/appglobals.h"
#include "base/checkedsave.h"

#include <sclpanel/panel/sclpanel.h>
#include <uanodepanel.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

namespace area {
struct Write;
}

// What became of one part of a write.
enum class PartOutcome { Written, Failed, Skipped, Requested };

// The steps of a write.
template<> struct MainWindow::Steps<area::Write>
{
    static QString memberPath(const QString &name);
    static bool hasMember(const QString &name);
    // Uploads a package member; a failure is reported.
    static bool sendMember(MainWindow &mw, const QString &name);
    // The same for an optional member: false without a word when the package has none.
    static bool sendPresentMember(MainWindow &mw, const QString &name);
    // False when the link dropped during the wait; a time-out is reported and counts as ended.
    static bool waitForWrite(MainWindow &mw, RelayRequests::Kind kind, int requestTimeoutMs, const QString &what);
    static bool settleAfterSettings(MainWindow &mw);
    // False when the package has no logic or it could not be sent; otherwise the logic is requested.
    static bool writeLogicPart(MainWindow &mw);
    static bool writeDrecPart(MainWindow &mw, PartOutcome *outcome = nullptr);
    // One command of the write and how it went; false once the link is gone.
    static bool writeCommand(MainWindow &mw, WriteDialog::Commands command, PartOutcome &outcome);
    // The part of the package a command writes, as the summary names it.
    static QString partName(WriteDialog::Commands command);
    // The outcome of a request waited for: written when the relay said it did it.
    static PartOutcome waitedOutcome(MainWindow &mw, RelayRequests::Kind kind, bool linkUp);
    // True when every value of `invalid` ("NAME: why" lines) is mended; otherwise the values are named
    // and nothing is to be sent.
    static bool allValid(MainWindow &mw, const QStringList &invalid);
};

namespace {
// Keeps the busy dialog open while the write runs: Escape would otherwise close it.
class KeyPressFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (qobject_cast<QProgressDialog *>(watched)
            && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// The device link's own time-outs of the requests the write waits for.
constexpr int ValuesTimeoutMs = 40000;
constexpr int DrecTimeoutMs = 30000;
constexpr int MimicTimeoutMs = 10000;
constexpr int DnpTimeoutMs = 10000;
} // namespace

void MainWindow::setupWrite()
{
    m_dialogs.writeDialog = new WriteDialog(this);
    m_dialogs.writeDialog->setSendEnabled(false);
    m_write.clock = [] { return WallClock::nowUtc(); };
}

void MainWindow::connectWrite()
{
    connect(m_dialogs.writeDialog, &WriteDialog::writeRequest, this, &MainWindow::write);
    connect(m_ui->actionWrite_To_Relay, &QAction::triggered, m_dialogs.writeDialog, &QWidget::show);
    connect(m_ui->actionWrite_Settings, &QAction::triggered, this, &MainWindow::writeSettings);
}

QString MainWindow::Steps<area::Write>::memberPath(const QString &name)
{
    return PackageMembers::path(workDirectory(), name);
}

bool MainWindow::Steps<area::Write>::hasMember(const QString &name)
{
    return PackageMembers::exists(workDirectory(), name);
}

bool MainWindow::Steps<area::Write>::sendMember(MainWindow &mw, const QString &name)
{
    const QString path = memberPath(name);
    if (mw.uploadFile(path))
        return true;
    mw.showErrorMessage(
        tr("Could not send %1 to the relay.").arg(QDir::toNativeSeparators(path)), MessageKind::Critical);
    return false;
}

bool MainWindow::Steps<area::Write>::sendPresentMember(MainWindow &mw, const QString &name)
{
    return hasMember(name) && sendMember(mw, name);
}

bool MainWindow::Steps<area::Write>::waitForWrite(
    MainWindow &mw, RelayRequests::Kind kind, int requestTimeoutMs, const QString &what)
{
    const int limit = mw.m_write.waitLimitMs > 0 ? qMin(requestTimeoutMs, mw.m_write.waitLimitMs) : requestTimeoutMs;
    switch (mw.waitForRequest(kind, limit)) {
    case RequestWait::Done:
        return true;
    case RequestWait::TimedOut:
        mw.showErrorMessage(tr("The relay did not finish %1 in time.").arg(what), MessageKind::Critical);
        return true;
    case RequestWait::LinkDropped:
        break;
    }
    return false;
}

bool MainWindow::Steps<area::Write>::settleAfterSettings(MainWindow &mw)
{
    QElapsedTimer clock;
    clock.start();
    // The tick wakes the blocking event processing so that the clock is looked at.
    QTimer tick;
    tick.setInterval(20);
    tick.start();
    while (clock.elapsed() < mw.m_write.settleAfterSettingsMs) {
        if (!mw.isOnline())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return mw.isOnline();
}

PartOutcome MainWindow::Steps<area::Write>::waitedOutcome(MainWindow &mw, RelayRequests::Kind kind, bool linkUp)
{
    if (!linkUp)
        return PartOutcome::Failed;
    return mw.m_requests.succeeded(kind) ? PartOutcome::Written : PartOutcome::Failed;
}

QString MainWindow::Steps<area::Write>::partName(WriteDialog::Commands command)
{
    switch (command) {
    case WriteDialog::WriteSettings: return tr("settings");
    case WriteDialog::WriteLogic: return tr("logic");
    case WriteDialog::WriteDrec: return tr("recorder");
    case WriteDialog::WriteMimic: return tr("mimic");
    case WriteDialog::WriteIec61850: return tr("IEC 61850");
    case WriteDialog::WriteDnp3: return tr("DNP3");
    case WriteDialog::WriteAlarms: return tr("alarms");
    case WriteDialog::WriteIec103: return tr("IEC 103");
    case WriteDialog::WriteIec104: return tr("IEC 104");
    case WriteDialog::WriteOpcua: return tr("OPC UA");
    case WriteDialog::WriteTimezone: return tr("time zone");
    case WriteDialog::WriteModbusCfg: return tr("Modbus");
    case WriteDialog::WriteSyncTime: return tr("time");
    case WriteDialog::CommandCount: break;
    }
    return QString();
}

bool MainWindow::Steps<area::Write>::writeLogicPart(MainWindow &mw)
{
    // A package without logic has nothing to send.
    if (!sendPresentMember(mw, QStringLiteral("logic.txt")))
        return false;
    // The editors' details and diagram go with the script when the package has them; the relay
    // would apply the script with stale ones otherwise.
    for (const char *member : {"logicdetails.txt", "logic.kxl"}) {
        if (hasMember(QLatin1String(member)) && !sendMember(mw, QLatin1String(member)))
            return false;
    }
    mw.m_requests.arm(RelayRequests::Logic);
    emit mw.m_linkRequests.setupLogic(QStringLiteral("logic.txt"));
    if (mw.m_live.liveEdit)
        return true;
    // The relay keeps the logic's delay and counter settings apart from the script.
    const QStringList names = WriteSteps::logicTimerNames(mw.m_paramDb);
    if (names.isEmpty())
        return true;
    QList<db_param_handle_t> handles;
    for (const QString &name : names)
        handles << mw.m_paramDb.handleByName(name);
    emit mw.m_linkRequests.writeParamsByName(names, mw.m_dbClient->valuesOf(handles), 0);
    return true;
}

bool MainWindow::Steps<area::Write>::writeDrecPart(MainWindow &mw, PartOutcome *outcome)
{
    const bool present = hasMember(QStringLiteral("drec.cfg"));
    if (!present || !sendMember(mw, QStringLiteral("drec.cfg"))) {
        if (outcome)
            *outcome = present ? PartOutcome::Failed : PartOutcome::Skipped;
        return mw.isOnline();
    }
    mw.m_requests.arm(RelayRequests::Drec);
    emit mw.m_linkRequests.writeDrec(QStringLiteral("drec.cfg"));
    const bool up = waitForWrite(mw, RelayRequests::Drec, DrecTimeoutMs, QStringLiteral("drec.cfg"));
    if (outcome)
        *outcome = waitedOutcome(mw, RelayRequests::Drec, up);
    return up;
}

bool MainWindow::Steps<area::Write>::allValid(MainWindow &mw, const QStringList &invalid)
{
    if (invalid.isEmpty())
        return true;
    mw.showErrorMessage(tr("Nothing was written to the relay: %n value(s) are not valid values of their parameters. "
                           "Mend them and write again:",
                            nullptr, invalid.size())
            + QLatin1Char('\n') + listedNames(invalid),
        MessageKind::Critical);
    return false;
}

bool MainWindow::Steps<area::Write>::writeCommand(MainWindow &mw, WriteDialog::Commands command, PartOutcome &outcome)
{
    // A part sent without waiting for the relay's word is requested; its answer comes on its own.
    outcome = PartOutcome::Requested;
    switch (command) {
    case WriteDialog::WriteSettings: {
        outcome = PartOutcome::Failed;
        // A values.txt that could not be saved would send the package's old values.
        if (!mw.m_dbClient->saveValuesFile()) {
            mw.showErrorMessage(tr("The settings were not written: values.txt could not be saved."), MessageKind::Critical);
            return mw.isOnline();
        }
        if (!sendMember(mw, QStringLiteral("values.txt")))
            return mw.isOnline();
        mw.m_requests.arm(RelayRequests::Values);
        emit mw.m_linkRequests.writeSettingsFile(QStringLiteral("values.txt"));
        const bool up = waitForWrite(mw, RelayRequests::Values, ValuesTimeoutMs, QStringLiteral("values.txt"));
        outcome = waitedOutcome(mw, RelayRequests::Values, up);
        return up && settleAfterSettings(mw);
    }
    case WriteDialog::WriteLogic: {
        const bool present = hasMember(QStringLiteral("logic.txt"));
        if (!writeLogicPart(mw)) {
            outcome = present ? PartOutcome::Failed : PartOutcome::Skipped;
            return mw.isOnline();
        }
        const bool up = waitForWrite(
            mw, RelayRequests::Logic, DataThread::requestTimeoutMs(TUNEDESK_REQ_SETUP_LOGIC), QStringLiteral("logic.txt"));
        outcome = waitedOutcome(mw, RelayRequests::Logic, up);
        return up;
    }
    case WriteDialog::WriteDrec:
        return writeDrecPart(mw, &outcome);
    case WriteDialog::WriteMimic: {
        QStringList members = WriteSteps::mimicFiles(workDirectory());
        if (hasMember(QStringLiteral("carousel.xml")))
            members << QStringLiteral("carousel.xml");
        outcome = members.isEmpty() ? PartOutcome::Skipped : PartOutcome::Written;
        for (const QString &member : qAsConst(members)) {
            if (!sendMember(mw, member)) {
                outcome = PartOutcome::Failed;
                if (!mw.isOnline())
                    return false;
                continue;
            }
            mw.m_requests.arm(RelayRequests::Mimic);
            emit mw.m_linkRequests.setupMimic(QFileInfo(memberPath(member)).fileName());
            const bool up = waitForWrite(mw, RelayRequests::Mimic, MimicTimeoutMs, member);
            if (waitedOutcome(mw, RelayRequests::Mimic, up) == PartOutcome::Failed)
                outcome = PartOutcome::Failed;
            if (!up)
                return false;
        }
        return mw.isOnline();
    }
    case WriteDialog::WriteIec61850:
        // The panel holds the package's CID; its send comes back through sendCidToRelay.
        mw.m_dialogs.sclPanel->emitSendToRelay();
        return mw.isOnline();
    case WriteDialog::WriteDnp3: {
        const bool present = hasMember(QStringLiteral("dnp3.cfg"));
        if (!present || !sendMember(mw, QStringLiteral("dnp3.cfg"))) {
            outcome = present ? PartOutcome::Failed : PartOutcome::Skipped;
            return mw.isOnline();
        }
        mw.m_requests.arm(RelayRequests::Dnp);
        emit mw.m_linkRequests.setDnp(QStringLiteral("dnp3.cfg"));
        const bool up = waitForWrite(mw, RelayRequests::Dnp, DnpTimeoutMs, QStringLiteral("dnp3.cfg"));
        outcome = waitedOutcome(mw, RelayRequests::Dnp, up);
        return up;
    }
    case WriteDialog::WriteAlarms:
        if (!hasMember(QStringLiteral("alarms.txt")))
            outcome = PartOutcome::Skipped;
        else if (sendMember(mw, QStringLiteral("alarms.txt")))
            emit mw.m_linkRequests.setAlarms(QStringLiteral("alarms.txt"));
        else
            outcome = PartOutcome::Failed;
        return mw.isOnline();
    case WriteDialog::WriteIec103:
        if (sendPresentMember(mw, QStringLiteral("iec103_gi.txt"))) {
            mw.m_requests.arm(RelayRequests::Iec103);
            emit mw.m_linkRequests.setIEC103(QStringLiteral("iec103_gi.txt"));
        }
        return mw.isOnline();
    case WriteDialog::WriteIec104:
        if (sendPresentMember(mw, QStringLiteral("iec104_gi.txt"))) {
            mw.m_requests.arm(RelayRequests::Iec104);
            emit mw.m_linkRequests.setIEC104(QStringLiteral("iec104_gi.txt"));
        }
        return mw.isOnline();
    case WriteDialog::WriteOpcua:
        mw.sendOpcuaConfig(mw.m_dialogs.opcuaPanel->getConfigFileContent());
        return mw.isOnline();
    case WriteDialog::WriteTimezone:
        if (sendPresentMember(mw, QStringLiteral("timezone.txt")))
            emit mw.m_linkRequests.sendTimeZoneFile(QStringLiteral("timezone.txt"));
        return mw.isOnline();
    case WriteDialog::WriteModbusCfg:
        // The old register list first; the new map goes through the Modbus panel's own send, with
        // its firmware test.
        for (const char *member : {"mb.cfg", "mbd.cfg"}) {
            if (hasMember(QLatin1String(member)))
                mw.modbusConfigUploadRequested(memberPath(QLatin1String(member)));
        }
        return mw.isOnline();
    case WriteDialog::WriteSyncTime: {
        quint32 secs = 0;
        quint32 msecs = 0;
        WriteSteps::syncTimeParts(mw.m_write.clock(), &secs, &msecs);
        emit mw.m_linkRequests.setRelayTime(Uint32(secs), Uint32(msecs));
        return mw.isOnline();
    }
    case WriteDialog::CommandCount:
        break;
    }
    return mw.isOnline();
}

// The chosen parts of the package one by one, each uploaded and then applied; or only the
// changed values (and the changed logic and recorder configuration) once the user confirmed.
void MainWindow::write(QList<WriteDialog::Commands> commands)
{
    if (commands.isEmpty() || m_write.running)
        return;
    // A value the program itself knows to be none of its parameter's never goes to the relay: the
    // write stops before its first request.
    if (commands.contains(WriteDialog::WriteSettings)
        && !Steps<area::Write>::allValid(*this, m_settingsPackage->invalidStoredValues()))
        return;
    m_write.running = true;

    auto *progress = new QProgressDialog(tr("Writing to relay. Please wait..."), tr("Cancel"), 0, 0, this);
    progress->installEventFilter(new KeyPressFilter(progress));
    progress->installEventFilter(m_dialogs.firmware);
    progress->setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint);
    progress->setStyleSheet(styleSheet());
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setCancelButton(nullptr);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setModal(true);
    progress->setMinimumDuration(0);
    progress->show();
    m_dialogs.writeProgress = progress;

    m_worker->reconfAfterWrite.store(false);
    bool settings = false;
    bool linkLost = false;
    QStringList written, failed, skipped, requested;
    for (int i = 0; i < commands.size(); ++i) {
        const WriteDialog::Commands command = commands.at(i);
        if (command < WriteDialog::WriteSettings || command >= WriteDialog::CommandCount)
            continue;
        const QString part = Steps<area::Write>::partName(command);
        if (linkLost) {
            skipped << part;
            continue;
        }
        PartOutcome outcome = PartOutcome::Requested;
        const bool up = Steps<area::Write>::writeCommand(*this, command, outcome);
        switch (outcome) {
        case PartOutcome::Written: written << part; break;
        case PartOutcome::Failed: failed << part; break;
        case PartOutcome::Skipped: skipped << part; break;
        case PartOutcome::Requested: requested << part; break;
        }
        // Only settings the relay took can change its communication.
        settings = settings || (command == WriteDialog::WriteSettings && outcome == PartOutcome::Written);
        if (!up) {
            linkLost = true;
            if (i + 1 < commands.size())
                showErrorMessage(tr("The connection to the relay was lost: the rest of the write was skipped."),
                    MessageKind::Critical);
        }
    }
    // One word on the whole write: what the relay took, what it did not, what was not tried.
    QStringList lines;
    if (!written.isEmpty())
        lines << tr("Written: %1.").arg(written.join(QStringLiteral(", ")));
    if (!requested.isEmpty())
        lines << tr("Sent, the relay reports on its own: %1.").arg(requested.join(QStringLiteral(", ")));
    if (!failed.isEmpty())
        lines << tr("Failed: %1.").arg(failed.join(QStringLiteral(", ")));
    if (!skipped.isEmpty())
        lines << tr("Skipped (not in the package, or the link was lost): %1.").arg(skipped.join(QStringLiteral(", ")));
    m_write.summary = tr("Write to relay finished. %1").arg(lines.join(QLatin1Char(' ')));
    // Settings written from a values file that lacks some leave those as the relay has them: said, by name.
    if (settings) {
        const QStringList missing = m_settingsPackage->missingSettings();
        if (!missing.isEmpty()) {
            m_write.summary += QLatin1Char('\n')
                + tr("The package holds no value for %n setting(s) of the relay, so they were not sent:", nullptr,
                    missing.size())
                + QLatin1Char('\n') + listedNames(missing);
        }
    }
    showErrorMessage(m_write.summary, failed.isEmpty() && !linkLost ? MessageKind::Warning : MessageKind::Critical);
    // A lost link may not have taken the window offline yet: no question for a relay that is gone.
    if (settings && !linkLost && isOnline())
        reconfComSettings();

    if (m_dialogs.writeProgress)
        m_dialogs.writeProgress->close();
    m_write.running = false;
}

void MainWindow::writeSettings()
{
    const QStringList listed = m_dbClient->getChanges();
    // An empty list with an active write button would leave the user guessing what it sends.
    if (listed.isEmpty() && !m_package.isLogicModified() && !m_package.isDrecModified()) {
        QMessageBox::information(this, tr("Write changes"),
            tr("No setting, logic or recorder configuration has changed since the last write: there is nothing to "
               "write."));
        return;
    }
    // The values to be sent are checked before the user is asked.
    QStringList names;
    for (const QString &line : listed)
        names << line.section(QLatin1Char('|'), 0, 0);
    QStringList invalid;
    for (const QString &entry : m_settingsPackage->invalidStoredValues()) {
        if (names.contains(entry.section(QLatin1String(": "), 0, 0)))
            invalid << entry;
    }
    if (!Steps<area::Write>::allValid(*this, invalid))
        return;
    ChangedParamsDialog dialog(this, &m_paramDb);
    if (m_package.isLogicModified())
        dialog.showLogicOption();
    if (m_package.isDrecModified())
        dialog.showDrecOption();
    dialog.setChanges(listed);
    if (dialog.exec() != 1)
        return;
    // The package keeps what was sent; a values.txt that cannot be saved stops the write.
    if (!m_dbClient->saveValuesFile()) {
        showErrorMessage(tr("The changed settings were not written: values.txt could not be saved."), MessageKind::Critical);
        return;
    }
    if (dialog.isParamsChecked()) {
        // Exactly the entries the user confirmed, one line per changed word of a text.
        const QStringList lines = WriteSteps::changedValueLines(*m_dbClient, m_paramDb, listed);
        QByteArray content;
        for (const QString &line : lines)
            content += line.toUtf8() + '\n';
        const QString path = workDirectory() + QLatin1String("/changedvalues.txt");
        QString error;
        if (!CheckedSave::write(path, content, &error)) {
            showErrorMessage(
                tr("Could not write %1: %2").arg(QDir::toNativeSeparators(path), error), MessageKind::Critical);
        } else if (!uploadFile(path)) {
            showErrorMessage(
                tr("Could not send %1 to the relay.").arg(QDir::toNativeSeparators(path)), MessageKind::Critical);
        } else {
            // Read by the device link when the relay has applied the file.
            m_worker->reconfAfterWrite.store(WriteSteps::touchesCommunication(lines));
            emit m_linkRequests.writeSettingsFile(QStringLiteral("changedvalues.txt"));
        }
    }
    if (dialog.isLogicChecked())
        Steps<area::Write>::writeLogicPart(*this);
    if (dialog.isDrecChecked() && !Steps<area::Write>::writeDrecPart(*this))
        showErrorMessage(tr("The connection to the relay was lost while the recorder configuration was written."),
            MessageKind::Critical);
}
