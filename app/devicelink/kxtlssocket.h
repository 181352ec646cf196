#ifndef KXTLSSOCKET_H
#define KXTLSSOCKET_H

#include "kxcertificatechain.h"
#include "kxtls.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QVector>

#include <climits>

class QSocketNotifier;

// A QTcpSocket-like object whose bytes travel over TLS 1.3 through the kxtls module. Connects to
// an IPv4 address and runs the handshake synchronously against one root CA; received data goes
// into a 4 MiB ring that pauses reading while it is full.
class KxTlsSocket : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 RingSize = 4194304;
    static constexpr const char *CaResource = ":/files/ca-cert.pem";
    // Settings key (group "SettingsDialog") naming a PEM file that replaces the built-in CA.
    static constexpr const char *CaSettingKey = "SettingsDialog/ca_cert_file";

    explicit KxTlsSocket(QObject *parent = nullptr);
    ~KxTlsSocket() override;

    void connectToHost(const QString &host, quint16 port);
    void close();
    qint64 peek(char *data, qint64 maxlen);
    qint64 read(char *data, qint64 maxlen);
    qint64 write(const char *data, qint64 len);
    // Waits up to msecs for the socket to become readable and reads what came (readyRead);
    // false when nothing arrived.
    bool waitForReadyRead(int msecs);
    qint64 bytesAvailable() const { return m_count; }
    QAbstractSocket::SocketError error() const { return m_error; }
    QAbstractSocket::SocketState state() const { return m_state; }
    QString errorString() const { return m_errorText; }
    // The handshake failed because the peer answered with something that is no TLS (a relay that
    // offers plain TCP only); decided by OpenSSL's error codes, never by the error's text.
    bool peerOffersNoTls() const;
    QHostAddress localAddress() const { return m_localAddress; }
    int socketDescriptor() const { return m_conn.sock; }

    void setCipherSuites(const QStringList &suites);
    QVector<int> tlsVerifyErrors() const { return m_verifyResults; }
    KxCertificateChain localCertificateChain();
    KxCertificateChain peerCertificateChain();
    QString tlsConnectionInfo();

    // The root CA this socket trusts: an explicit certificate when set, otherwise the file named
    // by the setting, otherwise the built-in resource.
    void setCaCertificate(const QByteArray &pem) { m_caCertificate = pem; }
    // Process-wide replacement of the built-in CA (used before the setting is consulted); `path`
    // names the file it came from (the command line's --ca-file), if any.
    static void setDefaultCaCertificate(const QByteArray &pem, const QString &path = QString());

    // The root certificate that a socket without one of its own trusts, and where it comes from.
    enum CaOrigin { CaReplaced, CaSettingFile, CaBuiltIn };
    struct CaSource
    {
        CaOrigin origin = CaBuiltIn;
        QString path; // the file, empty for a replacement given without one
        QByteArray pem; // empty when it cannot be used
        QString error; // why it cannot be used
    };
    static CaSource defaultCaSource();

    static QString codeGroup(int site, int code);

    // How long the handshake may take before the relay counts as not answering (15,000 ms,
    // process-wide; tests shorten it). A relay that serves one session at a time leaves a second
    // one waiting here.
    static void setHandshakeTimeout(int ms);
    static int handshakeTimeout();

signals:
    void errorOccurred(QAbstractSocket::SocketError socket_error);
    void stateChanged(QAbstractSocket::SocketState socket_state);
    void connected();
    void disconnected();
    void readyRead();

private:
    void setState(QAbstractSocket::SocketState state);
    void fail(QAbstractSocket::SocketError error, const QString &text);
    bool tcpConnect(const QString &host, quint16 port);
    bool handshake();
    bool loadCaCertificate(QByteArray *out);
    // The words for a certificate that OpenSSL refused during this handshake; empty when none
    // was. Read before the connection is closed: the certificate belongs to it.
    QString certificateRefusal();
    // Moves OpenSSL's queued errors of this connection into m_tlsErrors; their texts, joined.
    QString takeTlsErrors();
    // The peer ended the connection before anything of the handshake came back.
    bool peerClosedAtOnce() const;
    bool onDataAvailable();

    kxtls_ctx m_ctx;
    kxtls_conn m_conn;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_ring;
    qint64 m_count = 0;
    qint64 m_readPos = 0;
    qint64 m_writePos = 0;
    QAbstractSocket::SocketState m_state = QAbstractSocket::UnconnectedState;
    QAbstractSocket::SocketError m_error = QAbstractSocket::UnknownSocketError;
    QString m_cipherSuites;
    QString m_errorText;
    QVector<unsigned long> m_tlsErrors; // OpenSSL's error codes since the connect began
    QVector<int> m_verifyResults;
    QHostAddress m_localAddress;
    bool m_closed = true;
    QByteArray m_caCertificate;
    QString m_rootName; // common name of the root certificate of this connect
    int m_pausedDepth = INT_MAX; // the lowest depth this handshake paused at; INT_MAX before the first
};

#endif // KXTLSSOCKET_H
