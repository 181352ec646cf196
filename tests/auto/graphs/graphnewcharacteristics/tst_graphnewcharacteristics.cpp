// The newer graph's self-placing characteristics: the biased differential with its operating
// points, the ride-through curve, the synchro-check window and angle, and their conditions; on the
// newer graph relay of tests/data/graphs/newgraph/.

#include "../graphstest.h"

#include "graphs/graphcharacteristics.h"
#include "graphs/graphnew.h"
#include "graphs/graphview.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using graphstest::GraphHost;

namespace {

// Members are destroyed in reverse order: the graph goes first, then the host whose address and
// theme it was given, then the folder the host was made in. Keep the declarations in this order.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<GraphHost> host;
    std::unique_ptr<GraphNew> graph;

    // Reports failure by its return value, since QVERIFY expands to a bare return and cannot stand
    // in a function that returns bool. Callers wrap the call in QVERIFY, and neither host nor
    // graph may be used unless it returned true.
    bool init()
    {
        if (!dir.isValid())
            return false;
        host = graphstest::newGraphHost(dir.path());
        if (!host)
            return false;
        graph = std::make_unique<GraphNew>();
        graph->setMainWindow(host.get(), &host->theme);
        return true;
    }
    int h(const char *name) const { return int(host->h(name)); }
    // Changes only the host's cached value and redraws nothing. Call it before setGraphStruct, or
    // follow it with updateGraph(false), for the graph to show the new value.
    bool set(const char *name, const QString &text) { return graphstest::setCachedValue(*host, name, text); }
};

// With `points` at 0 the operating point list stays empty and the record describes the line alone.
// Parameter names count from 1 but the list from 0, so BIAS_7 and IDIFF_7 end up at r.l[6].
DiffCharacRecord diffRecord(const Fixture &f, int points)
{
    DiffCharacRecord r;
    r.pickup = f.h("DIFF_P");
    r.enainst = f.h("DIFF_E");
    r.pickup_inst = f.h("DIFF_I");
    r.turnpoint1 = f.h("DIFF_T1");
    r.turnpoint2 = f.h("DIFF_T2");
    r.slope1 = f.h("DIFF_S1");
    r.slope2 = f.h("DIFF_S2");
    for (int k = 1; k <= points; ++k) {
        HandlePair pair;
        // The temporary string behind qPrintable lives until the end of the full statement, which
        // is long enough for the lookup. Storing the pointer for later use would leave it
        // dangling.
        pair.first = f.h(qPrintable(QStringLiteral("BIAS_%1").arg(k)));
        pair.second = f.h(qPrintable(QStringLiteral("IDIFF_%1").arg(k)));
        r.l << pair;
    }
    return r;
}

// The first point is given by parameter names, while the count and the two patterns are given by
// handles. The patterns are the parameters of point 1, from whose names the graph makes those of
// the later points.
GraphPointRecord lvrtRecord(const Fixture &f, const char *count = "LVRT_N")
{
    GraphPointRecord r;
    r.x = QStringList {"LVRT_X0"};
    r.y = QStringList {"LVRT_Y0"};
    r.points = f.h(count);
    r.varx = f.h("LVRT_T1_X");
    r.vary = f.h("LVRT_T1_Y");
    return r;
}

// Each pair holds the voltage difference first and the frequency difference second, the reverse of
// how they are drawn: the second goes across and the first goes up.
GraphLineRecord syncRecord(const Fixture &f, int points)
{
    GraphLineRecord r;
    r.flimsetlo = f.h("SC_FLO");
    r.flimsethi = f.h("SC_FHI");
    r.ulimsetlo = f.h("SC_ULO");
    r.ulimsethi = f.h("SC_UHI");
    for (int k = 1; k <= points; ++k) {
        HandlePair pair;
        pair.first = f.h(qPrintable(QStringLiteral("SC_UD_%1").arg(k)));
        pair.second = f.h(qPrintable(QStringLiteral("SC_FD_%1").arg(k)));
        r.l << pair;
    }
    return r;
}

// Lists the path's elements in drawing order without their kind, so a move and a line look the
// same. A corner that the path holds twice is also listed twice, and the expected polygons of the
// differential rely on that.
QPolygonF pathPoints(const QPainterPath &path)
{
    QPolygonF points;
    for (int k = 0; k < path.elementCount(); ++k)
        points << QPointF(path.elementAt(k));
    return points;
}

// The transform showRect gives for `r` on a 700 x 350 view.
QTransform placedOn(const QRectF &r)
{
    // The vertical factor is negative because scene coordinates grow downwards while values should
    // grow upwards. For the rectangle (0, 30, 5, 210) this gives 245 / 5 = 49 across and -245 /
    // 210, about -1.17, up. A rectangle without width or height would divide by zero.
    return QTransform::fromScale(0.35 * 700 / r.width(), -0.7 * 350 / r.height());
}

