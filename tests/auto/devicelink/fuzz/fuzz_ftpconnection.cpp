// libFuzzer target for the FTP client's reading of a server: control replies (single and
// multi-line, every phase of login, transfers, renames and raw commands) and the data of listings
// and downloads. The server is this program's own, on 127.0.0.1, and answers from the input.
//
// Input: one mode byte, then blocks separated by NUL bytes. The first block is the greeting; each
// command line the client sends gets the next block. A LIST or RETR also takes the block after
// that as the data sent on the data connection, and the next one as the closing reply; STOR the
// closing reply once the client's data has arrived. A client that sends nothing for a few event
// rounds gets the next block anyway; when the blocks are used up, the server hangs up.
//
// The passive-mode address replies (227, 229) are the server's own, naming its data port, and a
// reply line that would start with 227 or 229 elsewhere is changed to 228: the client connects
// to the port such a reply names, and a fuzzed one could send it to any service on this machine.
// Mode bits: 0 active mode, 1 anonymous login, 2-3 which commands run, 4 abort on the first data.
#include "devicelink/ftpconnection.h"
#include "devicelink/urlinfo.h"
#include "fuzzquiet.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QPointer>
#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using kxftp::FtpConnection;
using kxftp::UrlInfo;

namespace {

class Server : public QObject
{
public:
    explicit Server(QQueue<QByteArray> blocks)
        : m_blocks(std::move(blocks))
    {
        m_control.listen(QHostAddress::LocalHost);
        m_data.listen(QHostAddress::LocalHost);
        connect(&m_control, &QTcpServer::newConnection, this, [this] { onControl(); });
        connect(&m_data, &QTcpServer::newConnection, this, [this] { onData(m_data.nextPendingConnection()); });
        // A client that waits for more than the server said gets the next block after a few quiet
        // event rounds, as from a server that talks on: no run waits for the client's time-out.
        m_idle.setInterval(0);
        connect(&m_idle, &QTimer::timeout, this, [this] {
            if (++m_quietRounds < QuietRounds)
                return;
            m_quietRounds = 0;
            reply();
        });
    }

    quint16 port() const { return m_control.serverPort(); }
    bool listening() const { return m_control.isListening() && m_data.isListening(); }

private:
    enum Transfer { NoTransfer, Download, Upload };

    void onControl()
    {
        QTcpSocket *socket = m_control.nextPendingConnection();
        if (m_peer) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        m_peer = socket;
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this] { onLines(); });
        m_idle.start();
        reply();
    }

    void onLines()
    {
        if (!m_peer)
            return;
        m_quietRounds = 0;
        m_received += m_peer->readAll();
        int end;
        while (m_peer && (end = m_received.indexOf('\n')) >= 0) {
            QByteArray line = m_received.left(end);
            m_received.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            command(line);
        }
    }

    void command(const QByteArray &line)
    {
        const int space = line.indexOf(' ');
        const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
        if (verb == "PASV") {
            const quint16 p = m_data.serverPort();
            send(
                QStringLiteral("227 Entering Passive Mode (127,0,0,1,%1,%2)\r\n").arg(p >> 8).arg(p & 0xff).toLatin1());
        } else if (verb == "EPSV") {
            send(QStringLiteral("229 Entering Extended Passive Mode (|||%1|)\r\n").arg(m_data.serverPort()).toLatin1());
        } else if (verb == "PORT") {
            // The client's own listener: "PORT h1,h2,h3,h4,p1,p2" as it wrote it.
            const QList<QByteArray> fields = line.mid(5).split(',');
            if (fields.size() == 6)
                connectActive(quint16(fields.at(4).toUInt() * 256 + fields.at(5).toUInt()));
            reply();
        } else if (verb == "EPRT") {
            const QList<QByteArray> fields = line.mid(5).split('|');
            if (fields.size() >= 4)
                connectActive(quint16(fields.at(3).toUInt()));
            reply();
        } else if (verb == "LIST" || verb == "NLST" || verb == "RETR") {
            m_transfer = Download;
            reply();
            startTransfer();
        } else if (verb == "STOR") {
            m_transfer = Upload;
            reply();
            startTransfer();
        } else {
            reply();
        }
    }

    void connectActive(quint16 port)
    {
        auto *socket = new QTcpSocket(this);
        socket->connectToHost(QHostAddress::LocalHost, port);
        onData(socket);
    }

    void onData(QTcpSocket *socket)
    {
        if (!socket)
            return;
        if (QTcpSocket *old = m_dataSocket) {
            // abort() reports the disconnection at once, and its handler forgets the socket.
            m_dataSocket = nullptr;
            old->abort();
            old->deleteLater();
        }
        m_dataSocket = socket;
        socket->setParent(this);
        connect(socket, &QTcpSocket::connected, this, [this, socket] {
            if (socket == m_dataSocket)
                startTransfer();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            m_quietRounds = 0;
            socket->readAll();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket != m_dataSocket)
                return;
            m_dataSocket = nullptr;
            socket->deleteLater();
            if (m_transfer == Upload) {
                m_transfer = NoTransfer;
                reply();
            }
        });
        startTransfer();
    }

    void startTransfer()
    {
        if (m_transfer != Download || !m_dataSocket || m_dataSocket->state() != QAbstractSocket::ConnectedState)
            return;
        m_transfer = NoTransfer;
        m_dataSocket->write(next());
        m_dataSocket->disconnectFromHost();
        reply();
    }

    QByteArray next() { return m_blocks.isEmpty() ? QByteArray() : m_blocks.dequeue(); }

    void reply()
    {
        if (m_blocks.isEmpty()) {
            hangUp();
            return;
        }
        send(sanitized(next()));
    }

    // Keeps the passive-mode address replies the server's own (see the head of this file).
    QByteArray sanitized(QByteArray block)
    {
        for (int i = 0; i < block.size(); ++i) {
            const char c = block.at(i);
            if (m_lineStart.size() < 3) {
                m_lineStart += c;
                if (m_lineStart == "227" || m_lineStart == "229")
                    block[i] = '8';
            }
            if (c == '\n')
                m_lineStart.clear();
        }
        return block;
    }

    void send(const QByteArray &bytes)
    {
        if (m_peer)
            m_peer->write(bytes);
    }

    void hangUp()
    {
        m_idle.stop();
        if (m_dataSocket)
            m_dataSocket->abort();
        if (m_peer)
            m_peer->disconnectFromHost();
        m_peer = nullptr;
    }

    static constexpr int QuietRounds = 20;

    QTcpServer m_control;
    QTcpServer m_data;
    QTimer m_idle;
    int m_quietRounds = 0;
    QPointer<QTcpSocket> m_peer;
    QPointer<QTcpSocket> m_dataSocket;
    QQueue<QByteArray> m_blocks;
    QByteArray m_received;
    QByteArray m_lineStart;
    Transfer m_transfer = NoTransfer;
};

