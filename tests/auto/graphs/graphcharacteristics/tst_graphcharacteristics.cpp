// The protection characteristics of the first-generation graph: the calculations of the biased
// differential, the synchro-check window and angle, the time characteristic and the point-defined
// time characteristic, hand-worked; a few pixel probes of the drawings and the order of their
// pictures, on the graph relay of tests/data/graphs/.

#include "../graphstest.h"

#include "graphs/graph.h"
#include "graphs/graphcharacteristics.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using graphstest::GraphHost;
using namespace GraphCharacteristics;

namespace {

const float Inf = std::numeric_limits<float>::infinity();

GraphGeometry::Layout plot250()
{
    return GraphGeometry::Layout();
}

bool paintedNear(const QGraphicsPixmapItem *item, const QPointF &at, int radius = 2)
{
    if (!item)
        return false;
    const QImage image = item->pixmap().toImage();
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = at.toPoint() + QPoint(dx, dy);
            if (image.rect().contains(p) && qAlpha(image.pixel(p)) != 0)
                return true;
        }
    }
    return false;
}

TimeSettings timeSettings(int type, int delaytype, float dt, int series, int curve, float k, float A = 0, float B = 0,
    float C = 0, float c = 0)
{
    TimeSettings s;
    s.type = type;
    s.delaytype = delaytype;
    s.DT = dt;
    s.delayser = series;
    s.iec = curve;
    s.ieee = curve;
    s.k = k;
    s.A = A;
    s.B = B;
    s.C = C;
    s.c = c;
    return s;
}

} // namespace

Q_DECLARE_METATYPE(GraphCharacteristics::TimeSettings)
Q_DECLARE_METATYPE(QList<QList<float>>)

