// The first-generation graph's simple elements: the geometry of vectors, legends, readouts, circles
// and sectors, reference lines, points, polylines and ride-through curves, hand-worked at a plot of
// 250 pixels, and the drawers on the graph relay of tests/data/graphs/.

#include "../graphstest.h"

#include "graphs/graph.h"
#include "graphs/graphshapes.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using graphstest::GraphHost;
using namespace GraphShapes;

namespace {

const float Inf = std::numeric_limits<float>::infinity();

GraphGeometry::Layout plot250()
{
    return GraphGeometry::Layout();
}

// Whether the picture holds any pixel that is not fully transparent near `at`.
bool paintedNear(const QGraphicsPixmapItem *item, const QPointF &at, int radius = 2)
{
    if (!item)
        return false;
    const QImage image = item->pixmap().toImage();
    const QPoint centre = (at - item->pos()).toPoint();
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (image.rect().contains(p) && qAlpha(image.pixel(p)) != 0)
                return true;
        }
    }
    return false;
}

} // namespace

class tst_GraphElements : public QObject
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
    Graph *make(const char *key) { return make(graph(key)); }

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

    // ---- Geometry ----

    void vectorPoints_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<QPointF>("expected");
        // A grid of 20: 6.25 pixels per unit, the origin at (205, 135).
        QTest::newRow("origin") << 0.0f << 0.0f << QPointF(205, 135);
        QTest::newRow("4, 8") << 4.0f << 8.0f << QPointF(230, 85);
        QTest::newRow("lower left corner") << -20.0f << -20.0f << QPointF(80, 260);
        QTest::newRow("upper right corner") << 20.0f << 20.0f << QPointF(330, 10);
    }
    void vectorPoints()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(QPointF, expected);
        const SquareScale s = squareScale(plot250(), 20.0f);
        QVERIFY(s.valid);
        QCOMPARE(squarePoint(plot250(), s, x, y), expected);
    }

    void noScale()
    {
        // No grid yet (xmax 0) or one that is not finite: nothing scales, nothing divides by zero.
        QVERIFY(!squareScale(plot250(), 0.0f).valid);
        QVERIFY(!squareScale(plot250(), Inf).valid);
        QVERIFY(!circleArc(plot250(), 0.0f, CircleMode::Plain, {1, 0, 0, 0, 0}).draw);
        QVERIFY(!verticalLine(plot250(), 0.0f, 1.0f).ok);
        QVERIFY(!horizontalLine(plot250(), 0.0f, 1.0f).ok);
        QPointF at;
        QVERIFY(!pointPosition(plot250(), Limits {0, 0, 0, 100}, 1, 1, &at));
        QVERIFY(!pointPosition(plot250(), Limits {0, 5, 10, 5}, 1, 1, &at));
        QList<QPointF> out;
        QVERIFY(!polylinePicturePoints(plot250(), Limits {0, 0, 0, 0}, {QPointF(1, 1)}, &out));
        QVERIFY(!axesPicturePoints(plot250(), Limits {2, 0, 2, 100}, {QPointF(1, 1)}, &out));
    }

    void legendRows()
    {
        // Three vectors: rows 15 pixels apart around the plot's middle (135).
        QCOMPARE(legendY(plot250(), 0, 3), 135 - 15);
        QCOMPARE(legendY(plot250(), 1, 3), 135);
        QCOMPARE(legendY(plot250(), 2, 3), 135 + 15);
        QCOMPARE(legendX(plot250()), 335);
        // Four readouts: -30, -15, 0, +15, plus 5 for the baseline.
        QCOMPARE(readoutBaseline(plot250(), 0, 4), 135 - 30 + 5);
        QCOMPARE(readoutBaseline(plot250(), 3, 4), 135 + 15 + 5);
        QCOMPARE(readoutColumnX(plot250(), 100), 360);
        QCOMPARE(readoutColumnX(plot250(), 400), 510);
    }

    void vectorColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("colour");
        QTest::newRow("UL2 at 9") << "UL2" << 9 << 1;
        QTest::newRow("UL2 at 0") << "UL2" << 0 << 1;
        QTest::newRow("U4") << "U4" << 2 << 7;
        QTest::newRow("other at 4") << "Ia" << 4 << 4;
        QTest::newRow("other at 17") << "Ia" << 17 << 0;
        QTest::newRow("ul2 is other") << "ul2" << 3 << 3;
    }
    void vectorColours()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(int, colour);
        QCOMPARE(vectorColorIndex(name, index), colour);
    }

    void arcs_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<bool>("draw");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("span");
        QTest::newRow("stod 0 is a full circle") << 0 << QList<float> {4, 0, 0, 0, 0} << true << 0 << 5760;
        QTest::newRow("stad 90, stod 180") << 0 << QList<float> {4, 0, 0, 90, 180} << true << 1440 << 2880;
        QTest::newRow("forward 90") << 1 << QList<float> {4, 0, 90} << true << 1440 << -2880;
        QTest::newRow("reverse 90") << 1 << QList<float> {4, 1, 90} << true << 4320 << -2880;
        QTest::newRow("direct 2: full") << 1 << QList<float> {4, 2, 90} << true << 0 << 5760;
        QTest::newRow("centred forward") << 2 << QList<float> {4, 0, 30, 60} << true << 1440 << -960;
        QTest::newRow("centred, direct 2: empty") << 2 << QList<float> {4, 2, 30, 60} << false << 0 << 0;
        QTest::newRow("truncated sixteenths") << 0 << QList<float> {4, 0, 0, 0.1f, 10.09f} << true << 1 << 161;
        QTest::newRow("not finite") << 0 << QList<float> {Inf, 0, 0, 0, 0} << false << 0 << 0;
        QTest::newRow("short") << 1 << QList<float> {4, 0} << false << 0 << 0;
    }
    void arcs()
    {
        QFETCH(int, mode);
        QFETCH(QList<float>, values);
        QFETCH(bool, draw);
        QFETCH(int, start);
        QFETCH(int, span);
        const Arc arc = circleArc(plot250(), 20.0f, CircleMode(mode), values);
        QCOMPARE(arc.draw, draw);
        if (!draw)
            return;
        QCOMPARE(arc.start, start);
        QCOMPARE(arc.span, span);
    }

    void arcSquare()
    {
        // Radius 4 at (1, -1) on a grid of 20, in the flipped painter coordinates.
        const Arc arc = circleArc(plot250(), 20.0f, CircleMode::Plain, {4, 1, -1, 0, 0});
        QCOMPARE(arc.rect, QRectF(80 + 6.25 * -3, 6.25 * -5 - 10, 50, 50));
        // A sector is centred on the origin.
        QCOMPARE(circleArc(plot250(), 20.0f, CircleMode::Sector, {4, 0, 90}).rect, QRectF(55, -35, 50, 50));
    }

    void lines()
    {
        // At 0 through the centre, at the grid's extent along the right edge.
        Segment v = verticalLine(plot250(), 20.0f, 0.0f);
        QVERIFY(v.ok);
        QCOMPARE(v.from, QPointF(205, 260));
        QCOMPARE(v.to, QPointF(205, 10));
        QCOMPARE(verticalLine(plot250(), 20.0f, 20.0f).from.x(), 330.0);
        QCOMPARE(verticalLine(plot250(), 20.0f, -20.0f).from.x(), 80.0);
        const Segment h = horizontalLine(plot250(), 20.0f, 0.0f);
        QCOMPARE(h.from, QPointF(80, 135));
        QCOMPARE(h.to, QPointF(330, 135));
        QCOMPARE(horizontalLine(plot250(), 20.0f, 20.0f).from.y(), 10.0);
        QVERIFY(!verticalLine(plot250(), 20.0f, Inf).ok);
    }

    void points()
    {
        QPointF at;
        QVERIFY(pointPosition(plot250(), Limits {0, 0, 10, 100}, 10, 0, &at));
        QCOMPARE(at, QPointF(330, 260)); // MAXX / MINY: the lower right corner
        QVERIFY(pointPosition(plot250(), Limits {0, 0, 10, 100}, 0, 50, &at));
        QCOMPARE(at, QPointF(80, 135));
        QCOMPARE(pointColorIndex(0), 16);
        QCOMPARE(pointColorIndex(1), 15);
        QCOMPARE(pointColorIndex(17), 16);
    }

    void polylineEntries()
    {
        const QStringList x {"MINX", "PL_X_1", "MAXX"};
        const QStringList y {"PL_Y_1", "MAXY", "PL_Y_2"};
        QCOMPARE(parameterEntries(x, y), QStringList({"PL_X_1", "PL_Y_1", "PL_Y_2"}));
        QList<QPointF> pts;
        const Limits limits {0, 0, 20, 20};
        QVERIFY(pointList(x, y, {2, -2, 5}, limits, &pts));
        QCOMPARE(pts, QList<QPointF>({QPointF(0, -2), QPointF(2, 20), QPointF(20, 5)}));
        QVERIFY(!pointList(x, y, {2, -2}, limits, &pts));
        // A longer y list: its extra entries are not read; a shorter one leaves y at 0.
        QCOMPARE(parameterEntries({"A"}, {"B", "C"}), QStringList({"A", "B"}));
        QVERIFY(pointList({"A", "MAXX"}, {"B"}, {1, 2}, limits, &pts));
        QCOMPARE(pts, QList<QPointF>({QPointF(1, 2), QPointF(20, 0)}));
        // On the square diagram, x = xmax at the right edge.
        QList<QPointF> onPicture;
        QVERIFY(polylinePicturePoints(plot250(), limits, {QPointF(0, 0), QPointF(20, 20)}, &onPicture));
        QCOMPARE(onPicture, QList<QPointF>({QPointF(205, 135), QPointF(330, 10)}));
    }

    void seriesNamesTable()
    {
        QCOMPARE(seriesNames("RT_T1", 5, false), QStringList({"RT_T1", "RT_T2", "RT_T3", "RT_T4", "RT_T5"}));
        QCOMPARE(seriesNames("RTG_T1_1", 3, true), QStringList({"RTG_T1_1", "RTG_T2_1", "RTG_T3_1"}));
        QCOMPARE(seriesNames("X1", 0, false), QStringList());
        QCOMPARE(seriesNames("", 2, true), QStringList());
    }

    void rideThroughAxes_data()
    {
        QTest::addColumn<float>("lastX");
        QTest::addColumn<float>("xmax");
        QTest::addColumn<int>("cells");
        QTest::newRow("2.3") << 2.3f << 3.0f << 6;
        QTest::newRow("4.2") << 4.2f << 5.0f << 10;
        QTest::newRow("7") << 7.0f << 8.0f << 8;
        QTest::newRow("1") << 1.0f << 3.0f << 6;
    }
    void rideThroughAxes()
    {
        QFETCH(float, lastX);
        QFETCH(float, xmax);
        QFETCH(int, cells);
        // The geometry, then the drawing: the series' last point at lastX.
        const GraphGeometry::AxisScale s = GraphGeometry::axisScale(0.0f, rideThroughXMax(lastX));
        QCOMPARE(s.maximum, xmax);
        QCOMPARE(s.cells, cells);
        m_host->setValue("RT_T5", QString::number(double(lastX)));
        Graph *g = make("TXT_62");
        QCOMPARE(g->extentX(), xmax);
        QCOMPARE(g->columnCount(), cells);
        QCOMPARE(g->extentY(), 100.0f);
        QCOMPARE(g->rowCount(), 10);
        QVERIFY(g->pictureItem(Graph::LvrtGraphElement, 0));
    }

    // ---- The drawers ----

    void rideThroughSeriesNames()
    {
        Graph *g = make("TXT_62");
        const GraphPointRecord lvrt = g->graphStructure()->lvrtGraphs.at(0);
        QStringList x;
        QStringList y;
        int n = 0;
        QVERIFY(g->rideThroughSeries(lvrt, -1, &x, &y, &n));
        QCOMPARE(n, 3);
        // The element's fixed point first, then points 1 to 5.
        QCOMPARE(x, QStringList({"MINX", "RT_T1", "RT_T2", "RT_T3", "RT_T4", "RT_T5"}));
        QCOMPARE(y, QStringList({"MAXY", "RT_U1", "RT_U2", "RT_U3", "RT_U4", "RT_U5"}));
        // Per group (sgsa 0: group 1): the number goes third from the end, the group digit stays.
        Graph *grouped = make("TXT_63");
        QVERIFY(grouped->rideThroughSeries(grouped->graphStructure()->lvrtGraphs.at(0), 1, &x, &y, &n));
        QCOMPARE(x, QStringList({"RTG_T1_1", "RTG_T2_1", "RTG_T3_1", "RTG_T4_1", "RTG_T5_1"}));
        QCOMPARE(y.last(), QStringLiteral("RTG_U5_1"));
        QVERIFY(grouped->pictureItem(Graph::LvrtGraphElement, 0));
    }

    // The series count stays within the points parameter's range (0 to 5 here): a wild value
    // neither overflows n + 2 nor asks for millions of parameters.
    void rideThroughCountClamped_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("count");
        QTest::newRow("in range") << "4" << 4;
        QTest::newRow("above") << "1000000" << 5;
        QTest::newRow("largest int") << "2147483647" << 5;
        QTest::newRow("past int") << "99999999999999" << 5;
        QTest::newRow("below") << "-7" << 0;
        QTest::newRow("smallest int") << "-2147483648" << 0;
        QTest::newRow("no number") << "x" << 0;
    }
    void rideThroughCountClamped()
    {
        QFETCH(QString, value);
        QFETCH(int, count);
        m_host->setValue("RT_N", value);
        Graph *g = make("TXT_62");
        QStringList x;
        QStringList y;
        int n = -1;
        QVERIFY(g->rideThroughSeries(g->graphStructure()->lvrtGraphs.at(0), -1, &x, &y, &n));
        QCOMPARE(n, count);
        QCOMPARE(x.size(), 1 + count + 2);
        QCOMPARE(y.size(), 1 + count + 2);
    }

    void rideThroughWithoutSeries()
    {
        // TXT_64's curve names no points parameter: it draws nothing and leaves the scene as it was.
        Graph *g = make("TXT_64");
        QVERIFY(!g->pictureItem(Graph::LvrtGraphElement, 0));
        const QList<QGraphicsItem *> before = g->graphScene()->items();
        GraphPointRecord lvrt = g->graphStructure()->lvrtGraphs.at(0);
        g->drawLvrtGraph(lvrt, 0, GraphColor(), false);
        QCOMPARE(g->graphScene()->items(), before);
        lvrt.points = int(m_host->h("RT_N"));
        lvrt.varx = 0;
        g->drawLvrtGraph(lvrt, 0, GraphColor(), false);
        QCOMPARE(g->graphScene()->items(), before);
        QCOMPARE(g->extentX(), 5.0f);
    }

    void vectorsDrawn()
    {
        m_host->setValue("GRID_MAX", "20");
        m_host->setValue("MEAS_X", "4");
        m_host->setValue("MEAS_Y", "8");
        Graph *g = make("TXT_60");
        QCOMPARE(g->extentX(), 20.0f);
        QGraphicsPixmapItem *first = g->pictureItem(Graph::VectorElement, 0);
        QVERIFY(first);
        QCOMPARE(first->pos(), QPointF(80, 0));
        // From the origin to (4, 8), in Vector_2 for its name "UL2".
        QVERIFY(paintedNear(first, QPointF(230, 85)));
        QVERIFY(paintedNear(first, QPointF(217.5, 110)));
        const QImage image = first->pixmap().toImage();
        const QColor drawn = image.pixelColor((QPointF(217.5, 110) - first->pos()).toPoint());
        const QColor ul2 = GraphColor().color(GraphColor::Vector_2);
        QVERIFY(qAbs(drawn.hue() - ul2.hue()) <= 3 || drawn.alpha() < 255);
        // The legend line of the first of three vectors, 15 pixels above the middle.
        QVERIFY(paintedNear(first, QPointF(340, 120), 1));
        QVERIFY(!paintedNear(first, QPointF(340, 135), 1));
        // Live values move the line; the pictures stay in their items.
        m_host->setRelayValue("MEAS_X", "-4");
        g->updateGraph(true);
        QCOMPARE(g->pictureItem(Graph::VectorElement, 0), first);
        QVERIFY(paintedNear(first, QPointF(180, 85)));
        QVERIFY(!paintedNear(first, QPointF(230, 85)));
    }

    void vectorWithoutName()
    {
        auto d = std::make_shared<GraphStruct>(*graph("TXT_60"));
        d->vectors[0].name = -1;
        d->vectors[1].name = 0;
        Graph *g = make(d);
        QVERIFY(!g->pictureItem(Graph::VectorElement, 0));
        QVERIFY(!g->pictureItem(Graph::VectorElement, 1));
        QVERIFY(g->pictureItem(Graph::VectorElement, 2));
    }

    // A readout without a parameter leaves its own line empty; the later items keep their values.
    void readoutsByHandle()
    {
        Graph *g = make("TXT_60");
        QStringList lines;
        QVERIFY(g->readoutLines(g->graphStructure()->items, false, &lines));
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(0).startsWith(QLatin1String("Stage radius: 8")));
        QCOMPARE(lines.at(1), QString());
        QVERIFY(lines.at(2).startsWith(QLatin1String("Second stage radius: 2")));
        QVERIFY(lines.at(3).startsWith(QLatin1String("Measured magnitude: 1.5")));
        // The picture: lines at -30 ... +15 from the middle, the second one empty.
        QGraphicsPixmapItem *readouts = g->pictureItem(Graph::ReadoutElement);
        QVERIFY(readouts);
        const QImage image = readouts->pixmap().toImage();
        const auto rowInked = [&image](int baseline) {
            for (int y = baseline - 8; y <= baseline; ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) != 0)
                        return true;
                }
            }
            return false;
        };
        QVERIFY(rowInked(110));
        QVERIFY(!rowInked(125));
        QVERIFY(rowInked(140));
        QVERIFY(rowInked(155));
    }

    void readoutColumnRightOfWideLegend()
    {
        Graph *g = make("TXT_60");
        int widest = 0;
        for (int i = 0; i < 3; ++i) {
            QGraphicsPixmapItem *v = g->pictureItem(Graph::VectorElement, i);
            QVERIFY(v);
            widest = qMax(widest, v->pixmap().width());
        }
        QVERIFY(widest > 250); // the long legend
        QCOMPARE(g->pictureItem(Graph::ReadoutElement)->pos(), QPointF(widest + 80 + 30, 0));
        // Without the long one the column stands further left, still right of the legends.
        auto d = std::make_shared<GraphStruct>(*graph("TXT_60"));
        d->vectors.removeLast();
        Graph *narrow = make(d);
        const int narrowest = qMax(narrow->pictureItem(Graph::VectorElement, 0)->pixmap().width(),
            narrow->pictureItem(Graph::VectorElement, 1)->pixmap().width());
        QVERIFY(narrowest < widest);
        QCOMPARE(narrow->pictureItem(Graph::ReadoutElement)->pos(), QPointF(narrowest + 80 + 30, 0));
        // No vectors at all: right of the plot.
        d->vectors.clear();
        QCOMPARE(make(d)->pictureItem(Graph::ReadoutElement)->pos(), QPointF(250 + 80 + 30, 0));
    }

    void circlesDrawn()
    {
        m_host->setValue("GRID_MAX", "20");
        Graph *g = make("TXT_61");
        QCOMPARE(g->extentX(), 20.0f);
        // Radius 8 (50 pixels) at (1, -1): the half circle from 6 through 9 to 12 o'clock.
        QGraphicsPixmapItem *plain = g->pictureItem(Graph::CircleElement, 0);
        QVERIFY(plain);
        const QPointF centre(205 + 6.25, 135 + 6.25);
        QVERIFY(paintedNear(plain, centre + QPointF(-50, 0)));
        QVERIFY(paintedNear(plain, centre + QPointF(0, -50)));
        QVERIFY(!paintedNear(plain, centre + QPointF(50, 0)));
        // The forward sector of 90 degrees: the right half around the origin.
        QGraphicsPixmapItem *forward = g->pictureItem(Graph::CircleElement, 1);
        QVERIFY(paintedNear(forward, QPointF(205 + 50, 135)));
        QVERIFY(!paintedNear(forward, QPointF(205 - 50, 135)));
        // Group 2 (sgsa 1): radius 6, the reverse sector of 45 degrees around 180.
        m_host->setValue("SG_ACTIVE", "1");
        g->updateGraph();
        forward = g->pictureItem(Graph::CircleElement, 1);
        QVERIFY(paintedNear(forward, QPointF(205 - 37.5, 135)));
        QVERIFY(!paintedNear(forward, QPointF(205 + 37.5, 135)));
        QVERIFY(!paintedNear(forward, QPointF(205 - 50, 135)));
    }

    void shortReadKeepsPicture()
    {
        Graph *g = make("TXT_61");
        QGraphicsPixmapItem *circle = g->pictureItem(Graph::CircleElement, 0);
        QVERIFY(circle);
        const qint64 key = circle->pixmap().cacheKey();
        m_host->answeredReads = 0;
        g->drawCircle(g->graphStructure()->circles.at(0), 0, GraphColor(), true);
        g->drawVLine(m_host->h("ST1_LINE_1"), 0, GraphColor(), true);
        g->updateGraph(true);
        QCOMPARE(g->pictureItem(Graph::CircleElement, 0), circle);
        QCOMPARE(circle->pixmap().cacheKey(), key);
    }

    // Lines, circles, polylines and points wait for a scale: with no grid (range 0) none is drawn.
    void nothingWithoutScale()
    {
        for (const char *key : {"TXT_61", "TXT_64"}) {
            auto d = std::make_shared<GraphStruct>(*graph(key));
            d->gridmax = 0;
            Graph *g = make(d);
            QCOMPARE(g->extentX(), 0.0f);
            for (Graph::ElementKind kind : {Graph::CircleElement, Graph::VLineElement, Graph::HLineElement,
                     Graph::PolylineElement, Graph::PointElement}) {
                for (int i = 0; i < 3; ++i)
                    QVERIFY(!g->pictureItem(kind, i));
            }
            QVERIFY(g->graphScene()->items().isEmpty());
        }
    }

    void referenceLines()
    {
        m_host->setValue("GRID_MAX", "20");
        m_host->setValue("ST1_LINE_1", "0");
        m_host->setValue("ST1_LINE_2", "20");
        m_host->setValue("LIMIT_H", "0");
        Graph *g = make("TXT_61");
        // The per-group line in group 1 at 0: through the centre.
        QVERIFY(paintedNear(g->pictureItem(Graph::VLineElement, 0), QPointF(205, 200), 1));
        // A line without a parameter, with sgsa given, is read as it stands (0), never remapped.
        QVERIFY(paintedNear(g->pictureItem(Graph::VLineElement, 1), QPointF(205, 200), 1));
        QVERIFY(paintedNear(g->pictureItem(Graph::HLineElement, 0), QPointF(150, 135), 1));
        // Group 2: ST1_LINE_2 at the extent, along the right edge.
        m_host->setValue("SG_ACTIVE", "1");
        g->updateGraph();
        QVERIFY(paintedNear(g->pictureItem(Graph::VLineElement, 0), QPointF(330, 200), 1));
        QVERIFY(!paintedNear(g->pictureItem(Graph::VLineElement, 0), QPointF(205, 200), 1));
        QVERIFY(g->pictureItem(Graph::VLineElement, 1));
    }

    void pointsDrawn()
    {
        Graph *g = make("TXT_64");
        // MAXX / MINY: the lower right corner of the square grid (y from 0 to the extent).
        const QGraphicsPixmapItem *corner = g->pictureItem(Graph::PointElement, 0);
        QVERIFY(paintedNear(corner, QPointF(330 + 5, 260), 1));
        QVERIFY(paintedNear(corner, QPointF(330 - 5, 260), 1));
        QVERIFY(!paintedNear(corner, QPointF(330, 260), 2)); // a ring, no fill
        const QImage image = corner->pixmap().toImage();
        QColor c;
        for (int x = 333; x <= 337 && !c.isValid(); ++x) {
            if (qAlpha(image.pixel(x, 260)) == 255)
                c = image.pixelColor(x, 260);
        }
        QCOMPARE(c.rgb(), GraphColor().color(GraphColor::Vector_17).rgb());
        // Only keywords: no read at all.
        m_host->freshReads.clear();
        g->drawPoint(g->graphStructure()->singlePoints.at(0), 0, GraphColor(), true);
        QVERIFY(m_host->freshReads.isEmpty());
    }

    void polylineReadsThree()
    {
        Graph *g = make("TXT_64");
        QVERIFY(g->pictureItem(Graph::PolylineElement, 0));
        m_host->freshReads.clear();
        g->drawPolyline(g->graphStructure()->polylines.at(0), 0, GraphColor(), true);
        QCOMPARE(m_host->freshReads.size(), 1);
        QCOMPARE(m_host->freshReads.first(),
            QList<db_param_handle_t>({m_host->h("PL_X_1"), m_host->h("PL_Y_1"), m_host->h("PL_Y_1")}));
    }

    void presentComponents()
    {
        // Two vectors and a circle.
        auto d = std::make_shared<GraphStruct>(*graph("TXT_50"));
        d->circles.removeLast();
        d->vLines.clear();
        d->hLines.clear();
        d->singlePoints.clear();
        d->items.clear();
        Graph *g = make(d);
        QCOMPARE(g->presentComponents(), 0x24);
    }
};

QTEST_MAIN(tst_GraphElements)
#include "tst_graphelements.moc"
