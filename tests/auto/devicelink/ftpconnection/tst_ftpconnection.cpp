/*
 * Drives FtpConnection over loopback sockets, mostly against one FtpTestServer that all the tests
 * share, and twice against bare QTcpServer listeners set up inside a test. A test queues commands,
 * keeps the ids they return, and then spins the event loop in Run::wait() until done() arrives.
 * Only after that does it look at each id's result, the connection's state and error text, and the
 * files on the server's disk. Spies have to be attached before the event loop runs, because queued
 * commands do not start earlier.
 */
#include "devicelink/ftpconnection.h"
#include "devicelink/urlinfo.h"
#include "ftptestserver.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using kxftp::FtpConnection;
using kxftp::UrlInfo;

// Lets the mode travel through the QVariant-based test table. The macro has to stand outside any
// namespace, hence its place above the anonymous one.
Q_DECLARE_METATYPE(FtpConnection::TransferMode)

namespace {
const QString User = QStringLiteral("relayuser");
const QString Password = QStringLiteral("relay pass");

// Runs what is queued on `ftp` until done(); records each command's end.
struct Run
{
    explicit Run(FtpConnection *ftp)
        : finished(ftp, &FtpConnection::commandFinished)
        , started(ftp, &FtpConnection::commandStarted)
        , done(ftp, &FtpConnection::done)
    { }
    // The isEmpty() check comes first because QSignalSpy::wait() reacts only to a new emission and
    // would sit out the timeout if done() had already come. For the same reason a Run serves one
    // batch: once it holds a done(), a further wait() returns immediately, so each later batch
    // gets its own Run.
    bool wait(int msecs = 20000) { return !done.isEmpty() || done.wait(msecs); }
    // commandFinished carries the id and then an error flag. The flag of the first entry with this
    // id is returned.
    bool failed(int id) const
    {
        for (const QList<QVariant> &args : finished) {
            if (args.at(0).toInt() == id)
                return args.at(1).toBool();
        }
        return true; // never finished counts as failed
    }
    QList<int> finishedIds() const
    {
        QList<int> ids;
        for (const QList<QVariant> &args : finished)
            ids << args.at(0).toInt();
        return ids;
    }
    QSignalSpy finished;
    QSignalSpy started;
    QSignalSpy done;
};

// The marker text keeps a file that cannot be opened apart from an empty one. The check on
// empty.txt in transfers() would otherwise pass with no file there.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class tst_FtpConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loginStatesAndNumbering();
    void wrongPassword();
    void transfers_data();
    void transfers();
    void missingFileKeepsQueueGoing();
    void lineBreaksRefused();
    void notConnectedAndRefused();
    void largeTransferWithProgress_data();
    void largeTransferWithProgress();
    void abortTransfer();
    void localWriteFailureStopsTransfer();
    void hostileServer();
    void silentServerTimesOut();

private:
    // A QVERIFY in here returns from this helper only, so the calling test carries on after a
    // failure. It also checks just that done() came, not that the login worked; a refused login
    // shows up in the caller's own commands.
    void connectAndLogin(FtpConnection &ftp, const QString &password = Password);
    // Lives as long as the test object, so files that one test leaves on the server are visible to
    // the later ones. Tests therefore use file or folder names of their own.
    FtpTestServer m_server;
};

void tst_FtpConnection::initTestCase()
{
    // Needed so that QSignalSpy can store the UrlInfo argument of listInfo.
    qRegisterMetaType<UrlInfo>();
    QVERIFY2(m_server.start(User, Password), qPrintable(m_server.errorString()));
    QVERIFY(QDir(m_server.root()).mkpath(QStringLiteral("ftp/records")));
}

void tst_FtpConnection::connectAndLogin(FtpConnection &ftp, const QString &password)
{
    // Local to the helper, so its done() entry is gone by the time the caller makes a Run for its
    // own commands.
    Run run(&ftp);
    ftp.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
    ftp.login(User, password);
    QVERIFY(run.wait());
}

