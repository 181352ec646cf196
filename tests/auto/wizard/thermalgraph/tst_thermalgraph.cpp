#include "../motortest.h"

#include "wizard/thermalcurves.h"
#include "wizard/thermalgraph.h"
#include "wizard/thermalwizview.h"

#include <QChart>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>
#include <QtTest>

#include <cmath>

#include <memory>

using namespace QtCharts;

namespace {

QList<QLineSeries *> series(ThermalGraph *graph)
{
    QList<QLineSeries *> found;
    for (QAbstractSeries *s : graph->chart()->series())
        found << qobject_cast<QLineSeries *>(s);
    return found;
}

// The series by their colours, in drawing order; a dashed one is marked with a "-".
QStringList colours(ThermalGraph *graph)
{
    QStringList names;
    for (QLineSeries *s : series(graph)) {
        const QColor c = s->pen().color();
        names << QStringLiteral("%1,%2,%3%4")
                     .arg(c.red())
                     .arg(c.green())
                     .arg(c.blue())
                     .arg(s->pen().style() == Qt::DashLine ? QStringLiteral("-") : QString());
    }
    return names;
}

// The drawn series of one colour, in drawing order.
QList<QLineSeries *> ofColour(ThermalGraph *graph, const QColor &colour)
{
    QList<QLineSeries *> found;
    for (QLineSeries *s : series(graph)) {
        if (s->pen().color() == colour)
            found << s;
    }
    return found;
}

// The points as read in single precision.
bool near(const QVector<QPointF> &actual, const QVector<QPointF> &expected)
{
    if (actual.size() != expected.size())
        return false;
    for (int i = 0; i < actual.size(); ++i) {
        if (qAbs(actual.at(i).x() - expected.at(i).x()) > 1e-5 || qAbs(actual.at(i).y() - expected.at(i).y()) > 1e-4)
            return false;
    }
    return true;
}

const QColor Cold(20, 20, 255);
const QColor Hot(255, 20, 20);
const QColor WaterCooled(100, 20, 255);
const QColor LightTarget(150, 150, 150);
const QColor DarkTarget(50, 50, 50);

const QString ColdTarget = "150,150,150";
const QString ColdCurve = "20,20,255";
const QString HotTarget = "50,50,50";
const QString HotCurve = "255,20,20";
const QString Water = "100,20,255";
const QString Operating = "0,0,0-";

} // namespace

class tst_ThermalGraph : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<motortest::MotorWizard> m_wizard;

    ThermalGraph *graph() { return m_wizard->view.graph(); }
    // Sets the values as the model takes them and draws again.
    void draw(const QStringList &settings)
    {
        for (const QString &setting : settings) {
            const QStringList pair = setting.split('=');
            m_wizard->model.updateValue(pair.at(0), pair.at(1));
        }
        m_wizard->view.updateGraph();
    }

