#include "../wizardtest.h"

#include "wizard/wizardcalculator.h"
#include "wizard/wizardmodel.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

// What the problem line says with the tables' Zk of 12 % and margin of 5 %.
const QString DefaultWarning = QStringLiteral("The unbiased stage's pickup (605 %) lies below the through-fault "
                                              "current of 8.33 x In at Zk 12.00 %: an external fault may trip it.");

using Params = QMap<QString, WizardParam>;

// The 47 results, in the order one run hands them to the model.
const QStringList ResultOrder = {
    "WIZ1_HVINOMC",
    "WIZ1_HVINOMC2",
    "WIZ1_LVINOMC",
    "WIZ1_LVINOMC2",
    "DIF1_PICKUP_1",
    "DIF1_TP2_1",
    "DIF1_SL2_1",
    "DIF1_SL1_1",
    "WIZ1_PICKUP2_1",
    "DIF1_PICKUP_INST_1",
    "WIZ1_BIAS_INST",
    "DIF1_HVR_PICKUP_1",
    "DIF1_HVR_TP2_1",
    "DIF1_HVR_SL2_1",
    "DIF1_LVR_PICKUP_1",
    "DIF1_LVR_TP2_1",
    "DIF1_LVR_SL2_1",
    "WIZ1_LV3FLTC",
    "WIZ1_HV3FLTC",
    "WIZ1_HV3FLTC2",
    "WIZ1_HV3FLTC3",
    "WIZ1_LV3FLTC2",
    "WIZ1_LV3FLTC3",
    "WIZ1_HV1FLTC",
    "WIZ1_HV1FLTC2",
    "WIZ1_HV1FLTC3",
    "WIZ1_LV1FLTC",
    "WIZ1_LV1FLTC2",
    "WIZ1_LV1FLTC3",
    "_WIZ1_HVSACTUAL",
    "_WIZ1_ALFACT_HV",
    "_WIZ1_LVSACTUAL",
    "_WIZ1_ALFACT_LV",
    "_WIZ1_REFHVSACTUAL",
    "_WIZ1_ALFACT_HVREF",
    "_WIZ1_REFLVSACTUAL",
    "_WIZ1_ALFACT_LVREF",
    "_WIZ1_HVCTCHECK",
    "_WIZ1_LVCTCHECK",
    "_WIZ1_HVREFCHECK",
    "_WIZ1_LVREFCHECK",
    "_WIZ1_HVR_TP2DIFF",
    "_WIZ1_LVR_TP2DIFF",
    "_WIZ1_HVFPW",
    "_WIZ1_HVFPH",
    "_WIZ1_LVFPW",
    "_WIZ1_LVFPH",
};

// The names one run handed to the model, in order, and the last text of each.
QStringList writtenNames(const QSignalSpy &spy)
{
    QStringList names;
    for (const QList<QVariant> &args : spy)
        names << args.at(0).toString();
    return names;
}

QHash<QString, QString> writtenTexts(const QSignalSpy &spy)
{
    QHash<QString, QString> texts;
    for (const QList<QVariant> &args : spy)
        texts.insert(args.at(0).toString(), args.at(1).toString());
    return texts;
}

bool isFiniteNumber(const QString &text)
{
    bool ok = false;
    const double x = text.toDouble(&ok);
    return ok && std::isfinite(x);
}

