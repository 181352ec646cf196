#include "phasorcalculator.h"

#include "analogchannel.h"

#include <QMutex>
#include <QMutexLocker>

#include <fftw3.h>

#include <cmath>

namespace {
// FFTW's planner is not re-entrant; only fftw_execute may run in several threads at once.
QMutex plannerMutex;
constexpr double Sqrt2 = 1.4142135623730951;
} // namespace

PhasorCalculator::PhasorCalculator(int samplesPerCycle)
    : n_(samplesPerCycle)
{
    if (n_ < 2 || n_ > MaxSamplesPerCycle)
        return;
    in_ = static_cast<double *>(fftw_malloc(sizeof(fftw_complex) * size_t(n_)));
    out_ = static_cast<double *>(fftw_malloc(sizeof(fftw_complex) * size_t(n_)));
    if (!in_ || !out_)
        return;
    QMutexLocker lock(&plannerMutex);
    plan_ = fftw_plan_dft_1d(
        n_, reinterpret_cast<fftw_complex *>(in_), reinterpret_cast<fftw_complex *>(out_), FFTW_FORWARD, FFTW_ESTIMATE);
}

PhasorCalculator::~PhasorCalculator()
{
    if (plan_) {
        QMutexLocker lock(&plannerMutex);
        fftw_destroy_plan(static_cast<fftw_plan>(plan_));
    }
    fftw_free(in_);
    fftw_free(out_);
}

// The window holds N samples: (N - 1) / 2 before k, k itself and the rest after it (for an even N
// one more after than before). Samples outside the record count as 0. For an odd N the RMS is
// scaled by N / 2 exactly, so a full cycle of a sine still gives its RMS value.
void PhasorCalculator::phasor(const float *samples, int count, float a, int k, double *rms, double *angle)
{
    const int first = k - (n_ - 1) / 2;
    for (int t = 0; t < n_; ++t) {
        const int j = first + t;
        in_[2 * t] = (j >= 0 && j < count) ? double(samples[j]) * double(a) : 0.0;
        in_[2 * t + 1] = 0.0;
    }
    fftw_execute(static_cast<fftw_plan>(plan_));
    const double re = out_[2];
    const double im = out_[3];
    const double half = (n_ % 2 == 0) ? double(n_ / 2) : n_ / 2.0;
    *rms = std::hypot(re, im) / half / Sqrt2;
    *angle = std::atan2(im, re);
}

void PhasorCalculator::compute(AnalogChannel &channel)
{
    const int count = channel.rawSamples.size();
    channel.angles.reserve(channel.angles.size() + count);
    channel.rmsValues.reserve(channel.rmsValues.size() + count);
    if (!isValid()) {
        for (int k = 0; k < count; ++k) {
            channel.angles.append(0.0f);
            channel.rmsValues.append(0.0f);
        }
        return;
    }
    // Written in place: an append per value costs as much as the transform itself.
    const int angleBase = channel.angles.size();
    const int rmsBase = channel.rmsValues.size();
    channel.angles.resize(angleBase + count);
    channel.rmsValues.resize(rmsBase + count);
    float *angles = channel.angles.data() + angleBase;
    float *rmsValues = channel.rmsValues.data() + rmsBase;
    const float *samples = channel.rawSamples.constData();
    for (int k = 0; k < count; ++k) {
        double rms = 0, angle = 0;
        phasor(samples, count, channel.factorA, k, &rms, &angle);
        const float re = float(std::fabs(rms * std::cos(angle)));
        const float im = float(std::fabs(rms * std::sin(angle)));
        if (re > channel.maxReal)
            channel.maxReal = re;
        if (im > channel.maxImag)
            channel.maxImag = im;
        angles[k] = float(angle);
        rmsValues[k] = float(rms);
    }
}