private slots:
    void init() { m_wizard = std::make_unique<motortest::MotorWizard>(); }
    void cleanup() { m_wizard.reset(); }

    void chartHasItsAxes()
    {
        ThermalGraph g;
        QCOMPARE(g.chart()->title(), QStringLiteral("Thermal curve"));
        QVERIFY(!g.chart()->legend()->isVisible());
        QCOMPARE(g.currentAxis()->titleText(), QStringLiteral("I / In"));
        QCOMPARE(g.currentAxis()->labelFormat(), QStringLiteral("%i"));
        QCOMPARE(g.currentAxis()->minorTickCount(), 9);
        QCOMPARE(g.currentAxis()->alignment(), Qt::AlignBottom);
        QCOMPARE(g.timeAxis()->titleText(), QStringLiteral("Time [s]"));
        QCOMPARE(g.timeAxis()->base(), 10.0);
        QCOMPARE(g.timeAxis()->minorTickCount(), 7);
        QCOMPARE(g.timeAxis()->alignment(), Qt::AlignLeft);
        QCOMPARE(g.timeAxis()->gridLineColor(), QColor(Qt::black));
        QCOMPARE(g.timeAxis()->minorGridLineColor(), QColor(100, 100, 100));
        QCOMPARE(g.timeAxis()->min(), 1.0);
        QCOMPARE(g.timeAxis()->max(), 10000.0);
        // Every curve hangs on both axes.
        g.addCurve({{2, 100}, {3, 50}}, QPen(Qt::red));
        QCOMPARE(g.chart()->series().first()->attachedAxes(), (QList<QAbstractAxis *> {g.currentAxis(), g.timeAxis()}));
        g.clearCurves();
        QVERIFY(g.chart()->series().isEmpty());
    }

    void timeAxisFollowsTheScaleChoice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<double>("maximum");
        QTest::newRow("1k") << "0" << 1000.0;
        QTest::newRow("10k") << "1" << 10000.0;
        QTest::newRow("100k") << "2" << 100000.0;
        QTest::newRow("unexpected") << "7" << 100000.0;
    }

    void timeAxisFollowsTheScaleChoice()
    {
        QFETCH(QString, choice);
        QFETCH(double, maximum);
        // A value no entry would give, as a wizard file may hold it.
        m_wizard->params()["WIZ3_MAXT"].value = choice;
        m_wizard->view.updateGraph();
        QCOMPARE(graph()->timeAxis()->min(), 1.0);
        QCOMPARE(graph()->timeAxis()->max(), maximum);
    }

    void currentAxisEndsOneAboveTheCurveCurrent()
    {
        draw({"MST1_MAXLRC=7.15"});
        QCOMPARE(graph()->currentAxis()->min(), 1.0);
        QVERIFY(qAbs(graph()->currentAxis()->max() - 8.15) < 1e-5);
    }

    // The labelled ticks stand on whole multiples of In (1, 2, ... not 1, 2.79, 4.58 ...).
    void currentTicksOnWholeNumbers_data()
    {
        QTest::addColumn<QString>("maxLockedRotor");
        QTest::addColumn<double>("interval");
        QTest::newRow("7.15: up to 8.15") << "7.15" << 1.0;
        QTest::newRow("9: up to 10") << "9" << 1.0;
        QTest::newRow("13: up to 14") << "13" << 2.0;
        QTest::newRow("40: up to 41") << "40" << 5.0;
    }
    void currentTicksOnWholeNumbers()
    {
        QFETCH(QString, maxLockedRotor);
        QFETCH(double, interval);
        draw({"MST1_MAXLRC=" + maxLockedRotor});
        QCOMPARE(graph()->currentAxis()->tickType(), QValueAxis::TicksDynamic);
        QCOMPARE(graph()->currentAxis()->tickAnchor(), 0.0);
        QCOMPARE(graph()->currentAxis()->tickInterval(), interval);
    }

    // The hot curves start where the calculation of a hot motor starts: at the hot limit. The 1.5 MW motor
    // of the tables (k 1.00, hot time constant 6 min, hot limit 80 %, trip at 100 %), worked by hand at
    // 6 x In: t = 360 s x ln((36 - 0.80) / (36 - 1.00)) = 2.0513 s (from an empty memory it would be
    // 360 s x ln(36 / 35) = 10.14 s). The hot locked-rotor line with 6 x In for 4 s: 36 x 4 / 36 x (100 - 80) %
    // = 0.8 s at 6 x In, the cold one 36 x 5 / 36 = 5 s.
    void hotCurvesStartAtTheHotLimit_data()
    {
        QTest::addColumn<QString>("adaptation");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("series"); // of that colour, in drawing order
        QTest::addColumn<double>("at6");
        QTest::newRow("hot thermal curve") << "0" << Hot << 0 << 2.0513;
        QTest::newRow("cold thermal curve") << "0" << Cold << 0 << 360.0 * 8.8 / 6.0 * std::log(36.0 / 35.0);
        QTest::newRow("hot locked-rotor line") << "1" << Hot << 1 << 0.8;
        QTest::newRow("cold locked-rotor line") << "1" << Cold << 1 << 5.0;
    }
    void hotCurvesStartAtTheHotLimit()
    {
        QFETCH(QString, adaptation);
        QFETCH(QColor, colour);
        QFETCH(int, series);
        QFETCH(double, at6);
        draw({"TOLM1_TCONST=1", "MST1_CURIN=" + adaptation, "MST1_MAXLRC=7.15", "MST1_LRCNOM=6"});
        const QList<QLineSeries *> drawn = ofColour(graph(), colour);
        QVERIFY(drawn.size() > series);
        const QVector<QPointF> points = drawn.at(series)->pointsVector();
        QVERIFY(!points.isEmpty());
        double y = qQNaN();
        if (points.size() == 2) {
            // A locked-rotor line, I^2 t constant between its two ends.
            const QPointF end = points.first();
            y = end.y() * end.x() * end.x() / 36.0;
        } else {
            for (const QPointF &p : points) {
                if (qAbs(p.x() - 6.0) < 0.005)
                    y = p.y();
            }
        }
        QVERIFY2(
            qAbs(y - at6) < 0.01 * qMax(1.0, at6), qPrintable(QStringLiteral("%1 s, by hand %2 s").arg(y).arg(at6)));
    }

    void defaultsDrawTheirCurves()
    {
        // I² curve, multiple time constants, no curve adaptation, targets shown; the operating point of 226.9 s.
        QCOMPARE(colours(graph()), (QStringList {ColdTarget, ColdCurve, HotTarget, HotCurve, Operating}));
        for (QLineSeries *s : series(graph())) {
            QCOMPARE(s->pen().width(), 2);
            QCOMPARE(s->pen().capStyle(), Qt::SquareCap);
            QCOMPARE(s->pen().joinStyle(), Qt::BevelJoin);
            QCOMPARE(s->attachedAxes().size(), 2);
        }
        QLineSeries *cold = ofColour(graph(), Cold).first();
        // From the pick-up 1.05 up to 7.15 in steps of 0.01, summed in single precision: the last sum lands just
        // above 7.15 and is not drawn.
        QCOMPARE(cold->count(), 610);
        QVERIFY(qAbs(cold->at(0).x() - 1.05) < 1e-6);
        const double last = cold->at(cold->count() - 1).x();
        QVERIFY(last <= double(7.15f) && last + 0.01 > double(7.15f));
        // 60 × 8.8 min × ln(x² / (x² − 1)) at x = 1.05.
        QVERIFY(qAbs(cold->at(0).y() - 60 * 8.8 * std::log(1.1025 / 0.1025)) < 0.01);
        const QVector<QPointF> operating = series(graph()).last()->pointsVector();
        QVERIFY(near(operating, {{1.64, 1}, {1.64, 226.9}}));
        const QVector<QPointF> target = ofColour(graph(), LightTarget).first()->pointsVector();
        QVERIFY(near(target, {{1.35, 1000}, {1.75, 400}, {2.25, 200}, {3.25, 85}, {3.85, 56}}));
    }

    void curvesTableOrderAndColours_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("adaptation, multiple") << QStringList {"MST1_CURIN=1"}
                                              << QStringList {ColdTarget, ColdCurve, ColdCurve, HotTarget, HotCurve,
                                                     HotCurve, ColdTarget, ColdTarget, HotTarget, HotTarget, Operating};
        QTest::newRow("adaptation, single") << QStringList {"MST1_CURIN=1",
            "TOLM1_TCONST=0"} << QStringList {ColdTarget, ColdCurve, ColdCurve, ColdTarget, ColdTarget, Operating};
        QTest::newRow("targets hidden") << QStringList {"MST1_CURIN=1", "WIZ3_ENGVAL=0"}
                                        << QStringList {ColdCurve, ColdCurve, HotCurve, HotCurve, Operating};
        // No thermal curves and no hot targets, even with multiple time constants; the cold acceleration and
        // stall targets stay.
        QTest::newRow("water cooled, adaptation") << QStringList {"WIZ3_CURVESEL=1", "MST1_CURIN=1"}
                                                  << QStringList {ColdTarget, Water, ColdTarget, ColdTarget, Operating};
        QTest::newRow("water cooled") << QStringList {"WIZ3_CURVESEL=1"} << QStringList {ColdTarget, Water, Operating};
    }

    void curvesTableOrderAndColours()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, expected);
        draw(settings);
        QCOMPARE(colours(graph()), expected);
    }

    void pickupAboveTheCurveCurrentLeavesTheCurveEmpty_data()
    {
        QTest::addColumn<QString>("adaptation");
        QTest::newRow("without adaptation") << "0";
        QTest::newRow("with adaptation") << "1";
    }

    void pickupAboveTheCurveCurrentLeavesTheCurveEmpty()
    {
        QFETCH(QString, adaptation);
        draw({"MST1_CURIN=" + adaptation, "MST1_MAXLRC=7.15", "TOLM1_IN=8"});
        const QList<QLineSeries *> cold = ofColour(graph(), Cold);
        // The series is there, empty; no locked-rotor line.
        QCOMPARE(cold.size(), 1);
        QCOMPARE(cold.first()->count(), 0);
        QCOMPARE(ofColour(graph(), Hot).size(), 1);
        QCOMPARE(ofColour(graph(), Hot).first()->count(), 0);
    }

    void adaptationFromAboveTheLockedRotorCurrentDrawsOnlyTheLine()
    {
        draw({"MST1_CURIN=1", "MST1_MINLRC=4.10", "TOLM1_IN=4.50", "MST1_LRCNOM=6", "MST1_SSTC=5"});
        const QList<QLineSeries *> cold = ofColour(graph(), Cold);
        QCOMPARE(cold.size(), 2);
        QCOMPARE(cold.at(0)->count(), 0);
        QCOMPARE(cold.at(1)->count(), 2);
        // ILR² × ts / I² at the minimum locked-rotor current and at the curve's end.
        QCOMPARE(cold.at(1)->at(0).x(), double(4.1f));
        QVERIFY(qAbs(cold.at(1)->at(0).y() - 36.0 * 5 / (4.1 * 4.1)) < 1e-4);
        QCOMPARE(cold.at(1)->at(1).x(), double(7.15f));
        QVERIFY(qAbs(cold.at(1)->at(1).y() - 36.0 * 5 / (7.15 * 7.15)) < 1e-4);
    }

    void adaptationHandsOverAtTheLockedRotorCurrent()
    {
        draw({"MST1_CURIN=1"});
        const QList<QLineSeries *> cold = ofColour(graph(), Cold);
        QCOMPARE(cold.size(), 2);
        // 1.05 up to the last step below 4.10.
        QVERIFY(cold.at(0)->at(cold.at(0)->count() - 1).x() < 4.1);
        QVERIFY(cold.at(0)->at(cold.at(0)->count() - 1).x() > 4.08);
        QCOMPARE(cold.at(1)->at(0).x(), double(4.1f));
    }

    void curveCurrentBelowTheLockedRotorCurrentEndsTheCurve()
    {
        draw({"MST1_CURIN=1", "MST1_MINLRC=9", "MST1_MAXLRC=5"});
        const QList<QLineSeries *> cold = ofColour(graph(), Cold);
        QCOMPARE(cold.size(), 1);
        QVERIFY(cold.first()->count() > 0);
        QVERIFY(cold.first()->at(cold.first()->count() - 1).x() <= 5.0);
        QCOMPARE(ofColour(graph(), Hot).size(), 1);
    }

    // The logarithm is not finite at or below the service factor: no point there, and none of the curve's
    // points is anything but finite.
    void currentsAtOrBelowTheServiceFactorGiveNoPoints_data()
    {
        QTest::addColumn<QString>("pickup");
        QTest::addColumn<QString>("k");
        QTest::newRow("pick-up at k") << "1.00"
                                      << "1.00";
        QTest::newRow("pick-up below k") << "1.05"
                                         << "2.00";
    }

    void currentsAtOrBelowTheServiceFactorGiveNoPoints()
    {
        QFETCH(QString, pickup);
        QFETCH(QString, k);
        draw({"TOLM1_IN=" + pickup, "MST1_KSF=" + k});
        for (QLineSeries *s : ofColour(graph(), Cold) + ofColour(graph(), Hot)) {
            QVERIFY(s->count() > 0);
            QVERIFY(s->at(0).x() > k.toDouble());
            for (const QPointF &p : s->pointsVector())
                QVERIFY(qIsFinite(p.y()) && p.y() > 0);
        }
    }

    // Where x^B is 1 the water-cooled time divides by zero; the point is left out.
    void waterCooledCurveLeavesOutTheInfinitePoint()
    {
        draw({"WIZ3_CURVESEL=1", "TOLM1_IN=1.00"});
        QLineSeries *water = ofColour(graph(), WaterCooled).first();
        QVERIFY(water->count() > 0);
        QVERIFY(water->at(0).x() > 1.0);
        for (const QPointF &p : water->pointsVector())
            QVERIFY(qIsFinite(p.y()) && p.y() > 0);
        // K + (K × A + 1) / (x^B − 1) at x = 1.01.
        const double expected = 2.7 + (2.7 * 200 + 1) / (std::pow(double(1.01f), 7.0) - 1);
        QVERIFY(qAbs(water->at(0).y() / expected - 1) < 1e-4);
    }

    void noTripTimeDrawsNoOperatingLine()
    {
        m_wizard->params()["WIZ3_TTRIP"].value = "0.0";
        m_wizard->view.updateGraph();
        QVERIFY(!colours(graph()).contains(Operating));
        // Below the pick-up the calculation gives 0 as well.
        draw({"WIZ3_INJECTED_I=100"});
        m_wizard->view.calculateValues();
        m_wizard->view.updateGraph();
        QCOMPARE(m_wizard->value("WIZ3_TTRIP"), QStringLiteral("0.0"));
        QVERIFY(!colours(graph()).contains(Operating));
    }

    // The sweep ends however the map was set: a curve current no table allows does not run away.
    void sweepIsBounded()
    {
        m_wizard->params()["MST1_MAXLRC"].value = "1e30";
        m_wizard->params()["TOLM1_IN"].value = "1.05";
        const ThermalCurves::Plot plot = ThermalCurves::compute(m_wizard->params());
        for (const ThermalCurves::Curve &curve : plot.curves)
            QVERIFY(curve.points.size() <= ThermalCurves::MaxSweepPoints);
        m_wizard->params()["TOLM1_IN"].value = "-inf";
        for (const ThermalCurves::Curve &curve : ThermalCurves::compute(m_wizard->params()).curves)
            QVERIFY(curve.points.size() <= ThermalCurves::MaxSweepPoints);
    }
};

QTEST_MAIN(tst_ThermalGraph)
#include "tst_thermalgraph.moc"