// The tolerance is relative to the expected value `b` once that exceeds 1 in size, and a plain
// 1e-6 below that, so an expected 0 can still be matched.
bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-6 * qMax(1.0, std::fabs(b));
}

// Compares the scale factors and requires that there be no shear or rotation. The translation is
// left out, so a view scrolled elsewhere still passes.
bool nearTransform(const QTransform &a, const QTransform &b)
{
    return near(a.m11(), b.m11()) && near(a.m22(), b.m22()) && a.m12() == 0 && a.m21() == 0;
}

QString pointsText(const QPolygonF &p)
{
    QStringList parts;
    for (const QPointF &q : p)
        parts << QStringLiteral("(%1, %2)").arg(q.x()).arg(q.y());
    return parts.join(QLatin1Char(' '));
}

// The entry is copied into a static, so the pointer stays valid after the loop. The next
// successful call overwrites the same object: finish checking one entry before asking for another,
// as operatingPoints does with (C7) and (C2).
const GraphLegendEntry *legendEntry(const GraphNew &g, const QString &prefix)
{
    static GraphLegendEntry found;
    for (const GraphLegendEntry &e : g.graphView()->legend()) {
        if (e.name.startsWith(prefix)) {
            found = e;
            return &found;
        }
    }
    return nullptr;
}

} // namespace

// Tests that draw a graph build their own Fixture, so a value changed in one cannot reach the
// next. A slot ending in _data fills the rows for the slot named without that ending, which then
// runs once per row.
class tst_GraphNewCharacteristics : public QObject
{
    Q_OBJECT

private slots:
    void differential_data();
    void differential();
    void differentialLabels();
    void operatingPoints();
    void shortPointReadChangesNothing();
    void lvrtPointName_data();
    void lvrtPointName();
    void lvrtCurve_data();
    void lvrtCurve();
    void lvrtSkipsWhatItCannotName();
    void flatLvrtKeepsTheView();
    void syncWindow();
    void syncAngle();
    void falseConditionHidesUntilItHolds();
    void fixtureGraphs();
};

// The rows share a flat start at 30 up to bias 0.5 and a first slope of 20 per unit, which reaches
// 30 + 2.5 * 20 = 80 at the knee, bias 3. They differ in what follows the knee, which depends on
// the enable, the instantaneous level and the second slope.
void tst_GraphNewCharacteristics::differential_data()
{
    QTest::addColumn<QString>("E");
    QTest::addColumn<QString>("I");
    QTest::addColumn<QString>("S2");
    QTest::addColumn<QPolygonF>("path");
    QTest::addColumn<QLineF>("dotted");
    QTest::addColumn<QPointF>("instLabel");
    QTest::addColumn<QRectF>("view");
    const QLineF none;
    // Without the instantaneous stage there is no further corner, so the knee stands twice in the
    // path. The second slope then runs 2 units on, to 80 + 2 * 80 = 240 at bias 5, and the view
    // covers 30 to 240, a height of 210.
    QTest::newRow("E 0") << "0"
                         << "400"
                         << "80" << QPolygonF({{0, 30}, {0.5, 30}, {3, 80}, {3, 80}, {5, 240}}) << none << QPointF()
                         << QRectF(0, 30, 5, 210);
    // The second slope meets the level 400 at 3 + (400 - 80) / 80 = 7. From there the line runs
    // flat for 2 more units, to 9, and the dotted line leads from the vertical axis to that
    // corner.
    QTest::newRow("E 1, I 400") << "1"
                                << "400"
                                << "80" << QPolygonF({{0, 30}, {0.5, 30}, {3, 80}, {7, 400}, {9, 400}})
                                << QLineF(0, 400, 7, 400) << QPointF(0, 400) << QRectF(0, 30, 9, 370);
    // The level 60 lies under the knee's 80, so the corner falls back to the knee and the line
    // stays flat at 80. The dotted line is still drawn at 60, but its label sits at 80.
    QTest::newRow("E 1, I 60 below the knee") << "1"
                                              << "60"
                                              << "80" << QPolygonF({{0, 30}, {0.5, 30}, {3, 80}, {3, 80}, {5, 80}})
                                              << QLineF(0, 60, 3, 60) << QPointF(0, 80) << QRectF(0, 30, 5, 50);
    // No second slope: the instantaneous level is never reached, so there is no corner of its own.
    QTest::newRow("E 1, S2 0") << "1"
                               << "400"
                               << "0" << QPolygonF({{0, 30}, {0.5, 30}, {3, 80}, {3, 80}, {5, 80}})
                               << QLineF(0, 400, 3, 400) << QPointF(0, 80) << QRectF(0, 30, 5, 50);
}

