/*
 * Runs a DataThread on a thread of its own against a simulated relay and checks both the bytes the
 * relay received and the reports the worker sent back. A new relay, thread, worker and Recorder
 * are built for each test. A test usually scripts the relay, starts it, connects through
 * connectWorker and then makes its calls inside the worker through inWorker. Requests can be read
 * from the relay at once, while the worker's signals reach the Recorder only when the test's event
 * loop runs, hence the many QTRY checks. Where the link itself must stall, crawl or break, a
 * LinkProxy stands between the two.
 */
#include "testpaths.h"
#include "devicelink/connectionerrortrigger.h"
#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "linkproxy.h"
#include "paramdb/paramdatabase.h"
#include "simrelay.h"
#include "testca.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
// Collects the worker's reports on the test's thread (queued connections).
class Recorder : public QObject
{
    Q_OBJECT
public:
    // One entry for each onlineChanged, in order. An empty list is how connectWorker knows that an
    // attempt has not ended, so a test that connects a second time through it has to clear this
    // list first.
    QList<bool> online;
    // Stays empty when the link is lost before the checks of a new connection are over, so an
    // empty list means something other than a false, which is the answer to a differing CRC.
    QList<bool> allowLive;
    QList<bool> encrypted;
    QStringList errors;
    QStringList status;
    // Filled together with errors in onError, so the entry at index i here is the level of the
    // text at index i there, unless a test clears only the texts.
    QList<int> errorLevels;
    // One inner list for each eventsRead signal: size() counts the reports, first().size() the
    // events of the first report.
    QList<QList<db_event_t>> events;
    // Counts the requests for a reconfiguration. A test that expects none must first give a queued
    // signal time to arrive, or its comparison with 0 proves nothing.
    int reconf = 0;

public slots:
    void onOnline(bool on) { online << on; }
    void onAllowLive(bool on) { allowLive << on; }
    void onEncrypted(bool on) { encrypted << on; }
    void onError(DataThread::ErrorLevel level, const QString &text)
    {
        errorLevels << int(level);
        errors << text;
    }
    void onStatus(const QString &text) { status << text; }
    void onEvents(QList<db_event_t> e) { events << e; }
    void onReconf() { ++reconf; }
};

// The relay's words are little-endian. Expected bytes built here do not depend on the byte order
// of the machine the test runs on: le32(64) is 40 00 00 00 everywhere.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}
} // namespace

// QtTest calls init() before and cleanup() after each test function, and for a function with a
// _data slot around each of its rows, so no row meets the relay or the worker of another. The
// certificates and the parameter set are made once in initTestCase() and shared by all of them.
class tst_DataThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectsOverTlsWithCrcCheck();
    void disconnectThenConnectAtOnce();
    void failedConnectEndsTheConnectingStatus();
    void crcMismatchForbidsLive();
    void plainTcpOnlyWhenAllowed_data();
    void plainTcpOnlyWhenAllowed();
    void certificateNamedLikeThePlainPeerError_data();
    void certificateNamedLikeThePlainPeerError();
    void silentRelayIsSaidSoon();
    void pingTimeoutDropsLink();
    void linkLostDuringLevelRequest_data();
    void linkLostDuringLevelRequest();
    void tenTimeoutsDisconnect();
    void errorTriggerWindow();
    void readAndWriteByHandle_data();
    void readAndWriteByHandle();
    void writeRefusesUnparsableValue();
    void writePermissionDenied();
    void frozenRelayIsReportedStalled();
    void unconfirmedWriteNeverTakesEffectUnsaid_data();
    void unconfirmedWriteNeverTakesEffectUnsaid();
    void everyWriteEndsItsWait_data();
    void everyWriteEndsItsWait();
    void readAndWriteByName();
    void refusedMiddleRequestKeepsPositions();
    void wizardWriteWithoutLinkFails();
    void wizardWriteNamesWhatTheRelayRefused();
    void wizardWriteInQueuedPartsReportsOnce();
    void freshReadWithARefusedPartFails();
    void events();
    void lateReplyIsIgnored();
    void closeDuringRequestWaitsForIt();
    void malformedResponseDropsLink();
    void queuedBuilders();
    void queuedOutcomes();
    void sendFileInChunks();
    void sendFileOverASlowLink_data();
    void sendFileOverASlowLink();
    void applyingNeedsTheSentFile();
    void receiveFile_data();
    void receiveFile();
    void corruptedChunkIsDetected();
    void downloadReplacesAnExistingFileOnlyWhenComplete_data();
    void downloadReplacesAnExistingFileOnlyWhenComplete();
    void cutTransferIsNoTimeout_data();
    void cutTransferIsNoTimeout();
    void hugeChunkIndexIsRefused();
    void multiPartText();
    void handleZeroIsNeverAsked();
    void handlesBeyondANarrowRelayAreNeverSent();
    void recorderLineAndLag();
    void hostileRelay();
    void hostility_data();
    void hostility();

private:
    // Runs f in the worker's thread and returns when f is done, so f may refer to the caller's
    // locals and its results can be read on the next line. Called from the worker's own thread it
    // would deadlock. Signals that f raises are only queued for the Recorder by then and arrive
    // when this thread's event loop next runs.
    template<typename F>
    void inWorker(F f)
    {
        QMetaObject::invokeMethod(m_worker, f, Qt::BlockingQueuedConnection);
    }
    // A port of 0 stands for the relay's own port. Tests with a LinkProxy in between give the
    // proxy's port instead.
    bool connectWorker(quint16 port = 0);
    QList<db_param_handle_t> handles(int n) const;
    // A whole-number parameter and a `value` for it that the relay does not hold yet.
    db_param_handle_t writableNumber(QString *value) const;

    // Lives as long as the test object, because the certificate files in it are used by every
    // relay that is started with TLS.
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    // Loaded once and then only read. A test that needs other parameters builds m_ownDb rather
    // than load something else into this one, which the tests after it would then see.
    ParamDatabase m_db;
    std::unique_ptr<SimRelay> m_relay;
    // Deleted in cleanup() once it has ended. The worker is not deleted there: it deletes itself
    // through deleteLater as the thread finishes, so m_worker is merely set to null.
    QThread *m_thread = nullptr;
    DataThread *m_worker = nullptr;
    Recorder *m_rec = nullptr;
    // A parameter set of a test's own, for the worker until cleanup.
    std::unique_ptr<ParamDatabase> m_ownDb;
};

void tst_DataThread::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_ca = std::make_unique<TestCa>(m_dir.path());
    QVERIFY2(m_ca->generate(), qPrintable(m_ca->errorString()));
    // Has to be in place before the first connection: the relay shows a certificate issued under
    // this root, and without the root the handshake of every TLS test would be refused.
    KxTlsSocket::setDefaultCaCertificate(m_ca->rootCertPem());
    QCOMPARE(m_db.loadParameterFile(kxTestData("/relay/parameters.txt")), 0);
    QVERIFY(m_db.crc() != 0);
}

void tst_DataThread::init()
{
    m_relay = std::make_unique<SimRelay>();
    // The same file as m_db was loaded from, so the handles and the CRC agree on both sides. A
    // differing CRC would forbid live editing in every test, not just in the one that sets it on
    // purpose.
    QVERIFY(m_relay->loadParameters(kxTestData("/relay/parameters.txt")));
    m_thread = new QThread;
    m_worker = new DataThread(false);
    m_worker->setParamDatabase(&m_db);
    // The tests start from the strict setting; the ones about plain TCP choose their own before
    // they connect.
    m_worker->setAllowUnencrypted(false);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_worker, &DataThread::process);
    // Qt still carries out deferred deletions after finished() has been raised, so the worker is
    // destroyed in its own thread, and it is gone when the wait() in cleanup() returns.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Created on the test's thread, so signals raised in the worker's thread are queued to it and
    // its lists are touched by one thread only. Tests pass it as the context of their own lambdas
    // for the same reason: the lambdas then also run here and can fill plain local lists.
    m_rec = new Recorder;
    connect(m_worker, &DataThread::onlineChanged, m_rec, &Recorder::onOnline);
    connect(m_worker, &DataThread::liveEditAllowed, m_rec, &Recorder::onAllowLive);
    connect(m_worker, &DataThread::linkEncrypted, m_rec, &Recorder::onEncrypted);
    connect(m_worker, &DataThread::errorOccurred, m_rec, &Recorder::onError);
    connect(m_worker, &DataThread::eventsRead, m_rec, &Recorder::onEvents);
    connect(m_worker, &DataThread::statusTextChanged, m_rec, &Recorder::onStatus);
    connect(m_worker, &DataThread::reconfigurationNeeded, m_rec, &Recorder::onReconf);
    m_thread->start();
}

void tst_DataThread::cleanup()
{
    m_thread->quit();
    // quit() takes effect only when the worker is back in its event loop, so a call that still
    // waits for an answer has to end first. That is why the limit is this generous. The thread
    // object must not be deleted while it runs, which is why the wait is checked.
    QVERIFY(m_thread->wait(40000));
    delete m_thread;
    m_thread = nullptr;
    m_worker = nullptr;
    // Goes after the thread has ended: nothing can raise a signal to it any more, and reports
    // still queued are discarded with it instead of reaching the next test.
    delete m_rec;
    m_rec = nullptr;
    m_relay.reset();
    // The worker may hold a pointer to this set until its thread ends, so it is released only now
    // and not at the end of the test that made it.
    m_ownDb.reset();
}

// Starts an attempt and handles this thread's events until the first online report or for 15 s.
// The result is true only when the last report is true, so a refused attempt and one that never
// ends both give false. It needs an empty m_rec->online; with an old entry in it, it would return
// at once with the old result.
bool tst_DataThread::connectWorker(quint16 port)
{
    QMetaObject::invokeMethod(m_worker, "connectDevice", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("127.0.0.1")), Q_ARG(int, port ? port : m_relay->port()));
    QElapsedTimer clock;
    clock.start();
    // The events have to be handled here, since the awaited report is a queued signal: a plain
    // sleep would hold it back until the time ran out.
    while (m_rec->online.isEmpty() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !m_rec->online.isEmpty() && m_rec->online.last();
}

// The lowest n handles that have a descriptor, in ascending order. The search starts at 1, so
// handle 0 is never among them, and gaps in the numbering are passed over. The list comes out
// shorter when the set has fewer, hence the size checks where a test counts on the exact number.
QList<db_param_handle_t> tst_DataThread::handles(int n) const
{
    QList<db_param_handle_t> list;
    for (quint32 h = 1; h <= m_db.highestHandle() && list.size() < n; ++h) {
        const db_param_desc_t *desc = nullptr;
        if (m_db.descriptor(h, desc) == 0 && desc)
            list << h;
    }
    return list;
}

void tst_DataThread::connectsOverTlsWithCrcCheck()
{
    m_relay->setUacLevel(2);
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    // connectWorker returns on the online report alone; this one may still be on its way, so it is
    // waited for.
    QTRY_COMPARE(m_rec->allowLive, QList<bool>{true});
    QCOMPARE(m_rec->encrypted, QList<bool>{true});
    QVERIFY2(m_rec->errors.isEmpty(), qPrintable(m_rec->errors.join(QLatin1Char('\n'))));
    QVERIFY(m_worker->isConnected());
    QCOMPARE(m_worker->uacLevel(), 2);
    // The capabilities come first, then the ping with the CRC, then the access level.
    const QList<QByteArray> requests = m_relay->requests();
    QVERIFY(requests.size() >= 3);
    QCOMPARE(SimRelay::code(requests.at(0)), 57);
    // A head of 8 bytes and three words of 4 make 20. The ping below has the head and a single
    // word, the CRC, which makes 12.
    QCOMPARE(requests.at(0).size(), 20);
    QCOMPARE(SimRelay::code(requests.at(1)), 0);
    QCOMPARE(requests.at(1).size(), 12);
    QCOMPARE(SimRelay::code(requests.at(2)), 19);
    QVERIFY(deviceCapabilities().handles32);
    QCOMPARE(deviceCapabilities().parcelVersion, 3);
    QVERIFY(deviceCapabilities().fileTransfer);

    KxCertificateChain chain;
    QString info;
    // The chain and the connection's description belong to the live socket, so they are copied out
    // in the worker's thread rather than fetched from here.
    inWorker([&] {
        chain = m_worker->peerCertificateChain();
        info = m_worker->tlsConnectionInfo();
    });
    QCOMPARE(chain.size(), 2);
    QVERIFY(info.startsWith(QLatin1String("TLSv1.3")));

    // Connecting again while connected only disconnects.
    QMetaObject::invokeMethod(m_worker, "connectDevice", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("127.0.0.2")), Q_ARG(int, 1));
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->online, (QList<bool>{true, false}), 10000);
    QVERIFY(!m_worker->isConnected());
}

