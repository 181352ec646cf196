// The newer characteristic graph: its item tables, the element framework (stages, conditions,
// value lines, the fit), the vector, polyline, circle and line drawers, and the update cycle with
// cached and live values, on the newer graph relay of tests/data/graphs/newgraph/.

#include "testpaths.h"
#include "../graphstest.h"

#include "graphs/graphnew.h"
#include "graphs/graphview.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using graphstest::GraphHost;

namespace {

// Read-only source of the relay description and values; newGraphHost copies the values file out of
// it, and the last test parses its menustruct.xml directly.
QString newGraphDir()
{
    return kxTestData("/graphs/newgraph");
}

// Builds the relay in a fixed order that the short-circuiting || keeps: values.txt is copied into
// the folder, then the relay description is loaded, then the values. The first step that fails
// gives nullptr and skips the rest, so a caller must check the result before using it.
std::unique_ptr<GraphHost> newGraphHost(const QString &folder)
{
    setWorkDirectory(folder);
    auto host = std::make_unique<GraphHost>();
    if (!pagestest::copyFile(newGraphDir() + QLatin1String("/values.txt"), folder + QLatin1String("/values.txt"))
        || !host->loadRelay(newGraphDir()) || !host->loadValues())
        return nullptr;
    return host;
}

// Sets the cached text of a parameter, as the relay's poll or an import does.
void setCached(GraphHost &host, const char *name, const QString &text)
{
    // The cache is addressed by position, not by handle, so the handle is first looked up in the
    // cache's list. QVERIFY2 returns only from this helper: a wrong name marks the test as failed,
    // but the calling test runs on. The relay's own value is left alone, which is how tests make
    // cached and live values differ.
    DatabaseClient *cache = host.databaseClient();
    const int position = cache->handles().indexOf(qint32(host.h(name)));
    QVERIFY2(position >= 0, name);
    cache->setCurrentValue(position, text);
}

// Builds a vector from the fixture's origin to the named end point. The origin parameters hold 0,
// so IL1_RE and IL1_IM, cached as 3 and 4, draw the line (0, 0, 3, 4). Without a name the record
// gets -1 as its name handle.
VectorRecord vector(GraphHost &host, const char *x2, const char *y2, const char *name = nullptr)
{
    VectorRecord r;
    r.name = name ? int(host.h(name)) : -1;
    r.X1 = int(host.h("ORIG_X"));
    r.Y1 = int(host.h("ORIG_Y"));
    r.X2 = int(host.h(x2));
    r.Y2 = int(host.h(y2));
    return r;
}

// A template because vector and axis line records carry the same four condition fields without a
// common helper here. The record is taken by value, so the caller's copy stays unconditional and
// can be reused.
template<typename Record>
Record withCondition(GraphHost &host, Record r, const char *parameter, const QString &op, const QString &value)
{
    r.hasCondition = true;
    r.conditionHandle = int(host.h(parameter));
    r.conditionOperator = op;
    r.conditionValue = value;
    return r;
}

// Member order matters: destruction runs backwards, so the graph goes first, then the host whose
// raw pointer it was given, and last the temporary directory holding the host's values. A new
// member that uses the host belongs below it.
struct GraphFixture
{
    QTemporaryDir dir;
    std::unique_ptr<GraphHost> host;
    std::unique_ptr<GraphNew> graph;

    // Reports failure by its result, as QVERIFY can only return from a void function; each test
    // wraps the call in QVERIFY and stops there. Until it has returned true, host and graph may be
    // null.
    bool init()
    {
        if (!dir.isValid())
            return false;
        host = newGraphHost(dir.path());
        if (!host)
            return false;
        graph = std::make_unique<GraphNew>();
        graph->setMainWindow(host.get(), &host->theme);
        return true;
    }
    // Each call gives a new, empty description, so two calls in one test yield independent
    // objects. Tests fill it first and then hand it to setGraphStruct.
    std::shared_ptr<GraphStruct> description() const { return std::make_shared<GraphStruct>(); }
};

// Keeps the legend's own order, so comparing the list checks the sequence of the entries as well
// as their texts.
QStringList legendNames(const GraphNew &g)
{
    QStringList names;
    for (const GraphLegendEntry &e : g.graphView()->legend())
        names << e.name;
    return names;
}

// Compares each field with an absolute tolerance of 1e-9, since the expected rectangles are built
// from sevenths, which binary doubles cannot hold exactly. A NaN in any field makes its comparison
// false, so such a rectangle fails.
bool near(const QRectF &a, const QRectF &b)
{
    const double e = 1e-9;
    return qAbs(a.x() - b.x()) < e && qAbs(a.y() - b.y()) < e && qAbs(a.width() - b.width()) < e
        && qAbs(a.height() - b.height()) < e;
}

// Seventeen significant digits are enough to tell any two doubles apart, so a failure message
// shows even differences in the last bit.
QString rectText(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(r.x(), 0, 'g', 17)
        .arg(r.y(), 0, 'g', 17)
        .arg(r.width(), 0, 'g', 17)
        .arg(r.height(), 0, 'g', 17);
}

// Counts repaint activity on the object it is installed on. UpdateRequest is counted along with
// Paint, so a scheduled repaint shows up too. Returning false lets each event go on to its
// receiver, so watching does not change the behaviour.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            ++paints;
        return false;
    }
};

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data first
// to fill the rows for its namesake. The tests that need a relay build their own GraphFixture, so
// cached values, relay answers and hooks set by one do not reach the next.
class tst_GraphNew : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void tablesFollowTheDescription();
    void stageHandle_data();
    void stageHandle();
    void conditionMet_data();
    void conditionMet();
    void valueLines();
    void fitRect_data();
    void fitRect();
    void fitRectOfHiddenVectorAndVline();
    void userBoundsOfZeroWidthAreNotUsed();
    void eyeTogglesOneComponent();
    void vectorColours();
    void zeroLengthVector();
    void polylinePoints();
    void polylineWithExtentKeyword();
    void circleAngles_data();
    void circleAngles();
    void vlineMovesAndKeepsItsPlace();
    void linesStretchAcrossTheView();
    void defaultHidden();
    void falseConditionRemovesTheVector();
    void falseConditionHidesTheLines();
    void noUpdateInsideALiveUpdate();
    void descriptionReplacedDuringARead();
    void graphDeletedDuringARead();
    void shortLiveReadDrawsNothingNew();
    void nonFiniteValuesAreSkipped();
    void showRectRefusesDegenerateRectangles();
    void equalUpdateChangesNothing();
    void sampleGraphFromTheDescription();
};

