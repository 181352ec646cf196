/*
 * Gives the program a Qt-style socket over the kxtls and tlsnet functions. connectToHost does the
 * TCP connect and the handshake within the call; afterwards a read notifier moves decrypted bytes
 * into a ring buffer, from which peek and read serve the caller, while write goes straight to
 * OpenSSL and waits until everything is out. close is the one way down: it ends the TLS session,
 * frees connection and context and empties OpenSSL's error queue. Errors on an open link are
 * recorded first, then the link is closed, and errorOccurred goes out last.
 */
#include "kxtlssocket.h"
#include "devicelinklog.h"
#include "kxcertificateinfo.h"
#include "tlsnet.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSocketNotifier>
#include <QtEndian>

#include <arpa/inet.h>
#include <atomic>
#include <climits>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

// The built-in root certificate lives in the device link's static library, whose resources the
// linker keeps only when something refers to them.
static void registerCaResource()
{
    // The static runs the registration once. The function stands outside the namespace below
    // because Q_INIT_RESOURCE cannot be used inside one.
    static const bool registered = [] {
        Q_INIT_RESOURCE(devicelink);
        return true;
    }();
    Q_UNUSED(registered)
}

namespace {
// Shared by every socket of the process and not locked, so set it before another thread connects.
QByteArray &defaultCa()
{
    static QByteArray pem;
    return pem;
}

QString &defaultCaPath()
{
    static QString path;
    return path;
}

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}
} // namespace

// Takes its own reference, so the certificate outlives the connection it came from; copies of the
// object share it.
KxCertificate::KxCertificate(x509_st *cert)
{
    if (!cert)
        return;
    X509_up_ref(cert);
    m_cert = QSharedPointer<x509_st>(cert, [](x509_st *c) { X509_free(c); });
}

// With a null target i2d_X509 allocates the buffer itself, which is why it is freed here once the
// bytes are copied. No certificate, or one that cannot be encoded, gives an empty array.
QByteArray KxCertificate::toDer() const
{
    if (!m_cert)
        return {};
    unsigned char *der = nullptr;
    const int n = i2d_X509(m_cert.data(), &der);
    if (n <= 0)
        return {};
    QByteArray out(reinterpret_cast<const char *>(der), n);
    OPENSSL_free(der);
    return out;
}

KxTlsSocket::KxTlsSocket(QObject *parent)
    : QObject(parent)
{
    kxtls_ctx_clear(&m_ctx);
    kxtls_conn_clear(&m_conn);
    m_ring.resize(int(RingSize));
    // The worker hands its own list before every connect; this is for any other user.
    m_cipherSuites = QStringLiteral("TLS_CHACHA20_POLY1305_SHA256:TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384");
}

KxTlsSocket::~KxTlsSocket()
{
    if (!m_closed) {
        // No one may hear about a socket that is going away.
        blockSignals(true);
        close();
    }
}

// An empty text withdraws the replacement, so that the settings file or the built-in root applies
// again.
void KxTlsSocket::setDefaultCaCertificate(const QByteArray &pem, const QString &path)
{
    defaultCa() = pem;
    defaultCaPath() = pem.isEmpty() ? QString() : path;
}

// Looks in a fixed order: the certificate set by the program, the file named in the settings, the
// built-in one. A settings file that cannot be used is an error and does not fall back to the
// built-in root. An empty pem in the result means failure, with the reason in error.
KxTlsSocket::CaSource KxTlsSocket::defaultCaSource()
{
    CaSource source;
    if (!defaultCa().isEmpty()) {
        source.origin = CaReplaced;
        source.path = defaultCaPath();
        source.pem = defaultCa();
        return source;
    }
    registerCaResource();
    source.path = QSettings().value(QLatin1String(CaSettingKey)).toString();
    source.origin = source.path.isEmpty() ? CaBuiltIn : CaSettingFile;
    const bool builtIn = source.origin == CaBuiltIn;
    if (builtIn)
        source.path = QLatin1String(CaResource);
    QFile file(source.path);
    // A certificate file is a few kilobytes; a bigger one is no certificate.
    const QByteArray pem = file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
    if (!pem.contains("-----BEGIN CERTIFICATE-----")) {
        // A file that opened and was read has no error of its own, so what is wrong is its
        // content.
        const QString why
            = file.error() != QFileDevice::NoError && !builtIn ? file.errorString() : tr("it holds no PEM certificate");
        source.error = builtIn
            ? tr("Certificate error: the built-in root certificate cannot be read (495).")
            : tr("Certificate error: cannot use the root certificate file %1 (Settings, CA file): %2 (495).")
                  .arg(QDir::toNativeSeparators(source.path), why);
        return source;
    }
    source.pem = pem;
    return source;
}