void tst_FtpConnection::loginStatesAndNumbering()
{
    FtpConnection ftp;
    QSignalSpy states(&ftp, &FtpConnection::stateChanged);
    Run run(&ftp);
    const int connectId = ftp.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
    const int loginId = ftp.login(User, Password);
    QCOMPARE(loginId, connectId + 1);
    // The head of the queue is current at once; the rest is pending.
    QCOMPARE(ftp.currentCommand(), FtpConnection::ConnectToHost);
    QVERIFY(ftp.hasPendingCommands());
    QVERIFY(run.started.isEmpty()); // commands start from the event loop
    QVERIFY(run.wait());
    QCOMPARE(run.finishedIds(), (QList<int> {connectId, loginId}));
    QVERIFY(!run.failed(connectId));
    QVERIFY(!run.failed(loginId));
    QCOMPARE(run.done.first().at(0).toBool(), false);
    QCOMPARE(ftp.state(), FtpConnection::LoggedIn);
    QCOMPARE(ftp.currentCommand(), FtpConnection::None);

    // A fresh Run, since the first one already holds a done() and would not wait for the close.
    Run closing(&ftp);
    const int closeId = ftp.close();
    QVERIFY(closing.wait());
    QVERIFY(!closing.failed(closeId));
    QCOMPARE(ftp.state(), FtpConnection::Unconnected);

    QList<int> seen;
    for (const QList<QVariant> &args : states)
        seen << args.at(0).toInt();
    // The spy was attached before connecting, so this is the complete sequence in order. The
    // initial Unconnected is not in it, as only changes are signalled.
    QCOMPARE(seen,
        (QList<int> {FtpConnection::HostLookup, FtpConnection::Connecting, FtpConnection::Connected,
            FtpConnection::LoggedIn, FtpConnection::Closing, FtpConnection::Unconnected}));
}

void tst_FtpConnection::wrongPassword()
{
    FtpConnection ftp;
    Run run(&ftp);
    ftp.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
    const int loginId = ftp.login(User, QStringLiteral("wrong"));
    // Queued behind a login that will fail, to show that the failure does not discard the commands
    // after it.
    const int listId = ftp.list();
    QVERIFY(run.wait());
    QVERIFY(run.failed(loginId));
    // Read once both commands have ended, so this is the text left at the end of the queue and not
    // necessarily the one set by the login.
    QVERIFY2(ftp.errorString().contains(QLatin1String("530")), qPrintable(ftp.errorString()));
    QVERIFY(!ftp.errorString().contains(QLatin1String("wrong")));
    QCOMPARE(ftp.state(), FtpConnection::Connected);
    QVERIFY(run.failed(listId)); // the server refuses work before a login
    QCOMPARE(run.done.first().at(0).toBool(), true);
}

void tst_FtpConnection::transfers_data()
{
    QTest::addColumn<FtpConnection::TransferMode>("mode");
    QTest::newRow("active") << FtpConnection::Active;
    QTest::newRow("passive") << FtpConnection::Passive;
}

