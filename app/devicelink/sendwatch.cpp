#include "sendwatch.h"

#include <cmath>
#include <limits>

void SendWatch::start(qint64 nowMs, qint64 bytes)
{
    *this = SendWatch();
    m_started = true;
    m_startAt = nowMs;
    m_movedAt = nowMs;
    m_bytes = qMax<qint64>(0, bytes);
}

bool SendWatch::take(qint64 nowMs, qint64 queued)
{
    if (queued < 0)
        return false;
    const qint64 before = m_queued;
    m_queued = queued;
    if (before < 0) {
        // The first reading: the wait for the answer starts here.
        m_movedAt = nowMs;
        return false;
    }
    if (queued >= before)
        return false;
    m_movedAt = nowMs;
    // Bytes waited here all along since the reading before: what left is what the link carried.
    if (m_rateFromAt < 0) {
        m_rateFromAt = nowMs;
        m_rateFromQueued = queued;
    } else {
        m_rateToAt = nowMs;
        m_rateToQueued = queued;
    }
    return true;
}

double SendWatch::rate() const
{
    if (m_rateFromAt < 0 || m_rateToAt <= m_rateFromAt || m_rateToQueued >= m_rateFromQueued)
        return 0;
    return double(m_rateFromQueued - m_rateToQueued) * 1000.0 / double(m_rateToAt - m_rateFromAt);
}

qint64 SendWatch::answerDue(qint64 idleMs) const
{
    const qint64 idle = qMax<qint64>(0, idleMs);
    const qint64 afterMove = m_movedAt + idle;
    const double r = rate();
    if (m_queued != 0 || r <= 0)
        return afterMove;
    // All bytes have left: the relay has them once the link has carried the whole send at its rate.
    const double crossing = double(m_bytes) * 1000.0 / r;
    if (!std::isfinite(crossing) || crossing >= double(std::numeric_limits<qint64>::max() / 2))
        return afterMove;
    return qMax(afterMove, m_startAt + qint64(std::ceil(crossing)) + idle);
}
