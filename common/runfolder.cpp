#include "runfolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_LINUX
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace runfolder {

QString folderPrefix(const QString &prefix)
{
    QString name = prefix;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name;
}

#ifdef Q_OS_LINUX

// What the handlers read: prepared before a folder counts, never allocated in them.
struct Slot
{
    char path[4096];
    pid_t owner;
    // The folder, open and locked for the run; -1 for a free slot.
    volatile sig_atomic_t fd;
};
Slot g_slots[RunFolder::MaxFolders] = {{{0}, 0, -1}, {{0}, 0, -1}, {{0}, 0, -1}, {{0}, 0, -1}};

// Every signal whose default action ends the process, the crashes included.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction g_previous[NSIG];
bool g_installed = false;
alignas(16) char g_alternateStack[64 * 1024];

// The kernel's directory entry, as getdents64 gives it (readdir() may allocate).
struct DirectoryEntry
{
    quint64 inode;
    qint64 offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

constexpr int MaxClearDepth = 8;

// Removes what the open folder `fd` holds, with calls a signal handler may make; links are removed,
// never followed. The folder holds a few settings files, a few levels deep.
void clearFolder(int fd, int depth)
{
    alignas(8) char buffer[2048];
    for (int pass = 0; pass < 64; ++pass) {
        bool removed = false;
        ::lseek(fd, 0, SEEK_SET);
        for (;;) {
            const long read = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (read <= 0)
                break;
            for (long at = 0; at < read;) {
                const auto *entry = reinterpret_cast<const DirectoryEntry *>(buffer + at);
                at += entry->length;
                const char *name = entry->name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                bool folder = entry->type == DT_DIR;
                if (entry->type == DT_UNKNOWN) {
                    struct stat info;
                    folder = ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
                }
                if (folder && depth < MaxClearDepth) {
                    const int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (sub >= 0) {
                        clearFolder(sub, depth + 1);
                        ::close(sub);
                    }
                }
                removed = ::unlinkat(fd, name, folder ? AT_REMOVEDIR : 0) == 0 || removed;
            }
        }
        if (!removed)
            break;
    }
}

// Removes this process's folders; what a signal handler may call.
void removeOwnFolders()
{
    const pid_t self = ::getpid();
    for (Slot &slot : g_slots) {
        const int fd = slot.fd;
        // A child forked from the program (before it runs another program) leaves its parent's folders.
        if (fd < 0 || slot.owner != self)
            continue;
        clearFolder(fd, 0);
        ::rmdir(slot.path);
        slot.fd = -1;
        ::close(fd);
    }
}

void removeAtExit()
{
    removeOwnFolders();
}

void onEndingSignal(int sig)
{
    const int saved = errno;
    removeOwnFolders();
    // The action that was there before (the crash log's handler, or the default that ends the process)
    // takes the signal once this handler returns.
    ::sigaction(sig, &g_previous[sig], nullptr);
    ::raise(sig);
    errno = saved;
}

void installHandlers()
{
    if (g_installed)
        return;
    g_installed = true;
    std::atexit(removeAtExit);
    // A crash of an overflowing stack needs a stack of its own; one set up before stays.
    stack_t current = {};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t stack = {};
        stack.ss_sp = g_alternateStack;
        stack.ss_size = sizeof g_alternateStack;
        ::sigaltstack(&stack, nullptr);
    }
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    action.sa_flags = SA_ONSTACK;
    sigfillset(&action.sa_mask);
    for (int sig : kSignals) {
        if (::sigaction(sig, nullptr, &g_previous[sig]) != 0)
            continue;
        // A signal the program ignores ends nothing.
        if (!(g_previous[sig].sa_flags & SA_SIGINFO) && g_previous[sig].sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &action, nullptr);
    }
}

// Whether the open folder `fd` is the one at `path` (not a folder put there since).
bool sameFolder(int fd, const char *path)
{
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::lstat(path, &named) == 0 && S_ISDIR(named.st_mode)
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

#else

QStringList &ownFolders()
{
    static QStringList folders;
    return folders;
}

void removeAtExit()
{
    for (const QString &path : qAsConst(ownFolders()))
        QDir(path).removeRecursively();
}

#endif

} // namespace runfolder

using namespace runfolder;

QString RunFolder::make(const QString &prefix, QString *error)
{
    const QString name = folderPrefix(prefix);
    removeLeftovers(name);
    const QString pattern = QDir::tempPath() + QLatin1Char('/') + name + QLatin1String("-XXXXXX");
#ifdef Q_OS_LINUX
    Slot *slot = nullptr;
    for (Slot &s : g_slots) {
        if (s.fd < 0) {
            slot = &s;
            break;
        }
    }
    const QByteArray native = QFile::encodeName(pattern);
    if (!slot || size_t(native.size()) >= sizeof slot->path) {
        if (error)
            *error = slot ? qt_error_string(ENAMETOOLONG) : qt_error_string(EMFILE);
        return QString();
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray path = native;
        if (!::mkdtemp(path.data())) {
            if (error)
                *error = qt_error_string(errno);
            return QString();
        }
        // Another run's removeLeftovers() may take a folder between its making and its lock: then the
        // next name is tried.
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !sameFolder(fd, path.constData())) {
            ::close(fd);
            continue;
        }
        std::memcpy(slot->path, path.constData(), size_t(path.size()) + 1);
        slot->owner = ::getpid();
        installHandlers();
        slot->fd = fd;
        return QFile::decodeName(path);
    }
    if (error)
        *error = qt_error_string(EEXIST);
    return QString();
#else
    QTemporaryDir folder(pattern);
    if (!folder.isValid()) {
        if (error)
            *error = folder.errorString();
        return QString();
    }
    folder.setAutoRemove(false);
    if (ownFolders().isEmpty())
        std::atexit(removeAtExit);
    ownFolders() << folder.path();
    return folder.path();
#endif
}

int RunFolder::removeLeftovers(const QString &prefix)
{
#ifdef Q_OS_LINUX
    const QDir temp(QDir::tempPath());
    const QStringList names = temp.entryList(QStringList {folderPrefix(prefix) + QLatin1String("-??????")},
        QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(temp.filePath(name));
        struct stat info;
        // The user's own folders only, never one a link leads to.
        if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A running program holds the lock on its own, this one's included.
        if (sameFolder(fd, path.constData()) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            clearFolder(fd, 0);
            if (::rmdir(path.constData()) == 0)
                ++removed;
        }
        ::close(fd);
    }
    return removed;
#else
    Q_UNUSED(prefix)
    return 0;
#endif
}

void RunFolder::remove(const QString &path)
{
#ifdef Q_OS_LINUX
    const QByteArray native = QFile::encodeName(path);
    for (Slot &slot : g_slots) {
        const int fd = slot.fd;
        if (fd < 0 || std::strcmp(slot.path, native.constData()) != 0)
            continue;
        slot.fd = -1;
        clearFolder(fd, 0);
        ::rmdir(slot.path);
        ::close(fd);
    }
#else
    if (ownFolders().removeAll(path) > 0)
        QDir(path).removeRecursively();
#endif
}