void tst_GraphNewCharacteristics::differential()
{
    QFETCH(QString, E);
    QFETCH(QString, I);
    QFETCH(QString, S2);
    QFETCH(QPolygonF, path);
    QFETCH(QLineF, dotted);
    QFETCH(QPointF, instLabel);
    QFETCH(QRectF, view);
    Fixture f;
    QVERIFY(f.init());
    // The values must be in the cache before setGraphStruct, which draws from them at once; no
    // update follows here.
    QVERIFY(f.set("DIFF_E", E) && f.set("DIFF_I", I) && f.set("DIFF_S2", S2));
    auto d = std::make_shared<GraphStruct>();
    d->diffCharacs = {diffRecord(f, 0)};
    f.graph->setGraphStruct(d);

    QGraphicsPathItem *item = f.graph->diffPathItem();
    QVERIFY(item);
    const QPolygonF drawn = pathPoints(item->path());
    QVERIFY2(drawn == path, qPrintable(pointsText(drawn)));
    // With a second slope of 0, dividing by it to find the corner would give an infinite
    // coordinate.
    for (const QPointF &p : drawn)
        QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
    QCOMPARE(item->pen().color(), f.graph->colors()->color(GraphColor::DiffCharac_6));
    QCOMPARE(item->pen().width(), 3);
    // A cosmetic pen keeps its 3 pixels whatever the view's scale. An ordinary one would be scaled
    // along with the axes, to 147 pixels across at 49 pixels per unit.
    QVERIFY(item->pen().isCosmetic());
    QVERIFY(nearTransform(f.graph->graphView()->transform(), placedOn(view)));

    QGraphicsLineItem *line = f.graph->diffDottedLineItem();
    const QHash<QString, GraphLabel> labels = f.graph->graphView()->labels();
    if (dotted.isNull()) {
        QVERIFY(!line);
        QVERIFY(!labels.contains(QStringLiteral("Instantaneous pickup")));
    } else {
        QVERIFY(line);
        QCOMPARE(line->line(), dotted);
        QCOMPARE(line->pen().style(), Qt::DotLine);
        // In the characteristic family's colour, bright enough to read on the dark background.
        QCOMPARE(line->pen().color(), f.graph->colors()->color(GraphColor::DiffCharac_3));
        QVERIFY(qGray(line->pen().color().rgb()) > 100);
        QCOMPARE(labels.value(QStringLiteral("Instantaneous pickup")).position, instLabel);
    }
    // Only the differential's bit is tested, so other components may be present as well.
    QCOMPARE(f.graph->presentComponents() & 0x400, 0x400);
}

void tst_GraphNewCharacteristics::differentialLabels()
{
    Fixture f;
    QVERIFY(f.init());
    auto d = std::make_shared<GraphStruct>();
    d->diffCharacs = {diffRecord(f, 0)};
    f.graph->setGraphStruct(d);
    GraphView *v = f.graph->graphView();
    const QHash<QString, GraphLabel> labels = v->labels();
    QCOMPARE(labels.value(QStringLiteral("Basic pickup")).position, QPointF(0, 30));
    QCOMPARE(labels.value(QStringLiteral("Basic pickup")).alignment, int(Qt::AlignTop));
    QCOMPARE(labels.value(QStringLiteral("TP1")).position, QPointF(0.5, 30));
    QCOMPARE(labels.value(QStringLiteral("TP1")).marker, 2);
    // SP1 sits halfway along the first slope: (0.5 + 3) / 2 = 1.75 across and (30 + 80) / 2 = 55
    // up.
    QCOMPARE(labels.value(QStringLiteral("SP1")).position, QPointF(1.75, 55));
    // E 0: slope 2 begins at the knee, where "SP2" and the unnamed ring both sit.
    QCOMPARE(labels.value(QStringLiteral("SP2")).position, QPointF(3, 80));
    // The presence check has to come separately, because value() answers a missing key with a
    // default label instead of failing.
    QVERIFY(labels.contains(QString()));
    QCOMPARE(labels.value(QString()).position, QPointF(3, 80));
    QCOMPARE(labels.value(QString()).marker, 2);
    QCOMPARE(labels.value(QString()).alignment, int(Qt::AlignLeft | Qt::AlignTop));
    QVERIFY(v->isSnapDisabled());
    QVERIFY(v->isPositiveOnly());
}

