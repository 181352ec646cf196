#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "devicelink/tunedeskprotocol.h"
#include "firmware/firmwarehost.h"
#include "mimic/mimichost.h"
#include "mimic450/carouseldata.h"
#include "operation/disettings.h"
#include "operation/operationhost.h"
#include "operation/recordhost.h"
#include "pages/logicfileindex.h"
#include "pages/pageevents.h"
#include "pages/pagehost.h"
#include "paramdb/guidescription.h"
#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"
#include "settingsfile/relayseries.h"
#include "settingsfile/writedialog.h"
#include "base/mainwindowservices.h"
#include "wizard/wizardhost.h"

// The window's areas, each in its own header; they compile only through this one.
#include "centralarea.h"
#include "linkrequests.h"
#include "liveedit.h"
#include "logiceditors.h"
#include "mimic450editor.h"
#include "openpackage.h"
#include "packagefetch.h"
#include "relayrequests.h"
#include "relaysession.h"
#include "relaywrite.h"
#include "scriptrun.h"
#include "statusindicators.h"
#include "windowdialogs.h"
#include "windowoptions.h"

#include <QMainWindow>
#include <QVector>

#include <memory>

class DataThread;
class DatabaseClient;
class Group;
class LogicHandler;
class QStackedWidget;
class QThread;
class RecordFetcher;
class SettingsPackage;
class Ui_MainWindow;
class ViewPrinter;
namespace sclpanel {
class DomNode;
}

