/*
 * Drives CFGProperties through whole reads of disturbance records and compares what it holds
 * afterwards with values worked out here. Records come from fixture files, or are edited in memory
 * from those fixtures or generated, then written as a configuration and sample file pair (or one
 * text recording) into a temporary directory. A model is given a path and read, after which a test
 * looks at its public fields and channels, at errorString for a refused record, and at notes for a
 * record read with remarks. Phasors are a second step, worked out on request after the read. The
 * tests share helpers and fixtures but no model, so they do not depend on the order they run in.
 */
#include "../recordfixtures.h"
#include "cfgproperties.h"
#include "phasorcalculator.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <functional>
#include <limits>

namespace {

// Returns the whole file as bytes, so line ends and non-ASCII characters reach the edits
// untouched. QVERIFY cannot be used here because it expands to a plain return, which a function
// with a result does not allow; qFatal ends the whole run instead.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable fixture must not pass as an empty one: several rows expect a refusal, and
    // empty input could be refused for the wrong reason.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read fixture %s", qPrintable(path));
    return f.readAll();
}

// The 1999 ASCII configuration as lines (without line ends), for edits.
QList<QByteArray> templateLines()
{
    // Splitting at the line feed leaves a carriage return on each piece, which trimmed() takes off
    // along with outer blanks.
    QList<QByteArray> lines = readAll(fixture(QStringLiteral("sine1999.cfg"))).split('\n');
    for (QByteArray &l : lines)
        l = l.trimmed();
    // A final line end yields an empty last piece. Dropping it keeps the list at the 13 lines of
    // the configuration, so that index 12 is the time multiplier and callers can add exactly one
    // line end of their own.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Swaps one line of the template and rebuilds the text with CRLF ends. The number counts from 1,
// as in the model's error messages: withLine(7, "60") changes index 6, the line frequency. It must
// lie between 1 and the number of template lines, since the index is not checked.
QByteArray withLine(int lineNumber, const QByteArray &text)
{
    QList<QByteArray> lines = templateLines();
    lines[lineNumber - 1] = text;
    return lines.join("\r\n") + "\r\n";
}

QByteArray firstLines(int count)
{
    return templateLines().mid(0, count).join("\r\n") + "\r\n";
}

// The 1999 ASCII samples with other sample numbers and time stamps (sample j from 0).
QByteArray asciiSamples(const std::function<QByteArray(int)> &number, const std::function<QByteArray(int)> &stamp)
{
    // Starting from the fixture's own lines keeps the channel values, which lets a test change
    // numbers and stamps and still compare the values with the unchanged record.
    QList<QByteArray> lines = readAll(fixture(QStringLiteral("sine1999.dat"))).split('\n');
    QByteArray out;
    // The line index doubles as the sample index handed to both functions, which holds as long as
    // no blank line comes before a sample.
    for (int j = 0; j < lines.size(); ++j) {
        QList<QByteArray> f = lines.at(j).trimmed().split(',');
        // The piece after the last line end has a single empty field and is left out, since there
        // is no second field to write to.
        if (f.size() < 2)
            continue;
        // Only the first two fields change. A function may return an empty array, which leaves the
        // field empty between its commas: "3,,81,59,0,0".
        f[0] = number(j);
        f[1] = stamp(j);
        out += f.join(',') + "\r\n";
    }
    return out;
}

// Builds an expected time axis in milliseconds from a function of the sample index, counted from
// 0.
QVector<double> msAxis(int count, const std::function<double(int)> &ms)
{
    QVector<double> t(count);
    for (int j = 0; j < count; ++j)
        t[j] = ms(j);
    return t;
}

// A binary record large enough to be decoded in many parts side by side: 3 analog and 18 status
// channels (two status words), `count` samples; `stamp` gives each sample's time stamp.
struct LargeRecord
{
    // Goes into both parts: as the last sample of the rate line in cfg() and as the number of
    // records in dat(), so the two agree.
    int count;
    // Takes the sample index from 0 and returns the raw 32-bit stamp. With the time multiplier of
    // 1 in cfg(), a stamp of 5000 stands for 5 ms.
    std::function<quint32(int)> stamp;

    // A sawtooth that differs per channel: it climbs by 7, 20 or 33 codes a sample. The remainder
    // lies in 0 to 60000, so the result stays within -30000 to 30000 and fits 16 bits. Channel 0
    // gives -30000 at sample 0 and -29993 at sample 1. Being a function of the index alone, it
    // lets a test work out any single value.
    static qint16 analog(int j, int i) { return qint16((i * (7 + 13 * j)) % 60001 - 30000); }
    // Each channel holds its state for 37 + d samples and is set for one such stretch in three.
    // Channel 0 is set for samples 0 to 36, clear for 37 to 110 and set again from 111. Channel 5
    // is left at zero throughout, which gives the isAllZero() check one channel of each kind to
    // tell apart.
    static bool status(int d, int i) { return d != 5 && ((i / (37 + d)) + d) % 3 == 0; }

    // Writes a 1999 configuration with line feeds alone. The rate lines come out as
    // "\n1\n1000,<count>\n"; two tests search for exactly that text to take the rate away, so a
    // change of layout here has to be made there too.
    QByteArray cfg() const
    {
        QByteArray text = "BIG,KX,1999\n21,3A,18D\n";
        // The three channels differ in factor, offset and S/P flag. Factors such as 0.01 and
        // 3.3e-05 have no exact float form, so a change in how scaling is rounded can show up in
        // the bit comparison.
        text += "1,IA,A,,A,0.01,0.5,0,-32767,32767,1000,5,S\n";
        text += "2,IB,B,,A,3.3e-05,-7.25,0,-32767,32767,1000,5,S\n";
        text += "3,UA,A,,kV,1.7,0,0,-32767,32767,20000,100,P\n";
        for (int d = 0; d < 18; ++d)
            text += QByteArray::number(d + 1) + ",S" + QByteArray::number(d + 1) + ",,,0\n";
        return text + "50\n1\n1000," + QByteArray::number(count)
            + "\n01/02/2024,10:00:00.000000\n01/02/2024,10:00:00.100000\nBINARY\n1\n";
    }
    // Lays out each sample as 18 little-endian bytes: number (4), stamp (4), three analog codes (3
    // x 2) and two status words (2 x 2).
    QByteArray dat() const
    {
        QByteArray out;
        out.reserve(count * 18);
        for (int i = 0; i < count; ++i) {
            uchar rec[18] = {};
            // Sample numbers count from 1 while the index counts from 0.
            qToLittleEndian<quint32>(quint32(i + 1), rec);
            qToLittleEndian<quint32>(stamp(i), rec + 4);
            for (int j = 0; j < 3; ++j)
                qToLittleEndian<qint16>(analog(j, i), rec + 8 + 2 * j);
            // All 18 states are first gathered in one 32-bit value, channel d at bit d, and then
            // split into the two words of the record.
            quint32 bits = 0;
            for (int d = 0; d < 18; ++d)
                bits |= quint32(status(d, i)) << d;
            // The cast keeps bits 0 to 15. Channels 17 and 18 (d = 16 and 17) land in bits 0 and 1
            // of the second word, the other 14 bits of which stay zero.
            qToLittleEndian<quint16>(quint16(bits), rec + 14);
            qToLittleEndian<quint16>(quint16(bits >> 16), rec + 16);
            out.append(reinterpret_cast<const char *>(rec), sizeof rec);
        }
        return out;
    }
};

// A BINARY record of one analog and one status channel (multirate.cfg) as ASCII samples.
QByteArray asciiOfBinary(const QByteArray &bin)
{
    QByteArray out;
    // A record is 4 + 4 + 2 + 2 = 12 bytes. The bound stops before an incomplete record at the
    // end, so no read goes past the data.
    for (int at = 0; at + 12 <= bin.size(); at += 12) {
        const auto *r = reinterpret_cast<const uchar *>(bin.constData() + at);
        // The status word is written as one decimal number. That equals the state of the channel
        // because a single status channel occupies bit 0 and leaves the word at 0 or 1; with more
        // channels each bit would need a field of its own.
        out += QByteArray::number(qFromLittleEndian<quint32>(r)) + ',' + QByteArray::number(qFromLittleEndian<quint32>(r + 4))
            + ',' + QByteArray::number(qFromLittleEndian<qint16>(r + 8)) + ','
            + QByteArray::number(qFromLittleEndian<quint16>(r + 10)) + "\r\n";
    }
    return out;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs each as a test. A slot ending
// in _data is not a test itself: it fills the table whose rows the slot of the same name then
// fetches one by one, so the pair must keep matching names. Each test builds its own models, and
// those that write files use a temporary directory that goes away with them.
class tst_CFGProperties : public QObject
{
    Q_OBJECT

private slots:
    void readsAscii1999();
    void formatsReadTheSame_data();
    void formatsReadTheSame();
    void lineEndsAndExtensionCase();
    void recordKindByExtension_data();
    void recordKindByExtension();
    void rateAndTimeVariants();
    void missingTimeStamps_data();
    void missingTimeStamps();
    void ratesGiveTheTimeAxis_data();
    void ratesGiveTheTimeAxis();
    void stampsGiveTheTimeAxisWithoutRates_data();
    void stampsGiveTheTimeAxisWithoutRates();
    void decimalCodeRange();
    void sampleCountAgainstConfig_data();
    void sampleCountAgainstConfig();
    void latin1Config();
    void numbersOutOfRange();
    void malformedConfig_data();
    void malformedConfig();
    void unknownRevisionYear_data();
    void unknownRevisionYear();
    void dosEndOfFile_data();
    void dosEndOfFile();
    void emptyRateSegments();
    void stampsGiveTheTimeAxis_data();
    void stampsGiveTheTimeAxis();
    void namesInTheChosenEncoding_data();
    void namesInTheChosenEncoding();
    void fallbackEncodings();
    void malformedSamples_data();
    void malformedSamples();
    void countsBeyondTheSampleFile_data();
    void countsBeyondTheSampleFile();
    void textRecording();
    void malformedTextRecording_data();
    void malformedTextRecording();
    void numbersPastTheLimit_data();
    void numbersPastTheLimit();
    void secondRecordReplacesFirst();
    void valueAndPhasorLookup();
    void accessors();
    void largeBinaryRecord();
    void phasorsAsOneCalculatorGivesThem();
    void faultsInALargeBinaryRecord_data();
    void faultsInALargeBinaryRecord();
};

// Checks the fields of the reference record one by one. Other tests compare against this fixture
// without looking at the numbers again, so a wrong value in it is meant to show here first.
void tst_CFGProperties::readsAscii1999()
{
    CFGProperties m;
    // The spy has to exist before the read, since it counts just the signals sent after it is
    // connected.
    QSignalSpy finished(&m, &CFGProperties::initFinished);
    QVERIFY2(load(m, fixture(QStringLiteral("sine1999.cfg"))), qPrintable(m.errorString));
    QCOMPARE(finished.count(), 1);
    QVERIFY(m.errorString.isEmpty());
    // After a read, path names the sample file, no longer the configuration it was started with.
    QVERIFY(m.path.endsWith(QLatin1String("sine1999.dat")));
    QCOMPARE(m.stationName, QStringLiteral("FEEDER 7"));
    QCOMPARE(m.recDevId, QStringLiteral("KX-REC"));
    QCOMPARE(m.revYear, QStringLiteral("1999"));
    QCOMPARE(m.totalChannels, 4);
    QCOMPARE(m.analogCount, 2);
    QCOMPARE(m.digitalCount, 2);
    // The number of the last configuration line read; the 1999 layout of this record has 13.
    QCOMPARE(m.lineNumber, 13);
    QCOMPARE(m.analogIds, (QStringList {QStringLiteral("IA"), QStringLiteral("UA")}));
    QCOMPARE(m.analogUnits, (QStringList {QStringLiteral("A"), QStringLiteral("kV")}));
    QCOMPARE(m.analogCircuits.at(0), QStringLiteral("Line 1"));
    QCOMPARE(m.factorsA.at(0), 0.01f);
    QCOMPARE(m.psFlags, (QStringList {QStringLiteral("S"), QStringLiteral("P")}));
    // S with 1000/5: 200 and 1; P with 20000/100: 1 and 0.005.
    QCOMPARE(m.toPrimary.at(0), 200.0);
    QCOMPARE(m.toSecondary.at(0), 1.0);
    QCOMPARE(m.toPrimary.at(1), 1.0);
    QCOMPARE(m.toSecondary.at(1), 0.005);
    QCOMPARE(m.digitalIds, (QStringList {QStringLiteral("TRIP"), QStringLiteral("PICKUP")}));
    QCOMPARE(m.normalStates.at(0), QStringLiteral("0"));
    QCOMPARE(m.lineFrequency, 50.0);
    QCOMPARE(m.rateCount, 1);
    QCOMPARE(m.sampleRate, 1000.0);
    QCOMPARE(m.lastSample, 60);
    // With a rate the length counts whole sampling periods: 60 samples at 1000 per second are 60
    // ms, although the last sample lies at 59 ms. Without a usable rate it is the last time
    // instead, as other tests show.
    QCOMPARE(m.durationMs, qint64(60));
    // Sampling rate over line frequency: 1000 / 50 = 20.
    QCOMPARE(m.samplesPerCycle, 20);
    QCOMPARE(m.startDate, QStringLiteral("01/02/2024"));
    QCOMPARE(m.startTime, QStringLiteral("10:15:30.123"));
    QCOMPARE(m.triggerTime, QStringLiteral("10:15:30.153"));
    // The trigger time less the start time: 30.153 s - 30.123 s = 30 ms.
    QCOMPARE(m.triggerOffsetMs, 30);
    QCOMPARE(m.fileType, QStringLiteral("ASCII"));
    QCOMPARE(m.timeMultiplier, 1.0);

    QCOMPARE(m.sampleCount, 60);
    QCOMPARE(m.times.size(), 60);
    QCOMPARE(m.times.at(0), 0.0);
    QCOMPARE(m.times.at(2), 2.0);
    QCOMPARE(m.analogChannels.size(), 2);
    // The reference is taken before the phasors exist and read again afterwards. That works
    // because ensurePhasors() fills the channels in place; a new read into the model would leave
    // the reference dangling.
    const AnalogChannel &ia = m.analogChannels.at(0);
    QCOMPARE(ia.name, QStringLiteral("IA"));
    // A raw code becomes a value through the channel's factor: 100 x 0.01 = 1.0.
    QCOMPARE(ia.rawSamples.at(0), 100.0f);
    QCOMPARE(ia.values().at(0), 1.0f);
    QCOMPARE(ia.times(), m.times);
    QCOMPARE(ia.toPrimary, 200.0);
    QCOMPARE(ia.primaryRating, 1000.0);
    QCOMPARE(ia.maxValue(), 1.0f);
    QCOMPARE(ia.minValue(), -1.0f);
    // The phasors wait until they are asked for.
    QVERIFY(ia.phasorsPending());
    QVERIFY(ia.angles.isEmpty());
    m.ensurePhasors();
    QVERIFY(!ia.phasorsPending());
    QCOMPARE(ia.angles.size(), 60);
    QCOMPARE(ia.rmsValues.size(), 60);
    QCOMPARE(m.digitalChannels.size(), 2);
    QVERIFY(!m.digitalChannels.at(0).isAllZero());
    // The trip comes on at index 30, that is at 30 ms, the same moment as the trigger offset
    // checked above. Testing both sides of the edge catches a shift by one sample.
    QCOMPARE(m.digitalChannels.at(0).values().at(29), 0);
    QCOMPARE(m.digitalChannels.at(0).values().at(30), 1);
    QVERIFY(m.digitalChannels.at(1).isAllZero());
}

// The ratings column says whether the ratios may be compared. It is false for the 1991 record,
// which comes without the S flag and ratings of the 1999 one.
void tst_CFGProperties::formatsReadTheSame_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ratings");
    QTest::newRow("1999 binary") << QStringLiteral("sine1999bin.cfg") << true;
    QTest::newRow("1991 ascii") << QStringLiteral("sine1991.cfg") << false;
    QTest::newRow("2013 float32") << QStringLiteral("sine2013.cfg") << true;
}

// Reads the same signal from two layouts and expects equal times, raw codes, values, phasors and
// states. The ASCII record serves as the measure because readsAscii1999 has checked it against
// fixed numbers.
void tst_CFGProperties::formatsReadTheSame()
{
    QFETCH(QString, name);
    QFETCH(bool, ratings);
    CFGProperties ascii, other;
    QVERIFY2(load(ascii, fixture(QStringLiteral("sine1999.cfg"))), qPrintable(ascii.errorString));
    QVERIFY2(load(other, fixture(name)), qPrintable(other.errorString));
    QCOMPARE(other.analogIds, ascii.analogIds);
    QCOMPARE(other.digitalIds, ascii.digitalIds);
    QCOMPARE(other.times, ascii.times);
    QCOMPARE(other.samplesPerCycle, ascii.samplesPerCycle);
    QCOMPARE(other.triggerOffsetMs, ascii.triggerOffsetMs);
    // Both models have to work out their phasors before the comparison. Until then the vectors are
    // empty, and two empty vectors would compare equal without proving anything.
    ascii.ensurePhasors();
    other.ensurePhasors();
    for (int j = 0; j < 2; ++j) {
        const AnalogChannel &a = ascii.analogChannels.at(j);
        const AnalogChannel &b = other.analogChannels.at(j);
        QCOMPARE(b.rawSamples, a.rawSamples);
        QCOMPARE(b.values(), a.values());
        QCOMPARE(b.rmsValues, a.rmsValues);
        QCOMPARE(b.angles, a.angles);
        if (ratings) {
            QCOMPARE(b.toPrimary, a.toPrimary);
            QCOMPARE(b.toSecondary, a.toSecondary);
        }
    }
    for (int d = 0; d < 2; ++d)
        QCOMPARE(other.digitalChannels.at(d).values(), ascii.digitalChannels.at(d).values());
    // The time codes are checked for the 2013 record alone, as the rows in the other layouts give
    // no such expectation.
    if (name == QLatin1String("sine2013.cfg")) {
        QCOMPARE(other.timeCode, QStringLiteral("+1h"));
        QCOMPARE(other.tmqCode, QStringLiteral("0"));
    }
    // Without a year the field stays empty, and a channel without a flag counts as P, that is, as
    // already primary.
    if (name == QLatin1String("sine1991.cfg")) {
        QCOMPARE(other.revYear, QString());
        QCOMPARE(other.psFlags.at(0), QStringLiteral("P"));
    }
}

void tst_CFGProperties::lineEndsAndExtensionCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray cfg = readAll(fixture(QStringLiteral("sine1999.cfg")));
    const QByteArray dat = readAll(fixture(QStringLiteral("sine1999.dat")));

    // Line feeds only, and an upper-case pair.
    QByteArray lf = cfg;
    // The sample file keeps its CRLF ends, so the pair mixes both kinds and each file has to be
    // read on its own terms.
    lf.replace("\r\n", "\n");
    writeFile(dir.filePath(QStringLiteral("A.CFG")), lf);
    writeFile(dir.filePath(QStringLiteral("A.DAT")), dat);
    // One model reads all three records, so each read also has to replace the path left by the one
    // before.
    CFGProperties m;
    QVERIFY2(load(m, dir.filePath(QStringLiteral("A.CFG"))), qPrintable(m.errorString));
    QVERIFY(m.path.endsWith(QLatin1String("A.DAT")));
    QCOMPARE(m.sampleCount, 60);

    // An upper-case configuration beside a lower-case sample file.
    writeFile(dir.filePath(QStringLiteral("b.CFG")), cfg);
    writeFile(dir.filePath(QStringLiteral("b.dat")), dat);
    // The configuration's extension is upper case and the sample file's lower case. The path found
    // must carry the name as it is on disk, which matters where file names are case-sensitive.
    QVERIFY2(load(m, dir.filePath(QStringLiteral("b.CFG"))), qPrintable(m.errorString));
    QVERIFY(m.path.endsWith(QLatin1String("b.dat")));

    // Only the extension is replaced, not ".cfg" inside a folder name.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("old.cfg.d")));
    writeFile(dir.filePath(QStringLiteral("old.cfg.d/c.cfg")), cfg);
    writeFile(dir.filePath(QStringLiteral("old.cfg.d/c.dat")), dat);
    QVERIFY2(load(m, dir.filePath(QStringLiteral("old.cfg.d/c.cfg"))), qPrintable(m.errorString));
}

