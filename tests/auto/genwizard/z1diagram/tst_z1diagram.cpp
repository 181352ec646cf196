#include "../diagramtest.h"
#include "genwiztest.h"

#include "genwizard/z1diagram.h"

#include <QGraphicsDropShadowEffect>
#include <QtTest>

#include <memory>

using genwiztest::GenWizard;
using namespace diagramtest;

namespace {

constexpr int Size = 400;

// The diagram on a wizard, sized as the page sizes it.
class Zones
{
public:
    explicit Zones(bool run = true)
        : wizard(run)
    {
        WizardParam *params[Z1Diagram::ParamCount];
        wizard.records(Z1Diagram::ParamNames, params);
        diagram = std::make_unique<Z1Diagram>(params);
        diagram->setSize(Size, Size);
    }

    QImage render(const QString &edits = QString())
    {
        wizard.apply(edits, false);
        return diagramtest::render(*diagram, Size, Size);
    }

    // The readout's value of a name; the first one when the name appears twice.
    QString readout(const QString &name) const
    {
        const QStringList list = diagram->readout();
        for (int i = 0; i + 1 < list.size(); i += 2) {
            if (list.at(i) == name)
                return list.at(i + 1);
        }
        return QString();
    }

    QStringList names() const
    {
        QStringList list;
        const QStringList readout = diagram->readout();
        for (int i = 0; i < readout.size(); i += 2)
            list << readout.at(i);
        return list;
    }

    // Item pixels of an impedance in ohms, the plot spanning `xfar` each way.
    static QPointF at(double r, double x, double xfar)
    {
        return QPointF((1 + r / xfar) * Size / 2, (1 - x / xfar) * Size / 2);
    }

    GenWizard wizard;
    std::unique_ptr<Z1Diagram> diagram;
};

// The generator's base impedance and the plot's far edge for the table's machine, in ohms.
const double Zg = 20.0 * 20.0 / 161.2;
const double Xd = 1.946 * Zg;
const double XdHalf = 0.279 * Zg / 2;
const double Xfar = Xd + XdHalf;

QString fourDigits(const QString &text)
{
    return QString::number(text.toDouble(), 'g', 4);
}

} // namespace

