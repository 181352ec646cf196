// The main window's side of the dialogs that operate the relay: it makes them, wires them to the
// device link and answers their requests (OperationHost). The dialogs do the work.

#include "mainwindow.h"

#include "devicelink/datathread.h"
#include "operation/accessleveldialog.h"
#include "operation/alarmdialog.h"
#include "operation/calibrationdialog.h"
#include "operation/diconfigurator.h"
#include "operation/auditlogviewer.h"
#include "operation/confchangelog.h"
#include "operation/eventlistdialog.h"
#include "operation/eventwidget.h"
#include "operation/ftpdialog.h"
#include "operation/rearpaneldialog.h"
#include "operation/relaycontroller.h"
#include "operation/recorddialog.h"
#include "operation/recordfetcher.h"
#include "operation/timerdialog.h"
#include "operation/timezonedialog.h"
#include "operation/vb70configurator.h"
#include "base/appglobals.h"
#include "ui_mainwindow.h"

namespace area {
// The tag is only declared, never defined: it serves solely as the template argument that picks
// this specialisation of Steps. Because Steps is nested in MainWindow, the functions below can
// reach the window's private members through the reference they are given.
struct Operation;
}

// The steps of the FTP browser and the digital-input settings.
template<> struct MainWindow::Steps<area::Operation>
{
    static void openFTP(MainWindow &mw);
    // Has a relay without the protocol's file transfer write its free firmware space where the
    // device link's space question reads it.
    static void requestFptSpaceUpdate(MainWindow &mw);
    // The digital-input settings on each input: four parameter writes per input.
    static void writeDiSettings(MainWindow &mw, QVector<int> di_indexes, DiSettings di_settings);
};

// Has to run before connectOperation, which passes these pointers to connect and so needs the
// objects to exist. The timer dialog is the exception: setupTimers makes it separately, and that
// call must also come before the wiring.
void MainWindow::setupOperation()
{
    m_dialogs.accessLevels = new AccessLevelDialog(this, this);
    m_dialogs.auditLog = new AuditLogViewer(this);
    m_dialogs.eventWidget = new EventWidget(this);
    m_dialogs.eventWidget->setMainWindow(this);
    m_dialogs.eventList = new EventListDialog(this, this);
    m_dialogs.alarms = new AlarmDialog(this, this);
    m_dialogs.ftp = new FtpDialog(this, this);
    m_dialogs.timeZone = new TimeZoneDialog(this);
    m_dialogs.rearPanel = new RearPanelDialog(this);
    m_dialogs.relayController = new RelayController(this, this);
    m_dialogs.calibration = new CalibrationDialog(this);
    m_dialogs.calibration->setMainWindow(this);
    m_dialogs.vb70 = new VB70Configurator(this);
    // The ":/" prefix names a file in the Qt resources built into the program, so this read does
    // not depend on the working directory.
    m_dialogs.vb70->loadParameterFile(QStringLiteral(":/files/BridgeParms.txt"));
    m_dialogs.diSettings = new DiConfigurator(nullptr);
    m_dialogs.recorder = new RecordDialog(this);
    m_dialogs.recorder->setMainWindow(this);
    // The record list is a member held by value, not a heap object. The one-argument setParent
    // would clear its window flags and turn it into a widget embedded in the main window; passing
    // its own flags back keeps it a separate window. The parent does not delete it a second time:
    // members are destroyed before the base class deletes its children, and the dialog leaves the
    // parent's child list as it goes.
    m_dialogs.drList.setParent(this, m_dialogs.drList.windowFlags());
    m_dialogs.drList.setEnabled(false);
    // The log path is put together once, here, so the work directory must already be settled when
    // this runs.
    m_dialogs.confChangeLog = new ConfChangeLog(&m_paramDb, workDirectory() + QLatin1String("/general.log"), this);
}

// The timer dialog is made once the stored colours are read: its calendar takes the text colour.
void MainWindow::setupTimers()
{
    m_dialogs.timers = new TimerDialog(m_options.colorSettings[2], this);
}