// Rewrites one configuration again and again beside the same samples. Each variant starts from the
// unchanged template, so an edit does not carry over into the next and the blocks can be moved or
// dropped one at a time.
void tst_CFGProperties::rateAndTimeVariants()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cfg = dir.filePath(QStringLiteral("r.cfg"));
    writeFile(dir.filePath(QStringLiteral("r.dat")), readAll(fixture(QStringLiteral("sine1999.dat"))));
    CFGProperties m;

    writeFile(cfg, withLine(7, "60"));
    QVERIFY2(load(m, cfg), qPrintable(m.errorString));
    // 1000 / 60 = 16.67, rounded to the nearest whole sample rather than cut to 16.
    QCOMPARE(m.samplesPerCycle, 17);

    // timemult scales the time stamps, where they are the time axis (no rate).
    {
        QList<QByteArray> lines = templateLines();
        lines[7] = "0";
        lines[8] = "0,60";
        lines[12] = "2";
        writeFile(cfg, lines.join("\n"));
    }
    QVERIFY2(load(m, cfg), qPrintable(m.errorString));
    // Sample index 3 is stamped 3000 microseconds, and 3000 x 2 / 1000 = 6 ms. With the rate left
    // in, the axis would be the rate's and the multiplier would not show.
    QCOMPARE(m.times.at(3), 6.0);

    // No fixed rate: "0" and one "0,endsamp" line; the time stamps are the time axis.
    {
        QList<QByteArray> lines = templateLines();
        lines[7] = "0";
        lines[8] = "0,60";
        writeFile(cfg, lines.join("\n"));
    }
    QVERIFY2(load(m, cfg), qPrintable(m.errorString));
    QCOMPARE(m.sampleRate, 0.0);
    QCOMPARE(m.samplesPerCycle, 0);
    // The start line follows the "0,endsamp" line. A reader that skipped the rate line for a count
    // of 0 would take "0,60" for the date, which this catches.
    QCOMPARE(m.startDate, QStringLiteral("01/02/2024"));
    QCOMPARE(m.times.at(5), 5.0);
    QCOMPARE(m.durationMs, qint64(59)); // the length of the stamps, with no rate to give it
    // Without a cycle there are no phasors, but every sample still has its (zero) entry.
    m.ensurePhasors();
    // The vectors keep the length of the samples even without a cycle, so code that indexes them
    // by sample stays within bounds.
    QCOMPARE(m.analogChannels.at(0).rmsValues.size(), 60);
    QCOMPARE(m.analogChannels.at(0).rmsValues.at(30), 0.0f);

    // A line frequency of 0 likewise.
    writeFile(cfg, withLine(7, "0"));
    QVERIFY2(load(m, cfg), qPrintable(m.errorString));
    QCOMPARE(m.samplesPerCycle, 0);
    // Asks a single channel this time, while the block above went through the model; both ways
    // have to cope with a cycle of 0 samples.
    m.analogChannels[1].ensurePhasors();
    QCOMPARE(m.analogChannels.at(1).angles.size(), 60);

    // Lower-case flags are the same flags.
    writeFile(cfg, withLine(3, "1,IA,A,Line 1,A,0.01,0,0,-32767,32767,1000,5,s"));
    // The flag is stored in upper case and the ratio follows it: 1000 / 5 = 200, as for "S".
    QVERIFY2(load(m, cfg), qPrintable(m.errorString));
    QCOMPARE(m.psFlags.at(0), QStringLiteral("S"));
    QCOMPARE(m.toPrimary.at(0), 200.0);

    // No year, yet the longer channel lines of the later layouts: their ratings count.
    writeFile(cfg, withLine(1, "FEEDER 7,KX-REC"));
    // The number of fields decides here, not the year: with thirteen fields the ratings are used,
    // and the digital lines' circuit names are read too.
    QVERIFY2(load(m, cfg), qPrintable(m.errorString));
    QCOMPARE(m.toPrimary.at(0), 200.0);
    QCOMPARE(m.digitalCircuits.at(0), QStringLiteral("Line 1"));

    // A zero rating gives no ratio: shown as recorded instead of infinite.
    writeFile(cfg, withLine(3, "1,IA,A,Line 1,A,0.01,0,0,-32767,32767,1000,0,S"));
    QVERIFY2(load(m, cfg), qPrintable(m.errorString));
    QCOMPARE(m.toPrimary.at(0), 1.0);
}

