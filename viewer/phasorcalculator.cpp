#include "phasorcalculator.h"

#include "analogchannel.h"

#include <QMutex>
#include <QMutexLocker>

#include <fftw3.h>

#include <QThread>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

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
    computeRange(channel.rawSamples.constData(), count, channel.factorA, 0, count, channel.angles.data() + angleBase,
        channel.rmsValues.data() + rmsBase, channel.maxReal, channel.maxImag);
}

void PhasorCalculator::computeRange(const float *samples, int count, float a, int from, int to, float *angles,
    float *rms, float &maxReal, float &maxImag)
{
    for (int k = from; k < to; ++k) {
        double r = 0, angle = 0;
        phasor(samples, count, a, k, &r, &angle);
        const float re = float(std::fabs(r * std::cos(angle)));
        const float im = float(std::fabs(r * std::sin(angle)));
        if (re > maxReal)
            maxReal = re;
        if (im > maxImag)
            maxImag = im;
        angles[k] = float(angle);
        rms[k] = float(r);
    }
}

void PhasorCalculator::computeInParts(AnalogChannel &channel, int samplesPerCycle, int parts)
{
    const int count = channel.rawSamples.size();
    // Below a few thousand samples a thread costs more than it saves.
    constexpr int FewestPerPart = 8192;
    if (parts <= 0)
        parts = QThread::idealThreadCount();
    parts = std::max(1, std::min(parts, count / FewestPerPart));
    if (parts == 1 || samplesPerCycle < 2 || samplesPerCycle > MaxSamplesPerCycle) {
        PhasorCalculator(samplesPerCycle).compute(channel);
        return;
    }
    const int angleBase = channel.angles.size();
    const int rmsBase = channel.rmsValues.size();
    channel.angles.resize(angleBase + count);
    channel.rmsValues.resize(rmsBase + count);
    float *angles = channel.angles.data() + angleBase;
    float *rms = channel.rmsValues.data() + rmsBase;
    const float *samples = channel.rawSamples.constData();
    const float a = channel.factorA;
    // Each part raises maxima of its own; the largest of them is the one a single pass finds.
    std::vector<float> maxReal(size_t(parts), 0.0f), maxImag(size_t(parts), 0.0f);
    auto run = [&](int part) {
        PhasorCalculator calculator(samplesPerCycle);
        const int from = int(qint64(count) * part / parts);
        const int to = int(qint64(count) * (part + 1) / parts);
        if (calculator.isValid()) {
            calculator.computeRange(
                samples, count, a, from, to, angles, rms, maxReal[size_t(part)], maxImag[size_t(part)]);
        } else {
            std::fill(angles + from, angles + to, 0.0f);
            std::fill(rms + from, rms + to, 0.0f);
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(parts - 1));
    for (int part = 1; part < parts; ++part)
        threads.emplace_back(run, part);
    run(0);
    for (std::thread &t : threads)
        t.join();
    for (int part = 0; part < parts; ++part) {
        channel.maxReal = std::max(channel.maxReal, maxReal[size_t(part)]);
        channel.maxImag = std::max(channel.maxImag, maxImag[size_t(part)]);
    }
}
