#ifndef ANALOGCHANNEL_H
#define ANALOGCHANNEL_H

#include <QString>
#include <QVector>

// One analog channel of a disturbance record: its samples as recorded and scaled, the time axis
// and the fundamental phasor of every sample. Filled by CFGProperties; read by plots and views.
class AnalogChannel
{
public:
    void appendValue(float raw, float a, float b);
    void appendTime(double ms) { times_.append(ms); }

    const QVector<double> &times() const { return times_; }
    const QVector<float> &values() const { return scaledValues; }
    float maxValue() const { return maxValue_; }
    float minValue() const { return minValue_; }

    // Scaled value of the sample at (or nearest to) ms; 0 outside the record.
    float valueAt(double ms) const;
    // Index of the sample shown at ms: an exact hit, else the nearer neighbour (the later one on
    // a tie); -1 outside the time axis. A binary search: plots look samples up by it.
    int sampleIndexAt(double ms) const;
    // Phasor of the sample at (or nearest to) ms. With resume the search goes on from the pair the
    // previous call stopped at, which keeps a forward sweep linear; outputs stay unchanged when
    // ms lies before that pair.
    void phasorAt(double ms, float &angle, float &rms, bool resume);

    // A record's phasors are worked out per channel when first asked for (the fundamental's
    // curve, the cursor table, the phasor diagram): most channels of a long record are never
    // looked at that way, and their lists would double the record's memory. Until then angles and
    // rmsValues stay empty; ensurePhasors() fills them (on all processors) and maxReal, maxImag.
    void deferPhasors(int samplesPerCycle);
    bool phasorsPending() const { return phasorsPending_; }
    void ensurePhasors();

    int number = 0;
    QString name;
    double lineFrequency = 0.0;
    float factorA = 1.0f;
    QVector<float> rawSamples;
    QVector<float> angles;
    QVector<float> rmsValues;
    float maxReal = 0.0f;
    float maxImag = 0.0f;
    int searchHint = 1;
    double sampleRate = 0.0;
    double toPrimary = 1.0;
    double toSecondary = 1.0;
    double primaryRating = 1.0;
    double secondaryRating = 1.0;
    QString psFlag;
    QVector<float> scaledValues;

private:
    friend class CFGProperties;

    QVector<double> times_;
    int phasorCycle_ = 0;
    bool phasorsPending_ = false;
    float maxValue_ = 0.0f;
    float minValue_ = 0.0f;
};

#endif // ANALOGCHANNEL_H
