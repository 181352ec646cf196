#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "devicelink/tunedeskprotocol.h"
#include "operation/recordhost.h"
#include "pages/pageevents.h"
#include "pages/pagehost.h"
#include "paramdb/guidescription.h"
#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"
#include "relayrequests.h"
#include "centralarea.h"
#include "liveedit.h"
#include "logiceditors.h"
#include "openpackage.h"
#include "packagefetch.h"
#include "relaysession.h"
#include "relaywrite.h"
#include "scriptrun.h"
#include "settingsfile/relayseries.h"
#include "settingsfile/settingspackage.h"
#include "settingsfile/writedialog.h"
#include "shell/base/colorsettings.h"
#include "shell/base/mainwindowservices.h"
#include "shortcutlist.h"
#include "statusindicators.h"
#include "windowdialogs.h"
#include "windowoptions.h"

#include <model/goosesettings.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVector>

#include <functional>
#include <memory>

class AboutDialog;
class CompareDialog;
class ProjectDialog;
class SGCopyDialog;
class DataThread;
class DatabaseClient;
class ErrorDialog;
class ExportSettings;
class KxsGenerator;
class LogicHandler;
class SignalLocator;
class WarningDialog;
class Group;
class PrintSelector;
class TabViewMain;
class ViewPrinter;
class QAbstractButton;
class QCheckBox;
class QStackedWidget;
class QComboBox;
class QFileDialog;
class QLabel;
class QParallelAnimationGroup;
class QProgressDialog;
class QPropertyAnimation;
class QPushButton;
class QSplashScreen;
class QThread;
class QTranslator;
class QUrl;
class QVBoxLayout;
class RecordFetcher;
class DeviceListDialog;
class SettingsDialog;
class Ui_MainWindow;

namespace gateway {
class BridgePanel;
}
namespace uanodepanel {
class UaNodePanel;
}
namespace regmappanel {
class MbConfMapDialog;
}
namespace gatecanvas41x {
class LogicView41x;
}
namespace gatecanvas {
class LogicView;
}
namespace sclpanel {
class DomNode;
}

// The one long-lived window of Kalvento: owns the parameter database, the device thread, the
// dialogs and tools, and shows the relay's views. Subsystems add their dialogs to the dialog
// set-up of the constructor and their connections to connectSignals().
class MainWindow : public QMainWindow, public MainWindowServices, public PageHost, public RecordHost
{
    Q_OBJECT

public:
    // Sizes and indexes other parts rely on.
    static constexpr int DefaultDevicePort = RelaySession::DefaultPort;
    static constexpr int IdleTimeoutMs = RelaySession::IdleTimeoutMs;

    // Where the device list listens for relay announcements; windows made afterwards use it.
    // Tests move it to a free port and leave the network interfaces alone.
    static void setDeviceDiscovery(quint16 port, bool joinInterfaces);

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    Ui_MainWindow *form() const { return ui; }
    ParamDatabase &paramDatabase() override { return paramDb; }
    GuiDescription &guiDescriptionReader() override { return guiDescription; }
    bool isOnline() const override { return m_session.isOnline(); }
    bool isFileOpen() const override { return m_package.isFileOpen(); }
    bool isLiveEdit() const override { return m_live.liveEdit; }
    // The pages' value cache.
    DatabaseClient *databaseClient() const override { return dbClient.get(); }
    PageEvents *pageEvents() override { return &pageEventsHub; }
    int showUacSetting() const override;
    bool allowScrollSetting() const override { return m_options.allowScrollCb; }
    bool systemColorsSetting() const override { return m_options.useSystemColors; }

    QThread *deviceThread() const { return m_deviceThread; }
    DataThread *dataThread() const { return worker; }
    int port() const { return m_options.devicePort; }

    // The application style sheet for the current colours.
    QString styleSheetFor() const;

    // The translation files of an edition: six lists (program, gateway panel, IEC 61850 panel,
    // Modbus register-map panel, older logic editor, newer logic editor), indexed by language.
    static QList<QStringList> translationListsFor(int edition);

    // True when something is connected to the action's triggered signal: only such a command is
    // ever enabled.
    static bool isAnswered(const QAction *action);

    // Removes `path` and everything below it; entries named "projects" only when `removeProjects`.
    static bool removeDirectory(const QString &path, bool removeProjects);