// A value text that a conversion could have made of a zero divisor.
bool looksNonFinite(const QString &text)
{
    return text.contains(QLatin1String("nan"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("inf"), Qt::CaseInsensitive);
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The transformer wizard as its controller wires it: the model with the built-in tables, the calculator
// on the model's map and its results going straight into the model. One run with the table defaults has
// happened, as at start-up.
struct Fixture
{
    std::unique_ptr<WizardModel> model;
    WizardCalculator calculator;

    Fixture()
        : model(wizardtest::trafoModel())
    {
        if (!model)
            return;
        calculator.setParameters(model->parameters());
        QObject::connect(&calculator, &WizardCalculator::writeValue, model.get(), &WizardModel::updateValue);
        calculator.calculate();
    }

    Params &params() { return *model->parameters(); }
    QString value(const QString &name) { return params().value(name).value; }

    // "NAME=value" goes through the model as the user's input does; "NAME:=value" is stored as it stands,
    // a text the model would have shaped (only a fault could leave one), to reach the calculator's own
    // handling of it.
    void apply(const QStringList &changes)
    {
        for (const QString &change : changes) {
            const int at = change.indexOf(QLatin1Char('='));
            if (at > 0 && change.at(at - 1) == QLatin1Char(':'))
                params()[change.left(at - 1)].value = change.mid(at + 1);
            else
                model->updateValue(change.left(at), change.mid(at + 1));
        }
    }
};

} // namespace

class tst_WizardCalculator : public QObject
{
    Q_OBJECT

private slots:
    void handWorked_data();
    void handWorked();
    void runEmitsAllResultsInOrder();
    void inputChangeReemitsAll();
    void tapRangeOfHundredPercent_data();
    void tapRangeOfHundredPercent();
    void clampedFaultCurrentIsNamed();
    void missingParameterIsNamed();
    void readsNeverAddToTheMap();
    void nestedRunCompletes();
    void wireResistanceTable();
    void calculateWithoutParameters();
    void unbiasedStageBelowThroughFault_data();
    void unbiasedStageBelowThroughFault();
};

// Each row changes a few inputs from the table defaults. `written` are texts as the calculator hands them
// to the model, `stored` as the model keeps them; `skipped` are the results the run could not compute
// and `clamped` those the model stored at a limit; `blocked` whether the window must refuse to write.
void tst_WizardCalculator::handWorked_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<QStringList>("clamped");
    QTest::addColumn<bool>("blocked");

    // 40 MVA, 110 / 20 kV, Zk 12 %, every CT 100/1; tap changer on the LV side, 9 steps of 1.67 %.
    QTest::newRow("defaults") << QStringList()
                              << QStringList {"WIZ1_HVINOMC=209.946", "WIZ1_HVINOMC2=2.09946", "WIZ1_LVINOMC=1154.7",
                                     "WIZ1_LVINOMC2=11.547", "WIZ1_LV3FLTC=9622.5", "WIZ1_HV3FLTC=1749.55",
                                     "WIZ1_HV3FLTC2=17.4955", "WIZ1_LV3FLTC2=96.2251", "DIF1_PICKUP_1=19",
                                     "DIF1_TP2_1=1", "DIF1_SL2_1=200", "DIF1_PICKUP_INST_1=605", "DIF1_HVR_PICKUP_1=16",
                                     "DIF1_LVR_PICKUP_1=16", "_WIZ1_HVR_TP2DIFF=16.0099", "_WIZ1_HVFPW=3",
                                     "_WIZ1_HVFPH=416.01", "_WIZ1_HVSACTUAL=0.0259", "_WIZ1_ALFACT_HV=66534.9"}
                              << QStringList {"WIZ1_HVINOMC=209.9", "DIF1_SL1_1=21.27", "WIZ1_PICKUP2_1=40.06",
                                     "WIZ1_BIAS_INST=3.82", "WIZ1_HV1FLTC=850.9", "_WIZ1_HVCTCHECK=38.03",
                                     "_WIZ1_LVCTCHECK=6.91"}
                              << QStringList() << QStringList() << false;
    QTest::newRow("no tap changer") << QStringList {"WIZ1_ENATC=0"} << QStringList {"DIF1_SL1_1=0.01"}
                                    << QStringList {"WIZ1_PICKUP2_1=19.01", "WIZ1_BIAS_INST=3.93"} << QStringList()
                                    << QStringList() << false;
    QTest::newRow("tap changer on the HV side")
        << QStringList {"WIZ1_ENATC=2"} << QStringList() << QStringList {"DIF1_SL1_1=21.27"} << QStringList()
        << QStringList() << false;
    QTest::newRow("auxiliary transformer")
        << QStringList {"WIZ1_AUXOUT=1"} << QStringList {"DIF1_PICKUP_1=20.25", "DIF1_HVR_PICKUP_1=16"} << QStringList()
        << QStringList() << QStringList() << false;
    QTest::newRow("auxiliary size without one") << QStringList {"WIZ1_AUTSIZE=2"} << QStringList {"DIF1_PICKUP_1=19"}
                                                << QStringList() << QStringList() << QStringList() << false;
    // Without an auxiliary transformer the power is no divisor: the pickup does not need it.
    QTest::newRow("no auxiliary, zero power")
        << QStringList {"TRF1_NOMMVA:=0"} << QStringList {"DIF1_PICKUP_1=19"} << QStringList()
        << QStringList {"DIF1_SL1_1", "WIZ1_LV3FLTC", "WIZ1_HV3FLTC", "WIZ1_HV3FLTC2", "WIZ1_HV3FLTC3", "WIZ1_LV3FLTC2",
               "WIZ1_LV3FLTC3", "_WIZ1_HVCTCHECK", "_WIZ1_LVCTCHECK", "_WIZ1_HVREFCHECK", "_WIZ1_LVREFCHECK"}
        << QStringList() << true;
    QTest::newRow("relay accuracy 0.2") << QStringList {"WIZ1_IEDACC=1"}
                                        << QStringList {"DIF1_PICKUP_1=18.4", "DIF1_HVR_PICKUP_1=15.4",
                                               "DIF1_LVR_PICKUP_1=15.4"}
                                        << QStringList() << QStringList() << QStringList() << false;
    QTest::newRow("relay accuracy past its options")
        << QStringList {"WIZ1_IEDACC:=5"}
        << QStringList {"DIF1_PICKUP_1=19", "DIF1_HVR_PICKUP_1=16", "DIF1_LVR_PICKUP_1=16"} << QStringList()
        << QStringList() << QStringList() << false;
    QTest::newRow("relay accuracy below its options")
        << QStringList {"WIZ1_IEDACC:=-1"} << QStringList {"DIF1_PICKUP_1=19", "DIF1_LVR_PICKUP_1=16"} << QStringList()
        << QStringList() << QStringList() << false;
    QTest::newRow("bias mode maximum") << QStringList {"TRF1_BIASMODE=1"}
                                       << QStringList {"DIF1_SL2_1=100", "DIF1_HVR_SL2_1=100", "DIF1_LVR_SL2_1=100",
                                              "_WIZ1_HVFPH=216.01", "_WIZ1_LVFPH=216.01"}
                                       << QStringList {"WIZ1_BIAS_INST=6.65"} << QStringList() << QStringList()
                                       << false;
    QTest::newRow("bias mode 0.7 truncates to average")
        << QStringList {"TRF1_BIASMODE:=0.7"}
        << QStringList {"DIF1_SL2_1=200", "DIF1_HVR_SL2_1=200", "DIF1_LVR_SL2_1=200", "_WIZ1_HVFPH=416.01"}
        << QStringList() << QStringList() << QStringList() << false;
    QTest::newRow("HV earthing resistor")
        << QStringList {"WIZ1_HVGNDRES=1"} << QStringList {"WIZ1_HV1FLTC=100", "WIZ1_HV1FLTC2=1", "WIZ1_HV1FLTC3=1"}
        << QStringList() << QStringList() << QStringList() << false;
    QTest::newRow("HV earthing 2 is no resistor")
        << QStringList {"WIZ1_HVGNDRES:=2"} << QStringList {"WIZ1_HV1FLTC=850.946"}
        << QStringList {"WIZ1_HV1FLTC=850.9"} << QStringList() << QStringList() << false;
    // The I02 CT is 100/0.2: a fifth of the secondary current, the same multiple of the primary.
    QTest::newRow("HV star point on I02")
        << QStringList {"DIF1_HVREFI0SEL=1"}
        << QStringList {"WIZ1_HV1FLTC2=1.70189", "WIZ1_HV1FLTC3=8.50946", "_WIZ1_REFHVSACTUAL=0.001036",
               "_WIZ1_ALFACT_HVREF=1.64756e+06"}
        << QStringList {"_WIZ1_ALFACT_HVREF=1647560.00"} << QStringList() << QStringList() << false;
    QTest::newRow("HV star point on I01")
        << QStringList() << QStringList {"WIZ1_HV1FLTC2=8.50946", "WIZ1_HV1FLTC3=8.50946"} << QStringList()
        << QStringList() << QStringList() << false;
    QTest::newRow("six-wire share 100") << QStringList {"WIZ1_HVCT6WIRE=100"} << QStringList {"_WIZ1_HVSACTUAL=0.0513"}
                                        << QStringList {"_WIZ1_ALFACT_HV=49852.00"} << QStringList() << QStringList()
                                        << false;
    QTest::newRow("six-wire share 50.5 reads as 0")
        << QStringList {"WIZ1_HVCT6WIRE:=50.5"} << QStringList {"_WIZ1_HVSACTUAL=0.0259"} << QStringList()
        << QStringList() << QStringList() << false;
    QTest::newRow("wire resistance set by hand")
        << QStringList {"WIZ1_HVCTWTYPE=0"} << QStringList {"_WIZ1_HVSACTUAL=0.068"}
        << QStringList {"_WIZ1_ALFACT_HV=42797.00"} << QStringList() << QStringList() << false;
    // Index 0, 1.5 mm², is 0.0135 Ω/m, the manual resistance's default: the same burden as by hand.
    QTest::newRow("wire section past the table")
        << QStringList {"WIZ1_HVCTWIREC:=7"} << QStringList {"_WIZ1_HVSACTUAL=0.068"}
        << QStringList {"_WIZ1_ALFACT_HV=42797.00"} << QStringList() << QStringList() << false;
    QTest::newRow("wire section below the table")
        << QStringList {"WIZ1_LVCTWIREC:=-2"} << QStringList {"_WIZ1_LVSACTUAL=0.068"} << QStringList() << QStringList()
        << QStringList() << false;
    // About 115 kA on the LV side: the model keeps 90000.0, the CT check divides by the plant's current.
    QTest::newRow("fault current above the field")
        << QStringList {"TRF1_NOMMVA=100", "TRF1_NOMLVVOLT=10", "TRF1_NOMZK=5", "M2CT1_PRI=400"}
        << QStringList {"WIZ1_LV3FLTC=115470", "WIZ1_LV3FLTC2=288.675", "WIZ1_LV3FLTC3=20", "_WIZ1_ALFACT_LV=266140"}
        << QStringList {"WIZ1_LV3FLTC=90000.0", "_WIZ1_LVCTCHECK=2.30"} << QStringList() << QStringList {"WIZ1_LV3FLTC"}
        << false;
    QTest::newRow("tap range of 100 %") << QStringList {"WIZ1_TCSTEPS=10", "WIZ1_TCSTEPSIZE=10"} << QStringList()
                                        << QStringList() << QStringList {"DIF1_SL1_1"} << QStringList() << true;
    // 99.96 %: extreme, but a ratio that still means something.
    QTest::newRow("tap range just below 100 %")
        << QStringList {"WIZ1_TCSTEPS=12", "WIZ1_TCSTEPSIZE=8.33"} << QStringList {"DIF1_SL1_1=204.84"} << QStringList()
        << QStringList() << QStringList() << false;
    QTest::newRow("zero HV CT secondary")
        << QStringList {"M1CT1_SEC:=0"} << QStringList {"WIZ1_HVINOMC2=0", "_WIZ1_HVSACTUAL=0"} << QStringList()
        << QStringList {"DIF1_SL1_1", "WIZ1_HV3FLTC2", "_WIZ1_ALFACT_HV", "_WIZ1_HVCTCHECK"} << QStringList() << true;
    QTest::newRow("zero earth-fault current")
        << QStringList {"WIZ1_HVGNDRES=1", "WIZ1_HVGRESIZE:=0"} << QStringList {"WIZ1_HV1FLTC=0"} << QStringList()
        << QStringList {"_WIZ1_HVREFCHECK"} << QStringList() << false;
    // No three-phase fault current without an impedance; the earth fault still has Z0: 209.9 × 300 / 50.
    QTest::newRow("zero impedance") << QStringList {"TRF1_NOMZK:=0"} << QStringList {"WIZ1_HV1FLTC=1259.4"}
                                    << QStringList()
                                    << QStringList {"WIZ1_LV3FLTC", "WIZ1_HV3FLTC", "WIZ1_HV3FLTC2", "WIZ1_HV3FLTC3",
                                           "WIZ1_LV3FLTC2", "WIZ1_LV3FLTC3", "_WIZ1_HVCTCHECK", "_WIZ1_LVCTCHECK"}
                                    << QStringList() << false;
    QTest::newRow("zero impedances of the earth fault")
        << QStringList {"TRF1_NOMZK:=0", "WIZ1_LVZ0:=0"} << QStringList() << QStringList()
        << QStringList {"WIZ1_LV3FLTC", "WIZ1_HV3FLTC", "WIZ1_HV3FLTC2", "WIZ1_HV3FLTC3", "WIZ1_LV3FLTC2",
               "WIZ1_LV3FLTC3", "WIZ1_LV1FLTC", "WIZ1_LV1FLTC2", "WIZ1_LV1FLTC3", "_WIZ1_HVCTCHECK", "_WIZ1_LVCTCHECK",
               "_WIZ1_LVREFCHECK"}
        << QStringList() << false;
    // Values only a file can bring, whose results a float cannot hold: named, never cut to a float.
    QTest::newRow("rated current beyond a float")
        << QStringList {"TRF1_NOMHVVOLT:=1e-38"} << QStringList() << QStringList()
        << QStringList {"WIZ1_HVINOMC", "WIZ1_HVINOMC2", "DIF1_SL1_1", "WIZ1_HV3FLTC", "WIZ1_HV3FLTC2", "WIZ1_HV3FLTC3",
               "WIZ1_HV1FLTC", "WIZ1_HV1FLTC2", "WIZ1_HV1FLTC3", "_WIZ1_HVCTCHECK", "_WIZ1_HVREFCHECK"}
        << QStringList() << true;
    QTest::newRow("burden beyond a float")
        << QStringList {"WIZ1_REF1LVCTROTH:=3e38", "M1CT2_SEC:=2"} << QStringList {"WIZ1_HV1FLTC2=17.0189"}
        << QStringList() << QStringList {"_WIZ1_REFHVSACTUAL", "_WIZ1_ALFACT_HVREF", "_WIZ1_HVREFCHECK"}
        << QStringList() << false;
    QTest::newRow("no load current") << QStringList {"WIZ1_TP2CURR:=0"} << QStringList {"DIF1_TP2_1=0"}
                                     << QStringList {"DIF1_TP2_1=0.01"} << QStringList {"DIF1_SL1_1"}
                                     << QStringList {"DIF1_TP2_1", "DIF1_HVR_TP2_1", "DIF1_LVR_TP2_1", "_WIZ1_HVFPW",
                                            "_WIZ1_HVFPH", "_WIZ1_LVFPW", "_WIZ1_LVFPH"}
                                     << true;
    // A sent setting cut off at its field's limit: the relay would get 100 % for 2019 %.
    QTest::newRow("pickup above the field")
        << QStringList {"WIZ1_AUXOUT=1", "WIZ1_AUTSIZE=2", "TRF1_NOMMVA=0.1"} << QStringList {"DIF1_PICKUP_1=2019"}
        << QStringList {"DIF1_PICKUP_1=100.00"} << QStringList() << QStringList {"DIF1_PICKUP_1"} << true;
}

