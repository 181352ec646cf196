/*
 * Builds the main window, keeps its stored options and ends it in good order. The constructor
 * calls the static start-up steps in an order they depend on: stream types before the first
 * settings read, dialogs before readSettings() fills them, all signal connections before the
 * device thread starts. Options live in m_options with a second copy in the settings dialog;
 * readSettings() fills both from QSettings, and applySettings() carries the dialog's values back
 * and stores them. The work directory follows the temporary folder and is removed in closeEvent(),
 * which also stops the device thread.
 */
#include "mainwindow.h"
#include "programresources.h"

#include "aboutdialog.h"
#include "devicelink/datathread.h"
#include "devicelink/devicelistdialog.h"
#include "errordialog.h"
#include "firmware/checkforupdates.h"
#include "graphs/hmiview.h"
#include "mimic450/carouseldesigner.h"
#include "operation/diconfigurator.h"
#include "operation/recorddialog.h"
#include "operation/timerdialog.h"
#include "pages/databaseclient.h"
#include "pages/pagesresources.h"
#include "protocolmaps/dnpdialog.h"
#include "protocolmaps/iec103map.h"
#include "protocolmaps/iec104map.h"
#include "protocolmaps/modbusmap.h"
#include "protocolmaps/spamap.h"
#include "settingsdialog.h"
#include "storedsettings.h"
#include "settingsfile/logichandler.h"
#include "settingsfile/printselector.h"
#include "settingsfile/settingspackage.h"
#include "settingsfile/workfolders.h"
#include "base/appglobals.h"
#include "base/dialogkeys.h"
#include "warningdialog.h"
#include "wizard/wizardcontroller.h"
#include "wizard/wizardresources.h"
#include "wizard/writelistingwindow.h"

#include <mbconfmapdialog.h>
#include <bridgepanel/panel/bridgepanel.h>
#include <sclpanel/panel/sclpanel.h>
#include <uanodepanel.h>
#include "ui_mainwindow.h"

#include <QApplication>
#include <QBitmap>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QParallelAnimationGroup>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSpacerItem>
#include <QSplashScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>

namespace area {
// Stays an incomplete type: it serves only as the tag that picks the specialisation of
// MainWindow::Steps below. As a member of MainWindow that specialisation may use the window's
// private members, which its static functions reach through mw.
struct StartUp;
}

// The steps of building the window.
template<> struct MainWindow::Steps<area::StartUp>
{
    static void applyEdition(MainWindow &mw);
    static void readStoredLanguage(MainWindow &mw);
    static QString newWorkDirectory(const QString &folder);
    static void createWorkDirectory(MainWindow &mw);
    static void registerMetaTypes();
    static void loadTranslators(MainWindow &mw, bool report);
    static void setupDialogs(MainWindow &mw);
    static void setInitialActionStates(MainWindow &mw);
    static void disableUnansweredCommands(MainWindow &mw);
    static void retranslateConnectionBar(MainWindow &mw);
    static void buildMainLayout(MainWindow &mw);
    // Return and Enter in the owned dialogs press no button the user did not choose.
    static void guardDialogKeys(MainWindow &mw);
    static void loadColorTheme(MainWindow &mw);
    static void readSettings(MainWindow &mw);
    static void setApplicationStyleSheet(const QString &sheet);
    // The narrow side bar: its device texts and button names hidden, its lamps and pictures kept.
    static void setSidebarCompact(MainWindow &mw, bool compact);
    static void setShortCuts(MainWindow &mw);
};

namespace {
// What the check of the settings files found, told once the window can show it.
QStringList &settingsFileMessages()
{
    // Made on the first call and kept for the program's life. The constructor puts the findings in
    // before any dialog exists; readSettings() takes them out and clears the list, so a second
    // window would not tell them again.
    static QStringList messages;
    return messages;
}
} // namespace

// Needs a running QApplication, because qApp receives the event filter and the style sheet. Moving
// a step means checking what it reads: most of them use members that an earlier step has set.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(new Ui_MainWindow)
{
    // The stored colour theme and shortcuts are read back only if their stream types are known
    // when the settings file is first parsed, which the stored language below already does.
    Steps<area::StartUp>::registerMetaTypes();
    // Before any QSettings parses the settings files: a value there that does not read whole would
    // stop the program inside Qt's reader. What was set aside is told with the other stored values.
    settingsFileMessages() = StoredSettings::checkFiles(makerName(), productName());
    // The images and the built-in root certificate live in static libraries; make sure the linker keeps them.
    registerProgramResources();
    // Installed on the application and not on the window, so that keys and mouse moves in a dialog
    // also reach eventFilter() and restart the idle timer.
    qApp->installEventFilter(this);
    m_ui->setupUi(this);
    m_options.sidebarMinimized = false;

    // Loads st_0.png to st_3.png, so the list index equals the number in the file name.
    // buildMainLayout() calls first() on the list, which must not be empty by then.
    for (int level = 0; level < 4; ++level)
        m_indicators.accessLevelImages << QPixmap(QStringLiteral(":/images/st_%1.png").arg(level));

    // Comes before loadTranslators(), which walks the translation lists that this step chooses for
    // the edition.
    Steps<area::StartUp>::applyEdition(*this);
    Steps<area::StartUp>::readStoredLanguage(*this);

    // Defaults for a program with nothing stored. readSettings() overwrites them one by one, and a
    // value that is missing there leaves the default in force.
    m_options.gaugeType = 0;
    m_options.allowScrollCb = false;
    m_options.hTabsOnly = true;
    m_options.compressedMode = true;
    // Both texts are taken before a translator is installed. retranslateConnectionBar() renews
    // them, together with the button that shows one of them, when the language change arrives.
    m_indicators.connectText = tr("Connect");
    m_indicators.disconnectText = tr("Disconnect");

    static const char *const splashImages[] = {":/images/splash.png", ":/images/lumo_splash.png",
                                               ":/images/orvo_splash.png", ":/images/splash.png",
                                               ":/images/halvex_splash.png"};
    // The edition's number is the index, held within the five entries by qBound(): -1 would give
    // entry 0 and 7 would give entry 4, so an unknown edition still gets a picture.
    const QPixmap splashImage(QString::fromLatin1(splashImages[qBound(0, edition(), 4)]));
    m_dialogs.splash = new QSplashScreen(QPixmap());
    m_dialogs.splash->setPixmap(splashImage);
    // The mask cuts the splash window to the picture's shape. A picture that did not load is null
    // and has no mask to give.
    if (!splashImage.isNull())
        m_dialogs.splash->setMask(splashImage.mask());
    m_dialogs.splash->show();

    setAcceptDrops(true);
    // Without this, a right-click would bring up QMainWindow's own menu for hiding tool bars, and
    // the tool bar here carries the menu bar and the connection controls.
    setContextMenuPolicy(Qt::PreventContextMenu);

    Steps<area::StartUp>::createWorkDirectory(*this);
    // In milliseconds, since the value goes to refreshTimer's setInterval(). The stored
    // "ud_interval" replaces it in readSettings().
    m_options.updateInterval = 3000;
    m_central.currentViewButton = -1;
    m_options.devicePort = DefaultDevicePort;

    Steps<area::StartUp>::loadTranslators(*this, false);
    Steps<area::StartUp>::loadColorTheme(*this);

    // The device link's worker moves to this thread; the thread runs once the wiring is done.
    m_deviceThread = new QThread(this);
    m_deviceThread->setObjectName(QStringLiteral("DeviceThread"));
    // Made without a parent, because Qt refuses to move an object that has one to another thread.
    // It gets the window's parameter database before the move, while no other thread can be using
    // it.
    m_worker = new DataThread(false);
    m_worker->setParamDatabase(&m_paramDb);
    m_worker->moveToThread(m_deviceThread);
    // A wait for a request ends when the window went offline or the device link lost the link.
    m_requests.setLinkCheck([this] { return isOnline() && m_worker->isConnected(); });

    // After the worker is made, since the database client takes its pointer, and before
    // readSettings(), which writes the stored values straight into the dialogs.
    Steps<area::StartUp>::setupDialogs(*this);
    Steps<area::StartUp>::readSettings(*this);
    // The stored theme is read now: the front panel's off colour follows it from the start.
    m_dialogs.hmiView->setColorSettings(&m_options.colorSettings);
    setupTimers();
    Steps<area::StartUp>::loadTranslators(*this, true);
    // After readSettings(), so that the folder swept is the stored one and workDirectory() already
    // names the directory that must be spared.
    deleteOldFiles();

    // buildMainLayout() appends its widgets to this widget's layout, so both must exist before it
    // runs. The menu bar goes in first and so stands leftmost.
    m_indicators.toolBar = new QWidget(this);
    auto *toolBarLayout = new QHBoxLayout(m_indicators.toolBar);
    toolBarLayout->setContentsMargins(0, 0, 0, 0);
    m_ui->toolBar->addWidget(m_indicators.toolBar);
    toolBarLayout->addWidget(m_ui->menuBar);
    Steps<area::StartUp>::buildMainLayout(*this);

    m_ui->progressBar->hide();
    setMinimumHeight(height() + 50);
    setMinimumWidth(width());

    // addWidget() makes the stacked widget the parent of each page, which then deletes it. The
    // pages keep the order in which setupDialogs() made them.
    for (QWidget *page : qAsConst(m_central.centralPages))
        m_ui->stackedWidget->addWidget(page);
    m_ui->menuBar->raise();

    Steps<area::StartUp>::setInitialActionStates(*this);
    // The panels stay windows of their own, owned by the main window.
    m_dialogs.sclPanel = new sclpanel::SclPanel;
    // setParent() with a parent alone would clear the window flag and embed the panel in the main
    // window. Handing its own flags back keeps it a separate window; the two panels below are
    // treated alike.
    m_dialogs.sclPanel->setParent(this, m_dialogs.sclPanel->windowFlags());
    m_dialogs.gatewayPanel = new gateway::BridgePanel;
    m_dialogs.gatewayPanel->setKxsActionsEnabled(false);
    m_dialogs.gatewayPanel->setParent(this, m_dialogs.gatewayPanel->windowFlags());
    m_dialogs.opcuaPanel = new uanodepanel::UaNodePanel;
    m_dialogs.opcuaPanel->setKxsActionsEnabled(false);
    m_dialogs.opcuaPanel->setParent(this, m_dialogs.opcuaPanel->windowFlags());
    m_ui->actionDNP_SA->setVisible(false);
    m_central.centralMode = -1;

    // Has no parent, so the destructor deletes it. A range from 0 to 0 makes the bar show activity
    // without a percentage.
    m_dialogs.transferProgress = new QProgressDialog(tr("Transfering file. Please wait..."), tr("Cancel"), 0, 0);
    // A new QProgressDialog starts a timer that shows it by itself after a few seconds. reset()
    // stops that timer, so the dialog appears only when it is asked for.
    m_dialogs.transferProgress->reset();
    // Removes the close button from the title bar. With the cancel button taken out below as well,
    // the dialog offers no button that ends the wait.
    m_dialogs.transferProgress->setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint);
    m_dialogs.transferProgress->setStyleSheet(styleSheet());
    m_dialogs.transferProgress->setCancelButton(nullptr);
    m_dialogs.transferProgress->setModal(true);
    m_dialogs.transferProgress->hide();

    connectSignals();
    Steps<area::StartUp>::guardDialogKeys(*this);
    // Must follow connectSignals(): a command counts as answered by the connections it has at this
    // moment, so a check made earlier would disable commands that are wired there.
    Steps<area::StartUp>::disableUnansweredCommands(*this);
    m_deviceThread->start(QThread::InheritPriority);

    // The animations must exist before the end of the constructor, where a stored narrow side bar
    // calls sidebarMinimizeClicked(). Both limit a maximum size, so the layout narrows or widens
    // the frames step by step.
    m_central.sidebarSizeAnimation = new QPropertyAnimation(m_ui->frame_Info, "maximumSize", this);
    m_central.sidebarWidthAnimation = new QPropertyAnimation(m_ui->frame_buttonFrame, "maximumWidth", this);
    m_central.sidebarAnimationGroup = new QParallelAnimationGroup(this);
    m_central.sidebarAnimationGroup->addAnimation(m_central.sidebarSizeAnimation);
    m_central.sidebarAnimationGroup->addAnimation(m_central.sidebarWidthAnimation);
    // The device texts come back once the side bar has its width again: shown while it grows,
    // they would be cut off.
    connect(m_central.sidebarAnimationGroup, &QAbstractAnimation::finished, this, [this] {
        // The group also finishes after shrinking. sidebarMinimizeClicked() has set the flag to
        // the new state when it starts the group, so here it tells the two ends apart.
        if (!m_options.sidebarMinimized)
            Steps<area::StartUp>::setSidebarCompact(*this, false);
    });

    // After readSettings(), since the key sequences are read from the settings dialog, which has
    // the stored ones by now.
    Steps<area::StartUp>::setShortCuts(*this);
    setOnlineMode(false);

    // The window is not shown before the constructor returns: finishing on it would only wait
    // (a second) for it to appear. main's own splash stays until the window is shown.
    m_dialogs.splash->close();
    delete m_dialogs.splash;
    m_dialogs.splash = nullptr;

    // sidebarMinimizeClicked() toggles. To end up narrow the flag is first turned to false: the
    // call then takes the shrinking branch and sets it to true again. Calling it with the flag
    // still true would widen the bar.
    if (m_options.sidebarMinimized) {
        m_options.sidebarMinimized = false;
        sidebarMinimizeClicked();
    }
}

