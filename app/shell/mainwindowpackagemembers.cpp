// The optional members of a loaded settings package, taken into their panels and dialogs. Loading
// has read the texts, the description and the values before; nothing here stops it, and a missing
// member leaves its panel or dialog empty. The gateway configuration goes into its panel; the IEC 61850
// file, the time zone, the timer text and the DI inputs are kept for the panel and dialogs that take them.

#include "mainwindow.h"

#include "shelllog.h"

#include "operation/auditlogviewer.h"
#include "operation/diconfigurator.h"
#include "operation/confchangelog.h"
#include "operation/eventwidget.h"
#include "operation/recorddialog.h"
#include "operation/timerdialog.h"
#include "operation/timezonedialog.h"

#include "base/appglobals.h"
#include "protocolmaps/dnpdialog.h"
#include "protocolmaps/iec103map.h"
#include "protocolmaps/iec104map.h"
#include "protocolmaps/modbusmap.h"
#include "protocolmaps/spamap.h"
#include "settingsfile/packagemembers.h"
#include "settingsfile/settingspackage.h"
#include "ui_mainwindow.h"

#include <bridgepanel/panel/bridgepanel.h>
#include <mbconfmapdialog.h>
#include <sclpanel/panel/sclpanel.h>
#include <uanodepanel.h>

#include <QDebug>

namespace area {
struct PackageMembers;
}

// The readers of the members the window keeps.
template<> struct MainWindow::Steps<area::PackageMembers>
{
    static void loadCidFile(MainWindow &mw);
    static void loadGatewayConfig(MainWindow &mw);
    static void loadTimeZoneFile(MainWindow &mw);
    static void loadTimerConfig(MainWindow &mw);
    static void fillDigitalInputs(MainWindow &mw);
};

// The package's optional members into their panels and dialogs, in loading order, and what
// the window keeps of them.
void MainWindow::loadPackageMembers()
{
    // The IEC 61850 file and the gateway configuration.
    Steps<area::PackageMembers>::loadCidFile(*this);
    Steps<area::PackageMembers>::loadGatewayConfig(*this);

    if (m_settingsPackage->hasMember(QStringLiteral("opcua.csv")))
        m_dialogs.opcuaPanel->openConfigFile(m_settingsPackage->memberPath(QStringLiteral("opcua.csv")));

    // The time zone and the timers, then the carousel lists.
    Steps<area::PackageMembers>::loadTimeZoneFile(*this);
    Steps<area::PackageMembers>::loadTimerConfig(*this);
    m_dialogs.timeZone->selectZone(m_package.packageTimeZone());
    m_dialogs.timers->setTimerConfig(m_package.packageTimerConfig());
    setCarouselDesignerLists();
    fillCarouselLists();

    updateSignalLocatorSignals();

    // The carousel pages; the newer series' mimic editor is built for every package.
    load450Carousel();
    setupMimic450();

    // The next event read starts anew from an empty live list; the history follows eventHistoryLoaded().
    m_dialogs.eventWidget->clearLiveEvents();
    m_dialogs.eventWidget->clearHistory();
    m_session.restartEventReading();
    loadEventHistory();
    loadEventList();

    // The default Modbus map with the user register list on it, then the register-map panel.
    m_dialogs.modbusMap->loadMap(workDirectory() + QLatin1String("/modbusmap.txt"));
    setCommandEnabled(m_ui->actionModbus_Map, true);
    m_dialogs.modbusConfigurator->clear();
    m_dialogs.modbusConfigurator->setDefMapFile(m_settingsPackage->memberPath(QStringLiteral("modbusmap.txt")));
    m_dialogs.modbusConfigurator->setConfMapDirectory(workDirectory());
    // The SPA, IEC 103 and IEC 101/104 maps: each command once its map has been read; the GI files
    // whatever the maps gave.
    setCommandEnabled(m_ui->actionSPA_Map, m_dialogs.spaMap->loadMap(workDirectory() + QLatin1String("/spamap.txt")));
    m_dialogs.iec103Map->setWorkDirectory(workDirectory());
    if (m_dialogs.iec103Map->loadMap(workDirectory() + QLatin1String("/iec103map.txt")))
        setCommandEnabled(m_ui->actionIEC103_Map, true);
    m_dialogs.iec103Map->loadGI(workDirectory() + QLatin1String("/iec103_gi.txt"));
    m_dialogs.iec104Map->setWorkDirectory(workDirectory());
    if (m_dialogs.iec104Map->loadMap(workDirectory() + QLatin1String("/iec104map.txt")))
        setCommandEnabled(m_ui->actionIEC104_Map, true);
    m_dialogs.iec104Map->loadGI(workDirectory() + QLatin1String("/iec104_gi.txt"));

    setCommandEnabled(m_ui->actionDI_Configurator, true);
    Steps<area::PackageMembers>::fillDigitalInputs(*this);
    m_dialogs.diSettings->setInputs(m_package.packageDigitalInputs().toVector());

    m_dialogs.auditLog->loadLog();
    m_dialogs.confChangeLog->updateLog();
    m_dialogs.recorder->setupMeasurements();

    // The DNP3 points: the choices the relay's master map offers, then the package's configuration.
    m_dialogs.dnp->setWorkDirectory(workDirectory());
    const bool dnpMap = m_dialogs.dnp->loadMasterMap(workDirectory() + QLatin1String("/dnp3_mastermap.txt"));
    if (dnpMap)
        m_dialogs.dnp->openConfig(workDirectory() + QLatin1String("/dnp3.cfg"));
    setCommandEnabled(m_ui->actionDNP, dnpMap);
}

void MainWindow::Steps<area::PackageMembers>::loadCidFile(MainWindow &mw)
{
    mw.m_package.readCidFile(workDirectory());
    const QString cid = mw.m_package.packageCidFile();
    if (cid.isEmpty())
        return;
    sclpanel::SclPanel *panel = mw.m_dialogs.sclPanel;
    panel->openCidFile(cid);
    // An edition-1 file keeps its GOOSE subscriptions in the relay's parameters: the panel takes
    // them from there, and its own GOOSE editing waits meanwhile.
    if (panel->fileEdition() == 1) {
        panel->setEditGooseEnabled(false);
        mw.enterLiveEdit();
        panel->setEditGooseEnabled(true);
    }
}

void MainWindow::Steps<area::PackageMembers>::loadGatewayConfig(MainWindow &mw)
{
    mw.m_dialogs.gatewayPanel->clear();
    if (!PackageMembers::exists(workDirectory(), QStringLiteral("gateway.csv")))
        return;
    mw.m_dialogs.gatewayPanel->setCurrentConfigFile(
        PackageMembers::path(workDirectory(), QStringLiteral("gateway.csv")));
    // The panel reports its own parse errors.
    mw.m_dialogs.gatewayPanel->openConfigFile();
}

void MainWindow::Steps<area::PackageMembers>::loadTimeZoneFile(MainWindow &mw)
{
    mw.m_package.readTimeZone(workDirectory());
}

void MainWindow::Steps<area::PackageMembers>::loadTimerConfig(MainWindow &mw)
{
    QString error;
    mw.m_package.readTimerConfig(workDirectory(), &error);
    // The timer program is optional: only one that is there and does not read is worth a word.
    if (!error.isEmpty() && PackageMembers::exists(workDirectory(), QStringLiteral("timerconf.txt")))
        qCWarning(lcShell).noquote() << error;
}

void MainWindow::Steps<area::PackageMembers>::fillDigitalInputs(MainWindow &mw)
{
    mw.m_package.takeDigitalInputs(mw.m_guiDescription.logicElements(QStringLiteral("list_input")));
}
