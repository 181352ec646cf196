#include "testpaths.h"
#include "analogchannel.h"
#include "cfgproperties.h"
#include "phasorcalculator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

constexpr double Pi = 3.14159265358979323846;

AnalogChannel wave(int n, int count, double amplitude, double phase, float a)
{
    AnalogChannel ch;
    ch.factorA = a;
    for (int j = 0; j < count; ++j)
        ch.rawSamples.append(float(amplitude * std::cos(2 * Pi * j / n + phase)));
    return ch;
}

// Difference of two angles, folded into (-pi, pi].
double angleDiff(double x, double y)
{
    return std::remainder(x - y, 2 * Pi);
}

} // namespace

class tst_PhasorCalculator : public QObject
{
    Q_OBJECT

private slots:
    void steadyCosine_data();
    void steadyCosine();
    void recordEdges();
    void oddSamplesPerCycle();
    void degenerate();
    void offsetChangesNothing();
    void partsGiveOneCalculatorsValues_data();
    void partsGiveOneCalculatorsValues();
};

void tst_PhasorCalculator::steadyCosine_data()
{
    QTest::addColumn<double>("phase");
    QTest::addColumn<float>("a");
    QTest::addColumn<double>("rms");
    QTest::newRow("100 cos, a = 1") << 0.0 << 1.0f << 70.7107;
    QTest::newRow("100 cos, a = 0.5") << 0.0 << 0.5f << 35.3553;
    QTest::newRow("shifted by 60 degrees") << Pi / 3 << 1.0f << 70.7107;
    QTest::newRow("100 sin") << -Pi / 2 << 1.0f << 70.7107;
    QTest::newRow("shifted by 180 degrees") << Pi << 2.0f << 141.4214;
}

// 20 samples per cycle: inside the record every window holds a full cycle, the RMS is the
// steady value and the angle is the wave's phase at the window's first sample (k - 9).
void tst_PhasorCalculator::steadyCosine()
{
    QFETCH(double, phase);
    QFETCH(float, a);
    QFETCH(double, rms);
    const int count = 100;
    AnalogChannel ch = wave(20, count, 100.0, phase, a);
    PhasorCalculator calc(20);
    QVERIFY(calc.isValid());
    calc.compute(ch);
    QCOMPARE(ch.rmsValues.size(), count);
    QCOMPARE(ch.angles.size(), count);
    for (int k = 9; k <= count - 11; ++k) {
        QVERIFY2(std::fabs(ch.rmsValues.at(k) - rms) < 1e-3, qPrintable(QString::number(ch.rmsValues.at(k))));
        const double expected = phase + 2 * Pi * (k - 9) / 20;
        QVERIFY2(std::fabs(angleDiff(ch.angles.at(k), expected)) < 1e-5,
            qPrintable(QStringLiteral("k %1: %2 against %3").arg(k).arg(ch.angles.at(k)).arg(expected)));
        QVERIFY(ch.angles.at(k) > -Pi - 1e-6 && ch.angles.at(k) <= Pi + 1e-6);
    }
    // The angles step by 18 degrees, so the largest parts come within cos(9 degrees) of the RMS.
    QVERIFY(ch.maxReal <= rms + 1e-3 && ch.maxReal >= 0.98 * rms);
    QVERIFY(ch.maxImag <= rms + 1e-3 && ch.maxImag >= 0.98 * rms);
}

// At the ends the window reaches past the record and holds zeros: the RMS is below the steady one.
void tst_PhasorCalculator::recordEdges()
{
    AnalogChannel ch = wave(20, 60, 100.0, 0.0, 1.0f);
    PhasorCalculator(20).compute(ch);
    QVERIFY(ch.rmsValues.at(0) < 70.0f);
    QVERIFY(ch.rmsValues.at(0) > 10.0f);
    QVERIFY(ch.rmsValues.at(59) < 70.0f);
    QVERIFY(std::fabs(ch.rmsValues.at(49) - 70.7107f) < 1e-3);
    QVERIFY(ch.rmsValues.at(50) < 70.0f);
    // The window of sample 0 holds samples 0 to 10 only: check the bin by hand.
    double re = 0, im = 0;
    for (int t = 9; t < 20; ++t) {
        const double x = 100.0 * std::cos(2 * Pi * (t - 9) / 20);
        re += double(float(x)) * std::cos(2 * Pi * t / 20);
        im -= double(float(x)) * std::sin(2 * Pi * t / 20);
    }
    QVERIFY(std::fabs(ch.rmsValues.at(0) - std::hypot(re, im) / 10 / std::sqrt(2.0)) < 1e-3);
    QVERIFY(std::fabs(angleDiff(ch.angles.at(0), std::atan2(im, re))) < 1e-5);
}

// 60 Hz at 1000 samples per second rounds to 17: the window then holds a full 17 samples.
void tst_PhasorCalculator::oddSamplesPerCycle()
{
    AnalogChannel ch = wave(17, 80, 100.0, 0.3, 1.0f);
    PhasorCalculator(17).compute(ch);
    QCOMPARE(ch.rmsValues.size(), 80);
    for (int k = 8; k <= 80 - 9; ++k) {
        QVERIFY2(std::fabs(ch.rmsValues.at(k) - 70.7107f) < 1e-3, qPrintable(QString::number(ch.rmsValues.at(k))));
        QVERIFY(std::fabs(angleDiff(ch.angles.at(k), 0.3 + 2 * Pi * (k - 8) / 17)) < 1e-5);
    }
}

