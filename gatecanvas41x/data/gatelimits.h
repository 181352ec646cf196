#ifndef GC_GATELIMITS_H
#define GC_GATELIMITS_H

#include "gatecanvas_global.h"

#include <QtGlobal>

#include <limits>

namespace GC_NAMESPACE {

// What an element's settings may hold. The dialogs refuse a value past these and a logic from
// outside (a file, the clipboard, an import) holding one is refused, so that no value the user could
// not have typed reaches the script or the relay.
namespace GateLimits {

// Delay times in milliseconds: what the delay dialog's signal carries.
constexpr qint64 maxDelayMilliseconds = std::numeric_limits<int>::max();
// The counter dialog's field takes a count no larger than an int.
constexpr qint64 maxCounterTrigger = std::numeric_limits<int>::max();
// Far beyond any real note; a note beyond it is refused. Its text lays out in time linear in its
// length (NoteGate), but a text of millions of characters is no note.
constexpr int maxNoteLength = 20000;

// The compare value of a single-input comparator, as its dialog takes it.
#if defined(GATECANVAS_TABBED)
constexpr double lowestCompareValue = -268435455.0;
constexpr double highestCompareValue = 268435455.0;
#else
constexpr double lowestCompareValue = 0.0;
constexpr double highestCompareValue = 4294967295.0;
#endif

inline bool isDelayTime(qint64 milliseconds)
{
    return milliseconds >= 0 && milliseconds <= maxDelayMilliseconds;
}

// A time the delay dialog read, already rounded to whole milliseconds.
inline bool isDelayTime(double milliseconds)
{
    return milliseconds >= 0 && milliseconds <= double(maxDelayMilliseconds);
}

inline bool isCounterTrigger(qint64 count)
{
    return count >= 0 && count <= maxCounterTrigger;
}

// Taken as the element stores it, in single precision (the range's ends round there too); NaN
// fails both comparisons, infinities the range.
inline bool isCompareValue(float value)
{
    return value >= float(lowestCompareValue) && value <= float(highestCompareValue);
}

// The comparator's operators, "==" to ">=".
inline bool isOperatorCode(quint32 code)
{
    return code < 6;
}

inline bool isNoteLength(qint64 length)
{
    return length >= 0 && length <= maxNoteLength;
}

} // namespace GateLimits
} // namespace GC_NAMESPACE

#endif // GC_GATELIMITS_H
