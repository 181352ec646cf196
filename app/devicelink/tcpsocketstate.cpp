/*
 * Puts a QTcpSocket behind the AbstractSocketState interface. Calls go straight to the socket, and
 * its signals come back out as the wrapper's own, with one kind of error held back. Beyond this it
 * measures how many sent bytes are still on this machine or unacknowledged, by adding the kernel's
 * queue to Qt's write buffer.
 */
#include "tcpsocketstate.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

// For TCP, SIOCOUTQ counts bytes the peer has not acknowledged, including those already sent. The
// result is -1 when the count is unknown: a negative descriptor, a failed ioctl or another system
// than Linux.
qint64 AbstractSocketState::systemSendQueue(qintptr fd)
{
#ifdef Q_OS_LINUX
    int queued = 0;
    if (fd >= 0 && ioctl(int(fd), SIOCOUTQ, &queued) == 0)
        return queued;
#else
    Q_UNUSED(fd)
#endif
    return -1;
}

TcpSocketState::TcpSocketState(QTcpSocket *socket, QObject *parent)
    : AbstractSocketState(parent)
    , m_socket(socket)
{
    // The wrapper owns the socket from here on and deletes it with itself.
    m_socket->setParent(this);
    m_socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy, QString(), 0, QString(), QString()));
    // A wait for an answer that runs out is reported by the socket as an error, but the link is
    // still up: the caller's own time limits decide when the relay has taken too long.
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A time-out in another state, such as while connecting, is still passed on.
        if (error == QAbstractSocket::SocketTimeoutError && m_socket->state() == QAbstractSocket::ConnectedState)
            return;
        emit errorOccurred(error);
    });
    connect(m_socket, &QAbstractSocket::stateChanged, this, &AbstractSocketState::stateChanged);
    // Whole small frames each way: none waits for the acknowledgement of the one before.
    connect(m_socket, &QAbstractSocket::connected, this,
            [this] { m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    // Connected after the low-delay slot, so the option is set before listeners can write.
    connect(m_socket, &QAbstractSocket::connected, this, &AbstractSocketState::connected);
    connect(m_socket, &QAbstractSocket::disconnected, this, &AbstractSocketState::disconnected);
    connect(m_socket, &QIODevice::readyRead, this, &AbstractSocketState::readyRead);
}

void TcpSocketState::connectToHost(const QString &host, quint16 port)
{
    m_socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void TcpSocketState::disconnectFromHost() { m_socket->disconnectFromHost(); }
void TcpSocketState::abort() { m_socket->abort(); }
void TcpSocketState::close() { m_socket->close(); }
qint64 TcpSocketState::peek(char *data, qint64 maxlen) { return m_socket->peek(data, maxlen); }
qint64 TcpSocketState::read(char *data, qint64 maxlen) { return m_socket->read(data, maxlen); }
qint64 TcpSocketState::write(const char *data, qint64 len) { return m_socket->write(data, len); }
bool TcpSocketState::flush() { return m_socket->flush(); }
bool TcpSocketState::waitForReadyRead(int msecs) { return m_socket->waitForReadyRead(msecs); }
qint64 TcpSocketState::bytesAvailable() const { return m_socket->bytesAvailable(); }
qint64 TcpSocketState::bytesInFlight() const
{
    // With 3000 bytes in the kernel and 500 in Qt's buffer this gives 3500. An unknown kernel
    // count makes the whole result -1, since Qt's part alone would look like a shorter queue.
    const qint64 system = systemSendQueue(m_socket->socketDescriptor());
    return system < 0 ? -1 : system + m_socket->bytesToWrite();
}
// Still returns SocketTimeoutError after a time-out whose signal was held back.
QAbstractSocket::SocketError TcpSocketState::error() const { return m_socket->error(); }
QAbstractSocket::SocketState TcpSocketState::state() const { return m_socket->state(); }
QHostAddress TcpSocketState::localAddress() const { return m_socket->localAddress(); }
QString TcpSocketState::errorString() const { return m_socket->errorString(); }