    // The dialogs and panels.
    WindowDialogs &dialogs() { return m_dialogs; }
    const WindowDialogs &dialogs() const { return m_dialogs; }
    RecordFetcher *records() const { return recordFetcher; }
    // The session with the relay: link, addresses, access level, banner, fresh reads.
    RelaySession &session() { return m_session; }
    // The connection bar, the safe-mode mark and the pending protection reset.
    StatusIndicators &indicators() { return m_indicators; }
    // The settings: port, refresh, colours, language, folders.
    const WindowOptions &options() const { return m_options; }
    // Live edit and the logic editors.
    LiveEdit &live() { return m_live; }
    LogicEditors &logicEditors() { return m_logicEditors; }
    // The commissioning script, the relay's own package and the restore, and the writes.
    ScriptRun &script() { return m_script; }
    PackageFetch &fetch() { return m_fetch; }
    RelayWrite &relayWrite() { return m_write; }
    // Firmware-update state the session and reporting follow; set by the firmware update.
    void setFirmwareUpdateRunning(bool running) { m_session.setFirmwareUpdateRunning(running); }

    // Text helpers of the relay's escaped strings.
    static QString fixString(QString text);
    static QString unescapeHexBytes(QString text);

    // The package's text members in the work directory (mainwindowpackagefiles.cpp).
    QString readDrecConfig() override;
    QString readLogicFile() override;
    QString readLogicDetails();
    // Reads logic.txt; false (reported) when it exists but cannot be read. A missing one is empty.
    bool readLogicText(QString *text);
    bool hasLogicDetails() const;
    bool writeDrecConfig(const QString &text) override;
    bool saveLogicFile(const QString &text) override;

    // The page widgets and the page on screen (mainwindowviews.cpp).
    QString dateFormat() const override;
    void registerViewWidget(QWidget *widget) override;
    QString activeViewPath() const override { return m_central.viewPath; }
    void setActiveViewPath(const QString &path) override { m_central.viewPath = path; }
    QList<QTreeWidgetItem *> eventSequenceNumbers(int block) override;
    PageGraph *createGraph(QWidget *parent, std::shared_ptr<GraphStruct> graph) override;

    // The page builder (mainwindowviews.cpp): the side bar and the pages of the GUI description.
    void loadMenuStructure();
    void createViewWidget(std::shared_ptr<ItemStruct> element, QWidget *page) override;
    Group *createGroupWidget(QWidget *parent, std::shared_ptr<GroupStruct> record, bool contentEnabled);
    QString currentViewPath() const override { return m_central.buildPath; }
    void setCurrentViewPath(const QString &path) override { m_central.buildPath = path; }
    void registerViewList(QStackedWidget *stack) override;
    void switchStackPage(const QString &name, int index, bool hidden) override;
    void addPrintItem(const QString &key, const QString &text) override;
    void stepLoadProgress(int level, int entries) override;
    QColor textShadowColor() const override;
    PrintSelector *printSelector() const { return m_dialogs.printSelector; }
    void resetCentralView();
    // The pages, the side bar, the page on screen and its refresh.
    CentralArea &central() { return m_central; }
    const CentralArea &central() const { return m_central; }

    // Logic files of the editors, the signal locator and the settings text (mainwindowlogic.cpp).
    LogicHandler *logicHandler() const { return logicFiles.get(); }
    // The signals the locator offers (the logic editor's inputs, then its outputs), and none.
    void setSignalLocatorNames(const QStringList &names);
    void clearSignalLocator();
    // The export and import without their file dialogs; the same reports.
    bool exportSettingsTo(QString fileName);
    bool importSettingsFrom(const QString &fileName);

    // ---- Relay requests (mainwindowrequests.cpp) ----
    using RequestWait = RelayRequests::Wait;
    // The wait for a request of `kind` armed just before it was emitted (RelayRequests::waitFor).
    RequestWait waitForRequest(RelayRequests::Kind kind, int requestTimeoutMs);
    // The requests the window waits on, their answers and the limits of the waits.
    RelayRequests &requests() { return m_requests; }

