// The main window's side of the relay link: wiring, reporting, connecting and the online state,
// the requests it sends and waits for, and the access-level session.

#include "mainwindow.h"

#include "base/wallclock.h"
#include "operation/accessleveldialog.h"
#include "operation/auditlogviewer.h"
#include "operation/calibrationdialog.h"
#include "operation/confchangelog.h"
#include "operation/eventwidget.h"
#include "operation/recorddialog.h"
#include "operation/ftpdialog.h"
#include "operation/timezonedialog.h"
#include "operation/vb70configurator.h"

#include "mimic/mimiceditor.h"

#include "commandline.h"
#include "devicelink/datathread.h"
#include "firmware/firmwaredialog.h"
#include "devicelink/devicelistdialog.h"
#include "errordialog.h"
#include "mimic450/carousel450.h"
#include "mimic450/mimic450.h"
#include "pages/databaseclient.h"
#include "pages/valuetexts.h"
#include "protocolmaps/dnpdialog.h"
#include "protocolmaps/iec103map.h"
#include "protocolmaps/iec104map.h"
#include "protocolmaps/modbusmap.h"
#include "protocolmaps/spamap.h"
#include "settingsdialog.h"
#include "base/appglobals.h"
#include "ui_mainwindow.h"
#include "warningdialog.h"

#include <mbconfmapdialog.h>
#include <bridgepanel/panel/bridgepanel.h>
#include <model/domnode.h>
#include <sclpanel/panel/sclpanel.h>
#include <uanodepanel.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QThread>

#include <openssl/x509.h>

namespace area {
struct Online;
}

// The steps of the relay requests.
template<> struct MainWindow::Steps<area::Online>
{
    static void saveOfflineEdits(MainWindow &mw);
    // The firmware dialog's device series from the relay's hardware text.
    static void tellDeviceSeries(MainWindow &mw, const QString &hardware);
    // Sends one fresh read and waits for its own answer; false on time-out or a dropped link.
    static bool freshRequest(MainWindow &mw, const std::function<void()> &send, int timeoutMs, QList<QString> *result);
    static bool runTransfer(MainWindow &mw, const std::function<void()> &start);
    static void checkSafeMode(MainWindow &mw);
    static void diagSlot(MainWindow &mw, uint value);
    static void irfSlot(MainWindow &mw, int value);
    static void markStalledLink(MainWindow &mw);
    static void progressReset(MainWindow &mw);
    static void receiveFreshData(MainWindow &mw, const QList<QString> &data);
    static void setAccessLevel(MainWindow &mw, bool isOnline = true);
    static void showDeviceError(MainWindow &mw, int level, const QString &text);
    // The relay stopped answering, or answers again: the connection bar says so.
    static void showLinkStalled(MainWindow &mw, bool stalled, const QDateTime &since);
    static void updateConnectionSecurity(MainWindow &mw);
    static void updateUacSettings(MainWindow &mw);
    static void writeParamComplete(MainWindow &mw, bool success);
    static QString unescapeHexBytes(QString text);
    static void addToHistory(MainWindow &mw, const QString &address);
    static void doneBannerGet(MainWindow &mw, const QString &text);
};

namespace {

// A transfer that shows no progress for this long has been lost by the device link.
constexpr int TransferIdleMs = 120000;

// Processes events for a short slice; the waits below call it in their loops.
void pumpEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

} // namespace

