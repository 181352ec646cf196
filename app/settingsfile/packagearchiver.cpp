/*
 * Unpacks settings packages by running 7-Zip as a child process, and packs and tests archives with
 * it. An unpack goes through the stages in m_stage: startUnpack() lists the archive,
 * onProcessFinished() checks that listing and has the members extracted into a private folder
 * beside the target, and a worker thread then measures the extracted files and moves them into the
 * target, or puts back what it moved. m_job numbers the unpacks, so that a queued call left from
 * an ended one is dropped. finish() cleans up and emits finished(); cancel() cleans up without the
 * signal. pack() and test() block in runToEnd(), answer by their return value and refuse while an
 * unpack runs.
 */
#include "packagearchiver.h"

#include "childprocess.h"
#include "packagemembers.h"
#include "base/memberlimits.h"
#include "base/sevenziplocator.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <tuple>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Ends 7-Zip's switches: an archive or member whose name begins with a dash is then taken as a
// name, not as an option.
const QString Separator = QStringLiteral("--");
// The private folder's parts: what 7-Zip extracts, and the target's files that the new ones replace,
// kept until every file is in place.
const QString ExtractedFolder = QStringLiteral("out");
// Files in here are named by number, so two replaced files of the same name from different folders
// do not collide.
const QString ReplacedFolder = QStringLiteral("old");

// Whether `path` is `folder` itself or lies below it; both canonical.
bool isInside(const QString &path, const QString &folder)
{
    // The slash matters: without it "/tmp/outer" would count as lying inside "/tmp/out".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The key under which members that differ only in case are one.
QString caseKey(const QString &name)
{
    return name.toCaseFolded();
}

#ifndef Q_OS_WIN
// Each level of the recursion keeps a folder open and takes stack, so the descent has to end
// somewhere; a tree that is deeper is reported as not removed.
constexpr int MaxRemoveDepth = 4096;

// Removes what the open folder `fd` holds, by the names the system gives: also a name that is no
// text in any encoding goes. Links are removed, never followed. Takes `fd` over.
bool removeContents(int fd, int depth)
{
    // On success the stream owns `fd` and closedir() closes it; when fdopendir() fails the
    // descriptor is still ours and must be closed here.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // A failure is remembered but does not end the loop, so that as much as possible is removed.
    bool ok = true;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat info;
        // Looks at the entry itself: a link to a folder shows up as a link and is unlinked below,
        // and its destination is not entered.
        if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            // An archive's own modes may have taken the owner's rights.
            ::fchmodat(::dirfd(dir), name, S_IRWXU, 0);
            // Opened relative to the parent's descriptor, so the path's length does not matter;
            // O_NOFOLLOW makes the open fail if the name is a link.
            const int sub = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || depth >= MaxRemoveDepth || !removeContents(sub, depth + 1)) {
                // removeContents() closes the descriptor it is given, but at the depth limit it
                // was not called, so the descriptor is closed here.
                if (sub >= 0 && depth >= MaxRemoveDepth)
                    ::close(sub);
                ok = false;
                continue;
            }
            // The call stands before "&& ok": turned round, an earlier failure would keep this
            // entry from being removed at all.
            ok = ::unlinkat(::dirfd(dir), name, AT_REMOVEDIR) == 0 && ok;
        } else {
            ok = ::unlinkat(::dirfd(dir), name, 0) == 0 && ok;
        }
    }
    ::closedir(dir);
    return ok;
}
#endif

// Removes the folder `path` and everything below it.
bool removeTree(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir(path).removeRecursively();
#else
    const QByteArray native = QFile::encodeName(path);
    ::chmod(native.constData(), S_IRWXU);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder that does not exist leaves nothing to do and counts as removed; any other reason is
    // a failure.
    if (fd < 0)
        return errno == ENOENT;
    const bool ok = removeContents(fd, 0);
    // rmdir() takes only an empty folder, so it comes after the contents and fails when something
    // was left behind.
    return ::rmdir(native.constData()) == 0 && ok;
#endif
}

// Whether 7-Zip's output says that the file is no archive of the type asked for.
bool saysNoArchive(const QString &output)
{
    return output.contains(QLatin1String("Is not archive"))
        || output.contains(QLatin1String("Cannot open the file as"));
}

} // namespace

// Finds the target's files without regard to case, reading each folder from disk once, when it is
// first asked for. The disk is not read again, so moveFile() has to report with forget() and add()
// what it takes away and puts in.
class PackageArchiver::TargetIndex
{
public:
    explicit TargetIndex(const QString &target)
        : m_target(target)
    {
    }

