/*
 * Checks a table that maps parameter names to numeric handles. Names go in as UTF-8 bytes and are
 * looked up as a QString or as bytes, and 0 is the answer for a name the table does not hold. The
 * small tests cover replacement, unusual names and near misses; the last one fills a table in bulk
 * with prepare() and insertMany() and compares it with one filled by insert() alone.
 */
#include "paramdb/nametable.h"

#include <QtTest>

#include <vector>

class tst_NameTable : public QObject
{
    Q_OBJECT

private slots:
    void insertAndReplace()
    {
        NameTable t;
        t.insert("OV1_DELAYTYPE_1", 15, 7);
        QCOMPARE(t.value(QStringLiteral("OV1_DELAYTYPE_1")), 7u);
        QCOMPARE(t.value("OV1_DELAYTYPE_1", 15), 7u);
        t.insert("OV1_DELAYTYPE_1", 15, 9);
        QCOMPARE(t.value(QStringLiteral("OV1_DELAYTYPE_1")), 9u);
        QCOMPARE(t.size(), 1);
        QCOMPARE(t.value(QStringLiteral("OV1_DELAYTYPE_2")), 0u);
        QCOMPARE(t.value(QStringLiteral("OV1_DELAYTYPE_")), 0u);
        QCOMPARE(t.value(QString()), 0u);
    }

    void namesOfEveryKind_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("one letter") << QByteArray("A");
        QTest::newRow("31 letters") << QByteArray(31, 'X');
        QTest::newRow("32 letters") << QByteArray(32, 'Y');
        QTest::newRow("100 letters") << QByteArray(100, 'Z');
        QTest::newRow("Latin-1 letter") << QByteArray("TEMP_\xC3\xA4");
        QTest::newRow("Greek") << QByteArray("\xCE\x94_I");
        // The lone lead byte has no continuation byte, so QString::fromUtf8() puts U+FFFD in its
        // place; the text lookup must still meet the entry made from the raw bytes.
        QTest::newRow("broken UTF-8") << QByteArray("AB\xC3");
        QTest::newRow("empty") << QByteArray();
    }
    void namesOfEveryKind()
    {
        // Each name is found under its own spelling, as text and as bytes, whichever table holds it.
        QFETCH(QByteArray, utf8);
        NameTable t;
        t.insert("OTHER", 5, 1);
        t.insert(utf8.constData(), utf8.size(), 42);
        QCOMPARE(t.value(QString::fromUtf8(utf8)), 42u);
        QCOMPARE(t.value(utf8.constData(), utf8.size()), 42u);
        QCOMPARE(t.value(QStringLiteral("OTHER")), 1u);
        QCOMPARE(t.size(), 2);
        t.clear();
        QCOMPARE(t.value(QString::fromUtf8(utf8)), 0u);
        QCOMPARE(t.size(), 0);
    }

    void caseAndNearMisses()
    {
        NameTable t;
        t.insert("ABC", 3, 5);
        QCOMPARE(t.value(QStringLiteral("abc")), 0u);
        QCOMPARE(t.value(QStringLiteral("ABC ")), 0u);
        QCOMPARE(t.value(QStringLiteral("AB")), 0u);
        QCOMPARE(t.value(QString::fromUtf8("AB\xC3\x83")), 0u); // not ASCII, with an ASCII prefix
    }

    void manyNamesInOneGo()
    {
        // More names than one thread fills; later items of a name win, as entered one by one.
        const int count = 100000;
        std::vector<QByteArray> storage;
        storage.reserve(count);
        // Numbers repeat after 60000. PARAM_1 comes at i = 1 and again at i = 60001, so handle
        // 60002 must win; i = 0 and i = 60000 stay apart, since only 0 is divisible by 7 and gets
        // the non-ASCII ending.
        for (int i = 0; i < count; ++i)
            storage.push_back("PARAM_" + QByteArray::number(i % 60000) + (i % 7 == 0 ? "\xC3\xA9" : ""));
        NameTable t;
        std::vector<NameTable::Item> items(count);
        for (int i = 0; i < count; ++i) {
            t.prepare(storage[i].constData(), storage[i].size(), &items[i]);
            items[i].handle = db_param_handle_t(i + 1);
        }
        t.insertMany(items.data(), count);
        NameTable one;
        for (int i = 0; i < count; ++i)
            one.insert(storage[i].constData(), storage[i].size(), db_param_handle_t(i + 1));
        QCOMPARE(t.size(), one.size());
        for (int i = 0; i < count; ++i) {
            const QString name = QString::fromUtf8(storage[i]);
            QCOMPARE(t.value(name), one.value(name));
            // A repeated name answers with its later handle, i + 60001 when seen from the first of
            // the two, hence "at least" and not "equal".
            QVERIFY(t.value(name) >= db_param_handle_t(i + 1));
        }
    }
};

QTEST_GUILESS_MAIN(tst_NameTable)
#include "tst_nametable.moc"
