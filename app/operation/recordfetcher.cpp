/*
 * Brings disturbance records and log files from the relay to the local folders, one fetch at a
 * time. Each record is downloaded under a temporary name, tested with 7-Zip, stored under a free
 * name and only then removed from the relay, so a failure before that leaves the relay's copy in
 * place. fetchWaitingRecords opens a cycle and fetchPreparedRecord continues it; both share
 * m_cycleNames, which exposes a record offered twice, and m_report, which collects what the
 * closing message tells. Below the configurator level the cycle works through the relay's record
 * list instead.
 */
#include "recordfetcher.h"

#include "base/sevenziplocator.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

// Marks a fetch as running for its whole length.
class RecordFetcher::Busy
{
public:
    // Sets the flag without looking at it, so refuseWhileBusy has to be asked first. A second Busy
    // inside a running fetch would clear the flag too early when it ends.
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

// Refuses path separators, ".." anywhere in the name and a leading dot. The last also keeps relay
// names apart from the temporary files, which begin with a dot.
bool RecordFetcher::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("..")) && !name.startsWith(QLatin1Char('.'));
}

void RecordFetcher::showError(const QString &text)
{
    QMessageBox::critical(m_host->dialogParent(), tr("Get DR error"), text, QMessageBox::Ok);
}

// Needed although the fetch blocks its caller: the archive test and the message boxes run event
// loops, in which the user can start another fetch.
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
    // A set of its own, so that records of an earlier fetch do not count as offered again.
    QSet<QString> fetched;
    return downloadInto(fetched);
}

// Empties the relay's record folder and returns how many records it handled, or -1 after showing
// an error. The names go into the caller's set, which may already hold those of earlier calls in
// the same cycle.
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
        // Counted before the download, which does no harm: every failure below returns -1 instead
        // of the count. A record that turns out to be in the folder already is counted too.
        ++count;
        // The path the record gets when its name is free; comparing it with the stored path later
        // shows whether the record was renamed. The temporary file for "R1.zip" is
        // ".R1.zip.incoming" in the same folder.
        const QString target = folder.filePath(name);
        // Downloaded and tested beside its final name: a file of that name is always a whole record.
        const QString incoming = folder.filePath(QLatin1Char('.') + name + QLatin1String(".incoming"));
        // What this fetch saved before a record failed is said with it: those records are safe.
        const auto savedBefore = [&] {
            QStringList saved = fetched.values();
            // A QSet has no fixed order, so the names are sorted for the message.
            saved.sort();
            if (saved.isEmpty())
                return tr("No other record was saved by this fetch.");
            return tr("Saved by this fetch before it: %1.").arg(saved.join(QStringLiteral(", ")));
        };
        if (!m_host->downloadRelayFile(name, RecordFolder, incoming)) {
            QFile::remove(incoming);
            // The folder refused it (a full disk): the relay is not at fault, and the next record would
            // fare no better.
            const QString notStored = m_host->downloadNotStoredReason();
            if (!notStored.isEmpty())
                showError(tr("The record %1 could not be saved in the records folder %2: %3. Nothing of it was kept "
                             "and it stays on the relay; make room there and fetch again. %4")
                              .arg(name, QDir::toNativeSeparators(folderPath), notStored, savedBefore()));
            else
                showError(tr("The record %1 could not be fetched whole (the link was cut, or the record is damaged): "
                             "nothing of it was kept and it stays on the relay. %2")
                              .arg(name, savedBefore()));
            return -1;
        }
        QString detail;
        const ArchiveTest test = testArchive(incoming, &detail);
        if (test != ArchiveSound) {
            // Removed for every kind of failure, also when only the test could not be made: an
            // untested file is not kept.
            QFile::remove(incoming);
            switch (test) {
            case ArchiveCorrupt:
                showError(tr("The record %1 is damaged (7-Zip found it corrupt): nothing of it was kept and it stays "
                             "on the relay. %2")
                              .arg(name, savedBefore()));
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
            // Reached for ArchiverFailed, the one result for which testArchive fills in the
            // detail.
            default:
                showError(
                    tr("The 7-Zip program could not test the record %1: %2. It stays on the relay.").arg(name, detail));
                break;
            }
            return -1;
        }
        QString stored;
        if (!storeRecord(incoming, name, &stored))
            return -1;
        fetched.insert(name);
        // An empty path together with success means that the folder already holds a file with the
        // same bytes. Nothing new was stored then, so recordFetched is not emitted, but the
        // relay's copy is still removed below.
        if (stored.isEmpty()) {
            if (!m_report.alreadyThere.contains(name))
                m_report.alreadyThere << name;
            m_host->setStatusText(
                tr("The record %1 is already in the records folder; it was not stored again.").arg(name));
        } else {
            m_report.fetched << name;
            if (stored != target) {
                const QString given = QFileInfo(stored).fileName();
                // The two lists grow together: entry i of renamedTo is the new name for entry i of
                // renamedFrom.
                m_report.renamedFrom << name;
                m_report.renamedTo << given;
                m_host->setStatusText(
                    tr("The record %1 was stored as %2: the records folder holds another file named %1.")
                        .arg(name, given));
            }
            emit recordFetched(stored);
        }
        // The record is stored by now. Going on would only have the relay offer it again, so the
        // fetch ends here.
        if (!m_host->removeRelayFile(name, RecordFolder)) {
            showError(
                tr("The relay did not remove the record %1 after it was fetched. Fetching records stopped.").arg(name));
            return -1;
        }
    }
}

