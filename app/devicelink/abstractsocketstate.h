#ifndef ABSTRACTSOCKETSTATE_H
#define ABSTRACTSOCKETSTATE_H

#include "kxcertificatechain.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QVector>

// The transport under the device worker: TLS (TlsSocketState) or plain TCP (TcpSocketState).
// The worker only ever talks to this interface.
class AbstractSocketState : public QObject
{
    Q_OBJECT

public:
    explicit AbstractSocketState(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    virtual void connectToHost(const QString &host, quint16 port) = 0;
    virtual void disconnectFromHost() = 0;
    virtual void abort() = 0;
    virtual void close() = 0;
    virtual qint64 peek(char *data, qint64 maxlen) = 0;
    virtual qint64 read(char *data, qint64 maxlen) = 0;
    virtual qint64 write(const char *data, qint64 len) = 0;
    virtual bool flush() = 0;
    // Blocks up to msecs for new data and delivers it (readyRead) before returning; false when
    // none came. The worker's direct exchanges wait for their answer this way first.
    virtual bool waitForReadyRead(int msecs)
    {
        Q_UNUSED(msecs)
        return false;
    }
    virtual qint64 bytesAvailable() const = 0;
    // Bytes written but not yet taken by the peer (the program's and the system's send queues);
    // -1 when the transport cannot tell. A count that falls shows a link that still moves.
    virtual qint64 bytesInFlight() const { return -1; }
    virtual QAbstractSocket::SocketError error() const = 0;
    virtual QAbstractSocket::SocketState state() const = 0;
    virtual QHostAddress localAddress() const = 0;
    virtual QString errorString() const = 0;
    // The last handshake failed because the peer speaks no TLS (a relay that offers plain TCP only).
    virtual bool peerOffersNoTls() const { return false; }
    virtual KxCertificateChain localCertificateChain() { return {}; }
    virtual KxCertificateChain peerCertificateChain() { return {}; }
    virtual QVector<int> tlsVerifyErrors() { return {}; }
    virtual QString tlsConnectionInfo() { return {}; }
    virtual void setCipherSuites(const QStringList &suites) { Q_UNUSED(suites) }

protected:
    // The bytes the system still holds for the peer on a socket; -1 where it cannot tell.
    static qint64 systemSendQueue(qintptr fd);

signals:
    void errorOccurred(QAbstractSocket::SocketError socket_error);
    void stateChanged(QAbstractSocket::SocketState socket_state);
    void connected();
    void disconnected();
    void readyRead();
};

#endif // ABSTRACTSOCKETSTATE_H