void tst_FtpConnection::transfers()
{
    QFETCH(FtpConnection::TransferMode, mode);
    // Both rows run against the same server root, so each needs its own folder; a shared one would
    // already exist when the second row calls mkdir.
    const QString folder = QStringLiteral("ftp/t%1").arg(int(mode));
    FtpConnection ftp;
    Run setup(&ftp);
    ftp.setTransferMode(mode);
    ftp.connectToHost(QStringLiteral("127.0.0.1"), m_server.port());
    ftp.login(User, Password);
    const int mkdirId = ftp.mkdir(folder);
    const int cdId = ftp.cd(folder);
    const int putId = ftp.put(QByteArray("settings\n"), QStringLiteral("values.txt"));
    const int emptyId = ftp.put(QByteArray(), QStringLiteral("empty.txt"));
    // put() only queues the device, and its bytes are read later from the event loop. The buffer
    // must stay alive and open until setup.wait() has returned.
    QBuffer source;
    source.setData("device data");
    source.open(QIODevice::ReadOnly);
    const int putDevId = ftp.put(&source, QStringLiteral("dev.bin"));
    const int renameId = ftp.rename(QStringLiteral("dev.bin"), QStringLiteral("renamed.bin"));
    QVERIFY(setup.wait());
    for (int id : {mkdirId, cdId, putId, emptyId, putDevId, renameId})
        QVERIFY2(!setup.failed(id), qPrintable(QString::number(id) + QLatin1Char(' ') + ftp.errorString()));
    QCOMPARE(readFile(m_server.path(folder + QStringLiteral("/values.txt"))), QByteArray("settings\n"));
    QCOMPARE(readFile(m_server.path(folder + QStringLiteral("/empty.txt"))), QByteArray());
    QCOMPARE(readFile(m_server.path(folder + QStringLiteral("/renamed.bin"))), QByteArray("device data"));

    // Listing, get into the buffer and into a device, remove, raw command.
    QSignalSpy entries(&ftp, &FtpConnection::listInfo);
    QSignalSpy raw(&ftp, &FtpConnection::rawCommandReply);
    QSignalSpy readyRead(&ftp, &FtpConnection::readyRead);
    Run work(&ftp);
    const int listId = ftp.list();
    const int getId = ftp.get(QStringLiteral("values.txt"));
    QVERIFY(work.wait());
    QVERIFY(!work.failed(listId));
    QVERIFY(!work.failed(getId));
    // QMap sorts its keys, so the comparison below does not depend on the order in which the
    // server lists the files.
    QMap<QString, qint64> listed;
    for (const QList<QVariant> &args : entries) {
        const UrlInfo info = args.at(0).value<UrlInfo>();
        listed.insert(info.name(), info.size());
        QVERIFY(info.isFile());
    }
    QCOMPARE(listed.keys(), (QStringList {"empty.txt", "renamed.bin", "values.txt"}));
    // "settings" and its newline make 8 + 1 = 9 bytes.
    QCOMPARE(listed.value("values.txt"), qint64(9));
    QVERIFY(!readyRead.isEmpty());
    QCOMPARE(ftp.readAll(), QByteArray("settings\n"));

    QTemporaryDir local;
    QFile target(local.filePath(QStringLiteral("got.bin")));
    QVERIFY(target.open(QIODevice::WriteOnly));
    Run more(&ftp);
    const int getDevId = ftp.get(QStringLiteral("renamed.bin"), &target);
    const int removeId = ftp.remove(QStringLiteral("empty.txt"));
    const int rawId = ftp.rawCommand(QStringLiteral("PWD"));
    // The leading slash is needed because the earlier cd made this folder the current one, and a
    // relative path would be looked up inside it. values.txt and renamed.bin are still there, so
    // the refusal is expected, and the close queued after it must still run.
    const int rmdirId = ftp.rmdir(QStringLiteral("/") + folder); // not empty: refused
    const int closeId = ftp.close();
    QVERIFY(more.wait());
    // Flushes what QFile still buffers, as readFile() opens the file again by its name.
    target.close();
    QVERIFY(!more.failed(getDevId));
    QVERIFY(!more.failed(removeId));
    QVERIFY(!more.failed(rawId));
    QVERIFY(more.failed(rmdirId));
    QVERIFY(!more.failed(closeId));
    QCOMPARE(readFile(target.fileName()), QByteArray("device data"));
    QVERIFY(!QFile::exists(m_server.path(folder + QStringLiteral("/empty.txt"))));
    QCOMPARE(raw.size(), 1);
    QCOMPARE(raw.first().at(0).toInt(), 257);
    QVERIFY(raw.first().at(1).toString().contains(folder));
}

void tst_FtpConnection::missingFileKeepsQueueGoing()
{
    FtpConnection ftp;
    connectAndLogin(ftp);
    Run run(&ftp);
    const int getId = ftp.get(QStringLiteral("no-such-file.txt"));
    const int cdId = ftp.cd(QStringLiteral("no-such-folder"));
    const int removeId = ftp.remove(QStringLiteral("no-such-file.txt"));
    const int listId = ftp.list(QStringLiteral("ftp"));
    QVERIFY(run.wait());
    QVERIFY(run.failed(getId));
    QVERIFY(run.failed(cdId));
    QVERIFY(run.failed(removeId));
    // The list that ran last succeeded, yet the text still holds the 550 from before it: a later
    // success does not clear the error.
    QVERIFY2(ftp.errorString().contains(QLatin1String("550")), qPrintable(ftp.errorString()));
    QVERIFY(!run.failed(listId));
    QCOMPARE(ftp.state(), FtpConnection::LoggedIn);
}