void tst_GraphNewCharacteristics::operatingPoints()
{
    Fixture f;
    QVERIFY(f.init());
    // The line normally ends at 5, so this point lies beyond it. The end moves to 8 + 1 = 9, where
    // the second slope has reached 80 + 6 * 80 = 560, written below as 240 + 4 * 80.
    QVERIFY(f.set("BIAS_3", QStringLiteral("8")));
    auto d = std::make_shared<GraphStruct>();
    DiffCharacRecord r = diffRecord(f, 7);
    // Index 1 is the second point. Only its bias handle is replaced, so the legend text for (C2)
    // must keep the name of the differential half.
    r.l[1].first = f.h("NONAME");
    d->diffCharacs = {r};
    f.graph->setGraphStruct(d);

    // A point at bias 8 widens the line to 9.
    QCOMPARE(pathPoints(f.graph->diffPathItem()->path()).last(), QPointF(9, 240 + 4 * 80));
    QCOMPARE(f.graph->diffPointCount(), 7);
    // The seventh point is the telling one: it takes the first colour of the list again, which
    // shows that the colours start over instead of running out.
    const QList<QColor> colours = f.graph->colors()->colors(GraphColor::DiffCharac_1);
    QGraphicsEllipseItem *seventh = f.graph->diffPointItem(6);
    QCOMPARE(seventh->pen().color(), colours.at(0));
    QCOMPARE(seventh->pos(), QPointF(3.5, 70));
    QCOMPARE(seventh->zValue(), std::numeric_limits<double>::max());
    // Ignoring the view's transform makes the rectangle below a size in pixels: a ring 10 pixels
    // wide, centred on the point's position at any scale.
    QVERIFY(seventh->flags() & QGraphicsItem::ItemIgnoresTransformations);
    QCOMPARE(seventh->rect(), QRectF(-5, -5, 10, 10));
    const GraphLegendEntry *e7 = legendEntry(*f.graph, QStringLiteral("(C7) "));
    QVERIFY(e7);
    QCOMPARE(e7->name, QStringLiteral("(C7) Bias 7, Differential 7"));
    // This component number is what the eye of the seventh point switches; the same 806 hides the
    // marker further down.
    QCOMPARE(int(e7->component), 806);
    QCOMPARE(e7->color, colours.at(0));
    // A bias parameter without a display text.
    const GraphLegendEntry *e2 = legendEntry(*f.graph, QStringLiteral("(C2) "));
    QVERIFY(e2);
    QCOMPARE(e2->name, QStringLiteral("(C2) <missing_name>, Differential 2"));
    // The eye toggles a point.
    f.graph->setComponentVisible(GraphColor::Component(806), false);
    QVERIFY(!seventh->isVisible());

    // An update moves the markers in place.
    QVERIFY(f.set("IDIFF_7", QStringLiteral("90")));
    // With false the graph draws from the cached values and does not ask the relay for fresh ones.
    f.graph->updateGraph(false);
    // The same pointer shows that the marker was moved and not made anew, so `seventh` may still
    // be used after the update.
    QCOMPARE(f.graph->diffPointItem(6), seventh);
    QCOMPARE(seventh->pos(), QPointF(3.5, 90));
    QCOMPARE(f.graph->diffPointCount(), 7);
}

// A fresh update takes two reads, first the settings and then the operating points. If the second
// goes unanswered, the graph must keep its old picture whole and not mix new settings with old
// points.
void tst_GraphNewCharacteristics::shortPointReadChangesNothing()
{
    Fixture f;
    QVERIFY(f.init());
    auto d = std::make_shared<GraphStruct>();
    d->diffCharacs = {diffRecord(f, 2)};
    f.graph->setGraphStruct(d);
    const QPainterPath before = f.graph->diffPathItem()->path();
    // Changes the value in the relay and not in the cache, so only a fresh read can bring it in. A
    // pickup of 50 in place of 30 would visibly lift the start of the line.
    f.host->setRelayValue("DIFF_P", QStringLiteral("50"));
    // The settings are answered, the bias values are not.
    f.host->answeredReads = 1;
    f.graph->updateGraph(true);
    // Both reads were attempted. The unchanged path that follows therefore shows that the answered
    // settings were held back, not that they were never asked for.
    QCOMPARE(f.host->freshReads.size(), 2);
    QCOMPARE(f.graph->diffPathItem()->path(), before);
    QCOMPARE(f.graph->diffPointItem(0)->pos(), QPointF(0.5, 10));
}

