// The TFTP server on 127.0.0.1 and unprivileged ports: against Debian's tftp-hpa client, curl's TFTP client
// for block-size negotiation, and a UDP client in the test that looks at every packet.

#include "firmware/tftpserver.h"

#include "../tftptest.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <fstream>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>

using namespace tftptest;

namespace {

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Lowers or raises CAP_NET_BIND_SERVICE in this thread's effective set; false when it cannot.
bool setBindCapability(bool on)
{
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = 1u << CAP_NET_BIND_SERVICE;
    if (on)
        data[0].effective |= bit & data[0].permitted;
    else
        data[0].effective &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

class TestTftpServer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir root_;
    QString folder_; // the served folder, ending in "/"
    uint16_t port_ = 0;

    bool start(int secondMs = 1000, int defaultTimeout = 3)
    {
        TftpServerOptions options;
        port_ = freeUdpPort();
        options.port = port_;
        options.addresses = {loopback()};
        options.clients = {loopback()};
        options.secondMs = secondMs;
        options.defaultTimeout = defaultTimeout;
        return startTftpServer(QFile::encodeName(folder_).constData(), options) == 0;
    }

    // The next packet, which must come from the server's own port.
    Packet next(const UdpClient &client, int timeoutMs = 3000)
    {
        const Packet packet = client.receive(timeoutMs);
        if (packet.received && packet.fromPort != port_)
            qWarning("packet from port %u, not from the server's %u", packet.fromPort, port_);
        return packet;
    }

    QByteArray fileContent(const QString &name) { return readFile(folder_ + name); }

private slots:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        folder_ = root_.filePath(QStringLiteral("served")) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(folder_ + QStringLiteral("sub")));
        QVERIFY(writeFile(folder_ + QStringLiteral("a.bin"), pattern(1300)));
        QVERIFY(writeFile(folder_ + QStringLiteral("exact.bin"), pattern(512)));
        QVERIFY(writeFile(folder_ + QStringLiteral("exact1024.bin"), pattern(1024)));
        QVERIFY(writeFile(folder_ + QStringLiteral("empty.bin"), QByteArray()));
        QVERIFY(writeFile(folder_ + QStringLiteral("text.txt"), "line one\r\nline two\n"));
        QVERIFY(writeFile(folder_ + QStringLiteral("plain.txt"), "line one\nline two\n"));
        QVERIFY(writeFile(folder_ + QStringLiteral("the_end.txt"), "end\n"));
        QVERIFY(writeFile(folder_ + QStringLiteral("sub/inner.txt"), "inner"));
        QVERIFY(writeFile(root_.filePath(QStringLiteral("outside.txt")), "outside"));
        QVERIFY(QFile::link(folder_ + QStringLiteral("a.bin"), folder_ + QStringLiteral("lnk")));
        QVERIFY(QFile::link(root_.filePath(QStringLiteral("outside.txt")), folder_ + QStringLiteral("out")));
        QVERIFY(QFile::link(folder_ + QStringLiteral("sub"), folder_ + QStringLiteral("subdir")));
        QVERIFY(::mkfifo(QFile::encodeName(folder_ + QStringLiteral("fifo")).constData(), 0600) == 0);
    }

    void cleanup() { stopTftpServer(); }

    // A server for the relay answers the relay alone: a request from any other address gets nothing, and
    // starts no transfer.
    void onlyTheRelayIsAnswered_data()
    {
        QTest::addColumn<QStringList>("clients");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("answered");
        QTest::newRow("the relay") << QStringList {"10.0.0.5"} << "10.0.0.5" << true;
        QTest::newRow("its second address") << QStringList {"10.0.0.5", "10.0.0.6"} << "10.0.0.6" << true;
        QTest::newRow("another host") << QStringList {"10.0.0.5"} << "10.0.0.9" << false;
        QTest::newRow("no list: nobody") << QStringList() << "10.0.0.9" << false;
    }
    void onlyTheRelayIsAnswered()
    {
        QFETCH(QStringList, clients);
        QFETCH(QString, from);
        QFETCH(bool, answered);
        TftpEngine engine;
        QVERIFY(tftpEngineOpen(&engine, QFile::encodeName(folder_).toStdString()));
        for (const QString &client : clients)
            engine.clients.push_back(::inet_addr(client.toLatin1().constData()));
        int sent = 0;
        engine.sendContext = &sent;
        engine.send = [](void *context, int, const sockaddr_in &, const uint8_t *, size_t) {
            ++*static_cast<int *>(context);
            return true;
        };
        sockaddr_in sender {};
        sender.sin_family = AF_INET;
        sender.sin_addr.s_addr = ::inet_addr(from.toLatin1().constData());
        sender.sin_port = htons(1069);
        QByteArray packet = request(1, "the_end.txt");
        tftpHandleDatagram(&engine, 0, sender, reinterpret_cast<uint8_t *>(packet.data()), size_t(packet.size()), 0);
        QCOMPARE(sent > 0, answered);
        QCOMPARE(engine.transfers.empty(), !answered);
        tftpClearTransfers(&engine);
    }

    void interfaceListHoldsLoopback()
    {
        const std::vector<uint32_t> addresses = tftpInterfaceAddresses();
        QVERIFY(!addresses.empty());
        QVERIFY(addresses.size() <= TftpMaxListeners);
        QVERIFY(std::find(addresses.begin(), addresses.end(), loopback()) != addresses.end());
    }

    void tftpHpaFetches_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("file");
        const auto row = [](const char *name, const char *remote, const char *mode, const char *file) {
            QTest::newRow(name) << QString::fromUtf8(remote) << QString::fromUtf8(mode) << QString::fromUtf8(file);
        };
        row("several blocks", "a.bin", "binary", "a.bin");
        row("exactly one block", "exact.bin", "binary", "exact.bin");
        row("empty", "empty.bin", "binary", "empty.bin");
        row("in a folder", "sub/inner.txt", "binary", "sub/inner.txt");
        row("backslash separates", "sub\\inner.txt", "binary", "sub/inner.txt");
        row("leading slash", "/a.bin", "binary", "a.bin");
        row("netascii", "plain.txt", "netascii", "plain.txt");
    }

    void tftpHpaFetches()
    {
        QFETCH(QString, remote);
        QFETCH(QString, mode);
        QFETCH(QString, file);
        if (QStandardPaths::findExecutable(QStringLiteral("tftp")).isEmpty())
            QSKIP("tftp-hpa is not installed (tools/setup.sh installs it)");
        QVERIFY(start());
        QTemporaryDir local;
        const QString target = local.filePath(QStringLiteral("fetched"));
        QString said;
        QVERIFY2(tftpGet(port_, remote, target, mode, &said), qPrintable(said));
        QCOMPARE(readFile(target), fileContent(file));
    }

    void tftpHpaIsRefused()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("tftp")).isEmpty())
            QSKIP("tftp-hpa is not installed (tools/setup.sh installs it)");
        QVERIFY(start());
        QTemporaryDir local;
        QString said;
        QVERIFY(!tftpGet(port_, QStringLiteral("../outside.txt"), local.filePath(QStringLiteral("x")),
            QStringLiteral("binary"), &said));
        QVERIFY2(said.contains(QLatin1String("Access violation")), qPrintable(said));
    }

    // tftp-hpa asks for no options: curl's TFTP client negotiates the block size.
    void blockSizeNegotiated_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("blockSize");
        QTest::newRow("1024, several blocks") << "a.bin" << 1024;
        QTest::newRow("1024, exactly one block") << "exact1024.bin" << 1024;
        QTest::newRow("8192") << "a.bin" << 8192;
        QTest::newRow("none asked") << "a.bin" << 0;
    }

    void blockSizeNegotiated()
    {
        QFETCH(QString, file);
        QFETCH(int, blockSize);
        const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
        if (curl.isEmpty())
            QSKIP("curl is not installed");
        QVERIFY(start());
        QTemporaryDir local;
        const QString target = local.filePath(QStringLiteral("fetched"));
        QStringList arguments {
            QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("20"), QStringLiteral("-o"), target};
        if (blockSize)
            arguments << QStringLiteral("--tftp-blksize") << QString::number(blockSize);
        else
            arguments << QStringLiteral("--tftp-no-options");
        arguments << QStringLiteral("tftp://127.0.0.1:%1/%2").arg(port_).arg(file);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(curl, arguments);
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAll().constData());
        QCOMPARE(readFile(target), fileContent(file));
    }

    void withoutOptionsDataComesAtOnce()
    {
        QVERIFY(start());
        UdpClient client;
        QVERIFY(client.send(port_, request(1, "a.bin")));
        const Packet data = next(client);
        QVERIFY(data.received);
        QCOMPARE(data.fromPort, port_);
        QCOMPARE(data.opcode(), uint16_t(3));
        QCOMPARE(data.number(), uint16_t(1));
        QCOMPARE(data.payload(), fileContent("a.bin").left(512));
    }

    void optionsGetAnOack_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("oack"); // after the opcode
        QTest::addColumn<int>("blockSize");
        // The option and the OACK's answer to it.
        const auto row = [](const char *name, const char *option, const char *value, const char *answer, int size) {
            const QByteArray oack = answer ? QByteArray(option) + '\0' + answer + '\0' : QByteArray();
            QTest::newRow(name) << QByteArray(option) << QByteArray(value) << oack << size;
        };
        row("unknown option", "colour", "blue", nullptr, 512);
        row("blksize 100", "blksize", "100", "512", 512);
        row("blksize 100000", "blksize", "100000", "65464", 65464);
        row("blksize 1024, name as written", "BlkSize", "1024", "1024", 1024);
        row("timeout 0", "timeout", "0", "1", 512);
        row("timeout 300", "timeout", "300", "255", 512);
        row("tsize", "tsize", "0", "1300", 512);
    }

    void optionsGetAnOack()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, oack);
        QFETCH(int, blockSize);
        QVERIFY(start());
        UdpClient client;
        QVERIFY(client.send(port_, request(1, "a.bin", "octet", {{name, value}})));
        const Packet answer = next(client);
        QVERIFY(answer.received);
        QCOMPARE(answer.bytes, u16(6) + oack);
        // No data before ACK 0.
        QVERIFY(!next(client, 200).received);
        QVERIFY(client.send(port_, ack(0)));
        const Packet data = next(client);
        QCOMPARE(data.opcode(), uint16_t(3));
        QCOMPARE(data.number(), uint16_t(1));
        QCOMPARE(data.payload(), fileContent("a.bin").left(blockSize));
    }

    void oneBlockFileEndsWithAnEmptyBlock()
    {
        QVERIFY(start());
        UdpClient client;
        QVERIFY(client.send(port_, request(1, "exact.bin")));
        const Packet first = next(client);
        QCOMPARE(first.number(), uint16_t(1));
        QCOMPARE(first.payload(), fileContent("exact.bin"));
        QVERIFY(client.send(port_, ack(1)));
        const Packet second = next(client);
        QCOMPARE(second.bytes, u16(3) + u16(2));
        QVERIFY(client.send(port_, ack(2)));
        QVERIFY(!next(client, 200).received);
    }

    void netasciiServesTheBytes()
    {
        QVERIFY(start());
        UdpClient client;
        QVERIFY(client.send(port_, request(1, "text.txt", "netascii")));
        QCOMPARE(next(client).payload(), QByteArray("line one\r\nline two\n"));
    }

    void duplicateAckIsIgnored()
    {
        // One protocol second of 100 ms: the default timeout of 3 is 300 ms.
        QVERIFY(start(100));
        UdpClient client;
        QVERIFY(client.send(port_, request(1, "a.bin")));
        QCOMPARE(next(client).number(), uint16_t(1));
        QVERIFY(client.send(port_, ack(1)));
        QCOMPARE(next(client).number(), uint16_t(2));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(client.send(port_, ack(1)));
        // Only the timeout sends block 2 again.
        const Packet again = next(client);
        QVERIFY(again.received);
        QCOMPARE(again.number(), uint16_t(2));
        QVERIFY2(clock.elapsed() >= 200, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(client.send(port_, ack(2)));
        QCOMPARE(next(client).number(), uint16_t(3));
    }

    void silentClientTimesOut()
    {
        QVERIFY(start(100));
        UdpClient client;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(client.send(port_, request(1, "a.bin")));
        QCOMPARE(next(client).number(), uint16_t(1));
        qint64 last = clock.elapsed();
        for (int i = 0; i < 3; ++i) {
            const Packet again = next(client);
            QVERIFY(again.received);
            QCOMPARE(again.fromPort, port_);
            QCOMPARE(again.bytes.left(4), u16(3) + u16(1));
            // One per timeout (300 ms), never two in one.
            QVERIFY2(clock.elapsed() - last >= 250, qPrintable(QString::number(clock.elapsed() - last)));
            last = clock.elapsed();
        }
        const Packet error = next(client);
        QCOMPARE(error.opcode(), uint16_t(5));
        QCOMPARE(error.number(), uint16_t(0));
        QCOMPARE(error.errorText(), QByteArray("Timeout"));
        QVERIFY(!next(client, 500).received);
    }

    void silentClientAfterOackGetsTheOackAgain()
    {
        QVERIFY(start(100));
        UdpClient client;
        const QByteArray oack = u16(6) + QByteArray("tsize") + '\0' + QByteArray("1300") + '\0';
        QVERIFY(client.send(port_, request(1, "a.bin", "octet", {{"tsize", "0"}})));
        QCOMPARE(next(client).bytes, oack);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(next(client).bytes, oack);
        QCOMPARE(next(client).errorText(), QByteArray("Timeout"));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("text");
        const QByteArray access = "Access violation";
        const QByteArray missing = "No Such File/No Access";
        QTest::newRow("write request") << request(2, "a.bin") << 2 << QByteArray("PUT Access Denied");
        QTest::newRow("../x") << request(1, "../x") << 2 << access;
        QTest::newRow("a/..\\x") << request(1, "a/..\\x") << 2 << access;
        QTest::newRow("..\\outside.txt") << request(1, "..\\outside.txt") << 2 << access;
        QTest::newRow("sub/../a.bin") << request(1, "sub/../a.bin") << 2 << access;
        QTest::newRow("trailing ..") << request(1, "sub/..") << 2 << access;
        QTest::newRow("write outside") << request(2, "../x") << 2 << access;
        QTest::newRow("missing") << request(1, "missing.bin") << 1 << missing;
        QTest::newRow("link") << request(1, "lnk") << 1 << missing;
        QTest::newRow("link out of the folder") << request(1, "out") << 1 << missing;
        QTest::newRow("through a linked folder") << request(1, "subdir/inner.txt") << 1 << missing;
        QTest::newRow("folder") << request(1, "sub") << 1 << missing;
        QTest::newRow("pipe") << request(1, "fifo") << 1 << missing;
        QTest::newRow("empty name") << request(1, "") << 0 << QByteArray("Malformed Request, Invalid/Missing Filename");
        QTest::newRow("name of 256") << request(1, QByteArray(256, 'n')) << 0
                                     << QByteArray("Malformed Request, Invalid/Missing Filename");
        QTest::newRow("no mode") << u16(1) + QByteArray("a.bin\0", 6) << 0
                                 << QByteArray("Malformed Request, Invalid/Missing Mode");
        QTest::newRow("mode of 26") << request(1, "a.bin", QByteArray(26, 'm')) << 0
                                    << QByteArray("Malformed Request, Invalid/Missing Mode");
        QTest::newRow("path too long") << request(1, QByteArray(255, 'p')) << 2 << QByteArray("Filename too large");
        QTest::newRow("ACK without a transfer") << ack(1) << 5 << QByteArray("Unknown transfer ID");
        QTest::newRow("too large") << request(1, "a.bin") + QByteArray(600, 'x') << 4
                                   << QByteArray("Error: Incoming Packet too large");
    }

    void refusals()
    {
        QFETCH(QByteArray, packet);
        QFETCH(int, code);
        QFETCH(QByteArray, text);
        QVERIFY(start());
        UdpClient client;
        QVERIFY(client.send(port_, packet));
        const Packet error = next(client);
        QVERIFY(error.received);
        QCOMPARE(error.opcode(), uint16_t(5));
        QCOMPARE(int(error.number()), code);
        QCOMPARE(error.errorText(), text);
        // Nothing follows a refusal.
        QVERIFY(!next(client, 200).received);
    }

    void leadingSeparatorIsDropped_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("/x") << QByteArray("/sub/inner.txt") << "sub/inner.txt";
        QTest::newRow("\\x") << QByteArray("\\sub\\inner.txt") << "sub/inner.txt";
        QTest::newRow("x") << QByteArray("sub/inner.txt") << "sub/inner.txt";
    }

    void leadingSeparatorIsDropped()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, file);
        QVERIFY(start());
        UdpClient client;
        QVERIFY(client.send(port_, request(1, name)));
        QCOMPARE(next(client).payload(), fileContent(file));
    }

    void unexpectedOpcodeEndsTheTransfer()
    {
        QVERIFY(start());
        UdpClient client;
        QVERIFY(client.send(port_, request(1, "a.bin")));
        QCOMPARE(next(client).number(), uint16_t(1));
        QVERIFY(client.send(port_, u16(3) + u16(1) + "data"));
        const Packet error = next(client);
        QCOMPARE(error.number(), uint16_t(4));
        QCOMPARE(error.errorText(), QByteArray("Unexpected Option Code 3"));
        // The transfer is over: its next ACK moves nothing.
        QVERIFY(client.send(port_, ack(1)));
        QVERIFY(!next(client, 200).received);
    }

    void newRequestReplacesTheTransfer()
    {
        QVERIFY(start());
        UdpClient client;
        QVERIFY(client.send(port_, request(1, "a.bin")));
        QCOMPARE(next(client).number(), uint16_t(1));
        QVERIFY(client.send(port_, request(1, "sub/inner.txt")));
        const Packet data = next(client);
        QCOMPARE(data.number(), uint16_t(1));
        QCOMPARE(data.payload(), QByteArray("inner"));
    }

    void clientErrorEndsTheTransfer()
    {
        QVERIFY(start(100));
        UdpClient client;
        QVERIFY(client.send(port_, request(1, "a.bin")));
        QCOMPARE(next(client).number(), uint16_t(1));
        QVERIFY(client.send(port_, u16(5) + u16(3) + QByteArray("disk full\0", 10)));
        // No retransmission and no error answer.
        QVERIFY(!next(client, 500).received);
        QCOMPARE(QString::fromStdString(tftpServerStatus()), QStringLiteral("Error 3 at Client, disk full"));
    }

    void everyClientHasItsTransfer()
    {
        QVERIFY(start());
        UdpClient one;
        UdpClient two;
        QVERIFY(one.send(port_, request(1, "a.bin")));
        QVERIFY(two.send(port_, request(1, "exact.bin")));
        QCOMPARE(next(one).payload(), fileContent("a.bin").left(512));
        QCOMPARE(next(two).payload(), fileContent("exact.bin"));
        QVERIFY(one.send(port_, ack(1)));
        QCOMPARE(next(one).payload(), fileContent("a.bin").mid(512, 512));
    }

    // The end marker counts as fetched when its last block is acknowledged, not when it was read.
    void pendingClearsOnlyAfterTheFinalAck()
    {
        QVERIFY(start());
        QVERIFY(tftpServerRunning);
        QVERIFY(tftpTransferPending);
        UdpClient client;
        // Another file fetched whole changes nothing.
        QVERIFY(client.send(port_, request(1, "sub/inner.txt")));
        QCOMPARE(next(client).number(), uint16_t(1));
        QVERIFY(client.send(port_, ack(1)));
        QVERIFY(client.send(port_, request(1, "the_end.txt")));
        const Packet data = next(client);
        QCOMPARE(data.payload(), QByteArray("end\n"));
        // The whole file was read before its only block was sent.
        QVERIFY(tftpTransferPending);
        QVERIFY(client.send(port_, ack(1)));
        QTRY_VERIFY_WITH_TIMEOUT(!tftpTransferPending, 5000);
        QVERIFY(tftpServerRunning);
    }

    void pendingStaysWhenTheEndIsNeverAcknowledged()
    {
        QVERIFY(start(100));
        UdpClient client;
        QVERIFY(client.send(port_, request(1, "the_end.txt")));
        QCOMPARE(next(client).payload(), QByteArray("end\n"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(next(client).number(), uint16_t(1));
        QCOMPARE(next(client).errorText(), QByteArray("Timeout"));
        QVERIFY(tftpTransferPending);
    }

    void stopEndsTheServer()
    {
        QVERIFY(start());
        stopTftpServer();
        QVERIFY(!tftpServerRunning);
        UdpClient client;
        QVERIFY(client.send(port_, request(1, "a.bin")));
        QVERIFY(!next(client, 300).received);
        // A new server starts on the same port.
        TftpServerOptions options;
        options.port = port_;
        options.addresses = {loopback()};
        options.clients = {loopback()};
        QCOMPARE(startTftpServer(QFile::encodeName(folder_).constData(), options), 0);
        QVERIFY(client.send(port_, request(1, "a.bin")));
        QCOMPARE(next(client).number(), uint16_t(1));
    }

    void secondServerIsRefused()
    {
        QVERIFY(start());
        QTest::ignoreMessage(QtWarningMsg, "TFTP server not started: another one is still running");
        QCOMPARE(startTftpServer(QFile::encodeName(folder_).constData()), -1);
        QVERIFY(tftpServerRunning);
    }

    // A server that could bind nothing used to report a start and then wait for ever.
    void noBoundSocketFailsTheStart()
    {
        const uint16_t port = freeUdpPort();
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = loopback();
        local.sin_port = htons(port);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local), 0);
        TftpServerOptions options;
        options.port = port;
        options.addresses = {loopback()};
        tftpTransferPending = false;
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("^TFTP server cannot listen on 127\\.0\\.0\\.1 port %1: Address already in use$")
                    .arg(port)));
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(
                QStringLiteral("TFTP server not started: no listening socket could be bound on port %1").arg(port)));
        QCOMPARE(startTftpServer(QFile::encodeName(folder_).constData(), options), -1);
        QVERIFY(!tftpServerRunning);
        QVERIFY(!tftpTransferPending);
        ::close(fd);
    }

    void privilegedPortNamesTheCapability()
    {
        std::ifstream start("/proc/sys/net/ipv4/ip_unprivileged_port_start");
        int unprivileged = 1024;
        start >> unprivileged;
        if (unprivileged <= 69)
            QSKIP("port 69 needs no privilege here");
        if (!setBindCapability(false))
            QSKIP("CAP_NET_BIND_SERVICE cannot be lowered for this thread");
        TftpServerOptions options;
        options.addresses = {loopback()};
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("^TFTP server cannot listen on 127\\.0\\.0\\.1 port 69: Permission denied "
                               "\\(.*CAP_NET_BIND_SERVICE\\)$")));
        QTest::ignoreMessage(QtWarningMsg, "TFTP server not started: no listening socket could be bound on port 69");
        const int result = startTftpServer(QFile::encodeName(folder_).constData(), options);
        setBindCapability(true);
        QCOMPARE(result, -1);
    }

    void missingFolderFailsTheStart()
    {
        TftpServerOptions options;
        options.port = freeUdpPort();
        options.addresses = {loopback()};
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^TFTP server not started: the folder .* cannot be opened")));
        QCOMPARE(startTftpServer(QFile::encodeName(root_.filePath(QStringLiteral("none/"))).constData(), options), -1);
    }
};

QTEST_GUILESS_MAIN(TestTftpServer)
#include "tst_tftpserver.moc"
