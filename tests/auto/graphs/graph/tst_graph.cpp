// The first-generation graph: its form, the axis and grid geometry, the grid extent, the display
// conditions and the setting-group remapping, the picture slots and the redraw cycle with cached and
// live values, on the graph relay of tests/data/graphs/.

#include "../graphstest.h"

#include "graphs/graph.h"
#include "graphs/graphgeometry.h"
#include "graphs/graphrules.h"
#include "pages/group.h"
#include "paramdb/menurecords.h"
#include "ui_graph.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <limits>

using graphstest::GraphHost;
using namespace GraphGeometry;

namespace {

// A graph with a stand-in drawer for every kind, as the real drawers work: it reads one value of
// its element (from the relay when live), then places a small picture at x = that value, or takes
// the picture away for a value that is not finite.
class ProbeGraph : public Graph
{
public:
    using Graph::Graph;

    int depth = 0;
    int maxDepth = 0;
    QStringList calls;

    db_param_handle_t handleFor(ElementKind kind, int i) const
    {
        const GraphStruct &d = *graphStructure();
        switch (kind) {
        case CharacElement:
            return db_param_handle_t(d.characs.at(i).IMISET);
        case ColCharElement:
            return db_param_handle_t(d.colChars.at(i).pickup);
        case DiffCharacElement:
            return db_param_handle_t(d.diffCharacs.at(i).pickup);
        case SyncCharacElement:
            return db_param_handle_t(d.syncCharacs.at(i).ulimsethi);
        case Sync2CharacElement:
            return db_param_handle_t(d.sync2Characs.at(i).anglimset);
        case VectorElement:
            return db_param_handle_t(d.vectors.at(i).X2);
        case CircleElement:
            return db_param_handle_t(d.circles.at(i).r);
        case VLineElement:
            return db_param_handle_t(d.vLines.at(i).value);
        case HLineElement:
            return db_param_handle_t(d.hLines.at(i).value);
        case PolylineElement:
            return db_param_handle_t(d.polylines.at(i).name);
        case LvrtGraphElement:
            return db_param_handle_t(d.lvrtGraphs.at(i).points);
        case PointElement:
            return pageHost()->paramDatabase().handleByName(d.singlePoints.at(i).x);
        case ReadoutElement:
            return db_param_handle_t(d.items.value(0));
        }
        return 0;
    }

protected:
    void drawElement(ElementKind kind, int index, const GraphColor &, bool live) override
    {
        ++depth;
        maxDepth = qMax(maxDepth, depth);
        calls << QStringLiteral("%1:%2").arg(int(kind)).arg(index);
        const QPointer<ProbeGraph> self(this);
        float value = 0.0f;
        const bool read = readValue(handleFor(kind, index), live, &value);
        if (!self)
            return;
        --depth;
        if (!read)
            return;
        if (!std::isfinite(value)) {
            removePicture(kind, index);
            return;
        }
        QPixmap picture(10, 10);
        picture.fill(Qt::red);
        placePicture(kind, index, picture, QPointF(value, 12 * index));
    }
};

// The background: the one picture of the background's size at the origin.
QGraphicsPixmapItem *background(const Graph &g)
{
    for (QGraphicsItem *item : g.graphScene()->items()) {
        auto *p = dynamic_cast<QGraphicsPixmapItem *>(item);
        if (p && p->pixmap().size() == g.layout().pictureSize() && p->pos() == QPointF(0, 0))
            return p;
    }
    return nullptr;
}

// Marks the background on the screen, so that a rebuilt one (which may reuse the address) is told
// from the one kept.
void markBackground(const Graph &g)
{
    background(g)->setData(0, QStringLiteral("kept"));
}

bool backgroundKept(const Graph &g)
{
    return background(g) && background(g)->data(0).toString() == QLatin1String("kept");
}

// Marks every item on the screen; true afterwards when every item is one of those marked.
void markItems(const Graph &g)
{
    for (QGraphicsItem *item : g.graphScene()->items())
        item->setData(1, true);
}

bool allItemsKept(const Graph &g)
{
    for (QGraphicsItem *item : g.graphScene()->items()) {
        if (!item->data(1).toBool())
            return false;
    }
    return true;
}

int itemCount(const Graph &g)
{
    return g.graphScene()->items().size();
}

const float Inf = std::numeric_limits<float>::infinity();
const float NaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

class tst_Graph : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<GraphHost> m_host;
    std::vector<std::unique_ptr<QWidget>> m_widgets;