namespace {

// True when the two files hold the same bytes.
bool sameContent(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    // Different sizes settle the question before a byte is read. A file that cannot be opened
    // counts as different, so the caller tries the next name.
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    for (;;) {
        const QByteArray x = first.read(1 << 16);
        const QByteArray y = second.read(1 << 16);
        if (x != y)
            return false;
        // Two empty blocks mean the end of both files or a failed read; only the error state tells
        // them apart, and a failed read must not pass as equality.
        if (x.isEmpty())
            return first.error() == QFileDevice::NoError && second.error() == QFileDevice::NoError;
    }
}

// Names of the same record kept beside an unrelated file of its name: "name (2).zip", "name (3).zip", ...
constexpr int MaxNameCopies = 1000;

} // namespace

// Moves the tested file to its final name. True with a path means stored, true with an empty path
// means that the same content was there already, and false means that an error was shown. The
// temporary file is gone in all three cases, moved or removed.
bool RecordFetcher::storeRecord(const QString &incoming, const QString &name, QString *stored)
{
    const QDir folder(m_host->recordsFolder());
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Only the last suffix is split off: the second choice for "R.1.zip" is "R.1 (2).zip".
    const QString stem = info.suffix().isEmpty() ? name : info.completeBaseName();
    for (int n = 1; n <= MaxNameCopies; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
        const QString path = folder.filePath(candidate);
        // QFile::rename never replaces a file: a name in use is tried for the same record, then
        // the next name is taken.
        QFile file(incoming);
        if (file.rename(path)) {
            *stored = path;
            return true;
        }
        // The rename failed although the name is free, so the cause lies elsewhere, for example in
        // missing rights, and another number would not help.
        if (!QFileInfo::exists(path)) {
            const QString reason = file.errorString();
            QFile::remove(incoming);
            showError(tr("The record could not be stored as %1: %2. It stays on the relay.")
                          .arg(QDir::toNativeSeparators(path), reason));
            return false;
        }
        // Compared at each taken name, not just the first, so a record stored earlier as "name
        // (2).zip" is recognised as well.
        if (sameContent(incoming, path)) {
            QFile::remove(incoming);
            stored->clear();
            return true;
        }
    }
    QFile::remove(incoming);
    showError(
        tr("The records folder holds too many other files named like the record %1. It stays on the relay.").arg(name));
    return false;
}

// Reads lines of fields separated by spaces: the first is the index, the last the name. "3 x R7"
// gives 3 and "R7.zip". Lines that do not fit are passed over without an error, so a partly odd
// list still yields its usable records.
QList<QPair<int, QString>> RecordFetcher::listedRecords(QIODevice &list)
{
    QList<QPair<int, QString>> records;
    constexpr qint64 MaxLine = 4096;
    while (records.size() < MaxListedRecords && !list.atEnd()) {
        // readLine() takes one byte less than asked: a line longer than MaxLine shows as one
        // without its end.
        QByteArray raw = list.readLine(MaxLine + 2);
        // atEnd() can stay false after a failed read; without this exit the loop would not end.
        if (raw.isEmpty())
            break;
        // A longer line is no record line: the rest of it is passed over.
        if (raw.size() > MaxLine && !raw.endsWith('\n')) {
            while (!list.atEnd() && !raw.endsWith('\n'))
                raw = list.readLine(MaxLine + 2);
            continue;
        }
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty())
            continue;
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char(' '));
        // A dash in the second field marks a line that is not taken as a record.
        if (fields.size() < 2 || fields.at(1) == QLatin1String("-"))
            continue;
        bool ok = false;
        const int index = fields.at(0).toInt(&ok, 10);
        if (!ok || index <= 0)
            continue;
        QString name = fields.last();
        if (!name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
            name += QLatin1String(".zip");
        // Checked after the ending is added, because this is the name later looked up in the
        // records folder.
        if (!isPlainFileName(name))
            continue;
        records.append(qMakePair(index, name));
    }
    return records;
}