// Each row pairs a configuration with samples whose stamps are of no use, or are of use after all,
// and gives the axis expected from them. The channel values are those of the 1999 record in all
// rows.
void tst_CFGProperties::missingTimeStamps_data()
{
    QTest::addColumn<QByteArray>("cfg");
    QTest::addColumn<QByteArray>("dat");
    QTest::addColumn<QVector<double>>("times");

    // Numbers count from 1 as in the fixture, so this leaves the first field as it was.
    const auto plain = [](int j) { return QByteArray::number(j + 1); };
    const auto zero = [](int) { return QByteArray("0"); };
    const auto empty = [](int) { return QByteArray(); };
    const QByteArray cfg = readAll(fixture(QStringLiteral("sine1999.cfg")));
    // The axis of 1000 samples per second: index j lies at j ms. It is the expected result
    // wherever the rate alone decides.
    const QVector<double> everyMs = msAxis(60, [](int j) { return double(j); });

    QTest::newRow("binary, every stamp 0") << readAll(fixture(QStringLiteral("zerostamps.cfg")))
                                           << readAll(fixture(QStringLiteral("zerostamps.dat"))) << everyMs;
    QTest::newRow("binary32, every stamp missing") << readAll(fixture(QStringLiteral("nostamps.cfg")))
                                                   << readAll(fixture(QStringLiteral("nostamps.dat"))) << everyMs;
    QTest::newRow("ascii, every stamp 0") << cfg << asciiSamples(plain, zero) << everyMs;
    QTest::newRow("ascii, every stamp empty") << cfg << asciiSamples(plain, empty) << everyMs;
    QTest::newRow("ascii, 0 and empty stamps")
        << cfg << asciiSamples(plain, [](int j) { return j % 2 ? QByteArray() : QByteArray("0"); }) << everyMs;
    // The file's own sample numbers place the samples, gaps included ...
    QTest::newRow("sample numbers with a gap")
        << cfg << asciiSamples([](int j) { return QByteArray::number(j < 30 ? j + 1 : j + 2); }, zero)
        << msAxis(60, [](int j) { return double(j < 30 ? j : j + 1); });
    // ... unless they do not count up from 1: then the order does.
    QTest::newRow("sample numbers from 0")
        << cfg << asciiSamples([](int j) { return QByteArray::number(j); }, zero) << everyMs;
    // With neither numbers nor stamps, the order of the lines is all that places the samples.
    QTest::newRow("sample numbers missing") << cfg << asciiSamples(empty, zero) << everyMs;
    {
        // Two rates: 30 samples at 1000/s, then 30 at 2000/s, the first of them 0.5 ms later.
        QList<QByteArray> lines = templateLines();
        // The rate count has to be raised along with the added line; otherwise the second rate
        // would be read as the start time.
        lines[7] = "2";
        lines[8] = "1000,30";
        lines.insert(9, "2000,60");
        // The step into a new rate is one period of the new rate: index 29 lies at 29.0 ms, index
        // 30 at 29.5 ms and the last, index 59, at 29.5 + 29 x 0.5 = 44.0 ms.
        QTest::newRow("two rates") << lines.join("\r\n") + "\r\n"
                                   << asciiSamples(plain, zero)
                                   << msAxis(60, [](int j) { return j < 30 ? double(j) : 29.5 + (j - 30) * 0.5; });
        // A rate line that goes back gives no usable rates: the zeros stay.
        lines[9] = "2000,20";
        // The second line now ends at sample 20, before the first one's 30. The row above already
        // holds its joined text, so changing the list does not affect it.
        QTest::newRow("rates out of order") << lines.join("\r\n") + "\r\n"
                                            << asciiSamples(plain, zero) << QVector<double>(60, 0.0);
    }
    // Stamps that rise and tell of other times than the rate, by more than a sample, are the
    // time axis.
    QTest::newRow("stamps given") << cfg << asciiSamples(plain, [](int j) { return QByteArray::number(j * 2000); })
                                  << msAxis(60, [](int j) { return 2.0 * j; });
    {
        // Without a rate there is nothing to take the time axis from: the zeros stay.
        QList<QByteArray> lines = templateLines();
        lines[7] = "0";
        lines[8] = "0,60";
        QTest::newRow("no rate") << lines.join("\r\n") + "\r\n"
                                 << asciiSamples(plain, zero) << QVector<double>(60, 0.0);
    }
}

// Loads the row's pair and compares the axis in the model and in one channel of each kind.
// Channels have times of their own to ask for, so a corrected axis must reach them as well.
void tst_CFGProperties::missingTimeStamps()
{
    QFETCH(QByteArray, cfg);
    QFETCH(QByteArray, dat);
    QFETCH(QVector<double>, times);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("r.cfg")), cfg);
    writeFile(dir.filePath(QStringLiteral("r.dat")), dat);
    CFGProperties m;
    QVERIFY2(load(m, dir.filePath(QStringLiteral("r.cfg"))), qPrintable(m.errorString));
    QCOMPARE(m.times, times);
    QCOMPARE(m.analogChannels.at(1).times(), times);
    QCOMPARE(m.digitalChannels.at(0).times(), times);
    // Repairing the time axis must leave the samples alone, so values and states are held against
    // the unchanged record.
    CFGProperties reference;
    QVERIFY(load(reference, fixture(QStringLiteral("sine1999.cfg"))));
    QCOMPARE(m.analogChannels.at(0).values(), reference.analogChannels.at(0).values());
    QCOMPARE(m.digitalChannels.at(0).values(), reference.digitalChannels.at(0).values());
}

void tst_CFGProperties::ratesGiveTheTimeAxis_data()
{
    QTest::addColumn<QString>("name");
    // One signal in four sample formats. The names double as row names and as the fixture's base
    // name.
    for (const char *name : {"wrapstamps", "wrapstampsbin", "wrapstamps32", "wrapstampsfloat"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Stamps counted in 16 bits wrap at sample 379 (stamped 89 after 65451); the one rate line holds,
// in every sample format, and a line says where the stamps part from it.
void tst_CFGProperties::ratesGiveTheTimeAxis()
{
    QFETCH(QString, name);
    CFGProperties m;
    QVERIFY2(load(m, fixture(name + QStringLiteral(".cfg"))), qPrintable(m.errorString));
    QCOMPARE(m.sampleCount, 400);
    QCOMPARE(m.times.size(), 400);
    // The indexes are the first two samples, the two on either side of the wrap, and the last.
    // Index 378 is due at 378 x 1000 / 5760 = 65.625 ms; a 16-bit count of 65625 microseconds
    // starts over at 65625 - 65536 = 89, the stamp the file holds.
    for (int i : {0, 1, 377, 378, 399})
        QCOMPARE(m.times.at(i), i * 1000.0 / 5760.0);
    QCOMPARE(m.analogChannels.at(0).times(), m.times);
    QCOMPARE(m.digitalChannels.at(0).times(), m.times);
    // The raw code at the wrap is checked too, so that a correct axis cannot hide samples read
    // from the wrong place.
    QCOMPARE(m.analogChannels.at(0).rawSamples.at(378), -230.0f);
    // Exactly one note: the wrap is told once, at sample 379 (index 378), not again for each later
    // sample.
    QCOMPARE(m.notes.size(), 1);
    QVERIFY2(m.notes.at(0).contains(QLatin1String("from sample 379 on")), qPrintable(m.notes.at(0)));
    // Stamps that keep to the rate say nothing.
    QVERIFY(load(m, fixture(QStringLiteral("sine1999.cfg"))));
    // The model is used a second time, so this also shows that the notes of the earlier record are
    // gone.
    QVERIFY(m.notes.isEmpty());
}

// The messages are compared whole. An ASCII fault is located by its line in the file, a binary one
// by its sample number, as there are no lines to count.
void tst_CFGProperties::stampsGiveTheTimeAxisWithoutRates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ascii") << QStringLiteral("wrapstamps") << QStringLiteral("r.dat, line 379: the time stamp goes back");
    for (const char *name : {"wrapstampsbin", "wrapstamps32", "wrapstampsfloat"})
        QTest::newRow(name) << QString::fromLatin1(name)
                            << QStringLiteral("r.dat: the time stamp of sample 379 goes back");
}

// Without a rate (nrates 0, or a rate of 0) the stamps are the time axis, and one that goes back
// refuses the record.
void tst_CFGProperties::stampsGiveTheTimeAxisWithoutRates()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray cfg = readAll(fixture(name + QStringLiteral(".cfg")));
    const QByteArray dat = readAll(fixture(name + QStringLiteral(".dat")));
    writeFile(dir.filePath(QStringLiteral("r.dat")), dat);
    // Two ways to say that there is no rate: a count of 0 followed by the last sample, and a count
    // of 1 whose rate is 0. Both have to end in the same message.
    for (const QByteArray &rates : {QByteArray("\r\n0\r\n0,400\r\n"), QByteArray("\r\n1\r\n0,400\r\n")}) {
        QByteArray edited = cfg;
        edited.replace("\r\n1\r\n5760,400\r\n", rates);
        // A search text that is not in the fixture would leave the rate in place. The record would
        // then load, and the failure would point at the model instead of at the edit.
        QVERIFY(edited != cfg);
        writeFile(dir.filePath(QStringLiteral("r.cfg")), edited);
        CFGProperties m;
        QVERIFY(!load(m, dir.filePath(QStringLiteral("r.cfg"))));
        QCOMPARE(m.errorString, expected);
    }
}

// A plant's recorder writes min and max with decimals: the record is read, its codes' range kept
// as whole codes that hold it.
void tst_CFGProperties::decimalCodeRange()
{
    CFGProperties m;
    QVERIFY2(load(m, fixture(QStringLiteral("decimalrange.cfg"))), qPrintable(m.errorString));
    // The limits move outwards to the next whole code, -289.065002 to -290 and 289.065002 to 290.
    // Rounding to the nearest would give 289 and cut off the end of the range.
    QCOMPARE(m.minCodes, (QVector<int> {-290, -290}));
    QCOMPARE(m.maxCodes, (QVector<int> {290, 290}));
    QCOMPARE(m.sampleCount, 60);
    // What is no number at all is still refused.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray cfg = readAll(fixture(QStringLiteral("decimalrange.cfg")));
    // Spoils the maximum of a channel line. Counted from 1, the minimum is field 9 and the maximum
    // field 10, which is the number the message has to name.
    cfg.replace("-289.065002,289.065002,1000", "-289.065002,29x,1000");
    writeFile(dir.filePath(QStringLiteral("r.cfg")), cfg);
    writeFile(dir.filePath(QStringLiteral("r.dat")), readAll(fixture(QStringLiteral("decimalrange.dat"))));
    QVERIFY(!load(m, dir.filePath(QStringLiteral("r.cfg"))));
    QCOMPARE(m.errorString, QStringLiteral("r.cfg, line 3: field 10 is not a number: \"29x\""));
}

// Promised counts lie on both sides of the 60 samples present. The length is 59 ms throughout:
// once the counts disagree it follows the last time, not the 60 ms that the rate line gives when
// they match.
void tst_CFGProperties::sampleCountAgainstConfig_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("rateLine");
    QTest::addColumn<qint64>("durationMs");
    QTest::newRow("fewer promised, ascii") << QStringLiteral("sine1999") << QByteArray("1000,20") << qint64(59);
    QTest::newRow("more promised, ascii") << QStringLiteral("sine1999") << QByteArray("1000,200") << qint64(59);
    QTest::newRow("fewer promised, binary") << QStringLiteral("sine1999bin") << QByteArray("1000,20") << qint64(59);
    QTest::newRow("more promised, float32") << QStringLiteral("sine2013") << QByteArray("1000,2000") << qint64(59);
}

// The configuration's sample count against what the sample file holds: every sample there is
// read, and one line says what did not match.
void tst_CFGProperties::sampleCountAgainstConfig()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, rateLine);
    QFETCH(qint64, durationMs);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray cfg = readAll(fixture(name + QStringLiteral(".cfg")));
    // The fixtures must contain the rate line in just this form, CRLF ends included. Left
    // unreplaced, the record would load without a note and fail at the last comparison.
    cfg.replace("\r\n1000,60\r\n", "\r\n" + rateLine + "\r\n");
    writeFile(dir.filePath(QStringLiteral("r.cfg")), cfg);
    writeFile(dir.filePath(QStringLiteral("r.dat")), readAll(fixture(name + QStringLiteral(".dat"))));
    CFGProperties m;
    QVERIFY2(load(m, dir.filePath(QStringLiteral("r.cfg"))), qPrintable(m.errorString));
    QCOMPARE(m.sampleCount, 60);
    QCOMPARE(m.times.size(), 60);
    // The axis goes on at the rate up to the last sample present, also past a promised end of 20.
    QCOMPARE(m.times.last(), 59.0);
    QCOMPARE(m.analogChannels.at(0).values().size(), 60);
    QCOMPARE(m.durationMs, durationMs);
    // mid(5) drops the "1000," in front, so "1000,200" puts 200 into the message. Comparing the
    // whole list also rules out a second note.
    QCOMPARE(m.notes,
        QStringList {QStringLiteral("The configuration gives %1 samples, the sample file holds 60; all 60 are shown.")
                         .arg(QString::fromLatin1(rateLine.mid(5)))});
}

