/*
 * Drives MimicItem from outside, through its setters and a QGraphicsScene, and checks the
 * rectangle, position, signals and pixels that come back. Geometry tests compare boundingRect()
 * with sizes worked out from the properties. Movement tests follow a position through clamping and
 * snapping into both pos() and properties(). Paint tests draw the scene with rendered() and look
 * for colours with isColour() and span(). The measurement name and unit lists are shared by the
 * whole program, so init() empties them before each test.
 */
#include "mimic450/mimiceditorlists.h"
#include "mimic450/mimicitem.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Handed to each item's constructor. measurementPreview() shows its effect: measurement text wraps
// within it. The limits for moving come from the scene's rectangle instead, which is 400 by 300 in
// snapAndClamp().
const QSize Frame(800, 480);

QPixmap square(int size, QColor colour)
{
    // A QImage of a given size starts with undefined pixels, so the fill has to cover it before
    // use.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// The scene rendered one to one onto white.
QImage rendered(QGraphicsScene &scene)
{
    // One scene unit becomes one pixel. The scenes here start at (0, 0), so the tests can use
    // scene coordinates directly as pixel coordinates.
    QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
    painter.end();
    return image;
}

// Each channel may be off by up to 39, which lets slightly blended edge pixels still count. A mid
// grey of 128 is neither black nor white under this rule. Alpha is ignored, because QColor built
// from a QRgb drops it.
bool isColour(QRgb pixel, QColor colour)
{
    const QColor c(pixel);
    return qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
        && qAbs(c.blue() - colour.blue()) < 40;
}

// The first and last column of a row that hold the colour; -1 when none does.
QPair<int, int> span(const QImage &image, int y, QColor colour)
{
    // Both columns are inclusive, and gaps between them go unnoticed: a row with the colour at 10
    // and at 110 alone gives {10, 110}.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (isColour(image.pixel(x, y), colour)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// A bar 100 wide for the range 0 to 100, so one unit of the range is one pixel. Outline, fill and
// background get colours far enough apart for isColour() to separate them.
ItemProperties barProperties(int type)
{
    ItemProperties p;
    p.setMeasBar(true);
    p.setMeasBarType(type);
    p.setMeasBarMin(0);
    p.setMeasBarMax(100);
    p.setMeasBarWidth(100);
    p.setMeasBarHeight(20);
    p.setMeasurementColor(Qt::black);
    p.setMeasurementBgColor(Qt::white);
    p.setMeasBarColor(Qt::red);
    p.setPos(QPointF(10, 10));
    return p;
}

} // namespace

using ItemSetup = std::function<void(MimicItem &)>;
// QTest keeps table cells as QVariant-like typed data, so std::function must be a known metatype
// before it can be a column.
Q_DECLARE_METATYPE(ItemSetup)

class tst_MimicItem : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each data row. Without it the lists set by
    // measurementPreview() would leak into later tests.
    void init()
    {
        setMimicMeasurementNames({});
        setMimicMeasurementUnits({});
    }

    void boundingRectByKind_data()
    {
        QTest::addColumn<ItemSetup>("setup");
        QTest::addColumn<QRectF>("expected");

        QTest::newRow("ordinary, empty: the default square") << ItemSetup([](MimicItem &) {}) << QRectF(0, 0, 100, 100);
        QTest::newRow("grid 20: a grid square") << ItemSetup([](MimicItem &item) {
            item.setUseGrid(true);
            item.setGridSize(20);
        }) << QRectF(0, 0, 20, 20);
        // A grid square of size 0 would be an empty rectangle and leave nothing to see or grab, so
        // the item falls back to the default square.
        QTest::newRow("grid of size 0 on: as with the grid off") << ItemSetup([](MimicItem &item) {
            item.setUseGrid(true);
            item.setGridSize(0);
        }) << QRectF(0, 0, 100, 100);
        QTest::newRow("measurement item without lines")
            << ItemSetup([](MimicItem &item) { item.setMeasurement(true); }) << QRectF(0, 0, 100, 100);
        QTest::newRow("image scaled to 30 x 40, no text") << ItemSetup([](MimicItem &item) {
            ItemProperties p;
            p.setImagePixmap(0, square(10, Qt::blue));
            p.setImageWidth(0, 30);
            p.setImageHeight(0, 40);
            item.setProperties(p);
        }) << QRectF(0, 0, 30, 40);
        // Only the height is set; the width keeps its default. A picture without width gives a
        // null rectangle, not the default square of an empty item.
        QTest::newRow("image of width 0: nothing") << ItemSetup([](MimicItem &item) {
            ItemProperties p;
            p.setImagePixmap(0, square(10, Qt::blue));
            p.setImageHeight(0, 40);
            item.setProperties(p);
        }) << QRectF();
        // Type 1 draws no labels, so nothing is added to the 100 by 20 of the bar. The rectangle
        // is in item coordinates.
        QTest::newRow("centred bar: its own size") << ItemSetup([](MimicItem &item) {
            ItemProperties p = barProperties(1);
            p.setPos(QPointF());
            item.setProperties(p);
        }) << QRectF(0, 0, 100, 20);
    }

    void boundingRectByKind()
    {
        QFETCH(ItemSetup, setup);
        QFETCH(QRectF, expected);
        MimicItem item(Frame);
        setup(item);
        QCOMPARE(item.boundingRect(), expected);
    }

    // The text box is laid out from the properties, not at the first paint: the scene indexes an item
    // by a rectangle that holds from the start.
    void imageWidenedByTextBeforeAnyPaint()
    {
        ItemProperties p;
        p.setImagePixmap(0, square(10, Qt::blue));
        p.setImageWidth(0, 30);
        p.setImageHeight(0, 40);
        p.setTextString(0, QStringLiteral("A caption wider than the picture"));
        p.setTextFontSize(0, 10);
        MimicItem item(Frame);
        item.setProperties(p);

        // The expected box is measured with the application's default font at the same point size
        // that the item is given.
        QFont font;
        font.setPointSize(10);
        const QFontMetrics metrics(font);
        const QRectF bounds = item.boundingRect();
        QCOMPARE(bounds.topLeft(), QPointF(0, 0));
        QCOMPARE(bounds.width(), 1.2 * metrics.horizontalAdvance(p.textString(0)));
        // Picture and text box both start at the top left, so the taller one decides: a text
        // height of 17 gives 20.4, and the picture's 40 stands.
        QCOMPARE(bounds.height(), qMax(40.0, 1.2 * metrics.height()));
        // Makes sure the caption really is wider than the picture; otherwise the width check would
        // prove nothing about widening.
        QVERIFY(bounds.width() > 30);

        // A text alone covers its box, also before any paint.
        ItemProperties textOnly;
        // The same item is used again, so the rectangle must also let go of the picture that the
        // new properties no longer have.
        textOnly.setTextString(0, QStringLiteral("Feeder"));
        textOnly.setTextPos(0, QPointF(5, 2));
        textOnly.setTextFontSize(0, 10);
        item.setProperties(textOnly);
        // The rectangle still starts at (0, 0) and reaches to the far edge of the text, so the
        // text's offset of 5 and 2 adds to its size.
        QCOMPARE(item.boundingRect(),
            QRectF(0, 0, 5 + 1.2 * metrics.horizontalAdvance(QStringLiteral("Feeder")), 2 + 1.2 * metrics.height()));
    }

    // Painting must not announce geometry changes: the scene would repaint the item without end.
    void paintingChangesNoGeometry()
    {
        QGraphicsScene scene(0, 0, 400, 300);
        auto *item = new MimicItem(Frame);
        ItemProperties p = barProperties(0);
        p.setMeasBarText(QStringLiteral("Load"));
        p.setTextString(0, QStringLiteral("Feeder"));
        p.setTextFontSize(0, 12);
        item->setProperties(p);
        scene.addItem(item);
        // The scene reports changes from the event loop, not at once. The first processEvents()
        // delivers what adding the item caused, and clear() then leaves a count that belongs to
        // painting alone.
        QSignalSpy changed(&scene, &QGraphicsScene::changed);
        QCoreApplication::processEvents();
        const QRectF before = item->boundingRect();
        changed.clear();

        // Two rounds, with the event loop run after each, so that an update asked for during the
        // first paint would have surfaced by the end.
        rendered(scene);
        QCoreApplication::processEvents();
        rendered(scene);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(item->boundingRect(), before);
    }

    void newItemShowsDashedSquare()
    {
        QGraphicsScene scene(0, 0, 400, 300);
        auto *item = new MimicItem(Frame);
        scene.addItem(item);
        item->setPos(50, 50);
        const QImage image = rendered(scene);
        // The frame's dashes run along the square's edges, one pixel in; the inside stays clear.
        int black = 0;
        for (int x = 50; x < 150; ++x)
            black += isColour(image.pixel(x, 51), Qt::black) ? 1 : 0;
        // The row crosses 100 pixels of the edge. A solid line would give about 100 black ones and
        // a missing frame 0; dashes fall between.
        QVERIFY2(black > 30 && black < 95, qPrintable(QString::number(black)));
        QVERIFY(isColour(image.pixel(100, 100), Qt::white));
        QVERIFY(isColour(image.pixel(160, 51), Qt::white));
    }

    void snapAndClamp_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<int>("size");
        QTest::addColumn<QPointF>("drop");
        QTest::addColumn<QPointF>("expected");

        // 31 / 20 = 1.55 rounds to 2, giving 40; 49 / 20 = 2.45 also rounds to 2, giving 40.
        QTest::newRow("grid 20, down") << true << 20 << QPointF(31, 49) << QPointF(40, 40);
        // 30 / 20 = 1.5 goes up to 2 and 50 / 20 = 2.5 up to 3. Rounding halves to even would give
        // 40 for the second.
        QTest::newRow("grid 20, halves away from zero") << true << 20 << QPointF(30, 50) << QPointF(40, 60);
        // The largest position is the scene's size less one, here 399 across and 299 down, so a
        // corner of the item stays inside the scene.
        QTest::newRow("grid off, past the right edge") << false << 20 << QPointF(450, 10) << QPointF(399, 10);
        QTest::newRow("grid off, before the left edge") << false << 20 << QPointF(-7, -1) << QPointF(0, 0);
        QTest::newRow("grid off, past the bottom") << false << 20 << QPointF(10, 300) << QPointF(10, 299);
        // Clamping comes before snapping: 450 is cut to 399, and 399 / 20 = 19.95 rounds to 20,
        // which is 400. The result may therefore lie one past the clamped limit.
        QTest::newRow("grid 20, the clamped edge snaps out") << true << 20 << QPointF(450, 10) << QPointF(400, 20);
        // Snapping divides by the grid size, so sizes of zero and below count as no grid.
        QTest::newRow("grid on at size 0: unsnapped") << true << 0 << QPointF(31, 49) << QPointF(31, 49);
        QTest::newRow("grid on at size -5: unsnapped") << true << -5 << QPointF(31, 49) << QPointF(31, 49);
    }

    void snapAndClamp()
    {
        QFETCH(bool, grid);
        QFETCH(int, size);
        QFETCH(QPointF, drop);
        QFETCH(QPointF, expected);
        QGraphicsScene scene(0, 0, 400, 300);
        auto *item = new MimicItem(Frame);
        scene.addItem(item);
        // The grid must be set before the move, since it is applied when a position is set. The
        // item is already in the scene, whose rectangle gives the limits.
        item->setUseGrid(grid);
        item->setGridSize(size);
        item->setPos(drop);
        QCOMPARE(item->pos(), expected);
        // The properties hold the corrected position, not the one asked for; otherwise saving them
        // would store a place where the item is not.
        QCOMPARE(item->properties().pos(), expected);
    }

    void onePropertiesChangedPerMove()
    {
        QGraphicsScene scene(0, 0, 400, 300);
        auto *item = new MimicItem(Frame);
        scene.addItem(item);
        QSignalSpy spy(item, &MimicItem::propertiesChanged);

        item->setPos(120, 80);
        QCOMPARE(spy.count(), 1);
        // The signal carries the item's id first and its full properties second.
        QCOMPARE(spy.at(0).at(0).value<uintptr_t>(), item->id());
        QCOMPARE(spy.at(0).at(1).value<ItemProperties>().pos(), QPointF(120, 80));
        item->setPos(120, 80);
        QCOMPARE(spy.count(), 1);

        // The grid applies from the next move on; changing it moves nothing.
        item->setUseGrid(true);
        item->setGridSize(50);
        QCOMPARE(item->pos(), QPointF(120, 80));
        QCOMPARE(spy.count(), 1);

        // (120, 80) is off the grid of 50, yet writing it back unchanged is no move. Snapping it
        // here would shift the item to (100, 100) and raise a signal.
        ItemProperties p = item->properties();
        item->setProperties(p);
        QCOMPARE(spy.count(), 1);
        // 130 / 50 = 2.6 rounds to 3 and 170 / 50 = 3.4 rounds to 3, so the item lands on (150,
        // 150) with one signal for the corrected position.
        p.setPos(QPointF(130, 170));
        item->setProperties(p);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(1).value<ItemProperties>().pos(), QPointF(150, 150));
        QCOMPARE(item->pos(), QPointF(150, 150));
        // Clamped and snapped back onto where the item is: nothing to report, and the properties say
        // where the item is.
        p.setPos(QPointF(160, 140));
        item->setProperties(p);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(item->properties().pos(), QPointF(150, 150));
    }

    void rotatesAboutTheCentreOfItsRectangle()
    {
        ItemProperties p = barProperties(1);
        p.setRotation(90);
        MimicItem item(Frame);
        item.setProperties(p);
        // Half of the bar's 100 by 20, in item coordinates; the item's position of (10, 10) plays
        // no part.
        QCOMPARE(item.transformOriginPoint(), QPointF(50, 10));
        QCOMPARE(item.rotation(), 90.0);
    }

    void corruptPositionsStayFinite()
    {
        ItemProperties p;
        // NaN fails every ordered comparison, so a clamp built from comparisons alone can let it
        // through. The item is in no scene here, so the result must be finite without a scene
        // rectangle too.
        p.setPos(QPointF(qQNaN(), 1e300));
        MimicItem item(Frame);
        item.setProperties(p);
        QVERIFY(qIsFinite(item.pos().x()) && qIsFinite(item.pos().y()));
        QCOMPARE(item.properties().pos(), item.pos());
    }

    void measurementPreview()
    {
        // Names and units are matched by index. MEAS_IL1 stands twice and the first one counts, so
        // its unit is A and not mA.
        setMimicMeasurementNames({QStringLiteral("MEAS_U12"), QStringLiteral("MEAS_IL1"), QStringLiteral("MEAS_IL1")});
        setMimicMeasurementUnits({QStringLiteral("kV"), QStringLiteral("A"), QStringLiteral("mA")});
        ItemProperties p;
        p.setMeasurement(true);
        p.setMeasurementLine(0, QStringLiteral("IL1"), QStringLiteral("MEAS_IL1"));
        // A name that is not in the list has no unit, and the preview shows the name itself in its
        // place.
        p.setMeasurementLine(1, QStringLiteral("Spare"), QStringLiteral("NO_SUCH"));
        MimicItem item(Frame);
        item.setProperties(p);
        QCOMPARE(item.previewText(), QStringLiteral("IL1 0 A\nSpare 0 NO_SUCH"));

        QFont font;
        font.setPointSize(p.measurementFontSize());
        const QRect expected
            = QFontMetrics(font).boundingRect(QRect(QPoint(), Frame), Qt::TextWordWrap, item.previewText());
        QCOMPARE(item.boundingRect(), QRectF(expected));

        // A list change shows once the view lays its items out again.
        setMimicMeasurementUnits({QStringLiteral("kV"), QStringLiteral("kA"), QStringLiteral("mA")});
        item.relayout();
        QCOMPARE(item.previewText(), QStringLiteral("IL1 0 kA\nSpare 0 NO_SUCH"));
    }

    void barLabelsAndFill_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("fillFrom");
        QTest::addColumn<double>("fillTo");
        QTest::addColumn<bool>("labels");
        QTest::newRow("type 0: left half, with labels") << 0 << 0.0 << 0.5 << true;
        QTest::newRow("type 1: middle to three quarters") << 1 << 0.5 << 0.75 << false;
    }

    void barLabelsAndFill()
    {
        QFETCH(int, type);
        QFETCH(double, fillFrom);
        QFETCH(double, fillTo);
        QFETCH(bool, labels);
        QGraphicsScene scene(0, 0, 400, 300);
        auto *item = new MimicItem(Frame);
        item->setProperties(barProperties(type));
        scene.addItem(item);
        const QImage image = rendered(scene);

        // The bar's outline and fill, found along the row through the fill's middle.
        int row = -1;
        // Stops at the first row with red, the top of the fill, and steps 10 down, which is the
        // middle of a bar 20 high.
        for (int y = 0; y < image.height() && row < 0; ++y)
            if (span(image, y, Qt::red).first >= 0)
                row = y + 10;
        QVERIFY(row >= 0);
        const QPair<int, int> fill = span(image, row, Qt::red);
        const QPair<int, int> outline = span(image, row, Qt::black);
        const double width = outline.second - outline.first;
        QVERIFY2(qAbs(width - 100) <= 1, qPrintable(QString::number(width)));
        QVERIFY(qAbs((fill.first - outline.first) / width - fillFrom) < 0.03);
        // span() gives the last filled column, so one is added to reach the edge: a fill of 10 to
        // 59 in an outline of 10 to 110 ends at (60 - 10) / 100 = 0.5.
        QVERIFY(qAbs((fill.second + 1 - outline.first) / width - fillTo) < 0.03);

        // Under the bar: "0" at its left end and "100" at its right, nothing between.
        int inkLeft = -1, inkRight = -1, inkMiddle = 0, leftCluster = 0, rightCluster = 0;
        // Half the bar's height below the middle is its lower edge; one more row keeps the outline
        // from being taken for label ink.
        for (int y = row + 11; y < image.height(); ++y) {
            for (int x = outline.first; x <= outline.second; ++x) {
                if (!isColour(image.pixel(x, y), Qt::black))
                    continue;
                if (inkLeft < 0 || x < inkLeft)
                    inkLeft = x;
                inkRight = qMax(inkRight, x);
                const double at = (x - outline.first) / width;
                if (at > 0.25 && at < 0.6)
                    ++inkMiddle;
                else if (at <= 0.25)
                    leftCluster = qMax(leftCluster, x - outline.first);
                else
                    rightCluster = qMax(rightCluster, outline.second - x);
            }
        }
        // The type without labels must leave no black pixel under the bar, so inkRight still has
        // its starting value.
        if (!labels) {
            QCOMPARE(inkRight, -1);
            return;
        }
        QVERIFY(inkLeft >= outline.first && inkLeft < outline.first + 4);
        QVERIFY(inkRight <= outline.second && inkRight > outline.second - 4);
        QCOMPARE(inkMiddle, 0);
        // Three digits reach further in from the right than one from the left.
        QVERIFY2(rightCluster > leftCluster, qPrintable(QStringLiteral("%1 %2").arg(rightCluster).arg(leftCluster)));
    }

    void flagSettersChangeOnlyTheProperties()
    {
        MimicItem item(Frame);
        QSignalSpy spy(&item, &MimicItem::propertiesChanged);
        item.setName(QStringLiteral("Item_4"));
        item.setMeasBar(true);
        item.setMeasBarType(1);
        item.setMeasurement(true);
        QCOMPARE(item.properties().name(), QStringLiteral("Item_4"));
        QVERIFY(item.isMeasBar() && item.isMeasurement());
        QCOMPARE(item.measBarType(), 1);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(item.type(), int(MimicItem::Type));
        // The id is the item's own address, so it identifies the item only while that item lives.
        QCOMPARE(item.id(), reinterpret_cast<uintptr_t>(&item));
    }
};

// Pixmaps, fonts and scenes need a running GUI application, which this main function creates. The
// moc file is included because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_MimicItem)
#include "tst_mimicitem.moc"
