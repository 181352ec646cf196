// The main window's signal names and live edit against the simulated relay on 127.0.0.1: the
// user texts in the names and event texts, the live-edit switch and its permission, and the GOOSE
// subscription read back.

#include "onlinetest.h"
#include "shelltest.h"

#include "devicelink/datathread.h"
#include "pages/databaseclient.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

using onlinetest::answerMessageBox;

namespace {

// Events of the sample relay that name a signal text.
constexpr quint16 Led1On = 704;
// The descriptions of both events end in a user text in brackets, so the tests can see event names
// follow a renamed signal. Event 836, for example, reads "GOOSE input: Input 5 changed (Bus
// coupler)" with the sample texts.
constexpr quint16 GooseInput5Changed = 836;

// The handles of the relay's read-by-handle requests (32-bit handles, as the relay offers them).
QList<quint32> requestedHandles(const QByteArray &request)
{
    QList<quint32> handles;
    // The request carries a little-endian 32-bit count at offset 8 and the handles from offset 12,
    // four bytes each. It must be at least 12 bytes long for the count to be read.
    const int n = qFromLittleEndian<qint32>(request.constData() + 8);
    // The second condition stops at the first handle that would run past the end, whatever the
    // count says. With a count of 3 in a 20-byte request, handles 0 and 1 end at 16 and 20 and are
    // taken; the third would end at 24 and is left out.
    for (int i = 0; i < n && 12 + 4 * i + 4 <= request.size(); ++i)
        handles << qFromLittleEndian<quint32>(request.constData() + 12 + 4 * i);
    return handles;
}

// Each setting as "input:APPID:confRev:dataIdx:nextIsQuality".
QStringList rowsOf(const sclpanel::GooseSettings &settings)
{
    QStringList rows;
    // One string per setting lets a test compare a whole list at once and prints readably when it
    // fails. Input 5 with APPID 12289, confRev 7, dataIdx 4 and a quality following becomes
    // "5:12289:7:4:1".
    for (const sclpanel::GooseSetting &s : settings) {
        rows << QString("%1:%2:%3:%4:%5")
                    .arg(s.inputNumber())
                    .arg(s.field3().appId())
                    .arg(s.field4().confRev())
                    .arg(s.field3().dataIdx())
                    .arg(s.field3().nextIndexQuality());
    }
    return rows;
}

} // namespace

// Each test runs against its own window and simulated relay, started in init() and destroyed in
// cleanup(). The directory and the certificate authority are set up once and shared by all tests.
// Most tests start offline and call connectOnline() themselves, because what happens before the
// connection matters to several of them.
class tst_MainWindowLiveEdit : public QObject
{
    Q_OBJECT

private:
    // Its path goes to onlinetest::setUp(); the directory is removed when the test object is
    // destroyed, after the last test.
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    // Owns the window and the relay of the running test. The accessors below hand out plain
    // pointers and references into it, valid from init() to cleanup().
    onlinetest::Online m_on;

    MainWindow *window() const { return m_on.window.get(); }
    SimRelay *relay() const { return m_on.relay.get(); }
    ParamDatabase &db() const { return window()->paramDatabase(); }
    db_param_handle_t h(const char *name) const { return db().handleByName(QString::fromLatin1(name)); }
    QString nameOf(const char *name) const { return db().nameOf(h(name)); }
    QStringList history() const { return shelltest::messages(window()); }