    // Every file of the target's `folder` (relative, empty for the target itself) that is a spelling
    // of `name`.
    QStringList spellings(const QString &folder, const QString &name) { return files(folder).value(caseKey(name)); }
    void forget(const QString &folder, const QString &name) { files(folder).remove(caseKey(name)); }
    void add(const QString &folder, const QString &name, const QString &path)
    {
        files(folder)[caseKey(name)].append(path);
    }

private:
    // The entry for `folder`, filled on first use. A folder that does not exist yet gives an empty
    // entry, which add() fills as files arrive. The callers use the reference at once, before
    // another folder can be inserted.
    QHash<QString, QStringList> &files(const QString &folder)
    {
        auto it = m_folders.find(folder);
        if (it != m_folders.end())
            return *it;
        it = m_folders.insert(folder, QHash<QString, QStringList>());
        const QDir dir(folder.isEmpty() ? m_target : m_target + QLatin1Char('/') + folder);
        // Folders are left out: a folder in the way of a new file is no spelling to be replaced,
        // and moveFile() refuses it by a test of its own.
        const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString &entry : entries)
            (*it)[caseKey(entry)].append(dir.filePath(entry));
        return *it;
    }

    QString m_target;
    // Relative folder, then folded file name, then the paths with that name. On a case-sensitive
    // file system "Values.txt" and "VALUES.TXT" are two paths under one key.
    QHash<QString, QHash<QString, QStringList>> m_folders;
};

PackageArchiver::PackageArchiver(QObject *parent)
    : QObject(parent)
    , m_program(defaultProgram())
{
    // One shot for a whole unpack: it is started before the listing and stopped in finish() or
    // cancel(), so the limit covers listing, extracting and moving together.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PackageArchiver::onTimeout);
}

PackageArchiver::~PackageArchiver()
{
    // The worker uses this object's members and must have ended before they go. cancel() returns
    // at once when no unpack runs, so the private folder is dropped separately.
    cancel();
    dropPrivate();
}

QString PackageArchiver::defaultProgram()
{
    return SevenZipLocator::program();
}

QString PackageArchiver::output() const
{
    // The text ends at the first zero byte: the bytes "ab", 0, "cd" give "ab".
    const int zero = m_output.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? m_output : m_output.left(zero));
}

// Clears the results of the job before. It stops neither a process nor the worker: startUnpack()
// calls cancel() first, and readyForBlockingJob() comes here only when nothing runs.
void PackageArchiver::reset()
{
    m_stage = Idle;
    m_listingBytes.clear();
    m_listing = ArchiveListing();
    m_output.clear();
    m_files.clear();
    m_failure = NoFailure;
    m_exitCode = -1;
    m_error.clear();
    m_cause.clear();
    m_damage.clear();
    m_damagedMember.clear();
    dropPrivate();
}

