/*
 * Tallies errors until a quiet interval or the limit clears the count.
 */
#include "connectionerrortrigger.h"

#include <QTimer>

ConnectionErrorTrigger::ConnectionErrorTrigger(QObject *parent)
    : QObject(parent)
    , m_resetTimer(new QTimer(this))
{
    m_resetTimer->setSingleShot(true);
    connect(m_resetTimer, &QTimer::timeout, this, [this] { m_errorCount = 0; });
}

void ConnectionErrorTrigger::count()
{
    m_resetTimer->start(m_resetInterval);
    if (++m_errorCount >= m_maxErrors) {
        // Cleared before the signal, so directly connected slots already read zero.
        m_errorCount = 0;
        emit maxErrorsReached();
    }
}