// The number goes into the part before the last underscore: T1 in prefix_T1_suffix becomes T10 for
// 10. Empty parts count, so A__T1_ ends in an empty part and T1 is still the one before it. In
// A__B that part is empty, and with no underscore there is none; both give an empty name.
void tst_GraphNewCharacteristics::lvrtPointName_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("name");
    QTest::newRow("n 2") << "prefix_T1_suffix" << 2 << "prefix_T2_suffix";
    QTest::newRow("n 10: two digits") << "prefix_T1_suffix" << 10 << "prefix_T10_suffix";
    QTest::newRow("two parts") << "T1_X" << 3 << "T3_X";
    QTest::newRow("empty parts kept") << "A__T1_" << 4 << "A__T4_";
    QTest::newRow("no _: no name") << "LVRTPATTERN" << 1 << "";
    QTest::newRow("empty part to number") << "A__B" << 1 << "";
}

void tst_GraphNewCharacteristics::lvrtPointName()
{
    QFETCH(QString, pattern);
    QFETCH(int, n);
    QFETCH(QString, name);
    QCOMPARE(GraphCharacteristics::lvrtPointName(pattern, n), name);
}

// The count parameter is 2 less than the number of numbered points: 0 gives two after the first
// point, and -2 gives none. The curve then runs flat to twice its last x, so 1.5 leads to 3. The
// rows with no numbered points start at x 1, since twice 0 would leave the curve without length.
void tst_GraphNewCharacteristics::lvrtCurve_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("N");
    QTest::addColumn<QString>("x0");
    QTest::addColumn<QPolygonF>("path");
    QTest::newRow("N 0: three points") << "LVRT_N"
                                       << "0"
                                       << "0" << QPolygonF({{0, 0}, {0.15, 0.15}, {1.5, 0.85}, {3, 0.85}});
    QTest::newRow("N -2: the first point, flat") << "LVRT_N"
                                                 << "-2"
                                                 << "1" << QPolygonF(QVector<QPointF> {{1, 0}, {2, 0}});
    QTest::newRow("N -7: held to -2") << "LVRT_N"
                                      << "-7"
                                      << "1" << QPolygonF(QVector<QPointF> {{1, 0}, {2, 0}});
    // A count held to 10 gives 10 + 2 = 12 numbered points. With the first point at the origin and
    // the flat end at 2 * 6.5 = 13 the path has 14 elements.
    QPolygonF twelve;
    twelve << QPointF(0, 0);
    const double xs[] = {0.15, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5};
    const double ys[] = {0.15, 0.85, 0.9, 0.9, 0.9, 0.9, 0.95, 0.95, 0.95, 0.95, 1.0, 1.0};
    for (int k = 0; k < 12; ++k)
        twelve << QPointF(xs[k], ys[k]);
    twelve << QPointF(13, 1.0);
    QTest::newRow("N 50: held to its maximum 10") << "LVRT_N"
                                                  << "50"
                                                  << "0" << twelve;
}

void tst_GraphNewCharacteristics::lvrtCurve()
{
    QFETCH(QString, count);
    QFETCH(QString, N);
    QFETCH(QString, x0);
    QFETCH(QPolygonF, path);
    Fixture f;
    QVERIFY(f.init());
    QVERIFY(f.set(qPrintable(count), N));
    QVERIFY(f.set("LVRT_X0", x0));
    auto d = std::make_shared<GraphStruct>();
    d->lvrtGraphs = {lvrtRecord(f, qPrintable(count))};
    f.graph->setGraphStruct(d);
    QVERIFY(f.graph->lvrtPathItem());
    const QPolygonF drawn = pathPoints(f.graph->lvrtPathItem()->path());
    // Comparing the sizes first keeps path.at(k) in range in the loop below, since QCOMPARE leaves
    // the test when it fails.
    QCOMPARE(drawn.size(), path.size());
    for (int k = 0; k < drawn.size(); ++k) {
        // A tolerance is needed because a value held in single precision is slightly off: 0.85f
        // differs from 0.85 by about 2e-8.
        QVERIFY2(near(drawn.at(k).x(), path.at(k).x()) && near(drawn.at(k).y(), path.at(k).y()),
            qPrintable(pointsText(drawn)));
    }
    QCOMPARE(f.graph->lvrtPathItem()->pen().color(), f.graph->colors()->color(GraphColor::Polyline_1));
    // The fixture's parameters carry no unit.
    QCOMPARE(f.graph->graphView()->axisTitles(), QStringList({"Time", "Voltage"}));
    // Only this row has its view checked; its curve spans 0 to 3 across and 0 to 0.85 up.
    if (N == QLatin1String("0"))
        QVERIFY(nearTransform(f.graph->graphView()->transform(), placedOn(QRectF(0, 0, 3, 0.85f))));
}

