// The restore's copy of the package's values: the relay mode kept apart.

#include "heldlines.h"
#include "settingsfile/restorevalues.h"

#include <QtTest>

// The table fixes which lines are dropped and which value is reported; the second test runs the
// same function on a line source with many lines and compares that with the byte-array form.
class tst_RestoreValues : public QObject
{
    Q_OBJECT

private slots:
    // A line whose first word is exactly RELE_MODE is left out of the copy, with or without a
    // usable value. Kept lines are written with a plain line feed.
    void copies_data()
    {
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("mode");
        QTest::newRow("mode in the middle")
            << QByteArray("CRC 5\nRELE_MODE 3\nI_SET 1.5\n") << QByteArray("CRC 5\nI_SET 1.5\n") << true << "3";
        QTest::newRow("no mode") << QByteArray("CRC 5\nI_SET 1.5\n") << QByteArray("CRC 5\nI_SET 1.5\n") << false << "";
        // The last line gains a line feed it did not have, and the carriage returns go, so the
        // copy can differ from the input in more than the mode line.
        QTest::newRow("no final line feed, carriage returns")
            << QByteArray("CRC 5\r\nRELE_MODE 1\r\nI_SET 2") << QByteArray("CRC 5\nI_SET 2\n") << true << "1";
        // Both mode lines are dropped and the later value wins, with the blanks around it cut: "
        // 0 " is reported as "0".
        QTest::newRow("the last of two") << QByteArray("RELE_MODE 1\nRELE_MODE  0 \n") << QByteArray() << true << "0";
        QTest::newRow("a mode line without value")
            << QByteArray("RELE_MODE\nX 1\n") << QByteArray("X 1\n") << false << "";
        QTest::newRow("a name that begins like it")
            << QByteArray("RELE_MODE_LOCK 1\nRELE_MODE 2\n") << QByteArray("RELE_MODE_LOCK 1\n") << true << "2";
        QTest::newRow("case-sensitive") << QByteArray("rele_mode 3\n") << QByteArray("rele_mode 3\n") << false << "";
        QTest::newRow("indented lines are kept")
            << QByteArray(" RELE_MODE 3\n") << QByteArray(" RELE_MODE 3\n") << false << "";
        QTest::newRow("empty lines kept") << QByteArray("A 1\n\nB 2\n") << QByteArray("A 1\n\nB 2\n") << false << "";
        // The length 19 is needed because of the zero bytes: 15 bytes for the mode line and 4 for
        // "A 1" with its line feed. The line is dropped, yet its value is not reported.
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
        // Starts as true so that a call that leaves the flag unwritten fails in the rows that
        // expect false.
        bool gotFound = true;
        QCOMPARE(RestoreValues::withoutRelayMode(values, &gotMode, &gotFound), copy);
        QCOMPARE(gotFound, found);
        QCOMPARE(gotMode, mode);
    }

    // A values file of short lines is copied line by line: a list of all lines of one took many times its
    // size (32 MB of two-byte lines, 968 MB). The copier keeps no line it has passed.
    void shortLinesCopiedWithoutAList()
    {
        // Must stay a multiple of ten, or the repeated block of ten digits below would not match
        // the copy.
        const int count = 200 * 1000;
        // Indexes 0 to 199999 give one digit each, and the last index, 200000, gives the mode
        // line.
        const auto lines = HeldByteLines::generated(count + 1, [count](qint64 i) {
            return i == count ? QByteArray("RELE_MODE 2") : QByteArray::number(i % 10);
        });
        QString mode;
        bool found = false;
        const QByteArray copy = RestoreValues::withoutRelayMode(lines->source(), &mode, &found);
        QCOMPARE(lines->given(), qint64(count + 1));
        QCOMPARE(lines->held(), qint64(0));
        QVERIFY(found);
        QCOMPARE(mode, QStringLiteral("2"));
        QCOMPARE(copy, QByteArray("0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n").repeated(count / 10));
        // The file's text is cut into the same lines.
        QString textMode;
        // The copy has no mode line any more, so adding one rebuilds the input as bytes, this time
        // with a carriage return that must not reach the mode.
        QCOMPARE(RestoreValues::withoutRelayMode(copy + "RELE_MODE 2\r\n", &textMode, &found), copy);
        QCOMPARE(textMode, mode);
    }
};

QTEST_APPLESS_MAIN(tst_RestoreValues)
#include "tst_restorevalues.moc"