// Meant to run once, after setupOperation and setupTimers, with the worker and the record fetcher
// already made. Qt does not merge repeated connections, so a second call would make every signal
// here act twice, for example sending each request to the relay two times.
void MainWindow::connectOperation()
{
    DataThread *w = m_worker;
    connect(m_ui->actionLogin, &QAction::triggered, m_dialogs.accessLevels, &QWidget::show);
    connect(w, &DataThread::uacClosed, m_dialogs.accessLevels, &AccessLevelDialog::closedLevel);
    connect(m_ui->actionAudit_Log, &QAction::triggered, m_dialogs.auditLog, &QWidget::show);
    // The request goes to the device link, but the fetched log comes back from the record fetcher
    // and not as an answer of the worker. The record list and the configuration change log further
    // down use the same split.
    connect(m_dialogs.auditLog, &AuditLogViewer::requestNewLogFile, w, &DataThread::getAuditLog);
    connect(m_recordFetcher, &RecordFetcher::auditLogFetched, m_dialogs.auditLog, &AuditLogViewer::loadLog);
    connect(m_ui->actionFTP, &QAction::triggered, this, [this] { Steps<area::Operation>::openFTP(*this); });
    connect(m_dialogs.ftp, &FtpDialog::ftpFileUploaded, this,
        [this] { Steps<area::Operation>::requestFptSpaceUpdate(*this); });
    // The free space makes a round trip: the dialog asks, the link looks it up, and
    // ftpSizeAvailable carries the figure back to the dialog.
    connect(m_dialogs.ftp, &FtpDialog::ftpSpaceRequest, w, &DataThread::getFtpSpace);
    connect(w, &DataThread::ftpSizeAvailable, m_dialogs.ftp, &FtpDialog::setFtpSpace);
    connect(m_dialogs.ftp, &FtpDialog::ftpError, this,
        [this](const QString &message) { showErrorMessage(message, MessageKind::Warning); });

    // The events: the windows, and what a package brings them.
    EventWidget *events = m_dialogs.eventWidget;
    EventListDialog *definitions = m_dialogs.eventList;
    AlarmDialog *alarms = m_dialogs.alarms;
    connect(m_ui->actionEvent_History, &QAction::triggered, events, &QWidget::show);
    connect(m_ui->actionEvent_List, &QAction::triggered, definitions, &QWidget::show);
    connect(m_ui->actionSet_Alarm_Events, &QAction::triggered, alarms, &QWidget::show);
    connect(alarms, &AlarmDialog::setAlarms, w, &DataThread::setAlarms);
    connect(this, &MainWindow::timerInputsLoaded, alarms, &AlarmDialog::setTimerInputs);
    // The pop-up marks are derived once the pop-up rows are there, the event rows take theirs as
    // they are added.
    connect(this, &MainWindow::alarmSelectionLoaded, alarms, [alarms](const QStringList &alarmLines,
                                                                      const QStringList &popupLines) {
        alarms->setSelectedPopups(popupLines);
        alarms->setSelectedAlarms(alarmLines);
    });
    connect(this, &MainWindow::eventDefinitionsLoaded, definitions, &EventListDialog::loadEventList);
    connect(this, &MainWindow::eventDefinitionsLoaded, alarms, &AlarmDialog::setEventList);
    connect(this, &MainWindow::eventHistoryLoaded, events, &EventWidget::loadEventHistory);

    // The timer program and the time zone.
    connect(m_ui->actionSet_Timers, &QAction::triggered, m_dialogs.timers, &QWidget::show);
    // The dialog takes the program as stored only once it is.
    connect(m_dialogs.timers, &TimerDialog::saveFileRequested, this, [this](const QString &name, const QString &data) {
        if (saveFileTxt(name, data))
            m_dialogs.timers->markPackageWorkSaved();
    });
    connect(m_dialogs.timers, &TimerDialog::sendTimersRequested, this, &MainWindow::setTimers);
    connect(m_ui->actionSet_Time_Zone, &QAction::triggered, m_dialogs.timeZone, &QWidget::show);
    connect(m_dialogs.timeZone, &TimeZoneDialog::timeZoneChosen, this, &MainWindow::setTimeZone);

    // The rear panel, the calibration, the VB-70 accessory and the digital-input settings.
    connect(m_dialogs.relayController, &RelayController::addCard, m_dialogs.rearPanel, &RearPanelDialog::setCardData);
    connect(m_ui->actionRear_Panel, &QAction::triggered, this, &MainWindow::showRearDialog);
    connect(m_ui->actionCalibrations, &QAction::triggered, m_dialogs.calibration, &QWidget::show);
    VB70Configurator *vb70 = m_dialogs.vb70;
    connect(m_ui->actionVB_70_Configurator, &QAction::triggered, vb70, &QWidget::show);
    connect(vb70, &VB70Configurator::connectRequested, w, &DataThread::vbConnect);
    connect(vb70, &VB70Configurator::readRequested, w, &DataThread::vbRead);
    connect(vb70, &VB70Configurator::writeRequested, w, &DataThread::vbWrite);
    connect(w, &DataThread::vbConnected, vb70, &VB70Configurator::connected);
    connect(w, &DataThread::vbValueRead, vb70, &VB70Configurator::setValue);
    connect(w, &DataThread::vbValueWritten, vb70, &VB70Configurator::valueWritten);
    connect(m_ui->actionDI_Configurator, &QAction::triggered, m_dialogs.diSettings, &QWidget::show);
    connect(m_dialogs.diSettings, &DiConfigurator::writeInputs, this, [this](QVector<int> inputs, DiSettings settings) {
        Steps<area::Operation>::writeDiSettings(*this, std::move(inputs), settings);
    });
    connect(w, &DataThread::writeParamAnswered, m_dialogs.diSettings,
        [this](int tag, bool taken, const QStringList &refused) {
            // The signal carries the tag of the write it answers. Only answers with the dialog's
            // own tag, which writeDiSettings attaches when it sends to the relay, may reach the
            // dialog; without the test the answer to some other write would be taken as the
            // outcome of this one.
            if (tag == DiConfigurator::WriteTag)
                m_dialogs.diSettings->writeAnswered(taken, refused);
        });
    // The measurement recorder, the relay's record list and its configuration change log.
    RecordDialog *recorder = m_dialogs.recorder;
    connect(m_ui->actionMeasurement_Recorder, &QAction::triggered, recorder, &QWidget::show);
    connect(recorder, &RecordDialog::configRecorder, w, &DataThread::setupMeasRec);
    connect(w, &DataThread::recorderSet, recorder, &RecordDialog::recorderConfigured);
    DrDialog *drList = &m_dialogs.drList;
    connect(m_ui->actionDR_List, &QAction::triggered, drList, &QWidget::show);
    connect(drList, &DrDialog::requestNewDrList, w, &DataThread::updateDrInfo);
    connect(drList, &DrDialog::downloadDr, w, &DataThread::getDrN);
    connect(drList, &DrDialog::clearDr, this, &MainWindow::clearDrRecord);
    connect(m_recordFetcher, &RecordFetcher::recordIndexFetched, drList, &DrDialog::loadRecordInfo);
    ConfChangeLog *changes = m_dialogs.confChangeLog;
    connect(m_ui->actionConfiguration_Change_Log, &QAction::triggered, changes, &QWidget::show);
    connect(changes, &ConfChangeLog::requestNewLogFile, w, &DataThread::getGeneralLog);
    connect(changes, &ConfChangeLog::requestClearLog, w, &DataThread::clearGeneralLog);
    connect(m_recordFetcher, &RecordFetcher::generalLogFetched, changes, &ConfChangeLog::updateLog);
}

