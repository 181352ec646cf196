// The main window's offline file tools: the package comparison, the project editor and the
// setting-group copy.
#include "mainwindow.h"

#include "operation/auditlogviewer.h"
#include "operation/confchangelog.h"

#include "pages/databaseclient.h"
#include "settingsfile/comparedialog.h"
#include "settingsfile/projectdialog.h"
#include "settingsfile/settingspackage.h"
#include "settingsfile/sgcopydialog.h"
#include "base/appglobals.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileInfo>

void MainWindow::setupFileTools()
{
    m_dialogs.compareTool = new CompareDialog(this);
    m_dialogs.sgCopyTool = new SGCopyDialog(this);
    m_dialogs.projectEditor = new ProjectDialog(
        this, workDirectory() + QLatin1Char('/') + SettingsPackage::ProjectsFolder, m_options.settingFilesPath);
    updateFileTools();
    connect(m_ui->actionCompare_Files, &QAction::triggered, m_dialogs.compareTool, &QWidget::show);
    connect(m_ui->actionProject_Editor, &QAction::triggered, m_dialogs.projectEditor, &QWidget::show);
    connect(m_ui->actionCopy_SG_settings, &QAction::triggered, m_dialogs.sgCopyTool, &QWidget::show);
    connect(m_dialogs.sgCopyTool, &SGCopyDialog::copySGsig, m_dbClient.get(), &DatabaseClient::copySG);
}

// Hands the tools the folders of the settings; the project folder follows the work directory.
void MainWindow::updateFileTools()
{
    m_dialogs.auditLog->setLogFile(workDirectory() + QLatin1String("/audit.log"));
    m_dialogs.confChangeLog->setLogFile(workDirectory() + QLatin1String("/general.log"));
    m_dialogs.compareTool->setFolders(m_options.settingFilesPath, m_options.tempPath);
    m_dialogs.projectEditor->setSettingFilesFolder(m_options.settingFilesPath);
    const QString projects = workDirectory() + QLatin1Char('/') + SettingsPackage::ProjectsFolder;
    const QString previous = m_dialogs.projectEditor->projectDirectory();
    if (QDir::cleanPath(projects) == previous)
        return;
    m_dialogs.projectEditor->setWorkDirectory(projects);
    // The work directory given up is left without its project folder; it goes once it is empty.
    const QString previousWork = QFileInfo(previous).absolutePath();
    if (QDir::cleanPath(previousWork) != QDir::cleanPath(workDirectory()))
        QDir().rmdir(previousWork);
}
