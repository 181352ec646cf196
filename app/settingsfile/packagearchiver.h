#ifndef PACKAGEARCHIVER_H
#define PACKAGEARCHIVER_H

#include "archivelisting.h"
#include "base/memberlimits.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

class ChildProcess;
class QTemporaryDir;

// The one way the program runs 7-Zip on packages: an argument list with every switch before "--",
// "-y", standard input from the null device, a time limit, and the exit status checked.
//
// Unpacking lists the archive first and refuses it, before anything is extracted, when a member is
// a link, a special file, or has an absolute name or a ".." part, or when the members state more
// than the size limits allow (what was extracted is measured again). The members are extracted into a
// fresh private folder beside the target; only plain files and folders inside that folder count,
// and only then are the files moved into the target, replacing a member of any spelling. Members
// whose names differ only in case become one, the later in the archive winning, as they would on
// the relays' and Windows' file systems. A refused or failed extraction leaves the target untouched,
// and so does a move that fails half-way: the files it replaced are put back. The private folder goes
// when the job ends, whatever its outcome.
//
// Checking and moving the extracted files runs on a thread of its own, in time linear in their
// count: the window answers meanwhile and progress() tells how far it is.
class PackageArchiver : public QObject
{
    Q_OBJECT

public:
    // "e": every member directly in the target; "x": the archive's folders kept.
    enum Layout { Flat, KeepFolders };
    enum Failure {
        NoFailure,
        NotStarted, // no archiver, or it could not be started
        Crashed,
        TimedOut,
        ArchiverFailed, // 7-Zip ended with an exit code other than 0
        Refused, // the archive holds something that must not be unpacked
        FileError, // the target or the private folder could not be prepared or filled
    };
    static constexpr int DefaultTimeoutMs = 300000;
    static constexpr int MaxOutputBytes = 64 * 1024;
    static constexpr int MaxFolderDepth = 32;

    explicit PackageArchiver(QObject *parent = nullptr);
    ~PackageArchiver() override;

    // The program found by the shared 7-Zip locator.
    static QString defaultProgram();
    void setProgram(const QString &program) { m_program = program; }
    QString program() const { return m_program; }
    // Longest time one job may take before 7-Zip is stopped; tests shorten it.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    // The size limits of the members unpacked; without a call, those of the settings at each start.
    void setLimits(const MemberLimits &limits) { m_fixedLimits = limits; }

    // Starts unpacking `archive` (with `members`, names or patterns, only those) into the folder
    // `target` (absolute, not the root; made when missing). A job still running is cancelled
    // first. finished() follows in every case, through the event loop. With `keepExisting` a file
    // already in the target (under any spelling of its name) stays as it is and its member is left
    // out; the archive is checked all the same.
    void startUnpack(const QString &archive, const QString &target, Layout layout,
        const QStringList &members = QStringList(), bool keepExisting = false);
    // startUnpack() and a local event loop until it has finished; true on success.
    bool unpack(
        const QString &archive, const QString &target, Layout layout, const QStringList &members = QStringList());
    // Packs `files` (plain names inside `folder`) into the zip `archive`, which must not exist
    // yet (7-Zip would add to it). Blocks without processing events until 7-Zip ends or the time
    // limit passes.
    bool pack(const QString &archive, const QString &folder, const QStringList &files);
    // Tests the archive with 7-Zip ("t"): true when 7-Zip found every member whole. Blocks like
    // pack().
    bool test(const QString &archive);
    // Stops a running unpack; no finished() follows for it and the target stays as it was.
    void cancel();

