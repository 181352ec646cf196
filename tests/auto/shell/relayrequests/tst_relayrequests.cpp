// The table of relay requests the main window waits on, without a window: the link is a flag of
// the test, the device link's answers come from timers.

#include "shell/relayrequests.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace {

// Something that happens while a wait runs: an answer of the device link, or the link going.
struct Event
{
    int atMs = 0;
    bool dropsLink = false;
    bool succeeded = true;
    QString answer;
};

Event answer(int atMs, bool succeeded, const QString &text = QString())
{
    return Event {atMs, false, succeeded, text};
}

Event linkDrop(int atMs)
{
    return Event {atMs, true, false, QString()};
}

} // namespace

Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(QList<Event>)
Q_DECLARE_METATYPE(RelayRequests::Wait)

class tst_RelayRequests : public QObject
{
    Q_OBJECT

private slots:
    void waits_data();
    void waits();
    void kindsAreApart();
    void newLinkForgetsOwedAnswers();
    void waitingWhileTheWaitRuns();
    void marginExtendsTheRequestTimeout();
};

// The time-out of the waits that end on an event: so long that a wait which ran into it is told from one
// that ended on its event on any machine, however loaded.
constexpr int LongMs = 20000;

void tst_RelayRequests::waits_data()
{
    QTest::addColumn<bool>("earlierGaveUp"); // an earlier request of the kind timed out unanswered
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<RelayRequests::Wait>("end");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("answerText");

    using W = RelayRequests::Wait;
    QTest::newRow("done") << false << QList<Event> {answer(20, true, QStringLiteral("found.kxs"))} << LongMs << W::Done
                          << true << QStringLiteral("found.kxs");
    QTest::newRow("failed") << false << QList<Event> {answer(20, false)} << LongMs << W::Done << false << QString();
    QTest::newRow("time-out") << false << QList<Event> {} << 150 << W::TimedOut << false << QString();
    QTest::newRow("link dropped") << false << QList<Event> {linkDrop(20)} << LongMs << W::LinkDropped << false
                                  << QString();
    QTest::newRow("answered before the link went")
        << false << QList<Event> {answer(10, true, QStringLiteral("own")), linkDrop(10)} << LongMs << W::Done << true
        << QStringLiteral("own");
    // The earlier request's answer comes first and is not this request's.
    QTest::newRow("late answer after the wait gave up")
        << true << QList<Event> {answer(20, true, QStringLiteral("late"))} << 250 << W::TimedOut << false << QString();
    QTest::newRow("late answer, then the own answer")
        << true << QList<Event> {answer(20, false, QStringLiteral("late")), answer(60, true, QStringLiteral("own"))}
        << LongMs << W::Done << true << QStringLiteral("own");
}

void tst_RelayRequests::waits()
{
    QFETCH(bool, earlierGaveUp);
    QFETCH(QList<Event>, events);
    QFETCH(int, timeoutMs);
    QFETCH(RelayRequests::Wait, end);
    QFETCH(bool, succeeded);
    QFETCH(QString, answerText);

    bool linkUp = true;
    RelayRequests table([&linkUp] { return linkUp; });
    table.setWaitMargin(0);
    constexpr RelayRequests::Kind Kind = RelayRequests::FileFind;
    if (earlierGaveUp) {
        table.arm(Kind);
        QCOMPARE(table.waitFor(Kind, 0), RelayRequests::Wait::TimedOut);
    }
    table.arm(Kind);
    QCOMPARE(table.owedAnswers(Kind), quint64(earlierGaveUp ? 1 : 0));

    // Timers of this row only: they go with the context.
    QObject context;
    for (const Event &e : qAsConst(events)) {
        QTimer::singleShot(e.atMs, &context, [&table, &linkUp, e] {
            if (e.dropsLink)
                linkUp = false;
            else
                table.finish(Kind, e.succeeded, e.answer);
        });
    }
    QElapsedTimer clock;
    clock.start();
    // How the wait ended is told exactly; a wait that ran into its time-out says TimedOut.
    QCOMPARE(table.waitFor(Kind, timeoutMs), end);
    if (end == RelayRequests::Wait::TimedOut)
        QVERIFY(clock.elapsed() >= timeoutMs);
    QCOMPARE(table.isDone(Kind), end == RelayRequests::Wait::Done);
    QCOMPARE(table.succeeded(Kind), succeeded);
    QCOMPARE(table.answer(Kind), answerText);
    QVERIFY(!table.isWaiting(Kind));
}

