/*
 * Checks rowVisible(), which decides from a parameter's rule and the cached values of other
 * parameters whether its row is shown. A rule is a list of terms split at semicolons: comparisons
 * of a handle with a number, and the joiners AND and OR. relay() writes the rules into small
 * description files and loads them into a new host; the test then sets the values of A and B and
 * asks for the target's handle.
 */
#include "pagestest.h"

#include "pages/rowcondition.h"
#include "base/appglobals.h"

#include <QTemporaryDir>
#include <QtTest>

using pagestest::FakeHost;

// A relay of parameters A (handle 1), B (2) and C (3) and one TARGET per condition of the table
// (handles 10 on), each with its own rule.
class tst_RowCondition : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHost> m_host;
    QStringList m_rules;

    // Rule number i goes to TARGET_i with handle 10 + i and is tied to it by the tag VR followed
    // by i + 1: the first rule belongs to handle 10 and VR1.
    void relay(const QStringList &rules)
    {
        QByteArray parameters = "A|1|-|-|INT32|0|0|10|1|RW|CONFIG|-|-|-|0|-|1\n"
                                "B|2|-|-|INT32|0|0|10|1|RW|CONFIG|-|-|-|0|-|1\n"
                                "C|3|-|-|FLOAT|0|0|10|0.1|RW|CONFIG|-|%.1f|-|0|-|1\n"
                                "PLAIN|4|-|-|INT32|0|0|10|1|RW|CONFIG|-|-|-|0|-|1\n";
        QByteArray visibility;
        QByteArray values = "HEADER 0\nA 0\nB 0\nC 0.0\nPLAIN 0\n";
        for (int i = 0; i < rules.size(); ++i) {
            parameters += "TARGET_" + QByteArray::number(i) + '|' + QByteArray::number(10 + i)
                          + "|-|-|INT32|0|0|10|1|RW|CONFIG|-|-|-|0|VR" + QByteArray::number(i + 1) + "|1\n";
            visibility += "VR" + QByteArray::number(i + 1) + '\t' + rules.at(i).toUtf8() + '\n';
        }
        // Handles 5 to 9 are no parameters: the values file lists 0 to 4 and the targets after them.
        QVERIFY(pagestest::writeAll(m_dir.filePath("parameters.txt"), parameters));
        QVERIFY(pagestest::writeAll(m_dir.filePath("visibility.txt"), visibility));
        QVERIFY(pagestest::writeAll(m_dir.filePath("values.txt"), values));
        m_host = std::make_unique<FakeHost>();
        QCOMPARE(m_host->db->loadVisibility(m_dir.filePath("visibility.txt")), 0);
        QCOMPARE(m_host->db->loadParameterFile(m_dir.filePath("parameters.txt")), 0);
        // loadValues() takes no path, so the work directory has to point to the folder of
        // values.txt beforehand.
        setWorkDirectory(m_dir.path());
        QVERIFY(m_host->loadValues());
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void conditions_data()
    {
        // clang-format off
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("visible");
        QTest::newRow("equal") << "1==1" << "1" << "0" << true;
        QTest::newRow("1.0 is no whole number") << "1==1" << "1.0" << "0" << false;
        QTest::newRow("not equal") << "1!=0" << "0" << "0" << false;
        QTest::newRow("less or equal") << "1<=3" << "3" << "0" << true;
        QTest::newRow("greater or equal") << "1>=2" << "1" << "0" << false;
        QTest::newRow("AND both") << "1>=2;AND;2!=0" << "2" << "1" << true;
        QTest::newRow("AND one") << "1>=2;AND;2!=0" << "2" << "0" << false;
        QTest::newRow("OR one") << "1>=2;OR;2!=0" << "0" << "1" << true;
        QTest::newRow("OR none") << "1>=2;OR;2!=0" << "0" << "0" << false;
        QTest::newRow("no joiner: first only") << "1==1;2==1" << "1" << "0" << true;
        QTest::newRow("no joiner: first only, false") << "1==1;2==1" << "0" << "1" << false;
        // Joiners are matched to comparisons by their order and not by their place: the trailing
        // AND links the two comparisons before it. A is 1 and B is 0, so true AND false hides the
        // row.
        QTest::newRow("joiners by position") << "1==1;2==1;AND" << "1" << "0" << false;
        // Read from the left this is (true OR false) AND false, which is false. With AND binding
        // tighter it would be true OR (false AND false), and the row would show.
        QTest::newRow("left to right, no precedence") << "1==1;OR;2==1;AND;2==2" << "1" << "0" << false;
        // Both comparisons are false here, yet the row shows: a term that is neither a comparison
        // nor a joiner leaves the row visible. The spaced AND below behaves alike.
        QTest::newRow("XOR is no joiner") << "1==1;XOR;2==1" << "0" << "0" << true;
        QTest::newRow("AND alone") << "AND" << "0" << "0" << true;
        QTest::newRow("no operator") << "1<>1" << "0" << "0" << true;
        // The number behind the last operator counts: A is compared with 2, so A = 2 shows the row
        // and A = 1 hides it.
        QTest::newRow("operator twice") << "1==1==2" << "2" << "0" << true;
        QTest::newRow("operator twice, handle 1") << "1==1==2" << "1" << "0" << false;
        QTest::newRow("spaced AND is no joiner") << "1==1; AND ;2==1" << "0" << "0" << true;
        QTest::newRow("empty terms skipped") << "1==1;;AND;;2==1" << "1" << "1" << true;
        QTest::newRow("white space simplified") << "  1==1;AND;2==1  " << "1" << "1" << true;
        // Handle 7 is no parameter: the previous comparison's value stands in (1 here).
        QTest::newRow("no value: previous value") << "1==1;AND;7==1" << "1" << "0" << true;
        // With no comparison before it, the value that stands in starts at 0. A is 1 here, so it
        // cannot have come from A.
        QTest::newRow("no value first: 0") << "7==0" << "1" << "0" << true;
        // clang-format on
    }
    void conditions()
    {
        QFETCH(QString, rule);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, visible);
        relay({rule});
        m_host->cache->writeValue(1, a);
        m_host->cache->writeValue(2, b);
        QCOMPARE(rowVisible(m_host.get(), 10), visible);
    }

    void noConditionIsVisible()
    {
        // A is 0 in the values file, so this rule hides handle 10. That check shows that the
        // visible results around it do not come from a function that answers true to everything.
        relay({"1==5"});
        QVERIFY(rowVisible(m_host.get(), 4));    // no rule
        QVERIFY(rowVisible(m_host.get(), 0));    // no parameter
        QVERIFY(rowVisible(m_host.get(), 900));  // above the highest handle
        QVERIFY(!rowVisible(m_host.get(), 10));
        // Without a host there are no values to compare, so even the handle hidden just above
        // counts as visible.
        QVERIFY(rowVisible(nullptr, 10));
    }
};

// No widget is involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_RowCondition)
#include "tst_rowcondition.moc"