QStringList MainWindow::recordableMeasurements()
{
    return m_guiDescription.mimicViewItems();
}

void MainWindow::writeParameter(const QString &name, const QString &value)
{
    // The general write takes parallel lists, so a single parameter goes in as two lists of one
    // element, matched by position.
    writeParam({name}, {value});
}

void MainWindow::showRecording(bool shown)
{
    m_indicators.recording->setVisible(shown);
}

QString MainWindow::temporaryFolder() const
{
    return m_options.tempPath;
}

Qt::TimeSpec MainWindow::eventTimeSpec() const
{
    // The leading :: is essential: without it the name would resolve to this member and the call
    // would recurse without end. Any answer other than UTC, including a fixed offset or a named
    // zone, is reduced to local time, so callers have just two cases to handle.
    return ::eventTimeSpec() == Qt::UTC ? Qt::UTC : Qt::LocalTime;
}

void MainWindow::Steps<area::Operation>::openFTP(MainWindow &mw)
{
    // Showing a window that is already open does not bring it forward, hence the raise for a
    // browser hidden behind other windows.
    mw.m_dialogs.ftp->show();
    mw.m_dialogs.ftp->raise();
}

void MainWindow::Steps<area::Operation>::requestFptSpaceUpdate(MainWindow &mw)
{
    if (deviceCapabilities().fileTransfer)
        return;
    // df prints a header and then the file system's line; tail keeps that last line and awk takes
    // its fourth column, the available space. From "/dev/root 1000 400 600 40% /" the file
    // receives 600. The single > replaces the earlier figure, so the file holds one value.
    emit mw.m_linkRequests.executeLinuxCommand(
        QStringLiteral("df /home/firmware/ | tail -1 | awk '{print $4}' > /tmp/space.txt"));
}

