/*
 * Plays a protection relay on a loopback TCP port, plain or over TLS, so that client code can be
 * tested without a device. One background thread accepts a client, reads length-prefixed requests,
 * logs them and turns each into answer frames, which may then be damaged on purpose before they
 * are written. An answer comes from a scripted reply if one is queued, otherwise from a test's
 * handler, otherwise from the built-in imitation that works on stored values, files, records and
 * login state. Test code changes and inspects that state from its own thread through small methods
 * that share one mutex with the serving thread.
 */
#include "simrelay.h"

#include "paramdb/paramdatabase.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <QtEndian>

#include <blake3.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A monotonic clock: the end of a simulated reboot is compared against it, so a change of the
// system time cannot lengthen or shorten the downtime.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The head is a 4-byte word (request code or answer status), a 2-byte sequence number and a 2-byte
// length that counts the head itself, all little-endian.
constexpr int HeadSize = 8;
// Room for the longest request, a file chunk: 8 bytes of head, 4 of index, 4 of length and 1400 of
// data make 1416. It must grow with ChunkSize.
constexpr int MaxRequest = 1416;
// File data per chunk, in both directions; a chunk's index times this is its offset in the file.
constexpr int ChunkSize = 1400;

// Reading past the end gives 0, so a short request looks like one with zero fields; a caller that
// must tell the two apart has to check the size itself.
qint32 rdI32(const QByteArray &b, int off)
{
    return off + 4 <= b.size() ? qFromLittleEndian<qint32>(b.constData() + off) : 0;
}
quint16 rdU16(const QByteArray &b, int off)
{
    return off + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + off) : 0;
}
void putI32(QByteArray &b, qint32 v)
{
    char tmp[4];
    qToLittleEndian<qint32>(v, tmp);
    b.append(tmp, 4);
}
void putU16(QByteArray &b, quint16 v)
{
    char tmp[2];
    qToLittleEndian<quint16>(v, tmp);
    b.append(tmp, 2);
}
// Text of a fixed-width field, up to its first NUL, or the full width if there is none. A field
// that does not fit whole into the request gives an empty string, not a part of it.
QString fixedText(const QByteArray &b, int off, int width)
{
    if (off + width > b.size())
        return QString();
    const char *p = b.constData() + off;
    return QString::fromUtf8(p, int(qstrnlen(p, uint(width))));
}
// Cuts the text to the width and pads it with NULs. A text that fills the field has no terminator,
// which fixedText copes with.
QByteArray fixedField(const QString &text, int width)
{
    QByteArray f = text.toLatin1().left(width);
    f.append(QByteArray(width - f.size(), '\0'));
    return f;
}
QByteArray blake3Digest(const QByteArray &data)
{
    blake3_hasher h;
    blake3_hasher_init(&h);
    blake3_hasher_update(&h, data.constData(), size_t(data.size()));
    QByteArray out(32, '\0');
    blake3_hasher_finalize(&h, reinterpret_cast<uint8_t *>(out.data()), 32);
    return out;
}
// Files of all folders live in one map under keys such as "3/uac.pwd". The slash ends the folder
// number, so a search for the prefix "3/" does not hit folder 30.
QString fileKey(qint32 folder, const QString &name)
{
    return QString::number(folder) + QLatin1Char('/') + name;
}
} // namespace

// One accepted connection. On the plain transport ssl stays null, and that is how readExact and
// writeAll choose between the socket and TLS calls. run() creates and releases both members.
struct SimRelay::Conn
{
    int fd = -1;
    SSL *ssl = nullptr;
};

// The first capability word, 5, is above 4, so builtIn expects 32-bit parameter handles unless a
// test sets other words.
SimRelay::SimRelay()
    : m_capabilities {5, 5, 3, 71, 1, 0, 0}
{ }

// The thread must be joined before the members it uses go, and destroying a joinable std::thread
// would end the program.
SimRelay::~SimRelay()
{
    stop();
}

// The text of the latest failure of start or loadParameters. A later success does not clear it, so
// judge by their return values first.
QString SimRelay::errorString() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

// Builds head and body. The length is 16 bits wide and includes the head: a 4-byte body gives 12,
// and the largest body that fits is 65527 bytes.
QByteArray SimRelay::frame(qint32 status, quint16 sequence, const QByteArray &body)
{
    QByteArray f;
    putI32(f, status);
    putU16(f, sequence);
    putU16(f, quint16(HeadSize + body.size()));
    return f + body;
}

// The same first word holds the code in a request and the status in an answer, so this is meant
// for requests.
qint32 SimRelay::code(const QByteArray &request)
{
    return rdI32(request, 0);
}

quint16 SimRelay::sequence(const QByteArray &request)
{
    return rdU16(request, 4);
}

// Takes the count at offset 8 and the 16-bit handles from offset 12, and stops where the request
// ends: a 16-byte request that claims five handles yields two.
QList<quint32> SimRelay::readHandles(const QByteArray &request)
{
    QList<quint32> handles;
    if (request.size() < 12)
        return handles;
    const qint32 n = rdI32(request, 8);
    for (int i = 0; i < n && 12 + 2 * i + 2 <= request.size(); ++i)
        handles << rdU16(request, 12 + 2 * i);
    return handles;
}

bool SimRelay::startTls(const QString &chainPath, const QString &keyPath)
{
    return start(Tls, chainPath, keyPath);
}

bool SimRelay::startPlain()
{
    return start(Plain, QString(), QString());
}

// Begins with stop(), so it can be called again to restart with another transport or certificate.
// The thread is started last, when the socket, the TLS context and the port are in place.
bool SimRelay::start(Transport transport, const QString &chainPath, const QString &keyPath)
{
    stop();
    // Holds for the whole process. SSL_write has no counterpart to the MSG_NOSIGNAL flag that
    // writeAll gives send(), so a client that has gone would otherwise kill the test program with
    // a signal.
    std::signal(SIGPIPE, SIG_IGN);
    m_transport = transport;
    if (transport == Tls) {
        SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
        // A relay may present what the program must refuse (SHA-1 signatures, short keys): the
        // refusing is the client's.
        if (ctx)
            SSL_CTX_set_security_level(ctx, 0);
        // The null check comes first because the calls after it need a context. TLS 1.3 is the
        // lowest version offered, whatever the lowered security level lets through.
        if (!ctx || SSL_CTX_set_min_proto_version(ctx, TLS1_3_VERSION) != 1
            || SSL_CTX_use_certificate_chain_file(ctx, chainPath.toLocal8Bit().constData()) != 1
            || SSL_CTX_use_PrivateKey_file(ctx, keyPath.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1) {
            m_error = QStringLiteral("cannot set up the TLS server");
            // SSL_CTX_free accepts null, which covers a failed SSL_CTX_new. m_sslCtx has not been
            // assigned yet, so a later stop() does not free this context again.
            SSL_CTX_free(ctx);
            return false;
        }
        m_sslCtx = ctx;
    }
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    // Lets the same port be bound again right after a restart, while connections of the previous
    // run still linger in TIME_WAIT.
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    // Loopback only: the simulated relay cannot be reached from other machines.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(m_listenPort);
    socklen_t len = sizeof addr;
    // getsockname overwrites addr with the address really bound. With a requested port of 0 the
    // kernel chooses a free one, and this is how m_port learns it.
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listenFd, 4) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        // The message is composed before close(), which may change errno.
        m_error = QStringLiteral("cannot listen: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    m_port = ntohs(addr.sin_port);
    // The stop() at the top left this set; unless it is cleared before the thread starts, run()
    // would return at once.
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

// Joins before closing the socket and freeing the TLS context, because run() uses both until it
// returns. The polls and read timeouts of 50 ms bound the wait when the thread is idle, but a
// scripted or configured answer delay is slept out first. A second call finds nothing left to
// release.
void SimRelay::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd != -1)
        ::close(m_listenFd);
    m_listenFd = -1;
    SSL_CTX_free(static_cast<SSL_CTX *>(m_sslCtx));
    m_sslCtx = nullptr;
}