// Return presses no button the user did not choose in any dialog the window owns. The plain
// settings dialog keeps OK as its natural default; Qt's file dialogs keep their own keys.
void MainWindow::Steps<area::StartUp>::guardDialogKeys(MainWindow &mw)
{
    // The settings dialog goes first because it is the one with an exempt button. Once guarded it
    // is passed over by the loop below, which would otherwise guard it with no exemption.
    if (mw.m_dialogs.settings) {
        auto *box = mw.m_dialogs.settings->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        DialogKeys::guard(mw.m_dialogs.settings, box ? box->button(QDialogButtonBox::Ok) : nullptr);
    }
    // findChildren() searches all levels below the window, so dialogs owned by other dialogs are
    // included. The DI settings dialog is added by hand, as the destructor also deletes it by
    // hand; a dialog made after this call has to be guarded where it is made.
    QList<QDialog *> dialogs = mw.findChildren<QDialog *>();
    dialogs << mw.m_dialogs.diSettings;
    for (QDialog *dialog : qAsConst(dialogs)) {
        if (dialog && !DialogKeys::isGuarded(dialog) && !qobject_cast<QFileDialog *>(dialog))
            DialogKeys::guard(dialog);
    }
}

// The device thread ends before anything is deleted, because its worker holds a pointer to the
// window's parameter database. After closeEvent() the thread has already finished and wait()
// returns at once.
MainWindow::~MainWindow()
{
    m_deviceThread->quit();
    m_deviceThread->wait();
    delete m_dialogs.transferProgress;
    delete m_dialogs.updateCheck;
    delete m_dialogs.trafoWizardController;
    delete m_dialogs.hmiView;
    delete m_dialogs.diSettings;
    // Frees just the structure of pointers. The widgets and actions it points to are children of
    // the window and go with it.
    delete m_ui;
}

// Unwanted commands are hidden, not deleted, so setInitialActionStates() and setShortCuts() can go
// on addressing them in each edition. A hidden action does not react to its shortcut either.
void MainWindow::Steps<area::StartUp>::applyEdition(MainWindow &mw)
{
    mw.m_options.translationLists = WindowOptions::translationListsFor(edition());
    const auto hideAll = [](std::initializer_list<QAction *> actions) {
        for (QAction *action : actions)
            action->setVisible(false);
    };
    const auto setIcons = [&mw](const QString &path) {
        mw.m_ui->actionAboutTuneDesk->setIcon(QIcon(path));
        mw.m_ui->actionLaunch_KXviewer->setIcon(QIcon(path));
    };
    // An edition without a case of its own keeps the form's icons and all its commands. Lumo,
    // Varda and Salvint set an icon and hide the same three commands; Salvint and Orvo lose the
    // wizard as well.
    switch (edition()) {
    case EditionLumo:
        setIcons(QStringLiteral(":/images/lumo.png"));
        hideAll({mw.m_ui->actionCheck_For_Updates, mw.m_ui->actionOpenSupport, mw.m_ui->actionKX_400_Documentation});
        break;
    case EditionOrvo:
        setIcons(QStringLiteral(":/images/orvo.png"));
        hideAll({mw.m_ui->actionCheck_For_Updates, mw.m_ui->actionOpenSupport, mw.m_ui->actionKX_400_Documentation,
            mw.m_ui->actionWizard});
        break;
    case EditionVarda:
        mw.m_ui->actionAboutTuneDesk->setIcon(QIcon(QStringLiteral(":/images/vardalogo03.png")));
        mw.m_ui->actionLaunch_KXviewer->setIcon(QIcon(QStringLiteral(":/images/varda_viewer.png")));
        hideAll({mw.m_ui->actionCheck_For_Updates, mw.m_ui->actionOpenSupport, mw.m_ui->actionKX_400_Documentation});
        mw.m_ui->line->setStyleSheet(QStringLiteral("background-color: #8d8d8d;"));
        mw.m_ui->line_2->setStyleSheet(QStringLiteral("background-color: #8d8d8d;"));
        break;
    case EditionSalvint:
        setIcons(QStringLiteral(":/images/salvint.png"));
        hideAll({mw.m_ui->actionCheck_For_Updates, mw.m_ui->actionOpenSupport, mw.m_ui->actionKX_400_Documentation,
            mw.m_ui->actionWizard});
        break;
    default:
        break;
    }
}