    bool isRunning() const { return m_running; }
    Failure failure() const { return m_failure; }
    // 7-Zip's exit code of the last run, -1 when it did not end by itself.
    int exitCode() const { return m_exitCode; }
    // Why the last job failed, in a sentence; the system's reason first when 7-Zip named one.
    QString errorString() const { return m_error; }
    // What the system refused 7-Zip in the last job ("No space left on device", "Permission denied"),
    // read from its output; empty when it named nothing.
    QString cause() const { return m_cause; }
    // The system's reason that 7-Zip's output names last, in the user's language; empty when none.
    static QString systemCause(const QString &output);
    // After a failed job: 7-Zip's words for what it found damaged in the archive ("Data Error", "CRC
    // Failed", "Unexpected end of archive"), empty when it found nothing so; and the member it named,
    // empty when it named none.
    QString damage() const { return m_damage; }
    QString damagedMember() const { return m_damagedMember; }
    // The damage in a sentence: "p.kxs is damaged at its member values.txt (7-Zip: Data Error, exit
    // code 2).", or "The archive is ..." without a name; empty when 7-Zip found nothing damaged.
    QString damageText(const QString &archiveName = QString()) const;
    // The damage that 7-Zip's output names last and the member it names: (words, member).
    static std::pair<QString, QString> damageIn(const QString &output);
    // What 7-Zip printed last (its latest, at most 64 KB), read as UTF-8 up to a zero byte.
    QString output() const;
    // After an unpack: the files it put into the target, relative to it.
    QStringList files() const { return m_files; }
    // After an unpack: the archive's members as 7-Zip listed them, case twins and all.
    const ArchiveListing &listing() const { return m_listing; }

signals:
    void outputRead();
    // While the extracted files are checked and moved into the target: `done` of `total` files.
    void progress(int done, int total);
    void finished(bool ok);

private:
    enum Stage { Idle, Listing, Extracting, Moving };

    void run(const QStringList &arguments);
    void failLater(Failure failure, const QString &error);
    void onProcessFinished(int exitCode, QProcess::ExitStatus status);
    void onStartFailed();
    // The message of a non-zero exit, with the cause found for it.
    QString exitText(int exitCode);
    void onTimeout();
    void readProcess();
    void appendOutput(const QByteArray &bytes);
    void startExtraction();
    QString extractedFolder() const;
    // What a move into the target changed, so that a failure can undo it.
    struct Moves
    {
        QStringList added;
        QVector<std::pair<QString, QString>> replaced; // the file's place, where it was put aside
        QStringList madeFolders;
    };
    // The files of the target's folders by the key under which spellings of one name are one; each
    // folder is listed once, when a file is first moved into it.
    class TargetIndex;
    // The extracted files checked and moved, on the worker thread; it reports through
    // m_workFailure and m_workError.
    void checkAndMove();
    bool checkFolder(const QString &folder, int depth, int *count);
    bool moveIntoTarget(int total);
    bool moveFile(const QString &from, const QString &folder, const QString &name, Moves *moves, TargetIndex *index,
        QString *error);
    bool makeTargetFolder(const QString &folder, Moves *moves);
    void undoMoves(const Moves &moves);
    // Stops the worker (it undoes what it moved) and waits for it.
    void stopWorker();
    void workDone(quint64 job);
    void fail(Failure failure, const QString &error);
    // Removes the private folder and everything in it, names that are no text included.
    void dropPrivate();
    // False, with the failure set, while an unpack runs or without a program.
    bool readyForBlockingJob();
    // Runs 7-Zip in `folder` until it ends or the time limit passes; false with the failure set.
    bool runToEnd(const QStringList &arguments, const QString &folder);
    void finish(bool ok, Failure failure = NoFailure, const QString &error = QString());
    void dropProcess();
    void reset();

    QString m_program;
    int m_timeoutMs = DefaultTimeoutMs;
    ChildProcess *m_process = nullptr;
    QTimer m_timer;
    quint64 m_job = 0;
    bool m_running = false;
    Stage m_stage = Idle;
    QString m_archive;
    QString m_target;
    Layout m_layout = Flat;
    bool m_keepExisting = false;
    QStringList m_members;
    std::unique_ptr<QTemporaryDir> m_private;
    std::optional<MemberLimits> m_fixedLimits;
    MemberLimits m_limits;
    qint64 m_extractedBytes = 0;
    std::thread m_worker;
    std::atomic<bool> m_stopWork {false};
    Failure m_workFailure = NoFailure;
    QString m_workError;
    QByteArray m_listingBytes;
    ArchiveListing m_listing;
    QByteArray m_output;
    QStringList m_files;
    Failure m_failure = NoFailure;
    int m_exitCode = -1;
    QString m_error;
    QString m_cause;
    QString m_damage;
    QString m_damagedMember;
};

#endif // PACKAGEARCHIVER_H
