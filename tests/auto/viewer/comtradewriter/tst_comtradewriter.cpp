/*
 * Saves loaded records through ComtradeWriter and checks the resulting .cfg/.dat pair in two ways:
 * as text, line by line, and as a record loaded again and compared with its source. The source
 * comes from a fixture or is generated in a temporary folder, goes into a CFGProperties, and is
 * handed to writeSpan or writePrimary. The millisecond record holds codes that follow the sample
 * index, so expected lines can be worked out by hand. Later tests cover fractional values, which
 * need new factors, and failed saves, after which an old pair must still be intact.
 */
#include "../recordfixtures.h"
#include "cfgproperties.h"
#include "comtradewriter.h"
#include "fulldisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

// A file that can't be opened gives the same empty array as a file with no bytes, so a comparison
// with an empty array alone doesn't prove that the file exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps empty items, so a final line break counts: "a\nb" gives 2 items and "a\nb\n" gives 3. The
// size checks below therefore also require that the written files end without a line break. An
// empty file gives one empty item, not an empty list.
QList<QByteArray> lines(const QString &path)
{
    return readAll(path).split('\n');
}

// A record with one secondary and one primary channel, a sample every millisecond from 0 to
// 100 ms and the trigger 15 ms after the start.
void writeMillisecondRecord(const QString &dir)
{
    // The two channels differ on purpose: IA is marked S with a ratio of 1000/5 = 200 and plain
    // factors, UA is marked P and has a = 0.5 and b = 3. Expected lines in several tests repeat
    // these texts, so a change here must be carried over to them.
    QByteArray cfg = "ST,DEV,1999\n3,2A,1D\n"
                     "1,IA,A,,A,1,0,0,-32767,32767,1000,5,S\n"
                     "2,UA,A,,kV,0.5,3,0,-32767,32767,20000,100,P\n"
                     "1,TRIP,,,0\n50\n1\n1000,101\n"
                     "01/02/2024,10:00:00.000000\n01/02/2024,10:00:00.015000\nASCII\n1\n";
    QByteArray dat;
    // Sample i is stamped i * 1000 µs and holds the codes 100 + i and -i, with TRIP set from i =
    // 50 on. The sample at 10 ms is thus "11,10000,110,-10,0", which lets a test see from a code
    // which source sample it got.
    for (int i = 0; i <= 100; ++i)
        dat += QByteArray::number(i + 1) + ',' + QByteArray::number(i * 1000) + ',' + QByteArray::number(100 + i) + ','
            + QByteArray::number(-i) + ',' + (i >= 50 ? "1" : "0") + "\n";
    writeFile(dir + QStringLiteral("/ms.cfg"), cfg);
    writeFile(dir + QStringLiteral("/ms.dat"), dat);
}