void tst_WizardCalculator::handWorked()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, written);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, skipped);
    QFETCH(QStringList, clamped);
    QFETCH(bool, blocked);

    Fixture wizard;
    QVERIFY(wizard.model);
    wizard.apply(changes);
    QSignalSpy writes(&wizard.calculator, &WizardCalculator::writeValue);
    QSignalSpy problems(&wizard.calculator, &WizardCalculator::problemsChanged);
    wizard.calculator.calculate();

    const QHash<QString, QString> texts = writtenTexts(writes);
    for (const QString &pair : written) {
        const int at = pair.indexOf(QLatin1Char('='));
        QVERIFY2(texts.contains(pair.left(at)), qPrintable(pair));
        QCOMPARE(pair.left(at) + QLatin1Char('=') + texts.value(pair.left(at)), pair);
    }
    for (const QString &pair : stored) {
        const int at = pair.indexOf(QLatin1Char('='));
        QCOMPARE(pair.left(at) + QLatin1Char('=') + wizard.value(pair.left(at)), pair);
    }

    // Every result is handed over once, in order, except those that could not be computed.
    QStringList expectedNames = ResultOrder;
    for (const QString &name : skipped)
        expectedNames.removeOne(name);
    QCOMPARE(writtenNames(writes), expectedNames);
    for (const QString &text : texts)
        QVERIFY2(isFiniteNumber(text), qPrintable(text));

    QCOMPARE(sorted(wizard.calculator.problems().names()), sorted(skipped + clamped));
    QCOMPARE(wizard.calculator.writeBlocked(), blocked);
    QCOMPARE(problems.count(), 1);
    QCOMPARE(problems.at(0).at(0).toStringList(), wizard.calculator.problems().shown());
    for (auto it = wizard.params().cbegin(); it != wizard.params().cend(); ++it)
        QVERIFY2(!looksNonFinite(it->value), qPrintable(it.key() + QLatin1Char('=') + it->value));
}

