#include "mimic450/contentkey.h"

#include <QtTest>

class tst_ContentKey : public QObject
{
    Q_OBJECT

private slots:
    void smallestFreeKey_data()
    {
        QTest::addColumn<QVector<quint32>>("used");
        QTest::addColumn<quint32>("key");
        QTest::newRow("empty") << QVector<quint32> {} << 1u;
        QTest::newRow("1 2 3") << QVector<quint32> {1, 2, 3} << 4u;
        QTest::newRow("2 3") << QVector<quint32> {2, 3} << 1u;
        QTest::newRow("1 3") << QVector<quint32> {1, 3} << 2u;
        QTest::newRow("unordered with 0") << QVector<quint32> {0, 4, 2, 1, 3} << 5u;
        QTest::newRow("twice") << QVector<quint32> {1, 1, 3} << 2u;
    }
    void smallestFreeKey()
    {
        QFETCH(QVector<quint32>, used);
        QFETCH(quint32, key);
        QVector<quint32> keys = used;
        QCOMPARE(nextFreeContentKey(keys), key);
        // The key is appended, and the rest is left as it was.
        QCOMPARE(keys, used + QVector<quint32> {key});
    }

    void keysOfNewRowsFollowEachOther()
    {
        QVector<quint32> keys;
        for (quint32 expected = 1; expected <= 5; ++expected)
            QCOMPARE(nextFreeContentKey(keys), expected);
        keys.removeAll(2);
        QCOMPARE(nextFreeContentKey(keys), 2u);
        QCOMPARE(nextFreeContentKey(keys), 6u);
    }
};

QTEST_GUILESS_MAIN(tst_ContentKey)
#include "tst_contentkey.moc"