    // A user text of the relay: its words of four positions, "\20" for a space, "\00" after the end.
    void setRelayText(const QString &firstWord, const QString &text)
    {
        // Cuts the word number off the name: "GOOSE_IN5TXT_1" becomes "GOOSE_IN5TXT_", to which
        // the loop adds 1 to 5.
        const QString stem = firstWord.left(firstWord.lastIndexOf('_') + 1);
        // All five words are written, so nothing of a longer earlier text stays behind. "Coupler
        // A" gives "Coup", "ler\20", "A\00\00\00" and two words of four "\00". Five words of four
        // positions hold 20 characters; whatever is longer is cut.
        for (int word = 1; word <= 5; ++word) {
            QString cells;
            for (int k = 0; k < 4; ++k) {
                const int at = 4 * (word - 1) + k;
                cells += at < text.size() ? (text.at(at) == ' ' ? QString("\\20") : QString(text.at(at)))
                                          : QString("\\00");
            }
            relay()->setValueText(stem + QString::number(word), cells);
        }
    }
    // How many read-by-handle requests asked for the handle.
    int readsOf(db_param_handle_t handle) const
    {
        // Counts every mention since the relay's request log was last cleared, so a handle named
        // twice in one request counts as two. Tests therefore call clearRequests() just before the
        // step they measure.
        int count = 0;
        for (const QByteArray &request : relay()->requests(TUNEDESK_REQ_READ_BY_HANDLE))
            count += requestedHandles(request).count(handle);
        return count;
    }
    bool connectOnline()
    {
        DataThread *worker = window()->dataThread();
        // The time-out is set in the worker's own thread, and the blocking call makes sure it is
        // in force before the connection starts. This needs the worker to live in another thread
        // with a running event loop; called from the same thread it would deadlock.
        QMetaObject::invokeMethod(
            worker, [worker] { worker->setDirectTimeout(3000); }, Qt::BlockingQueuedConnection);
        return m_on.connect();
    }
    // Switches live edit on and answers the question with `answer`.
    void switchLiveEdit(bool on, QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        // The answer has to be arranged first, because the question opens inside setChecked() and
        // that call does not return until it is answered. Switching off arranges no answer.
        if (on)
            answerMessageBox(answer);
        window()->indicators().liveEditSwitch->setChecked(on);
    }

private slots:
    void initTestCase() { QVERIFY(onlinetest::setUp(QStringLiteral("KalventoLiveEditTest"), m_dir.path(), m_ca)); }
    void init() { QVERIFY(m_on.start(*m_ca)); }
    void cleanup()
    {
        // The window goes first, so the relay it may be connected to still exists while it is torn
        // down.
        m_on.window.reset();
        m_on.relay.reset();
    }

    void offlineTextsFromTheCache()
    {
        MainWindow *w = window();
        QSignalSpy changed(w, &MainWindow::translationChanged);
        // The database's own name stands until updateTrans() has run; this check shows that the
        // names below come from that call.
        QCOMPARE(nameOf("LED_U1"), QString("User LED 1"));
        w->updateTrans();
        // Checked without waiting: offline, updateTrans() has done its work and sent its signal by
        // the time it returns.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(nameOf("LED_U1"), QString("Trip"));
        QCOMPARE(nameOf("LED_U3"), QString("CB open"));
        QCOMPARE(nameOf("LEDX_U17"), QString("Lockout"));
        QCOMPARE(nameOf("BTN_UBTN_LEDG_2"), QString("Remote"));
        QCOMPARE(nameOf("ALARM_SIGNAL1"), QString("Gas pressure low"));
        QCOMPARE(nameOf("PCS2_STATUS"), QString("Q8 earthing"));
        QCOMPARE(nameOf("HSHC_HSI2"), QString("Intertrip"));
        QCOMPARE(nameOf("GOOSE_IN5"), QString("Bus coupler"));
        // The quality signal has no text of its own in the test: it takes the text of its input
        // with " quality" added.
        QCOMPARE(nameOf("GOOSE_IN5Q"), QString("Bus coupler quality"));
        // A signal without a text parameter keeps its own name.
        QCOMPARE(nameOf("DIGI_DI5"), QString("Digital input DI5"));
        // The event texts follow.
        QCOMPARE(db().eventDescription(Led1On), QString("User LED: LED 1 on (Trip)"));
        QCOMPARE(db().eventDescription(GooseInput5Changed), QString("GOOSE input: Input 5 changed (Bus coupler)"));
        // The bracket here holds the unit's name, which the live-edit test changes through
        // UNIT_NAME_1. Event 64 below has no bracket, so its text stays as it is.
        QCOMPARE(db().eventDescription(256), QString("Circuit breaker: Open (FEEDER)"));
        QCOMPARE(db().eventDescription(64), QString("Overcurrent: I> start"));
        // The signal locator offers the logic editor's inputs, then its outputs.
        const QStringList locator = w->logicEditors().locatorSignalNames;
        QCOMPARE(locator.size(), 16);
        QCOMPARE(locator.first(), QString("DI1_STATE"));
        QCOMPARE(locator.last(), QString("OUT8_STATE"));
        QVERIFY(!w->live().updateTransRunning);
    }

