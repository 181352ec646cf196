#ifndef WALLCLOCK_H
#define WALLCLOCK_H

#include "kxcommon_global.h"

#include <QDateTime>

#include <functional>

// The time of day that the programs put into what they write and show: the header of a printout, the name of
// a work folder or crash log, the rows of the error history, a stamp sent to the relay. Every such reading asks
// this clock instead of the system, so that a test holds it at an instant of its choosing and compares its
// output whatever minute, day or year it runs in. Intervals are measured with QElapsedTimer, and ages of files
// against the file system's own times, not here.
class KXCOMMON_EXPORT WallClock
{
public:
    using Source = std::function<QDateTime()>;

    // Local time and UTC, from the source set, else from the system.
    static QDateTime now();
    static QDateTime nowUtc();
    static qint64 msecsSinceEpoch();

    // The clock asks `source` from now on (any thread); an empty one gives the system's clock back.
    static void setSource(Source source);

    // Holds the clock at `instant` for the life of the object, then gives back the one that was set.
    class KXCOMMON_EXPORT Fixed
    {
    public:
        explicit Fixed(const QDateTime &instant);
        ~Fixed();
        Fixed(const Fixed &) = delete;
        Fixed &operator=(const Fixed &) = delete;

    private:
        Source m_previous;
    };

private:
    static Source source();
};

#endif // WALLCLOCK_H
