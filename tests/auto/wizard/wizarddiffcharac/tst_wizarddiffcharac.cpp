#include "wizard/conditionparser.h"
#include "wizard/logicaloperator.h"
#include "wizard/wizarddiffcharac.h"
#include "wizard/wizardparam.h"
#include "wizard/wizardrefdiffcharac.h"

#include <QImage>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using Params = QMap<QString, WizardParam>;

const QColor Background(20, 30, 40);
const QColor Curve(255, 100, 100);
const QColor Guide(0, 178, 255);

// The seven values of one plot.
struct Values
{
    double P, T1, T2, S1, S2, B, D;
};

// Where the plot must put a value pair, worked out from the plot's rules for a given height.
struct Geometry
{
    Geometry(const Values &v, bool restricted, int height)
        : L(height - 100)
    {
        xmax = restricted ? v.B : std::max(5.0, v.B + 1);
        Y2 = v.P + v.S1 * (v.T2 - v.T1);
        const double Y3 = Y2 + v.S2 * (xmax - v.T2);
        yTop = restricted ? 1.2 * std::max(Y2, v.D) : 1.2 * std::max({Y2, v.D, Y3});
        yLow = 1.5 * std::max(Y2, v.P);
        split = yLow > 0 && yTop > 2.0 * yLow;
    }
    // Worked as the plot is meant to scale: linear up to 1.5 x the end of slope 1 over the lower 60 % of
    // the area when the top lies more than twice as high, the range above over the rest.
    QPointF at(double x, double y) const
    {
        const double px = 50 + x * L / xmax;
        if (!split)
            return {px, 50 + L - y * L / yTop};
        if (y <= yLow)
            return {px, 50 + L - y * 0.6 * L / yLow};
        return {px, 50 + L - 0.6 * L - (y - yLow) * 0.4 * L / (yTop - yLow)};
    }

    double L;
    double xmax = 0;
    double yTop = 0;
    double Y2 = 0;
    double yLow = 0;
    bool split = false;
};

int distance(QRgb pixel, const QColor &colour)
{
    return std::max(
        {qAbs(qRed(pixel) - colour.red()), qAbs(qGreen(pixel) - colour.green()), qAbs(qBlue(pixel) - colour.blue())});
}

// The curve is 2 px wide and antialiased: some pixel next to the point carries its colour.
bool curveAt(const QImage &image, const QPointF &point)
{
    int best = 255;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const QPoint p(int(point.x()) + dx, int(point.y()) + dy);
            if (image.rect().contains(p))
                best = std::min(best, distance(image.pixel(p), Curve));
        }
    }
    return best < 40;
}

int pixelsLike(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 30)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += distance(image.pixel(x, y), colour) < tolerance ? 1 : 0;
    }
    return count;
}

} // namespace

class tst_WizardDiffCharac : public QObject
{
    Q_OBJECT

private:
    Params m_params;

    void setValues(const Values &v)
    {
        const double numbers[] = {v.P, v.T1, v.T2, v.S1, v.S2, v.B, v.D};
        const char *names[] = {"P", "T1", "T2", "S1", "S2", "B", "D"};
        for (int i = 0; i < 7; ++i) {
            WizardParam &param = m_params[QLatin1String(names[i])];
            param.name = QLatin1String(names[i]);
            param.value = QString::number(numbers[i], 'g', 6);
        }
    }

    std::unique_ptr<WizardDiffCharac> plot(bool restricted, const QString &title = QStringLiteral("Characteristic"))
    {
        WizardParam *p[7];
        const char *names[] = {"P", "T1", "T2", "S1", "S2", "B", "D"};
        for (int i = 0; i < 7; ++i)
            p[i] = &m_params[QLatin1String(names[i])];
        if (restricted)
            return std::make_unique<WizardRefDiffCharac>(p[0], p[1], p[2], p[3], p[4], p[5], p[6], title);
        return std::make_unique<WizardDiffCharac>(p[0], p[1], p[2], p[3], p[4], p[5], p[6], title);
    }

