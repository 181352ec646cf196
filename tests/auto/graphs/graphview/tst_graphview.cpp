// The newer graph's view: grid steps, label offsets, the legend's order and eye toggles, the
// read-out's snapping and halves, and the wheel left to the page.

#include "graphs/graphcolor.h"
#include "graphs/graphview.h"

#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainterPath>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <limits>

namespace {

// A shown view of 700 x 350 pixels, 10 pixels per scene unit, scene y upwards, the origin at the
// viewport's centre.
struct ViewFixture
{
    // Declared first and so destroyed last: the view is its child and is deleted in its
    // destructor, after the scene has already detached itself from the view.
    QWidget parent;
    QGraphicsScene scene;
    GraphView *view = nullptr;
    // Handed to the view by address, so it has to live as long as the fixture and cannot be a
    // local of the constructor.
    GraphColor colors;

    ViewFixture()
    {
        // A fixed, practically endless scene rectangle: otherwise it would grow with each added
        // item and the view would shift to follow it. Twice the largest float still fits a double
        // with ease.
        const double m = std::numeric_limits<float>::max();
        scene.setSceneRect(-m, -m, 2 * m, 2 * m);
        view = new GraphView(&parent);
        // Without a frame or scroll bars the viewport fills the whole view, so the tests may use
        // the width of either, 700 pixels, for the same thing.
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFixedSize(700, 350);
        view->setScene(&scene);
        view->setGraphColor(&colors);
        // The scene point (5, 1) lands 50 pixels right of the centre and 10 above it; the 30 pixel
        // snapping radius of the tests is 3 scene units.
        view->setTransform(QTransform::fromScale(10, -10));
        parent.resize(700, 350);
        parent.show();
        // Comes after size and transform, because the scroll position that centres a point depends
        // on both.
        view->centerOn(0, 0);
    }
};

// Sends the event straight to `w`, and the handler has run when this returns, so the tests can
// check the view's state on the next line. The tests pass the viewport, which is where a scroll
// area gets its mouse events.
void sendMouse(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    // The buttons still held after the event: none once released, and none for a move, which is
    // thus a hover and not a drag.
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    // The button that caused the event, as Qt defines it: a move has none, while a release names
    // the button let go although it is no longer among the held ones.
    QMouseEvent event(
        type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

// Each test builds its own view or calls the geometry functions directly, so no state passes from
// one to the next.
class tst_GraphView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row of that table.
    void steps_data();
    void steps();
    void zeroExtentDrawsNoLines();
    void fixedMajorStepOnHugeExtent();
    void labelSteps();
    void labelOffsets_data();
    void labelOffsets();
    void legendOrder();
    void legendPrefixRemovesFirstOnly();
    void legendColourUpdateKeepsVisibility();
    void snapping_data();
    void snapping();
    void snapOnALongPolyline();
    void itemsStayOnThePlotHalf();
    void tickLabelsApart_data();
    void tickLabelsApart();
    void legendStaysInTheView();
    void eyeClickHidesAndDoubleClickLeaves();
    void legendHalfEndsReadout();
    void leavingEndsReadout();
    void wheelGoesToThePage();
    void settersRepaintOnlyOnChange();
};

// The expected opacities fall evenly from 1 at the start of a decade towards 0 at its end: 37 lies
// in 10 ... 100, so 1 - (37 - 10) / 90 = 0.7, and 70 gives 1 - 60 / 90 = 1/3. The automatic major
// step is five minor steps in these rows.
void tst_GraphView::steps_data()
{
    QTest::addColumn<double>("extent");
    QTest::addColumn<int>("majorMember");
    QTest::addColumn<double>("minor");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("major");
    QTest::newRow("37 units") << 37.0 << -1 << 1.0 << 0.7 << 5.0;
    QTest::newRow("70 units") << 70.0 << -1 << 2.0 << 1.0 / 3.0 << 10.0;
    QTest::newRow("major member 0 is automatic") << 70.0 << 0 << 2.0 << 1.0 / 3.0 << 10.0;
    // A positive member replaces the major step only; minor step and opacity stay as in the first
    // row.
    QTest::newRow("major member 3") << 37.0 << 3 << 1.0 << 0.7 << 3.0;
    // The boundary belongs to the decade it starts: 1 - (10 - 10) / 90 = 1. Counted as the end of
    // 1 ... 10 it would have a finer minor step and lines faded out.
    QTest::newRow("a decade exactly") << 10.0 << -1 << 1.0 << 1.0 << 5.0;
    // The first row divided by 100: the steps scale along and the opacity stays 0.7.
    QTest::newRow("small extent") << 0.37 << -1 << 0.01 << 0.7 << 0.05;
}

void tst_GraphView::steps()
{
    QFETCH(double, extent);
    QFETCH(int, majorMember);
    QFETCH(double, minor);
    QFETCH(double, opacity);
    QFETCH(double, major);
    const GraphViewGeometry::GridSteps s = GraphViewGeometry::gridSteps(extent, majorMember);
    QVERIFY(s.valid);
    // Compared with a tolerance because steps such as 0.01 and opacities such as 1/3 have no exact
    // binary form. The message shows the value that was computed.
    QVERIFY2(qAbs(s.minor - minor) < 1e-9, qPrintable(QString::number(s.minor)));
    QVERIFY2(qAbs(s.opacity - opacity) < 1e-9, qPrintable(QString::number(s.opacity)));
    QVERIFY2(qAbs(s.major - major) < 1e-9, qPrintable(QString::number(s.major)));
}

void tst_GraphView::zeroExtentDrawsNoLines()
{
    // A plot of zero width has no vertical lines and no x tick labels, and no step that is not finite.
    QVERIFY(!GraphViewGeometry::gridSteps(0.0, -1).valid);
    // A fixed major step does not make an empty extent valid either.
    QVERIFY(!GraphViewGeometry::gridSteps(0.0, 3).valid);
    QVERIFY(!GraphViewGeometry::gridSteps(-5.0, -1).valid);
    QVERIFY(!GraphViewGeometry::gridSteps(std::numeric_limits<double>::infinity(), -1).valid);
    QVERIFY(!GraphViewGeometry::gridSteps(std::numeric_limits<double>::quiet_NaN(), -1).valid);
    // A step of 0 would never get past the first position, so the answer has to be an empty list.
    QVERIFY(GraphViewGeometry::gridPositions(1.0, 1.0, 0.0).isEmpty());

    // And a view whose plot has no width paints without a line or a hang.
    ViewFixture f;
    // At this scale the 700 pixels span about 7e-298 scene units. The image is not looked at
    // afterwards: the test passes when render() returns.
    f.view->setTransform(QTransform::fromScale(1e300, -1e300));
    QImage image(700, 350, QImage::Format_ARGB32);
    QPainter painter(&image);
    f.view->render(&painter);
}

// Tick labels keep clear of each other: a fixed step of 1 over a bias axis of 0 ... 20 at 12 px to
// the unit labels every 5 (not "9101112..."); a fixed step of 500 over 0 ... 600 gets labels every
// 100 where they fit; a step that fits stays.
void tst_GraphView::labelSteps()
{
    using GraphViewGeometry::labelStep;
    // A step of 1 is 12 pixels here, less than the 14 given as the last argument; 2 makes 24 and
    // is enough.
    QCOMPARE(labelStep(1.0, 12.0, 20.0, 14), 2.0);
    // At 5 pixels to the unit a step of 2 is only 10 pixels, so the next round number, 5 with 25
    // pixels, is taken.
    QCOMPARE(labelStep(1.0, 5.0, 20.0, 14), 5.0);
    QCOMPARE(labelStep(1.0, 40.0, 20.0, 14), 1.0);
    // A step can also become finer: 500 would label only 0 and 500 on an axis of 600, while 100 is
    // still 50 pixels wide.
    QCOMPARE(labelStep(500.0, 0.5, 600.0, 12), 100.0);
    // The same axis ten times smaller: 100 would be 5 pixels and 200 would be 10, both under 12,
    // so the step of 500 with its 25 pixels stays.
    QCOMPARE(labelStep(500.0, 0.05, 600.0, 12), 500.0);
    QCOMPARE(labelStep(10.0, 3.0, 100.0, 12), 10.0);
    // The answer 0 means that there is no usable step: for a step of 0, for a scale that is not
    // finite, and for one so small that the whole axis takes up far less than a pixel.
    QCOMPARE(labelStep(0.0, 3.0, 100.0, 12), 0.0);
    QCOMPARE(labelStep(1.0, std::numeric_limits<double>::infinity(), 100.0, 12), 0.0);
    QCOMPARE(labelStep(1.0, 1e-300, 100.0, 12), 0.0);
}

void tst_GraphView::fixedMajorStepOnHugeExtent()
{
    // Every 3 units from -1e30 to 1e30 would be a carpet without end: nothing is drawn.
    QVERIFY(GraphViewGeometry::gridPositions(-1e30, 1e30, 3.0).isEmpty());
    const QVector<double> lines = GraphViewGeometry::gridPositions(-7.0, 7.0, 3.0);
    // The positions are multiples of the step and not counted from the lower end. They start at
    // the multiple at or below it, -9 for -7, and stop at the last one within the range, 6 for 7.
    // Multiples of 3 are exact in a double, so the lists can be compared directly.
    QCOMPARE(lines, (QVector<double> {-9.0, -6.0, -3.0, 0.0, 3.0, 6.0}));
}

void tst_GraphView::labelOffsets_data()
{
    // An int, because the value is a combination of flags and 0 stands for neither side.
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QPoint>("offset");
    const QRect br(0, -10, 40, 12); // right() 39, bottom() 1
    QTest::newRow("right bottom") << int(Qt::AlignRight | Qt::AlignBottom) << QPoint(5, 5);
    QTest::newRow("left top") << int(Qt::AlignLeft | Qt::AlignTop) << QPoint(0 - 39 - 6, -10 - 1 - 6);
    // Half the rectangle's size of 40 x 12, to the left and upwards.
    QTest::newRow("centred") << 0 << QPoint(-20, -6);
    Q_UNUSED(br)
}

void tst_GraphView::labelOffsets()
{
    QFETCH(int, alignment);
    QFETCH(QPoint, offset);
    // The expected offsets in the data rows are worked out for exactly this rectangle; change both
    // together.
    const QRect br(0, -10, 40, 12);
    QCOMPARE(GraphViewGeometry::labelOffset(br, alignment), offset);
    // Checks the row's number against the rule behind it: -45 + 39 = -6.
    if (alignment & Qt::AlignLeft) {
        // The text ends 6 pixels before its point.
        QCOMPARE(offset.x() + br.right(), -6);
    }
}

void tst_GraphView::legendOrder()
{
    // The legend needs neither a scene nor a shown window, so a bare view will do here and in the
    // next two tests.
    GraphView view;
    view.setLegendEntry(QStringLiteral("(V10) a"), Qt::red, GraphColor::Vector_10, true);
    view.setLegendEntry(QStringLiteral("(V2) b"), Qt::red, GraphColor::Vector_2, true);
    view.setLegendEntry(QStringLiteral("(V1) c"), Qt::red, GraphColor::Vector_1, true);
    // An entry without a name is not added, which is why only three names come back.
    view.setLegendEntry(QString(), Qt::red, GraphColor::Vector_3, true);
    QStringList names;
    for (const GraphLegendEntry &e : view.legend())
        names << e.name;
    // Neither the order of the calls nor that of the alphabet, which would put "(V10)" before
    // "(V2)".
    QCOMPARE(names, (QStringList {"(V1) c", "(V2) b", "(V10) a"}));
}

void tst_GraphView::legendPrefixRemovesFirstOnly()
{
    GraphView view;
    view.setLegendEntry(QStringLiteral("(C1) x"), Qt::red, GraphColor::Circle_1, true);
    view.setLegendEntry(QStringLiteral("(C1) y"), Qt::red, GraphColor::Circle_1, true);
    view.setLegendEntry(QStringLiteral("(C2) z"), Qt::red, GraphColor::Circle_2, true);
    // Both C1 entries start with this text, but one call takes away only the first of them, x. To
    // remove several, a caller has to call again.
    view.removeLegendEntry(QStringLiteral("(C1) "));
    QCOMPARE(view.legend().size(), 2);
    QCOMPARE(view.legend().at(0).name, QStringLiteral("(C1) y"));
    // A prefix that no entry starts with leaves the legend as it is.
    view.removeLegendEntry(QStringLiteral("(V"));
    QCOMPARE(view.legend().size(), 2);
}

void tst_GraphView::legendColourUpdateKeepsVisibility()
{
    GraphView view;
    view.setLegendEntry(QStringLiteral("(P1) a"), Qt::red, GraphColor::Polyline_1, false);
    // The name is the key: a second call with the same name changes the colour of the existing
    // entry and ignores the other arguments. An entry that was switched off thus stays off when
    // its graph element is set again as visible.
    view.setLegendEntry(QStringLiteral("(P1) a"), Qt::blue, GraphColor::Polyline_5, true);
    QCOMPARE(view.legend().size(), 1);
    QCOMPARE(view.legend().at(0).color, QColor(Qt::blue));
    QCOMPARE(view.legend().at(0).visible, false);
    QCOMPARE(view.legend().at(0).component, GraphColor::Polyline_1);
}

void tst_GraphView::snapping_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPointF>("cursor");
    QTest::addColumn<bool>("snaps");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("segment") << "line" << QPointF(5, 1) << true << QPointF(5, 0);
    // The foot of the perpendicular, (12, 0), lies past the segment, so the end point is taken. It
    // is about 2.24 units or 22 pixels away, still within 30.
    QTest::newRow("segment beyond its end") << "line" << QPointF(12, 1) << true << QPointF(10, 0);
    // 3.5 units are 35 pixels.
    QTest::newRow("segment beyond 30 pixels") << "line" << QPointF(5, 3.5) << false << QPointF();
    // On the segment from (0, 5) to (10, 0) the cursor projects to (9 * 10 + 4 * 5) / 125 = 0.88
    // of its length, which is (8.8, 0.6). The second segment's nearest point, (10, 0), is farther
    // away.
    QTest::newRow("path") << "path" << QPointF(9, 1) << true << QPointF(8.8, 0.6);
    QTest::newRow("path second segment") << "path" << QPointF(14, 1) << true << QPointF(14, 0);
    // The point is moved along the radius onto the circle of radius 10, from 15 pixels outside it.
    QTest::newRow("full circle") << "circle" << QPointF(0, 11.5) << true << QPointF(0, 10);
    // An arc is found like any other item, but the cursor position is handed back without being
    // moved onto the curve.
    QTest::newRow("arc: the cursor itself") << "arc" << QPointF(0, -11.5) << true << QPointF(0, -11.5);
    QTest::newRow("nothing there") << "none" << QPointF(0, 0) << false << QPointF();
}

void tst_GraphView::snapping()
{
    QFETCH(QString, kind);
    QFETCH(QPointF, cursor);
    QFETCH(bool, snaps);
    QFETCH(QPointF, expected);
    ViewFixture f;
    QPen pen(Qt::red, 3);
    // A cosmetic pen stays 3 pixels wide; otherwise the view's scale would make it 30 pixels.
    pen.setCosmetic(true);
    QGraphicsItem *item = nullptr;
    if (kind == QLatin1String("line")) {
        item = f.scene.addLine(QLineF(0, 0, 10, 0), pen);
    } else if (kind == QLatin1String("path")) {
        QPainterPath path(QPointF(0, 5));
        path.lineTo(10, 0);
        path.lineTo(20, 0);
        item = f.scene.addPath(path, pen);
    } else if (kind == QLatin1String("circle") || kind == QLatin1String("arc")) {
        auto *e = f.scene.addEllipse(QRectF(-10, -10, 20, 20), pen);
        if (kind == QLatin1String("arc")) {
            e->setStartAngle(0);
            // Qt counts these angles in sixteenths of a degree, so this is a half circle, the half
            // with negative scene y on which the row's cursor lies.
            e->setSpanAngle(180 * 16);
        }
        item = e;
    }
    // A pixel is 0.1 scene units, hence the tolerance of 0.11 below.
    const QPoint pixel = f.view->mapFromScene(cursor);
    QPointF snapped;
    QGraphicsItem *found = f.view->nearestItemPoint(pixel, 30, &snapped);
    // For the kind "none" the scene is empty and null is expected; `snapped` is looked at only
    // when an item was found.
    QCOMPARE(found != nullptr, snaps);
    if (snaps) {
        QCOMPARE(found, item);
        // The cursor point itself is rounded to a pixel.
        QVERIFY2(QLineF(snapped, expected).length() < 0.11,
            qPrintable(QStringLiteral("%1, %2").arg(snapped.x()).arg(snapped.y())));
    }
}

// A 20,000-point polyline: the look-up measures the segments near the cursor only, and finds the
// same point as measuring every segment would; a path set anew is looked up afresh.
void tst_GraphView::snapOnALongPolyline()
{
    ViewFixture f;
    const QPen pen(QBrush(Qt::red), 0);
    QPainterPath path(QPointF(-15, 0));
    const int n = 20000;
    for (int i = 1; i < n; ++i) {
        // Runs from -15 to exactly 15 in steps of about 0.0015 units, so some 67 segments share
        // each pixel column.
        const double x = -15.0 + 30.0 * i / (n - 1);
        path.lineTo(x, 10.0 * std::sin(x));
    }
    QGraphicsPathItem *item = f.scene.addPath(path, pen);
    // The reference answer: projects the point onto every segment, limits the projection to the
    // segment's ends and keeps the closest. x grows with each point, so no segment has length 0
    // and the division is defined. Scene units serve as well as pixels because both axes have the
    // same scale.
    const auto bruteForce = [&path](const QPointF &c) {
        QPointF best;
        double nearest = std::numeric_limits<double>::infinity();
        for (int k = 0; k + 1 < path.elementCount(); ++k) {
            const QPointF a = path.elementAt(k);
            const QPointF b = path.elementAt(k + 1);
            const QPointF d = b - a;
            const double t = qBound(0.0, QPointF::dotProduct(c - a, d) / QPointF::dotProduct(d, d), 1.0);
            const QPointF q = a + t * d;
            const double e = QLineF(q, c).length();
            if (e < nearest) {
                nearest = e;
                best = q;
            }
        }
        return best;
    };
    // All four lie within 30 pixels of the curve; at x = 12, for example, it is at about -5.37.
    for (const QPointF &cursor : {QPointF(1.0, 8.0), QPointF(-7.5, -9.0), QPointF(3.0, 0.5), QPointF(12, -5)}) {
        const QPoint pixel = f.view->mapFromScene(cursor);
        QPointF snapped;
        QCOMPARE(f.view->nearestItemPoint(pixel, 30, &snapped), item);
        // The reference is measured from the rounded pixel and not from `cursor`: the rounding
        // alone may shift the point by much more than 1e-3.
        QVERIFY2(QLineF(snapped, bruteForce(f.view->mapToScene(pixel))).length() < 1e-3,
            qPrintable(QStringLiteral("%1, %2").arg(snapped.x()).arg(snapped.y())));
        // At most 2499 of the 19,999 segments may be measured, so a plain loop over the path fails
        // here even though it finds the right point.
        QVERIFY2(f.view->lastSegmentsMeasured() < n / 8, qPrintable(QString::number(f.view->lastSegmentsMeasured())));
    }
    // Moved: the index follows the path.
    QPainterPath flat(QPointF(-15, 2));
    for (int i = 1; i < n; ++i)
        flat.lineTo(-15.0 + 30.0 * i / (n - 1), 2.0);
    // The item keeps its address and its number of points; only the path differs. The old curve
    // passes (0, 3) closer than the new line does, so an outdated look-up would give a y other
    // than 2.
    item->setPath(flat);
    QPointF snapped;
    QCOMPARE(f.view->nearestItemPoint(f.view->mapFromScene(QPointF(0, 3)), 30, &snapped), item);
    QVERIFY(qAbs(snapped.y() - 2.0) < 1e-6);
}

// An item beyond the plot half stops at its edge: nothing of it runs into the legend half.
void tst_GraphView::itemsStayOnThePlotHalf()
{
    ViewFixture f;
    f.scene.setBackgroundBrush(Qt::black);
    // A line across the whole view and far beyond, 5 units (50 pixels) above the centre.
    f.scene.addLine(QLineF(-1000, 5, 1000, 5), QPen(QBrush(Qt::red), 3));
    const QImage shown = f.view->viewport()->grab().toImage();
    const int y = f.view->mapFromScene(QPointF(0, 5)).y();
    // Looks at three rows and accepts a range of reds, so that rounding of `y` and smoothed edges
    // do not decide the result.
    const auto red = [&shown, y](int x) {
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = shown.pixelColor(x, y + dy);
            if (c.red() > 200 && c.green() < 60)
                return true;
        }
        return false;
    };
    QVERIFY(red(100));
    // The halves meet at pixel 350: 347 has to be red and 353 must not be, with 3 pixels left on
    // either side for the edge itself.
    QVERIFY(red(f.view->viewport()->width() / 2 - 3));
    QVERIFY(!red(f.view->viewport()->width() / 2 + 3));
    QVERIFY(!red(f.view->viewport()->width() - 20));
}