// Only raises a flag, which the serving thread sees at its next read attempt or while it holds an
// answer back. run() clears it when it accepts a connection, so a drop asked for while nobody is
// connected does not hit the next client.
void SimRelay::dropClient()
{
    m_drop = true;
}

// Drops the client and turns new ones away for downMs milliseconds. Empty capabilities keep the
// present ones; others take effect as if new firmware had started. Login level, values and files
// are left as they were.
void SimRelay::reboot(int downMs, const QVector<qint32> &capabilities)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!capabilities.isEmpty())
            m_capabilities = capabilities;
    }
    // Set before m_drop, so a client that reconnects the moment it is dropped already meets the
    // downtime.
    m_downUntil = steadyMs() + downMs;
    m_reboots++;
    m_drop = true;
}

// Sets the answer to request 58 and nothing else: it is independent of the content given to
// setUacFileContent.
void SimRelay::setUacFileEmpty(bool empty)
{
    QMutexLocker lock(&m_mutex);
    m_uacFileEmpty = empty;
}

void SimRelay::setUacFileContent(const QByteArray &content)
{
    QMutexLocker lock(&m_mutex);
    m_uacFile = content;
}

// Body of the background thread. Clients are served one after another on this same thread, so a
// second one waits in the listen queue until the first has gone.
void SimRelay::run()
{
    while (!m_stop) {
        pollfd p {m_listenFd, POLLIN, 0};
        // The 50 ms limit lets the loop look at m_stop regularly even if nobody connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // A rebooting relay answers no connection.
        if (steadyMs() < m_downUntil.load()) {
            ::close(fd);
            continue;
        }
        // Makes blocking reads return after 50 ms without data. Without it the handshake loop and
        // readExact could sit in a read and not notice a stop or a drop.
        timeval tv {0, 50000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        int one = 1;
        // Sends small answers at once instead of letting the kernel hold them back to merge them
        // with later data.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_connections++;
        // Discards a drop that was meant for an earlier connection.
        m_drop = false;
        {
            QMutexLocker lock(&m_mutex);
            // The answers spared from hostility are counted per connection, so a reconnecting
            // client gets its clean start again.
            m_answersThisConnection = 0;
        }
        Conn conn;
        conn.fd = fd;
        bool ok = true;
        if (m_transport == Tls) {
            conn.ssl = SSL_new(static_cast<SSL_CTX *>(m_sslCtx));
            SSL_set_fd(conn.ssl, fd);
            QElapsedTimer clock;
            clock.start();
            // A read timeout during the handshake shows up as WANT_READ and is simply tried again,
            // until the relay is stopped or 10 seconds have passed. Any other error ends this
            // connection but not the thread.
            for (;;) {
                const int r = SSL_accept(conn.ssl);
                if (r == 1)
                    break;
                const int e = SSL_get_error(conn.ssl, r);
                if ((e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) && !m_stop && clock.elapsed() < 10000)
                    continue;
                ok = false;
                break;
            }
            // OpenSSL keeps errors in a queue per thread, and SSL_get_error consults it: a
            // leftover entry could make a later harmless result look fatal.
            ERR_clear_error();
        }
        if (ok) {
            // Set only after the TLS handshake, so a client that refused the certificate does not
            // count as connected.
            m_clientConnected = true;
            serve(conn);
            m_clientConnected = false;
        }
        // SSL_shutdown sends the closing notice without waiting for the client's. SSL_free does
        // not close a descriptor given by SSL_set_fd, hence the separate close() afterwards.
        if (conn.ssl) {
            SSL_shutdown(conn.ssl);
            SSL_free(conn.ssl);
        }
        ::close(fd);
    }
}

namespace {
// Reads exactly n bytes; false on close, error, stop or drop.
bool readExact(
    int fd, SSL *ssl, char *buf, int n, const std::atomic<bool> &stop, const std::atomic<bool> &drop, bool *idle)
{
    int got = 0;
    while (got < n) {
        // Looked at before every read attempt, also after a timeout, so an idle connection reacts
        // within about 50 ms.
        if (stop || drop)
            return false;
        int r;
        if (ssl) {
            r = SSL_read(ssl, buf + got, n - got);
            if (r <= 0) {
                const int e = SSL_get_error(ssl, r);
                // The receive timeout arrives here as WANT_READ. Bytes already taken stay counted
                // in got, so a request that trickles in slowly is still put together correctly.
                if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
                    ERR_clear_error();
                    if (got == 0 && idle)
                        *idle = true;
                    continue;
                }
                ERR_clear_error();
                return false;
            }
        } else {
            r = int(::recv(fd, buf + got, size_t(n - got), 0));
            // EAGAIN is the 50 ms timeout on the plain transport. A result of 0 means that the
            // client closed the connection and falls to the check below.
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (r <= 0)
                return false;
        }
        got += r;
    }
    return true;
}

// Sends the data whole or returns false. It does not look at the stop and drop flags, so an answer
// once begun is not cut short by them.
bool writeAll(int fd, SSL *ssl, const QByteArray &data)
{
    int done = 0;
    while (done < data.size()) {
        int r;
        if (ssl) {
            r = SSL_write(ssl, data.constData() + done, data.size() - done);
            if (r <= 0) {
                const int e = SSL_get_error(ssl, r);
                ERR_clear_error();
                // The retry passes the same pointer and length because done has not moved, which
                // OpenSSL demands after an incomplete write.
                if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ)
                    continue;
                return false;
            }
        } else {
            r = int(::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL));
            if (r < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (r <= 0)
                return false;
        }
        done += r;
    }
    return true;
}
} // namespace