    // ---- Package member readers (mainwindowmembers.cpp): what they keep is the open package's ----
private:
    void loadCidFile();
    void loadGatewayConfig();
    void loadTimeZoneFile();
    void loadTimerConfig();
    void fillDigitalInputs();

public:
    // ---- Configuration uploads (mainwindowuploads.cpp) ----
public slots:
    // The panels' sends: the text goes to a temporary file that is uploaded and then applied.
    void sendGatewayToRelay(const QString &text);
    void sendOpcuaConfig(const QString &text);
    // The OPC UA server's private key and certificate: super user only, encrypted link only.
    void sendOpcuaCertificates(const QString &keyFile, const QString &certificateFile);
    void purgeOpcuaCertificates();
    // The Modbus register map: "mb.cfg" as it is, "mbd.cfg" after the firmware test.
    void modbusConfigUploadRequested(const QString &path);
    void updateMimic(const QString &filename);
    void setTimers(const QString &filename);
    void setTimeZone(const QString &timezone, bool save_only);
    // The time zone kept across a firmware update ("fwtmp/timezone.txt").
    void setTimeZoneFW();
    // Answers with activeStagesSelected: a name is active when its value is 1.
    void answerActiveStages(const QStringList &names);
    void doneCryptoFile(bool success) { m_requests.finish(RelayRequests::CryptoFile, success); }

signals:
    void activeStagesSelected(const QVector<bool> &active);

private:
    // Uploads a file; a failure is reported.
    bool uploadOrReport(const QString &path);
    // Writes `text` as the work directory's `name`, uploads it and emits `request` (of `kind`) with
    // the name only after a successful upload; the file is gone afterwards in every case.
    void sendTemporaryFile(const QString &name, const QString &text, RelayRequests::Kind kind,
        void (MainWindow::*request)(const QString &));
    // Installs or removes one crypto file and waits for the relay's answer.
    bool runCryptoRequest(const std::function<void()> &request);
    bool mayChangeOpcuaKeys();

public:
public slots:
    void connectDevice() override;
    void connectDevice(const QString &ip) override;
    // Connects to `ip` at `port` (the configured port when 0).
    void connectDevice(const QString &ip, int port);
    void forceConnect();
    void setStatusText(const QString &text) override;
    void showErrorMessage(const QString &message, int type = 0) override;
    void setProgress(int value);
    void progressReset();
    void showConnectionInfo();
    void updateDeviceInfo();

    // Relay requests.
    void writeParam(const QStringList &names, const QStringList &values, int wizard = 0);
    void writeValues(const QStringList &names, const QStringList &values);
    void writeIdxParam(db_param_handle_t idx, const QString &value);
    void protectionReset();
    void clearDrRecord(int index);
    void reconfComSettings();
    void syncTime();
    void executeLinuxCmd(const QString &command);
    QList<QString> getFreshData(const QList<db_param_handle_t> &handles) override;
    QStringList getFreshData(const QStringList &names);
    void receiveFreshData(const QList<QString> &data);
    QString readFirmwareVersion();
    uint readMinToolVersion();
    bool uploadFile(const QString &filename);
    bool uploadFileContent(std::shared_ptr<QByteArray> content, const QString &filename);
    bool downloadFile(const QString &filename, dbs_file_id_type containingFolder, const QString &saveFilePath);
    void takeEvents(const QList<db_event_t> &events);
    void irfSlot(int value);
    void diagSlot(uint value);
    void emitSaved() override { emit savedSignal(); }
    // Change marks of the logic and the recorder configuration.
    void logicModified() override { m_package.markLogicModified(); }
    void drModified() override { m_package.markDrecModified(); }
    // Replaces a text member named by the timer dialog; only a plain member name is written.
    bool saveFileTxt(const QString &filename, const QString &data);
    // Replaces the logic script and its details from a settings import.
    bool updateLogicData(const QString &logic, const QString &details);
    // Side-bar buttons, tab changes and the pop-out window of a group.
    void clickedButton();
    void viewChanged(int index);
    void popOutGroup(std::shared_ptr<GroupStruct> record);
    // Refreshes the visible page unless a refresh runs.
    void updateView() override;
    void emitSetMenu(const QString &filename) { emit setMenuSignal(filename); }
    void emitValids() { emit validsSignal(); }
    void emitSetSubset(const QString &filename) { emit setSubset(filename); }
    void emitSetLanguageFile() { emit setLanguageFile(); }