// The one long-lived window of Kalvento: owns the parameter database and the device thread, shows
// the relay's pages and wires the subsystems to the device link; the subsystems compute. Its state
// is kept by area, each area a class of its own header (the members at the end). A new subsystem
// keeps its window-side state in an area or behind its own host interface, its steps beside its
// code (Steps), its dialogs in the set-up of the constructor and its connections in
// connectSignals().
class MainWindow : public QMainWindow, public MainWindowServices, public PageHost, public RecordHost,
                   public MimicHost, public WizardHost, public FirmwareHost, public OperationHost
{
    Q_OBJECT

public:
    static constexpr int DefaultDevicePort = RelaySession::DefaultPort;
    static constexpr int IdleTimeoutMs = RelaySession::IdleTimeoutMs;
    static void setDeviceDiscovery(quint16 port, bool joinInterfaces);

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;
    // ---- The areas and what the window owns ----
    RelayRequests &requests() { return m_requests; }
    LinkRequests &linkRequests() { return m_linkRequests; }
    RelaySession &session() { return m_session; }
    OpenPackage &openPackage() { return m_package; }
    CentralArea &central() { return m_central; }
    const CentralArea &central() const { return m_central; }
    StatusIndicators &indicators() { return m_indicators; }
    WindowDialogs &dialogs() { return m_dialogs; }
    const WindowDialogs &dialogs() const { return m_dialogs; }
    const WindowOptions &options() const { return m_options; }
    LiveEdit &live() { return m_live; }
    LogicEditors &logicEditors() { return m_logicEditors; }
    Mimic450Editor &mimic450Editor() { return m_mimic450; }
    ScriptRun &script() { return m_script; }
    PackageFetch &fetch() { return m_fetch; }
    RelayWrite &relayWrite() { return m_write; }
    Ui_MainWindow *form() const { return m_ui; }
    QThread *deviceThread() const { return m_deviceThread; }
    DataThread *dataThread() const { return m_worker; }
    RecordFetcher *records() const { return m_recordFetcher; }
    SettingsPackage *package() const { return m_settingsPackage; }
    LogicHandler *logicHandler() const { return m_logicFiles.get(); }
    // The print selection, its entries listed from the loaded description on this first call.
    PrintSelector *printSelector();
    int port() const { return m_options.devicePort; }
    // ---- What the pages read (PageHost) ----
    ParamDatabase &paramDatabase() override { return m_paramDb; }
    GuiDescription &guiDescriptionReader() override { return m_guiDescription; }
    bool isOnline() const override { return m_session.isOnline(); }
    bool isFileOpen() const override { return m_package.isFileOpen(); }
    bool isLiveEdit() const override { return m_live.liveEdit; }
    DatabaseClient *databaseClient() const override { return m_dbClient.get(); }
    PageEvents *pageEvents() override { return &m_pageEventsHub; }
    int showUacSetting() const override;
    bool allowScrollSetting() const override { return m_options.allowScrollCb; }
    bool systemColorsSetting() const override { return m_options.useSystemColors; }
    // ---- Start-up, settings and helpers (mainwindow.cpp) ----
    QString styleSheetFor() const;
    static bool isAnswered(const QAction *action);
    static bool removeDirectory(const QString &path, bool removeProjects);
    static QString fixString(QString text);

public slots:
    void resetSettings();
    void setLanguage();
    void sidebarMinimizeClicked();
    void showAboutTuneDesk();
    void showSettings(int tabIndex = -1);
    void applySettings();
    void deleteOldFiles();
    // ---- The link, the requests to the relay and the access level (mainwindowonline.cpp) ----
    void connectDevice() override;
    void connectDevice(const QString &ip) override;
    void connectDevice(const QString &ip, int port);
    void forceConnect() override;
    void setOnlineMode(bool online);
    void setStatusText(const QString &text) override;
    void showErrorMessage(const QString &message, MessageKind kind = MessageKind::Warning) override;
    // A member or file that could not be written, whichever editor or step wrote it: one kind of
    // failure, told as an error (what it was to hold is not kept).
    void reportSaveFailure(const QString &message);
    void setProgress(int value) override;
    void showConnectionInfo();
    void updateDeviceInfo();
    void writeParam(const QStringList &names, const QStringList &values, int wizard = 0) override;
    void writeValues(const QStringList &names, const QStringList &values);
    void writeIdxParam(db_param_handle_t idx, const QString &value) override;
    // Reads the rear panel's slots from the value cache, then shows the panel.
    void showRearDialog();
    void protectionReset();
    void clearDrRecord(int index);
    void reconfComSettings();
    // Asks before the relay's stored events are erased.
    void clearEventBuffer();
    void syncTime();
    void executeLinuxCmd(const QString &command) override;
    QList<QString> getFreshData(const QList<db_param_handle_t> &handles) override;
    QStringList getFreshData(const QStringList &names) override;
    QString readFirmwareVersion() override;
    uint readMinToolVersion() override;
    bool uploadFile(const QString &filename) override;
    bool uploadFileContent(std::shared_ptr<QByteArray> content, const QString &filename) override;
    bool downloadFile(const QString &filename, dbs_file_id_type containingFolder, const QString &saveFilePath);
    void takeEvents(const QList<db_event_t> &events);
    void emitSaved() override { emit saved(); }
    void emitSetMenu(const QString &filename) override { emit m_linkRequests.setMenu(filename); }
    void emitValids() override { emit m_linkRequests.requestValids(); }
    void emitSetSubset(const QString &filename) override { emit m_linkRequests.setSubset(filename); }
    void emitSetLanguageFile() override { emit m_linkRequests.setLanguageFile(); }
    int getUAClevel();
    void restartIdleTimer();
    void idleTimerHandler();
    void closeUAC();
    void updateBannerText();
    void toggleSafeMode();
    void resetPendingSlot(double value);
    void protectionTimeout();
    void resetErrors() { m_session.setErrorsSuppressed(false); }
    // ---- The device link's answers, into the request table (mainwindowrequests.cpp) ----
    void doneDrec(bool success);
    void doneLogic(bool success);

public:
    using RequestWait = RelayRequests::Wait;
    RequestWait waitForRequest(RelayRequests::Kind kind, int requestTimeoutMs);
    // ---- The pages, the side bar and the page on screen (mainwindowviews.cpp) ----
    QString dateFormat() const override;
    void registerViewWidget(QWidget *widget) override;
    QString activeViewPath() const override { return m_central.viewPath; }
    void setActiveViewPath(const QString &path) override { m_central.viewPath = path; }
    QList<QTreeWidgetItem *> eventSequenceNumbers(int block) override;
    PageGraph *createGraph(QWidget *parent, std::shared_ptr<GraphStruct> graph) override;
    void loadMenuStructure();
    void createViewWidget(std::shared_ptr<ItemStruct> element, QWidget *page) override;
    QString currentViewPath() const override { return m_central.buildPath; }
    void setCurrentViewPath(const QString &path) override { m_central.buildPath = path; }
    void registerViewList(QStackedWidget *stack) override;
    void switchStackPage(const QString &name, int index, bool hidden) override;
    void addPrintItem(const QString &key, const QString &text) override;
    void stepLoadProgress(int level, int entries) override;
    QColor textShadowColor() const override;
    void resetCentralView();

public slots:
    void clickedButton();
    void updateView() override;
    // ---- The settings package: open, load, save, close (mainwindowpackage*.cpp) ----
    void openFile(const QString &filePath, bool tmp = false, bool fw = false) override;
    bool openChosenFile(const QString &filePath);
    void extractPackageMember(const QString &zipFile, const QString &member);
    bool unzip(const QString &zipFile, const QString &destination);
    bool showFileDialogSave();
    bool showFileDialogSaveAs();
    bool closeFile(bool showMsg = true);
    // Whether anything of the open package is not in its file: a value, a member written since it was
    // loaded or saved, or an editor's work that no member holds yet.
    bool hasUnsavedWork();
    void saveCidToPackage(const sclpanel::DomNode *root);
    void saveGatewayToPackage(const QString &text);
    void saveOpcuaToPackage(const QString &text);
    void logicModified() override { m_package.markLogicModified(); }
    void drModified() override { m_package.markDrecModified(); }
    bool saveFileTxt(const QString &filename, const QString &data);
    bool updateLogicData(const QString &logic, const QString &details);

public:
    QString readDrecConfig() override;
    QString readLogicFile() override;
    LogicFileIndex *logicFileIndex() override;
    QString readLogicDetails();
    bool readLogicText(QString *text) override;
    bool hasLogicDetails() const;
    bool writeDrecConfig(const QString &text) override;
    bool saveLogicFile(const QString &text) override;

public slots:
    // ---- Configuration uploads (mainwindowuploads.cpp) ----
    void sendGatewayToRelay(const QString &text);
    // The IEC 61850 panel's document: written as the work directory's "tmp.CID", uploaded and applied;
    // the control model and edition parameters follow once the relay confirmed it.
    void sendCidToRelay(const sclpanel::DomNode *root);
    void sendOpcuaConfig(const QString &text);
    void sendOpcuaCertificates(const QString &keyFile, const QString &certificateFile);
    void purgeOpcuaCertificates();
    void modbusConfigUploadRequested(const QString &path);
    void updateMimic(const QString &filename);
    void setTimers(const QString &filename);
    void setTimeZone(const QString &timezone, bool save_only);
    void setTimeZoneFW() override;
    void answerActiveStages(const QStringList &names);
    // ---- Writing to the relay (mainwindowwrite.cpp) ----
    void write(QList<WriteDialog::Commands> commands);
    void writeSettings();
    // ---- Records, logs and the package's event files (mainwindowrecords.cpp) ----
    void getDR();
    void getDRSlot();
    void updateDrInfo();
    void getGeneralLog();
    void getAuditLog();
    void loadEventList();
    void loadEventHistory();
    // ---- The FTP connection and browser (mainwindowoperation.cpp) ----
    // Connects the FTP dialog to `host` (empty: the relay the window last connected to) unless it
    // already is; 0 when connected.
    int ensureFtpConnected(const QString &host = QString());
    // ---- Logic files, the signal locator and the settings text (mainwindowlogic.cpp) ----
    void showSignalLocator();

public:
    // The carousel designers' lists from the package's description, and carousel.xml into the 450-series
    // designer (mainwindowcarousel.cpp).
    void fillCarouselLists();
    void setCarouselDesignerLists();
    void load450Carousel();
    void setSignalLocatorNames(const QStringList &names);
    void clearSignalLocator();
    bool exportSettingsTo(QString fileName);
    bool importSettingsFrom(const QString &fileName);
    // ---- Signal names and live edit (mainwindowliveedit.cpp) ----
    void enterLiveEdit();
    db_param_handle_t paramHandle(const QString &name) const override;
    // The older mimic's readings (mainwindowmimic.cpp): a parameter's descriptor, the value cache's texts.
    const db_param_desc_t *paramDescriptor(db_param_handle_t handle) const override;
    QList<QString> cachedValues(const QList<db_param_handle_t> &handles) override;
    // The older mimic editor's side: the GUI description's measurement items and mimic file, errors.
    QStringList mimicMeasurementItems() override;
    MimicDescription readMimicFile(const QString &path) override;
    void reportMimicError(const QString &message) override;
    void reportMimicSaveFailure(const QString &message) override { reportSaveFailure(message); }

public slots:
    void updateTrans() override;
    void allowLiveEdit(bool allow);
    // ---- The logic editors and the launchers (mainwindowlaunchers.cpp) ----
    void clearMatrix();
    void getKxs() override;
    void launchKXviewer();
    void showRelayDocumentation();
    void showSupportPage();
    void showGateCanvas();
    void showGateCanvasNew();
    // Builds the older-series mimic editor on the first central page when none exists, and shows it.
    void showMimicEditor();
    // The 450-series mimic editor on its central page, built first when the package has none.
    void showMimic450Editor();

    // ---- The setting wizards' wiring (mainwindowwizards.cpp) ----
    // The transformer wizard's window (made at start-up), then the disclaimer over it.
    void showTrafoWizard();
    // The motor wizard's window, made on first use; no disclaimer. Live edit is switched off first.
    void showMotorWizard();
    // The generator wizard's window (made and wired on the first call), then the disclaimer over it.
    void showGeneratorWizard();

public:
    QWidget *wizardParent() override { return this; }
    RelaySeries::Series applyRelaySeries();
    static QString viewerProgram();
    void markLogicSaved();
    bool hasUnsavedLogic();
    void discardLogicEditors();
    // ---- The relay's own package and default CID, the restore after a firmware update
    // (mainwindowfetch.cpp, mainwindowrestore.cpp) ----
    void getKxsSlot(bool made);
    bool downloadSettingsPackage();
    void loadDefaultCid();
    bool writeAllSettingsFW() override;
    // ---- Commissioning scripts and the settings-file generator (mainwindowscript.cpp) ----
    void runScriptFile(const QString &path);
    // ---- The firmware update and the update check (mainwindowfirmware.cpp) ----
    FirmwareDialog *firmwareDialog() const { return m_dialogs.firmware; }

public slots:
    // ---- Printing (mainwindowprint.cpp): the page on screen, the pages ticked, the page's parameters ----
    void printActiveView();
    void printSelectedView();
    void printActiveParams();

signals:
    void connectToRelay(const QString &ip, int port);
    void settingsChanged();
    void saved();
    void logicSent();
    void translationChanged();
    void liveValuesRead();
    // The output matrix's connections were removed from logic.txt; its page reloads.
    void matrixCleared();
    void activeStagesSelected(const QVector<bool> &active);
    // What the event files gave; a file that does not open gives no signal.
    void timerInputsLoaded(const QStringList &keys, const QStringList &names);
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
    // The first names of a list, one a line, and how many more: for messages that stay within the screen.
    static QString listedNames(const QStringList &names);
    // Empties the print selection, also of the entries still to list.
    void clearPrintSelection();
    // The record fetcher's side of the window (RecordHost, mainwindowrecords.cpp).
    bool fileTransferCapable() const override;
    int relayAccessLevel() const override;
    QString recordsFolder() const override { return m_options.drFilesPath; }
    QString workFolder() const override;
    QString findRelayFile(const QString &extension, dbs_file_id_type folder) override;
    bool downloadRelayFile(const QString &name, dbs_file_id_type folder, const QString &path) override;
    QString downloadNotStoredReason() const override { return m_requests.answer(RelayRequests::FileTransfer); }
    bool removeRelayFile(const QString &name, dbs_file_id_type folder) override;
    void discardRelayFile(const QString &name, dbs_file_id_type folder) override;
    void writeRelayParameters(const QStringList &names, const QStringList &values) override;
    void requestNextRecord() override { emit m_linkRequests.requestDr(); }
    bool prepareRecordList() override;
    bool prepareRecord(int index) override;
    int fetchOverFtp(FtpFetch what) override;
    QWidget *dialogParent() override { return this; }
    // The firmware dialog's side of the window and its device link (FirmwareHost, mainwindowfirmware.cpp).
    bool linkConnected() const override;
    QString relayAddress() const override;
    void setAutoReconnect(bool on) override;
    void setCriticalPaused(bool paused) override;
    void setFirmwareUpdateRunning(bool running) override;
    void setFwParamWritePending(bool pending) override;
    bool fwParamWritePending() const override;
    void clearConnectingMark() override;
    void getKxsIntoFirmwareFolder() override;
    int fetchUacFileOverFtp() override;
    QString localLinkAddress() const override;
    void downloadPrintenvOverFtp() override;
    bool applyProtocolFile(const QString &filename, const std::function<void()> &request) override;
    // The operation dialogs' side of the window (OperationHost, mainwindowoperation.cpp).
    DataThread *deviceLink() const override { return m_worker; }
    QStringList recordableMeasurements() override;
    void writeParameter(const QString &name, const QString &value) override;
    QStringList readFreshValues(const QStringList &names) override { return getFreshData(names); }
    void showRecording(bool shown) override;
    QString temporaryFolder() const override;
    int readAccessLevel() override { return getUAClevel(); }
    void closeAccessSession() override { closeUAC(); }
    void restartSessionTimer() override { restartIdleTimer(); }
    bool sendBanner(const QString &text) override;
    void readBanner() override { updateBannerText(); }
    Qt::TimeSpec eventTimeSpec() const override;
    QString settingFilesFolder() const override { return m_options.settingFilesPath; }
    bool readingEventBacklog() const override { return m_session.eventsBackwards(); }
    void restartEventBacklog() override { m_session.startEventReading(); }
    QString lastAddress() const override;
    bool overwriteSettingsFile(const QString &name) override;
    QString otherSettingsFilePath(const QString &suggested) override;
    bool closeSettingsFile() override { return closeFile(true); }
    void openSettingsFile(const QString &path) override { openFile(path, false, false); }

    // Each area's set-up (from the constructor) and wiring (from connectSignals()).
    void setupPackage();
    void setupWrite();
    void connectWrite();
    void connectUploads();
    void setupLogicTools();
    void connectLogicTools();
    void setupRecords();
    void connectLiveEditAndLaunchers();
    void connectPrintCommands();
    void setupFileTools();
    void setupScriptTools();
    void setupFirmware();
    void setupCarousels();
    void connectFirmware();
    void setupOperation();
    void setupTimers();
    void connectOperation();
    void setupHmiView();
    void connectScriptTools();
    void connectFetch();
    void setupWizards();
    void connectWizards();
    // A wizard's write that cannot go out: its window hears at once that it failed, and why.
    void failWizardWrite(int wizard, const QString &reason);
    // A wizard's write that did not go to the relay (offline, into the package) has ended.
    void finishWizardWrite(int wizard, bool success);
    // Before the program ends: each wizard window with unsaved edits asks; false when the user stays.
    bool wizardsAllowExit();
    // The wizard windows follow the link's state.
    void setWizardsOnline(bool online);
    void connectSignals();

    // The window's own steps that its other files or its wiring call by name.
    void setCommandEnabled(QAction *action, bool enabled);
    void setNetworkActionsEnabled(bool enabled);
    // Builds the 450-series mimic editor for the open package, in place of any earlier one.
    void setupMimic450();
    // Builds the page of `path` and those that hold it, where they were left to be built late.
    void buildPagesOf(const QString &path);
    void loadPackageMembers();
    bool closeFileForExit();
    void updateLogicSignalLists();
    void updateSignalLocatorSignals();
    void updateLogicViewSignals();
    void updateLogicView41xSignals();
    void updatePrintCommands(bool pagesLoaded);
    void updateFileTools();

    // Every other step lives beside its code in mainwindow<area>.cpp, as a specialization of Steps
    // with a tag of that file's own: an area adds steps without adding to this header.
    template<class Area> struct Steps;

    static quint16 s_discoveryPort;
    static bool s_discoveryJoinInterfaces;

    // Members in construction order (Qt parent: the window, unless noted).
    SettingsPackage *m_settingsPackage = nullptr;
    GuiDescription m_guiDescription;
    ParamDatabase m_paramDb;
    Ui_MainWindow *m_ui;
    std::unique_ptr<DatabaseClient> m_dbClient; // created in the dialog set-up; not a Qt child
    PageEvents m_pageEventsHub;
    QThread *m_deviceThread = nullptr;
    DataThread *m_worker = nullptr; // no parent: deleted when the device thread finishes
    RecordFetcher *m_recordFetcher = nullptr;
    std::unique_ptr<LogicHandler> m_logicFiles; // not a Qt child
    std::unique_ptr<LogicFileIndex> m_logicIndex; // logic.txt for the block selectors, made when first asked
    // The areas.
    RelayRequests m_requests; // the relay requests the window waits on
    LinkRequests m_linkRequests; // the requests to the device link, as signals to its thread
    RelaySession m_session; // the link, addresses, access level, banner, fresh reads
    OpenPackage m_package; // the window's side of the open package
    CentralArea m_central; // the pages, the side bar, the page on screen and its refresh
    StatusIndicators m_indicators; // the connection bar, the safe-mode mark, the protection reset
    WindowDialogs m_dialogs; // the dialogs and panels
    WindowOptions m_options; // port, refresh, colours, language, folders
    LiveEdit m_live; // live edit and the GOOSE settings read back
    LogicEditors m_logicEditors; // the logic editors and the signal names of the locator
    Mimic450Editor m_mimic450; // the 450-series mimic editor of the open package
    ScriptRun m_script; // the commissioning script
    PackageFetch m_fetch; // the fetch of the relay's package and the restore
    RelayWrite m_write; // the writes to the relay
};

#endif // MAINWINDOW_H
