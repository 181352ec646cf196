// The main window's launchers of editors and tools, the relay series' editor actions, and the
// output matrix's clearing in the package's logic file.

#include "mainwindow.h"

#include "editionlinks.h"
#include "pages/databaseclient.h"
#include "settingsfile/matrixsection.h"
#include "settingsfile/textmembers.h"
#include "shell/base/appglobals.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <optional>

namespace {

const QString LogicMember = QStringLiteral("logic.txt");
const QString LogicDetailsMember = QStringLiteral("logicdetails.txt");
// The relay's own settings package, as the relay names it.
const QString RelayPackageName = QStringLiteral("settingfile.kxs");

} // namespace

void MainWindow::clearMatrix()
{
    QString error;
    const QString text = TextMembers::read(workDirectory(), LogicMember, true, &error);
    // A logic file that cannot be read is left as it is: writing the empty text would lose it.
    if (!error.isEmpty()) {
        showErrorMessage(tr("Could not open logic.txt. %1").arg(error), 1);
        return;
    }
    bool changed = false;
    const QString cleared = MatrixSection::withoutConnections(text, &changed);
    if (!changed) {
        setStatusText(tr("The output matrix has no connections."));
        return;
    }
    if (!saveLogicFile(cleared))
        return;
    // The cleared matrix is offered when the changed settings are written.
    logicModifiedFlag = true;
    emit matrixCleared();
    setStatusText(tr("Output matrix cleared."));
}

void MainWindow::getKxs()
{
    emit packKxsSignal(RelayPackageName);
}

QString MainWindow::viewerProgram()
{
    const QString name = viewerExecutable();
    if (name.isEmpty() || QFileInfo(name).isAbsolute())
        return name;
    // Not searched for along the path or in the current folder: the one beside this program.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

void MainWindow::launchKXviewer()
{
    const QString program = viewerProgram();
    if (program.isEmpty() || !QFileInfo::exists(program)) {
        showErrorMessage(tr("The record viewer was not found: %1").arg(QDir::toNativeSeparators(program)), 1);
        return;
    }
    if (!QProcess::startDetached(program, QStringList()))
        showErrorMessage(tr("The record viewer could not be started: %1").arg(QDir::toNativeSeparators(program)), 1);
}

void MainWindow::showRelayDocumentation()
{
    const QUrl page = EditionLinks::documentationPage(edition());
    if (page.isEmpty()) {
        showErrorMessage(tr("This edition has no documentation page."), 1);
        return;
    }
    if (!QDesktopServices::openUrl(page))
        showErrorMessage(tr("Could not open %1 in the web browser.").arg(page.toString()), 1);
}

void MainWindow::showSupportPage()
{
    const QUrl page = EditionLinks::supportPage(edition());
    if (page.isEmpty()) {
        showErrorMessage(tr("This edition has no support page."), 1);
        return;
    }
    if (!QDesktopServices::openUrl(page))
        showErrorMessage(tr("Could not open %1 in the web browser.").arg(page.toString()), 1);
}

RelaySeries::Series MainWindow::applyRelaySeries()
{
    const auto cached = [this](const char *name) -> std::optional<QString> {
        const db_param_handle_t handle = paramDb.handleByName(QString::fromLatin1(name));
        if (handle == 0)
            return std::nullopt;
        return dbClient->values({handle}).value(0);
    };
    const RelaySeries::Series series
        = RelaySeries::seriesOf(cached("MODEL_VALIDATOR"), cached("DEV_HWCONF_1").value_or(QString()));
    const bool logicDetails = QFileInfo::exists(TextMembers::memberPath(workDirectory(), LogicDetailsMember));
    for (const RelaySeries::ActionState &state : RelaySeries::editorActions(series, logicDetails)) {
        auto *action = findChild<QAction *>(QString::fromLatin1(state.actionName));
        if (!action)
            continue;
        action->setVisible(state.visible);
        if (state.enabling != RelaySeries::KeepEnabling)
            setCommandEnabled(action, state.enabling == RelaySeries::Enable);
    }
    return series;
}
