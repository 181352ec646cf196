// The main window's offline file tools: the package comparison, the project editor and the
// setting-group copy.
#include "mainwindow.h"

#include "pages/databaseclient.h"
#include "settingsfile/comparedialog.h"
#include "settingsfile/projectdialog.h"
#include "settingsfile/settingspackage.h"
#include "settingsfile/sgcopydialog.h"
#include "shell/base/appglobals.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileInfo>

void MainWindow::setupFileTools()
{
    compareDialog = new CompareDialog(this);
    sgCopyDialog = new SGCopyDialog(this);
    projectDialog = new ProjectDialog(
        this, workDirectory() + QLatin1Char('/') + SettingsPackage::ProjectsFolder, settingFilesPath);
    updateFileTools();
    connect(ui->actionCompare_Files, &QAction::triggered, compareDialog, &QWidget::show);
    connect(ui->actionProject_Editor, &QAction::triggered, projectDialog, &QWidget::show);
    connect(ui->actionCopy_SG_settings, &QAction::triggered, sgCopyDialog, &QWidget::show);
    connect(sgCopyDialog, &SGCopyDialog::copySGsig, dbClient.get(), &DatabaseClient::copySG);
}

void MainWindow::updateFileTools()
{
    compareDialog->setFolders(settingFilesPath, tempPath);
    projectDialog->setSettingFilesFolder(settingFilesPath);
    const QString projects = workDirectory() + QLatin1Char('/') + SettingsPackage::ProjectsFolder;
    const QString previous = projectDialog->projectDirectory();
    if (QDir::cleanPath(projects) == previous)
        return;
    projectDialog->setWorkDirectory(projects);
    // The work directory given up is left without its project folder; it goes once it is empty.
    const QString previousWork = QFileInfo(previous).absolutePath();
    if (QDir::cleanPath(previousWork) != QDir::cleanPath(workDirectory()))
        QDir().rmdir(previousWork);
}