// One round per request: read the head, check it, read the rest, log it, obtain the answer, let
// hostile() damage it, write it. Returning ends the connection; run() does the closing.
void SimRelay::serve(Conn &conn)
{
    char buffer[MaxRequest];
    for (;;) {
        if (!readExact(conn.fd, conn.ssl, buffer, HeadSize, m_stop, m_drop, nullptr))
            return;
        const QByteArray head(buffer, HeadSize);
        const qint32 c = code(head);
        const int length = rdU16(head, 6);
        // The length check also protects the fixed buffer. A TLS hello starts with the bytes 16 03
        // 01, which read as a little-endian word give at least 66326, far above the highest code,
        // 71.
        if (c < 0 || c > 71 || length < HeadSize || length > MaxRequest) {
            // Not a request of ours (a TLS hello on the plain port, or garbage): say so and hang up.
            writeAll(conn.fd, conn.ssl, frame(1, 0, QByteArray()));
            return;
        }
        // A request without a body has length 8; readExact is then asked for zero bytes and
        // succeeds without reading.
        if (!readExact(conn.fd, conn.ssl, buffer + HeadSize, length - HeadSize, m_stop, m_drop, nullptr))
            return;
        // Copies the bytes, since the buffer is overwritten by the next request.
        const QByteArray request(buffer, length);
        {
            QMutexLocker lock(&m_mutex);
            // Logged before it is answered, so waitForRequest sees a request whose answer is still
            // delayed or held.
            m_requests.append(request);
        }
        bool closeAfter = false;
        const QList<QByteArray> frames = hostile(request, answer(request, &closeAfter), &closeAfter);
        // The frames go out in one write. An empty result means that the request gets no answer,
        // as for the chunks of a file being sent.
        QByteArray out;
        for (const QByteArray &f : frames)
            out += f;
        if (!out.isEmpty() && !writeAll(conn.fd, conn.ssl, out))
            return;
        // Checked after the write, so a script can send its reply and then hang up.
        if (closeAfter)
            return;
    }
}

// Picks the source of the answer in a fixed order: a queued script, a handler, the built-in
// behaviour. The choice is made under the mutex, but the waiting is not: test code needs the mutex
// to release a held answer, and builtIn takes it itself.
QList<QByteArray> SimRelay::answer(const QByteArray &request, bool *closeAfter)
{
    const qint32 c = code(request);
    Reply scripted;
    bool haveScript = false;
    Handler handler;
    int delayMs = 0;
    {
        QMutexLocker lock(&m_mutex);
        delayMs = m_answerDelays.value(c);
        auto it = m_scripts.find(c);
        if (it != m_scripts.end() && !it->isEmpty()) {
            ScriptEntry &e = it->first();
            // Copied out before the entry may be removed, which would leave e dangling.
            scripted = e.reply;
            haveScript = true;
            // A positive count is used up: with 2, two requests get this reply and the third gets
            // the next entry. An entry with 0 or less stays at the head of the queue until
            // clearScripts, so entries queued behind it are not reached.
            if (e.times > 0 && --e.times == 0)
                it->removeFirst();
        } else if (m_handlers.contains(c)) {
            handler = m_handlers.value(c);
        }
    }
    // Scripted replies have a delay of their own and skip both the configured answer delay and the
    // hold below. They also leave the simulated state alone, since builtIn is not run.
    if (haveScript) {
        if (scripted.delayMs > 0)
            QThread::msleep(ulong(scripted.delayMs));
        *closeAfter = scripted.closeAfter;
        // closeAfter is already passed on here, so a script can also hang up without a word.
        if (scripted.noAnswer)
            return {};
        // Raw bytes go out as given, without a head made by frame(), so a test can send malformed
        // answers.
        if (!scripted.raw.isEmpty())
            return {scripted.raw};
        return {frame(scripted.status, sequence(request), scripted.body)};
    }
    if (delayMs > 0)
        QThread::msleep(ulong(delayMs));
    // Looks every 5 ms whether the code has been released; a stop or a drop ends the wait too. The
    // request is still carried out after either, so its effect on the state remains.
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            if (!m_heldAnswers.contains(c))
                break;
        }
        if (m_stop || m_drop)
            break;
        QThread::msleep(5);
    }
    if (handler)
        return handler(request);
    return builtIn(request);
}

// Replaces some answers by damaged ones. The request has already been carried out by then, so a
// login or a write may have taken effect although the client never gets a proper answer.
QList<QByteArray> SimRelay::hostile(const QByteArray &request, QList<QByteArray> frames, bool *closeAfter)
{
    QMutexLocker lock(&m_mutex);
    // The order of the tests matters. With hostility off nothing is counted, and spared answers
    // draw no random number. With a spare of 3 and 25 percent, answers 1 to 3 pass untouched; from
    // the fourth on, a draw of 0 to 24 out of 0 to 99 is damaged. The same seed and the same
    // requests thus give the same damage.
    if (m_hostilePercent <= 0 || ++m_answersThisConnection <= m_hostileSpare
        || int(m_hostileRandom() % 100) >= m_hostilePercent)
        return frames;
    std::mt19937 &random = m_hostileRandom;
    const auto noise = [&random](int size) {
        QByteArray bytes(size, '\0');
        for (char &c : bytes)
            c = char(random());
        return bytes;
    };
    QByteArray real;
    for (const QByteArray &f : frames)
        real += f;
    // A request that gets no answer still needs something to cut or extend, so an empty success
    // frame stands in.
    if (real.isEmpty())
        real = frame(0, sequence(request), QByteArray());
    // The modulus leaves out HostileKindCount itself; its case below is there to complete the
    // switch.
    const HostileKind kind = HostileKind(random() % HostileKindCount);
    ++m_hostileCounts[kind];
    switch (kind) {
    case RandomBytes:
        return {noise(1 + int(random() % 64))};
    case TruncatedFrame:
        // Keeps at least one byte and loses at least one: an 8-byte frame is cut to between 1 and
        // 7 bytes.
        return {real.left(1 + int(random() % quint32(real.size() - 1)))};
    case OversizedFrame:
        // The head and this noise make 65535 bytes, the most the 16-bit length can state, so the
        // frame is huge but its length is true.
        return {frame(qint32(random() % 8), sequence(request), noise(65535 - HeadSize))};
    case TrailingNoise:
        return {real + noise(1 + int(random() % 32))};
    case HangUp:
    case HostileKindCount:
        break;
    }
    *closeAfter = true;
    return {};
}

// Reseeding restarts the random sequence. The counts per kind and the number of answers given on
// the present connection carry on; 0 percent turns the damage off.
void SimRelay::setHostile(quint32 seed, int percent, int spareFirst)
{
    QMutexLocker lock(&m_mutex);
    m_hostileRandom.seed(seed);
    m_hostilePercent = percent;
    m_hostileSpare = spareFirst;
}