// Reads this one value ahead of readSettings(), because the translators are loaded before the
// dialogs are built and the dialogs take their texts while being built. Text that is no number
// becomes 0 and then passes through validLanguage() like any other index.
void MainWindow::Steps<area::StartUp>::readStoredLanguage(MainWindow &mw)
{
    mw.m_options.languageIndex = 0;
    QSettings settings(makerName(), productName());
    settings.beginGroup(QStringLiteral("SettingsDialog"));
    if (settings.contains(QStringLiteral("lanidx"))) {
        mw.m_options.languageIndex = mw.m_options.validLanguage(settings.value(QStringLiteral("lanidx")).toInt());
    }
}

// The work directory holds the unpacked settings package: a new, private folder, locked while the
// program runs (see WorkFolders).
QString MainWindow::Steps<area::StartUp>::newWorkDirectory(const QString &folder)
{
    return WorkFolders::create(folder);
}

// The three paths are defaults that readSettings() may replace. A work directory is made at once
// all the same, so workDirectory() names a folder from here on; if another temporary folder is
// stored, readSettings() exchanges it.
void MainWindow::Steps<area::StartUp>::createWorkDirectory(MainWindow &mw)
{
    const QString dataLocation = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    mw.m_options.tempPath = dataLocation + QLatin1String("/tmp");
    // Creates missing parent folders too, and counts as success when the folder is already there,
    // as on later starts. It has to precede the creation of a work directory inside it.
    QDir().mkpath(mw.m_options.tempPath);
    mw.m_options.settingFilesPath = dataLocation + QLatin1String("/SettingFiles");
    mw.m_options.drFilesPath = dataLocation + QLatin1String("/DRFiles");
    setWorkDirectory(newWorkDirectory(mw.m_options.tempPath));
}

// A queued signal to or from the device thread copies its arguments by type name. For an
// unregistered type Qt prints a warning and the call does not arrive, so a new argument type in
// LinkRequests belongs in this list.
void MainWindow::Steps<area::StartUp>::registerMetaTypes()
{
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<QList<db_event_t>>("QList<db_event_t>");
    qRegisterMetaType<QList<db_param_handle_t>>("QList<db_param_handle_t>");
    qRegisterMetaType<QList<QString>>("QList<QString>");
    // Registered under the alias, because setRelayTime() is declared with Uint32 and Qt looks the
    // type up by the name written in the signal.
    qRegisterMetaType<quint32>("Uint32");
    qRegisterMetaType<tunedesk_fb_rsp_v1_t>("tunedesk_fb_rsp_v1_t");
    qRegisterMetaType<tunedesk_fb_rsp_v2_t>("tunedesk_fb_rsp_v2_t");
    qRegisterMetaType<ShortcutList>("ShortcutList");
    qRegisterMetaType<ColorSettings>("ColorSettings");
    qRegisterMetaType<Qt::Key>("Qt::Key");
    qRegisterMetaType<DataThread::ErrorLevel>("DataThread::ErrorLevel");
    qRegisterMetaType<dbs_file_id_type>("dbs_file_id_type");
    qRegisterMetaType<std::shared_ptr<QByteArray>>("std::shared_ptr<QByteArray>");
    qRegisterMetaType<tunedesk_crypto_file_type_t>("tunedesk_crypto_file_type_t");
    // The stream operators let QSettings write these two types and read them back. applySettings()
    // stores them as "shortcuts_new" and "colors".
    qRegisterMetaTypeStreamOperators<ShortcutList>("ShortcutList");
    qRegisterMetaTypeStreamOperators<ColorSettings>("ColorSettings");
}

// The constructor calls this twice: first with report off, before the dialogs are made, so that
// their texts come out translated; then with report on, after readSettings(), when a missing file
// can be shown to the user.
void MainWindow::Steps<area::StartUp>::loadTranslators(MainWindow &mw, bool report)
{
    const bool create = mw.m_options.translators.isEmpty();
    for (int i = 0; i < mw.m_options.translationLists.size(); ++i) {
        // Translators are made in the first call alone and reused afterwards. Translator i belongs
        // to list i, and applySettings() relies on that pairing.
        if (create)
            mw.m_options.translators << new QTranslator(&mw);
        const QStringList &list = mw.m_options.translationLists.at(i);
        // A list that has no entry for the language falls back to its first file: with index 3 and
        // a list of two files, entry 0 is loaded. An empty list gives an empty name.
        const QString file = list.value(mw.m_options.languageIndex, list.value(0));
        if (mw.m_options.translators.at(i)->load(file, QString()))
            QCoreApplication::installTranslator(mw.m_options.translators.at(i));
        else if (report)
            mw.showErrorMessage(tr("Could not load language: %1").arg(file), MessageKind::Warning);
    }
}

quint16 MainWindow::s_discoveryPort = DeviceListDialog::DiscoveryPort;
bool MainWindow::s_discoveryJoinInterfaces = true;

// Where the device list listens for relay announcements; windows made afterwards use it.
// Tests move it to a free port and leave the network interfaces alone.
void MainWindow::setDeviceDiscovery(quint16 port, bool joinInterfaces)
{
    s_discoveryPort = port;
    s_discoveryJoinInterfaces = joinInterfaces;
}

// Runs once. What is made here with the window as parent is deleted by it. The parameter database
// must be handed to the GUI description and the maps from m_paramDb itself, since they are to work
// on the same data as the worker.
void MainWindow::Steps<area::StartUp>::setupDialogs(MainWindow &mw)
{
    mw.m_dialogs.packageFile = new QFileDialog(&mw);
    // The relay's GUI description reads into the window's own parameter database.
    mw.m_guiDescription.setDatabase(&mw.m_paramDb);
    // The one value cache of the pages; the window wires it to the device link.
    mw.m_dbClient = std::make_unique<DatabaseClient>(&mw, mw.m_worker);
    mw.m_dialogs.packageFile->resize(mw.m_dialogs.packageFile->width() + 50, mw.m_dialogs.packageFile->height());
    mw.m_dialogs.packageFile->setSidebarUrls(
        {QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)),
            QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))});

    mw.m_central.refreshTimer = new QTimer(&mw);
    mw.m_dialogs.errorHistory = new ErrorDialog(&mw);
    mw.m_central.progressTimer = new QTimer(&mw);
    mw.m_central.progressTimer->setSingleShot(true);
    mw.m_dialogs.warning = new WarningDialog(&mw);
    // Just the first text: resetSettings() puts its own questions into this same dialog, so code
    // that shows it has to set the text it wants beforehand.
    mw.m_dialogs.warning->setWarningText(tr(
        "You are about to exit the program.\nAny unsaved changes will be lost.\nAre you sure you want to continue?"));
    mw.m_indicators.protectionResetTimer = new QTimer(&mw);
    mw.m_dialogs.settings = new SettingsDialog(&mw);
    // The port and the interface choice are passed on once, here. A later setDeviceDiscovery()
    // does not reach the list of a window that already exists.
    mw.m_dialogs.deviceList = new DeviceListDialog(&mw, s_discoveryPort, s_discoveryJoinInterfaces);
    mw.m_dialogs.modbusConfigurator = new regmappanel::MbConfMapDialog(&mw);
    mw.m_dialogs.dnp = new DnpDialog(&mw.m_paramDb, &mw);
    mw.m_dialogs.iec103Map = new Iec103Map(&mw.m_paramDb, &mw);
    mw.m_dialogs.iec104Map = new Iec104Map(&mw.m_paramDb, &mw);
    mw.m_dialogs.modbusMap = new ModbusMap(&mw);
    mw.m_dialogs.spaMap = new SpaMap(&mw);
    mw.m_dialogs.printSelector = new PrintSelector(&mw);
    mw.setupLogicTools();
    mw.setupWrite();
    mw.setupScriptTools();
    mw.setupFirmware();
    mw.setupWizards();
    mw.setupCarousels();
    mw.setupOperation();
    mw.setupHmiView();

    // The central pages: older mimic editor, 450-series mimic editor, logic editor, views.
    for (int i = 0; i < 4; ++i) {
        auto *page = new QWidget(&mw);
        auto *layout = new QVBoxLayout(page);
        // The last page holds the views. It is the one page remembered by pointer, and its layout
        // is the one given a name to be found by.
        if (i == 3) {
            layout->setObjectName(QStringLiteral("mainLayout"));
            mw.m_central.viewContainer = page;
        }
        mw.m_central.centralPages << page;
    }
    mw.setupFileTools();
}

