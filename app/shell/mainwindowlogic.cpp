// The main window's logic tools: the logic-file handler of the logic editors, the signal locator
// and the settings text export and import. The work is done in the settings-file code.

#include "mainwindow.h"

#include "pages/databaseclient.h"
#include "settingsfile/exportsettings.h"
#include "settingsfile/logichandler.h"
#include "settingsfile/onepagelogiceditor.h"
#include "settingsfile/signallocator.h"
#include "settingsfile/tabbedlogiceditor.h"
#include "base/appglobals.h"
#include "ui_mainwindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace area {
struct Logic;
}

// The steps of the logic files and the settings text.
template<> struct MainWindow::Steps<area::Logic>
{
    static void markLogicSavedWhenSettled(MainWindow &mw);
    static void exportSettings(MainWindow &mw);
    static void importSettings(MainWindow &mw);
    // True, after saying so, while live edit is on: an import changes only the values held here, and
    // the next poll of the relay would put its own back, so that nothing of the file would be written.
    static bool refusedInLiveEdit(MainWindow &mw);
};

void MainWindow::setupLogicTools()
{
    m_logicFiles = std::make_unique<LogicHandler>();
    m_dialogs.signalLocator = new SignalLocator(this);
    m_dialogs.signalLocator->setParamDatabase(&m_paramDb);
    m_dialogs.settingsText = new ExportSettings(&m_paramDb, m_dbClient.get(), this);
}

void MainWindow::connectLogicTools()
{
    LogicHandler *handler = m_logicFiles.get();
    connect(handler, &LogicHandler::actionCompleted, this, &MainWindow::setStatusText);
    connect(handler, &LogicHandler::writeValues, this, &MainWindow::writeValues);
    connect(handler, &LogicHandler::errorOccurred, this,
        [this](const QString &message) { showErrorMessage(message, MessageKind::Critical); });
    connect(handler, &LogicHandler::warningOccurred, this,
        [this](const QString &message) { showErrorMessage(message, MessageKind::Warning); });
    // The editor's logic saved into the package is offered when changed settings are written.
    connect(handler, &LogicHandler::savedToPackage, this, &MainWindow::logicModified);
    connect(handler, &LogicHandler::savedToPackage, this, &MainWindow::markLogicSaved);
    connect(handler, &LogicHandler::loadedFromPackage, this,
        [this] { Steps<area::Logic>::markLogicSavedWhenSettled(*this); });
    connect(m_dialogs.settingsText, &ExportSettings::updateLogic, this, &MainWindow::updateLogicData);
    // What the locator removes is offered again when changed settings are written.
    connect(m_dialogs.signalLocator, &SignalLocator::logicChanged, this, &MainWindow::logicModified);
    connect(m_dialogs.signalLocator, &SignalLocator::recorderChanged, this, &MainWindow::drModified);
    connect(
        m_ui->actionExport_settings, &QAction::triggered, this, [this] { Steps<area::Logic>::exportSettings(*this); });
    connect(
        m_ui->actionImport_settings, &QAction::triggered, this, [this] { Steps<area::Logic>::importSettings(*this); });
    connect(m_ui->actionFind_Signal_Usage, &QAction::triggered, this, &MainWindow::showSignalLocator);
}

void MainWindow::Steps<area::Logic>::markLogicSavedWhenSettled(MainWindow &mw)
{
    // The one-page editor moves a rebuilt diagram right of the scene's origin a moment later: what
    // it shows then is still the package's logic.
    if (mw.m_logicEditors.onePage && mw.m_logicEditors.onePage->isImportShiftPending()) {
        QTimer::singleShot(10, &mw, [&mw] { markLogicSavedWhenSettled(mw); });
        return;
    }
    mw.markLogicSaved();
}

// The signals the locator offers (the logic editor's inputs, then its outputs), and none.
void MainWindow::setSignalLocatorNames(const QStringList &names)
{
    m_dialogs.signalLocator->clear();
    m_dialogs.signalLocator->setSignalNames(names);
}

void MainWindow::clearSignalLocator()
{
    m_dialogs.signalLocator->clear();
}

void MainWindow::showSignalLocator()
{
    m_dialogs.signalLocator->setWorkDirectory(workDirectory());
    m_dialogs.signalLocator->show();
    m_dialogs.signalLocator->raise();
    m_dialogs.signalLocator->activateWindow();
}

void MainWindow::Steps<area::Logic>::exportSettings(MainWindow &mw)
{
    const QString fileName = QFileDialog::getSaveFileName(&mw, tr("Export settings"),
        mw.m_options.dialogFolder(QStringLiteral("export")), tr("Text file") + QStringLiteral(" (*.txt)"));
    mw.m_options.rememberDialogFolder(QStringLiteral("export"), fileName);
    if (!fileName.isEmpty())
        mw.exportSettingsTo(fileName);
}

// The export and import without their file dialogs; the same reports.
bool MainWindow::exportSettingsTo(QString fileName)
{
    // Without a parameter set there is nothing to export: no empty file, no success.
    if (m_dbClient->names().size() <= 1) {
        showErrorMessage(tr("Settings not exported: no settings file is open."), MessageKind::Warning);
        return false;
    }
    if (!fileName.endsWith(QLatin1String(".txt")))
        fileName += QLatin1String(".txt");
    const QString details = readLogicDetails();
    const QString logic = readLogicFile();
    if (!m_dialogs.settingsText->exportSettings(fileName, logic, details)) {
        showErrorMessage(m_dialogs.settingsText->errorString(), MessageKind::Critical);
        return false;
    }
    setStatusText(tr("Settings exported."));
    return true;
}

bool MainWindow::Steps<area::Logic>::refusedInLiveEdit(MainWindow &mw)
{
    if (!mw.isLiveEdit())
        return false;
    mw.showErrorMessage(tr("Settings not imported: Live Edit is on, and an import is not written to the relay. Turn "
                           "Live Edit off first, import the settings, then write them to the relay."),
        MessageKind::Warning);
    return true;
}

void MainWindow::Steps<area::Logic>::importSettings(MainWindow &mw)
{
    // Said before a file is asked for that cannot be imported.
    if (refusedInLiveEdit(mw))
        return;
    const QString fileName = QFileDialog::getOpenFileName(&mw, tr("Import settings"),
        mw.m_options.dialogFolder(QStringLiteral("import")), QStringLiteral("Text file (*.txt)"));
    mw.m_options.rememberDialogFolder(QStringLiteral("import"), fileName);
    if (!fileName.isEmpty())
        mw.importSettingsFrom(fileName);
}

bool MainWindow::importSettingsFrom(const QString &fileName)
{
    if (m_dbClient->names().size() <= 1) {
        showErrorMessage(tr("Settings not imported: open the settings file to import them into first."), MessageKind::Warning);
        return false;
    }
    if (Steps<area::Logic>::refusedInLiveEdit(*this))
        return false;
    ExportSettings &text = *m_dialogs.settingsText;
    if (!text.importSettings(fileName)) {
        showErrorMessage(text.errorString(), MessageKind::Critical);
        return false;
    }
    const ExportSettings::ImportReport report = text.importReport(QFileInfo(fileName).fileName());
    if (report.imported) {
        updateTrans();
        // The pages show the imported values at once, not at the next refresh.
        updateView();
    }
    if (!report.message.isEmpty())
        showErrorMessage(report.message, MessageKind::Warning);
    setStatusText(report.status);
    return report.imported;
}