void tst_FtpConnection::lineBreaksRefused()
{
    QFile victim(m_server.path(QStringLiteral("ftp/keep.txt")));
    QVERIFY(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();

    FtpConnection ftp;
    connectAndLogin(ftp);
    Run run(&ftp);
    // Sent as it stands, this would reach the server as two commands: a change into ftp and then a
    // delete of keep.txt relative to it, which is the file made above. The next call tries a lone
    // line feed with the full path.
    const int cdId = ftp.cd(QStringLiteral("ftp\r\nDELE keep.txt"));
    const int removeId = ftp.remove(QStringLiteral("ftp/x\nDELE ftp/keep.txt"));
    // The explicit length keeps the NUL in the string: 12 characters of path, the NUL and the x
    // make 14. A name cut off at the NUL would match the existing file and the get would succeed,
    // so a failure here shows that the whole name was looked at.
    const int nulId = ftp.get(QString::fromLatin1("ftp/keep.txt\0x", 14));
    const int rawId = ftp.rawCommand(QStringLiteral("NOOP\r\nDELE ftp/keep.txt"));
    const int listId = ftp.list(QStringLiteral("ftp"));
    QVERIFY(run.wait());
    for (int id : {cdId, removeId, nulId, rawId})
        QVERIFY(run.failed(id));
    QVERIFY(!run.failed(listId));
    QVERIFY(QFile::exists(victim.fileName()));
}

void tst_FtpConnection::notConnectedAndRefused()
{
    FtpConnection ftp;
    Run run(&ftp);
    const int listId = ftp.list();
    QVERIFY(run.wait());
    QVERIFY(run.failed(listId));
    QCOMPARE(ftp.error(), FtpConnection::NotConnected);

    // A port nobody listens on.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    Run refused(&ftp);
    const int connectId = ftp.connectToHost(QStringLiteral("127.0.0.1"), closedPort);
    QVERIFY(refused.wait());
    QVERIFY(refused.failed(connectId));
    QCOMPARE(ftp.error(), FtpConnection::ConnectionRefused);
    QCOMPARE(ftp.state(), FtpConnection::Unconnected);
}

void tst_FtpConnection::largeTransferWithProgress_data()
{
    transfers_data();
}

void tst_FtpConnection::largeTransferWithProgress()
{
    QFETCH(FtpConnection::TransferMode, mode);
    // Must match the 50 blocks of 1 MiB written below, 52428800 bytes in total.
    constexpr qint64 Size = 50 * 1024 * 1024;
    QTemporaryDir local;
    QFile source(local.filePath(QStringLiteral("big.bin")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    // The factor 131 is odd, so each run of 256 bytes holds every byte value once: 7, 138, 13 and
    // so on. Carriage returns and line feeds are among them, so a transfer that converted line
    // ends would change the size or the hash.
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + 7) & 0xff);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int i = 0; i < 50; ++i) {
        // Gives each block a different first byte, so that lost, repeated or swapped blocks change
        // the hash.
        block[0] = char(i);
        source.write(block);
        hash.addData(block);
    }
    source.close();
    QVERIFY(source.open(QIODevice::ReadOnly));

    FtpConnection ftp;
    ftp.setTransferMode(mode);
    connectAndLogin(ftp);
    QSignalSpy progress(&ftp, &FtpConnection::dataTransferProgress);
    Run up(&ftp);
    const int putId = ftp.put(&source, QStringLiteral("ftp/big.bin"));
    QVERIFY(up.wait(120000));
    QVERIFY2(!up.failed(putId), qPrintable(ftp.errorString()));
    QCOMPARE(QFileInfo(m_server.path(QStringLiteral("ftp/big.bin"))).size(), Size);
    QVERIFY(progress.size() > 10);
    qint64 last = 0;
    for (const QList<QVariant> &args : progress) {
        QVERIFY(args.at(0).toLongLong() >= last);
        last = args.at(0).toLongLong();
        QCOMPARE(args.at(1).toLongLong(), Size);
    }
    QCOMPARE(last, Size);

    // The same spy is used for the download, and the upload's entries would satisfy the checks
    // below.
    progress.clear();
    QFile target(local.filePath(QStringLiteral("back.bin")));
    QVERIFY(target.open(QIODevice::WriteOnly));
    Run down(&ftp);
    const int getId = ftp.get(QStringLiteral("ftp/big.bin"), &target);
    QVERIFY(down.wait(120000));
    target.close();
    QVERIFY2(!down.failed(getId), qPrintable(ftp.errorString()));
    QVERIFY(progress.size() > 10);
    QCOMPARE(progress.last().at(0).toLongLong(), Size);
    QCOMPARE(progress.last().at(1).toLongLong(), Size); // the total comes from SIZE
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(target.readAll(), QCryptographicHash::Sha256), hash.result());
}

