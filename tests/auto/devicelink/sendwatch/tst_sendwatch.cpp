#include "devicelink/sendwatch.h"

#include <QtTest>

// A reading of the bytes the socket still holds for the relay: at `at` ms, `queued` bytes (-1: the
// socket cannot tell).
struct Reading
{
    qint64 at;
    qint64 queued;
};
Q_DECLARE_METATYPE(QList<Reading>)

class tst_SendWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerDue_data();
    void answerDue();
    void aNewSendForgetsTheLast();
};

void tst_SendWatch::answerDue_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QList<Reading>>("readings");
    QTest::addColumn<QList<bool>>("moved");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("due");

    const qint64 idle = 3000;
    QTest::newRow("bytes still leaving") << qint64(10000) << QList<Reading> {{0, 9000}, {500, 8000}, {1000, 7000}}
                                         << QList<bool> {false, true, true} << 2000.0 << 1000 + idle;
    QTest::newRow("stopped while bytes wait here")
        << qint64(10000) << QList<Reading> {{0, 9000}, {500, 8000}, {1000, 8000}, {1500, 8000}}
        << QList<bool> {false, true, false, false} << 0.0 << 500 + idle;
    // 20,000 bytes at the 2,000 bytes a second the link showed reach the relay 10 s after the start,
    // 4 s after the last of them left here.
    QTest::newRow("all left, still on their way at the link's rate")
        << qint64(20000) << QList<Reading> {{0, 12000}, {2000, 8000}, {4000, 4000}, {6000, 0}, {6500, 0}}
        << QList<bool> {false, true, true, true, false} << 2000.0 << 10000 + idle;
    QTest::newRow("a fast link: due from its last move")
        << qint64(36000) << QList<Reading> {{0, 30000}, {100, 20000}, {200, 10000}, {300, 0}}
        << QList<bool> {false, true, true, true} << 100000.0 << 360 + idle;
    // Everything was taken at once: the link showed no rate, and nothing says the bytes are still on
    // their way.
    QTest::newRow("all taken at once") << qint64(20000) << QList<Reading> {{50, 0}, {550, 0}}
                                       << QList<bool> {false, false} << 0.0 << 50 + idle;
    QTest::newRow("one move shows no rate") << qint64(20000) << QList<Reading> {{0, 5000}, {1000, 0}}
                                            << QList<bool> {false, true} << 0.0 << 1000 + idle;
    QTest::newRow("a socket that cannot tell") << qint64(20000) << QList<Reading> {{100, -1}, {600, -1}}
                                               << QList<bool> {false, false} << 0.0 << 0 + idle;
    // Bytes put into the queue by something else are no move of the link.
    QTest::newRow("a queue that grows") << qint64(20000) << QList<Reading> {{0, 5000}, {500, 6000}, {1000, 6000}}
                                        << QList<bool> {false, false, false} << 0.0 << 0 + idle;
}

void tst_SendWatch::answerDue()
{
    QFETCH(qint64, bytes);
    QFETCH(QList<Reading>, readings);
    QFETCH(QList<bool>, moved);
    QFETCH(double, rate);
    QFETCH(qint64, due);
    SendWatch watch;
    QVERIFY(!watch.isStarted());
    watch.start(0, bytes);
    QVERIFY(watch.isStarted());
    QList<bool> seen;
    for (const Reading &r : readings)
        seen << watch.take(r.at, r.queued);
    QCOMPARE(seen, moved);
    QCOMPARE(watch.rate(), rate);
    QCOMPARE(watch.answerDue(3000), due);
}

void tst_SendWatch::aNewSendForgetsTheLast()
{
    SendWatch watch;
    watch.start(0, 20000);
    for (const Reading &r : QList<Reading> {{0, 12000}, {2000, 8000}, {4000, 0}})
        watch.take(r.at, r.queued);
    QVERIFY(watch.rate() > 0);
    watch.start(10000, 1000);
    QCOMPARE(watch.rate(), 0.0);
    QVERIFY(!watch.take(10000, 0));
    QCOMPARE(watch.answerDue(500), qint64(10500));
    // The end request's bytes count with the send's.
    watch.addBytes(76);
    QCOMPARE(watch.answerDue(500), qint64(10500));
}

QTEST_GUILESS_MAIN(tst_SendWatch)
#include "tst_sendwatch.moc"
