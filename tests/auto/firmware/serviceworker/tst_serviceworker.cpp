// The firmware service worker against a fake of the relay's service port on 127.0.0.1, with the TFTP
// server on an unprivileged port and Debian's tftp-hpa client as the relay fetching its files. The
// worker's temporary folders go to a TMPDIR of the test's own, which is empty again after every run.

#include "firmware/serviceworker.h"

#include "packagetest.h"
#include "../tftptest.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <memory>

using namespace tftptest;

namespace {

// Raised by the callback and polled by the test; atomic, so the two may run on different threads.
std::atomic<int> calls {0};
// -100 is a result that no test expects, so a callback that never came cannot pass for a 0 or for
// one of the error codes.
std::atomic<int> lastResult {-100};

void resultCallback(int result)
{
    // The result goes in before the count rises: expectResult() waits for the count and then reads
    // the result, so the other order could let it read the old -100.
    lastResult = result;
    ++calls;
}

uint32_t address(const char *text)
{
    return ::inet_addr(text);
}

// The four addresses are those start() passes after the MAC, in the same order. A change there has
// to be made here too, or each comparison of the received text fails.
const QByteArray IpconfigLine = "ipconfig 10.0.0.5 10.0.0.2 255.255.255.0 10.0.0.1\n";
// Must stay below IpconfigLine: both are built at start-up in the order they stand in this source.
const QByteArray WholeDialogue = "getVer\n" + IpconfigLine + "reset\n";

// The relay's service port: a text dialogue of lines, answered or broken off as the test chooses.
class FakeServicePort
{
public:
    // The values count up from 0. timeLimits() relies on that, as it puts them in one int column
    // with its own cases -1 and -2.
    enum Behaviour {
        Refused, // nothing listens
        Answer,
        BreakAfterGetVer, // the connection is reset instead of a reply
        BreakAfterIpconfig,
        SilentAfterConnect, // takes the connection, says nothing
        // Answers getVer and then leaves the ipconfig line without a reply.
        SilentAfterGetVer,
        OpenAfterReset, // answers, but never closes
    };

    Behaviour behaviour = Answer;
    // The bytes of all connections one after another, without a mark between them: two connections
    // that each broke after getVer leave "getVer\ngetVer\n".
    QByteArray received;
    int connections = 0;
    // Runs on the reset line, after its reply is written and before the connection is closed. May
    // be empty.
    std::function<void()> onReset;

    bool start(Behaviour how)
    {
        behaviour = how;
        // Only a port number is chosen and no socket listens on it, so a connection to it is
        // refused and the count of connections stays 0.
        if (how == Refused) {
            m_port = freeTcpPort();
            return m_port != 0;
        }
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                take(socket);
        });
        // Port 0 lets the system choose a free one, so that two of these can run side by side; the
        // chosen number is read back below.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = m_server.serverPort();
        return true;
    }

    // Stays 0 until start() has succeeded.
    uint16_t port() const { return m_port; }

private:
    void take(QTcpSocket *socket)
    {
        ++connections;
        // The unfinished line of this one connection. TCP may cut a line in two or join several,
        // and the shared pointer held by the lambda keeps the rest until the next readyRead.
        auto pending = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is also the context object, so the handler goes when the socket does.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
            const QByteArray bytes = socket->readAll();
            // Noted before the split into lines, so that even a line without its end shows in the
            // comparison.
            received += bytes;
            *pending += bytes;
            int end;
            // Takes off whole lines only: from "getVer\nipc" it answers getVer and keeps "ipc" for
            // the bytes to come.
            while ((end = pending->indexOf('\n')) >= 0) {
                const QByteArray line = pending->left(end);
                pending->remove(0, end + 1);
                // The socket has been aborted and is waiting for its deletion, so the lines left
                // over must not be answered on it.
                if (!answer(socket, line))
                    return;
            }
        });
    }

    // False when the connection is gone.
    bool answer(QTcpSocket *socket, const QByteArray &line)
    {
        if (line == "getVer") {
            // The line is already in `received` by now, which is why the broken cases still expect
            // "getVer\n" there.
            if (behaviour == BreakAfterGetVer)
                return reset(socket);
            if (behaviour != SilentAfterConnect)
                socket->write("KX450 1.1.0\n");
        } else if (line.startsWith("ipconfig ")) {
            if (behaviour == BreakAfterIpconfig)
                return reset(socket);
            if (behaviour != SilentAfterGetVer)
                socket->write("ok\n");
        } else if (line == "reset") {
            socket->write("resetting\n");
            // Called before the close, so the fetch of the end marker is under way when the worker
            // sees the connection end. The function should return soon, as the close waits for it.
            if (onReset)
                onReset();
            // disconnectFromHost() first sends what is still to be written, so the reply to reset
            // is not lost.
            if (behaviour != OpenAfterReset)
                socket->disconnectFromHost();
        }
        return true;
    }

    // Returns false in each case, so that answer() can hand it straight on to the reading loop as
    // "connection gone".
    static bool reset(QTcpSocket *socket)
    {
        // A reset, not an orderly close.
        linger off {1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &off, sizeof off);
        // With a linger time of 0 the close drops unsent data and sends a reset, which the other
        // side sees as an error instead of an end of stream.
        socket->abort();
        // abort() may already have asked for the deletion through the disconnected signal; asking
        // twice still deletes the object once.
        socket->deleteLater();
        return false;
    }

    QTcpServer m_server;
    uint16_t m_port = 0;
};

