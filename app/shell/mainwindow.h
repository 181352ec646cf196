#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "colorsettings.h"
#include "mainwindowservices.h"
#include "paramdb/paramdatabase.h"
#include "shortcutlist.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QToolButton>

class AboutDialog;
class DataThread;
class QCheckBox;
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
class QVBoxLayout;
class SettingsDialog;
class Ui_MainWindow;

// The one long-lived window of Kalvento: owns the parameter database, the device thread, the
// dialogs and tools, and shows the relay's views. Subsystems add their dialogs to the dialog
// set-up of the constructor and their connections to connectSignals().
class MainWindow : public QMainWindow, public MainWindowServices
{
    Q_OBJECT

public:
    // Sizes and indexes other parts rely on.
    static constexpr int DefaultDevicePort = 1551;
    static constexpr int IdleTimeoutMs = 900000;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    Ui_MainWindow *form() const { return ui; }
    ParamDatabase &paramDatabase() { return paramDb; }
    bool isOnline() const override { return online; }
    bool isFileOpen() const { return fileOpen; }
    QThread *deviceThread() const { return m_deviceThread; }
    DataThread *dataThread() const { return worker; }
    int languageIndexValue() const { return languageIndex; }
    const QList<QStringList> &translationFileLists() const { return translationLists; }
    QComboBox *addressBox() const { return ipComboBox; }
    bool isSidebarMinimized() const { return sidebarMinimized; }
    SettingsDialog *settings() const { return settingsDialog; }
    const ColorSettings &colors() const { return colorSettings; }
    int port() const { return devicePort; }
    int refreshInterval() const { return updateInterval; }
    QString temporaryFolder() const { return tempPath; }

    // The application style sheet for the current colours.
    QString styleSheetFor() const;

    // The translation files of an edition: six lists (program, gateway panel, IEC 61850 panel,
    // Modbus register-map panel, older logic editor, newer logic editor), indexed by language.
    static QList<QStringList> translationListsFor(int edition);

    // Removes `path` and everything below it; entries named "projects" only when `removeProjects`.
    static bool removeDirectory(const QString &path, bool removeProjects);

    // Opens a settings file. Reading packages is not part of this build yet; the call reports that.
    bool openFile(const QString &filePath, bool tmp, bool fw);

public slots:
    void connectDevice() override;
    void connectDevice(const QString &ip) override;
    void setStatusText(const QString &text);
    void showErrorMessage(const QString &message, int type = 0);
    void setShortCuts();
    void sidebarMinimizeClicked();
    void showAboutTuneDesk();
    void setOnlineMode(bool online);
    void showSettings(int tabIndex = -1);
    void applySettings();
    void deleteOldFiles();

signals:
    void connectSignal(const QString &ip, int port);
    void settingsChanged();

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
    void connectSignals();
    void retranslateConnectionBar();

    // Members in construction order.
    QString settingFilesPath;
    QString drFilesPath;
    QString tempPath;
    ParamDatabase paramDb;
    ColorSettings colorSettings;
    Ui_MainWindow *ui;
    QTimer idleTimer;
    QToolButton connectionInfoButton;

    // State.
    int languageIndex = 0;
    int devicePort = DefaultDevicePort;
    int updateInterval = 3000;
    bool allowScrollCb = false;
    bool compressedMode = true;
    bool hTabsOnly = true;
    int gaugeType = 0;
    bool useSystemColors = false;
    bool sidebarMinimized = false;
    bool fileOpen = false;
    int centralMode = -1;
    int currentViewButton = -1;
    bool online = false;
    QString currentIp;
    QString connectText;
    QString disconnectText;
    QList<QPixmap> accessLevelImages;
    QStringList ipHistory;
    QList<QStringList> translationLists;
    QList<QTranslator *> translators;

    // Objects created by the constructor (Qt parent: the window, unless noted).
    QSplashScreen *splash = nullptr;
    QThread *m_deviceThread = nullptr;
    DataThread *worker = nullptr; // no parent: deleted when the device thread finishes
    QFileDialog *settingsFileDialog = nullptr;
    SettingsDialog *settingsDialog = nullptr;
    QTimer *refreshTimer = nullptr;
    QWidget *toolBarContainer = nullptr;
    QWidget *viewContainer = nullptr;
    QList<QWidget *> centralPages;
    QComboBox *ipComboBox = nullptr;
    QPushButton *connectButton = nullptr;
    QCheckBox *liveEditCheckBox = nullptr;
    QLabel *liveEditNotAllowedLabel = nullptr;
    QLabel *liveEditLabel = nullptr;
    QLabel *recordingLabel = nullptr;
    QLabel *accessLevelLabel = nullptr;
    QLabel *safeModeLabel = nullptr;
    QWidget *protectionResetBox = nullptr;
    QLabel *protectionResetValueLabel = nullptr;
    QPushButton *protectionResetButton = nullptr;
    QProgressDialog *transferProgress = nullptr; // no parent: deleted by the destructor
    QPropertyAnimation *sidebarSizeAnimation = nullptr;
    QPropertyAnimation *sidebarWidthAnimation = nullptr;
    QParallelAnimationGroup *sidebarAnimationGroup = nullptr;
    AboutDialog *aboutDialog = nullptr;
};

#endif // MAINWINDOW_H
