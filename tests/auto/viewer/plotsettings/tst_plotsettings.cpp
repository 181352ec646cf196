/*
 * Checks the arithmetic of an axis window: rounding its bounds to whole tick steps and scrolling
 * it. No plot is needed, since the functions work on plain numbers. The constructor takes minimum,
 * maximum and tick count for the time axis first, then the same three for the value axis.
 */
#include "plotsettings.h"

#include <QtTest>

#include <cmath>
#include <limits>

class tst_PlotSettings : public QObject
{
    Q_OBJECT

private slots:
    void adjustAxis_data();
    void adjustAxis();
    void scroll();
    void adjustBoth();
};

void tst_PlotSettings::adjustAxis_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("newMin");
    QTest::addColumn<double>("newMax");
    QTest::addColumn<double>("ticks");
    // Both bounds move outwards to multiples of the step: 12.3 to 57.9 at step 10 becomes 10 to
    // 60, which makes 5 ticks.
    QTest::newRow("0..1000: step 100") << 0.0 << 1000.0 << 0.0 << 1000.0 << 10.0;
    QTest::newRow("0..33: step 5") << 0.0 << 33.0 << 0.0 << 35.0 << 7.0;
    QTest::newRow("0..14: step 3") << 0.0 << 14.0 << 0.0 << 15.0 << 5.0;
    QTest::newRow("12.3..57.9: step 10") << 12.3 << 57.9 << 10.0 << 60.0 << 5.0;
    QTest::newRow("-3..3: step 1") << -3.0 << 3.0 << -3.0 << 3.0 << 6.0;
    QTest::newRow("0..0.3: step 0.05") << 0.0 << 0.3 << 0.0 << 0.3 << 6.0;
    // No width: widened around the value first (by a tenth of it, at least by 1).
    QTest::newRow("zero span at 0") << 0.0 << 0.0 << -1.2 << 1.2 << 8.0;
    QTest::newRow("zero span at 5") << 5.0 << 5.0 << 3.9 << 6.0 << 7.0;
    // A tenth of 1000 widens the range to 900 to 1100; at step 30 the upper end then moves on to
    // 1110.
    QTest::newRow("zero span at 1000") << 1000.0 << 1000.0 << 900.0 << 1110.0 << 7.0;
    QTest::newRow("reversed") << 3.0 << 1.0 << 0.9 << 3.0 << 7.0;
    QTest::newRow("not a number") << std::nan("") << std::nan("") << -1.2 << 1.2 << 8.0;
}

void tst_PlotSettings::adjustAxis()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, newMin);
    QFETCH(double, newMax);
    QFETCH(double, ticks);
    double numTicks = 0;
    PlotSettings::adjustAxis(min, max, numTicks);
    // qFuzzyCompare is of no use when one side is 0, as many of the bounds here are, so both sides
    // are raised by 1.
    QVERIFY2(qFuzzyCompare(1.0 + min, 1.0 + newMin), qPrintable(QString::number(min)));
    QVERIFY2(qFuzzyCompare(1.0 + max, 1.0 + newMax), qPrintable(QString::number(max)));
    QCOMPARE(numTicks, ticks);
    QVERIFY(numTicks >= 4);
}

void tst_PlotSettings::scroll()
{
    PlotSettings s(0, 100, 10, -5, 5, 10);
    // Only the value range moves, by one tick step.
    s.scroll(-100, 1);
    QCOMPARE(s.minX, 0.0);
    QCOMPARE(s.maxX, 100.0);
    QCOMPARE(s.minY, -4.0);
    QCOMPARE(s.maxY, 6.0);
    // The time window starts at 3 tick steps after time 0; its length stays.
    s.scroll(3, -100);
    QCOMPARE(s.minX, 30.0);
    QCOMPARE(s.maxX, 130.0);
    QCOMPARE(s.minY, -4.0);
    // The time position is absolute, so repeating the call changes nothing.
    s.scroll(3, -100);
    QCOMPARE(s.minX, 30.0);
    // No ticks: nothing moves (no step of infinite length).
    PlotSettings none(10, 20, 0, 0, 1, 0);
    none.scroll(2, 2);
    // With a step of 0 the start falls on 0, while the length of 10 is kept.
    QCOMPARE(none.minX, 0.0);
    QCOMPARE(none.maxX, 10.0);
    QCOMPARE(none.minY, 0.0);
}

void tst_PlotSettings::adjustBoth()
{
    // Both tick counts start at 0 and are filled in by adjust.
    PlotSettings s(0, 14, 0, 12.3, 57.9, 0);
    s.adjust();
    QCOMPARE(s.maxX, 15.0);
    QCOMPARE(s.numXTicks, 5.0);
    QCOMPARE(s.minY, 10.0);
    QCOMPARE(s.numYTicks, 5.0);
}

// Runs without an application object, as no widget or event loop is involved.
QTEST_APPLESS_MAIN(tst_PlotSettings)
#include "tst_plotsettings.moc"