void tst_WizardCalculator::runEmitsAllResultsInOrder()
{
    auto model = wizardtest::trafoModel();
    QVERIFY(model);
    WizardCalculator calculator;
    calculator.setParameters(model->parameters());
    connect(&calculator, &WizardCalculator::writeValue, model.get(), &WizardModel::updateValue);
    QSignalSpy writes(&calculator, &WizardCalculator::writeValue);
    QSignalSpy problems(&calculator, &WizardCalculator::problemsChanged);

    calculator.calculate();

    QCOMPARE(writtenNames(writes), ResultOrder);
    QCOMPARE(problems.count(), 1);
    // With the table's Zk of 12 % the unbiased stage is worth a look; no problem of the run.
    QCOMPARE(problems.at(0).at(0).toStringList(), QStringList {DefaultWarning});
    QVERIFY(calculator.problems().isEmpty());
    QVERIFY(!calculator.writeBlocked());
}

void tst_WizardCalculator::inputChangeReemitsAll()
{
    Fixture wizard;
    QVERIFY(wizard.model);
    QSignalSpy writes(&wizard.calculator, &WizardCalculator::writeValue);
    // An input that only the LV earth fault reads (1154.7 × 300 / (2 × 12 + 40)): every result comes
    // again all the same.
    wizard.model->updateValue(QStringLiteral("WIZ1_LVZ0"), QStringLiteral("40"));
    wizard.calculator.calculate();
    QCOMPARE(writtenNames(writes), ResultOrder);
    QCOMPARE(writtenTexts(writes).value(QStringLiteral("WIZ1_LV1FLTC")), QStringLiteral("5412.66"));
}

