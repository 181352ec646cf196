// The relay-series rule and the editor actions of each series.

#include "settingsfile/relayseries.h"

#include <QtTest>

#include <optional>

// QFETCH and addColumn carry the series in a QVariant, which needs this declaration at global
// scope and ahead of its first use below.
Q_DECLARE_METATYPE(RelaySeries::Series)

class tst_RelaySeries : public QObject
{
    Q_OBJECT

private slots:
    // A validator that is present decides alone, and just the exact text "1" gives Series450.
    // Without one, the hardware text decides by having "45" somewhere in it.
    void seriesOf_data()
    {
        // A column of its own, because an empty validator and a missing one give different results
        // for the same hardware: "KX450-2B" is older with the empty one and 450 with none.
        QTest::addColumn<bool>("hasValidator");
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QString>("hardware");
        QTest::addColumn<RelaySeries::Series>("expected");
        const auto older = RelaySeries::OlderSeries;
        const auto s450 = RelaySeries::Series450;
        QTest::newRow("validator 1, digits") << true << "1"
                                             << "KX450-2B" << s450;
        QTest::newRow("validator 1, no digits") << true << "1"
                                                << "KX410-3A1B" << s450;
        QTest::newRow("validator 0, digits") << true << "0"
                                             << "KX450-2B" << older;
        QTest::newRow("validator 0, no digits") << true << "0"
                                                << "KX410-3A1B" << older;
        QTest::newRow("validator empty, digits") << true << ""
                                                 << "KX450-2B" << older;
        // The value is compared as text; read as a number, "01" would equal 1 and give the other
        // series.
        QTest::newRow("validator 01") << true << "01"
                                      << "KX410" << older;
        QTest::newRow("no validator, digits") << false << ""
                                              << "KX450-2B" << s450;
        QTest::newRow("no validator, digits later") << false << ""
                                                    << "X-045" << s450;
        QTest::newRow("no validator, no digits") << false << ""
                                                 << "KX410-3A1B" << older;
        // The 4 and the 5 must stand side by side; here an X parts them.
        QTest::newRow("no validator, split digits") << false << ""
                                                    << "K4X5" << older;
        QTest::newRow("no validator, nothing") << false << ""
                                               << "" << older;
    }
    void seriesOf()
    {
        QFETCH(bool, hasValidator);
        QFETCH(QString, validator);
        QFETCH(QString, hardware);
        QFETCH(RelaySeries::Series, expected);
        // The validator column is ignored when hasValidator is false, so the "" in those rows
        // never reaches seriesOf.
        const std::optional<QString> value = hasValidator ? std::optional<QString>(validator) : std::nullopt;
        QCOMPARE(RelaySeries::seriesOf(value, hardware), expected);
    }

    // The logic details matter for one action in one series: without them actionLogic_Editor is
    // hidden and disabled in the 450 series.
    void editorActions_data()
    {
        QTest::addColumn<RelaySeries::Series>("series");
        QTest::addColumn<bool>("logicDetails");
        // name:visible:enabling (E enable, D disable, K keep), sorted by name
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("450 with details")
            << RelaySeries::Series450 << true
            << QStringList({"action450_Carousel_Designer:1:E", "action450_Mimic_Editor:1:E",
                   "actionCarousel_Designer:0:D", "actionHMI_View:1:K", "actionLogic_Editor:1:E",
                   "actionLogic_Editor_2:1:E", "actionMimic_editor:0:D"});
        QTest::newRow("450 without details")
            << RelaySeries::Series450 << false
            << QStringList({"action450_Carousel_Designer:1:E", "action450_Mimic_Editor:1:E",
                   "actionCarousel_Designer:0:D", "actionHMI_View:1:K", "actionLogic_Editor:0:D",
                   "actionLogic_Editor_2:1:E", "actionMimic_editor:0:D"});
        // One list serves both rows, since the details change nothing for the older series.
        // Against the 450 list with details, the visibility of each action but actionLogic_Editor
        // is reversed.
        const QStringList older(
            {"action450_Carousel_Designer:0:D", "action450_Mimic_Editor:0:D", "actionCarousel_Designer:1:E",
                "actionHMI_View:0:K", "actionLogic_Editor:1:E", "actionLogic_Editor_2:0:D", "actionMimic_editor:1:E"});
        QTest::newRow("older with details") << RelaySeries::OlderSeries << true << older;
        QTest::newRow("older without details") << RelaySeries::OlderSeries << false << older;
    }
    void editorActions()
    {
        QFETCH(RelaySeries::Series, series);
        QFETCH(bool, logicDetails);
        QFETCH(QStringList, expected);
        QStringList states;
        // The whole list is turned into text, so a missing or additional action fails the
        // comparison just as a wrong state does.
        for (const RelaySeries::ActionState &s : RelaySeries::editorActions(series, logicDetails)) {
            const char *enabling = s.enabling == RelaySeries::Enable ? "E"
                : s.enabling == RelaySeries::Disable                 ? "D"
                                                                     : "K";
            states << QString("%1:%2:%3").arg(s.actionName).arg(int(s.visible)).arg(enabling);
        }
        // Sorting frees the test from the order editorActions returns. The expected lists must
        // therefore be written in QString order, by character code: "actionLogic_Editor:" comes
        // before "actionLogic_Editor_2" because a colon sorts before an underscore.
        states.sort();
        QCOMPARE(states, expected);
    }
};

QTEST_GUILESS_MAIN(tst_RelaySeries)
#include "tst_relayseries.moc"