void tst_DataThread::disconnectThenConnectAtOnce()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QTRY_COMPARE(m_rec->allowLive, QList<bool> {true});
    // What "Connect" in the device list does while online: the first request disconnects, the
    // second connects again, one right after the other.
    const QString ip = QStringLiteral("127.0.0.1");
    const int port = m_relay->port();
    // Both calls have to be in one inWorker. With two, the worker would be back in its event loop
    // in between and could finish closing the old link first, and the overlap that this test is
    // about would not come up.
    inWorker([&] {
        m_worker->connectDevice(ip, port);
        m_worker->connectDevice(ip, port);
    });
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->online, (QList<bool> {true, false, true}), 10000);
    // The old link's late events change nothing any more.
    QTest::qWait(300);
    QCOMPARE(m_rec->online, (QList<bool> {true, false, true}));
    QVERIFY(m_worker->isConnected());
    QVERIFY2(m_rec->errors.isEmpty(), qPrintable(m_rec->errors.join(QLatin1Char('\n'))));
    QCOMPARE(m_rec->status.last(), QStringLiteral("Connected"));
    // The second connection counted by the relay shows that a new link was made, and that the last
    // online report is not the old link announced again.
    QTRY_COMPARE(m_relay->connectionCount(), 2);
}

void tst_DataThread::failedConnectEndsTheConnectingStatus()
{
    // A port nobody listens on: the relay is started and stopped to find one.
    QVERIFY(m_relay->startPlain());
    // Has to be read while the relay still listens; once it is stopped the number is free, and an
    // attempt on it is turned down.
    const int port = m_relay->port();
    m_relay->stop();
    QMetaObject::invokeMethod(
        m_worker, "connectDevice", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("127.0.0.1")), Q_ARG(int, port));
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->online, QList<bool> {false}, 10000);
    QTRY_VERIFY(!m_rec->status.isEmpty());
    QCOMPARE(m_rec->status.first(), QStringLiteral("Connecting..."));
    // Other texts may come in between; what matters is that "Connecting..." is not the last word
    // after the attempt has failed.
    QCOMPARE(m_rec->status.last(), QStringLiteral("Connection failed."));
}

void tst_DataThread::crcMismatchForbidsLive()
{
    m_relay->setCrc(12345);
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    // A differing CRC does not end the connection: it comes up, gives a warning and only live
    // editing is forbidden, so connectWorker still gives true here.
    QVERIFY(connectWorker());
    QTRY_COMPARE(m_rec->allowLive, QList<bool>{false});
    QTRY_COMPARE(m_rec->errorLevels, QList<int>{DataThread::Warning});
    QVERIFY(m_rec->errors.first().startsWith(QLatin1String("The setting file used is different")));
}

void tst_DataThread::plainTcpOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("answerDelayMs");
    QTest::newRow("not allowed") << false << 0;
    QTest::newRow("allowed") << true << 0;
    // Longer than the socket's own short wait for an answer, well within the request's limit.
    QTest::newRow("allowed, relay answers late") << true << 100;
}

// The first attempt uses TLS whatever the setting says, and fails on a relay that speaks plain
// TCP. When the setting allows it, the worker does not go on by itself but notes in plainTcpNext()
// that the next attempt may do without TLS, and the caller has to start that one. The note serves
// a single attempt: after the second one it is false again.
void tst_DataThread::plainTcpOnlyWhenAllowed()
{
    QFETCH(bool, allowed);
    QFETCH(int, answerDelayMs);
    m_worker->setAllowUnencrypted(allowed);
    QVERIFY(m_relay->startPlain());
    if (answerDelayMs > 0) {
        SimRelay::Reply late;
        late.body = le32(1);
        late.delayMs = answerDelayMs;
        // Scripted for the access level because that request belongs to the checks that come
        // before a connection is announced: if the late answer were taken for a missing one, the
        // second connectWorker would fail.
        m_relay->scriptReply(TUNEDESK_REQ_GET_UAC_LEVEL, late);
    }
    QVERIFY(!connectWorker());
    QCOMPARE(m_rec->online, QList<bool>{false});
    QCOMPARE(m_worker->plainTcpNext(), allowed);
    if (!allowed) {
        QCOMPARE(m_rec->errors.size(), 1);
        QVERIFY2(m_rec->errors.first().contains(QLatin1String("Allow unencrypted connections")),
                 qPrintable(m_rec->errors.first()));
        // A count of 1 shows that the worker did not quietly try again without encryption.
        QCOMPARE(m_relay->connectionCount(), 1);
        return;
    }
    QVERIFY(m_rec->errors.isEmpty());
    // What the main window does on going offline with the fall-back flag set.
    m_rec->online.clear();
    QVERIFY2(connectWorker(), qPrintable((m_rec->errors + m_rec->status).join(QLatin1String(" | "))));
    QCOMPARE(m_rec->encrypted, QList<bool>{false});
    QVERIFY(m_rec->errors.contains(QStringLiteral("The connection to the relay is not encrypted.")));
    QVERIFY(!m_worker->plainTcpNext());
    KxCertificateChain chain;
    inWorker([&] { chain = m_worker->peerCertificateChain(); });
    QVERIFY(chain.isEmpty());
}

void tst_DataThread::certificateNamedLikeThePlainPeerError_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::newRow("unencrypted not allowed") << false;
    QTest::newRow("unencrypted allowed") << true;
}

// A relay whose refused certificate carries OpenSSL's plain-TCP error in its names is reported as a
// certificate that does not verify, never as a relay without TLS, and is not tried again in plain TCP.
void tst_DataThread::certificateNamedLikeThePlainPeerError()
{
    QFETCH(bool, allowed);
    // The variants are written once and serve both rows, as the files stay in the shared folder.
    // If making them fails, this stays false and the next row tries again instead of using missing
    // files.
    static bool variants = false;
    if (!variants) {
        variants = m_ca->generateVariants();
        QVERIFY2(variants, qPrintable(m_ca->errorString()));
    }
    m_worker->setAllowUnencrypted(allowed);
    QVERIFY(m_relay->startTls(
        m_ca->variantChainPath(TestCa::MarkerNamedChain), m_ca->variantKeyPath(TestCa::MarkerNamedChain)));
    QVERIFY(!connectWorker());
    QCOMPARE(m_rec->online, QList<bool> {false});
    // The check that counts most in the row that allows plain TCP: had the certificate's names
    // been mistaken for the error of a relay without TLS, this flag would be set and the next
    // attempt would go out unencrypted.
    QVERIFY(!m_worker->plainTcpNext());
    QCOMPARE(m_rec->errors.size(), 1);
    const QString error = m_rec->errors.first();
    QVERIFY2(error.contains(QLatin1String(TestCa::MarkerName)) && error.contains(QLatin1String("Certificate error")),
        qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("does not offer an encrypted connection")), qPrintable(error));
    // Leaves time for an unwanted second attempt to reach the relay before the connections are
    // counted.
    QTest::qWait(200);
    QCOMPARE(m_relay->connectionCount(), 1);
}

// A relay that takes the connection but never answers the handshake (it serves another session)
// is said to be so within the handshake limit, not after the TLS layer's own long wait.
void tst_DataThread::silentRelayIsSaidSoon()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    LinkProxy proxy;
    QVERIFY(proxy.start(m_relay->port()));
    // The proxy still takes the TCP connection but passes nothing on, so the connect succeeds and
    // the TLS handshake is left without an answer.
    proxy.setStalled(true);
    // The limit is a static setting that would outlive this test. It is put back right after the
    // attempt and before the first check, because a failing QVERIFY returns at once and would
    // leave 800 ms in force for the tests that follow.
    const int before = KxTlsSocket::handshakeTimeout();
    KxTlsSocket::setHandshakeTimeout(800);
    const bool up = connectWorker(proxy.port());
    KxTlsSocket::setHandshakeTimeout(before);
    QVERIFY(!up);
    // The message counts the limit that ended the wait: ours of 0.8 s, not the TLS layer's own.
    QTRY_VERIFY(!m_rec->errors.filter(QStringLiteral("may be in use by another session")).isEmpty());
    const QStringList said = m_rec->errors.filter(QStringLiteral("may be in use by another session"));
    // The limit of 800 ms is told as 1 second; cut down to whole seconds it would read 0.
    QVERIFY2(said.first().contains(QStringLiteral("within 1 second")), qPrintable(said.first()));
    proxy.setStalled(false);
}

void tst_DataThread::pingTimeoutDropsLink()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    m_worker->setDirectTimeout(300);
    SimRelay::Reply silent;
    silent.noAnswer = true;
    // Code 0 is the ping. The silence is scripted only now, after the ping that belongs to the
    // connection checks, so that just the explicit one below goes unanswered.
    m_relay->scriptReply(0, silent);
    int result = 0;
    inWorker([&] { result = m_worker->pingDevice(); });
    // One ping without an answer is enough to end the link, unlike the reads in
    // tenTimeoutsDisconnect, of which nine may fail.
    QCOMPARE(result, -1);
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->online, (QList<bool>{true, false}), 10000);
    QVERIFY(m_rec->errors.contains(QStringLiteral("PING request timeout")));
}

void tst_DataThread::linkLostDuringLevelRequest_data()
{
    QTest::addColumn<bool>("hangUp");
    QTest::addColumn<QString>("reason");
    QTest::newRow("relay hangs up") << true << QStringLiteral("The relay closed the connection (it may be restarting). Press Connect when the relay is back.");
    QTest::newRow("relay stays silent") << false << QStringLiteral("UAC level request timeout");
}

void tst_DataThread::linkLostDuringLevelRequest()
{
    // The relay answers the capabilities and the ping, then loses the link on the access level.
    QFETCH(bool, hangUp);
    QFETCH(QString, reason);
    // Set before the connect, since the limit has to hold for the requests made during the
    // connection checks.
    inWorker([&] { m_worker->setDirectTimeout(150); });
    SimRelay::Reply lost;
    lost.noAnswer = true;
    // Both rows lose the same answer; only in the first does the relay also close the link. The
    // worker has to tell the two apart, and the reason expected in the error text shows whether it
    // did.
    lost.closeAfter = hangUp;
    m_relay->scriptReply(19, lost);
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(!connectWorker());
    // Whatever the worker reported before it turned to this call has arrived after it.
    inWorker([] {});
    // The empty call above made sure that the worker has finished and queued its reports; this
    // delivers them to the Recorder before they are compared.
    QCoreApplication::processEvents();
    // The lost link is reported once, with its reason, and never announced as up.
    QCOMPARE(m_rec->online, QList<bool> {false});
    QVERIFY2(m_rec->errors.contains(reason), qPrintable(m_rec->errors.join(QLatin1Char('\n'))));
    QVERIFY(!m_worker->isConnected());
    QVERIFY(m_rec->allowLive.isEmpty());
}

void tst_DataThread::tenTimeoutsDisconnect()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    m_worker->setDirectTimeout(50);
    SimRelay::Reply silent;
    silent.noAnswer = true;
    // Code 1 is the read by handle. Ten silent answers match the ten reads below one to one,
    // because three handles fit into a single request and each read is thus a single time-out.
    m_relay->scriptReply(1, silent, 10);
    const QList<db_param_handle_t> list = handles(3);
    // Nine time-outs in a row must leave the link up. The tenth, after the loop, is the one that
    // ends it.
    for (int i = 0; i < 9; ++i) {
        // Starts with an entry, so that an empty list afterwards can only come from the call.
        QList<QString> texts{QStringLiteral("x")};
        inWorker([&] { texts = m_worker->readValues(list); });
        QVERIFY(texts.isEmpty());
    }
    QVERIFY(m_worker->isConnected());
    inWorker([&] { m_worker->readValues(list); });
    QTRY_VERIFY(m_rec->errors.contains(QStringLiteral("Unstable connection, disconnecting.")));
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->online, (QList<bool>{true, false}), 10000);
}

void tst_DataThread::errorTriggerWindow()
{
    ConnectionErrorTrigger trigger;
    // The loop below waits 80 ms after each error, twice this window, so the count is back at 0
    // before the next error and never comes near ten.
    trigger.setResetInterval(40);
    QSignalSpy tripped(&trigger, &ConnectionErrorTrigger::maxErrorsReached);
    // Spread wider than the window: the count starts over every time.
    for (int i = 0; i < 10; ++i) {
        trigger.count();
        QTest::qWait(80);
    }
    QCOMPARE(tripped.count(), 0);
    QCOMPARE(trigger.errorCount(), 0);
    // A window of ten minutes cannot run out during a loop without waits, so all ten errors fall
    // into it and the tenth raises the signal.
    trigger.setResetInterval(600000);
    for (int i = 0; i < 10; ++i)
        trigger.count();
    QCOMPARE(tripped.count(), 1);
    // Raising the signal starts the count over: the next error is number 1, not number 11.
    trigger.count();
    QCOMPARE(trigger.errorCount(), 1);
}

void tst_DataThread::readAndWriteByHandle_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("16-bit handles") << 4;
    QTest::newRow("32-bit handles") << 5;
}