// A FLOAT32 record of fractional values: small steps, values far from zero, a wide range.
void writeFloatRecord(const QString &dir)
{
    // Only IA is marked S, so saving as primary must scale it by 1000/5 = 200 and leave UB and IN
    // alone. Its own a = 0.01 and b = 0.5 also make the stored number differ from the channel's
    // value.
    const QByteArray cfg = "ST,DEV,1999\n4,3A,1D\n"
                           "1,UB,B,,kV,1,0,0,-32767,32767,20000,100,P\n"
                           "2,IA,A,,A,0.01,0.5,0,-32767,32767,1000,5,S\n"
                           "3,IN,N,,A,1,0,0,-32767,32767,1000,1,P\n"
                           "1,TRIP,,,0\n50\n1\n1000,40\n"
                           "01/02/2024,10:00:00.000000\n01/02/2024,10:00:00.010000\nFLOAT32\n1\n";
    QByteArray dat;
    // The binary sample file is little-endian, so the bytes are put in that order whatever the
    // host uses.
    const auto put32 = [&dat](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        dat.append(b, 4);
    };
    // Copies the bit pattern of the float. A plain cast to quint32 would convert the value instead
    // and turn 0.4 into 0.
    const auto putFloat = [&put32](float v) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        put32(bits);
    };
    // One sample takes 22 bytes: number and stamp with 4 each, three floats with 12, and the
    // status word with 2.
    for (int i = 0; i < 40; ++i) {
        put32(quint32(i + 1));
        put32(quint32(i * 1000));
        putFloat(0.4f * i);
        // With a = 0.01 and b = 0.5 this is about 123.96, moving by only 0.0037 either way.
        // Whole-number codes can show such a small swing only with a fine step and an offset near
        // the middle value.
        putFloat(12345.678f + 0.37f * float(std::sin(i)));
        // Swings over about 3 million, far beyond codes of -99999 to 99999, so this channel needs
        // a step larger than 1.
        putFloat(1.5e6f * float(std::cos(2 * M_PI * i / 20)) + 0.25f);
        // Digital channels are packed into 16-bit words with the first channel in the lowest bit,
        // so a single channel still takes two bytes.
        const char status[2] = {char(i >= 20 ? 1 : 0), 0};
        dat.append(status, 2);
    }
    writeFile(dir + QStringLiteral("/float.cfg"), cfg);
    writeFile(dir + QStringLiteral("/float.dat"), dat);
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot with the suffix _data
// to supply rows to the test of the same name. The tests share no members: each one loads its own
// records, so they can be run singly.
class tst_ComtradeWriter : public QObject
{
    Q_OBJECT

private slots:
    void fileNames_data();
    void fileNames();
    void roundTrip_data();
    void roundTrip();
    void timesAndNamesReadBackAlike_data();
    void timesAndNamesReadBackAlike();
    void span();
    void spanTrigger_data();
    void spanTrigger();
    void emptySpan();
    void primary();
    void textRecording();
    void fractionalValues_data();
    void fractionalValues();
    void writeFailure();
    void fullDiskKeepsOldPair();
};

void tst_ComtradeWriter::fileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("cfg");
    QTest::addColumn<QString>("dat");
    QTest::newRow("b.cfg") << "/x/b.cfg"
                           << "/x/b.cfg"
                           << "/x/b.dat";
    QTest::newRow("b") << "/x/b"
                       << "/x/b.cfg"
                       << "/x/b.dat";
    // The match is case-sensitive: ".CFG" isn't taken for the extension, so both endings are added
    // to the full name.
    QTest::newRow("b.CFG") << "/x/b.CFG"
                           << "/x/b.CFG.cfg"
                           << "/x/b.CFG.dat";
    // Named after the record opened: the extensions of the records the viewer opens are dropped.
    QTest::newRow("rec_new.zip") << "/x/rec_new.zip"
                                 << "/x/rec_new.cfg"
                                 << "/x/rec_new.dat";
    QTest::newRow("rec.txt") << "/x/rec.txt"
                             << "/x/rec.cfg"
                             << "/x/rec.dat";
    // Only one extension is dropped. With ".cfg" gone, the ".zip" before it is part of the name
    // and stays in both files.
    QTest::newRow("rec.zip.cfg") << "/x/rec.zip.cfg"
                                 << "/x/rec.zip.cfg"
                                 << "/x/rec.zip.dat";
    // Unlike .zip and .txt, .dat isn't dropped, so the sample file ends up as "rec.dat.dat".
    QTest::newRow("rec.dat") << "/x/rec.dat"
                             << "/x/rec.dat.cfg"
                             << "/x/rec.dat.dat";
    // Extensions are looked for in the last part of the path only; a folder called "b.zip" keeps
    // its name.
    QTest::newRow("folder b.zip") << "/x/b.zip/c"
                                  << "/x/b.zip/c.cfg"
                                  << "/x/b.zip/c.dat";
}

void tst_ComtradeWriter::fileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, cfg);
    QFETCH(QString, dat);
    const ComtradeWriter::FileNames names = ComtradeWriter::fileNames(path);
    QCOMPARE(names.cfg, cfg);
    QCOMPARE(names.dat, dat);
}

// The rows cover different source formats, while the copy is ASCII in each case, so binary and
// float samples have to survive the change to text.
void tst_ComtradeWriter::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("1999 ascii") << QStringLiteral("sine1999.cfg");
    QTest::newRow("1999 binary") << QStringLiteral("sine1999bin.cfg");
    QTest::newRow("1991") << QStringLiteral("sine1991.cfg");
    QTest::newRow("2013 float32") << QStringLiteral("sine2013.cfg");
}

