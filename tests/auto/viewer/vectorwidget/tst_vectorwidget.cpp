#include "../fakeplothost.h"
#include "../recordfixtures.h"
#include "plotter.h"
#include "vectordialog.h"
#include "vectorwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

namespace {

bool anyPixel(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

// A diagram on a record, drawing the cursors of plot (none: no plotter), the first box ticked.
void prepare(VectorWidget &w, FakePlotHost &host, Plotter *plot)
{
    w.setMainWindow(&host);
    w.setPlotter(plot);
    w.setChannels(host.model->analogIds);
    w.boxes().at(0)->setChecked(true);
}

} // namespace

class tst_VectorWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scale_data();
    void scale();
    void leftScaleTexts();
    void referenceOnTheAxis();
    void cursorsTimesChannels();
    void nothingToDraw();
    void sharedColours();
    void burstGivesOneDrawing();
    void magnitudesInTheShownUnits_data();
    void magnitudesInTheShownUnits();

private:
    CFGProperties model;
    FakePlotHost host;
};

void tst_VectorWidget::initTestCase()
{
    QVERIFY2(load(model, fixture(QStringLiteral("sine1999.cfg"))), qPrintable(model.errorString));
    host.model = &model;
}

void tst_VectorWidget::scale_data()
{
    QTest::addColumn<double>("raw");
    QTest::addColumn<double>("maximum");
    QTest::newRow("1234.5") << 1234.5 << 1300.0;
    QTest::newRow("57.3") << 57.3 << 58.0;
    QTest::newRow("0.37") << 0.37 << 0.4;
    QTest::newRow("0.0123") << 0.0123 << 0.1;
    QTest::newRow("0") << 0.0 << 0.0;
}

void tst_VectorWidget::scale()
{
    QFETCH(double, raw);
    QFETCH(double, maximum);
    QVERIFY2(qFuzzyCompare(1.0 + VectorWidget::scaleMaximum(raw), 1.0 + maximum),
        qPrintable(QString::number(VectorWidget::scaleMaximum(raw))));
}

// A channel whose components reach 0.0123 / 1.05: the scale reads 0.1 to -0.1.
void tst_VectorWidget::leftScaleTexts()
{
    CFGProperties small;
    QVERIFY(load(small, fixture(QStringLiteral("sine1999.cfg"))));
    small.analogChannels[0].ensurePhasors();
    small.analogChannels[0].maxReal = float(0.0123 / 1.05);
    small.analogChannels[0].maxImag = 0.0f;
    FakePlotHost smallHost;
    smallHost.model = &small;
    Plotter plot;
    plot.cursorTimes = {20.0};
    VectorWidget w;
    prepare(w, smallHost, &plot);
    QVERIFY(qFuzzyCompare(w.scale(), 0.1));
    QCOMPARE(w.leftScaleTexts(),
        (QStringList {"0.1", "0.08", "0.06", "0.04", "0.02", "0", "-0.02", "-0.04", "-0.06", "-0.08", "-0.1"}));
}

void tst_VectorWidget::referenceOnTheAxis()
{
    Plotter plot;
    plot.cursorTimes = {20.0};
    VectorDialog dialog;
    dialog.setMainWindow(&host);
    dialog.setPlotter(&plot);
    dialog.setChannels(model.analogIds);
    dialog.show();
    dialog.findChild<QComboBox *>(QStringLiteral("comboBox_reference"))->setCurrentIndex(2); // UA
    VectorWidget *w = dialog.first();
    w->boxes().at(1)->setChecked(true); // UA itself
    const QImage image = w->diagram().toImage();
    const int cx = (364 - 59) / 2 + 30, cy = (364 - 59) / 2 + 20;
    const QColor green(0, 255, 0); // palette entry 1
    QCOMPARE(image.pixelColor(cx + 40, cy), green);
    QVERIFY(image.pixelColor(cx, cy - 40) != green);
    QVERIFY(image.pixelColor(cx - 40, cy) != green);
    QCOMPARE(w->phasorCount(), 1);
}

void tst_VectorWidget::cursorsTimesChannels()
{
    Plotter plot;
    plot.cursorTimes = {20.0, 35.0};
    VectorDialog dialog;
    dialog.setMainWindow(&host);
    dialog.setPlotter(&plot);
    dialog.setChannels(model.analogIds);
    VectorWidget *w = dialog.first();
    w->boxes().at(0)->setChecked(true);
    w->boxes().at(1)->setChecked(true);
    QCOMPARE(w->phasorCount(), 4);
    const QStringList legend = w->legendTexts();
    QCOMPARE(legend.size(), 4);
    // Cursor after cursor, the channels in box order.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(legend.at(i).startsWith(model.analogIds.at(i % 2) + QStringLiteral(": ")), qPrintable(legend.at(i)));
    float angle = 0, rms = 0;
    model.analogChannels[0].phasorAt(35.0, angle, rms, false);
    QCOMPARE(legend.at(2), QStringLiteral("IA: ") + QString::number(rms, 'g', 6));
}