QString KxTlsSocket::codeGroup(int site, int code)
{
    return QStringLiteral("(%1-%2%3)").arg(site).arg(code & 0xFFF).arg(code >> 16);
}

void KxTlsSocket::setState(QAbstractSocket::SocketState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
    // Tests the member, not the argument: a stateChanged handler may have closed the link, and
    // connected() must not follow then.
    if (m_state == QAbstractSocket::ConnectedState)
        emit connected();
    else if (m_state == QAbstractSocket::UnconnectedState)
        emit disconnected();
}

// Only records the error. The callers emit errorOccurred themselves, because most of them have to
// close the link in between.
void KxTlsSocket::fail(QAbstractSocket::SocketError error, const QString &text)
{
    m_error = error;
    m_errorText = text;
}

void KxTlsSocket::setCipherSuites(const QStringList &suites)
{
    m_cipherSuites = suites.join(QLatin1Char(':'));
}

// A certificate set on this socket goes before the shared default. On failure the error is
// recorded and left for the caller to emit.
bool KxTlsSocket::loadCaCertificate(QByteArray *out)
{
    if (!m_caCertificate.isEmpty()) {
        *out = m_caCertificate;
        return true;
    }
    const CaSource source = defaultCaSource();
    if (source.pem.isEmpty()) {
        fail(QAbstractSocket::SslInvalidUserDataError, source.error);
        return false;
    }
    *out = source.pem;
    return true;
}

