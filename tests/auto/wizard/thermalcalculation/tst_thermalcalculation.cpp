#include "../motortest.h"

#include "wizard/thermalcalculation.h"
#include "wizard/wizardmodel.h"

#include <QtTest>

namespace {

using Params = QMap<QString, WizardParam>;
using Changes = QList<QPair<QString, QString>>;

const QString NoTrip = QStringLiteral("The motor does not reach the trip level at this current.");

QString text(const ThermalCalculation::Result &result, const QString &name)
{
    for (const ThermalCalculation::Value &value : result.values) {
        if (value.name == name)
            return value.text;
    }
    return QStringLiteral("(not written)");
}

} // namespace

Q_DECLARE_METATYPE(Changes)

class tst_ThermalCalculation : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WizardModel> m_model;

    // Entered as the user would, then calculated and handed to the model as the window does.
    ThermalCalculation::Result run(const Changes &changes)
    {
        for (const auto &change : changes)
            m_model->updateValue(change.first, change.second);
        const ThermalCalculation::Result result = ThermalCalculation::calculate(*m_model->parameters());
        for (const ThermalCalculation::Value &value : result.values)
            m_model->updateValue(value.name, value.text);
        return result;
    }

    QString stored(const QString &name) { return m_model->parameters()->value(name).value; }

    // No calculated value may reach the model as "nan" or "inf", whatever the inputs.
    void verifyAllFinite()
    {
        const Params &params = *m_model->parameters();
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            const QString value = it->value.toLower();
            QVERIFY2(!value.contains(QLatin1String("nan")) && !value.contains(QLatin1String("inf")),
                qPrintable(it.key() + QLatin1String(" = ") + it->value));
        }
    }