class tst_Z1Diagram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GenWizard wizard;
        QVERIFY2(wizard.loaded, qPrintable(wizard.error));
    }

    void sizeAndItem()
    {
        Zones zones;
        QCOMPARE(zones.diagram->boundingRect(), QRectF(-10, -10, Size + 20, Size + 20));
        QVERIFY(zones.diagram->flags() & QGraphicsItem::ItemClipsToShape);
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(zones.diagram->graphicsEffect());
        QVERIFY(shadow);
        QCOMPARE(shadow->blurRadius(), 3.0);
        QCOMPARE(shadow->offset(), QPointF(1, 1));

        WizardParam *none[Z1Diagram::ParamCount] = {};
        Z1Diagram fresh(none);
        QCOMPARE(fresh.boundingRect(), QRectF(-10, -10, 19, 19));
        Recorder recorder(Size, Size);
        record(fresh, recorder);
        QVERIFY(recorder.shapes().isEmpty());
    }

    // Only the impedance-based under-excitation protection: its two circles hang from -X'd/2, the red
    // one down to the plot's bottom edge.
    void underExcitationCirclesAlone()
    {
        Zones zones;
        const QImage image = zones.render(QStringLiteral("WIZ2_UIM21=0;WIZ2_TXENABLE=0;WIZ2_SXENABLE=0;WIZ2_XEX40=1"));
        QCOMPARE(zones.names(), QStringList({"xd1 x zg", "xd2/2*zg", "zg"}));
        QCOMPARE(fourDigits(zones.readout(QStringLiteral("xd1 x zg"))), QString::number(Xd, 'g', 4));
        QCOMPARE(fourDigits(zones.readout(QStringLiteral("xd2/2*zg"))), QString::number(XdHalf, 'g', 4));
        QCOMPARE(fourDigits(zones.readout(QStringLiteral("zg"))), QString::number(Zg, 'g', 4));

        // Both hang from the same top point; the magenta one is drawn over the red one there.
        QVERIFY(near(image, Zones::at(0, -XdHalf, Xfar), Magenta, 1));
        QVERIFY(near(image, QPointF(Size / 2, Size - 1), Red, 1));
        QVERIFY(near(image, Zones::at(-Xd / 2, -(XdHalf + Xd / 2), Xfar), Red, 1));
        QVERIFY(near(image, Zones::at(-Zg / 2, -(XdHalf + Zg / 2), Xfar), Magenta, 1));
        QVERIFY(near(image, Zones::at(0, -(XdHalf + Zg), Xfar), Magenta, 1));
        // Nothing blue or green anywhere.
        for (Tint tint : {Blue, Cyan, SpringGreen, Green})
            QCOMPARE(count(image, image.rect(), tint), 0);

        const QImage none = zones.render(QStringLiteral("WIZ2_XEX40=0"));
        QCOMPARE(zones.names(), QStringList({"xd1 x zg", "xd2/2*zg"}));
        QCOMPARE(count(none, none.rect(), Red), 0);
        QCOMPARE(count(none, none.rect(), Magenta), 0);
    }

    // Without the transformer's influence the system line and the reactance line start at the origin,
    // and the first under-impedance circle is not drawn.
    void withoutTransformerReactance()
    {
        Zones zones;
        const QString edits = QStringLiteral("WIZ2_UIM21=1;WIZ2_SXENABLE=1;WIZ2_XT=2;WIZ2_TXENABLE=%1");
        const QImage with = zones.render(edits.arg(1));
        QVERIFY(zones.names().contains(QStringLiteral("z<")));
        const double xt = zones.readout(QStringLiteral("xt")).toDouble();
        QVERIFY(xt > 1.0);
        QVERIFY(near(with, Zones::at(-xt / 2, xt / 2, Xfar), Cyan, 1));

        const QImage without = zones.render(edits.arg(0));
        const QStringList names = zones.names();
        for (const char *name : {"z<", "xt", "xtgpu"})
            QVERIFY2(!names.contains(QLatin1String(name)), name);
        QVERIFY(names.contains(QStringLiteral("z<<")));
        QVERIFY(!near(without, Zones::at(-xt / 2, xt / 2, Xfar), Cyan, 2));
        // The system line from the origin towards (r3, x3).
        const double r3 = zones.readout(QStringLiteral("r3")).toDouble();
        const double x3 = zones.readout(QStringLiteral("x3")).toDouble();
        QCOMPARE(zones.readout(QStringLiteral("x5")), QStringLiteral("0"));
        for (double f : {0.1, 0.15, 0.3})
            QVERIFY2(near(without, Zones::at(f * r3, f * x3, Xfar), Blue, 1), qPrintable(QString::number(f)));
        // The reactance line through the origin, square to the system angle of 85°.
        const double r = 0.3 * Xfar;
        QVERIFY(near(without, Zones::at(r, r * std::tan(qDegreesToRadians(-5.0)), Xfar), Red, 1));
    }

    // The diagram recomputes what the calculator writes, with the same formulas.
    void readoutAgreesWithTheCalculator()
    {
        Zones defaults;
        QCOMPARE(defaults.wizard.value(QStringLiteral("WIZ2_UIM1_Z1")), QStringLiteral("2.366"));
        QCOMPARE(fourDigits(defaults.readout(QStringLiteral("z<<"))), QStringLiteral("2.366"));
        defaults.wizard.edit(QStringLiteral("WIZ2_GENTYPE"), QStringLiteral("1"));
        QCOMPARE(fourDigits(defaults.readout(QStringLiteral("z<<"))),
            fourDigits(defaults.wizard.value(QStringLiteral("WIZ2_UIM1_Z1"))));

        // A common step-up transformer and the system both counted, a turbo generator in advanced mode.
        Zones further(false);
        further.wizard.apply(QStringLiteral("WIZ2_TRAFO=1;WIZ2_TXENABLE=1;WIZ2_SXENABLE=1;WIZ2_GENDIF=1;WIZ2_CT2=0;"
                                            "WIZ2_GENTYPE=1;WIZ2_SETMODE=1;WIZ2_GENGND=2;WIZ2_GNDMEAS=2"),
            false);
        further.wizard.calculator.calculate();
        // Zs of 2.75 ohm referred by (19/145)^2 and the transformer's 0.0944 ohm.
        QCOMPARE(further.wizard.value(QStringLiteral("WIZ2_XFWD")), QStringLiteral("0.141"));
        QCOMPARE(fourDigits(further.readout(QStringLiteral("x3"))), QStringLiteral("0.1414"));
        // The other reaches, as the model would store the diagram's numbers.
        const struct
        {
            const char *readout;
            const char *result;
        } reaches[] = {{"z<", "WIZ2_UIM2_Z2"}, {"x5", "WIZ2_X5"}, {"r2", "WIZ2_RFWD"}, {"x3", "WIZ2_XFWD"}};
        for (const auto &reach : reaches) {
            const WizardParam &result = *further.wizard.record(QLatin1String(reach.result));
            QCOMPARE(WizardModel::shapedValue(result, further.readout(QLatin1String(reach.readout))), result.value);
        }
        QCOMPARE(fourDigits(further.readout(QStringLiteral("x1"))), QStringLiteral("0.1414"));
        // Corner 3 of the quadrilateral is the reverse reach.
        const QStringList list = further.diagram->readout();
        const int corners = list.indexOf(QStringLiteral("x1"));
        QCOMPARE(list.at(corners + 8), QStringLiteral("x3"));
        const WizardParam &reverse = *further.wizard.record(QStringLiteral("WIZ2_XREV"));
        QCOMPARE(WizardModel::shapedValue(reverse, list.at(corners + 9)), reverse.value);
    }

    // Values a wizard file can bring past the table's limits: the curves they leave without a real value
    // are not drawn, the others are, and nothing is placed at a NaN or an infinite coordinate.
    void valuesPastTheLimits_data()
    {
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QStringList>("absent"); // colours of the curves left out
        QTest::addColumn<QStringList>("present");
        const QString all = QStringLiteral("WIZ2_UIM21=1;WIZ2_XEX40=1;WIZ2_TRAFO=1;WIZ2_TXENABLE=1;WIZ2_SXENABLE=1;"
                                           "WIZ2_XT=0.5;");
        const QString red = QStringLiteral("#ff0000");
        const QString magenta = QStringLiteral("#ff00ff");
        const QString blue = QStringLiteral("#3355ff");
        const QString lightBlue = QStringLiteral("#00ccff");
        const QString spring = QStringLiteral("#00ffaa");
        const QString quad = QStringLiteral("#00b0f0");
        const QString grey = QStringLiteral("#aaaaaa");
        // clang-format off
        QTest::newRow("power factor above 1")
            << all + "WIZ2_GPF:=1.5" << QStringList {spring} << QStringList {red, magenta, blue, lightBlue, quad};
        QTest::newRow("power factor 1") << all + "WIZ2_GPF=1" << QStringList()
                                        << QStringList {red, magenta, blue, lightBlue, spring, quad};
        QTest::newRow("no generator voltage")
            << all + "WIZ2_GKV:=0" << QStringList {red, magenta, blue, lightBlue, spring, quad} << QStringList {grey};
        QTest::newRow("no generator power")
            << all + "WIZ2_GMVA:=0" << QStringList {red, magenta, blue, lightBlue, spring, quad} << QStringList {grey};
        QTest::newRow("no reactances") << all + "WIZ2_XD1:=0;WIZ2_XD2:=0"
                                       << QStringList {red, magenta, blue, lightBlue, spring, quad}
                                       << QStringList {grey};
        QTest::newRow("no transformer rating") << all + "WIZ2_TMVA:=0" << QStringList {lightBlue, quad}
                                               << QStringList {magenta, spring};
        QTest::newRow("no system voltage") << all + "WIZ2_TPRI13:=0" << QStringList {quad}
                                           << QStringList {red, magenta, lightBlue, spring};
        // Zs is referred through the transformer's ratio: without a grid-side voltage there is none.
        QTest::newRow("no grid-side voltage")
            << all + "WIZ2_TPRI13:=0" << QStringList {quad} << QStringList {red, magenta, lightBlue, spring};
        QTest::newRow("system point beyond the angle")
            << all + "WIZ2_ZSA:=0;WIZ2_XD2:=0.001;WIZ2_ZS:=100" << QStringList {quad} << QStringList {red, magenta, spring};
        QTest::newRow("no numbers") << all + "WIZ2_GPF:=nan;WIZ2_XQ1:=inf;WIZ2_ZS:=-inf;WIZ2_XD1:=x" << QStringList()
                                    << QStringList {grey};
        QTest::newRow("at the table's edges")
            << all + "WIZ2_GKV=0.1;WIZ2_GMVA=0.001;WIZ2_TSEC13=400;WIZ2_XT=5;WIZ2_TMVA=0.1;WIZ2_VSYS=400;"
                     "WIZ2_TPRI13=0.4;WIZ2_SMVA=0.1;WIZ2_ZS=20;WIZ2_XD1=0.001;WIZ2_XD2=0.001"
            << QStringList() << QStringList {grey, red, blue};
        QTest::newRow("huge") << all + "WIZ2_XT:=1e30;WIZ2_ZS:=1e30;WIZ2_GMVA:=1e-30" << QStringList()
                              << QStringList {grey};
        // clang-format on
    }
    void valuesPastTheLimits()
    {
        QFETCH(QString, edits);
        QFETCH(QStringList, absent);
        QFETCH(QStringList, present);
        Zones zones;
        zones.wizard.apply(edits, false);
        Recorder recorder(Size, Size);
        record(*zones.diagram, recorder);
        QCOMPARE(recorder.nonFinite(), QStringList());
        for (const QString &colour : absent)
            QVERIFY2(recorder.kinds(QColor(colour)).isEmpty(), qPrintable(colour));
        for (const QString &colour : present)
            QVERIFY2(!recorder.kinds(QColor(colour)).isEmpty(), qPrintable(colour));
        // And it paints.
        render(*zones.diagram, Size, Size);
    }

    // Many combinations of such values at once, the same ones on every run; the switches take 0, 1 or 2.
    void hostileSweep()
    {
        Zones zones;
        WizardParam *params[Z1Diagram::ParamCount];
        zones.wizard.records(Z1Diagram::ParamNames, params);
        const QList<int> switches
            = {Z1Diagram::TxEnable, Z1Diagram::SxEnable, Z1Diagram::GenType, Z1Diagram::Uim21, Z1Diagram::Xex40};
        QRandomGenerator random(87);
        for (int round = 0; round < 2000; ++round) {
            QStringList values;
            for (int i = 0; i < Z1Diagram::ParamCount; ++i) {
                params[i]->value = switches.contains(i) ? QString::number(random.bounded(3)) : hostileValue(random);
                values << params[i]->value;
            }
            Recorder recorder(Size, Size);
            record(*zones.diagram, recorder);
            QVERIFY2(recorder.nonFinite().isEmpty(), qPrintable(values.join(';')));
            if (round % 50 == 0)
                render(*zones.diagram, Size, Size);
        }
    }

    void missingRecordsReadAsZero()
    {
        WizardParam *none[Z1Diagram::ParamCount] = {};
        Z1Diagram diagram(none);
        diagram.setSize(Size, Size);
        Recorder recorder(Size, Size);
        record(diagram, recorder);
        QCOMPARE(recorder.nonFinite(), QStringList());
        QCOMPARE(diagram.readout(), QStringList({"xd1 x zg", "-", "xd2/2*zg", "-"}));
    }
};

QTEST_MAIN(tst_Z1Diagram)
#include "tst_z1diagram.moc"