// Returns 0 when the FTP dialog is connected to the wanted host and -1 otherwise. An empty host
// stands for the session's last address.
int MainWindow::ensureFtpConnected(const QString &host)
{
    const QString target = host.isEmpty() ? m_session.lastAddress() : host;
    FtpDialog *ftp = m_dialogs.ftp;
    // An open connection is reused only if it leads to the same host. Connected to one relay and
    // asked for another, the function goes on to connect anew.
    if (ftp->isConnected() && ftp->connectedHost() == target)
        return 0;
    // Both the return code and the resulting state must agree: a 0 from the call is not enough if
    // the dialog does not report itself connected afterwards.
    if (ftp->connectToRelay(target) != 0 || !ftp->isConnected())
        return -1;
    return 0;
}

QString MainWindow::lastAddress() const
{
    return m_session.lastAddress();
}

bool MainWindow::sendBanner(const QString &text)
{
    // Armed before the signal goes out, so that an answer arriving at once finds the request
    // already being tracked.
    m_requests.arm(RelayRequests::Banner);
    emit m_linkRequests.setBanner(text);
    // True needs both an answer within the session's banner timeout and a success reported in it.
    // A false result therefore does not tell a refusal from a relay that stayed silent.
    return m_requests.waitWithin(RelayRequests::Banner, m_session.bannerTimeout()) == RequestWait::Done
        && m_requests.succeeded(RelayRequests::Banner);
}

// Picks one of four roads and tells the dialog which. Connected without live edit, the writes go
// to the relay; connected with live edit, or offline with a file open, they go through
// writeValues; offline with no file they go nowhere.
void MainWindow::Steps<area::Operation>::writeDiSettings(
    MainWindow &mw, QVector<int> di_indexes, DiSettings di_settings)
{
    QStringList names;
    QStringList values;
    // The lists are built once, before the road is chosen, so each destination gets the same names
    // and values.
    DiConfigurator::parameterWrites(di_indexes, di_settings, &names, &values);
    DiConfigurator *dialog = mw.m_dialogs.diSettings;
    const bool connected = mw.isOnline() || mw.m_worker->isConnected();
    if (connected && !mw.m_live.liveEdit) {
        // By name with the dialog's tag: the relay's answer comes back to the dialog.
        dialog->writeStarted(di_indexes, DiConfigurator::Road::Relay);
        // Sent only after writeStarted, because the answer ends in the dialog's writeAnswered,
        // which must find the write already under way.
        emit mw.m_linkRequests.writeParamsByName(names, values, DiConfigurator::WriteTag);
        return;
    }
    // With neither a relay nor an open file the prepared lists are dropped, and the dialog is told
    // so instead of being left waiting for an answer.
    if (!connected && !mw.isFileOpen()) {
        dialog->writeStarted(di_indexes, DiConfigurator::Road::Nowhere);
        return;
    }
    mw.writeValues(names, values);
    // Reached only with live edit on or with a file open offline, so the connection alone is
    // enough to tell the two roads apart.
    dialog->writeStarted(di_indexes, connected ? DiConfigurator::Road::LiveEdit : DiConfigurator::Road::Package);
}