// Replaces an unpack that is still running, which then ends without finished(). Whatever is found
// wrong here goes through failLater(), so the caller sees finished() after this call has returned
// and not from within it.
void PackageArchiver::startUnpack(
    const QString &archive, const QString &target, Layout layout, const QStringList &members, bool keepExisting)
{
    cancel();
    reset();
    // From here on queued calls that carry an earlier number do nothing.
    ++m_job;
    m_running = true;
    m_layout = layout;
    m_keepExisting = keepExisting;
    m_members = members;
    m_archive = archive.isEmpty() ? QString() : QFileInfo(archive).absoluteFilePath();
    m_target = target.isEmpty() ? QString() : QDir::cleanPath(target);

    const QFileInfo file(m_archive);
    if (m_archive.isEmpty() || !file.isFile() || !file.isReadable()) {
        failLater(FileError, tr("The file %1 cannot be read.").arg(QDir::toNativeSeparators(archive)));
        return;
    }
    if (file.size() == 0) {
        failLater(Refused, tr("The file is empty (0 bytes); a settings file is a zip archive."));
        return;
    }
    // The target is filled and its members replaced: it must be a real folder, never the root.
    if (m_target.isEmpty() || QDir::isRelativePath(m_target) || QDir(m_target).isRoot()) {
        failLater(FileError, tr("The folder \"%1\" cannot take the unpacked files.").arg(target));
        return;
    }
    const QFileInfo targetInfo(m_target);
    // The order counts: mkpath() would accept a link to a folder as an existing folder, so the
    // link is ruled out first. A target that does not exist is made here and stays even if the
    // unpack fails later.
    if (targetInfo.isSymLink() || (targetInfo.exists() && !targetInfo.isDir()) || !QDir().mkpath(m_target)) {
        failLater(FileError, tr("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(m_target)));
        return;
    }
    if (m_program.isEmpty()) {
        failLater(NotStarted, tr("The 7-Zip program (%1) was not found.").arg(SevenZipLocator::programName()));
        return;
    }
    // Read once for a job, so that the listing's sizes and the sizes measured after extraction are
    // held against the same numbers.
    m_limits = m_fixedLimits ? *m_fixedLimits : MemberLimits::fromSettings();
    m_stage = Listing;
    m_timer.start(m_timeoutMs);
    // "-slt" lists each member's properties line by line, the form ArchiveListing parses. "-p"
    // gives a password beforehand, so that an encrypted archive fails instead of waiting for one
    // to be typed.
    run({QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-tzip"), QStringLiteral("-y"),
        QStringLiteral("-p"), Separator, m_archive});
}

// Runs startUnpack() to its end in an event loop of its own. Timers, process signals and the
// caller's other events are still handled meanwhile, so other code of the application may run
// before this returns.
bool PackageArchiver::unpack(const QString &archive, const QString &target, Layout layout, const QStringList &members)
{
    QEventLoop loop;
    bool result = false;
    // Connected before the start, and disconnected after the loop, because the lambda refers to
    // local variables.
    const auto connection = connect(this, &PackageArchiver::finished, &loop, [&loop, &result](bool ok) {
        result = ok;
        loop.quit();
    });
    startUnpack(archive, target, layout, members);
    // finished() always follows through the event loop: a failure to start is queued, a hanging
    // archiver meets the time limit.
    loop.exec();
    disconnect(connection);
    return result;
}

// Starts 7-Zip for the current stage and returns; onProcessFinished() or onStartFailed() goes on
// from there. Any process of the stage before is dropped first.
void PackageArchiver::run(const QStringList &arguments)
{
    dropProcess();
    m_process = new ChildProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments(arguments);
    // Kept apart so that error messages do not get into the listing that is parsed.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // A question from 7-Zip meets the end of input at once and cannot hang the job.
    m_process->setStandardInputFile(QProcess::nullDevice());
#ifndef Q_OS_WIN
    // Names are printed and read as UTF-8 whatever the user's locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables, so this one entry is enough.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_process->setProcessEnvironment(environment);
#endif
    // Captured by value: the lambdas compare it with m_job and so ignore a signal that belongs to
    // an earlier unpack.
    const quint64 job = m_job;
    connect(m_process, &QProcess::readyReadStandardOutput, this, &PackageArchiver::readProcess);
    connect(m_process, &QProcess::readyReadStandardError, this, &PackageArchiver::readProcess);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        [this, job](int code, QProcess::ExitStatus status) {
            if (job == m_job && m_running)
                onProcessFinished(code, status);
        });
    connect(m_process, &QProcess::errorOccurred, this, [this, job](QProcess::ProcessError error) {
        // Only a failed start comes without finished().
        if (job == m_job && m_running && error == QProcess::FailedToStart)
            onStartFailed();
    });
    m_process->start(QIODevice::ReadOnly);
}

// Ends the job from the event loop. If it is cancelled or replaced before the queued call runs,
// the number no longer matches and nothing is reported.
void PackageArchiver::failLater(Failure failure, const QString &error)
{
    const quint64 job = m_job;
    QMetaObject::invokeMethod(
        this,
        [this, job, failure, error] {
            if (job == m_job && m_running)
                finish(false, failure, error);
        },
        Qt::QueuedConnection);
}

// Takes what 7-Zip has written so far. The listing is collected separately, because m_output also
// holds the error channel and loses its beginning when it grows too long.
void PackageArchiver::readProcess()
{
    if (!m_process)
        return;
    const QByteArray out = m_process->readAllStandardOutput();
    const QByteArray err = m_process->readAllStandardError();
    // Tested before appending, so the size can pass the limit by the last block read.
    // onProcessFinished() recognises a listing that is too long by just that; cutting to the limit
    // would hide it.
    if (m_stage == Listing && m_listingBytes.size() <= ArchiveListing::MaxListingBytes)
        m_listingBytes += out;
    appendOutput(out);
    appendOutput(err);
    if (!out.isEmpty() || !err.isEmpty())
        emit outputRead();
}

// Keeps the last MaxOutputBytes bytes, as the errors come near the end. With a limit of 10, 8
// bytes held and 5 new ones, the oldest 3 go. The cut may fall inside a UTF-8 character, which
// output() then shows as a replacement character.
void PackageArchiver::appendOutput(const QByteArray &bytes)
{
    m_output += bytes;
    if (m_output.size() > MaxOutputBytes)
        m_output.remove(0, m_output.size() - MaxOutputBytes);
}

// The system's reason for a failure, or an empty text when the output names none. With several
// such lines the last one counts.
QString PackageArchiver::systemCause(const QString &output)
{
    // 7-Zip names what the system refused in a line of its own, as "errno=28 : No space left on device".
    static const QRegularExpression line(QStringLiteral("errno\\s*=\\s*(\\d{1,4})\\s*:\\s*([^\\r\\n]*)"));
    QRegularExpressionMatchIterator it = line.globalMatch(output);
    QString cause;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // At most four digits are matched, so the number fits an int. Code 0 names no error, and
        // 7-Zip's words are taken instead.
        const int code = match.captured(1).toInt();
        // In the user's language where the system has the text; 7-Zip's own words otherwise.
        const QString text = code > 0 ? qt_error_string(code) : QString();
        cause = !text.isEmpty() ? text : match.captured(2).trimmed();
    }
    return cause;
}

// The kind of damage and the member it struck, the member empty when the report names none and
// both empty without a report. The last report in the output counts.
std::pair<QString, QString> PackageArchiver::damageIn(const QString &output)
{
    // 7-Zip's reports of an archive it cannot read whole: "ERROR: Data Error : values.txt" for a
    // member (its size, check sum or stream wrong), a line of its own below "ERRORS:" for the archive.
    static const QStringList kinds {QStringLiteral("Data Error"), QStringLiteral("CRC Failed"),
        QStringLiteral("Headers Error"), QStringLiteral("Unsupported Method"),
        QStringLiteral("Unexpected end of archive"), QStringLiteral("Unexpected end of data"),
        QStringLiteral("There are data after the end of archive"),
        QStringLiteral("There are some data after the end of the payload data")};
    std::pair<QString, QString> found;
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Also takes off the carriage return that Windows line ends leave after the split.
        QString text = line.trimmed();
        if (text.startsWith(QLatin1String("ERROR: ")))
            text = text.mid(7);
        for (const QString &kind : kinds) {
            if (!text.startsWith(kind))
                continue;
            // "Data Error : values.txt" has the separator at 10: the first 10 characters are the
            // kind, and the member starts at 13, behind the three characters of " : ".
            const int named = text.indexOf(QLatin1String(" : "));
            found = named < 0 ? std::make_pair(text, QString()) : std::make_pair(text.left(named), text.mid(named + 3));
            // Leaves the loop over the kinds; the lines that follow are still read and may replace
            // what was found.
            break;
        }
    }
    return found;
}