// The whole record written as a span reads back with the same channels, texts, factors and values.
void tst_ComtradeWriter::roundTrip()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Here a is the source and b is the copy read back.
    CFGProperties a, b;
    QVERIFY2(load(a, fixture(name)), qPrintable(a.errorString));
    QString error;
    const QString out = dir.filePath(QStringLiteral("copy.cfg"));
    // Both ends of a span are included, so first to last time takes the whole record. The empty
    // lists give no ratings, and the record's own are written, as the comparison of ratings below
    // requires.
    QVERIFY2(ComtradeWriter::writeSpan(a, out, a.times.first(), a.times.last(), {}, {}, &error), qPrintable(error));
    QVERIFY(error.isEmpty());
    QVERIFY2(load(b, out), qPrintable(b.errorString));

    QCOMPARE(b.stationName, a.stationName);
    QCOMPARE(b.recDevId, a.recDevId);
    QCOMPARE(b.analogIds, a.analogIds);
    QCOMPARE(b.analogPhases, a.analogPhases);
    QCOMPARE(b.analogCircuits, a.analogCircuits);
    QCOMPARE(b.analogUnits, a.analogUnits);
    QCOMPARE(b.factorsA, a.factorsA);
    QCOMPARE(b.offsetsB, a.offsetsB);
    QCOMPARE(b.minCodes, a.minCodes);
    QCOMPARE(b.maxCodes, a.maxCodes);
    QCOMPARE(b.primaryRatings, a.primaryRatings);
    QCOMPARE(b.secondaryRatings, a.secondaryRatings);
    QCOMPARE(b.psFlags, a.psFlags);
    QCOMPARE(b.toPrimary, a.toPrimary);
    QCOMPARE(b.digitalIds, a.digitalIds);
    QCOMPARE(b.normalStates, a.normalStates);
    QCOMPARE(b.lineFrequency, a.lineFrequency);
    QCOMPARE(b.sampleRate, a.sampleRate);
    QCOMPARE(b.samplesPerCycle, a.samplesPerCycle);
    QCOMPARE(b.startDate, a.startDate);
    QCOMPARE(b.startTime, a.startTime);
    QCOMPARE(b.triggerTime, a.triggerTime);
    QCOMPARE(b.fileType, QStringLiteral("ASCII"));
    QCOMPARE(b.times, a.times);
    QCOMPARE(b.lastSample, a.sampleCount);
    // Called on both records before rmsValues are compared, so that the two sides are in the same
    // state.
    a.ensurePhasors();
    b.ensurePhasors();
    for (int j = 0; j < a.analogCount; ++j) {
        // Equal raw samples along with equal factors show that the codes were carried over as they
        // were, not scaled to new ones.
        QCOMPARE(b.analogChannels.at(j).rawSamples, a.analogChannels.at(j).rawSamples);
        QCOMPARE(b.analogChannels.at(j).values(), a.analogChannels.at(j).values());
        QCOMPARE(b.analogChannels.at(j).rmsValues, a.analogChannels.at(j).rmsValues);
    }
    for (int d = 0; d < a.digitalCount; ++d)
        QCOMPARE(b.digitalChannels.at(d).values(), a.digitalChannels.at(d).values());
    // A 2013 record keeps its revision, because its time code and leap second fields have no place
    // in a 1999 configuration. A 1991 record is raised to 1999.
    if (a.revYear == QLatin1String("2013")) {
        QCOMPARE(b.revYear, QStringLiteral("2013"));
        QCOMPARE(b.timeCode, a.timeCode);
        QCOMPARE(b.leapSecond, a.leapSecond);
    } else {
        QCOMPARE(b.revYear, QStringLiteral("1999"));
    }
}

void tst_ComtradeWriter::timesAndNamesReadBackAlike_data()
{
    // An empty encoding leaves the fallback of the source record at its default.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("timed by its stamps") << QStringLiteral("multirate.cfg") << QByteArray();
    QTest::newRow("several rates, stamps that wrap") << QStringLiteral("emptyrates.cfg") << QByteArray();
    QTest::newRow("Windows-1251 names") << QStringLiteral("cyrillic.cfg") << QByteArray("windows-1251");
}