void tst_VectorWidget::nothingToDraw()
{
    // No plotter: both images empty.
    VectorWidget none;
    prepare(none, host, nullptr);
    QVERIFY(!anyPixel(none.diagram()));
    QVERIFY(!anyPixel(none.legend()));

    // No cursor: the grid only.
    Plotter plot;
    VectorWidget grid;
    prepare(grid, host, &plot);
    QVERIFY(anyPixel(grid.diagram()));
    QVERIFY(grid.leftScaleTexts().isEmpty());
    QCOMPARE(grid.phasorCount(), 0);
    QVERIFY(!anyPixel(grid.legend()));

    // A scale of 0: nothing at all.
    CFGProperties flat;
    QVERIFY(load(flat, fixture(QStringLiteral("sine1999.cfg"))));
    flat.analogChannels[0].ensurePhasors();
    flat.analogChannels[0].maxReal = flat.analogChannels[0].maxImag = 0.0f;
    FakePlotHost flatHost;
    flatHost.model = &flat;
    plot.cursorTimes = {20.0};
    VectorWidget zero;
    prepare(zero, flatHost, &plot);
    QCOMPARE(zero.scale(), 0.0);
    QVERIFY(!anyPixel(zero.diagram()));
    QVERIFY(!anyPixel(zero.legend()));
}

void tst_VectorWidget::sharedColours()
{
    VectorWidget w;
    QStringList names;
    for (int i = 1; i <= 14; ++i)
        names << QStringLiteral("C%1").arg(i);
    w.setChannels(names);
    QCOMPARE(w.boxes().size(), 14);
    QCOMPARE(w.boxes().at(13)->styleSheet(), w.boxes().at(0)->styleSheet());
    QVERIFY(w.boxes().at(1)->styleSheet() != w.boxes().at(0)->styleSheet());
    QCOMPARE(w.boxes().at(0)->styleSheet(), QStringLiteral("QCheckBox{color: rgb(250,140,20);}"));
    QCOMPARE(w.colours.size(), 13);
}

void tst_VectorWidget::burstGivesOneDrawing()
{
    Plotter plot;
    plot.cursorTimes = {20.0};
    VectorWidget w;
    prepare(w, host, &plot);
    QSignalSpy drawings(&w, &VectorWidget::drawn);
    for (int i = 0; i < 5; ++i)
        w.scheduleRedraw();
    QTRY_COMPARE(drawings.count(), 1);
    QTest::qWait(50);
    QCOMPARE(drawings.count(), 1);
}

void tst_VectorWidget::magnitudesInTheShownUnits_data()
{
    // IA is recorded as secondary values (CT 1000/5), UA as primary ones (VT 20000/100).
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("iaFactor");
    QTest::addColumn<double>("uaFactor");
    QTest::newRow("primary") << 0 << 200.0 << 1.0;
    QTest::newRow("secondary") << 1 << 1.0 << 0.005;
    QTest::newRow("per unit") << 2 << 0.2 << 1.0 / 20000.0;
}

// The legend and the scale follow the plots' units, as the cursor table does.
void tst_VectorWidget::magnitudesInTheShownUnits()
{
    QFETCH(int, mode);
    QFETCH(double, iaFactor);
    QFETCH(double, uaFactor);
    FakePlotHost shown;
    shown.model = &model;
    shown.mode = mode;
    Plotter plot;
    plot.setMainWindow(&shown);
    plot.cursorTimes = {40.0};
    VectorWidget w;
    prepare(w, shown, &plot);
    w.boxes().at(1)->setChecked(true);
    w.drawAll();
    float angle = 0, ia = 0, ua = 0;
    model.analogChannels[0].phasorAt(40.0, angle, ia, false);
    model.analogChannels[1].phasorAt(40.0, angle, ua, false);
    QCOMPARE(w.legendTexts(),
        (QStringList {QStringLiteral("IA: ") + QString::number(double(ia) * iaFactor, 'g', 6),
            QStringLiteral("UA: ") + QString::number(double(ua) * uaFactor, 'g', 6)}));
    auto extent = [&](int c) {
        const AnalogChannel &ch = model.analogChannels.at(c);
        return double(qMax(ch.maxReal, ch.maxImag));
    };
    const double reach = qMax(extent(0) * iaFactor, extent(1) * uaFactor);
    QVERIFY2(w.scale() >= reach && w.scale() <= 2.0 * reach + 0.1, qPrintable(QString::number(w.scale())));
}

QTEST_MAIN(tst_VectorWidget)
#include "tst_vectorwidget.moc"