    // The plot as a wizard page shows it: a child of a shown window (its drop shadow needs one), drawn
    // over a known background.
    static QImage render(QWidget &plot, int width = 400, int height = 400)
    {
        QWidget page;
        page.resize(width, height);
        QWidget *const owner = plot.parentWidget();
        const bool shown = !owner || !plot.isHidden();
        plot.setParent(&page);
        plot.setGeometry(0, 0, width, height);
        plot.setVisible(shown);
        page.show();
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Background);
        if (QTest::qWaitForWindowExposed(&page))
            page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        plot.setParent(owner);
        plot.setVisible(shown && owner);
        if (qEnvironmentVariableIsSet("KX_PLOT_DUMP")) {
            const char *tag = QTest::currentDataTag();
            image.save(QStringLiteral("%1/%2.png")
                           .arg(qEnvironmentVariable("KX_PLOT_DUMP"),
                               QLatin1String(tag ? tag : QTest::currentTestFunction())));
        }
        return image;
    }

    // The plot's corner points must carry the curve's colour where the rules put them.
    static void verifyCorners(const QImage &image, const Values &v, bool restricted)
    {
        const Geometry g(v, restricted, image.height());
        const QPointF corners[] = {g.at(0, v.P), g.at(v.T1, v.P), g.at(v.T2, g.Y2), g.at(v.B, v.D), g.at(g.xmax, v.D)};
        for (const QPointF &corner : corners)
            QVERIFY2(curveAt(image, corner),
                qPrintable(QStringLiteral("no curve at %1,%2").arg(corner.x()).arg(corner.y())));
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_params.clear();
    }

    void construction()
    {
        setValues({26, 0.01, 1, 9.88, 100, 5.69, 505});
        auto diff = plot(false, QStringLiteral("Characteristic HV REF"));
        QCOMPARE(diff->minimumSize(), QSize(400, 400));
        QCOMPARE(diff->title(), QStringLiteral("Characteristic HV REF"));
        QVERIFY(diff->graphicsEffect());
    }

    void horizontalRange_data()
    {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<double>("bias");
        QTest::addColumn<double>("xmax");
        QTest::newRow("B 3: at least 5") << false << 3.0 << 5.0;
        QTest::newRow("B 5.69: B + 1") << false << 5.69 << 6.69;
        QTest::newRow("REF ends at B 0.5") << true << 0.5 << 0.5;
        QTest::newRow("REF ends at B 4") << true << 4.0 << 4.0;
    }

    void horizontalRange()
    {
        QFETCH(bool, restricted);
        QFETCH(double, bias);
        QFETCH(double, xmax);
        const Values v {20, bias / 10, bias / 3, 40, 10, bias, 80};
        setValues(v);
        QCOMPARE(Geometry(v, restricted, 400).xmax, xmax);
        auto characteristic = plot(restricted);
        const QImage image = render(*characteristic);
        verifyCorners(image, v, restricted);
        // The solid guide at the end of the range is the right edge of the plot area.
        QVERIFY(pixelsLike(image, QRect(349, 120, 3, 200), Guide) > 150);
    }

    void topAtTheDiffPointWhenItIsLargest_data()
    {
        QTest::addColumn<bool>("restricted");
        QTest::newRow("differential") << false;
        QTest::newRow("REF") << true;
    }

    void topAtTheDiffPointWhenItIsLargest()
    {
        QFETCH(bool, restricted);
        const Values v {20, 0.5, 1.5, 20, 5, 3, 200};
        setValues(v);
        const Geometry g(v, restricted, 400);
        QCOMPARE(g.yTop, 240.0);
        // Slope 1 ends at 40 %: 0 to 60 % over 180 px, 60 to 240 % over the 120 px above; 200 % stands
        // 180 + 140 / 180 x 120 = 273.3 px above the bottom at 350.
        QVERIFY(qAbs(g.at(v.B, v.D).y() - 76.667) < 0.01);
        auto characteristic = plot(restricted);
        const QImage image = render(*characteristic);
        verifyCorners(image, v, restricted);
        // The dotted guide of D runs along the whole area at that height.
        QVERIFY(pixelsLike(image, QRect(60, int(g.at(v.B, v.D).y()), 100, 1), Guide) > 20);
    }

    // The 40 MVA transformer's characteristic (pickup 26 %, slope 1 to 40 % at 1.00 x In, unbiased 605 %):
    // the pickup and slope 1 get 0 to 60 % over 60 % of the height, not a few pixels of a 726 % axis.
    void slopeOneRegionKeepsItsRoom()
    {
        const Values v {26, 0.01, 1.0, 9.88, 100, 3.82, 605};
        setValues(v);
        const Geometry g(v, false, 400);
        QVERIFY(g.split);
        // 26 % is 26/60.1 of 180 px above the bottom; on one linear 726 % axis it would be 10.7 px.
        QVERIFY(350 - g.at(0, v.P).y() > 70);
        auto characteristic = plot(false);
        verifyCorners(render(*characteristic), v, false);
    }

    void slopeTwoChangesOnlyTheScale()
    {
        // Y3 the largest, so slope 2 sets the top of the differential plot.
        const Values gentle {20, 0.5, 1.5, 20, 30, 3, 90};
        Values steep = gentle;
        steep.S2 = 60;
        QVERIFY(Geometry(steep, false, 400).yTop > Geometry(gentle, false, 400).yTop);

        setValues(gentle);
        auto diff = plot(false);
        const QImage before = render(*diff);
        verifyCorners(before, gentle, false);
        setValues(steep);
        const QImage after = render(*diff);
        verifyCorners(after, steep, false);
        QVERIFY(before != after);

        // The REF plot does not use slope 2 at all.
        auto ref = plot(true);
        setValues(gentle);
        const QImage refBefore = render(*ref);
        setValues(steep);
        QCOMPARE(render(*ref), refBefore);
    }

    void widthOnlyWidensTheTitleBand()
    {
        setValues({26, 0.01, 1, 9.88, 100, 5.69, 505});
        auto diff = plot(false);
        const QImage narrow = render(*diff, 400, 400);
        const QImage wide = render(*diff, 600, 400);
        QCOMPARE(wide.copy(0, 0, 400, 400), narrow);
        QCOMPARE(pixelsLike(wide, QRect(400, 0, 200, 400), Background, 1), 200 * 400);
        // The title is white, at the top.
        QVERIFY(pixelsLike(narrow, QRect(0, 0, 200, 20), Qt::white, 60) > 10);
        verifyCorners(narrow, {26, 0.01, 1, 9.88, 100, 5.69, 505}, false);
    }

    void hiddenPlotPaintsNothing()
    {
        setValues({26, 0.01, 1, 9.88, 100, 5.69, 505});
        WizardParam &select = m_params[QStringLiteral("_WIZ1_DIFFSELECT")];
        select.name = QStringLiteral("_WIZ1_DIFFSELECT");
        select.value = QStringLiteral("1");
        QWidget page;
        auto diff = plot(false);
        diff->setParent(&page);
        diff->setVisibilityCondition(ConditionParser::parse(QStringLiteral("_WIZ1_DIFFSELECT==0"), m_params));
        QCOMPARE(pixelsLike(render(*diff), QRect(0, 0, 400, 400), Background, 1), 400 * 400);
        diff->updateVisibility();
        QVERIFY(diff->isHidden());
        select.value = QStringLiteral("0");
        diff->updateVisibility();
        QVERIFY(!diff->isHidden());
        QVERIFY(pixelsLike(render(*diff), QRect(0, 0, 400, 400), Background, 1) < 400 * 400);
        diff->setParent(nullptr);
    }

    // A range of zero has no scale: frame and title only, nothing at infinite or undefined places.
    void zeroRange_data()
    {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("REF with B 0") << true << QStringList {"16", "0.01", "1", "9.88", "100", "0", "30"};
        QTest::newRow("all levels 0") << false << QStringList {"0", "0.01", "1", "0", "0", "3", "0"};
        QTest::newRow("REF levels 0") << true << QStringList {"0", "0.01", "0.2", "0", "5", "0.5", "0"};
        QTest::newRow("negative REF range") << true << QStringList {"16", "0.01", "1", "9.88", "100", "-2", "30"};
        QTest::newRow("infinite bias") << false << QStringList {"16", "0.01", "1", "9.88", "100", "inf", "30"};
        QTest::newRow("NaN pickup") << false << QStringList {"nan", "0.01", "1", "9.88", "100", "3", "30"};
    }

    void zeroRange()
    {
        QFETCH(bool, restricted);
        QFETCH(QStringList, values);
        const char *names[] = {"P", "T1", "T2", "S1", "S2", "B", "D"};
        for (int i = 0; i < 7; ++i) {
            m_params[QLatin1String(names[i])].name = QLatin1String(names[i]);
            m_params[QLatin1String(names[i])].value = values.at(i);
        }
        auto characteristic = plot(restricted);
        const QImage image = render(*characteristic);
        QVERIFY(pixelsLike(image, QRect(0, 0, 200, 20), Qt::white, 60) > 10);
        QVERIFY(pixelsLike(image, QRect(50, 50, 300, 1), Guide) > 290);
        QVERIFY(pixelsLike(image, QRect(50, 350, 300, 1), Guide) > 290);
        // Between the frame lines (and their shadows) and beside them nothing is drawn.
        QCOMPARE(pixelsLike(image, QRect(0, 56, 400, 288), Background, 30), 400 * 288);
        QCOMPARE(pixelsLike(image, QRect(0, 356, 400, 44), Background, 30), 400 * 44);
    }
};

QTEST_MAIN(tst_WizardDiffCharac)
#include "tst_wizarddiffcharac.moc"
