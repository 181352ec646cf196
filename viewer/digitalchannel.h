/*
 * Collects one channel's states and times in two lists, filled by separate calls, and notes
 * whether any appended state was non-zero.
 */
#ifndef DIGITALCHANNEL_H
#define DIGITALCHANNEL_H

#include <QString>
#include <QVector>

// One digital (status) channel of a disturbance record.
class DigitalChannel
{
public:
    void appendValue(int v)
    {
        if (v != 0)
            allZero = false;
        values_.append(v);
    }
    void appendTime(double ms) { times_.append(ms); }

    QVector<int> values() const { return values_; }
    QVector<double> times() const { return times_; }
    bool isAllZero() const { return allZero; }

    int number = 0;
    QString name;
    // Also true before the first sample; appendValue only clears it.
    bool allZero = true;

private:
    friend class CFGProperties;
    QVector<double> times_;
    QVector<int> values_;
};

#endif // DIGITALCHANNEL_H