// Words the damage that exitText() noted, with the archive's name if one is given; empty when no
// damage was found. It needs m_exitCode set beforehand.
QString PackageArchiver::damageText(const QString &archiveName) const
{
    if (m_damage.isEmpty())
        return QString();
    if (archiveName.isEmpty()) {
        return m_damagedMember.isEmpty()
            ? tr("The archive is damaged (7-Zip: %1, exit code %2).").arg(m_damage).arg(m_exitCode)
            : tr("The archive is damaged at its member %1 (7-Zip: %2, exit code %3).")
                  .arg(m_damagedMember, m_damage)
                  .arg(m_exitCode);
    }
    return m_damagedMember.isEmpty()
        ? tr("%1 is damaged (7-Zip: %2, exit code %3).").arg(archiveName, m_damage).arg(m_exitCode)
        : tr("%1 is damaged at its member %2 (7-Zip: %3, exit code %4).")
              .arg(archiveName, m_damagedMember, m_damage)
              .arg(m_exitCode);
}

// Turns a non-zero exit code into a message and notes m_cause, or m_damage and m_damagedMember, on
// the way. The system's reason goes first: a disk that fills up can also leave errors about the
// data, and the archive is not to blame for them.
QString PackageArchiver::exitText(int exitCode)
{
    m_cause = systemCause(output());
    if (m_cause.isEmpty()) {
        std::tie(m_damage, m_damagedMember) = damageIn(output());
        // A name made to fill the box is shortened.
        if (m_damagedMember.size() > 120)
            m_damagedMember = m_damagedMember.left(117) + QLatin1String("...");
        if (!m_damage.isEmpty())
            return damageText();
    }
    // An unpack that met a full disk without saying so: the target's room tells.
    if (m_cause.isEmpty() && m_stage == Extracting) {
        // Asked of the target's parent, where the private folder lies, and while the partly
        // extracted files still take up their room. If the listing adds up to 50 MB and 3 MB are
        // free, the disk is taken to be full; the minimum of 1 makes zero free bytes count even
        // when the listed total is 0.
        const QStorageInfo storage(QFileInfo(m_target).absolutePath());
        if (storage.isValid() && storage.bytesAvailable() < qMax<qint64>(m_listing.totalSize(), 1))
            m_cause = qt_error_string(ENOSPC);
    }
    if (m_cause.isEmpty())
        return tr("7-Zip ended with exit code %1.").arg(exitCode);
    return tr("%1 (7-Zip ended with exit code %2).").arg(m_cause).arg(exitCode);
}

void PackageArchiver::onStartFailed()
{
    // Read before finish(), which drops the process and its error text with it.
    const QString why = m_process ? m_process->errorString() : QString();
    finish(false, NotStarted, tr("The 7-Zip program %1 cannot be started: %2").arg(m_program, why));
}

void PackageArchiver::onTimeout()
{
    if (!m_running)
        return;
    finish(false, TimedOut,
        tr("7-Zip did not end within %1 s and was stopped.").arg(QString::number(m_timeoutMs / 1000.0, 'g', 3)));
}

// Moves the job on: a good listing leads to startExtraction(), a good extraction to the worker
// thread. Everything else ends the job in finish().
void PackageArchiver::onProcessFinished(int exitCode, QProcess::ExitStatus status)
{
    // Fetches what is still in the pipes, since the listing and the error texts are judged below.
    readProcess();
    if (status != QProcess::NormalExit) {
        finish(false, Crashed, tr("7-Zip stopped unexpectedly."));
        return;
    }
    // Set before exitText(), whose message on a damaged archive prints it.
    m_exitCode = exitCode;
    // Tested before the general case, so that a file of another type is refused as such and not
    // reported as a failure of 7-Zip.
    if (exitCode != 0 && m_stage == Listing && saysNoArchive(output())) {
        finish(false, Refused, tr("The file is not a zip archive."));
        return;
    }
    if (exitCode != 0) {
        finish(false, ArchiverFailed, exitText(exitCode));
        return;
    }
    if (m_stage == Listing) {
        // The size is tested first, because a listing over the limit is incomplete and must not be
        // parsed as if it were the whole.
        if (m_listingBytes.size() > ArchiveListing::MaxListingBytes || !m_listing.parse(m_listingBytes)) {
            const QString why = m_listingBytes.size() > ArchiveListing::MaxListingBytes
                ? tr("the archive lists too many members")
                : m_listing.errorString();
            finish(false, Refused, tr("The archive's member list cannot be read (%1); nothing was unpacked.").arg(why));
            return;
        }
        // Names and kinds first, then the sizes the archive states. Those are only claims;
        // checkFolder() measures the real ones after extraction.
        QString refusal = m_listing.check();
        if (refusal.isEmpty())
            refusal = m_listing.sizeCheck(m_limits);
        if (!refusal.isEmpty()) {
            finish(false, Refused, tr("The archive holds %1; nothing was unpacked.").arg(refusal));
            return;
        }
        startExtraction();
        return;
    }
    // Thousands of files are checked and moved while the window answers.
    m_stage = Moving;
    // Set before the thread starts, as the worker reads and writes these. Its result is read in
    // workDone() after the join, so the two threads do not touch it at the same time.
    m_stopWork = false;
    m_workFailure = NoFailure;
    m_workError.clear();
    const quint64 job = m_job;
    m_worker = std::thread([this, job] {
        checkAndMove();
        // Queued, so that workDone() runs in this object's thread, where the members may be
        // changed and finished() emitted.
        QMetaObject::invokeMethod(
            this, [this, job] { workDone(job); }, Qt::QueuedConnection);
    });
}