// No two tick labels overlap: a phasor diagram's corner (-150 beside -200), a bias axis with a
// fixed step of 1 over 0 ... 25, a differential axis with a fixed step of 500 over 0 ... 600.
void tst_GraphView::tickLabelsApart_data()
{
    QTest::addColumn<QRectF>("shown");
    QTest::addColumn<int>("majorX");
    QTest::addColumn<int>("majorY");
    QTest::addColumn<bool>("horizontal");
    // The rectangle fills the whole viewport, 1000 units on 700 pixels, but the plot is its left
    // half and shows x from -250 to 250.
    QTest::newRow("phasors") << QRectF(-250, -250, 1000, 500) << -1 << -1 << false;
    QTest::newRow("phasors, horizontal") << QRectF(-250, -250, 1000, 500) << -1 << -1 << true;
    // 50 units on 700 pixels make 14 pixels to the unit, so labels at the fixed step of 1 would be
    // only 14 pixels apart.
    QTest::newRow("bias 0 ... 25") << QRectF(-1, -50, 50, 700) << 1 << -1 << true;
    QTest::newRow("step 500 over 600") << QRectF(-1, -50, 50, 700) << 1 << 500 << true;
}

void tst_GraphView::tickLabelsApart()
{
    QFETCH(QRectF, shown);
    QFETCH(int, majorX);
    QFETCH(int, majorY);
    QFETCH(bool, horizontal);
    ViewFixture f;
    f.view->setMajorSteps(majorX, majorY);
    f.view->setHorizontalXLabels(horizontal);
    f.view->resetTransform();
    const QSize v = f.view->viewport()->size();
    // Each axis gets its own scale; the minus sign keeps scene y pointing upwards.
    f.view->setTransform(QTransform::fromScale(v.width() / shown.width(), -v.height() / shown.height()));
    f.view->centerOn(shown.center());
    // Paints at once instead of waiting for the event loop, so the labels are read after a paint
    // with the new transform.
    f.view->viewport()->grab();
    const QVector<QPair<QRect, QString>> labels = f.view->tickLabels();
    // Without this an empty list would pass the loop below.
    QVERIFY(labels.size() >= 4);
    for (int i = 0; i < labels.size(); ++i) {
        for (int j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!labels.at(i).first.intersects(labels.at(j).first),
                qPrintable(labels.at(i).second + QLatin1String(" / ") + labels.at(j).second));
    }
    // An axis with labels has more than its ends labelled.
    int y = 0;
    // Labels whose left edge is at pixel 4 are counted as those of the y axis.
    for (const auto &label : labels)
        y += label.first.left() == 4 ? 1 : 0;
    QVERIFY2(y >= 3, qPrintable(QString::number(y)));
}

