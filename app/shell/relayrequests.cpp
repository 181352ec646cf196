#include "relayrequests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <limits>

RelayRequests::RelayRequests(LinkCheck linkUp)
    : m_linkUp(std::move(linkUp))
{ }

void RelayRequests::arm(Kind kind)
{
    Record &r = m_records.at(kind);
    r.done = false;
    r.succeeded = false;
    r.answer.clear();
    ++r.generation;
}

void RelayRequests::finish(Kind kind, bool succeeded, const QString &answer)
{
    Record &r = m_records.at(kind);
    ++r.answered;
    // The late answer of a request whose wait gave up: the one armed after it is still open.
    if (r.answered < r.generation)
        return;
    // An answer to a request nobody armed is taken as it comes.
    r.answered = r.generation;
    r.done = true;
    r.succeeded = succeeded;
    r.answer = answer;
}

void RelayRequests::forgetOutstanding()
{
    for (Record &r : m_records)
        r.answered = r.generation;
}

void RelayRequests::abandon(Kind kind)
{
    Record &r = m_records.at(kind);
    r.answered = r.generation;
}

quint64 RelayRequests::owedAnswers(Kind kind) const
{
    const Record &r = m_records.at(kind);
    return r.generation > r.answered + 1 ? r.generation - r.answered - 1 : 0;
}

RelayRequests::Wait RelayRequests::waitFor(Kind kind, int requestTimeoutMs)
{
    const qint64 limit = qint64(qMax(0, requestTimeoutMs)) + qMax(0, m_marginMs);
    return waitWithin(kind, int(qMin<qint64>(limit, std::numeric_limits<int>::max())));
}

RelayRequests::Wait RelayRequests::waitWithin(Kind kind, int limitMs)
{
    Record &r = m_records.at(kind);
    const bool outerWaiting = r.waiting;
    r.waiting = true;
    std::function<qint64()> elapsed = m_clock ? m_clock() : std::function<qint64()>();
    QElapsedTimer clock;
    clock.start();
    if (!elapsed)
        elapsed = [&clock] { return clock.elapsed(); };
    // The tick wakes the blocking event processing so that the clock and the link are looked at.
    QTimer tick;
    tick.setInterval(20);
    tick.start();
    Wait end = Wait::Done;
    while (!r.done) {
        if (!linkUp()) {
            // A done signal sent just before the link went may still wait in the queue.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!r.done) {
                end = Wait::LinkDropped;
                // What the device link had queued is gone with the link.
                r.answered = r.generation;
            }
            break;
        }
        if (elapsed() >= qMax(0, limitMs)) {
            end = Wait::TimedOut;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    r.waiting = outerWaiting;
    return r.done ? Wait::Done : end;
}