// Names with bytes above 127 are read first from a Latin-1 file and then from the same text as
// UTF-8. The encoding is found from the bytes, as nothing tells the model which of the two it is
// given.
void tst_CFGProperties::latin1Config()
{
    const QString station = QStringLiteral("S\u00e4hk\u00f6asema 7");
    const QString ia = QStringLiteral("I\u00e4");
    const QString circuit = QStringLiteral("L\u00e4ht\u00f6 1");
    CFGProperties m;
    QVERIFY2(load(m, fixture(QStringLiteral("latin1.cfg"))), qPrintable(m.errorString));
    QCOMPARE(m.stationName, station);
    QCOMPARE(m.analogIds.at(0), ia);
    QCOMPARE(m.analogCircuits.at(1), circuit);
    QCOMPARE(m.digitalCircuits.at(0), circuit);
    QCOMPARE(m.analogChannels.at(0).name, ia);
    QCOMPARE(m.sampleCount, 60);

    // The same names in UTF-8 are read as UTF-8.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // fromLatin1() maps each byte to the character of the same number, so the text survives, and
    // toUtf8() then writes one byte E4 as the two bytes C3 A4.
    const QByteArray utf8 = QString::fromLatin1(readAll(fixture(QStringLiteral("latin1.cfg")))).toUtf8();
    // Makes sure the rewritten file really differs in encoding. A fixture with plain ASCII names
    // would pass both reads and test nothing.
    QVERIFY(utf8.contains("\xc3\xa4"));
    writeFile(dir.filePath(QStringLiteral("u.cfg")), utf8);
    writeFile(dir.filePath(QStringLiteral("u.dat")), readAll(fixture(QStringLiteral("latin1.dat"))));
    QVERIFY2(load(m, dir.filePath(QStringLiteral("u.cfg"))), qPrintable(m.errorString));
    QCOMPARE(m.stationName, station);
    QCOMPARE(m.analogCircuits.at(0), circuit);
}

// Numbers that are valid yet absurd (found by fuzzing) give an error or a record without
// phasors, never an undefined conversion, an infinite time axis or gigabytes of windows.
void tst_CFGProperties::numbersOutOfRange()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cfg = dir.filePath(QStringLiteral("r.cfg"));
    const QString dat = dir.filePath(QStringLiteral("r.dat"));
    const QByteArray samples = readAll(fixture(QStringLiteral("sine1999.dat")));
    CFGProperties m;

    // A rate so small that the record would last longer than any 64-bit number of milliseconds.
    writeFile(cfg, withLine(9, "1e-300,60"));
    // With all stamps 0 the rate has to give the axis, however small it is. The 60 samples would
    // last 60 / 1e-300 s = 6e304 ms, far past 64 bits, so the length stops at the largest value
    // instead of being converted.
    writeFile(dat, asciiSamples([](int j) { return QByteArray::number(j + 1); }, [](int) { return QByteArray("0"); }));
    QVERIFY2(load(m, cfg), qPrintable(m.errorString));
    QCOMPARE(m.durationMs, std::numeric_limits<qint64>::max());
    // Index 2 lies at 2 / 1e-300 s = 2e303 ms, which a double still holds.
    QVERIFY(qFuzzyCompare(m.times.at(2), 2e303)); // the rate holds, however absurd
    QVERIFY(m.notes.isEmpty());
    // Stamps that rise are the time axis instead.
    writeFile(dat, samples);
    // The same configuration with the fixture's own stamps: they rise and lie far from the rate's
    // times, so they win, and one note says so.
    QVERIFY2(load(m, cfg), qPrintable(m.errorString));
    QCOMPARE(m.durationMs, qint64(59));
    QCOMPARE(m.times.at(2), 2.0);
    QCOMPARE(m.notes.size(), 1);

    // Without stamps the same kind of rate gives no finite time axis.
    writeFile(cfg, withLine(9, "1e-306,60"));
    // Now 59 samples at 1e-306 per second come to about 5.9e310 ms, past the largest double of
    // about 1.8e308. An axis that turns infinite is refused, not shortened.
    writeFile(dat, asciiSamples([](int j) { return QByteArray::number(j + 1); }, [](int) { return QByteArray("0"); }));
    QVERIFY(!load(m, cfg));
    QVERIFY2(m.errorString.startsWith(QStringLiteral("r.dat: ")), qPrintable(m.errorString));

    // A time multiplier that makes the stamps infinite: beside a rate they are only noted ...
    writeFile(cfg, withLine(13, "1e308"));
    writeFile(dat, samples);
    QVERIFY2(load(m, cfg), qPrintable(m.errorString));
    QCOMPARE(m.times.at(2), 2.0);
    // The first stamp is 0 and stays 0 under any multiplier, so the second sample is the first to
    // become infinite: 1000 x 1e308. value(0) gives an empty string where there is no note, so the
    // check fails with a message instead of an index out of range.
    QVERIFY2(m.notes.value(0).contains(QLatin1String("sample 2 ")), qPrintable(m.notes.join(QLatin1Char('|'))));
    // ... without one they refuse the record.
    {
        QList<QByteArray> lines = templateLines();
        lines[7] = "0";
        lines[8] = "0,60";
        lines[12] = "1e308";
        writeFile(cfg, lines.join("\n"));
    }
    QVERIFY(!load(m, cfg));
    // Here the stamps have to be the axis, so the same sample 2 is an error, located at its line.
    QVERIFY2(m.errorString.startsWith(QStringLiteral("r.dat, line 2: ")), qPrintable(m.errorString));
    writeFile(cfg, withLine(13, "1"));

    // A line frequency that makes one cycle 100,000,000 samples long: no phasors.
    writeFile(cfg, withLine(7, "0.00001"));
    QVERIFY2(load(m, cfg), qPrintable(m.errorString));
    // 1000 / 0.00001 = 100,000,000 samples in a cycle, against 60 in the record. No full cycle
    // fits, so the phasors are zeros of the record's length and no window of that size is needed.
    QCOMPARE(m.samplesPerCycle, 100000000);
    m.ensurePhasors();
    QCOMPARE(m.analogChannels.at(0).rmsValues, QVector<float>(60, 0.0f));
}

// Each row breaks one rule of the layout and names the line at which reading has to stop. The text
// after the line number is left open, so the wording of a message can change without touching the
// table.
void tst_CFGProperties::malformedConfig_data()
{
    QTest::addColumn<QByteArray>("cfg");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty file") << QByteArray() << QStringLiteral("line 1:");
    QTest::newRow("station line short") << withLine(1, "FEEDER 7") << QStringLiteral("line 1:");
    QTest::newRow("counts short") << withLine(2, "4,2A") << QStringLiteral("line 2:");
    // Each count is valid by itself, but 2 + 2 is not 5; the mismatch belongs to the line that
    // states all three.
    QTest::newRow("total disagrees") << withLine(2, "5,2A,2D") << QStringLiteral("line 2:");
    QTest::newRow("count not a number") << withLine(2, "4,xA,2D") << QStringLiteral("line 2:");
    // Twelve fields, one short of the thirteen a 1999 analog line needs: the S/P flag is gone.
    QTest::newRow("analog line short") << withLine(3, "1,IA,A,Line 1,A,0.01,0,0,-32767,32767,1000,5")
                                       << QStringLiteral("line 3:");
    QTest::newRow("analog factor text") << withLine(4, "2,UA,A,Line 1,kV,one,0,0,-32767,32767,20000,100,P")
                                        << QStringLiteral("line 4:");
    QTest::newRow("PS other than S/P") << withLine(4, "2,UA,A,Line 1,kV,1,0,0,-32767,32767,20000,100,X")
                                       << QStringLiteral("line 4:");
    // The trailing comma keeps the field count at thirteen, so this row reaches the check of the
    // flag and not that of the length.
    QTest::newRow("PS empty") << withLine(3, "1,IA,A,Line 1,A,0.01,0,0,-32767,32767,1000,5,")
                              << QStringLiteral("line 3:");
    QTest::newRow("digital line short") << withLine(6, "2,PICKUP,0") << QStringLiteral("line 6:");
    // More analog channels than lines: the first digital line is read as an analog line.
    QTest::newRow("analog count too large") << withLine(2, "4,3A,1D") << QStringLiteral("line 5:");
    QTest::newRow("line frequency text") << withLine(7, "fifty") << QStringLiteral("line 7:");
    QTest::newRow("rate count text") << withLine(8, "one") << QStringLiteral("line 8:");
    QTest::newRow("rate line short") << withLine(9, "1000") << QStringLiteral("line 9:");
    QTest::newRow("start line short") << withLine(10, "01/02/2024") << QStringLiteral("line 10:");
    QTest::newRow("unknown file type") << withLine(12, "HEX") << QStringLiteral("line 12:");
    QTest::newRow("timemult text") << withLine(13, "x") << QStringLiteral("line 13:");
    // A file that ends too early is reported at the first line that is not there, one past the
    // last line present.
    QTest::newRow("ends after the channels") << firstLines(6) << QStringLiteral("line 7:");
    QTest::newRow("ends inside the channels") << firstLines(4) << QStringLiteral("line 5:");
    QTest::newRow("ends before the file type") << firstLines(11) << QStringLiteral("line 12:");
}

// The sample file beside the configuration is a good one, so the refusal can come from the
// configuration alone.
void tst_CFGProperties::malformedConfig()
{
    QFETCH(QByteArray, cfg);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("bad.cfg")), cfg);
    writeFile(dir.filePath(QStringLiteral("bad.dat")), readAll(fixture(QStringLiteral("sine1999.dat"))));
    CFGProperties m;
    QSignalSpy finished(&m, &CFGProperties::initFinished);
    QVERIFY(!load(m, dir.filePath(QStringLiteral("bad.cfg"))));
    // The signal is sent once for a refused record too, so whoever waits for it is not left
    // waiting.
    QCOMPARE(finished.count(), 1);
    QVERIFY2(m.errorString.startsWith(QStringLiteral("bad.cfg, ") + expected), qPrintable(m.errorString));
    // Nothing of a half-read record is left.
    QCOMPARE(m.analogChannels.size(), 0);
    // Several rows fail after channel lines were already read, so lists filled by then have to be
    // emptied again.
    QCOMPARE(m.digitalChannels.size(), 0);
    QCOMPARE(m.analogIds.size(), 0);
    QCOMPARE(m.times.size(), 0);
}

void tst_CFGProperties::unknownRevisionYear_data()
{
    QTest::addColumn<QByteArray>("cfg");
    QTest::addColumn<QString>("year");
    // Years before and after 1999, and one that is not a number. All go over the otherwise
    // unchanged 1999 layout.
    for (const char *year : {"2000", "1997", "2001", "1999a"})
        QTest::newRow(year) << withLine(1, QByteArray("FEEDER 7,KX-REC,") + year) << QString::fromLatin1(year);
    QTest::newRow("cyrillic.cfg") << readAll(fixture(QStringLiteral("cyrillic.cfg"))) << QStringLiteral("2000");
}

// Recorders write other years over the 1999 layout: such a record is read in that layout, and a
// line under it names the year.
void tst_CFGProperties::unknownRevisionYear()
{
    // The samples are the 1999 ones in all rows, the Cyrillic configuration included, so the value
    // checks below hold for that one too.
    QFETCH(QByteArray, cfg);
    QFETCH(QString, year);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("r.cfg")), cfg);
    writeFile(dir.filePath(QStringLiteral("r.dat")), readAll(fixture(QStringLiteral("sine1999.dat"))));
    CFGProperties m;
    QVERIFY2(load(m, dir.filePath(QStringLiteral("r.cfg"))), qPrintable(m.errorString));
    QCOMPARE(m.revYear, year);
    QCOMPARE(m.notes.size(), 1);
    // The year is looked for with its quotation marks, so that "1999a" cannot be found by way of
    // the "1999" in the rest of the note.
    QVERIFY2(m.notes.at(0).contains(QLatin1Char('"') + year + QLatin1Char('"')), qPrintable(m.notes.at(0)));
    QVERIFY2(m.notes.at(0).contains(QLatin1String("layout of 1999")), qPrintable(m.notes.at(0)));
    // The 1999 channel lines: ratings, flags and the digital channels' circuits.
    QCOMPARE(m.toPrimary.at(0), 200.0);
    QCOMPARE(m.toSecondary.at(1), 0.005);
    QCOMPARE(m.digitalIds.at(1), QStringLiteral("PICKUP"));
    QCOMPARE(m.timeMultiplier, 1.0);
    QCOMPARE(m.sampleCount, 60);
    // UA is a sine with a peak of 100 and 20 samples to the cycle, so index 5 is a quarter of a
    // cycle in, at its peak.
    QCOMPARE(m.analogChannels.at(1).values().at(5), 100.0f);
}