void tst_GraphNew::construction()
{
    GraphNew g;
    QCOMPARE(g.graphView()->size(), QSize(700, 350));
    QCOMPARE(g.colors()->color(GraphColor::GridLine), QColor(0xB0, 0xBE, 0xC5));
    QCOMPARE(g.colors()->color(GraphColor::Background).alpha(), 0);
    QCOMPARE(g.graphView()->graphColor(), g.colors());
    QVERIFY(g.graphView()->hasMouseInteraction());
    // A negative vertical scale turns the y axis upwards, as in a mathematical plot, while Qt's
    // scene coordinates grow downwards.
    QCOMPARE(g.graphView()->transform().m22(), -1.0);
    QCOMPARE(g.bounds(), QRectF());
    QCOMPARE(g.graphScene()->sceneRect().left(), -double(std::numeric_limits<float>::max()));
    // The arguments are left, top, right and bottom, not a size: 1, 2, 4, 8 gives width 4 - 1 = 3
    // and height 8 - 2 = 6.
    g.setBounds(1, 2, 4, 8);
    QCOMPARE(g.bounds(), QRectF(1, 2, 3, 6));
}

void tst_GraphNew::tablesFollowTheDescription()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    // Default records carry no usable handles. The tables still get one row per record, which
    // separates the size of a table from the number of items drawn.
    d->vectors = {VectorRecord(), VectorRecord(), VectorRecord()};
    d->circles = {CircleRecord()};
    d->title = QStringLiteral("T");
    f.graph->setGraphStruct(d);
    QCOMPARE(f.graph->tableSize(GraphNew::VectorTable), 3);
    QCOMPARE(f.graph->tableSize(GraphNew::CircleTable), 1);
    QCOMPARE(f.graph->tableSize(GraphNew::PolylineTable), 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!f.graph->vectorItem(i)); // every handle 0: nothing drawn
    QCOMPARE(f.graph->title(), QStringLiteral("T"));
    // The mask has bits for the kinds the description lists, although none of the three vectors
    // was drawn: presence follows the records, not the scene items.
    QCOMPARE(f.graph->presentComponents(), 0x4 | 0x20);
}

// The cached group value counts from 0 and the stage from 1: "1" selects stage 2 and turns R_1
// into R_2, "0" selects stage 1 and turns R_2 into R_1, and "-1" gives stage 0, where handles pass
// through unchanged. With "5" a sixth stage would be needed, which R_1 does not have, so the
// result is handle 0.
void tst_GraphNew::stageHandle_data()
{
    QTest::addColumn<bool>("withSgsa");
    QTest::addColumn<QString>("sgsaValue");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("group 2 remaps a flagged parameter with a group field") << true << "1"
                                                                           << "R_1"
                                                                           << "R_2";
    QTest::newRow("group 1") << true << "0"
                             << "R_2"
                             << "R_1";
    QTest::newRow("sgsa -1: stage 0, unchanged") << true << "-1"
                                                 << "R_1"
                                                 << "R_1";
    QTest::newRow("no sgsa: unchanged") << false << "1"
                                        << "R_1"
                                        << "R_1";
    QTest::newRow("unflagged never") << true << "1"
                                     << "PLAIN_1"
                                     << "PLAIN_1";
    QTest::newRow("flagged without group field") << true << "1"
                                                 << "NOGROUP_1"
                                                 << "NOGROUP_1";
    QTest::newRow("no such group: 0") << true << "5"
                                      << "R_1"
                                      << "";
}

void tst_GraphNew::stageHandle()
{
    QFETCH(bool, withSgsa);
    QFETCH(QString, sgsaValue);
    QFETCH(QString, parameter);
    QFETCH(QString, expected);
    GraphFixture f;
    QVERIFY(f.init());
    setCached(*f.host, "SG_ACTIVE", sgsaValue);
    auto d = f.description();
    // Handle 0 stands for a description without a group parameter. The cached "1" is then still
    // present but must have no effect.
    d->sgsa = withSgsa ? int(f.host->h("SG_ACTIVE")) : 0;
    f.graph->setGraphStruct(d);
    // The argument false reads from the cache, where setCached has just put the group value.
    // stageHandle depends on the stage found by this read, so it has to come first.
    QVERIFY(f.graph->readGraphParameters(false));
    // The temporary byte array lives until the end of the full expression, so its constData
    // pointer is valid during the call to h but must not be stored. An empty expected text means
    // handle 0.
    const db_param_handle_t want = expected.isEmpty() ? 0 : f.host->h(expected.toLatin1().constData());
    QCOMPARE(f.graph->stageHandle(f.host->h(parameter.toLatin1().constData())), want);
    // A handle the relay does not know gives 0 in every row, also in those where known handles
    // pass through unchanged.
    QCOMPARE(f.graph->stageHandle(db_param_handle_t(100000)), db_param_handle_t(0));
}