// Covers two limits of the name making: a huge count must not lead to an endless list of names,
// and a record whose first point or name pattern is unusable must give no curve at all.
void tst_GraphNewCharacteristics::lvrtSkipsWhatItCannotName()
{
    Fixture f;
    QVERIFY(f.init());
    // A count parameter that allows two thousand million points: the curve stops at its ceiling,
    // asking no more names than that.
    QVERIFY(f.set("LVRT_BIG", QStringLiteral("2000000000")));
    auto d = std::make_shared<GraphStruct>();
    d->lvrtGraphs = {lvrtRecord(f, "LVRT_BIG")};
    f.graph->setGraphStruct(d);
    QVERIFY(f.graph->lvrtPathItem());
    f.graph->updateGraph(true);
    QCOMPARE(f.host->freshReads.size(), 2);
    // The last read is the one for the points. It asks for an x and a y for each, hence twice the
    // ceiling.
    QCOMPARE(f.host->freshReads.last().size(), 2 * GraphCharacteristics::LvrtMaxPoints);

    // Four copies of a good record follow, each with a single defect, so that one working half
    // cannot hide the failure of the other.
    GraphPointRecord noX = lvrtRecord(f);
    noX.x.clear();
    GraphPointRecord noY = lvrtRecord(f);
    noY.y.clear();
    GraphPointRecord noParts = lvrtRecord(f);
    noParts.varx = f.h("LVRTPATTERN");
    GraphPointRecord noPartsY = lvrtRecord(f);
    noPartsY.vary = f.h("LVRTPATTERN");
    for (const GraphPointRecord &r : {noX, noY, noParts, noPartsY}) {
        // A new graph for each record makes sure that no path item is left over from the record
        // before.
        GraphNew g;
        g.setMainWindow(f.host.get(), &f.host->theme);
        auto one = std::make_shared<GraphStruct>();
        one->lvrtGraphs = {r};
        g.setGraphStruct(one);
        QVERIFY(!g.lvrtPathItem());
    }
}

// A curve with the same y throughout has no height, and fitting the view to it would divide by
// zero. The view must then keep the transform it had before the curve was set.
void tst_GraphNewCharacteristics::flatLvrtKeepsTheView()
{
    Fixture f;
    QVERIFY(f.init());
    // These are the y values of the first point and of both numbered points. The zero height
    // checked below confirms that no other y takes part in the curve.
    for (const char *name : {"LVRT_Y0", "LVRT_T1_Y", "LVRT_T2_Y"})
        QVERIFY(f.set(name, QStringLiteral("0.5")));
    const QTransform before = f.graph->graphView()->transform();
    auto d = std::make_shared<GraphStruct>();
    d->lvrtGraphs = {lvrtRecord(f)};
    f.graph->setGraphStruct(d);
    QVERIFY(f.graph->lvrtPathItem());
    QCOMPARE(f.graph->lvrtPathItem()->path().boundingRect().height(), 0.0);
    QCOMPARE(f.graph->graphView()->transform(), before);
}

void tst_GraphNewCharacteristics::syncWindow()
{
    Fixture f;
    QVERIFY(f.init());
    auto d = std::make_shared<GraphStruct>();
    d->syncCharacs = {syncRecord(f, 7)};
    f.graph->setGraphStruct(d);
    QGraphicsPathItem *window = f.graph->syncPathItem();
    QVERIFY(window);
    // The window spans -0.1 to 0.2 in frequency and -5 to 10 in voltage. The numbers are written
    // as floats, with the width as a sum, because 0.1f and 0.1 are different values once widened
    // to double.
    const QRectF expected(-0.1f, -5.0f, 0.2f + 0.1f, 15.0f);
    QCOMPARE(window->path().boundingRect(), expected);
    QCOMPARE(window->pen().color(), f.graph->colors()->color(GraphColor::SyncCharac_6));
    QVERIFY(nearTransform(f.graph->graphView()->transform(), placedOn(expected)));
    QCOMPARE(f.graph->graphView()->axisTitles(), QStringList({"Frequency difference", "Voltage difference"}));

    QCOMPARE(f.graph->syncPointCount(), 7);
    const QList<QColor> colours = f.graph->colors()->colors(GraphColor::SyncCharac_1);
    QGraphicsEllipseItem *seventh = f.graph->syncPointItem(6);
    QCOMPARE(seventh->pen().color(), colours.at(0));
    // Frequency difference across, voltage difference up.
    QCOMPARE(seventh->pos(), QPointF(0.06f, 3.0f));
    // Unlike the differential's markers, which lie above everything else, these keep the default
    // stacking height.
    QCOMPARE(seventh->zValue(), 0.0);
    const GraphLegendEntry *e7 = legendEntry(*f.graph, QStringLiteral("(C7) "));
    QVERIFY(e7);
    // The legend names the voltage difference first, following the order of the pair and not that
    // of the axes.
    QCOMPARE(e7->name, QStringLiteral("(C7) Voltage difference 7, Frequency difference 7"));
    QCOMPARE(int(e7->component), 706);

    // Without operating points: the rectangle only.
    GraphNew plain;
    plain.setMainWindow(f.host.get(), &f.host->theme);
    auto bare = std::make_shared<GraphStruct>();
    bare->syncCharacs = {syncRecord(f, 0)};
    plain.setGraphStruct(bare);
    QVERIFY(plain.syncPathItem());
    QCOMPARE(plain.syncPointCount(), 0);
    QVERIFY(plain.graphView()->legend().isEmpty());
    // Compared whole and without a mask: a window without points must report its own bit and
    // nothing else.
    QCOMPARE(plain.presentComponents(), 0x200);
}