void PackageArchiver::workDone(quint64 job)
{
    // The call may have been queued just before the job was cancelled, timed out or replaced.
    if (job != m_job || !m_running || m_stage != Moving)
        return;
    // The worker's last act was to queue this call, so the join hardly waits. A std::thread that
    // is destroyed or assigned to while joinable ends the program.
    if (m_worker.joinable())
        m_worker.join();
    if (m_workFailure == NoFailure)
        finish(true);
    else
        finish(false, m_workFailure, m_workError);
}

// Keeps the first failure: it is the cause, and later ones tend to follow from it.
void PackageArchiver::fail(Failure failure, const QString &error)
{
    if (m_workFailure != NoFailure)
        return;
    m_workFailure = failure;
    m_workError = error;
}

// Asks the worker to stop and waits for it. The worker looks at the flag before each entry and
// puts back the files it has moved, so this can take a moment but leaves no thread behind.
void PackageArchiver::stopWorker()
{
    if (!m_worker.joinable())
        return;
    m_stopWork = true;
    m_worker.join();
}

// Removes the private folder, and does nothing when there is none. The worker must have ended
// before: it reads m_private, and undoing its moves takes the replaced files out of this folder.
void PackageArchiver::dropPrivate()
{
    if (!m_private)
        return;
    // Path and state are read before the object goes, and the removal is left to removeTree().
    const QString path = m_private->path();
    const bool valid = m_private->isValid();
    m_private->setAutoRemove(false);
    m_private.reset();
    if (valid)
        removeTree(path);
}

// The worker's job. The whole extracted tree is checked before the first file moves, so a refused
// archive leaves the target's files as they were.
void PackageArchiver::checkAndMove()
{
    // Canonical, because isInside() compares texts: a link somewhere above the private folder
    // would otherwise make every entry look as if it lay outside.
    const QString root = QFileInfo(extractedFolder()).canonicalFilePath();
    m_extractedBytes = 0;
    int count = 0;
    if (root.isEmpty()) {
        fail(FileError, tr("The unpacked files cannot be found."));
        return;
    }
    if (checkFolder(root, 0, &count))
        moveIntoTarget(count);
}

// m_private must be set, so this may be called only between startExtraction() and dropPrivate().
QString PackageArchiver::extractedFolder() const
{
    return m_private->path() + QLatin1Char('/') + ExtractedFolder;
}

void PackageArchiver::startExtraction()
{
    // Beside the target, so that the files move into it by renaming.
    const QString parent = QFileInfo(m_target).absolutePath();
    // QTemporaryDir replaces the X's by random characters. For the target "/data/work" the folder
    // is made in "/data", normally on the same file system, where a rename copies no data.
    m_private = std::make_unique<QTemporaryDir>(parent + QLatin1String("/.kxunpack-XXXXXX"));
    // Removed by dropPrivate(), which also removes what QDir cannot name.
    m_private->setAutoRemove(false);
    if (!m_private->isValid() || !QDir(m_private->path()).mkdir(ExtractedFolder)
        || !QDir(m_private->path()).mkdir(ReplacedFolder)) {
        // A full disk or a folder without rights: the system's reason is the cause.
        m_cause = m_private->isValid() ? QString() : m_private->errorString();
        finish(false, FileError,
            tr("No folder for unpacking can be made in %1: %2")
                .arg(QDir::toNativeSeparators(parent), m_private->errorString()));
        return;
    }
    m_stage = Extracting;
    // "e" drops the members' folders, "x" keeps them. "-aoa" overwrites without asking, so of
    // equal names in a flat unpack the later one stays. "-o" takes its folder without a space
    // between.
    QStringList arguments {m_layout == Flat ? QStringLiteral("e") : QStringLiteral("x"), QStringLiteral("-tzip"),
        QStringLiteral("-y"), QStringLiteral("-bd"), QStringLiteral("-p"), QStringLiteral("-aoa"),
        QStringLiteral("-o") + extractedFolder(), Separator, m_archive};
    // Without names 7-Zip extracts every member. They stand behind the separator and so cannot be
    // read as switches.
    arguments += m_members;
    run(arguments);
}

