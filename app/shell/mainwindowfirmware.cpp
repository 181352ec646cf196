// The firmware update's side of the window: the firmware dialog's host (the device link's state and the
// window's relay operations it asks for), its reach from the menu, and the check for a newer program.

#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "devicelink/datathread.h"
#include "devicelink/tunedeskprotocol.h"
#include "firmware/checkforupdates.h"
#include "firmware/firmwaredialog.h"
#include "operation/ftpdialog.h"
#include "settingsfile/settingspackage.h"

namespace area {
// Creates the firmware dialog and the update check, hooks both to their menu actions, and answers
// what the dialog asks of the window. The window passes itself to the dialog, and most of the
// functions here are thin forwards to m_worker, m_session or the FTP dialog. setupFirmware() has
// to run before connectFirmware(), which uses the dialog as the receiver of a connection.
// applyProtocolFile() holds the real logic: it arms a request, sends it and waits for its outcome.
struct Firmware;
}

// The steps of the update check.
template<> struct MainWindow::Steps<area::Firmware>
{
    static void checkUpdates(MainWindow &mw);
};

void MainWindow::setupFirmware()
{
    m_dialogs.firmware = new FirmwareDialog(this, this);
    m_dialogs.firmware->setModal(true);
    m_dialogs.firmware->connectDeviceLink(m_worker);
    m_dialogs.updateCheck = new CheckForUpdates;
}

void MainWindow::connectFirmware()
{
    connect(m_ui->actionUpgrade_Firmware, &QAction::triggered, this, [this] {
        // show() returns at once even though the dialog is modal; raise() brings a dialog that is
        // already open to the front.
        m_dialogs.firmware->show();
        m_dialogs.firmware->raise();
    });
    connect(m_ui->actionCheck_For_Updates, &QAction::triggered, this,
        [this] { Steps<area::Firmware>::checkUpdates(*this); });
    // The backup's unpack into "fwtmp": its end, also a refused one, ends the dialog's wait.
    // A refusal's reason goes with it, into the update's log.
    connect(m_settingsPackage, &SettingsPackage::temporaryUnpackEnded, m_dialogs.firmware, [this](bool ok) {
        m_dialogs.firmware->packageUnpackEnded(ok, ok ? QString() : m_settingsPackage->zipOutput());
    });
}

void MainWindow::Steps<area::Firmware>::checkUpdates(MainWindow &mw)
{
    mw.m_dialogs.updateCheck->checkForUpdates();
}

bool MainWindow::linkConnected() const
{
    return m_worker->isConnected();
}

QString MainWindow::relayAddress() const
{
    return m_worker->relayAddress();
}

void MainWindow::setAutoReconnect(bool on)
{
    // The worker's flag has the opposite sense: on = true stores false.
    m_worker->reconnectBlocked = !on;
}

void MainWindow::setCriticalPaused(bool paused)
{
    m_worker->criticalPaused = paused;
}

void MainWindow::setFirmwareUpdateRunning(bool running)
{
    m_session.setFirmwareUpdateRunning(running);
}

void MainWindow::setFwParamWritePending(bool pending)
{
    m_session.setFwParamWritePending(pending);
}

bool MainWindow::fwParamWritePending() const
{
    return m_session.isFwParamWritePending();
}

void MainWindow::clearConnectingMark()
{
    m_worker->silentConnect = false;
}

void MainWindow::getKxsIntoFirmwareFolder()
{
    // getKxs() takes no options and only emits the pack request, so both flags are set before it
    // and stay set after this returns.
    m_fetch.saveToSettingsFolder = false;
    m_fetch.askOverwrite = false;
    getKxs();
}

int MainWindow::fetchUacFileOverFtp()
{
    // Any connection failure becomes 2, dropping the code of ensureFtpConnected(); otherwise the
    // result of getUacFile() is passed on unchanged.
    if (ensureFtpConnected() != 0)
        return 2;
    return m_dialogs.ftp->getUacFile();
}

QString MainWindow::localLinkAddress() const
{
    return m_worker->localAddress();
}

void MainWindow::downloadPrintenvOverFtp()
{
    if (ensureFtpConnected() == 0)
        m_dialogs.ftp->downloadPrintenv();
}

bool MainWindow::applyProtocolFile(const QString &filename, const std::function<void()> &request)
{
    struct Apply
    {
        const char *name;
        RelayRequests::Kind kind;
        int code;
    };
    static const Apply applies[] = {{"SERVER.CID", RelayRequests::Iec61850, TUNEDESK_REQ_SET_IEC61850},
        {"iec103_gi.txt", RelayRequests::Iec103, TUNEDESK_REQ_SEND_IEC103_GI},
        {"iec104_gi.txt", RelayRequests::Iec104, TUNEDESK_REQ_SEND_IEC104_GI},
        {"dnp3.cfg", RelayRequests::Dnp, TUNEDESK_REQ_SET_DNP},
        {"mb.cfg", RelayRequests::ModbusConfig, TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG},
        {"mbd.cfg", RelayRequests::ModbusConfig, TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG},
        {"gateway.csv", RelayRequests::Gateway, TUNEDESK_REQ_SET_MODBUS_GATEWAY_CONFIG},
        {"opcua.csv", RelayRequests::Opcua, TUNEDESK_REQ_SET_OPCUA_CONFIG}};
    for (const Apply &apply : applies) {
        // The match is exact and case-sensitive: "MB.CFG" finds no entry and ends in false.
        if (filename != QLatin1String(apply.name))
            continue;
        // Armed before anything is sent, so that the wait below covers an answer that comes early.
        m_requests.arm(apply.kind);
        // A given request replaces the built-in signals, which exist only for gateway.csv and
        // opcua.csv.
        if (request)
            request();
        else if (apply.kind == RelayRequests::Gateway)
            emit m_linkRequests.setModbusGatewayConfig(filename);
        else if (apply.kind == RelayRequests::Opcua)
            emit m_linkRequests.setOpcuaConfig(filename);
        else
            return false;
        // The code serves only to choose the timeout: "mbd.cfg" waits on ModbusConfig for as long
        // as TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG allows. Any outcome but Done gives false.
        return waitForRequest(apply.kind, DataThread::requestTimeoutMs(apply.code)) == RequestWait::Done;
    }
    return false;
}