// A legend and read-out lines that do not fit below it: nothing runs past the view's right edge,
// and a text too long for the room left ends in an ellipsis instead of being cut.
void tst_GraphView::legendStaysInTheView()
{
    ViewFixture f;
    for (int i = 1; i <= 6; ++i)
        f.view->setLegendEntry(QStringLiteral("(S%1) Synchro-check voltage difference limit %1").arg(i), Qt::red,
            GraphColor::Component(700 + i - 1), true);
    for (int i = 1; i <= 12; ++i)
        f.view->setValueLine(QStringLiteral("(M%1) line").arg(i),
            QStringLiteral("(M%1) Measured frequency difference: 0.0123 Hz").arg(i));
    f.view->viewport()->grab();
    const QVector<QPair<QRect, QString>> texts = f.view->legendTexts();
    // Six legend entries and twelve value lines: a text may be shortened, but none is dropped.
    QCOMPARE(texts.size(), 18);
    for (const auto &t : texts)
        QVERIFY2(t.first.right() < f.view->viewport()->width(), qPrintable(t.second));
    // A short legend keeps its texts whole.
    ViewFixture g;
    g.view->setLegendEntry(QStringLiteral("(V1) IL1"), Qt::red, GraphColor::Vector_1, true);
    g.view->viewport()->grab();
    // value(0) gives an empty pair for an empty list, so a missing text fails the comparison
    // instead of ending the program.
    QCOMPARE(g.view->legendTexts().value(0).second, QStringLiteral("(V1) IL1"));
}