    void editingAUserTextRefreshesTheNames()
    {
        MainWindow *w = window();
        // The refresh follows the write after a delay, so the test waits for the signal instead of
        // checking at once; the small value keeps that wait short.
        w->databaseClient()->setNameRefreshDelay(10);
        QSignalSpy changed(w, &MainWindow::translationChanged);
        w->databaseClient()->writeValue(h("RELE_T1TXT_1"), QStringLiteral("Trip coil 2"));
        QVERIFY(changed.wait(5000));
        QCOMPARE(nameOf("RELE_T1"), QString("Trip coil 2"));
    }

    void signalWiring()
    {
        MainWindow *w = window();
        QSignalSpy changed(w, &MainWindow::translationChanged);
        // The window's own signal is emitted by hand. The count is checked straight after, so the
        // refresh must run within the emit and not through the event queue.
        emit w->liveValuesRead();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(nameOf("LOGIC_IN2"), QString("Bus trip"));
    }

    void liveEditReadsTheRelaysTexts()
    {
        QVERIFY(connectOnline());
        MainWindow *w = window();
        // The texts change on the relay alone, after the connection is up. The cache still holds
        // "Bus coupler" and "Trip", so the new names can come from nowhere but a read of the
        // relay.
        setRelayText("GOOSE_IN5TXT_1", "Coupler A");
        setRelayText("LED_U1TXT_1", "Breaker fail");
        setRelayText("UNIT_NAME_1", "FEEDER 7");
        relay()->clearRequests();
        QSignalSpy changed(w, &MainWindow::translationChanged);
        // The switch reads the texts before it returns.
        switchLiveEdit(true);
        // Signals and events are renamed together, so listeners are told once and not once for
        // each kind.
        QCOMPARE(changed.count(), 1);
        // The live-edit state is held in three places that must agree: the window's live state,
        // the worker's flag and the switch. The worker's flag is read with load() because it is
        // shared between threads.
        QVERIFY(w->live().liveEdit);
        QVERIFY(w->dataThread()->liveEdit.load());
        QVERIFY(w->indicators().liveEditSwitch->isChecked());
        QCOMPARE(nameOf("GOOSE_IN5"), QString("Coupler A"));
        QCOMPARE(nameOf("GOOSE_IN5Q"), QString("Coupler A quality"));
        QCOMPARE(nameOf("LED_U1"), QString("Breaker fail"));
        QCOMPARE(db().eventDescription(Led1On), QString("User LED: LED 1 on (Breaker fail)"));
        QCOMPARE(db().eventDescription(257), QString("Circuit breaker: Closed (FEEDER 7)"));
        // Signals and events in one read: each text is asked for once.
        QCOMPARE(readsOf(h("LED_U1TXT_1")), 1);
        QCOMPARE(readsOf(h("GOOSE_IN5TXT_3")), 1);
        QCOMPARE(readsOf(h("UNIT_NAME_1")), 1);
    }

