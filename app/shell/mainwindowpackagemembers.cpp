// The optional members of a loaded settings package, taken into their panels and dialogs. Loading
// has read the texts, the description and the values before; nothing here stops it, and a missing
// member leaves its panel or dialog empty.

#include "mainwindow.h"

#include "operation/auditlogviewer.h"
#include "operation/diconfigurator.h"
#include "operation/confchangelog.h"
#include "operation/eventwidget.h"
#include "operation/recorddialog.h"
#include "operation/timerdialog.h"
#include "operation/timezonedialog.h"

#include "protocolmaps/dnpdialog.h"
#include "protocolmaps/iec103map.h"
#include "protocolmaps/iec104map.h"
#include "protocolmaps/modbusmap.h"
#include "protocolmaps/spamap.h"
#include "settingsfile/settingspackage.h"
#include "base/appglobals.h"
#include "ui_mainwindow.h"

#include <mbconfmapdialog.h>
#include <uanodepanel.h>

// The package's optional members into their panels and dialogs, in loading order, and what
// the window keeps of them (mainwindowpackagemembers.cpp, mainwindowmembers.cpp).
void MainWindow::loadPackageMembers()
{
    // The IEC 61850 file and the gateway configuration.
    loadCidFile();
    loadGatewayConfig();

    if (m_settingsPackage->hasMember(QStringLiteral("opcua.csv")))
        m_dialogs.opcuaPanel->openConfigFile(m_settingsPackage->memberPath(QStringLiteral("opcua.csv")));

    // The time zone and the timers, then the carousel lists.
    loadTimeZoneFile();
    loadTimerConfig();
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
    fillDigitalInputs();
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
