/*
 * Lets code written against AbstractSocketState use a KxTlsSocket. Calls go straight down to the
 * socket, and its signals come back up as the base class's own signals, so users connect to this
 * object and not to the socket. No data is buffered here.
 */
#include "tlssocketstate.h"
#include "kxtlssocket.h"

// The socket must not be null and must live in this object's thread, since it becomes a child here
// and is deleted with this object. An error signalled before this point is not passed on.
TlsSocketState::TlsSocketState(KxTlsSocket *socket, QObject *parent)
    : AbstractSocketState(parent)
    , m_socket(socket)
{
    m_socket->setParent(this);
    connect(m_socket, &KxTlsSocket::errorOccurred, this, &AbstractSocketState::errorOccurred);
    connect(m_socket, &KxTlsSocket::stateChanged, this, &AbstractSocketState::stateChanged);
    connect(m_socket, &KxTlsSocket::connected, this, &AbstractSocketState::connected);
    connect(m_socket, &KxTlsSocket::disconnected, this, &AbstractSocketState::disconnected);
    connect(m_socket, &KxTlsSocket::readyRead, this, &AbstractSocketState::readyRead);
}

void TlsSocketState::connectToHost(const QString &host, quint16 port) { m_socket->connectToHost(host, port); }
// Disconnecting, aborting and closing are one and the same operation on this link.
void TlsSocketState::disconnectFromHost() { m_socket->close(); }
void TlsSocketState::abort() { m_socket->close(); }
void TlsSocketState::close() { m_socket->close(); }
qint64 TlsSocketState::peek(char *data, qint64 maxlen) { return m_socket->peek(data, maxlen); }
qint64 TlsSocketState::read(char *data, qint64 maxlen) { return m_socket->read(data, maxlen); }
qint64 TlsSocketState::write(const char *data, qint64 len) { return m_socket->write(data, len); }
bool TlsSocketState::waitForReadyRead(int msecs) { return m_socket->waitForReadyRead(msecs); }
qint64 TlsSocketState::bytesAvailable() const { return m_socket->bytesAvailable(); }
// Asks the system how much is still in the socket's send queue. The descriptor is used only while
// connected; in other states the answer is -1, meaning unknown rather than empty.
qint64 TlsSocketState::bytesInFlight() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState ? systemSendQueue(m_socket->socketDescriptor()) : -1;
}
QAbstractSocket::SocketError TlsSocketState::error() const { return m_socket->error(); }
QAbstractSocket::SocketState TlsSocketState::state() const { return m_socket->state(); }
QHostAddress TlsSocketState::localAddress() const { return m_socket->localAddress(); }
QString TlsSocketState::errorString() const { return m_socket->errorString(); }
bool TlsSocketState::peerOffersNoTls() const { return m_socket->peerOffersNoTls(); }
KxCertificateChain TlsSocketState::localCertificateChain() { return m_socket->localCertificateChain(); }
KxCertificateChain TlsSocketState::peerCertificateChain() { return m_socket->peerCertificateChain(); }
QVector<int> TlsSocketState::tlsVerifyErrors() { return m_socket->tlsVerifyErrors(); }
QString TlsSocketState::tlsConnectionInfo() { return m_socket->tlsConnectionInfo(); }
void TlsSocketState::setCipherSuites(const QStringList &suites) { m_socket->setCipherSuites(suites); }