// The last column is the number of samples that must remain, which is the full count of the
// record: the end byte may neither cost a sample nor add one.
void tst_CFGProperties::dosEndOfFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("cfg");
    QTest::addColumn<QByteArray>("dat");
    QTest::addColumn<int>("samples");
    const QByteArray cfg = readAll(fixture(QStringLiteral("sine1999.cfg")));
    const QByteArray dat = readAll(fixture(QStringLiteral("sine1999.dat")));
    QTest::newRow("dosend.dat") << QStringLiteral("r.cfg") << cfg << readAll(fixture(QStringLiteral("dosend.dat"))) << 60;
    // The configuration already ends with a line end, so the byte stands at the start of a line of
    // its own.
    QTest::newRow("after the configuration") << QStringLiteral("r.cfg") << cfg + "\x1a" << dat << 60;
    QTest::newRow("without a line end before it")
        << QStringLiteral("r.cfg") << cfg << QByteArray(dat).replace("\r\n1,", "\r\n\x1a\r\n1,") << 60;
    // What follows the byte is not the record's.
    QTest::newRow("lines after it") << QStringLiteral("r.cfg") << cfg << dat + "\x1a\r\n61,60000,1,1,1,1\r\n" << 60;
    // A text recording has no second file, so the configuration column stays empty and the name's
    // extension tells the test what to write.
    QTest::newRow("text recording") << QStringLiteral("r.txt") << QByteArray()
                                    << readAll(fixture(QStringLiteral("relay.txt"))) + "\x1a" << 8;
}

// A DOS program ends a text file with the byte 0x1A: a line that starts with it ends the file.
void tst_CFGProperties::dosEndOfFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, cfg);
    QFETCH(QByteArray, dat);
    QFETCH(int, samples);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The extension decides between writing a pair and writing a single file. The name is also
    // what is loaded afterwards.
    if (name.endsWith(QLatin1String(".cfg"))) {
        writeFile(dir.filePath(name), cfg);
        writeFile(dir.filePath(QStringLiteral("r.dat")), dat);
    } else {
        writeFile(dir.filePath(name), dat);
    }
    CFGProperties m;
    QVERIFY2(load(m, dir.filePath(name)), qPrintable(m.errorString));
    QCOMPARE(m.sampleCount, samples);
    QCOMPARE(m.times.size(), samples);
    // The end byte is ordinary in such files, so it must not be reported as a sample too many or
    // too few.
    QVERIFY2(m.notes.isEmpty(), qPrintable(m.notes.join(QLatin1Char('|'))));
}

// The rate count filled up with lines that end at the same sample: the rates hold (the stamps
// wrap, so they could not), the last real rate counts.
void tst_CFGProperties::emptyRateSegments()
{
    CFGProperties m;
    QVERIFY2(load(m, fixture(QStringLiteral("emptyrates.cfg"))), qPrintable(m.errorString));
    // rateCount keeps the number written in the file, repeated lines included, while the lines
    // that add no samples are passed over for the axis.
    QCOMPARE(m.rateCount, 5);
    QCOMPARE(m.sampleRate, 1000.0);
    QCOMPARE(m.lastSample, 300);
    // Taken from the last rate that covers samples: 20 per cycle at 1000 per second.
    QCOMPARE(m.samplesPerCycle, 20);
    QCOMPARE(m.sampleCount, 300);
    QCOMPARE(m.times.at(1), 0.25);
    QCOMPARE(m.times.at(199), 49.75);
    // Samples 1 to 200 run at 4000 per second, 0.25 ms apart, and end at 49.75 ms. Index 200
    // follows after one period of the new rate, at 50.75 ms, and index 299 lies 99 ms later, at
    // 149.75 ms.
    QCOMPARE(m.times.at(200), 50.75);
    QCOMPARE(m.times.at(299), 149.75);
    // The fraction is cut off: 149.75 ms becomes 149.
    QCOMPARE(m.durationMs, qint64(149));
    QCOMPARE(m.analogChannels.at(0).times(), m.times);
    QCOMPARE(m.notes.size(), 1);
    // Sample 216 is index 215, which the rates place at 50.75 + 15 = 65.75 ms.
    QVERIFY2(m.notes.at(0).contains(QLatin1String("from sample 216 on")), qPrintable(m.notes.at(0)));
    // Two rates with samples make the spacing uneven, even though each stretch is even in itself.
    QVERIFY(!m.evenlySampled());
    // A repeated line in the middle is skipped as well.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray cfg = readAll(fixture(QStringLiteral("emptyrates.cfg")));
    // Moves the repetition between the two real rates. The number of rate lines stays the same, so
    // the rate count above them still fits.
    cfg.replace("4000,200\r\n1000,300\r\n1000,300\r\n", "4000,200\r\n4000,200\r\n1000,300\r\n");
    writeFile(dir.filePath(QStringLiteral("r.cfg")), cfg);
    writeFile(dir.filePath(QStringLiteral("r.dat")), readAll(fixture(QStringLiteral("emptyrates.dat"))));
    QVERIFY2(load(m, dir.filePath(QStringLiteral("r.cfg"))), qPrintable(m.errorString));
    QCOMPARE(m.times.at(200), 50.75);
    QCOMPARE(m.times.at(299), 149.75);
}

// The first rows give stamps that replace the rates, the later ones spoil that in one respect
// each, so the rates stay. The byStamps column states which side wins, and note holds the part of
// the message to look for.
void tst_CFGProperties::stampsGiveTheTimeAxis_data()
{
    QTest::addColumn<QByteArray>("cfg");
    QTest::addColumn<QByteArray>("dat");
    QTest::addColumn<QVector<double>>("times");
    QTest::addColumn<bool>("byStamps");
    QTest::addColumn<QString>("note");

    // The stamps of multirate: a gap of 30 ms before sample 46 that the rates leave out.
    const QVector<double> stamped = msAxis(90, [](int j) {
        return j < 40 ? double(j) : j < 45 ? 39.0 + 10 * (j - 39) : j < 85 ? 120.0 + (j - 45) : 159.0 + 10 * (j - 84);
    });
    // The same stretches without the gap: index 45 comes 1 ms after 89 ms, at 90 ms, and from
    // there on the axis stays 30 ms behind the stamps, ending at 179 ms.
    const QVector<double> byRates = msAxis(90, [](int j) {
        return j < 40 ? double(j) : j < 45 ? 39.0 + 10 * (j - 39) : j < 85 ? 90.0 + (j - 45) : 129.0 + 10 * (j - 84);
    });
    const QByteArray multiCfg = readAll(fixture(QStringLiteral("multirate.cfg")));
    const QByteArray multiDat = readAll(fixture(QStringLiteral("multirate.dat")));
    const QString gap = QStringLiteral("up to 30 ms, at sample 46 (120 ms where the rates give 90 ms)");
    QTest::newRow("binary, several rates") << multiCfg << multiDat << stamped << true << gap;
    QByteArray asciiCfg = multiCfg;
    // The file type has to change together with the sample file, which asciiOfBinary() rewrites
    // with the same numbers, stamps and values.
    asciiCfg.replace("BINARY", "ASCII");
    QTest::newRow("ascii, several rates") << asciiCfg << asciiOfBinary(multiDat) << stamped << true << gap;
    // Stamps that stay within a sampling period of the rates, or that do not rise, leave the
    // rates the time axis.
    QByteArray late = multiDat;
    for (int at = 0; at + 12 <= late.size(); at += 12) {
        auto *stamp = reinterpret_cast<uchar *>(late.data() + at + 4);
        const int j = at / 12;
        // Rewrites each stamp to the time the rates give, in microseconds, plus 900 from index 45
        // on. That is 0.9 ms of a 1 ms period: enough for a note, not enough to take over the
        // axis.
        qToLittleEndian<quint32>(quint32(byRates.at(j) * 1000 + (j < 45 ? 0 : 900)), stamp);
    }
    QTest::newRow("within a period") << multiCfg << late << byRates << false
                                     << QStringLiteral("from sample 46 on (90.9 ms where the rate gives 90 ms)");
    QByteArray stalled = multiDat;
    // Copies the stamp of index 59 over that of index 60 (records of 12 bytes, stamp at offset 4).
    // One pair of equal stamps is enough, since the rise has to be strict.
    std::memcpy(stalled.data() + 60 * 12 + 4, stalled.constData() + 59 * 12 + 4, 4);
    // The note still begins at sample 46: there the stamps first leave the rates, long before the
    // two equal ones.
    QTest::newRow("not rising") << multiCfg << stalled << byRates << false << QStringLiteral("from sample 46 on");
    QByteArray unstamped = asciiOfBinary(multiDat);
    // Sample 61 is index 60, stamped 120 + 15 = 135 ms. The check fails the table if the fixture
    // ever holds another stamp, as the replacement would then do nothing and leave all samples
    // stamped.
    QVERIFY(unstamped.contains("\r\n61,135000,"));
    unstamped.replace("\r\n61,135000,", "\r\n61,,");
    QTest::newRow("a stamp missing") << asciiCfg << unstamped << byRates << false << QStringLiteral("from sample 46 on");
}

// Where every sample is stamped, the stamps rise strictly and they lie more than a sample from
// the times the rates give, they are the time axis; a line says so and where they differ most.
void tst_CFGProperties::stampsGiveTheTimeAxis()
{
    // Compares the axis in the model and in both kinds of channel, then the note, which has to say
    // whether the stamps were followed.
    QFETCH(QByteArray, cfg);
    QFETCH(QByteArray, dat);
    QFETCH(QVector<double>, times);
    QFETCH(bool, byStamps);
    QFETCH(QString, note);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("r.cfg")), cfg);
    writeFile(dir.filePath(QStringLiteral("r.dat")), dat);
    CFGProperties m;
    QVERIFY2(load(m, dir.filePath(QStringLiteral("r.cfg"))), qPrintable(m.errorString));
    QCOMPARE(m.sampleCount, 90);
    QCOMPARE(m.times, times);
    QCOMPARE(m.analogChannels.at(0).times(), times);
    QCOMPARE(m.digitalChannels.at(0).times(), times);
    // The length comes from whichever axis was chosen, 209 ms by the stamps or 179 ms by the
    // rates.
    QCOMPARE(m.durationMs, qint64(times.last()));
    QCOMPARE(m.notes.size(), 1);
    QVERIFY2(m.notes.at(0).contains(note), qPrintable(m.notes.at(0)));
    QCOMPARE(m.notes.at(0).contains(QLatin1String("follow the time stamps")), byStamps);
    QVERIFY(!m.evenlySampled());
    // A look-up by time has to use the chosen axis as well. Index 45 lies right behind the gap, at
    // 120 ms or 90 ms, so an axis left over from the other choice would find a different sample or
    // none.
    QCOMPARE(m.analogChannels.at(0).valueAt(times.at(45)), m.analogChannels.at(0).values().at(45));
}

