/*
 * Each reading copies the source under the lock and calls the copy after the lock is released, so
 * a slow source doesn't block other threads that use the clock.
 */
#include "wallclock.h"

#include <mutex>

namespace {
std::mutex &guard()
{
    static std::mutex m;
    return m;
}

WallClock::Source &current()
{
    static WallClock::Source s;
    return s;
}
} // namespace

WallClock::Source WallClock::source()
{
    const std::lock_guard<std::mutex> lock(guard());
    return current();
}

QDateTime WallClock::now()
{
    const Source s = source();
    return s ? s().toLocalTime() : QDateTime::currentDateTime();
}

QDateTime WallClock::nowUtc()
{
    const Source s = source();
    return s ? s().toUTC() : QDateTime::currentDateTimeUtc();
}

qint64 WallClock::msecsSinceEpoch()
{
    const Source s = source();
    return s ? s().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void WallClock::setSource(Source source)
{
    const std::lock_guard<std::mutex> lock(guard());
    current() = std::move(source);
}

// Saves the source in force before replacing it, so nested objects must end in reverse order of
// creation, or an outdated source is put back.
WallClock::Fixed::Fixed(const QDateTime &instant)
    : m_previous(WallClock::source())
{
    setSource([instant] { return instant; });
}

WallClock::Fixed::~Fixed()
{
    setSource(std::move(m_previous));
}
