#include "testpaths.h"
#include "genwiztest.h"
#include "wizard/wizardnumber.h"

#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using genwiztest::GenWizard;

namespace {

using Params = QMap<QString, WizardParam>;

// The results one run hands over, in order, as "NAME=text".
QStringList emissions(const QSignalSpy &spy)
{
    QStringList list;
    for (const QList<QVariant> &args : spy)
        list << args.at(0).toString() + '=' + args.at(1).toString();
    return list;
}

// The values of the map that are not numbers a relay could take.
QStringList badTexts(const Params &params)
{
    QStringList bad;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString v = it->value.toLower();
        if (v.contains(QLatin1String("nan")) || v.contains(QLatin1String("inf")))
            bad << it.key() + '=' + it->value;
    }
    return bad;
}

} // namespace

class tst_GenWizCalculator : public QObject
{
    Q_OBJECT

private slots:
    // ---- The built-in tables ----

    void tablesLoad()
    {
        WizardModel model;
        QString error;
        // Every row of the text table names a parameter of the value table: loading says nothing.
        static QStringList said;
        said.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { said << text; });
        const bool loaded = loadGenWizTables(model, &error);
        qInstallMessageHandler(previous);
        QVERIFY2(loaded, qPrintable(error));
        QVERIFY2(said.isEmpty(), qPrintable(said.join('\n')));
        const Params &params = *model.parameters();
        QCOMPARE(params.size(), 137);
        QVERIFY(!params.contains(QStringLiteral("WIZ2_GZK")));
        // The last line has no line end and is still a record.
        const WizardParam &slope = params[QStringLiteral("WIZ2_SLOPE1")];
        QCOMPARE(slope.format, QStringLiteral("%0.2f"));
        QCOMPARE(slope.max, QStringLiteral("1000000.00"));
        QCOMPARE(slope.access, 1);
        for (const char *name : {"M1CT1_L2_POL", "M1CT1_L3_POL", "M2CT1_L2_POL", "M2CT1_L3_POL"})
            QCOMPARE(params[QLatin1String(name)].options, QStringList {QString()});
        QCOMPARE(params[QStringLiteral("M1CT1_L1_POL")].options,
            QStringList({"Towards load", "Towards generator star point"}));
        QCOMPARE(params[QStringLiteral("WIZ2_TGROUP")].options, QStringList({"1", "5", "7", "11"}));
        QCOMPARE(params[QStringLiteral("WIZ2_U0")].options, QStringList({"-", "U3", "U4"}));
        QCOMPARE(params[QStringLiteral("WIZ2_MEASMODE")].options.size(), 6);
        QCOMPARE(params[QStringLiteral("WIZ2_XREV")].min, QStringLiteral("-10000000.000"));
        // Both reactive power points of the under-excitation line lie below 0.
        QCOMPARE(params[QStringLiteral("WIZ2_UEX1_Q1")].min, QStringLiteral("-10000000.00"));
        QCOMPARE(params[QStringLiteral("WIZ2_UEX1_Q2")].min, QStringLiteral("-10000000.00"));
        QCOMPARE(params[QStringLiteral("WIZ2_UEX1_P1")].min, QStringLiteral("0.00"));
        QCOMPARE(params[QStringLiteral("WIZ2_UEX1_P2")].min, QStringLiteral("0.00"));
        QCOMPARE(params[QStringLiteral("WIZ2_ZS")].unit, QString::fromUtf8("\u03a9"));
        QCOMPARE(params[QStringLiteral("WIZ2_ZSA")].unit, QString::fromUtf8("\u00b0"));
        QCOMPARE(params[QStringLiteral("WIZ2_CTWTYPE")].options,
            QStringList({"Manually Set", QString::fromUtf8("Copper 75\u00b0C")}));
        QCOMPARE(params[QStringLiteral("WIZ2_RELRINT")].text, QStringLiteral("(This is hidden value)"));
        QCOMPARE(params[QStringLiteral("WIZ2_RELRINT")].unit, QString());
        QCOMPARE(params[QStringLiteral("M1VT1_U3_POL")].text, QStringLiteral("0"));
        QCOMPARE(params[QStringLiteral("WIZ2_TPRI13")].text, QStringLiteral(" "));
        // The breaker-failure and fuse-failure checks can be ticked; the thermal one is not the wizard's.
        QCOMPARE(params[QStringLiteral("WIZ2_FUSEFAIL60")].step, QStringLiteral("1"));
        QCOMPARE(params[QStringLiteral("WIZ2_BREAKER50BF")].max, QStringLiteral("1"));
        QCOMPARE(params[QStringLiteral("WIZ2_THERMAL49G")].max, QStringLiteral("0"));
        int readOnly = 0;
        for (const WizardParam &param : params) {
            QCOMPARE(param.value, param.defaultValue);
            QVERIFY2(param.access == 0 || param.access == 1, qPrintable(param.name));
            readOnly += param.access == 0 ? 1 : 0;
        }
        QCOMPARE(readOnly, 5); // the three bases, the synchronizer and the voltage connection