void tst_DataThread::readAndWriteByHandle()
{
    QFETCH(int, version);
    // The first number decides the width of the handles on the wire: 4 gives 16 bits, 5 gives 32.
    // It has to be set before the connection, as the worker asks for the capabilities first and
    // keeps to them afterwards.
    m_relay->setCapabilities({version, 5, 3, 71, 1, 0, 0});
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QCOMPARE(deviceCapabilities().handles32, version > 4);
    // One more than a request can hold, so the read has to be split into 64 and 1 and its answers
    // joined again in order.
    const QList<db_param_handle_t> list = handles(65);
    QCOMPARE(list.size(), 65);
    m_relay->clearRequests();
    QList<QString> texts;
    inWorker([&] { texts = m_worker->readValues(list); });
    QCOMPARE(texts.size(), 65);
    for (int i = 0; i < 65; ++i)
        QCOMPARE(texts.at(i), m_db.formatRawValue(list.at(i), m_relay->value(list.at(i))));
    const QList<QByteArray> reads = m_relay->requests(1);
    QCOMPARE(reads.size(), 2);
    // A head of 8 bytes, a count of 4 and 64 places of 4 bytes make 268; the second request
    // carries one handle and has 8 + 4 + 4 = 16.
    QCOMPARE(reads.at(0).size(), 268);
    QCOMPARE(reads.at(1).size(), 16);
    const QByteArray first = reads.at(0);
    QCOMPARE(first.mid(8, 4), le32(64));
    if (version > 4) {
        QCOMPARE(first.mid(12, 4), le32(qint32(list.at(0))));
    } else {
        // With 16-bit handles two of them share a place: the 64 handles fill the 128 bytes from
        // offset 12 to 140. The frame keeps the size of the wide form, and the other 128 bytes
        // have to be zero.
        QCOMPARE(qFromLittleEndian<quint16>(first.constData() + 12), quint16(list.at(0)));
        QCOMPARE(qFromLittleEndian<quint16>(first.constData() + 14), quint16(list.at(1)));
        QCOMPARE(first.mid(140, 128), QByteArray(128, '\0'));
    }

    // 70 writes go as 64 and 6 pairs, each value with its own handle.
    QList<db_param_handle_t> writeHandles;
    QList<QString> values;
    QList<quint32> expected;
    // Gathers whole-number parameters with room between their limits, so that the minimum plus one
    // is a value the parameter accepts. Those whose text does not parse are passed over, since the
    // write would refuse them before anything is sent.
    for (quint32 h = 1; h <= m_db.highestHandle() && writeHandles.size() < 70; ++h) {
        const db_param_desc_t *desc = nullptr;
        if (m_db.descriptor(h, desc) != 0 || !desc || desc->type() != PARAM_INT32 || desc->maximum.i <= desc->minimum.i)
            continue;
        const qint32 v = desc->minimum.i + 1 <= desc->maximum.i ? desc->minimum.i + 1 : desc->minimum.i;
        bool ok = false;
        const quint32 raw = m_db.parseValue(h, QString::number(v), &ok);
        if (!ok)
            continue;
        writeHandles << h;
        values << QString::number(v);
        expected << raw;
    }
    if (writeHandles.size() < 70)
        QSKIP("the sample relay has too few integer parameters");
    m_relay->clearRequests();
    // Nothing else is on the wire, so the write is carried out on the spot and the relay has both
    // requests when this returns. The last argument asks for a reconfiguration, which is reported
    // once for the whole write and not once for each of its two requests.
    inWorker([&] { m_worker->writeValues(writeHandles, values, true); });
    const QList<QByteArray> writes = m_relay->requests(3);
    QCOMPARE(writes.size(), 2);
    // Each pair takes 8 bytes, so 64 pairs after the 12 bytes of head and count make 524, and the
    // last 6 pairs make 60.
    QCOMPARE(writes.at(0).size(), 12 + 8 * 64);
    QCOMPARE(writes.at(1).size(), 12 + 8 * 6);
    for (int i = 0; i < 70; ++i)
        QCOMPARE(m_relay->value(writeHandles.at(i)), expected.at(i));
    QTRY_COMPARE(m_rec->reconf, 1);
}

// A relay that stops answering while the link stays up is reported stalled once, and answering
// again once.
void tst_DataThread::frozenRelayIsReportedStalled()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    LinkProxy proxy;
    QVERIFY(proxy.start(m_relay->port()));
    QVERIFY(connectWorker(proxy.port()));
    QList<bool> stalls;
    QList<QDateTime> since;
    connect(m_worker, &DataThread::linkStalled, m_rec, [&](bool on, const QDateTime &at) {
        stalls << on;
        since << at;
    });
    inWorker([&] { m_worker->setDirectTimeout(300); });
    // Taken before the link is frozen, for the comparison with the time that the stall report
    // gives.
    const QDateTime before = QDateTime::currentDateTime();
    proxy.setStalled(true);
    inWorker([&] { m_worker->readEvents(1, 0, false); });
    // A second unanswered request within the same stall; it must not bring a second report, which
    // the list of a single true below confirms.
    inWorker([&] { m_worker->readEvents(1, 0, false); });
    QTRY_COMPARE(stalls, QList<bool>{true});
    QVERIFY(m_rec->errors.contains(QStringLiteral(
        "The relay did not answer the request for its events in time. Check the link; the events are asked again.")));
    // The report dates the stall back to a moment before the link was frozen, not to the time-out
    // by which it was noticed.
    QVERIFY(since.first().isValid() && since.first() <= before);
    QVERIFY(m_worker->isConnected());
    proxy.setStalled(false);
    // The answers still owed arrive late and are ignored; a fresh one ends the stall.
    QTest::qWait(300);
    // The fresh request has to succeed, so it gets far more time than the 300 ms that were meant
    // to run out.
    inWorker([&] { m_worker->setDirectTimeout(3000); });
    inWorker([&] { m_worker->readEvents(1, 0, false); });
    QTRY_COMPARE(stalls, (QList<bool>{true, false}));
}

void tst_DataThread::unconfirmedWriteNeverTakesEffectUnsaid_data()
{
    QTest::addColumn<bool>("onTheWire");
    QTest::newRow("waiting in the queue") << false;
    QTest::newRow("sent over a stalled link") << true;
}

// A live-edit write that times out is either withdrawn before it is sent (and never reaches the
// relay later), or, once sent, reported as of unknown outcome, to be read back.
void tst_DataThread::unconfirmedWriteNeverTakesEffectUnsaid()
{
    QFETCH(bool, onTheWire);
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    LinkProxy proxy;
    QVERIFY(proxy.start(m_relay->port()));
    QVERIFY(connectWorker(proxy.port()));
    QString value;
    // The value found differs from the one the relay holds; otherwise a withdrawn write that took
    // effect after all could not be seen in the last comparison.
    const db_param_handle_t handle = writableNumber(&value);
    QVERIFY(handle != 0);
    const quint32 before = m_relay->value(handle);
    QList<QPair<QList<db_param_handle_t>, bool>> unconfirmed;
    connect(m_worker, &DataThread::writeUnconfirmed, m_rec,
            [&](const QList<db_param_handle_t> &h, bool sent) { unconfirmed << qMakePair(h, sent); });
    QList<QList<db_param_handle_t>> ended;
    connect(m_worker, &DataThread::writeEnded, m_rec, [&](const QList<db_param_handle_t> &h) { ended << h; });
    inWorker([&] {
        // Two kinds of limit are shortened because the two rows use different paths: on a free
        // link the write is sent directly, behind a busy one it waits in the queue under the limit
        // of its request kind.
        m_worker->setDirectTimeout(300);
        m_worker->setQueuedTimeout(TUNEDESK_REQ_WRITE_BY_HANDLE, 300);
        m_worker->setQueuedTimeout(TUNEDESK_REQ_WRITE_BY_NAME, 300);
    });
    m_rec->errors.clear();
    m_relay->clearRequests();
    if (onTheWire) {
        proxy.setStalled(true);
        inWorker([&] { m_worker->writeValues({handle}, {value}, false); });
    } else {
        // A slow answer holds the wire while the write waits in the queue past its time-out.
        SimRelay::Reply slow;
        // Four times the limit of the queued write, so that limit has long passed while the relay
        // still owes this answer and the write cannot have been sent.
        slow.delayMs = 1200;
        m_relay->scriptReply(TUNEDESK_REQ_SETUP_LOGIC, slow);
        QMetaObject::invokeMethod(m_worker, [this] { m_worker->setupLogic(QStringLiteral("logic.txt")); },
                                  Qt::QueuedConnection);
        // Goes on only when the logic request has reached the relay; from then on the wire is
        // taken and the writes below have to queue behind it.
        QVERIFY(m_relay->waitForRequest(TUNEDESK_REQ_SETUP_LOGIC, 5000));
        QMetaObject::invokeMethod(m_worker, [=] { m_worker->writeValues({handle}, {value}, false); },
                                  Qt::QueuedConnection);
        // A write by name waiting behind it is withdrawn the same way, and named.
        const QString name = m_db.nameOf(handle);
        QMetaObject::invokeMethod(m_worker, [=] { m_worker->writeValues(QList<QString>{name}, QList<QString>{value}); },
                                  Qt::QueuedConnection);
    }
    QTRY_COMPARE_WITH_TIMEOUT(unconfirmed.size(), 1, 5000);
    QCOMPARE(unconfirmed.first().first, QList<db_param_handle_t>{handle});
    // The second part of the report says whether the write had been sent. It is what tells the
    // caller whether the old value still stands or the parameter has to be read back.
    QCOMPARE(unconfirmed.first().second, onTheWire);
    const QString name = m_db.nameOf(handle);
    if (!onTheWire)
        QTRY_COMPARE(m_rec->errors.size(), 2);
    // The queue row expects two messages, one for the write by handle and one for the write by
    // name behind it; the other row has only the write by handle.
    QVERIFY2(m_rec->errors.size() == (onTheWire ? 1 : 2) && m_rec->errors.first().contains(name),
             qPrintable(m_rec->errors.join('\n')));
    if (!onTheWire) {
        QVERIFY2(m_rec->errors.last().startsWith(QStringLiteral("Writing %1 was given up before it was sent").arg(name)),
                 qPrintable(m_rec->errors.last()));
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).size(), 0);
    }
    QVERIFY(m_rec->errors.first().contains(onTheWire ? QStringLiteral("may still take effect")
                                                      : QStringLiteral("before it was sent")));
    // Its wait is over, once.
    QTRY_COMPARE(ended, QList<QList<db_param_handle_t>>{{handle}});
    proxy.setStalled(false);
    // Let the link settle: what went out arrives, what was withdrawn never does.
    QTest::qWait(800);
    if (onTheWire) {
        QTRY_COMPARE(m_relay->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), 1);
    } else {
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), 0);
        QCOMPARE(m_relay->value(handle), before);
    }
}

// Searches from handle 1 for a whole-number parameter whose minimum plus one parses and differs
// from what the relay holds. With limits 0 and 100 that gives "1", unless the relay already holds
// 1 and the search goes on. It returns 0 when nothing fits, and *value may then still hold the
// text of a parameter that was turned down, so the text counts only with a handle other than 0.
db_param_handle_t tst_DataThread::writableNumber(QString *value) const
{
    for (quint32 h = 1; h <= m_db.highestHandle(); ++h) {
        const db_param_desc_t *desc = nullptr;
        if (m_db.descriptor(h, desc) != 0 || !desc || desc->type() != PARAM_INT32 || desc->maximum.i <= desc->minimum.i)
            continue;
        bool ok = false;
        *value = QString::number(desc->minimum.i + 1);
        const quint32 raw = m_db.parseValue(h, *value, &ok);
        if (ok && raw != m_relay->value(h))
            return h;
    }
    return 0;
}

void tst_DataThread::everyWriteEndsItsWait_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("answered") << "answered";
    QTest::newRow("no value of the parameter") << "refused";
    QTest::newRow("dropped with the queue") << "dropped";
}

// Whoever waits for a live-edit write by handle hears once that it is over: answered, refused
// before it was sent, or dropped unsent with the queue when the user disconnects.
void tst_DataThread::everyWriteEndsItsWait()
{
    QFETCH(QString, end);
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    LinkProxy proxy;
    QVERIFY(proxy.start(m_relay->port()));
    QVERIFY(connectWorker(proxy.port()));
    QString value;
    const db_param_handle_t handle = writableNumber(&value);
    QVERIFY(handle != 0);
    QList<QList<db_param_handle_t>> ended;
    connect(m_worker, &DataThread::writeEnded, m_rec, [&](const QList<db_param_handle_t> &h) { ended << h; });
    if (end == "answered") {
        inWorker([&] { m_worker->writeValues({handle}, {value}, false); });
        QCOMPARE(m_relay->value(handle), m_db.parseValue(handle, value));
    } else if (end == "refused") {
        inWorker([&] { m_worker->writeValues({handle}, {QStringLiteral("x")}, false); });
    } else {
        // The write waits behind a request the relay holds, then the user disconnects.
        m_relay->holdAnswers(TUNEDESK_REQ_SETUP_LOGIC);
        QMetaObject::invokeMethod(m_worker, [this] { m_worker->setupLogic(QStringLiteral("logic.txt")); },
                                  Qt::QueuedConnection);
        QVERIFY(m_relay->waitForRequest(TUNEDESK_REQ_SETUP_LOGIC, 5000));
        inWorker([&] { m_worker->writeValues({handle}, {value}, false); });
        // As long as the write merely waits in the queue nobody may be told that it is over.
        QVERIFY(ended.isEmpty());
        // While a link is up connectDevice only disconnects, so the port 0 given here is never
        // connected to.
        QMetaObject::invokeMethod(m_worker, [this] { m_worker->connectDevice(QStringLiteral("127.0.0.1"), 0); },
                                  Qt::QueuedConnection);
        QTRY_VERIFY(!m_worker->isConnected());
        // The held answer is let go only after the link is down. Any earlier it would free the
        // wire, and the queued write would be sent instead of dropped.
        m_relay->releaseAnswers(TUNEDESK_REQ_SETUP_LOGIC);
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), 0);
    }
    QTRY_COMPARE(ended, QList<QList<db_param_handle_t>>{{handle}});
}