void tst_WizardCalculator::tapRangeOfHundredPercent_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("stepSize");
    QTest::addColumn<QString>("message");

    QTest::newRow("10 × 10 %") << "10"
                               << "10"
                               << "Slope 1 cannot be computed: the tap changer range (10 × 10.00 %) reaches 100 %.";
    QTest::newRow("20 × 5 %") << "20"
                              << "5"
                              << "Slope 1 cannot be computed: the tap changer range (20 × 5.00 %) reaches 100 %.";
    QTest::newRow("16 × 6.25 %") << "16"
                                 << "6.25"
                                 << "Slope 1 cannot be computed: the tap changer range (16 × 6.25 %) reaches 100 %.";
    // Beyond 100 % the ratio turns negative and the slope would be a number without a meaning.
    QTest::newRow("20 × 10 %") << "20"
                               << "10"
                               << "Slope 1 cannot be computed: the tap changer range (20 × 10.00 %) reaches 100 %.";
}

void tst_WizardCalculator::tapRangeOfHundredPercent()
{
    QFETCH(QString, steps);
    QFETCH(QString, stepSize);
    QFETCH(QString, message);

    Fixture wizard;
    QVERIFY(wizard.model);
    const QString before = wizard.value(QStringLiteral("DIF1_SL1_1"));
    wizard.apply({QStringLiteral("WIZ1_TCSTEPS=") + steps, QStringLiteral("WIZ1_TCSTEPSIZE=") + stepSize});
    QSignalSpy writes(&wizard.calculator, &WizardCalculator::writeValue);
    QSignalSpy problems(&wizard.calculator, &WizardCalculator::problemsChanged);
    wizard.calculator.calculate();

    QStringList others = ResultOrder;
    others.removeOne(QStringLiteral("DIF1_SL1_1"));
    QCOMPARE(writtenNames(writes), others);
    QCOMPARE(wizard.value(QStringLiteral("DIF1_SL1_1")), before);
    QCOMPARE(problems.count(), 1);
    QCOMPARE(problems.at(0).at(0).toStringList(), QStringList({message, DefaultWarning}));
    QVERIFY(wizard.calculator.writeBlocked());
    for (auto it = wizard.params().cbegin(); it != wizard.params().cend(); ++it)
        QVERIFY2(!looksNonFinite(it->value), qPrintable(it.key() + QLatin1Char('=') + it->value));

    // Back inside the range the slope is computed again and the wizard may write.
    wizard.apply({QStringLiteral("WIZ1_TCSTEPS=9"), QStringLiteral("WIZ1_TCSTEPSIZE=1.67")});
    wizard.calculator.calculate();
    QCOMPARE(wizard.value(QStringLiteral("DIF1_SL1_1")), QStringLiteral("21.27"));
    QVERIFY(!wizard.calculator.writeBlocked());
    QCOMPARE(problems.last().at(0).toStringList(), QStringList {DefaultWarning});
}

