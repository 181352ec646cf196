// The main window's readers of package members at loading: the gateway configuration goes into
// its panel; the IEC 61850 file, the time zone, the timer text and the DI inputs are kept for the
// panel and dialogs that take them.

#include "mainwindow.h"

#include "settingsfile/packagemembers.h"
#include "base/appglobals.h"

#include <bridgepanel/panel/bridgepanel.h>
#include <sclpanel/panel/sclpanel.h>

#include <QDebug>

void MainWindow::loadCidFile()
{
    m_package.readCidFile(workDirectory());
    const QString cid = m_package.packageCidFile();
    if (cid.isEmpty())
        return;
    sclpanel::SclPanel *panel = m_dialogs.sclPanel;
    panel->openCidFile(cid);
    // An edition-1 file keeps its GOOSE subscriptions in the relay's parameters: the panel takes
    // them from there, and its own GOOSE editing waits meanwhile.
    if (panel->fileEdition() == 1) {
        panel->setEditGooseEnabled(false);
        enterLiveEdit();
        panel->setEditGooseEnabled(true);
    }
}

void MainWindow::loadGatewayConfig()
{
    m_dialogs.gatewayPanel->clear();
    if (!PackageMembers::exists(workDirectory(), QStringLiteral("gateway.csv")))
        return;
    m_dialogs.gatewayPanel->setCurrentConfigFile(PackageMembers::path(workDirectory(), QStringLiteral("gateway.csv")));
    // The panel reports its own parse errors.
    m_dialogs.gatewayPanel->openConfigFile();
}

void MainWindow::loadTimeZoneFile()
{
    m_package.readTimeZone(workDirectory());
}

void MainWindow::loadTimerConfig()
{
    QString error;
    m_package.readTimerConfig(workDirectory(), &error);
    // The timer program is optional: only one that is there and does not read is worth a word.
    if (!error.isEmpty() && PackageMembers::exists(workDirectory(), QStringLiteral("timerconf.txt")))
        qWarning().noquote() << error;
}

void MainWindow::fillDigitalInputs()
{
    m_package.takeDigitalInputs(m_guiDescription.logicElements(QStringLiteral("list_input")));
}