void MainWindow::connectSignals()
{
    DataThread *w = m_worker;
    // The device link: started with its thread, deleted when the thread ends.
    connect(m_deviceThread, &QThread::started, w, &DataThread::process);
    connect(m_deviceThread, &QThread::finished, w, &QObject::deleteLater);

    // Form widgets and GUI timers.
    connect(m_ui->toolButton_minimize, &QToolButton::clicked, this, &MainWindow::sidebarMinimizeClicked);
    connect(m_central.progressTimer, &QTimer::timeout, this, [this] { Steps<area::Online>::progressReset(*this); });
    connect(&m_session.idleTimer(), &QTimer::timeout, this, &MainWindow::idleTimerHandler);
    connect(m_central.refreshTimer, &QTimer::timeout, this, &MainWindow::updateView);
    // A firmware update may change what the device panel shows (the serial goes back last): read it again.
    // The dialog's series stays the update's: a relay whose configuration did not go back reads as another.
    connect(m_dialogs.firmware, &FirmwareDialog::updateEnded, this, [this] {
        if (!isOnline())
            return;
        const int series = m_dialogs.firmware->deviceSeries();
        m_ui->label_serNum_Att->setText(QStringLiteral("-"));
        updateDeviceInfo();
        m_dialogs.firmware->setDeviceSeries(series);
    }, Qt::QueuedConnection);

    // Actions.
    Ui_MainWindow &f = *m_ui;
    connect(f.actionExit, &QAction::triggered, this, &QWidget::close);
    connect(f.actionAboutTuneDesk, &QAction::triggered, this, &MainWindow::showAboutTuneDesk);
    connectPrintCommands();
    // The checked flag arrives as the tab index: an unchecked trigger opens the first tab.
    connect(f.actionSettings, &QAction::triggered, this, [this](bool checked) { showSettings(int(checked)); });
    connect(f.actionReconfigure_Communication_Settings, &QAction::triggered, this, &MainWindow::reconfComSettings);
    connect(f.actionSync_Time, &QAction::triggered, this, &MainWindow::syncTime);
    connect(f.actionToggle_Safe_Settings_Mode, &QAction::triggered, this, &MainWindow::toggleSafeMode);
    connect(f.action61850_Editor, &QAction::triggered, this, [this] {
        m_dialogs.sclPanel->show();
        m_dialogs.sclPanel->raise();
    });
    connect(f.actionModbus_Gateway, &QAction::triggered, this, [this] {
        m_dialogs.gatewayPanel->show();
        m_dialogs.gatewayPanel->raise();
    });
    connect(f.actionOPCUA, &QAction::triggered, this, [this] {
        m_dialogs.opcuaPanel->show();
        m_dialogs.opcuaPanel->raise();
    });
    connect(f.actionModbus_Configurator, &QAction::triggered, m_dialogs.modbusConfigurator, &QWidget::show);
    connect(f.actionDNP, &QAction::triggered, m_dialogs.dnp, &QWidget::show);
    connect(f.actionModbus_Map, &QAction::triggered, m_dialogs.modbusMap, &QWidget::show);
    connect(f.actionSPA_Map, &QAction::triggered, m_dialogs.spaMap, &QWidget::show);
    connect(f.actionIEC103_Map, &QAction::triggered, m_dialogs.iec103Map, &QWidget::show);
    connect(f.actionIEC104_Map, &QAction::triggered, m_dialogs.iec104Map, &QWidget::show);
    connect(f.actionDevice_List, &QAction::triggered, m_dialogs.deviceList, &QWidget::show);
    connect(f.actionClear_Event_Buffer, &QAction::triggered, this, &MainWindow::clearEventBuffer);
    connect(&m_linkRequests, &LinkRequests::clearRelayEventBuffer, w, &DataThread::clearEventBuffer);
    connect(f.actionReset_To_Factory_Settings, &QAction::triggered, this, &MainWindow::resetSettings);
    connect(f.actionLoad_Language, &QAction::triggered, this, &MainWindow::setLanguage);
    connectLogicTools();
    connectWrite();

    // Requests to the device link.
    connect(this, &MainWindow::connectToRelay, w, qOverload<const QString &, int>(&DataThread::connectDevice));
    connect(&m_linkRequests, &LinkRequests::sendFileContent, w, &DataThread::sendFileContent);
    connect(&m_linkRequests, &LinkRequests::sendFile, w, &DataThread::sendFile);
    connect(&m_linkRequests, &LinkRequests::receiveFile, w, &DataThread::receiveFile);
    connect(&m_linkRequests, &LinkRequests::findFile, w, &DataThread::findFile);
    connect(&m_linkRequests, &LinkRequests::removeFile, w, &DataThread::removeFile);
    connect(&m_linkRequests, &LinkRequests::executeBoxScript, w, &DataThread::executeBoxScript);
    connect(&m_linkRequests, &LinkRequests::setCryptoFile, w, &DataThread::setCryptoFile);
    connect(&m_linkRequests, &LinkRequests::removeCryptoFile, w, &DataThread::removeCryptoFile);
    connect(&m_linkRequests, &LinkRequests::readEvents, w, &DataThread::readEvents);
    connect(&m_linkRequests, &LinkRequests::writeSettingsFile, w, &DataThread::writeSettings);
    connect(&m_linkRequests, &LinkRequests::setupLogic, w, &DataThread::setupLogic);
    connect(&m_linkRequests, &LinkRequests::writeDrec, w, &DataThread::writeDrec);
    connect(&m_linkRequests, &LinkRequests::setupMimic, w, &DataThread::setupMimic);
    connect(&m_linkRequests, &LinkRequests::packKxs, w, &DataThread::getKXS);
    connect(&m_linkRequests, &LinkRequests::requestDr, w, &DataThread::getDR);
    connect(&m_linkRequests, &LinkRequests::resetRelaySettings, w, &DataThread::resetSettings);
    connect(&m_linkRequests, &LinkRequests::writeParamsByName, w,
        qOverload<QList<QString>, QList<QString>, int>(&DataThread::writeValues));
    connect(&m_linkRequests, &LinkRequests::executeLinuxCommand, w, &DataThread::linuxCommand);
    connect(&m_linkRequests, &LinkRequests::setRelayTime, w, &DataThread::syncTime);
    connect(&m_linkRequests, &LinkRequests::clearIdx, w, &DataThread::clearIdx);
    connect(&m_linkRequests, &LinkRequests::requestValids, w, &DataThread::setValids);
    connect(&m_linkRequests, &LinkRequests::setSubset, w, &DataThread::setSubset);
    connect(&m_linkRequests, &LinkRequests::setLanguageFile, w, &DataThread::setLanguageFw);
    connect(&m_linkRequests, &LinkRequests::setMenu, w, &DataThread::setMenu);
    connect(&m_linkRequests, &LinkRequests::readFreshValuesByName, w,
        qOverload<QList<QString>>(&DataThread::readFreshValues));
    connect(&m_linkRequests, &LinkRequests::readFreshValuesByHandle, w,
        qOverload<QList<db_param_handle_t>>(&DataThread::readFreshValues));
    connect(&m_linkRequests, &LinkRequests::requestUacLevel, w, &DataThread::getUACLevelSlot);
    connect(&m_linkRequests, &LinkRequests::closeUacSession, w, &DataThread::closeUAC);
    connect(&m_linkRequests, &LinkRequests::writeValuesByHandle, w,
        qOverload<QList<db_param_handle_t>, QList<QString>, bool>(&DataThread::writeValues));
    connect(&m_linkRequests, &LinkRequests::sendTimeZoneFile, w, &DataThread::setTZ);
    connect(&m_linkRequests, &LinkRequests::sendLanguageFile, w, &DataThread::setLanguage);
    connect(&m_linkRequests, &LinkRequests::setAlarms, w, &DataThread::setAlarms);
    connect(&m_linkRequests, &LinkRequests::sendTimersFile, w, &DataThread::setTimers);
    connect(&m_linkRequests, &LinkRequests::setModbusConf, w, &DataThread::sendModbusMapConfig);
    connect(&m_linkRequests, &LinkRequests::setIEC61850, w, &DataThread::setIEC61850);
    connect(&m_linkRequests, &LinkRequests::setBanner, w, &DataThread::setBanner);
    connect(&m_linkRequests, &LinkRequests::getBanner, w, &DataThread::getBanner);
    connect(&m_linkRequests, &LinkRequests::setModbusGatewayConfig, w, &DataThread::setModbusGatewayConfig);
    connect(&m_linkRequests, &LinkRequests::setOpcuaConfig, w, &DataThread::setOpcuaConfig);
    connect(&m_linkRequests, &LinkRequests::setIEC103, w, &DataThread::sendIEC103GI);
    connect(&m_linkRequests, &LinkRequests::setIEC104, w, &DataThread::sendIEC104GI);
    connect(&m_linkRequests, &LinkRequests::setDnp, w, &DataThread::setDnp);

    // Answers of the device link. The online switch runs before the access level.
    connect(w, &DataThread::onlineChanged, this, &MainWindow::setOnlineMode);
    connect(w, &DataThread::onlineChanged, this,
        [this](bool online) { Steps<area::Online>::setAccessLevel(*this, online); });
    connect(w, &DataThread::progressChanged, this, &MainWindow::setProgress);
    connect(w, &DataThread::errorOccurred, this, [this](DataThread::ErrorLevel level, const QString &text) {
        Steps<area::Online>::showDeviceError(*this, int(level), text);
    });
    connect(w, &DataThread::eventsRead, this, &MainWindow::takeEvents);
    connect(w, &DataThread::statusTextChanged, this, &MainWindow::setStatusText);
    connect(w, &DataThread::writeParamDone, this,
        [this](bool success) { Steps<area::Online>::writeParamComplete(*this, success); });
    connect(w, &DataThread::reconnectNeeded, this, &MainWindow::forceConnect);
    connect(w, &DataThread::reconfigurationNeeded, this, &MainWindow::reconfComSettings);
    connect(w, &DataThread::freshValuesRead, this,
        [this](const QList<QString> &values) { Steps<area::Online>::receiveFreshData(*this, values); });
    connect(w, &DataThread::resetPendingRead, this, &MainWindow::resetPendingSlot);
    connect(w, &DataThread::uacDone, this, [this] { m_session.setUacWaiting(false); });
    connect(w, &DataThread::irfRead, this, [this](int value) { Steps<area::Online>::irfSlot(*this, value); });
    connect(w, &DataThread::diagRead, this, [this](uint value) { Steps<area::Online>::diagSlot(*this, value); });
    connect(w, &DataThread::drecDone, this, &MainWindow::doneDrec);
    connect(w, &DataThread::iec61850Done, this,
        [this](bool success) { m_requests.finish(RelayRequests::Iec61850, success); });
    // A received file the disk refused: the transfer's answer carries the disk's reason.
    auto notStored = std::make_shared<QString>();
    connect(w, &DataThread::receivedFileNotStored, this,
        [notStored](const QString &, const QString &reason) { *notStored = reason; });
    connect(w, &DataThread::fileTransferDone, this, [this, notStored](bool success) {
        m_requests.finish(RelayRequests::FileTransfer, success, success ? QString() : *notStored);
        notStored->clear();
    });
    connect(w, &DataThread::fileFindDone, this,
        [this](const QString &filename) { m_requests.finish(RelayRequests::FileFind, true, filename); });
    connect(w, &DataThread::fileRemoveDone, this,
        [this](bool success) { m_requests.finish(RelayRequests::FileRemove, success); });
    connect(w, &DataThread::gatewayDone, this, [this] { m_requests.finish(RelayRequests::Gateway); });
    connect(w, &DataThread::opcuaDone, this, [this] { m_requests.finish(RelayRequests::Opcua); });
    connect(w, &DataThread::iec103GIDone, this, [this] { m_requests.finish(RelayRequests::Iec103); });
    connect(w, &DataThread::iec104GIDone, this, [this] { m_requests.finish(RelayRequests::Iec104); });
    connect(w, &DataThread::modbusConfigDone, this, [this] { m_requests.finish(RelayRequests::ModbusConfig); });
    connect(w, &DataThread::logicDone, this, &MainWindow::doneLogic);
    connect(
        w, &DataThread::mimicDone, this, [this](bool success) { m_requests.finish(RelayRequests::Mimic, success); });
    connect(w, &DataThread::bannerSetDone, this,
        [this](bool success) { m_requests.finish(RelayRequests::Banner, success); });
    connect(w, &DataThread::bannerGetDone, this,
        [this](const QString &text) { Steps<area::Online>::doneBannerGet(*this, text); });
    connect(
        w, &DataThread::valuesDone, this, [this](bool success) { m_requests.finish(RelayRequests::Values, success); });
    connect(w, &DataThread::linkStalled, this,
        [this](bool stalled, const QDateTime &since) { Steps<area::Online>::showLinkStalled(*this, stalled, since); });
    connect(w, &DataThread::dnpDone, this, [this](bool success) { m_requests.finish(RelayRequests::Dnp, success); });
    connect(w, &DataThread::generalLogCleared, w, &DataThread::getGeneralLog);
    setupRecords();
    connectOperation();
    setupPackage();
    connectScriptTools();

    // What the pages follow.
    connect(this, &MainWindow::settingsChanged, &m_pageEventsHub, &PageEvents::settingsChanged);
    connect(this, &MainWindow::saved, &m_pageEventsHub, &PageEvents::saved);
    connect(this, &MainWindow::translationChanged, &m_pageEventsHub, &PageEvents::translationChanged);
    connect(this, &MainWindow::logicSent, &m_pageEventsHub, &PageEvents::logicSent);

    // The value cache: live values in, polls and live-edit writes out.
    DatabaseClient *cache = m_dbClient.get();
    connect(w, &DataThread::valuesListRead, cache, &DatabaseClient::updateValuesSlot);
    connect(cache, &DatabaseClient::pollValues, w, &DataThread::setIdx);
    connect(cache, &DatabaseClient::writeValuesRequested, w,
            qOverload<QList<db_param_handle_t>, QList<QString>, bool>(&DataThread::writeValues));

    connectUploads();

    // Dialogs and tools.
    connect(m_indicators.protectionResetTimer, &QTimer::timeout, this, &MainWindow::protectionTimeout);
    connect(m_indicators.protectionResetNow, &QPushButton::clicked, this, &MainWindow::protectionReset);
    connect(m_dialogs.settings, &SettingsDialog::applied, this, &MainWindow::applySettings);
    connect(&m_indicators.connectionInfo, &ConnectionInfoPopup::buttonClicked, this, [this] {
        m_indicators.connectionInfo.hide();
        showSettings(3);
    });
    connectLiveEditAndLaunchers();
    connectFetch();
    connectWizards();
}