// Blocks until the link is up or has failed. Bytes left from the last connection stay readable
// after a close and are dropped here.
void KxTlsSocket::connectToHost(const QString &host, quint16 port)
{
    if (!m_closed)
        close();
    m_count = 0;
    m_readPos = 0;
    m_writePos = 0;
    m_closed = false;
    m_tlsErrors.clear();
    setState(QAbstractSocket::ConnectingState);
    if (!tcpConnect(host, port)) {
        // Needed for the setup failures, which leave the context open; after a failure that has
        // closed already it does nothing.
        close();
        return;
    }
    // handshake has closed the socket and reported the error itself.
    if (!handshake())
        return;
    // Made after the handshake, so that it does not compete with the handshake's own waits. close
    // deletes it.
    m_notifier = new QSocketNotifier(m_conn.sock, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { onDataAvailable(); });
    // Application data may have arrived with the end of the handshake (and been read ahead).
    // Asked before connected() goes out: its handlers may close the link (and free the
    // connection) before it returns.
    const bool pending = SSL_has_pending(m_conn.ssl);
    setState(QAbstractSocket::ConnectedState);
    if (pending && m_state == QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(this, [this] { onDataAvailable(); }, Qt::QueuedConnection);
}

// Builds the TLS context before it dials, so a bad root or cipher list is reported without
// touching the network. The structures are cleared, not freed, which relies on close having run
// for the previous connection.
bool KxTlsSocket::tcpConnect(const QString &host, quint16 port)
{
    const QString prefix = tr("TCP connect failed: ");
    auto setupFailure = [&](int site, int code) {
        fail(QAbstractSocket::UnknownSocketError, prefix + codeGroup(site, code));
        emit errorOccurred(m_error);
        return false;
    };

    kxtls_ctx_clear(&m_ctx);
    kxtls_conn_clear(&m_conn);
    int r = kxtls_init();
    if (r != 0)
        return setupFailure(236, r);
    r = kxtls_ctx_init(&m_ctx);
    if (r != 0)
        return setupFailure(245, r);
    QByteArray ca;
    if (!loadCaCertificate(&ca)) {
        emit errorOccurred(m_error);
        return false;
    }
    m_rootName = KxCertificateInfo::pemCommonName(ca);
    r = kxtls_ctx_load_ca(&m_ctx, reinterpret_cast<const unsigned char *>(ca.constData()), ca.size(), 0);
    if (r != 0) {
        fail(QAbstractSocket::SslInvalidUserDataError,
            tr("Certificate error: the root certificate could not be loaded %1.").arg(codeGroup(255, r)));
        emit errorOccurred(m_error);
        return false;
    }
    r = kxtls_ctx_use_tls13(&m_ctx);
    if (r != 0)
        return setupFailure(264, r);
    if (SSL_CTX_set_ciphersuites(m_ctx.ctx, m_cipherSuites.toUtf8().constData()) != 1) {
        fail(QAbstractSocket::UnknownSocketError, prefix + QStringLiteral("(%1)").arg(272));
        emit errorOccurred(m_error);
        return false;
    }
    r = kxtls_ctx_finish(&m_ctx);
    if (r != 0)
        return setupFailure(281, r);

    // From here the socket is closed before the error is reported.
    auto connectFailure = [&](QAbstractSocket::SocketError error, const QString &text) {
        // Recorded before close, which adds what OpenSSL's queue still holds to the text.
        fail(error, text);
        close();
        emit errorOccurred(error);
        return false;
    };

    // Only a literal IPv4 address is dialled: no name lookup, and never 0.0.0.0 for a typo.
    QHostAddress address;
    bool isIpv4 = address.setAddress(host.trimmed()) && address.protocol() == QAbstractSocket::IPv4Protocol;
    if (!isIpv4) {
        return connectFailure(QAbstractSocket::UnknownSocketError,
                              prefix + tr("\"%1\" is not an IPv4 address ").arg(host) + QStringLiteral("(%1)").arg(290));
    }
    // The protocol check above matters here: for an address that is not IPv4 this could give 0.
    const quint32 ipv4 = address.toIPv4Address();
    m_conn.sock = tlsnet_connect(4, &ipv4, port);
    if (m_conn.sock == -1) {
        const int e = tlsnet_last_error();
        char message[256];
        if (tlsnet_error_text(e, message, sizeof message) == 0)
            return connectFailure(QAbstractSocket::UnknownSocketError,
                                  prefix + QString::fromLocal8Bit(message) + QLatin1Char(' ')
                                      + QStringLiteral("(%1-%2)").arg(298).arg(e));
        return connectFailure(QAbstractSocket::UnknownSocketError, prefix + QStringLiteral("(%1-%2)").arg(303).arg(e));
    }
    setState(QAbstractSocket::BoundState);
    const qint64 start = nowSeconds();
    for (;;) {
        // The limit for the whole TCP connect, however often the wait below asks to be repeated.
        if (nowSeconds() - start >= 60)
            return connectFailure(QAbstractSocket::SocketTimeoutError, prefix + codeGroup(337, TLSNET_RESULT_TIMEOUT));
        r = tlsnet_connect_wait(m_conn.sock, 1);
        if (r == TLSNET_RESULT_AGAIN)
            continue;
        if (r == TLSNET_RESULT_OK)
            break;
        if (r == TLSNET_RESULT_TIMEOUT)
            return connectFailure(QAbstractSocket::SocketTimeoutError, prefix + codeGroup(337, r));
        if (r == TLSNET_RESULT_REFUSED)
            return connectFailure(QAbstractSocket::ConnectionRefusedError, prefix + codeGroup(332, r));
        return connectFailure(QAbstractSocket::UnknownSocketError, prefix + codeGroup(342, r));
    }
    sockaddr_in local;
    socklen_t length = sizeof local;
    std::memset(&local, 0, sizeof local);
    if (getsockname(m_conn.sock, reinterpret_cast<sockaddr *>(&local), &length) != 0) {
        const int e = tlsnet_last_error();
        return connectFailure(QAbstractSocket::UnknownSocketError, prefix + QStringLiteral("(%1-%2)").arg(357).arg(e));
    }
    // The socket gives network byte order and QHostAddress wants the machine's: the bytes 01 02 03
    // 04, read as 0x04030201 on a little-endian machine, become 0x01020304.
    m_localAddress = QHostAddress(qFromBigEndian<quint32>(local.sin_addr.s_addr));
    return true;
}

namespace {
// One limit for all sockets; atomic because one thread may set it while another is in a handshake.
std::atomic<int> handshakeLimitMs {15000};
}

void KxTlsSocket::setHandshakeTimeout(int ms)
{
    // Zero or a negative value restores the default.
    handshakeLimitMs = ms > 0 ? ms : 15000;
}

int KxTlsSocket::handshakeTimeout()
{
    return handshakeLimitMs;
}

// Repeats kxtls_poll until it gives 2, a failure or the limit is up, and notes the verification
// code at each pause. On failure it closes the link and emits the error before it returns false.
bool KxTlsSocket::handshake()
{
    const QString prefix = tr("TLS handshake failed: ");
    auto failure = [&](int site, int code, QString lead) {
        const QString detail = prefix + codeGroup(site, code);
        // Comes first because it also collects the error codes that peerClosedAtOnce judges by.
        const QString openssl = takeTlsErrors();
        // A peer that closes before it has shown anything of itself: another session holds the
        // relay, or what answers at the address is no relay.
        if (lead.isEmpty() && peerClosedAtOnce()) {
            lead = tr("The relay closed the connection before it began: it may be in use by another session, or "
                      "what answers at this address and port is not a relay. Check them, or close the other "
                      "session, and press Connect again.");
        }
        fail(QAbstractSocket::SslHandshakeFailedError,
             lead.isEmpty() ? detail : lead + QStringLiteral(" (") + detail + QLatin1Char(')'));
        if (!openssl.isEmpty())
            m_errorText += QStringLiteral(". ") + openssl;
        // Must come before close, which frees the refused certificate; the text is added
        // afterwards, so it stands last in the message.
        const QString refusal = certificateRefusal();
        close();
        // A certificate that did not verify is said to be one, with the check that refused it.
        if (!refusal.isEmpty())
            m_errorText += QStringLiteral(". ") + refusal;
        emit errorOccurred(m_error);
        return false;
    };
    // kxtls_conn_attach wipes m_conn, so the socket is copied out first.
    const int sock = m_conn.sock;
    // Stands for "no certificate seen yet" in peerClosedAtOnce and certificateRefusal.
    m_pausedDepth = INT_MAX;
    int r = kxtls_conn_attach(&m_conn, &m_ctx, sock);
    if (r != 0)
        return failure(374, r, QString());
    // Set between attach, which zeroes the flags, and the start, which may already verify.
    m_conn.flags |= KXTLS_F_CAPTURE_VERIFY | KXTLS_F_PAUSE_EVERY_DEPTH;
    r = kxtls_handshake_start(&m_conn);
    if (r != 0 && r != KXTLS_E_VERIFY_PAUSE && r != 2)
        return failure(387, r, QString());
    QElapsedTimer clock;
    clock.start();
    // No answer to the handshake: said as soon as the limit is up, with its likely cause.
    const auto silent = [&] {
        // The seconds are rounded up: a limit of 1500 ms is shown as 2, one of 15000 ms as 15.
        return failure(422, KXTLS_E_TIMEOUT,
            tr("The relay did not answer the connection within %n second(s): it may be in use by another session "
               "(it takes one at a time). Close the other session, or check the link, and press Connect again.",
                nullptr, (handshakeLimitMs + 999) / 1000));
    };
    while (r != 2) {
        if (clock.elapsed() >= handshakeLimitMs)
            return silent();
        if (r == KXTLS_E_VERIFY_PAUSE) {
            // The pauses come from the root down, so putting each code in front leaves the lowest
            // depth at index 0. After depths 2, 1 and 0 the index equals the depth.
            m_verifyResults.prepend(m_conn.verify_code);
            m_pausedDepth = m_conn.verify_depth;
        } else if (m_conn.sock != -1) {
            // Waiting on the socket costs nothing and spares a busy loop.
            tlsnet_wait(m_conn.sock, (m_conn.flags & KXTLS_F_WANT_WRITE) != 0, 10);
        }
        r = kxtls_poll(&m_conn);
        // The finished handshake (2) leaves the loop here like a failure does; the lines after the
        // loop tell them apart.
        if (r != 1 && r != KXTLS_E_VERIFY_PAUSE)
            break;
        if (r == 1)
            r = 0;
    }
    if (r == 2)
        return true;
    if (r == KXTLS_E_TIMEOUT)
        return silent();
    return failure(427, r, QString());
}

// Empties OpenSSL's queue, so a text is returned once. The codes gather in m_tlsErrors until the
// next connectToHost and can still be judged after the close.
QString KxTlsSocket::takeTlsErrors()
{
    QString joined;
    char line[256];
    unsigned long code = 0;
    while (kxtls_err_take(&code, line, sizeof line) == 1) {
        m_tlsErrors.append(code);
        joined += QString::fromLatin1(line);
    }
    return joined;
}

bool KxTlsSocket::peerOffersNoTls() const
{
    for (const unsigned long code : m_tlsErrors) {
        if (kxtls_err_peer(code) == KXTLS_PEER_NOT_TLS)
            return true;
    }
    return false;
}

bool KxTlsSocket::peerClosedAtOnce() const
{
    // Nothing of the relay's certificates was seen, and the link ended under the handshake: by the
    // peer's close, or a reset without a word of TLS.
    if (m_pausedDepth != INT_MAX)
        return false;
    // One error of another kind is enough to say no, since the peer then did more than hang up.
    bool eof = false;
    for (const unsigned long code : m_tlsErrors) {
        if (kxtls_err_peer(code) != KXTLS_PEER_EOF)
            return false;
        eof = true;
    }
    // An empty queue with SSL_ERROR_SYSCALL is a failure of the socket itself, such as a reset.
    return eof || (m_tlsErrors.isEmpty() && m_conn.last_tls_error == SSL_ERROR_SYSCALL);
}

// Reads the connection's record, so it must run before the connection is freed. It also writes the
// refused code into m_verifyResults.
QString KxTlsSocket::certificateRefusal()
{
    const int code = m_conn.verify_fail_code;
    const int depth = m_conn.verify_fail_depth;
    if (code != X509_V_OK && depth >= 0) {
        // The results start with one code a depth from the lowest depth paused at (the leaf once
        // all were seen); the refusal replaces its depth's code or, below them, comes first.
        const int lowest = m_pausedDepth;
        // If depths 2 and 1 paused and depth 0 was refused, lowest is 1 and the code goes in
        // front. If all three had paused and depth 1 is then refused, lowest is 0 and index 1 is
        // replaced.
        if (lowest != INT_MAX && depth >= lowest && depth - lowest < m_verifyResults.size())
            m_verifyResults[depth - lowest] = code;
        else
            m_verifyResults.prepend(code);
        return KxCertificateInfo::refusalText(code, depth, m_conn.verify_fail_cert, m_rootName);
    }
    for (const int verify : qAsConst(m_verifyResults)) {
        // No refusal was recorded, so neither depth nor certificate is known: -1 and null say so.
        if (verify != X509_V_OK)
            return KxCertificateInfo::refusalText(verify, -1, nullptr, m_rootName);
    }
    return {};
}

// Gives true only when bytes reached the ring. A disabled notifier means the ring is full, so
// waiting would be of no use until something is read.
bool KxTlsSocket::waitForReadyRead(int msecs)
{
    if (m_state != QAbstractSocket::ConnectedState || m_conn.sock == -1 || (m_notifier && !m_notifier->isEnabled()))
        return false;
    // OpenSSL is asked first: bytes it has already read ahead no longer make the socket readable.
    if (!SSL_has_pending(m_conn.ssl) && tlsnet_wait(m_conn.sock, 0, msecs) <= 0)
        return false;
    return onDataAvailable();
}

// Reads what OpenSSL can give (the connection reads ahead, so one read call takes all that the
// socket holds) until nothing is left in its buffers. The notifier is level-triggered: bytes still
// in the socket wake it again, so the loop spares itself the read that would only say "nothing".
bool KxTlsSocket::onDataAvailable()
{
    // A queued read can come after the link has been closed: there is nothing left to read.
    if (m_closed)
        return false;
    bool arrived = false;
    for (;;) {
        const qint64 freeSpace = RingSize - m_count;
        if (freeSpace == 0) {
            qCWarning(lcDeviceLink, "Buffer full! Pausing notifier. %s %d", "onDataAvailable", 446);
            // Otherwise it would fire without end for bytes that have no room; read turns it on
            // again.
            if (m_notifier)
                m_notifier->setEnabled(false);
            break;
        }
        // The longest stretch that can be written without wrapping. In a ring of 10 with write
        // position 7 and 4 bytes held, the data starts at 3 and 3 places are left to the end. With
        // position 2 and 5 bytes held, the data itself wraps and all 5 free places lie together.
        const qint64 contiguous = m_writePos >= m_count ? RingSize - m_writePos : freeSpace;
        const int r = kxtls_read(&m_conn, m_ring.data() + m_writePos, int(contiguous));
        if (r == 0)
            break;
        if (r > 0) {
            m_writePos = (m_writePos + r) % RingSize;
            m_count += r;
            arrived = true;
            if (!SSL_has_pending(m_conn.ssl))
                break;
            continue;
        }
        // The peer's closing alert and a closed link count as the peer closing, too.
        const bool peerClosed = r == KXTLS_E_BROKEN || r == KXTLS_E_BUFFER || r == KXTLS_E_NO_PEER_CERT
            || r == KXTLS_E_CLOSED || r == KXTLS_E_CLOSE_ALERT;
        const int site = peerClosed ? 468 : 472;
        fail(peerClosed ? QAbstractSocket::RemoteHostClosedError : QAbstractSocket::UnknownSocketError,
             tr("TLS read failed: ") + codeGroup(site, r));
        // Copied because handlers called during close may connect again and change m_error.
        const QAbstractSocket::SocketError error = m_error;
        close();
        emit errorOccurred(error);
        break;
    }
    // Sent once for the whole pass, and also when the link closed in it: the bytes received before
    // that are still in the ring.
    if (arrived)
        emit readyRead();
    return arrived;
}

// Copies without moving the read position, in two parts when the data wraps. In a ring of 10 with
// read position 7 and 5 bytes held, asking for 4 copies 3 from the end and 1 from the start.
qint64 KxTlsSocket::peek(char *data, qint64 maxlen)
{
    if (!data || maxlen <= 0)
        return 0;
    const qint64 n = qMin(maxlen, m_count);
    const qint64 first = qMin(n, RingSize - m_readPos);
    std::memcpy(data, m_ring.constData() + m_readPos, size_t(first));
    if (n > first)
        std::memcpy(data + first, m_ring.constData(), size_t(n - first));
    return n;
}

qint64 KxTlsSocket::read(char *data, qint64 maxlen)
{
    const qint64 n = peek(data, maxlen);
    // peek gave 0 for a null buffer or a length below 1, so nothing moves in that case.
    m_readPos = (m_readPos + n) % RingSize;
    m_count -= n;
    if (m_notifier && !m_notifier->isEnabled() && n > 0) {
        m_notifier->setEnabled(true);
        // Bytes OpenSSL already holds would not wake the notifier again.
        QMetaObject::invokeMethod(this, [this] { onDataAvailable(); }, Qt::QueuedConnection);
    }
    return n;
}

// Gives 0 once everything is sent, not the number of bytes, and -1 on failure. It blocks the
// calling thread meanwhile, and an empty write succeeds at once.
qint64 KxTlsSocket::write(const char *data, qint64 len)
{
    if (m_state != QAbstractSocket::ConnectedState) {
        fail(QAbstractSocket::UnknownSocketError, tr("TLS write failed: Disconnected ") + QStringLiteral("(%1)").arg(102));
        emit errorOccurred(m_error);
        return -1;
    }
    if (!data || len < 0)
        return -1;
    qint64 done = 0;
    while (done < len) {
        // kxtls_write takes an int, so long data goes in pieces of 1 MiB: 2621440 bytes make two
        // of 1048576 and one of 524288. After a 0, done is unchanged and the same piece is offered
        // again, as OpenSSL requires.
        const int chunk = int(qMin<qint64>(len - done, 1 << 20));
        const int r = kxtls_write(&m_conn, data + done, chunk);
        if (r > 0) {
            done += r;
            continue;
        }
        if (r == 0) {
            // Waits up to 10 ms in the direction OpenSSL asked for; a TLS write can also need to
            // read first.
            if (m_conn.sock != -1 && (m_conn.flags & (KXTLS_F_WANT_READ | KXTLS_F_WANT_WRITE)))
                tlsnet_wait(m_conn.sock, (m_conn.flags & KXTLS_F_WANT_WRITE) != 0, 10);
            continue;
        }
        const bool peerClosed = r == KXTLS_E_BROKEN || r == KXTLS_E_BUFFER || r == KXTLS_E_NO_PEER_CERT
            || r == KXTLS_E_CLOSED || r == KXTLS_E_CLOSE_ALERT;
        fail(peerClosed ? QAbstractSocket::RemoteHostClosedError : QAbstractSocket::UnknownSocketError,
             tr("TLS write failed: ") + codeGroup(peerClosed ? 124 : 128, r));
        const QAbstractSocket::SocketError error = m_error;
        close();
        emit errorOccurred(error);
        return -1;
    }
    return 0;
}

void KxTlsSocket::close()
{
    if (m_closed)
        return;
    // Set before anything else, so that a nested call, for instance from a signal handler, returns
    // at once.
    m_closed = true;
    // The notifier goes before its descriptor is closed.
    delete m_notifier;
    m_notifier = nullptr;

    const QString joined = takeTlsErrors();
    if (!joined.isEmpty())
        m_errorText = m_errorText.isEmpty() ? joined : m_errorText + QStringLiteral(". ") + joined;

    // Each step gives 1 while the shutdown is under way and a negative result when it is over. A
    // peer that does not answer the closing alert holds this up for about 30 seconds at most.
    if (kxtls_is_active(&m_conn)) {
        const qint64 start = nowSeconds();
        int r = kxtls_shutdown(&m_conn);
        while (r >= 0 && nowSeconds() - start < 30) {
            if (m_conn.sock != -1 && (m_conn.flags & KXTLS_F_WANT_READ))
                tlsnet_wait(m_conn.sock, 0, 10);
            r = kxtls_poll(&m_conn);
        }
    }
    // Also closes a socket that was connected but did not get as far as the handshake.
    kxtls_conn_free(&m_conn);
    kxtls_ctx_free(&m_ctx);
    // Whatever the shutdown left in OpenSSL's queue belongs to this connection only.
    char line[256];
    // SSL_get_error looks at this queue as well, so a leftover could be taken for a fault of the
    // next connection.
    while (kxtls_err_pending() && kxtls_err_next(line, sizeof line) == 1) {
    }
    // Comes last because a disconnected() handler may connect again, and by now the old connection
    // is gone.
    setState(QAbstractSocket::UnconnectedState);
}

// Empty unless connected, since the SSL object exists no longer after a close. The count may
// exceed the 16 entries filled, hence both limits in the loop; an error gives a negative count and
// an empty chain.
KxCertificateChain KxTlsSocket::localCertificateChain()
{
    KxCertificateChain chain;
    if (m_state != QAbstractSocket::ConnectedState)
        return chain;
    X509 *certs[16];
    const int n = kxtls_local_chain(&m_conn, certs, 16);
    for (int i = 0; i < n && i < 16; ++i)
        chain.append(KxCertificate(certs[i]));
    return chain;
}

KxCertificateChain KxTlsSocket::peerCertificateChain()
{
    KxCertificateChain chain;
    if (m_state != QAbstractSocket::ConnectedState)
        return chain;
    X509 *certs[16];
    const int n = kxtls_peer_chain(&m_conn, certs, 16);
    // Each KxCertificate takes a reference, so the chain stays valid after the link is closed.
    for (int i = 0; i < n && i < 16; ++i)
        chain.append(KxCertificate(certs[i]));
    return chain;
}

// One line on version, group, weakest peer key and cipher; empty when not connected or when
// kxtls_describe fails, for example because the text does not fit.
QString KxTlsSocket::tlsConnectionInfo()
{
    if (m_state != QAbstractSocket::ConnectedState)
        return {};
    char text[256];
    if (kxtls_describe(&m_conn, text, sizeof text) != 0)
        return {};
    return QString::fromLatin1(text);
}