// Everything 7-Zip left must be a plain file or folder inside the private folder. Owners get read
// and write rights, so that an archive's own modes cannot hide a folder from this check or keep
// its files from being moved and read.
bool PackageArchiver::checkFolder(const QString &folder, int depth, int *count)
{
    // The extracted folder itself has depth 0. The limit also bounds this function's own
    // recursion.
    if (depth > MaxFolderDepth) {
        fail(Refused, tr("The archive's folders are nested too deep; nothing was unpacked."));
        return false;
    }
    const QString root = QFileInfo(extractedFolder()).canonicalFilePath();
    QDir dir(folder);
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // Nothing has been moved yet, so stopping here needs no undo.
        if (m_stopWork) {
            fail(FileError, tr("The unpack was stopped."));
            return false;
        }
        // isFile() and isDir() follow a link and would accept one that leads to a file, so the
        // link is asked for separately. Pipes, sockets and devices are neither file nor folder.
        const bool plain = !entry.isSymLink() && (entry.isFile() || entry.isDir());
        if (!plain || !isInside(entry.canonicalFilePath(), root)) {
            fail(Refused,
                tr("The archive holds \"%1\", which is not a plain file or folder; nothing was unpacked.")
                    .arg(entry.fileName()));
            return false;
        }
        // A name the system gives that does not come back to the same file under its text could be
        // neither read nor removed later.
        if (!QFileInfo::exists(entry.filePath())) {
            fail(Refused,
                tr("The archive holds \"%1\", whose name is no text this system can read; nothing was unpacked.")
                    .arg(entry.fileName()));
            return false;
        }
        if (entry.isDir()) {
            // Before going down: without the right to enter, the folder would look empty and its
            // contents would escape the check.
            QFile::setPermissions(
                entry.filePath(), entry.permissions() | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (!checkFolder(entry.filePath(), depth + 1, count))
                return false;
        } else {
            // Counts files without folders; moveIntoTarget() uses it as the total for its
            // progress.
            ++*count;
            QFile::setPermissions(entry.filePath(), entry.permissions() | QFile::ReadOwner | QFile::WriteOwner);
            // The listing's sizes are the archive's word; what was written is measured.
            const qint64 size = entry.size();
            // Compares with the room left instead of adding first, so the sum cannot overflow.
            // With a limit of 100 and 90 so far, a file of 10 gives 100 and passes; one of 20 is
            // more than the 10 left, and 101 marks the limit as passed.
            m_extractedBytes
                = size > m_limits.totalBytes - m_extractedBytes ? m_limits.totalBytes + 1 : m_extractedBytes + size;
            if (size > m_limits.memberBytes || m_extractedBytes > m_limits.totalBytes) {
                fail(Refused,
                    tr("The archive unpacks to more than a package may hold (%1 a member, %2 in all); nothing was "
                       "unpacked.")
                        .arg(MemberLimits::megabytes(m_limits.memberBytes),
                            MemberLimits::megabytes(m_limits.totalBytes)));
                return false;
            }
        }
    }
    return true;
}

// Moves the checked files folder by folder and notes each change in `moves`, so that a failure or
// a stop at any point can be undone. m_files receives the paths of the files that were moved,
// relative to the target.
bool PackageArchiver::moveIntoTarget(int total)
{
    // Of members whose names differ only in case the later in the archive is kept.
    QHash<QString, QString> kept;
    for (const ArchiveListing::Entry &entry : m_listing.entries()) {
        if (entry.folder)
            continue;
        // The names as they lie in the extracted folder: a flat unpack has dropped the folders
        // there.
        const QString name = m_layout == Flat ? ArchiveListing::fileName(entry.path) : entry.path;
        // insert() replaces an earlier value: after "A.txt" and then "a.txt" the key "a.txt" holds
        // "a.txt", and the extracted "A.txt" is passed over below.
        kept.insert(caseKey(name), name);
    }
    Moves moves;
    TargetIndex index(m_target);
    const QString root = extractedFolder();
    // About a hundred reports in all, not one per file.
    const int step = qMax(1, total / 100);
    int done = 0;
    emit progress(0, total);
    // Folders still to be read, relative to the extracted folder; the empty text stands for that
    // folder itself.
    QStringList pending {QString()};
    while (!pending.isEmpty()) {
        const QString relative = pending.takeFirst();
        const QDir dir(relative.isEmpty() ? root : root + QLatin1Char('/') + relative);
        const QFileInfoList entries
            = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (m_stopWork) {
                undoMoves(moves);
                fail(FileError, tr("The unpack was stopped."));
                return false;
            }
            const QString path = relative.isEmpty() ? entry.fileName() : relative + QLatin1Char('/') + entry.fileName();
            if (entry.isDir()) {
                // A flat unpack makes empty folders for the archive's folder members: they are
                // not members.
                if (m_layout == KeepFolders)
                    pending.append(path);
                continue;
            }
            // Counted before the tests that skip a file, so the progress also covers files that
            // are not moved.
            if (++done % step == 0)
                emit progress(done, total);
            // Passed over only if the listing has another spelling as the winner; a file whose key
            // the listing lacks is still moved.
            const auto winner = kept.constFind(caseKey(path));
            if (winner != kept.constEnd() && winner.value() != path)
                continue;
            // Any spelling counts as existing: "Values.txt" in the target keeps out the archive's
            // "values.txt", which is then not in m_files either.
            if (m_keepExisting && !index.spellings(relative, entry.fileName()).isEmpty())
                continue;
            QString error;
            if (!moveFile(entry.filePath(), relative, entry.fileName(), &moves, &index, &error)) {
                // Before the private folder goes: the files put aside live in it.
                undoMoves(moves);
                fail(FileError, error);
                return false;
            }
            m_files.append(path);
        }
    }
    // The last step may end short of the total: 250 files report every 2, but 205 files end at
    // 204.
    emit progress(total, total);
    // moveFile() makes the folders that receive files. Empty ones of the archive get none, so they
    // are made here from the listing.
    if (m_layout == KeepFolders) {
        for (const ArchiveListing::Entry &entry : m_listing.entries()) {
            if (entry.folder && !makeTargetFolder(entry.path, &moves)) {
                undoMoves(moves);
                fail(FileError, tr("The folder %1 cannot be made.").arg(entry.path));
                return false;
            }
        }
    }
    return true;
}

