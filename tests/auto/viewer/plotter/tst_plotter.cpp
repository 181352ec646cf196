/*
 * Drives the analog plotter with curves, mouse, wheel and key events, and checks its fields,
 * labels and drawn pixels. The tests share one loaded record and a fake host that supplies it
 * together with the display mode; init puts the host options, the shared window and the shared
 * zooms back before every test function. A test builds its plots on the stack, feeds them, and
 * reads the static pixmap for curves, axes and cursor table, or the overlay pixmap for the cursor
 * differences. Several tests draw the same curve by two routes and require equal images.
 */
#include "../fakeplothost.h"
#include "../recordfixtures.h"
#include "customlabel.h"
#include "plotsettings.h"
#include "plotter.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest>

#include <limits>

namespace {

// Converts the whole layer for a single pixel; loops over many pixels take the image once instead.
QColor pixelAt(const QPixmap &layer, int x, int y)
{
    return layer.toImage().pixelColor(x, y);
}

// Only an exact match counts, so a blended shade of the colour is not found.
bool hasColour(const QPixmap &layer, const QColor &colour)
{
    const QImage image = layer.toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

// A move reports no button of its own but keeps the given one as held down, and a release reports
// none held, as Qt delivers them. With the default button a move is therefore a drag; tests that
// want a free move build the event themselves.
void send(QWidget *w, QEvent::Type type, const QPoint &p, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, p, type == QEvent::MouseMove ? Qt::NoButton : button,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Takes both wheel directions, so that a purely horizontal turn can be sent, and the modifiers,
// which the zoom along the values depends on.
void wheel(QWidget *w, const QPoint &angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(
        QPointF(200, 150), QPointF(200, 150), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

} // namespace

class tst_Plotter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void texts();
    void largeValueTexts_data();
    void largeValueTexts();
    void noNumberIsAGap_data();
    void noNumberIsAGap();
    void trigger();
    void saveMarkers();
    void displayFactors_data();
    void displayFactors();
    void cursors();
    void cursorDifferences();
    void wheelZoom();
    void wheelScroll();
    void rubberBand();
    void zeroSpans();
    void linking();
    void longCurveIsReduced();
    void summaryDrawsAsTheWalk_data();
    void summaryDrawsAsTheWalk();
    void lastTimeLabelInside_data();
    void lastTimeLabelInside();
    void timeLabelsKeepApart_data();
    void timeLabelsKeepApart();
    void cursorHeadersApart_data();
    void cursorHeadersApart();
    void readoutFollowsTheGrid();
    void magnitudeWithoutDrawing_data();
    void magnitudeWithoutDrawing();
    void fundamentalSummaryDrawsAsTheWalk_data();
    void fundamentalSummaryDrawsAsTheWalk();

private:
    // The default of 60 ms is the window that most pixel positions in these tests are worked out
    // for.
    void makePlot(Plotter &p, double maxX = 60);

    // Loaded once and shared by the tests through the host's pointer.
    CFGProperties model;
    FakePlotHost host;
};

// A failure here makes Qt Test skip the test functions, so they can rely on a loaded record.
void tst_Plotter::initTestCase()
{
    QVERIFY2(load(model, fixture(QStringLiteral("sine1999.cfg"))), qPrintable(model.errorString));
    host.model = &model;
}

void tst_Plotter::init()
{
    // Plots write their zoom to these globals, as wheelZoom shows. Without the reset a test would
    // start with the window or zoom its predecessor left.
    sharedSettings = PlotSettings(0, 0, 0, 0, 0, 0);
    sharedXZoom = sharedYZoom = 1.0;
    host.mode = 0;
    host.angles = false;
    host.reference = 0;
}

// At 600 by 300 px the grid starts at column 100 and row 60 and ends at row 259; the tests' pixel
// sums rest on that. Host, names and base window are in place before initPlot is called.
void tst_Plotter::makePlot(Plotter &p, double maxX)
{
    p.resize(600, 300);
    p.setMainWindow(&host);
    p.channelNames = model.analogIds;
    p.channelUnits = model.analogUnits;
    p.baseSettings = PlotSettings(0, maxX, 11, -1, 1, 6);
    p.initPlot();
}

void tst_Plotter::texts()
{
    QCOMPARE(Plotter::valueText(12.5), QStringLiteral("12.5"));
    QCOMPARE(Plotter::valueText(10), QStringLiteral("10"));
    // A value this small is shown as a plain zero, not in exponent form.
    QCOMPARE(Plotter::valueText(0.0000001), QStringLiteral("0"));
    QCOMPARE(Plotter::valueText(-0.25), QStringLiteral("-0.25"));
    // Six significant digits are kept, hence the rounded 1.23457.
    QCOMPARE(Plotter::timeText(1234567), QStringLiteral("1.23457e+06 ms"));
    QCOMPARE(Plotter::timeText(12.5), QStringLiteral("12.5 ms"));
    Plotter p;
    makePlot(p);
    // The moving read-out names its unit.
    send(&p, QEvent::MouseMove, QPoint(350, 150));
    QVERIFY2(p.timeLabel->text().startsWith(QLatin1String("t = ")) && p.timeLabel->text().endsWith(QLatin1String(" ms")),
        qPrintable(p.timeLabel->text()));
    QCOMPARE(p.titleLabel->text(), QStringLiteral("Analog Plotter"));
    QCOMPARE(p.titleLabel->geometry(), QRect(70, 20, 100, 20));
    QCOMPARE(p.sizeHint(), QSize(600, 400));
    QCOMPARE(p.minimumSizeHint(), QSize(300, 200));
}

// The text depends on the value and on the span of the axis it stands on; the rows sit on both
// sides of the points where the form changes.
void tst_Plotter::largeValueTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("span");
    QTest::addColumn<QString>("text");
    QTest::newRow("largest float") << 3.4e38 << 6.8e38 << QStringLiteral("3.4e+38");
    QTest::newRow("its negative") << -3.4e38 << 6.8e38 << QStringLiteral("-3.4e+38");
    QTest::newRow("a tick between") << -1.36e38 << 6.8e38 << QStringLiteral("-1.36e+38");
    // 2.1e22 is about 3e-17 of the span: what is left of a tick at zero after rounding, so it has
    // to read as 0.
    QTest::newRow("zero left by rounding") << 2.1e22 << 6.8e38 << QStringLiteral("0");
    QTest::newRow("a million") << -1.0e6 << 4.0e6 << QStringLiteral("-1e+06");
    // Just under a million the digits are still written out; from a million on the exponent form
    // is used.
    QTest::newRow("below a million") << 999999.5 << 2.0e6 << QStringLiteral("999999.5");
    QTest::newRow("small range") << 0.25 << 1.0 << QStringLiteral("0.25");
}

// The value axis reads right for any finite range, its ticks as drawn too.
void tst_Plotter::largeValueTexts()
{
    QFETCH(double, value);
    QFETCH(double, span);
    QFETCH(QString, text);
    QCOMPARE(Plotter::tickValueText(value, span), text);
    // valueText knows no span and cannot tell a rounding remainder from a real value, so the zero
    // row is left out.
    if (text != QLatin1String("0"))
        QCOMPARE(Plotter::valueText(value), text);
}

void tst_Plotter::noNumberIsAGap_data()
{
    QTest::addColumn<float>("sample");
    QTest::newRow("+inf") << std::numeric_limits<float>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<float>::infinity();
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
}

// A sample that is no number leaves a gap in the curve: the line is not drawn through it.
void tst_Plotter::noNumberIsAGap()
{
    QFETCH(float, sample);
    // Sixty samples, 1 ms apart, all 0.5 except the one at 30 ms. The curve is a level line whose
    // only break can be at that sample.
    QVector<double> times(60);
    QVector<float> values(60, 0.5f);
    for (int i = 0; i < times.size(); ++i)
        times[i] = i;
    values[30] = sample;
    Plotter p;
    makePlot(p);
    // Set before the curve is handed over; in mode 1 this channel is drawn without a factor, so
    // 0.5 stays 0.5.
    host.mode = 1; // IA as recorded
    p.setCurveData(0, times, values, times.size());
    const QImage image = p.staticPixmap().toImage();
    const PlotSettings s = p.visibleSettings();
    // Row of the value 0.5: the grid's bottom is at 259 and it is 199 px tall. With a range of -1
    // to 1 this gives 259 - 1.5 * 199 / 2 = 109.75, cut to 109.
    const int y = int(p.height() - 41 - (0.5 - s.minY) * (p.height() - 101) / s.spanY());
    const QColor colour = p.colours.at(0);
    // Looks one row up and down as well, which absorbs the rounding of the line's position.
    auto drawnAt = [&](double t) {
        const int x = int(100 + t * (600 - 101) / 60.0);
        for (int dy = -1; dy <= 1; ++dy) {
            if (image.pixelColor(x, y + dy) == colour)
                return true;
        }
        return false;
    };
    // Both times lie midway between two samples, so these checks need a joined line and not just
    // drawn points.
    QVERIFY(drawnAt(10.5));
    QVERIFY(drawnAt(45.5));
    QVERIFY(!drawnAt(30.0));
    // No vertical stroke anywhere through the sample's column.
    const int x = int(100 + 30 * (600 - 101) / 60.0);
    // Counts curve pixels over the height of the grid in column 349. A level line would leave only
    // a few, whereas a stroke towards an infinite value would fill a long stretch.
    int column = 0;
    for (int yy = 62; yy < p.height() - 42; ++yy)
        column += image.pixelColor(x, yy) == colour;
    QVERIFY2(column <= 3, qPrintable(QString::number(column)));
}

void tst_Plotter::trigger()
{
    Plotter p;
    makePlot(p); // [0, 60] ms; the record's trigger is at 30 ms
    const QColor red(255, 0, 0);
    // 100 + 30 * 500 / 60 = 350. No curve is set, so no curve colour can be taken for the
    // trigger's red.
    const int x = 100 + 30 * (600 - 100) / 60;
    QCOMPARE(pixelAt(p.staticPixmap(), x, 150), red);
    // Outside the window: no line at all.
    p.setPlotSettings(PlotSettings(40, 60, 4, -1, 1, 4));
    QVERIFY(!hasColour(p.staticPixmap(), red));
    p.setPlotSettings(PlotSettings(0, 30, 6, -1, 1, 4)); // the end of the window is not in it
    QVERIFY(!hasColour(p.staticPixmap(), red));
}

// The two markers differ on purpose in these checks: an end point beyond the window hides its
// marker, a start point before the window does not. isHidden is asked rather than isVisible
// because the plot itself is not shown, and a child of an unshown window is not visible either
// way.
void tst_Plotter::saveMarkers()
{
    Plotter p;
    makePlot(p);
    p.setEndPoint(100.7); // right of the grid
    // The fraction is cut off, and the value is kept although its marker is hidden.
    QCOMPARE(p.endPointMs, 100);
    QVERIFY(p.endMarker->isHidden());
    p.setStartPoint(-10); // left of it: still shown
    QVERIFY(!p.startMarker->isHidden());
    p.setEndPoint(45);
    QVERIFY(!p.endMarker->isHidden());
    // 100 + 45 * 500 / 60 = 475; the marker's top is the upper edge of the grid.
    QCOMPARE(p.endMarker->x(), 100 + 45 * 500 / 60);
    QCOMPARE(p.endMarker->geometry().top(), 60);
    p.clearSaveMarkers();
    QVERIFY(p.startMarker->isHidden());
    QVERIFY(p.endMarker->isHidden());
    QCOMPARE(p.startPointMs, 0);
}

// The factor follows from how a channel was recorded and from the mode: 0 asks for primary values,
// 1 for secondary, 2 for per unit. An unknown mode leaves the value as it is.
void tst_Plotter::displayFactors_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("shown");
    // IA: secondary values, 1000/5; UA: primary values, 20000/100.
    QTest::newRow("primary, S") << 0 << 0 << 100.0 << qint64(20000);
    QTest::newRow("secondary, S") << 1 << 0 << 100.0 << qint64(100);
    QTest::newRow("per unit, S") << 2 << 0 << 100.0 << qint64(20);
    // Recorded as primary: 100000 / 20000 = 5 per unit, and 1000 * 100 / 20000 = 5 as secondary
    // value.
    QTest::newRow("per unit, P") << 2 << 1 << 100000.0 << qint64(5);
    QTest::newRow("secondary, P") << 1 << 1 << 1000.0 << qint64(5);
    QTest::newRow("other mode") << 7 << 0 << 100.0 << qint64(100);
}

void tst_Plotter::displayFactors()
{
    QFETCH(int, mode);
    QFETCH(int, key);
    QFETCH(double, value);
    QFETCH(qint64, shown);
    host.mode = mode;
    Plotter p;
    makePlot(p);
    // The values swing to both signs, so the extent has to come from the absolute value.
    p.setCurveData(key, QVector<QPointF> {{0, value}, {10, -value}, {20, value}});
    QCOMPARE(p.maxAbsValue, shown);
    QCOMPARE(p.channelLabels.size(), 1);
    QCOMPARE(
        p.channelLabels.at(0)->text(), model.analogIds.at(key) + QLatin1Char('(') + model.analogUnits.at(key) + ')');
}

// The plots are linked in both directions, and still one double click must add exactly one cursor
// to each, without the call bouncing back.
void tst_Plotter::cursors()
{
    Plotter p, q;
    makePlot(p);
    makePlot(q);
    p.linkPlotter(&q);
    q.linkPlotter(&p);
    QTest::mouseDClick(&p, Qt::LeftButton, Qt::NoModifier, QPoint(400, 150));
    QCOMPARE(p.cursorCount, 1);
    QCOMPARE(q.cursorCount, 1);
    QCOMPARE(p.cursorMargin, 100);
    // Placed to the left of the first cursor, so that the lists have to be put in order. The
    // margin grows by 100 px for the second cursor.
    QTest::mouseDClick(&p, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QCOMPARE(p.cursorMargin, 200);
    QCOMPARE(q.cursorMargin, 200);
    // Kept in time order; the lines are child widgets of their own.
    QVERIFY(p.cursorTimes.at(0) < p.cursorTimes.at(1));
    QCOMPARE(p.cursorPoints.at(0).x(), 200);
    QCOMPARE(p.cursorLines.size(), 2);
    QCOMPARE(p.cursorLines.at(0)->objectName(), QStringLiteral("lineLabel0"));
    QCOMPARE(host.redraws > 0, true);

    // Fills up this plot alone: addCursorAt does not pass the cursor on, so the linked plot still
    // holds two times at the end.
    for (int i = 2; i < Plotter::MaxCursors; ++i)
        p.addCursorAt(QPoint(150 + i, 150));
    // Only the count is raised, not the lists. If the refused click reached the linked plot, its
    // list of times would grow from 2.
    q.cursorCount = Plotter::MaxCursors;
    QCOMPARE(p.cursorCount, 20);
    // The 21st is refused here and on the linked plot.
    QTest::mouseDClick(&p, Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    QCOMPARE(p.cursorCount, 20);
    QCOMPARE(p.cursorTimes.size(), 20);
    QCOMPARE(q.cursorCount, 20);
    QCOMPARE(q.cursorTimes.size(), 2);
    QCOMPARE(p.cursorMargin, 2000);
}

// With two cursors a yellow line and the time between them are drawn on the overlay; the test
// works out where, and then checks that the moving read-out keeps clear of that text.
void tst_Plotter::cursorDifferences()
{
    Plotter p;
    makePlot(p);
    p.addCursorAt(QPoint(200, 150));
    // One cursor: nothing to measure.
    QVERIFY(!hasColour(p.overlayPixmap(), QColor(255, 250, 80)));
    p.addCursorAt(QPoint(300, 150));
    const PlotSettings s = p.visibleSettings();
    // The cursor table takes its margin from the grid: 600 - 103 - 200 = 297 px. The cursors
    // therefore no longer stand at the clicked columns, and their positions are worked out anew
    // from their times.
    const int w = 600 - 103 - p.cursorMargin;
    const double x1 = 100 + (p.cursorTimes.at(0) - s.minX) * w / s.spanX();
    const double x2 = 100 + (p.cursorTimes.at(1) - s.minX) * w / s.spanX();
    QCOMPARE(pixelAt(p.overlayPixmap(), int((x1 + x2) / 2), 60), QColor(255, 250, 80));
    // The difference stands under that line and the time read-out above the grid: wherever the
    // mouse is, the two texts never meet.
    const QImage overlay = p.overlayPixmap().toImage();
    // The end row is not included: the first call covers rows 0 to 59, above the grid, and the
    // second rows 61 to 81, just below the line drawn at row 60.
    auto yellowRows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            for (int x = 0; x < overlay.width(); ++x)
                if (overlay.pixelColor(x, y) == QColor(255, 250, 80))
                    return true;
        return false;
    };
    QVERIFY(!yellowRows(0, 60));
    QVERIFY(yellowRows(61, 82));
    p.show();
    // Left of the first text, close to the difference text and on the second cursor. The moves
    // hold no button, so no zoom rectangle is started.
    for (int x : {150, int((x1 + x2) / 2) - 20, int(x2)}) {
        QMouseEvent move(QEvent::MouseMove, QPoint(x, 150), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        p.handleMouseMove(&move);
        QVERIFY(!p.timeLabel->isHidden());
        QVERIFY2(p.timeLabel->geometry().bottom() < 60, qPrintable(QString::number(p.timeLabel->geometry().bottom())));
    }
    // The table takes 100 px per cursor at the right.
    QCOMPARE(p.cursorMargin, 200);
    // Times, points and count are emptied by hand before removeCursorLines, which then leaves no
    // lines and no margin.
    p.cursorTimes.clear();
    p.cursorPoints.clear();
    p.cursorCount = 0;
    p.removeCursorLines();
    QCOMPARE(p.cursorMargin, 0);
    QVERIFY(p.cursorLines.isEmpty());
}

// The zoom is a factor on the base span, so smaller numbers show less: 0.5 turns 0 to 60 ms into 0
// to 30 ms. Ctrl is taken from the last key pressed, Shift from the event's modifiers.
void tst_Plotter::wheelZoom()
{
    Plotter p;
    makePlot(p);
    QTest::keyPress(&p, Qt::Key_Control);
    QCOMPARE(p.lastKey, int(Qt::Key_Control));
    // A turn of 60 doubles the span and one of 120 halves it, so the factor runs 1, 2, 1, 0.5.
    wheel(&p, QPoint(0, 60));
    QCOMPARE(p.xZoom, 2.0);
    wheel(&p, QPoint(0, 120));
    QCOMPARE(p.xZoom, 1.0);
    wheel(&p, QPoint(0, 120));
    QCOMPARE(p.xZoom, 0.5);
    // The time zoom is also written to the shared value, which is why init has to put it back to
    // 1.
    QCOMPARE(sharedXZoom, 0.5);
    QCOMPARE(p.visibleSettings().maxX, 30.0);
    QTest::keyRelease(&p, Qt::Key_Control);
    // Releasing the key clears it; otherwise the next plain turn would still zoom.
    QCOMPARE(p.lastKey, -1);
    // Shift zooms the values.
    wheel(&p, QPoint(0, 120), Qt::ShiftModifier);
    QCOMPARE(p.yZoom, 0.5);
}

void tst_Plotter::wheelScroll()
{
    Plotter p;
    makePlot(p);
    const PlotSettings before = p.visibleSettings();
    // A purely horizontal turn leaves the window alone.
    wheel(&p, QPoint(120, 0));
    QCOMPARE(p.visibleSettings().minX, before.minX);
    QCOMPARE(p.visibleSettings().maxX, before.maxX);
    QCOMPARE(p.visibleSettings().minY, before.minY);
    // A vertical notch moves the values by one tick step.
    wheel(&p, QPoint(0, 120));
    // One tick step is taken from the window before the turn, as the range itself has moved by
    // now. The time range must stay where it was.
    const double step = before.spanY() / before.numYTicks;
    QCOMPARE(p.visibleSettings().minY, before.minY + step);
    QCOMPARE(p.visibleSettings().minX, before.minX);
}

// Press, move and release go through the event system, so the whole drag is tested, from the shown
// band to the new window.
void tst_Plotter::rubberBand()
{
    Plotter p;
    makePlot(p);
    const PlotSettings before = p.visibleSettings();
    send(&p, QEvent::MouseButtonPress, QPoint(200, 150));
    QVERIFY(p.rubberBandShown);
    // A drag of 2 px is taken for a click: the band disappears and the window stays the same.
    send(&p, QEvent::MouseMove, QPoint(202, 152));
    send(&p, QEvent::MouseButtonRelease, QPoint(202, 152));
    QVERIFY(!p.rubberBandShown);
    QCOMPARE(p.visibleSettings().minX, before.minX);
    QCOMPARE(p.visibleSettings().maxX, before.maxX);

    // On a grid of about 500 px for 60 ms, columns 200 to 400 stand for roughly 12 to 36 ms, well
    // inside the old window on both sides.
    send(&p, QEvent::MouseButtonPress, QPoint(200, 100));
    send(&p, QEvent::MouseMove, QPoint(400, 200));
    send(&p, QEvent::MouseButtonRelease, QPoint(400, 200));
    QVERIFY(p.visibleSettings().minX > 0);
    QVERIFY(p.visibleSettings().maxX < 60);
    QVERIFY(p.xZoom < 1.0);
    // A press near the grid's edge starts on the edge.
    send(&p, QEvent::MouseButtonPress, QPoint(90, 50));
    // The press was 10 px outside in both directions and is moved to the grid's corner. The
    // release at the same place ends the drag with an empty band.
    QCOMPARE(p.rubberBandRect.topLeft(), QPoint(100, 60));
    send(&p, QEvent::MouseButtonRelease, QPoint(90, 50));
}

// A record of one sample, a flat channel and a plot without rows have ranges of no width: the
// ranges are widened and everything draws.
void tst_Plotter::zeroSpans()
{
    Plotter p;
    p.resize(600, 300);
    p.setMainWindow(&host);
    // Minimum and maximum are equal on both axes; a division by such a span would give infinite or
    // undefined positions.
    p.baseSettings = PlotSettings(0, 0, 11, 0, 0, 6);
    p.initPlot();
    QVERIFY(p.visibleSettings().spanX() > 0);
    QVERIFY(p.visibleSettings().spanY() > 0);
    p.setCurveData(0, QVector<QPointF> {{0, 0}});
    QVERIFY(!p.staticPixmap().isNull());
    // Zooming multiplies spans, so a range that is not widened would stay at no width here.
    p.customZoomIn();
    p.customVZoomOut();
    p.customResetZoom();
    QVERIFY(std::isfinite(p.visibleSettings().maxX));
    // The same case away from zero, and without ticks, so that a step cannot be worked out by
    // dividing by their count either.
    p.setPlotSettings(PlotSettings(5, 5, 0, 2, 2, 0));
    p.addCursorAt(QPoint(200, 100));
    send(&p, QEvent::MouseMove, QPoint(250, 120));
    QVERIFY(std::isfinite(p.cursorTime));
}

// Links run one way: here the first plot passes its zoom and read-out on to the second. The link
// is taken off again by the other plot's kind, not by pointer.
void tst_Plotter::linking()
{
    Plotter a, b;
    makePlot(a);
    makePlot(b);
    b.kind = QStringLiteral("2");
    a.linkPlotter(&b);
    // No linked plot has this kind, so the call must leave the list alone.
    a.unlinkPlotter(QStringLiteral("7"));
    QCOMPARE(a.linkedPlotters.size(), 1);
    // Zoom in on one follows on the other.
    a.customZoomIn();
    QCOMPARE(b.xZoom, 0.5);
    QCOMPARE(b.visibleSettings().maxX, a.visibleSettings().maxX);
    // ... and the linked plot shows its new window, not the old one.
    Plotter c;
    makePlot(c);
    c.kind = QStringLiteral("2");
    // An unlinked plot given the same window serves as the reference. Equal images prove that the
    // linked plot was redrawn and did not merely store the new range.
    c.setPlotSettings(b.visibleSettings());
    QCOMPARE(b.staticPixmap().toImage(), c.staticPixmap().toImage());
    a.unlinkPlotter(QStringLiteral("2"));
    QVERIFY(a.linkedPlotters.isEmpty());
    // The read-out follows the mouse on linked plots too.
    a.linkPlotter(&b);
    send(&a, QEvent::MouseMove, QPoint(300, 150));
    QVERIFY(!a.timeLabel->isHidden());
    QVERIFY(!b.timeLabel->isHidden());
    QCOMPARE(a.timeLabel->text(), b.timeLabel->text());
    a.hideTimeCursors();
    QVERIFY(a.timeLabel->isHidden());
    QVERIFY(b.timeLabel->isHidden());
}

// A curve of 200,000 samples in 500 pixel columns draws the same extent as the samples do.
void tst_Plotter::longCurveIsReduced()
{
    // Samples 0.01 ms apart fill 2000 ms, about 400 to a pixel column. The sine runs through some
    // 32 periods, so its peaks occur many times across the width.
    QVector<double> times(200000);
    QVector<float> values(200000);
    for (int i = 0; i < times.size(); ++i) {
        times[i] = i * 0.01;
        values[i] = float(std::sin(i * 0.001));
    }
    Plotter p;
    makePlot(p, 2000);
    host.mode = 1; // IA is recorded as secondary values: shown as they are
    p.setCurveData(0, times, values, times.size());
    QVERIFY(p.maxAbsValue <= 1); // whole numbers
    const QImage image = p.staticPixmap().toImage();
    // The curve reaches the top and the bottom of its range somewhere.
    const PlotSettings s = p.visibleSettings();
    // Rows of the values 1 and -1. With a range of -1 to 1 they are 60 and 259, the edges of the
    // grid.
    const int top = int(p.height() - 41 - (1.0 - s.minY) * (p.height() - 101) / s.spanY());
    const int bottom = int(p.height() - 41 - (-1.0 - s.minY) * (p.height() - 101) / s.spanY());
    const QColor red = p.colours.at(0);
    bool reachesTop = false, reachesBottom = false;
    for (int x = 101; x < 590; ++x) {
        // One row of tolerance on either side, for the rounding of the peaks to pixels.
        for (int dy = -1; dy <= 1; ++dy) {
            reachesTop = reachesTop || image.pixelColor(x, top + dy) == red;
            reachesBottom = reachesBottom || image.pixelColor(x, bottom + dy) == red;
        }
    }
    QVERIFY(reachesTop);
    QVERIFY(reachesBottom);
}

// The rows are picked to strain a summary by blocks: many equal extremes, jumps, tiny differences,
// and windows that begin between samples or end after the last one.
void tst_Plotter::summaryDrawsAsTheWalk_data()
{
    QTest::addColumn<QVector<double>>("times");
    QTest::addColumn<QVector<float>>("values");
    QTest::addColumn<double>("minX");
    QTest::addColumn<double>("maxX");
    const QVector<double> fixtureTimes = model.times;
    QTest::newRow("fixture IA") << fixtureTimes << model.analogChannels.at(0).values() << 0.0 << 60.0;
    QTest::newRow("fixture IB zoomed") << fixtureTimes << model.analogChannels.at(1).values() << 12.5 << 31.0;
    QVector<double> times(150001);
    QVector<float> noise(times.size()), steps(times.size()), wave(times.size());
    // A fixed start value gives the same noise on every run; the multiplication wraps around at 32
    // bits, which is well defined for an unsigned type.
    quint32 seed = 12345;
    for (int i = 0; i < times.size(); ++i) {
        times[i] = i * 0.02;
        seed = seed * 1103515245u + 12345u;
        // Few distinct values: many ties for the lowest and highest of a column.
        noise[i] = float(int(seed >> 16) % 9 - 4) * 0.25f;
        // The level changes every 777 samples: samples 0 to 776 are at -0.5, 777 to 1553 at 0.5.
        steps[i] = (i / 777) % 2 ? 0.5f : -0.5f;
        // The added 0, 1 or 2 times 1e-7 makes neighbouring samples differ by next to nothing, so
        // picking the wrong extreme is likely where the sine is flat.
        wave[i] = float(std::sin(i * 0.0007)) + float(int(seed >> 20) % 3) * 1e-7f;
    }
    QTest::newRow("noise, whole") << times << noise << 0.0 << 3000.0;
    // Starts at 1234.567 ms, between two samples that are 0.02 ms apart.
    QTest::newRow("noise, a stretch") << times << noise << 1234.567 << 1600.0;
    QTest::newRow("steps") << times << steps << 0.0 << 3000.02;
    // The samples end at 3000 ms, so the last quarter of the window or more has no curve.
    QTest::newRow("wave, past the end") << times << wave << 100.0 << 4000.0;
}

// The block summary and the walk over every sample draw the same pixels and the same extent.
void tst_Plotter::summaryDrawsAsTheWalk()
{
    QFETCH(QVector<double>, times);
    QFETCH(QVector<float>, values);
    QFETCH(double, minX);
    QFETCH(double, maxX);
    host.mode = 1;
    QImage images[2];
    qint64 extents[2] = {0, 0};
    // The first round draws from the summary, the second sample by sample, on a new plot so that
    // nothing is carried over in its fields.
    for (int k = 0; k < 2; ++k) {
        Plotter p;
        p.resize(600, 300);
        p.setMainWindow(&host);
        p.channelNames = model.analogIds;
        p.channelUnits = model.analogUnits;
        p.baseSettings = PlotSettings(minX, maxX, 11, -1, 1, 6);
        p.initPlot();
        // The limit is set before the curve is handed over. At 0 samples per column the summary is
        // used, at 1e300 it is out of reach.
        p.summaryFromSamplesPerColumn = k == 0 ? 0.0 : 1.0e300;
        p.setCurveData(0, times, values, times.size());
        images[k] = p.staticPixmap().toImage();
        extents[k] = p.maxAbsValue;
        // Makes sure the two rounds really took different routes; otherwise equal images would
        // prove nothing.
        QCOMPARE(p.curveMap.value(0).summaryKnown, k == 0);
    }
    QCOMPARE(extents[0], extents[1]);
    QVERIFY(images[0] == images[1]);
}

namespace {
// Whether anything is drawn in the rectangle of the layer (its ground is transparent).
bool drawnIn(const QImage &image, const QRect &rect)
{
    // Both ends are included, since QRect's bottom and right name the last pixel inside. The
    // rectangle has to lie within the image, as the callers' sums ensure.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}
} // namespace

void tst_Plotter::lastTimeLabelInside_data()
{
    QTest::addColumn<double>("maxX");
    // One short text and one in exponent form, which needs more room beside the last tick.
    QTest::newRow("60 ms") << 60.0;
    QTest::newRow("long times") << 1234567.0;
}

// The time of the last tick stands whole inside the plot, next to the right edge.
void tst_Plotter::lastTimeLabelInside()
{
    QFETCH(double, maxX);
    Plotter p;
    makePlot(p, maxX);
    // Changed after makePlot, so initPlot runs a second time to take over the fewer ticks.
    p.baseSettings.numXTicks = 6;
    p.initPlot();
    const QImage image = p.staticPixmap().toImage();
    const int w = image.width(), h = image.height();
    // The band of the time labels, below the ticks.
    QVERIFY(drawnIn(image, QRect(QPoint(w - 60, h - 35), QPoint(w - 3, h - 22))));
    // The outermost column must be empty: a label cut off by the edge would leave ink there.
    QVERIFY(!drawnIn(image, QRect(QPoint(w - 1, h - 35), QPoint(w - 1, h - 22))));
}

// Narrow plots with long texts leave less room per tick than a label needs, so some labels have to
// be dropped; the wide plot with short times is the easy case.
void tst_Plotter::timeLabelsKeepApart_data()
{
    QTest::addColumn<double>("maxX");
    QTest::addColumn<int>("width");
    QTest::newRow("short times, wide") << 60.0 << 1400;
    QTest::newRow("short times, narrow") << 60.0 << 600;
    QTest::newRow("long record") << 1000000.0 << 900;
    QTest::newRow("long times") << 1234567.0 << 600;
}

// Times longer than their ticks are apart leave gaps between the labels shown instead of running
// into each other, and the last one stays at the right edge.
void tst_Plotter::timeLabelsKeepApart()
{
    QFETCH(double, maxX);
    QFETCH(int, width);
    Plotter p;
    makePlot(p, maxX);
    // The new width comes after makePlot, so initPlot is called again to lay out the axis for it.
    p.resize(width, 300);
    p.initPlot();
    const QImage image = p.staticPixmap().toImage();
    const int w = image.width(), h = image.height();
    // The longest of the 12 tick texts, from 0 to 11 elevenths of the window, is the widest a
    // single label can be.
    int widest = 0;
    for (int i = 0; i <= 11; ++i)
        widest = qMax(widest, p.fontMetrics().horizontalAdvance(Plotter::timeText(i * maxX / 11)));
    // Runs of columns with ink in the band of the labels; letters stand less than 4 pixels apart.
    QVector<QPair<int, int>> runs;
    // Starts at the gap width, so the first inked column opens a run even at the left edge.
    int blank = 4;
    for (int x = 0; x < w; ++x) {
        if (!drawnIn(image, QRect(QPoint(x, h - 35), QPoint(x, h - 22)))) {
            ++blank;
            continue;
        }
        // Four blank columns end a label: ink at 50 and 55 with 51 to 54 blank makes two runs, ink
        // at 50 and 54 only one.
        if (blank >= 4)
            runs.append({x, x});
        runs.last().second = x;
        blank = 0;
    }
    QVERIFY(runs.size() >= 3);
    // A run wider than the widest text can only be labels that have run together.
    for (const auto &run : qAsConst(runs))
        QVERIFY2(run.second - run.first <= widest, qPrintable(QString("%1..%2").arg(run.first).arg(run.second)));
    // The label at the right edge must not be the one that is left out.
    QVERIFY(runs.last().second >= w - 8);
}

void tst_Plotter::cursorHeadersApart_data()
{
    QTest::addColumn<int>("cursors");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("five") << 5;
}

// The cursor table's headers ("P0" with its time) keep within their columns, a few pixels apart.
void tst_Plotter::cursorHeadersApart()
{
    QFETCH(int, cursors);
    Plotter p;
    makePlot(p, 60000.0);
    // The width leaves room for five cursors, whose table takes 500 px.
    p.resize(1200, 300);
    for (int k = 0; k < cursors; ++k)
        p.addCursorAt(QPoint(137 + 41 * k, 150));
    const QImage image = p.staticPixmap().toImage();
    // The table has one column more than there are cursors. With five cursors and a margin of 500
    // px a column is 500 / 6 = 83 px wide, and the table starts at 1200 - 500 = 700.
    const int columns = cursors + 1;
    const int c = p.cursorMargin / columns;
    const int x0 = image.width() - p.cursorMargin;
    for (int j = 1; j < columns; ++j) {
        const int edge = x0 + c * j;
        // Six pixel columns around the border between two table columns must be empty, while the
        // column to the right of it must hold a header. Without the second check an empty table
        // would pass.
        QVERIFY2(!drawnIn(image, QRect(QPoint(edge - 3, 60), QPoint(edge + 2, 83))), qPrintable(QString::number(j)));
        QVERIFY(drawnIn(image, QRect(QPoint(edge + 1, 60), QPoint(edge + c - 2, 83))));
    }
}

// The moving time read-out names the time under its line after a cursor narrows the grid, and
// shows it whole.
void tst_Plotter::readoutFollowsTheGrid()
{
    Plotter p;
    makePlot(p, 60.0);
    p.show();
    QMouseEvent move(QEvent::MouseMove, QPoint(300, 150), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    p.handleMouseMove(&move);
    const QString before = p.timeLabel->text();
    // The table narrows the grid from 497 to 397 px, so column 300 now stands for about 30 ms
    // instead of 24. The read-out has to change without a new mouse move.
    p.addCursorAt(QPoint(200, 150));
    const QString after = p.timeLabel->text();
    QVERIFY(after != before);
    // The same move again must not change the text, which shows that it was already right for the
    // new grid.
    p.handleMouseMove(&move);
    QCOMPARE(after, p.timeLabel->text());

    // A long time is not cut short.
    Plotter late;
    makePlot(late, 123456.0);
    QFont large = late.timeLabel->font();
    // A size in pixels does not depend on the screen's resolution, so the text comes out wider
    // than 70 px as the test needs; the label then has to grow with it.
    large.setPixelSize(16);
    late.timeLabel->setFont(large);
    late.show();
    late.handleMouseMove(&move);
    QVERIFY(late.timeLabel->fontMetrics().horizontalAdvance(late.timeLabel->text()) > 70);
    QVERIFY(late.timeLabel->width() >= late.timeLabel->fontMetrics().horizontalAdvance(late.timeLabel->text()));
}

void tst_Plotter::magnitudeWithoutDrawing_data()
{
    QTest::addColumn<QVector<float>>("values");
    QTest::addColumn<bool>("fundamental");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("minX");
    QTest::addColumn<double>("maxX");
    QTest::addColumn<double>("summaryFrom");
    QVector<float> wave(60001), holes(60001);
    for (int i = 0; i < wave.size(); ++i) {
        // A single spike of 5000 at sample 33333 decides the extent of the windows that contain
        // it, so a sample skipped by either route would show.
        wave[i] = float(1000.0 * std::sin(i * 0.001) + (i == 33333 ? 5000.0 : 0.0));
        // Every 977th sample is no number and must not spoil the lowest and highest values around
        // it.
        holes[i] = (i % 977 == 0) ? std::nanf("") : wave[i];
    }
    // The first sample past the window is no number: the waveform's walk goes on to the next.
    holes[30001] = std::nanf("");
    // Higher than the rest and just past a window ending at 30000 ms. Measuring and drawing have
    // to agree on whether it counts.
    holes[30002] = 9000.0f;
    QTest::newRow("waveform, summary") << wave << false << 0 << 0.0 << 60000.0 << 8.0;
    QTest::newRow("waveform, walk") << wave << false << 1 << 0.0 << 60000.0 << 1.0e300;
    QTest::newRow("waveform, a stretch") << wave << false << 2 << 20000.5 << 40000.0 << 8.0;
    QTest::newRow("waveform with holes") << holes << false << 0 << 0.0 << 30000.0 << 8.0;
    QTest::newRow("fundamental") << wave << true << 0 << 0.0 << 60000.0 << 8.0;
    QTest::newRow("fundamental with holes") << holes << true << 1 << 0.0 << 30000.0 << 8.0;
    // The samples end at 60000 ms, so this window contains none of them.
    QTest::newRow("past the end") << wave << false << 0 << 70000.0 << 80000.0 << 8.0;
}

// The extent a channel click fits the value range to, found without drawing, is the one a redraw
// finds.
void tst_Plotter::magnitudeWithoutDrawing()
{
    QFETCH(QVector<float>, values);
    QFETCH(bool, fundamental);
    QFETCH(int, mode);
    QFETCH(double, minX);
    QFETCH(double, maxX);
    QFETCH(double, summaryFrom);
    QVector<double> times(values.size());
    for (int i = 0; i < times.size(); ++i)
        times[i] = i;
    host.mode = mode;
    Plotter p;
    p.resize(600, 300);
    p.setMainWindow(&host);
    p.channelNames = model.analogIds;
    p.channelUnits = model.analogUnits;
    p.baseSettings = PlotSettings(minX, maxX, 11, -1, 1, 6);
    p.initPlot();
    p.summaryFromSamplesPerColumn = summaryFrom;
    // Redraws are held while the curves are set, so that visibleMagnitude cannot simply pick up
    // what a drawing has found.
    p.holdRedraws(true);
    // Keys from analogCount on stand for the fundamentals, in the order of the channels: key
    // analogCount is that of channel 0.
    p.setCurveData(fundamental ? model.analogCount : 0, times, values, values.size());
    // A second, level curve on another channel, so the extent has to be taken over more than one
    // curve.
    p.setCurveData(1, times, QVector<float>(values.size(), -2.0f), values.size());
    // No extent can be negative, so this value shows later whether the redraw really set the
    // field.
    p.maxAbsValue = -1;
    const qint64 measured = p.visibleMagnitude();
    // Letting go of the redraws draws the plot and sets maxAbsValue. The measured value was taken
    // before, without that help.
    p.holdRedraws(false);
    QVERIFY(p.maxAbsValue >= 0);
    QCOMPARE(measured, p.maxAbsValue);
}

void tst_Plotter::fundamentalSummaryDrawsAsTheWalk_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("minX");
    QTest::addColumn<double>("maxX");
    QTest::addColumn<bool>("angles");
    QTest::newRow("IA as recorded") << 0 << 0.0 << 60.0 << false;
    // A window far longer than the record squeezes its samples into a few pixel columns, where the
    // summary has the most to combine.
    QTest::newRow("IA zoomed out") << 0 << 0.0 << 6000.0 << false;
    QTest::newRow("IB from the middle") << 1 << 13.3 << 900.0 << false;
    // With angles shown the summary is not used, so both rounds walk and must still agree.
    QTest::newRow("with angles") << 1 << 0.0 << 6000.0 << true;
}

// The fundamental's staircase from the summaries is the one the walk draws.
void tst_Plotter::fundamentalSummaryDrawsAsTheWalk()
{
    QFETCH(int, channel);
    QFETCH(double, minX);
    QFETCH(double, maxX);
    QFETCH(bool, angles);
    host.mode = 1;
    host.angles = angles;
    const AnalogChannel &ch = model.analogChannels.at(channel);
    QImage images[2];
    qint64 extents[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        Plotter p;
        p.resize(600, 300);
        p.setMainWindow(&host);
        p.channelNames = model.analogIds;
        p.channelUnits = model.analogUnits;
        // The value range starts at 0 here, unlike for the waveforms, because an RMS value is not
        // negative.
        p.baseSettings = PlotSettings(minX, maxX, 11, 0, 2, 6);
        p.initPlot();
        p.summaryFromSamplesPerColumn = k == 0 ? 0.0 : 1.0e300;
        // Adding analogCount to the channel number asks for its fundamental instead of the
        // waveform, although the recorded samples are handed over.
        p.setCurveData(model.analogCount + channel, ch.times(), ch.values(), ch.values().size());
        images[k] = p.staticPixmap().toImage();
        extents[k] = p.maxAbsValue;
        // With angles the walk draws, whatever the setting.
        QCOMPARE(p.curveMap.first().rmsSummaryKnown, k == 0 && !angles);
    }
    // The extents are compared apart from the images, as a wrong extent need not change a pixel.
    QCOMPARE(extents[0], extents[1]);
    QVERIFY(images[0] == images[1]);
}

// Sets up a full QApplication, which widgets, fonts and pixmaps need.
QTEST_MAIN(tst_Plotter)
#include "tst_plotter.moc"