// ---- Reporting ----

void MainWindow::setStatusText(const QString &text)
{
    // The firmware write-back counts what the relay has accepted; whatever it accepted is written.
    FirmwareDialog &fw = *m_dialogs.firmware;
    const bool valuesSet = text.contains(DataThread::tr(DataThread::ValuesSetText));
    const bool logicSet = text.contains(DataThread::tr(DataThread::LogicSetText));
    const bool drecSet = text.contains(DataThread::tr(DataThread::DrecSetText));
    const bool mimicSet = text.contains(DataThread::tr(DataThread::MimicSetText));
    fw.valuesSent = fw.valuesSent || valuesSet;
    fw.logicSent = fw.logicSent || logicSet;
    fw.drecSent = fw.drecSent || drecSet;
    fw.mimicSent = fw.mimicSent || mimicSet;
    if (valuesSet || logicSet || drecSet || mimicSet)
        m_dbClient->markWritten();
    if (logicSet) {
        emit logicSent();
    } else if (valuesSet) {
        emit saved();
        // The relay holds what the cache holds: nothing counts as changed any more.
        m_dbClient->acceptChanges();
    }
    statusBar()->showMessage(text, 10000);
}

void MainWindow::reportSaveFailure(const QString &message)
{
    showErrorMessage(message, MessageKind::Critical);
}

void MainWindow::showErrorMessage(const QString &message, MessageKind kind)
{
    const QString time = QLocale::system().toString(WallClock::now(), QLocale::ShortFormat);
    // While a firmware update runs, its log is where every message goes.
    if (m_dialogs.firmware && m_dialogs.firmware->busy) {
        m_dialogs.firmware->addLogMessage(FirmwareDialog::logTime(), message, kind);
        return;
    }
    m_dialogs.errorHistory->addMessage(time, message, kind);
    // Around a protection reset the relay's expected complaints stay off the screen, but the
    // history keeps them.
    if (!m_session.areErrorsSuppressed())
        m_dialogs.errorHistory->show();
}

void MainWindow::Steps<area::Online>::showDeviceError(MainWindow &mw, int level, const QString &text)
{
    mw.showErrorMessage(text, level == DataThread::Warning ? MessageKind::Warning : MessageKind::Critical);
}

void MainWindow::setProgress(int value)
{
    if (m_ui->progressBar->isHidden())
        m_ui->progressBar->show();
    m_ui->progressBar->setValue(value);
    // The first 100 arms the hiding; a second one within the two seconds does not push it back.
    if (value == 100 && !m_central.progressTimer->isActive())
        m_central.progressTimer->start(m_central.progressHideDelayMs);
}

void MainWindow::Steps<area::Online>::progressReset(MainWindow &mw)
{
    mw.m_ui->progressBar->hide();
}

// ---- Connecting ----

void MainWindow::Steps<area::Online>::addToHistory(MainWindow &mw, const QString &address)
{
    mw.m_session.addToHistory(address);

    const QString typed = mw.m_indicators.addressBox->currentText();
    while (mw.m_indicators.addressBox->count() > 2)
        mw.m_indicators.addressBox->removeItem(2);
    mw.m_indicators.addressBox->addItems(mw.m_session.addressHistory());
    mw.m_indicators.addressBox->setCurrentIndex(mw.m_indicators.addressBox->findText(typed));
    mw.m_indicators.addressBox->setEditText(typed);
}

void MainWindow::connectDevice()
{
    const QString typed = m_indicators.addressBox->currentText();
    const QString front = m_indicators.addressBox->itemText(0);
    // The front port and an empty line are not remembered; nor is anything while disconnecting.
    if (!isOnline() && !typed.trimmed().isEmpty() && typed != front)
        Steps<area::Online>::addToHistory(*this, typed);
    Steps<area::Online>::saveOfflineEdits(*this);
    // "host:port" reaches a relay on another port than the configured one.
    QString host;
    int port = 0;
    if (!CommandLine::splitAddress(typed, &host, &port)) {
        host = typed;
        port = 0;
    }
    m_session.setLastConnect(host, port > 0 ? port : m_options.devicePort);
    emit connectToRelay(m_session.lastAddress(), m_session.lastPort());
}

void MainWindow::connectDevice(const QString &ip)
{
    connectDevice(ip, 0);
}