    db_param_handle_t h(const char *name) const { return m_host->h(name); }
    std::shared_ptr<GraphStruct> graph(const char *key) { return graphstest::graphNamed(*m_host, key); }
    template<typename T = Graph> T *make(const char *key)
    {
        auto *g = new T;
        m_widgets.emplace_back(g);
        g->setMainWindow(m_host.get(), &m_host->theme);
        g->setGraphStruct(graph(key), GraphColor());
        return g;
    }
    // The impedance graph with an extent that its circles and lines never reach.
    void wideGrid()
    {
        m_host->setValue("GRID_MAX", "20");
        m_host->setValue("ST1_RADIUS_1", "8");
        m_host->setValue("ST2_RADIUS_1", "2");
        m_host->setValue("LIMIT_V", "1");
        m_host->setValue("LIMIT_H", "1");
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

    // The fixture: per-group parameters carry their group's number and the per-group flag.
    void fixture()
    {
        QCOMPARE(m_host->desc("ST1_RADIUS_2")->instanceNumber, 2);
        QVERIFY(m_host->desc("ST1_RADIUS_2")->settingGroup());
        QCOMPARE(m_host->desc("ST1_RADIUS_10")->instanceNumber, 10);
        QCOMPARE(m_host->desc("SG_ACTIVE")->instanceNumber, 0);
        QVERIFY(!m_host->desc("SG_ACTIVE")->settingGroup());
        const std::shared_ptr<GraphStruct> every = graph("TXT_52");
        QVERIFY(every);
        QCOMPARE(every->title, QString("Every element"));
        QCOMPARE(every->graphKind, 1);
        for (int n : {every->characs.size(), every->colChars.size(), every->diffCharacs.size(),
                 every->syncCharacs.size(), every->sync2Characs.size(), every->vectors.size(), every->circles.size(),
                 every->vLines.size(), every->hLines.size(), every->polylines.size(), every->lvrtGraphs.size(),
                 every->singlePoints.size(), every->items.size()})
            QCOMPARE(n, 1);
        // The group reader gives a graph without charac, colchar or point to the newer graph.
        QCOMPARE(m_host->description.parseMenu("1")->pageGroups.value(0)->graphs.value(0)->graphKind, 2);
    }

    void form()
    {
        Graph g;
        QCOMPARE(g.objectName(), QString("Graph"));
        QCOMPARE(g.size(), QSize(582, 300));
        QCOMPARE(g.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(g.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(g.windowTitle(), QString("Form"));
        QCOMPARE(g.graphView()->minimumSize(), QSize(400, 300));
        QCOMPARE(g.graphView()->scene(), g.graphScene());
        QCOMPARE(g.graphView()->frameShape(), QFrame::NoFrame);
        QCOMPARE(g.graphView()->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(g.graphScene()->backgroundBrush().color(), QColor(Qt::transparent));
        QCOMPARE(g.extentX(), 0.0f);
        QCOMPARE(g.columnCount(), 10);
        QCOMPARE(g.layout().plotSize, 250);
        QCOMPARE(g.layout().leftMargin, 80);
        QCOMPARE(g.layout().topMargin, 10);
        QVERIFY(g.graphScene()->items().isEmpty());
        QCOMPARE(g.presentComponents(), 0);
    }

    // ---- Geometry ----

    void steps_data()
    {
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("step");
        QTest::addColumn<float>("rounded");
        QTest::addColumn<int>("cells");
        QTest::newRow("100") << 0.0f << 100.0f << 10.0f << 100.0f << 10;
        QTest::newRow("7 made even") << 0.0f << 7.0f << 1.0f << 8.0f << 8;
        QTest::newRow("33 to 35 to 40") << 0.0f << 33.0f << 5.0f << 40.0f << 8;
        QTest::newRow("30 stays") << 0.0f << 30.0f << 5.0f << 30.0f << 6;
        QTest::newRow("grid 20") << 0.0f << 20.0f << 2.0f << 20.0f << 10;
        QTest::newRow("grid 10") << 0.0f << 10.0f << 1.0f << 10.0f << 10;
        QTest::newRow("grid 125") << 0.0f << 125.0f << 20.0f << 160.0f << 8;
        QTest::newRow("0.01") << 0.0f << 0.01f << 0.05f << 0.1f << 2;
        QTest::newRow("range 0") << 0.0f << 0.0f << 0.05f << 0.0f << 0;
        // Single precision leaves these a hair below a whole count of steps.
        QTest::newRow("0.3") << 0.0f << 0.3f << 0.05f << 0.4f << 8;
        QTest::newRow("0.4375") << 0.0f << 0.4375f << 0.05f << 0.5f << 10;
    }
    void steps()
    {
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QFETCH(float, step);
        QFETCH(float, rounded);
        QFETCH(int, cells);
        const AxisScale s = axisScale(minimum, maximum);
        QVERIFY(s.valid);
        QVERIFY(axisScale(0.0f, -5.0f).valid);
        QCOMPARE(axisScale(0.0f, -5.0f).cells, 0);
        QCOMPARE(s.step, step);
        QCOMPARE(s.maximum, rounded);
        QCOMPARE(s.cells, cells);
        QVERIFY(s.cells <= 10 && s.cells % 2 == 0);
    }

    void stepsNotFinite_data()
    {
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::newRow("inf") << 0.0f << Inf;
        QTest::newRow("-inf") << 0.0f << -Inf;
        QTest::newRow("nan") << 0.0f << NaN;
        QTest::newRow("nan minimum") << NaN << 5.0f;
        QTest::newRow("rounds past the largest float") << 0.0f << 3.3e38f;
        QTest::newRow("range past the largest float") << -3e38f << 3e38f;
    }
    void stepsNotFinite()
    {
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QVERIFY(!axisScale(minimum, maximum).valid);
    }

    // A gridmax of 1e38: twice the extent is beyond single precision, yet every label is a number.
    void hugeSquareGridLabels()
    {
        const AxisScale scale = axisScale(0.0f, 1e38f);
        QVERIFY(scale.valid);
        const GridLabels square
            = gridLabels(GridKind::Centred, 0, 0, scale.maximum, scale.maximum, scale.cells, scale.cells);
        QVERIFY(!square.columns.isEmpty());
        for (const QString &label : square.columns + square.rows + QStringList {square.lastColumn, square.lastRow}) {
            bool ok = false;
            QVERIFY2(std::isfinite(label.toDouble(&ok)) && ok, qPrintable(label));
        }
        QVERIFY(square.columns.first().startsWith(QLatin1Char('-')));
    }

    void labels()
    {
        const GridLabels axes = gridLabels(GridKind::Axes, 0, 0, 8, 40, 8, 8);
        QCOMPARE(axes.columns, QStringList({"0.00", "1.00", "2.00", "3.00", "4.00", "5.00", "6.00", "7.00"}));
        QCOMPARE(axes.lastColumn, QString("8.00"));
        QCOMPARE(axes.rows.first(), QString("40.00"));
        QCOMPARE(axes.rows.last(), QString("5.00"));
        QCOMPARE(axes.lastRow, QString("0.00"));

        const GridLabels square = gridLabels(GridKind::Centred, 0, 0, 20, 20, 10, 10);
        QCOMPARE(square.columns,
            QStringList({"-20.00", "-16.00", "-12.00", "-8.00", "-4.00", "0.00", "4.00", "8.00", "12.00", "16.00"}));
        QCOMPARE(square.lastColumn, QString("20.00"));
        QCOMPARE(square.rows,
            QStringList({"20.00", "16.00", "12.00", "8.00", "4.00", "0.00", "-4.00", "-8.00", "-12.00", "-16.00"}));
        QCOMPARE(square.lastRow, QString("-20.00"));

        const GridLabels none = gridLabels(GridKind::Axes, 0, 0, 0, 0, 0, 0);
        QVERIFY(none.columns.isEmpty() && none.rows.isEmpty());
        QCOMPARE(none.lastColumn, QString("0.00"));
        QCOMPARE(none.lastRow, QString("0.00"));
        QCOMPARE(labelText(-0.001f), QString("0.00"));
        QCOMPARE(labelText(-0.5f), QString("-0.50"));
    }

    void labelPositions()
    {
        const Layout l;
        QCOMPARE(l.pictureSize(), QSize(370, 285));
        QCOMPARE(columnX(l, 0, 10), 80);
        QCOMPARE(columnX(l, 10, 10), 330);
        QCOMPARE(columnX(l, 3, 8), 80 + 93);
        QCOMPARE(rowY(l, 1, 8), 10 + 31);
        QCOMPARE(rowY(l, 8, 8), 260);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(columnLabelRect(l, i, 10), QRect(80 + 25 * i, 260 + 10 * (i % 2), 80, 10));
        QCOMPARE(rowLabelRect(l, 0, 10), QRect(0, 0, 80, 10));
        QCOMPARE(rowLabelRect(l, 3, 10), QRect(0, 75, 80, 10));
        // The right edge's label is on the upper row: the column count is even.
        QCOMPARE(lastColumnLabelRect(l), QRect(330, 260, 80, 10));
        QCOMPARE(lastRowLabelRect(l), QRect(0, 250, 80, 10));
    }

    // On a small plot the labels of a narrow range ("16.00" beside "16.01") would run into each other:
    // the edges' labels stay, a label that would touch one drawn already is left out.
    void gridLabelsDoNotOverlap_data()
    {
        QTest::addColumn<int>("plotSize");
        QTest::addColumn<int>("columns");
        QTest::newRow("small, 7 columns") << 150 << 7;
        QTest::newRow("small, 10 columns") << 120 << 10;
        QTest::newRow("default, 10 columns") << 250 << 10;
    }
    void gridLabelsDoNotOverlap()
    {
        QFETCH(int, plotSize);
        QFETCH(int, columns);
        Layout l;
        l.plotSize = plotSize;
        GridLabels labels;
        for (int i = 0; i < columns; ++i)
            labels.columns << labelText(16.0f + 0.01f * float(i) / float(columns));
        for (int j = 0; j < 8; ++j)
            labels.rows << labelText(16.01f - 0.01f * float(j) / 8.0f);
        labels.lastColumn = "16.01";
        labels.lastRow = "16.00";
        const auto advance = [](const QString &t) { return 6 * t.size(); };
        const GridLabelBoxes boxes = gridLabelBoxes(l, labels, advance);
        QCOMPARE(boxes.columns.size(), columns);
        QCOMPARE(boxes.rows.size(), 8);
        QVERIFY(!boxes.lastColumn.isEmpty());
        QVERIFY(!boxes.lastRow.isEmpty());
        QVERIFY(!boxes.columns.first().isEmpty());
        QList<QRect> drawn {boxes.lastColumn, boxes.lastRow};
        for (const QRect &r : boxes.columns + boxes.rows) {
            if (!r.isEmpty())
                drawn << r;
        }
        for (int a = 0; a < drawn.size(); ++a) {
            for (int b = a + 1; b < drawn.size(); ++b)
                QVERIFY2(!drawn.at(a).intersects(drawn.at(b)),
                    qPrintable(QString("%1,%2 %3 against %4,%5").arg(drawn.at(a).x()).arg(drawn.at(a).y())
                                   .arg(drawn.at(a).width()).arg(drawn.at(b).x()).arg(drawn.at(b).y())));
        }
        // Where there is room every label is drawn, as before.
        if (plotSize == 250) {
            for (const QRect &r : boxes.columns)
                QVERIFY(!r.isEmpty());
        }
    }

    void extent_data()
    {
        QTest::addColumn<float>("gridmax");
        QTest::addColumn<bool>("magnitude");
        QTest::addColumn<QList<float>>("sizes");
        QTest::addColumn<float>("extent");
        QTest::newRow("circle 8 over 5") << 5.0f << true << QList<float> {8.0f} << 10.0f;
        QTest::newRow("line -8 over 5") << 5.0f << true << QList<float> {-8.0f} << 10.0f;
        QTest::newRow("-5 in an update") << -5.0f << true << QList<float> {} << 5.0f;
        QTest::newRow("-5 at set-up") << -5.0f << false << QList<float> {} << 0.01f;
        QTest::newRow("0") << 0.0f << true << QList<float> {0.0f} << 0.01f;
        QTest::newRow("gridmax inf") << Inf << true << QList<float> {8.0f} << 10.0f;
        QTest::newRow("gridmax nan") << NaN << true << QList<float> {} << 0.01f;
        QTest::newRow("sizes not finite") << 5.0f << true << QList<float> {Inf, NaN, -Inf, 2.0f} << 5.0f;
        QTest::newRow("margin past the largest float") << 5.0f << true << QList<float> {3e38f} << 5.0f;
    }
    void extent()
    {
        QFETCH(float, gridmax);
        QFETCH(bool, magnitude);
        QFETCH(QList<float>, sizes);
        QFETCH(float, extent);
        QCOMPARE(gridExtent(gridmax, magnitude, sizes), extent);
    }

    void minimumSizes()
    {
        QCOMPARE(minimumGraphSize(QRectF(0, 0, 100, 120)), QSize(250, 250));
        QCOMPARE(minimumGraphSize(QRectF(0, 0, 400, 300)), QSize(410, 310));
        QCOMPARE(minimumGraphSize(QRectF(0, 0, 370.7, 285.2)), QSize(380, 295));
    }

    // ---- Backgrounds ----

    void axesOnTheGraph()
    {
        Graph g;
        float xmin = 0, ymin = 0, xmax = 7, ymax = 100;
        g.drawAxes(xmin, ymin, xmax, ymax, GraphColor());
        QCOMPARE(xmax, 8.0f);
        QCOMPARE(ymax, 100.0f);
        QCOMPARE(g.columnCount(), 8);
        QCOMPARE(g.rowCount(), 10);
        QCOMPARE(itemCount(g), 1);
        QVERIFY(background(g));
        const QImage image = background(g)->pixmap().toImage();
        // A solid cell edge pixel is dotted: the grid colour on the left edge of the plot somewhere.
        bool gridSeen = false;
        for (int y = 10; y < 260 && !gridSeen; ++y)
            gridSeen = image.pixelColor(80, y) == QColor("#42A5F5");
        QVERIFY(gridSeen);
        // No centre lines on plain axes: the middle row's line is dotted like the others.
        int inked = 0;
        for (int x = 80; x <= 330; ++x)
            inked += image.pixelColor(x, 135).alpha() != 0 ? 1 : 0;
        QVERIFY(inked > 0 && inked < 200);
        QCOMPARE(image.pixelColor(190, 140).alpha(), 0);
    }

    void squareGridOnTheGraph()
    {
        Graph g;
        g.setMainWindow(m_host.get(), &m_host->theme);
        g.setGraphStruct(graph("TXT_50"), GraphColor());
        QPixmap p(4, 4);
        g.placePicture(Graph::VectorElement, 0, p, QPointF(1, 1));
        g.drawSquareGrid(20, GraphColor());
        QCOMPARE(g.extentX(), 20.0f);
        QCOMPARE(g.extentY(), 20.0f);
        QCOMPARE(g.columnCount(), 10);
        QCOMPARE(itemCount(g), 1);
        QVERIFY(!g.pictureItem(Graph::VectorElement, 0));
        const QImage image = background(g)->pixmap().toImage();
        // The centre lines are solid in the grid colour.
        QCOMPARE(image.pixelColor(201, 135), QColor("#42A5F5"));
        QCOMPARE(image.pixelColor(205, 60), QColor("#42A5F5"));
        // A following drawing makes its item anew.
        g.placePicture(Graph::VectorElement, 0, p, QPointF(1, 1));
        QVERIFY(g.pictureItem(Graph::VectorElement, 0));
        QCOMPARE(itemCount(g), 2);

        float x = 3, y = 33;
        g.drawSyncGrid(x, y, GraphColor());
        QCOMPARE(x, 3.0f);
        QCOMPARE(y, 40.0f);
        QCOMPARE(g.columnCount(), 6);
        QCOMPARE(g.rowCount(), 8);
        QCOMPARE(g.extentX(), 20.0f);
        QCOMPARE(itemCount(g), 1);
    }

    // A range of 0 paints no cell but both edge labels.
    void zeroRange()
    {
        Graph g;
        g.drawSquareGrid(0, GraphColor());
        QCOMPARE(g.columnCount(), 0);
        QCOMPARE(itemCount(g), 1);
        const QImage image = background(g)->pixmap().toImage();
        const auto inked = [&image](const QRect &r) {
            const QRect in = r & image.rect();
            for (int y = in.top(); y <= in.bottom(); ++y)
                for (int x = in.left(); x <= in.right(); ++x)
                    if (image.pixelColor(x, y).alpha() != 0)
                        return true;
            return false;
        };
        const Layout l;
        QVERIFY(inked(lastColumnLabelRect(l)));
        QVERIFY(inked(lastRowLabelRect(l)));
        QVERIFY(!inked(QRect(l.leftMargin, l.topMargin, l.plotSize, l.plotSize)));
    }

    // Limits that are not finite draw nothing and change nothing.
    void backgroundsNotFinite()
    {
        Graph g;
        g.drawSquareGrid(10, GraphColor());
        markBackground(g);
        float xmin = 0, ymin = 0, xmax = Inf, ymax = 10;
        g.drawAxes(xmin, ymin, xmax, ymax, GraphColor());
        QCOMPARE(xmax, Inf);
        QCOMPARE(ymax, 10.0f);
        g.drawSquareGrid(NaN, GraphColor());
        g.drawSquareGrid(3.3e38f, GraphColor());
        float sx = 5, sy = NaN;
        g.drawSyncGrid(sx, sy, GraphColor());
        QCOMPARE(sx, 5.0f);
        QVERIFY(backgroundKept(g));
        QCOMPARE(g.extentX(), 10.0f);
        QCOMPARE(g.columnCount(), 10);
    }

    // ---- Extent of the square grid ----

    void extentFromCircles()
    {
        m_host->setValue("LIMIT_V", "1");
        Graph *g = make("TXT_50");
        // gridmax 5, visible circle of radius 8: 10.
        QCOMPARE(g->extentX(), 10.0f);
        QCOMPARE(g->columnCount(), 10);
        g->updateGraph();
        QCOMPARE(g->extentX(), 10.0f);
    }

    void negativeGridmax()
    {
        for (const char *name : {"ST1_RADIUS_1", "ST2_RADIUS_1", "LIMIT_V", "LIMIT_H"})
            m_host->setValue(name, "0");
        m_host->setValue("GRID_MAX", "-5");
        Graph *g = make("TXT_50");
        // 0.01 at set-up, rounded to 0.1; its magnitude in an update.
        QCOMPARE(g->extentX(), 0.1f);
        g->updateGraph();
        QCOMPARE(g->extentX(), 5.0f);
    }

    // A vertical line hidden by its condition widens the grid at set-up only.
    void hiddenLineAtSetUpOnly()
    {
        QCOMPARE(m_host->cached("ST1_ENABLE_2"), QString("0"));
        m_host->setValue("LIMIT_V", "100");
        Graph *g = make("TXT_50");
        QCOMPARE(g->extentX(), 160.0f); // 125, rounded
        g->updateGraph();
        QCOMPARE(g->extentX(), 10.0f);
    }

    void unchangedExtentKeepsTheGrid()
    {
        wideGrid();
        Graph *g = make("TXT_50");
        QCOMPARE(g->extentX(), 20.0f);
        markBackground(*g);
        g->updateGraph(false, GraphColor(1));
        QVERIFY(backgroundKept(*g));
        // 7 is drawn as 8: every redraw builds the grid again.
        m_host->setValue("GRID_MAX", "7");
        m_host->setValue("ST1_RADIUS_1", "1");
        g->updateGraph();
        QCOMPARE(g->extentX(), 8.0f);
        markBackground(*g);
        g->updateGraph();
        QVERIFY(!backgroundKept(*g));
        QCOMPARE(g->extentX(), 8.0f);
    }

    // Values that are not finite never reach the grid arithmetic.
    void extentNotFinite()
    {
        m_host->setValue("LIMIT_V", "1");
        m_host->setValue("GRID_MAX", "inf");
        Graph *g = make("TXT_50");
        QCOMPARE(g->extentX(), 10.0f);
        m_host->setValue("GRID_MAX", "5");
        m_host->setValue("ST1_RADIUS_1", "inf");
        g->updateGraph();
        QCOMPARE(g->extentX(), 5.0f);
        QVERIFY(std::isfinite(g->extentY()));
        // Live, from the relay.
        m_host->setValue("ST1_RADIUS_1", "8");
        m_host->setValue("ST2_RADIUS_1", "0");
        m_host->setValue("LIMIT_H", "0");
        m_host->setRelayValue("ST1_RADIUS_1", "nan");
        m_host->setRelayValue("GRID_MAX", "-inf");
        g->updateGraph(true);
        QCOMPARE(g->extentX(), 0.1f);
        // Default axes that are not finite are not drawn.
        auto d = std::make_shared<GraphStruct>(*graph("TXT_51"));
        d->defaultxmax = Inf;
        Graph axes;
        axes.setMainWindow(m_host.get(), &m_host->theme);
        axes.setGraphStruct(d, GraphColor());
        // No background; the point stands on the time characteristic's own scale when that is
        // drawn, and on nothing else.
        QVERIFY(!background(axes));
        QCOMPARE(bool(axes.pictureItem(Graph::PointElement, 0)), axes.characteristicScale().valid);
        axes.updateGraph();
        QVERIFY(!background(axes));
        QCOMPARE(bool(axes.pictureItem(Graph::PointElement, 0)), axes.characteristicScale().valid);
    }

    void defaultAxes()
    {
        Graph *g = make("TXT_51");
        QCOMPARE(g->extentX(), 8.0f);
        QCOMPARE(g->extentY(), 40.0f);
        QCOMPARE(g->minimumX(), 0.0f); // defaultxmin only chooses the axes
        // The background, the characteristic, the point and the readout column.
        QVERIFY(background(*g));
        QCOMPARE(itemCount(*g), 4);
        // Only a y limit: no axes.
        Graph *none = make("TXT_53");
        QVERIFY(none->graphScene()->items().isEmpty());
        none->updateGraph();
        QVERIFY(none->graphScene()->items().isEmpty());
    }

    // New colours give the default axes anew; the same ones keep them with the pictures on them.
    void defaultAxesColours()
    {
        auto *g = make<ProbeGraph>("TXT_51");
        markBackground(*g);
        QGraphicsPixmapItem *point = g->pictureItem(Graph::PointElement, 0);
        QVERIFY(point);
        g->updateGraph();
        QVERIFY(backgroundKept(*g));
        QCOMPARE(g->pictureItem(Graph::PointElement, 0), point);
        g->updateGraph(false, GraphColor(1));
        QVERIFY(!backgroundKept(*g));
        QVERIFY(g->pictureItem(Graph::PointElement, 0));
    }

    void minimumSizeOnShow()
    {
        // The axes alone, without the characteristics and the readout column right of them.
        auto d = std::make_shared<GraphStruct>(*graph("TXT_51"));
        d->items.clear();
        d->characs.clear();
        d->colChars.clear();
        auto *g = new Graph;
        m_widgets.emplace_back(g);
        g->setMainWindow(m_host.get(), &m_host->theme);
        g->setGraphStruct(d, GraphColor());
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g));
        QCOMPARE(g->graphScene()->sceneRect(), QRectF(0, 0, 370, 285));
        QCOMPARE(g->minimumWidth(), 380);
        QCOMPARE(g->minimumHeight(), 295);
    }

    // ---- Conditions and setting groups ----

    void conditionRule_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("holds");
        QTest::newRow(">= numeric, not textual") << QStringList {"2"} << ">="
                                                 << "10" << false;
        QTest::newRow(">= equal") << QStringList {"10"} << ">="
                                  << "10" << true;
        QTest::newRow("<=") << QStringList {"2"} << "<="
                            << "10" << true;
        QTest::newRow("!=") << QStringList {"0"} << "!="
                            << "0" << false;
        QTest::newRow("!= no number is 0") << QStringList {"x"} << "!="
                                           << "0" << false;
        QTest::newRow("== texts") << QStringList {"1.0"} << "=="
                                  << "1" << false;
        QTest::newRow("== same text") << QStringList {"1"} << "=="
                                      << "1" << true;
        QTest::newRow("other operator") << QStringList {"0"} << "~"
                                        << "1" << true;
        QTest::newRow("empty operator") << QStringList {"0"} << ""
                                        << "1" << true;
        QTest::newRow("no value") << QStringList {} << ""
                                  << "1" << false;
    }
    void conditionRule()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, op);
        QFETCH(QString, condition);
        QFETCH(bool, holds);
        QCOMPARE(GraphRules::conditionHolds(values, op, condition), holds);
    }

    // The graph reads the condition parameter from the cache, also for a live drawing.
    void conditionOnTheCache()
    {
        auto *g = make<ProbeGraph>("TXT_51");
        m_host->setValue("SG_ACTIVE", "2");
        QVERIFY(!g->conditionMet(h("SG_ACTIVE"), ">=", "10"));
        QVERIFY(g->conditionMet(h("SG_ACTIVE"), "<=", "10"));
        QCOMPARE(m_host->cached("MODE_TEXT"), QString("1.0"));
        QVERIFY(!g->conditionMet(h("MODE_TEXT"), "==", "1"));
        QVERIFY(g->conditionMet(h("MODE_TEXT"), "==", "1.0"));
        QVERIFY(g->conditionMet(h("MODE_TEXT"), "", "1"));
        // A handle above the parameters has no value: hidden.
        QVERIFY(!g->conditionMet(9999, "", "1"));
        // The relay's stage is off, the cached one on: a live drawing still shows it.
        m_host->setRelayValue("ST1_ENABLE_1", "0");
        g->calls.clear();
        g->updateGraph(true);
        QVERIFY(g->calls.contains("0:0"));
        QVERIFY(!m_host->freshReads.isEmpty());
        for (const QList<db_param_handle_t> &read : qAsConst(m_host->freshReads))
            QVERIFY(!read.contains(h("ST1_ENABLE_1")));
        // An empty cache hides every conditional element.
        m_host->cache->clearValues();
        QVERIFY(!g->conditionMet(h("SG_ACTIVE"), "", "1"));
    }

    void groupNames()
    {
        QCOMPARE(GraphRules::groupParameterName("ST1_RADIUS_1", 2), QString("ST1_RADIUS_2"));
        QCOMPARE(GraphRules::groupParameterName("ST1_RADIUS_1", 10), QString("ST1_RADIUS_10"));
        QCOMPARE(GraphRules::selectedGroup("1"), 2);
        QCOMPARE(GraphRules::selectedGroup("-2"), -1);
        QCOMPARE(GraphRules::selectedGroup("x"), 1);
        QCOMPARE(GraphRules::selectedGroup("2147483647"), -1);
    }

    void remapping()
    {
        Graph *g = make("TXT_50");
        int group = 0;
        m_host->setValue("SG_ACTIVE", "1");
        QVERIFY(g->activeGroup(false, &group));
        QCOMPARE(group, 2);
        QCOMPARE(g->remapToGroup(h("ST1_RADIUS_1"), group), h("ST1_RADIUS_2"));
        QCOMPARE(g->remapToGroup(h("ST2_RADIUS_1"), group), db_param_handle_t(0)); // no such parameter
        QCOMPARE(g->remapToGroup(9999, group), db_param_handle_t(9999)); // no parameter to rename
        m_host->setValue("SG_ACTIVE", "9");
        QVERIFY(g->activeGroup(false, &group));
        QCOMPARE(group, 10);
        QCOMPARE(g->remapToGroup(h("ST1_RADIUS_1"), group), h("ST1_RADIUS_10"));
        m_host->setValue("SG_ACTIVE", "-2");
        QVERIFY(g->activeGroup(false, &group));
        QCOMPARE(group, -1);
        QCOMPARE(g->remapToGroup(h("ST1_RADIUS_1"), group), h("ST1_RADIUS_1"));
        // Live from the relay.
        m_host->setRelayValue("SG_ACTIVE", "1");
        QVERIFY(g->activeGroup(true, &group));
        QCOMPARE(group, 2);
        // Without an active-group parameter no handle changes.
        Graph *axes = make("TXT_51");
        QVERIFY(axes->activeGroup(false, &group));
        QCOMPARE(group, -1);
    }

    // ---- Picture slots and the redraw cycle ----

    void elementsInOrder()
    {
        auto *g = make<ProbeGraph>("TXT_52");
        QCOMPARE(g->calls,
            QStringList(
                {"0:0", "1:0", "2:0", "3:0", "4:0", "5:0", "6:0", "7:0", "8:0", "9:0", "10:0", "11:0", "12:0"}));
        QCOMPARE(g->presentComponents(), 0x7FF);
        // The ride-through curve has the slot after the polylines.
        QVERIFY(g->pictureItem(Graph::PolylineElement, 0) != g->pictureItem(Graph::LvrtGraphElement, 0));
        QCOMPARE(g->pictureItem(Graph::ColCharElement), g->pictureItem(Graph::CharacElement));
        QCOMPARE(itemCount(*g), 1 + 12);
    }

    // A value that is not finite is no value: nothing is drawn from it, from the cache or live, and what was
    // drawn before stays as it was.
    void nonFiniteValueIsRefused()
    {
        wideGrid();
        m_host->setValue("MEAS_X", "inf");
        auto *g = make<ProbeGraph>("TXT_50");
        QVERIFY(!g->pictureItem(Graph::VectorElement, 0));
        QVERIFY(g->pictureItem(Graph::VectorElement, 1));
        m_host->setValue("MEAS_X", "1.5");
        g->updateGraph();
        QVERIFY(g->pictureItem(Graph::VectorElement, 0));
        QCOMPARE(g->pictureItem(Graph::VectorElement, 0)->pos(), QPointF(1.5, 0));
        m_host->setRelayValue("MEAS_X", "nan");
        g->updateGraph(true);
        QVERIFY(g->pictureItem(Graph::VectorElement, 0));
        QCOMPARE(g->pictureItem(Graph::VectorElement, 0)->pos(), QPointF(1.5, 0));
    }

    // An element hidden by its condition keeps its slot empty and leaves the screen at once, also when
    // the grid stays.
    void hiddenElementsLeaveTheirSlots()
    {
        wideGrid();
        auto *g = make<ProbeGraph>("TXT_50");
        QCOMPARE(g->presentComponents(), 0x1 | 0x4 | 0x8 | 0x20);
        QGraphicsPixmapItem *secondVector = g->pictureItem(Graph::VectorElement, 1);
        QGraphicsPixmapItem *secondCircle = g->pictureItem(Graph::CircleElement, 1);
        QVERIFY(g->pictureItem(Graph::VectorElement, 0) && secondVector && secondCircle);
        markBackground(*g);
        secondVector->setData(0, QStringLiteral("second vector"));

        m_host->setValue("ST1_ENABLE_1", "0");
        g->updateGraph();
        QVERIFY(backgroundKept(*g));
        QVERIFY(!g->pictureItem(Graph::VectorElement, 0));
        QVERIFY(!g->pictureItem(Graph::CircleElement, 0));
        QCOMPARE(g->pictureItem(Graph::VectorElement, 1), secondVector);
        QCOMPARE(g->pictureItem(Graph::CircleElement, 1), secondCircle);
        QCOMPARE(secondVector->data(0).toString(), QString("second vector"));
        QCOMPARE(secondVector->pos(), QPointF(3, 12)); // its own value, its own place
        QCOMPARE(itemCount(*g), 1 + 5);

        m_host->setValue("ST1_ENABLE_1", "1");
        g->updateGraph();
        QVERIFY(g->pictureItem(Graph::VectorElement, 0));
        QCOMPARE(g->pictureItem(Graph::VectorElement, 0)->pos(), QPointF(1.5, 0));
        QCOMPARE(g->pictureItem(Graph::VectorElement, 1)->data(0).toString(), QString("second vector"));
        QCOMPARE(itemCount(*g), 1 + 7);
    }

    // An element hidden from the start leaves its slot empty: the next one never takes it, and when
    // the first shows it gets an item of its own.
    void hiddenFromTheStart()
    {
        wideGrid();
        m_host->setValue("ST1_ENABLE_1", "0");
        auto *g = make<ProbeGraph>("TXT_50");
        QVERIFY(!g->pictureItem(Graph::VectorElement, 0));
        QGraphicsPixmapItem *second = g->pictureItem(Graph::VectorElement, 1);
        QVERIFY(second);
        second->setData(0, QStringLiteral("second vector"));
        QCOMPARE(second->pos(), QPointF(3, 12));
        m_host->setValue("ST1_ENABLE_1", "1");
        g->updateGraph();
        QVERIFY(g->pictureItem(Graph::VectorElement, 0));
        QCOMPARE(g->pictureItem(Graph::VectorElement, 0)->pos(), QPointF(1.5, 0));
        QCOMPARE(g->pictureItem(Graph::VectorElement, 1)->data(0).toString(), QString("second vector"));
        QCOMPARE(g->pictureItem(Graph::VectorElement, 1)->pos(), QPointF(3, 12));
        QVERIFY(g->pictureItem(Graph::VectorElement, 0) != g->pictureItem(Graph::VectorElement, 1));
    }

    // A characteristic whose every element is hidden leaves the screen.
    void hiddenCharacteristic()
    {
        auto *g = make<ProbeGraph>("TXT_51");
        QVERIFY(g->pictureItem(Graph::CharacElement));
        m_host->setValue("ST1_ENABLE_1", "0");
        g->updateGraph();
        QVERIFY(g->pictureItem(Graph::CharacElement)); // the curve characteristic still shows
        m_host->setValue("MODE_TEXT", "2.0");
        g->updateGraph();
        QVERIFY(!g->pictureItem(Graph::CharacElement));
        QCOMPARE(g->presentComponents() & 0xC0, 0);
    }

    // A redraw asked while a live read turns the event loop runs once after it, never inside it.
    void noUpdateInsideAnUpdate()
    {
        wideGrid();
        auto *g = make<ProbeGraph>("TXT_50");
        g->calls.clear();
        int asked = 0;
        m_host->duringRead = [&](const QList<db_param_handle_t> &) {
            if (asked < 3) {
                ++asked;
                QTimer::singleShot(0, g, [g] { g->updateGraph(false); });
            }
            QCoreApplication::processEvents();
            QVERIFY(g->isUpdating());
        };
        g->updateGraph(true);
        QCOMPARE(asked, 3);
        QCOMPARE(g->maxDepth, 1);
        // The live pass, then one cached pass for the three asked meanwhile.
        QCOMPARE(g->calls.count("5:1"), 2);
        QVERIFY(!g->isUpdating());
        QCOMPARE(itemCount(*g), 1 + 7);
        m_host->duringRead = nullptr;
    }

    // A live read that comes back short ends the redraw there: what was drawn stays, nothing is made
    // up, and the rest of the pass is not asked for.
    void shortReadKeepsThePictures()
    {
        wideGrid();
        auto *g = make<ProbeGraph>("TXT_50");
        markItems(*g);
        QGraphicsPixmapItem *vector = g->pictureItem(Graph::VectorElement, 0);
        m_host->setRelayValue("MEAS_X", "4");
        m_host->answeredReads = 0;
        g->updateGraph(true);
        QCOMPARE(m_host->freshReads.size(), 1);
        QVERIFY(allItemsKept(*g));
        QCOMPARE(itemCount(*g), 1 + 7);
        QCOMPARE(vector->pos(), QPointF(1.5, 0));
        QVERIFY(m_host->errors.isEmpty());

        // Short in the middle: the elements before it show the relay's values, those after keep theirs.
        m_host->freshReads.clear();
        m_host->setRelayValue("ST1_RADIUS_1", "9");
        m_host->answeredReads = 6; // gridmax, two circles, the line, then the two vectors
        g->updateGraph(true);
        QCOMPARE(m_host->freshReads.size(), 7);
        QVERIFY(allItemsKept(*g));
        QCOMPARE(g->pictureItem(Graph::VectorElement, 0), vector);
        QCOMPARE(vector->pos(), QPointF(4, 0));
        QCOMPARE(g->pictureItem(Graph::CircleElement, 0)->pos(), QPointF(8, 0));
        QCOMPARE(itemCount(*g), 1 + 7);
        // The next redraw is a pass of its own.
        m_host->answeredReads = -1;
        g->updateGraph(true);
        QCOMPARE(g->pictureItem(Graph::CircleElement, 0)->pos(), QPointF(9, 0));
    }

    void shortReadOnDefaultAxes()
    {
        auto *g = make<ProbeGraph>("TXT_51");
        QCOMPARE(itemCount(*g), 1 + 3);
        markItems(*g);
        m_host->answeredReads = 0;
        g->updateGraph(true);
        QCOMPARE(m_host->freshReads.size(), 1);
        QVERIFY(allItemsKept(*g));
        QCOMPARE(itemCount(*g), 1 + 3);
    }

    // The graph goes away while its live read waits.
    void deletedDuringARead()
    {
        wideGrid();
        QPointer<ProbeGraph> g = make<ProbeGraph>("TXT_50");
        m_host->duringRead = [&](const QList<db_param_handle_t> &) {
            for (auto &w : m_widgets) {
                if (w.get() == g.data())
                    w.reset();
            }
        };
        g->updateGraph(true);
        QVERIFY(g.isNull());
        QCOMPARE(m_host->freshReads.size(), 1);
        m_host->duringRead = nullptr;
    }

    // ---- In a settings group ----

    void inAGroup()
    {
        auto page = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(page.get());
        const std::shared_ptr<ItemStruct> menu = m_host->description.parseMenu("0");
        QVERIFY(menu);
        Group *impedance = Group::setUp(m_host.get(), page.get(), layout, menu->pageGroups.value(0), "0");
        QCOMPARE(impedance->graphs().size(), 1);
        auto *g = dynamic_cast<Graph *>(impedance->graphs().first());
        QVERIFY(g);
        QVERIFY(impedance->isAncestorOf(g));
        QCOMPARE(g->title(), QString("Impedance circles"));
        QCOMPARE(g->extentX(), 160.0f);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // A page refresh redraws from the cache.
        m_host->setValue("LIMIT_V", "1");
        m_host->setValue("GRID_MAX", "20");
        impedance->updateVisibility();
        QCOMPARE(g->extentX(), 20.0f);
        // Printing redraws (live with live edit) and grabs the graph under its title.
        m_host->liveEdit = true;
        m_host->setRelayValue("GRID_MAX", "40");
        const int readsBefore = m_host->freshReads.size();
        const PrintContent content = impedance->printContent();
        QVERIFY(m_host->freshReads.size() > readsBefore);
        QCOMPARE(content.imageTitles, QStringList({"Impedance circles"}));
        QCOMPARE(content.images.size(), 1);
        // Drawn for paper at twice the size on screen.
        QCOMPARE(content.images.first().size(), g->graphView()->viewport()->size() * 2);
        QVERIFY(!content.images.first().isNull());
        // On paper: a white background and a black scale; the screen then shows the cache again,
        // in its own colours.
        const QImage printed = content.images.first().toImage();
        QCOMPARE(printed.pixelColor(1, 1), QColor(Qt::white));
        const QRect screenLabel = GraphGeometry::lastRowLabelRect(g->layout());
        const QRect label(screenLabel.topLeft() * 2, screenLabel.size() * 2);
        int black = 0;
        for (int y = label.top(); y <= label.bottom(); ++y) {
            for (int x = label.left(); x <= label.right(); ++x)
                black += printed.pixelColor(x, y).lightness() < 80 ? 1 : 0;
        }
        QVERIFY2(black > 10, "the scale's labels are printed in black");
        QCOMPARE(g->extentX(), 20.0f);
        QCOMPARE(g->graphScene()->backgroundBrush().color().alpha(), 0);
        // A newer graph gets none yet.
        const std::shared_ptr<ItemStruct> measurements = m_host->description.parseMenu("1");
        const int asked = m_host->createdGraphs;
        Group *vectors = Group::setUp(m_host.get(), page.get(), layout, measurements->pageGroups.value(0), "1");
        QCOMPARE(m_host->createdGraphs, asked + 1);
        QVERIFY(vectors->graphs().isEmpty());
    }
};

QTEST_MAIN(tst_Graph)
#include "tst_graph.moc"