void tst_GraphView::eyeClickHidesAndDoubleClickLeaves()
{
    ViewFixture f;
    f.view->setMouseInteraction(true);
    f.view->setLegendEntry(QStringLiteral("(V1) a"), Qt::red, GraphColor::Vector_1, true);
    f.view->setLegendEntry(QStringLiteral("(V2) b"), Qt::red, GraphColor::Vector_2, true);
    QSignalSpy spy(f.view, &GraphView::showHideClicked);
    const QFontMetrics fm(f.view->font());
    // Index 1 is the second entry, V2. The corner depends on the font, so the view's own font has
    // to be used; 2 pixels further in is inside the eye, and one text height to the right is
    // already outside.
    const QPoint eye = GraphViewGeometry::eyeToggleCorner(1, f.view->width(), fm) + QPoint(2, 2);
    QCOMPARE(f.view->legendIndexAt(eye), 1);
    QCOMPARE(f.view->legendIndexAt(eye + QPoint(fm.height(), 0)), -1);

    sendMouse(f.view->viewport(), QEvent::MouseButtonPress, eye);
    sendMouse(f.view->viewport(), QEvent::MouseButtonRelease, eye);
    // Press and release together count as one click and send one signal, which carries the
    // component and its new visibility.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<GraphColor::Component>(), GraphColor::Vector_2);
    QCOMPARE(spy.at(0).at(1).toBool(), false);
    QCOMPARE(f.view->legend().at(1).visible, false);
    QCOMPARE(f.view->legend().at(0).visible, true);

    // A double click: press, release, double click, release; the second click flips it back.
    sendMouse(f.view->viewport(), QEvent::MouseButtonPress, eye);
    sendMouse(f.view->viewport(), QEvent::MouseButtonRelease, eye);
    sendMouse(f.view->viewport(), QEvent::MouseButtonDblClick, eye);
    sendMouse(f.view->viewport(), QEvent::MouseButtonRelease, eye);
    // From 1 to 3 signals: the entry goes from hidden to visible and back to hidden, so a double
    // click ends where it began.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(f.view->legend().at(1).visible, false);

    // Without mouse interaction the eyes do nothing.
    f.view->setMouseInteraction(false);
    sendMouse(f.view->viewport(), QEvent::MouseButtonPress, eye);
    QCOMPARE(spy.count(), 3);
}

