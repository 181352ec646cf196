#ifndef RECORDFETCHER_H
#define RECORDFETCHER_H

#include "recordhost.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

// Fetches the relay's disturbance records into the records folder, and its record index and logs
// into the work directory. A record is downloaded beside its final name, tested with the 7-Zip
// program and only then given its name and removed from the relay; whatever fails leaves the record
// on the relay and ends the fetch. No file of the records folder is ever replaced: a record whose
// copy the folder already holds is not stored again, and one whose name another file has is stored
// under a new name ("name (2).zip"). The cycle that fetches every record lives in the signal chain
// of the device link: fetchWaitingRecords() asks for the next record, whose ready signal calls
// fetchPreparedRecord(), which clears it on the relay and asks again. Below the configurator level
// the relay keeps its records: they are fetched one by one by their index in the relay's record
// list, leaving out those the folder already holds, and a message says what was fetched.
class QIODevice;

class RecordFetcher : public QObject
{
    Q_OBJECT

public:
    // The relay folders of the file requests.
    static constexpr dbs_file_id_type RecordFolder = 2;
    static constexpr dbs_file_id_type LogFolder = 3;
    // Below this access level ("CONFIGURATOR") the relay's records are not cleared.
    static constexpr int ConfiguratorLevel = 2;

    explicit RecordFetcher(RecordHost *host, QObject *parent = nullptr);

    // The 7-Zip program that tests the archives (default: the shared locator's) and how long one
    // test may take before it is stopped (120 s).
    void setArchiver(const QString &program) { m_archiver = program; }
    QString archiver() const { return m_archiver; }
    void setArchiveTestTimeout(int ms) { m_archiveTestTimeoutMs = ms; }
    // True while a fetch runs; a fetch asked for meanwhile is refused (they share the relay's answers).
    bool isBusy() const { return m_busy; }

    // A name the relay gives that may become a local file: not empty, no "/", "\" or "..", not "."
    // and not hidden.
    static bool isPlainFileName(const QString &name);

    // Fetches every record archive waiting in the relay's record folder. Returns how many, or -1
    // after an error (which it has shown).
    int downloadRecords();
    // Fetches what is waiting, then asks the relay for the next record: the start of the cycle.
    // Below the configurator level it fetches the listed records the folder lacks instead.
    void fetchWaitingRecords();
    // One step of the cycle, when the relay has prepared a record: fetches it and, at the
    // configurator level, clears the oldest record and asks for the next. True when it asked.
    bool fetchPreparedRecord();
    // Fetches the record the record list asked for; nothing is cleared and no other is asked for.
    int fetchChosenRecord();
    // The index ("rec_info.txt") and the logs ("general.log", "audit.log") into the work
    // directory; the relay's copy is removed in any case. True when the local copy is fresh.
    bool fetchRecordIndex();
    bool fetchGeneralLog();
    bool fetchAuditLog();

    // The records of a relay's record list ("rec_info.txt": "<index> <time> ... <name>" a line, "-"
    // as the time of an empty slot): index and archive name (".zip" added where the name has none),
    // in the list's order. Lines without a positive index or a plain name are left out; at most
    // MaxListedRecords records, lines of at most 4096 bytes.
    static QList<QPair<int, QString>> listedRecords(QIODevice &list);
    // The most records of the relay's list that one fetch walks.
    static constexpr int MaxListedRecords = 10000;
    // What the fetches since the start of the last Get DR stored: the relay's names, the names
    // given instead where the folder held another file, and the records the folder already held.
    struct Report
    {
        QStringList fetched;
        QStringList renamedFrom;
        QStringList renamedTo;
        QStringList alreadyThere;
        void clear() { *this = Report(); }
    };
    const Report &report() const { return m_report; }

    enum ArchiveTest { ArchiveSound, ArchiveCorrupt, ArchiverMissing, ArchiverFailed, ArchiverTimedOut };
    // Runs "7z t <path> -r" and waits for it (the window stays responsive); `detail` says why an
    // archiver failed.
    ArchiveTest testArchive(const QString &path, QString *detail = nullptr);

signals:
    // A record was stored under its final name.
    void recordFetched(const QString &path);
    void recordIndexFetched(const QString &path);
    void generalLogFetched(const QString &path);
    void auditLogFetched(const QString &path);

private:
    class Busy;
    // `fetched`: the names already fetched; one offered again ends the fetch.
    int downloadInto(QSet<QString> &fetched);
    int fetchRecords(QSet<QString> &fetched);
    // Puts a tested download in place without replacing any file; `stored` gets the path, empty
    // when the folder already held that record. False (reported) when it could not be stored.
    bool storeRecord(const QString &incoming, const QString &name, QString *stored);
    // Below the configurator level: the records of the relay's list that the folder lacks, by
    // their index; -1 after an error (shown).
    int fetchListedRecords();
    // Says what the fetch below the configurator level stored.
    void showReport();
    bool fetchRelayFile(const QString &name, dbs_file_id_type folder, RecordHost::FtpFetch ftp,
        void (RecordFetcher::*fetchedSignal)(const QString &));
    void showError(const QString &text);
    bool refuseWhileBusy();

    RecordHost *m_host;
    QString m_archiver;
    int m_archiveTestTimeoutMs = 120000;
    bool m_busy = false;
    // The records fetched since the cycle started.
    QSet<QString> m_cycleNames;
    Report m_report;
};

#endif // RECORDFETCHER_H
