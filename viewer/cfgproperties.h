#ifndef CFGPROPERTIES_H
#define CFGPROPERTIES_H

#include "analogchannel.h"
#include "digitalchannel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVector>

// The record viewer's model of one disturbance record: a COMTRADE record (.cfg with its .dat, in
// the 1991, 1999 or 2013 layout, ASCII or binary samples) or a comma-separated text recording.
// One object lives for the whole program in a thread of its own and is refilled by init() for
// every record; the window reads the public members directly once initFinished() has come.
class CFGProperties : public QObject
{
    Q_OBJECT
public:
    enum SampleFormat { Ascii, Binary16, Binary32, Float32 };
    enum RecordKind { NoRecord, ComtradeRecord, TextRecording, ZippedRecord };

    explicit CFGProperties(QObject *parent = nullptr);

    // What a file holds, by its name's extension in any letter case: ".cfg" a COMTRADE record,
    // ".txt" a text recording, ".zip" a zipped record. The one rule of the model and the window.
    static RecordKind recordKind(const QString &path);
    // The extensions of the records the viewer opens, as its Open dialog offers them.
    static QStringList recordSuffixes();

    // 1-based channel numbers; an analog number above the count names the same channels again.
    // Null when the number names no channel.
    AnalogChannel *analogChannel(int n);
    DigitalChannel *digitalChannel(int n);
    float maxValue();
    float minValue();

    // Sets the display factors of analog channel index (0-based) from other transformer ratings,
    // as the CT/VT dialog does. False, and the channel unchanged, when a rating is not a finite
    // non-zero number or the channel's values are neither primary nor secondary ones.
    bool applyRatings(int index, double primary, double secondary);

    // The offset of the record's clock from UTC that a time code such as "+2h", "-4h30" or "0"
    // gives, in seconds; false for an empty, "x" or unreadable code (the clock is then UTC).
    static bool timeCodeOffset(const QString &code, int *seconds);

    // Multiplier that turns .dat time stamps into microseconds; the stored timemult when usable.
    double effectiveTimeMultiplier() const;

    // The text encodings a record that is not UTF-8 may be read in: every codec Qt has that keeps
    // the ASCII of the layouts as it is and reads UTF-8 otherwise than UTF-8 does, by name.
    static QList<QByteArray> fallbackEncodings();
    static QByteArray defaultFallbackEncoding();
    // The name of the fallback encoding of that name or alias ("CP1251" gives "windows-1251"); the
    // default for a name no codec has or one that is no fallback encoding.
    static QByteArray fallbackEncodingNamed(const QByteArray &name);

    // Whether the time axis steps at one sampling rate from the first sample to the last (not
    // several rates, not the time stamps): what one rate line describes.
    bool evenlySampled() const;

    QString path;
    // The encoding of the names in a record that is not valid UTF-8 (Latin-1, GB18030,
    // Windows-1251, ...); set, like path, before init.
    QByteArray fallbackEncoding = defaultFallbackEncoding();
    bool loaded = false;
    // Why the last init failed: file, line and what is wrong; empty after a good read.
    QString errorString;
    // What a good read found that does not match (the stamps against the rates, the samples
    // against the configuration's count), one line each, for the window to show under the record.
    QStringList notes;

    int lineNumber = 0;
    int sampleCount = 0;
    QString stationName;
    QString recDevId;
    QString revYear;
    int totalChannels = 0;
    int analogCount = 0;
    int digitalCount = 0;
    QVector<int> analogNumbers;
    QStringList analogIds;
    QStringList analogPhases;
    QStringList analogCircuits;
    QStringList analogUnits;
    QVector<float> factorsA;
    QVector<float> offsetsB;
    QVector<double> skews;
    QVector<int> minCodes;
    QVector<int> maxCodes;
    QVector<double> primaryRatings;
    QVector<double> secondaryRatings;
    QStringList psFlags;
    QVector<double> toPrimary;
    QVector<double> toSecondary;
    QVector<double> times;
    QVector<int> digitalNumbers;
    QStringList digitalIds;
    QStringList digitalPhases;
    QStringList digitalCircuits;
    QStringList normalStates;
    double lineFrequency = 0.0;
    int rateCount = 0;
    double sampleRate = 0.0;
    int lastSample = 0;
    qint64 durationMs = 0;
    int samplesPerCycle = 0;
    QString startDate;
    QString startTime;
    QString triggerDate;
    QString triggerTime;
    int triggerOffsetMs = 0;
    QString fileType;
    double timeMultiplier = 1.0;
    // The 2013 layout's time-code and time-quality lines, written back as read.
    QString timeCode;
    QString localCode;
    QString tmqCode;
    QString leapSecond;
    SampleFormat sampleFormat = Ascii;
    QVector<AnalogChannel> analogChannels;
    QVector<DigitalChannel> digitalChannels;
    float maxScaled = 0.0f;
    float minScaled = 0.0f;

signals:
    void initFinished();

public slots:
    bool setChannelsPoints();
    bool readConfgFile();
    bool readTxtFile();
    void init();
    // Every channel's phasors at once, appended to what the lists hold. init() leaves them to be
    // worked out per channel when first asked for (AnalogChannel::ensurePhasors).
    void fftTransform();
    void clearConfig();

public:
    // The phasors of every channel still waiting for them, the channels side by side.
    void ensurePhasors();

private:
    // One rate line: samples firstSample ... endSample are taken at rate per second, the first
    // of them at firstMs.
    struct RateSegment
    {
        double rate;
        qint64 firstSample;
        qint64 endSample;
        double firstMs;
    };

    bool fail(const QString &file, int line, const QString &what);
    bool fail(const QString &file, const QString &what);
    QString sampleFilePath() const;
    bool readAsciiSamples(const QString &file, const char *data, qint64 size);
    bool readBinarySamples(const QString &file, const char *data, qint64 size);
    void buildChannels(QVector<QVector<float>> &raw, QVector<QVector<int>> &digital);
    void describeAnalogChannel(int index);
    double rateTime(qint64 sampleNumber) const;
    bool timesFromRates(const QVector<qint64> &numbers);
    template<typename StampAt> void chooseTimeAxis(const StampAt &stampAt);
    template<typename StampAt> void noteStampsAgainstRates(const StampAt &stampAt);
    void noteSampleCount();

    // Empty unless every rate line gives a usable rate.
    QVector<RateSegment> rateSegments;
    // The time stamps, not the rates, are the time axis.
    bool stampAxis = false;
};

#endif // CFGPROPERTIES_H
