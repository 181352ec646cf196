// Writing the package to the relay: the chosen parts one by one, each uploaded and then requested,
// and the changed settings only, after the user confirmed them.

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "devicelink/datathread.h"
#include "pages/databaseclient.h"
#include "settingsfile/changedparamsdialog.h"
#include "settingsfile/packagemembers.h"
#include "settingsfile/writedialog.h"
#include "settingsfile/writesteps.h"
#include "shell/base/appglobals.h"
#include "shell/base/checkedsave.h"

#include <uanodepanel.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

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
    m_write.clock = [] { return QDateTime::currentDateTimeUtc(); };
}

void MainWindow::connectWrite()
{
    connect(m_dialogs.writeDialog, &WriteDialog::writeRequest, this, &MainWindow::write);
    connect(ui->actionWrite_To_Relay, &QAction::triggered, m_dialogs.writeDialog, &QWidget::show);
    connect(ui->actionWrite_Settings, &QAction::triggered, this, &MainWindow::writeSettings);
}

QString MainWindow::memberPath(const QString &name) const
{
    return PackageMembers::path(workDirectory(), name);
}

bool MainWindow::hasMember(const QString &name) const
{
    return PackageMembers::exists(workDirectory(), name);
}

bool MainWindow::sendMember(const QString &name)
{
    const QString path = memberPath(name);
    if (uploadFile(path))
        return true;
    showErrorMessage(tr("Could not send %1 to the relay.").arg(QDir::toNativeSeparators(path)), 1);
    return false;
}

bool MainWindow::sendPresentMember(const QString &name)
{
    return hasMember(name) && sendMember(name);
}

bool MainWindow::waitForWrite(RelayRequests::Kind kind, int requestTimeoutMs, const QString &what)
{
    const int limit = m_write.waitLimitMs > 0 ? qMin(requestTimeoutMs, m_write.waitLimitMs) : requestTimeoutMs;
    switch (waitForRequest(kind, limit)) {
    case RequestWait::Done:
        return true;
    case RequestWait::TimedOut:
        showErrorMessage(tr("The relay did not finish %1 in time.").arg(what), 1);
        return true;
    case RequestWait::LinkDropped:
        break;
    }
    return false;
}