void tst_GraphView::legendHalfEndsReadout()
{
    ViewFixture f;
    f.view->setMouseInteraction(true);
    f.scene.addLine(QLineF(-10, 0, 10, 0), QPen(Qt::red, 0));
    QSignalSpy clicks(f.view, &GraphView::leftClicked);
    // 90 pixels left of the centre, in the plot half, and 10 pixels above the line, which is near
    // enough to snap to (-9, 0).
    const QPoint plot = f.view->mapFromScene(QPointF(-9, 1));
    sendMouse(f.view->viewport(), QEvent::MouseMove, plot);
    QVERIFY(f.view->isCursorActive());
    QVERIFY(QLineF(f.view->cursorPoint(), QPointF(-9, 0)).length() < 0.11);
    sendMouse(f.view->viewport(), QEvent::MouseButtonPress, plot);
    QCOMPARE(clicks.count(), 1);

    // x = 390 is past the middle at 350. A move there ends the read-out, and a press there is not
    // reported as a click on the plot.
    sendMouse(f.view->viewport(), QEvent::MouseMove, QPoint(f.view->width() / 2 + 40, 100));
    QVERIFY(!f.view->isCursorActive());
    sendMouse(f.view->viewport(), QEvent::MouseButtonPress, QPoint(f.view->width() / 2 + 40, 100));
    QCOMPARE(clicks.count(), 1);
}

