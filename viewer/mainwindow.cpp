/*
 * Builds the viewer's main window and looks after its settings, language, unpack folder and model
 * thread from start to close. The constructor checks the settings files, makes the dialogs and
 * actions, then starts the thread on which the record model lives; signals carry requests across
 * to it. A new language is loaded into the one translator, and the event Qt sends for it leads to
 * changeEvent, which sets the texts again. Closing removes the unpack folder, stores the settings
 * and waits for the model's thread.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "addplotterdialog.h"
#include "appglobals.h"
#include "cfgproperties.h"
#include "ctvtdialog.h"
#include "plotsettings.h"
#include "plotter.h"
#include "recordencodingdialog.h"
#include "savedialog.h"
#include "vectordialog.h"
#include "vieweredition.h"
#include "viewerstartup.h"
#include "settingsfilecheck.h"
#include "ziprecordextractor.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShowEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#ifndef KX_BUILD_TAG
// Stands in when the build defines no tag; the About box shows it after the product name.
#define KX_BUILD_TAG "unknown"
#endif

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    // Registers the compiled-in files, which do not register themselves when they are linked from
    // a static library. It must come before the style sheet and the icons are looked up under
    // ":/".
    Q_INIT_RESOURCE(viewer);
    // Before any QSettings parses the settings files: a value there that does not read whole would
    // stop the viewer inside Qt's reader.
    messagesWhenShown = checkSettingsFiles();
    ui->setupUi(this);
    applyStyleSheet();
    showAngles = false;
    sharedSettings = PlotSettings(0, 0, 0, 0, 0, 0);
    sharedXZoom = 1.0;
    sharedYZoom = 1.0;

    addPlotterDialog = new AddPlotterDialog(this);
    vectorDialog = new VectorDialog(this);
    vectorDialog->setMainWindow(this);
    saveDialog = new SaveDialog(this);
    connect(saveDialog, &SaveDialog::saveRequested, this, &MainWindow::saveSpan);
    ctvtDialog = new CTVTDialog(this);
    translator = new QTranslator(this);
    // Needs the translator made just above, since reading the window settings loads and installs
    // it.
    initWindow();

    zipExtractor = new ZipRecordExtractor(this);
    extractStarted = false;
    // The outcome first, then the end of the wait.
    connect(zipExtractor, &ZipRecordExtractor::finished, this, &MainWindow::processZip);
    // Slots of one signal run in the order they were connected, which is what puts processZip
    // first; keep the two connections in this order. endZip gets 0 for success and 1 for failure.
    connect(zipExtractor, &ZipRecordExtractor::finished, this, [this](bool ok) { endZip(ok ? 0 : 1); });

    modelThread = new QThread;
    // Made without a parent, because Qt refuses to move an object that has one to another thread.
    properties = new CFGProperties;
    properties->moveToThread(modelThread);
    // The receiver lives on modelThread, so emitting initProperties queues the call and init runs
    // there, not on the window's thread.
    connect(this, &MainWindow::initProperties, properties, &CFGProperties::init);
    // Deletes the model as its thread ends. Once modelThread has been waited for, properties
    // points to nothing and must not be used.
    connect(modelThread, &QThread::finished, properties, &QObject::deleteLater);
    modelThread->start(QThread::InheritPriority);
    ctvtDialog->setModel(properties);
    // After every plot has redrawn with the new factors (their own connections come later).
    connect(ctvtDialog, &CTVTDialog::scaleChanged, this, &MainWindow::rescalePlots, Qt::QueuedConnection);

    chooseExtractDir();

    connect(ui->checkBox_convertToLocal, &QCheckBox::toggled, this, &MainWindow::showLocalTimes);
    ui->checkBox_convertToLocal->setStyleSheet(QStringLiteral("color: white;"));
    localTimes = false;
}

MainWindow::~MainWindow()
{
    // A window that was never closed still stops the model's thread before it goes.
    if (modelThread->isRunning()) {
        modelThread->quit();
        modelThread->wait();
    }
    // The thread has no parent, so it is deleted by hand. Destroying a QThread that still runs
    // would abort the program, hence the wait before it.
    delete modelThread;
    delete ui;
}

void MainWindow::applyStyleSheet()
{
    // If the sheet cannot be opened, the window simply keeps the default look.
    QFile sheet(QStringLiteral(":/kxviewer.qss"));
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

// The order matters: menus and tool bars are filled with the actions that createActions makes, and
// readWindowSettings ticks one of the language actions. setCurrentFile with an empty name then
// puts the window in its state without a record.
void MainWindow::initWindow()
{
    // The cast gives both entries one type; without it the braced list has no type that the loop
    // could deduce.
    for (QWidget *w : {static_cast<QWidget *>(ui->groupBox), ui->scrollWidget}) {
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        w->setFocusPolicy(Qt::StrongFocus);
    }
    recordLoaded = false;
    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    readWindowSettings();
    setCurrentFile(QString());
    setUnifiedTitleAndToolBarOnMac(true);
}

namespace {
// The parent owns the action. Its text stays empty here, because retranslateActions sets the text
// and status tip of every action made this way.
QAction *makeAction(QObject *parent, const char *objectName, const QString &icon = QString())
{
    auto *a = icon.isEmpty() ? new QAction(parent) : new QAction(QIcon(icon), QString(), parent);
    a->setObjectName(QLatin1String(objectName));
    return a;
}
} // namespace

void MainWindow::createActions()
{
    openAct = makeAction(this, "openAct", QStringLiteral(":/images/open.png"));
    openAct->setShortcuts(QKeySequence::Open);
    connect(openAct, &QAction::triggered, this, &MainWindow::open);

    saveAsAct = makeAction(this, "saveAsAct", QStringLiteral(":/images/save.png"));
    saveAsAct->setEnabled(false);
    connect(saveAsAct, &QAction::triggered, this, &MainWindow::showSaveDialog);
    saveAsPrimaryAct = makeAction(this, "saveAsPrimaryAct", QStringLiteral(":/images/save.png"));
    saveAsPrimaryAct->setEnabled(false);
    connect(saveAsPrimaryAct, &QAction::triggered, this, &MainWindow::saveAsPrimary);
    addPlotterAct = makeAction(this, "addPlotterAct", QStringLiteral(":/images/Plus.png"));
    addPlotterAct->setEnabled(false);
    connect(addPlotterAct, &QAction::triggered, this, &MainWindow::setAnalogChannels);
    removePlotterAct = makeAction(this, "removePlotterAct", QStringLiteral(":/images/minus.png"));
    removePlotterAct->setEnabled(false);
    connect(removePlotterAct, &QAction::triggered, this, &MainWindow::removePlotter);
    removeCursorsAct = makeAction(this, "removeCursorsAct", QStringLiteral(":/images/RemoveCursors.png"));
    removeCursorsAct->setEnabled(false);
    connect(removeCursorsAct, &QAction::triggered, this, &MainWindow::removeCursors);
    showVectorsAct = makeAction(this, "showVectorsAct", QStringLiteral(":/images/vector.png"));
    connect(showVectorsAct, &QAction::triggered, this, [this] {
        vectorDialog->show();
        vectorDialog->raise();
    });
    rescaleCtvtAct = makeAction(this, "rescaleCtvtAct");
    rescaleCtvtAct->setEnabled(false);
    connect(rescaleCtvtAct, &QAction::triggered, this, &MainWindow::showCTVTDialog);
    recordEncodingAct = makeAction(this, "recordEncodingAct");
    connect(recordEncodingAct, &QAction::triggered, this, &MainWindow::chooseRecordEncoding);
    screenshotAct = makeAction(this, "screenshotAct", QStringLiteral(":/images/screenshot.png"));
    connect(screenshotAct, &QAction::triggered, this, &MainWindow::saveScreenShot);
    copyAct = makeAction(this, "copyAct", QStringLiteral(":/images/clipboard.png"));
    connect(copyAct, &QAction::triggered, this, &MainWindow::copyToClipboard);
    zoomInAct = makeAction(this, "zoomInAct", QStringLiteral(":/images/zoomin.png"));
    zoomOutAct = makeAction(this, "zoomOutAct", QStringLiteral(":/images/zoomout.png"));
    zoomResetAct = makeAction(this, "zoomResetAct", QStringLiteral(":/images/zoomreset.png"));
    vZoomInAct = makeAction(this, "vZoomInAct", QStringLiteral(":/images/zoominh.png"));
    vZoomOutAct = makeAction(this, "vZoomOutAct", QStringLiteral(":/images/zoomouth.png"));
    exitAct = makeAction(this, "exitAct");
    exitAct->setShortcuts(QKeySequence::Quit);
    connect(exitAct, &QAction::triggered, this, &QWidget::close);
    aboutAct = makeAction(this, "aboutAct");
    connect(aboutAct, &QAction::triggered, this, &MainWindow::about);

    showAnglesBox = new QCheckBox(this);
    showAnglesBox->setObjectName(QStringLiteral("showAnglesBox"));
    showAnglesBox->setEnabled(false);
    connect(showAnglesBox, &QCheckBox::toggled, this, &MainWindow::showAnglesSlot);
    referenceCombo = new QComboBox(this);
    referenceCombo->setObjectName(QStringLiteral("referenceCombo"));
    referenceCombo->setEnabled(false);
    // In Qt 5 this signal exists with an int and with a string argument, so the overload has to be
    // named.
    connect(referenceCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MainWindow::referenceChanged);
    primSecLabel = new QLabel(tr("Primary/Secondary:"), this);
    primSecLabel->setObjectName(QStringLiteral("primSecLabel"));
    primSecLabel->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    primSecCombo = new QComboBox(this);
    primSecCombo->setObjectName(QStringLiteral("primSecCombo"));
    connect(primSecCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MainWindow::primSecChanged);

    languageMenu = new QMenu(this);
    languageMenu->setObjectName(QStringLiteral("languageMenu"));
    languageGroup = new QActionGroup(languageMenu);
    languageGroup->setExclusive(true);
    connect(languageGroup, &QActionGroup::triggered, this, &MainWindow::slotLanguageChanged);
    // The entries name their languages in the languages themselves: never translated.
    const QStringList labels {QStringLiteral("English"), QStringLiteral("Suomi"), QStringLiteral("\u4e2d\u6587")};
    // Read by index in step with labels, so both lists need an entry for each of the three
    // languages, in the same order. A new language has to be added to all of them.
    const QStringList data = ViewerEdition::languageData(edition());
    const QVector<bool> shown = ViewerEdition::languageShown(edition());
    for (int i = 0; i < labels.size(); ++i) {
        auto *a = new QAction(labels.at(i), this);
        a->setCheckable(true);
        a->setData(data.at(i));
        // A hidden language still joins the group and the list, so readWindowSettings can tick it
        // when it is the stored one.
        a->setVisible(shown.at(i));
        languageGroup->addAction(a);
        languageMenu->addAction(a);
        languageActions.append(a);
    }
    // Comes last, because it uses all the actions as well as the angle check box and the language
    // menu made above.
    retranslateActions();
}

// Texts and status tips of the menus, actions and the angle check box, in the order the actions
// are made; run at construction and on every language change.
void MainWindow::retranslateActions()
{
    // Built anew on each call, because tr has to look the texts up in the translation installed at
    // that moment. A static table would keep the first language. An action added in createActions
    // needs a row here, or it shows no text.
    const struct
    {
        QAction *action;
        QString text;
        QString tip;
    } texts[] = {
        {openAct, tr("&Open..."), tr("Open an existing file.")},
        {saveAsAct, tr("&Save As.."), tr("Save recording to file.")},
        {saveAsPrimaryAct, tr("Save As &Primary"), tr("Save as a primary type.")},
        {addPlotterAct, tr("&Add Plotter"), tr("Add analog plotter.")},
        {removePlotterAct, tr("&Remove Plotter"), tr("Remoe analog plotter.")},
        {removeCursorsAct, tr("&Remove All Cursors"), tr("Remove all cursors.")},
        {showVectorsAct, tr("&Show Vectors"), tr("Show vectors dialog.")},
        {rescaleCtvtAct, tr("Rescale CTVT"), tr("Set CTVT ratios.")},
        {recordEncodingAct, tr("Record &Encoding..."), tr("Choose the text encoding of records that are not UTF-8.")},
        {screenshotAct, tr("&Save screenshot"), tr("Save screenshot.")},
        {copyAct, tr("&Copy to clipboard"), tr("Copy to clipboard.")},
        {zoomInAct, tr("Zoom In"), tr("Zoom in.")},
        {zoomOutAct, tr("Zoom Out"), tr("Zoom out.")},
        {zoomResetAct, tr("Zoom Reset"), tr("Zoom reset.")},
        {vZoomInAct, tr("Vertical Zoom In"), tr("Vertical zoom in.")},
        {vZoomOutAct, tr("Vertical Zoom Out"), tr("Vertical zoom out.")},
        {exitAct, tr("E&xit"), tr("Exit the application.")},
        {aboutAct, tr("&About KXviewer"), tr("About KXviewer")},
    };
    // The first call comes from createActions, before createMenus has run. One test is enough for
    // the four menus, as they are made together.
    if (fileMenu) {
        fileMenu->setTitle(tr("&File"));
        editMenu->setTitle(tr("&Edit"));
        toolsMenu->setTitle(tr("&Tools"));
        helpMenu->setTitle(tr("&Help"));
    }
    for (const auto &t : texts) {
        t.action->setText(t.text);
        t.action->setStatusTip(t.tip);
    }
    showAnglesBox->setText(tr("Show FFT Angles"));
    languageMenu->setTitle(tr("Language"));
}

void MainWindow::createMenus()
{
    fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    fileMenu->addAction(openAct);
    fileMenu->addAction(saveAsAct);
    fileMenu->addAction(saveAsPrimaryAct);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAct);

    editMenu = menuBar()->addMenu(tr("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    editMenu->addAction(copyAct);
    editMenu->addAction(screenshotAct);

    toolsMenu = menuBar()->addMenu(tr("&Tools"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    toolsMenu->addAction(addPlotterAct);
    toolsMenu->addAction(removePlotterAct);
    toolsMenu->addAction(removeCursorsAct);
    toolsMenu->addAction(showVectorsAct);
    toolsMenu->addAction(rescaleCtvtAct);
    // The submenu was filled in createActions; here it is only hung into the Tools menu.
    toolsMenu->addMenu(languageMenu);
    toolsMenu->addAction(recordEncodingAct);

    menuBar()->addSeparator();

    helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpMenu->addAction(aboutAct);
}

void MainWindow::createToolBars()
{
    // Titled once, before the translation is installed.
    fileBar = addToolBar(tr("File"));
    fileBar->setObjectName(QStringLiteral("fileBar"));
    // An action that is also in a menu is the same object there, so enabling or disabling it
    // changes both places.
    fileBar->addAction(openAct);

    editBar = addToolBar(tr("Edit"));
    editBar->setObjectName(QStringLiteral("editBar"));
    editBar->addAction(copyAct);
    editBar->addAction(screenshotAct);

    toolsBar = addToolBar(tr("Tools"));
    toolsBar->setObjectName(QStringLiteral("toolsBar"));
    for (QAction *a : {addPlotterAct, removePlotterAct, removeCursorsAct, showVectorsAct, zoomInAct, zoomOutAct,
             zoomResetAct, vZoomInAct, vZoomOutAct})
        toolsBar->addAction(a);

    fftBar = addToolBar(tr("FFT"));
    fftBar->setObjectName(QStringLiteral("fftBar"));
    fftBar->addWidget(showAnglesBox);
    fftBar->addWidget(referenceCombo);

    primSecBar = addToolBar(tr("Prim/Sec"));
    primSecBar->setObjectName(QStringLiteral("primSecBar"));
    primSecBar->addWidget(primSecLabel);
    primSecBar->addWidget(primSecCombo);
}

void MainWindow::createStatusBar()
{
    statusBar()->showMessage(tr("Ready"));
}

// Checks this program's settings and, if the edition has a main program, that one's too, since
// readWindowSettings opens both. Returns one message for each outcome reported, and an empty list
// if there is none; showEvent later joins them into a single warning.
QStringList MainWindow::checkSettingsFiles()
{
    QStringList products {productName()};
    const QString mainProgram = ViewerEdition::mainProgramName(edition());
    if (!mainProgram.isEmpty())
        products << mainProgram;
    // The main program's own stored types are accepted as it stores them, so that its colours and
    // shortcuts stay in its file.
    const QVector<SettingsFileCheck::FileOutcome> found =
        SettingsFileCheck::checkProgramFiles(makerName(), products, SettingsFileCheck::programTypes());
    QStringList messages;
    for (const SettingsFileCheck::FileOutcome &file : found)
        messages << SettingsFileCheck::describe(file);
    return messages;
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (messagesWhenShown.isEmpty())
        return;
    // Told once, when the window is there to carry the message.
    const QString text = messagesWhenShown.join(QStringLiteral("\n\n"));
    // Emptied before the warning is scheduled, so a later show event finds nothing to tell. The
    // text is captured by value for the same reason: the list no longer has it when the timer
    // fires.
    messagesWhenShown.clear();
    // A zero timer fires once control is back in the event loop, so the show event is finished
    // first. With this as its context, the call is dropped if the window is destroyed before then.
    QTimer::singleShot(0, this, [this, text] { showWarning(text); });
}

// Meant to be called before show(). A message added later waits until the window gets its next
// show event.
void MainWindow::tellWhenShown(const QString &message)
{
    messagesWhenShown << message;
}

void MainWindow::readWindowSettings()
{
    QSettings settings(makerName(), productName());
    // The defaults apply on a first start, when nothing is stored yet.
    const QPoint pos = settings.value(QStringLiteral("pos"), QPoint(300, 300)).toPoint();
    const QSize size = settings.value(QStringLiteral("size"), QSize(400, 400)).toSize();
    language = settings.value(QStringLiteral("language")).toString();
    // A name no codec has (an older or another machine's) reads as the default.
    encoding = CFGProperties::fallbackEncodingNamed(settings.value(QStringLiteral("recordEncoding")).toByteArray());
    // No stored language means the edition's own default, which then also becomes the value stored
    // at close.
    if (language.isEmpty())
        language = ViewerEdition::defaultLanguage(edition());
    // A missing translation leaves the texts in English; the entry is still checked.
    translator->load(language, ViewerStartup::translationFolder());
    QCoreApplication::installTranslator(translator);
    for (QAction *a : qAsConst(languageActions)) {
        if (a->data().toString() == language) {
            // Ticking an action from code does not emit triggered, so slotLanguageChanged does not
            // run and the translation is not loaded a second time.
            a->setChecked(true);
            break;
        }
    }
    // A maximized window takes neither the stored size nor the stored position.
    if (settings.value(QStringLiteral("maximized"), false).toBool()) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        resize(size);
        move(pos);
    }

    const QString mainProgram = ViewerEdition::mainProgramName(edition());
    if (!mainProgram.isEmpty()) {
        // Only read here: the records folder is taken from the main program's settings and is not
        // among the values that writeWindowSettings stores. An edition without a main program
        // skips this block.
        QSettings mainSettings(makerName(), mainProgram);
        mainSettings.beginGroup(QStringLiteral("SettingsDialog"));
        // A path that is stored but empty ends up at the default folder below, just like a missing
        // one.
        if (mainSettings.contains(QStringLiteral("DRFilesPath")))
            drFilesPath = mainSettings.value(QStringLiteral("DRFilesPath")).toString();
        // Before the main program has stored its settings, its default records folder.
        if (drFilesPath.isEmpty())
            drFilesPath = defaultRecordsFolder(mainProgram);
    }
}

// Built by hand from the generic location, because Qt's own application data path would end in
// this viewer's name instead of the main program's.
QString MainWindow::defaultRecordsFolder(const QString &mainProgram)
{
    // The main program's data folder (QStandardPaths::DataLocation of its organisation and name) and "DRFiles".
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + makerName()
        + QLatin1Char('/') + mainProgram + QLatin1String("/DRFiles");
}

// Each key has to match the one readWindowSettings asks for, or the value falls back to its
// default at the next start.
void MainWindow::writeWindowSettings()
{
    QSettings settings(makerName(), productName());
    settings.setValue(QStringLiteral("pos"), pos());
    // pos() counts the window frame and move() expects it that way, while this size leaves the
    // frame out, as resize() expects. Stored like this, the window does not creep or grow from one
    // start to the next.
    settings.setValue(QStringLiteral("size"), QSize(geometry().width(), geometry().height()));
    settings.setValue(QStringLiteral("maximized"), isMaximized());
    settings.setValue(QStringLiteral("language"), language);
    settings.setValue(QStringLiteral("recordEncoding"), QString::fromLatin1(encoding));
}

// Keeps the one dialog it makes for later calls; the window owns it as its parent.
RecordEncodingDialog *MainWindow::encodingDialog()
{
    // Made when first asked for: listing the encodings tries every codec Qt has.
    if (!recordEncodingDialog)
        recordEncodingDialog = new RecordEncodingDialog(this);
    return recordEncodingDialog;
}

void MainWindow::chooseRecordEncoding()
{
    // This call must come first, because it makes the dialog on first use and the lines below use
    // the member directly.
    encodingDialog()->setEncoding(encoding);
    // Cancelling, or accepting the encoding already in use, changes nothing and spares a reload.
    if (recordEncodingDialog->exec() != QDialog::Accepted || recordEncodingDialog->encoding() == encoding)
        return;
    encoding = recordEncodingDialog->encoding();
    // The names of the record shown are read again in it.
    if (recordLoaded && !loading && !curFile.isEmpty())
        loadFile(curFile);
}

void MainWindow::slotLanguageChanged(QAction *action)
{
    if (!action)
        return;
    language = action->data().toString();
    // Qt announces the removal and the installation of a translator as language changes, and
    // changeEvent then renews the texts. A load that fails leaves the translator empty, so the
    // texts fall back to the English in the code. The choice is written to the settings only at
    // close.
    QCoreApplication::removeTranslator(translator);
    translator->load(language, ViewerStartup::translationFolder());
    QCoreApplication::installTranslator(translator);
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retranslateActions();
        // Set after retranslateUi, which can put the form's own title back.
        setWindowTitle(productName());
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::about()
{
    const QString text = QStringLiteral("<font size=4>") + productName() + QStringLiteral("</font> ")
        + QLatin1String(KX_BUILD_TAG) + QStringLiteral("<br/>") + ViewerEdition::aboutLine(edition())
        + QStringLiteral("</font></p>");
    QMessageBox::about(this, tr("About KXviewer"), text);
}

void MainWindow::showCTVTDialog()
{
    // show() does nothing for a dialog that is already open, perhaps behind the window; the next
    // two calls bring it to the front and give it the focus.
    ctvtDialog->show();
    ctvtDialog->raise();
    ctvtDialog->activateWindow();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    closing = true;
    removeDir(extractDir);
    writeWindowSettings();
    event->accept();
    // quit() lets the slot now running on the model's thread finish, and wait() holds up the close
    // until it has. The model is deleted as the thread ends, so nothing may use it after this.
    modelThread->quit();
    modelThread->wait();
}

// Removes a file or a whole folder tree, calling itself for the entries first because rmdir only
// takes an empty folder. A path that does not exist ends in a remove that fails quietly, as
// happens when nothing was ever unpacked.
void MainWindow::removeDir(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // A link to a folder is removed as a file, so the folder it points to keeps its contents.
    if (info.isDir() && !info.isSymLink()) {
        QDir dir(path);
        const QStringList entries = dir.entryList();
        for (const QString &name : entries) {
            // Leaves out "." and "..", which entryList returns as well; following them would
            // recurse without end or climb into the parent folder. Other names with a leading dot
            // are passed over too.
            if (!name.startsWith(QLatin1Char('.')))
                removeDir(path + QLatin1Char('/') + name);
        }
        dir.rmdir(path);
    } else {
        QFile::remove(path);
    }
}

// The first of "tmp/files1", "tmp/files2", ... under the data location that does not exist yet;
// each running viewer unpacks into a folder of its own.
void MainWindow::chooseExtractDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Creates "tmp" along the way, so that the numbered folders have a parent.
    QDir().mkpath(base + QStringLiteral("/tmp/files"));
    extractDir.clear();
    // The cleared name lets the first pass run. If files1 and files2 exist, the loop ends with
    // files3. Only the name is settled here; the folder itself is not created.
    for (int n = 1; extractDir.isEmpty() || QFileInfo(extractDir).isDir(); ++n)
        extractDir = base + QStringLiteral("/tmp/files") + QString::number(n);
}

// Without a record curFile stays empty, which chooseRecordEncoding tests before it reloads. The
// placeholder name goes only to the window's file path.
void MainWindow::setCurrentFile(const QString &fileName)
{
    curFile = fileName;
    setWindowModified(false);
    setWindowFilePath(fileName.isEmpty() ? QStringLiteral("untitled.txt") : fileName);
}