bool MainWindow::settleAfterSettings()
{
    QElapsedTimer clock;
    clock.start();
    // The tick wakes the blocking event processing so that the clock is looked at.
    QTimer tick;
    tick.setInterval(20);
    tick.start();
    while (clock.elapsed() < m_write.settleAfterSettingsMs) {
        if (!isOnline())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return isOnline();
}

void MainWindow::writeLogicPart()
{
    // A package without logic has nothing to send.
    if (!sendPresentMember(QStringLiteral("logic.txt")))
        return;
    // The editors' details and diagram go with the script when the package has them; the relay
    // would apply the script with stale ones otherwise.
    for (const char *member : {"logicdetails.txt", "logic.kxl"}) {
        if (hasMember(QLatin1String(member)) && !sendMember(QLatin1String(member)))
            return;
    }
    m_requests.arm(RelayRequests::Logic);
    emit setupLogicSignal(QStringLiteral("logic.txt"));
    if (m_live.liveEdit)
        return;
    // The relay keeps the logic's delay and counter settings apart from the script.
    const QStringList names = WriteSteps::logicTimerNames(paramDb);
    if (names.isEmpty())
        return;
    QList<db_param_handle_t> handles;
    for (const QString &name : names)
        handles << paramDb.handleByName(name);
    emit writeParamSignal(names, dbClient->valuesOf(handles), 0);
}

bool MainWindow::writeDrecPart()
{
    if (!sendPresentMember(QStringLiteral("drec.cfg")))
        return isOnline();
    m_requests.arm(RelayRequests::Drec);
    emit writeDrecSignal(QStringLiteral("drec.cfg"));
    return waitForWrite(RelayRequests::Drec, DrecTimeoutMs, QStringLiteral("drec.cfg"));
}

bool MainWindow::writeCommand(WriteDialog::Commands command)
{
    switch (command) {
    case WriteDialog::WriteSettings:
        // A values.txt that could not be saved would send the package's old values.
        if (!dbClient->saveValuesFile()) {
            showErrorMessage(tr("The settings were not written: values.txt could not be saved."), 1);
            return isOnline();
        }
        if (!sendMember(QStringLiteral("values.txt")))
            return isOnline();
        m_requests.arm(RelayRequests::Values);
        emit writeSettingsSignal(QStringLiteral("values.txt"));
        return waitForWrite(RelayRequests::Values, ValuesTimeoutMs, QStringLiteral("values.txt"))
            && settleAfterSettings();
    case WriteDialog::WriteLogic:
        writeLogicPart();
        return isOnline();
    case WriteDialog::WriteDrec:
        return writeDrecPart();
    case WriteDialog::WriteMimic: {
        QStringList members = WriteSteps::mimicFiles(workDirectory());
        if (hasMember(QStringLiteral("carousel.xml")))
            members << QStringLiteral("carousel.xml");
        for (const QString &member : qAsConst(members)) {
            if (!sendMember(member)) {
                if (!isOnline())
                    return false;
                continue;
            }
            m_requests.arm(RelayRequests::Mimic);
            emit setupMimicSignal(QFileInfo(memberPath(member)).fileName());
            if (!waitForWrite(RelayRequests::Mimic, MimicTimeoutMs, member))
                return false;
        }
        return isOnline();
    }
    case WriteDialog::WriteIec61850:
        // The IEC 61850 panel is not part of this program yet: there is no document to send.
        return isOnline();
    case WriteDialog::WriteDnp3:
        if (!hasMember(QStringLiteral("dnp3.cfg")) || !sendMember(QStringLiteral("dnp3.cfg")))
            return isOnline();
        m_requests.arm(RelayRequests::Dnp);
        emit setDnp(QStringLiteral("dnp3.cfg"));
        return waitForWrite(RelayRequests::Dnp, DnpTimeoutMs, QStringLiteral("dnp3.cfg"));
    case WriteDialog::WriteAlarms:
        if (sendPresentMember(QStringLiteral("alarms.txt")))
            emit setAlarms(QStringLiteral("alarms.txt"));
        return isOnline();
    case WriteDialog::WriteIec103:
        if (sendPresentMember(QStringLiteral("iec103_gi.txt"))) {
            m_requests.arm(RelayRequests::Iec103);
            emit setIEC103(QStringLiteral("iec103_gi.txt"));
        }
        return isOnline();
    case WriteDialog::WriteIec104:
        if (sendPresentMember(QStringLiteral("iec104_gi.txt"))) {
            m_requests.arm(RelayRequests::Iec104);
            emit setIEC104(QStringLiteral("iec104_gi.txt"));
        }
        return isOnline();
    case WriteDialog::WriteOpcua:
        sendOpcuaConfig(m_dialogs.opcuaPanel->getConfigFileContent());
        return isOnline();
    case WriteDialog::WriteTimezone:
        if (sendPresentMember(QStringLiteral("timezone.txt")))
            emit tzSignal(QStringLiteral("timezone.txt"));
        return isOnline();
    case WriteDialog::WriteModbusCfg:
        // The old register list first; the new map goes through the Modbus panel's own send, with
        // its firmware test.
        for (const char *member : {"mb.cfg", "mbd.cfg"}) {
            if (hasMember(QLatin1String(member)))
                modbusConfigUploadRequested(memberPath(QLatin1String(member)));
        }
        return isOnline();
    case WriteDialog::WriteSyncTime: {
        quint32 secs = 0;
        quint32 msecs = 0;
        WriteSteps::syncTimeParts(m_write.clock(), &secs, &msecs);
        emit syncTimeSignal(Uint32(secs), Uint32(msecs));
        return isOnline();
    }
    case WriteDialog::CommandCount:
        break;
    }
    return isOnline();
}

void MainWindow::write(QList<WriteDialog::Commands> commands)
{
    if (commands.isEmpty() || m_write.running)
        return;
    m_write.running = true;

    auto *progress = new QProgressDialog(tr("Writing to relay. Please wait..."), tr("Cancel"), 0, 0, this);
    progress->installEventFilter(new KeyPressFilter(progress));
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

    worker->reconfAfterWrite.store(false);
    bool settings = false;
    for (int i = 0; i < commands.size(); ++i) {
        const WriteDialog::Commands command = commands.at(i);
        if (command < WriteDialog::WriteSettings || command >= WriteDialog::CommandCount)
            continue;
        settings = settings || command == WriteDialog::WriteSettings;
        if (!writeCommand(command)) {
            if (i + 1 < commands.size())
                showErrorMessage(tr("The connection to the relay was lost: the rest of the write was skipped."), 1);
            break;
        }
    }
    if (settings && isOnline())
        reconfComSettings();

    if (m_dialogs.writeProgress)
        m_dialogs.writeProgress->close();
    m_write.running = false;
}

void MainWindow::writeSettings()
{
    ChangedParamsDialog dialog(this, &paramDb);
    if (m_package.isLogicModified())
        dialog.showLogicOption();
    if (m_package.isDrecModified())
        dialog.showDrecOption();
    const QStringList listed = dbClient->getChanges();
    dialog.setChanges(listed);
    if (dialog.exec() != 1)
        return;
    // The package keeps what was sent; a values.txt that cannot be saved stops the write.
    if (!dbClient->saveValuesFile()) {
        showErrorMessage(tr("The changed settings were not written: values.txt could not be saved."), 1);
        return;
    }
    if (dialog.isParamsChecked()) {
        // Exactly the entries the user confirmed, one line per changed word of a text.
        const QStringList lines = WriteSteps::changedValueLines(*dbClient, paramDb, listed);
        QByteArray content;
        for (const QString &line : lines)
            content += line.toUtf8() + '\n';
        const QString path = workDirectory() + QLatin1String("/changedvalues.txt");
        QString error;
        if (!CheckedSave::write(path, content, &error)) {
            showErrorMessage(tr("Could not write %1: %2").arg(QDir::toNativeSeparators(path), error), 1);
        } else if (!uploadFile(path)) {
            showErrorMessage(tr("Could not send %1 to the relay.").arg(QDir::toNativeSeparators(path)), 1);
        } else {
            // Read by the device link when the relay has applied the file.
            worker->reconfAfterWrite.store(WriteSteps::touchesCommunication(lines));
            emit writeSettingsSignal(QStringLiteral("changedvalues.txt"));
        }
    }
    if (dialog.isLogicChecked())
        writeLogicPart();
    if (dialog.isDrecChecked() && !writeDrecPart())
        showErrorMessage(tr("The connection to the relay was lost while the recorder configuration was written."), 1);
}