// Equality works on the texts, so "1" and "01" differ, while >= works on integers, so the same
// pair satisfies 1 >= 1. Changing one comparison to the other's rule would break one of these two
// rows.
void tst_GraphNew::conditionMet_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("met");
    QTest::newRow("== compares texts") << "1"
                                       << "=="
                                       << "01" << false;
    QTest::newRow("== equal") << "1"
                              << "=="
                              << "1" << true;
    QTest::newRow(">= as integers") << "1"
                                    << ">="
                                    << "01" << true;
    QTest::newRow("<=") << "1"
                        << "<="
                        << "0" << false;
    QTest::newRow("!=") << "1"
                        << "!="
                        << "2" << true;
    QTest::newRow("other operator") << "1"
                                    << "<>"
                                    << "7" << true;
}

void tst_GraphNew::conditionMet()
{
    QFETCH(QString, stored);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(bool, met);
    GraphFixture f;
    QVERIFY(f.init());
    setCached(*f.host, "EN_1", stored);
    QCOMPARE(f.graph->conditionMet(f.host->h("EN_1"), op, value), met);
    // A parameter without a stored value fails, whatever the operator.
    QVERIFY(!f.graph->conditionMet(db_param_handle_t(100000), op, value));
}

// The labels are numbered from 1 in the order of the handles, so the third handle, at index 2,
// becomes M3.
void tst_GraphNew::valueLines()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    d->items = {int(f.host->h("MEAS_A")), int(f.host->h("MEAS_B")), int(f.host->h("MEAS_C")), int(f.host->h("MEAS_D"))};
    f.graph->setGraphStruct(d);
    const auto lines = f.graph->graphView()->valueLines();
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0).first, QStringLiteral("(M1) Measured a"));
    QCOMPARE(lines.at(3).first, QStringLiteral("(M4) Measured d"));
    QCOMPARE(lines.at(2).second, QStringLiteral("3.0"));

    // Three values for four handles: none is sent.
    GraphNew other;
    other.setMainWindow(f.host.get(), &f.host->theme);
    auto short_ = f.description();
    // Handle 100000 is unknown to the relay, so the read yields fewer values than handles. Sending
    // the partial list could pair values with the wrong labels, hence all or nothing.
    short_->items = {int(f.host->h("MEAS_A")), int(f.host->h("MEAS_B")), int(f.host->h("MEAS_C")), 100000};
    other.setGraphStruct(short_);
    QVERIFY(other.graphView()->valueLines().isEmpty());
}

// The margin is 30 divided by the scale at which the bounds fit the 700 by 350 view. For 10 by 5
// the scale is 70, so the margin is 3/7 and the height 5 + 6/7 = 41/7; the padded width 76/7 is
// doubled to 152/7, which leaves the plot in the left half. For 5 by 10 the scale is min(140, 35)
// = 35 and the margin 6/7.
void tst_GraphNew::fitRect_data()
{
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QRectF>("expected");
    const double m1 = 3.0 / 7.0;
    QTest::newRow("wide") << QRectF(0, 0, 10, 5) << QRectF(-m1, -m1, 152.0 / 7.0, 41.0 / 7.0);
    const double m2 = 6.0 / 7.0;
    // The narrow side is first widened around its centre from 5 to 10, which moves the left edge
    // to -2.5. The margin is then added on all sides and the width doubled, with the left edge
    // staying in place.
    QTest::newRow("tall") << QRectF(0, 0, 5, 10)
                          << QRectF(-m2 - 2.5, -m2, 2.0 * (10.0 + 12.0 / 7.0), 10.0 + 12.0 / 7.0);
}

void tst_GraphNew::fitRect()
{
    QFETCH(QRectF, bounds);
    QFETCH(QRectF, expected);
    GraphFixture f;
    QVERIFY(f.init());
    f.graph->setGraphStruct(f.description());
    f.graph->setBounds(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
    const QRectF r = f.graph->fitRect();
    QVERIFY2(near(r, expected), qPrintable(rectText(r)));
}

// Neither a hidden vector nor a vertical line adds to the extent, though both items exist in the
// scene. With nothing else to measure, the fit falls back to the square from -100 to 100.
void tst_GraphNew::fitRectOfHiddenVectorAndVline()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    VectorRecord v = vector(*f.host, "IL1_RE", "IL1_IM", "IL1_RE");
    v.defaultHidden = true;
    d->vectors = {v};
    AxisLineRecord line;
    line.value = int(f.host->h("LIM_V"));
    d->vLines = {line};
    f.graph->setGraphStruct(d);
    QVERIFY(f.graph->vectorItem(0));
    QVERIFY(f.graph->vlineItem(0));
    // The fallback square is 200 high, so the 350 high view shows it at 350 / 200 = 1.75 per unit,
    // and the margin is 30 / 1.75, about 17.14. The expected width is again twice the padded side.
    const double m = 30.0 / 1.75;
    const QRectF expected(-100 - m, -100 - m, 2 * (200 + 2 * m), 200 + 2 * m);
    QVERIFY2(near(f.graph->fitRect(), expected), qPrintable(rectText(f.graph->fitRect())));
}