void tst_DataThread::writeRefusesUnparsableValue()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    db_param_handle_t h = 0;
    // Needs a numeric parameter, for which "abc" cannot be a value; a text parameter could accept
    // it.
    for (db_param_handle_t c : handles(250)) {
        const db_param_desc_t *desc = nullptr;
        if (m_db.descriptor(c, desc) == 0 && desc->type() == PARAM_FLOAT) {
            h = c;
            break;
        }
    }
    QVERIFY(h);
    const quint32 before = m_relay->value(h);
    m_relay->clearRequests();
    inWorker([&] { m_worker->writeValues(QList<db_param_handle_t>{h}, QList<QString>{QStringLiteral("abc")}, true); });
    // The value is turned down while the request is being put together, so the relay sees no write
    // at all, not one with a made-up number.
    QVERIFY(m_relay->requests(3).isEmpty());
    QCOMPARE(m_relay->value(h), before);
    QTRY_COMPARE(m_rec->errors.size(), 1);
    QVERIFY(m_rec->errors.first().contains(QLatin1String("\"abc\"")));
    QVERIFY(m_rec->errors.first().contains(m_db.nameOf(h)));
    // The call asked for a reconfiguration, but with nothing written there is nothing to
    // reconfigure for.
    QCOMPARE(m_rec->reconf, 0);
}

void tst_DataThread::writePermissionDenied()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    const db_param_handle_t h = m_db.handleByName(QStringLiteral("UNIT_NAME_1"));
    QVERIFY(h);
    m_relay->setWriteProtected(h);
    inWorker([&] { m_worker->writeValues(QList<db_param_handle_t>{h}, QList<QString>{QStringLiteral("ABCD")}, true); });
    QTRY_VERIFY(m_rec->errors.contains(QStringLiteral("Cannot write parameter to device. Permission denied.")));
    // A wrong request for a reconfiguration would come as a queued signal; this gives it time to
    // show up.
    QTest::qWait(50);
    QCOMPARE(m_rec->reconf, 0); // not confirmed, no reconfigure
}

void tst_DataThread::readAndWriteByName()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    const QStringList names{QStringLiteral("UNIT_NAME_1"), QStringLiteral("UNIT_LOC_1"), QStringLiteral("NO_SUCH")};
    QList<QString> texts;
    inWorker([&] { texts = m_worker->readValues(QList<QString>(names)); });
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.at(0), m_relay->valueText(names.at(0)));
    QVERIFY(!texts.at(0).isEmpty());
    QCOMPARE(texts.at(2), QString()); // an error word gives an empty text
    const QByteArray read = m_relay->requests(2).last();
    // Each name has a field of 32 bytes after the 12 bytes of head and count, so three names make
    // 108.
    QCOMPARE(read.size(), 12 + 32 * 3);
    QCOMPARE(read.mid(12, 11), QByteArray("UNIT_NAME_1"));

    QList<int> results;
    // The spy records in the thread that raises the signal, so its count is complete when inWorker
    // returns and needs no waiting, unlike the lists in m_rec.
    QSignalSpy complete(m_worker, &DataThread::writeParamDone);
    inWorker([&] {
        results = m_worker->writeValues(QList<QString>{QStringLiteral("UNIT_LOC_1"), QStringLiteral("UNIT_NAME_1")},
                                        QList<QString>{QStringLiteral("BAY2"), QStringLiteral("LINE")});
    });
    // One result for each name in the order given, 0 for a value that the relay took.
    QCOMPARE(results, (QList<int>{0, 0}));
    QCOMPARE(complete.count(), 1);
    QCOMPARE(complete.first().first().toBool(), true);
    const QByteArray write = m_relay->requests(4).last();
    QCOMPARE(write.size(), 12 + 64 * 2);
    // In a pair the value comes before its name, each in 32 bytes filled up with zeros: the first
    // value starts at offset 12, its name at 44. Swapped, the relay would look for a parameter
    // called BAY2.
    QCOMPARE(write.mid(12, 32), QByteArray("BAY2") + QByteArray(28, '\0'));
    QCOMPARE(write.mid(44, 32), QByteArray("UNIT_LOC_1") + QByteArray(22, '\0'));
    // The expected text is made by packing and formatting "BAY2" with the parameter set, so the
    // comparison holds whatever those two steps do to a text.
    QCOMPARE(m_relay->valueText(QStringLiteral("UNIT_LOC_1")), m_db.formatRawValue(m_db.handleByName(QStringLiteral("UNIT_LOC_1")), m_db.parseValue(m_db.handleByName(QStringLiteral("UNIT_LOC_1")), QStringLiteral("BAY2"))));
}

namespace {

// A wizard's completions and refusals as the device link reports them.
struct WizardReports
{
    // Answers of the wizard that has the number 1 in writeValues; a plain write by name does not
    // show up here.
    QList<bool> trafo;
    // Raised for a plain write by name as well as for a wizard's, so a wizard's write appears in
    // this list and in trafo.
    QList<bool> general;
    QStringList refused;
    // One wizard number for each report, while refused joins the names of all reports into one
    // flat list. The two lists therefore do not match entry by entry when a report names several
    // parameters.
    QList<int> refusedBy;
};

} // namespace

// 20 names the sample relay knows, each with the text of its current value, and one it does not know first.
static void wizardList(const ParamDatabase &db, SimRelay &relay, QList<QString> *names, QList<QString> *values)
{
    names->append(QStringLiteral("NO_SUCH_PARAMETER"));
    values->append(QStringLiteral("1"));
    // The unknown name counts towards the 20, so at most 19 known ones follow. That is still more
    // than the 16 that go into one request, so the list is written in two, with the unknown name
    // in the first.
    for (quint32 h = 1; h <= db.highestHandle() && names->size() < 20; ++h) {
        const db_param_desc_t *desc = nullptr;
        if (db.descriptor(h, desc) != 0 || !desc || desc->type() == PARAM_STRING)
            continue;
        names->append(desc->nameString());
        // Writes back what the relay already holds, so each known value is valid and only the
        // unknown name can be the cause of a failure.
        values->append(db.formatRawValue(h, relay.value(h)));
    }
}

// The context decides the thread in which the reports are filled, so it has to be an object of the
// test's thread. The reports are captured by reference and must live as long as the signals can
// still be delivered.
static void recordWizard(DataThread *worker, QObject *context, WizardReports &reports)
{
    QObject::connect(worker, &DataThread::writeTrafoWizardParamsComplete, context,
        [&reports](bool ok) { reports.trafo << ok; });
    QObject::connect(worker, &DataThread::writeParamDone, context,
        [&reports](bool ok) { reports.general << ok; });
    QObject::connect(worker, &DataThread::wizardWriteRefused, context,
        [&reports](int wizard, const QStringList &names, const QStringList &) {
            reports.refusedBy << wizard;
            reports.refused << names;
        });
}

void tst_DataThread::wizardWriteWithoutLinkFails()
{
    WizardReports reports;
    recordWizard(m_worker, m_rec, reports);
    QList<int> results;
    // The last argument is the wizard's number: 1 for the one whose end is told by
    // writeTrafoWizardParamsComplete, 0 for a write that belongs to no wizard.
    inWorker([&] { results = m_worker->writeValues({QStringLiteral("CT_PRI")}, {QStringLiteral("100")}, 1); });
    // Before, nothing came back and the wizard waited for ever.
    QTRY_COMPARE(reports.trafo, QList<bool>{false});
    QVERIFY(results.isEmpty());
    // A write of no wizard still reports nothing without a link.
    inWorker([&] { m_worker->writeValues({QStringLiteral("CT_PRI")}, {QStringLiteral("100")}, 0); });
    QTest::qWait(100);
    QCOMPARE(reports.trafo.size(), 1);
}

void tst_DataThread::wizardWriteNamesWhatTheRelayRefused()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    WizardReports reports;
    recordWizard(m_worker, m_rec, reports);
    QList<QString> names;
    QList<QString> values;
    wizardList(m_db, *m_relay, &names, &values);
    // More than 16 names are needed for the write to take two requests; with fewer, the single
    // report at the end would prove nothing about joining the parts.
    QVERIFY(names.size() > 16);
    m_rec->errors.clear();
    inWorker([&] { m_worker->writeValues(names, values, 1); });
    QTRY_COMPARE(reports.trafo, QList<bool>{false});
    QCOMPARE(reports.general, QList<bool>{false});
    QCOMPARE(reports.refused, QStringList{QStringLiteral("NO_SUCH_PARAMETER")});
    QCOMPARE(reports.refusedBy, QList<int>{1});
    // One message for the whole write, naming the parameter and its value.
    QStringList named;
    for (const QString &e : qAsConst(m_rec->errors)) {
        if (e.contains(QLatin1String("NO_SUCH_PARAMETER")))
            named << e;
    }
    QCOMPARE(named.size(), 1);
    QVERIFY(named.first().contains(QLatin1String("NO_SUCH_PARAMETER = 1")));
    QCOMPARE(m_relay->requests(4).size(), 2);
}

void tst_DataThread::wizardWriteInQueuedPartsReportsOnce()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    WizardReports reports;
    recordWizard(m_worker, m_rec, reports);
    QList<QString> names;
    QList<QString> values;
    wizardList(m_db, *m_relay, &names, &values);
    // The write arrives while a slow read holds the wire, so it goes through the queue in two parts; the part
    // with the unknown name is the first, which before carried no tag: the wizard heard only the second's success.
    SimRelay::Reply slow;
    slow.delayMs = 400;
    // The body of an answer to a read of one name: the count 1, the text in 32 bytes and an error
    // word of 0.
    slow.body = le32(1) + QByteArray("SLOW") + QByteArray(28, '\0') + le32(0);
    m_relay->scriptReply(2, slow);
    m_relay->clearRequests();
    inWorker([&] {
        // Fires 50 ms into the 400 ms that the read below waits for its answer. The worker goes on
        // handling its events during that wait, which is how a second call can arrive while a
        // request is open.
        QTimer::singleShot(50, m_worker, [&] { m_worker->writeValues(names, values, 1); });
        m_worker->readValues(QList<QString>{QStringLiteral("UNIT_NAME_1")});
    });
    QTRY_COMPARE(reports.trafo, QList<bool>{false});
    QTRY_COMPARE(m_relay->requests(4).size(), 2);
    // Both requests have been seen; this leaves time for a second report, one for each part, to
    // show itself before they are counted.
    QTest::qWait(200);
    QCOMPARE(reports.trafo.size(), 1);
    QCOMPARE(reports.general, QList<bool>{false});
    QCOMPARE(reports.refused, QStringList{QStringLiteral("NO_SUCH_PARAMETER")});
    // The known values were written all the same.
    const db_param_handle_t last = m_db.handleByName(names.last());
    QCOMPARE(m_db.formatRawValue(last, m_relay->value(last)), values.last());
}

void tst_DataThread::refusedMiddleRequestKeepsPositions()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    SimRelay *relay = m_relay.get();
    int calls = 0;
    // The second of three reads is refused; the others answer from the relay's values.
    m_relay->setHandler(1, [relay, &calls](const QByteArray &req) {
        const int n = qFromLittleEndian<qint32>(req.constData() + 8);
        // Counts requests, not handles: the second one asks for the entries 64 to 127 of the list
        // and is answered with status 5 and an empty body.
        if (++calls == 2)
            return QList<QByteArray>{SimRelay::frame(5, SimRelay::sequence(req), QByteArray())};
        // The body starts with the count and then has 8 bytes for each handle, its raw value and
        // an error word. The handles are read from the request as 32-bit words, so this handler
        // does not suit a relay set to 16-bit handles.
        QByteArray body = le32(n);
        for (int i = 0; i < n; ++i) {
            const quint32 h = qFromLittleEndian<quint32>(req.constData() + 12 + 4 * i);
            body += le32(qint32(relay->value(h))) + le32(0);
        }
        return QList<QByteArray>{SimRelay::frame(0, SimRelay::sequence(req), body)};
    });
    const QList<db_param_handle_t> list = handles(130);
    QCOMPARE(list.size(), 130);
    QList<db_param_value_t> values;
    inWorker([&] { values = m_worker->readParamValues(list); });
    QCOMPARE(values.size(), 130);
    for (int i = 0; i < 130; ++i) {
        // The refused part keeps its 64 places, filled with 0xFFFFFFFF. If they were left out, the
        // values of entries 128 and 129 would move up to 64 and 65 and be shown for the wrong
        // parameters.
        if (i >= 64 && i < 128)
            QCOMPARE(values.at(i).raw, 0xFFFFFFFFu);
        else
            QCOMPARE(values.at(i).raw, m_relay->value(list.at(i)));
    }
}

