// The restore's copy of the package's values: the relay mode kept apart.

#include "settingsfile/restorevalues.h"

#include <QtTest>

#include <sys/resource.h>

class tst_RestoreValues : public QObject
{
    Q_OBJECT

private slots:
    void copies_data()
    {
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("mode");
        QTest::newRow("mode in the middle")
            << QByteArray("CRC 5\nRELE_MODE 3\nI_SET 1.5\n") << QByteArray("CRC 5\nI_SET 1.5\n") << true << "3";
        QTest::newRow("no mode") << QByteArray("CRC 5\nI_SET 1.5\n") << QByteArray("CRC 5\nI_SET 1.5\n") << false << "";
        QTest::newRow("no final line feed, carriage returns")
            << QByteArray("CRC 5\r\nRELE_MODE 1\r\nI_SET 2") << QByteArray("CRC 5\nI_SET 2\n") << true << "1";
        QTest::newRow("the last of two") << QByteArray("RELE_MODE 1\nRELE_MODE  0 \n") << QByteArray() << true << "0";
        QTest::newRow("a mode line without value")
            << QByteArray("RELE_MODE\nX 1\n") << QByteArray("X 1\n") << false << "";
        QTest::newRow("a name that begins like it")
            << QByteArray("RELE_MODE_LOCK 1\nRELE_MODE 2\n") << QByteArray("RELE_MODE_LOCK 1\n") << true << "2";
        QTest::newRow("case-sensitive") << QByteArray("rele_mode 3\n") << QByteArray("rele_mode 3\n") << false << "";
        QTest::newRow("indented lines are kept")
            << QByteArray(" RELE_MODE 3\n") << QByteArray(" RELE_MODE 3\n") << false << "";
        QTest::newRow("empty lines kept") << QByteArray("A 1\n\nB 2\n") << QByteArray("A 1\n\nB 2\n") << false << "";
        QTest::newRow("a mode with control characters")
            << QByteArray("RELE_MODE 3\r\0\0\nA 1\n", 19) << QByteArray("A 1\n") << false << "";
        QTest::newRow("empty") << QByteArray() << QByteArray() << false << "";
    }
    void copies()
    {
        QFETCH(QByteArray, values);
        QFETCH(QByteArray, copy);
        QFETCH(bool, found);
        QFETCH(QString, mode);
        QString gotMode;
        bool gotFound = true;
        QCOMPARE(RestoreValues::withoutRelayMode(values, &gotMode, &gotFound), copy);
        QCOMPARE(gotFound, found);
        QCOMPARE(gotMode, mode);
    }

    // A values file of short lines is copied line by line: the copy's memory stays near the input's
    // and the copy's own size (32 MB of two-byte lines took 968 MB with a list of all lines).
    void shortLinesCopiedWithoutAList()
    {
        const QByteArray values = QByteArray("x\n").repeated(16 * 1000 * 1000) + "RELE_MODE 2\n";
        rusage before {};
        QCOMPARE(getrusage(RUSAGE_SELF, &before), 0);
        QString mode;
        bool found = false;
        const QByteArray copy = RestoreValues::withoutRelayMode(values, &mode, &found);
        rusage after {};
        QCOMPARE(getrusage(RUSAGE_SELF, &after), 0);
        QCOMPARE(copy.size(), values.size() - 12);
        QVERIFY(found);
        QCOMPARE(mode, QStringLiteral("2"));
        // ru_maxrss is in kilobytes: the copy itself takes 32 MB.
        const long grown = after.ru_maxrss - before.ru_maxrss;
        QVERIFY2(grown < 150 * 1024, qPrintable(QString::number(grown)));
    }
};

QTEST_APPLESS_MAIN(tst_RestoreValues)
#include "tst_restorevalues.moc"