// Connects to `ip` at `port` (the configured port when 0).
void MainWindow::connectDevice(const QString &ip, int port)
{
    Steps<area::Online>::saveOfflineEdits(*this);
    m_session.setLastConnect(ip, port > 0 ? port : m_options.devicePort);
    // The bar holds what connects to the same relay again.
    const int used = m_session.lastPort();
    m_indicators.addressBox->setEditText(used == m_options.devicePort ? ip : CommandLine::joinAddress(ip, used));
    emit connectToRelay(m_session.lastAddress(), used);
}

void MainWindow::Steps<area::Online>::saveOfflineEdits(MainWindow &mw)
{
    // Going online replaces nothing of the package, but the edits must be in its values.txt
    // before the link can bring the relay's values.
    if (mw.isFileOpen() && !mw.isOnline())
        mw.m_dbClient->saveValuesFile();
}

void MainWindow::forceConnect()
{
    if (m_worker->isConnected())
        return;
    m_worker->silentConnect = true;
    emit connectToRelay(m_session.lastAddress(), m_session.lastPort());
}

void MainWindow::setNetworkActionsEnabled(bool enabled)
{
    m_dialogs.modbusConfigurator->setNetworkActionsEnabled(enabled);
    m_dialogs.modbusMap->setNetworkActionsEnabled(enabled);
    m_dialogs.sclPanel->setSendToRelayEnabled(enabled);
    m_dialogs.gatewayPanel->setNetworkActionsEnabled(enabled);
    m_dialogs.opcuaPanel->setNetworkActionsEnabled(enabled);
    if (m_central.mimicEditor)
        m_central.mimicEditor->setNetworkActionsEnabled(enabled);
    if (m_mimic450.editor)
        m_mimic450.editor->setNetworkActionsEnabled(enabled);
    m_dialogs.carousel450->setNetworkActionsEnabled(enabled);
}

void MainWindow::setOnlineMode(bool linkUp)
{
    Ui_MainWindow &f = *m_ui;
    m_indicators.linkStalledSince = QDateTime();
    if (linkUp) {
        m_worker->silentConnect = false;
        m_dialogs.firmware->backOnline = true;
        // A new link (also a quiet reconnection): what was sent before it is answered no more.
        m_requests.forgetOutstanding();
        if (!isOnline()) {
            m_session.startEventReading();
            m_dialogs.eventWidget->clearLiveEvents();
        }
        m_session.setOnline(true);
        m_ui->label_IRF_icon->setEnabled(false);
        m_ui->label_DIAG_icon->setEnabled(false);
        updateDeviceInfo();
        // The device information read may have seen the link drop.
        if (!isOnline())
            return;
        // The status bar tells the link's state from the window's own, as the device panel does: the
        // device link's words come before the link is up and say nothing when the relay hangs up.
        setStatusText(tr("Connected"));
        setNetworkActionsEnabled(true);
        setWizardsOnline(true);
        m_indicators.liveEditSwitch->setEnabled(true);
        m_indicators.connectButton->setText(tr("Disconnect"));
        Steps<area::Online>::updateConnectionSecurity(*this);
        m_indicators.connectionInfoLock.setEnabled(true);
        for (QAction *a : {f.actionGet_kxs_file, f.actionLoad_Language, f.actionSet_Timers, f.actionSet_Time_Zone,
                           f.actionReset_To_Factory_Settings, f.actionReconfigure_Communication_Settings,
                           f.actionGet_DR_Files, f.actionSync_Time, f.actionLogin, f.actionRun_Script,
                           f.actionToggle_Safe_Settings_Mode, f.actionClear_Event_Buffer, f.actionHMI_View})
            setCommandEnabled(a, true);
        if (!isFileOpen()) {
            setCommandEnabled(f.actionUpgrade_Firmware, true);
        } else {
            setCommandEnabled(f.actionWrite_Settings, true);
            setCommandEnabled(f.actionWrite_To_Relay, true);
        }
        m_dialogs.writeDialog->setSendEnabled(isFileOpen());
        m_dialogs.auditLog->setOnline(true);
        m_dialogs.confChangeLog->setOnline(true);
        m_dialogs.drList.setEnabled(true);
        // The link samples the recorded values itself, in live edit or not.
        m_dialogs.recorder->stopAndDisable(false);
        // It waits for the relay's answer: once the link's set-up is through.
        QMetaObject::invokeMethod(this, [this] {
            if (isOnline())
                m_dialogs.recorder->updateRelayRecorderState();
        }, Qt::QueuedConnection);
        m_dialogs.ftp->setHost(m_session.lastAddress());
        m_dialogs.timeZone->setOnline(true);
        m_dialogs.calibration->setOnline(true);
        Steps<area::Online>::checkSafeMode(*this);
        Steps<area::Online>::updateUacSettings(*this);
        updateBannerText();
        return;
    }

    // A TLS attempt that found a plain-TCP relay (allowed by the user) is followed at once by
    // the plain attempt; the window stays as it is meanwhile.
    if (m_worker->plainTcpNext()) {
        emit connectToRelay(m_session.lastAddress(), m_session.lastPort());
        return;
    }
    if (isOnline())
        setStatusText(tr("Disconnected."));
    m_session.setOnline(false);
    m_requests.forgetOutstanding();
    m_dialogs.auditLog->setOnline(false);
    m_dialogs.confChangeLog->setOnline(false);
    m_dialogs.drList.setEnabled(false);
    m_dialogs.recorder->stopAndDisable(true);
    m_dialogs.recorder->disableRelayRecording();
    // Its disconnect pauses a moment first: only a connection that is there is closed.
    if (m_dialogs.ftp && m_dialogs.ftp->connection()->state() != kxftp::FtpConnection::Unconnected)
        m_dialogs.ftp->disconnectFTP();
    m_dialogs.timeZone->setOnline(false);
    m_dialogs.calibration->setOnline(false);
    m_dialogs.vb70->disconnected();
    m_ui->label_IRF_icon->setEnabled(false);
    m_ui->label_DIAG_icon->setEnabled(false);
    m_indicators.safeMode->hide();
    m_ui->label_conIndicator->setPixmap(QPixmap(QStringLiteral(":/images/offline.png")));
    setNetworkActionsEnabled(false);
    setWizardsOnline(false);
    m_indicators.liveEditSwitch->setChecked(false);
    m_indicators.liveEditSwitch->setEnabled(false);
    m_indicators.connectButton->setText(tr("Connect"));
    QIcon lockIcon;
    lockIcon.addFile(QStringLiteral(":/images/lock_lv0.png"), QSize(), QIcon::Normal, QIcon::Off);
    lockIcon.addFile(QStringLiteral(":/images/lock_lv0.png"), QSize(), QIcon::Disabled, QIcon::Off);
    m_indicators.connectionInfoLock.setIcon(lockIcon);
    m_indicators.connectionInfoLock.setEnabled(false);
    m_indicators.connectionInfo.hide();
    for (QAction *a : {f.actionGet_kxs_file, f.actionLoad_Language, f.actionSet_Timers,
                       f.actionReset_To_Factory_Settings, f.actionReconfigure_Communication_Settings,
                       f.actionGet_DR_Files, f.actionWrite_Settings, f.actionWrite_To_Relay, f.actionSync_Time,
                       f.actionUpgrade_Firmware, f.actionLogin, f.actionRun_Script,
                       f.actionToggle_Safe_Settings_Mode, f.actionClear_Event_Buffer, f.actionHMI_View})
        a->setEnabled(false);
    m_dialogs.writeDialog->setSendEnabled(false);
    // A fresh read still with the device link gets no answer that counts any more.
    m_session.dropFreshRead();
    updateDeviceInfo();
}