// A record whose times follow no single rate is written with its times in the stamps and no rate
// line; names read in another encoding are written so that they read back alike.
void tst_ComtradeWriter::timesAndNamesReadBackAlike()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, encoding);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CFGProperties a, b;
    // Has to be set before the load, which is when the names are decoded. The copy gets no such
    // setting, so its names must read back correctly with the defaults.
    if (!encoding.isEmpty())
        a.fallbackEncoding = encoding;
    QVERIFY2(load(a, fixture(name)), qPrintable(a.errorString));
    QString error;
    const QString out = dir.filePath(QStringLiteral("copy.cfg"));
    QVERIFY2(ComtradeWriter::writeSpan(a, out, a.times.first(), a.times.last(), {}, {}, &error), qPrintable(error));
    QVERIFY2(load(b, out), qPrintable(b.errorString));
    // Loading the copy must not raise a note, even where the source needed special handling of its
    // stamps.
    QVERIFY2(b.notes.isEmpty(), qPrintable(b.notes.join(QLatin1Char('|'))));
    QCOMPARE(b.times, a.times);
    QCOMPARE(b.durationMs, a.durationMs);
    // One rate line if the samples are evenly spaced, otherwise none, in which case the stamps
    // alone carry the times.
    QCOMPARE(b.rateCount, a.evenlySampled() ? 1 : 0);
    QCOMPARE(b.stationName, a.stationName);
    QCOMPARE(b.recDevId, a.recDevId);
    QCOMPARE(b.analogIds, a.analogIds);
    QCOMPARE(b.analogCircuits, a.analogCircuits);
    QCOMPARE(b.digitalCircuits, a.digitalCircuits);
    for (int j = 0; j < a.analogCount; ++j)
        QCOMPARE(b.analogChannels.at(j).values(), a.analogChannels.at(j).values());
    for (int d = 0; d < a.digitalCount; ++d)
        QCOMPARE(b.digitalChannels.at(d).values(), a.digitalChannels.at(d).values());
}

void tst_ComtradeWriter::span()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeMillisecondRecord(dir.path());
    CFGProperties m;
    QVERIFY2(load(m, dir.filePath(QStringLiteral("ms.cfg"))), qPrintable(m.errorString));
    QString error;
    const QString out = dir.filePath(QStringLiteral("span"));
    // From 10 to 20 ms with both ends included is 11 samples, source indexes 10 to 20. Ratings are
    // given by channel position, and the null strings for the second channel stand for "keep the
    // record's own".
    QVERIFY2(ComtradeWriter::writeSpan(
                 m, out, 10.0, 20.0, {QStringLiteral("400"), QString()}, {QStringLiteral("1"), QString()}, &error),
        qPrintable(error));

    const QList<QByteArray> dat = lines(out + QStringLiteral(".dat"));
    QCOMPARE(dat.size(), 11);
    // Numbers restart at 1 and stamps at 0, while the codes are those of source sample 10: 100 +
    // 10 = 110 and -10.
    QCOMPARE(dat.first(), QByteArray("1,0,110,-10,0"));
    QCOMPARE(dat.at(5), QByteArray("6,5000,115,-15,0"));
    QCOMPARE(dat.last(), QByteArray("11,10000,120,-20,0"));

    const QList<QByteArray> cfg = lines(out + QStringLiteral(".cfg"));
    // Twelve lines: station, channel counts, two analog and one digital channel, frequency, number
    // of rates, the rate, start, trigger, file type and time multiplier. The indexes below rest on
    // this layout.
    QCOMPARE(cfg.size(), 12);
    QCOMPARE(cfg.at(0), QByteArray("ST,DEV,1999"));
    QCOMPARE(cfg.at(1), QByteArray("3,2A,1D"));
    // The dialog's ratings for the first channel, the record's for the second.
    QCOMPARE(cfg.at(2), QByteArray("1,IA,A,,A,1,0,0,-32767,32767,400.000000,1.000000,S"));
    QCOMPARE(cfg.at(3), QByteArray("2,UA,A,,kV,0.5,3,0,-32767,32767,20000.000000,100.000000,P"));
    QCOMPARE(cfg.at(4), QByteArray("1,TRIP,,,0"));
    QCOMPARE(cfg.at(5), QByteArray("50.000000"));
    QCOMPARE(cfg.at(6), QByteArray("1"));
    // The second number is the last sample of the written span, 11, not the 101 of the source.
    QCOMPARE(cfg.at(7), QByteArray("1000.000000,11"));
    // The start moves on by the 10 ms cut off, while the trigger keeps its absolute time.
    QCOMPARE(cfg.at(8), QByteArray("01/02/2024,10:00:00.010000"));
    QCOMPARE(cfg.at(9), QByteArray("01/02/2024,10:00:00.015000"));
    QCOMPARE(cfg.at(10), QByteArray("ASCII"));
    QCOMPARE(cfg.at(11), QByteArray("1"));

    // And it reads back: times restart at 0, values as in the record.
    CFGProperties back;
    QVERIFY2(load(back, out + QStringLiteral(".cfg")), qPrintable(back.errorString));
    QCOMPARE(back.times.first(), 0.0);
    QCOMPARE(back.times.last(), 10.0);
    // Sample 0 of the copy is sample 10 of the source: -10 x 0.5 + 3 = -2.
    QCOMPARE(back.analogChannels.at(1).values().first(), m.analogChannels.at(1).values().at(10));
    QCOMPARE(back.toPrimary.at(0), 400.0);
    // The trigger was 15 ms into the record and the span starts at 10 ms, which leaves 5 ms.
    QCOMPARE(back.triggerOffsetMs, 5);
}