    void failedReadChangesNothing_data()
    {
        // Three ways for the read to fail: silence until the time-out, an answer with an error
        // status, and a well-formed answer with too few values. All must end with the same message
        // and leave the names alone.
        QTest::addColumn<int>("kind");
        QTest::newRow("no answer") << 0;
        QTest::newRow("refused") << 1;
        QTest::newRow("one value for many") << 2;
    }
    void failedReadChangesNothing()
    {
        QFETCH(int, kind);
        QVERIFY(connectOnline());
        MainWindow *w = window();
        // Loads the names from the cache first, so that there is a known good state the failed
        // read could spoil.
        w->updateTrans();
        QCOMPARE(nameOf("GOOSE_IN5Q"), QString("Bus coupler quality"));
        // Bounds the wait in the silent case, where nothing but the time-out ends the read.
        w->session().setFreshReadTimeout(1000);
        setRelayText("GOOSE_IN5TXT_1", "Coupler A");
        SimRelay::Reply reply;
        if (kind == 0) {
            reply.noAnswer = true;
        } else if (kind == 1) {
            reply.status = 5;
        } else {
            // The body says it holds one value, followed by one 32-bit value and four zero bytes.
            // The request asked for many handles, so the answer cannot be matched to them and must
            // be rejected as a whole.
            QByteArray body(12, '\0');
            qToLittleEndian<qint32>(1, body.data());
            qToLittleEndian<quint32>(0x70757243, body.data() + 4);
            reply.body = body;
        }
        // The repeat count is far more than the retries can use up, so no later attempt gets a
        // good answer by chance.
        relay()->scriptReply(TUNEDESK_REQ_READ_BY_HANDLE, reply, 1000000);
        const int before = history().size();
        QSignalSpy changed(w, &MainWindow::translationChanged);
        // In live edit the names are read from the relay (switching it on would read the whole
        // package first; that read's failure has a test of its own).
        w->live().liveEdit = true;
        w->updateTrans();
        w->live().liveEdit = false;
        // Waits for both the message and the end of the run, because a message alone would not
        // show that updateTransRunning was put back.
        QVERIFY(shelltest::waitFor([&] { return history().size() > before && !w->live().updateTransRunning; }));
        QVERIFY2(history().last().endsWith("DB read timeout."), qPrintable(history().last()));
        // The refresh is all or nothing: without a complete answer no signal goes out, and signal
        // names and event texts keep what the cache gave them.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(nameOf("GOOSE_IN5Q"), QString("Bus coupler quality"));
        QCOMPARE(db().eventDescription(GooseInput5Changed), QString("GOOSE input: Input 5 changed (Bus coupler)"));
        relay()->clearScripts();
    }

    void stalledLinkIsShown()
    {
        MainWindow *w = window();
        QVERIFY(connectOnline());
        Ui_MainWindow *f = w->form();
        QCOMPARE(f->label_Main->text(), QString("Online Edit"));
        DataThread *worker = w->dataThread();
        const QDateTime since = QDateTime::currentDateTime().addSecs(-45);
        // The signal is emitted from the worker's thread, as a real one would be, and reaches the
        // window later through its event loop. That is why the label is polled with QTRY_COMPARE
        // and not checked once.
        QMetaObject::invokeMethod(
            worker, [worker, since] { emit worker->linkStalled(true, since); }, Qt::QueuedConnection);
        QTRY_COMPARE(f->label_Main->text(), QString("Online Edit: link stalled"));
        QVERIFY(f->label_devName_Att->toolTip().startsWith("Not refreshed since "));
        // One stall gives one line in the history.
        QCOMPARE(history().filter("the link is stalled").size(), 1);
        QMetaObject::invokeMethod(
            worker, [worker, since] { emit worker->linkStalled(false, since); }, Qt::QueuedConnection);
        QTRY_COMPARE(f->label_Main->text(), QString("Online Edit"));
        // The end of the stall must also take back the label's highlighting, not just its text.
        QVERIFY(f->label_Main->styleSheet().isEmpty());
    }

    void unconfirmedWriteIsReadBack()
    {
        // The field says what was typed; the relay did not confirm it and holds 400.
        MainWindow *w = window();
        DatabaseClient *cache = w->databaseClient();
        QVERIFY(connectOnline());
        switchLiveEdit(true);
        QVERIFY(w->live().liveEdit);
        relay()->setValueText("CT_PRI", "400");
        // The cache and the relay now differ on purpose, 999 against 400, so finding 400 in the
        // cache proves that the relay's value replaced the typed one.
        cache->setCurrentValue(int(h("CT_PRI")), "999");
        DataThread *worker = w->dataThread();
        const db_param_handle_t handle = h("CT_PRI");
        QMetaObject::invokeMethod(
            worker, [worker, handle] { emit worker->writeUnconfirmed({handle}, true); }, Qt::QueuedConnection);
        QTRY_COMPARE(cache->values({handle}), QList<QString>{"400"});
        // A finished read-back leaves no entry waiting.
        QVERIFY(w->live().readBacks.isEmpty());
    }