// Fetches the records that the relay lists and the folder lacks, preparing them one at a time by
// index. It returns the number fetched or -1 after an error message; what was stored before the
// error stays.
int RecordFetcher::fetchListedRecords()
{
    const QString listName = QStringLiteral("rec_info.txt");
    const QString work = m_host->workFolder();
    if (work.isEmpty() || !m_host->prepareRecordList()) {
        showError(tr("The relay did not give its record list, so only the records waiting in its record folder "
                     "were fetched."));
        return -1;
    }
    const QString path = QDir(work).filePath(listName);
    const bool listed = m_host->downloadRelayFile(listName, RecordFolder, path);
    // The relay makes the list anew for every request; its copy goes either way.
    m_host->discardRelayFile(listName, RecordFolder);
    QFile list(path);
    if (!listed || !list.open(QIODevice::ReadOnly)) {
        // Asked only after a failed download. If the file arrived but cannot be opened, the
        // general message is shown.
        const QString notStored = listed ? QString() : m_host->downloadNotStoredReason();
        if (!notStored.isEmpty())
            showError(tr("The relay's record list could not be saved in %1: %2. Only the records waiting in its "
                         "record folder were fetched.")
                          .arg(QDir::toNativeSeparators(work), notStored));
        else
            showError(tr("The relay's record list could not be fetched, so only the records waiting in its record "
                         "folder were fetched."));
        return -1;
    }
    const QList<QPair<int, QString>> records = listedRecords(list);
    list.close();
    // Announced before any record is fetched, so the list reaches its listeners even if a record
    // fails later.
    emit recordIndexFetched(path);
    const QDir folder(m_host->recordsFolder());
    int count = 0;
    for (const auto &record : records) {
        const QString &name = record.second;
        // Tested before the look into the folder: a record fetched in this cycle lies there too,
        // and would otherwise be reported as one that had been there before.
        if (m_cycleNames.contains(name))
            continue;
        // The relay keeps the record: a copy of that name in the folder is taken for it, and
        // nothing is fetched again.
        if (QFileInfo::exists(folder.filePath(name))) {
            if (!m_report.alreadyThere.contains(name))
                m_report.alreadyThere << name;
            continue;
        }
        if (!m_host->prepareRecord(record.first)) {
            showError(tr("The relay did not prepare the record %1. Fetching records stopped.").arg(name));
            return -1;
        }
        // Takes whatever waits in the relay's folder, which may be none or several records. Zero
        // is no error, and the names join the cycle's set, so later list entries for them are
        // skipped.
        const int got = downloadInto(m_cycleNames);
        if (got < 0)
            return -1;
        count += got;
    }
    return count;
}

void RecordFetcher::showReport()
{
    // Long lists are cut: the records folder shows them all.
    const auto names = [](const QStringList &list) {
        constexpr int Shown = 12;
        // Of fourteen names twelve are shown, followed by "and 2 more".
        QStringList shown = list.mid(0, Shown);
        if (list.size() > Shown)
            shown << tr("and %n more", nullptr, list.size() - Shown);
        return shown.join(QLatin1String(", "));
    };
    QStringList lines;
    if (m_report.fetched.isEmpty())
        lines << tr("No new record was fetched.");
    else
        lines << tr("Fetched %n record(s): %1.", nullptr, m_report.fetched.size()).arg(names(m_report.fetched))
              << tr("Records folder: %1").arg(QDir::toNativeSeparators(m_host->recordsFolder()));
    if (!m_report.renamedFrom.isEmpty()) {
        QStringList pairs;
        for (int i = 0; i < m_report.renamedFrom.size(); ++i)
            pairs << tr("%1 as %2").arg(m_report.renamedFrom.at(i), m_report.renamedTo.value(i));
        lines << tr("Stored under a new name, as the records folder holds other files of these names: %1.")
                     .arg(names(pairs));
    }
    if (!m_report.alreadyThere.isEmpty())
        lines << tr("Already in the records folder, not fetched again: %1.").arg(names(m_report.alreadyThere));
    lines << tr("Below the configurator access level the records stay on the relay.\n"
                "Open configurator access level to clear them as they are fetched.");
    QMessageBox::information(
        m_host->dialogParent(), tr("Get DR-files"), lines.join(QLatin1Char('\n')), QMessageBox::Ok);
}

