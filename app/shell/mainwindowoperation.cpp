// The main window's side of the dialogs that operate the relay: it makes them, wires them to the
// device link and answers their requests (OperationHost). The dialogs do the work.

#include "mainwindow.h"

#include "devicelink/datathread.h"
#include "operation/accessleveldialog.h"
#include "operation/auditlogviewer.h"
#include "operation/ftpdialog.h"
#include "operation/recordfetcher.h"
#include "ui_mainwindow.h"

void MainWindow::setupOperation()
{
    m_dialogs.accessLevels = new AccessLevelDialog(this, this);
    m_dialogs.auditLog = new AuditLogViewer(this);
    m_dialogs.ftp = new FTPdialog(this, this);
}

void MainWindow::connectOperation()
{
    DataThread *w = worker;
    connect(ui->actionLogin, &QAction::triggered, m_dialogs.accessLevels, &QWidget::show);
    connect(w, &DataThread::uacClosedSignal, m_dialogs.accessLevels, &AccessLevelDialog::closedLevel);
    connect(ui->actionAudit_Log, &QAction::triggered, m_dialogs.auditLog, &QWidget::show);
    connect(m_dialogs.auditLog, &AuditLogViewer::requestNewLogFile, w, &DataThread::getAuditLog);
    connect(recordFetcher, &RecordFetcher::auditLogFetched, m_dialogs.auditLog, &AuditLogViewer::loadLog);
    connect(ui->actionFTP, &QAction::triggered, this, &MainWindow::openFTP);
    connect(m_dialogs.ftp, &FTPdialog::ftpFileUploaded, this, &MainWindow::requestFptSpaceUpdate);
    connect(m_dialogs.ftp, &FTPdialog::ftpSpaceRequest, w, &DataThread::getFtpSpace);
    connect(w, &DataThread::ftpSizeAvailable, m_dialogs.ftp, &FTPdialog::setFtpSpace);
    connect(m_dialogs.ftp, &FTPdialog::ftpError, this, [this](const QString &message) { showErrorMessage(message, 0); });
}

void MainWindow::openFTP()
{
    m_dialogs.ftp->show();
    m_dialogs.ftp->raise();
}

void MainWindow::requestFptSpaceUpdate()
{
    if (deviceCapabilities().fileTransfer)
        return;
    emit executeLinuxCommandSignal(QStringLiteral("df /home/firmware/ | tail -1 | awk '{print $4}' > /tmp/space.txt"));
}

int MainWindow::ensureFtpConnected(const QString &host)
{
    const QString target = host.isEmpty() ? m_session.lastAddress() : host;
    FTPdialog *ftp = m_dialogs.ftp;
    if (ftp->isConnected() && ftp->connectedHost() == target)
        return 0;
    if (ftp->connectToRelay(target) != 0 || !ftp->isConnected())
        return -1;
    return 0;
}

QString MainWindow::lastAddress() const
{
    return m_session.lastAddress();
}

QString MainWindow::settingFilesFolder() const
{
    return m_options.settingFilesPath;
}

bool MainWindow::sendBanner(const QString &text)
{
    m_requests.arm(RelayRequests::Banner);
    emit setBanner(text);
    return m_requests.waitWithin(RelayRequests::Banner, m_session.bannerTimeout()) == RequestWait::Done
        && m_requests.succeeded(RelayRequests::Banner);
}
