// The main window's side of the records and logs fetched from the relay, and of the event files of
// an open package. The work is done by RecordFetcher and the EventFiles readers; the window answers
// their requests with its own relay requests and waits.

#include "mainwindow.h"

#include "devicelink/datathread.h"
#include "operation/eventfiles.h"
#include "operation/ftpdialog.h"
#include "operation/recordfetcher.h"
#include "base/appglobals.h"
#include "ui_mainwindow.h"

#include <QDir>

namespace area {
struct Records;
}

// The steps of the record requests.
template<> struct MainWindow::Steps<area::Records>
{
    // Sends a record-list or chosen-record request and waits for the device link's answer.
    static bool askForRecordFile(MainWindow &mw, const std::function<void()> &send);
    static int downloadDrFiles(MainWindow &mw);
    static void getDrNSlot(MainWindow &mw);
};

void MainWindow::setupRecords()
{
    m_recordFetcher = new RecordFetcher(this, this);
    connect(m_ui->actionGet_DR_Files, &QAction::triggered, this, &MainWindow::getDR);
    DataThread *w = m_worker;
    connect(w, &DataThread::drReady, this, &MainWindow::getDRSlot);
    connect(w, &DataThread::drNReady, this, [this] { Steps<area::Records>::getDrNSlot(*this); });
    // The end of the cycle says where the records went: news, not a warning.
    connect(w, &DataThread::allRecordsFetched, this, [this] {
        showErrorMessage(tr("All DR files downloaded into %1.").arg(QDir::toNativeSeparators(m_options.drFilesPath)),
            MessageKind::Information);
    });
    connect(w, &DataThread::drInfoReady, this, &MainWindow::updateDrInfo);
    connect(w, &DataThread::generalLogReady, this, &MainWindow::getGeneralLog);
    connect(w, &DataThread::auditLogReady, this, &MainWindow::getAuditLog);
    connect(&m_linkRequests, &LinkRequests::requestRecordList, w, &DataThread::updateDrInfo);
    connect(&m_linkRequests, &LinkRequests::requestRecord, w, &DataThread::getDrN);
    connect(w, &DataThread::recordRequestDone, this,
        [this](bool success) { m_requests.finish(RelayRequests::RecordFile, success); });
}

// ---- Records and logs ----

void MainWindow::getDR()
{
    m_recordFetcher->fetchWaitingRecords();
}

void MainWindow::getDRSlot()
{
    m_recordFetcher->fetchPreparedRecord();
}

void MainWindow::Steps<area::Records>::getDrNSlot(MainWindow &mw)
{
    // The fetcher asked for it and takes it itself.
    if (!mw.m_requests.isWaiting(RelayRequests::RecordFile))
        mw.m_recordFetcher->fetchChosenRecord();
}

void MainWindow::updateDrInfo()
{
    if (!m_requests.isWaiting(RelayRequests::RecordFile))
        m_recordFetcher->fetchRecordIndex();
}

bool MainWindow::prepareRecordList()
{
    return Steps<area::Records>::askForRecordFile(*this, [this] { emit m_linkRequests.requestRecordList(); });
}

bool MainWindow::prepareRecord(int index)
{
    return Steps<area::Records>::askForRecordFile(*this, [this, index] { emit m_linkRequests.requestRecord(index); });
}

bool MainWindow::Steps<area::Records>::askForRecordFile(MainWindow &mw, const std::function<void()> &send)
{
    mw.m_requests.arm(RelayRequests::RecordFile);
    send();
    // The ready signal comes before the answer, so it is seen while the wait runs.
    return mw.m_requests.waitForAnswer(RelayRequests::RecordFile) && mw.m_requests.succeeded(RelayRequests::RecordFile);
}

void MainWindow::getGeneralLog()
{
    m_recordFetcher->fetchGeneralLog();
}

void MainWindow::getAuditLog()
{
    m_recordFetcher->fetchAuditLog();
}

int MainWindow::Steps<area::Records>::downloadDrFiles(MainWindow &mw)
{
    return mw.m_recordFetcher->downloadRecords();
}

