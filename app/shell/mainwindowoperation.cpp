// The main window's side of the dialogs that operate the relay: it makes them, wires them to the
// device link and answers their requests (OperationHost). The dialogs do the work.

#include "mainwindow.h"

#include "devicelink/datathread.h"
#include "operation/accessleveldialog.h"
#include "operation/auditlogviewer.h"
#include "operation/recordfetcher.h"
#include "operation/timerdialog.h"
#include "operation/timezonedialog.h"
#include "ui_mainwindow.h"

void MainWindow::setupOperation()
{
    m_dialogs.accessLevels = new AccessLevelDialog(this, this);
    m_dialogs.auditLog = new AuditLogViewer(this);
    m_dialogs.timeZone = new TimeZoneDialog(this);
}

// The timer dialog is made once the stored colours are read: its calendar takes the text colour.
void MainWindow::setupTimers()
{
    m_dialogs.timers = new TimerDialog(m_options.colorSettings[2], this);
}

void MainWindow::connectOperation()
{
    DataThread *w = worker;
    connect(ui->actionLogin, &QAction::triggered, m_dialogs.accessLevels, &QWidget::show);
    connect(w, &DataThread::uacClosedSignal, m_dialogs.accessLevels, &AccessLevelDialog::closedLevel);
    connect(ui->actionAudit_Log, &QAction::triggered, m_dialogs.auditLog, &QWidget::show);
    connect(m_dialogs.auditLog, &AuditLogViewer::requestNewLogFile, w, &DataThread::getAuditLog);
    connect(recordFetcher, &RecordFetcher::auditLogFetched, m_dialogs.auditLog, &AuditLogViewer::loadLog);
    connect(ui->actionSet_Timers, &QAction::triggered, m_dialogs.timers, &QWidget::show);
    connect(m_dialogs.timers, &TimerDialog::saveFileSignal, this, &MainWindow::saveFileTxt);
    connect(m_dialogs.timers, &TimerDialog::setTimersSignal, this, &MainWindow::setTimers);
    connect(ui->actionSet_Time_Zone, &QAction::triggered, m_dialogs.timeZone, &QWidget::show);
    connect(m_dialogs.timeZone, &TimeZoneDialog::tzSignal, this, &MainWindow::setTimeZone);
}

bool MainWindow::sendBanner(const QString &text)
{
    m_requests.arm(RelayRequests::Banner);
    emit setBanner(text);
    return m_requests.waitWithin(RelayRequests::Banner, m_session.bannerTimeout()) == RequestWait::Done
        && m_requests.succeeded(RelayRequests::Banner);
}