void tst_GraphView::leavingEndsReadout()
{
    ViewFixture f;
    f.view->setMouseInteraction(true);
    sendMouse(f.view->viewport(), QEvent::MouseMove, QPoint(100, 100));
    // The scene is empty: the cursor becomes active even with no item to snap to.
    QVERIFY(f.view->isCursorActive());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.view, &leave);
    QVERIFY(!f.view->isCursorActive());

    // With snapping off and no mouse interaction a move changes nothing.
    f.view->setMouseInteraction(false);
    f.view->setSnapDisabled(true);
    // With tracking off Qt reports no moves while no button is held. The move below is sent by
    // hand, so the view itself has to ignore it.
    QVERIFY(!f.view->hasMouseTracking());
    sendMouse(f.view->viewport(), QEvent::MouseMove, QPoint(120, 100));
    QVERIFY(!f.view->isCursorActive());
}

void tst_GraphView::wheelGoesToThePage()
{
    // Left unaccepted, a wheel event over the graph goes on to the page around it; the view
    // neither zooms nor scrolls.
    ViewFixture f;
    const QTransform before = f.view->transform();
    const QPointF centre = f.view->mapToScene(f.view->viewport()->rect().center());
    // An angle of 120 is one notch of an ordinary mouse wheel.
    QWheelEvent wheel(QPointF(100, 100), f.view->viewport()->mapToGlobal(QPoint(100, 100)), QPoint(0, 120),
        QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.view->viewport(), &wheel);
    QVERIFY(!wheel.isAccepted());
    // The transform would show a zoom, the scene point at the centre a scroll.
    QCOMPARE(f.view->transform(), before);
    QCOMPARE(f.view->mapToScene(f.view->viewport()->rect().center()), centre);
}