// Fills the tool bar from left to right after the menu bar: connection bar, safe mode text,
// pending protection reset, a stretching spacer and the logo. The order of the addWidget() calls
// is the order on screen.
void MainWindow::Steps<area::StartUp>::buildMainLayout(MainWindow &mw)
{
    mw.m_indicators.accessLevel = new QLabel(&mw);
    mw.m_indicators.accessLevel->setFixedSize(30, 10);
    mw.m_indicators.accessLevel->setStyleSheet(QStringLiteral("QLabel{color: #ff6633; font: 14pt;}"));
    mw.m_indicators.accessLevel->setPixmap(mw.m_indicators.accessLevelImages.first().scaled(
        mw.m_indicators.accessLevel->size(), Qt::KeepAspectRatio, Qt::FastTransformation));

    mw.m_indicators.addressBox = new QComboBox(&mw);
    mw.m_indicators.addressBox->setObjectName(QStringLiteral("ipEdit"));
    mw.m_indicators.addressBox->setFixedWidth(200);
    mw.m_indicators.addressBox->setEditable(true);
    // Return in the box starts connectDevice(). With NoInsert Qt does not also add the typed text
    // as an entry, so the list holds what is put in here or by other calls.
    mw.m_indicators.addressBox->setInsertPolicy(QComboBox::NoInsert);
    mw.m_indicators.addressBox->lineEdit()->setPlaceholderText(tr("Relay's IP"));
    // Entry 0 is the front port, entry 1 is empty and the address history follows. The width
    // calculation below relies on the front port being entry 0.
    mw.m_indicators.addressBox->addItems(
        QStringList {tr("Front Port (%1)").arg(DataThread::frontPortAddress()), QString()}
        + mw.m_session.addressHistory());
    {
        // Wide enough for the front port's entry in the bar's bold font, beside the arrow.
        QFont bold = mw.m_indicators.addressBox->font();
        bold.setBold(true);
        const int text = QFontMetrics(bold).horizontalAdvance(mw.m_indicators.addressBox->itemText(0));
        // Widens the box beyond the 200 pixels set above when the text needs it: a text of 150
        // pixels gives 210, while one of 120 gives 180 and the box stays at 200.
        mw.m_indicators.addressBox->setFixedWidth(qMax(200, text + 60));
    }

    mw.m_indicators.liveEditSwitch = new QCheckBox(&mw);
    mw.m_indicators.liveEditSwitch->setEnabled(false);
    mw.m_indicators.liveEditSwitch->setStyleSheet(QStringLiteral(
        "QCheckBox:Enabled { color: black; font: bold; }  QCheckBox:Disabled { color: #000000; font: bold; } "
        "QCheckBox::indicator:Disabled { background-color: #cccccc;}"));
    mw.m_indicators.liveEditNotAllowed = new QLabel(tr("NOT ALLOWED"), &mw);
    mw.m_indicators.liveEditNotAllowed->hide();
    mw.m_indicators.recording = new QLabel(tr("Recording..."), &mw);
    mw.m_indicators.recording->setStyleSheet(QStringLiteral("QLabel{color: #ff0000;}"));
    mw.m_indicators.recording->hide();
    mw.m_indicators.liveEditLabel = new QLabel(tr("Live Edit"), &mw);
    mw.m_indicators.connectButton = new QPushButton(mw.m_indicators.connectText, &mw);
    mw.m_indicators.connectButton->setObjectName(QStringLiteral("conButton"));

    QIcon lockIcon;
    lockIcon.addFile(QStringLiteral(":/images/lock_lv0.png"), QSize(), QIcon::Normal, QIcon::Off);
    // The same picture for the disabled state: without it Qt would draw a greyed version of the
    // lock while the button is disabled.
    lockIcon.addFile(QStringLiteral(":/images/lock_lv0.png"), QSize(), QIcon::Disabled, QIcon::Off);
    mw.m_indicators.connectionInfoLock.setIcon(lockIcon);
    mw.m_indicators.connectionInfoLock.setIconSize(QSize(20, 20));
    mw.m_indicators.connectionInfoLock.setToolTip(tr("View connection information"));
    mw.m_indicators.connectionInfoLock.setEnabled(false);

    // connectDevice() is overloaded, and the empty qOverload picks the form without arguments. The
    // button's checked state, which clicked() carries, is dropped that way.
    connect(mw.m_indicators.addressBox->lineEdit(), &QLineEdit::returnPressed, &mw,
        qOverload<>(&MainWindow::connectDevice));
    connect(mw.m_indicators.connectButton, &QPushButton::clicked, &mw, qOverload<>(&MainWindow::connectDevice));
    connect(&mw.m_indicators.connectionInfoLock, &QToolButton::clicked, &mw, &MainWindow::showConnectionInfo);

    auto *connectionBar = new QWidget(&mw);
    auto *barLayout = new QHBoxLayout(connectionBar);
    connectionBar->setFixedHeight(25);
    connectionBar->setStyleSheet(mw.styleSheetFor());
    barLayout->setContentsMargins(20, 0, 0, 0);
    // The lock button is held by value, not made with new. The layout gives it a parent, but the
    // window's members are destroyed before QWidget deletes its children, and a destroyed widget
    // leaves its parent's list, so it is not deleted twice.
    barLayout->addWidget(&mw.m_indicators.connectionInfoLock);
    barLayout->addWidget(mw.m_indicators.addressBox);
    barLayout->addWidget(mw.m_indicators.connectButton);
    barLayout->addWidget(mw.m_indicators.liveEditSwitch);
    barLayout->addWidget(mw.m_indicators.liveEditNotAllowed);
    barLayout->addWidget(mw.m_indicators.liveEditLabel);
    barLayout->addWidget(mw.m_indicators.recording);
    barLayout->addWidget(mw.m_indicators.accessLevel);
    barLayout->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Expanding));
    barLayout->setAlignment(Qt::AlignLeft);
    mw.m_indicators.toolBar->layout()->addWidget(connectionBar);

    mw.m_indicators.safeMode = new QLabel(tr("SAFE MODE"), &mw);
    mw.m_indicators.safeMode->setStyleSheet(QStringLiteral("QLabel{color: red;}"));
    mw.m_indicators.safeMode->hide();
    mw.m_indicators.toolBar->layout()->addWidget(mw.m_indicators.safeMode);

    mw.m_indicators.protectionReset = new QWidget(&mw);
    mw.m_indicators.protectionReset->setFixedHeight(25);
    auto *resetLayout = new QHBoxLayout(mw.m_indicators.protectionReset);
    resetLayout->setContentsMargins(20, 0, 0, 0);
    resetLayout->addWidget(new QLabel(tr("Protection Reset Pending:"), mw.m_indicators.protectionReset));
    mw.m_indicators.protectionResetValue = new QLabel(mw.m_indicators.protectionReset);
    mw.m_indicators.protectionResetValue->setMinimumWidth(30);
    resetLayout->addWidget(mw.m_indicators.protectionResetValue);
    mw.m_indicators.protectionResetNow = new QPushButton(tr("Reset"), mw.m_indicators.protectionReset);
    resetLayout->addWidget(mw.m_indicators.protectionResetNow);
    mw.m_indicators.toolBar->layout()->addWidget(mw.m_indicators.protectionReset);
    mw.m_indicators.protectionReset->hide();
    mw.m_indicators.toolBar->layout()->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *logo = new QLabel(&mw);
    logo->setObjectName(QStringLiteral("logoLabel"));
    logo->setFixedHeight(25);
    // A QLabel does not shrink a pixmap to fit, so the larger logos are scaled to the label's
    // fixed height of 25 pixels here.
    switch (edition()) {
    case EditionOwn:
        logo->setPixmap(QPixmap(QStringLiteral(":/images/logo_small.png")));
        break;
    case EditionLumo:
        logo->setPixmap(QPixmap(QStringLiteral(":/images/lumo_small.png")).scaledToHeight(25, Qt::SmoothTransformation));
        break;
    case EditionVarda:
        logo->setPixmap(QPixmap(QStringLiteral(":/images/vardalogo02.png")));
        break;
    case EditionSalvint:
        logo->setPixmap(QPixmap(QStringLiteral(":/images/salvint.png")).scaledToHeight(25, Qt::SmoothTransformation));
        break;
    default: // Orvo: the label stays empty
        break;
    }
    mw.m_indicators.toolBar->layout()->addWidget(logo);
}

// The state with neither a package nor a relay. It runs before connectSignals(), so isAnswered()
// would not give a useful answer yet; plain disabling needs none.
void MainWindow::Steps<area::StartUp>::setInitialActionStates(MainWindow &mw)
{
    Ui_MainWindow &f = *mw.m_ui;
    for (QAction *action : {f.actionRun_Script, f.actionEvent_List, f.actionModbus_Map, f.actionModbus_Configurator,
                            f.actionSPA_Map, f.actionIEC103_Map, f.actionDNP, f.actionSave, f.actionSave_As,
                            f.actionExport_settings, f.actionImport_settings})
        action->setEnabled(false);
    // These three are hidden as well as disabled, whereas their counterparts in the next list stay
    // visible and grey. The two logic editor actions share a shortcut, which works only while one
    // of them is active.
    for (QAction *action : {f.actionMimic_editor, f.actionLogic_Editor, f.actionCarousel_Designer}) {
        action->setVisible(false);
        action->setEnabled(false);
    }
    for (QAction *action :
         {f.action450_Mimic_Editor, f.actionLogic_Editor_2, f.action450_Carousel_Designer, f.actionClose,
          f.actionGet_kxs_file, f.actionLoad_Language, f.actionSet_Timers, f.actionReset_To_Factory_Settings,
          f.actionReconfigure_Communication_Settings, f.actionGet_DR_Files, f.actionWrite_Settings,
          f.actionWrite_To_Relay, f.actionSync_Time, f.actionUpgrade_Firmware, f.actionLogin,
          f.actionToggle_Safe_Settings_Mode, f.actionSet_Alarm_Events, f.actionClear_Event_Buffer, f.actionHMI_View,
          f.actionClear_Matrix, f.actionFind_Signal_Usage, f.actionCopy_SG_settings, f.actionRear_Panel,
          f.actionCalibrations, f.actionDI_Configurator})
        action->setEnabled(false);
}