void tst_WizardCalculator::clampedFaultCurrentIsNamed()
{
    Fixture wizard;
    QVERIFY(wizard.model);
    wizard.apply({"TRF1_NOMMVA=100", "TRF1_NOMLVVOLT=10", "TRF1_NOMZK=5", "M2CT1_PRI=400"});
    wizard.calculator.calculate();

    QCOMPARE(wizard.calculator.problems().messages(),
        QStringList {"The LV three-phase fault current is 115470 A, outside the range of its field: it is stored "
                     "as 90000.0 A."});
    // 266140 / 115470 is yellow; 266140 / 90000.0 would read 2.96, green.
    QCOMPARE(wizard.value(QStringLiteral("_WIZ1_LVCTCHECK")), QStringLiteral("2.30"));
    QVERIFY(!wizard.calculator.writeBlocked());
}

void tst_WizardCalculator::missingParameterIsNamed()
{
    Fixture wizard;
    QVERIFY(wizard.model);
    wizard.params().remove(QStringLiteral("TRF1_NOMHVVOLT"));
    const QStringList keys = wizard.params().keys();
    QSignalSpy writes(&wizard.calculator, &WizardCalculator::writeValue);
    QSignalSpy problems(&wizard.calculator, &WizardCalculator::problemsChanged);

    wizard.calculator.calculate();

    QCOMPARE(problems.count(), 1);
    const QStringList skipped = {"WIZ1_HVINOMC", "WIZ1_HVINOMC2", "DIF1_SL1_1", "WIZ1_HV3FLTC", "WIZ1_HV3FLTC2",
        "WIZ1_HV3FLTC3", "WIZ1_HV1FLTC", "WIZ1_HV1FLTC2", "WIZ1_HV1FLTC3", "_WIZ1_HVCTCHECK", "_WIZ1_HVREFCHECK"};
    QCOMPARE(wizard.calculator.problems().names(), skipped);
    QCOMPARE(wizard.calculator.problems().messages().first(),
        QStringLiteral("The HV rated current cannot be computed: TRF1_NOMHVVOLT is missing."));
    QVERIFY(wizard.calculator.writeBlocked());
    QStringList others = ResultOrder;
    for (const QString &name : skipped)
        others.removeOne(name);
    QCOMPARE(writtenNames(writes), others);
    QCOMPARE(wizard.params().keys(), keys);
}