// "7:25" means seed 7, 25 percent and 3 spared answers; "7:25:0" spares none. On failure the text
// goes to error and hostility is left untouched.
bool SimRelay::parseHostility(const QString &text, Hostility *hostility, QString *error)
{
    const QStringList fields = text.split(QLatin1Char(':'));
    bool seedOk = false;
    bool percentOk = false;
    bool spareOk = true;
    // value() gives an empty string for a field that is missing, which fails to convert, so short
    // input is caught by the check below.
    const quint32 seed = fields.value(0).toUInt(&seedOk, 10);
    const int percent = fields.value(1).toInt(&percentOk, 10);
    const int spare = fields.size() > 2 ? fields.at(2).toInt(&spareOk, 10) : 3;
    if (fields.size() < 2 || fields.size() > 3 || !seedOk || !percentOk || !spareOk) {
        *error = QStringLiteral("expected SEED:PERCENT[:SPARE] with whole numbers, not \"%1\"").arg(text);
        return false;
    }
    if (percent < 0 || percent > 100 || spare < 0) {
        *error = QStringLiteral("the percentage runs from 0 to 100 and the spared answers from 0 up, not \"%1\"")
                     .arg(text);
        return false;
    }
    *hostility = Hostility {seed, percent, spare};
    return true;
}

// Indexed by HostileKind. A test can use it to see that a seed really produced the kinds of damage
// it counts on.
QVector<int> SimRelay::hostileCounts() const
{
    QMutexLocker lock(&m_mutex);
    return m_hostileCounts;
}