    // The device link's answers to the requests the window waits on, into the request table
    // (mainwindowrequests.cpp). The change marks of the logic and the recorder configuration go
    // only when the relay accepted them.
    void doneDrec(bool success);
    void doneIEC61850() { m_requests.finish(RelayRequests::Iec61850); }
    void doneFileTransfer(bool success) { m_requests.finish(RelayRequests::FileTransfer, success); }
    void doneFileFind(const QString &filename) { m_requests.finish(RelayRequests::FileFind, true, filename); }
    void doneFileRemove(bool success) { m_requests.finish(RelayRequests::FileRemove, success); }
    void doneGateway() { m_requests.finish(RelayRequests::Gateway); }
    void doneOpcua() { m_requests.finish(RelayRequests::Opcua); }
    void doneIEC103() { m_requests.finish(RelayRequests::Iec103); }
    void doneIEC104() { m_requests.finish(RelayRequests::Iec104); }
    void doneDnp() { m_requests.finish(RelayRequests::Dnp); }
    void doneModbusConfig() { m_requests.finish(RelayRequests::ModbusConfig); }
    void doneBannerSet() { m_requests.finish(RelayRequests::Banner); }
    void doneBannerGet(const QString &text);
    void doneLogic(bool success);
    void doneMimic() { m_requests.finish(RelayRequests::Mimic); }
    void doneValues() { m_requests.finish(RelayRequests::Values); }
    void writeParamComplete() { m_session.setFwParamWritePending(false); }

    // Access-level session, safe mode and protection reset.
    int getUAClevel();
    void setAccessLevel(bool isOnline = true);
    void updateUacSettings();
    void restartIdleTimer();
    void idleTimerHandler();
    void closeUAC();
    void waitUACEnd() { m_session.setUacWaiting(false); }
    void updateBannerText();
    void checkSafeMode();
    void toggleSafeMode();
    void resetPendingSlot(double value);
    void protectionTimeout();
    void resetErrors() { m_session.setErrorsSuppressed(false); }
    void setShortCuts();
    void resetSettings();
    void setLanguage();
    void sidebarMinimizeClicked();
    void showAboutTuneDesk();
    void setOnlineMode(bool online);
    void showSettings(int tabIndex = -1);
    void applySettings();
    void deleteOldFiles();

    // Disturbance records, their index and the relay's logs (mainwindowrecords.cpp).
    void getDR();
    void getDRSlot();
    void getDrNSlot();
    void updateDrInfo();
    void getGeneralLog();
    void getAuditLog();
    // The event files of the open package (mainwindowrecords.cpp): the timer inputs, "alarms.txt"
    // and "events.txt" for the alarm and event-list dialogs; the stored event history for the event
    // widget.
    void loadEventList();
    void loadEventHistory();
    // Logic files, signal locator and settings text (mainwindowlogic.cpp).
    void exportSettings();
    void importSettings();
    void showSignalLocator();

    // ---- Signal names and live edit (mainwindowliveedit.cpp) ----
public slots:
    // Copies the user texts of the relay's signals into their names and the event texts, then
    // hands the signal lists to the logic editors and the signal locator.
    void updateTrans() override;
    // Follows the live-edit check box: asks before switching on, then reads the relay's texts.
    void liveEditActivate();
    // Whether the open settings file may be edited live on the connected relay.
    void allowLiveEdit(bool allow);

public:
    // Reads the relay's GOOSE subscription settings of the inputs in use (fresh in live edit) for
    // the IEC 61850 panel.
    void enterLiveEdit();
    // A parameter's handle by its name as Latin-1; 0 when the relay has no such parameter.
    db_param_handle_t paramHandle(const QString &name) const;