// An empty encoding means that the model's own default is left in place, and an empty channel or
// circuit that the name is not compared.
void tst_CFGProperties::namesInTheChosenEncoding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("circuit");
    const QString russian = QStringLiteral("\u041f\u043e\u0434\u0441\u0442\u0430\u043d\u0446\u0438\u044f 7");
    QTest::newRow("Windows-1251") << QStringLiteral("cyrillic") << QByteArray("windows-1251") << russian
                                  << QStringLiteral("\u0422\u043e\u043a A")
                                  << QStringLiteral("\u041b\u0438\u043d\u0438\u044f 1");
    QTest::newRow("GB18030") << QStringLiteral("chinese") << QByteArray("GB18030") << QStringLiteral("\u53d8\u7535\u7ad9 7")
                             << QStringLiteral("\u7535\u6d41A") << QStringLiteral("\u7ebf\u8def1");
    // Latin-1 unless chosen otherwise, and for a name Qt has no codec of.
    const QByteArray cp1251 = readAll(fixture(QStringLiteral("cyrillic.cfg")));
    // The station is the first field, up to the first comma. Reading the Cyrillic bytes as Latin-1
    // gives the wrong letters on purpose: that is what the default has to show.
    const QString latin1Station = QString::fromLatin1(cp1251.left(cp1251.indexOf(',')));
    QTest::newRow("default") << QStringLiteral("cyrillic") << QByteArray() << latin1Station << QString() << QString();
    QTest::newRow("no such codec") << QStringLiteral("cyrillic") << QByteArray("KX-NONE") << latin1Station << QString()
                                   << QString();
    // A file that is UTF-8 is read as UTF-8 whatever is chosen.
    QTest::newRow("UTF-8") << QStringLiteral("latin1utf8") << QByteArray("GB18030")
                           << QStringLiteral("S\u00e4hk\u00f6asema 7") << QStringLiteral("I\u00e4")
                           << QStringLiteral("L\u00e4ht\u00f6 1");
    // Text recordings too: the relay's in Windows-1251 (ending in a DOS end-of-file byte), and
    // Japanese names in Shift_JIS.
    QTest::newRow("Windows-1251 text") << QStringLiteral("legacy.txt") << QByteArray("windows-1251") << QString()
                                       << QStringLiteral("\u0422\u043e\u043a") << QString();
    QTest::newRow("Shift_JIS text") << QStringLiteral("japanese.txt") << QByteArray("Shift_JIS") << QString()
                                    << QStringLiteral("\u96fb\u6d41") << QString();
}

// The names of a record that is not UTF-8 are read in the encoding chosen for such records.
void tst_CFGProperties::namesInTheChosenEncoding()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, station);
    QFETCH(QString, channel);
    QFETCH(QString, circuit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = fixture(name + QStringLiteral(".cfg"));
    // This name belongs to no fixture: the pair is made here by turning the Latin-1 configuration
    // into UTF-8, with the samples unchanged.
    if (name == QLatin1String("latin1utf8")) {
        path = dir.filePath(QStringLiteral("u.cfg"));
        writeFile(path, QString::fromLatin1(readAll(fixture(QStringLiteral("latin1.cfg")))).toUtf8());
        writeFile(dir.filePath(QStringLiteral("u.dat")), readAll(fixture(QStringLiteral("latin1.dat"))));
    } else if (name == QLatin1String("legacy.txt")) {
        path = fixture(name);
    } else if (name.endsWith(QLatin1String(".txt"))) {
        path = dir.filePath(name);
        // The names are encoded with the same codec the model is told to use. The sample line is
        // added as plain bytes, since it holds nothing but ASCII.
        writeFile(path,
            QTextCodec::codecForName("Shift_JIS")->fromUnicode(channel + QStringLiteral("[A],UB[kV]\n"))
                + "01/02/2024-10:00:00:000,1.5,2\n");
    }
    CFGProperties m;
    // Left untouched for the default row, so that this row tests the value a new model starts with
    // and not one set here.
    if (!encoding.isEmpty())
        m.fallbackEncoding = encoding;
    QVERIFY2(load(m, path), qPrintable(m.errorString));
    QCOMPARE(m.stationName, station);
    if (!channel.isEmpty()) {
        QCOMPARE(m.analogIds.at(0), channel);
        QCOMPARE(m.analogChannels.at(0).name, channel);
    }
    if (!circuit.isEmpty()) {
        QCOMPARE(m.analogCircuits.at(1), circuit);
        QCOMPARE(m.digitalCircuits.at(0), circuit);
    }
    // The choice stays for the next record.
    QCOMPARE(m.fallbackEncoding, encoding.isEmpty() ? CFGProperties::defaultFallbackEncoding() : encoding);
}

void tst_CFGProperties::fallbackEncodings()
{
    QCOMPARE(CFGProperties::defaultFallbackEncoding(), QByteArray("ISO-8859-1"));
    // The list offered for choosing. Which other names it holds depends on Qt's codecs, so the
    // test asks for a few by name and does not compare the whole list.
    const QList<QByteArray> names = CFGProperties::fallbackEncodings();
    for (const char *name : {"ISO-8859-1", "GB18030", "windows-1251", "Shift_JIS", "KOI8-R", "Big5"})
        QVERIFY2(names.contains(name), name);
    // Not what a valid file is read in anyway, and none that would not keep the layouts' commas.
    for (const char *name : {"UTF-8", "UTF-16", "UTF-16LE", "UTF-32"})
        QVERIFY2(!names.contains(name), name);
    // The default is in the list like the others, and must not turn up a second time under the
    // same name.
    QCOMPARE(names.count(QByteArray("ISO-8859-1")), 1);
    // A stored name is taken by any of its codec's names; one that is none of these is the default.
    QCOMPARE(CFGProperties::fallbackEncodingNamed("CP1251"), QByteArray("windows-1251"));
    // Letter case is ignored, but the name given back is written as in the list, so a stored
    // choice can be found there again.
    QCOMPARE(CFGProperties::fallbackEncodingNamed("gb18030"), QByteArray("GB18030"));
    // The UTF names do have codecs in Qt; they give the default because they are not offered.
    // "KX-NONE" and the empty name match no codec.
    for (const char *name : {"UTF-8", "UTF-16", "KX-NONE", ""})
        QCOMPARE(CFGProperties::fallbackEncodingNamed(name), CFGProperties::defaultFallbackEncoding());
}

// The kind travels as int, so the column needs no meta-type for the enumeration.
void tst_CFGProperties::recordKindByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::newRow("txt") << "r.txt" << int(CFGProperties::TextRecording);
    QTest::newRow("TXT") << "R.TXT" << int(CFGProperties::TextRecording);
    QTest::newRow("Txt") << "r.Txt" << int(CFGProperties::TextRecording);
    QTest::newRow("cfg") << "r.cfg" << int(CFGProperties::ComtradeRecord);
    QTest::newRow("CFG") << "R.CFG" << int(CFGProperties::ComtradeRecord);
    QTest::newRow("zip") << "R.Zip" << int(CFGProperties::ZippedRecord);
    QTest::newRow("dat") << "r.dat" << int(CFGProperties::NoRecord);
    QTest::newRow("folder named .txt") << "a.txt/r.cfg" << int(CFGProperties::ComtradeRecord);
}

// One rule for the model and the window: the extension, in any letter case.
void tst_CFGProperties::recordKindByExtension()
{
    // The kind is found from the name alone; at this point no file of that name exists.
    QFETCH(QString, name);
    QFETCH(int, kind);
    QCOMPARE(int(CFGProperties::recordKind(name)), kind);
    // Only the text rows go on to a real read, which shows that a name recognised in any letter
    // case is also read as that kind.
    if (kind != CFGProperties::TextRecording)
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeFile(path, readAll(fixture(QStringLiteral("relay.txt"))));
    CFGProperties m;
    QVERIFY2(load(m, path), qPrintable(m.errorString));
    QCOMPARE(m.analogIds, (QStringList {QStringLiteral("IA"), QStringLiteral("UB")}));
    QCOMPARE(m.sampleCount, 8);
}

void tst_CFGProperties::malformedSamples_data()
{
    QTest::addColumn<QString>("cfgName");
    QTest::addColumn<QByteArray>("dat");
    QTest::addColumn<QString>("expected");

    const QString ascii = QStringLiteral("sine1999.cfg");
    const QString binary = QStringLiteral("sine1999bin.cfg");
    const QByteArray good = readAll(fixture(QStringLiteral("sine1999.dat")));
    QList<QByteArray> lines = good.split('\n');

    // Each fault is made in a fresh copy of the good samples, so the lines before it are sound and
    // the reported line number is that of the edit.
    QByteArray shortLine = good;
    // Five fields instead of six: the line of two analog and two digital channels lacks its last
    // state.
    shortLine.replace("3,2000,81,59,0,0", "3,2000,81,59,0");
    QTest::newRow("short sample line") << ascii << shortLine << QStringLiteral("bad.dat, line 3:");
    QByteArray garbage = good;
    garbage.replace("2,1000,95,31", "2,1000,9x,31");
    QTest::newRow("value not a number") << ascii << garbage << QStringLiteral("bad.dat, line 2:");
    QTest::newRow("not comma separated") << ascii << QByteArray("1 0 100 0 0 0\r\n")
                                         << QStringLiteral("bad.dat, line 1:");
    // With no line to blame, the message names the file alone, hence the colon right after the
    // name.
    QTest::newRow("empty") << ascii << QByteArray() << QStringLiteral("bad.dat:");
    QTest::newRow("only blank lines") << ascii << QByteArray("\r\n\r\n") << QStringLiteral("bad.dat:");
    const QByteArray bin = readAll(fixture(QStringLiteral("sine1999bin.dat")));
    // A record here is 4 + 4 + 2 x 2 + 2 = 14 bytes, so dropping 3 leaves the last one with 11. It
    // is refused, not read as 59 samples.
    QTest::newRow("binary truncated") << binary << bin.left(bin.size() - 3) << QStringLiteral("bad.dat:");
}

// Reads good configurations with faulty samples. By then the channel lists are filled from the
// configuration, so the counts have to be reset along with the channels.
void tst_CFGProperties::malformedSamples()
{
    QFETCH(QString, cfgName);
    QFETCH(QByteArray, dat);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("bad.cfg")), readAll(fixture(cfgName)));
    writeFile(dir.filePath(QStringLiteral("bad.dat")), dat);
    CFGProperties m;
    QVERIFY(!load(m, dir.filePath(QStringLiteral("bad.cfg"))));
    QVERIFY2(m.errorString.startsWith(expected), qPrintable(m.errorString));
    QCOMPARE(m.analogChannels.size(), 0);
    QCOMPARE(m.analogCount, 0);

    // A missing sample file is named.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("bad.dat"))));
    // The same model and configuration once more, now without the sample file. The message has to
    // name the file that could not be opened, not the configuration that was given.
    QVERIFY(!load(m, dir.filePath(QStringLiteral("bad.cfg"))));
    QVERIFY2(m.errorString.startsWith(QStringLiteral("bad.dat: ")), qPrintable(m.errorString));
}

void tst_CFGProperties::countsBeyondTheSampleFile_data()
{
    QTest::addColumn<int>("analogs");
    QTest::addColumn<QByteArray>("datLine");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("expected");
    // 100,000 channels over a megabyte of blank lines: no line can hold a sample of them.
    QTest::newRow("blank lines") << 100000 << QByteArray() << (1 << 20)
                                 << QStringLiteral("big.dat: the sample file holds no samples");
    // Lines of a few fields, enough values for a few samples in all: refused at the first line.
    QTest::newRow("short lines") << 100000 << QByteArray("1,0,5,5") << (1 << 18) << QStringLiteral("big.dat, line 1:");
    // A lone comma makes two empty fields, while a sample of 1000 channels needs 1002. All 65,536
    // lines together would hold enough fields for about 130 samples, so a check of the total alone
    // would let this through.
    QTest::newRow("commas") << 1000 << QByteArray(",") << (1 << 16) << QStringLiteral("big.dat, line 1:");
}

// Counts of the configuration that the sample file cannot hold are refused at once: nothing is
// sized by the lines times the channels.
void tst_CFGProperties::countsBeyondTheSampleFile()
{
    QFETCH(int, analogs);
    QFETCH(QByteArray, datLine);
    QFETCH(int, lines);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The configuration is valid in itself: total and analog count agree, there is a line for each
    // channel, and it promises a single sample. The refusal can therefore come from the sample
    // file alone.
    QByteArray cfg = "ST,DEV,1999\n" + QByteArray::number(analogs) + "," + QByteArray::number(analogs) + "A,0D\n";
    // Sets room aside first, as up to 100,000 lines are appended one after another; about 40 bytes
    // a line is an estimate that need not be exact.
    cfg.reserve(cfg.size() + analogs * 40);
    for (int i = 1; i <= analogs; ++i)
        cfg += QByteArray::number(i) + ",I" + QByteArray::number(i) + ",,,A,1,0,0,-32767,32767,1,1,P\n";
    cfg += "50\n1\n1000,1\n01/02/2024,10:00:00.000000\n01/02/2024,10:00:00.000000\nASCII\n1\n";
    writeFile(dir.filePath(QStringLiteral("big.cfg")), cfg);
    QByteArray dat;
    // The extra byte per line is for the line feed.
    dat.reserve(lines * (datLine.size() + 1));
    for (int i = 0; i < lines; ++i)
        dat += datLine + '\n';
    writeFile(dir.filePath(QStringLiteral("big.dat")), dat);

    CFGProperties m;
    QVERIFY(!load(m, dir.filePath(QStringLiteral("big.cfg"))));
    QVERIFY2(m.errorString.startsWith(expected), qPrintable(m.errorString));
    QCOMPARE(m.analogChannels.size(), 0);
}