void tst_FtpConnection::abortTransfer()
{
    const QString bigPath = m_server.path(QStringLiteral("ftp/abort.bin"));
    {
        // The inner scope closes the file, and so flushes it, before the server is asked for it.
        // At 64 MiB the transfer should still be under way when the first progress signal calls
        // abort().
        QFile big(bigPath);
        QVERIFY(big.open(QIODevice::WriteOnly));
        const QByteArray block(1024 * 1024, 'a');
        for (int i = 0; i < 64; ++i)
            big.write(block);
    }
    FtpConnection ftp;
    connectAndLogin(ftp);
    Run run(&ftp);
    const int getId = ftp.get(QStringLiteral("ftp/abort.bin"));
    const int droppedId = ftp.list(QStringLiteral("ftp"));
    bool aborted = false;
    connect(&ftp, &FtpConnection::dataTransferProgress, this, [&] {
        // The connection to this lambda outlives the aborted get, so without the flag progress
        // from a later transfer would abort that one too.
        if (!aborted) {
            aborted = true;
            ftp.abort();
        }
    });
    QVERIFY(run.wait());
    QVERIFY(aborted);
    QVERIFY(run.failed(getId));
    QVERIFY(!run.finishedIds().contains(droppedId)); // pending commands are dropped
    QVERIFY(!ftp.hasPendingCommands());

    // The connection is still usable: the abort's replies are not taken for the next command's.
    QSignalSpy entries(&ftp, &FtpConnection::listInfo);
    Run after(&ftp);
    const int listId = ftp.list(QStringLiteral("ftp"));
    const int pwdId = ftp.rawCommand(QStringLiteral("PWD"));
    // Attaching the spy after queueing PWD is still in time, as nothing is sent before
    // after.wait() runs the event loop. A leftover reply from the abort would show up here as a
    // code other than 257.
    QSignalSpy raw(&ftp, &FtpConnection::rawCommandReply);
    QVERIFY(after.wait());
    QVERIFY2(!after.failed(listId), qPrintable(ftp.errorString()));
    QVERIFY(!after.failed(pwdId));
    QVERIFY(!entries.isEmpty());
    QCOMPARE(raw.size(), 1);
    QCOMPARE(raw.first().at(0).toInt(), 257);
}

