/*
 * Runs a listener on a loopback port picked by the kernel and relays bytes between each accepted
 * client and the target port. start() opens the listener and launches the thread, run() accepts,
 * and serve() holds that thread until the connection ends, so further clients wait in the listen
 * backlog. The test steers it from its own thread through atomics, which serve() reads again on
 * each pass of its loop. The byte counters run on across connections, so stall and cut points are
 * stored as absolute counts.
 */
#include "linkproxy.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int BufferSize = 4096;
// Bounds each poll and each stalled sleep, so a quit, reset or new setting is noticed within about
// 10 ms.
constexpr int TickMs = 10;

void setSmallBuffers(int fd)
{
    const int size = BufferSize;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
}

void resetSocket(int fd)
{
    // Lingering on with a zero timeout makes close() drop unsent data and send a reset instead of
    // an orderly end.
    linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    close(fd);
}

bool sendAll(int fd, const char *data, qint64 len)
{
    while (len > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would end
        // the test process.
        const ssize_t n = send(fd, data, size_t(len), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        len -= n;
    }
    return true;
}
} // namespace

LinkProxy::~LinkProxy()
{
    stop();
}

bool LinkProxy::start(quint16 targetPort)
{
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier run
    // is joined first.
    stop();
    m_target = targetPort;
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return false;
    const int one = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setSmallBuffers(m_listen); // inherited by the accepted sockets
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Port 0 lets the kernel choose a free port, and getsockname() reads it back for port().
    if (bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(m_listen, 4) != 0
        || getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        close(m_listen);
        m_listen = -1;
        return false;
    }
    m_port = ntohs(addr.sin_port);
    m_quit = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void LinkProxy::stop()
{
    m_quit = true;
    // The thread polls the listener, so it must have finished before the descriptor is closed.
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        close(m_listen);
    m_listen = -1;
}

void LinkProxy::cutAfter(Direction direction, qint64 bytes, bool reset)
{
    // The cut point counts from now: with 500 bytes forwarded, `bytes` 200 stores 700.
    m_cutReset = reset;
    (direction == Up ? m_cutUp : m_cutDown) = bytes < 0 ? -1 : forwarded(direction) + bytes;
}

void LinkProxy::run()
{
    while (!m_quit) {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, TickMs) <= 0)
            continue;
        const int client = accept(m_listen, nullptr, nullptr);
        if (client < 0)
            continue;
        if (m_refuse) {
            close(client);
            continue;
        }
        ++m_connections;
        serve(client);
    }
}

void LinkProxy::serve(int client)
{
    const int relay = socket(AF_INET, SOCK_STREAM, 0);
    setSmallBuffers(relay);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(m_target);
    if (relay < 0 || ::connect(relay, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        if (relay >= 0)
            close(relay);
        resetSocket(client);
        return;
    }
    const int one = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(relay, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_resetNow = false;
    double budget = 0;
    auto last = std::chrono::steady_clock::now();
    char buffer[BufferSize];
    std::vector<char> held; // taken from the program, not yet passed on (setHold)
    // Forwards what `from` has, within `limit` bytes; false when the connection ends.
    const auto pass = [&](int from, int to, qint64 limit, std::atomic<qint64> &count, std::atomic<qint64> &cut) {
        if (cut >= 0)
            limit = qMin(limit, cut - count);
        // Nothing may be read now; the connection lives on unless the cut point is reached.
        if (limit <= 0)
            return cut < 0 || count < cut;
        const ssize_t n = recv(from, buffer, size_t(qMin<qint64>(limit, BufferSize)), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false;
        if (n < 0)
            return true;
        if (!sendAll(to, buffer, n))
            return false;
        count += n;
        return cut < 0 || count < cut;
    };
    while (!m_quit) {
        if (m_resetNow) {
            m_resetNow = false;
            resetSocket(client);
            resetSocket(relay);
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - last).count();
        // Updated before the stall check, so time spent stalled earns no sending budget.
        last = now;
        if (m_stallAt >= 0 && m_up >= m_stallAt) {
            // Cleared so that the stall happens once and setStalled(false) really releases the
            // link.
            m_stallAt = -1;
            m_stalled = true;
        }
        if (m_stalled) {
            usleep(TickMs * 1000);
            continue;
        }
        qint64 upLimit = BufferSize;
        if (m_rate > 0) {
            // At 1000 bytes per second a 10 ms pass adds 10 bytes. Fractions carry over to later
            // passes, and the cap keeps an idle spell from ending in a burst above 4096 bytes.
            budget = qMin(budget + seconds * m_rate, double(BufferSize));
            upLimit = qint64(budget);
        }
        // Trims the read so that the stall falls on the exact byte.
        if (m_stallAt >= 0)
            upLimit = qMin(upLimit, m_stallAt - m_up);
        const qint64 hold = m_hold;
        const qint64 room = hold - qint64(held.size());
        // Without a hold, a spent budget stops the reading, so the client's bytes back up in its
        // socket. With one, only free room counts: hold 10000 with 9000 held leaves 1000.
        const bool takeUp = hold > 0 ? room > 0 : upLimit > 0;
        pollfd p[2] = {{client, short(takeUp ? POLLIN : 0), 0}, {relay, POLLIN, 0}};
        poll(p, 2, TickMs);
        const qint64 before = m_up;
        bool alive = true;
        if (hold > 0) {
            // The link's own buffer takes what the program sends while it has room, and passes it on
            // at the link's rate.
            if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = recv(client, buffer, size_t(qMin<qint64>(room, BufferSize)), MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                    alive = false;
                else if (n > 0)
                    held.insert(held.end(), buffer, buffer + n);
            }
            qint64 n = qMin<qint64>(upLimit, qint64(held.size()));
            if (m_cutUp >= 0)
                n = qMin(n, m_cutUp - m_up);
            if (alive && n > 0) {
                alive = sendAll(relay, held.data(), n);
                held.erase(held.begin(), held.begin() + n);
                m_up += n;
            }
            if (m_cutUp >= 0 && m_up >= m_cutUp)
                alive = false;
        } else if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            alive = pass(client, relay, upLimit, m_up, m_cutUp);
        }
        // Both branches above advance m_up, so the difference is what this pass sent.
        budget -= double(m_up - before);
        if (alive && (p[1].revents & (POLLIN | POLLHUP | POLLERR)))
            alive = pass(relay, client, BufferSize, m_down, m_cutDown);
        if (!alive)
            break;
    }
    // Worked out before the cut points are cleared, which keeps them from ending the next
    // connection too.
    const bool cut = (m_cutUp >= 0 && m_up >= m_cutUp) || (m_cutDown >= 0 && m_down >= m_cutDown);
    m_cutUp = -1;
    m_cutDown = -1;
    if (cut && m_cutReset) {
        resetSocket(client);
        resetSocket(relay);
        return;
    }
    close(client);
    close(relay);
}
