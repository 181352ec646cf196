#ifndef SENDWATCH_H
#define SENDWATCH_H

#include <QtGlobal>

// Follows a file send by the bytes the socket still holds for the relay (the program's and the
// system's send queues), so that a slow link is told from one that stopped. The relay answers the
// end of a send only once every byte has reached it. While bytes wait here, the link has stopped
// when none of them has left for the idle time. Once all have left, some may still be on their
// way: a modem or converter on the path takes them long before the relay has them. The answer is
// then due the idle time after the link, at the rate it showed while bytes waited here, has
// carried them all; a link that never showed a rate gets the idle time from its last move.
// Times are milliseconds of one clock of the caller's.
class SendWatch
{
public:
    // The send writes `bytes` from `nowMs` on.
    void start(qint64 nowMs, qint64 bytes);
    // More bytes of the same send (its end request).
    void addBytes(qint64 bytes) { m_bytes += qMax<qint64>(0, bytes); }
    bool isStarted() const { return m_started; }
    // What the socket holds for the relay at `nowMs` (-1: it cannot tell). True when the link took
    // bytes since the reading before.
    bool take(qint64 nowMs, qint64 queued);
    // Bytes a second the link carried while bytes waited here; 0 before it showed a rate.
    double rate() const;
    // When the relay's answer counts as missing, with `idleMs` for a link that stands still or a
    // relay that is slow to answer.
    qint64 answerDue(qint64 idleMs) const;

private:
    bool m_started = false;
    qint64 m_startAt = 0;
    qint64 m_bytes = 0;
    qint64 m_queued = -1; // at the last reading
    qint64 m_movedAt = 0; // the last reading that saw bytes leave (or the first reading)
    // The first and the last move seen while bytes were queued: the span the rate is read from.
    qint64 m_rateFromAt = -1;
    qint64 m_rateFromQueued = 0;
    qint64 m_rateToAt = -1;
    qint64 m_rateToQueued = 0;
};

#endif // SENDWATCH_H