        // The files as built in: the value table plain ASCII without a last line end, the text table UTF-8
        // behind a byte-order mark.
        QFile values(GenWizResources::ParamTable);
        QVERIFY(values.open(QIODevice::ReadOnly));
        const QByteArray valueBytes = values.readAll();
        QVERIFY(!valueBytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!valueBytes.endsWith('\n'));
        QVERIFY(!valueBytes.contains('\r'));
        for (const char c : valueBytes)
            QVERIFY(uchar(c) < 0x80);
        QFile texts(GenWizResources::TextTable);
        QVERIFY(texts.open(QIODevice::ReadOnly));
        const QByteArray textBytes = texts.readAll();
        QVERIFY(textBytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!textBytes.contains("\nWIZ2_GZK\t"));
    }

    // ---- One run ----

    // What the run at construction hands over and what the model holds afterwards, with the tables'
    // defaults. The under-excitation points keep their signs; the differential slope is not computed with
    // CT2 on the LV side and keeps its table value.
    void defaults_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("emitted");
        QTest::addColumn<QString>("stored");
        const char *const rows[][3] = {
            {"WIZ2_MEASMODE", "5", "5"},
            {"WIZ2_XT", "", "0.1111"}, // kept while its influence is off
            {"WIZ2_TAP", "0", "0.00"},
            {"WIZ2_GMVAB", "161.2", "161.200"},
            {"WIZ2_TMVAB", "425", "425.000"},
            {"WIZ2_SMVAB", "100", "100.000"},
            {"WIZ2_GPF", "0.765509", "0.77"},
            {"WIZ2_XTGMVA", "0", "0.001"},
            {"WIZ2_XSGMVA", "0", "0.001"},
            {"WIZ2_UIM1_Z1", "2.36583", "2.366"},
            {"WIZ2_UIM2_Z2", "0.0943696", "0.094"}, // 161.2/425 x (19/20)^2 x 0.1111 x 2.4814 ohm
            {"WIZ2_XFWD", "0.0470379", "0.047"}, // 2.75 sin 85 x (19/145)^2 ohm
            {"WIZ2_XREV", "-1.38462", "-1.384"},
            {"WIZ2_RFWD", "1.28015", "1.28"},
            {"WIZ2_PSA", "89.8353", "89.835"},
            {"WIZ2_X5", "0", "0"},
            {"WIZ2_U0", "0", "0"},
            {"WIZ2_RPW1_PUKW", "3085", "3085"},
            {"WIZ2_RPW2_PUKW", "3085", "3085"},
            {"WIZ2_UEX1_Q1", "-66716.6", "-66716.6"}, // -(1/1.946 - 0.1) x 161.2 MVA
            {"WIZ2_UEX1_P1", "0.01", "0.01"},
            {"WIZ2_UEX1_Q2", "-21802.7", "-21802.7"}, // Q1 + 123.4 MW x tan 20
            {"WIZ2_UEX1_P2", "123400", "123400"},
            {"WIZ2_XEX1_X1", "1", "1"},
            {"WIZ2_XEX1_XQ1", "0.1395", "0.14"},
            {"WIZ2_XEX1_X2", "1.946", "1.946"},
            {"WIZ2_XEX1_XQ2", "0.1395", "0.14"},
            // 4653.5 A of the generator on the 500 A CT: 9.3069 xIn per Ig.
            {"WIZ2_CUB1_PU", "0.930689", "0.93"},
            {"WIZ2_CUB2_PU", "2.79207", "2.79"},
            {"WIZ2_NEF2_PU", "0", "0"},
            {"WIZ2_VOC1_PU", "4.78257", "4.78"},
            {"WIZ2_VOC2_PU", "13.9603", "13.96"},
            {"WIZ2_NOC1_PU", "13.9603", "13.96"},
            {"WIZ2_F1", "51", "51"},
            {"WIZ2_F2", "52", "52"},
            {"WIZ2_F3", "49", "49"},
            {"WIZ2_F4", "48", "48"},
            {"WIZ2_CTDIRECTION", "0", "0"},
            {"WIZ2_BASESENS", "16.3102", "16.31"},
            {"WIZ2_SLOPE1", "", "0.00"},
        };
        for (const auto &row : rows)
            QTest::newRow(row[0]) << row[0] << row[1] << row[2];
        // clang-format on
    }
    void defaults()
    {
        QFETCH(QString, name);
        QFETCH(QString, emitted);
        QFETCH(QString, stored);
        GenWizard wizard(false);
        QVERIFY2(wizard.loaded, qPrintable(wizard.error));
        QSignalSpy written(&wizard.calculator, &GenWizCalculator::writeValue);
        wizard.calculator.calculate();
        const QStringList out = emissions(written);
        // Every result once, in the steps' order; the slope is left alone.
        QCOMPARE(out.size(), 38);
        const QStringList own = out.filter(QRegularExpression('^' + name + '='));
        QCOMPARE(own, emitted.isEmpty() ? QStringList() : QStringList {name + '=' + emitted});
        QCOMPARE(wizard.value(name), stored);
        QCOMPARE(wizard.calculator.problems().messages(), QStringList());
        QVERIFY(!wizard.calculator.writeBlocked());
    }

    void resultsInStepOrder()
    {
        GenWizard wizard(false);
        QVERIFY(wizard.loaded);
        QSignalSpy written(&wizard.calculator, &GenWizCalculator::writeValue);
        wizard.apply("WIZ2_GENDIF=1;WIZ2_CT2=0", false);
        wizard.calculator.calculate();
        QStringList names;
        for (const QList<QVariant> &args : qAsConst(written))
            names << args.at(0).toString();
        const QStringList expected = {"WIZ2_MEASMODE", "WIZ2_GMVAB", "WIZ2_TMVAB", "WIZ2_SMVAB", "WIZ2_GPF",
            "WIZ2_XTGMVA", "WIZ2_XSGMVA", "WIZ2_UIM1_Z1", "WIZ2_UIM2_Z2", "WIZ2_XFWD", "WIZ2_XREV", "WIZ2_RFWD",
            "WIZ2_PSA", "WIZ2_X5", "WIZ2_U0", "WIZ2_RPW1_PUKW", "WIZ2_RPW2_PUKW", "WIZ2_UEX1_Q1", "WIZ2_UEX1_P1",
            "WIZ2_UEX1_Q2", "WIZ2_UEX1_P2", "WIZ2_XEX1_X1", "WIZ2_XEX1_XQ1", "WIZ2_XEX1_X2", "WIZ2_XEX1_XQ2",
            "WIZ2_CUB1_PU", "WIZ2_CUB2_PU", "WIZ2_NEF2_PU", "WIZ2_VOC1_PU", "WIZ2_VOC2_PU", "WIZ2_NOC1_PU", "WIZ2_F1",
            "WIZ2_F2", "WIZ2_F3", "WIZ2_F4", "WIZ2_SLOPE1", "WIZ2_CTDIRECTION", "WIZ2_BASESENS"};
        // The tap stays: the differential is on with CT2 on the HV side.
        QCOMPARE(names, expected);
    }

    // Input changes and the results they give. `oneRun`: the edits are stored first and one run follows
    // (as after reading a file); otherwise each edit triggers its run, as on the page.
    void cases_data()
    {
        // clang-format off
        QTest::addColumn<QString>("edits");
        QTest::addColumn<bool>("oneRun");
        QTest::addColumn<QString>("expected"); // "NAME=stored;..."
        QTest::newRow("synchronizer, U0+I0") << "WIZ2_SYNC=1;WIZ2_GNDMEAS=4" << false
            << "WIZ2_MEASMODE=1;WIZ2_U0=1";
        QTest::newRow("no synchronizer, U0") << "WIZ2_SYNC=0;WIZ2_GNDMEAS=3" << false
            << "WIZ2_MEASMODE=2;WIZ2_U0=2";
        QTest::newRow("synchronizer, U0") << "WIZ2_SYNC=1;WIZ2_GNDMEAS=3" << false << "WIZ2_MEASMODE=0;WIZ2_U0=1";
        QTest::newRow("no synchronizer, U0+I0") << "WIZ2_GNDMEAS=4" << false << "WIZ2_MEASMODE=3;WIZ2_U0=2";
        QTest::newRow("synchronizer, I0 CT") << "WIZ2_SYNC=1;WIZ2_GNDMEAS=1" << false
            << "WIZ2_MEASMODE=4;WIZ2_U0=0";
        QTest::newRow("synchronizer option 2") << "WIZ2_SYNC:=2;WIZ2_GNDMEAS=3" << false
            << "WIZ2_MEASMODE=0;WIZ2_U0=1";
        // The table's reactance of 0.1111 lies on its step of 0.0001: typed again it stays as it is.
        QTest::newRow("common transformer") << "WIZ2_TRAFO=1;WIZ2_TXENABLE=1" << true
            << "WIZ2_XTGMVA=0.038;WIZ2_XT=0.1111";
        QTest::newRow("common transformer, typed") << "WIZ2_TRAFO=1;WIZ2_TXENABLE=1;WIZ2_XT=0.1111" << false
            << "WIZ2_XTGMVA=0.038;WIZ2_XT=0.1111";
        // 2.75 ohm x (19/145)^2 over the 2.4814 ohm base.
        QTest::newRow("system reactance") << "WIZ2_SXENABLE=1" << false << "WIZ2_XSGMVA=0.019";
        QTest::newRow("system of 1000 MVA") << "WIZ2_SMVA=1000" << false
            << "WIZ2_SMVAB=500.000;WIZ2_SMVA=1000.000";
        QTest::newRow("no transformer") << "WIZ2_TRAFO=1;WIZ2_TXENABLE=1;WIZ2_GENDIF=1;WIZ2_CT2=0;WIZ2_XT=0.5;"
                                           "WIZ2_TAP=10;WIZ2_TRAFO=2" << false
            << "WIZ2_XT=0.5;WIZ2_TAP=0.00;WIZ2_XTGMVA=0.001;WIZ2_TXENABLE=0";
        QTest::newRow("typed power factor") << "WIZ2_GPF=0.5" << false << "WIZ2_GPF=0.77";
        // The Part's further case: turbo generator in advanced mode, solidly grounded with calculated I0,
        // a common transformer and the system both taken into account, the differential with CT2 on the
        // HV side. The earth-fault pickup is 6 % of the fault current in A over the phase CT's primary.
        QTest::newRow("further case") << "WIZ2_TRAFO=1;WIZ2_TXENABLE=1;WIZ2_SXENABLE=1;WIZ2_GENDIF=1;WIZ2_CT2=0;"
                                         "WIZ2_GENTYPE=1;WIZ2_SETMODE=1;WIZ2_GENGND=2;WIZ2_GNDMEAS=2" << true
            << "WIZ2_UIM2_Z2=0.094;WIZ2_XFWD=0.141;WIZ2_PSA=89.846;WIZ2_X5=0.189;WIZ2_CUB1_PU=0.93;"
               "WIZ2_CUB2_PU=2.51;WIZ2_NEF2_PU=2.878;WIZ2_SLOPE1=47.16;WIZ2_BASESENS=19.31;WIZ2_TAP=15.00";
        QTest::newRow("solidly grounded, I02 CT") << "WIZ2_GENGND=2;WIZ2_GNDMEAS=1" << false
            << "WIZ2_NEF2_PU=3.598"; // 23986.7 A / 16.67 / 400 A
        QTest::newRow("60 Hz") << "FREQS_NOMFREQ=60" << false << "WIZ2_F1=61.2;WIZ2_F2=62.2;WIZ2_F3=58.8;WIZ2_F4=57.8";
        QTest::newRow("gas turbine") << "WIZ2_PM=1" << false << "WIZ2_RPW1_PUKW=6170;WIZ2_RPW2_PUKW=6170";
        QTest::newRow("hydro") << "WIZ2_PM=2" << false << "WIZ2_RPW1_PUKW=123;WIZ2_RPW2_PUKW=123";
        QTest::newRow("steam") << "WIZ2_PM=3" << false << "WIZ2_RPW1_PUKW=309;WIZ2_RPW2_PUKW=309";
        QTest::newRow("advanced, 10 % motoring") << "WIZ2_SETMODE=1;WIZ2_GENMOT=10" << false
            << "WIZ2_RPW1_PUKW=6170;WIZ2_RPW2_PUKW=6170";
        QTest::newRow("NER on the I02 CT") << "WIZ2_GNDMEAS=1" << false << "WIZ2_NEF2_PU=0.002";
        QTest::newRow("NER, calculated I0") << "WIZ2_GNDMEAS=2;WIZ2_NER=100" << false << "WIZ2_NEF2_PU=0.012";
        QTest::newRow("ungrounded") << "WIZ2_GENGND=0;WIZ2_GNDMEAS=2" << false << "WIZ2_NEF2_PU=0";
        QTest::newRow("turbo, indirectly cooled") << "WIZ2_GENTYPE=1" << false << "WIZ2_CUB1_PU=1.02;WIZ2_CUB2_PU=2.79";
        QTest::newRow("turbo, directly cooled") << "WIZ2_GENTYPE=1;WIZ2_COOLING=1" << false
            << "WIZ2_CUB1_PU=0.84;WIZ2_CUB2_PU=2.23";
        QTest::newRow("directly cooled, 960 MVA") << "WIZ2_GENTYPE=1;WIZ2_COOLING=1;WIZ2_GMVA:=960" << true
            << "WIZ2_CUB1_PU=3.88;WIZ2_CUB2_PU=9.98";
        QTest::newRow("directly cooled, 1200 MVA") << "WIZ2_GENTYPE=1;WIZ2_COOLING=1;WIZ2_GMVA:=1200" << true
            << "WIZ2_CUB1_PU=4.85;WIZ2_CUB2_PU=12.47";
        QTest::newRow("directly cooled, 1201 MVA") << "WIZ2_GENTYPE=1;WIZ2_COOLING=1;WIZ2_GMVA:=1201" << true
            << "WIZ2_CUB1_PU=4.16;WIZ2_CUB2_PU=10.4";
        QTest::newRow("turbo, cooling option 5") << "WIZ2_GENTYPE=1;WIZ2_COOLING:=5" << true
            << "WIZ2_CUB1_PU=0.65;WIZ2_CUB2_PU=1.68";
        QTest::newRow("type option 3") << "WIZ2_GENTYPE:=3" << true << "WIZ2_CUB1_PU=0.65;WIZ2_CUB2_PU=1.68";
        QTest::newRow("CT2 on the LV side keeps the slope")
            << "WIZ2_GENDIF=1;WIZ2_CT2=1;WIZ2_SLOPE1=12.34" << false << "WIZ2_SLOPE1=12.34;WIZ2_BASESENS=16.31";
        QTest::newRow("opposite CT directions") << "M1CT1_L1_POL=0;M2CT1_L1_POL=1" << false << "WIZ2_CTDIRECTION=1";
        QTest::newRow("both towards the star point") << "M1CT1_L1_POL=1;M2CT1_L1_POL=1" << false
            << "WIZ2_CTDIRECTION=0";
        QTest::newRow("turbo reach") << "WIZ2_GENTYPE=1" << false << "WIZ2_UIM1_Z1=2.366";
        QTest::newRow("island") << "WIZ2_ISLAND=1" << false << "WIZ2_XFWD=0.047;WIZ2_PSA=89.835";
        // clang-format on
    }
    void cases()
    {
        QFETCH(QString, edits);
        QFETCH(bool, oneRun);
        QFETCH(QString, expected);
        GenWizard wizard(!oneRun);
        QVERIFY(wizard.loaded);
        wizard.apply(edits, !oneRun);
        if (oneRun)
            wizard.calculator.calculate();
        const QStringList pairs = expected.split(';');
        for (const QString &pair : pairs) {
            const QString name = pair.section('=', 0, 0);
            QCOMPARE(name + '=' + wizard.value(name), pair);
        }
        QCOMPARE(badTexts(*wizard.model.parameters()), QStringList());
    }

    // A 100 MVA, 85 MW, 13.8 kV generator (Xd 1.8, X'd 0.25) on a 5000 A CT, with a 100 MVA 132/13.8 kV
    // step-up transformer (XT 0.1) into a 132 kV grid of 6.22 ohm at 85 degrees. Worked by hand:
    //   Zb = 13.8^2 / 100 = 1.9044 ohm; Ig = 100 MVA / (sqrt 3 x 13.8 kV) = 4183.7 A, 0.83674 of the CT;
    //   Q< line: Q(0) = -(1/1.8 - 0.1) x 100 MVA = -45.556 Mvar, Q(85 MW) = Q(0) + 85 x tan 20 = -14.618 Mvar;
    //   I2> 0.1 Ig, I2>> 0.3 Ig, IV1 1/Xd Ig, IV2 and I> 1.5 Ig, all times 0.83674 for xIn;
    //   XT = 0.1 x 1.9044 = 0.19044 ohm; Xs = 6.22 sin 85 x (13.8/132)^2 = 0.067724 ohm; X' = -2 x 0.25 x Zb.
    // Typed with a decimal comma where the number has decimals, as a user with a German keyboard would.
    void referenceGenerator()
    {
        GenWizard wizard;
        QSignalSpy written(&wizard.calculator, &GenWizCalculator::writeValue);
        const char *const typed[][2] = {{"WIZ2_GMVA", "100"}, {"WIZ2_GMW", "85"}, {"WIZ2_GKV", "13,8"},
            {"WIZ2_XD1", "1,8"}, {"WIZ2_XD2", "0,25"}, {"M1CT1_PRI", "5000"}, {"WIZ2_TRAFO", "1"},
            {"WIZ2_TXENABLE", "1"}, {"WIZ2_TMVA", "100"}, {"WIZ2_TPRI13", "132"}, {"WIZ2_TSEC13", "13,8"},
            {"WIZ2_XT", "0,1"}, {"WIZ2_ZS", "6,22"}, {"WIZ2_ZSA", "85"}};
        for (const auto &entry : typed) {
            const QString number = WizardNumber::typedText(QLatin1String(entry[1]));
            QVERIFY2(!number.isEmpty(), entry[1]);
            wizard.edit(QLatin1String(entry[0]), number);
        }
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_GKV")), QStringLiteral("13.800"));
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_XD2")), QStringLiteral("0.25"));
        const struct
        {
            const char *name;
            double expected;
        } cases[] = {
            {"WIZ2_UEX1_Q1", -45555.6},
            {"WIZ2_UEX1_P1", 0.01},
            {"WIZ2_UEX1_Q2", -14618.1},
            {"WIZ2_UEX1_P2", 85000.0},
            {"WIZ2_CUB1_PU", 0.083674},
            {"WIZ2_CUB2_PU", 0.251022},
            {"WIZ2_VOC1_PU", 0.464855},
            {"WIZ2_VOC2_PU", 1.25511},
            {"WIZ2_NOC1_PU", 1.25511},
            {"WIZ2_UIM2_Z2", 0.19044},
            {"WIZ2_XFWD", 0.258164},
            {"WIZ2_XREV", -0.9522},
            {"WIZ2_X5", 0.38088},
        };
        QHash<QString, double> last;
        for (const QString &entry : emissions(written))
            last[entry.section('=', 0, 0)] = entry.section('=', 1).toDouble();
        for (const auto &c : cases) {
            const QString name = QLatin1String(c.name);
            QVERIFY2(last.contains(name), c.name);
            const double got = last.value(name);
            QVERIFY2(std::fabs(got - c.expected) <= 2e-4 * std::fabs(c.expected),
                qPrintable(QStringLiteral("%1: %2, by hand %3").arg(name).arg(got).arg(c.expected)));
        }
        // The Q< points lie on the line the chart draws.
        const double p2 = 85.0 / 100.0;
        QVERIFY(std::fabs(GenWizCalculator::underExcitationQ(p2, 1.8) * 100000.0 - (-14618.1)) < 0.5);
    }

    // The transformer's reactance survives its influence being switched off and on again.
    void reactanceKeptThroughTheSwitch()
    {
        GenWizard wizard;
        wizard.apply("WIZ2_TRAFO=1;WIZ2_TXENABLE=1;WIZ2_XT=0.19", true);
        const QString reach = wizard.value(QStringLiteral("WIZ2_UIM2_Z2"));
        wizard.apply("WIZ2_TXENABLE=0", true);
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_XT")), QStringLiteral("0.19"));
        wizard.apply("WIZ2_TXENABLE=1", true);
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_XT")), QStringLiteral("0.19"));
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_UIM2_Z2")), reach);
    }

    // The earth-fault pickup of a solidly grounded generator is worked from the fault current in A.
    void solidlyGroundedPickupInAmperes()
    {
        GenWizard wizard;
        QSignalSpy written(&wizard.calculator, &GenWizCalculator::writeValue);
        wizard.apply("WIZ2_GENGND=2;WIZ2_GNDMEAS=2", true);
        QVERIFY(emissions(written).contains(QStringLiteral("WIZ2_NEF2_PU=2.87842")));
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_NEF2_PU")), QStringLiteral("2.878"));
    }

    // ---- Problems ----

    void problems_data()
    {
        // clang-format off
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<bool>("blocksWrite");
        QTest::addColumn<int>("writes"); // results handed over by the last run
        QTest::newRow("defaults") << "" << QStringList() << false << 38;
        QTest::newRow("display base held at 500") << "WIZ2_SMVA=1000" << QStringList {
            "The system base (WIZ2_SMVAB) is 1000, outside the range of its field: it is stored as 500.000."} << false << 38;
        QTest::newRow("cosine beyond 1") << "WIZ2_ZS=20;WIZ2_XD2=0.001;WIZ2_ZSA:=30" << QStringList {
            "The pole-slip system angle (WIZ2_PSA) cannot be computed: the cosine argument 1.68339 lies outside "
            "-1 to 1."} << true << 37;
        QTest::newRow("cosine beyond 1, island") << "WIZ2_ISLAND=1;WIZ2_ZS=20;WIZ2_XD2=0.001;WIZ2_ZSA:=30"
            << QStringList {"The pole-slip system angle (WIZ2_PSA) cannot be computed: the cosine argument "
                            "1.68339 lies outside -1 to 1."} << false << 37;
        QTest::newRow("negative slope") << "WIZ2_GENDIF=1;WIZ2_CT2=0;WIZ2_TPRI13=400" << QStringList {
            "The differential slope 1 (WIZ2_SLOPE1) is -120, outside the range of its field: it is stored as 0.00."}
            << true << 38;
        QTest::newRow("tap at 100 %") << "WIZ2_GENDIF=1;WIZ2_CT2=0;WIZ2_TAP:=100" << QStringList {
            "The differential slope 1 (WIZ2_SLOPE1) cannot be computed: the tap setting (100.00 %) reaches "
            "100 %."} << true << 37;
        QTest::newRow("tap above 100 %") << "WIZ2_GENDIF=1;WIZ2_CT2=0;WIZ2_TAP:=150" << QStringList {
            "The differential slope 1 (WIZ2_SLOPE1) cannot be computed: the tap setting (150.00 %) reaches "
            "100 %."} << true << 37;
        QTest::newRow("zero rating") << "WIZ2_VSYS:=0;WIZ2_TPRI13:=0;WIZ2_ISLAND=1" << QStringList {
            "The pole-slip forward reactance (WIZ2_XFWD) cannot be computed: WIZ2_TPRI13 reads as 0.",
            "The pole-slip system angle (WIZ2_PSA) cannot be computed: WIZ2_TPRI13 reads as 0.",
            "The pole-slip transformer zone (WIZ2_X5) cannot be computed: WIZ2_TPRI13 reads as 0."} << false << 35;
        QTest::newRow("prime mover 7") << "WIZ2_PM:=7" << QStringList {
            "The reverse power stage 1 pickup (WIZ2_RPW1_PUKW) cannot be computed: the prime mover option 7 is "
            "none of the four the wizard knows.",
            "The reverse power stage 2 pickup (WIZ2_RPW2_PUKW) cannot be computed: the prime mover option 7 is "
            "none of the four the wizard knows."} << true << 36;
        QTest::newRow("result record missing") << "-WIZ2_PSA" << QStringList {
            "The pole-slip system angle (WIZ2_PSA) cannot be computed: the wizard's data have no such parameter to store it in."}
            << false << 37;
        QTest::newRow("power factor above 1") << "WIZ2_GMVA=100;WIZ2_GMW=123.4" << QStringList {
            "The power factor (WIZ2_GPF) is 1.234, outside the range of its field: it is stored as 1.00."} << false << 38;
        // clang-format on
    }
    void problems()
    {
        QFETCH(QString, edits);
        QFETCH(QStringList, problems);
        QFETCH(bool, blocksWrite);
        QFETCH(int, writes);
        GenWizard wizard;
        QVERIFY(wizard.loaded);
        const int size = wizard.model.parameters()->size();
        wizard.apply(edits, true);
        QSignalSpy written(&wizard.calculator, &GenWizCalculator::writeValue);
        QSignalSpy changed(&wizard.calculator, &GenWizCalculator::problemsChanged);
        wizard.calculator.calculate();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toStringList(), problems);
        QCOMPARE(wizard.calculator.problems().messages(), problems);
        QCOMPARE(wizard.calculator.writeBlocked(), blocksWrite);
        QCOMPARE(written.size(), writes);
        QCOMPARE(badTexts(*wizard.model.parameters()), QStringList());
        // Nothing was added to the map.
        QCOMPARE(wizard.model.parameters()->size(), size - (edits.startsWith('-') ? 1 : 0));
    }

    // A result that cannot be computed is not handed over: the model keeps the last value, and every
    // other result of the run is still handed over.
    void uncomputedResultKeepsItsLastValue()
    {
        GenWizard wizard;
        wizard.apply("WIZ2_ZS=20;WIZ2_XD2=0.001;WIZ2_ZSA:=30", true);
        // The last angle computed, with the system impedance at 85 degrees.
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_PSA")), QStringLiteral("85.053"));
        QSignalSpy written(&wizard.calculator, &GenWizCalculator::writeValue);
        wizard.calculator.calculate();
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_PSA")), QStringLiteral("85.053"));
        QVERIFY(emissions(written).filter(QStringLiteral("WIZ2_PSA=")).isEmpty());
        QVERIFY(emissions(written).contains(QStringLiteral("WIZ2_X5=0")));
    }

    // An input the map lacks reads as 0 and is never added; the results that need it are named and the
    // run goes on.
    void missingInput()
    {
        GenWizard wizard;
        wizard.model.parameters()->remove(QStringLiteral("WIZ2_GKV"));
        QSignalSpy written(&wizard.calculator, &GenWizCalculator::writeValue);
        wizard.calculator.calculate();
        QVERIFY(!wizard.model.parameters()->contains(QStringLiteral("WIZ2_GKV")));
        QCOMPARE(wizard.model.parameters()->size(), 136);
        QStringList named;
        for (const QString &problem : wizard.calculator.problems().messages()) {
            QVERIFY2(problem.endsWith(QLatin1String("cannot be computed: the wizard's data lack WIZ2_GKV.")),
                qPrintable(problem));
            named << problem.section('(', 1).section(')', 0, 0);
        }
        QCOMPARE(named,
            QStringList(
                {"WIZ2_UIM1_Z1", "WIZ2_UIM2_Z2", "WIZ2_XFWD", "WIZ2_XREV", "WIZ2_RFWD", "WIZ2_PSA", "WIZ2_X5",
                    "WIZ2_CUB1_PU", "WIZ2_CUB2_PU", "WIZ2_VOC1_PU", "WIZ2_VOC2_PU", "WIZ2_NOC1_PU"}));
        QCOMPARE(written.size(), 38 - 12);
        QVERIFY(wizard.calculator.writeBlocked());
        QCOMPARE(badTexts(*wizard.model.parameters()), QStringList());

        // Once the name is back, the problems are gone with the next run.
        QSignalSpy changed(&wizard.calculator, &GenWizCalculator::problemsChanged);
        (*wizard.model.parameters())[QStringLiteral("WIZ2_GKV")] = WizardParam {QStringLiteral("WIZ2_GKV"),
            QStringLiteral("%.3f"), QStringLiteral("0.100"), QStringLiteral("400.000"), QStringLiteral("0.001"),
            QStringLiteral("20.000"), QStringLiteral("20.000"), 1, QString(), QStringLiteral("kV"), QStringList()};
        wizard.calculator.calculate();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toStringList(), QStringList());
        QVERIFY(!wizard.calculator.writeBlocked());
    }

    // A run asked for while one is writing is done once more afterwards, never inside the first.
    void runAskedForDuringARun()
    {
        GenWizard wizard;
        int depth = 0;
        int deepest = 0;
        int asked = 0;
        QObject::connect(&wizard.calculator, &GenWizCalculator::writeValue, [&] {
            ++depth;
            deepest = qMax(deepest, depth);
            ++asked;
            wizard.calculator.calculate();
            --depth;
        });
        QSignalSpy changed(&wizard.calculator, &GenWizCalculator::problemsChanged);
        wizard.calculator.calculate();
        QCOMPARE(deepest, 1);
        QCOMPARE(asked, 2 * 38);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(wizard.value(QStringLiteral("WIZ2_PSA")), QStringLiteral("89.835"));
    }

    // A file at the edges of the tables (and with texts no page gives) opens, runs and leaves numbers only.
    void extremesFile()
    {
        GenWizard wizard;
        QObject::connect(&wizard.model, &WizardModel::fileOpened, &wizard.calculator, &GenWizCalculator::calculate);
        QSignalSpy changed(&wizard.calculator, &GenWizCalculator::problemsChanged);
        wizard.model.open(kxTestData("/genwizard/gen_extremes.kxgwz"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(badTexts(*wizard.model.parameters()), QStringList());
        // A generator of 1 kVA at 400 kV: reaches far beyond what the tables hold, each named with its limit.
        const QStringList problems = wizard.calculator.problems().messages();
        QCOMPARE(problems.size(), 7);
        QCOMPARE(problems
                     .filter(QRegularExpression(" is \\S+, outside the range of its field: it is stored as "
                                                "-?(1\\.00|1000000\\.000|10000000\\.000?)\\.$"))
                     .size(),
            7);
        QVERIFY(problems.first().startsWith("The power factor (WIZ2_GPF) is 500000, outside the range"));
        QVERIFY(wizard.calculator.writeBlocked());
    }

    void noMapNoRun()
    {
        GenWizCalculator calculator;
        QSignalSpy written(&calculator, &GenWizCalculator::writeValue);
        QSignalSpy changed(&calculator, &GenWizCalculator::problemsChanged);
        calculator.calculate();
        QCOMPARE(written.size(), 0);
        QCOMPARE(changed.size(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_GenWizCalculator)
#include "tst_genwizcalculator.moc"