// A listener whose queue is full: connections to it neither succeed nor fail.
class FullListener
{
public:
    // Nothing ever calls accept() here. With a backlog of 0 the filler's connection takes the one
    // place in the queue, and Linux then leaves further attempts without an answer, so a connect()
    // hangs until its own time limit.
    FullListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = loopback();
        // getsockname() reads the length as the room it has and writes the real one back, so it
        // must be set beforehand.
        socklen_t length = sizeof local;
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&local), sizeof local);
        ::listen(m_listener, 0);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&local), &length);
        // The bind was to port 0; only getsockname() has put the number the system chose into the
        // structure, in network byte order.
        m_port = ntohs(local.sin_port);
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(m_filler, reinterpret_cast<sockaddr *>(&local), sizeof local);
    }
    ~FullListener()
    {
        ::close(m_filler);
        ::close(m_listener);
    }
    uint16_t port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    uint16_t m_port = 0;
};

} // namespace

// Lets the types be used as test data columns. The macro specialises a Qt template and so has to
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(FakeServicePort::Behaviour)
Q_DECLARE_METATYPE(QVector<packagetest::Member>)

class TestServiceWorker : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir work_;
    QString temp_; // the worker's TMPDIR
    QString archive_;
    // Numbers the files that fetchEnd() writes, so each fetch gets a file of its own and the
    // current value names the latest.
    int fetches_ = 0;

    // Limits that suit a test: short enough to fail quickly, long enough for a loaded machine.
    // Tests with other needs change the returned copy before they set it.
    ServiceUpgradeOptions options(uint16_t primary, uint16_t fallback)
    {
        ServiceUpgradeOptions o;
        o.servicePort = primary;
        o.fallbackPort = fallback;
        // A new free port on each call, so whoever fetches must take the number from the same
        // options object that the worker gets.
        o.tftp.port = freeUdpPort();
        o.tftp.addresses = {loopback()};
        // The relay fetches from 127.0.0.1 whatever back address the arguments give.
        o.tftp.clients = {loopback()};
        // 500 polls of 20 ms give the relay about 10 seconds to fetch the end marker, which is
        // less than the 15 seconds expectResult() waits.
        o.pollIntervalMs = 20;
        o.pollCount = 500;
        o.connectTimeoutMs = 2000;
        o.replyTimeoutMs = 2000;
        o.unpackTimeoutMs = 30000;
        return o;
    }

    bool makeArchive(const QString &path, const QVector<packagetest::Member> &members)
    {
        return packagetest::makeZip(path, members);
    }

    QVector<packagetest::Member> firmware(bool withEnd = true)
    {
        // One member lies in a folder, for the check that files are served by their bare names. At
        // TFTP's usual 512 bytes a block its 3000 bytes are 5 full blocks and one of 440, so the
        // transfer needs more than one block.
        QVector<packagetest::Member> members {packagetest::file(QStringLiteral("fw/kernel.bin"), QByteArray(3000, 'k')),
            packagetest::file(QStringLiteral("rootfs.img"), QByteArray("root"))};
        // The worker ends with 0 once the_end.txt is fetched; without this member it can only run
        // out of polls.
        if (withEnd)
            members.append(packagetest::file(QStringLiteral("the_end.txt"), QByteArray("done\n")));
        return members;
    }

    // A relay address of 0 leaves out the dialogue with the service port; the worker then only
    // serves the files and waits for the end marker.
    void start(uint32_t relay, const QString &archive)
    {
        const uint8_t mac[6] = {0x00, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};
        // The path and the MAC are gone when this method returns, while the worker goes on. This
        // relies on startServiceUpgrade() copying them, which argumentsAreCopied() checks.
        const std::u16string path = archive.toStdU16String();
        startServiceUpgrade(relay, mac, address("10.0.0.5"), address("10.0.0.2"), address("255.255.255.0"),
            address("10.0.0.1"), path.c_str(), resultCallback);
    }

    // The relay fetching the end marker once it has been told to restart.
    std::function<void()> fetchEnd(uint16_t port)
    {
        // Port by value, as the options object of the caller may be gone by the time the relay is
        // told to reset.
        return [this, port] {
            // Started without waiting: this runs inside the fake port's read handler, and a wait
            // here would hold up the close of the connection and the test's event loop.
            auto *tftp = new QProcess(this);
            QObject::connect(
                tftp, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), tftp, &QObject::deleteLater);
            tftp->start(QStringLiteral("tftp"),
                {QStringLiteral("-m"), QStringLiteral("binary"), QStringLiteral("127.0.0.1"), QString::number(port),
                    QStringLiteral("-c"), QStringLiteral("get"), QStringLiteral("the_end.txt"),
                    work_.filePath(QStringLiteral("end-%1.txt").arg(++fetches_))});
        };
    }

    QStringList tempEntries() const
    {
        // Hidden and system entries count too, so that a dot file or a dangling link left by the
        // worker does not go unnoticed.
        return QDir(temp_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    // The callback came once with `result`, and the worker's folder is gone.
    void expectResult(int result, int withinMs = 15000)
    {
        // Processes events while it waits, which the fake service port needs: its sockets live in
        // this same thread.
        QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, withinMs);
        QCOMPARE(lastResult.load(), result);
        // Gives a second, wrong callback time to arrive before the count is compared again.
        QTest::qWait(50);
        QCOMPARE(calls.load(), 1);
        // Needs the whole temporary folder to be empty, so a test that puts something of its own
        // there cannot use this method while it lies there.
        QCOMPARE(tempEntries(), QStringList());
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("tftp")).isEmpty())
            QSKIP("tftp-hpa is not installed (tools/setup.sh installs it)");
        QVERIFY(work_.isValid());
        temp_ = work_.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(temp_));
        // Has to be set before the first worker starts. QDir::tempPath() reads the variable, and
        // the check below makes sure that it took effect.
        qputenv("TMPDIR", QFile::encodeName(temp_));
        QCOMPARE(QDir::tempPath(), temp_);
        archive_ = work_.filePath(QStringLiteral("fw_45x_1.1.0.zip"));
        QVERIFY(makeArchive(archive_, firmware()));
    }

    void init()
    {
        // These and the options are global, so what one test leaves behind would otherwise count
        // in the next.
        calls = 0;
        lastResult = -100;
        setServiceUpgradeOptions(ServiceUpgradeOptions());
    }

    void cleanup()
    {
        // A failed test may leave its worker running; the next one must not meet its server.
        QTRY_VERIFY_WITH_TIMEOUT(!tftpServerRunning, 10000);
    }

    void dialogue_data()
    {
        // Each row gives how the two ports behave, the worker's result and the exact text each
        // port received. In these rows -5 is a break at getVer, -9 a break at ipconfig and -13 no
        // connection at all.
        QTest::addColumn<FakeServicePort::Behaviour>("primary");
        QTest::addColumn<FakeServicePort::Behaviour>("fallback");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("primaryReceived");
        QTest::addColumn<QByteArray>("fallbackReceived");
        QTest::addColumn<int>("fallbackConnections");
        using F = FakeServicePort;
        // The row names call the primary port 6667 and the fallback 6666; the ports really used
        // are free ones that start() chose.
        QTest::newRow("6667 answers") << F::Answer << F::Answer << 0 << WholeDialogue << QByteArray() << 0;
        QTest::newRow("6667 refused: all on 6666")
            << F::Refused << F::Answer << 0 << QByteArray() << WholeDialogue << 1;
        // The second attempt begins again with getVer and does not carry on where the first one
        // broke off.
        QTest::newRow("6667 breaks after getVer: again on 6666")
            << F::BreakAfterGetVer << F::Answer << 0 << QByteArray("getVer\n") << WholeDialogue << 1;
        // When both attempts fail, the later one decides: -9 from the fallback, not the -5 of the
        // primary.
        QTest::newRow("6667 breaks after getVer, 6666 after ipconfig: 6666's result")
            << F::BreakAfterGetVer << F::BreakAfterIpconfig << -9 << QByteArray("getVer\n") << "getVer\n" + IpconfigLine
            << 1;
        QTest::newRow("both break after getVer") << F::BreakAfterGetVer << F::BreakAfterGetVer << -5
                                                 << QByteArray("getVer\n") << QByteArray("getVer\n") << 1;
        QTest::newRow("6667 breaks after ipconfig: again on 6666")
            << F::BreakAfterIpconfig << F::Answer << 0 << "getVer\n" + IpconfigLine << WholeDialogue << 1;
        // Each run falls back to 6666 inside itself when 6667 refuses.
        QTest::newRow("6667 refused, 6666 breaks after getVer")
            << F::Refused << F::BreakAfterGetVer << -5 << QByteArray() << QByteArray("getVer\ngetVer\n") << 2;
        QTest::newRow("both refused") << F::Refused << F::Refused << -13 << QByteArray() << QByteArray() << 0;
    }

    void dialogue()
    {
        QFETCH(FakeServicePort::Behaviour, primary);
        QFETCH(FakeServicePort::Behaviour, fallback);
        QFETCH(int, result);
        QFETCH(QByteArray, primaryReceived);
        QFETCH(QByteArray, fallbackReceived);
        QFETCH(int, fallbackConnections);
        FakeServicePort first;
        FakeServicePort second;
        QVERIFY(first.start(primary));
        QVERIFY(second.start(fallback));
        const ServiceUpgradeOptions o = options(first.port(), second.port());
        // Either port may be the one that gets the reset line, so both are given the fetch; the
        // port that is not told to reset starts none.
        first.onReset = fetchEnd(o.tftp.port);
        second.onReset = fetchEnd(o.tftp.port);
        setServiceUpgradeOptions(o);
        start(address("127.0.0.1"), archive_);
        expectResult(result);
        QCOMPARE(first.received, primaryReceived);
        QCOMPARE(second.received, fallbackReceived);
        // At most one connection is expected on the primary, even when its dialogue breaks off:
        // the repeat goes to the fallback.
        QCOMPARE(first.connections, primary == FakeServicePort::Refused ? 0 : 1);
        QCOMPARE(second.connections, fallbackConnections);
        // A result of 0 has to mean that the marker really arrived, so the content of the latest
        // fetched file is compared too.
        if (result == 0)
            QCOMPARE(packagetest::readFile(work_.filePath(QStringLiteral("end-%1.txt").arg(fetches_))),
                QByteArray("done\n"));
    }

    // The server listens where this computer meets the relay and answers the relay alone; options that name
    // their own addresses keep them.
    void serverForTheRelayOnly()
    {
        ServiceUpgradeArguments arguments;
        arguments.relayAddress = address("10.0.0.5");
        arguments.backAddress = address("10.0.0.5");
        arguments.serverAddress = address("10.0.0.2");
        ServiceUpgradeOptions o;
        // Calls the function that derives the server's options directly; no worker and no server
        // is started here.
        TftpServerOptions tftp = serviceTftpOptions(arguments, o);
        QCOMPARE(tftp.addresses, std::vector<uint32_t> {address("10.0.0.2")});
        // The relay and back addresses are equal here, and the client is listed once, not twice.
        QCOMPARE(tftp.clients, std::vector<uint32_t> {address("10.0.0.5")});
        // A back address that differs from the relay's makes a second client, after the first.
        arguments.backAddress = address("10.0.0.6");
        QCOMPARE(serviceTftpOptions(arguments, o).clients,
            (std::vector<uint32_t> {address("10.0.0.5"), address("10.0.0.6")}));
        o.tftp.addresses = {loopback()};
        o.tftp.clients = {loopback()};
        tftp = serviceTftpOptions(arguments, o);
        QCOMPARE(tftp.addresses, std::vector<uint32_t> {loopback()});
        QCOMPARE(tftp.clients, std::vector<uint32_t> {loopback()});
        // Without this computer's address there is nowhere to listen: the worker refuses, it does not open
        // every interface.
        arguments.serverAddress = 0;
        QVERIFY(serviceTftpOptions(arguments, ServiceUpgradeOptions()).addresses.empty());
    }

    void noRelayAddressNoConnection()
    {
        FakeServicePort first;
        FakeServicePort second;
        // Both ports do listen, so a connection made in spite of the missing relay address would
        // be counted and not just refused.
        QVERIFY(first.start(FakeServicePort::Answer));
        QVERIFY(second.start(FakeServicePort::Answer));
        const ServiceUpgradeOptions o = options(first.port(), second.port());
        setServiceUpgradeOptions(o);
        // Cleared first, so that the wait below can only be met by this worker's server.
        tftpTransferPending = false;
        start(0, archive_);
        QTRY_VERIFY_WITH_TIMEOUT(tftpServerRunning && tftpTransferPending, 10000);
        // The archive's members are served flat.
        const QString kernel = work_.filePath(QStringLiteral("kernel.bin"));
        QString said;
        // Stored in the archive as fw/kernel.bin, and asked for without its folder.
        QVERIFY2(tftpGet(o.tftp.port, QStringLiteral("kernel.bin"), kernel, QStringLiteral("binary"), &said),
            qPrintable(said));
        QCOMPARE(packagetest::readFile(kernel), QByteArray(3000, 'k'));
        // Fetching any other file does not finish the update; only the end marker further down
        // does.
        QCOMPARE(calls.load(), 0);
        QVERIFY2(tftpGet(o.tftp.port, QStringLiteral("the_end.txt"), work_.filePath(QStringLiteral("end.txt")),
                     QStringLiteral("binary"), &said),
            qPrintable(said));
        expectResult(0);
        QCOMPARE(first.connections, 0);
        QCOMPARE(second.connections, 0);
    }

    // No relay address at all (none for the service port, none as the back address): the server would know
    // nobody to answer, and is not started.
    void noClientNoServer()
    {
        ServiceUpgradeOptions o = options(0, 0);
        // With the test's own clients gone, the list has to come from the arguments, where the
        // relay and back addresses are both 0.
        o.tftp.clients.clear();
        o.pollCount = 5;
        setServiceUpgradeOptions(o);
        tftpTransferPending = false;
        // Has to be announced before the start. QtTest also fails the test when an announced
        // message does not come, so this line is a check in itself.
        QTest::ignoreMessage(QtWarningMsg, "TFTP server not started: no relay address to answer");
        const uint8_t mac[6] = {};
        const std::u16string path = archive_.toStdU16String();
        startServiceUpgrade(0, mac, 0, address("10.0.0.2"), address("255.255.255.0"), address("10.0.0.1"), path.c_str(),
            resultCallback);
        // -3 is the result when the file server does not start, here because it has no client;
        // polls that ran out would have given -8.
        expectResult(-3, 5000);
        QVERIFY(!tftpTransferPending);
        QVERIFY(!tftpServerRunning);
    }

    void badArchives_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: made from the members
        QTest::addColumn<QVector<packagetest::Member>>("members");
        QTest::newRow("no zip") << QByteArray("PK\x03\x04 but nothing more") << QVector<packagetest::Member>();
        QTest::newRow("a link") << QByteArray()
                                << QVector<packagetest::Member> {packagetest::file(QStringLiteral("the_end.txt")),
                                       packagetest::link(QStringLiteral("escape"), "/etc")};
        QTest::newRow("a .. name") << QByteArray()
                                   << QVector<packagetest::Member> {packagetest::file(QStringLiteral("the_end.txt")),
                                          packagetest::file(QStringLiteral("../outside.txt"))};
        // The "-" is no content but a mark for badArchives() to create no file at all.
        QTest::newRow("missing") << QByteArray("-") << QVector<packagetest::Member>();
    }

    void badArchives()
    {
        QFETCH(QByteArray, content);
        QFETCH(QVector<packagetest::Member>, members);
        const QString bad = work_.filePath(QStringLiteral("bad.zip"));
        // The rows share one file name, so the archive of the row before must go, above all for
        // the row that needs it missing.
        QFile::remove(bad);
        if (content.isEmpty())
            QVERIFY(makeArchive(bad, members));
        else if (content != "-")
            QVERIFY(packagetest::writeFile(bad, content));
        FakeServicePort relay;
        QVERIFY(relay.start(FakeServicePort::Answer));
        setServiceUpgradeOptions(options(relay.port(), relay.port()));
        // Starting a server would set it.
        tftpTransferPending = false;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Firmware archive not unpacked: ")));
        start(address("127.0.0.1"), bad);
        // One result for all four cases: -2 stands for an archive that could not be unpacked. The
        // checks after it show that neither the file server nor the dialogue was begun.
        expectResult(-2);
        QVERIFY(!tftpTransferPending);
        QCOMPARE(relay.connections, 0);
        QVERIFY(!QFileInfo::exists(work_.filePath(QStringLiteral("outside.txt"))));
    }

    void endMarkerNeverFetched()
    {
        const QString archive = work_.filePath(QStringLiteral("noend.zip"));
        QVERIFY(makeArchive(archive, firmware(false)));
        ServiceUpgradeOptions o = options(0, 0);
        // 5 polls of 20 ms: the worker gives up after about 100 ms with -8 instead of the 10
        // seconds of the usual options.
        o.pollCount = 5;
        setServiceUpgradeOptions(o);
        start(0, archive);
        expectResult(-8, 5000);
    }

    // A server that bound no socket used to count as started: the worker waited out all its polls for -8.
    void tftpServerStartFailsAtOnce()
    {
        FakeServicePort relay;
        QVERIFY(relay.start(FakeServicePort::Answer));
        ServiceUpgradeOptions o = options(relay.port(), relay.port());
        o.pollIntervalMs = 100;
        // 3600 polls of 100 ms would take 6 minutes, so a result within the 5 seconds allowed
        // below shows that the worker did not wait them out.
        o.pollCount = 3600;
        setServiceUpgradeOptions(o);
        // Holds the UDP port the server is about to use, so that its bind fails. It must stay open
        // until the result has come.
        const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = loopback();
        local.sin_port = htons(o.tftp.port);
        QCOMPARE(::bind(holder, reinterpret_cast<sockaddr *>(&local), sizeof local), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^TFTP server cannot listen on ")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^TFTP server not started: ")));
        start(address("127.0.0.1"), archive_);
        expectResult(-3, 5000);
        ::close(holder);
        // The file server comes before the dialogue: when it fails, the relay is not even
        // contacted.
        QCOMPARE(relay.connections, 0);
    }

    // The folder used to be "tovenz" in the shared temporary folder, removed with whatever links it held.
    void privateFolderRemovedWithoutFollowingLinks()
    {
        // Stands in for a folder of that name belonging to someone else; the worker must leave it
        // and its content alone.
        const QString shared = temp_ + QStringLiteral("/tovenz");
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(packagetest::writeFile(shared + QStringLiteral("/other.txt"), "another user's"));
        const QString outside = work_.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(packagetest::writeFile(outside + QStringLiteral("/keep.txt"), "keep"));

        const ServiceUpgradeOptions o = options(0, 0);
        setServiceUpgradeOptions(o);
        // Without a relay address the worker stays at its polling until the marker is fetched,
        // which leaves time to look at its folder and to put links into it.
        start(0, archive_);
        QTRY_VERIFY_WITH_TIMEOUT(tftpServerRunning, 10000);
        QStringList mine = tempEntries();
        // What is left after taking out the shared folder can only be the worker's own.
        mine.removeOne(QStringLiteral("tovenz"));
        QCOMPARE(mine.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^kalvento-fw-\\w{6}$")).match(mine.first()).hasMatch(),
            qPrintable(mine.first()));
        const QString folder = temp_ + QLatin1Char('/') + mine.first();
        struct stat info;
        // lstat() does not follow a link, so a link to a folder would fail the S_ISDIR check
        // below.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        // The mask takes in the setuid, setgid and sticky bits as well, so the mode has to be
        // exactly 0700: the owner alone may enter.
        QCOMPARE(int(info.st_mode & 07777), 0700);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/files/rootfs.img")));
        // Links into the folder, as an archive or someone else could have left them.
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/files/folder-link")));
        QVERIFY(QFile::link(outside + QStringLiteral("/keep.txt"), folder + QStringLiteral("/files/file-link")));
        // This one lies beside the files folder, not in it, so both levels of the removal meet a
        // link.
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/folder-link")));

        QString said;
        QVERIFY2(tftpGet(o.tftp.port, QStringLiteral("the_end.txt"), work_.filePath(QStringLiteral("end.txt")),
                     QStringLiteral("binary"), &said),
            qPrintable(said));
        // expectResult() cannot be used here: it wants an empty temporary folder, and the shared
        // one must still be there.
        QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, 10000);
        QCOMPARE(lastResult.load(), 0);
        QCOMPARE(tempEntries(), QStringList {QStringLiteral("tovenz")});
        QCOMPARE(packagetest::readFile(shared + QStringLiteral("/other.txt")), QByteArray("another user's"));
        // The links pointed at this file and its folder. It must outlive the removal, which may
        // delete the links but not what they lead to.
        QCOMPARE(packagetest::readFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
        // Taken away again because the tests that follow expect to find the temporary folder
        // empty.
        QVERIFY(QDir(shared).removeRecursively());
    }

    // The dialogue and the unpack used to wait without limit.
    void timeLimits_data()
    {
        QTest::addColumn<int>("behaviour"); // a FakeServicePort behaviour; -1: connections hang; -2: 7-Zip hangs
        QTest::addColumn<int>("result");
        QTest::newRow("connect hangs") << -1 << -13;
        QTest::newRow("getVer never answered") << int(FakeServicePort::SilentAfterConnect) << -5;
        QTest::newRow("ipconfig never answered") << int(FakeServicePort::SilentAfterGetVer) << -9;
        QTest::newRow("unpack hangs") << -2 << -2;
        QTest::newRow("relay never closes after reset") << int(FakeServicePort::OpenAfterReset) << 0;
    }

    void timeLimits()
    {
        QFETCH(int, behaviour);
        QFETCH(int, result);
        // Built for each row but used only by the one with -1.
        FullListener full;
        FakeServicePort relay;
        if (behaviour >= 0)
            QVERIFY(relay.start(FakeServicePort::Behaviour(behaviour)));
        // For the row with -2 the relay was not started and its port is 0; that does not matter,
        // as the unpack fails before any connection is made.
        const uint16_t port = behaviour == -1 ? full.port() : relay.port();
        ServiceUpgradeOptions o = options(port, port);
        // Both ports are the same, so a limit can run out more than once, on the primary and again
        // on the fallback. The short limits keep the sum well inside the 10 seconds allowed below.
        o.connectTimeoutMs = 300;
        o.replyTimeoutMs = 500;
        relay.onReset = fetchEnd(o.tftp.port);
        if (behaviour == -2) {
            o.unpackTimeoutMs = 300;
            // Used in place of the real archiver. exec replaces the shell with sleep, so ending
            // the process leaves no child behind, and 30 seconds is far beyond both the 300 ms
            // limit and the test's own wait.
            o.archiver = packagetest::makeScript(work_.filePath(QStringLiteral("hanging-7z")), "exec sleep 30\n");
            QVERIFY(!o.archiver.isEmpty());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Firmware archive not unpacked: ")));
        }
        setServiceUpgradeOptions(o);
        start(address("127.0.0.1"), archive_);
        expectResult(result, 10000);
    }

    void argumentsAreCopied()
    {
        // startServiceUpgrade() copies its arguments: the caller's may go at once.
        ServiceUpgradeOptions o = options(0, 0);
        o.pollCount = 1;
        setServiceUpgradeOptions(o);
        {
            // The inner block destroys the string right after the call, while the worker may still
            // need the path. The file does not exist, so the run ends early, with -2.
            const std::u16string path = (archive_ + QStringLiteral("-gone")).toStdU16String();
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Firmware archive not unpacked: ")));
            // The MAC is a null pointer here, which the call has to accept as well.
            startServiceUpgrade(0, nullptr, 0, 0, 0, 0, path.c_str(), resultCallback);
        }
        expectResult(-2, 10000);
    }
};

// A core application without a GUI: it brings the event loop that the sockets, processes and waits
// need, and no display is required.
QTEST_GUILESS_MAIN(TestServiceWorker)
#include "tst_serviceworker.moc"
