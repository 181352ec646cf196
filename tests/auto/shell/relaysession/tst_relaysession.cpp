// The main window's session with the relay, without a window: the address history and its
// settings, the event read position, the fresh read's bookkeeping and the relay's session values.

#include "base/appglobals.h"
#include "shell/relaysession.h"

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

class tst_RelaySession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void history_data();
    void history();
    void historyIsReadBack();
    void eventReading();
    void freshAnswersBelongToTheirRead();
    void uacSettings_data();
    void uacSettings();
};

void tst_RelaySession::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    setMakerName(QStringLiteral("Tovenz"));
    setProductName(QStringLiteral("KalventoSessionTest"));
}

void tst_RelaySession::init()
{
    QSettings(makerName(), productName()).clear();
}

void tst_RelaySession::history_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("first") << QStringList() << "10.0.0.1" << QStringList {"10.0.0.1"};
    QTest::newRow("newest last") << QStringList {"10.0.0.1"} << "10.0.0.2" << QStringList {"10.0.0.1", "10.0.0.2"};
    QTest::newRow("listed moves to the end") << QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.3"} << "10.0.0.1"
                                             << QStringList {"10.0.0.2", "10.0.0.3", "10.0.0.1"};
    QTest::newRow("the oldest goes beyond five")
        << QStringList {"a", "b", "c", "d", "e"} << "f" << QStringList {"b", "c", "d", "e", "f"};
    QTest::newRow("listed, when full") << QStringList {"a", "b", "c", "d", "e"} << "b"
                                       << QStringList {"a", "c", "d", "e", "b"};
    QTest::newRow("an address with its port")
        << QStringList {"10.0.0.1"} << "10.0.0.1:1600" << QStringList {"10.0.0.1", "10.0.0.1:1600"};
}

void tst_RelaySession::history()
{
    QFETCH(QStringList, before);
    QFETCH(QString, added);
    QFETCH(QStringList, after);
    QSettings(makerName(), productName()).setValue(QStringLiteral("iphist"), before);
    RelaySession session;
    session.readHistory();
    QCOMPARE(session.addressHistory(), before);
    session.addToHistory(added);
    QCOMPARE(session.addressHistory(), after);
    // Stored at once, for the next start of the program.
    QCOMPARE(QSettings(makerName(), productName()).value(QStringLiteral("iphist")).toStringList(), after);
}

