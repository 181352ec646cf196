// The device worker's file receive against the simulated relay when the local folder cannot take the
// file: a full disk ends the transfer at its first failed write, says so once with the disk's own words,
// and keeps the link in step for the requests after it.

#include "testpaths.h"
#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "fulldisk.h"
#include "simrelay.h"
#include "testca.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {
// Collects the worker's reports on the test's thread.
class Recorder : public QObject
{
    Q_OBJECT
public:
    QList<bool> online;
    QStringList errors;
    QList<bool> transfers;
    QStringList notStored; // "path|reason"
    QStringList found;
};
} // namespace

class tst_DataThreadFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void receiveIntoAFullFolder_data();
    void receiveIntoAFullFolder();

private:
    bool connectWorker();

    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<SimRelay> m_relay;
    QThread *m_thread = nullptr;
    DataThread *m_worker = nullptr;
    Recorder *m_rec = nullptr;
};

void tst_DataThreadFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_ca = std::make_unique<TestCa>(m_dir.path());
    QVERIFY2(m_ca->generate(), qPrintable(m_ca->errorString()));
    KxTlsSocket::setDefaultCaCertificate(m_ca->rootCertPem());
}

void tst_DataThreadFiles::init()
{
    m_relay = std::make_unique<SimRelay>();
    QVERIFY(m_relay->loadParameters(kxTestData("/relay/parameters.txt")));
    QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    m_thread = new QThread;
    m_worker = new DataThread(false);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_worker, &DataThread::process);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_rec = new Recorder;
    Recorder *rec = m_rec;
    connect(m_worker, &DataThread::onlineChanged, rec, [rec](bool on) { rec->online << on; });
    connect(m_worker, &DataThread::errorOccurred, rec,
        [rec](DataThread::ErrorLevel, const QString &text) { rec->errors << text; });
    connect(m_worker, &DataThread::fileTransferDone, rec, [rec](bool ok) { rec->transfers << ok; });
    connect(m_worker, &DataThread::receivedFileNotStored, rec,
        [rec](const QString &path, const QString &reason) { rec->notStored << path + '|' + reason; });
    connect(m_worker, &DataThread::fileFindDone, rec, [rec](const QString &name) { rec->found << name; });
    m_thread->start();
}

void tst_DataThreadFiles::cleanup()
{
    m_relay->releaseAnswers(TUNEDESK_REQ_RECEIVE_FILE_FINISH);
    m_thread->quit();
    QVERIFY(m_thread->wait(40000));
    delete m_thread;
    m_thread = nullptr;
    m_worker = nullptr;
    delete m_rec;
    m_rec = nullptr;
    m_relay.reset();
}

bool tst_DataThreadFiles::connectWorker()
{
    QMetaObject::invokeMethod(m_worker, "connectDevice", Qt::QueuedConnection,
        Q_ARG(QString, QStringLiteral("127.0.0.1")), Q_ARG(int, m_relay->port()));
    QElapsedTimer clock;
    clock.start();
    while (m_rec->online.isEmpty() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !m_rec->online.isEmpty() && m_rec->online.last();
}

void tst_DataThreadFiles::receiveIntoAFullFolder_data()
{
    QTest::addColumn<qint64>("room");
    QTest::newRow("no room for the first chunk") << qint64(0);
    QTest::newRow("room for the first few chunks") << qint64(8 * 1024);
}

// The records folder is full: the first chunk that cannot be written ends the receive, before the relay
// has finished the file (its end answer is held back), with one message in the disk's own words that
// names the folder; nothing is left of the file, the old one stays, and the link serves the next request.
void tst_DataThreadFiles::receiveIntoAFullFolder()
{
    QFETCH(qint64, room);
    FullDisk disk;
    if (!disk.isValid())
        QSKIP("no right to mount a small file system here");
    const QString target = disk.filePath(QStringLiteral("rec.zip"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    QVERIFY(old.write("the record kept from last time") > 0);
    old.close();
    QByteArray fresh(60 * 1024, '\0');
    for (int i = 0; i < fresh.size(); ++i)
        fresh[i] = char(i * 13);
    m_relay->setFile(2, QStringLiteral("rec.zip"), fresh);
    QVERIFY(disk.fill(room));
    QVERIFY(connectWorker());
    // Without its end the transfer would wait far longer than the test does.
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->setQueuedTimeout(TUNEDESK_REQ_RECEIVE_FILE_FINISH, 60000); },
        Qt::BlockingQueuedConnection);
    m_rec->errors.clear();
    m_relay->holdAnswers(TUNEDESK_REQ_RECEIVE_FILE_FINISH);
    QMetaObject::invokeMethod(m_worker, [this, target] { m_worker->receiveFile(QStringLiteral("rec.zip"), 2, target); });
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->transfers, QList<bool> {false}, 10000);
    QCOMPARE(m_rec->errors,
        QStringList {"The file rec.zip from the relay could not be written into " + disk.path()
            + ": No space left on device. Receiving it was stopped; nothing of it was kept."});
    QCOMPARE(m_rec->notStored, QStringList {target + "|No space left on device"});
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList {QStringLiteral(".filler"), QStringLiteral("rec.zip")}));
    // The relay's end of the stream comes; then the next request gets its own answer.
    m_relay->releaseAnswers(TUNEDESK_REQ_RECEIVE_FILE_FINISH);
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->findFile(QStringLiteral("zip"), 2); });
    QTRY_COMPARE_WITH_TIMEOUT(m_rec->found, QStringList {QStringLiteral("rec.zip")}, 10000);
    QCOMPARE(m_rec->transfers, QList<bool> {false});
    QCOMPARE(m_rec->errors.size(), 1);
    QVERIFY(m_worker->isConnected());
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the record kept from last time"));
}

QTEST_MAIN(tst_DataThreadFiles)
#include "tst_datathreadfiles.moc"
