/*
 * Draws digital plots off screen and checks their pixels, height and zoom against positions worked
 * out by hand. The record is loaded once into a model that the fake host hands to the plots, and
 * the shared window is zeroed before every test function. A test then builds its own plot through
 * makePlot, gives it curves of 0 and 1 states, and reads the static pixmap or the plot's fields.
 */
#include "../fakeplothost.h"
#include "../recordfixtures.h"
#include "plotsettings.h"
#include "digitalplotter.h"

#include <QApplication>
#include <QLabel>
#include <QWheelEvent>
#include <QtTest>

namespace {

// The event carries no modifier, so Ctrl can reach the plot only through a key press sent
// beforehand.
void wheel(QWidget *w, int delta)
{
    QWheelEvent event(QPointF(200, 150), QPointF(200, 150), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// The states stand 10 ms apart from time 0: {0, 1} gives the points (0, 0) and (10, 1).
QVector<QPointF> states(std::initializer_list<int> values)
{
    QVector<QPointF> points;
    int t = 0;
    for (int v : values)
        points.append(QPointF(t++ * 10, v));
    return points;
}

} // namespace

class tst_DigitalPlotter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void construction();
    void rowsAndTraces();
    void pulse();
    void sizing();
    void wheelOnlyWithCtrl();

private:
    void makePlot(DigitalPlotter &p);

    // The host keeps a bare pointer to this model, so the two live side by side for the whole run.
    CFGProperties model;
    FakePlotHost host;
};

void tst_DigitalPlotter::initTestCase()
{
    // Three digital channels are needed for three named rows: the record's two and a third.
    QVERIFY2(load(model, fixture(QStringLiteral("sine1999.cfg"))), qPrintable(model.errorString));
    model.digitalIds << QStringLiteral("BLOCK");
    host.model = &model;
}

void tst_DigitalPlotter::init()
{
    sharedSettings = PlotSettings(0, 0, 0, 0, 0, 0);
}

// Host and base window are set before initPlot. The window is 0 to 50 ms with 11 ticks and the
// values 0 to 3 with 3 ticks.
void tst_DigitalPlotter::makePlot(DigitalPlotter &p)
{
    p.setMainWindow(&host);
    p.baseSettings = PlotSettings(0, 50, 11, 0, 3, 3);
    p.initPlot();
}

void tst_DigitalPlotter::construction()
{
    DigitalPlotter p;
    QCOMPARE(p.kind, QStringLiteral("Digital"));
    QCOMPARE(p.plotterNumber, 1);
    makePlot(p);
    QCOMPARE(p.titleLabel->text(), QStringLiteral("Digital Plotter"));
    QCOMPARE(p.titleLabel->geometry(), QRect(70, 30, 100, 20));
    // The shared analog window is neither read nor written.
    QCOMPARE(sharedSettings.maxX, 0.0);
}

// 300 px high, three curves: B = 259, rows of 199 / 4 px.
void tst_DigitalPlotter::rowsAndTraces()
{
    DigitalPlotter p;
    makePlot(p);
    for (int key = 0; key < 3; ++key)
        p.setCurveData(key, states({0, 0, 0, 0, 0, 0}));
    QCOMPARE(p.height(), 160);
    // Three curves gave the plot a height of 160; the fixed 300 px replace it so that the row
    // positions below hold.
    p.setFixedHeight(300);
    p.resize(600, 300);
    p.refreshPixmap();
    const QImage image = p.staticPixmap().toImage();
    const QColor grey(150, 150, 150), white(Qt::white), green(20, 150, 20);
    for (int y : {110, 160, 210}) {
        QCOMPARE(image.pixelColor(150, y), grey); // the row line
        QCOMPARE(image.pixelColor(97, y), white); // its tick
        bool named = false; // the name left of the grid
        for (int x = 0; x < 94 && !named; ++x) {
            for (int dy = -6; dy <= 6 && !named; ++dy)
                named = image.pixelColor(x, y + dy) == white;
        }
        QVERIFY2(named, qPrintable(QString::number(y)));
    }
    // In state 0 a trace is a plain line: 60 + 49.75 = 109.75, 159.5 and 209.25, cut to whole
    // pixels, one above the row lines.
    for (int y : {109, 159, 209})
        QCOMPARE(image.pixelColor(150, y), green); // the traces, 60 + 49.75 c
    // The boundaries carry no name.
    for (int x = 0; x < 94; ++x)
        QVERIFY(image.pixelColor(x, 60) != white);
}

void tst_DigitalPlotter::pulse()
{
    DigitalPlotter p;
    makePlot(p);
    p.setCurveData(0, states({0, 0, 1, 1, 0, 0})); // 0 ... 50 ms, 1 from 20 to 30 ms
    p.setFixedHeight(300);
    p.resize(600, 300);
    p.refreshPixmap();
    const QImage image = p.staticPixmap().toImage();
    const PlotSettings s = p.visibleSettings();
    // Time to pixel column: the grid starts at 100 and is 497 px wide, so 25 ms in a window of 0
    // to 50 ms falls on column 348.
    auto x = [&](double t) { return int(100 + (t - s.minX) * (600 - 103) / s.spanX()); };
    // One row: 199 / 2 px per band; the trace at 60 + 99.5.
    const int row = 159;
    const QColor green(20, 150, 20), fill(240, 255, 240);
    QCOMPARE(image.pixelColor(x(10), row), green); // line
    QCOMPARE(image.pixelColor(x(25), row), fill); // bar
    QCOMPARE(image.pixelColor(x(25), row - 5), green); // its edges, 10 px apart
    QCOMPARE(image.pixelColor(x(25), row + 5), green);
    // Two pixels beyond the upper edge the bar has ended, and at 10 ms, in state 0, there is no
    // edge at all.
    QVERIFY(image.pixelColor(x(25), row - 7) != green);
    QVERIFY(image.pixelColor(x(10), row - 5) != green);
    QCOMPARE(image.pixelColor(x(45), row), green); // line again
}

void tst_DigitalPlotter::sizing()
{
    DigitalPlotter p;
    makePlot(p);
    p.setCurveData(0, states({0, 1}));
    // The keys come out of order, 0, 2, 1; height and value range must still end up as for three
    // rows.
    p.setCurveData(2, states({0, 1}));
    p.setCurveData(1, states({0, 1}));
    QCOMPARE(p.height(), 160);
    QCOMPARE(p.baseSettings.maxY, 3.0);
    QCOMPARE(p.baseSettings.numYTicks, 3.0);
    p.clearCurve(0);
    p.clearCurve(1);
    p.clearCurve(2);
    QCOMPARE(p.height(), 0);
}

void tst_DigitalPlotter::wheelOnlyWithCtrl()
{
    DigitalPlotter p;
    makePlot(p);
    const PlotSettings before = p.visibleSettings();
    wheel(&p, 120);
    wheel(&p, -120);
    QCOMPARE(p.xZoom, 1.0);
    QCOMPARE(p.visibleSettings().minY, before.minY);
    // The wheel events below are built like those above; only this key press makes them zoom.
    QTest::keyPress(&p, Qt::Key_Control);
    wheel(&p, 60);
    QCOMPARE(p.xZoom, 2.0);
    wheel(&p, 120);
    QCOMPARE(p.xZoom, 1.0);
}

QTEST_MAIN(tst_DigitalPlotter)
#include "tst_digitalplotter.moc"