    // ---- Editor and tool launchers (mainwindowlaunchers.cpp) ----
public slots:
    // Removes the output matrix's connections from the package's logic.txt.
    void clearMatrix();
    // Asks the relay for its own settings package.
    void getKxs();
    void launchKXviewer();
    void showRelayDocumentation();
    void showSupportPage();
    // The one-page and the tabbed logic editor on the logic page; opening one closes the other,
    // asking first when it holds changes that are not saved.
    void showGateCanvas();
    void showGateCanvasNew();

public:
    // Shows the editor actions of the loaded package's relay series; the package loader calls it
    // once the package's values are in the cache.
    RelaySeries::Series applyRelaySeries();
    // The record viewer program: the viewer executable beside this program unless it names an
    // absolute path.
    static QString viewerProgram();
    // Takes what the logic editor shows as saved: the logic handling calls it after loading the
    // package's logic into the editor and after saving the editor's logic into the package.
    void markLogicSaved();
    // Whether the logic editor shows changes that are not saved in the package.
    bool hasUnsavedLogic();
    // Clears and deletes both logic editors, as closing the package does.
    void discardLogicEditors();

signals:
    void updateTransSignal();
    // Entering live edit: one block of the package's values to read from the relay.
    void readValueBlockSignal(int tag, const QList<db_param_handle_t> &handles);
    // The output matrix's connections were removed from logic.txt; its page reloads.
    void matrixCleared();

public:
    // ---- end of signal names, live edit and launchers ----

    // ---- Printing (mainwindowprint.cpp) ----
public slots:
    // The page on screen, the pages ticked in the print selection, and the page's parameters by
    // internal name with their current values.
    void printActiveView();
    void printSelectedView();
    void printActiveParams();

    // ---- The settings package: open, load, save, close (mainwindowpackage.cpp) ----
public slots:
    // Unpacks a package into the work directory and loads it; with `tmp` into "fwtmp", not
    // loaded (with `fw` the work directory keeps its files).
    void openFile(const QString &filePath, bool tmp = false, bool fw = false);
    // File > Open: closes the loaded package with the question, then opens the chosen one.
    void showFileDialogOpen();
    // The second half of File > Open, for a package chosen elsewhere (the settings-file
    // generator's "open now?"): the loaded package is closed with the question first; false when
    // the user kept it.
    bool openChosenFile(const QString &filePath);
    // Unpacks the members named by `member` (a name or pattern) of an archive into "fwtmp".
    void extractPackageMember(const QString &zipFile, const QString &member);
    // Unpacks a whole archive into `destination` and returns when done; true when unpacked.
    bool unzip(const QString &zipFile, const QString &destination);
    void readZip();
    void zipFinished(bool ok);
    // The main archiver's job ended with `state` (0, or 7-Zip's exit code, or -1).
    void endZip(int state);
    // Save and Save As: true when the package was saved, false when cancelled or failed.
    bool showFileDialogSave();
    bool showFileDialogSaveAs();
    // Unloads the package, with the question when `showMsg`; false when it was kept.
    bool closeFile(bool showMsg = true);
    // The panels' own members into the work directory.
    void saveCidToPackage(const sclpanel::DomNode *root);
    void saveGatewayToPackage(const QString &text);
    void saveOpcuaToPackage(const QString &text);

public:
    // The package's state and steps, and the window's side of it.
    SettingsPackage *package() const { return settingsPackage; }
    OpenPackage &openPackage() { return m_package; }

private:
    void setupPackage();
    void loadPackage();
    bool loadPackageTexts();
    // The package's optional members into their panels and dialogs, in loading order
    // (mainwindowpackagemembers.cpp).
    void loadPackageMembers();
    void setLoadedActions();
    void unloadPackage();
    void setNoPackageActions();
    // fileOpen of the package and of the window together.
    void setPackageState(int state);
    bool packTo(const QString &target, bool saveAs);
    // The close and exit questions: "Save", "Save As..", "Don't Save", "Cancel".
    SettingsPackage::CloseChoice askToSave(const QString &text);
    // The exit question with a package loaded; true when the program may end.
    bool closeFileForExit();
    void showPackageError(const QString &text);
    bool writePackageMember(const QString &name, const QString &text);
    // True (and said so) while a package is being loaded.
    bool refusedWhileLoading();

