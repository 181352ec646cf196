#include "recordfetcher.h"

#include "shell/base/sevenziplocator.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Marks a fetch as running for its whole length.
class RecordFetcher::Busy
{
public:
    explicit Busy(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~Busy() { m_flag = false; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    bool &m_flag;
};

RecordFetcher::RecordFetcher(RecordHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_archiver(SevenZipLocator::program())
{ }

bool RecordFetcher::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("..")) && !name.startsWith(QLatin1Char('.'));
}

void RecordFetcher::showError(const QString &text)
{
    QMessageBox::critical(m_host->dialogParent(), tr("Get DR error"), text, QMessageBox::Ok);
}

bool RecordFetcher::refuseWhileBusy()
{
    if (!m_busy)
        return false;
    m_host->setStatusText(tr("Files are being fetched from the relay; try again when that has finished."));
    return true;
}

int RecordFetcher::downloadRecords()
{
    if (refuseWhileBusy())
        return -1;
    Busy busy(m_busy);
    QSet<QString> fetched;
    return downloadInto(fetched);
}

int RecordFetcher::downloadInto(QSet<QString> &fetched)
{
    const QString folderPath = m_host->recordsFolder();
    if (folderPath.isEmpty() || !QDir().mkpath(folderPath)) {
        showError(tr("Fail to create DR path. Please check settings."));
        return -1;
    }
    const QDir folder(folderPath);
    int count = 0;
    for (;;) {
        const QString name = m_host->findRelayFile(QStringLiteral("zip"), RecordFolder);
        if (name.isEmpty())
            return count;
        // The relay's name becomes a file of ours: it must stay a plain name inside the folder.
        if (!isPlainFileName(name)) {
            showError(tr("The relay offered a record named \"%1\", which is not a plain file name. "
                         "It was not fetched and stays on the relay.")
                          .arg(name));
            return -1;
        }
        // A relay that keeps offering a record it has removed would be fetched from for ever.
        if (fetched.contains(name)) {
            showError(tr("The relay offered the record %1 again after it had been fetched. "
                         "Fetching records stopped.")
                          .arg(name));
            return -1;
        }
        ++count;
        const QString target = folder.filePath(name);
        // Downloaded and tested beside its final name: a file of that name is always a whole record.
        const QString incoming = folder.filePath(QLatin1Char('.') + name + QLatin1String(".incoming"));
        if (!m_host->downloadRelayFile(name, RecordFolder, incoming)) {
            QFile::remove(incoming);
            showError(tr("DR zip seems to be corrupted"));
            return -1;
        }
        QString detail;
        const ArchiveTest test = testArchive(incoming, &detail);
        if (test != ArchiveSound) {
            QFile::remove(incoming);
            switch (test) {
            case ArchiveCorrupt:
                showError(tr("DR zip seems to be corrupted"));
                break;
            case ArchiverMissing:
                showError(tr("The 7-Zip program (%1) was not found, so the record %2 could not be tested. "
                             "It stays on the relay.")
                              .arg(SevenZipLocator::programName(), name));
                break;
            case ArchiverTimedOut:
                showError(tr("Testing the record %1 took longer than %2 s and was stopped. It stays on the relay.")
                              .arg(name)
                              .arg(m_archiveTestTimeoutMs / 1000.0));
                break;
            default:
                showError(
                    tr("The 7-Zip program could not test the record %1: %2. It stays on the relay.").arg(name, detail));
                break;
            }
            return -1;
        }
        // rename() replaces an earlier copy of the record in one step.
        if (std::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(target).constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            QFile::remove(incoming);
            showError(tr("The record could not be stored as %1: %2. It stays on the relay.")
                          .arg(QDir::toNativeSeparators(target), reason));
            return -1;
        }
        fetched.insert(name);
        emit recordFetched(target);
        if (!m_host->removeRelayFile(name, RecordFolder)) {
            showError(
                tr("The relay did not remove the record %1 after it was fetched. Fetching records stopped.").arg(name));
            return -1;
        }
    }
}

int RecordFetcher::fetchRecords(QSet<QString> &fetched)
{
    if (m_host->fileTransferCapable())
        return downloadInto(fetched);
    return m_host->fetchOverFtp(RecordHost::FtpRecords);
}

void RecordFetcher::fetchWaitingRecords()
{
    if (refuseWhileBusy())
        return;
    {
        Busy busy(m_busy);
        m_cycleNames.clear();
        // Whatever the download gave, the relay is asked for the next record; only a program that
        // cannot fetch at all does not ask.
        if (fetchRecords(m_cycleNames) == RecordHost::FtpUnavailable && !m_host->fileTransferCapable())
            return;
    }
    m_host->requestNextRecord();
}

bool RecordFetcher::fetchPreparedRecord()
{
    if (refuseWhileBusy())
        return false;
    Busy busy(m_busy);
    const int result = fetchRecords(m_cycleNames);
    if (m_host->fileTransferCapable() ? result < 1 : result != 0)
        return false;
    if (m_host->relayAccessLevel() < ConfiguratorLevel) {
        QMessageBox::information(m_host->dialogParent(), tr("Get DR issue"),
            tr("Oldest record retrieved.\nOpen configurator access level to get all records."), QMessageBox::Ok);
        return false;
    }
    m_host->writeRelayParameters({QStringLiteral("DR_CLEAR_DR_OLD")}, {QStringLiteral("1")});
    m_host->requestNextRecord();
    return true;
}

int RecordFetcher::fetchChosenRecord()
{
    if (refuseWhileBusy())
        return -1;
    Busy busy(m_busy);
    QSet<QString> fetched;
    return fetchRecords(fetched);
}

bool RecordFetcher::fetchRecordIndex()
{
    return fetchRelayFile(
        QStringLiteral("rec_info.txt"), RecordFolder, RecordHost::FtpRecordIndex, &RecordFetcher::recordIndexFetched);
}

bool RecordFetcher::fetchGeneralLog()
{
    return fetchRelayFile(
        QStringLiteral("general.log"), LogFolder, RecordHost::FtpGeneralLog, &RecordFetcher::generalLogFetched);
}

bool RecordFetcher::fetchAuditLog()
{
    return fetchRelayFile(
        QStringLiteral("audit.log"), LogFolder, RecordHost::FtpAuditLog, &RecordFetcher::auditLogFetched);
}

bool RecordFetcher::fetchRelayFile(const QString &name, dbs_file_id_type folder, RecordHost::FtpFetch ftp,
    void (RecordFetcher::*fetchedSignal)(const QString &))
{
    if (refuseWhileBusy())
        return false;
    Busy busy(m_busy);
    const QString work = m_host->workFolder();
    if (work.isEmpty())
        return false;
    const QString path = QDir(work).filePath(name);
    bool ok = false;
    if (m_host->fileTransferCapable()) {
        ok = m_host->downloadRelayFile(name, folder, path);
        // The relay makes the file anew for every request; its copy goes either way.
        m_host->discardRelayFile(name, folder);
    } else {
        ok = m_host->fetchOverFtp(ftp) == 0;
    }
    // A failed transfer has reported itself; the viewers keep what they show.
    if (ok)
        emit(this->*fetchedSignal)(path);
    return ok;
}

RecordFetcher::ArchiveTest RecordFetcher::testArchive(const QString &path, QString *detail)
{
    if (m_archiver.isEmpty())
        return ArchiverMissing;
    QProcess process;
    // Only the exit code counts; the output is not needed.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    bool done = false;
    bool failedToStart = false;
    connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop, [&] {
        done = true;
        loop.quit();
    });
    connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        // Only a failed start comes without finished().
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            done = true;
            loop.quit();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);

    process.start(m_archiver, {QStringLiteral("t"), path, QStringLiteral("-r")});
    // A closed input makes a password question end at once instead of waiting.
    process.closeWriteChannel();
    limit.start(m_archiveTestTimeoutMs);
    if (!done)
        loop.exec();

    if (failedToStart) {
        if (detail)
            *detail = process.errorString();
        return ArchiverFailed;
    }
    if (!done) {
        process.kill();
        process.waitForFinished(2000);
        return ArchiverTimedOut;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        if (detail)
            *detail = tr("it stopped before it finished");
        return ArchiverFailed;
    }
    return process.exitCode() == 0 ? ArchiveSound : ArchiveCorrupt;
}