void tst_PhasorCalculator::degenerate()
{
    // All zeros: RMS 0 and angle 0 everywhere.
    AnalogChannel zeros;
    zeros.rawSamples.fill(0.0f, 30);
    PhasorCalculator(20).compute(zeros);
    QCOMPARE(zeros.rmsValues, QVector<float>(30, 0.0f));
    QCOMPARE(zeros.angles, QVector<float>(30, 0.0f));
    QCOMPARE(zeros.maxReal, 0.0f);

    // No samples: nothing, no failure.
    AnalogChannel empty;
    PhasorCalculator(20).compute(empty);
    QVERIFY(empty.rmsValues.isEmpty());

    // No usable cycle: zeros, one per sample.
    for (int n : {-3, 0, 1, PhasorCalculator::MaxSamplesPerCycle + 1, 100000000}) {
        AnalogChannel ch = wave(20, 25, 100.0, 0.0, 1.0f);
        PhasorCalculator calc(n);
        QVERIFY(!calc.isValid());
        calc.compute(ch);
        QCOMPARE(ch.rmsValues, QVector<float>(25, 0.0f));
        QCOMPARE(ch.angles.size(), 25);
    }
}

// The offset b shifts the scaled values but not the phasor; a scales it.
void tst_PhasorCalculator::offsetChangesNothing()
{
    QFile f(kxTestData("/records/sine1999.cfg"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray cfg = f.readAll();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    cfg.replace("2,UA,A,Line 1,kV,1,0,", "2,UA,A,Line 1,kV,1,1000,");
    QFile out(dir.filePath(QStringLiteral("b.cfg")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(cfg);
    out.close();
    QVERIFY(QFile::copy(kxTestData("/records/sine1999.dat"), dir.filePath(QStringLiteral("b.dat"))));

    CFGProperties plain, shifted;
    plain.path = kxTestData("/records/sine1999.cfg");
    plain.init();
    shifted.path = dir.filePath(QStringLiteral("b.cfg"));
    shifted.init();
    QVERIFY2(plain.loaded && shifted.loaded, qPrintable(plain.errorString + shifted.errorString));
    plain.ensurePhasors();
    shifted.ensurePhasors();
    QCOMPARE(shifted.analogChannels.at(1).values().at(0), 1000.0f);
    QCOMPARE(shifted.analogChannels.at(1).rmsValues, plain.analogChannels.at(1).rmsValues);
    QCOMPARE(shifted.analogChannels.at(1).angles, plain.analogChannels.at(1).angles);
    // IA has a = 0.01: 100 * cos gives an RMS of 0.7071 (the record's raw values are rounded).
    QVERIFY(std::fabs(plain.analogChannels.at(0).rmsValues.at(30) - 0.70711f) < 2e-3);
}

void tst_PhasorCalculator::partsGiveOneCalculatorsValues_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("parts");
    QTest::newRow("one part") << 40000 << 20 << 1;
    QTest::newRow("two parts") << 40000 << 20 << 2;
    QTest::newRow("uneven parts") << 40001 << 17 << 3;
    QTest::newRow("more parts than allowed") << 40000 << 24 << 64;
    QTest::newRow("all processors") << 100003 << 20 << 0;
    QTest::newRow("no usable cycle") << 40000 << 1 << 4;
}

// A channel shared out among processors gets the values one calculator gives, to the bit, and
// the same maxima; what the lists held before stays in front.
void tst_PhasorCalculator::partsGiveOneCalculatorsValues()
{
    QFETCH(int, count);
    QFETCH(int, n);
    QFETCH(int, parts);
    AnalogChannel ch = wave(n < 2 ? 20 : n, count, 150.0, 0.4, 0.5f);
    // A fault in the middle, a step and a stretch that is not a number.
    for (int j = count / 3; j < count / 3 + 200; ++j)
        ch.rawSamples[j] = float(ch.rawSamples[j] * 4.0f + 30.0f);
    ch.rawSamples[count / 2] = std::nanf("");
    ch.angles = {1.5f};
    ch.rmsValues = {2.5f};
    AnalogChannel alone = ch;
    PhasorCalculator(n).compute(alone);
    PhasorCalculator::computeInParts(ch, n, parts);
    QCOMPARE(ch.rmsValues.size(), count + 1);
    QCOMPARE(ch.angles.first(), 1.5f);
    const size_t bytes = sizeof(float) * size_t(count + 1);
    QVERIFY(std::memcmp(ch.rmsValues.constData(), alone.rmsValues.constData(), bytes) == 0);
    QVERIFY(std::memcmp(ch.angles.constData(), alone.angles.constData(), bytes) == 0);
    QCOMPARE(ch.maxReal, alone.maxReal);
    QCOMPARE(ch.maxImag, alone.maxImag);
}

QTEST_GUILESS_MAIN(tst_PhasorCalculator)
#include "tst_phasorcalculator.moc"