// Runs in two stages on one graph. First a vector gives the legend an eye, and a click on it is
// seen to work; then the angle characteristic joins the same structure, and the same click must
// have no effect.
void tst_GraphNewCharacteristics::syncAngle()
{
    Fixture f;
    QVERIFY(f.init());
    auto d = std::make_shared<GraphStruct>();
    VectorRecord v;
    v.name = f.h("IL1_RE");
    v.X1 = f.h("ORIG_X");
    v.Y1 = f.h("ORIG_Y");
    v.X2 = f.h("IL1_RE");
    v.Y2 = f.h("IL1_IM");
    d->vectors = {v};
    f.graph->setGraphStruct(d);
    f.graph->show();
    // The click needs a window that is really on the screen, and the eye's place is worked out
    // from the laid-out view's width.
    QVERIFY(QTest::qWaitForWindowExposed(f.graph.get()));
    GraphView *view = f.graph->graphView();
    QSignalSpy eyes(view, &GraphView::showHideClicked);
    // The small offset moves the click from the corner of the first legend entry's eye to its
    // inside.
    const QPoint eye = GraphViewGeometry::eyeToggleCorner(0, view->width(), QFontMetrics(view->font())) + QPoint(2, 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, eye);
    // Without this check the unchanged count at the end would prove nothing, as the click might
    // simply have missed the eye.
    QCOMPARE(eyes.count(), 1);

    Sync2CharacRecord a;
    a.anglimset = f.h("SC_ANG");
    a.vdrawang = f.h("SC_DRAW");
    d->sync2Characs = {a};
    // The structure is the same object as before with a record added; setting it again makes the
    // graph take up the addition.
    f.graph->setGraphStruct(d);
    const double s = std::sin(20.0 * M_PI / 180.0);
    const double c = std::cos(20.0 * M_PI / 180.0);
    // Angles are measured from straight up, so a line of unit length ends at the sine across and
    // the cosine up, about 0.34 and 0.94 for 20 degrees. Positive angles lie to the left, as the
    // label 90 at (-1, 0) shows, so the first line is +20 and the second -20.
    const QPointF ends[] = {{-s, c}, {s, c}, {0, 1}};
    for (int k = 0; k < 3; ++k) {
        QGraphicsLineItem *line = f.graph->angleLine(k);
        QVERIFY(line);
        QCOMPARE(line->line().p1(), QPointF(0, 0));
        QVERIFY2(near(line->line().x2() + 1.0, ends[k].x() + 1.0) && near(line->line().y2(), ends[k].y()),
            qPrintable(QString::number(k)));
    }
    const QList<QColor> colours = f.graph->colors()->colors(GraphColor::SyncAngCharac_1);
    QCOMPARE(f.graph->angleLine(0)->pen().color(), colours.at(2));
    QCOMPARE(f.graph->angleLine(2)->pen().color(), colours.at(1));
    QCOMPARE(view->labels().value(QStringLiteral("0")).position, QPointF(0, 1));
    QCOMPARE(view->labels().value(QStringLiteral("90")).position, QPointF(-1, 0));
    QCOMPARE(view->labels().value(QStringLiteral("-90")).marker, 1);
    QVERIFY(view->isGridHidden());
    // The vector is still in the structure, so its bit may be set too and only the angle's is
    // tested.
    QCOMPARE(f.graph->presentComponents() & 0x100, 0x100);
    // From now on the eyes no longer react.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, eye);
    QCOMPARE(eyes.count(), 1);
}

