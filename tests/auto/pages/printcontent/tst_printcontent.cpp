/*
 * Checks how PrintRows::collect() turns a list of parameter handles into the parallel lists of a
 * PrintContent: names, texts, printed values, raw values and units. init() gives each test a new
 * sample host; the test then writes raw text into its cache, collects, and compares whole lists,
 * so that a missing or extra line shows as well as a wrong value. With liveEdit set, the values
 * come from a fresh read of the host, whose answer the test lays down beforehand.
 */
#include "pagestest.h"

#include "pages/printcontent.h"
#include "pages/printrows.h"
#include "base/appglobals.h"

#include <QTemporaryDir>
#include <QtTest>

using pagestest::FakeHost;

class tst_PrintContent : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHost> m_host;

    db_param_handle_t h(const char *name) const { return m_host->h(name); }
    PrintContent collect(const QList<db_param_handle_t> &handles)
    {
        PrintContent content;
        PrintRows::collect(m_host.get(), handles, content);
        return content;
    }
    // One index addresses a line in all five lists, so a line without a name or unit must still
    // hold an empty string there. One list falling behind would shift the entries below it.
    static bool parallel(const PrintContent &c)
    {
        const int n = c.values.size();
        return c.names.size() == n && c.texts.size() == n && c.rawValues.size() == n && c.units.size() == n;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        m_host = pagestest::sampleHost(m_dir.path());
        QVERIFY(m_host);
    }

    void emptyRecord()
    {
        PrintContent c;
        QVERIFY(c.isEmpty());
        QVERIFY(c.title.isEmpty());
        c.title = "Group";
        QVERIFY(!c.isEmpty());
    }

    void rowsByFormat()
    {
        // Both raw texts differ from what is printed, 5 becoming 1 and 1.2 becoming 1.20, so a
        // mix-up of values and rawValues cannot pass unnoticed.
        m_host->cache->writeValue(h("DI1_STATE"), "5");
        m_host->cache->writeValue(h("OC1_PICKUP_1"), "1.2");
        const PrintContent c = collect({h("CT_PRI"), h("OC1_PICKUP_1"), h("DI1_STATE"), h("DR_RATE"), h("GOOSE_APPID"),
                                        h("CB_RECLAIM"), h("DEV_UPTIME"), h("DEV_CLOCK"), h("UNIT_NAME_1"),
                                        h("EVT_MASK_OC")});
        QVERIFY(parallel(c));
        QCOMPARE(c.names, QStringList({"CT_PRI", "OC1_PICKUP_1", "DI1_STATE", "DR_RATE", "GOOSE_APPID", "CB_RECLAIM",
                                       "DEV_UPTIME", "DEV_CLOCK", "UNIT_NAME_1", "EVT_MASK_OC"}));
        QCOMPARE(c.texts.first(), QString("Phase CT primary current"));
        QCOMPARE(c.units.first(), QString("A"));
        QCOMPARE(c.values, QStringList({"400", "1.20", "1", "32/cycle", "0x1000", "00:03:00.000", "26:03:04",
                                        "14/11/2023 22:13:20", "FEEDER", "4294967295"}));
        // The raw value keeps the text as read.
        QCOMPARE(c.rawValues.at(2), QString("5"));
        QCOMPARE(c.rawValues.at(1), QString("1.2"));
        QVERIFY(c.title.isEmpty());
    }

    void optionByKey_data()
    {
        // clang-format off
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("printed");
        // Keys 1, 2 and 4: the key, not the position, names the option.
        QTest::newRow("key 2") << "2" << "32/cycle";
        QTest::newRow("key 4") << "4" << "64/cycle";
        // A raw value that matches no key is printed as it stands, be it a number or not.
        QTest::newRow("not a key") << "3" << "3";
        QTest::newRow("not a number") << "x" << "x";
        // clang-format on
    }
    void optionByKey()
    {
        QFETCH(QString, value);
        QFETCH(QString, printed);
        m_host->cache->writeValue(h("DR_RATE"), value);
        QCOMPARE(collect({h("DR_RATE")}).values, QStringList({printed}));
    }

    void eventMasks()
    {
        // Bits 0 and 2: two lines, the second without name, text, unit and raw value.
        m_host->cache->writeValue(h("ARC_EVMASKL"), "5");
        // Bit 0 of this mask prints Sensor 17 light, while bit 0 of ARC_EVMASKL prints Sensor 1
        // light.
        m_host->cache->writeValue(h("ARC_EVMASKH"), "1");
        m_host->cache->writeValue(h("OC_EVMASKL"), "0");
        // OC_EVMASKH adds no line here, while OC_EVMASKL with 0 prints a dash. Five handles thus
        // give five lines: two from ARC_EVMASKL and one each from ARC_EVMASKH, OC_EVMASKL and
        // CT_PRI.
        const PrintContent c = collect({h("ARC_EVMASKL"), h("OC_EVMASKH"), h("ARC_EVMASKH"), h("OC_EVMASKL"),
                                        h("CT_PRI")});
        QVERIFY(parallel(c));
        QCOMPARE(c.values, QStringList({"Sensor 1 light", "Sensor 2 light", "Sensor 17 light", "-", "400"}));
        QCOMPARE(c.names, QStringList({"ARC_EVMASKL", "", "ARC_EVMASKH", "OC_EVMASKL", "CT_PRI"}));
        QCOMPARE(c.rawValues, QStringList({"5", "", "1", "0", "400"}));
        QCOMPARE(c.texts.at(1), QString());
    }

    void lowerCaseHex()
    {
        // The lower case format still gives upper case digits behind the prefix: 255 prints as
        // 0xFF.
        QCOMPARE(m_host->db->setDisplayFormat(h("GOOSE_APPID"), "%x"), 0);
        m_host->cache->writeValue(h("GOOSE_APPID"), "255");
        QCOMPARE(collect({h("GOOSE_APPID")}).values, QStringList({"0xFF"}));
    }

    void handlesWithoutParameterAddNoLine()
    {
        const PrintContent c = collect({h("CT_PRI"), 0, 70000, h("VT_PRI")});
        QVERIFY(parallel(c));
        QCOMPARE(c.names, QStringList({"CT_PRI", "VT_PRI"}));
        QCOMPARE(c.values, QStringList({"400", "20.0"}));
    }

    void liveEditReadsFresh()
    {
        m_host->liveEdit = true;
        // The answers belong to the handles by position once handle 0 has been left out: 450 goes
        // to CT_PRI and 2 to DR_RATE, which prints it as option 32/cycle.
        m_host->freshAnswer = {"450", "2"};
        const PrintContent c = collect({h("CT_PRI"), 0, h("DR_RATE")});
        QCOMPARE(m_host->freshReads, QList<QList<db_param_handle_t>>({{h("CT_PRI"), h("DR_RATE")}}));
        QCOMPARE(c.values, QStringList({"450", "32/cycle"}));
        QCOMPARE(c.rawValues, QStringList({"450", "2"}));
    }

    void failedFreshReadPrintsNothing()
    {
        m_host->liveEdit = true;
        // An empty answer keeps the lines but empties their values. The cached 400 of CT_PRI is
        // not used in its place, so nobody prints a stale setting as a fresh one.
        m_host->freshAnswer = {};
        const PrintContent c = collect({h("CT_PRI"), h("DR_PRETRIG"), h("ARC_EVMASKL"), h("OC_EVMASKH")});
        QVERIFY(parallel(c));
        QCOMPARE(c.names, QStringList({"CT_PRI", "DR_PRETRIG", "ARC_EVMASKL"}));
        QCOMPARE(c.values, QStringList({"", "", ""}));
        QCOMPARE(c.rawValues, QStringList({"", "", ""}));
    }
};

QTEST_MAIN(tst_PrintContent)
#include "tst_printcontent.moc"
