#ifndef TFTPTEST_H
#define TFTPTEST_H

// What the firmware tests share: a small UDP client that speaks TFTP packet by packet, free ports on
// 127.0.0.1, and Debian's tftp-hpa client fetching a file.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace tftptest {

inline uint32_t loopback()
{
    return htonl(INADDR_LOOPBACK);
}

// A port that was free a moment ago on 127.0.0.1.
inline uint16_t freePort(int type)
{
    const int fd = ::socket(AF_INET, type, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = loopback();
    socklen_t length = sizeof local;
    uint16_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0)
        port = ntohs(local.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

inline uint16_t freeUdpPort()
{
    return freePort(SOCK_DGRAM);
}

inline uint16_t freeTcpPort()
{
    return freePort(SOCK_STREAM);
}

inline QByteArray u16(uint16_t value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(value >> 8);
    bytes[1] = char(value & 0xff);
    return bytes;
}

inline uint16_t u16At(const QByteArray &bytes, int at)
{
    return uint16_t((uint8_t(bytes.at(at)) << 8) | uint8_t(bytes.at(at + 1)));
}

using Options = std::vector<std::pair<QByteArray, QByteArray>>;

inline QByteArray request(
    uint16_t opcode, const QByteArray &name, const QByteArray &mode = "octet", const Options &options = Options())
{
    QByteArray packet = u16(opcode) + name + '\0' + mode + '\0';
    for (const auto &option : options)
        packet += option.first + '\0' + option.second + '\0';
    return packet;
}

inline QByteArray ack(uint16_t block)
{
    return u16(4) + u16(block);
}

struct Packet
{
    QByteArray bytes;
    uint16_t fromPort = 0;
    bool received = false;

    uint16_t opcode() const { return bytes.size() >= 2 ? u16At(bytes, 0) : 0; }
    uint16_t number() const { return bytes.size() >= 4 ? u16At(bytes, 2) : 0; } // block or error code
    QByteArray payload() const { return bytes.mid(4); }
    QByteArray errorText() const
    {
        const QByteArray text = bytes.mid(4);
        return text.endsWith('\0') ? text.chopped(1) : text;
    }
};

// One client port on 127.0.0.1.
class UdpClient
{
public:
    UdpClient()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = loopback();
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local);
    }
    ~UdpClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UdpClient(const UdpClient &) = delete;
    UdpClient &operator=(const UdpClient &) = delete;

    bool send(uint16_t port, const QByteArray &bytes) const
    {
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = loopback();
        to.sin_port = htons(port);
        return ::sendto(m_fd, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<sockaddr *>(&to), sizeof to)
            == bytes.size();
    }

    // The next datagram within `timeoutMs`; `received` false when none came.
    Packet receive(int timeoutMs) const
    {
        Packet packet;
        pollfd watched {m_fd, POLLIN, 0};
        if (::poll(&watched, 1, timeoutMs) <= 0)
            return packet;
        QByteArray buffer(70000, '\0');
        sockaddr_in from {};
        socklen_t length = sizeof from;
        const ssize_t n
            = ::recvfrom(m_fd, buffer.data(), size_t(buffer.size()), 0, reinterpret_cast<sockaddr *>(&from), &length);
        if (n < 0)
            return packet;
        packet.bytes = buffer.left(int(n));
        packet.fromPort = ntohs(from.sin_port);
        packet.received = true;
        return packet;
    }

private:
    int m_fd = -1;
};

// Debian's tftp-hpa fetching `remote` into `local`; true when it ended well.
inline bool tftpGet(uint16_t port, const QString &remote, const QString &local, const QString &mode = "binary",
    QString *output = nullptr)
{
    QProcess tftp;
    tftp.setProcessChannelMode(QProcess::MergedChannels);
    tftp.start(QStringLiteral("tftp"),
        {QStringLiteral("-m"), mode, QStringLiteral("127.0.0.1"), QString::number(port), QStringLiteral("-c"),
            QStringLiteral("get"), remote, local});
    const bool ended = tftp.waitForFinished(20000);
    const QByteArray said = tftp.readAll();
    if (output)
        *output = QString::fromLocal8Bit(said);
    // tftp-hpa ends with 0 after a refusal too: what it printed tells.
    return ended && tftp.exitStatus() == QProcess::NormalExit && tftp.exitCode() == 0 && !said.contains("Error");
}

} // namespace tftptest

#endif // TFTPTEST_H
