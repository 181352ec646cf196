#include "../diagramtest.h"
#include "genwiztest.h"

#include "genwizard/pqdiagram.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsScene>
#include <QtTest>

#include <memory>

using genwiztest::GenWizard;
using namespace diagramtest;

namespace {

constexpr int Width = 195;
constexpr int Height = 250;

// The chart on the wizard after its first run (power factor 0.77, Xd 1.946, Xq 0.78, salient pole,
// diesel, impedance-based under-excitation), sized as the page sizes it.
class Chart
{
public:
    Chart()
    {
        auto p = [this](const char *name) { return wizard.record(QLatin1String(name)); };
        diagram = std::make_unique<PqDiagram>(
            p("WIZ2_GENTYPE"), p("WIZ2_XQ1"), p("WIZ2_XD1"), p("WIZ2_GPF"), p("WIZ2_PM"), p("WIZ2_XEX40"));
        diagram->setSize(Width, Height);
    }

    QImage render(const QString &edits = QString())
    {
        wizard.apply(edits, false);
        return diagramtest::render(*diagram, Width, Height);
    }

    // Item pixels of a point of the chart: P in per unit, Q in per unit upwards.
    static QPointF at(double p, double q) { return QPointF((p + 0.25) * Width / 1.5, (1.0 - q) * (Height / 2)); }

    GenWizard wizard;
    std::unique_ptr<PqDiagram> diagram;
};

// The pixels where two renderings differ.
QVector<QPoint> differences(const QImage &a, const QImage &b)
{
    QVector<QPoint> list;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                list << QPoint(x, y);
        }
    }
    return list;
}

} // namespace

