// The main window's logic tools: the logic-file handler of the logic editors, the signal locator
// and the settings text export and import. The work is done in the settings-file code.

#include "mainwindow.h"

#include "settingsfile/exportsettings.h"
#include "settingsfile/logichandler.h"
#include "settingsfile/onepagelogiceditor.h"
#include "settingsfile/signallocator.h"
#include "settingsfile/tabbedlogiceditor.h"
#include "shell/base/appglobals.h"
#include "ui_mainwindow.h"

#include <QFileDialog>
#include <QTimer>

void MainWindow::setupLogicTools()
{
    logicFiles = std::make_unique<LogicHandler>();
    signalLocatorDialog = new SignalLocator(this);
    signalLocatorDialog->setParamDatabase(&paramDb);
    exportSettingsTool = new ExportSettings(&paramDb, dbClient.get(), this);
}

void MainWindow::connectLogicTools()
{
    LogicHandler *handler = logicFiles.get();
    connect(handler, &LogicHandler::actionCompleted, this, &MainWindow::setStatusText);
    connect(handler, &LogicHandler::writeValues, this, &MainWindow::writeValues);
    connect(
        handler, &LogicHandler::errorOccurred, this, [this](const QString &message) { showErrorMessage(message, 1); });
    // The editor's logic saved into the package is offered when changed settings are written.
    connect(handler, &LogicHandler::savedToPackage, this, &MainWindow::logicModified);
    connect(handler, &LogicHandler::savedToPackage, this, &MainWindow::markLogicSaved);
    connect(handler, &LogicHandler::loadedFromPackage, this, &MainWindow::markLogicSavedWhenSettled);
    connect(exportSettingsTool, &ExportSettings::updateLogic, this, &MainWindow::updateLogicData);
    // What the locator removes is offered again when changed settings are written.
    connect(signalLocatorDialog, &SignalLocator::logicChanged, this, &MainWindow::logicModified);
    connect(signalLocatorDialog, &SignalLocator::recorderChanged, this, &MainWindow::drModified);
    connect(ui->actionExport_settings, &QAction::triggered, this, &MainWindow::exportSettings);
    connect(ui->actionImport_settings, &QAction::triggered, this, &MainWindow::importSettings);
    connect(ui->actionFind_Signal_Usage, &QAction::triggered, this, &MainWindow::showSignalLocator);
}

void MainWindow::attachLogicEditor()
{
    // The handler forgets an editor when it is deleted.
    if (logicView41x) {
        OnePageLogicEditor::attach(logicView41x, logicFiles.get());
        logicFiles->loadLogicFromKxs41x();
    } else if (logicView) {
        TabbedLogicEditor::attach(logicView, logicFiles.get());
        logicFiles->loadLogicFromKxs();
    }
}

void MainWindow::markLogicSavedWhenSettled()
{
    // The one-page editor moves a rebuilt diagram right of the scene's origin a moment later: what
    // it shows then is still the package's logic.
    if (logicView41x && logicView41x->isImportShiftPending()) {
        QTimer::singleShot(10, this, &MainWindow::markLogicSavedWhenSettled);
        return;
    }
    markLogicSaved();
}

void MainWindow::setSignalLocatorNames(const QStringList &names)
{
    signalLocatorDialog->clear();
    signalLocatorDialog->setSignalNames(names);
}

void MainWindow::clearSignalLocator()
{
    signalLocatorDialog->clear();
}

void MainWindow::showSignalLocator()
{
    signalLocatorDialog->setWorkDirectory(workDirectory());
    signalLocatorDialog->show();
    signalLocatorDialog->raise();
    signalLocatorDialog->activateWindow();
}

void MainWindow::exportSettings()
{
    const QString fileName = QFileDialog::getSaveFileName(
        this, tr("Export settings"), QString(), tr("Text file") + QStringLiteral(" (*.txt)"));
    if (!fileName.isEmpty())
        exportSettingsTo(fileName);
}

bool MainWindow::exportSettingsTo(QString fileName)
{
    if (!fileName.endsWith(QLatin1String(".txt")))
        fileName += QLatin1String(".txt");
    const QString details = readLogicDetails();
    const QString logic = readLogicFile();
    if (!exportSettingsTool->exportSettings(fileName, logic, details)) {
        showErrorMessage(exportSettingsTool->errorString(), 1);
        return false;
    }
    setStatusText(tr("Settings exported."));
    return true;
}

void MainWindow::importSettings()
{
    const QString fileName
        = QFileDialog::getOpenFileName(this, tr("Import settings"), QString(), QStringLiteral("Text file (*.txt)"));
    if (!fileName.isEmpty())
        importSettingsFrom(fileName);
}

bool MainWindow::importSettingsFrom(const QString &fileName)
{
    if (!exportSettingsTool->importSettings(fileName)) {
        showErrorMessage(exportSettingsTool->errorString(), 1);
        return false;
    }
    updateTrans();
    const int skipped = exportSettingsTool->skippedRows();
    setStatusText(skipped > 0 ? tr("Settings imported. %n row(s) could not be applied.", nullptr, skipped)
                              : tr("Settings imported."));
    return true;
}