// A text recording has names and units in its header and a date and time on each line, but no
// configuration. The fields a configuration would fill have to end up in a defined state, such as
// an empty station name and a flag of "P".
void tst_CFGProperties::textRecording()
{
    CFGProperties m;
    QVERIFY2(load(m, fixture(QStringLiteral("relay.txt"))), qPrintable(m.errorString));
    QCOMPARE(m.analogIds, (QStringList {QStringLiteral("IA"), QStringLiteral("UB")}));
    QCOMPARE(m.analogUnits, (QStringList {QStringLiteral("A"), QStringLiteral("kV")}));
    QCOMPARE(m.analogCount, 2);
    QCOMPARE(m.totalChannels, 2);
    QCOMPARE(m.digitalCount, 0);
    QCOMPARE(m.stationName, QString());
    // The dates become milliseconds since the first sample, a quarter of a second apart here.
    QCOMPARE(m.times, (QVector<double> {0, 250, 500, 750, 1000, 1250, 1500, 1750}));
    QCOMPARE(m.startDate, QStringLiteral("01/02/2024"));
    QCOMPARE(m.startTime, QStringLiteral("10:00:00.000"));
    QCOMPARE(m.sampleCount, 8);
    QCOMPARE(m.lastSample, 8);
    // The length runs from the first to the last sample, 7 steps of 250 ms = 1750 ms, and does not
    // count a period after the last one.
    QCOMPARE(m.durationMs, qint64(1750));
    QCOMPARE(m.samplesPerCycle, 1);
    QCOMPARE(m.psFlags.at(1), QStringLiteral("P"));
    QCOMPARE(m.analogChannels.at(0).values().at(0), 12.6f);
    QCOMPARE(m.analogChannels.at(1).rawSamples.at(3), 1.2f);
    QVERIFY(m.analogChannels.at(0).angles.isEmpty()); // text recordings get no phasors

    // A header field without brackets is its own name and unit.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    // The header also lacks the "#" that the other texts here begin with, and one sample is enough
    // for a record.
    writeFile(path, "F,IA[A]\n01/02/2024-10:00:00:000,50.0,1\n");
    QVERIFY2(load(m, path), qPrintable(m.errorString));
    QCOMPARE(m.analogIds.at(0), QStringLiteral("F"));
    QCOMPARE(m.analogUnits.at(0), QStringLiteral("F"));
}

// Expected texts end in a line number where a line is at fault, and in the bare file name where
// the recording as a whole lacks samples.
void tst_CFGProperties::malformedTextRecording_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no header") << QByteArray() << QStringLiteral("t.txt, line 1:");
    QTest::newRow("no samples") << QByteArray("#IA[A]\n") << QStringLiteral("t.txt:");
    // The first sample is good, so the third line is reached and its other date format is what
    // stops the read.
    QTest::newRow("bad time stamp") << QByteArray("#IA[A]\n01/02/2024-10:00:00:000,1\n2024-02-01 10:00,2\n")
                                    << QStringLiteral("t.txt, line 3:");
    // Two channels in the header and one value: each line is held against the header's count.
    QTest::newRow("short line") << QByteArray("#IA[A],UB[kV]\n01/02/2024-10:00:00:000,1\n")
                                << QStringLiteral("t.txt, line 2:");
    QTest::newRow("value text") << QByteArray("#IA[A]\n01/02/2024-10:00:00:000,one\n")
                                << QStringLiteral("t.txt, line 2:");
}

// Reads one faulty text per row and checks that no channel of it remains, though the header had
// already named some.
void tst_CFGProperties::malformedTextRecording()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    writeFile(path, text);
    CFGProperties m;
    QVERIFY(!load(m, path));
    QVERIFY2(m.errorString.startsWith(expected), qPrintable(m.errorString));
    QCOMPARE(m.analogChannels.size(), 0);

    // A recording that cannot be opened is an error too, never an empty success.
    QVERIFY(!load(m, dir.filePath(QStringLiteral("missing.txt"))));
    QVERIFY(!m.errorString.isEmpty());
}

void tst_CFGProperties::numbersPastTheLimit_data()
{
    // The file that is changed ("r.cfg", "r.dat" or "r.txt"), its text, and the whole message.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    // 2147483648 is one more than a signed 32-bit number holds, so the row sits right at the
    // limit.
    QTest::newRow("last sample") << "r.cfg" << withLine(9, "1000,2147483648")
                                 << "r.cfg, line 9: field 2 is past the limit: \"2147483648\" is more than 2147483647";
    // The message quotes the field as written, with its "A", while the limit applies to the number
    // in front of the letter.
    QTest::newRow("analog count") << "r.cfg" << withLine(2, "4,2147483648A,2D")
                                  << "r.cfg, line 2: field 2 is past the limit: \"2147483648A\" is more than "
                                     "2147483647";
    QTest::newRow("channel number, below")
        << "r.cfg" << withLine(3, "-2147483649,IA,A,Line 1,A,0.01,0,0,-32767,32767,1000,5,S")
        << "r.cfg, line 3: field 1 is past the limit: \"-2147483649\" is less "
           "than -2147483648";
    // Factors are read as double, hence the limit of 1.798e+308, while the sample values below are
    // held to the range of float.
    QTest::newRow("factor") << "r.cfg" << withLine(4, "2,UA,A,Line 1,kV,1e999,0,0,-32767,32767,20000,100,P")
                            << "r.cfg, line 4: field 6 is past the limit: \"1e999\" is more than 1.798e+308";
    // A negative count is no number past a limit.
    QTest::newRow("negative count") << "r.cfg" << withLine(9, "1000,-1")
                                    << "r.cfg, line 9: field 2 is not a number: \"-1\"";
    QByteArray dat = readAll(fixture(QStringLiteral("sine1999.dat")));
    // 1e39 would fit a double; it is refused because samples are kept as float, which ends at
    // about 3.403e+38. Values are counted over the whole line, so the first analog value is number
    // 3, after sample number and stamp.
    QTest::newRow("analog value") << "r.dat" << QByteArray(dat).replace("2,1000,95,31", "2,1000,1e39,31")
                                  << "r.dat, line 2: value 3 is past the limit: \"1e39\" is more than 3.403e+38";
    QTest::newRow("digital value") << "r.dat"
                                   << QByteArray(dat).replace("2,1000,95,31,0,0", "2,1000,95,31,0,2147483648")
                                   << "r.dat, line 2: value 6 is past the limit: \"2147483648\" is more than "
                                      "2147483647";
    QTest::newRow("text recording") << "r.txt" << QByteArray("#IA[A]\n01/02/2024-10:00:00:000,-4e38\n")
                                    << "r.txt, line 2: field 2 is past the limit: \"-4e38\" is less than -3.403e+38";
    QTest::newRow("no number") << "r.txt" << QByteArray("#IA[A]\n01/02/2024-10:00:00:000,x1\n")
                               << "r.txt, line 2: field 2 is not a number: \"x1\"";
}

// A number too large for its field is said so, with the limit, not as no number.
void tst_CFGProperties::numbersPastTheLimit()
{
    // Compares the message whole, with line, field, quoted text and limit, because the wording is
    // what is under test.
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A good pair is written first and the row's file then goes over one half of it, so the other
    // half cannot cause the refusal. For a text recording the pair just lies beside it.
    writeFile(dir.filePath(QStringLiteral("r.cfg")), readAll(fixture(QStringLiteral("sine1999.cfg"))));
    writeFile(dir.filePath(QStringLiteral("r.dat")), readAll(fixture(QStringLiteral("sine1999.dat"))));
    writeFile(dir.filePath(name), text);
    CFGProperties m;
    // A changed sample file is still reached through its configuration; a text recording is opened
    // by its own name.
    QVERIFY(!load(m, dir.filePath(name.endsWith(QLatin1String(".txt")) ? name : QStringLiteral("r.cfg"))));
    QCOMPARE(m.errorString, expected);
}

// The two records differ in kind on purpose: the first has digital channels, normal states and a
// trigger, the second has none of these, so whatever stays behind from the first shows up.
void tst_CFGProperties::secondRecordReplacesFirst()
{
    CFGProperties m;
    QVERIFY(load(m, fixture(QStringLiteral("sine1999.cfg"))));
    QVERIFY(load(m, fixture(QStringLiteral("relay.txt"))));
    QCOMPARE(m.analogChannels.size(), 2);
    QCOMPARE(m.digitalChannels.size(), 0);
    QCOMPARE(m.times.size(), 8);
    QCOMPARE(m.analogIds.size(), 2);
    QCOMPARE(m.normalStates.size(), 0);
    QCOMPARE(m.analogChannels.at(0).times().size(), 8);
    // The first record had an offset of 30 ms; a text recording has no trigger, so the field goes
    // back to 0.
    QCOMPARE(m.triggerOffsetMs, 0);
    // A failed read leaves an empty model, not the previous record.
    QVERIFY(!load(m, fixture(QStringLiteral("missing.cfg"))));
    QCOMPARE(m.analogChannels.size(), 0);
    QCOMPARE(m.times.size(), 0);
}

// Times between samples go to the nearest one, and times outside the record give zero. For the
// phasors, a look-up can also resume where the last one stopped, which suits a sweep forward in
// time but cannot go back.
void tst_CFGProperties::valueAndPhasorLookup()
{
    CFGProperties m;
    QVERIFY(load(m, fixture(QStringLiteral("sine1999.cfg"))));
    AnalogChannel &ua = m.analogChannels[1]; // samples every 1 ms from 0 to 59
    const QVector<float> &v = ua.values();
    QCOMPARE(ua.valueAt(3.0), v.at(3));
    QCOMPARE(ua.valueAt(2.5), v.at(3)); // halfway: the later sample
    QCOMPARE(ua.valueAt(2.4), v.at(2));
    QCOMPARE(ua.valueAt(58.6), v.at(59));
    // Before the first sample and after the last there is no value, not even the nearest one's:
    // 59.1 lies just 0.1 ms past the end and still gives 0.
    QCOMPARE(ua.valueAt(-0.1), 0.0f);
    QCOMPARE(ua.valueAt(59.1), 0.0f);

    // Starting from -1 shows that the look-up outside the record really writes zeros and does not
    // merely leave the arguments as they were.
    float angle = -1, rms = -1;
    ua.phasorAt(-1.0, angle, rms, false);
    QCOMPARE(angle, 0.0f);
    QCOMPARE(rms, 0.0f);
    // Worked out on this call if still pending, so the vectors compared on the next lines are
    // filled by then.
    ua.phasorAt(20.0, angle, rms, false);
    QCOMPARE(angle, ua.angles.at(20));
    QCOMPARE(rms, ua.rmsValues.at(20));
    // A forward sweep between samples.
    ua.searchHint = 1;
    // Each step asks twice: k + 0.3 belongs to sample k and k + 0.7 to k + 1. The times rise from
    // call to call, as resuming requires, and searchHint carries the position between them.
    for (int k = 10; k < 50; ++k) {
        ua.phasorAt(k + 0.3, angle, rms, true);
        QCOMPARE(angle, ua.angles.at(k));
        ua.phasorAt(k + 0.7, angle, rms, true);
        QCOMPARE(rms, ua.rmsValues.at(k + 1));
    }
    // Resuming past the sought time leaves the outputs alone.
    angle = 42.0f;
    // The sweep left the hint near sample 50, far past 5.5 ms. A resumed search looks forward from
    // there, finds nothing and returns without writing.
    ua.phasorAt(5.5, angle, rms, true);
    QCOMPARE(angle, 42.0f);
    // Without resuming, the same time is found from the start: 5.5 is halfway between two samples,
    // so the later one, 6, is taken.
    ua.phasorAt(5.5, angle, rms, false);
    QCOMPARE(angle, ua.angles.at(6));
}

