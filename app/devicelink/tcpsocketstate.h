/*
 * Gives a plain TCP link the AbstractSocketState interface, so code that holds the base class can
 * drive it in the same way as the TLS link. The TLS queries that TlsSocketState overrides, such as
 * the certificate chains, stay at the base class's versions here.
 */
#ifndef TCPSOCKETSTATE_H
#define TCPSOCKETSTATE_H

#include "abstractsocketstate.h"

class QTcpSocket;

// The relay link over plain TCP, for relays without TLS; owns its QTcpSocket and never uses a proxy.
class TcpSocketState : public AbstractSocketState
{
    Q_OBJECT

public:
    TcpSocketState(QTcpSocket *socket, QObject *parent = nullptr);

    void connectToHost(const QString &host, quint16 port) override;
    void disconnectFromHost() override;
    void abort() override;
    void close() override;
    qint64 peek(char *data, qint64 maxlen) override;
    qint64 read(char *data, qint64 maxlen) override;
    qint64 write(const char *data, qint64 len) override;
    bool flush() override;
    bool waitForReadyRead(int msecs) override;
    qint64 bytesAvailable() const override;
    qint64 bytesInFlight() const override;
    QAbstractSocket::SocketError error() const override;
    QAbstractSocket::SocketState state() const override;
    QHostAddress localAddress() const override;
    QString errorString() const override;

    QTcpSocket *socket() const { return m_socket; }

private:
    // socket() lends this pointer out; a caller must not delete it.
    QTcpSocket *m_socket;
};

#endif // TCPSOCKETSTATE_H