void tst_WizardCalculator::readsNeverAddToTheMap()
{
    // No record at all and no model behind the signal: every read is an empty record.
    Params params;
    WizardCalculator calculator;
    calculator.setParameters(&params);
    QSignalSpy writes(&calculator, &WizardCalculator::writeValue);
    calculator.calculate();

    QVERIFY(params.isEmpty());
    QVERIFY(writes.count() > 0);
    for (const QList<QVariant> &args : writes)
        QVERIFY2(isFiniteNumber(args.at(1).toString()), qPrintable(args.at(0).toString()));
    QCOMPARE(writes.count() + calculator.problems().names().size(), ResultOrder.size());
    QVERIFY(calculator.problems().messages().contains(
        QStringLiteral("The HV rated current cannot be computed: TRF1_NOMHVVOLT is missing.")));
}

void tst_WizardCalculator::nestedRunCompletes()
{
    Fixture wizard;
    QVERIFY(wizard.model);
    QSignalSpy writes(&wizard.calculator, &WizardCalculator::writeValue);
    QSignalSpy problems(&wizard.calculator, &WizardCalculator::problemsChanged);
    // A row that reports a change of its own when a result reaches it, as the window's refresh can: the
    // tap changer moves out of range and the calculation runs again inside the first run.
    bool nested = false;
    connect(&wizard.calculator, &WizardCalculator::writeValue, this, [&](const QString &name) {
        if (nested || name != QLatin1String("WIZ1_BIAS_INST"))
            return;
        nested = true;
        wizard.apply({"WIZ1_TCSTEPS=10", "WIZ1_TCSTEPSIZE=10", "WIZ1_PROTMARGIN=6"});
        wizard.calculator.calculate();
    });

    wizard.calculator.calculate();

    const QStringList names = writtenNames(writes);
    const int outerFirst = ResultOrder.indexOf(QStringLiteral("WIZ1_BIAS_INST")) + 1;
    QStringList nestedNames = ResultOrder;
    nestedNames.removeOne(QStringLiteral("DIF1_SL1_1"));
    QCOMPARE(names.mid(0, outerFirst), ResultOrder.mid(0, outerFirst));
    QCOMPARE(names.mid(outerFirst, nestedNames.size()), nestedNames);
    QCOMPARE(names.mid(outerFirst + nestedNames.size()), ResultOrder.mid(outerFirst));

    // The nested run reports its own slope problem; the outer one computed its slope before the change
    // and finishes with none, from the values the map then holds.
    QCOMPARE(problems.count(), 2);
    QCOMPARE(problems.at(0).at(0).toStringList().size(), 2);
    QCOMPARE(problems.at(1).at(0).toStringList(), QStringList {DefaultWarning});
    QVERIFY(!wizard.calculator.writeBlocked());
    QCOMPARE(wizard.value(QStringLiteral("DIF1_HVR_PICKUP_1")), QStringLiteral("17.00"));
}