// Channels are asked for by number, counted from 1, and come back as pointers; a number outside
// the range gives null, which callers have to check.
void tst_CFGProperties::accessors()
{
    CFGProperties m;
    QVERIFY(load(m, fixture(QStringLiteral("sine1999.cfg"))));
    QCOMPARE(m.analogChannel(1)->name, QStringLiteral("IA"));
    QCOMPARE(m.analogChannel(2)->name, QStringLiteral("UA"));
    QCOMPARE(m.analogChannel(3), m.analogChannel(1)); // count + 1 names channel 1 again
    QCOMPARE(m.analogChannel(4), m.analogChannel(2));
    QVERIFY(!m.analogChannel(5));
    QVERIFY(!m.analogChannel(0));
    QCOMPARE(m.digitalChannel(2)->name, QStringLiteral("PICKUP"));
    // Digital numbers do not start over the way analog ones do: 3 is count + 1 here and gives
    // null.
    QVERIFY(!m.digitalChannel(3));
    QCOMPARE(m.maxValue(), 100.0f); // UA, 100 * sin
    QCOMPARE(m.maxScaled, 100.0f);
    QCOMPARE(m.minValue(), -100.0f);
    QCOMPARE(m.minScaled, -100.0f);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included
// because a class with Q_OBJECT is defined in a source file; it needs the class declaration alone,
// so slots may be defined after it.
QTEST_GUILESS_MAIN(tst_CFGProperties)
#include "tst_cfgproperties.moc"

void tst_CFGProperties::largeBinaryRecord()
{
    // Every value of a record decoded in many parts, against the same values worked out one by one.
    const LargeRecord record {100003, [](int i) { return quint32(i * 1000 + (i % 7 == 0 ? 0 : 3)); }};
    // The stamps alternate between exact milliseconds and 3 microseconds more. They still rise
    // strictly, for instance 6003 and then 7000 for indexes 6 and 7, and the largest, about 100
    // million, fits 32 bits.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("big.cfg")), record.cfg());
    writeFile(dir.filePath(QStringLiteral("big.dat")), record.dat());
    CFGProperties m;
    // Calls the two stages directly. The configuration has to be read first, since it gives the
    // counts, factors and file type by which the samples are decoded; && keeps the second from
    // running if the first fails.
    m.path = dir.filePath(QStringLiteral("big.cfg"));
    QVERIFY2(m.readConfgFile() && m.setChannelsPoints(), qPrintable(m.errorString));
    QCOMPARE(m.sampleCount, record.count);
    QCOMPARE(m.times.size(), record.count);
    // The rate line gives the time axis; the stamps, within a few microseconds of it, agree.
    for (int i = 0; i < record.count; ++i)
        QCOMPARE(m.times.at(i), double(i));
    QVERIFY2(m.notes.isEmpty(), qPrintable(m.notes.join(QLatin1Char('|'))));
    {
        // Without a rate the stamps, decoded in parts, are the time axis.
        QByteArray cfg = record.cfg();
        // The search text repeats what LargeRecord::cfg() writes for 100003 samples. If it did not
        // match, the rate would stay and the times below would miss their 3 microseconds.
        cfg.replace("\n1\n1000,100003\n", "\n0\n0,100003\n");
        writeFile(dir.filePath(QStringLiteral("stamps.cfg")), cfg);
        writeFile(dir.filePath(QStringLiteral("stamps.dat")), record.dat());
        CFGProperties byStamps;
        QVERIFY2(load(byStamps, dir.filePath(QStringLiteral("stamps.cfg"))), qPrintable(byStamps.errorString));
        QCOMPARE(byStamps.times.size(), record.count);
        // Each stamp is worked out again from the same function, so one swapped or shifted between
        // two parts shows up at its own index.
        for (int i = 0; i < record.count; ++i)
            QCOMPARE(byStamps.times.at(i), double(record.stamp(i)) / 1000.0);
    }
    for (int j = 0; j < 3; ++j) {
        const AnalogChannel &ch = m.analogChannels.at(j);
        const float a = m.factorsA.at(j), b = m.offsetsB.at(j);
        // Both start at 0, not at the first sample, which matches the model: its extremes take in
        // zero even if all values lie on one side of it.
        float hi = 0.0f, lo = 0.0f;
        for (int i = 0; i < record.count; ++i) {
            const float raw = float(LargeRecord::analog(j, i));
            // Product and sum are formed in long double and rounded to float once. Rounding in
            // between could change the last bit, and the next check compares bits.
            const float scaled = float(static_cast<long double>(a) * raw + b);
            QCOMPARE(ch.rawSamples.at(i), raw);
            // QCOMPARE allows floats a small relative difference, which would hide a change in
            // rounding; comparing the bytes does not.
            QVERIFY2(std::memcmp(&ch.scaledValues.at(i), &scaled, sizeof scaled) == 0,
                     qPrintable(QStringLiteral("channel %1, sample %2").arg(j).arg(i)));
            hi = qMax(hi, scaled);
            lo = qMin(lo, scaled);
        }
        QCOMPARE(ch.maxValue(), hi);
        QCOMPARE(ch.minValue(), lo);
        QCOMPARE(ch.times(), m.times);
    }
    for (int d = 0; d < 18; ++d) {
        // Held in a local, so values() is called once per channel and not once for each of the
        // 100,003 samples.
        const QVector<int> values = m.digitalChannels.at(d).values();
        for (int i = 0; i < record.count; ++i)
            QCOMPARE(values.at(i), int(LargeRecord::status(d, i)));
        // True for channel 5 alone, the one that status() keeps at zero. A bit taken from the
        // wrong place in the status words would set this channel or change another.
        QCOMPARE(m.digitalChannels.at(d).isAllZero(), d == 5);
    }
}

// The channels' phasors, asked for one channel at a time (each worked out on several processors)
// or for all at once (the channels side by side), against one calculator going through the
// channels one after another: the same values to the bit.
void tst_CFGProperties::phasorsAsOneCalculatorGivesThem()
{
    // The rate is 1000 per second at 50 Hz, so a cycle is 20 samples and the record holds some
    // 1000 cycles, enough to be shared out among processors.
    const LargeRecord record {20011, [](int i) { return quint32(i * 1000); }};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("big.cfg")), record.cfg());
    writeFile(dir.filePath(QStringLiteral("big.dat")), record.dat());
    CFGProperties m;
    m.path = dir.filePath(QStringLiteral("big.cfg"));
    // init() reports through the model's fields and not by a result, so loaded is checked before
    // any channel is touched.
    m.init();
    QVERIFY2(m.loaded, qPrintable(m.errorString));
    QCOMPARE(m.analogChannels.size(), 3);
    // A second model is needed because ensurePhasors() leaves no channel pending, while the first
    // is used to ask for the channels one at a time.
    CFGProperties all;
    all.path = dir.filePath(QStringLiteral("big.cfg"));
    all.init();
    QVERIFY2(all.loaded, qPrintable(all.errorString));
    all.ensurePhasors();
    // One calculator goes through all three channels, so nothing from an earlier channel may
    // influence the next one's result.
    PhasorCalculator calculator(m.samplesPerCycle);
    for (int j = 0; j < m.analogChannels.size(); ++j) {
        AnalogChannel &ch = m.analogChannels[j];
        // Checked inside the loop, this also shows that working out one channel leaves those after
        // it pending.
        QVERIFY(ch.phasorsPending());
        QVERIFY(ch.rmsValues.isEmpty());
        float angle = 0, rms = 0;
        if (j == 0)
            ch.phasorAt(5000.0, angle, rms, false); // a look-up works them out
        else
            ch.ensurePhasors();
        QVERIFY(!ch.phasorsPending());
        QCOMPARE(all.analogChannels.at(j).rmsValues, ch.rmsValues);
        QCOMPARE(all.analogChannels.at(j).angles, ch.angles);
        QCOMPARE(all.analogChannels.at(j).maxReal, ch.maxReal);
        // Takes over the raw samples and the factor but no offset. The second channel has an
        // offset of -7.25 and still has to match, so the phasors do not depend on it.
        AnalogChannel alone;
        alone.rawSamples = ch.rawSamples;
        alone.factorA = ch.factorA;
        calculator.compute(alone);
        QCOMPARE(ch.rmsValues.size(), record.count);
        // 20,011 floats of 4 bytes are 80,044 bytes. The vector's length is checked just before,
        // so a short result is reported as such.
        const size_t bytes = sizeof(float) * size_t(record.count);
        // Splitting the work must not change the order of the arithmetic within a value: even a
        // last bit that differs counts as a failure, which the tolerance of QCOMPARE would let
        // pass.
        QVERIFY(std::memcmp(ch.rmsValues.constData(), alone.rmsValues.constData(), bytes) == 0);
        QVERIFY(std::memcmp(ch.angles.constData(), alone.angles.constData(), bytes) == 0);
        QCOMPARE(ch.maxReal, alone.maxReal);
        QCOMPARE(ch.maxImag, alone.maxImag);
    }
}

void tst_CFGProperties::faultsInALargeBinaryRecord_data()
{
    // Faults anywhere in a record decoded in parts (block and part starts among them): the first
    // in the file's order is the one reported, as a sample-by-sample read reports it.
    QTest::addColumn<QList<int>>("goesBack");
    QTest::addColumn<QList<int>>("missing");
    QTest::addColumn<QString>("expected");
    // Samples are numbered from 1 in the messages and from 0 in the lists, hence the at + 1 in the
    // rows below.
    const QString back = QStringLiteral("the time stamp of sample %1 goes back");
    const QString missing = QStringLiteral("sample %1 has no time stamp and there is no sampling rate");
    // Index 1 is the first that can go back, since index 0 has none before it; a missing stamp, in
    // the next loop, is possible at 0 too.
    for (int at : {1, 511, 512, 513, 6656, 13312, 24576, 65535, 99999})
        QTest::addRow("goes back at %d", at) << QList<int> {at} << QList<int> {} << back.arg(at + 1);
    for (int at : {0, 512, 6656, 99999})
        QTest::addRow("missing at %d", at) << QList<int> {} << QList<int> {at} << missing.arg(at + 1);
    // The two faults lie far apart, and the smaller index has to win, even if the part with the
    // other fault is finished first.
    QTest::newRow("the earlier of two") << QList<int> {70000} << QList<int> {30000} << missing.arg(30001);
    // Neighbouring faults of different kinds, so neither kind may be looked for over the whole
    // record before the other.
    QTest::newRow("back before missing") << QList<int> {20480} << QList<int> {20481} << back.arg(20481);
    // Both faults at one sample: the stamp is the mark for a missing one, so that is what must be
    // reported.
    QTest::newRow("missing where it would go back") << QList<int> {4096} << QList<int> {4096} << missing.arg(4097);
}

void tst_CFGProperties::faultsInALargeBinaryRecord()
{
    // Unlike the other fault tests, the stamps are generated from the row's two lists, and a fault
    // can be put at any index of 100,000 samples.
    QFETCH(QList<int>, goesBack);
    QFETCH(QList<int>, missing);
    QFETCH(QString, expected);
    // The function keeps references to the two lists, so it must not be used after this test
    // returns. Its branches both return unsigned 32-bit numbers, as a lambda without a stated
    // result type requires.
    LargeRecord record {100000, [&](int i) {
                            // 0xFFFFFFFF is the mark for a missing stamp. It is tested first, so
                            // an index in both lists counts as missing.
                            if (missing.contains(i))
                                return 0xFFFFFFFFu;
                            // A regular stamp is i x 1000 + 5. One that goes back is a microsecond
                            // less than its predecessor: index 512 gets 511004 after 511005. The
                            // next, 513005, is higher again, so the record has that one fault and
                            // no others follow from it.
                            return quint32(goesBack.contains(i) ? (i - 1) * 1000 + 4 : i * 1000 + 5);
                        }};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray cfg = record.cfg();
    // With the rate left in, the time axis could come from it and neither kind of fault would
    // refuse the record.
    cfg.replace("\n1\n1000,100000\n", "\n0\n0,100000\n"); // no sampling rate
    writeFile(dir.filePath(QStringLiteral("bad.cfg")), cfg);
    writeFile(dir.filePath(QStringLiteral("bad.dat")), record.dat());
    CFGProperties m;
    m.path = dir.filePath(QStringLiteral("bad.cfg"));
    // The configuration has to be accepted, so that the refusal on the next line is known to come
    // from the samples.
    QVERIFY2(m.readConfgFile(), qPrintable(m.errorString));
    QVERIFY(!m.setChannelsPoints());
    // Compared whole: the number of the sample is the point here, and a part that counted from its
    // own start would give another one.
    QCOMPARE(m.errorString, QStringLiteral("bad.dat: ") + expected);
    QCOMPARE(m.analogChannels.size(), 0);
}