void MainWindow::Steps<area::Online>::updateConnectionSecurity(MainWindow &mw)
{
    QVector<int> codes;
    KxCertificateChain chain;
    QString description;
    DataThread *w = mw.m_worker;
    QMetaObject::invokeMethod(w, [&] { codes = w->tlsVerifyErrors(); }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(w, [&] { chain = w->peerCertificateChain(); }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(w, [&] { description = w->tlsConnectionInfo(); }, Qt::BlockingQueuedConnection);

    QVector<x509_st *> certificates;
    for (const KxCertificate &c : qAsConst(chain))
        certificates << c.handle();

    QString iconPath;
    if (chain.isEmpty() || !w->isEncrypted()) {
        // Only reached when the user allowed unencrypted links; it is shown as such.
        mw.m_dialogs.settings->setServerCertificates({}, {});
        mw.m_dialogs.settings->setConnectionParameters(QString());
        iconPath = QStringLiteral(":/images/lock_lv1.png");
        mw.m_indicators.connectionInfo.setEncryptionText(tr("Connection is not encrypted"));
        mw.m_indicators.connectionInfo.setCertificateText(tr("No certificate available"));
        mw.m_indicators.connectionInfo.setCertificate(nullptr, QString());
    } else {
        // The handshake records one code per depth, leaf first, including the trusted root that
        // the relay does not send; the page lists the sent chain, so it gets the codes of those
        // depths only (otherwise no certificate would ever show its status).
        mw.m_dialogs.settings->setServerCertificates(certificates, codes.mid(0, certificates.size()));
        mw.m_dialogs.settings->setConnectionParameters(description);
        mw.m_indicators.connectionInfo.setEncryptionText(tr("Connection is encrypted"));
        int code = 0;
        for (int c : qAsConst(codes)) {
            if (c != 0) {
                code = c;
                break;
            }
        }
        // Whose certificate it is; the relay's serial number was read just before.
        mw.m_indicators.connectionInfo.setCertificate(certificates.first(), mw.m_ui->label_serNum_Att->text());
        if (code == 0) {
            mw.m_indicators.connectionInfo.setCertificateText(tr("Certificate is valid"));
            // A certificate made out to another relay is no sign of full trust.
            iconPath = mw.m_indicators.connectionInfo.serialWarning().isEmpty()
                ? QStringLiteral(":/images/lock_lv3.png")
                : QStringLiteral(":/images/lock_lv2.png");
        } else {
            QString text = QString::fromLatin1(X509_verify_cert_error_string(code));
            if (text.isEmpty())
                text = tr("Unknown error");
            else
                text[0] = text.at(0).toUpper();
            mw.m_indicators.connectionInfo.setCertificateText(text);
            iconPath = QStringLiteral(":/images/lock_lv2.png");
        }
    }
    QIcon icon;
    icon.addFile(iconPath, QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(iconPath, QSize(), QIcon::Disabled, QIcon::Off);
    mw.m_indicators.connectionInfoLock.setIcon(icon);
    mw.m_indicators.connectionInfoLock.setToolTip(mw.m_indicators.connectionInfo.encryptionText());
}

void MainWindow::showConnectionInfo()
{
    m_indicators.connectionInfo.resize(m_indicators.connectionInfo.sizeHint());
    m_indicators.connectionInfo.move(m_indicators.connectionInfoLock.mapToGlobal(QPoint(0, m_indicators.connectionInfoLock.height())));
    m_indicators.connectionInfo.show();
}

QString MainWindow::Steps<area::Online>::unescapeHexBytes(QString text)
{
    return DatabaseClient::unescapeValueText(text);
}

// Text helpers of the relay's escaped strings.
QString MainWindow::fixString(QString text)
{
    return Steps<area::Online>::unescapeHexBytes(std::move(text));
}

void MainWindow::Steps<area::Online>::markStalledLink(MainWindow &mw)
{
    Ui_MainWindow &f = *mw.m_ui;
    QLabel *const values[] = {f.label_devName_Att, f.label_serNum_Att, f.label_Location_Att, f.label_IP_Att,
                              f.label_HWconf_att, f.label_FWver_att};
    const bool stalled = mw.isOnline() && mw.m_indicators.linkStalledSince.isValid();
    const QString since = QLocale::system().toString(mw.m_indicators.linkStalledSince.time(), QLocale::LongFormat);
    if (stalled) {
        f.label_Main->setText(tr("Online Edit: link stalled"));
        f.label_Main->setToolTip(tr("The relay has not answered since %1.").arg(since));
        f.label_Main->setStyleSheet(QStringLiteral("QLabel{color: #E07000;}"));
    } else {
        f.label_Main->setToolTip(QString());
        f.label_Main->setStyleSheet(QString());
    }
    for (QLabel *v : values) {
        v->setStyleSheet(stalled ? QStringLiteral("QLabel{color: #909090;}") : QString());
        if (stalled)
            v->setToolTip(tr("Not refreshed since %1").arg(since));
    }
}

void MainWindow::Steps<area::Online>::showLinkStalled(MainWindow &mw, bool stalled, const QDateTime &since)
{
    mw.m_indicators.linkStalledSince = stalled ? (since.isValid() ? since : WallClock::now()) : QDateTime();
    if (stalled && mw.isOnline()) {
        mw.showErrorMessage(
            tr("The relay has not answered since %1: the link is stalled. The values shown were not "
               "refreshed since then. Check the cable or the relay; the program keeps asking.")
                .arg(QLocale::system().toString(mw.m_indicators.linkStalledSince.time(), QLocale::LongFormat)),
            MessageKind::Warning);
    }
    mw.updateDeviceInfo();
}

void MainWindow::updateDeviceInfo()
{
    // However the bar is filled below, a stalled link is marked on it last.
    struct StallMarks
    {
        MainWindow &mw;
        ~StallMarks() { Steps<area::Online>::markStalledLink(mw); }
    } marks {*this};
    Ui_MainWindow &f = *m_ui;
    QLabel *const captions[] = {f.label_devName, f.label_serNum, f.label_Location, f.label_IP, f.label_HWconf,
                                f.label_FWver};
    QLabel *const values[] = {f.label_devName_Att, f.label_serNum_Att, f.label_Location_Att, f.label_IP_Att,
                              f.label_HWconf_att, f.label_FWver_att};
    const QString captionTexts[] = {tr("Device Name:"), tr("Serial Number:"), tr("Location:"),
                                    tr("IP Address:"),  tr("HW Conf:"),       tr("FW Version:")};
    const bool orvo = edition() == EditionOrvo;
    const auto applyStyle = [&](const QString &sheet) {
        const QString s = orvo ? QStringLiteral("QLabel{color: #ffffff;}") : sheet;
        f.frame_Info->setStyleSheet(s);
        f.label_IRF->setStyleSheet(s);
        f.label_DIAG->setStyleSheet(s);
    };
    for (int i = 0; i < 6; ++i)
        captions[i]->setText(captionTexts[i]);

    if (!isOnline()) {
        f.label_Main->setText(tr("Offline Edit"));
        applyStyle(QStringLiteral("QLabel{color: #EE3B3B;}"));
        for (QLabel *v : values) {
            v->setText(QStringLiteral("-"));
            v->setToolTip(QString());
        }
        return;
    }
    f.label_conIndicator->setPixmap(QPixmap(QStringLiteral(":/images/online.png")));
    f.label_Main->setText(tr("Online Edit"));
    const bool partner = edition() >= 1 && edition() <= 4;
    if (m_live.liveEdit) {
        // The cache holds what the live poll brought; the six first pieces are shown as they are.
        QList<db_param_handle_t> handles;
        for (const char *name : {"DEV_NAME_1", "DEV_SERNO", "DEV_LOCATION_1", "NCOM1_IP_1",
                                 partner ? "DEV_BRAND_LBL_TYPE_1" : "DEV_HWCONF_1", "DEV_SWVERMI_1"})
            handles << m_paramDb.handleByName(QString::fromLatin1(name));
        const QList<QString> cached = handles.contains(0) ? QList<QString>() : m_dbClient->values(handles);
        applyStyle(QStringLiteral("QLabel{color: #11CC23; font-family: Tahoma;}"));
        if (cached.size() == 6) {
            for (int i = 0; i < 6; ++i) {
                values[i]->setText(cached.at(i));
                values[i]->setToolTip(cached.at(i));
            }
        }
        Steps<area::Online>::tellDeviceSeries(*this, cached.value(4));
        return;
    }
    if (!f.label_serNum_Att->text().contains(QLatin1Char('-'))) {
        applyStyle(QStringLiteral("QLabel{color: #11CC23;}"));
        return;
    }

    QStringList names;
    const auto nine = [&names](const char *prefix) {
        for (int i = 1; i <= 9; ++i)
            names << QString::fromLatin1(prefix) + QString::number(i);
    };
    nine("DEV_NAME_");
    names << QStringLiteral("DEV_SERNO");
    nine("DEV_LOCATION_");
    nine("NCOM1_IP_");
    nine(partner ? "DEV_BRAND_LBL_TYPE_" : "DEV_HWCONF_");
    nine("DEV_SWVERMI_");

    QStringList answer;
    QElapsedTimer clock;
    clock.start();
    while (answer.isEmpty() && m_worker->isConnected() && clock.elapsed() < m_session.freshReadTimeout())
        answer = getFreshData(names);

    QString texts[6];
    if (answer.size() == names.size()) {
        const auto joined = [&answer](int from) {
            QString t;
            for (int i = from; i < from + 9; ++i)
                t += answer.at(i);
            return t;
        };
        const auto clean = [](QString t) {
            const int nul = t.indexOf(QLatin1String("\\00"));
            if (nul >= 0)
                t.truncate(nul);
            return t.replace(QLatin1String("\\20"), QLatin1String(" "));
        };
        const auto decode = [](const QString &t) {
            const QByteArray bytes = Steps<area::Online>::unescapeHexBytes(t).toLatin1();
            const int nul = bytes.indexOf('\0');
            return QString::fromUtf8(nul >= 0 ? bytes.left(nul) : bytes);
        };
        texts[0] = decode(clean(joined(0)));
        texts[1] = answer.at(9);
        texts[2] = decode(clean(joined(10)));
        texts[3] = clean(joined(19));
        texts[4] = clean(joined(28));
        texts[5] = clean(joined(37));
    }
    if (!isOnline())
        return;
    applyStyle(QStringLiteral("QLabel{color: #11CC23; font-family: Tahoma;}"));
    // A value wider than the panel is cut at its edge; the tool tip shows all of it.
    for (int i = 0; i < 6; ++i) {
        values[i]->setText(texts[i]);
        values[i]->setToolTip(texts[i]);
    }
    Steps<area::Online>::tellDeviceSeries(*this, texts[4]);
}

void MainWindow::Steps<area::Online>::tellDeviceSeries(MainWindow &mw, const QString &hardware)
{
    // The generation digits of the 40x and 41x series; everything else is the 450 series.
    const bool series400 = hardware.contains(QLatin1String("40")) || hardware.contains(QLatin1String("41"));
    mw.m_dialogs.firmware->setDeviceSeries(series400 ? 0 : 1);
}

// ---- Requests ----

void MainWindow::writeParam(const QStringList &names, const QStringList &values, int wizard)
{
    if (names.size() != values.size()) {
        showErrorMessage(tr("Parameters not written: %1 names but %2 values.").arg(names.size()).arg(values.size()),
            MessageKind::Critical);
        failWizardWrite(wizard, tr("The wizard gave %1 names but %2 values.").arg(names.size()).arg(values.size()));
        return;
    }
    // Online without live edit a write is a command for the relay alone (clear a record, safe
    // mode, reconfigure): the open package is not the relay, and its values stay as they are.
    // In live edit the cache is the relay's, and offline the write is an edit of the package.
    const bool connected = isOnline() || m_worker->isConnected();
    // Online, also in live edit, a wizard's whole list goes by name with the wizard's tag, so that the device
    // link's completion for that wizard answers it (a write by handle through the cache would give none).
    // Offline it is an edit of the open package like any other: all of it, or nothing when the package lacks
    // one of its names (a part of a wizard's settings would leave functions with settings that do not belong).
    if (wizard != 0) {
        if (connected) {
            emit m_linkRequests.writeParamsByName(names, values, wizard);
            return;
        }
        QList<db_param_handle_t> handles;
        QStringList formed;
        QStringList unknown;
        for (int i = 0; i < names.size(); ++i) {
            const db_param_desc_t *desc = nullptr;
            if (m_paramDb.descriptorByName(names.at(i).toLatin1().constData(), desc) == 0 && desc) {
                handles << desc->handle;
                // The wizards compute "1" or "200.0": the package holds, and the page shows, the parameter's
                // own form ("1.0000" for four decimals), the number unchanged.
                formed << ValueTexts::ownForm(*desc, values.at(i));
            } else {
                unknown << names.at(i);
            }
        }
        if (names.isEmpty() || !unknown.isEmpty()) {
            const QString reason = names.isEmpty() ? tr("The wizard gave no settings.")
                : handles.isEmpty()
                ? tr("No relay is connected and no package with these settings is open: nothing was written.")
                : tr("The open package has no parameter of %n of the wizard's settings: nothing was written. They "
                     "are listed in the details.",
                      nullptr, int(unknown.size()))
                    + QLatin1String("\n\n") + unknown.join(QLatin1Char('\n'));
            failWizardWrite(wizard, reason);
            return;
        }
        for (int i = 0; i < handles.size(); ++i)
            m_dbClient->writeValue(handles.at(i), formed.at(i));
        updateView();
        finishWizardWrite(wizard, true);
        return;
    }
    const bool live = m_worker->isConnected() && m_live.liveEdit;
    if (connected && !live) {
        emit m_linkRequests.writeParamsByName(names, values, wizard);
        return;
    }
    // Names the relay's parameter set holds change the cache (and, in live edit, the relay by
    // handle); in live edit only the others still go by name.
    QStringList otherNames;
    QStringList otherValues;
    for (int i = 0; i < names.size(); ++i) {
        const db_param_desc_t *desc = nullptr;
        if (m_paramDb.descriptorByName(names.at(i).toLatin1().constData(), desc) == 0 && desc) {
            m_dbClient->writeValue(desc->handle, values.at(i));
        } else {
            otherNames << names.at(i);
            otherValues << values.at(i);
        }
    }
    if (live) {
        if (!otherNames.isEmpty())
            emit m_linkRequests.writeParamsByName(otherNames, otherValues, wizard);
    } else {
        emit m_linkRequests.writeParamsByName(names, values, wizard);
    }
}

void MainWindow::writeValues(const QStringList &names, const QStringList &values)
{
    if (!names.isEmpty() && names.size() == values.size())
        writeParam(names, values, 0);
}

void MainWindow::writeIdxParam(db_param_handle_t idx, const QString &value)
{
    emit m_linkRequests.writeValuesByHandle({idx}, {value}, false);
}

void MainWindow::protectionReset()
{
    emit m_linkRequests.writeParamsByName({QStringLiteral("SYS_FRESET")}, {QStringLiteral("1")}, 0);
}

void MainWindow::clearDrRecord(int index)
{
    emit m_linkRequests.writeParamsByName({QStringLiteral("DR_CLEAR_DR_IDX")}, {QString::number(index)}, 0);
}

void MainWindow::reconfComSettings()
{
    if (m_session.isFirmwareUpdateRunning() || m_session.isReconfQuestionOpen())
        return;
    m_session.setReconfQuestionOpen(true);
    const int answer = QMessageBox::warning(
        this, tr("Reconf communication settings?"),
        tr("Do you want to reconfigure relay's communication settings?\nThis might disconnect you from the device."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        m_session.setReconfSent(true);
        setStatusText(tr("Reconfigure communication settings sent to the relay; waiting for its answer..."));
        writeParam({QStringLiteral("NCOM1_RECONF")}, {QStringLiteral("1")}, 0);
    }
    m_session.setReconfQuestionOpen(false);
}

void MainWindow::Steps<area::Online>::writeParamComplete(MainWindow &mw, bool success)
{
    mw.m_session.setFwParamWritePending(false);
    if (!mw.m_session.isReconfSent())
        return;
    mw.m_session.setReconfSent(false);
    mw.setStatusText(success
            ? tr("The relay accepted the reconfigure command: it applies its communication settings "
                 "now, which may end this connection.")
            : tr("The relay refused the reconfigure command: its communication settings are unchanged."));
}

void MainWindow::clearEventBuffer()
{
    // The relay's stored events cannot be read back once erased: asked first, No the default.
    const auto answer = QMessageBox::question(this, tr("Clear Event Buffer"),
        tr("Erase every event stored in the relay's event buffer? The events cannot be restored."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        emit m_linkRequests.clearRelayEventBuffer();
}

void MainWindow::syncTime()
{
    const qint64 ms = WallClock::msecsSinceEpoch();
    const qint64 secs = ms / 1000;
    emit m_linkRequests.setRelayTime(Uint32(secs), Uint32(ms - secs * 1000));
}

void MainWindow::executeLinuxCmd(const QString &command)
{
    emit m_linkRequests.executeLinuxCommand(command);
}

bool MainWindow::Steps<area::Online>::freshRequest(
    MainWindow &mw, const std::function<void()> &send, int timeoutMs, QList<QString> *result)
{
    QElapsedTimer clock;
    clock.start();
    // Wait for the device link to finish the read before this one (an outer read whose wait
    // this one runs inside, or one that timed out): its answer belongs to it, not to us. A read
    // unanswered for longer than the device link's own exchange time-out gets no answer any more.
    while (mw.m_session.isFreshReadPending() && mw.isOnline() && clock.elapsed() < timeoutMs)
        pumpEvents();
    if (mw.m_session.isFreshReadPending())
        return false;
    if (!mw.isOnline())
        return false;
    const quint64 id = mw.m_session.startFreshRead();
    send();
    while (!mw.m_session.hasFreshAnswer(id) && mw.isOnline() && mw.m_worker->isConnected() && clock.elapsed() < timeoutMs)
        pumpEvents();
    if (!mw.m_session.hasFreshAnswer(id))
        return false; // a late answer is taken for this read and dropped
    *result = mw.m_session.takeFreshAnswer(id);
    return true;
}

void MainWindow::Steps<area::Online>::receiveFreshData(MainWindow &mw, const QList<QString> &data)
{
    mw.m_session.receiveFreshAnswer(data);
}

// One fresh read of the relay's values at a time; empty on time-out or a dropped link.
QList<QString> MainWindow::getFreshData(const QList<db_param_handle_t> &handles)
{
    if (handles.isEmpty())
        return {};
    // The device link answers a read it cannot serve now (a poll under way) with a short list;
    // such a read is asked again within the time limit.
    QElapsedTimer clock;
    clock.start();
    while (isOnline() && clock.elapsed() < m_session.freshReadTimeout()) {
        QList<QString> result;
        if (!Steps<area::Online>::freshRequest(
                *this, [&] { emit m_linkRequests.readFreshValuesByHandle(handles); },
                int(m_session.freshReadTimeout() - clock.elapsed()), &result))
            break;
        if (result.size() == handles.size())
            return result;
        pumpEvents();
    }
    // No values are made up: the caller gets nothing and the user is told.
    showErrorMessage(tr("DB read timeout."), MessageKind::Warning);
    return {};
}

QStringList MainWindow::getFreshData(const QStringList &names)
{
    if (names.isEmpty())
        return {};
    // A few tries, each within the read time-out, while the relay answers with empty lists.
    for (int attempt = 0; attempt < 3 && isOnline(); ++attempt) {
        QList<QString> result;
        if (!Steps<area::Online>::freshRequest(
                *this, [&] { emit m_linkRequests.readFreshValuesByName(names); }, m_session.freshReadTimeout(),
                &result))
            break;
        if (!result.isEmpty())
            return result;
    }
    return {};
}

QString MainWindow::readFirmwareVersion()
{
    QStringList names;
    for (int i = 1; i <= 9; ++i)
        names << QStringLiteral("DEV_SWVERMI_%1").arg(i);
    return getFreshData(names).join(QString()).remove(QLatin1String("\\00"));
}

uint MainWindow::readMinToolVersion()
{
    return getFreshData(QStringList{QStringLiteral("DEV_MINTDESK")}).value(0).toUInt();
}

bool MainWindow::Steps<area::Online>::runTransfer(MainWindow &mw, const std::function<void()> &start)
{
    constexpr RelayRequests::Kind Transfer = RelayRequests::FileTransfer;
    QEventLoop loop;
    // doneFileTransfer is connected before these, so it has stored the result when the loop ends.
    connect(mw.m_worker, &DataThread::fileTransferDone, &loop, [&loop, &mw] {
        if (mw.m_requests.isDone(Transfer))
            loop.quit();
    });
    connect(mw.m_worker, &DataThread::onlineChanged, &loop, &QEventLoop::quit);
    // The wait also ends when the link is gone or the transfer has stalled.
    QTimer idle;
    idle.setSingleShot(true);
    connect(&idle, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(mw.m_worker, &DataThread::progressChanged, &idle, [&idle] { idle.start(TransferIdleMs); });
    connect(mw.m_worker, &DataThread::transferAdvanced, &idle, [&idle] { idle.start(TransferIdleMs); });
    QTimer linkCheck;
    connect(&linkCheck, &QTimer::timeout, &loop, [&loop, &mw] {
        if (!mw.m_worker->isConnected())
            loop.quit();
    });
    mw.m_dialogs.transferProgress->show();
    mw.m_requests.arm(Transfer);
    start();
    idle.start(TransferIdleMs);
    linkCheck.start(500);
    if (!mw.m_requests.isDone(Transfer))
        loop.exec();
    mw.m_dialogs.transferProgress->reset();
    mw.m_dialogs.transferProgress->hide();
    if (!mw.m_requests.isDone(Transfer)) {
        // A transfer the link lost or that stalled is not answered any more.
        mw.m_requests.abandon(Transfer);
        if (idle.remainingTime() <= 0)
            mw.showErrorMessage(tr("The file transfer stopped: the relay did not answer."), MessageKind::Critical);
    }
    return mw.m_requests.succeeded(Transfer);
}

bool MainWindow::uploadFile(const QString &filename)
{
    if (!QFile::exists(filename) || !isOnline())
        return false;
    if (!deviceCapabilities().fileTransfer)
        return ensureFtpConnected() == 0 && m_dialogs.ftp->uploadFile(filename) == 0;
    return Steps<area::Online>::runTransfer(*this, [&] { emit m_linkRequests.sendFile(filename); });
}

bool MainWindow::uploadFileContent(std::shared_ptr<QByteArray> content, const QString &filename)
{
    if (!deviceCapabilities().fileTransfer || !isOnline())
        return false;
    return Steps<area::Online>::runTransfer(*this, [&] { emit m_linkRequests.sendFileContent(content, filename); });
}

bool MainWindow::downloadFile(const QString &filename, dbs_file_id_type containingFolder, const QString &saveFilePath)
{
    if (!isOnline())
        return false;
    return Steps<area::Online>::runTransfer(
        *this, [&] { emit m_linkRequests.receiveFile(filename, containingFolder, saveFilePath); });
}

void MainWindow::takeEvents(const QList<db_event_t> &events)
{
    EventWidget *eventWidget = m_dialogs.eventWidget;
    m_session.takeEvents(events, eventWidget->liveEventCount() == 0);
    eventWidget->addLiveEvents(events);
    // Behind a restart the window shows nothing of the backlog: reading on would only delay new events.
    m_session.endBacklogIfDone(events.isEmpty(), eventWidget->liveEventCount(), eventWidget->isBacklogCutOff());
}

void MainWindow::Steps<area::Online>::irfSlot(MainWindow &mw, int value)
{
    mw.m_ui->label_IRF_icon->setEnabled(value != 0);
}

void MainWindow::Steps<area::Online>::diagSlot(MainWindow &mw, uint value)
{
    mw.m_ui->label_DIAG_icon->setEnabled(value != 0);
}

// ---- Access-level session, safe mode, protection reset ----

int MainWindow::getUAClevel()
{
    m_worker->setUacLevel(-1);
    QElapsedTimer clock;
    clock.start();
    const int limit = m_session.uacWaitTimeout();
    while (m_worker->uacLevel() < 0 && isOnline() && clock.elapsed() < limit) {
        m_session.setUacWaiting(true);
        emit m_linkRequests.requestUacLevel();
        while (m_session.isUacWaiting() && isOnline() && clock.elapsed() < limit)
            pumpEvents();
    }
    m_session.setUacWaiting(false);
    Steps<area::Online>::setAccessLevel(*this, true);
    return isOnline() ? m_worker->uacLevel() : -1;
}

void MainWindow::Steps<area::Online>::setAccessLevel(MainWindow &mw, bool isOnline)
{
    const int level = isOnline ? mw.m_worker->uacLevel() : 0;
    if (level < 0 || level >= mw.m_indicators.accessLevelImages.size())
        return;
    mw.m_session.setShownAccessLevel(level);
    mw.m_indicators.accessLevel->setPixmap(mw.m_indicators.accessLevelImages.at(level).scaled(
        mw.m_indicators.accessLevel->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}

void MainWindow::Steps<area::Online>::updateUacSettings(MainWindow &mw)
{
    const QStringList values = mw.getFreshData(QStringList {QStringLiteral("DEV_PWD_TDESK_SESSION_PERIOD"),
        QStringLiteral("DEV_ENABLE_UAC_OPER"), QStringLiteral("DEV_ENABLE_UAC_CONFIG")});
    mw.m_session.takeUacSettings(values);
    // An empty value leaves its button as it is.
    if (!values.value(1).isEmpty())
        mw.m_dialogs.accessLevels->setOperatorLoginDisabled(mw.m_session.isOperatorLoginDisabled());
    if (!values.value(2).isEmpty())
        mw.m_dialogs.accessLevels->setConfiguratorLoginDisabled(mw.m_session.isConfiguratorLoginDisabled());
}

void MainWindow::restartIdleTimer()
{
    m_session.idleTimer().start();
}

void MainWindow::idleTimerHandler()
{
    if (m_session.isFirmwareUpdateRunning()) {
        m_session.idleTimer().start();
        return;
    }
    emit m_linkRequests.closeUacSession();
}

void MainWindow::closeUAC()
{
    emit m_linkRequests.closeUacSession();
}

void MainWindow::updateBannerText()
{
    m_requests.arm(RelayRequests::Banner);
    emit m_linkRequests.getBanner();
    if (m_requests.waitWithin(RelayRequests::Banner, m_session.bannerTimeout()) == RequestWait::TimedOut)
        showErrorMessage(tr("Couldn't get the banner."), MessageKind::Critical);
}

void MainWindow::Steps<area::Online>::checkSafeMode(MainWindow &mw)
{
    if (!mw.isOnline() || mw.m_session.isFirmwareUpdateRunning())
        return;
    const QStringList mode = mw.getFreshData(QStringList {QStringLiteral("RELE_MODE")});
    mw.m_indicators.safeMode->setVisible(mode.value(0) == QLatin1String("1"));
}

void MainWindow::toggleSafeMode()
{
    QMessageBox box(QMessageBox::Question, QString(), tr("Are you sure you want to toggle the safe settings mode?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() != QMessageBox::Yes)
        return;
    const QStringList mode = getFreshData(QStringList{QStringLiteral("RELE_MODE")});
    if (mode.isEmpty()) {
        // Without the current mode a toggle could switch the wrong way.
        showErrorMessage(tr("Could not read the safe settings mode from the relay."), MessageKind::Critical);
        return;
    }
    const QString next = mode.first() == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    writeParam({QStringLiteral("RELE_MODE")}, {next}, 0);
    if (next == QLatin1String("1")) {
        m_fetch.backupPending = true;
        setStatusText(tr("Creating a backup..."));
        emit m_linkRequests.packKxs(QStringLiteral("settingfile.kxs"));
    }
    Steps<area::Online>::checkSafeMode(*this);
}

void MainWindow::resetPendingSlot(double value)
{
    m_indicators.protectionResetTimer->stop();
    if (value < 3.0 && !m_session.areErrorsSuppressed()) {
        m_session.setErrorsSuppressed(true);
        QTimer::singleShot(5000, this, &MainWindow::resetErrors);
    }
    const db_param_handle_t handle = m_paramDb.handleByName(QStringLiteral("SYS_FRESET"));
    const db_param_desc_t *desc = nullptr;
    const bool allowed = handle > 0 && m_paramDb.descriptor(handle, desc) == 0 && desc
                         && m_worker->uacLevel() >= int(desc->level());
    m_indicators.protectionResetNow->setVisible(allowed);
    m_indicators.protectionReset->show();
    m_indicators.protectionResetValue->setText(QString::number(value, 'g', 6));
    m_indicators.protectionResetTimer->start(100);
}

void MainWindow::protectionTimeout()
{
    const double left = m_indicators.protectionResetValue->text().toDouble() - m_indicators.protectionResetTimer->interval() / 1000.0;
    if (left < 0.1) {
        m_indicators.protectionReset->hide();
        m_indicators.protectionResetTimer->stop();
        return;
    }
    m_indicators.protectionResetValue->setText(QString::number(left, 'g', 6));
}

void MainWindow::Steps<area::Online>::doneBannerGet(MainWindow &mw, const QString &text)
{
    mw.m_requests.finish(RelayRequests::Banner, true, text);
    mw.m_session.setBannerText(text);
    mw.m_dialogs.accessLevels->setBannerText(text);
}