void tst_GraphNew::userBoundsOfZeroWidthAreNotUsed()
{
    GraphFixture f;
    QVERIFY(f.init());
    f.graph->setGraphStruct(f.description());
    const QRectF automatic = f.graph->fitRect();
    // Left and right are both 2, so the width is 0 and no finite scale could be derived from it.
    // The automatic rectangle taken just before must come back unchanged.
    f.graph->setBounds(2, 0, 2, 10);
    QCOMPARE(f.graph->fitRect(), automatic);
}

// The component number picks the row by its distance from Vector_1, so Vector_2 is item 1 and
// Vector_17 would be item 16. That number has to be checked against the table size, as here only
// three rows exist.
void tst_GraphNew::eyeTogglesOneComponent()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    d->vectors
        = {vector(*f.host, "IL1_RE", "IL1_IM"), vector(*f.host, "UL2_RE", "UL2_IM"), vector(*f.host, "PL_A", "PL_B")};
    f.graph->setGraphStruct(d);
    for (int i = 0; i < 3; ++i)
        QVERIFY(f.graph->vectorItem(i)->isVisible());
    f.graph->setComponentVisible(GraphColor::Vector_2, false);
    QVERIFY(f.graph->vectorItem(0)->isVisible());
    QVERIFY(!f.graph->vectorItem(1)->isVisible());
    QVERIFY(f.graph->vectorItem(2)->isVisible());
    // Component 116 with three vectors does nothing; nor do components of other kinds.
    f.graph->setComponentVisible(GraphColor::Vector_17, false);
    f.graph->setComponentVisible(GraphColor::Circle_1, false);
    f.graph->setComponentVisible(GraphColor::DiffCharac_1, false);
    QVERIFY(f.graph->vectorItem(0)->isVisible());
    QVERIFY(f.graph->vectorItem(2)->isVisible());
    // The view's eye toggle reaches the graph.
    emit f.graph->graphView()->showHideClicked(GraphColor::Vector_2, true);
    QVERIFY(f.graph->vectorItem(1)->isVisible());
    // An update leaves the state the eye set.
    f.graph->setComponentVisible(GraphColor::Vector_1, false);
    // A cached update redraws the vector from the same values; it must not reset the visibility to
    // the description's default.
    f.graph->updateGraph(false);
    QVERIFY(!f.graph->vectorItem(0)->isVisible());
}

// A display text that names a phase decides the colour before the row does: row 4 with "UL2" takes
// colour 1 and row 20 with "IL1" takes colour 3. Row 2 has no name and takes colour 2 by its
// place. The legend number still follows the row, counted from 1, giving V5 and V21.
void tst_GraphNew::vectorColours()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    for (int i = 0; i < 21; ++i)
        d->vectors << vector(*f.host, "PL_A", "PL_B");
    d->vectors[4] = vector(*f.host, "UL2_RE", "UL2_IM", "UL2_RE"); // display text "UL2"
    d->vectors[20] = vector(*f.host, "IL1_RE", "IL1_IM", "IL1_RE"); // display text "IL1"
    f.graph->setGraphStruct(d);
    const QList<QColor> colours = f.graph->colors()->colors(GraphColor::Vector_1);
    QCOMPARE(f.graph->vectorItem(4)->pen().color(), colours.at(1));
    QCOMPARE(f.graph->vectorItem(20)->pen().color(), colours.at(3));
    QCOMPARE(f.graph->vectorItem(2)->pen().color(), colours.at(2));
    QCOMPARE(f.graph->vectorItem(4)->pen().width(), 3);
    // A cosmetic pen keeps its width in pixels whatever the view's scale; otherwise the 3 would be
    // multiplied by the fit's transform.
    QVERIFY(f.graph->vectorItem(4)->pen().isCosmetic());
    QCOMPARE(f.graph->vectorItem(20)->line(), QLineF(0, 0, 3, 4));
    QVERIFY(legendNames(*f.graph).contains(QStringLiteral("(V5) UL2")));
    QVERIFY(legendNames(*f.graph).contains(QStringLiteral("(V21) IL1")));
}

// Start and end are the same point. The item still exists, but with pen width 0, and its single
// point does not count as an extent, so the fit uses the same -100 to 100 square as an empty
// graph.
void tst_GraphNew::zeroLengthVector()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    d->vectors = {vector(*f.host, "ORIG_X", "ORIG_Y")};
    f.graph->setGraphStruct(d);
    QVERIFY(f.graph->vectorItem(0));
    QCOMPARE(f.graph->vectorItem(0)->pen().width(), 0);
    const double m = 30.0 / 1.75;
    QVERIFY(near(f.graph->fitRect(), QRectF(-100 - m, -100 - m, 2 * (200 + 2 * m), 200 + 2 * m)));
}

void tst_GraphNew::polylinePoints()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    PolylineRecord p;
    p.name = int(f.host->h("PL_A"));
    // The coordinate lists hold parameter names, not handles. There are three x names and only two
    // y names: the point count follows the x list and the missing y is taken as 0, which makes the
    // third point (3, 0).
    p.x = QStringList {"PL_A", "PL_B", "PL_C"};
    p.y = QStringList {"PL_D", "PL_E"};
    d->polylines = {p};
    f.graph->setGraphStruct(d);
    QGraphicsPathItem *item = f.graph->polylineItem(0);
    QVERIFY(item);
    const QPainterPath path = item->path();
    QCOMPARE(path.elementCount(), 3);
    QCOMPARE(QPointF(path.elementAt(0)), QPointF(1, 4));
    QCOMPARE(QPointF(path.elementAt(1)), QPointF(2, 5));
    QCOMPARE(QPointF(path.elementAt(2)), QPointF(3, 0));
    QCOMPARE(item->pen().width(), 3);
    QCOMPARE(item->pen().color(), f.graph->colors()->colors(GraphColor::Polyline_1).at(0));
    QCOMPARE(legendNames(*f.graph), QStringList {"(P1) Point A"});
}