void tst_RelayRequests::kindsAreApart()
{
    RelayRequests table([] { return true; });
    table.setWaitMargin(0);
    table.arm(RelayRequests::Mimic);
    table.arm(RelayRequests::Dnp);
    QObject context;
    QTimer::singleShot(10, &context, [&table] { table.finish(RelayRequests::Dnp, true); });
    QCOMPARE(table.waitFor(RelayRequests::Mimic, 150), RelayRequests::Wait::TimedOut);
    QVERIFY(table.isDone(RelayRequests::Dnp));
    // An answer that came in before the wait began ends it at once, whatever the link.
    RelayRequests offline([] { return false; });
    offline.arm(RelayRequests::Values);
    offline.finish(RelayRequests::Values, true);
    QCOMPARE(offline.waitFor(RelayRequests::Values, 60000), RelayRequests::Wait::Done);
    offline.arm(RelayRequests::Values);
    QCOMPARE(offline.waitFor(RelayRequests::Values, 60000), RelayRequests::Wait::LinkDropped);
}

void tst_RelayRequests::newLinkForgetsOwedAnswers()
{
    RelayRequests table([] { return true; });
    table.setWaitMargin(0);
    table.arm(RelayRequests::Logic);
    QCOMPARE(table.waitFor(RelayRequests::Logic, 0), RelayRequests::Wait::TimedOut);
    table.arm(RelayRequests::Logic);
    QCOMPARE(table.owedAnswers(RelayRequests::Logic), quint64(1));
    QCOMPARE(table.generation(RelayRequests::Logic), quint64(2));
    // The device link drops its queue with the link: the next answer is the new request's own.
    table.forgetOutstanding();
    QCOMPARE(table.owedAnswers(RelayRequests::Logic), quint64(0));
    table.finish(RelayRequests::Logic, true);
    QVERIFY(table.succeeded(RelayRequests::Logic));

    // A request given up as lost owes nothing either.
    table.arm(RelayRequests::FileTransfer);
    table.abandon(RelayRequests::FileTransfer);
    table.arm(RelayRequests::FileTransfer);
    table.finish(RelayRequests::FileTransfer, true);
    QVERIFY(table.succeeded(RelayRequests::FileTransfer));
}

void tst_RelayRequests::waitingWhileTheWaitRuns()
{
    RelayRequests table([] { return true; });
    table.setWaitMargin(0);
    table.arm(RelayRequests::RecordFile);
    bool seenWaiting = false;
    QObject context;
    QTimer::singleShot(10, &context, [&] {
        seenWaiting = table.isWaiting(RelayRequests::RecordFile);
        table.finish(RelayRequests::RecordFile, true);
    });
    QVERIFY(!table.isWaiting(RelayRequests::RecordFile));
    QVERIFY(table.waitForAnswer(RelayRequests::RecordFile));
    QVERIFY(seenWaiting);
    QVERIFY(!table.isWaiting(RelayRequests::RecordFile));
}

void tst_RelayRequests::marginExtendsTheRequestTimeout()
{
    RelayRequests table([] { return true; });
    table.setWaitMargin(150);
    QCOMPARE(table.waitMargin(), 150);
    table.arm(RelayRequests::Banner);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(table.waitFor(RelayRequests::Banner, 100), RelayRequests::Wait::TimedOut);
    QVERIFY(clock.elapsed() >= 250);
    // The answer limit is the whole wait: a margin far beyond it is not added. On a clock of the
    // test's own, 10 ms at every look, the wait ends at the first look at or past the 50 ms.
    table.setWaitMargin(20000);
    table.setAnswerLimit(50);
    qint64 looked = 0;
    table.setClock([&looked] {
        looked = 0;
        return [&looked] { return looked += 10; };
    });
    QVERIFY(!table.waitForAnswer(RelayRequests::Banner));
    QCOMPARE(looked, qint64(50));
}

QTEST_GUILESS_MAIN(tst_RelayRequests)
#include "tst_relayrequests.moc"