    SettingsPackage *settingsPackage = nullptr;

public:
    // ---- end of the settings package ----
    // ---- Writing to the relay (mainwindowwrite.cpp) ----
public slots:
    // Uploads the chosen parts of the package one by one and asks the relay to apply each.
    void write(QList<WriteDialog::Commands> commands);
    // Writes only the changed values (and the changed logic and recorder configuration) after the
    // user confirmed them.
    void writeSettings();

public:

private:
    void setupWrite();
    void connectWrite();
    QString memberPath(const QString &name) const;
    bool hasMember(const QString &name) const;
    // Uploads a package member; a failure is reported.
    bool sendMember(const QString &name);
    // The same for an optional member: false without a word when the package has none.
    bool sendPresentMember(const QString &name);
    // False when the link dropped during the wait; a time-out is reported and counts as ended.
    bool waitForWrite(RelayRequests::Kind kind, int requestTimeoutMs, const QString &what);
    bool settleAfterSettings();
    // One command of the write; false once the link is gone.
    bool writeCommand(WriteDialog::Commands command);
    void writeLogicPart();
    bool writeDrecPart();

public:
    // ---- end of writing to the relay ----

signals:
    void connectSignal(const QString &ip, int port);
    void settingsChanged();
    void savedSignal();
    void logicSentSignal();
    void translationChanged();

    // Requests to the device link.
    void sendFileContent(std::shared_ptr<QByteArray> content, const QString &filename);
    void sendFile(const QString &filename);
    void receiveFile(const QString &filename, dbs_file_id_type containingFolder, const QString &saveFilePath);
    void findFile(const QString &extension, dbs_file_id_type containingFolder);
    void removeFile(const QString &filename, dbs_file_id_type containingFolder);
    void executeBoxScript(const QString &filename);
    void setCryptoFile(tunedesk_crypto_file_type_t fileType, const QString &filename);
    void removeCryptoFile(tunedesk_crypto_file_type_t fileType);
    void readEventsSignal(int count, int seq, bool reverse);
    void writeSettingsSignal(const QString &file);
    void setupLogicSignal(const QString &file);
    void writeDrecSignal(const QString &file);
    void setupMimicSignal(const QString &file);
    void packKxsSignal(const QString &filename);
    void getDRSignal();
    // The record fetcher's own requests for the record list and a chosen record.
    void requestRecordList();
    void requestRecord(int index);
    void resetSettingsSignal();
    void writeParamSignal(const QList<QString> &names, const QList<QString> &values, int wizard);
    void executeLinuxCommandSignal(const QString &command);
    void syncTimeSignal(Uint32 secs, Uint32 msecs);
    void clearIdxSignal();
    void validsSignal();
    void setSubset(const QString &filename);
    void setLanguageFile();
    void setMenuSignal(const QString &filename);
    void readFreshDatasignal(const QList<QString> &names);
    void readFreshDatalIdxSignal(const QList<db_param_handle_t> &handles);
    void getUACsignal();
    void closeUACsignal();
    void writeIdxSignal(const QList<db_param_handle_t> &handles, const QList<QString> &values, bool reconf);
    void tzSignal(const QString &filename);
    void setLanSignal(const QString &filename);
    void setAlarms(const QString &filename);
    void setTimersSignal(const QString &filename);
    void setModbusConf(const QString &filename);
    void setIEC61850(const QString &filename);
    void setBanner(const QString &banner);
    void getBanner();
    void setModbusGatewayConfig(const QString &filename);
    void setOpcuaConfig(const QString &filename);
    void setIEC103(const QString &filename);
    void setIEC104(const QString &filename);
    void setDnp(const QString &filename);

    // What the event files gave, in the order the dialogs take it; a file that does not open gives
    // no signal.
    void timerInputsLoaded(const QStringList &names, const QStringList &texts);
    void alarmSelectionLoaded(const QStringList &alarms, const QStringList &popups);
    void eventDefinitionsLoaded(const QStringList &definitions);
    void eventHistoryLoaded(const QList<db_event_t> &events);