// The two roads answer differently: the file transfer returns a count or -1, while FTP returns a
// code of which 0 is success. Callers have to ask fileTransferCapable() before they judge the
// number. FTP also leaves the set untouched.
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
        // The inner block ends before requestNextRecord, so the flag is down by then and a fetch
        // started by the relay's answer is not turned away as busy.
        Busy busy(m_busy);
        // A new cycle begins here; fetchPreparedRecord keeps adding to both without clearing them.
        m_cycleNames.clear();
        m_report.clear();
        const int result = fetchRecords(m_cycleNames);
        // Whatever the download gave, the relay is asked for the next record; only a program that
        // cannot fetch at all does not ask.
        if (result == RecordHost::FtpUnavailable && !m_host->fileTransferCapable())
            return;
        // Below the configurator level the relay would prepare its oldest record every time: the
        // listed records the folder lacks are fetched by their index instead.
        if (m_host->fileTransferCapable() && m_host->relayAccessLevel() < ConfiguratorLevel) {
            if (result >= 0 && fetchListedRecords() >= 0)
                showReport();
            return;
        }
    }
    m_host->requestNextRecord();
}

// Continues the cycle with the record the relay has prepared. True means that the record was
// fetched and the next one requested; false ends the cycle, be it through an error, an empty
// folder or the lower access level.
bool RecordFetcher::fetchPreparedRecord()
{
    if (refuseWhileBusy())
        return false;
    Busy busy(m_busy);
    const int result = fetchRecords(m_cycleNames);
    // Success is at least one record by file transfer, but the code 0 by FTP.
    if (m_host->fileTransferCapable() ? result < 1 : result != 0)
        return false;
    if (m_host->relayAccessLevel() < ConfiguratorLevel) {
        // The relay keeps its records: the others come by their index, the message says what came.
        if (!m_host->fileTransferCapable())
            QMessageBox::information(m_host->dialogParent(), tr("Get DR-files"),
                tr("Oldest record retrieved into %1.\nOpen configurator access level to get all records.")
                    .arg(QDir::toNativeSeparators(m_host->recordsFolder())),
                QMessageBox::Ok);
        else if (fetchListedRecords() >= 0)
            showReport();
        return false;
    }
    // Cleared before the next request, as the relay would otherwise prepare the same oldest record
    // again, which the cycle's set then reports as an error.
    m_host->writeRelayParameters({QStringLiteral("DR_CLEAR_DR_OLD")}, {QStringLiteral("1")});
    m_host->requestNextRecord();
    return true;
}

// Uses its own set, so a record already fetched in the current cycle can be chosen again. The
// result has to be read as described at fetchRecords.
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

// Shared by the record list and the two logs. The caller passes the signal as a member pointer,
// and it is emitted with the local path only after a successful transfer. A missing work folder
// ends the call with false and no message.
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

// Runs the archiver's test command and waits in a local event loop, which keeps the window alive
// meanwhile. Exit code 0 is sound and any other is corrupt; a program that cannot start, crashes
// or takes too long has results of its own, so the record is not blamed for it.
RecordFetcher::ArchiveTest RecordFetcher::testArchive(const QString &path, QString *detail)
{
    if (m_archiver.isEmpty())
        return ArchiverMissing;
    QProcess process;
    // Only the exit code counts; the output is not needed.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Declared after the process and therefore destroyed before it. The loop is the context of the
    // connections below, so they are gone when the process is destroyed and no late signal reaches
    // the dead local variables.
    QEventLoop loop;
    // A failed start can be reported inside start() itself, before the loop runs. A quit() at that
    // point has no effect, so this flag is what keeps exec() from waiting for nothing.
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

    // Asked before the time limit, since a failed start sets done as well.
    if (failedToStart) {
        if (detail)
            *detail = process.errorString();
        return ArchiverFailed;
    }
    // The loop ended without a result, so the limit has passed. The wait of up to 2 s lets the
    // killed process end before its object is destroyed and before the caller removes the file it
    // was reading.
    if (!done) {
        process.kill();
        process.waitForFinished(2000);
        return ArchiverTimedOut;
    }
    // The exit code means nothing after a crash, so this check comes before it is read.
    if (process.exitStatus() != QProcess::NormalExit) {
        if (detail)
            *detail = tr("it stopped before it finished");
        return ArchiverFailed;
    }
    return process.exitCode() == 0 ? ArchiveSound : ArchiveCorrupt;
}