void tst_DataThread::freshReadWithARefusedPartFails()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    // The second part of a read of 130 handles is refused: a fresh read gives no stand-in values.
    int calls = 0;
    SimRelay *relay = m_relay.get();
    m_relay->setHandler(1, [relay, &calls](const QByteArray &req) {
        const int n = qFromLittleEndian<qint32>(req.constData() + 8);
        if (++calls == 2)
            return QList<QByteArray>{SimRelay::frame(5, SimRelay::sequence(req), QByteArray())};
        QByteArray body = le32(n);
        for (int i = 0; i < n; ++i)
            body += le32(qint32(relay->value(qFromLittleEndian<quint32>(req.constData() + 12 + 4 * i)))) + le32(0);
        return QList<QByteArray>{SimRelay::frame(0, SimRelay::sequence(req), body)};
    });
    QList<QList<QString>> fresh;
    connect(m_worker, &DataThread::freshValuesRead, m_rec, [&](QList<QString> v) { fresh << v; });
    const QList<db_param_handle_t> list = handles(130);
    inWorker([&] { m_worker->readFreshValues(list); });
    QTRY_COMPARE(fresh.size(), 1);
    // The report still comes, so the caller does not wait in vain, but it is empty as a whole: the
    // parts that were answered are not handed out either.
    QVERIFY(fresh.first().isEmpty());
    // Answered in full, the same read gives every value.
    calls = 2;
    // With the counter at 2 the next requests are numbers 3, 4 and 5, so the refusing branch is
    // not met again, however many requests the first read made.
    inWorker([&] { m_worker->readFreshValues(list); });
    QTRY_COMPARE(fresh.size(), 2);
    QCOMPARE(fresh.last().size(), list.size());
}

void tst_DataThread::events()
{
    QList<SimRelay::Event> stored;
    // Each field grows in its own way, so that a swapped field or a shifted entry shows: event 5
    // has code 105, 15 in msec and 1700000005 in sec.
    for (int i = 0; i < 70; ++i)
        stored << SimRelay::Event{quint16(100 + i), quint16(i), quint32(i * 3), quint32(1700000000 + i)};
    m_relay->setEvents(stored);
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    // 100 events are asked for and the relay holds 70, yet a single request for 64 goes out, the
    // most that one read of events brings.
    inWorker([&] { m_worker->readEvents(100, 0, false); });
    const QByteArray req = m_relay->requests(5).last();
    QCOMPARE(req.size(), 16);
    QCOMPARE(req.mid(8, 4), le32(64));
    QCOMPARE(qFromLittleEndian<quint16>(req.constData() + 12), quint16(0));
    QCOMPARE(int(req.at(14)), 0);
    QCOMPARE(int(req.at(15)), 1);
    QTRY_COMPARE(m_rec->events.size(), 1);
    const QList<db_event_t> got = m_rec->events.first();
    QCOMPARE(got.size(), 64);
    QCOMPARE(got.at(5).code, quint16(105));
    QCOMPARE(got.at(5).msec, quint32(15));
    QCOMPARE(got.at(5).sec, quint32(1700000005));

    const int before = m_relay->requests(5).size();
    // A read of no events ends in the worker: it sends no request and raises no report, not even
    // an empty one.
    inWorker([&] { m_worker->readEvents(0, 3, true); });
    QCOMPARE(m_relay->requests(5).size(), before);
    QTest::qWait(20);
    QCOMPARE(m_rec->events.size(), 1);
}

void tst_DataThread::lateReplyIsIgnored()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    // The first read gives up after 1000 ms while its answer takes 1500 ms, so the answer comes
    // when the second read has already been asked.
    m_worker->setDirectTimeout(1000);
    SimRelay::Reply late;
    late.delayMs = 1500;
    late.status = 0;
    QByteArray body = le32(1) + QByteArray("LATE") + QByteArray(28, '\0') + le32(0);
    late.body = body;
    m_relay->scriptReply(2, late);
    QList<QString> first{QStringLiteral("x")};
    QList<QString> second;
    const QList<QString> names{QStringLiteral("UNIT_NAME_1")};
    inWorker([&] {
        first = m_worker->readValues(names);
        // Follows the first read within the same worker call, so it is the open request when
        // "LATE" arrives. Each answer carries the sequence number of its request, and only by that
        // can the late one be told from the one awaited now.
        second = m_worker->readValues(names);
    });
    QVERIFY(first.isEmpty());
    QCOMPARE(second, QList<QString>{m_relay->valueText(QStringLiteral("UNIT_NAME_1"))});
    QVERIFY(m_worker->isConnected());
}

namespace {
QByteArray zeros(int n)
{
    return QByteArray(n, '\0');
}
// Always gives exactly width bytes: a longer text is cut, a shorter one filled with zeros, as in
// padded("zip", 10) with three letters and seven zeros.
QByteArray padded(const QByteArray &text, int width)
{
    return text.left(width) + zeros(qMax(0, width - text.size()));
}
} // namespace

void tst_DataThread::closeDuringRequestWaitsForIt()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    SimRelay::Reply slow;
    slow.delayMs = 400;
    slow.body = le32(1) + QByteArray("SLOW") + zeros(28) + le32(0);
    m_relay->scriptReply(2, slow);
    QList<QString> texts;
    bool connectedAfter = false;
    inWorker([&] {
        // Fires while the read below still waits for its 400 ms answer. The close has to let that
        // request finish, so the text "SLOW" is still returned, and only then does the link go
        // down.
        QTimer::singleShot(50, m_worker, [this] {
            m_worker->closeConnection();
            m_worker->setupLogic(QStringLiteral("logic.txt")); // queued behind the close: never sent
        });
        texts = m_worker->readValues(QList<QString>{QStringLiteral("UNIT_NAME_1")});
        connectedAfter = m_worker->isConnected();
    });
    QCOMPARE(texts, QList<QString>{QStringLiteral("SLOW")});
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->online, (QList<bool>{true, false}), 10000);
    Q_UNUSED(connectedAfter)
    QVERIFY(m_relay->requests(6).isEmpty());
}

void tst_DataThread::malformedResponseDropsLink()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    m_worker->setDirectTimeout(2000);
    // A head whose length is below the head size, and a count far beyond the frame.
    SimRelay::Reply bad;
    // A head gives the length of its frame in the two bytes at offset 6, here 4, which is less
    // than the 8 bytes of the head itself. From such a head the start of the next frame cannot be
    // found, so the link has to be given up.
    bad.raw = le32(0) + QByteArray("\x00\x00\x04\x00", 4) + le32(1000);
    // The count says 100000 but a single record follows. The frame as such is sound, so the worker
    // uses what is there and keeps the link, unlike with the broken head that is scripted further
    // down.
    m_relay->setHandler(1, [](const QByteArray &req) {
        return QList<QByteArray>{SimRelay::frame(0, SimRelay::sequence(req), le32(100000) + le32(7) + le32(0))};
    });
    QList<db_param_value_t> values;
    inWorker([&] { values = m_worker->readParamValues(handles(3)); });
    QCOMPARE(values.size(), 3); // one record present, the rest unavailable
    QCOMPARE(values.at(0).raw, 7u);
    QCOMPARE(values.at(1).raw, 0xFFFFFFFFu);
    m_relay->scriptReply(2, bad);
    inWorker([&] { m_worker->readValues(QList<QString>{QStringLiteral("UNIT_NAME_1")}); });
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->online, (QList<bool>{true, false}), 10000);
    QVERIFY(m_rec->errors.first().contains(QLatin1String("malformed")));
}

void tst_DataThread::queuedBuilders()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    struct Case
    {
        const char *name;
        std::function<void(DataThread *)> call;
        qint32 code;
        QByteArray payload; // bytes from offset 8 up to the frame's length
    };
    // An accented letter tells the two encodings apart: it is one byte in Latin-1 and two in
    // UTF-8, so the rows for the menu and for IEC 61850 expect different bytes for the same name.
    const QString eName = QString::fromUtf8("r\xc3\xa9gl.xml");
    const QString longName = QString(130, QLatin1Char('n'));
    tunedesk_preupdate_req_t pre;
    // Cleared as a whole first, because the row compares all 264 bytes and unset ones would hold
    // whatever was on the stack.
    std::memset(&pre, 0, sizeof pre);
    std::memcpy(pre.data, "fw.box", 6);
    pre.data[124] = 1;
    // The text fields have fixed sizes and are cut or filled to them: a file name takes 128 bytes,
    // so 130 letters lose two, and the banner 401, so 500 letters lose 99. The login text has 129
    // and three more zeros that bring the request to a multiple of 4. removeFile sends the bare
    // name without its folders.
    const std::vector<Case> cases = {
        {"audit log", [](DataThread *w) { w->getAuditLog(); }, 31, le32(1)},
        {"general log", [](DataThread *w) { w->getGeneralLog(); }, 31, le32(0)},
        {"valids", [](DataThread *w) { w->setValids(); }, 17, le32(0)},
        {"time zone sends no name", [](DataThread *w) { w->setTZ(QStringLiteral("tz.txt")); }, 22, le32(0)},
        {"object command", [](DataThread *w) { w->sendObjectCMD(5); }, 28, le32(5)},
        {"record n", [](DataThread *w) { w->getDrN(9); }, 40, le32(9)},
        {"capability", [](DataThread *w) { w->reportCapability(); }, 57, le32(6) + le32(0) + le32(0)},
        {"sync time", [](DataThread *w) { w->syncTime(1700000000u, 250u); }, 16, le32(1700000000) + le32(250)},
        {"key press", [](DataThread *w) { w->sendKeyPressEvent(7u); }, 51, le32(0) + le32(7)},
        {"vb read", [](DataThread *w) { w->vbRead(3u); }, 42, le32(0) + le32(3)},
        {"vb write", [](DataThread *w) { w->vbWrite(3u, 9u); }, 43, le32(0) + le32(3) + le32(9)},
        {"login", [](DataThread *w) { w->loginUAC(1, 1234); }, 20, le32(1) + le32(1234)},
        {"login text", [](DataThread *w) { w->loginUACString(2, QStringLiteral("abcd")); }, 52,
         le32(2) + QByteArray("abcd") + zeros(125) + zeros(3)},
        {"menu latin-1", [eName](DataThread *w) { w->setMenu(eName); }, 18, padded(eName.toLatin1(), 128)},
        {"iec 61850 utf-8", [eName](DataThread *w) { w->setIEC61850(eName); }, 23, padded(eName.toUtf8(), 128)},
        {"long name cut", [longName](DataThread *w) { w->setupLogic(longName); }, 6, QByteArray(128, 'n')},
        {"banner cut", [](DataThread *w) { w->setBanner(QString(500, QLatin1Char('B'))); }, 56, QByteArray(401, 'B')},
        {"short banner", [](DataThread *w) { w->setBanner(QStringLiteral("0123456789")); }, 56,
         padded("0123456789", 401)},
        {"frame buffer v2", [](DataThread *w) { w->getFrameBufferData(); }, 69, le32(0)},
        {"find file", [](DataThread *w) { w->findFile(QStringLiteral("zip"), 2); }, 65,
         padded("zip", 10) + zeros(2) + le32(2)},
        {"remove file", [](DataThread *w) { w->removeFile(QStringLiteral("/x/y/general.log"), 3); }, 64,
         padded("general.log", 128) + le32(3)},
        {"remove crypto", [](DataThread *w) { w->removeCryptoFile(TUNEDESK_CRYPTO_OPCUA_PRIVATE_KEY); }, 71, le32(1)},
        {"preupdate", [pre](DataThread *w) { w->startPreupdate(pre); }, 59,
         QByteArray(reinterpret_cast<const char *>(pre.data), 264)},
    };
    for (const Case &c : cases) {
        m_relay->clearRequests();
        inWorker([&] { c.call(m_worker); });
        // These calls put their request in the queue and return, so the relay may not have it yet
        // when inWorker is done.
        QVERIFY2(m_relay->waitForRequest(c.code, 5000), c.name);
        const QByteArray req = m_relay->requests(c.code).first();
        QVERIFY2(req.size() == 8 + c.payload.size(), c.name);
        // The length in the head counts the whole frame, head included: a request with one word of
        // payload has to state 12.
        QVERIFY2(qFromLittleEndian<quint16>(req.constData() + 6) == req.size(), c.name);
        QVERIFY2(req.mid(8) == c.payload, c.name);
    }
}