// Inside the span the trigger keeps its time. Outside it, on either side, the start of the span is
// written instead, so the trigger never lies before the first sample or after the last one.
void tst_ComtradeWriter::spanTrigger_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("trigger");
    QTest::newRow("trigger inside") << 10.0 << 20.0 << QByteArray("10:00:00.010000") << QByteArray("10:00:00.015000");
    QTest::newRow("trigger before") << 30.0 << 40.0 << QByteArray("10:00:00.030000") << QByteArray("10:00:00.030000");
    // The trigger at 15 ms lies past the end, yet it goes to the start of the span, not to its end
    // at 5 ms.
    QTest::newRow("trigger after") << 0.0 << 5.0 << QByteArray("10:00:00.000000") << QByteArray("10:00:00.000000");
    // The start is the time of the first sample taken, 10 ms, not the 9.5 ms asked for. The
    // trigger falls exactly on the upper end and still counts as inside.
    QTest::newRow("between samples") << 9.5 << 15.0 << QByteArray("10:00:00.010000") << QByteArray("10:00:00.015000");
}

void tst_ComtradeWriter::spanTrigger()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, trigger);
    QTemporaryDir dir;
    writeMillisecondRecord(dir.path());
    CFGProperties m;
    QVERIFY(load(m, dir.filePath(QStringLiteral("ms.cfg"))));
    QString error;
    QVERIFY(ComtradeWriter::writeSpan(m, dir.filePath(QStringLiteral("t.cfg")), from, to, {}, {}, &error));
    const QList<QByteArray> cfg = lines(dir.filePath(QStringLiteral("t.cfg")));
    QCOMPARE(cfg.at(8), QByteArray("01/02/2024,") + start);
    QCOMPARE(cfg.at(9), QByteArray("01/02/2024,") + trigger);
}

void tst_ComtradeWriter::emptySpan()
{
    QTemporaryDir dir;
    writeMillisecondRecord(dir.path());
    CFGProperties m;
    QVERIFY(load(m, dir.filePath(QStringLiteral("ms.cfg"))));
    QString error;
    // The record ends at 100 ms, so no sample falls into this span. That isn't an error for
    // writeSpan: it reports success and writes a pair with a sample count of 0.
    QVERIFY(ComtradeWriter::writeSpan(m, dir.filePath(QStringLiteral("e.cfg")), 200.0, 300.0, {}, {}, &error));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("e.dat"))), QByteArray());
    QCOMPARE(lines(dir.filePath(QStringLiteral("e.cfg"))).at(7), QByteArray("1000.000000,0"));
    // Reading such a pair back is refused, not shown as an empty record.
    CFGProperties back;
    QVERIFY(!load(back, dir.filePath(QStringLiteral("e.cfg"))));
}

