#ifndef WINDOWDIALOGS_H
#define WINDOWDIALOGS_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include "operation/drdialog.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <functional>

class AboutDialog;
class Carousel450;
class CarouselDesigner;
class AccessLevelDialog;
class AlarmDialog;
class AuditLogViewer;
class ConfChangeLog;
class RecordDialog;
class CompareDialog;
class DeviceListDialog;
class DnpDialog;
class ErrorDialog;
class EventListDialog;
class EventWidget;
class ExportSettings;
class CheckForUpdates;
class FirmwareDialog;
class FtpDialog;
class HmiView;
class Iec103Map;
class Iec104Map;
class KxsGenerator;
class ModbusMap;
class PrintSelector;
class ProjectDialog;
class QFileDialog;
class QSplashScreen;
class SettingsDialog;
class SGCopyDialog;
class SignalLocator;
class TimeZoneDialog;
class TimerDialog;
class SpaMap;
class ThermalWizController;
class ThermalWizView;
class WarningDialog;
class GenWizCalculator;
class GenWizController;
class GenWizView;
class WizardCalculator;
class WizardController;
class WizardLauncher;
class WizardModel;
class WizardView;
class WriteDialog;
class RearPanelDialog;
class RelayController;
class CalibrationDialog;
class VB70Configurator;
class DiConfigurator;

namespace gateway {
class BridgePanel;
}
namespace sclpanel {
class SclPanel;
}
namespace uanodepanel {
class UaNodePanel;
}
namespace regmappanel {
class MbConfMapDialog;
}

// The main window's dialogs and panels: made by the window (its children unless noted), shown by
// its commands, and reached here by the window's areas and by tests.
struct WindowDialogs
{
    // Shown while the window is built; deleted before the constructor returns.
    QSplashScreen *splash = nullptr;
    // The one file dialog of package open and save.
    QFileDialog *packageFile = nullptr;
    SettingsDialog *settings = nullptr;
    // Listens for relay announcements from start-up on; shown by the Tools menu.
    DeviceListDialog *deviceList = nullptr;
    // Made when asked for; deletes itself when closed.
    AboutDialog *about = nullptr;
    // The error history of the status bar's messages.
    ErrorDialog *errorHistory = nullptr;
    WarningDialog *warning = nullptr;
    // The busy box of a file transfer; no parent, deleted by the window's destructor.
    QProgressDialog *transferProgress = nullptr;

    // The configuration panels: IEC 61850, gateway, OPC UA server, Modbus register map.
    sclpanel::SclPanel *sclPanel = nullptr;
    gateway::BridgePanel *gatewayPanel = nullptr;
    uanodepanel::UaNodePanel *opcuaPanel = nullptr;
    regmappanel::MbConfMapDialog *modbusConfigurator = nullptr;
    // The DNP3 points; its send uploads dnp3.cfg and then asks the relay to apply it.
    DnpDialog *dnp = nullptr;
    // Set by the DNP3 dialog's upload, taken by its request.
    bool dnpUploaded = false;
    // The protocol maps: the default Modbus map with the user register list, the SPA map, and the IEC
    // 103 and IEC 101/104 GI maps, whose sends upload their GI file and then ask the relay to apply it.
    ModbusMap *modbusMap = nullptr;
    SpaMap *spaMap = nullptr;
    Iec103Map *iec103Map = nullptr;
    Iec104Map *iec104Map = nullptr;
    // The GI file that the last GI-map upload delivered, taken by its request.
    QString giUploaded;

    // Printing: the pages to print, and the file chooser tests put in place of the file dialog
    // (empty: the file dialog asks; an empty name cancels).
    PrintSelector *printSelector = nullptr;
    std::function<QString()> printFileChooser;

    // The logic tools and the settings text.
    SignalLocator *signalLocator = nullptr;
    ExportSettings *settingsText = nullptr;
    // The offline file tools: package comparison, project editor, setting-group copy.
    CompareDialog *compareTool = nullptr;
    ProjectDialog *projectEditor = nullptr;
    SGCopyDialog *sgCopyTool = nullptr;
    // The settings-file generator.
    KxsGenerator *kxsGenerator = nullptr;

    // Writing to the relay: the choice of what to write, and the busy box while a write runs.
    WriteDialog *writeDialog = nullptr;
    QPointer<QProgressDialog> writeProgress;

    // The way into the setting wizards (their menu and the disclaimer): made when first asked for.
    WizardLauncher *wizardLauncher = nullptr;
    // The transformer wizard, made once at start-up: window, model and calculator are the window's children; the
    // controller has no parent and is deleted by the window's destructor.
    WizardView *trafoWizard = nullptr;
    WizardModel *trafoWizardModel = nullptr;
    WizardCalculator *trafoWizardCalculator = nullptr;
    WizardController *trafoWizardController = nullptr;
    // The motor wizard, made when first asked for: window, model and controller are the window's children.
    ThermalWizView *motorWizard = nullptr;
    WizardModel *motorWizardModel = nullptr;
    ThermalWizController *motorWizardController = nullptr;
    // The generator wizard, made when first opened: window, model, calculator and controller are the window's
    // children.
    GenWizView *genWizard = nullptr;
    WizardModel *genWizardModel = nullptr;
    GenWizCalculator *genWizardCalculator = nullptr;
    GenWizController *genWizardController = nullptr;

    // The firmware update (modal) and the check for a newer program (no parent; deleted by the window's
    // destructor).
    FirmwareDialog *firmware = nullptr;
    CheckForUpdates *updateCheck = nullptr;

    // The carousel designers: the 450 series' (carousel.xml) and the older series' (in mimic.xml).
    Carousel450 *carousel450 = nullptr;
    CarouselDesigner *carouselDesigner = nullptr;
    // The access levels with the login and the banner, and the relay's audit log.
    AccessLevelDialog *accessLevels = nullptr;
    AuditLogViewer *auditLog = nullptr;
    // The relay's events live and from the package, the package's event definitions, and the alarm
    // and timer pop-up choice.
    EventWidget *eventWidget = nullptr;
    EventListDialog *eventList = nullptr;
    AlarmDialog *alarms = nullptr;
    // The relay's front panel: no parent, deleted by the window's destructor.
    HmiView *hmiView = nullptr;
    // The one FTP connection to a relay without the protocol's file transfer, and its browser.
    FtpDialog *ftp = nullptr;
    // The relay's timer program and its time zone.
    TimerDialog *timers = nullptr;
    TimeZoneDialog *timeZone = nullptr;
    // The rear panel with its controller, the frequency calibration, the VB-70 accessory and the
    // digital-input settings (no parent, deleted by the window's destructor).
    RearPanelDialog *rearPanel = nullptr;
    RelayController *relayController = nullptr;
    CalibrationDialog *calibration = nullptr;
    VB70Configurator *vb70 = nullptr;
    DiConfigurator *diSettings = nullptr;
    // The measurement recorder, the relay's record list (enabled only online; the window's child
    // once it is set up) and its configuration change log.
    RecordDialog *recorder = nullptr;
    DrDialog drList;
    ConfChangeLog *confChangeLog = nullptr;
};

#endif // WINDOWDIALOGS_H
