#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QModelIndex>
#include <QString>
#include <QStringList>

class CFGProperties;
class CTVTDialog;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QThread;
class QToolBar;
class QTranslator;
class ZipRecordExtractor;

namespace Ui {
class MainWindow;
}

// The one window of KXviewer: device information, channel lists and the plot area; menus, tool
// bars and actions; the dialogs; the translator; and the record model, which reads records in a
// thread of its own while the window waits for it without blocking.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens one record: a COMTRADE .cfg, a text recording .txt or a zip holding a COMTRADE
    // record. Reports to the user itself; a refused file leaves the shown record alone.
    void loadFile(const QString &path);
    void clearView();
    void setCurrentFile(const QString &fileName);
    // Deletes a file, or a folder with everything in it; a symbolic link is removed, not
    // followed. Entries whose names begin with "." stay.
    static void removeDir(const QString &path);

    CFGProperties *model() const { return properties; }
    CTVTDialog *ctvt() const { return ctvtDialog; }
    QString extractionFolder() const { return extractDir; }
    QString recordsFolder() const { return drFilesPath; }
    QString currentLanguage() const { return language; }
    QString currentFile() const { return curFile; }
    bool isRecordLoaded() const { return recordLoaded; }
    bool isComtradeRecord() const { return comtradeRecord; }
    bool isLoading() const { return loading; }
    ZipRecordExtractor *extractor() const { return zipExtractor; }

signals:
    void initProperties();

public slots:
    void slotLanguageChanged(QAction *action);
    void processZip();
    void endZip(int exitcode);
    void showCTVTDialog();
    void open();
    void about();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyStyleSheet();
    void initWindow();
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void retranslateActions();
    void readWindowSettings();
    void writeWindowSettings();
    void chooseExtractDir();
    bool startZip(const QString &zipPath);
    bool waitForModel();
    void showWarning(const QString &text, const QString &details = QString());

    Ui::MainWindow *ui;
    CTVTDialog *ctvtDialog = nullptr;
    QTranslator *translator = nullptr;
    QString language;
    QMenu *languageMenu = nullptr;
    QActionGroup *languageGroup = nullptr;
    QList<QAction *> languageActions;
    ZipRecordExtractor *zipExtractor = nullptr;
    QThread *modelThread = nullptr;
    CFGProperties *properties = nullptr;
    QString extractDir;
    QString drFilesPath;
    QString curFile;
    bool showAngles = false;
    bool localTimes = false;
    bool recordLoaded = false;
    bool extractStarted = false;
    bool extracting = false;
    bool comtradeRecord = true;
    bool loading = false;
    bool closing = false;
    // The extraction's outcome, taken by processZip.
    bool extractOk = false;
    QString extractedCfg;
    QString extractError;
    bool extractArchiveBad = false;

    QMenu *fileMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *toolsMenu = nullptr;
    QMenu *helpMenu = nullptr;
    QToolBar *fileBar = nullptr;
    QToolBar *editBar = nullptr;
    QToolBar *toolsBar = nullptr;
    QToolBar *fftBar = nullptr;
    QToolBar *primSecBar = nullptr;
    QAction *openAct = nullptr;
    QAction *saveAsAct = nullptr;
    QAction *saveAsPrimaryAct = nullptr;
    QAction *addPlotterAct = nullptr;
    QAction *removePlotterAct = nullptr;
    QAction *removeCursorsAct = nullptr;
    QAction *showVectorsAct = nullptr;
    QAction *rescaleCtvtAct = nullptr;
    QAction *screenshotAct = nullptr;
    QAction *copyAct = nullptr;
    QAction *zoomInAct = nullptr;
    QAction *zoomOutAct = nullptr;
    QAction *zoomResetAct = nullptr;
    QAction *vZoomInAct = nullptr;
    QAction *vZoomOutAct = nullptr;
    QAction *exitAct = nullptr;
    QAction *aboutAct = nullptr;
    QCheckBox *showAnglesBox = nullptr;
    QComboBox *referenceCombo = nullptr;
    QLabel *primSecLabel = nullptr;
    QComboBox *primSecCombo = nullptr;
};

#endif // MAINWINDOW_H
