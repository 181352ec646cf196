#ifndef RECORDFETCHER_H
#define RECORDFETCHER_H

#include "recordhost.h"

#include <QObject>
#include <QSet>
#include <QString>

// Fetches the relay's disturbance records into the records folder, and its record index and logs
// into the work directory. A record is downloaded beside its final name, tested with the 7-Zip
// program and only then given its name and removed from the relay; whatever fails leaves the record
// on the relay and ends the fetch. The cycle that fetches every record lives in the signal chain of
// the device link: fetchWaitingRecords() asks for the next record, whose ready signal calls
// fetchPreparedRecord(), which clears it on the relay and asks again.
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
};

#endif // RECORDFETCHER_H