void tst_DataThread::queuedOutcomes()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QStringList status;
    QList<bool> logic;
    connect(m_worker, &DataThread::statusTextChanged, m_rec, [&](const QString &t) { status << t; });
    connect(m_worker, &DataThread::logicDone, m_rec, [&](bool ok) { logic << ok; });
    inWorker([&] { m_worker->setupLogic(QStringLiteral("logic.txt")); });
    QTRY_COMPARE(logic, QList<bool>{true});
    QTRY_VERIFY(status.contains(QStringLiteral("Logic has been set.")));

    status.clear();
    SimRelay::Reply refused;
    refused.status = 1;
    // The relay's reason is a text closed by a zero byte; the worker puts its own words in front
    // of it.
    refused.body = QByteArray("no space") + '\0';
    m_relay->scriptReply(6, refused);
    inWorker([&] { m_worker->setupLogic(QStringLiteral("logic.txt")); });
    QTRY_COMPARE(logic, (QList<bool>{true, false}));
    QTRY_VERIFY(m_rec->errors.contains(QStringLiteral("Setup logic error: no space")));
    QVERIFY(!status.contains(QStringLiteral("Logic has been set.")));

    // An accessory read the relay refuses: a word, then the relay's text from body offset 4.
    SimRelay::Reply unknownValue;
    unknownValue.status = 1;
    unknownValue.body = le32(7) + QByteArray("no such value") + '\0';
    m_relay->scriptReply(TUNEDESK_REQ_VB_READ, unknownValue);
    inWorker([&] { m_worker->vbRead(0x483u); });
    QTRY_VERIFY(m_rec->errors.contains(QStringLiteral("VB read param error: no such value")));

    // A login text the relay cannot take is refused without echoing it anywhere.
    const QString secret = QString(130, QLatin1Char('s'));
    QList<int> logins;
    connect(m_worker, &DataThread::uacStringLoginDone, m_rec, [&](int e) { logins << e; });
    m_relay->clearRequests();
    inWorker([&] { m_worker->loginUACString(3, secret); });
    QTRY_COMPARE(logins, QList<int>{-1});
    QVERIFY(m_relay->requests(52).isEmpty());
    // The text is a run of one letter, so three of them in a row would give away even a cut piece
    // of it in a message.
    for (const QString &e : qAsConst(m_rec->errors))
        QVERIFY(!e.contains(QLatin1String("sss")));

    // Two image requests before the first is sent leave one in the queue.
    QList<int> images;
    connect(m_worker, &DataThread::frameBufferV2DataReceived, m_rec,
            [&](const tunedesk_fb_rsp_v2_t &fb) { images << fb.fb.width; });
    m_relay->clearRequests();
    inWorker([&] {
        m_worker->pingDevice(); // keep the wire busy from inside a direct exchange: queue only
    });
    SimRelay::Reply slow;
    slow.delayMs = 300;
    // Keeps the ping below open for 300 ms, and with it the wire, so that the two image requests
    // made 20 ms into it both have to queue.
    m_relay->scriptReply(0, slow);
    inWorker([&] {
        QTimer::singleShot(20, m_worker, [this] {
            m_worker->getFrameBufferData();
            m_worker->getFrameBufferData();
        });
        m_worker->pingDevice();
    });
    QVERIFY(m_relay->waitForRequest(69, 5000));
    QTRY_COMPARE(images.size(), 1);
    // The second call found the same request still unsent and added no other, so one request went
    // out and one image came back.
    QCOMPARE(m_relay->requests(69).size(), 1);
    QCOMPARE(images.first(), 2);
}

void tst_DataThread::sendFileInChunks()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.kxs"));
    // Two full chunks of 1400 bytes and a last one with a single byte, the smallest remainder
    // there can be.
    QByteArray content(2801, '\0');
    // The pattern repeats after 256 bytes, which does not divide 1400, so a chunk put in the wrong
    // place would change the content.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 13);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QList<bool> done;
    connect(m_worker, &DataThread::fileTransferDone, m_rec, [&](bool ok) { done << ok; });
    m_relay->clearRequests();
    inWorker([&] { m_worker->sendFile(path); });
    QTRY_COMPARE_WITH_TIMEOUT(done, QList<bool>{true}, 10000);
    QVERIFY(m_relay->receivedDigestOk(QStringLiteral("settings.kxs")));
    QCOMPARE(m_relay->receivedFile(QStringLiteral("settings.kxs")), content);
    const QList<QByteArray> start = m_relay->requests(61);
    QCOMPARE(start.size(), 1);
    QCOMPARE(start.first().mid(8, 12), QByteArray("settings.kxs"));
    // The name's field of 128 bytes starts at offset 8, so the size of the file follows at 136.
    QCOMPARE(start.first().mid(136, 4), le32(2801));
    const QList<QByteArray> chunks = m_relay->requests(62);
    QCOMPARE(chunks.size(), 3);
    // The last chunk is sent in a frame of full size too: 8 bytes of head, the index, the length
    // and room for 1400 bytes make 1416. Only the length, here 1, says how many of them count.
    QCOMPARE(chunks.at(2).size(), 1416);
    QCOMPARE(chunks.at(2).mid(8, 8), le32(2) + le32(1));
    QCOMPARE(m_relay->requests(63).size(), 1);

    // An unreadable file queues nothing.
    m_relay->clearRequests();
    inWorker([&] { m_worker->sendFile(dir.filePath(QStringLiteral("missing"))); });
    QTRY_COMPARE(done, (QList<bool>{true, false}));
    QVERIFY(m_relay->requests(61).isEmpty());
}

void tst_DataThread::sendFileOverASlowLink_data()
{
    QTest::addColumn<bool>("stall");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("hold");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<int>("checkMs");
    // About 20 KB/s: the file takes near two seconds, many times the idle time-out.
    QTest::newRow("trickling link") << false << 20000 << 0 << 36 * 1024 << 300 << 50;
    QTest::newRow("stalled link") << true << 20000 << 0 << 36 * 1024 << 300 << 50;
    // 2 KB/s through a link that takes 8 KB ahead of what it has passed on: the program's socket is
    // empty seconds before the relay has the file. The idle time is kept above the link's own
    // pauses (its window opens in steps of a few kilobytes).
    QTest::newRow("2 KB/s link holding bytes on the way") << false << 2000 << 8 * 1024 << 16 * 1024 << 3000 << 100;
}

// A settings file sent over a link far slower than the time-out per chunk allows: while its bytes
// still go out, or may still be on their way at the rate the link showed, it is not given up; a
// link that stops moving times out.
void tst_DataThread::sendFileOverASlowLink()
{
    QFETCH(bool, stall);
    QFETCH(int, rate);
    QFETCH(int, hold);
    QFETCH(int, size);
    QFETCH(int, idleMs);
    QFETCH(int, checkMs);
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    LinkProxy proxy;
    QVERIFY(proxy.start(m_relay->port()));
    QVERIFY(connectWorker(proxy.port()));
    inWorker([&] { m_worker->setSendIdleTimeout(idleMs, checkMs); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.txt"));
    QByteArray content(size, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char('a' + i % 23);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QList<bool> done;
    connect(m_worker, &DataThread::fileTransferDone, m_rec, [&](bool ok) { done << ok; });
    m_rec->errors.clear();
    // Slowed only after the connection is up, so that the handshake and the checks run at full
    // speed and only the transfer is tried.
    proxy.setTrickle(rate);
    proxy.setHold(hold);
    // About 10000 of the file's 36864 bytes pass before the link stops, so the transfer has begun
    // and is well short of its end.
    if (stall)
        proxy.stallAfter(10000);
    QElapsedTimer clock;
    clock.start();
    inWorker([&] { m_worker->sendFile(path); });
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 30000);
    if (stall) {
        // The link stopped moving after its first bytes: the send is given up, and the relay never got
        // the whole file.
        QCOMPARE(done.first(), false);
        QVERIFY(!m_rec->errors.isEmpty());
        QVERIFY(m_relay->receivedFile(QStringLiteral("values.txt")) != content);
    } else {
        QVERIFY2(done.first(), qPrintable(m_rec->errors.join(QLatin1Char('\n'))));
        // Shows that the link really was slow, with half of the expected time as margin: 36864
        // bytes at 20000 a second take 1843 ms, so more than 921 ms must have passed; 16384 bytes
        // at 2000 a second take 8192 ms, so more than 4096 ms.
        QVERIFY(clock.elapsed() > 1000 * qint64(size) / rate / 2);
        QCOMPARE(m_relay->receivedFile(QStringLiteral("values.txt")), content);
    }
    proxy.setStalled(false);
}

void tst_DataThread::applyingNeedsTheSentFile()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QList<bool> applied;
    QList<bool> sent;
    connect(m_worker, &DataThread::dnpDone, m_rec, [&](bool ok) { applied << ok; });
    connect(m_worker, &DataThread::fileTransferDone, m_rec, [&](bool ok) { sent << ok; });
    // The relay has no such file yet: it has nothing to set its configuration from.
    inWorker([&] { m_worker->setDnp(QStringLiteral("dnp3.cfg")); });
    QTRY_COMPARE(applied, QList<bool>{false});
    QTRY_VERIFY2(m_rec->errors.contains(QStringLiteral("Set DNP error: No such file")),
                 qPrintable(m_rec->errors.join(QLatin1Char('\n'))));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dnp3.cfg"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[BI]\r\n[AI]\r\n[DBI]\r\n[CMD]\r\n[CNTR]\r\n");
    f.close();
    inWorker([&] { m_worker->sendFile(path); });
    QTRY_COMPARE(sent, QList<bool>{true});
    m_rec->errors.clear();
    // The same call as before now succeeds, since the relay has kept the sent file under its bare
    // name, without the folder it came from.
    inWorker([&] { m_worker->setDnp(QStringLiteral("dnp3.cfg")); });
    QTRY_COMPARE(applied, (QList<bool>{false, true}));
    QVERIFY(m_rec->errors.isEmpty());
}

void tst_DataThread::receiveFile_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::newRow("BLAKE3") << false;
    QTest::newRow("SHA-512") << true;
}

void tst_DataThread::receiveFile()
{
    QFETCH(bool, legacy);
    QByteArray content(5000, '\0');
    // The pattern changes from one block of 256 bytes to the next, so a part written at the wrong
    // offset cannot go unnoticed.
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i ^ (i >> 8));
    m_relay->setFile(3, QStringLiteral("general.log"), content);
    m_relay->setLegacyDigest(legacy);
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("general.log"));
    QList<bool> done;
    connect(m_worker, &DataThread::fileTransferDone, m_rec, [&](bool ok) { done << ok; });
    // Both downloads are asked for in one go. They have to run one after the other and report in
    // that order, and the file that the relay does not have must not disturb the one before it.
    inWorker([&] {
        m_worker->receiveFile(QStringLiteral("general.log"), 3, path);
        m_worker->receiveFile(QStringLiteral("absent.log"), 3, dir.filePath(QStringLiteral("absent.log")));
    });
    QTRY_COMPARE_WITH_TIMEOUT(done, (QList<bool>{true, false}), 10000);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
    // A download that failed leaves no empty file behind under the name that was asked for.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("absent.log"))));
}

void tst_DataThread::corruptedChunkIsDetected()
{
    m_relay->setFile(2, QStringLiteral("rec.zip"), QByteArray(3000, 'z'));
    m_relay->corruptNextServedFile(1500);
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.zip"));
    QList<bool> done;
    connect(m_worker, &DataThread::fileTransferDone, m_rec, [&](bool ok) { done << ok; });
    inWorker([&] { m_worker->receiveFile(QStringLiteral("rec.zip"), 2, path); });
    QTRY_COMPARE_WITH_TIMEOUT(done, QList<bool>{false}, 10000);
    QVERIFY(!QFile::exists(path)); // the partial file is gone
    QTRY_VERIFY(!m_rec->errors.isEmpty());
}

void tst_DataThread::downloadReplacesAnExistingFileOnlyWhenComplete_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("corrupt");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("complete") << "rec.zip" << false << true;
    QTest::newRow("digest mismatch") << "rec.zip" << true << false;
    QTest::newRow("absent on the relay") << "absent.zip" << false << false;
}

void tst_DataThread::cutTransferIsNoTimeout_data()
{
    QTest::addColumn<bool>("reset");
    QTest::newRow("closed") << false;
    QTest::newRow("reset") << true;
}

// A link cut in the middle of a download is reported as lost, not as a relay's time-out, and
// leaves the old file as it was.
void tst_DataThread::cutTransferIsNoTimeout()
{
    QFETCH(bool, reset);
    QByteArray fresh(200 * 1024, '\0');
    for (int i = 0; i < fresh.size(); ++i)
        fresh[i] = char(i * 7);
    m_relay->setFile(2, QStringLiteral("rec.zip"), fresh);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.zip"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the record kept from last time");
    old.close();
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    LinkProxy proxy;
    QVERIFY(proxy.start(m_relay->port()));
    QVERIFY(connectWorker(proxy.port()));
    QList<bool> done;
    connect(m_worker, &DataThread::fileTransferDone, m_rec, [&](bool ok) { done << ok; });
    m_rec->errors.clear();
    // Set once the link is up. The file has 204800 bytes, so a cut after 60000 on the way down
    // comes in the middle of the download. The last argument chooses between an orderly close and
    // a reset, and both have to be told the same way.
    proxy.cutAfter(LinkProxy::Down, 60000, reset);
    inWorker([&] { m_worker->receiveFile(QStringLiteral("rec.zip"), 2, path); });
    QTRY_COMPARE_WITH_TIMEOUT(done, QList<bool>{false}, 15000);
    QTRY_VERIFY(!m_rec->errors.filter(QStringLiteral("connection to the relay was lost")).isEmpty());
    QVERIFY2(m_rec->errors.filter(QStringLiteral("timeout")).isEmpty(), qPrintable(m_rec->errors.join('\n')));
    QFile result(path);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), QByteArray("the record kept from last time"));
    // The part that had arrived must not stay in the folder under another name either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("rec.zip")});
}

