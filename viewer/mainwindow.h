#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "plothost.h"

#include <QImage>
#include <QMainWindow>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

class AddPlotterDialog;
class CFGProperties;
class CTVTDialog;
class Plotter;
class DigitalPlotter;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QThread;
class QScrollBar;
class QSplashScreen;
class QToolBar;
class QTranslator;
class QVBoxLayout;
class RecordEncodingDialog;
class SaveDialog;
class VectorDialog;
class ZipRecordExtractor;

namespace Ui {
class MainWindow;
}

// The one window of KXviewer: device information, channel lists and the plot area; menus, tool
// bars and actions; the dialogs; the translator; and the record model, which reads records in a
// thread of its own while the window waits for it without blocking.
class MainWindow : public QMainWindow, public PlotHost
{
    Q_OBJECT
public:
    // How many analog channels an opened record shows before any is clicked.
    static constexpr int FirstShownChannels = 3;
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens one record: a COMTRADE .cfg, a text recording .txt or a zip holding a COMTRADE
    // record. Reports to the user itself; a refused file leaves the shown record alone.
    void loadFile(const QString &path);
    // The start-up splash while a record named on the command line is opened: it is closed
    // before any message box, which it would otherwise cover.
    void setSplashScreen(QSplashScreen *splash);
    // A message for the user once the window shows (what start-up found).
    void tellWhenShown(const QString &message);
    void clearView();
    void setCurrentFile(const QString &fileName);
    // Deletes a file, or a folder with everything in it; a symbolic link is removed, not
    // followed. Entries whose names begin with "." stay.
    static void removeDir(const QString &path);

    CFGProperties *model() const { return properties; }
    CTVTDialog *ctvt() const { return ctvtDialog; }
    QString extractionFolder() const { return extractDir; }
    QString recordsFolder() const { return drFilesPath; }
    // Where the main program named `mainProgram` keeps fetched records by default.
    static QString defaultRecordsFolder(const QString &mainProgram);
    QString currentLanguage() const { return language; }
    // The text encoding of records that are not UTF-8 (a codec name), as chosen and kept.
    QByteArray recordEncoding() const { return encoding; }
    RecordEncodingDialog *encodingDialog();
    QString currentFile() const { return curFile; }
    bool isRecordLoaded() const { return recordLoaded; }
    bool isComtradeRecord() const { return comtradeRecord; }
    bool isLoading() const { return loading; }
    Plotter *mainPlotter() const { return mainPlot; }
    DigitalPlotter *digitalPlotter() const { return digitalPlot; }
    QList<Plotter *> extraPlotters() const { return extraPlots; }
    AddPlotterDialog *addPlotDialog() const { return addPlotterDialog; }
    VectorDialog *vectors() const { return vectorDialog; }
    SaveDialog *saveFileDialog() const { return saveDialog; }

    // What the plots read while they draw.
    CFGProperties *record() const override { return properties; }
    int primSecMode() const override { return primSecIndex; }
    bool anglesShown() const override { return showAngles; }
    int referenceIndex() const override;
    QScrollBar *plotScrollBar() const override { return plotScroll; }
    void refreshVectors() override;

    // Builds the lists, the plots and the options for the record the model has just read.
    void setupRecordView();
    // Fits the value axis of every analog plot to what it shows.
    void rescalePlots();
    // The plot column as the screenshot and the clipboard copy take it.
    QImage plotImage(bool forClipboard);
    // Writes the screenshot; a failure is reported in a warning box. False on failure.
    bool saveScreenShotTo(const QString &fileName);
    // Writes the span between two sample times with the CT/VT dialog's ratings; "File saved." only
    // when both files were written, the writer's message otherwise. False on failure.
    bool saveSpan(const QString &path, double fromMs, double toMs);
    // The whole record in primary values under the given name; failures are reported.
    bool saveAsPrimaryTo(const QString &path);
    ZipRecordExtractor *extractor() const { return zipExtractor; }

signals:
    void initProperties();

public slots:
    void on_listWidget2_clicked(const QModelIndex &index);
    void on_listWidget_clicked(const QModelIndex &index);
    void setAnalogChannels();
    void setRequiredAnChannels();
    void saveScreenShot();
    void copyToClipboard();
    void showAnglesSlot(bool show);
    void referenceChanged(int index);
    void primSecChanged(int index);
    void slotLanguageChanged(QAction *action);
    void saveAsPrimary();
    void showSaveDialog();
    void processZip();
    void endZip(int exitcode);
    void showCTVTDialog();
    void showLocalTimes(bool show);
    void open();
    // Asks for the encoding of records that are not UTF-8; a new one reads the shown record again.
    void chooseRecordEncoding();
    void about();
    void addPlotter(const QList<QString> &AnCheckedChannels);
    void removePlotter();
    void removeCursors();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Checks the settings files the viewer reads (its own, the main program's and the maker's)
    // before any QSettings parses them, taking out the values that do not read whole. Returns what
    // the user is to be told; empty when every value reads.
    static QStringList checkSettingsFiles();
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
    void closeSplashScreen();
    QStringList offeredChannels() const;
    void setTimeFields();
    void connectPlot(Plotter *plot, bool timeZoom, bool valueZoom);
    void plotChannel(Plotter *plot, int curveKey, int channel);
    void plotDigital(int row, bool shown);
    QList<Plotter *> allPlots() const;
    void setPlotStyle(bool forImage);

    Ui::MainWindow *ui;
    QPointer<QSplashScreen> splashScreen;
    // What the check of the settings files and start-up found, told once the window shows.
    QStringList messagesWhenShown;
    AddPlotterDialog *addPlotterDialog = nullptr;
    VectorDialog *vectorDialog = nullptr;
    SaveDialog *saveDialog = nullptr;
    CTVTDialog *ctvtDialog = nullptr;
    RecordEncodingDialog *recordEncodingDialog = nullptr;
    Plotter *mainPlot = nullptr;
    DigitalPlotter *digitalPlot = nullptr;
    QList<Plotter *> extraPlots;
    int plotCounter = 0;
    QVBoxLayout *plotLayout = nullptr;
    QScrollBar *plotScroll = nullptr;
    QStringList plotChannels;
    int primSecIndex = 0;
    QTranslator *translator = nullptr;
    QString language;
    QByteArray encoding;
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
    QAction *recordEncodingAct = nullptr;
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