void tst_RelaySession::historyIsReadBack()
{
    {
        RelaySession first;
        first.readHistory();
        QVERIFY(first.addressHistory().isEmpty());
        for (const char *address : {"10.0.0.1", "10.0.0.2", "10.0.0.3"})
            first.addToHistory(QString::fromLatin1(address));
    }
    RelaySession second;
    QVERIFY(second.addressHistory().isEmpty());
    second.readHistory();
    QCOMPARE(second.addressHistory(), (QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    second.setLastConnect(QStringLiteral("10.0.0.9"), 1600);
    QCOMPARE(second.lastAddress(), QString("10.0.0.9"));
    QCOMPARE(second.lastPort(), 1600);
    // Connecting is not remembering: the history is the connection bar's.
    QCOMPARE(second.addressHistory().size(), 3);
}

namespace {
QList<db_event_t> events(int from, int count)
{
    QList<db_event_t> list;
    for (int i = 0; i < count; ++i) {
        db_event_t e {};
        e.idx = quint16(from - i);
        list << e;
    }
    return list;
}
} // namespace

void tst_RelaySession::eventReading()
{
    RelaySession session;
    // As the window does: each batch is taken, shown in the live list, then the backlog may end.
    int shown = 0;
    const auto take = [&](const QList<db_event_t> &batch) {
        session.takeEvents(batch, shown == 0);
        shown += batch.size();
        session.endBacklogIfDone(batch.isEmpty(), shown);
    };
    session.startEventReading();
    QCOMPARE(session.eventReadSeq(), 0);
    QCOMPARE(session.eventRequestSeq(), 0);
    QVERIFY(session.eventsBackwards());
    // Backwards from the newest: each batch asks from the event before the last one taken (the
    // relay's answer includes the event asked for).
    take(events(500, 64));
    QCOMPARE(session.eventReadSeq(), 437);
    QCOMPARE(session.eventRequestSeq(), 436);
    QVERIFY(session.eventsBackwards());
    take(events(436, 64));
    take(events(372, 64));
    QVERIFY(session.eventsBackwards());
    // More than 200 shown: forwards from the event after the newest of the first batch.
    take(events(308, 64));
    QVERIFY(!session.eventsBackwards());
    QCOMPARE(session.eventReadSeq(), 500);
    QCOMPARE(session.eventRequestSeq(), 501);
    take(events(503, 1));
    QCOMPARE(session.eventReadSeq(), 503);
    QCOMPARE(session.eventRequestSeq(), 504);
    // Nothing new: the read stays where it was.
    take({});
    QCOMPARE(session.eventRequestSeq(), 504);

    // A backlog that reaches the relay's oldest event ends there: asking for 0 would read the
    // newest again.
    shown = 0;
    session.startEventReading();
    take(events(3, 3));
    QVERIFY(!session.eventsBackwards());
    QCOMPARE(session.eventRequestSeq(), 4);

    // A live list that stopped at a restart ends the backlog read too.
    shown = 0;
    session.startEventReading();
    session.takeEvents(events(90, 10), true);
    session.endBacklogIfDone(false, 10, true);
    QVERIFY(!session.eventsBackwards());
    QCOMPARE(session.eventRequestSeq(), 91);

    // An empty batch ends the backward read too.
    shown = 0;
    session.startEventReading();
    take(events(20, 5));
    take({});
    QVERIFY(!session.eventsBackwards());
    QCOMPARE(session.eventReadSeq(), 20);
    // A package loaded reads anew, backwards.
    session.restartEventReading();
    QCOMPARE(session.eventReadSeq(), 0);
    QVERIFY(session.eventsBackwards());
}

void tst_RelaySession::freshAnswersBelongToTheirRead()
{
    RelaySession session;
    QVERIFY(!session.isFreshReadPending());
    // An answer nobody asked for is dropped.
    session.receiveFreshAnswer({QStringLiteral("stray")});
    const quint64 first = session.startFreshRead();
    QVERIFY(session.isFreshReadPending());
    QVERIFY(!session.hasFreshAnswer(first));
    session.receiveFreshAnswer({QStringLiteral("1")});
    QVERIFY(!session.isFreshReadPending());
    const quint64 second = session.startFreshRead();
    QVERIFY(second != first);
    // The link went: the read's answer no longer counts.
    session.dropFreshRead();
    session.receiveFreshAnswer({QStringLiteral("2")});
    QVERIFY(!session.hasFreshAnswer(second));
    QCOMPARE(session.takeFreshAnswer(first), QList<QString> {QStringLiteral("1")});
    QVERIFY(!session.hasFreshAnswer(first));
    // Answers nobody took are not kept beyond the last eight.
    QList<quint64> reads;
    for (int i = 0; i < 10; ++i) {
        reads << session.startFreshRead();
        session.receiveFreshAnswer({QString::number(i)});
    }
    int kept = 0;
    for (quint64 read : qAsConst(reads))
        kept += session.hasFreshAnswer(read) ? 1 : 0;
    QCOMPARE(kept, 8);
}

void tst_RelaySession::uacSettings_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("operatorDisabled");
    QTest::addColumn<bool>("configuratorDisabled");

    QTest::newRow("period and both enabled") << QStringList {"60", "1", "1"} << 60000 << false << false;
    QTest::newRow("operator disabled") << QStringList {"600", "0", "1"} << 600000 << true << false;
    QTest::newRow("configurator disabled") << QStringList {"600", "1", "0"} << 600000 << false << true;
    QTest::newRow("unreadable period") << QStringList {"soon", "", ""} << RelaySession::IdleTimeoutMs << false << false;
    QTest::newRow("zero period") << QStringList {"0"} << RelaySession::IdleTimeoutMs << false << false;
    QTest::newRow("period capped") << QStringList {"4000000000"} << 2000000000 << false << false;
    QTest::newRow("nothing read") << QStringList() << RelaySession::IdleTimeoutMs << false << false;
}

void tst_RelaySession::uacSettings()
{
    QFETCH(QStringList, values);
    QFETCH(int, interval);
    QFETCH(bool, operatorDisabled);
    QFETCH(bool, configuratorDisabled);
    RelaySession session;
    QCOMPARE(session.idleTimer().interval(), RelaySession::IdleTimeoutMs);
    QVERIFY(session.idleTimer().isSingleShot());
    session.takeUacSettings(values);
    QCOMPARE(session.idleTimer().interval(), interval);
    QCOMPARE(session.isOperatorLoginDisabled(), operatorDisabled);
    QCOMPARE(session.isConfiguratorLoginDisabled(), configuratorDisabled);
    // The timer runs only with a login.
    QVERIFY(!session.idleTimer().isActive());
}

QTEST_GUILESS_MAIN(tst_RelaySession)
#include "tst_relaysession.moc"