void tst_WizardCalculator::wireResistanceTable()
{
    WizardCalculator calculator;
    QCOMPARE(calculator.wireResistance(0), 0.0135f);
    QCOMPARE(calculator.wireResistance(1), 0.00812f);
    QCOMPARE(calculator.wireResistance(2), 0.00508f);
    QCOMPARE(calculator.wireResistance(3), 0.00338f);
    QCOMPARE(calculator.wireResistance(4), 0.0135f);
    QCOMPARE(calculator.wireResistance(-1), 0.0135f);
    QCOMPARE(calculator.wireResistance(std::numeric_limits<int>::min()), 0.0135f);
}

void tst_WizardCalculator::calculateWithoutParameters()
{
    WizardCalculator calculator;
    QSignalSpy writes(&calculator, &WizardCalculator::writeValue);
    QTest::ignoreMessage(QtWarningMsg, "WizardCalculator: calculate() before setParameters()");
    calculator.calculate();
    QCOMPARE(writes.count(), 0);
}

QTEST_GUILESS_MAIN(tst_WizardCalculator)
#include "tst_wizardcalculator.moc"

// The 40 MVA 132/33 kV Dyn11 transformer with the unbiased stage at 600 % plus the margin. Through-fault
// current from a stiff grid, by hand: 100 / Zk times In (Zk 12 %: 8.33 x In = 833 %).
void tst_WizardCalculator::unbiasedStageBelowThroughFault_data()
{
    QTest::addColumn<QString>("zk");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::newRow("Zk 12 %") << "12"
                             << "5"
                             << "The unbiased stage's pickup (605 %) lies below the through-fault current of "
                                "8.33 x In at Zk 12.00 %: an external fault may trip it.";
    QTest::newRow("Zk 16.5 %") << "16.5"
                               << "5"
                               << "The unbiased stage's pickup (605 %) lies below the through-fault current of "
                                  "6.06 x In at Zk 16.50 %: an external fault may trip it.";
    QTest::newRow("Zk 16.6 %, 6.02 x In") << "16.6"
                                          << "5"
                                          << "";
    QTest::newRow("Zk 20 %") << "20"
                             << "5"
                             << "";
    QTest::newRow("Zk 8 %, margin 20") << "8"
                                       << "20"
                                       << "The unbiased stage's pickup (620 %) lies below the through-fault "
                                          "current of 12.50 x In at Zk 8.00 %: an external fault may trip it.";
}

void tst_WizardCalculator::unbiasedStageBelowThroughFault()
{
    QFETCH(QString, zk);
    QFETCH(QString, margin);
    QFETCH(QString, warning);
    Fixture wizard;
    QVERIFY(wizard.model);
    wizard.apply(
        {"TRF1_NOMMVA=40", "TRF1_NOMHVVOLT=132", "TRF1_NOMLVVOLT=33", "TRF1_NOMZK=" + zk, "WIZ1_PROTMARGIN=" + margin});
    QSignalSpy problems(&wizard.calculator, &WizardCalculator::problemsChanged);
    wizard.calculator.calculate();
    QCOMPARE(wizard.calculator.problems().warnings(), warning.isEmpty() ? QStringList() : QStringList {warning});
    // A warning, not a problem: the write stays possible and the stage keeps its formula.
    QVERIFY(!wizard.calculator.writeBlocked());
    QCOMPARE(problems.count(), 1);
    QCOMPARE(problems.at(0).at(0).toStringList(), wizard.calculator.problems().shown());
}