    void liveEditTakesEveryValueOfThePackageFromTheRelay()
    {
        // The package says 40.00 where the relay holds 1.20, on a page never shown; an unsaved
        // offline edit is replaced as the question says.
        MainWindow *w = window();
        DatabaseClient *cache = w->databaseClient();
        QByteArray values = pagestest::readAll(workDirectory() + "/values.txt");
        // Guards the replacement below: if the sample line were missing, replace() would change
        // nothing and the test would pass without testing anything.
        QVERIFY(values.contains("\nOC1_PICKUP_1 1.20\n"));
        values.replace("\nOC1_PICKUP_1 1.20\n", "\nOC1_PICKUP_1 40.00\n");
        QVERIFY(pagestest::writeAll(workDirectory() + "/values.txt", values));
        QVERIFY(cache->loadValuesFile());
        // Together with the changed file and the relay's new VT_PRI, this gives three kinds of
        // difference: a stale package value, an unsaved edit and a value changed on the relay.
        cache->writeValue(h("CT_PRI"), "999");
        relay()->setValueText("VT_PRI", "33.0");
        QVERIFY(connectOnline());
        relay()->clearRequests();
        // Small blocks: the package takes several.
        w->live().readBlockSize = 100;
        const QString packageCrc = cache->currentValues().at(0);
        QVERIFY(!packageCrc.isEmpty());
        switchLiveEdit(true);
        QVERIFY(w->live().liveEdit);
        QCOMPARE(cache->values({h("OC1_PICKUP_1"), h("CT_PRI"), h("VT_PRI")}), QList<QString>({"1.20", "400", "33.0"}));
        // The overwritten edit must not linger as an unsaved change either.
        QVERIFY(cache->getChanges().isEmpty());
        // Rounds up to whole blocks of 100, leaving out entry 0. With 451 entries, (451 - 1 + 99)
        // / 100 gives 5 blocks for 450 handles. The check is for at least that many, as other
        // reads may add requests of the same kind.
        const int blocks = (cache->count() - 1 + 99) / 100;
        QVERIFY2(relay()->requests(TUNEDESK_REQ_READ_BY_HANDLE).size() >= blocks,
            qPrintable(QString::number(relay()->requests(TUNEDESK_REQ_READ_BY_HANDLE).size())));
        // Handle 0 is the package's own entry: never read, kept.
        QCOMPARE(readsOf(0), 0);
        QCOMPARE(cache->currentValues().at(0), packageCrc);

        // Saved in live edit: what the relay holds.
        w->openPackage().setFileOpen(true);
        QVERIFY(cache->saveValuesFile());
        const QByteArray saved = pagestest::readAll(workDirectory() + "/values.txt");
        // The first line of the file is written from entry 0, which is why the read must leave
        // that entry alone.
        QVERIFY(saved.startsWith("CRC " + packageCrc.toUtf8() + "\n"));
        QVERIFY(saved.contains("\nOC1_PICKUP_1 1.20\n"));
        QVERIFY(saved.contains("\nCT_PRI 400\n"));
        QVERIFY(saved.contains("\nVT_PRI 33.0\n"));
        w->openPackage().setFileOpen(false);
    }