void tst_GraphView::settersRepaintOnlyOnChange()
{
    // Paint events reach the viewport only when something shown changed.
    ViewFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.parent));
    f.view->setLegendEntry(QStringLiteral("(V1) a"), Qt::red, GraphColor::Vector_1, true);
    f.view->setValueLine(QStringLiteral("(M1) a"), QStringLiteral("1"));
    f.view->setMajorSteps(2, 2);
    // Lets the repaints for showing the window and for the first values happen now, before the
    // counter is installed.
    QCoreApplication::processEvents();

    class PaintCounter : public QObject
    {
    public:
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            // Returning false passes the event on, so the viewport still paints as usual.
            return false;
        }
    } counter;
    f.view->viewport()->installEventFilter(&counter);
    // These calls repeat the values just set, set what is already the default, or remove something
    // that is not there.
    f.view->setLegendEntry(QStringLiteral("(V1) a"), Qt::red, GraphColor::Vector_1, true);
    f.view->setValueLine(QStringLiteral("(M1) a"), QStringLiteral("1"));
    f.view->setMajorSteps(2, 2);
    f.view->setAxisTitles(QString(), QString());
    f.view->setGridHidden(false);
    f.view->removeLegendEntry(QStringLiteral("(X"));
    f.view->removeLabel(QStringLiteral("none"));
    // Repaints are only queued by Qt until events are processed; without this the count would be 0
    // in any case.
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    f.view->setValueLine(QStringLiteral("(M1) a"), QStringLiteral("2"));
    // The counter-check that a real change does reach the filter. It waits, since the paint event
    // comes with a later turn of the event loop.
    QTRY_VERIFY(counter.paints > 0);
}

// Makes the QApplication that widgets need before the first test runs.
QTEST_MAIN(tst_GraphView)
#include "tst_graphview.moc"