// Makes the folder below the target, and notes every level it made for undoMoves().
bool PackageArchiver::makeTargetFolder(const QString &folder, Moves *moves)
{
    // Goes down level by level instead of using mkpath(), which does not tell which levels were
    // new. For "a/b/c" with "a" present, "a/b" and then "a/b/c" are noted; undoMoves() may remove
    // these two but not "a".
    QString walked = m_target;
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        walked += QLatin1Char('/') + part;
        const QFileInfo info(walked);
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return false;
        if (info.exists())
            continue;
        // If a deeper level fails, those made before it are already noted, so the caller's undo
        // finds them.
        if (!QDir().mkdir(walked))
            return false;
        moves->madeFolders.append(walked);
    }
    return true;
}

bool PackageArchiver::moveFile(const QString &from, const QString &folder, const QString &name, Moves *moves,
    TargetIndex *index, QString *error)
{
    // makeTargetFolder() makes the same test but answers only yes or no; walking the path here
    // first lets the message name the level that is in the way.
    const QString targetFolder = folder.isEmpty() ? m_target : m_target + QLatin1Char('/') + folder;
    // A folder of the target that is a link would lead the file elsewhere.
    QString walked = m_target;
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        walked += QLatin1Char('/') + part;
        const QFileInfo info(walked);
        if (info.isSymLink() || (info.exists() && !info.isDir())) {
            *error = tr("%1 is no folder of the target.").arg(QDir::toNativeSeparators(walked));
            return false;
        }
    }
    if (!makeTargetFolder(folder, moves)) {
        *error = tr("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(targetFolder));
        return false;
    }
    // The files it replaces are put aside, not deleted, until every new file is in place.
    const QStringList old = index->spellings(folder, name);
    // These files leave the target now. Kept in the index, they would be looked for again at paths
    // where they no longer are.
    index->forget(folder, name);
    for (const QString &path : old) {
        // The count grows with each file put aside, over all folders of the job, so the names "0",
        // "1", "2" are unique.
        const QString aside = m_private->path() + QLatin1Char('/') + ReplacedFolder + QLatin1Char('/')
            + QString::number(moves->replaced.size());
        QFile replaced(path);
        if (!replaced.rename(aside)) {
            *error = tr("%1 cannot be replaced: %2").arg(QDir::toNativeSeparators(path), replaced.errorString());
            return false;
        }
        // Noted only after the rename worked, so that undoMoves() does not try to bring back a
        // file that never left.
        moves->replaced.append({path, aside});
    }
    const QString to = targetFolder + QLatin1Char('/') + name;
    const QFileInfo existing(to);
    // exists() follows a link and is false for one that leads nowhere, so the link itself is asked
    // for too.
    if (existing.isSymLink() || existing.exists()) {
        // Only files are replaced: a folder of that name (the work folder's "projects") or a link stays.
        const QString member = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
        QString why = tr("it is in the way of the archive's member %1").arg(member);
        if (existing.isSymLink())
            why = tr("it is a link, and the archive's member %1 is a file").arg(member);
        else if (existing.isDir())
            why = tr("it is a folder, and the archive's member %1 is a file").arg(member);
        *error = tr("%1 cannot be replaced: %2.").arg(QDir::toNativeSeparators(to), why);
        return false;
    }
    // Onto another file system QFile::rename() copies, and misses a full disk: the file counts only
    // when whole.
    const qint64 size = QFileInfo(from).size();
    const bool moved = QFile::rename(from, to);
    // Noted before the size is compared: a file that arrived incomplete must also be removed by
    // undoMoves().
    if (moved) {
        moves->added.append(to);
        index->add(folder, name, to);
    }
    if (!moved || QFileInfo(to).size() != size) {
        *error = tr("%1 cannot be written.").arg(QDir::toNativeSeparators(to));
        return false;
    }
    return true;
}

// Takes the target back to its state before the moves. The order is needed: new files go first to
// free the names, then the old ones return, and folders go last, once they are empty.
void PackageArchiver::undoMoves(const Moves &moves)
{
    for (const QString &path : moves.added)
        QFile::remove(path);
    // QFile::rename() does not overwrite, so this works only where the new file has been removed.
    for (auto it = moves.replaced.crbegin(); it != moves.replaced.crend(); ++it)
        QFile::rename(it->second, it->first);
    // Made from the top down, so removed from the bottom up. rmdir() leaves a folder that still
    // holds something.
    for (auto it = moves.madeFolders.crbegin(); it != moves.madeFolders.crend(); ++it)
        QDir().rmdir(*it);
}

