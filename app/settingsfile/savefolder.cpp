#include "savefolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String Prefix(".kxsave-");
constexpr int RandomLength = 8;

int openFolder(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

QStringList entryNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The latest change of the folder or of anything directly in it, in seconds since 1970; links are
// not followed.
qint64 latestChange(const QString &folder)
{
    struct stat info;
    qint64 latest = ::lstat(QFile::encodeName(folder).constData(), &info) == 0 ? qint64(info.st_mtime) : 0;
    for (const QString &name : entryNames(folder)) {
        if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &info) == 0)
            latest = qMax(latest, qint64(info.st_mtime));
    }
    return latest;
}

// Removes what a save put in its folder: files and links. A folder inside is none of a save's and
// stays (and with it the save folder).
bool removeContents(const QString &folder)
{
    bool ok = true;
    for (const QString &name : entryNames(folder)) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || S_ISDIR(info.st_mode) || ::unlink(path.constData()) != 0)
            ok = false;
    }
    return ok;
}

} // namespace

SaveFolder::SaveFolder(const QString &folder)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    const QString parent = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        QString name = Prefix;
        for (int i = 0; i < RandomLength; ++i)
            name += QLatin1Char(digits[QRandomGenerator::global()->bounded(36)]);
        const QString path = parent + QLatin1Char('/') + name;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
            error = errno;
            continue;
        }
        const int fd = openFolder(path);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            if (fd >= 0)
                ::close(fd);
            ::rmdir(QFile::encodeName(path).constData());
            break;
        }
        m_path = path;
        m_fd = fd;
        return;
    }
    m_error = qt_error_string(error);
}

SaveFolder::~SaveFolder()
{
    if (m_fd < 0)
        return;
    // Emptied and removed while still locked, so that no other save takes it for a leftover.
    removeContents(m_path);
    ::rmdir(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

QString SaveFolder::filePath(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

bool SaveFolder::isSaveFolderName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.kxsave-[0-9a-z]{%1}$").arg(RandomLength));
    return pattern.match(name).hasMatch();
}

bool SaveFolder::isOlderTemporaryName(const QString &name, const QString &packageName)
{
    const QString prefix = QLatin1Char('.') + packageName + QLatin1Char('.');
    if (packageName.isEmpty() || !name.startsWith(prefix) || !name.endsWith(QLatin1String(".tmp")))
        return false;
    static const QRegularExpression random(QStringLiteral("^[0-9a-z]{1,7}$"));
    return random.match(name.mid(prefix.size(), name.size() - prefix.size() - 4)).hasMatch();
}

int SaveFolder::removeLeftovers(const QString &package, qint64 unlockedAgeSecs, qint64 olderAgeSecs)
{
    const QFileInfo info(package);
    const QString folder = info.absolutePath();
    const QString packageName = info.fileName();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int removed = 0;
    for (const QString &name : entryNames(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat entry;
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
            continue;
        if (S_ISDIR(entry.st_mode) && isSaveFolderName(name)) {
            const int fd = openFolder(path);
            if (fd < 0)
                continue;
            // Locked: a save runs in it. Changed a moment ago: a save on a file system that does not
            // pass locks on may run in it all the same.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && now - latestChange(path) >= unlockedAgeSecs
                && removeContents(path) && ::rmdir(QFile::encodeName(path).constData()) == 0)
                ++removed;
            ::close(fd);
        } else if (S_ISREG(entry.st_mode) && isOlderTemporaryName(name, packageName)
            && now - qint64(entry.st_mtime) >= olderAgeSecs) {
            if (::unlink(QFile::encodeName(path).constData()) == 0)
                ++removed;
        }
    }
    return removed;
}
