#include "analogchannel.h"

#include "phasorcalculator.h"

#include <algorithm>
#include <cmath>

void AnalogChannel::appendValue(float raw, float a, float b)
{
    const float v = float(static_cast<long double>(a) * raw + b);
    // A value that is no finite number is kept (drawn as a gap) but gives no range.
    if (std::isfinite(v) && v > maxValue_)
        maxValue_ = v;
    if (std::isfinite(v) && v < minValue_)
        minValue_ = v;
    scaledValues.append(v);
}

// Index of the sample shown at ms: an exact hit, else the nearer neighbour (the later one on a
// tie); -1 outside the time axis.
int AnalogChannel::sampleIndexAt(double ms) const
{
    const int n = times_.size();
    if (n == 0 || ms < times_.first() || ms > times_.last())
        return -1;
    const double guess = std::round(ms * sampleRate / 1000.0);
    if (guess >= 0.0 && guess < n && times_[int(guess)] == ms)
        return int(guess);
    // The time axis is ascending in every record the readers accept.
    const auto it = std::lower_bound(times_.cbegin(), times_.cend(), ms);
    const int upper = int(it - times_.cbegin());
    if (upper >= n)
        return n - 1;
    if (times_[upper] == ms || upper == 0)
        return upper;
    const int lower = upper - 1;
    return (ms - times_[lower] < times_[upper] - ms) ? lower : upper;
}

float AnalogChannel::valueAt(double ms) const
{
    const int k = sampleIndexAt(ms);
    return (k >= 0 && k < scaledValues.size()) ? scaledValues[k] : 0.0f;
}

void AnalogChannel::deferPhasors(int samplesPerCycle)
{
    phasorCycle_ = samplesPerCycle;
    phasorsPending_ = true;
}

void AnalogChannel::ensurePhasors()
{
    if (!phasorsPending_)
        return;
    phasorsPending_ = false;
    PhasorCalculator::computeInParts(*this, phasorCycle_);
}

void AnalogChannel::phasorAt(double ms, float &angle, float &rms, bool resume)
{
    ensurePhasors();
    const int n = times_.size();
    auto take = [&](int k) {
        angle = k < angles.size() ? angles[k] : 0.0f;
        rms = k < rmsValues.size() ? rmsValues[k] : 0.0f;
    };
    if (n == 0 || ms < times_.first() || ms > times_.last()) {
        angle = 0.0f;
        rms = 0.0f;
        return;
    }
    const double guess = std::round(ms * sampleRate / 1000.0);
    if (guess >= 0.0 && guess < n && times_[int(guess)] == ms) {
        take(int(guess));
        return;
    }
    if (!resume)
        searchHint = 1;
    if (searchHint < 1 || searchHint >= n)
        return;
    // Resume at the pair that answered last time: a sweep in steps shorter than one sample asks
    // about the same pair again.
    for (int lower = qMax(0, searchHint - 2); lower + 1 < n; ++lower) {
        const int upper = lower + 1;
        searchHint = upper + 1;
        if (times_[lower] == ms) {
            take(lower);
            return;
        }
        if (times_[upper] == ms) {
            take(upper);
            return;
        }
        if (times_[lower] < ms && ms < times_[upper]) {
            take((ms - times_[lower] < times_[upper] - ms) ? lower : upper);
            return;
        }
    }
}