// Imitates the relay itself. The mutex is held throughout, which valueWritten and applyValuesFile
// rely on. Most cases fill in status and body for the single frame built at the end; those that
// stream, send nothing or send an image return on their own.
QList<QByteArray> SimRelay::builtIn(const QByteArray &request)
{
    QMutexLocker lock(&m_mutex);
    const qint32 c = code(request);
    const quint16 seq = sequence(request);
    QByteArray body;
    qint32 status = 0;
    // A first capability word above 4 means 32-bit handles in requests, otherwise 16-bit ones. No
    // capabilities at all count as the narrow form.
    const bool wide = !m_capabilities.isEmpty() && m_capabilities.at(0) > 4;
    switch (c) {
    case 0: // ping: the parameter-file CRC
        putI32(body, m_crc);
        break;
    case 19:
        putI32(body, m_uacLevel);
        break;
    case 20: { // numeric login: the level and its password as a number
        const int level = rdI32(request, 8);
        const quint32 number = quint32(rdI32(request, 12));
        bool ok = false;
        // The stored password is text, so "0012" matches the number 12, and one that is not a
        // plain number cannot be used for this login. A failed attempt leaves the level as it was.
        const quint32 expected = m_uacPasswords.value(level).toUInt(&ok, 10);
        if (m_uacPasswords.contains(level) && ok && expected == number)
            m_uacLevel = level;
        else
            status = 1;
        break;
    }
    case 52: { // text login: the level and its password in a 129-byte field
        // Status 2 stands apart from the 1 of a wrong password, so a client can tell a refused
        // request from a refused login.
        if (m_textLoginRefused) {
            status = 2;
            break;
        }
        const int level = rdI32(request, 8);
        // 8 bytes of head, 4 of level and 129 of password: anything shorter than 141 bytes is
        // turned down before the field is cut out.
        if (request.size() < 12 + 129) {
            status = 1;
            break;
        }
        const QByteArray field = request.mid(12, 129);
        const QByteArray text = field.left(int(qstrnlen(field.constData(), 129)));
        if (m_uacPasswords.contains(level) && text == m_uacPasswords.value(level).toUtf8())
            m_uacLevel = level;
        else
            status = 1;
        break;
    }
    case 21: // close the session
        m_uacLevel = 0;
        break;
    case 55: // the banner
        // A flag of its own, because an empty banner that was set is answered with success while a
        // missing one gives status 2.
        if (!m_hasBanner) {
            status = 2;
            break;
        }
        body = m_banner + '\0';
        break;
    case 56: { // a new banner, Latin-1 in a 401-byte field
        const QByteArray field = request.mid(8, 401);
        m_banner = field.left(int(qstrnlen(field.constData(), uint(field.size()))));
        m_hasBanner = true;
        break;
    }
    case 17: // commissioning scripts: the valids report
        body = m_validsText.toUtf8() + '\0';
        break;
    case 58: // is the user-access file empty
        putI32(body, m_uacFileEmpty ? 1 : 0);
        break;
    case 46: // a copy of the user-access file, fetchable from folder 3
        m_files.insert(fileKey(3, QStringLiteral("uac.pwd")), m_uacFile);
        break;
    case 57:
        for (qint32 w : m_capabilities)
            putI32(body, w);
        break;
    // Answers the count, then a value and a result word per handle. An unknown handle yields value
    // 0 and result 1 while the frame's own status stays 0, so the client has to check entry by
    // entry.
    case 1: { // read by handle
        const int n = qBound(0, rdI32(request, 8), 64);
        putI32(body, n);
        for (int i = 0; i < n; ++i) {
            const quint32 h = wide ? quint32(rdI32(request, 12 + 4 * i)) : rdU16(request, 12 + 2 * i);
            const bool known = m_values.contains(h);
            putI32(body, qint32(known ? m_values.value(h) : 0));
            putI32(body, known ? 0 : 1);
        }
        break;
    }
    // At most 16 names of 32 bytes. Each answer entry is 36 bytes: the value as text in 32 and a
    // result word. Without a loaded parameter file every name is unknown.
    case 2: { // read by name
        const int n = qBound(0, rdI32(request, 8), 16);
        putI32(body, n);
        for (int i = 0; i < n; ++i) {
            const QString name = fixedText(request, 12 + 32 * i, 32);
            const quint32 h = m_db ? m_db->handleByName(name) : 0;
            const bool known = h != 0 && m_values.contains(h);
            body += fixedField(known ? m_db->formatRawValue(h, m_values.value(h)) : QString(), 32);
            putI32(body, known ? 0 : 1);
        }
        break;
    }
    // An entry is 8 bytes in both handle widths, the value first and the handle after it; the
    // narrow form just reads 2 of the handle's 4 bytes. Result 0 is written, 1 unknown, 6
    // write-protected, and one refused entry does not stop the others.
    case 3: { // write by handle
        const int n = qBound(0, rdI32(request, 8), 64);
        putI32(body, n);
        for (int i = 0; i < n; ++i) {
            const quint32 raw = quint32(rdI32(request, 12 + 8 * i));
            const quint32 h = wide ? quint32(rdI32(request, 16 + 8 * i)) : rdU16(request, 16 + 8 * i);
            qint32 result = 0;
            if (!m_values.contains(h))
                result = 1;
            else if (m_protected.value(h))
                result = 6;
            else
                valueWritten(h, raw);
            putI32(body, result);
        }
        break;
    }
    // An entry is 64 bytes, so the first value is at offset 12 and its name at 44. Text that the
    // parameter cannot take gives result 1, the same as an unknown name.
    case 4: { // write by name: value text, then name
        const int n = qBound(0, rdI32(request, 8), 16);
        putI32(body, n);
        for (int i = 0; i < n; ++i) {
            const QString value = fixedText(request, 12 + 64 * i, 32);
            const QString name = fixedText(request, 44 + 64 * i, 32);
            const quint32 h = m_db ? m_db->handleByName(name) : 0;
            bool ok = false;
            const quint32 raw = h ? m_db->parseValue(h, value, &ok) : 0;
            qint32 result = 0;
            if (!h || !ok)
                result = 1;
            else if (m_protected.value(h))
                result = 6;
            else
                valueWritten(h, raw);
            putI32(body, result);
        }
        break;
    }
    case 5: { // events
        const int n = qBound(0, rdI32(request, 8), 64);
        const quint16 start = rdU16(request, 12);
        const bool reverse = request.size() > 14 && request.at(14) != 0;
        const bool fromStart = request.size() > 15 && request.at(15) != 0;
        // The start index is the first event wanted, itself included: forwards the events from it
        // on, oldest first; backwards the events up to it, newest first. With the start flag the
        // read begins at the oldest (forwards) or the newest (backwards) event held.
        QList<Event> held = m_events;
        // Works on a sorted copy, so the order in which a test passed its events to setEvents does
        // not matter.
        std::stable_sort(held.begin(), held.end(), [](const Event &a, const Event &b) { return a.idx < b.idx; });
        QList<Event> picked;
        for (const Event &e : qAsConst(held)) {
            // With events 1 to 5 held, start 3 and a count of 2, forwards gives 3 and 4, backwards
            // 3 and 2. With the start flag, backwards gives 5 and 4.
            if (fromStart || (reverse ? e.idx <= start : e.idx >= start))
                picked.append(e);
        }
        if (reverse)
            std::reverse(picked.begin(), picked.end());
        // Cut after the reversal; the other way round a backward read would return the oldest
        // events instead of the ones nearest the start.
        picked = picked.mid(0, n);
        putI32(body, picked.size());
        putI32(body, 0);
        // 16 bytes per event: code, index, a zero word, milliseconds and seconds.
        for (const Event &e : picked) {
            putU16(body, e.code);
            putU16(body, e.idx);
            putI32(body, 0);
            putI32(body, qint32(e.msec));
            putI32(body, qint32(e.sec));
        }
        break;
    }
    case 36:
        body = QByteArray("123456") + '\0';
        break;
    case 10: // the oldest record into the record folder
        if (m_records.isEmpty()) {
            status = 1;
            break;
        }
        // Copying does not use the record up. It stays the oldest until a parameter write removes
        // it in valueWritten.
        m_files.insert(fileKey(2, m_records.first().name), m_records.first().zip);
        break;
    case 40: { // a chosen record into the record folder
        const int index = rdI32(request, 8);
        // Failure is assumed until a record with this index turns up. The index is the number
        // addRecord gave out, not a position in the list.
        status = 1;
        for (const Record &r : qAsConst(m_records)) {
            if (r.index == index) {
                m_files.insert(fileKey(2, r.name), r.zip);
                status = 0;
            }
        }
        break;
    }
    // One line per record: index 4 named "fault.zip" becomes "4 fault". The client then fetches
    // the list like a file from folder 2.
    case 39: { // the record list
        QByteArray info;
        for (const Record &r : qAsConst(m_records)) {
            QString stem = r.name;
            if (stem.endsWith(QLatin1String(".zip")))
                stem.chop(4);
            info += QByteArray::number(r.index) + ' ' + stem.toUtf8() + '\n';
        }
        m_files.insert(fileKey(2, QStringLiteral("rec_info.txt")), info);
        break;
    }
    case 11: // the relay's own package into folder 3
        if (m_packageRefused) {
            status = 1;
            body = QByteArray("cannot pack") + '\0';
            break;
        }
        // With no package name set the request succeeds but leaves no new file in folder 3.
        if (!m_packageName.isEmpty())
            m_files.insert(fileKey(3, m_packageName), m_package);
        break;
    case 29: // the default CID into folder 3
        if (m_defaultCidName.isEmpty()) {
            status = 1;
            break;
        }
        m_files.insert(fileKey(3, m_defaultCidName), m_defaultCid);
        break;
    case 31: { // a log into the log folder
        const int which = rdI32(request, 8);
        // Also keeps the index within the two logs of m_logs.
        if (which != 0 && which != 1) {
            status = 1;
            break;
        }
        m_files.insert(
            fileKey(3, which == 0 ? QStringLiteral("general.log") : QStringLiteral("audit.log")), m_logs[which]);
        break;
    }
    case 32: // clear the general log: the relay marks where it was cleared
        // Puts the mark on a line of its own. Earlier text is kept, so the log still grows after a
        // clear.
        if (!m_logs[0].isEmpty() && !m_logs[0].endsWith('\n'))
            m_logs[0] += '\n';
        m_logs[0] += "LOG CLEAR MARK\n";
        break;
    case 50:
    case 69: { // the front panel image: fixed sizes, the head's length is not used
        // 20 bytes of head fields and 800 x 480 pixels of 4 bytes make 1536020; request 69 adds 36
        // bytes of states. frame() cannot be used, as this size does not fit its 16-bit length.
        QByteArray image(c == 50 ? 1536020 : 1536056, '\0');
        qToLittleEndian<qint32>(0, image.data());
        qToLittleEndian<quint16>(seq, image.data() + 4);
        qToLittleEndian<qint32>(m_panelWidth, image.data() + 8); // width
        qToLittleEndian<qint32>(m_panelHeight, image.data() + 12); // height
        if (m_panelPixels.isEmpty()) {
            for (int i = 0; i < 16; ++i)
                image[20 + i] = char(0x80 + i);
        } else {
            // Replaces exactly as many bytes as it inserts, so the image keeps its size.
            // setPanelImage has made sure that the pixels fit.
            image.replace(20, m_panelPixels.size(), m_panelPixels);
        }
        if (c == 69)
            image.replace(1536020, m_panelStates.size(), m_panelStates);
        return {image};
    }
    // Opens a transfer: request 54 streams the data and 60 gives its digest. The content is taken
    // now, so a later change to the file does not disturb a transfer under way. A missing file
    // also ends an earlier transfer.
    case 53: { // receive start: the relay serves one of its files
        const QString name = fixedText(request, 8, 128);
        const qint32 folder = rdI32(request, 136);
        const QString key = fileKey(folder, name);
        if (!m_files.contains(key)) {
            putI32(body, 1);
            putI32(body, 0);
            status = 1;
            m_serveValid = false;
            break;
        }
        m_serveData = m_files.value(key);
        m_serveValid = true;
        break;
    }
    case 54: { // receive chunks: streamed back, all with this request's sequence
        QList<QByteArray> frames;
        if (!m_serveValid)
            return frames;
        // A copy, so the damage reaches the chunks but not m_serveData. Request 60 still gives the
        // digest of the true content, and the client must notice the difference.
        QByteArray data = m_serveData;
        if (m_corruptOffset >= 0 && m_corruptOffset < data.size()) {
            data[int(m_corruptOffset)] = char(data.at(int(m_corruptOffset)) ^ 0x5A);
            // Counts transfers that were really damaged; one too short to reach the offset does
            // not use up the count. An offset of -1 switches the damage off.
            if (--m_corruptCount <= 0)
                m_corruptOffset = -1;
        }
        // 3000 bytes go out as chunks of 1400, 1400 and 200. An empty file yields no chunk, so the
        // client hears nothing until it asks for the digest.
        for (int index = 0; index * ChunkSize < data.size(); ++index) {
            QByteArray chunk;
            const QByteArray part = data.mid(index * ChunkSize, ChunkSize);
            putI32(chunk, index);
            putI32(chunk, part.size());
            frames.append(frame(0, seq, chunk + part));
        }
        return frames;
    }
    case 60: { // receive finish: the relay's digest of the file it served
        if (!m_serveValid) {
            status = 1;
            putI32(body, 1);
            putI32(body, 0);
            break;
        }
        // The legacy answer is a bare 64-byte SHA-512. The other form is 68 bytes: a word of 1,
        // the 32-byte BLAKE3 digest and 32 zero bytes.
        if (m_legacyDigest) {
            body = QCryptographicHash::hash(m_serveData, QCryptographicHash::Sha512);
        } else {
            putI32(body, 1);
            body += blake3Digest(m_serveData);
            body += QByteArray(32, '\0');
        }
        // A digest is given once per transfer; asking again needs a new request 53.
        m_serveValid = false;
        break;
    }
    case 61:
        m_sendName = fixedText(request, 8, 128);
        m_sendSize = quint32(rdI32(request, 136));
        // Sized up front and zero-filled, so chunks may come in any order and a lost one leaves
        // zeros for the digest check to find. The size is capped at 64 MiB, so a wild number does
        // not exhaust memory.
        m_sendData = QByteArray(int(qMin<quint32>(m_sendSize, 64u << 20)), '\0');
        break;
    case 62: { // send chunk: no answer
        const quint32 index = quint32(rdI32(request, 8));
        const int n = qBound(0, rdI32(request, 12), ChunkSize);
        // Chunk 2 lands at offset 2800. The 64-bit product cannot overflow for a large index.
        const qint64 offset = qint64(index) * ChunkSize;
        // A chunk that would run past the announced size is dropped whole. There is no answer to
        // say so; the digest at the end has to show it.
        if (offset + n <= m_sendData.size())
            std::memcpy(m_sendData.data() + offset, request.constData() + 16, size_t(n));
        return {};
    }
    case 63: {
        // The client's digest lies at offset 12, after a word that must be 1, and is compared with
        // one taken over the bytes assembled here.
        const bool ok = request.mid(12, 32) == blake3Digest(m_sendData) && rdI32(request, 8) == 1;
        // Stored even if the digest is wrong, so a test can look at what arrived. m_receivedOk
        // says whether it arrived whole.
        m_received.insert(m_sendName, m_sendData);
        m_receivedOk.insert(m_sendName, ok);
        if (!ok) {
            status = 1;
            putI32(body, 1);
            putI32(body, 0);
        }
        break;
    }
    case 64: {
        const QString key = fileKey(rdI32(request, 136), fixedText(request, 8, 128));
        if (!m_files.remove(key)) {
            status = 1;
            putI32(body, 1);
            putI32(body, 0);
        }
        break;
    }
    case 65: {
        const QString ext = fixedText(request, 8, 10);
        const qint32 folder = rdI32(request, 20);
        const QString prefix = QString::number(folder) + QLatin1Char('/');
        QString found;
        for (auto it = m_files.constBegin(); it != m_files.constEnd(); ++it) {
            // The extension comes without its dot: "cid" finds "3/relay.cid". If several files
            // match, the first in the map's order is reported.
            if (it.key().startsWith(prefix) && it.key().endsWith(QLatin1Char('.') + ext)) {
                found = it.key().mid(prefix.size());
                break;
            }
        }
        if (found.isEmpty()) {
            status = 2; // nothing of that kind: the relay's quiet answer
        } else {
            body = found.toUtf8() + '\0';
        }
        break;
    }
    // Requests that apply a file the relay was sent before: without it there is nothing to apply,
    // and a program that skipped the upload would otherwise pass unnoticed.
    case 30: // apply the IEC 103 GI file
    case 34: // apply the IEC 101/104 GI file
    case 37: // apply the Modbus register list
    case 26: // set up the measurement recorder from measrec.cfg
    case 23: // apply the IEC 61850 CID file
    case 33: { // set DNP3 configuration
        const QString name = fixedText(request, 8, 128);
        // A file that arrived with a wrong digest counts as missing here. Received files are known
        // by name alone, without a folder.
        if (!m_received.contains(name) || !m_receivedOk.value(name)) {
            status = 1;
            body = QByteArray("No such file") + '\0';
        }
        break;
    }
    case 13: { // set up the mimic: only from a file the relay has received whole
        const QString name = fixedText(request, 8, 128);
        if (!m_received.contains(name) || !m_receivedOk.value(name)) {
            status = 1;
            putI32(body, 1);
            putI32(body, 0);
        }
        break;
    }
    // Writing to the relay: a named values file sent before, and the clock.
    case 7: // write settings
        status = applyValuesFile(fixedText(request, 8, 128), &body);
        break;
    case 16: // sync time: whole seconds and milliseconds
        m_syncSecs = quint32(rdI32(request, 8));
        m_syncMsecs = quint32(rdI32(request, 12));
        ++m_syncCount;
        break;
    case 41: // the accessory: connect
        m_accessoryConnected = true;
        break;
    case 42: { // the accessory: one value; the number asked is the request's second word
        // The first word, at offset 8, is not looked at.
        const quint32 id = quint32(rdI32(request, 12));
        if (!m_accessoryConnected || !m_accessoryValues.contains(id)) {
            // An error answer carries a word before its text: the text starts at body offset 4.
            status = 1;
            putI32(body, 0);
            body += QByteArray("no such value") + '\0';
            break;
        }
        putI32(body, qint32(m_accessoryValues.value(id)));
        break;
    }
    case 43: // the accessory: a new value
        if (!m_accessoryConnected) {
            status = 1;
            break;
        }
        // A value's write command is its read command less 0x80 (write 0x403, read 0x483): the
        // value is held where the read finds it.
        m_accessoryValues.insert(quint32(rdI32(request, 12)) + AccessoryReadOffset, quint32(rdI32(request, 16)));
        break;
    // Any other code up to 71 succeeds with an empty body. Key presses, code 51, end here as well
    // and are read back from the request log by keyCodes.
    default:
        break;
    }
    return {frame(status, seq, body)};
}