bool MainWindow::fileTransferCapable() const
{
    return deviceCapabilities().fileTransfer;
}

int MainWindow::relayAccessLevel() const
{
    return m_worker->uacLevel();
}

QString MainWindow::workFolder() const
{
    return workDirectory();
}

QString MainWindow::findRelayFile(const QString &extension, dbs_file_id_type folder)
{
    m_requests.arm(RelayRequests::FileFind);
    emit m_linkRequests.findFile(extension, folder);
    return m_requests.waitForAnswer(RelayRequests::FileFind) ? m_requests.answer(RelayRequests::FileFind) : QString();
}

bool MainWindow::downloadRelayFile(const QString &name, dbs_file_id_type folder, const QString &path)
{
    return downloadFile(name, folder, path);
}

bool MainWindow::removeRelayFile(const QString &name, dbs_file_id_type folder)
{
    m_requests.arm(RelayRequests::FileRemove);
    emit m_linkRequests.removeFile(name, folder);
    return m_requests.waitForAnswer(RelayRequests::FileRemove) && m_requests.succeeded(RelayRequests::FileRemove);
}

void MainWindow::discardRelayFile(const QString &name, dbs_file_id_type folder)
{
    // Not waited for; armed so that its answer is not taken for a later removal's.
    m_requests.arm(RelayRequests::FileRemove);
    emit m_linkRequests.removeFile(name, folder);
}

void MainWindow::writeRelayParameters(const QStringList &names, const QStringList &values)
{
    writeParam(names, values, 0);
}

int MainWindow::fetchOverFtp(FtpFetch what)
{
    FtpDialog *ftp = m_dialogs.ftp;
    // The logs come through one-shot connections of their own; a log fetched but left on the
    // relay is fetched all the same.
    if (what == FtpGeneralLog)
        return ftp->getGeneralLogFile() == 2 ? -1 : 0;
    if (what == FtpAuditLog)
        return ftp->getAuditLogFile() == 2 ? -1 : 0;
    if (ensureFtpConnected() != 0) {
        showErrorMessage(tr("The relay's FTP service cannot be reached."), MessageKind::Critical);
        return FtpUnavailable;
    }
    if (what == FtpRecordIndex)
        return ftp->downloadRecordInfo() == 0 ? 0 : -1;
    // No record waiting is no error.
    const int result = ftp->downloadRecord();
    return result == -2 ? 0 : (result == 0 ? 0 : -1);
}

// ---- Event files of the package ----

void MainWindow::loadEventList()
{
    const EventFiles::TimerInputs timers
        = EventFiles::timerInputs(m_guiDescription.logicElements(QStringLiteral("list_timeinput")));
    emit timerInputsLoaded(timers.names, timers.texts);

    const QDir work(workDirectory());
    // Lines beyond what the lists keep are told, once per file.
    qint64 omitted = 0;
    EventFiles::AlarmSelection selection;
    if (EventFiles::readAlarmSelection(work.filePath(QStringLiteral("alarms.txt")), &selection, &omitted))
        emit alarmSelectionLoaded(selection.alarms, selection.popups);
    if (omitted > 0)
        showErrorMessage(EventFiles::omittedLinesText(QStringLiteral("alarms.txt"), omitted), MessageKind::Warning);

    omitted = 0;
    QStringList definitions;
    if (EventFiles::readEventDefinitions(work.filePath(QStringLiteral("events.txt")), &definitions, &omitted))
        emit eventDefinitionsLoaded(definitions);
    if (omitted > 0)
        showErrorMessage(EventFiles::omittedLinesText(QStringLiteral("events.txt"), omitted), MessageKind::Warning);
}

void MainWindow::loadEventHistory()
{
    qint64 omitted = 0;
    const QList<db_event_t> events = EventFiles::readEventHistory(workDirectory(), &omitted);
    if (!events.isEmpty())
        emit eventHistoryLoaded(events);
    if (omitted > 0)
        setStatusText(tr("The event history holds %1 events more than the %2 shown; the oldest were left out.")
                          .arg(omitted)
                          .arg(EventFiles::MaxHistoryEvents));
}
