#include "workfolders.h"

#include "base/wallclock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The open, locked lock files of the work folders this program made, by folder path.
QHash<QString, int> &heldLocks()
{
    static QHash<QString, int> locks;
    return locks;
}

int openLockFile(const QString &path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_RDWR | O_CLOEXEC, 0600);
}

// Locks a new lock file for folder. It is made and locked under a name of its own first and only then
// takes its place, so that no other program ever sees the lock file of a new folder unlocked.
int lockNewFolder(const QString &folder)
{
    const QString target = WorkFolders::lockPath(folder);
    const QString staging = QFileInfo(folder).absolutePath() + QStringLiteral("/.")
        + QFileInfo(folder).fileName() + QStringLiteral(".locking");
    const int fd = openLockFile(staging, O_CREAT | O_EXCL);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0
        || ::rename(QFile::encodeName(staging).constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(QFile::encodeName(staging).constData());
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

QString WorkFolders::lockPath(const QString &path)
{
    return path + QStringLiteral(".lock");
}

bool WorkFolders::isWorkFolderName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{17}_[0-9a-f]{7}$"));
    return pattern.match(name).hasMatch();
}

QString WorkFolders::create(const QString &parent)
{
    const QString stamp = WallClock::now().toString(QStringLiteral("ddMMyyyyhhmmsszzz"));
    QString path;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const quint32 random = QRandomGenerator::global()->generate() >> 4;
        path = parent + QLatin1Char('/') + stamp + QLatin1Char('_') + QStringLiteral("%1").arg(random, 7, 16, QLatin1Char('0'));
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0) {
            // A folder whose lock cannot be made is used all the same; it is only not cleaned up
            // should the program be killed.
            const int fd = lockNewFolder(path);
            if (fd >= 0)
                heldLocks().insert(QDir::cleanPath(path), fd);
            break;
        }
        if (errno != EEXIST)
            break;
    }
    return path;
}

void WorkFolders::release(const QString &path)
{
    const auto it = heldLocks().find(QDir::cleanPath(path));
    if (it == heldLocks().end())
        return;
    // The file goes first, while it is still locked, so that no other program finds it unlocked.
    ::unlink(QFile::encodeName(lockPath(path)).constData());
    ::close(it.value());
    heldLocks().erase(it);
}

bool WorkFolders::isInUse(const QString &path)
{
    if (heldLocks().contains(QDir::cleanPath(path)))
        return true;
    const int fd = openLockFile(lockPath(path), O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

namespace {
// A package path is the whole content of the lock file.
QByteArray lockContent(const QString &package)
{
    return package.isEmpty() ? QByteArray() : QFile::encodeName(QDir::cleanPath(package));
}
} // namespace

void WorkFolders::setPackage(const QString &path, const QString &package)
{
    const auto it = heldLocks().constFind(QDir::cleanPath(path));
    if (it == heldLocks().constEnd())
        return;
    const QByteArray content = lockContent(package);
    // Only a note for other programs: when it cannot be written they merely know less.
    if (::ftruncate(it.value(), 0) == 0 && !content.isEmpty())
        (void)!::pwrite(it.value(), content.constData(), size_t(content.size()), 0);
}

bool WorkFolders::isPackageOpenElsewhere(const QString &path, const QString &package)
{
    const QByteArray wanted = lockContent(package);
    if (wanted.isEmpty())
        return false;
    const QDir dir(QFileInfo(path).absolutePath());
    const QString own = QDir::cleanPath(path);
    const QStringList locks = dir.entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::NoSymLinks);
    for (const QString &lockName : locks) {
        const QString folder = QDir::cleanPath(dir.filePath(lockName.chopped(5)));
        if (!isWorkFolderName(lockName.chopped(5)) || folder == own || heldLocks().contains(folder))
            continue;
        const int fd = ::open(QFile::encodeName(dir.filePath(lockName)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A lock that can be had belongs to no running program.
        bool same = false;
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            // One byte more than the path: a longer content is another path.
            QByteArray content(wanted.size() + 1, '\0');
            const ssize_t n = ::pread(fd, content.data(), size_t(content.size()), 0);
            same = n == wanted.size() && content.left(int(n)) == wanted;
        }
        ::close(fd);
        if (same)
            return true;
    }
    return false;
}

int WorkFolders::removeStale(const QString &parent)
{
    const QDir dir(parent);
    int removed = 0;
    const QStringList locks = dir.entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::NoSymLinks);
    for (const QString &lockName : locks) {
        const QString name = lockName.chopped(5);
        const QString folder = dir.filePath(name);
        if (!isWorkFolderName(name) || heldLocks().contains(QDir::cleanPath(folder)))
            continue;
        const QString lock = dir.filePath(lockName);
        const int fd = openLockFile(lock, O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Locked: a running program uses the folder.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        const QFileInfo info(folder);
        const bool isFolder = info.isDir() && !info.isSymLink();
        const bool absent = !info.exists() && !info.isSymLink();
        // A lock whose folder stays (a file in its place, or one that could not be removed) stays too.
        if (isFolder ? QDir(folder).removeRecursively() : absent) {
            ::unlink(QFile::encodeName(lock).constData());
            if (isFolder)
                ++removed;
        }
        ::close(fd);
    }
    return removed;
}