void tst_GraphNew::polylineWithExtentKeyword()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    PolylineRecord p;
    p.name = int(f.host->h("PL_A"));
    // MAXX is a keyword and not a parameter of the relay. Both lists have two entries, so a length
    // mismatch plays no part: the keyword alone keeps the whole polyline, and its legend entry,
    // from being made.
    p.x = QStringList {"PL_A", "MAXX"};
    p.y = QStringList {"PL_D", "PL_E"};
    PolylineRecord empty;
    d->polylines = {p, empty};
    f.graph->setGraphStruct(d);
    QVERIFY(!f.graph->polylineItem(0));
    QVERIFY(!f.graph->polylineItem(1));
    QVERIFY(legendNames(*f.graph).isEmpty());
}

// Qt counts these angles in sixteenths of a degree. The arc from 30 to 0 starts at 30 * 16 = 480
// and spans 330 * 16 = 5280. A sector size is half the opening: 60 runs from 60 to -60, so start
// 960 and span -120 * 16 = -1920, and reverse adds 180 to the start, 240 * 16 = 3840. With centre
// 45 and size 30 the start is 75 * 16 = 1200 and the span -960.
void tst_GraphNew::circleAngles_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("direct");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("angle");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("span");
    QTest::newRow("arc 30 / 0") << "arc"
                                << ""
                                << ""
                                << "" << 480 << 5280;
    QTest::newRow("sector 60 forward") << "sector"
                                       << "0"
                                       << "60"
                                       << "" << 960 << -1920;
    QTest::newRow("sector 60 reverse") << "sector"
                                       << "1"
                                       << "60"
                                       << "" << 3840 << -1920;
    QTest::newRow("sector direct 2: full") << "sector"
                                           << "2"
                                           << "60"
                                           << "" << 0 << 5760;
    QTest::newRow("centre 45, 30 forward") << "centred"
                                           << "0"
                                           << "30"
                                           << "45" << 1200 << -960;
    QTest::newRow("centre 45, direct 2: nothing") << "centred"
                                                  << "2"
                                                  << "30"
                                                  << "45" << 0 << 0;
}

void tst_GraphNew::circleAngles()
{
    QFETCH(QString, form);
    QFETCH(QString, direct);
    QFETCH(QString, size);
    QFETCH(QString, angle);
    QFETCH(int, start);
    QFETCH(int, span);
    GraphFixture f;
    QVERIFY(f.init());
    CircleRecord c;
    c.name = int(f.host->h("R_1"));
    c.r = int(f.host->h("R_1"));
    // The record's filled handles select the form: start and end angle for an arc, direction and
    // size for a sector, and a centre angle on top of those for a centred one. The arc rows leave
    // direct, size and angle empty and do not use them.
    if (form == QLatin1String("arc")) {
        c.origx = int(f.host->h("PL_A"));
        c.origy = int(f.host->h("PL_B"));
        c.stad = int(f.host->h("STAD"));
        c.stod = int(f.host->h("STOD"));
    } else {
        setCached(*f.host, "DIR_1", direct);
        setCached(*f.host, "SECT_1", size);
        c.direct = int(f.host->h("DIR_1"));
        c.sectsize = int(f.host->h("SECT_1"));
        if (form == QLatin1String("centred")) {
            setCached(*f.host, "ANG_1", angle);
            c.centerangle = int(f.host->h("ANG_1"));
        }
    }
    auto d = f.description();
    d->circles = {c};
    f.graph->setGraphStruct(d);
    QGraphicsEllipseItem *item = f.graph->circleItem(0);
    QVERIFY(item);
    QCOMPARE(item->startAngle(), start);
    QCOMPARE(item->spanAngle(), span);
    // Only the arc record sets an origin, from PL_A = 1 and PL_B = 2; the others stay at (0, 0).
    // The rectangle is the centre minus and plus the radius 8.
    const QPointF centre = form == QLatin1String("arc") ? QPointF(1, 2) : QPointF(0, 0);
    QCOMPARE(item->rect(), QRectF(centre - QPointF(8, 8), QSizeF(16, 16)));
    QCOMPARE(legendNames(*f.graph), QStringList {"(C1) Radius"});
}

void tst_GraphNew::vlineMovesAndKeepsItsPlace()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    AxisLineRecord line;
    line.value = int(f.host->h("LIM_V"));
    d->vLines = {line};
    f.graph->setGraphStruct(d);
    QCOMPARE(f.graph->vlineItem(0)->line().x1(), 1.5);
    QCOMPARE(f.graph->vlineItem(0)->pen().width(), 2);
    QCOMPARE(f.graph->vlineItem(0)->pen().color(), f.graph->colors()->color(GraphColor::VerticalLine));
    setCached(*f.host, "LIM_V", QStringLiteral("2"));
    f.graph->updateGraph(false);
    QCOMPARE(f.graph->vlineItem(0)->line().x1(), 2.0);
    // No value: the relay's read comes back short, and the line stays where it was.
    f.host->answeredReads = 0;
    f.graph->updateGraph(true);
    QCOMPARE(f.graph->vlineItem(0)->line().x1(), 2.0);
    QVERIFY(!f.host->freshReads.isEmpty());
}