namespace {

// Reaches QObject's protected receivers() for any object.
struct SignalProbe : QObject
{
    static int triggeredReceivers(const QAction *action)
    {
        // Naming receivers() through the derived struct satisfies the rule for protected members,
        // yet the pointer obtained has the type of a QObject member. It can therefore be applied
        // to an action that is no SignalProbe.
        return (action->*(&SignalProbe::receivers))(SIGNAL(triggered(bool)));
    }
};

// Walks the menus depth first and appends the commands in menu order. An action that opens a
// submenu is replaced by that submenu's commands, so no menu title gets disabled as unanswered;
// separators are left out.
void collectCommands(const QList<QAction *> &actions, QList<QAction *> *commands)
{
    for (QAction *action : actions) {
        if (action->menu())
            collectCommands(action->menu()->actions(), commands);
        else if (!action->isSeparator())
            commands->append(action);
    }
}

} // namespace

// True when something is connected to the action's triggered signal: only such a command is
// ever enabled.
bool MainWindow::isAnswered(const QAction *action)
{
    if (!action)
        return false;
    // Every menu, menu bar and tool button that shows the action connects to it itself.
    int shownBy = 0;
    const QList<QWidget *> widgets = action->associatedWidgets();
    for (const QWidget *widget : widgets) {
        // Other widgets, such as a window that holds an action for its shortcut, do not connect to
        // it by themselves. Counting them would make an answered command look unanswered.
        if (qobject_cast<const QMenu *>(widget) || qobject_cast<const QMenuBar *>(widget)
            || qobject_cast<const QToolButton *>(widget))
            ++shownBy;
    }
    // An action shown in one menu and connected to one slot has 2 receivers against 1 display and
    // counts as answered. Without the slot it is 1 against 1, and the result is false.
    return SignalProbe::triggeredReceivers(action) > shownBy;
}

// Enables a menu command only when it is answered; disables it otherwise.
void MainWindow::setCommandEnabled(QAction *action, bool enabled)
{
    // Asking for true on an unanswered command leaves it disabled, so callers need not check
    // first. The connections are counted at the call; one made later takes effect with the next
    // call.
    action->setEnabled(enabled && isAnswered(action));
}

void MainWindow::Steps<area::StartUp>::disableUnansweredCommands(MainWindow &mw)
{
    // A menu entry that nothing answers yet would do nothing when chosen.
    QList<QAction *> commands;
    // Covers what can be reached from the menu bar. The loop disables and does not enable, so the
    // states set by setInitialActionStates() stand.
    collectCommands(mw.m_ui->menuBar->actions(), &commands);
    for (QAction *action : qAsConst(commands)) {
        if (!mw.isAnswered(action))
            action->setEnabled(false);
    }
}

// The position in the array is the index in ShortcutList, and that list is stored in the settings.
// Swapping or inserting entries would give users' stored keys to other commands. The array needs
// Count entries, since a missing one would be a null pointer in the loop.
void MainWindow::Steps<area::StartUp>::setShortCuts(MainWindow &mw)
{
    Ui_MainWindow &f = *mw.m_ui;
    QAction *const byIndex[ShortcutList::Count] = {
        f.actionGet_kxs_file,         f.actionWrite_To_Relay,  f.actionWrite_Settings,      f.actionSync_Time,
        f.actionLogin,                f.actionGet_DR_Files,    f.actionLaunch_KXviewer,     f.actionRun_Script,
        f.actionMimic_editor,         f.action450_Mimic_Editor, f.actionLogic_Editor,       f.action61850_Editor,
        f.actionMeasurement_Recorder, f.actionModbus_Map,      f.actionEvent_List,          f.actionEvent_History,
        f.actionFTP,                  f.actionDevice_List,     f.actionPrint_Active_View,   f.actionSelect_Views_To_Print};
    const ShortcutList &shortcuts = mw.m_dialogs.settings->shortcuts;
    for (int i = 0; i < ShortcutList::Count; ++i)
        byIndex[i]->setShortcut(QKeySequence(shortcuts[i], QKeySequence::NativeText));
    // Both logic editors share one entry.
    f.actionLogic_Editor_2->setShortcut(QKeySequence(shortcuts[10], QKeySequence::NativeText));
}

void MainWindow::resetSettings()
{
    // The relay's own settings go back to the factory values; the program's stay as they are.
    const char *const questions[]
        = {QT_TR_NOOP("This will reset everything to it's default settings.\nThere is no turning back.\nAre you sure "
                      "you want to continue?"),
            QT_TR_NOOP("Are you really sure you want to continue?"),
            QT_TR_NOOP("This is your final warning.\nContinuing will reset all settings to the factory "
                       "defaults.\nContinue?")};
    // Three questions in a row, and the first refusal ends the command with nothing sent.
    // QT_TR_NOOP only marks the texts for translation; tr() looks them up here, in the language
    // set at this moment.
    for (const char *question : questions) {
        m_dialogs.warning->setWarningText(tr(question));
        if (m_dialogs.warning->exec() != QDialog::Accepted)
            return;
    }
    // The signal reaches the worker's thread through its queue, so this method returns before the
    // relay has done anything.
    emit m_linkRequests.resetRelaySettings();
}

// Concerns the relay's language file; the program's own language changes in applySettings(). The
// file is uploaded first, then the relay is told its bare name without the folder.
void MainWindow::setLanguage()
{
    QFileDialog dialog;
    dialog.setSidebarUrls({QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)),
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))});
    dialog.setDefaultSuffix(QStringLiteral("lan"));
    dialog.setStyleSheet(styleSheet());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(tr("Language (*.lan)"));
    QString file;
    // value(0) gives an empty string when nothing is selected. A cancelled dialog leaves the name
    // empty too, and both cases end at the check below.
    if (dialog.exec() == QDialog::Accepted)
        file = dialog.selectedFiles().value(0);
    if (file.isEmpty())
        return;
    // The relay loads the file by its name: after a failed upload it would load an older file of
    // that name, or none.
    if (uploadFile(file))
        emit m_linkRequests.sendLanguageFile(QFileInfo(file).fileName());
}