class tst_PqDiagram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GenWizard wizard;
        QVERIFY2(wizard.loaded, qPrintable(wizard.error));
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_GPF")), QStringLiteral("0.77"));
    }

    void sizeAndItem()
    {
        Chart chart;
        PqDiagram fresh(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        QVERIFY(fresh.boundingRect().isEmpty());
        QCOMPARE(fresh.boundingRect(), QRectF(0, 0, -1, -1));
        // Nothing is drawn before the size is known.
        Recorder recorder(Width, Height);
        record(fresh, recorder);
        QVERIFY(recorder.shapes().isEmpty());

        QCOMPARE(chart.diagram->boundingRect(), QRectF(0, 0, Width, Height));
        QVERIFY(chart.diagram->flags() & QGraphicsItem::ItemClipsToShape);
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(chart.diagram->graphicsEffect());
        QVERIFY(shadow);
        QCOMPARE(shadow->blurRadius(), 3.0);
        QCOMPARE(shadow->offset(), QPointF(1, 1));

        // The repaint request reaches the scene.
        QGraphicsScene scene;
        Chart *c = &chart;
        scene.addItem(c->diagram.get());
        QSignalSpy changed(&scene, &QGraphicsScene::changed);
        chart.diagram->updateDiagram();
        QVERIFY(changed.wait(1000));
        scene.removeItem(c->diagram.get());
    }

    void ratedPowerFactorMarker()
    {
        Chart chart;
        // At 0.77 the marker leaves the P axis along the rated point's direction.
        const QImage rated = chart.render();
        const double qr = std::sin(std::acos(0.77));
        QVERIFY(near(rated, Chart::at(0.77, qr), Green));
        QVERIFY(!near(rated, Chart::at(1.0, 0), Green));

        // At 1 the marker lies on the P axis from 0.9 to 1.1; the axis itself stays grey beside it.
        const QImage unity = chart.render(QStringLiteral("WIZ2_GPF=1"));
        for (double p : {0.92, 1.0, 1.08})
            QVERIFY2(near(unity, Chart::at(p, 0), Green, 1), qPrintable(QString::number(p)));
        QVERIFY(!near(unity, Chart::at(0.85, 0), Green, 1));
        QVERIFY(!near(unity, Chart::at(0.77, qr), Green));
        // The turbine line runs from the P axis down to Q = -1/xd + tan 20°.
        const double y1 = 1 / 1.946 - std::tan(qDegreesToRadians(20.0));
        QVERIFY(near(unity, Chart::at(1.0, -y1 / 2), Red, 1));
    }

    // Xq or Xd moves the rotor arc; the end-iron and under-excitation lines stay on Xd.
    void generatorTypeMovesOnlyTheRotorArc()
    {
        Chart chart;
        const QImage salient = chart.render(QStringLiteral("WIZ2_XEX40=0;WIZ2_GENTYPE=0"));
        const QImage turbo = chart.render(QStringLiteral("WIZ2_GENTYPE=1"));
        // The arc's top: Q = 1/xs - Rf, Rf through the rated point.
        auto top = [](double xs) {
            const double qr = std::sin(std::acos(0.77));
            return 1 / xs - std::sqrt(0.77 * 0.77 + (qr + 1 / xs) * (qr + 1 / xs));
        };
        QVERIFY(near(salient, Chart::at(0.03, -top(0.78)), Red, 1));
        QVERIFY(!near(turbo, Chart::at(0.03, -top(0.78)), Red, 1));
        QVERIFY(near(turbo, Chart::at(0.03, -top(1.946)), Red, 1));
        QVERIFY(!near(salient, Chart::at(0.03, -top(1.946)), Red, 1));

        const QVector<QPoint> changed = differences(salient, turbo);
        QVERIFY(!changed.isEmpty());
        for (const QPoint &p : changed) {
            // Only above the P axis, at the red arc or its text in one of the two.
            const QString where = QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
            QVERIFY2(p.y() <= Height / 2 + 1, qPrintable(where));
            QVERIFY2(near(salient, p, Red, 2) || near(turbo, p, Red, 2), qPrintable(where));
        }
    }

    // The rotor winding label stands above the arc's top; where that is just under the stator circle's
    // label, as for a turbo generator, it goes on the line below instead of covering it.
    void rotorLabelClearsTheStatorLabel_data()
    {
        QTest::addColumn<QString>("edits");
        QTest::newRow("salient pole") << "WIZ2_GENTYPE=0";
        QTest::newRow("turbo") << "WIZ2_GENTYPE=1";
        QTest::newRow("turbo, Xd 2.5") << "WIZ2_GENTYPE=1;WIZ2_XD1=2.5";
        QTest::newRow("turbo, Xd 1.2") << "WIZ2_GENTYPE=1;WIZ2_XD1=1.2";
        QTest::newRow("salient, Xq 1.5") << "WIZ2_GENTYPE=0;WIZ2_XQ1=1.5";
    }
    void rotorLabelClearsTheStatorLabel()
    {
        QFETCH(QString, edits);
        Chart chart;
        chart.wizard.apply(edits, false);
        Recorder recorder(Width, Height);
        record(*chart.diagram, recorder);
        QFont font;
        font.setPixelSize(9);
        const QFontMetricsF metrics(font);
        QRectF stator;
        QRectF rotor;
        for (const Shape &shape : recorder.shapes()) {
            if (shape.kind != QLatin1String("text"))
                continue;
            const QRectF box(shape.points.at(0).x(), shape.points.at(0).y() - metrics.ascent(),
                metrics.horizontalAdvance(shape.text), metrics.height());
            if (shape.text == QLatin1String("Rated armature curr."))
                stator = box;
            else if (shape.text == QLatin1String("Rotor winding limited"))
                rotor = box;
        }
        QVERIFY(!stator.isNull());
        QVERIFY(!rotor.isNull());
        QVERIFY2(!stator.intersects(rotor), qPrintable(QStringLiteral("%1 %2").arg(stator.bottom()).arg(rotor.top())));
    }

    void impedanceUnderExcitationRemovesTheQLine()
    {
        Chart chart;
        const QImage reactive = chart.render(QStringLiteral("WIZ2_XEX40=0"));
        const QImage impedance = chart.render(QStringLiteral("WIZ2_XEX40=1"));
        // Along the dashed line, 0.1 above the end-iron line.
        int dashes = 0;
        for (int i = 1; i < 40; ++i) {
            const double p = 1.2 * i / 40;
            const double q = -(1 / 1.946 - 0.1) + p * std::tan(qDegreesToRadians(20.0));
            dashes += near(reactive, Chart::at(p, q), Blue, 1) ? 1 : 0;
            QVERIFY(!near(impedance, Chart::at(p, q), Blue, 1));
        }
        QVERIFY(dashes > 20);
        // Nothing else changes: every difference lies at the blue line or its text.
        const QVector<QPoint> changed = differences(reactive, impedance);
        QVERIFY(!changed.isEmpty());
        for (const QPoint &p : changed)
            QVERIFY2(near(reactive, p, Blue, 2), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }

    void reversePowerByPrimeMover()
    {
        Chart chart;
        // Below the texts, where only the reverse-power line is light blue.
        auto column = [](const QImage &image, double p) {
            const int x = int(Chart::at(p, 0).x());
            return count(image, QRect(x - 1, Height / 2 + 10, 3, Height / 2 - 10), Cyan);
        };
        const QImage gas = chart.render(QStringLiteral("WIZ2_PM=1"));
        QVERIFY(column(gas, -0.05) > 40);
        QCOMPARE(column(gas, 0.0), 0);
        const QImage unknown = chart.render(QStringLiteral("WIZ2_PM:=7"));
        QCOMPARE(column(unknown, -0.05), 0);
        QVERIFY(column(unknown, 0.0) > 40);
    }

    // Values a wizard file can bring past the table's limits: the curves they leave without a real value
    // are not drawn, the others are, and nothing is placed at a NaN or an infinite coordinate.
    void valuesPastTheLimits_data()
    {
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QStringList>("absent"); // colours of the curves left out
        QTest::addColumn<QStringList>("present");
        const QString grey = QStringLiteral("#aaaaaa");
        const QString red = QStringLiteral("#ff0000");
        const QString green = QStringLiteral("#00ae33");
        const QString blue = QStringLiteral("#2266ff");
        const QString cyan = QStringLiteral("#00c0fb");
        // clang-format off
        QTest::newRow("power factor above 1")
            << "WIZ2_XEX40=0;WIZ2_GPF:=1.5" << QStringList {green} << QStringList {grey, red, blue, cyan};
        QTest::newRow("power factor below -1")
            << "WIZ2_XEX40=0;WIZ2_GPF:=-2" << QStringList {green} << QStringList {grey, red, blue, cyan};
        QTest::newRow("no Xd") << "WIZ2_XEX40=0;WIZ2_GENTYPE=1;WIZ2_XD1:=0" << QStringList {red, blue}
                               << QStringList {grey, green, cyan};
        QTest::newRow("no Xq") << "WIZ2_XEX40=0;WIZ2_XQ1:=0" << QStringList()
                               << QStringList {grey, red, blue, green, cyan};
        QTest::newRow("no numbers") << "WIZ2_XEX40=0;WIZ2_GPF:=nan;WIZ2_XD1:=inf;WIZ2_XQ1:=-inf"
                                    << QStringList() << QStringList {grey, cyan};
        QTest::newRow("huge and tiny") << "WIZ2_XEX40=0;WIZ2_GPF:=1e-30;WIZ2_XD1:=1e-30;WIZ2_XQ1:=1e30"
                                       << QStringList() << QStringList {grey, cyan};
        QTest::newRow("missing records") << "-WIZ2_GPF;-WIZ2_XD1;-WIZ2_XQ1;-WIZ2_GENTYPE;-WIZ2_PM;-WIZ2_XEX40"
                                         << QStringList() << QStringList {grey, cyan};
        // clang-format on
    }
    void valuesPastTheLimits()
    {
        QFETCH(QString, edits);
        QFETCH(QStringList, absent);
        QFETCH(QStringList, present);
        GenWizard wizard;
        // The chart reads the records it was given; a removed one is given as null.
        auto p = [&wizard, &edits](const char *name) {
            return edits.contains(QLatin1Char('-') + QLatin1String(name)) ? nullptr
                                                                          : wizard.record(QLatin1String(name));
        };
        PqDiagram diagram(
            p("WIZ2_GENTYPE"), p("WIZ2_XQ1"), p("WIZ2_XD1"), p("WIZ2_GPF"), p("WIZ2_PM"), p("WIZ2_XEX40"));
        diagram.setSize(Width, Height);
        wizard.apply(QString(edits).remove(QRegularExpression(QStringLiteral("-WIZ2_[A-Z0-9]+;?"))), false);

        Recorder recorder(Width, Height);
        record(diagram, recorder);
        QCOMPARE(recorder.nonFinite(), QStringList());
        for (const QString &colour : absent)
            QVERIFY2(recorder.kinds(QColor(colour)).isEmpty(), qPrintable(colour));
        for (const QString &colour : present)
            QVERIFY2(!recorder.kinds(QColor(colour)).isEmpty(), qPrintable(colour));
        // And it paints.
        render(diagram, Width, Height);
    }

    // Many combinations of such values at once, the same ones on every run.
    void hostileSweep()
    {
        GenWizard wizard;
        const char *const names[] = {"WIZ2_GENTYPE", "WIZ2_XQ1", "WIZ2_XD1", "WIZ2_GPF", "WIZ2_PM", "WIZ2_XEX40"};
        WizardParam *p[6];
        wizard.records(names, p);
        PqDiagram diagram(p[0], p[1], p[2], p[3], p[4], p[5]);
        diagram.setSize(Width, Height);
        QRandomGenerator random(87);
        for (int round = 0; round < 2000; ++round) {
            QStringList values;
            for (WizardParam *param : p)
                values << (param->value = hostileValue(random));
            Recorder recorder(Width, Height);
            record(diagram, recorder);
            QVERIFY2(recorder.nonFinite().isEmpty(), qPrintable(values.join(';')));
            if (round % 50 == 0)
                render(diagram, Width, Height);
        }
    }
};

QTEST_MAIN(tst_PqDiagram)
#include "tst_pqdiagram.moc"