// Loads into a fresh database without the mutex, so the serving thread is not blocked by file
// reading. If that fails, the parameters in use stay. Success replaces all values by the file's
// defaults but keeps the write protection.
bool SimRelay::loadParameters(const QString &parametersPath)
{
    auto db = std::make_unique<ParamDatabase>();
    if (db->loadParameterFile(parametersPath) != 0) {
        QMutexLocker lock(&m_mutex);
        m_error = db->lastError();
        return false;
    }
    QMutexLocker lock(&m_mutex);
    m_values.clear();
    // Handles start at 1 because 0 stands for an unknown name. Numbers without a descriptor are
    // skipped, so being in m_values is what makes a handle known to the read and write requests.
    for (quint32 h = 1; h <= db->highestHandle(); ++h) {
        const db_param_desc_t *desc = nullptr;
        if (db->descriptor(h, desc) == 0 && desc)
            m_values.insert(h, desc->defaultValue.u);
    }
    // Read before the move, which leaves db empty.
    m_crc = db->crc();
    m_db = std::move(db);
    return true;
}

quint32 SimRelay::value(quint32 handle) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(handle);
}

// Sets the value directly, past write protection and without the effects of valueWritten. A handle
// not known before becomes readable this way.
void SimRelay::setValue(quint32 handle, quint32 raw)
{
    QMutexLocker lock(&m_mutex);
    m_values[handle] = raw;
}