void tst_GraphNew::linesStretchAcrossTheView()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    AxisLineRecord v;
    v.value = int(f.host->h("LIM_V"));
    AxisLineRecord h;
    h.value = int(f.host->h("LIM_H"));
    d->vLines = {v};
    d->hLines = {h};
    d->vectors = {vector(*f.host, "IL1_RE", "IL1_IM")};
    f.graph->setGraphStruct(d);
    // Taken after setGraphStruct, since the fit done there changes the transform and with it the
    // scene area that the viewport covers. The vertical line spans the full height of that area,
    // while the horizontal one ends at half its width, the half in which the fit places the plot.
    const QRectF area = f.graph->graphView()->mapToScene(QRect(0, 0, 700, 350)).boundingRect();
    const QLineF vl = f.graph->vlineItem(0)->line();
    const QLineF hl = f.graph->hlineItem(0)->line();
    QCOMPARE(vl, QLineF(1.5, area.y(), 1.5, area.y() + area.height()));
    QCOMPARE(hl, QLineF(area.x(), 2.0, area.x() + area.width() / 2, 2.0));
}

// Hidden by default is not the same as absent: the item is created and keeps its legend entry,
// marked not visible, so the eye has something to switch on.
void tst_GraphNew::defaultHidden()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    VectorRecord v = vector(*f.host, "IL1_RE", "IL1_IM", "IL1_RE");
    v.defaultHidden = true;
    d->vectors = {v};
    f.graph->setGraphStruct(d);
    QVERIFY(f.graph->vectorItem(0));
    QVERIFY(!f.graph->vectorItem(0)->isVisible());
    QCOMPARE(f.graph->graphView()->legend().size(), 1);
    QCOMPARE(f.graph->graphView()->legend().at(0).visible, false);
}

// A false condition takes the vector's item out of the scene and out of the table, unlike the eye,
// which only hides it. The remaining vector keeps its label V2, as the number comes from the row
// and not from the place in the legend, and the returning vector goes back to the front.
void tst_GraphNew::falseConditionRemovesTheVector()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    d->vectors = {withCondition(*f.host, vector(*f.host, "IL1_RE", "IL1_IM", "IL1_RE"), "EN_1", "==", "1"),
        vector(*f.host, "UL2_RE", "UL2_IM", "UL2_RE")};
    f.graph->setGraphStruct(d);
    QVERIFY(f.graph->vectorItem(0));
    QCOMPARE(legendNames(*f.graph), (QStringList {"(V1) IL1", "(V2) UL2"}));
    // Comparing with this count shows that exactly one item left the scene, so no orphan stays
    // behind when the table entry becomes null.
    const int items = f.graph->graphScene()->items().size();
    setCached(*f.host, "EN_1", QStringLiteral("0"));
    f.graph->updateGraph(false);
    QVERIFY(!f.graph->vectorItem(0));
    QCOMPARE(f.graph->graphScene()->items().size(), items - 1);
    QCOMPARE(legendNames(*f.graph), QStringList {"(V2) UL2"});
    setCached(*f.host, "EN_1", QStringLiteral("1"));
    f.graph->updateGraph(false);
    QVERIFY(f.graph->vectorItem(0));
    QCOMPARE(legendNames(*f.graph), (QStringList {"(V1) IL1", "(V2) UL2"}));
}

void tst_GraphNew::falseConditionHidesTheLines()
{
    // A disabled stage's limit lines leave the screen, and come back when it is enabled again.
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    AxisLineRecord v;
    v.value = int(f.host->h("LIM_V"));
    AxisLineRecord h;
    h.value = int(f.host->h("LIM_H"));
    d->vLines = {withCondition(*f.host, v, "EN_1", "==", "1")};
    d->hLines = {withCondition(*f.host, h, "EN_1", "==", "1")};
    f.graph->setGraphStruct(d);
    QVERIFY(f.graph->vlineItem(0)->isVisible());
    QVERIFY(f.graph->hlineItem(0)->isVisible());
    setCached(*f.host, "EN_1", QStringLiteral("0"));
    f.graph->updateGraph(false);
    // The lines are hidden and not removed, in contrast to vectors: the item pointer is used here
    // while the condition is false, so it must stay non-null.
    QVERIFY(!f.graph->vlineItem(0)->isVisible());
    QVERIFY(!f.graph->hlineItem(0)->isVisible());
    setCached(*f.host, "EN_1", QStringLiteral("1"));
    f.graph->updateGraph(false);
    QVERIFY(f.graph->vlineItem(0)->isVisible());
    QVERIFY(f.graph->hlineItem(0)->isVisible());
}

// The hook runs inside each live read, where a real relay wait could let other work in. Requests
// made there must not start a nested read but be remembered, and several of them, cached and live,
// merge into one live pass after the current one.
void tst_GraphNew::noUpdateInsideALiveUpdate()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    d->vectors = {vector(*f.host, "IL1_RE", "IL1_IM"), vector(*f.host, "UL2_RE", "UL2_IM")};
    f.graph->setGraphStruct(d);
    int depth = 0;
    int maxDepth = 0;
    int asked = 0;
    f.host->duringRead = [&](const QList<db_param_handle_t> &) {
        ++depth;
        maxDepth = qMax(maxDepth, depth);
        // A page refresh and a print while the relay is read.
        if (asked++ < 2) {
            f.graph->updateGraph(false);
            f.graph->updateGraph(true);
        }
        --depth;
    };
    f.host->setRelayValue("IL1_RE", QStringLiteral("5"));
    f.graph->updateGraph(true);
    QCOMPARE(maxDepth, 1);
    QVERIFY(!f.graph->isUpdating());
    // The update asked meanwhile ran afterwards, once, live: two passes of two vector reads.
    QCOMPARE(f.host->freshReads.size(), 4);
    QCOMPARE(f.graph->vectorItem(0)->line(), QLineF(0, 0, 5, 4));
}

