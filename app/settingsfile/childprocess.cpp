#include "childprocess.h"

#include <QCoreApplication>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

ChildProcess::ChildProcess(QObject *parent)
    : QProcess(parent)
    , m_parentPid(QCoreApplication::applicationPid())
{ }

void ChildProcess::setupChildProcess()
{
#ifdef Q_OS_LINUX
    // Runs in the child between fork and exec; only async-signal-safe calls. The signal follows the
    // death of the thread that started the child, which is this program's own GUI thread.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent died before the signal was asked for: nobody would send it.
    if (::getppid() != pid_t(m_parentPid))
        ::_exit(127);
#endif
}
