#ifndef PHASORCALCULATOR_H
#define PHASORCALCULATOR_H

#include <QVector>

class AnalogChannel;

// Fundamental-frequency phasors over one cycle of samples, by an N-point DFT (FFTW) per sample.
// One plan serves every window of a record.
class PhasorCalculator
{
public:
    // A longer cycle is no measurement of a power system; its windows would take gigabytes.
    static constexpr int MaxSamplesPerCycle = 65536;

    explicit PhasorCalculator(int samplesPerCycle);
    ~PhasorCalculator();
    PhasorCalculator(const PhasorCalculator &) = delete;
    PhasorCalculator &operator=(const PhasorCalculator &) = delete;

    // False when the record gives no usable cycle (fewer than two samples per cycle, or more
    // than MaxSamplesPerCycle).
    bool isValid() const { return plan_ != nullptr; }
    int samplesPerCycle() const { return n_; }

    // Appends one angle and one RMS value per sample to the channel and updates its maxima.
    // Without a usable cycle every sample gets 0 and 0, so the lists still match the samples.
    void compute(AnalogChannel &channel);
    // The same for one channel with its samples shared out among up to parts processors (0: as
    // many as there are), each part with a calculator of its own: every value is the one a single
    // calculator gives, since a sample's phasor depends on its window alone.
    static void computeInParts(AnalogChannel &channel, int samplesPerCycle, int parts = 0);

    // Phasor of the window around sample k of samples (each multiplied by a).
    void phasor(const float *samples, int count, float a, int k, double *rms, double *angle);

private:
    // Samples from ... to - 1 into angles[k] and rms[k]; the largest |real| and |imag| parts raise
    // maxReal and maxImag.
    void computeRange(const float *samples, int count, float a, int from, int to, float *angles, float *rms,
        float &maxReal, float &maxImag);

    int n_ = 0;
    double *in_ = nullptr; // interleaved complex, as fftw_complex
    double *out_ = nullptr;
    void *plan_ = nullptr;
};

#endif // PHASORCALCULATOR_H