// Saved as primary, the raw values stay and the factors take the ratio, so the values read back
// are the primary values without rounding.
void tst_ComtradeWriter::primary()
{
    QTemporaryDir dir;
    writeMillisecondRecord(dir.path());
    CFGProperties m;
    QVERIFY(load(m, dir.filePath(QStringLiteral("ms.cfg"))));
    QString error;
    const QString out = dir.filePath(QStringLiteral("p.cfg"));
    // Takes no bounds: the whole record is saved.
    QVERIFY2(ComtradeWriter::writePrimary(m, out, {}, {}, &error), qPrintable(error));

    const QList<QByteArray> cfg = lines(out);
    // IA: secondary values, 1000/5: a = 1 x 200; UA already primary: unchanged.
    QCOMPARE(cfg.at(2), QByteArray("1,IA,A,,A,200,0,0,-32767,32767,1000.000000,5.000000,P"));
    QCOMPARE(cfg.at(3), QByteArray("2,UA,A,,kV,0.5,3,0,-32767,32767,20000.000000,100.000000,P"));
    QCOMPARE(cfg.at(7), QByteArray("1000.000000,101"));
    QCOMPARE(cfg.at(8), QByteArray("01/02/2024,10:00:00.000000"));
    const QList<QByteArray> dat = lines(dir.filePath(QStringLiteral("p.dat")));
    QCOMPARE(dat.size(), 101);
    // The codes are the source's, 100 + 23 and -23, though the values they stand for are now
    // primary. Only the factors in the configuration changed.
    QCOMPARE(dat.at(23), QByteArray("24,23000,123,-23,0"));
    QCOMPARE(dat.at(60), QByteArray("61,60000,160,-60,1"));

    CFGProperties back;
    QVERIFY2(load(back, out), qPrintable(back.errorString));
    QCOMPARE(back.analogChannels.at(0).values().at(23), 24600.0f); // 123 x 200
    // UA was primary before, so its value is the same on both sides: -23 x 0.5 + 3 = -8.5.
    QCOMPARE(back.analogChannels.at(1).values().at(23), m.analogChannels.at(1).values().at(23));
    QCOMPARE(back.psFlags.at(0), QStringLiteral("P"));
    // Now marked P, the channel needs no further factor to primary, and the way to secondary is
    // 5/1000. Were the flag left at S, the ratio would be applied twice.
    QCOMPARE(back.toPrimary.at(0), 1.0);
    QCOMPARE(back.toSecondary.at(0), 0.005);
    // The largest code is 200, at the last sample, which gives 40000.
    QCOMPARE(back.analogChannels.at(0).maxValue(), 200.0f * 200);
    QCOMPARE(back.times, m.times);

    // The ratio set in the CT/VT dialog, with b scaled as well; the dialog's ratings are written.
    QVERIFY(m.applyRatings(0, 400, 1));
    // An offset is in units of the value, so it takes the ratio too: 0.25 x 400 = 100 in the line
    // expected below.
    m.offsetsB[0] = 0.25f;
    QVERIFY(ComtradeWriter::writePrimary(m, out, {QStringLiteral("400")}, {QStringLiteral("1")}, &error));
    QCOMPARE(lines(out).at(2), QByteArray("1,IA,A,,A,400,100,0,-32767,32767,400.000000,1.000000,P"));
    QVERIFY(load(back, out));
    QCOMPARE(back.analogChannels.at(0).values().at(23), 123.0f * 400 + 100);
}

void tst_ComtradeWriter::textRecording()
{
    QTemporaryDir dir;
    CFGProperties m;
    QVERIFY(load(m, fixture(QStringLiteral("relay.txt"))));
    QString error;
    const QString out = dir.filePath(QStringLiteral("relay"));
    // The upper bound lies far past the end, so the span simply runs to the last sample.
    QVERIFY2(ComtradeWriter::writeSpan(m, out, 0.0, 1e9, {}, {}, &error), qPrintable(error));
    const QList<QByteArray> dat = lines(out + QStringLiteral(".dat"));
    QCOMPARE(dat.size(), 8);
    QVERIFY(dat.first().startsWith("1,0,")); // no digital channels: the line ends after the values
    QVERIFY(dat.first().endsWith(","));
    // The text recording's time axis is its time stamps: no fixed rate is claimed.
    CFGProperties back;
    QVERIFY2(load(back, out + QStringLiteral(".cfg")), qPrintable(back.errorString));
    QCOMPARE(back.times, m.times);
    // A rate of 0 means that none is given, and the times come from the stamps.
    QCOMPARE(back.sampleRate, 0.0);
    QCOMPARE(back.analogIds, m.analogIds);
    QCOMPARE(back.analogUnits, m.analogUnits);
}