void tst_DataThread::downloadReplacesAnExistingFileOnlyWhenComplete()
{
    QFETCH(QString, name);
    QFETCH(bool, corrupt);
    QFETCH(bool, replaced);
    const QByteArray fresh = QByteArray("fresh record ").repeated(300);
    m_relay->setFile(2, QStringLiteral("rec.zip"), fresh);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.zip"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the record kept from last time");
    old.close();
    // Rights that a newly made file would hardly get by itself, so the comparison at the end shows
    // whether the replacement took them over from the old file. It includes the right to read for
    // others, which has to stay off.
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // The relay streams the chunks itself, after looking at what the old file holds by then.
    QByteArray seenDuringTransfer;
    // Runs when the chunks are asked for, the moment at which a worker writing straight into the
    // target would already have emptied it.
    m_relay->setHandler(54, [&](const QByteArray &req) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            seenDuringTransfer = f.readAll();
        // The damage for the mismatch row is a single letter that does not occur in the content,
        // at offset 2000 and so in the second chunk. The number and the sizes of the chunks stay
        // right, and only the digest can tell.
        QByteArray sent = fresh;
        if (corrupt)
            sent[2000] = 'X';
        QList<QByteArray> frames;
        // The 3900 bytes go out as chunks of 1400, 1400 and 1100, each with its index and its
        // length in front.
        for (int index = 0; index * 1400 < sent.size(); ++index) {
            const QByteArray part = sent.mid(index * 1400, 1400);
            frames << SimRelay::frame(0, SimRelay::sequence(req), le32(index) + le32(part.size()) + part);
        }
        return frames;
    });
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QList<bool> done;
    connect(m_worker, &DataThread::fileTransferDone, m_rec, [&](bool ok) { done << ok; });
    inWorker([&] { m_worker->receiveFile(name, 2, path); });
    QTRY_COMPARE_WITH_TIMEOUT(done, QList<bool> {replaced}, 10000);
    QFile result(path);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), replaced ? fresh : QByteArray("the record kept from last time"));
    QCOMPARE(result.permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // While the chunks arrived the old file was still whole.
    if (name == QLatin1String("rec.zip"))
        QCOMPARE(seenDuringTransfer, QByteArray("the record kept from last time"));
    // Nothing is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"rec.zip"});
}

void tst_DataThread::hugeChunkIndexIsRefused()
{
    m_relay->setFile(3, QStringLiteral("audit.log"), QByteArray(10, 'a'));
    m_relay->setHandler(54, [](const QByteArray &req) {
        // An offset made from this index and the chunk size of 1400 would be about 3 million
        // million, far outside a file of ten bytes and too large for 32 bits, so the index has to
        // be refused before anything is computed or written with it.
        QByteArray chunk = le32(0x7FFFFFF0) + le32(10) + QByteArray(10, 'a');
        QByteArray oversized = le32(1) + le32(5000) + QByteArray(100, 'b'); // claims more than it carries
        return QList<QByteArray>{SimRelay::frame(0, SimRelay::sequence(req), chunk),
                                 SimRelay::frame(0, SimRelay::sequence(req), oversized)};
    });
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("audit.log"));
    QList<bool> done;
    connect(m_worker, &DataThread::fileTransferDone, m_rec, [&](bool ok) { done << ok; });
    inWorker([&] { m_worker->receiveFile(QStringLiteral("audit.log"), 3, path); });
    QTRY_COMPARE_WITH_TIMEOUT(done, QList<bool>{false}, 10000);
    QVERIFY(!QFile::exists(path));
    // Both chunks came in well-formed frames, so only the download fails. The link is kept, other
    // than in malformedResponseDropsLink.
    QVERIFY(m_worker->isConnected());
}

void tst_DataThread::multiPartText()
{
    // The number takes the width it has in the first part's name and is filled with zeros to it:
    // part 5 of NAME_01 is NAME_05, part 3 of NAME_1 is NAME_3.
    QCOMPARE(DataThread::multiPartName(QStringLiteral("NAME_01"), 5, 12), QStringLiteral("NAME_05"));
    QCOMPARE(DataThread::multiPartName(QStringLiteral("NAME_1"), 3, 4), QStringLiteral("NAME_3"));
    QCOMPARE(DataThread::multiPartName(QStringLiteral("NAME_001"), 120, 120), QStringLiteral("NAME_120"));

    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    // Four characters make one raw value, the first in the lowest byte: "LINE" becomes 0x454E494C.
    // The bytes go through quint8 first, as a negative char would otherwise set all the bits above
    // it.
    auto pack = [](const char *b) {
        return quint32(quint8(b[0])) | quint32(quint8(b[1])) << 8 | quint32(quint8(b[2])) << 16
            | quint32(quint8(b[3])) << 24;
    };
    const db_param_handle_t first = m_db.handleByName(QStringLiteral("UNIT_NAME_1"));
    m_relay->setValue(first, pack("LINE"));
    m_relay->setValue(m_db.handleByName(QStringLiteral("UNIT_NAME_2")), pack("\xC3\xA9 \0"));
    // The part before it holds a zero byte, which ends the text, so these letters must not show up
    // in the result although they are read.
    m_relay->setValue(m_db.handleByName(QStringLiteral("UNIT_NAME_3")), pack("XYZW"));
    QList<QList<QString>> fresh;
    connect(m_worker, &DataThread::freshValuesRead, m_rec, [&](QList<QString> v) { fresh << v; });
    const db_param_handle_t other = m_db.handleByName(QStringLiteral("UNIT_LOC_2"));
    // Only the first part is asked for; the worker finds the others itself and joins them. The
    // accented letter checks that they are joined as UTF-8 and not one byte at a time.
    inWorker([&] { m_worker->readFreshValues(QList<db_param_handle_t>{first}); });
    QTRY_COMPARE(fresh.size(), 1);
    QCOMPARE(fresh.first(), QList<QString>{QString::fromUtf8("LINE\xc3\xa9 ")});
    Q_UNUSED(other)
    // All five parts (16 characters and the closing empty position) went out in one read by handle.
    QCOMPARE(qFromLittleEndian<qint32>(m_relay->requests(1).last().constData() + 8), 5);
}

// A relay of 16-bit handles beside a parameter set with a handle above 65535: cut to 16 bits it would be
// handle 4464, another parameter's. Neither a write nor a read of it is ever sent; each is refused by name.
void tst_DataThread::handlesBeyondANarrowRelayAreNeverSent()
{
    QFile sample(kxTestData("/relay/parameters.txt"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QString params = m_dir.filePath(QStringLiteral("wideparameters.txt"));
    QFile wide(params);
    QVERIFY(wide.open(QIODevice::WriteOnly));
    // The sample file with one more parameter, so the other handles stay as they are and only this
    // one does not fit into 16 bits.
    wide.write(sample.readAll() + "FAR_SETTING|70000|-|TXT_4|INT32|0|0|100|1|RW|CONFIG|-|-|-|0|-|1\n");
    wide.close();
    // Owned by the fixture and not by this function: the worker keeps the pointer until its thread
    // ends in cleanup(), when the locals of the test are long gone.
    m_ownDb = std::make_unique<ParamDatabase>();
    QCOMPARE(m_ownDb->loadParameterFile(params), 0);
    const db_param_handle_t far = m_ownDb->handleByName(QStringLiteral("FAR_SETTING"));
    QCOMPARE(far, db_param_handle_t(70000));
    ParamDatabase *db = m_ownDb.get();
    inWorker([&] { m_worker->setParamDatabase(db); });
    // The relay gets the same extended file, or the two CRCs would differ and live editing would
    // be forbidden.
    QVERIFY(m_relay->loadParameters(params));
    m_relay->setCapabilities({4, 5, 3, 71, 1, 0, 0});
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QVERIFY(!deviceCapabilities().handles32);
    const db_param_handle_t ct = db->handleByName(QStringLiteral("CT_PRI"));
    const db_param_handle_t vt = db->handleByName(QStringLiteral("VT_PRI"));
    m_rec->errors.clear();
    m_relay->clearRequests();

    // A write of it sends nothing, also of a parameter written with it; one without it goes.
    QList<QList<db_param_handle_t>> ended;
    connect(m_worker, &DataThread::writeEnded, m_rec, [&](const QList<db_param_handle_t> &h) { ended << h; });
    inWorker([&] { m_worker->writeValues({far}, {QStringLiteral("5")}, false); });
    // The list is written whole or not at all: the other parameter would fit, but it is held back
    // together with the one that cannot be sent.
    inWorker([&] { m_worker->writeValues({ct, far}, {QStringLiteral("600"), QStringLiteral("5")}, false); });
    QCOMPARE(m_relay->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), 0);
    QTRY_COMPARE(m_rec->errors.size(), 2);
    for (const QString &error : qAsConst(m_rec->errors)) {
        QVERIFY2(error.startsWith(QStringLiteral("Not written to the relay: FAR_SETTING (handle 70000).")),
            qPrintable(error));
    }
    // Their fields' sending marks end.
    QTRY_COMPARE(ended.size(), 2);
    QVERIFY(ended.last().contains(far));
    inWorker([&] { m_worker->writeValues({ct}, {QStringLiteral("600")}, false); });
    const QList<QByteArray> writes = m_relay->requests(TUNEDESK_REQ_WRITE_BY_HANDLE);
    QCOMPARE(writes.size(), 1);
    // A pair starts at offset 12 with the value and has its handle at 16, here in two bytes.
    QCOMPARE(qFromLittleEndian<quint16>(writes.first().constData() + 16), quint16(ct));
    QCOMPARE(m_relay->value(ct), db->parseValue(ct, QStringLiteral("600")));

    // A read asks the relay for the others only; the value of it stands in as one not given.
    m_rec->errors.clear();
    m_relay->clearRequests();
    QList<db_param_value_t> values;
    // The handle that cannot be sent stands between two that can, so the last value would move to
    // its place if the worker merely left it out.
    inWorker([&] { values = m_worker->readParamValues({ct, far, vt}); });
    QCOMPARE(values.size(), 3);
    QCOMPARE(values.at(0).raw, m_relay->value(ct));
    QCOMPARE(values.at(1).error, -1);
    QCOMPARE(values.at(1).raw, 0xFFFFFFFFu);
    QCOMPARE(values.at(2).raw, m_relay->value(vt));
    const QList<QByteArray> reads = m_relay->requests(TUNEDESK_REQ_READ_BY_HANDLE);
    QCOMPARE(reads.size(), 1);
    QCOMPARE(SimRelay::readHandles(reads.first()), (QList<quint32> {ct, vt}));
    QTRY_COMPARE(m_rec->errors.size(), 1);
    QVERIFY2(m_rec->errors.first().startsWith(QStringLiteral("Not read from the relay: FAR_SETTING (handle 70000).")),
        qPrintable(m_rec->errors.first()));
    // Said once a link: the polls ask again and again.
    QList<QString> texts;
    inWorker([&] { texts = m_worker->readValues(QList<db_param_handle_t> {far}); });
    QCOMPARE(texts.size(), 1);
    // Still the one request from before: a read with nothing left to ask sends nothing, yet it
    // gives one text so that the caller's positions hold.
    QCOMPARE(m_relay->requests(TUNEDESK_REQ_READ_BY_HANDLE).size(), 1);
    QTest::qWait(100);
    QCOMPARE(m_rec->errors.size(), 1);
    // A fresh read of it fails as a whole rather than pass the stand-in off as the relay's value.
    QList<QList<QString>> fresh;
    connect(m_worker, &DataThread::freshValuesRead, m_rec, [&](QList<QString> v) { fresh << v; });
    inWorker([&] { m_worker->readFreshValues(QList<db_param_handle_t> {ct, far}); });
    QTRY_COMPARE(fresh.size(), 1);
    QVERIFY(fresh.first().isEmpty());
}

void tst_DataThread::handleZeroIsNeverAsked()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QVERIFY(deviceCapabilities().handles32);
    const db_param_handle_t h = m_db.handleByName(QStringLiteral("CT_PRI"));
    QVERIFY(h != 0);
    // Handle 0 in every request a caller can make of the worker: the poll, a fresh read, a write and
    // a block read.
    QList<QString> list;
    // The poll list is indexed by handle, so its entry 0 exists although no parameter has that
    // handle. It holds a recognisable text to show whether the poll overwrites it.
    for (quint32 i = 0; i <= m_db.highestHandle(); ++i)
        list << (i == 0 ? QStringLiteral("93649182") : QStringLiteral("-"));
    QList<QList<QString>> polled;
    QList<QList<QString>> fresh;
    QList<QList<db_param_handle_t>> blocks;
    connect(m_worker, &DataThread::valuesListRead, m_rec, [&](QList<QString> v) { polled << v; });
    connect(m_worker, &DataThread::freshValuesRead, m_rec, [&](QList<QString> v) { fresh << v; });
    connect(m_worker, &DataThread::valueBlockRead, m_rec,
        [&](int, QList<db_param_handle_t> read, QList<QString>, bool) { blocks << read; });
    m_worker->setPollNames(list);
    // Taken before the calls below, because the write among them changes this parameter after the
    // poll has read it.
    const QString before = m_db.formatRawValue(h, m_relay->value(h));
    m_relay->clearRequests();
    inWorker([&] {
        m_worker->livePaused = false;
        m_worker->setIdx({0, h});
        m_worker->updateValues();
        m_worker->readFreshValues(QList<db_param_handle_t> {0, h});
        // Handle 0 is dropped from this write and the other pair is still sent. That differs from
        // a handle too wide for the relay, which stops the whole write.
        m_worker->writeValues(
            QList<db_param_handle_t> {0, h}, QList<QString> {QStringLiteral("1"), QStringLiteral("500")}, false);
        m_worker->readValueBlock(7, {0, h});
        // Still inside the same worker call, so that no later poll of the worker's own can add a
        // second list to polled.
        m_worker->clearIdx();
    });
    QTRY_COMPARE(polled.size(), 1);
    QTRY_COMPARE(fresh.size(), 1);
    QTRY_COMPARE(blocks.size(), 1);
    // The poll keeps entry 0, the package's own; the fresh read answers an empty text in its place.
    QCOMPARE(polled.first().at(0), QStringLiteral("93649182"));
    QCOMPARE(polled.first().at(int(h)), before);
    QCOMPARE(fresh.first().size(), 2);
    QCOMPARE(fresh.first().at(0), QString());
    QCOMPARE(blocks.first(), QList<db_param_handle_t> {h});
    // Only the beginning is compared, as the formatted text may have more after the digits that
    // were written.
    QCOMPARE(m_relay->valueText(QStringLiteral("CT_PRI")).left(3), QStringLiteral("500"));
    QVERIFY(!m_relay->requests(1).isEmpty());
    // Unpacks each read that went out, whichever call it came from: the count is at offset 8 and
    // the 32-bit handles follow from 12.
    for (const QByteArray &read : m_relay->requests(1)) {
        const int n = qFromLittleEndian<qint32>(read.constData() + 8);
        for (int i = 0; i < n; ++i)
            QVERIFY(qFromLittleEndian<quint32>(read.constData() + 12 + 4 * i) != 0);
    }
    const QList<QByteArray> writes = m_relay->requests(3);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(qFromLittleEndian<qint32>(writes.first().constData() + 8), 1);
    QCOMPARE(qFromLittleEndian<quint32>(writes.first().constData() + 16), h);
}