void tst_GraphNewCharacteristics::falseConditionHidesUntilItHolds()
{
    // The fixture's synchro-check graph: window and angle on the enable parameter.
    Fixture f;
    QVERIFY(f.init());
    std::shared_ptr<GraphStruct> d = graphstest::newGraphAt(*f.host, 3);
    QVERIFY(d);
    f.graph->setGraphStruct(d);
    GraphView *view = f.graph->graphView();
    QVERIFY(f.graph->syncPathItem() && f.graph->syncPathItem()->isVisible());
    QVERIFY(f.graph->angleLine(2) && f.graph->angleLine(2)->isVisible());
    QCOMPARE(view->legend().size(), 1);
    QCOMPARE(view->labels().size(), 4);
    // Kept to show at the end that hiding and showing again does not rescale the view.
    const QTransform placed = view->transform();

    QVERIFY(f.set("SC_EN", QStringLiteral("0")));
    f.graph->updateGraph(false);
    // The items are hidden and not deleted, so the pointers the graph gives remain usable while
    // the condition is false.
    QVERIFY(!f.graph->syncPathItem()->isVisible());
    QVERIFY(!f.graph->syncPointItem(0)->isVisible());
    for (int k = 0; k < 3; ++k)
        QVERIFY(!f.graph->angleLine(k)->isVisible());
    QVERIFY(view->legend().isEmpty());
    QVERIFY(view->labels().isEmpty());
    QVERIFY(!f.graph->isCharacteristicShown(GraphNew::SyncWindow));
    // A changed value while hidden is drawn once it shows again.
    QVERIFY(f.set("SC_UD_1", QStringLiteral("7")));
    f.graph->updateGraph(false);
    QVERIFY(!f.graph->syncPointItem(0)->isVisible());

    QVERIFY(f.set("SC_EN", QStringLiteral("1")));
    f.graph->updateGraph(false);
    QVERIFY(f.graph->syncPathItem()->isVisible());
    QVERIFY(f.graph->syncPointItem(0)->isVisible());
    // The voltage difference is the vertical coordinate, so the value set while hidden appears in
    // y.
    QCOMPARE(f.graph->syncPointItem(0)->pos().y(), 7.0);
    for (int k = 0; k < 3; ++k)
        QVERIFY(f.graph->angleLine(k)->isVisible());
    QCOMPARE(view->legend().size(), 1);
    QCOMPARE(view->labels().size(), 4);
    // The moved point at 7 still lies inside the window's -5 to 10, and the view stays as it was.
    QCOMPARE(view->transform(), placed);
}

void tst_GraphNewCharacteristics::fixtureGraphs()
{
    // The fixture's differential and ride-through graphs, read as the pages read them.
    Fixture f;
    QVERIFY(f.init());
    std::shared_ptr<GraphStruct> diff = graphstest::newGraphAt(*f.host, 1);
    std::shared_ptr<GraphStruct> lvrt = graphstest::newGraphAt(*f.host, 2);
    QVERIFY(diff && lvrt);
    f.graph->setGraphStruct(diff);
    QCOMPARE(f.graph->title(), QStringLiteral("Differential"));
    QVERIFY(f.graph->diffPathItem());
    QCOMPARE(f.graph->diffPointCount(), 2);
    // A second graph keeps both pictures alive at once for the screenshots below.
    GraphNew curve;
    curve.setMainWindow(f.host.get(), &f.host->theme);
    curve.setGraphStruct(lvrt);
    QVERIFY(curve.lvrtPathItem());
    // The first point, two numbered points and the flat end.
    QCOMPARE(curve.lvrtPathItem()->path().elementCount(), 4);

    // For a look by hand: KX_SCREENSHOTS names a folder for the graphs' pictures.
    const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
    if (!folder.isEmpty()) {
        // Turns the instantaneous stage on, so that the picture also shows the dotted line and its
        // label.
        QVERIFY(f.set("DIFF_E", QStringLiteral("1")));
        f.graph->updateGraph(false);
        for (GraphNew *g : {f.graph.get(), &curve}) {
            g->colors()->setColor(GraphColor::Background, Qt::white);
            g->colors()->setColor(GraphColor::Text, Qt::black);
            g->show();
            QVERIFY(QTest::qWaitForWindowExposed(g));
            // Draws again after the colours were changed and the window has its real size, so the
            // picture shows both.
            g->updateGraph(false);
        }
        // Lets the event loop run, so that pending paint events are done before the pictures are
        // taken.
        QTest::qWait(100);
        f.graph->grabImage().save(folder + QLatin1String("/graphnew-differential.png"));
        curve.grabImage().save(folder + QLatin1String("/graphnew-lvrt.png"));
    }
}

QTEST_MAIN(tst_GraphNewCharacteristics)
#include "tst_graphnewcharacteristics.moc"