// Does nothing for an unknown name or before loadParameters.
void SimRelay::setValueText(const QString &name, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    const quint32 h = m_db ? m_db->handleByName(name) : 0;
    if (h)
        m_values[h] = m_db->parseValue(h, text);
}

QString SimRelay::valueText(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    const quint32 h = m_db ? m_db->handleByName(name) : 0;
    return h ? m_db->formatRawValue(h, m_values.value(h)) : QString();
}

// Spreads a text over numbered parameters of four characters each, escaping spaces and padding
// with NULs. "AB C" in two words gives AB\20C for the first and \00\00\00\00 for the second. Text
// beyond 4 x words characters is left out.
void SimRelay::setTextWords(const QString &stem, const QString &text, int words)
{
    for (int k = 1; k <= words; ++k) {
        QString word;
        for (int i = 4 * (k - 1); i < 4 * k; ++i)
            word += i < text.size() ? (text.at(i) == QLatin1Char(' ') ? QStringLiteral("\\20") : QString(text.at(i)))
                                    : QStringLiteral("\\00");
        // Locks by itself, once per word, so this method must not hold the mutex.
        setValueText(stem + QString::number(k), word);
    }
}

// A write request for the handle then gets result 6, while a values file skips it silently.
// setValue and setValueText are not affected.
void SimRelay::setWriteProtected(quint32 handle, bool on)
{
    QMutexLocker lock(&m_mutex);
    m_protected[handle] = on;
}

void SimRelay::setCrc(qint32 crc)
{
    QMutexLocker lock(&m_mutex);
    m_crc = crc;
}

void SimRelay::setUacLevel(qint32 level)
{
    QMutexLocker lock(&m_mutex);
    m_uacLevel = level;
}

qint32 SimRelay::uacLevel() const
{
    QMutexLocker lock(&m_mutex);
    return m_uacLevel;
}

void SimRelay::setUacPassword(int level, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    m_uacPasswords.insert(level, password);
}

void SimRelay::setTextLoginRefused(bool refused)
{
    QMutexLocker lock(&m_mutex);
    m_textLoginRefused = refused;
}

void SimRelay::setBanner(const QByteArray &latin1)
{
    QMutexLocker lock(&m_mutex);
    m_banner = latin1;
    m_hasBanner = true;
}

void SimRelay::clearBanner()
{
    QMutexLocker lock(&m_mutex);
    m_banner.clear();
    m_hasBanner = false;
}

QByteArray SimRelay::banner() const
{
    QMutexLocker lock(&m_mutex);
    return m_banner;
}

// Applies from the next request on. The first word also decides how wide the handles in requests
// are read, so client and test must agree on it.
void SimRelay::setCapabilities(const QVector<qint32> &words)
{
    QMutexLocker lock(&m_mutex);
    m_capabilities = words;
}

// Refuses a null image or one larger than 800 x 480, whose pixels would not fit the fixed answer,
// and keeps the previous picture then.
bool SimRelay::setPanelImage(const QImage &image)
{
    if (image.isNull() || image.width() > 800 || image.height() > 480)
        return false;
    // ARGB32 rows are whole 32-bit words: no padding between them.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray pixels;
    pixels.reserve(argb.width() * argb.height() * 4);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            char word[4];
            // Fixes the byte order in the answer to blue, green, red, alpha, whatever the
            // machine's own order is.
            qToLittleEndian<quint32>(row[x], word);
            pixels.append(word, 4);
        }
    }
    QMutexLocker lock(&m_mutex);
    m_panelWidth = argb.width();
    m_panelHeight = argb.height();
    m_panelPixels = pixels;
    return true;
}

// Changes just the announced size, not the pixels, so a test can present dimensions that do not
// match the picture. A later setPanelImage overwrites it.
void SimRelay::setPanelRawSize(qint32 width, qint32 height)
{
    QMutexLocker lock(&m_mutex);
    m_panelWidth = width;
    m_panelHeight = height;
}

void SimRelay::setPanelStates(const QByteArray &states)
{
    QMutexLocker lock(&m_mutex);
    // 36 bytes is the space that request 69 has after the pixels.
    m_panelStates = states.left(36);
}

// Recovered from the logged requests of code 51, in the order they came, so clearRequests forgets
// the keys too.
QList<quint32> SimRelay::keyCodes() const
{
    QList<quint32> codes;
    for (const QByteArray &request : requests(51)) {
        if (request.size() >= 16)
            codes << quint32(rdI32(request, 12));
    }
    return codes;
}

void SimRelay::setEvents(const QList<Event> &events)
{
    QMutexLocker lock(&m_mutex);
    m_events = events;
}

// Stores a value a client wrote and carries out what the write triggers: two parameters delete
// records. The caller holds the mutex. Values set by a test or by a values file do not pass
// through here and delete nothing.
void SimRelay::valueWritten(quint32 handle, quint32 raw)
{
    m_values[handle] = raw;
    if (!m_db)
        return;
    // Any nonzero value removes the oldest record, the first in the list.
    if (handle == m_db->handleByName(QStringLiteral("DR_CLEAR_DR_OLD")) && raw != 0 && !m_records.isEmpty()) {
        m_records.removeFirst();
    } else if (handle == m_db->handleByName(QStringLiteral("DR_CLEAR_DR_IDX"))) {
        for (int i = 0; i < m_records.size(); ++i) {
            // Here the written value is itself the index of the record to remove; a number that
            // matches none changes nothing.
            if (quint32(m_records.at(i).index) == raw) {
                m_records.removeAt(i);
                break;
            }
        }
    }
}

// Returns the index by which clients ask for the record. Indexes count on and are not reused after
// a deletion.
int SimRelay::addRecord(const QString &name, const QByteArray &zip)
{
    QMutexLocker lock(&m_mutex);
    m_records.append(Record {m_nextRecordIndex, name, zip});
    return m_nextRecordIndex++;
}