void tst_FtpConnection::localWriteFailureStopsTransfer()
{
    {
        QFile big(m_server.path(QStringLiteral("ftp/four.bin")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(4 * 1024 * 1024, 'b'));
    }
    QTemporaryDir local;
    QFile readOnly(local.filePath(QStringLiteral("ro.bin")));
    // Opened for writing first just to create the file, since opening a missing file read-only
    // fails.
    QVERIFY(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    QVERIFY(readOnly.open(QIODevice::ReadOnly)); // every write fails

    FtpConnection ftp;
    connectAndLogin(ftp);
    Run run(&ftp);
    const int getId = ftp.get(QStringLiteral("ftp/four.bin"), &readOnly);
    const int pwdId = ftp.rawCommand(QStringLiteral("PWD"));
    QSignalSpy raw(&ftp, &FtpConnection::rawCommandReply);
    QVERIFY(run.wait());
    QVERIFY(run.failed(getId));
    QVERIFY2(ftp.errorString().contains(QLatin1String("local file")), qPrintable(ftp.errorString()));
    QVERIFY(!run.failed(pwdId));
    QCOMPARE(raw.size(), 1);
    QCOMPARE(raw.first().at(0).toInt(), 257);
}

// A scripted server: multi-line replies, and a PASV reply that names another machine.
void tst_FtpConnection::hostileServer()
{
    QTcpServer control;
    QTcpServer dataListener;
    QVERIFY(control.listen(QHostAddress::LocalHost));
    QVERIFY(dataListener.listen(QHostAddress::LocalHost));
    QTcpSocket *peer = nullptr;
    QByteArray received;
    // Server and client share this thread, so run.wait() drives both sides. The lambdas hold
    // references to locals of this function, which stay valid while it waits.
    connect(&control, &QTcpServer::newConnection, this, [&] {
        peer = control.nextPendingConnection();
        peer->write("220-Welcome\r\n220-second line\r\n220 ready\r\n");
        connect(peer, &QTcpSocket::readyRead, this, [&] {
            received += peer->readAll();
            // TCP keeps no command boundaries: one read may bring half a line or several. Only
            // complete lines are taken out, and the 2 added to the size covers the line break.
            while (received.contains("\r\n")) {
                const QByteArray line = received.left(received.indexOf("\r\n"));
                received.remove(0, line.size() + 2);
                // Answering USER with 230 completes the login without a password. The script has
                // no reply to PASS, so a client that sent it anyway would be left waiting.
                if (line.startsWith("USER")) {
                    peer->write("230 ok\r\n");
                } else if (line.startsWith("TYPE")) {
                    peer->write("200 ok\r\n");
                } else if (line == "PASV") {
                    const quint16 p = dataListener.serverPort();
                    // The port goes out as two bytes, so 50000 becomes 195 and 80, as 195 * 256 +
                    // 80 = 50000. Nothing here listens at the address named, so the listing
                    // arrives only if the client takes the port from the reply and keeps the host
                    // it is already connected to.
                    peer->write(QStringLiteral("227 Entering Passive Mode (10,9,8,7,%1,%2)\r\n")
                                    .arg(p >> 8)
                                    .arg(p & 0xff)
                                    .toLatin1());
                } else if (line.startsWith("LIST")) {
                    peer->write("150 here\r\n");
                    // The delay gives the client's data connection time to arrive;
                    // nextPendingConnection() returns null if there is none. The QVERIFY then
                    // leaves just this lambda, and the missing 226 makes the list fail.
                    QTimer::singleShot(50, this, [&] {
                        QTcpSocket *d = dataListener.nextPendingConnection();
                        QVERIFY(d);
                        d->write("-rw-r--r-- 1 o g 3 Jan 1 2020 one.txt\r\n");
                        d->disconnectFromHost();
                        // The line with the dash only opens the reply; the transfer is complete at
                        // the line with a space after the code.
                        peer->write("226-done\r\n226 really\r\n");
                    });
                }
            }
        });
    });

    FtpConnection ftp;
    ftp.setTransferMode(FtpConnection::Passive);
    QSignalSpy entries(&ftp, &FtpConnection::listInfo);
    Run run(&ftp);
    const int connectId = ftp.connectToHost(QStringLiteral("127.0.0.1"), control.serverPort());
    const int loginId = ftp.login(QStringLiteral("u"), QStringLiteral("p"));
    const int listId = ftp.list();
    QVERIFY(run.wait());
    QVERIFY(!run.failed(connectId));
    QVERIFY(!run.failed(loginId));
    QVERIFY2(!run.failed(listId), qPrintable(ftp.errorString()));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().at(0).value<UrlInfo>().name(), QStringLiteral("one.txt"));
}

void tst_FtpConnection::silentServerTimesOut()
{
    QTcpServer mute;
    // The system completes the TCP connection for a listening socket, but no greeting is ever
    // sent. The connect command therefore has to be ended by the 300 ms inactivity limit, well
    // inside the 10 seconds allowed below.
    QVERIFY(mute.listen(QHostAddress::LocalHost));
    FtpConnection ftp;
    ftp.setInactivityTimeout(300);
    Run run(&ftp);
    const int connectId = ftp.connectToHost(QStringLiteral("127.0.0.1"), mute.serverPort());
    QVERIFY(run.wait(10000));
    QVERIFY(run.failed(connectId));
    QVERIFY(ftp.errorString().contains(QLatin1String("timed out")));
    QCOMPARE(ftp.state(), FtpConnection::Unconnected);
}

QTEST_GUILESS_MAIN(tst_FtpConnection)
#include "tst_ftpconnection.moc"
