/*
 * Checks the WriteSteps helpers that prepare a write: which mimic files go and in what order,
 * which logic timer names a relay has, which value lines the changes give, whether those lines
 * touch the communication addresses, and how a time is split. The file tests work in temporary
 * folders. The others use a FakeHost, which needs its parameters loaded before its database is
 * read and its values loaded before entries are changed.
 */
#include "settingsfile/writesteps.h"

#include "pagestest.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_WriteSteps : public QObject
{
    Q_OBJECT

private slots:
    void mimicFilesInOrder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Written out of order, so the result can't simply follow creation. carousel.xml and
        // mimic6.kxmc must be left out of the list.
        for (const char *name : {"mimic3.kxmc", "carousel.xml", "mimic.kxmc", "mimic6.kxmc"})
            QVERIFY(pagestest::writeAll(dir.filePath(name), "x"));
        QCOMPARE(WriteSteps::mimicFiles(dir.path()), (QStringList {"mimic.kxmc", "mimic3.kxmc"}));
        QVERIFY(pagestest::writeAll(dir.filePath("mimic.xml"), "x"));
        // Once it exists, mimic.xml goes ahead of the .kxmc files.
        QCOMPARE(WriteSteps::mimicFiles(dir.path()), (QStringList {"mimic.xml", "mimic.kxmc", "mimic3.kxmc"}));
    }

    void logicTimerNames()
    {
        pagestest::FakeHost host;
        QVERIFY(host.loadRelay());
        // The high and low delay names of one index stand together, index by index, and the
        // counter triggers follow after all delays.
        QCOMPARE(WriteSteps::logicTimerNames(*host.db),
            (QStringList {"LOGIC_DLYHI_1", "LOGIC_DLYLO_1", "LOGIC_DLYHI_2", "LOGIC_DLYLO_2", "LOGIC_CNTRTRIGG_1"}));
    }

    void noDelaysWithoutTheFirstCounter()
    {
        // A relay whose delay counters start at 2 has none in a row from 1; its counters still count.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(pagestest::writeAll(dir.filePath("English.lan"), "TXT_1\tx\n"));
        // Each LOGIC_CNTRCNT_n row gives one LOGIC_CNTRTRIGG_n name. The single delay row has
        // index 2, so a search upwards from 1 ends at once.
        QVERIFY(pagestest::writeAll(dir.filePath("parameters.txt"),
            "LOGIC_DLYCNT_2|1|-|TXT_1|INT32|0|0|-1|-|-|-|-|-|-|0|-|0\n"
            "LOGIC_CNTRCNT_1|2|-|TXT_1|INT32|0|0|-1|-|-|-|-|-|-|0|-|0\n"
            "LOGIC_CNTRCNT_2|3|-|TXT_1|INT32|0|0|-1|-|-|-|-|-|-|0|-|0\n"));
        pagestest::FakeHost host;
        QVERIFY(host.loadParameters(dir.path()));
        QCOMPARE(WriteSteps::logicTimerNames(*host.db), (QStringList {"LOGIC_CNTRTRIGG_1", "LOGIC_CNTRTRIGG_2"}));
    }

    void changedValueLinesAreTheListedEntries()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The work directory is set and values.txt is in place before the host loads its values.
        setWorkDirectory(dir.path());
        QVERIFY(pagestest::copyFile(pagestest::relayDir() + "/values.txt", dir.filePath("values.txt")));
        pagestest::FakeHost host;
        QVERIFY(host.loadRelay());
        QVERIFY(host.loadValues());
        host.setValue("CT_PRI", "600");
        // Two words of the unit name change; its other words stay.
        host.setValue("UNIT_NAME_1", "FEEDER 22 LONG");
        // The same number in another spelling and a read-only entry are changes of the cache only.
        const int vt = int(host.h("VT_PRI"));
        host.cache->setCurrentValue(vt, host.cache->savedValues().at(vt) + "0");
        const int serial = int(host.h("SERIAL_NO"));
        host.cache->setCurrentValue(serial, "77");
        const QStringList listed = host.cache->getChanges();
        QCOMPARE(listed.size(), 2);
        QVERIFY(host.cache->getUnformattedChanges().size() > 3);
        const QStringList lines = WriteSteps::changedValueLines(*host.cache, *host.db, listed);
        // The name is cut into words of four characters: "FEED", "ER 2", "2 LO" and "NG" padded
        // with two zero bytes. The first gives no line. A space is written as \20 and a zero byte
        // as \00. CT_PRI was set first but comes last, so the lines don't follow the order of the
        // edits.
        QCOMPARE(lines,
            (QStringList {"UNIT_NAME_2 ER\\202", "UNIT_NAME_3 2\\20LO", "UNIT_NAME_4 NG\\00\\00", "CT_PRI 600"}));
    }

    void communicationAddresses_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("touches");
        QTest::newRow("gateway") << "NCOM1_GW_2 168." << true;
        QTest::newRow("ip") << "NCOM1_IP_1 10.0" << true;
        QTest::newRow("mask") << "NCOM1_NM_3 0\\00" << true;
        QTest::newRow("mac") << "NCOM1_MAC_1 02:4" << true;
        QTest::newRow("baud") << "NCOM1_BAUD 2" << false;
        // The names are matched with regard to case, so the lower-case spelling doesn't count.
        QTest::newRow("other case") << "ncom1_gw_1 1" << false;
    }
    void communicationAddresses()
    {
        QFETCH(QString, line);
        QFETCH(bool, touches);
        // The tested line comes second, so the search has to go past an entry that doesn't match.
        QCOMPARE(WriteSteps::touchesCommunication({"CT_PRI 600", line}), touches);
        QVERIFY(!WriteSteps::touchesCommunication({}));
    }

    void syncTimeParts()
    {
        quint32 secs = 0;
        quint32 msecs = 0;
        // The time is given in UTC, so the expected number doesn't depend on the machine's time
        // zone. The first part is whole seconds since 1970, the second the remaining milliseconds.
        WriteSteps::syncTimeParts(QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0, 250), Qt::UTC), &secs, &msecs);
        QCOMPARE(secs, quint32(1797336000));
        QCOMPARE(msecs, quint32(250));
    }
};

QTEST_MAIN(tst_WriteSteps)
#include "tst_writesteps.moc"