void tst_DataThread::recorderLineAndLag()
{
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    QVERIFY(connectWorker());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("records.txt"));
    const QList<db_param_handle_t> recorded = handles(3);
    QDateTime now = QDateTime(QDate(2025, 3, 5), QTime(14, 3, 7, 250));
    // The worker reads the time through this pointer, so a test step sets the hour exactly and no
    // check depends on how fast the machine is.
    QDateTime *clock = &now;
    m_worker->livePaused = true; // only the explicit polls below
    inWorker([&] {
        m_worker->setClock([clock] { return *clock; });
        m_worker->setRecordFile(file);
        m_worker->setRecordedParams(recorded);
        m_worker->setPollNames(QVector<QString>(300).toList());
    });
    inWorker([&] {
        m_worker->setIdx(recorded);
        m_worker->restartRecorderClock();
        m_worker->recording = true;
        m_worker->recorderInterval = 1000;
        m_worker->livePaused = false;
        m_worker->updateValues();
        // Paused again within the same call, so that the timed polls cannot write a line between
        // the steps.
        m_worker->livePaused = true;
    });
    auto lines = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>();
    };
    QList<QByteArray> got = lines();
    // Splitting at the line ends leaves an empty piece after the last one, so 2 pieces are one
    // record, and each further record adds one.
    QCOMPARE(got.size(), 2);
    QStringList texts;
    for (db_param_handle_t h : recorded)
        texts << m_db.formatRawValue(h, m_relay->value(h));
    // The day comes before the month, and the milliseconds follow after a colon; the values come
    // after it in the order of the recorded handles.
    QCOMPARE(QString::fromUtf8(got.first()), QStringLiteral("05/03/2025-14:03:07:250,") + texts.join(QLatin1Char(',')));

    // Moves the clock to ms after the first record and makes a single poll. The times given below
    // are sums, so that the last number in each is the distance from the record before it.
    auto pollAt = [&](int ms) {
        now = QDateTime(QDate(2025, 3, 5), QTime(14, 3, 7, 250)).addMSecs(ms);
        inWorker([&] {
            m_worker->livePaused = false;
            m_worker->updateValues();
            m_worker->livePaused = true;
        });
    };
    pollAt(890);
    QCOMPARE(lines().size(), 2); // too early
    pollAt(950);
    QCOMPARE(lines().size(), 3); // early but within the margin
    // The record came 50 ms early. That counts as no lag, not as a negative one that would
    // lengthen the next interval.
    QCOMPARE(m_worker->recorderLag.load(), qint64(0));
    pollAt(950 + 1030);
    QCOMPARE(lines().size(), 4);
    // 1030 ms after the record before it, so 30 ms later than the interval of 1000 asks for.
    QCOMPARE(m_worker->recorderLag.load(), qint64(30));
    // The lag is made up for in the next interval: 1000 less 30 is 970, and with a margin of 100
    // ms a poll counts from 870 on. The one at 860 is therefore too early and the one at 870 just
    // in time.
    pollAt(950 + 1030 + 860);
    QCOMPARE(lines().size(), 4); // due 870 ms after the last one
    pollAt(950 + 1030 + 870);
    QCOMPARE(lines().size(), 5);

    // A bare file name goes to the user's data folder, not the program's.
    inWorker([&] { m_worker->setRecordFile(QStringLiteral("records.txt")); });
    QVERIFY(m_worker->recordFile().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}

void tst_DataThread::hostileRelay()
{
    // After the capability answer, a fifth of the relay's answers (the ping and the access level
    // of the connection checks included) are noise, cut short, of the largest size a head can
    // state, followed by noise, or a hang-up. The worker never crashes or hangs: every round of
    // requests ends within its time-outs, every lost link is reported with its reason and never
    // announced as up, and a later connection comes up again.
    // Every run meets another relay: the seed comes from KX_HOSTILE_SEED, or is drawn and printed, so
    // that a failing run can be repeated with it.
    const QByteArray given = qgetenv("KX_HOSTILE_SEED");
    bool seedOk = true;
    // toUInt sets seedOk to false for anything but a whole number that fits into 32 bits. Without
    // the variable seedOk stays true and a new seed is drawn.
    const quint32 seed = given.isEmpty() ? QRandomGenerator::global()->generate() : given.toUInt(&seedOk);
    QVERIFY2(seedOk, "KX_HOSTILE_SEED must be a whole number from 0 to 4294967295");
    qInfo("hostile relay seed %u (KX_HOSTILE_SEED=%u repeats this run)", seed, seed);
    // 20 is the share of hostile answers in percent, and the 1 spares the first answer, so the
    // worker always learns the relay's capabilities.
    m_relay->setHostile(seed, 20, 1);
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    inWorker([&] { m_worker->setDirectTimeout(150); });
    const QList<db_param_handle_t> list = handles(70);
    const QList<QString> names {QStringLiteral("UNIT_NAME_1"), QStringLiteral("UNIT_LOC_1")};
    // Counted up in the worker's thread and read in this one while the round may still be running,
    // so it has to be atomic.
    std::atomic<int> served {0};
    int asked = 0;
    int drops = 0;
    int failedConnects = 0;
    QElapsedTimer clock;
    clock.start();
    while (drops < 6 && clock.elapsed() < 30000) {
        m_rec->online.clear();
        // The list of errors is kept over all the attempts for the count at the end; this marks
        // where the messages of the present one begin.
        const int errorsBefore = m_rec->errors.size();
        QMetaObject::invokeMethod(m_worker, "connectDevice", Qt::QueuedConnection,
            Q_ARG(QString, QStringLiteral("127.0.0.1")), Q_ARG(int, m_relay->port()));
        // A ping refused by the relay ends the attempt with "Connection failed." and no offline
        // report: the link stays open until the next connect.
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_rec->online.isEmpty() || m_rec->errors.mid(errorsBefore).contains(QStringLiteral("Connection failed.")),
            5000);
        inWorker([] {});
        QCoreApplication::processEvents();
        if (m_rec->online != QList<bool> {true}) {
            // The checks met a hostile answer: the attempt ends without the link being announced.
            QVERIFY2(!m_rec->online.contains(true), qPrintable(m_rec->errors.join(QLatin1Char('\n'))));
            QVERIFY(!m_worker->isConnected());
            ++failedConnects;
            continue;
        }
        while (m_rec->online.size() < 2 && clock.elapsed() < 30000) {
            ++asked;
            // Posted without waiting instead of through inWorker: a worker that hangs would block
            // this thread for ever there, while here the limit of 5 s on the next check turns it
            // into a failed test.
            QMetaObject::invokeMethod(m_worker, [&] {
                m_worker->readValues(list);
                m_worker->readValues(names);
                m_worker->readEvents(10, 0, false);
                m_worker->pingDevice();
                ++served;
            });
            QTRY_VERIFY_WITH_TIMEOUT(served.load() == asked, 5000);
            // The offline report follows the drop through the worker's queue.
            QTest::qWait(0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_rec->online, (QList<bool> {true, false}), 5000);
        ++drops;
    }
    QCOMPARE(drops, 6);
    int hostileAnswers = 0;
    for (int n : m_relay->hostileCounts())
        hostileAnswers += n;
    QVERIFY(hostileAnswers > 0);
    const QStringList reasons {QStringLiteral("The relay sent a malformed response"),
        QStringLiteral("PING request timeout"), QStringLiteral("Unstable connection, disconnecting."),
        QStringLiteral("The relay closed the connection (it may be restarting). Press Connect when the relay is back."), QStringLiteral("UAC level request timeout"),
        QStringLiteral("Connection failed.")};
    int reported = 0;
    // No reason in the list is the beginning of another, so each message adds at most 1 to the
    // count.
    for (const QString &error : qAsConst(m_rec->errors)) {
        for (const QString &reason : reasons)
            reported += error.startsWith(reason);
    }
    // At least as many, not exactly: every lost link and every failed attempt needs a reason, but
    // one of them may give more than one message.
    QVERIFY2(reported >= drops + failedConnects, qPrintable(m_rec->errors.join(QLatin1Char('\n'))));

    // A relay that behaves again is served as before.
    m_relay->setHostile(0, 0);
    m_rec->online.clear();
    QVERIFY(connectWorker());
    QList<QString> texts;
    inWorker([&] { texts = m_worker->readValues(list.mid(0, 5)); });
    QCOMPARE(texts.size(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(texts.at(i), m_db.formatRawValue(list.at(i), m_relay->value(list.at(i))));
}

void tst_DataThread::hostility_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("spare");
    // The text is seed:percent with an optional third field, which is 3 when it is left out. In
    // the rows that are not valid the numbers are mere fillers and are not compared.
    QTest::newRow("seed and percent") << "20260115:20" << true << 20260115u << 20 << 3;
    QTest::newRow("spare given") << "7:100:0" << true << 7u << 100 << 0;
    QTest::newRow("largest seed") << "4294967295:5:1" << true << 4294967295u << 5 << 1;
    QTest::newRow("no percent") << "7" << false << 0u << 0 << 0;
    QTest::newRow("above 100 percent") << "7:101" << false << 0u << 0 << 0;
    QTest::newRow("negative spare") << "7:10:-1" << false << 0u << 0 << 0;
    // One above the largest 32-bit number, which the row with 4294967295 accepts: the value has to
    // be refused and not wrap round to 0.
    QTest::newRow("seed too large") << "4294967296:10" << false << 0u << 0 << 0;
    QTest::newRow("no number") << "x:10" << false << 0u << 0 << 0;
    QTest::newRow("four fields") << "1:2:3:4" << false << 0u << 0 << 0;
}

// The --hostile value of kxsimrelay-run.
void tst_DataThread::hostility()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    SimRelay::Hostility hostility;
    QString error;
    QCOMPARE(SimRelay::parseHostility(text, &hostility, &error), valid);
    // The error has to be empty exactly when the text is valid, so a refusal without a reason
    // fails as well.
    QCOMPARE(error.isEmpty(), valid);
    if (valid) {
        // QTEST compares with the column of that name in the current row, so these three need no
        // QFETCH.
        QTEST(hostility.seed, "seed");
        QTEST(hostility.percent, "percent");
        QTEST(hostility.spareFirst, "spare");
    }
}

// Gives the test a QCoreApplication, whose event loop the queued signals need, and no display. The
// moc output is included after it because the classes with Q_OBJECT are defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(tst_DataThread)
#include "tst_datathread.moc"