    void failedPackageReadKeepsLiveEditOff_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("no answer") << 0;
        QTest::newRow("refused") << 1;
        QTest::newRow("dropped link") << 2;
    }
    void failedPackageReadKeepsLiveEditOff()
    {
        QFETCH(int, kind);
        MainWindow *w = window();
        DatabaseClient *cache = w->databaseClient();
        cache->writeValue(h("CT_PRI"), "999");
        // The relay's value differs from the package's 1.20, so even a partly applied read would
        // show in the checks at the end.
        relay()->setValueText("OC1_PICKUP_1", "3.00");
        QVERIFY(connectOnline());
        w->session().setFreshReadTimeout(800);
        w->live().readBlockSize = 100;
        if (kind == 2) {
            // The link goes after the first blocks.
            relay()->setHandler(TUNEDESK_REQ_READ_BY_HANDLE, [this](const QByteArray &) {
                relay()->dropClient();
                return QList<QByteArray>();
            });
        } else {
            SimRelay::Reply reply;
            // One reply serves both remaining cases: kind 0 stays silent, kind 1 answers with
            // status 5.
            reply.noAnswer = kind == 0;
            reply.status = kind == 1 ? 5 : 0;
            relay()->scriptReply(TUNEDESK_REQ_READ_BY_HANDLE, reply, 1000000);
        }
        const int before = history().size();
        switchLiveEdit(true);
        // The read gives up within its first block (asked again while refused, within the read's
        // time-out): no handle past that block is asked for.
        QSet<quint32> asked;
        // A set is used because retries repeat the same handles: three attempts at one block of
        // 100 still count as 100. A 101st handle would show that the read went on to the next
        // block after a failure.
        for (const QByteArray &request : relay()->requests(TUNEDESK_REQ_READ_BY_HANDLE)) {
            const QList<quint32> handles = SimRelay::readHandles(request);
            asked += QSet<quint32>(handles.cbegin(), handles.cend());
        }
        // Without this, a run that sent no read at all would pass the limit below.
        QVERIFY(!asked.isEmpty());
        QVERIFY2(asked.size() <= w->live().readBlockSize, qPrintable(QString::number(asked.size())));
        QVERIFY(!w->live().liveEdit);
        QVERIFY(!w->dataThread()->liveEdit.load());
        // The switch was checked by the user's click, so the failure has to set it back as well.
        QVERIFY(!w->indicators().liveEditSwitch->isChecked());
        QVERIFY(history().size() > before);
        QVERIFY2(history().join('\n').contains("Live edit was not switched on"), qPrintable(history().join('\n')));
        // Nothing of the relay's values is taken: the package and its edit are as they were.
        QCOMPARE(cache->values({h("OC1_PICKUP_1"), h("CT_PRI")}), QList<QString>({"1.20", "999"}));
        QCOMPARE(cache->getUnformattedChanges(), QStringList {"CT_PRI 999"});
        relay()->clearScripts();
    }

    void secondCallDuringAReadReturnsAtOnce()
    {
        QVERIFY(connectOnline());
        MainWindow *w = window();
        // Sets the flag directly, so updateTrans() goes to the relay without the package read that
        // the switch would start.
        w->live().liveEdit = true;
        bool nestedSawRunning = false;
        int nestedCalls = 0;
        QSignalSpy changed(w, &MainWindow::translationChanged);
        // Fires inside the first call's wait for the relay.
        QTimer::singleShot(0, w, [&] {
            ++nestedCalls;
            nestedSawRunning = w->live().updateTransRunning;
            w->updateTrans();
        });
        relay()->clearRequests();
        w->updateTrans();
        QCOMPARE(nestedCalls, 1);
        QVERIFY(nestedSawRunning);
        // One signal and one read of the text for two calls: the nested call returned without
        // doing work of its own.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(readsOf(h("LED_U1TXT_1")), 1);
        w->live().liveEdit = false;
    }

    void answeringNoLeavesLiveEditOff()
    {
        QVERIFY(connectOnline());
        MainWindow *w = window();
        relay()->clearRequests();
        QSignalSpy changed(w, &MainWindow::translationChanged);
        switchLiveEdit(true, QMessageBox::No);
        QVERIFY(!w->indicators().liveEditSwitch->isChecked());
        QVERIFY(!w->live().liveEdit);
        QVERIFY(!w->dataThread()->liveEdit.load());
        // Gives queued calls a chance to run, so that the zero counts below are not merely taken
        // too early.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(readsOf(h("LED_U1TXT_1")), 0);
    }

    void notAllowedSwitchesOff()
    {
        QVERIFY(connectOnline());
        MainWindow *w = window();
        switchLiveEdit(true);
        QVERIFY(w->live().liveEdit);
        // Connected after live edit is on, so it counts only what withdrawing the permission
        // causes.
        QSignalSpy cleared(&w->linkRequests(), &LinkRequests::clearIdx);
        w->allowLiveEdit(false);
        QVERIFY(!w->live().allowed);
        QVERIFY(!w->live().liveEdit);
        QVERIFY(!w->dataThread()->liveEdit.load());
        QVERIFY(!w->indicators().liveEditSwitch->isChecked());
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
        // both widgets here, as the window has not been shown.
        QVERIFY(w->indicators().liveEditSwitch->isHidden());
        QVERIFY(!w->indicators().liveEditNotAllowed->isHidden());
        QCOMPARE(w->indicators().liveEditNotAllowed->text(), QString("NOT ALLOWED"));
        QCOMPARE(cleared.count(), 1);
        // The picture is taken only if the variable names a directory; otherwise the window stays
        // unshown.
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        if (!shots.isEmpty()) {
            w->resize(1200, 300);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QVERIFY(w->grab().save(shots + "/notallowed.png"));
        }
        // Permission brings the switch back but does not resume live edit; the user has to switch
        // it on again.
        w->allowLiveEdit(true);
        QVERIFY(w->live().allowed);
        QVERIFY(!w->indicators().liveEditSwitch->isHidden());
        QVERIFY(w->indicators().liveEditNotAllowed->isHidden());
        QVERIFY(!w->live().liveEdit);
    }

    void relayDecidesWhetherLiveEditIsAllowed_data()
    {
        QTest::addColumn<bool>("sameCrc");
        QTest::newRow("same settings file") << true;
        QTest::newRow("another settings file") << false;
    }
    void relayDecidesWhetherLiveEditIsAllowed()
    {
        QFETCH(bool, sameCrc);
        // One more than the package's checksum is enough to stand for a relay with other settings.
        relay()->setCrc(sameCrc ? db().crc() : db().crc() + 1);
        QVERIFY(connectOnline());
        MainWindow *w = window();
        // The permission is settled some time after the connection, so it is polled. In the second
        // half the negation binds first: the switch must be hidden exactly when the checksums
        // differ.
        QVERIFY(shelltest::waitFor(
            [&] { return w->live().allowed == sameCrc && !sameCrc == w->indicators().liveEditSwitch->isHidden(); }));
        QCOMPARE(w->indicators().liveEditNotAllowed->isHidden(), sameCrc);
    }

    // An import in live edit would change only the values held here until the next poll, and write
    // nothing: it is refused with the way to do it, and nothing reaches the relay or the cache.
    void importInLiveEditIsRefused()
    {
        MainWindow *w = window();
        const QString file = workDirectory() + "/settings.txt";
        // A header line, then one row with the handle, the name and the value, separated by tabs.
        // The handle is looked up, so the row fits the sample database.
        QVERIFY(pagestest::writeAll(file, "#Id\tName\tValue\n" + QByteArray::number(h("CT_PRI")) + "\tCT_PRI\t600\n"));
        QVERIFY(connectOnline());
        switchLiveEdit(true);
        QVERIFY(w->live().liveEdit);
        relay()->clearRequests();
        const int before = history().size();
        QVERIFY(!w->importSettingsFrom(file));
        QCOMPARE(history().size(), before + 1);
        QVERIFY2(history().last().contains("Settings not imported: Live Edit is on")
                && history().last().contains("Turn Live Edit off first"),
            qPrintable(history().last()));
        QVERIFY(!w->statusBar()->currentMessage().contains("imported."));
        QCOMPARE(w->databaseClient()->values({h("CT_PRI")}), QList<QString> {"400"});
        // A write could still be on its way when the import returns; the pause lets it arrive
        // before the zero counts are taken.
        QTest::qWait(500);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), 0);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_WRITE_BY_NAME).size(), 0);
        // The command itself asks for no file then.
        w->form()->actionImport_settings->trigger();
        // The menu command is refused with one more message, as the direct call was.
        QCOMPARE(history().size(), before + 2);
        // Off, the file is imported into the settings file.
        w->indicators().liveEditSwitch->setChecked(false);
        QVERIFY(!w->live().liveEdit);
        QVERIFY(w->importSettingsFrom(file));
        QCOMPARE(w->statusBar()->currentMessage(), QString("Settings imported."));
        QCOMPARE(w->databaseClient()->values({h("CT_PRI")}), QList<QString> {"600"});
    }

    void switchingOffClearsThePollSet()
    {
        QVERIFY(connectOnline());
        MainWindow *w = window();
        switchLiveEdit(true);
        QVERIFY(w->live().liveEdit);
        // A live view reads a measurement: the device link polls it.
        const db_param_handle_t measurement = h("MEAS_IL1");
        // The result is not needed: asking for the value in live edit is what puts the handle in
        // the set being polled.
        w->databaseClient()->values({measurement});
        QVERIFY(shelltest::waitFor([&] { return readsOf(measurement) > 0; }));
        QSignalSpy cleared(&w->linkRequests(), &LinkRequests::clearIdx);
        w->indicators().liveEditSwitch->setChecked(false);
        QCOMPARE(cleared.count(), 1);
        QVERIFY(!w->live().liveEdit);
        QVERIFY(!w->dataThread()->liveEdit.load());
        // What was on the wire when the switch went off may still come back; nothing after it.
        QTest::qWait(400);
        relay()->clearRequests();
        QTest::qWait(1000);
        QCOMPARE(readsOf(measurement), 0);
    }

    void gooseSettingsFromTheCache()
    {
        MainWindow *w = window();
        // Live edit is off here, so the settings come from the cache; the result lands in
        // live().gooseInputs.
        w->enterLiveEdit();
        // Inputs 3, 6 and 7 are not in use; input 8 lacks a setting and is left out.
        QCOMPARE(rowsOf(w->live().gooseInputs),
            QStringList({"1:4097:1:0:1", "2:4097:1:2:1", "4:8193:3:0:0", "5:12289:7:4:1"}));

        // Text that is no number reads as 0.
        w->databaseClient()->writeValue(h("GOOSE_IN_APPID_2"), QStringLiteral("12ab"));
        w->enterLiveEdit();
        QCOMPARE(w->live().gooseInputs.size(), 4);
        // The position in the list is not the input number. With input 3 unused, for instance,
        // input 5 stands at index 3.
        QCOMPARE(w->live().gooseInputs.at(1).inputNumber(), 2);
        QCOMPARE(w->live().gooseInputs.at(1).field3().appId(), 0u);
        QCOMPARE(w->live().gooseInputs.at(1).field3().dataIdx(), 2u);
    }

    void gooseSettingsFromTheRelay()
    {
        QVERIFY(connectOnline());
        MainWindow *w = window();
        switchLiveEdit(true);
        QVERIFY(w->live().liveEdit);
        // Input 1 goes out of use and input 3 comes in, both on the relay alone. The rows stay in
        // input order, so 3 lands between 2 and 4.
        relay()->setValueText("GOOSE_IN_INUSE_1", "0");
        relay()->setValueText("GOOSE_IN_INUSE_3", "1");
        relay()->setValueText("GOOSE_IN_APPID_3", "300");
        relay()->setValueText("GOOSE_IN_CONFREV_3", "9");
        relay()->setValueText("GOOSE_IN_DATAIDX_3", "5");
        relay()->setValueText("GOOSE_IN_NEXTIDXISQ_3", "1");
        relay()->clearRequests();
        w->enterLiveEdit();
        QCOMPARE(rowsOf(w->live().gooseInputs),
            QStringList({"2:4097:1:2:1", "3:300:9:5:1", "4:8193:3:0:0", "5:12289:7:4:1"}));
        // All inputs in one read.
        QCOMPARE(readsOf(h("GOOSE_IN_INUSE_1")), 1);
        // Unused inputs are asked for too, since whether they are in use is part of the answer.
        // Input 8 lacks a setting in the database and is not asked for at all.
        QCOMPARE(readsOf(h("GOOSE_IN_INUSE_7")), 1);
        QCOMPARE(readsOf(h("GOOSE_IN_INUSE_8")), 0);
    }

    void paramHandle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("signal") << "GOOSE_IN5Q" << true;
        QTest::newRow("text") << "LED_U1TXT_1" << true;
        QTest::newRow("unknown") << "LED_U99" << false;
        QTest::newRow("empty") << "" << false;
        // The euro sign has no Latin-1 form, so this name must not be taken for the GOOSE_IN5 it
        // begins with.
        QTest::newRow("not Latin-1") << QString::fromUtf8("GOOSE_IN5\u20ac") << false;
    }
    void paramHandle()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        const db_param_handle_t handle = window()->paramHandle(name);
        // Handle 0 means that the name was not found.
        QCOMPARE(handle != 0, found);
        if (found)
            QCOMPARE(handle, db().handleByName(name));
    }
};

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(tst_MainWindowLiveEdit)
#include "tst_mainwindowliveedit.moc"