// Prepares pack() and test(). While an unpack runs only the failure and its text are set; reset()
// would take away the private folder and the state which that unpack is using.
bool PackageArchiver::readyForBlockingJob()
{
    if (m_running) {
        m_failure = FileError;
        m_error = tr("7-Zip is still unpacking.");
        return false;
    }
    reset();
    if (m_program.isEmpty()) {
        m_failure = NotStarted;
        m_error = tr("The 7-Zip program (%1) was not found.").arg(SevenZipLocator::programName());
        return false;
    }
    return true;
}

// Packs `files`, named relative to `folder`, into a new archive. An existing one is refused, since
// 7-Zip's "a" would add to it and keep its old members.
bool PackageArchiver::pack(const QString &archive, const QString &folder, const QStringList &files)
{
    if (!readyForBlockingJob())
        return false;
    if (QFileInfo(archive).isSymLink() || QFileInfo::exists(archive)) {
        m_failure = FileError;
        m_error = tr("%1 exists already.").arg(QDir::toNativeSeparators(archive));
        return false;
    }
    // The archive's path is made absolute because 7-Zip runs in `folder`, where a relative one
    // would point elsewhere.
    return runToEnd(QStringList {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-y"),
                        QStringLiteral("-bd"), Separator, QFileInfo(archive).absoluteFilePath()}
            + files,
        folder);
}

// Has 7-Zip read the archive's members and compare their check sums, writing nothing to disk. No
// type is given here, so 7-Zip finds it out itself.
bool PackageArchiver::test(const QString &archive)
{
    if (!readyForBlockingJob())
        return false;
    const QFileInfo info(archive);
    if (info.isSymLink() || !info.isFile()) {
        m_failure = FileError;
        m_error = tr("The file %1 cannot be read.").arg(QDir::toNativeSeparators(archive));
        return false;
    }
    return runToEnd(QStringList {QStringLiteral("t"), QStringLiteral("-y"), QStringLiteral("-bd"), QStringLiteral("-r"),
                        Separator, info.absoluteFilePath()},
        info.absolutePath());
}

// Runs 7-Zip and waits without an event loop, so the calling thread stands still until it ends.
// The result is left in m_failure, m_error and m_exitCode; finished() is not emitted. m_timer
// plays no part: the start and the run each get the time limit as their own wait.
bool PackageArchiver::runToEnd(const QStringList &arguments, const QString &folder)
{
    ChildProcess process;
    process.setProgram(m_program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    // One channel is enough here: the output is not parsed as a listing, only searched for causes
    // and shown.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
#ifndef Q_OS_WIN
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
#endif
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(m_timeoutMs)) {
        m_failure = NotStarted;
        m_error = tr("The 7-Zip program %1 cannot be started: %2").arg(m_program, process.errorString());
        return false;
    }
    const bool ended = process.waitForFinished(m_timeoutMs);
    if (!ended) {
        // Waits for the killed process, so that its last output can be read and it is no longer
        // running when `process` is destroyed.
        process.kill();
        process.waitForFinished(10000);
    }
    // Read before the outcome is judged, because exitText() searches this output.
    appendOutput(process.readAll());
    emit outputRead();
    if (!ended) {
        m_failure = TimedOut;
        m_error
            = tr("7-Zip did not end within %1 s and was stopped.").arg(QString::number(m_timeoutMs / 1000.0, 'g', 3));
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        m_failure = Crashed;
        m_error = tr("7-Zip stopped unexpectedly.");
        return false;
    }
    m_exitCode = process.exitCode();
    if (m_exitCode != 0) {
        m_failure = ArchiverFailed;
        m_error = exitText(m_exitCode);
        return false;
    }
    return true;
}

// Ends a running unpack without finished(); without one it does nothing. The worker is stopped
// before the private folder goes, because the replaced files it puts back lie in there.
void PackageArchiver::cancel()
{
    if (!m_running)
        return;
    // Turns away the calls this job has already queued, from failLater() or the worker.
    ++m_job;
    m_timer.stop();
    dropProcess();
    stopWorker();
    dropPrivate();
    m_running = false;
    m_stage = Idle;
}

void PackageArchiver::dropProcess()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    // Cleared and disconnected before the kill, so that the end of the process, seen during the
    // wait below, does not come back here as a crash.
    m_process = nullptr;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(10000);
    }
    // Not deleted at once: this can run inside a slot called by the process's own signal.
    process->deleteLater();
}

// The one way an unpack ends with a signal. Process, worker and private folder go in this order,
// as each may still use the next.
void PackageArchiver::finish(bool ok, Failure failure, const QString &error)
{
    m_timer.stop();
    dropProcess();
    // A job that ran out of time while its files were moved: the worker puts back what it moved.
    stopWorker();
    // What a failed unpack extracted goes with its private folder, and whatever an unpack left there.
    dropPrivate();
    m_running = false;
    m_stage = Idle;
    m_failure = ok ? NoFailure : failure;
    m_error = ok ? QString() : error;
    if (!ok)
        m_files.clear();
    // Last, with the job fully closed: a receiver may start the next unpack from its slot.
    emit finished(ok);
}
