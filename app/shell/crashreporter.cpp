#include "crashreporter.h"

#include <QByteArray>

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler may not allocate: the path and the alternate stack are prepared at install time.
char g_logPath[4096];
alignas(16) char g_alternateStack[64 * 1024];
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void writeText(int fd, const char *text)
{
    ssize_t ignored = ::write(fd, text, std::strlen(text));
    (void)ignored;
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV (segmentation fault)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGABRT:
        return "SIGABRT (abort)";
    default:
        return "fatal signal";
    }
}

void onFatalSignal(int sig)
{
    const int fd = ::open(g_logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, "Kalvento stopped on ");
        writeText(fd, signalName(sig));
        writeText(fd, "\nBack trace:\n");
        void *frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // Let the default action end the process (and leave a core file where the system keeps them).
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

QString CrashReporter::logFileName(const QString &folder, const QDateTime &time)
{
    return QStringLiteral("%1/crashdump_%2.txt").arg(folder, time.toString(QStringLiteral("ddMMyy_hhmmss")));
}

void CrashReporter::install(const QString &logFile)
{
    const QByteArray path = logFile.toUtf8();
    const size_t length = std::min(size_t(path.size()), sizeof g_logPath - 1);
    std::memcpy(g_logPath, path.constData(), length);
    g_logPath[length] = '\0';

    // backtrace() loads its unwinder on first use; do that now, not inside the handler.
    void *frame[1];
    backtrace(frame, 1);

    stack_t stack = {};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        sigaction(sig, &action, nullptr);
}
