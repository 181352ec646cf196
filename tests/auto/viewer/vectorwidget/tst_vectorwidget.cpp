/*
 * Tests the phasor diagram widget and the dialog around it, reading back their numbers, label
 * texts and pixels. A test gives a fake host a loaded record, places cursors by writing
 * cursorTimes of a Plotter, ticks channel boxes and compares the result with phasors asked of the
 * same record. The record in model is loaded once and shared, so tests that alter channel extents
 * load one of their own, and those that switch units use another host.
 */
#include "../fakeplothost.h"
#include "../recordfixtures.h"
#include "plotter.h"
#include "vectordialog.h"
#include "vectorwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <tuple>

namespace {

// Stops at the first pixel whose alpha is not 0, so a fully transparent pixmap counts as empty,
// and so does a null one, whose image has height 0.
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
    // The channels have to be set before the first box is ticked, since setChannels() makes one
    // box per name and at() needs an existing index.
    w.setMainWindow(&host);
    w.setPlotter(plot);
    w.setChannels(host.model->analogIds);
    w.boxes().at(0)->setChecked(true);
}

// Contrast of a colour against another (WCAG relative luminance), 1 ... 21.
double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 keeps the quotient finite for black: white on black gives 1.05 / 0.05 = 21, equal
    // colours give 1. The order of the arguments does not matter, as the brighter one is the
    // numerator.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// A 50 Hz record, 1000 samples per second, one cycle per 20 samples, of the given channels
// (name, unit, peak value), all recorded as primary values.
bool writeSineRecord(const QString &cfgPath, const QList<std::tuple<QByteArray, QByteArray, double>> &channels)
{
    const int n = channels.size();
    QByteArray cfg = "BAY 4,SIM,1999\n" + QByteArray::number(n) + ',' + QByteArray::number(n) + "A,0D\n";
    for (int j = 0; j < n; ++j) {
        // The samples below run from -10000 to 10000, so a peak of 0.4 needs the factor 0.4 /
        // 10000 = 0.00004. Seventeen digits carry the double through the text unchanged.
        cfg += QByteArray::number(j + 1) + ',' + std::get<0>(channels.at(j)) + ",,," + std::get<1>(channels.at(j)) + ','
            + QByteArray::number(std::get<2>(channels.at(j)) / 10000.0, 'g', 17) + ",0,0,-32767,32767,1,1,P\n";
    }
    cfg += "50\n1\n1000,60\n01/02/2024,10:00:00.000000\n01/02/2024,10:00:00.020000\nASCII\n1\n";
    QByteArray dat;
    for (int i = 0; i < 60; ++i) {
        dat += QByteArray::number(i + 1) + ',' + QByteArray::number(i * 1000);
        // Channel j leads channel 0 by j radians, so the phasors point in different directions.
        for (int j = 0; j < n; ++j)
            dat += ',' + QByteArray::number(qRound(10000 * std::cos(2 * M_PI * i / 20 + j)));
        dat += '\n';
    }
    QString datPath = cfgPath;
    datPath.replace(QLatin1String(".cfg"), QLatin1String(".dat"));
    writeFile(cfgPath, cfg);
    writeFile(datPath, dat);
    return true;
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
    void aScaleForEachUnit();
    void coloursReadOnTheDiagram();

private:
    CFGProperties model;
    FakePlotHost host;
};

// A record that does not load ends the run here: QtTest skips the test functions when
// initTestCase() fails.
void tst_VectorWidget::initTestCase()
{
    QVERIFY2(load(model, fixture(QStringLiteral("sine1999.cfg"))), qPrintable(model.errorString));
    host.model = &model;
}

// The maxima are rounded up: 1234.5 to the next hundred, 57.3 to the next whole number, 0.37 and
// 0.0123 to the next tenth. 0 stays 0, the case in which nothingToDraw() expects an empty diagram.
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
    // qFuzzyCompare() works relative to its operands, which leaves no tolerance near 0; adding 1.0
    // to both sides makes the 0 row comparable.
    QVERIFY2(qFuzzyCompare(1.0 + VectorWidget::scaleMaximum(raw), 1.0 + maximum),
        qPrintable(QString::number(VectorWidget::scaleMaximum(raw))));
}

// A channel whose components reach 0.0123 / 1.05: the scale reads 0.1 to -0.1.
void tst_VectorWidget::leftScaleTexts()
{
    CFGProperties small;
    QVERIFY(load(small, fixture(QStringLiteral("sine1999.cfg"))));
    // The phasors are computed first, so that a computation on first use does not replace the
    // extents set next.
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
    // Eleven labels from the maximum down to its negative, in steps of a fifth of it: 0.1 / 5 =
    // 0.02.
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
    // Channel n stands at index n + 1 of the combo box, so UA, channel 1, is entry 2.
    dialog.findChild<QComboBox *>(QStringLiteral("comboBox_reference"))->setCurrentIndex(2); // UA
    VectorWidget *w = dialog.first();
    w->boxes().at(1)->setChecked(true); // UA itself
    const QImage image = w->diagram().toImage();
    // Centre of the diagram: 364 pixels less 59 leave 305, half of which is 152, shifted 30 to the
    // right and 20 down, giving (182, 172).
    const int cx = (364 - 59) / 2 + 30, cy = (364 - 59) / 2 + 20;
    const QColor green(0, 255, 0); // palette entry 1
    // As its own reference UA has the angle 0, so it runs to the right of the centre and neither
    // up nor left.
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
    // Entry 2 is the second cursor's first channel, hence the phasor at 35.0, written with six
    // significant digits.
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
    // plot gets its cursor only now, since the checks on grid above needed it without one.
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
    // One name more than the palette has colours: box 13 takes entry 13 % 13 = 0 and so looks like
    // box 0.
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
    // A second drawing could come a little later, so the event loop runs on for 50 ms before the
    // count is taken again.
    QTest::qWait(50);
    QCOMPARE(drawings.count(), 1);
}