void queueCommands(FtpConnection &ftp, quint8 mode, quint16 port, QBuffer *download)
{
    ftp.setTransferMode(mode & 1 ? FtpConnection::Active : FtpConnection::Passive);
    ftp.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (mode & 2)
        ftp.login();
    else
        ftp.login(QStringLiteral("relayuser"), QStringLiteral("relay pass"));
    switch ((mode >> 2) & 3) {
    case 0:
        ftp.list();
        ftp.get(QStringLiteral("rec_info.txt"));
        break;
    case 1:
        ftp.get(QStringLiteral("records.zip"), download);
        ftp.put(QByteArray("values\n"), QStringLiteral("values.txt"));
        break;
    case 2:
        ftp.cd(QStringLiteral("records"));
        ftp.rename(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
        ftp.mkdir(QStringLiteral("new"));
        ftp.rmdir(QStringLiteral("new"));
        ftp.remove(QStringLiteral("b.txt"));
        ftp.rawCommand(QStringLiteral("SITE CHMOD 600 b.txt"));
        break;
    default:
        ftp.list(QStringLiteral("records"));
        ftp.list();
        break;
    }
    ftp.close();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const quint8 mode = data[0];
    QQueue<QByteArray> blocks;
    for (const QByteArray &block : QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)).split('\0'))
        blocks.enqueue(block);

    Server server(blocks);
    if (!server.listening())
        return 0;
    QBuffer download;
    download.open(QIODevice::WriteOnly);
    bool finished = false;
    {
        FtpConnection ftp;
        // A server that stops answering ends the command after this long.
        ftp.setInactivityTimeout(100);
        QObject::connect(&ftp, &FtpConnection::done, [&finished] { finished = true; });
        QObject::connect(&ftp, &FtpConnection::listInfo, [&ftp, mode](const UrlInfo &info) {
            UrlInfo::isPlainName(info.name());
            if (mode & 0x10)
                ftp.abort();
        });
        QObject::connect(&ftp, &FtpConnection::readyRead, [&ftp, mode] {
            ftp.readAll();
            if (mode & 0x10)
                ftp.abort();
        });
        QObject::connect(&ftp, &FtpConnection::rawCommandReply, [](int, const QString &detail) { detail.size(); });
        queueCommands(ftp, mode, server.port(), &download);

        QTimer guard;
        guard.setSingleShot(true);
        guard.start(10000);
        while (!finished && guard.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Every command ends, with or without an error, once the server has nothing more to say.
        if (!finished || ftp.hasPendingCommands())
            __builtin_trap();
        // The last command closes the connection, unless an abort dropped it from the queue.
        if (!(mode & 0x10) && ftp.state() != FtpConnection::Unconnected)
            __builtin_trap();
        ftp.errorString();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