void tst_GraphNew::descriptionReplacedDuringARead()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    d->vectors = {vector(*f.host, "IL1_RE", "IL1_IM"), vector(*f.host, "UL2_RE", "UL2_IM")};
    f.graph->setGraphStruct(d);
    auto smaller = f.description();
    smaller->vectors = {vector(*f.host, "PL_A", "PL_B")};
    bool replaced = false;
    f.host->duringRead = [&](const QList<db_param_handle_t> &) {
        if (!replaced) {
            // Set before the call, so that a read caused by setGraphStruct itself would not
            // replace the description again.
            replaced = true;
            f.graph->setGraphStruct(smaller);
        }
    };
    f.graph->updateGraph(true);
    // The pass that was interrupted held two rows and the new table has one. It must not go on
    // with its old row numbers or draw the values it was waiting for, and the scene count of 1
    // shows that the old items are gone as well.
    QCOMPARE(f.graph->tableSize(GraphNew::VectorTable), 1);
    QVERIFY(f.graph->vectorItem(0));
    QCOMPARE(f.graph->vectorItem(0)->line(), QLineF(0, 0, 1, 2));
    QCOMPARE(f.graph->graphScene()->items().size(), 1);
}

void tst_GraphNew::graphDeletedDuringARead()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    d->vectors = {vector(*f.host, "IL1_RE", "IL1_IM"), vector(*f.host, "UL2_RE", "UL2_IM")};
    f.graph->setGraphStruct(d);
    // QPointer turns null when the graph is destroyed, which makes the deletion observable. The
    // call goes through it because the hook resets f.graph while updateGraph is still running;
    // after the read, updateGraph has to notice the deletion before touching any member. A count
    // of one read shows that the second vector was not asked for.
    QPointer<GraphNew> watched = f.graph.get();
    f.host->duringRead = [&](const QList<db_param_handle_t> &) { f.graph.reset(); };
    watched->updateGraph(true);
    QVERIFY(!watched);
    QCOMPARE(f.host->freshReads.size(), 1);
}

void tst_GraphNew::shortLiveReadDrawsNothingNew()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    d->vectors = {vector(*f.host, "IL1_RE", "IL1_IM"), vector(*f.host, "UL2_RE", "UL2_IM")};
    f.graph->setGraphStruct(d);
    const QLineF before = f.graph->vectorItem(1)->line();
    // Only the relay's values become 9; the cache keeps the old ones. Any 9 in a line would
    // therefore come from a live answer.
    f.host->setRelayValue("IL1_RE", QStringLiteral("9"));
    f.host->setRelayValue("UL2_RE", QStringLiteral("9"));
    f.host->answeredReads = 0;
    f.graph->updateGraph(true);
    // The first read failed: the update ended there, asked nothing more and drew nothing new.
    QCOMPARE(f.host->freshReads.size(), 1);
    QCOMPARE(f.graph->vectorItem(0)->line(), QLineF(0, 0, 3, 4));
    QCOMPARE(f.graph->vectorItem(1)->line(), before);

    GraphNew fresh;
    fresh.setMainWindow(f.host.get(), &f.host->theme);
    auto d2 = f.description();
    d2->vectors = {vector(*f.host, "IL1_RE", "IL1_IM")};
    fresh.setGraphStruct(std::make_shared<GraphStruct>());
    f.host->answeredReads = 1; // the one read already made is all the relay answers
    // Setting the description draws from the cache, so the item appears with 3 and 4 although the
    // relay holds 9 and answers nothing more. The live update that follows fails and must keep
    // that drawing.
    fresh.setGraphStruct(d2);
    QVERIFY(fresh.vectorItem(0)); // drawn from the cache
    fresh.updateGraph(true);
    QCOMPARE(fresh.vectorItem(0)->line(), QLineF(0, 0, 3, 4));
}

void tst_GraphNew::nonFiniteValuesAreSkipped()
{
    GraphFixture f;
    QVERIFY(f.init());
    // QString's conversion accepts "inf" and "nan" as numbers, so a successful conversion is not
    // enough and the drawers have to test for finite values too.
    setCached(*f.host, "IL1_RE", QStringLiteral("inf"));
    setCached(*f.host, "R_1", QStringLiteral("inf"));
    setCached(*f.host, "LIM_V", QStringLiteral("-inf"));
    auto d = f.description();
    d->vectors = {vector(*f.host, "IL1_RE", "IL1_IM")};
    CircleRecord c;
    c.r = int(f.host->h("R_1"));
    c.direct = int(f.host->h("DIR_1"));
    c.sectsize = int(f.host->h("SECT_1"));
    d->circles = {c};
    AxisLineRecord v;
    v.value = int(f.host->h("LIM_V"));
    d->vLines = {v};
    f.graph->setGraphStruct(d);
    QVERIFY(!f.graph->vectorItem(0));
    QVERIFY(!f.graph->circleItem(0));
    QVERIFY(!f.graph->vlineItem(0));
    const QTransform t = f.graph->graphView()->transform();
    // An infinite coordinate that reached the fit would spoil the scale of the whole view, so the
    // transform is checked in addition to the missing items.
    QVERIFY(std::isfinite(t.m11()) && t.m11() > 0);

    // A live answer that is not finite leaves the drawn vector as it was.
    setCached(*f.host, "IL1_RE", QStringLiteral("3"));
    f.graph->updateGraph(false);
    QCOMPARE(f.graph->vectorItem(0)->line(), QLineF(0, 0, 3, 4));
    // Only the y value is bad, while x is still 3. The vector is kept as a whole, without mixing
    // new and old coordinates.
    f.host->setRelayValue("IL1_IM", QStringLiteral("nan"));
    f.graph->updateGraph(true);
    QCOMPARE(f.graph->vectorItem(0)->line(), QLineF(0, 0, 3, 4));
}

