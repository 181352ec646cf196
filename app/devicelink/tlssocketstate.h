/*
 * Declares the TLS form of the relay link. Beyond the calls it shares with TcpSocketState it
 * overrides the queries about certificates, verification errors and the connection, and the
 * setting of cipher suites.
 */
#ifndef TLSSOCKETSTATE_H
#define TLSSOCKETSTATE_H

#include "abstractsocketstate.h"

class KxTlsSocket;

// The relay link over TLS 1.3; owns its KxTlsSocket.
class TlsSocketState : public AbstractSocketState
{
    Q_OBJECT

public:
    TlsSocketState(KxTlsSocket *socket, QObject *parent = nullptr);

    void connectToHost(const QString &host, quint16 port) override;
    void disconnectFromHost() override;
    void abort() override;
    void close() override;
    qint64 peek(char *data, qint64 maxlen) override;
    qint64 read(char *data, qint64 maxlen) override;
    qint64 write(const char *data, qint64 len) override;
    // Does nothing, so false must not be read as a failed write.
    bool flush() override { return false; }
    bool waitForReadyRead(int msecs) override;
    qint64 bytesAvailable() const override;
    qint64 bytesInFlight() const override;
    QAbstractSocket::SocketError error() const override;
    QAbstractSocket::SocketState state() const override;
    QHostAddress localAddress() const override;
    QString errorString() const override;
    bool peerOffersNoTls() const override;
    KxCertificateChain localCertificateChain() override;
    KxCertificateChain peerCertificateChain() override;
    QVector<int> tlsVerifyErrors() override;
    QString tlsConnectionInfo() override;
    void setCipherSuites(const QStringList &suites) override;

    KxTlsSocket *socket() const { return m_socket; }

private:
    // Set once in the constructor, which also makes this object its parent; that is how it gets
    // deleted. socket() lends it out without handing over ownership.
    KxTlsSocket *m_socket;
};

#endif // TLSSOCKETSTATE_H