class tst_GraphCharacteristics : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<GraphHost> m_host;
    std::vector<std::unique_ptr<QWidget>> m_widgets;

    std::shared_ptr<GraphStruct> graph(const char *key) { return graphstest::graphNamed(*m_host, key); }
    Graph *make(std::shared_ptr<GraphStruct> d)
    {
        auto *g = new Graph;
        m_widgets.emplace_back(g);
        g->setMainWindow(m_host.get(), &m_host->theme);
        g->setGraphStruct(std::move(d), GraphColor());
        return g;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        m_host = graphstest::graphHost(m_dir.path());
        QVERIFY(m_host);
    }
    void cleanup()
    {
        m_widgets.clear();
        m_host.reset();
    }

    // ---- Time characteristic ----

    void timeCurves_data()
    {
        QTest::addColumn<TimeSettings>("settings");
        QTest::addColumn<int>("multiple");
        QTest::addColumn<float>("time");
        QTest::addColumn<float>("tmax");
        QTest::newRow("DT 0.5 at 2") << timeSettings(1, 0, 0.5f, 0, 0, 0) << 2 << 0.5f << 0.6f;
        QTest::newRow("DT 0.5 at 40") << timeSettings(1, 0, 0.5f, 0, 0, 0) << 40 << 0.5f << 0.6f;
        QTest::newRow("DT 0.01") << timeSettings(1, 0, 0.01f, 0, 0, 0) << 2 << 0.0f << 0.012f;
        QTest::newRow("IEC 0, k 1") << timeSettings(1, 1, 0, 0, 0, 1) << 2 << 10.029f << 12.035f;
        QTest::newRow("IEC 2, k 0.5, M 4") << timeSettings(1, 1, 0, 0, 2, 0.5f) << 4 << 2.25f << -1.0f;
        QTest::newRow("IEC 1, M 5") << timeSettings(1, 1, 0, 0, 1, 1) << 5 << 3.333f << -1.0f;
        QTest::newRow("IEC 4 as curve 0") << timeSettings(1, 1, 0, 0, 4, 1, 0.14f, 0.02f) << 2 << 10.029f << 12.035f;
        QTest::newRow("IEEE 4, M 2") << timeSettings(1, 1, 0, 1, 4, 1) << 2 << 7.028f << -1.0f;
        QTest::newRow("IEEE 1, M 3") << timeSettings(1, 1, 0, 1, 1, 1) << 3 << 4.281f << -1.0f;
        QTest::newRow("other series") << timeSettings(1, 1, 0, 7, 0, 1) << 2 << 10.029f << 12.035f;
        QTest::newRow("type 2, k 1, c 1, M 1") << timeSettings(2, 1, 0, 0, 0, 1, 0, 0, 0, 1) << 1 << 0.98f << 1.176f;
        QTest::newRow("type 2, DT 0.02") << timeSettings(2, 0, 0.02f, 0, 0, 0) << 7 << 0.02f << 0.024f;
        QTest::newRow("type 2, DT 0.021") << timeSettings(2, 0, 0.021f, 0, 0, 0) << 7 << 0.001f << 0.012f;
        QTest::newRow("type 3") << timeSettings(3, 1, 5, 0, 0, 1) << 4 << 0.0f << 0.012f;
    }
    void timeCurves()
    {
        QFETCH(TimeSettings, settings);
        QFETCH(int, multiple);
        QFETCH(float, time);
        QFETCH(float, tmax);
        const TimeCurve curve = timeCurve(settings);
        // Each time at its own multiple.
        QVERIFY(!curve.runs.isEmpty());
        bool found = false;
        for (const QPointF &p : curve.runs.first()) {
            if (p.x() == double(multiple)) {
                QVERIFY2(qAbs(p.y() - double(time)) < 0.001, qPrintable(QString::number(p.y())));
                found = true;
            }
        }
        QVERIFY(found);
        if (tmax >= 0)
            QVERIFY2(qAbs(curve.Tmax - tmax) < 0.001f, qPrintable(QString::number(double(curve.Tmax))));
    }

    // Every time belongs to its own multiple, over the whole range of 1 ... 40: a definite time
    // from the pick-up on, an inverse curve from where it comes into the plot (it is infinite at
    // the pick-up), each drawn point on the standard formula.
    void curveOverTheWholeRange()
    {
        // Definite time: flat from 1 to 40.
        const TimeCurve dt = timeCurve(timeSettings(1, 0, 0.3f, 0, 0, 0));
        QCOMPARE(dt.runs.size(), 1);
        QCOMPARE(dt.runs.first().first(), QPointF(1.0, double(0.3f)));
        QCOMPARE(dt.runs.first().last(), QPointF(40.0, double(0.3f)));
        // IEC extremely inverse, k = 1: t = 80 / (M^2 - 1).
        const TimeCurve ei = timeCurve(timeSettings(1, 1, 0, 0, 1, 1));
        QCOMPARE(ei.runs.size(), 1);
        const QList<QPointF> run = ei.runs.first();
        QCOMPARE(run.last().x(), 40.0);
        QVERIFY(run.first().x() > 1.0 && run.first().x() < 2.0);
        QVERIFY(run.first().y() <= double(ei.Tmax));
        for (const QPointF &p : run) {
            const double expected = 80.0 / (p.x() * p.x() - 1.0);
            QVERIFY2(qAbs(p.y() - expected) < 3e-6 * qMax(1.0, expected), qPrintable(QString::number(p.x())));
        }
        // Straight pieces between the points stay within a pixel of the curve at a plot of 250.
        const double yScale = 250.0 / double(ei.Tmax);
        for (int i = 1; i < run.size(); ++i) {
            const QPointF mid = (run.at(i - 1) + run.at(i)) / 2;
            QVERIFY(qAbs(mid.y() - 80.0 / (mid.x() * mid.x() - 1.0)) * yScale < 1.0);
        }
        // Type 2 from 1 too.
        const TimeCurve two = timeCurve(timeSettings(2, 1, 0, 0, 0, 1, 0, 0, 0, 1));
        QCOMPARE(two.runs.first().first().x(), 1.0);
        QCOMPARE(two.runs.first().last().x(), 40.0);
    }

    // A user curve with exponent 0 has no finite time anywhere: nothing of it is drawn, the Tmax
    // of an empty curve stands.
    void infiniteTimesLeftOut()
    {
        const TimeCurve curve = timeCurve(timeSettings(1, 1, 0, 0, 4, 1, 0.14f, 0.0f));
        QVERIFY(curve.runs.isEmpty());
        QCOMPARE(curve.Tmax, 0.012f);
    }

    void columnLabels()
    {
        QCOMPARE(timeColumnLabels(6), QStringList({"0.00", "6.67", "13.33", "20.00", "26.67", "33.33", "40.00"}));
    }

    // Row labels tell neighbouring rows apart: 0.06 s in ten rows reads 0.060, 0.054 ..., not
    // 0.06, 0.05, 0.05.
    void rowLabelDecimals()
    {
        QCOMPARE(timeLabelDecimals(1.2f), 2);
        QCOMPARE(timeLabelDecimals(0.12f), 2);
        QCOMPARE(timeLabelDecimals(0.036f), 3);
        QCOMPARE(timeLabelDecimals(0.006f), 4);
        QCOMPARE(timeLabelDecimals(0.0f), 2);
        QCOMPARE(timeLabelDecimals(1e-30f), 6);
    }

    void timeDrawing()
    {
        // Definite time 0.5 s; the marker at 0.1 s, at IMISET 12 unless UMUSET (1) is given.
        m_host->setValue("CH_DELAYTYPE_1", "0");
        m_host->setValue("CH_DELAY_1", "0.5");
        m_host->setValue("CH_PICKUP_1", "12");
        auto d = std::make_shared<GraphStruct>(*graph("TXT_67"));
        d->colChars.clear();
        d->characs[0].OPTIMESET = int(m_host->h("CH_TMS_1"));
        Graph *g = make(d);
        QCOMPARE(g->columnCount(), 8);
        QGraphicsPixmapItem *picture = g->pictureItem(Graph::CharacElement);
        QVERIFY(picture);
        const GraphGeometry::Layout l = g->layout();
        // The definite time over Tmax 0.6, at multiples 2 to 40.
        QVERIFY(paintedNear(picture, timePoint(l, 0.6f, 22.0f, 0.5f)));
        QVERIFY(paintedNear(picture, timePoint(l, 0.6f, 39.0f, 0.5f)));
        QVERIFY(!paintedNear(picture, timePoint(l, 0.6f, 22.0f, 0.27f)));
        const auto markerAt = [&](float multiple) {
            return paintedNear(g->pictureItem(Graph::CharacElement), timePoint(l, 0.6f, multiple, 0.05f), 1);
        };
        QVERIFY(markerAt(12));
        QVERIFY(!markerAt(1));
        d->characs[0].UMUSET = int(m_host->h("LIMIT_H"));
        g->setGraphStruct(d, GraphColor());
        QVERIFY(markerAt(1));
        QVERIFY(!markerAt(12));
        // Neither: the marker stands at multiple 0.
        d->characs[0].UMUSET = 0;
        d->characs[0].IMISET = 0;
        g->setGraphStruct(d, GraphColor());
        QVERIFY(!markerAt(1));
        QVERIFY(!markerAt(12));
        QVERIFY(paintedNear(g->pictureItem(Graph::CharacElement), timePoint(l, 0.6f, 0.0f, 0.05f), 1));
        // A short read changes nothing.
        picture = g->pictureItem(Graph::CharacElement);
        const qint64 key = picture->pixmap().cacheKey();
        m_host->answeredReads = 0;
        g->drawTimeCharacteristic(d->characs.at(0), GraphColor(), true);
        QCOMPARE(g->pictureItem(Graph::CharacElement)->pixmap().cacheKey(), key);
    }

    // A curve with no finite time: the marker is drawn, the curve is not.
    void markerOnlyForInfiniteTimes()
    {
        auto d = std::make_shared<GraphStruct>(*graph("TXT_67"));
        d->colChars.clear();
        CharacRecord &c = d->characs[0];
        c.delaytype = int(m_host->h("ST1_ENABLE_1")); // 1: inverse
        c.delayser = 0; // IEC
        c.delaychariec = int(m_host->h("LVRT_POINTS")); // 3 ... set to 4 below
        c.timedialk = int(m_host->h("ST1_ENABLE_1"));
        c.A = int(m_host->h("CH_TMS_1"));
        c.B = int(m_host->h("LVRT_VARX")); // 0
        c.OPTIMESET = int(m_host->h("CH_TMS_1")); // 0.1 over Tmax 0.012: above the plot
        c.IMISET = int(m_host->h("LIMIT_H")); // 1
        m_host->setValue("LVRT_POINTS", "4");
        Graph *g = make(d);
        QGraphicsPixmapItem *picture = g->pictureItem(Graph::CharacElement);
        QVERIFY(picture);
        const GraphGeometry::Layout l = g->layout();
        // The marker's vertical line at multiple 1; nothing of a curve along the axis.
        QVERIFY(paintedNear(picture, timePoint(l, 0.012f, 1.0f, 0.0045f), 1));
        QVERIFY(!paintedNear(picture, timePoint(l, 0.012f, 22.0f, 0.0045f), 1));
    }

    // ---- Differential ----

    void differential_data()
    {
        QTest::addColumn<int>("E");
        QTest::addColumn<float>("I");
        QTest::addColumn<QList<float>>("bias");
        QTest::addColumn<QList<float>>("expected"); // Y2, Xi, Xk, Yk, Xmax, Yend, Ymax
        QTest::addColumn<QList<float>>("steps"); // x step, y step, x count, y count
        QTest::newRow("E 0") << 0 << 0.0f << QList<float>() << QList<float> {80, 0, 3, 80, 5, 240, 96}
                             << QList<float> {1, 10, 5, 9};
        QTest::newRow("E 1, I 400") << 1 << 400.0f << QList<float>() << QList<float> {80, 7, 7, 400, 9, 400, 480}
                                    << QList<float> {1, 100, 9, 4};
        QTest::newRow("E 1, I 60") << 1 << 60.0f << QList<float>() << QList<float> {80, 2.75f, 3, 80, 5, 80, 96}
                                   << QList<float> {1, 10, 5, 9};
        QTest::newRow("point at 8") << 0 << 0.0f << QList<float> {8, 1} << QList<float> {80, 0, 3, 80, 9, 560, 96}
                                    << QList<float> {1, 10, 9, 9};
    }
    void differential()
    {
        QFETCH(int, E);
        QFETCH(float, I);
        QFETCH(QList<float>, bias);
        QFETCH(QList<float>, expected);
        QFETCH(QList<float>, steps);
        DiffSettings s;
        s.P = 30;
        s.T1 = 0.5f;
        s.T2 = 3;
        s.S1 = 20;
        s.S2 = 80;
        s.E = E;
        s.I = I;
        const DiffGeometry g = diffGeometry(s, bias, 250);
        QVERIFY(g.ok);
        const QList<float> got {g.Y2, g.Xi, g.Xk, g.Yk, g.Xmax, g.Yend, g.Ymax};
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(qAbs(got.at(i) - expected.at(i)) < 0.001f,
                qPrintable(QStringLiteral("value %1: %2").arg(i).arg(double(got.at(i)))));
        QCOMPARE(g.xStep, steps.at(0));
        QCOMPARE(g.yStep, steps.at(1));
        QCOMPARE(g.xCount, int(steps.at(2)));
        QCOMPARE(g.yCount, int(steps.at(3)));
    }

    // The labels of a wide and tall differential (bias up to 16, differential up to 900): no label
    // runs into another, the axis titles are there in full and everything stays on the picture.
    void diffLabelsApart()
    {
        DiffSettings s;
        s.P = 30;
        s.T1 = 0.5f;
        s.T2 = 3;
        s.S1 = 20;
        s.S2 = 80;
        s.E = 1;
        s.I = 800;
        const DiffGeometry g = diffGeometry(s, {15}, 250);
        QVERIFY(g.ok);
        QVERIFY(g.Xmax >= 16 && g.Ymax >= 900);
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(10);
        font.setWeight(75);
        const QFontMetrics metrics(font);
        const GraphGeometry::Layout l;
        const DiffLabels labels = diffLabels(g, metrics, l);
        const QRect picture(0, 0, l.plotSize + 120, l.plotSize + 35);
        QStringList texts;
        for (int i = 0; i < labels.labels.size(); ++i) {
            const PlacedLabel &a = labels.labels.at(i);
            texts << a.text;
            QVERIFY2(picture.contains(a.box), qPrintable(a.text));
            QVERIFY2(a.box.width() >= metrics.horizontalAdvance(a.text), qPrintable(a.text));
            for (int j = i + 1; j < labels.labels.size(); ++j)
                QVERIFY2(!a.box.intersects(labels.labels.at(j).box),
                    qPrintable(a.text + QLatin1String(" / ") + labels.labels.at(j).text));
        }
        QVERIFY(texts.contains(QStringLiteral("IBias xIn")));
        QVERIFY(texts.contains(QStringLiteral("IDiff%")));
        QVERIFY(texts.contains(QStringLiteral("0")));
    }

    void diffSteps()
    {
        QCOMPARE(diffXStep(12), 1.0f);
        QCOMPARE(diffXStep(24), 2.0f);
        QCOMPARE(diffXStep(30), 5.0f);
        QCOMPARE(diffXStep(48), 10.0f);
        QCOMPARE(diffYStep(9.9f), 1.0f);
        QCOMPARE(diffYStep(10), 10.0f);
        QCOMPARE(diffYStep(100), 20.0f);
        QCOMPARE(diffYStep(200), 100.0f);
    }

    // E = 1 with no second slope skips the instantaneous corner; a Ymax of 0, a corner that is not
    // finite or a grid of more lines than pixels draws nothing.
    void diffRefused()
    {
        DiffSettings s;
        s.P = 30;
        s.T1 = 0.5f;
        s.T2 = 3;
        s.S1 = 20;
        s.S2 = 0;
        s.E = 1;
        s.I = 400;
        DiffGeometry g = diffGeometry(s, {}, 250);
        QVERIFY(g.ok);
        QCOMPARE(g.Xi, 0.0f);
        QCOMPARE(g.Xk, 3.0f);
        QVERIFY(!diffGeometry(DiffSettings(), {}, 250).ok); // Ymax 0
        s.S1 = Inf;
        QVERIFY(!diffGeometry(s, {}, 250).ok);
        s.S1 = 20;
        QVERIFY(!diffGeometry(s, {1e9f}, 250).ok); // 1e8 grid lines
        QVERIFY(diffGeometry(s, {Inf}, 250).ok); // a point that is not finite is left out
    }

    void diffDrawing()
    {
        // The fixture's second element: P 0.3, S1 20, T1 1, T2 3, S2 80, E 1, I 400 (group 1).
        Graph *g = make(graph("TXT_65"));
        QGraphicsPixmapItem *picture = g->pictureItem(Graph::DiffCharacElement);
        QVERIFY(picture);
        DiffSettings s;
        s.P = 0.3f;
        s.S1 = 20;
        s.T1 = 1;
        s.T2 = 3;
        s.S2 = 80;
        s.E = 1;
        s.I = 400;
        const DiffGeometry geo = diffGeometry(s, {1.5f, 2.0f}, 250);
        QVERIFY(geo.ok);
        const double xs = 250.0 / geo.Xmax;
        const double ys = 250.0 / geo.Ymax;
        // The corner circles around corner 3 (T2, Y2), 5 pixels out.
        const QPointF c3(80 + 3 * xs, 260 - geo.Y2 * ys);
        QVERIFY(paintedNear(picture, c3 + QPointF(5, 0), 1));
        // The operating point (1.5, 8).
        QVERIFY(paintedNear(picture, QPointF(80 + 1.5 * xs + 5, 260 - 8 * ys), 1));
        QCOMPARE(g->presentComponents() & 0x400, 0x400);
        // Two elements: the picture is the later one's alone.
        auto later = std::make_shared<GraphStruct>(*graph("TXT_65"));
        later->diffCharacs.removeFirst();
        const QImage alone = make(later)->pictureItem(Graph::DiffCharacElement)->pixmap().toImage();
        QCOMPARE(picture->pixmap().toImage(), alone);
        // The first element has neither T2 nor S2: its Ymax is 0 and it draws nothing, so with the
        // second hidden the picture stays as it was.
        const qint64 key = picture->pixmap().cacheKey();
        m_host->setValue("ST1_ENABLE_1", "0");
        g->updateGraph();
        QCOMPARE(g->pictureItem(Graph::DiffCharacElement), picture);
        QCOMPARE(picture->pixmap().cacheKey(), key);
        // With a second turning point it draws, and its picture replaces the other.
        auto first = std::make_shared<GraphStruct>(*graph("TXT_65"));
        first->diffCharacs[0].turnpoint2 = int(m_host->h("DIFF_T2_1"));
        g->setGraphStruct(first, GraphColor());
        QVERIFY(g->pictureItem(Graph::DiffCharacElement)->pixmap().toImage() != alone);
    }

    void settingGroupNine()
    {
        Graph *g = make(graph("TXT_65"));
        QCOMPARE(g->remapToGroup(m_host->h("ST1_RADIUS_1"), 10), m_host->h("ST1_RADIUS_10"));
        m_host->setValue("SG_ACTIVE", "9");
        int group = 0;
        QVERIFY(g->activeGroup(false, &group));
        QCOMPARE(group, 10);
    }

    void presentComponentsWithDifferential()
    {
        auto d = std::make_shared<GraphStruct>(*graph("TXT_50"));
        d->circles.removeLast();
        d->vLines.clear();
        d->hLines.clear();
        d->singlePoints.clear();
        d->items.clear();
        d->diffCharacs = graph("TXT_65")->diffCharacs;
        d->diffCharacs[1].hasCondition = false;
        Graph *g = make(d);
        QCOMPARE(g->presentComponents(), 0x424);
    }

    // ---- Synchro-check ----

    void syncRangesTable()
    {
        const SyncRanges r = syncRanges(0.2f, 10);
        QVERIFY(r.ok);
        QVERIFY(qAbs(r.X - 0.24f) < 1e-6f);
        QCOMPARE(r.Y, 12.0f);
        QCOMPARE(r.extent, 12.0f);
        QVERIFY(!syncRanges(Inf, 1).ok);
        // The window symmetric about the centre (205, 135); grid rounded to 0.3 and 12.
        QRect w;
        QVERIFY(syncWindow(plot250(), 0.3f, 12, 0.2f, 0.2f, 10, 10, &w));
        QCOMPARE(w.left() + w.right(), 2 * 205 + (w.right() - w.left()) % 2 * 0);
        QCOMPARE(QPoint(w.left(), w.top()), QPoint(205 - 83, 135 - 104));
        QCOMPARE(QPoint(w.right(), w.bottom()), QPoint(205 + 83, 135 + 104));
        // A negative lower limit moves that edge across the centre.
        QVERIFY(syncWindow(plot250(), 0.3f, 12, 0.2f, -0.1f, 10, 10, &w));
        QVERIFY(w.left() > 205);
        QVERIFY(syncWindow(plot250(), 0.3f, 12, 0.2f, 0.2f, 10, -5, &w));
        QVERIFY(w.bottom() < 135);
        QVERIFY(!syncWindow(plot250(), 0, 12, 0.2f, 0.2f, 10, 10, &w));
    }

    void syncAngles()
    {
        QCOMPARE(angleLimitLeft(plot250(), 20), QPoint(171, 41));
        QCOMPARE(angleLimitRight(plot250(), 20), QPoint(239, 41));
        QCOMPARE(angleLimitLeft(plot250(), 0), QPoint(205, 35));
        QCOMPARE(angleLimitRight(plot250(), 0), QPoint(205, 35));
        QCOMPARE(angleLimitLeft(plot250(), 90), QPoint(105, 135));
        QCOMPARE(angleLimitRight(plot250(), 90), QPoint(305, 135));
        QCOMPARE(angleMeasured(plot250(), 20), angleLimitLeft(plot250(), 20));
        QCOMPARE(angleMeasured(plot250(), -20), angleLimitRight(plot250(), 20));
        QCOMPARE(angleMeasured(plot250(), 180), QPoint(205, 235));
        QCOMPARE(angleMeasured(plot250(), -180), QPoint(205, 235));
        // An angle that is not finite points nowhere (it reached the rounding as NaN).
        QCOMPARE(angleMeasured(plot250(), Inf), QPoint(205, 135));
        QCOMPARE(angleLimitLeft(plot250(), std::numeric_limits<float>::quiet_NaN()), QPoint(205, 135));
    }

    void syncDrawing()
    {
        Graph *g = make(graph("TXT_66"));
        QCOMPARE(g->extentY(), 12.0f);
        QGraphicsPixmapItem *window = g->pictureItem(Graph::SyncCharacElement);
        QVERIFY(window);
        QVERIFY(paintedNear(window, QPointF(205 - 83, 135), 1));
        QVERIFY(paintedNear(window, QPointF(205, 135 - 104), 1));
        QVERIFY(!paintedNear(window, QPointF(205, 135), 3));
        QGraphicsPixmapItem *angle = g->pictureItem(Graph::Sync2CharacElement);
        QVERIFY(angle);
        QCOMPARE(g->extentX(), 1.25f);
        // Limit 20: the limit line toward (171, 41), half-way out.
        QVERIFY(paintedNear(angle, QPointF((205 + 171) / 2.0, (135 + 41) / 2.0), 1));
        QCOMPARE(g->presentComponents() & 0x300, 0x300);
    }

    void syncRangeRefused()
    {
        m_host->setValue("SYNC_ULIM_1", "inf");
        Graph *g = make(graph("TXT_66"));
        QVERIFY(!g->pictureItem(Graph::SyncCharacElement));
        m_host->setValue("SYNC_ULIM_1", "10");
        m_host->setValue("SYNC_FLIM_1", "nan");
        g->updateGraph();
        QVERIFY(!g->pictureItem(Graph::SyncCharacElement));
        // A vast but finite range still rounds to a grid of a few cells.
        m_host->setValue("SYNC_FLIM_1", "0.2");
        m_host->setValue("SYNC_ULIM_1", "1e30");
        g->updateGraph();
        QVERIFY(g->pictureItem(Graph::SyncCharacElement));
        QVERIFY(g->rowCount() <= 10);
    }

    // ---- Point-defined ----

    void roundUp_data()
    {
        QTest::addColumn<float>("range");
        QTest::addColumn<float>("rounded");
        QTest::addColumn<int>("cells");
        QTest::newRow("5.5") << 5.5f << 6.0f << 6;
        QTest::newRow("6") << 6.0f << 8.0f << 8;
        QTest::newRow("10") << 10.0f << 12.0f << 6;
        QTest::newRow("11") << 11.0f << 12.0f << 6;
        QTest::newRow("0") << 0.0f << 0.1f << 2;
    }
    void roundUp()
    {
        QFETCH(float, range);
        QFETCH(float, rounded);
        QFETCH(int, cells);
        float v = range;
        int n = 0;
        QVERIFY(roundUpRange(&v, &n));
        QVERIFY(qAbs(v - rounded) < 1e-5f);
        QCOMPARE(n, cells);
    }

    void roundUpRefused()
    {
        for (float v : {Inf, -Inf, std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
            float range = v;
            int n = -1;
            QVERIFY(!roundUpRange(&range, &n));
            QCOMPARE(n, -1);
        }
        Graph *g = make(graph("TXT_67"));
        const int columns = g->columnCount();
        float x = Inf;
        float y = 5;
        QVERIFY(!g->roundUpRanges(x, y));
        QCOMPARE(y, 5.0f);
        QCOMPARE(g->columnCount(), columns);
        x = 5.5f;
        QVERIFY(g->roundUpRanges(x, y));
        QCOMPARE(x, 6.0f);
        QCOMPARE(g->columnCount(), 6);
    }

    void colForms()
    {
        ColSettings s;
        s.D = 0;
        s.P = 2;
        s.DT = 1;
        s.IM = 3;
        s.OT = 0.5f;
        ColGeometry g = colGeometry(s);
        QVERIFY(g.ok);
        QCOMPARE(g.X, 6.0f);
        QCOMPARE(g.Y, 6.0f);
        QCOMPARE(g.lines, QList<QLineF>({QLineF(2, 1, 5, 1), QLineF(2, 0, 2, 6)}));
        // Three points, k 1.
        s.D = 1;
        s.k = 1;
        s.N = 3;
        s.multiples = {1.5f, 4, 10};
        s.times = {10, 2, 0.5f};
        s.styles = {1, 0};
        g = colGeometry(s);
        QVERIFY(g.ok);
        QCOMPARE(g.X, 12.0f);
        QCOMPARE(g.columns, 6);
        QCOMPARE(g.Y, 12.0f);
        QCOMPARE(g.rows, 6);
        // A straight segment, then a step: level first, then down.
        QCOMPARE(g.path, QList<QPointF>({QPointF(1.5, 10), QPointF(4, 2), QPointF(10, 2), QPointF(10, 0.5)}));
        // All times 0.
        s.times = {};
        g = colGeometry(s);
        QVERIFY(qAbs(g.Y - 0.1f) < 1e-6f);
        QCOMPARE(g.rows, 2);
        // 12 points count as 10; 2 draws points 1 and 2 only.
        s.N = 12;
        QCOMPARE(colGeometry(s).points, 10);
        s.N = 2;
        s.styles = {0};
        s.times = {3, 1, 7};
        g = colGeometry(s);
        QCOMPARE(g.points, 2);
        QCOMPARE(g.path, QList<QPointF>({QPointF(1.5, 3), QPointF(4, 3), QPointF(4, 1)}));
    }

    // ---- The time plot ----

    // Stages as {x range, y range, columns, rows, x reach, y reach, point-defined}.
    void timePlotScale_data()
    {
        QTest::addColumn<QList<QList<float>>>("stages");
        QTest::addColumn<QList<float>>("x"); // reference lines and points
        QTest::addColumn<QList<float>>("y");
        QTest::addColumn<QList<float>>("expected"); // X, Y, columns, rows, wide; empty: not ok
        const QList<float> charac {40, 0.6f, 8, 10, 40, 0.6f, 0};
        const QList<float> inverse {40, 1.2035f, 8, 10, 40, 1.2035f, 0};
        const QList<float> corner {6, 6, 6, 6, 1.32f, 0.33f, 1};
        QTest::newRow("time alone") << QList<QList<float>> {charac} << QList<float>() << QList<float>()
                                    << QList<float> {40, 0.6f, 8, 10, 0};
        QTest::newRow("time alone, a line within") << QList<QList<float>> {charac} << QList<float> {8}
                                                   << QList<float> {0.05f} << QList<float> {40, 0.6f, 8, 10, 0};
        QTest::newRow("corner alone, a line beyond")
            << QList<QList<float>> {corner} << QList<float> {8} << QList<float>() << QList<float> {10, 6, 10, 6, 1};
        QTest::newRow("corner alone, a time beyond")
            << QList<QList<float>> {corner} << QList<float>() << QList<float> {7} << QList<float> {6, 8, 6, 8, 1};
        QTest::newRow("inverse and corner") << QList<QList<float>> {inverse, corner} << QList<float> {8}
                                            << QList<float> {0.05f} << QList<float> {40, 1.6f, 8, 8, 1};
        QTest::newRow("together, a line beyond") << QList<QList<float>> {inverse, corner} << QList<float> {50}
                                                 << QList<float>() << QList<float> {60, 1.6f, 6, 8, 1};
        QTest::newRow("no stage") << QList<QList<float>>() << QList<float> {8} << QList<float>() << QList<float>();
        QTest::newRow("not finite") << QList<QList<float>> {{Inf, 1, 8, 10, Inf, 1, 0}} << QList<float>()
                                    << QList<float>() << QList<float>();
    }
    void timePlotScale()
    {
        QFETCH(QList<QList<float>>, stages);
        QFETCH(QList<float>, x);
        QFETCH(QList<float>, y);
        QFETCH(QList<float>, expected);
        QList<TimeStage> list;
        for (const QList<float> &v : stages) {
            TimeStage s;
            s.xRange = v.at(0);
            s.yRange = v.at(1);
            s.columns = int(v.at(2));
            s.rows = int(v.at(3));
            s.xReach = v.at(4);
            s.yReach = v.at(5);
            s.pointDefined = v.at(6) != 0;
            list << s;
        }
        const TimeScale scale = timeScale(list, x, y);
        QCOMPARE(scale.ok, !expected.isEmpty());
        if (expected.isEmpty())
            return;
        QVERIFY2(qAbs(scale.X - expected.at(0)) < 1e-5f, qPrintable(QString::number(double(scale.X))));
        QVERIFY2(qAbs(scale.Y - expected.at(1)) < 1e-5f, qPrintable(QString::number(double(scale.Y))));
        QCOMPARE(scale.columns, int(expected.at(2)));
        QCOMPARE(scale.rows, int(expected.at(3)));
        QCOMPARE(scale.wide, expected.at(4) != 0);
    }

    // The texts of a time plot stay apart: the ticks of both axes, the titles, and the values of
    // markers, also of one at the origin (0.00 beside the axes' own zeros).
    void timePlotLabelsApart()
    {
        TimeScale scale;
        scale.ok = true;
        scale.X = 40;
        scale.Y = 1.6f;
        scale.columns = 8;
        scale.rows = 8;
        scale.wide = true;
        TimeStage origin;
        origin.pointDefined = true;
        origin.marker = origin.labelled = true;
        TimeStage set = origin;
        set.markerAt = QPointF(3, 0.5);
        TimeStage high = origin;
        high.markerAt = QPointF(39.5, 1.6); // at the top right corner
        const GraphGeometry::Layout l = plot250();
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(10);
        font.setWeight(75);
        const QList<TimeLabel> labels = timePlotLabels(
            scale, {origin, set, high}, l, QFontMetrics(font), QStringLiteral("Current"), QStringLiteral("Time"));
        QStringList texts;
        for (const TimeLabel &label : labels)
            texts << label.text;
        QVERIFY(texts.contains("Current") && texts.contains("Time"));
        QCOMPARE(texts.count("40.00"), 1);
        QVERIFY(texts.contains("0.50") && texts.contains("3.00")); // the set marker's values
        const QRect picture(0, -1, timePlotWidth(l, scale) + 120, timePlotHeight(l) + 1);
        for (int i = 0; i < labels.size(); ++i) {
            QVERIFY2(picture.contains(labels.at(i).box), qPrintable(labels.at(i).text));
            for (int j = i + 1; j < labels.size(); ++j)
                QVERIFY2(!labels.at(i).box.intersects(labels.at(j).box),
                    qPrintable(labels.at(i).text + " / " + labels.at(j).text));
        }
        // The marker's values stand inside the plot, the titles outside it.
        const QRect plot(l.leftMargin, l.topMargin, timePlotWidth(l, scale), l.plotSize);
        for (const TimeLabel &label : labels) {
            if (label.text == QLatin1String("0.50") || label.text == QLatin1String("3.00"))
                QVERIFY(plot.contains(label.box));
            if (label.text == QLatin1String("Current") || label.text == QLatin1String("Time"))
                QVERIFY(!plot.intersects(label.box));
        }
    }

    // A graph with a time characteristic and a point-defined one draws both, on one scale, its axes
    // titled with their quantity and unit.
    void everyTimeStageDrawn()
    {
        Graph *g = make(graph("TXT_67"));
        QCOMPARE(g->timeStages().size(), 2);
        QVERIFY(!g->timeStages().at(0).pointDefined);
        QVERIFY(g->timeStages().at(1).pointDefined);
        QVERIFY(g->characteristicScale().valid);
        QCOMPARE(g->characteristicScale().xmax, 40.0f);
        QCOMPARE(g->axisTitles(), QStringList({"Current (x pick-up)", "Operate time (s)"}));
        // Redrawn, the same two.
        g->updateGraph();
        QCOMPARE(g->timeStages().size(), 2);
    }

    // For a look by hand: KX_SCREENSHOTS names a folder for pictures of each kind.
    void pictures()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        m_host->setValue("CH_DELAYTYPE_1", "0");
        auto time = std::make_shared<GraphStruct>(*graph("TXT_67"));
        time->colChars.clear();
        time->characs[0].OPTIMESET = int(m_host->h("CH_TMS_1"));
        auto inverse = std::make_shared<GraphStruct>(*time);
        inverse->characs[0].delaytype = int(m_host->h("ST1_ENABLE_1"));
        inverse->characs[0].timedialk = int(m_host->h("CH_TMS_1"));
        const QList<QPair<QString, std::shared_ptr<GraphStruct>>> graphs {{"time-definite", time},
            {"time-iec", inverse}, {"point-defined", graph("TXT_67")}, {"differential", graph("TXT_65")},
            {"synchro-check", graph("TXT_66")}};
        for (const auto &entry : graphs) {
            Graph *g = make(entry.second);
            g->resize(1200, 320);
            g->show();
            QVERIFY(QTest::qWaitForWindowExposed(g));
            QVERIFY(g->grabImage().save(folder + QLatin1String("/") + entry.first + QLatin1String(".png")));
        }
    }

    // ---- Order ----

    void order()
    {
        // A colchar and a charac share one picture, twice as wide as high for the colchar.
        Graph *g = make(graph("TXT_67"));
        QGraphicsPixmapItem *picture = g->pictureItem(Graph::CharacElement);
        QVERIFY(picture);
        QCOMPARE(g->pictureItem(Graph::ColCharElement), picture);
        QCOMPARE(picture->pixmap().width(), 2 * 250 + 120);
        // A synchro-check window drawn after a differential removes the earlier pictures.
        auto d = std::make_shared<GraphStruct>(*graph("TXT_66"));
        d->diffCharacs = graph("TXT_65")->diffCharacs;
        d->diffCharacs[1].hasCondition = false;
        d->sync2Characs.clear();
        Graph *mixed = make(d);
        QVERIFY(!mixed->pictureItem(Graph::DiffCharacElement));
        QVERIFY(mixed->pictureItem(Graph::SyncCharacElement));
    }
};

QTEST_MAIN(tst_GraphCharacteristics)
#include "tst_graphcharacteristics.moc"