void tst_GraphNew::showRectRefusesDegenerateRectangles()
{
    GraphFixture f;
    QVERIFY(f.init());
    f.graph->setGraphStruct(f.description());
    f.graph->showRect(QRectF(0, 0, 10, 5));
    const QTransform placed = f.graph->graphView()->transform();
    // The two axes are scaled independently: the rectangle's width takes 0.35 of the 700 pixels,
    // giving 24.5 per unit, and its height 0.7 of the 350, giving 49, negative because y points
    // up.
    QCOMPARE(placed.m11(), 0.35 * 700 / 10);
    QCOMPARE(placed.m22(), -0.7 * 350 / 5);
    const double inf = std::numeric_limits<double>::infinity();
    // Covers zero width, zero height, an infinite size, a NaN size and an infinite position. Each
    // would give a division by zero or a transform that is not finite, so the earlier placement
    // has to stay.
    for (const QRectF &r : {QRectF(0, 0, 0, 5), QRectF(0, 0, 10, 0), QRectF(0, 0, inf, 5), QRectF(0, 0, 10, qQNaN()),
             QRectF(inf, 0, 10, 5)}) {
        f.graph->showRect(r);
        QCOMPARE(f.graph->graphView()->transform(), placed);
    }
}

void tst_GraphNew::equalUpdateChangesNothing()
{
    GraphFixture f;
    QVERIFY(f.init());
    auto d = f.description();
    d->vectors = {vector(*f.host, "IL1_RE", "IL1_IM", "IL1_RE")};
    PolylineRecord p;
    p.x = QStringList {"PL_A", "PL_B", "PL_C"};
    p.y = QStringList {"PL_D", "PL_E"};
    d->polylines = {p};
    CircleRecord c;
    c.r = int(f.host->h("R_1"));
    c.direct = int(f.host->h("DIR_1"));
    c.sectsize = int(f.host->h("SECT_1"));
    d->circles = {c};
    AxisLineRecord v;
    v.value = int(f.host->h("LIM_V"));
    d->vLines = {v};
    d->hLines = {v};
    d->items = {int(f.host->h("MEAS_A"))};
    f.graph->setGraphStruct(d);
    f.graph->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.graph.get()));
    f.graph->updateGraph(false);
    // Drains what showing the window and the first update left behind. The scene delivers its
    // changed signal through the event loop, so a single pass could leave a repaint pending that
    // would then be counted below.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    QSignalSpy changed(f.graph->graphScene(), &QGraphicsScene::changed);
    PaintCounter counter;
    // The filter sits on the viewport because a scroll area's painting events arrive there and not
    // at the view itself.
    f.graph->graphView()->viewport()->installEventFilter(&counter);
    f.graph->updateGraph(false);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(counter.paints, 0);

    // A changed value does change the scene.
    setCached(*f.host, "IL1_RE", QStringLiteral("4"));
    f.graph->updateGraph(false);
    // Waits with the event loop running, since the changed signal comes later than the update and
    // an immediate check would still see 0.
    QTRY_VERIFY(changed.count() > 0);
}

void tst_GraphNew::sampleGraphFromTheDescription()
{
    // The fixture's own graph element, read as the pages read it, drawn with its stage remapping.
    GraphFixture f;
    QVERIFY(f.init());
    std::shared_ptr<GraphStruct> d;
    {
        QFile file(newGraphDir() + QLatin1String("/menustruct.xml"));
        QDomDocument document;
        QVERIFY(file.open(QIODevice::ReadOnly) && document.setContent(&file));
        d = f.host->description.parseGraph(document.elementsByTagName(QStringLiteral("graph")).at(0));
    }
    QVERIFY(d);
    // Has to precede setGraphStruct, which reads the group value while drawing; only then are the
    // _2 parameters used.
    setCached(*f.host, "SG_ACTIVE", QStringLiteral("1")); // stage 2
    f.graph->setGraphStruct(d);
    QCOMPARE(f.graph->stageNumber(), 2);
    QVERIFY(f.graph->vectorItem(0));
    QVERIFY(f.graph->vectorItem(1)); // EN_1 holds 1: conditions are read as they are, not remapped
    QCOMPARE(f.graph->circleItem(0)->rect(), QRectF(-6, -6, 12, 12)); // R_2
    // Centre angle 30 plus sector size 30 plus 180 for the reverse direction gives 240 degrees,
    // times 16 is 3840. This checks that the angle, size and direction handles are remapped to
    // stage 2 along with the radius.
    QCOMPARE(f.graph->circleItem(0)->startAngle(), int((30.0f + 30.0f + 180.0f) * 16.0f)); // ANG_2, DIR_2, SECT_2
    QVERIFY(f.graph->polylineItem(0) && !f.graph->polylineItem(0)->isVisible());
    QCOMPARE(f.graph->graphView()->valueLines().size(), 2);
    QCOMPARE(f.graph->title(), QStringLiteral("Phasors and stages"));
}

// Creates the application object that the widgets need and runs the class. The moc include below
// is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_GraphNew)
#include "tst_graphnew.moc"