void tst_ComtradeWriter::fractionalValues_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("primary");
    QTest::newRow("text recording") << QStringLiteral("relay.txt") << false;
    QTest::newRow("float32") << QStringLiteral("float.cfg") << false;
    QTest::newRow("float32 as primary") << QStringLiteral("float.cfg") << true;
}

// Fractions survive a save: each channel gets a factor and an offset that carry its values in
// whole numbers of the ASCII range, and every value reads back within half a step of it.
void tst_ComtradeWriter::fractionalValues()
{
    QFETCH(QString, record);
    QFETCH(bool, primary);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Written for each row, though the one with the text recording reads its fixture instead.
    writeFloatRecord(dir.path());
    CFGProperties m;
    const QString in = record.endsWith(QLatin1String(".txt")) ? fixture(record) : dir.filePath(record);
    QVERIFY2(load(m, in), qPrintable(m.errorString));
    const QString out = dir.filePath(QStringLiteral("out.cfg"));
    QString error;
    QVERIFY2(primary ? ComtradeWriter::writePrimary(m, out, {}, {}, &error)
                     : ComtradeWriter::writeSpan(m, out, m.times.first(), m.times.last(), {}, {}, &error),
        qPrintable(error));
    const QString &cfgName = out;
    const QString datName = dir.filePath(QStringLiteral("out.dat"));

    // Whole numbers within each channel's min and max, and those within the ASCII range.
    const QList<QByteArray> cfg = lines(cfgName);
    const QList<QByteArray> dat = lines(datName);
    QCOMPARE(dat.size(), m.sampleCount);
    for (int j = 0; j < m.analogCount; ++j) {
        // Fields 8 and 9 of an analog channel line are the smallest and largest code, after
        // number, name, phase, circuit, unit, a, b and skew.
        const QList<QByteArray> f = cfg.at(2 + j).split(',');
        const int minCode = f.at(8).toInt(), maxCode = f.at(9).toInt();
        QVERIFY(minCode >= -99999 && maxCode <= 99999);
        for (const QByteArray &line : dat) {
            bool whole = false;
            // A sample line starts with number and stamp, so channel j is at 2 + j. toInt rejects
            // a text such as "1.5" and sets whole to false, which is how a fraction in the file
            // would be found.
            const int code = line.split(',').at(2 + j).toInt(&whole);
            QVERIFY2(whole, line.constData());
            QVERIFY2(code >= minCode && code <= maxCode, line.constData());
        }
    }

    CFGProperties back;
    QVERIFY2(load(back, cfgName), qPrintable(back.errorString));
    QCOMPARE(back.analogCount, m.analogCount);
    QCOMPARE(back.times, m.times);
    for (int j = 0; j < m.analogCount; ++j) {
        // The source values are scaled to what the file should hold: by 200 for IA when saved as
        // primary, by 1 for channels already primary.
        const double ratio = primary ? m.toPrimary.at(j) : 1.0;
        // Factor a is the change in value from one code to the next, so rounding to the nearest
        // code is off by at most a / 2. The sign of a doesn't matter for that.
        const double halfStep = std::fabs(double(back.factorsA.at(j))) / 2;
        const QVector<float> original = m.analogChannels.at(j).values();
        const QVector<float> read = back.analogChannels.at(j).values();
        for (int i = 0; i < m.sampleCount; ++i) {
            const double want = double(original.at(i)) * ratio;
            const double got = double(read.at(i));
            // Half a step, and the float's own rounding of the value.
            QVERIFY2(std::fabs(got - want) <= halfStep + 1e-6 * std::fabs(want),
                qPrintable(QStringLiteral("channel %1, sample %2: %3 for %4 (step %5)")
                               .arg(j)
                               .arg(i)
                               .arg(got, 0, 'g', 9)
                               .arg(want, 0, 'g', 9)
                               .arg(2 * halfStep)));
        }
        // The step is what the range needs, not a whole unit of the value.
        const double range = double(m.analogChannels.at(j).maxValue() - m.analogChannels.at(j).minValue()) * ratio;
        // The limit for a range below 1 is that of a range of 1, a step of 0.00002. IN, with a
        // range of 3 million, may have steps of up to 60.
        QVERIFY2(2 * halfStep <= std::fmax(range, 1.0) / 50000, qPrintable(QString::number(2 * halfStep)));
    }
    if (record == QLatin1String("relay.txt")) {
        // 0.4, 0.8, 1.2 kV stay apart.
        const QVector<float> ub = back.analogChannels.at(1).values();
        // Rounded to whole units, these three would read 0, 1 and 1.
        QVERIFY(std::fabs(ub.at(1) - 0.4f) < 1e-4f);
        QVERIFY(std::fabs(ub.at(2) - 0.8f) < 1e-4f);
        QVERIFY(std::fabs(ub.at(3) - 1.2f) < 1e-4f);
    }
}