private slots:
    void init()
    {
        QString error;
        m_model = motortest::motorModel(&error);
        QVERIFY2(m_model, qPrintable(error));
    }
    void cleanup() { m_model.reset(); }

    // The table's defaults are the worked example: 400 A into a motor of 244 A, CT1 300/5, class F.
    void workedExample_data()
    {
        QTest::addColumn<QString>("timeConstants");
        QTest::addColumn<QString>("trip");
        QTest::newRow("multiple") << "1"
                                  << "226.9";
        QTest::newRow("single") << "0"
                                << "245.718";
    }
    void workedExample()
    {
        QFETCH(QString, timeConstants);
        QFETCH(QString, trip);
        const auto result = run({{"TOLM1_TCONST", timeConstants}});
        QCOMPARE(result.problems, QStringList());
        QVERIFY(!result.sentValueAffected);
        QStringList names;
        QStringList texts;
        for (const ThermalCalculation::Value &value : result.values) {
            names << value.name;
            texts << value.text;
        }
        QCOMPARE(names, ThermalCalculation::resultNames());
        QCOMPARE(names,
            QStringList({"WIZ3_IC", "WIZ3_ICS", "WIZ3_SCALED_I", "WIZ3_I2_EFF", "WIZ3_AMBIENT", "WIZ3_IEM_CALC",
                "WIZ3_TM", "WIZ3_TMM", "WIZ3_TTRIP"}));
        QCOMPARE(texts, QStringList({"400", "6.66667", "1.63934", "0", "1", "1.63934", "40", "155", trip}));
        // As the model keeps them.
        QCOMPARE(stored("WIZ3_IC"), QStringLiteral("400.0"));
        QCOMPARE(stored("WIZ3_ICS"), QStringLiteral("6.67"));
        QCOMPARE(stored("WIZ3_IEM_CALC"), QStringLiteral("1.64"));
        QCOMPARE(stored("WIZ3_AMBIENT"), QStringLiteral("1.00"));
        QCOMPARE(stored("WIZ3_TM"), QStringLiteral("40"));
        QCOMPARE(stored("WIZ3_TTRIP"), trip == "226.9" ? QStringLiteral("226.9") : QStringLiteral("245.7"));
    }

    void ambientMultiplier_data()
    {
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("altitude");
        QTest::addColumn<QString>("multiplier");
        QTest::newRow("-20 C") << "-20"
                               << "0"
                               << "1.05";
        QTest::newRow("-15 C") << "-15"
                               << "0"
                               << "1.05";
        QTest::newRow("40 C") << "40"
                              << "0"
                              << "1";
        QTest::newRow("40 C, 1000 m") << "40"
                                      << "1000"
                                      << "1";
        QTest::newRow("50 C") << "50"
                              << "0"
                              << "0.9";
        QTest::newRow("60 C") << "60"
                              << "0"
                              << "0.8";
        QTest::newRow("40 C, 2500 m") << "40"
                                      << "2500"
                                      << "0.9";
    }
    void ambientMultiplier()
    {
        QFETCH(QString, temperature);
        QFETCH(QString, altitude);
        QFETCH(QString, multiplier);
        const auto result = run({{"WIZ3_AMBT", temperature}, {"WIZ3_MALT", altitude}});
        QCOMPARE(text(result, "WIZ3_AMBIENT"), multiplier);
        // The equivalent heating current follows it.
        QVERIFY(qAbs(text(result, "WIZ3_IEM_CALC").toDouble() * multiplier.toDouble() - 1.63934) < 1e-4);
    }

    // Times to trip worked by hand from the curves (double precision there, so compared to 1e-5).
    void tripTime_data()
    {
        QTest::addColumn<Changes>("changes");
        QTest::addColumn<double>("seconds");
        QTest::newRow("single ignores the hot curve")
            << Changes {{"TOLM1_TCONST", "0"}, {"WIZ3_HOTTAU", "20"}, {"MST1_THOT", "50"}} << 245.717663;
        QTest::newRow("already hot: the hot curve from the start level")
            << Changes {{"WIZ3_THERMALCAP", "90"}} << 20.725748;
        QTest::newRow("IEM at the pick-up: no thermal time")
            << Changes {{"WIZ3_INJECTED_I", "105"}, {"MST1_INPRI", "100"}} << 0.0;
        QTest::newRow("IEM at the pick-up: a water-cooled time")
            << Changes {{"WIZ3_INJECTED_I", "105"}, {"MST1_INPRI", "100"}, {"WIZ3_CURVESEL", "1"}} << 1331.610436;
        QTest::newRow("IEM at Imin, adaptation, single") << Changes {{"WIZ3_INJECTED_I", "410"}, {"MST1_INPRI", "100"},
            {"MST1_CURIN", "1"}, {"TOLM1_TCONST", "0"}} << 0.0;
        QTest::newRow("IEM at Imin, adaptation, multiple: the hot part")
            << Changes {{"WIZ3_INJECTED_I", "410"}, {"MST1_INPRI", "100"}, {"MST1_CURIN", "1"}} << 1.713266;
        QTest::newRow("above Imin, adaptation, multiple: cold and hot stall")
            << Changes {{"WIZ3_INJECTED_I", "500"}, {"MST1_INPRI", "100"}, {"MST1_CURIN", "1"}} << 6.912;
        QTest::newRow("below Imin, adaptation: the thermal time stands") << Changes {{"MST1_CURIN", "1"}} << 226.900281;
    }
    void tripTime()
    {
        QFETCH(Changes, changes);
        QFETCH(double, seconds);
        const auto result = run(changes);
        QCOMPARE(result.problems, QStringList());
        bool ok = false;
        const double got = text(result, "WIZ3_TTRIP").toDouble(&ok);
        QVERIFY2(ok, qPrintable(text(result, "WIZ3_TTRIP")));
        QVERIFY2(qAbs(got - seconds) <= 1e-5 * qMax(1.0, seconds), qPrintable(QString::number(got, 'g', 9)));
    }

    void selectedCtInput()
    {
        const auto result = run({{"WIZ3_INPUTSEL", "2"}, {"M3CT1_PRI", "400"}, {"M3CT1_SEC", "1"}, {"M2CT1_PRI", "100"},
            {"M2CT1_SEC", "2"}});
        QCOMPARE(text(result, "WIZ3_ICS"), QStringLiteral("1"));
    }

    void insulationClassH()
    {
        const auto result = run({{"TOLM1_NEMACL", "3"}, {"WIZ3_THERMALCAP", "100"}});
        QCOMPARE(text(result, "WIZ3_TM"), QStringLiteral("180"));
        QCOMPARE(text(result, "WIZ3_TMM"), QStringLiteral("180"));
    }

    // Where the steady thermal level stays at or below the trip level the motor never trips: the time's
    // upper limit is written and the reason is named, not "nan" and not a negative time.
    void noTrip_data()
    {
        QTest::addColumn<Changes>("changes");
        const Changes belowK = {{"WIZ3_INJECTED_I", "268"}, {"MST1_KSF", "1.20"}};
        QTest::newRow("between pick-up and k, single")
            << (Changes(belowK) << qMakePair(QStringLiteral("TOLM1_TCONST"), QStringLiteral("0")));
        QTest::newRow("between pick-up and k, multiple") << belowK;
        // Started above the steady level: the logarithm's argument is positive but the time negative.
        QTest::newRow("cooling towards a steady level below the trip level")
            << Changes {{"MST1_KSF", "5.00"}, {"WIZ3_THERMALCAP", "50"}, {"TOLM1_TCONST", "0"}};
        QTest::newRow("water-cooled, IEM^B is 1")
            << Changes {{"WIZ3_CURVESEL", "1"}, {"TOLM1_IN", "1.00"}, {"WIZ3_INJECTED_I", "244"}};
        QTest::newRow("water-cooled, negative time")
            << Changes {{"WIZ3_CURVESEL", "1"}, {"TOLM1_IN", "0.50"}, {"WIZ3_INJECTED_I", "200"}};
    }
    void noTrip()
    {
        QFETCH(Changes, changes);
        const auto result = run(changes);
        QCOMPARE(result.problems, QStringList {NoTrip});
        QVERIFY(!result.sentValueAffected);
        QCOMPARE(text(result, "WIZ3_TTRIP"), QStringLiteral("100000.0"));
        QCOMPARE(stored("WIZ3_TTRIP"), QStringLiteral("100000.0"));
        QCOMPARE(result.values.size(), 9);
        verifyAllFinite();
    }

    // A value that is not finite is not handed to the model; the others still are.
    void notComputable_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no nominal current")
            << "MST1_INPRI" << QStringList {"WIZ3_SCALED_I", "WIZ3_I2_EFF", "WIZ3_IEM_CALC", "WIZ3_TTRIP"}
            << "the nominal current is 0.";
        QTest::newRow("no CT primary") << "M1CT1_PRI" << QStringList {"WIZ3_ICS"} << "the primary rating of CT1 is 0.";
    }
    void notComputable()
    {
        QFETCH(QString, removed);
        QFETCH(QStringList, missing);
        QFETCH(QString, reason);
        Params &params = *m_model->parameters();
        const QMap<QString, QString> before = [&] {
            QMap<QString, QString> values;
            for (const QString &name : missing)
                values[name] = params.value(name).value;
            return values;
        }();
        params.remove(removed);
        const int size = params.size();
        const auto result = run({});
        QCOMPARE(params.size(), size); // read, never inserted
        QCOMPARE(result.values.size(), 9 - missing.size());
        QCOMPARE(result.problems.size(), missing.size());
        for (const ThermalCalculation::Value &value : result.values)
            QVERIFY2(!missing.contains(value.name), qPrintable(value.name));
        for (const QString &problem : result.problems) {
            QVERIFY2(problem.endsWith(QLatin1String(" cannot be computed: ") + reason), qPrintable(problem));
        }
        for (const QString &name : missing)
            QCOMPARE(stored(name), before.value(name));
        QVERIFY(!result.sentValueAffected);
        verifyAllFinite();
    }

    // Ambient multipliers out of the tables' reach, possible only in a map set by hand: one that is 0
    // leaves IEM and the time uncomputed; one below the lower limit is clamped, and the relay would get the
    // clamped one, so the report says a value the write-out sends is affected.
    void ambientOutOfReach()
    {
        Params &params = *m_model->parameters();
        params["WIZ3_MALT"].value = QStringLiteral("16000");
        auto result = run({});
        QCOMPARE(text(result, "WIZ3_AMBIENT"), QStringLiteral("0"));
        QCOMPARE(result.problems,
            QStringList({"IEM cannot be computed: the ambient multiplier is 0.",
                "Time to trip cannot be computed: the ambient multiplier is 0."}));
        QVERIFY(!result.sentValueAffected);
        verifyAllFinite();

        params["WIZ3_MALT"].value = QStringLiteral("31000");
        result = run({});
        QCOMPARE(text(result, "WIZ3_AMBIENT"), QStringLiteral("-1"));
        QCOMPARE(stored("WIZ3_AMBIENT"), QStringLiteral("0.00"));
        QVERIFY(result.sentValueAffected);
        QVERIFY2(
            result.problems.contains(
                "Ambient multiplier: the computed value -1 is below the lower limit 0.00, which is stored instead."),
            qPrintable(result.problems.join('\n')));
    }

    // Only a hand-edited file holds a class outside A, B, F and H: nothing is read past the class tables.
    void insulationClassOutsideTheTables_data()
    {
        QTest::addColumn<QString>("insulationClass");
        QTest::newRow("4") << "4";
        QTest::newRow("-1") << "-1";
        QTest::newRow("2147483647") << "2147483647";
    }
    void insulationClassOutsideTheTables()
    {
        QFETCH(QString, insulationClass);
        (*m_model->parameters())["TOLM1_NEMACL"].value = insulationClass;
        const auto result = run({});
        const QString why
            = QStringLiteral("the insulation class %1 is none of 0 (A), 1 (B), 2 (F) and 3 (H).").arg(insulationClass);
        QCOMPARE(result.problems,
            QStringList({"Machine temperature cannot be computed: " + why,
                "Class temperature limit cannot be computed: " + why}));
        QCOMPARE(text(result, "WIZ3_TM"), QStringLiteral("(not written)"));
        QCOMPARE(text(result, "WIZ3_TMM"), QStringLiteral("(not written)"));
        QCOMPARE(stored("WIZ3_TM"), QStringLiteral("40"));
        QCOMPARE(result.values.size(), 7);
        QCOMPARE(text(result, "WIZ3_TTRIP"), QStringLiteral("226.9"));
    }

    // A value the model clamps is named with what was computed.
    void clampedValue()
    {
        const auto result = run({{"WIZ3_THERMALCAP", "200"}});
        QCOMPARE(text(result, "WIZ3_TM"), QStringLiteral("270"));
        QCOMPARE(stored("WIZ3_TM"), QStringLiteral("250.00"));
        QVERIFY2(result.problems.contains(QStringLiteral(
                     "Machine temperature: the computed value 270 is above the upper limit 250.00, which is stored "
                     "instead.")),
            qPrintable(result.problems.join('\n')));
        QVERIFY(!result.sentValueAffected);
    }

    // Every run reads the map afresh; a missing input reads as 0 and nothing is added to the map.
    void emptyMap()
    {
        const Params empty;
        const auto result = ThermalCalculation::calculate(empty);
        for (const ThermalCalculation::Value &value : result.values) {
            QVERIFY2(!value.text.contains(QLatin1String("nan")) && !value.text.contains(QLatin1String("inf")),
                qPrintable(value.name + " " + value.text));
        }
        QCOMPARE(text(result, "WIZ3_IC"), QStringLiteral("0"));
        QVERIFY(!result.problems.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ThermalCalculation)
#include "tst_thermalcalculation.moc"