    // Printing: a view's widgets are about to be laid out.
    void printingView(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyEdition();
    void readStoredLanguage();
    void createWorkDirectory();
    QString newWorkDirectory(const QString &folder) const;
    void readSettings();
    void loadColorTheme();
    void registerMetaTypes();
    void loadTranslators(bool report);
    void setupDialogs();
    void buildMainLayout();
    void setInitialActionStates();
    // Enables a menu command only when it is answered; disables it otherwise.
    void setCommandEnabled(QAction *action, bool enabled);
    void disableUnansweredCommands();
    void connectSignals();
    void retranslateConnectionBar();
    void showDeviceError(int level, const QString &text);
    void updateConnectionSecurity();
    void addToHistory(const QString &address);
    void refreshViews();
    // The registered widgets named by the view path: visibility rules, and with `refresh` values.
    void updateViewWidgets(bool refresh);
    TabViewMain *newTabView(QWidget *page, std::shared_ptr<ItemStruct> element);
    void buildIconView(QWidget *page, std::shared_ptr<ItemStruct> element);
    void buildTabViewMain(QWidget *page, std::shared_ptr<ItemStruct> element);
    void buildTabViewList(QWidget *page, std::shared_ptr<ItemStruct> element);
    void buildSelectBlock(QWidget *page, std::shared_ptr<BlockInputStruct> record);
    void buildTabs(TabViewMain *tabs, QWidget *page, std::shared_ptr<ItemStruct> element);
    void buildGroupPage(QWidget *page, std::shared_ptr<ItemStruct> element);
    void advanceProgress(int entries);
    void saveOfflineEdits();
    void setNetworkActionsEnabled(bool enabled);
    // Sends one fresh read and waits for its own answer; false on time-out or a dropped link.
    bool freshRequest(const std::function<void()> &send, int timeoutMs, QList<QString> *result);
    bool runTransfer(const std::function<void()> &start);
    bool saveTextFile(const QString &path, const QString &text);
    // Logic files, signal locator and settings text (mainwindowlogic.cpp).
    void setupLogicTools();
    void connectLogicTools();
    // Hands the logic editor just created to the logic handler and loads the package's logic into it.
    void attachLogicEditor();
    // Takes the editor's logic as saved once a rebuilt diagram has settled in its place.
    void markLogicSavedWhenSettled();

    // Records and logs (mainwindowrecords.cpp): the fetcher's side of the window.
    void setupRecords();
    int downloadDrFiles();
    bool fileTransferCapable() const override;
    int relayAccessLevel() const override;
    QString recordsFolder() const override { return m_options.drFilesPath; }
    QString workFolder() const override;
    QString findRelayFile(const QString &extension, dbs_file_id_type folder) override;
    bool downloadRelayFile(const QString &name, dbs_file_id_type folder, const QString &path) override;
    bool removeRelayFile(const QString &name, dbs_file_id_type folder) override;
    void discardRelayFile(const QString &name, dbs_file_id_type folder) override;
    void writeRelayParameters(const QStringList &names, const QStringList &values) override;
    void requestNextRecord() override { emit getDRSignal(); }
    bool prepareRecordList() override;
    bool prepareRecord(int index) override;
    // Sends a record-list or chosen-record request and waits for the device link's answer.
    bool askForRecordFile(const std::function<void()> &send);
    int fetchOverFtp(FtpFetch what) override;
    QWidget *dialogParent() override { return this; }

    // Signal names, live edit and launchers.
    void connectLiveEditAndLaunchers();
    // Reads every value of the package from the relay into the cache, in blocks, with a progress
    // dialog; false (reported, nothing taken) on a time-out, a dropped link or a cancel.
    bool readPackageFromRelay();
    void updateLogicSignalLists();
    void updateSignalLocatorSignals();
    // The edition (1 or 2) of the SCL file in the IEC 61850 panel; 2 while none is loaded.
    int iec61850FileEdition() const;
    // Hands the GOOSE settings read back to the IEC 61850 panel.
    void setGooseSubscriptionInfo(const sclpanel::GooseSettings &settings);
    // The live values of the signals the logic editors use, from the value cache.
    void updateLogicViewSignals();
    void updateLogicView41xSignals();
    // The values the cache holds for these signals, in order; empty when it holds no list for them.
    QList<QString> cachedSignalValues(const QStringList &names);
    QByteArray logicSnapshot();
    void openLogicEditor(bool tabbed);
    // Opens the page in the web browser; an empty address reports `noPageText`.
    void openWebPage(const QUrl &page, const QString &noPageText);
    // Before a logic editor replaces the other: true when that one may go.
    bool mayDiscardLogic();
    void showLogicPage();

    // Printing (mainwindowprint.cpp).
    void connectPrintCommands();
    void updatePrintCommands(bool pagesLoaded);
    QString choosePrintFile();
    // The page on screen as shown, or with `listing` its parameters by internal name.
    void printActive(bool listing);
    // Prints every view widget of `path` into the open document as the next view.
    void printView(ViewPrinter &layout, const QString &path);
    void printHeader(ViewPrinter &layout, QWidget *widget, bool lists);
    void printWidgetContent(ViewPrinter &layout, QWidget *widget);
    // "Could not write" when a document failed, else "Print complete." when `announce`.
    void reportPrint(bool written, const QString &fileName, bool announce);

    // Members in construction order.
    GuiDescription guiDescription;
    ParamDatabase paramDb;
    Ui_MainWindow *ui;
    std::unique_ptr<DatabaseClient> dbClient; // created in the dialog set-up; not a Qt child
    PageEvents pageEventsHub;

    // State.

    // Objects created by the constructor (Qt parent: the window, unless noted).
    QThread *m_deviceThread = nullptr;
    DataThread *worker = nullptr; // no parent: deleted when the device thread finishes
    RecordFetcher *recordFetcher = nullptr;
    // Logic files, signal locator and settings text (mainwindowlogic.cpp).
    std::unique_ptr<LogicHandler> logicFiles; // not a Qt child

    // The relay requests the window waits on, and the session with the relay.
    RelayRequests m_requests;
    RelaySession m_session;
    // The window's side of the open settings package.
    OpenPackage m_package;
    // The pages, the side bar and the page on screen.
    CentralArea m_central;
    // The connection bar, the safe-mode mark and the pending protection reset.
    StatusIndicators m_indicators;
    // The dialogs and panels.
    WindowDialogs m_dialogs;
    // The settings: port, refresh, colours, language, folders.
    WindowOptions m_options;
    LiveEdit m_live;
    LogicEditors m_logicEditors;
    ScriptRun m_script;
    PackageFetch m_fetch;
    RelayWrite m_write;

public:
    // ---- The relay's own package and default CID, the restore after a firmware update
    // (mainwindowfetch.cpp, mainwindowrestore.cpp) ----
    // The relay has made its package (`made` false: it refused): fetch it for whoever asked.
    void getKxsSlot(bool made);
    // Fetches the package from the relay's folder 3 over the device protocol; false on every
    // failure (reported), true once it is stored (and, in the settings-files folder, whatever the
    // open question was answered).
    bool downloadSettingsPackage();
    // Fetches the relay's default CID into the work directory as "SERVER.CID".
    void loadDefaultCid();
    // Writes the backup in the work directory's "fwtmp" back into the relay after a firmware
    // update; true when every step went through.
    bool writeAllSettingsFW();

private:
    static quint16 s_discoveryPort;
    static bool s_discoveryJoinInterfaces;

    // Package comparison, project editor and setting-group copy (mainwindowtools.cpp).
public:

private:
    void setupFileTools();
    // Hands the tools the folders of the settings; the project folder follows the work directory.
    void updateFileTools();

    // ---- Commissioning scripts and the settings-file generator (mainwindowscript.cpp) ----
public:
    // The file chosen in runScript(): a ".scr" is executed here, anything else sent as a box script.
    void runScriptFile(const QString &path);

public slots:
    void runScript();
    void executeScript(QStringList commands);
    void validsSlot(QString validate);
    void menuSetSlot();
    void showKxsGenerator();

private:
    void setupScriptTools();
    void connectScriptTools();
    enum class ScriptCleanup { Full, Reset, Stop };
    void failScript(const QString &text, ScriptCleanup cleanup);
    bool runScriptCommand(const QStringList &tokens, int line);
    bool waitScriptRequest(int limitMs);
    bool unpackScriptMember(const QString &zip, const QString &member);
    void scriptUnpackEnded(bool ok);

    // The relay's own package and the restore.
    void connectFetch();
    // The fetch over whichever transport the relay offers; false when it failed.
    bool fetchSettingsPackage();
    void reportFetchError(const QString &text);
    // The local name the package takes in `folder`; empty when the user's folder cannot take it.
    QString packageTarget(const QString &folder, const QString &relayName);
    // Receives `relayName` into a new file in the target's folder, tests it and puts it in the
    // target's place; the relay's file goes only then. False (reported) when it failed.
    bool receivePackage(const QString &relayName, const QString &target);
    void offerToOpen(const QString &path);
    // One request of the restore: emitted, then waited for; false when refused, unanswered or the link went.
    bool restoreRequest(const QString &label, int code, const std::function<void()> &request);
    bool restoreFile(const QString &path);
    bool restoreRelayMode(const QString &mode);
};

#endif // MAINWINDOW_H