void tst_ComtradeWriter::writeFailure()
{
    QTemporaryDir dir;
    CFGProperties m;
    QVERIFY(load(m, fixture(QStringLiteral("sine1999.cfg"))));
    QString error;
    QVERIFY(
        !ComtradeWriter::writeSpan(m, dir.filePath(QStringLiteral("no/such/folder/x.cfg")), 0, 100, {}, {}, &error));
    // The message has to name the file, so the user can tell which save failed.
    QVERIFY2(error.contains(QLatin1String("x.cfg")), qPrintable(error));
    error.clear();
    QVERIFY(!ComtradeWriter::writePrimary(m, dir.filePath(QStringLiteral("no/such/y")), {}, {}, &error));
    QVERIFY(!error.isEmpty());

    // A folder in the way of the sample file: nothing is written, the old configuration stays.
    const QString cfg = dir.filePath(QStringLiteral("keep.cfg"));
    writeFile(cfg, "old");
    // A file can't take the place of a folder, so the sample file fails after a valid
    // configuration path was given. A writer that replaced the configuration first would lose
    // "old" here.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("keep.dat")));
    error.clear();
    QVERIFY(!ComtradeWriter::writeSpan(m, cfg, 0, 100, {}, {}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(cfg), QByteArray("old"));

    // Nothing loaded: refused.
    CFGProperties empty;
    // The refusal has to come before a file is created, which the next check confirms.
    QVERIFY(!ComtradeWriter::writeSpan(empty, dir.filePath(QStringLiteral("z.cfg")), 0, 1, {}, {}, &error));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("z.cfg"))));
}

// Room for the new sample file but not for its configuration: neither file of the old pair is replaced.
void tst_ComtradeWriter::fullDiskKeepsOldPair()
{
    FullDisk disk;
    if (!disk.isValid())
        QSKIP("No right to mount a small file system here");
    CFGProperties m;
    QVERIFY(load(m, fixture(QStringLiteral("sine1999.cfg"))));
    QTemporaryDir probe;
    QString error;
    // A trial save on an ordinary disk, just to learn how large the sample file gets.
    QVERIFY2(ComtradeWriter::writeSpan(m, probe.filePath(QStringLiteral("x.cfg")), 0, 100, {}, {}, &error),
        qPrintable(error));
    const qint64 page = 4096;
    // Rounds up to whole pages: 5000 bytes would take (5000 + 4095) / 4096 = 2 pages.
    const qint64 datPages = (QFileInfo(probe.filePath(QStringLiteral("x.dat"))).size() + page - 1) / page;

    const QString cfg = disk.filePath(QStringLiteral("x.cfg"));
    const QString dat = disk.filePath(QStringLiteral("x.dat"));
    writeFile(cfg, "old cfg");
    writeFile(dat, "old dat");
    // Comes after the old pair is written, so that pair already has its space. The room asked for
    // is just what the new sample file takes, which makes the configuration the file that fails.
    QVERIFY(disk.fill(datPages * page));
    QVERIFY(!ComtradeWriter::writeSpan(m, cfg, 0, 100, {}, {}, &error));
    QVERIFY2(error.contains(QLatin1String("No space left on device")), qPrintable(error));
    QCOMPARE(readAll(cfg), QByteArray("old cfg"));
    QCOMPARE(readAll(dat), QByteArray("old dat"));
    // Hidden files are counted as well, so a temporary file left behind by the failed save would
    // push the number above 3.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// Runs on a core application without widgets, so these tests need no display.
QTEST_GUILESS_MAIN(tst_ComtradeWriter)
#include "tst_comtradewriter.moc"