QStringList SimRelay::recordNames() const
{
    QMutexLocker lock(&m_mutex);
    QStringList names;
    for (const Record &r : m_records)
        names.append(r.name);
    return names;
}

void SimRelay::setLog(int which, const QByteArray &content)
{
    QMutexLocker lock(&m_mutex);
    if (which == 0 || which == 1)
        m_logs[which] = content;
}

void SimRelay::setFile(qint32 folder, const QString &name, const QByteArray &content)
{
    QMutexLocker lock(&m_mutex);
    m_files.insert(fileKey(folder, name), content);
}

QByteArray SimRelay::file(qint32 folder, const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_files.value(fileKey(folder, name));
}

// Tells a missing file from an empty one, which file() cannot.
bool SimRelay::hasFile(qint32 folder, const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_files.contains(fileKey(folder, name));
}

// What a client sent, whether or not its digest matched; receivedDigestOk tells which.
QByteArray SimRelay::receivedFile(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_received.value(name);
}

bool SimRelay::receivedDigestOk(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_receivedOk.value(name);
}

void SimRelay::corruptNextServedFile(qint64 offset)
{
    corruptServedFiles(1, offset);
}

// Damages the byte at this offset in the next count transfers that reach it; a count of 0 or less
// cancels.
void SimRelay::corruptServedFiles(int count, qint64 offset)
{
    QMutexLocker lock(&m_mutex);
    m_corruptCount = count;
    m_corruptOffset = count > 0 ? offset : -1;
}

void SimRelay::setPackage(const QByteArray &content, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_package = content;
    m_packageName = name;
}

void SimRelay::setPackageRefused(bool refused)
{
    QMutexLocker lock(&m_mutex);
    m_packageRefused = refused;
}

void SimRelay::setDefaultCid(const QByteArray &content, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_defaultCid = content;
    m_defaultCidName = name;
}

void SimRelay::setLegacyDigest(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_legacyDigest = on;
}

// Replies queue up per request code and are used in the order they were added. A count of 0 or
// less makes the reply permanent.
void SimRelay::scriptReply(qint32 code, const Reply &reply, int times)
{
    QMutexLocker lock(&m_mutex);
    m_scripts[code].append(ScriptEntry {reply, times});
}

// Requests of this code are logged but wait for releaseAnswers. Holding is not counted: one
// release ends it, however often it was asked for.
void SimRelay::holdAnswers(qint32 code)
{
    QMutexLocker lock(&m_mutex);
    m_heldAnswers.insert(code);
}

void SimRelay::releaseAnswers(qint32 code)
{
    QMutexLocker lock(&m_mutex);
    m_heldAnswers.remove(code);
}

void SimRelay::setAnswerDelay(qint32 code, int ms)
{
    QMutexLocker lock(&m_mutex);
    if (ms > 0)
        m_answerDelays[code] = ms;
    else
        m_answerDelays.remove(code);
}

// Replaces an earlier handler for the code; an empty one gives the code back to builtIn. It runs
// on the relay's thread without the mutex held, so it may call this object's locking methods, but
// what it shares with the test needs its own protection.
void SimRelay::setHandler(qint32 code, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_handlers[code] = std::move(handler);
}

// Held answers, delays and hostility are not touched.
void SimRelay::clearScripts()
{
    QMutexLocker lock(&m_mutex);
    m_scripts.clear();
    m_handlers.clear();
}

QList<QByteArray> SimRelay::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<QByteArray> SimRelay::requests(qint32 c) const
{
    QMutexLocker lock(&m_mutex);
    QList<QByteArray> out;
    for (const QByteArray &r : m_requests) {
        if (code(r) == c)
            out.append(r);
    }
    return out;
}

void SimRelay::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// Returns at once if such a request is already in the log, so call clearRequests before the action
// whose request is awaited.
bool SimRelay::waitForRequest(qint32 c, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!requests(c).isEmpty())
            return true;
        QThread::msleep(5);
    }
    // One last look, for a request that arrived during the final sleep.
    return !requests(c).isEmpty();
}

// ---- Writing to the relay ----

namespace {
// A values-file text as bytes: "\XX" is the byte XX ("\20" a space, "\00" an empty position).
QByteArray valueBytes(const QByteArray &text)
{
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        bool ok = false;
        // Only a backslash with two hex digits after it counts as an escape: "A\20B" becomes "A
        // B". Anything else, such as a backslash at the end, is copied as it stands.
        const int byte = i + 2 < text.size() && text.at(i) == '\\' ? text.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            out.append(char(byte));
            i += 2;
        } else {
            out.append(text.at(i));
        }
    }
    return out;
}
} // namespace

// Applies lines of the form "name value" from a file the client sent before. Lines it cannot use
// are skipped without an error, so status 0 means that the file was processed, not that each line
// took effect.
qint32 SimRelay::applyValuesFile(const QString &name, QByteArray *reason)
{
    // Called with the mutex held.
    if (!m_received.contains(name) || !m_db) {
        *reason = "No such file";
        return 1;
    }
    const QList<QByteArray> lines = m_received.value(name).split('\n');
    for (QByteArray line : lines) {
        // Files with CRLF line ends leave a carriage return here, which would otherwise become
        // part of the value.
        while (line.endsWith('\r'))
            line.chop(1);
        const int space = line.indexOf(' ');
        // Skips empty lines, lines without a space and lines that begin with one. Only the first
        // space separates, so a value may contain more.
        if (space <= 0)
            continue;
        const quint32 h = m_db->handleByName(QString::fromLatin1(line.left(space)));
        if (h == 0 || m_protected.value(h) || !m_values.contains(h))
            continue;
        bool ok = false;
        const quint32 raw = m_db->parseValue(h, QString::fromLatin1(valueBytes(line.mid(space + 1))), &ok);
        if (ok)
            m_values[h] = raw;
    }
    // Counts files applied, not parameters changed.
    ++m_settingsWrites;
    return 0;
}

int SimRelay::settingsWrites() const
{
    QMutexLocker lock(&m_mutex);
    return m_settingsWrites;
}

// Returns how many times a client set the clock and hands out the latest time. Check the count
// first: at 0 the two times come from no client.
int SimRelay::syncTime(quint32 *secs, quint32 *msecs) const
{
    QMutexLocker lock(&m_mutex);
    *secs = m_syncSecs;
    *msecs = m_syncMsecs;
    return m_syncCount;
}

// Takes the number under which a client reads the value. A client's write arrives under a number
// lower by AccessoryReadOffset and is stored under the read number, so accessoryValue needs that
// one too.
void SimRelay::setAccessoryValue(quint32 id, quint32 value)
{
    QMutexLocker lock(&m_mutex);
    m_accessoryValues.insert(id, value);
}

quint32 SimRelay::accessoryValue(quint32 id) const
{
    QMutexLocker lock(&m_mutex);
    return m_accessoryValues.value(id);
}

bool SimRelay::accessoryConnected() const
{
    QMutexLocker lock(&m_mutex);
    return m_accessoryConnected;
}