void tst_VectorWidget::magnitudesInTheShownUnits_data()
{
    // IA is recorded as secondary values (CT 1000/5), UA as primary ones (VT 20000/100).
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("iaFactor");
    QTest::addColumn<double>("uaFactor");
    // From secondary to primary IA takes 1000 / 5 = 200; UA goes the other way with 100 / 20000 =
    // 0.005. Per unit divides by the rated value on the recorded side: IA by 5, giving 0.2, and UA
    // by 20000.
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
    // The exact rounding is left to scale_data(); here the scale has to cover the largest extent
    // without being much more than twice as large. The 0.1 leaves room for small values, which
    // round up to a whole tenth.
    QVERIFY2(w.scale() >= reach && w.scale() <= 2.0 * reach + 0.1, qPrintable(QString::number(w.scale())));
}

// 0.4 A currents beside 60 kV voltages: each unit is drawn to a scale of its own, the first
// unit's on the left, the second's on the right, further ones named under the diagram; per unit
// values share one.
void tst_VectorWidget::aScaleForEachUnit()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bay.cfg"));
    writeSineRecord(path, {{"IA", "A", 0.4}, {"UA", "kV", 60.0}, {"IB", "A", 0.2}, {"P", "MW", 12.0}});
    CFGProperties record;
    QVERIFY2(load(record, path), qPrintable(record.errorString));
    FakePlotHost shown;
    shown.model = &record;
    Plotter plot;
    plot.setMainWindow(&shown);
    plot.cursorTimes = {40.0};
    VectorDialog dialog;
    dialog.setMainWindow(&shown);
    dialog.setPlotter(&plot);
    dialog.setChannels(record.analogIds);
    dialog.show();
    dialog.findChild<QComboBox *>(QStringLiteral("comboBox_reference"))->setCurrentIndex(1); // IA
    VectorWidget *w = dialog.first();
    w->boxes().at(0)->setChecked(true);
    w->boxes().at(1)->setChecked(true);
    w->boxes().at(2)->setChecked(true);
    QCOMPARE(w->scaleUnits(), (QStringList {QStringLiteral("A"), QStringLiteral("kV")}));
    QCOMPARE(w->scales().size(), 2);
    const double amps = w->scales().at(0), kilovolts = w->scales().at(1);
    // A peak of 0.4 A is 0.4 / 1.414 = 0.283 A rms, which the scale has to hold; 60 kV likewise
    // needs at least 42.4.
    QVERIFY2(amps >= 0.4 / std::sqrt(2.0) && amps <= 0.5, qPrintable(QString::number(amps)));
    QVERIFY2(kilovolts >= 60 / std::sqrt(2.0) && kilovolts <= 70, qPrintable(QString::number(kilovolts)));
    QCOMPARE(w->scale(), kilovolts);
    QCOMPARE(w->leftScaleTexts().first(), QString::number(amps, 'g', 6));
    QCOMPARE(w->rightScaleTexts().first(), QString::number(kilovolts, 'g', 6));
    QCOMPARE(w->rightScaleTexts().last(), QString::number(-kilovolts, 'g', 6));
    // IA, the reference, lies on the horizontal axis as long as its own scale makes it.
    float angle = 0, rms = 0;
    record.analogChannels[0].phasorAt(40.0, angle, rms, false);
    // Full scale is half of 305 pixels: 0.283 A on a scale of 0.3 reaches 143 pixels, while a
    // common scale of 45 would leave it under one pixel.
    const int length = int(double(rms) * 0.5 * 305 / amps);
    QVERIFY2(length > 100, qPrintable(QString::number(length)));
    const QImage image = w->diagram().toImage();
    const int cx = 305 / 2 + 30, cy = 305 / 2 + 20;
    const QColor orange(250, 140, 20); // palette entry 0
    QCOMPARE(image.pixelColor(cx + length - 3, cy), orange);
    QVERIFY(image.pixelColor(cx + length + 3, cy) != orange);

    // A third unit: named with its scale under the diagram.
    w->boxes().at(3)->setChecked(true);
    QCOMPARE(w->scaleUnits(), (QStringList {QStringLiteral("A"), QStringLiteral("kV"), QStringLiteral("MW")}));
    QCOMPARE(w->scales().at(0), amps);
    QCOMPARE(w->scale(), kilovolts);

    // Per unit values are alike: one scale.
    shown.mode = 2;
    // mode is set directly on the fake host, which announces no change, so the redraw is asked for
    // here.
    w->drawAll();
    QCOMPARE(w->scaleUnits().size(), 1);
    QCOMPARE(w->rightScaleTexts(), QStringList());
}

// The palette's phasors and names stand out from the diagram's dark background.
void tst_VectorWidget::coloursReadOnTheDiagram()
{
    VectorWidget w;
    const QColor background(0x31, 0x30, 0x34);
    // 3.0 is the WCAG minimum for graphics and large text. The background above is a copy and has
    // to follow a change in the widget.
    for (int i = 0; i < w.colours.size(); ++i)
        QVERIFY2(contrast(w.colours.at(i), background) >= 3.0,
            qPrintable(QStringLiteral("entry %1: %2").arg(i).arg(w.colours.at(i).name())));
}

// Creates the QApplication that widgets and pixmaps need; the .moc below holds the code moc makes
// for a Q_OBJECT class declared in a .cpp.
QTEST_MAIN(tst_VectorWidget)
#include "tst_vectorwidget.moc"