// Toggles between a bar of 350 and one of 55 pixels. The flag, the icon and the spacer change at
// once, while the frames take the 500 ms of the animation, so the flag tells where the bar is
// going and not its present width.
void MainWindow::sidebarMinimizeClicked()
{
    m_central.sidebarSizeAnimation->setDuration(500);
    m_central.sidebarWidthAnimation->setDuration(500);
    if (m_options.sidebarMinimized) {
        m_ui->toolButton_minimize->setIcon(QIcon(QStringLiteral(":/images/hide.png")));
        m_central.sidebarSizeAnimation->setEasingCurve(QEasingCurve::InBack);
        m_central.sidebarWidthAnimation->setEasingCurve(QEasingCurve::InBack);
        // Starts from the present limits, so the frames do not jump when the animation begins.
        m_central.sidebarSizeAnimation->setStartValue(m_ui->frame_Info->maximumSize());
        m_central.sidebarSizeAnimation->setEndValue(QSize(350, 600));
        m_central.sidebarWidthAnimation->setStartValue(m_ui->frame_buttonFrame->maximumWidth());
        m_central.sidebarWidthAnimation->setEndValue(350);
        // KeepWhenStopped leaves the group alive for the next click. Letting it delete itself
        // would leave sidebarAnimationGroup pointing to nothing valid.
        m_central.sidebarAnimationGroup->start(QAbstractAnimation::KeepWhenStopped);
        m_options.sidebarMinimized = false;
        m_ui->progressBar->setMaximumWidth(350);
        m_ui->horizontalSpacer_minimize->changeSize(150, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    } else {
        m_ui->toolButton_minimize->setIcon(QIcon(QStringLiteral(":/images/show.png")));
        m_central.sidebarSizeAnimation->setEasingCurve(QEasingCurve::OutBack);
        m_central.sidebarWidthAnimation->setEasingCurve(QEasingCurve::OutBack);
        m_central.sidebarSizeAnimation->setStartValue(m_ui->frame_Info->maximumSize());
        // Shrinks the width alone; the end height is the present one. The widening branch sets
        // both, to 350 by 600.
        m_central.sidebarSizeAnimation->setEndValue(QSize(55, m_ui->frame_Info->maximumHeight()));
        m_central.sidebarWidthAnimation->setStartValue(m_ui->frame_buttonFrame->maximumWidth());
        m_central.sidebarWidthAnimation->setEndValue(55);
        m_central.sidebarAnimationGroup->start(QAbstractAnimation::KeepWhenStopped);
        m_options.sidebarMinimized = true;
        m_ui->progressBar->setMaximumWidth(55);
        // The narrow side bar keeps the connection lamp and the IRF and DIAG lamps; the device
        // texts, which it could only cut off, and the spacer that held it wide give way.
        m_ui->horizontalSpacer_minimize->changeSize(0, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
        // The texts vanish at once when the bar shrinks. In the other direction they return
        // through the finished handler set in the constructor.
        Steps<area::StartUp>::setSidebarCompact(*this, true);
    }
    // A layout does not notice changeSize() on a spacer it already holds. Without invalidate() it
    // would go on using the old width.
    m_ui->horizontalLayout->invalidate();
    // The spacer keeps no width of its own and sets none: a fixed width of 0 would cap the whole side bar's
    // width at its narrowest, and the expanded bar would cut the device texts.
    m_ui->verticalSpacer_Prog->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_ui->verticalLayout_Prog->invalidate();
}

// Switches texts, spacing and button names together, so a call with false undoes a call with true.
// A spacing of -1 hands the value back to the style's default, and an empty sheet removes the
// transparent text colour.
void MainWindow::Steps<area::StartUp>::setSidebarCompact(MainWindow &mw, bool compact)
{
    // Takes the labels directly in the frame, not those nested deeper. Expanding shows each of
    // them except the two icons, so a label that is to stay hidden for another reason must be
    // excluded here.
    const QList<QLabel *> labels = mw.m_ui->frame_Info->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    for (QLabel *label : labels) {
        if (label != mw.m_ui->label_IRF_icon && label != mw.m_ui->label_DIAG_icon)
            label->setVisible(!compact);
    }
    // The lamps' column alone: no gap before it, or the narrow bar would cut them.
    mw.m_ui->gridLayout_Info->setHorizontalSpacing(compact ? 0 : -1);
    // The view buttons keep their pictures; their names, which only the first letters of would
    // show, are left out (the buttons of a package opened meanwhile too).
    mw.m_ui->frame_buttonFrame->setStyleSheet(
        compact ? QStringLiteral("QCommandLinkButton { color: transparent; }") : QString());
}

int MainWindow::showUacSetting() const
{
    return m_dialogs.settings->showUac;
}

// Removes `path` and everything below it; entries named "projects" only when `removeProjects`.
bool MainWindow::removeDirectory(const QString &path, bool removeProjects)
{
    return SettingsPackage::removeDirectory(path, removeProjects);
}

void MainWindow::showAboutTuneDesk()
{
    m_dialogs.about = new AboutDialog(this);
    m_dialogs.about->setObjectName(QStringLiteral("AboutDialog"));
    m_dialogs.about->setStyleSheet(styleSheetFor());
    m_dialogs.about->setAttribute(Qt::WA_DeleteOnClose);
    m_dialogs.about->exec();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // start() on a running timer begins its interval anew. The isActive() check keeps user input
    // from starting an idle timer that has been stopped. The event itself goes on to the base
    // class and is not swallowed.
    if ((event->type() == QEvent::MouseMove || event->type() == QEvent::KeyPress) && m_session.idleTimer().isActive())
        m_session.idleTimer().start();
    return QMainWindow::eventFilter(watched, event);
}

// Questions come first and clean-up after: each refusal ignores the event and returns before
// anything is stored or removed, so the window can go on working. Once past the questions, closing
// can no longer be cancelled.
void MainWindow::closeEvent(QCloseEvent *event)
{
    // The wizards' unsaved edits first: they are lost with the program as well.
    if (!wizardsAllowExit()) {
        event->ignore();
        return;
    }
    if (isFileOpen() || m_settingsPackage->isLoading()) {
        // Asks to save, then closes the package; refused while a package is being loaded.
        if (!closeFileForExit()) {
            event->ignore();
            return;
        }
    } else {
        // Asked only when no package is open or loading, because closeFileForExit() has its own
        // question. Closing the box in another way than with Yes counts as a refusal.
        QMessageBox box;
        box.setStyleSheet(styleSheet());
        box.setText(tr("Exit the program?"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }

    {
        // The block ends the life of the QSettings object, whose destructor writes the values out
        // before the thread is stopped. The keys have to match those in readSettings().
        QSettings settings(makerName(), productName());
        settings.beginGroup(QStringLiteral("MainWindow"));
        settings.setValue(QStringLiteral("fileDialog"), m_dialogs.packageFile->directory().path());
        settings.setValue(QStringLiteral("sidebarminimized"), m_options.sidebarMinimized);
        settings.endGroup();
        settings.beginGroup(QStringLiteral("FileDialogs"));
        for (auto it = m_options.dialogFolders.constBegin(); it != m_options.dialogFolders.constEnd(); ++it)
            settings.setValue(it.key(), it.value());
        settings.endGroup();
        settings.beginGroup(QStringLiteral("MeasRecorder"));
        settings.setValue(QStringLiteral("path"), m_dialogs.recorder->recordFolder());
        settings.setValue(QStringLiteral("filename"), m_dialogs.recorder->recordFileName());
        settings.endGroup();
        // With true the entries named "projects" go too, unlike in applySettings(). The folder is
        // released only when its removal succeeded.
        if (removeDirectory(workDirectory(), true))
            WorkFolders::release(workDirectory());
        m_package.setFileOpen(false);
    }
    // The worker may still be busy with a request; wait() blocks until its event loop has ended.
    // The destructor repeats both calls, which then do nothing.
    m_deviceThread->quit();
    m_deviceThread->wait();
    // The wizards' "Parameters sent" windows have no parent: they go with the program.
    WriteListingWindow::closeAll();
    event->accept();
}

// Accepts any drag without looking at it; dropEvent() decides what to do with the contents.
void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

// Takes the first item dropped and ignores the rest. It must be a local file ending in .kxs in
// upper or lower case; anything else is dropped without a message.
void MainWindow::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return;
    const QUrl url = data->urls().first();
    // Only local files; their absolute path is kept as it is.
    if (!url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    if (!path.endsWith(QLatin1String(".kxs"), Qt::CaseInsensitive))
        return;
    // A package that is open has to be closed first. When closeFile() returns false the open one
    // stays and the dropped file is not opened.
    if (isFileOpen() && !closeFile(true))
        return;
    openFile(path);
}

void MainWindow::changeEvent(QEvent *event)
{
    // The base class sees each change event, while the rest is for a change of language.
    // Installing a translator sends one, so applySettings() brings the program here.
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // Puts the form's own texts back into its widgets. What was set at run time has to be set
    // again afterwards, which is why the two calls below follow and do not precede it.
    m_ui->retranslateUi(this);
    Steps<area::StartUp>::retranslateConnectionBar(*this);
    setOnlineMode(isOnline());
}

void MainWindow::Steps<area::StartUp>::retranslateConnectionBar(MainWindow &mw)
{
    // Compares with the old texts, so it must run before they are replaced below; otherwise a
    // button reading "Disconnect" would match nothing and keep the former language. A button
    // showing some third text is left as it is.
    if (mw.m_indicators.connectButton->text() == mw.m_indicators.connectText)
        mw.m_indicators.connectButton->setText(tr("Connect"));
    else if (mw.m_indicators.connectButton->text() == mw.m_indicators.disconnectText)
        mw.m_indicators.connectButton->setText(tr("Disconnect"));
    mw.m_indicators.connectText = tr("Connect");
    mw.m_indicators.disconnectText = tr("Disconnect");
    mw.m_indicators.liveEditNotAllowed->setText(tr("NOT ALLOWED"));
    mw.m_indicators.recording->setText(tr("Recording..."));
    mw.m_indicators.liveEditLabel->setText(tr("Live Edit"));
}

// Brings the stored values into m_options and the dialogs. Options that nothing is stored for keep
// the constructor's defaults, and the end of the method hands the values in force to the dialog,
// the worker and the style.
void MainWindow::Steps<area::StartUp>::readSettings(MainWindow &mw)
{
    mw.m_session.readHistory();
    QSettings settings(makerName(), productName());

    settings.beginGroup(QStringLiteral("MainWindow"));
    if (settings.contains(QStringLiteral("fileDialog")))
        mw.m_dialogs.packageFile->setDirectory(settings.value(QStringLiteral("fileDialog")).toString());
    if (settings.contains(QStringLiteral("sidebarminimized")))
        mw.m_options.sidebarMinimized = settings.value(QStringLiteral("sidebarminimized")).toBool();
    settings.endGroup();
    settings.beginGroup(QStringLiteral("FileDialogs"));
    // Each key is a kind of file dialog and its value the folder last used. closeEvent() writes
    // the same map back.
    for (const QString &kind : settings.childKeys())
        mw.m_options.dialogFolders.insert(kind, settings.value(kind).toString());
    settings.endGroup();

    SettingsDialog &d = *mw.m_dialogs.settings;
    settings.beginGroup(QStringLiteral("SettingsDialog"));
    // A stored value that does not read whole is set aside: the default stays, the user is told once.
    StoredSettings stored(settings);
    // Both helpers read through the settings object with its "SettingsDialog" group open, so they
    // are of use only until endGroup() below.
    const auto has = [&settings](const char *key) { return settings.contains(QLatin1String(key)); };
    const auto value = [&settings](const char *key) { return settings.value(QLatin1String(key)); };
    // Shared by the reads that follow. Each setter runs only after its read returned true, so a
    // value left over from the read before is not passed on.
    int number = 0;
    bool flag = false;
    stored.readInt(QStringLiteral("port"), &mw.m_options.devicePort);
    if (has("settingFilesPath"))
        mw.m_options.settingFilesPath = value("settingFilesPath").toString();
    if (has("DRFilesPath"))
        mw.m_options.drFilesPath = value("DRFilesPath").toString();
    if (has("TempPath")) {
        mw.m_options.tempPath = value("TempPath").toString();
        // The directory named at construction is replaced by one under the stored folder.
        const QString previous = workDirectory();
        // The new folder must exist before a work directory can be made in it.
        QDir().mkpath(mw.m_options.tempPath);
        setWorkDirectory(Steps<area::StartUp>::newWorkDirectory(mw.m_options.tempPath));
        // rmdir() removes an empty directory and refuses one with contents, so no file is lost
        // here. The former directory is released only if it is really gone.
        if (previous != workDirectory() && QDir().rmdir(previous))
            WorkFolders::release(previous);
    }
    stored.readInt(QStringLiteral("ud_interval"), &mw.m_options.updateInterval);
    if (stored.readInt(QStringLiteral("dateIndex"), &number))
        d.setDateIndex(number);
    // Read again although readStoredLanguage() had it already, because the dialog now exists and
    // must show the same index. It gets the checked number, not the stored one.
    if (stored.readInt(QStringLiteral("lanidx"), &number)) {
        mw.m_options.languageIndex = mw.m_options.validLanguage(number);
        d.setLanguageIndex(mw.m_options.languageIndex);
    }
    if (stored.readInt(QStringLiteral("kxslan"), &number))
        d.setKxsLanguage(number);
    // The assignment inside the call gives the option and the dialog the same value in one step;
    // the reads below with this form do likewise.
    if (stored.readBool(QStringLiteral("allowscrollcb"), &flag))
        d.setAllowScrollCb(mw.m_options.allowScrollCb = flag);
    if (stored.readBool(QStringLiteral("cmode"), &flag))
        d.setCompressedMode(mw.m_options.compressedMode = flag);
    if (stored.readBool(QStringLiteral("htabs"), &flag))
        d.setHTabsOnly(mw.m_options.hTabsOnly = flag);
    if (stored.readInt(QStringLiteral("showuac"), &number))
        d.setShowUac(number);
    if (stored.readInt(QStringLiteral("gaugetype"), &number))
        d.setGaugeType(mw.m_options.gaugeType = number);
    // Reads straight into the dialog's own list, from which setShortCuts() takes the keys.
    // showShortcuts() then brings the dialog's display into line.
    if (stored.readShortcuts(QStringLiteral("shortcuts_new"), &d.shortcuts))
        d.showShortcuts();
    stored.readColors(QStringLiteral("colors"), &mw.m_options.colorSettings);
    if (stored.readBool(QStringLiteral("system_colors"), &flag))
        d.setSystemColors(mw.m_options.useSystemColors = flag);
    // Only 1 selects UTC; 0 or any other number passes false.
    if (stored.readInt(QStringLiteral("timespec"), &number))
        d.setTimeSpecUtc(number == 1);
    if (stored.readInt(QStringLiteral("ftpmode"), &number))
        d.setFtpMode(number);
    if (has("cipher_suites"))
        d.setCipherSuites(value("cipher_suites").toStringList());
    if (stored.readBool(QStringLiteral("allow_unencrypted"), &flag))
        d.setAllowUnencrypted(flag);
    // Set aside for good: the next start has nothing to tell again.
    for (const QString &key : stored.unreadable())
        settings.remove(key);
    settings.endGroup();
    // Told once, after the start, when the error history is there to keep it.
    QStringList problems = settingsFileMessages();
    settingsFileMessages().clear();
    if (!stored.unreadableMessage().isEmpty())
        problems << stored.unreadableMessage();
    const QString storage = StoredSettings::storageProblem(settings);
    if (!storage.isEmpty())
        problems << storage;
    // The zero timer fires once the event loop runs, which is after the constructor. Each lambda
    // keeps its own copy of the text, since the loop variable is gone by then, and Qt drops the
    // call if the window no longer exists.
    for (const QString &problem : qAsConst(problems))
        QTimer::singleShot(0, &mw, [&mw, problem] { mw.showErrorMessage(problem, MessageKind::Critical); });

    // The record folder is checked against the work directories: read once their folder is known.
    settings.beginGroup(QStringLiteral("MeasRecorder"));
    const QString recordFolder = settings.value(QStringLiteral("path")).toString();
    const QString recordFile = settings.value(QStringLiteral("filename")).toString();
    settings.endGroup();
    // Folder and file name are of use only together; with one of them empty the recorder keeps its
    // own defaults.
    if (!recordFolder.isEmpty() && !recordFile.isEmpty())
        mw.m_dialogs.recorder->setRecordPaths(recordFolder, recordFile);

    // The dialog gets the values in force, stored or default. applySettings() later reads all of
    // them back, so a value not shown to the dialog here would be overwritten with the dialog's
    // own.
    d.setPaths(mw.m_options.settingFilesPath, mw.m_options.drFilesPath, mw.m_options.tempPath);
    d.setUpdateInterval(mw.m_options.updateInterval);
    d.setPort(mw.m_options.devicePort);
    d.setColors(mw.m_options.colorSettings);
    d.storeValues();
    mw.m_worker->setAllowUnencrypted(d.allowUnencrypted());
    // The designer is told the directory explicitly, so this must come after the exchange above.
    // applySettings() does the same after its own exchange.
    mw.m_dialogs.carouselDesigner->setWorkDirectory(workDirectory());

    setApplicationStyleSheet(mw.styleSheetFor());
    // Qt keeps the rules it has worked out for a widget. Taking the style off and putting it on
    // again makes the window follow the new sheet.
    mw.style()->unpolish(&mw);
    mw.style()->polish(&mw);
    mw.updateFileTools();
}

void MainWindow::showSettings(int tabIndex)
{
    // A negative index leaves the tab that was shown last. A dialog that is cancelled applies
    // nothing.
    if (tabIndex >= 0)
        m_dialogs.settings->setCurrentTab(tabIndex);
    if (m_dialogs.settings->exec())
        applySettings();
}

// Takes over an accepted dialog: options first, then the parts that depend on them, then the
// stored copy, and the style last. A new setting needs a line here, one in the storing block and
// one in readSettings().
void MainWindow::applySettings()
{
    SettingsDialog &d = *m_dialogs.settings;
    // Kept before the option is overwritten, because the comparison below decides whether the work
    // directory moves.
    const QString previousTemp = m_options.tempPath;
    m_options.updateInterval = d.updateInterval;
    m_options.devicePort = d.port();
    m_options.settingFilesPath = d.settingFilesPath;
    m_options.drFilesPath = d.drFilesPath;
    m_options.tempPath = d.tempPath;
    const QStringList suites = d.cipherSuites();
    // Queued into the device thread ahead of any later connect request.
    m_worker->setCipherSuites(suites);
    m_worker->setAllowUnencrypted(d.allowUnencrypted());

    // The open settings file lives in the work directory: it stays where it is until the file is
    // closed, so that a later save still finds every member. Without a file a new, empty work
    // directory is made under the new folder.
    if (m_options.tempPath != previousTemp && !isFileOpen()) {
        // With false the entries named "projects" are spared, unlike in closeEvent(). As at the
        // start, the folder is released only when the removal succeeded.
        if (removeDirectory(workDirectory(), false))
            WorkFolders::release(workDirectory());
        QDir().mkpath(m_options.tempPath);
        setWorkDirectory(Steps<area::StartUp>::newWorkDirectory(m_options.tempPath));
    }
    m_dialogs.carouselDesigner->setWorkDirectory(workDirectory());
    updateFileTools();
    // Gives a running timer the new interval but does not start one that is stopped.
    if (m_central.refreshTimer->isActive())
        m_central.refreshTimer->setInterval(m_options.updateInterval);
    if (d.languageIndex != m_options.languageIndex) {
        m_options.languageIndex = d.languageIndex;
        // Program, the panels, the register map, then the newer and the older logic editor.
        for (int k : {0, 1, 2, 3, 5, 4}) {
            // The fixed numbers need six lists and six translators, as at() accepts no index
            // outside the list. Qt asks the translator installed last first, so where both have a
            // text, list 4 goes before list 5.
            const QStringList &list = m_options.translationLists.at(k);
            // Taken out before loading, so that a file that cannot be loaded leaves no translator
            // of the former language installed. The texts then fall back to those in the source.
            QCoreApplication::removeTranslator(m_options.translators.at(k));
            if (m_options.translators.at(k)->load(list.value(m_options.languageIndex, list.value(0)), QString()))
                QCoreApplication::installTranslator(m_options.translators.at(k));
        }
    }
    m_options.allowScrollCb = d.allowScrollCb;
    m_options.compressedMode = d.compressedMode;
    m_options.hTabsOnly = d.hTabsOnly;
    m_options.gaugeType = d.gaugeType;
    m_options.colorSettings = d.colors();
    m_options.useSystemColors = d.systemColors();
    // The pointer is the same as at the start; the repeated call tells the view that the colours
    // behind it have changed.
    m_dialogs.hmiView->setColorSettings(&m_options.colorSettings);
    m_dialogs.timers->setTextColor(m_options.colorSettings[2]);
    // Sent after the options above are complete, so a receiver that reads them finds the new
    // values. They are not yet stored, and the new shortcuts and style sheet follow later.
    emit settingsChanged();

    // The keys and value types must match the reads in readSettings(), or a setting is lost at the
    // next start.
    QSettings settings(makerName(), productName());
    settings.beginGroup(QStringLiteral("SettingsDialog"));
    settings.setValue(QStringLiteral("port"), m_options.devicePort);
    settings.setValue(QStringLiteral("settingFilesPath"), m_options.settingFilesPath);
    settings.setValue(QStringLiteral("DRFilesPath"), m_options.drFilesPath);
    settings.setValue(QStringLiteral("TempPath"), m_options.tempPath);
    settings.setValue(QStringLiteral("ud_interval"), m_options.updateInterval);
    settings.setValue(QStringLiteral("dateIndex"), d.dateIndex);
    settings.setValue(QStringLiteral("lanidx"), m_options.languageIndex);
    settings.setValue(QStringLiteral("kxslan"), d.kxsLanguage);
    settings.setValue(QStringLiteral("allowscrollcb"), d.allowScrollCb);
    settings.setValue(QStringLiteral("cmode"), d.compressedMode);
    settings.setValue(QStringLiteral("htabs"), d.hTabsOnly);
    settings.setValue(QStringLiteral("showuac"), d.showUac);
    settings.setValue(QStringLiteral("shortcuts_new"), QVariant::fromValue(d.shortcuts));
    settings.setValue(QStringLiteral("gaugetype"), d.gaugeType);
    settings.setValue(QStringLiteral("colors"), QVariant::fromValue(m_options.colorSettings));
    settings.setValue(QStringLiteral("system_colors"), m_options.useSystemColors);
    // The time specification and the transfer mode come from functions and not from the dialog, so
    // what is stored is the value the program is using.
    settings.setValue(QStringLiteral("timespec"), ::eventTimeSpec());
    settings.setValue(QStringLiteral("ftpmode"), ftpTransferMode());
    settings.setValue(QStringLiteral("cipher_suites"), suites);
    settings.setValue(QStringLiteral("allow_unencrypted"), d.allowUnencrypted());
    settings.endGroup();

    Steps<area::StartUp>::setShortCuts(*this);
    // Set on the window, whose sheet also covers its children and goes before the application's
    // sheet. The application's sheet stays as readSettings() left it.
    setStyleSheet(styleSheetFor());
    style()->unpolish(this);
    style()->polish(this);
    ensurePolished();
}

// Setting the application's style sheet polishes every widget there is again, the dialogs made at start-up
// among them: only a sheet that differs from the one in force is set.
void MainWindow::Steps<area::StartUp>::setApplicationStyleSheet(const QString &sheet)
{
    if (qApp->styleSheet() != sheet)
        qApp->setStyleSheet(sheet);
}

// Runs before the dialogs are made. The colours start from the defaults, the edition's theme file
// may change them, and colours the user stored replace both in readSettings().
void MainWindow::Steps<area::StartUp>::loadColorTheme(MainWindow &mw)
{
    mw.m_options.colorSettings = ColorSettings::defaults();
    const int ed = edition();
    const QString theme = WindowOptions::colorThemeFile(ed);
    QFile file(theme);
    // The conditions run from left to right: no theme for the edition or a file that does not open
    // passes silently, and only a file that opens but does not read as a theme leads to the
    // message.
    if (!theme.isEmpty() && file.open(QIODevice::ReadOnly) && !readColorTheme(&file, &mw.m_options.colorSettings)) {
        const QString text = tr("%1 is not a color theme (it is short or damaged); the program's own colors are "
                                "used.")
                                 .arg(QDir::toNativeSeparators(theme));
        // The error history is made after the theme, which the window's style needs first.
        QTimer::singleShot(0, &mw, [&mw, text] { mw.showErrorMessage(text, MessageKind::Critical); });
    }
    setApplicationStyleSheet(mw.styleSheetFor() + mw.styleSheet());

    auto *mainShadow = new QGraphicsDropShadowEffect(&mw);
    mainShadow->setOffset(2, 2);
    if (ed != EditionOrvo)
        mw.m_ui->label_Main->setGraphicsEffect(mainShadow);
    QLabel *const shadowed[] = {mw.m_ui->label_devName, mw.m_ui->label_devName_Att, mw.m_ui->label_serNum,
        mw.m_ui->label_serNum_Att, mw.m_ui->label_Location, mw.m_ui->label_Location_Att, mw.m_ui->label_IP,
        mw.m_ui->label_IP_Att, mw.m_ui->label_HWconf, mw.m_ui->label_HWconf_att, mw.m_ui->label_FWver,
        mw.m_ui->label_FWver_att, mw.m_ui->label_IRF, mw.m_ui->label_DIAG};
    for (QLabel *label : shadowed) {
        // A graphics effect serves one widget at a time, and setting it on a second label would
        // take it from the first. Hence a new one for each label.
        auto *shadow = new QGraphicsDropShadowEffect(&mw);
        shadow->setOffset(1, 1);
        shadow->setColor(QColor(0x28, 0x28, 0x28));
        if (ed != EditionOrvo)
            label->setGraphicsEffect(shadow);
    }
}

// Builds the sheet from the present options without setting it, so callers choose what it applies
// to. A resource that cannot be opened gives an empty sheet.
QString MainWindow::styleSheetFor() const
{
    const auto resource = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QString sheet;
    if (m_options.useSystemColors) {
        sheet = resource(QStringLiteral(":/files/main_stylesheet_system_color.css"));
    } else {
        const ColorSettings &c = m_options.colorSettings;
        sheet = resource(QStringLiteral(":/files/main_stylesheet_alter_color.css"));
        if (!sheet.isEmpty()) {
            // The nine texts fill %1 to %9 in one pass, and the second arg() fills %10. They are
            // not in index order: %6 takes c[9], and %7 to %9 take c[5] to c[7]. Since arg() goes
            // by the lowest markers present, the sheet has to contain all ten.
            sheet = sheet.arg(c[0].name(), c[1].name(), c[2].name(), c[3].name(), c[4].name(), c[9].name(),
                              c[5].name(), c[6].name(), c[7].name())
                        .arg(c[10].name());
        }
    }
    if (!sheet.isEmpty() && edition() == EditionOrvo)
        sheet += QLatin1String("QLabel#uac_label { color: #ffffff; }");
    return sheet;
}

void MainWindow::deleteOldFiles()
{
    QDir dir(m_options.tempPath);
    // An empty path must end here: QDir would take it for the current directory, and the sweep
    // would run there.
    if (m_options.tempPath.isEmpty() || !dir.exists())
        return;
    // The work folders of programs that were killed go at once.
    WorkFolders::removeStale(m_options.tempPath);
    // Only work directories this program made (time stamp, then a random suffix) are removed;
    // whatever else the user keeps in the folder stays, and links are never followed.
    static const QRegularExpression ownName(QStringLiteral("^\\d{17}(_[0-9a-f]{7})?$"));
    const QDateTime now = QDateTime::currentDateTime();
    const QString current = QFileInfo(workDirectory()).absoluteFilePath();
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        // A name passes with exactly 17 digits, alone or followed by an underscore and seven
        // lower-case hex digits. Sixteen digits or a name such as "notes" are skipped.
        if (entry.isSymLink() || !ownName.match(entry.fileName()).hasMatch())
            continue;
        // Leaves out this window's own directory, whatever its age, and those that another running
        // program still holds.
        if (entry.absoluteFilePath() == current || WorkFolders::isInUse(entry.absoluteFilePath()))
            continue;
        // 15 days of 86400 seconds make 1296000. A directory of exactly that age stays, and so
        // does one with a time in the future, whose difference is negative.
        if (entry.lastModified().secsTo(now) > 1296000) // older than 15 days
            removeDirectory(entry.filePath(), true);
    }
}
