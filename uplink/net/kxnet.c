/* Socket layer on POSIX sockets. Every socket is non-blocking; waits go through poll. */
#include "kxnet.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "kxerror.h"

static int family_to_af(int family)
{
    if (family == 4)
        return AF_INET;
    if (family == 6)
        return AF_INET6;
    return -1;
}

/* Negating INT_MIN overflows an int, so it maps to INT_MAX. The result is therefore zero or more,
   and callers may negate it again to ask net_poll for its single-poll mode. */
static int abs_ms(int ms)
{
    if (ms == INT_MIN)
        return INT_MAX;
    return ms < 0 ? -ms : ms;
}

/* Builds a socket address from the layer's address layout; 0 for a bad family or port. */
static socklen_t make_sockaddr(int family, const void *addr, int port, struct sockaddr_storage *ss)
{
    memset(ss, 0, sizeof(*ss));
    if (port < 0 || port > 65535)
        return 0;
    if (family == 4) {
        struct sockaddr_in *sin = (struct sockaddr_in *)ss;
        uint32_t host = 0;
        /* A null address leaves host at 0, which is the IPv4 any-address. net_socket relies on
           this when it binds. */
        if (addr)
            memcpy(&host, addr, 4);
        sin->sin_family = AF_INET;
        sin->sin_port = htons((uint16_t)port);
        sin->sin_addr.s_addr = htonl(host);
        return sizeof(*sin);
    }
    if (family == 6) {
        struct sockaddr_in6 *sin6 = (struct sockaddr_in6 *)ss;
        sin6->sin6_family = AF_INET6;
        sin6->sin6_port = htons((uint16_t)port);
        if (addr)
            memcpy(&sin6->sin6_addr, addr, 16);
        else
            sin6->sin6_addr = in6addr_any;
        return sizeof(*sin6);
    }
    return 0;
}

/* 0, or -1 when the address is neither IPv4 nor IPv6. */
static int from_sockaddr(const struct sockaddr_storage *ss, net_addr *out)
{
    /* The result is built in a zeroed local and copied out only on success, so a failure leaves
       the caller's record untouched and an IPv4 address has zeros in its last 12 bytes. A null out
       just tests the family. */
    net_addr a;
    memset(&a, 0, sizeof(a));
    if (ss->ss_family == AF_INET) {
        const struct sockaddr_in *sin = (const struct sockaddr_in *)ss;
        uint32_t host = ntohl(sin->sin_addr.s_addr);
        a.family = 4;
        memcpy(a.addr, &host, 4);
        a.port = ntohs(sin->sin_port);
    } else if (ss->ss_family == AF_INET6) {
        const struct sockaddr_in6 *sin6 = (const struct sockaddr_in6 *)ss;
        a.family = 6;
        memcpy(a.addr, &sin6->sin6_addr, 16);
        a.port = ntohs(sin6->sin6_port);
    } else {
        return -1;
    }
    if (out)
        *out = a;
    return 0;
}

/* Errors after which nothing was moved and the same call may be tried again. A signal and a
   shortage of buffer space count here too, so senders and receivers report them as no progress and
   not as a broken connection. */
static int would_block(int err)
{
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR || err == ENOBUFS;
}

int net_init(void)
{
    return 0;
}

int net_deinit(void)
{
    /* Nothing is counted here: the first clean-up already finds nothing left. */
    return -1;
}

int net_parse_ip(int family, void *addr, const char *text)
{
    if (!addr || !text)
        return 0;
    if (family == 4) {
        struct in_addr in;
        if (inet_pton(AF_INET, text, &in) != 1)
            return 0;
        uint32_t host = ntohl(in.s_addr);
        memcpy(addr, &host, 4);
        return 1;
    }
    if (family == 6) {
        struct in6_addr in6;
        if (inet_pton(AF_INET6, text, &in6) != 1)
            return 0;
        memcpy(addr, &in6, 16);
        return 1;
    }
    return 0;
}

int net_format_ip(int family, const void *addr, char *text, size_t size)
{
    if (!addr || !text || size == 0)
        return 0;
    if (family == 4) {
        uint32_t host;
        struct in_addr in;
        memcpy(&host, addr, 4);
        in.s_addr = htonl(host);
        /* The size is capped before the cast because socklen_t can be narrower than size_t, and a
           huge size could wrap to a small one. inet_ntop fails when the text does not fit, so the
           result is 0 and not a cut address; 16 bytes hold the longest IPv4 text and 46 the
           longest IPv6 text. */
        return inet_ntop(AF_INET, &in, text, (socklen_t)(size > 0x7fffffff ? 0x7fffffff : size)) ? 1 : 0;
    }
    if (family == 6)
        return inet_ntop(AF_INET6, addr, text, (socklen_t)(size > 0x7fffffff ? 0x7fffffff : size)) ? 1 : 0;
    return 0;
}

/* getaddrinfo is synchronous and has no time-out argument here, so this call can hold its thread
   while a name server answers, unlike the socket calls of this layer. addr is written only when an
   answer is found. */
int net_resolve(int family, void *addr, const char *host)
{
    int af = family_to_af(family);
    if (af < 0 || !addr || !host)
        return 0;
    struct addrinfo hints, *res = NULL;
    memset(&hints, 0, sizeof(hints));
    hints.ai_family = af;
    /* Without a socket type the list may repeat each address for stream, datagram and raw sockets.
       Only the address is taken from the answer, so it serves UDP as well. */
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host, NULL, &hints, &res) != 0 || !res)
        return 0;
    int ok = 0;
    for (struct addrinfo *ai = res; ai && !ok; ai = ai->ai_next) {
        if (ai->ai_family != af || !ai->ai_addr)
            continue;
        struct sockaddr_storage ss;
        net_addr a;
        memset(&ss, 0, sizeof(ss));
        /* The copy is bounded by both lengths and gives from_sockaddr a full, zero-padded
           sockaddr_storage to read. */
        memcpy(&ss, ai->ai_addr, ai->ai_addrlen < sizeof(ss) ? ai->ai_addrlen : sizeof(ss));
        if (from_sockaddr(&ss, &a) == 0) {
            memcpy(addr, a.addr, family == 4 ? 4 : 16);
            ok = 1;
        }
    }
    freeaddrinfo(res);
    return ok;
}

/* close may set errno itself. Saving it keeps the reason of the bind, listen or connect failure
   for the caller, who sees only -1 as the result. */
static void close_keep_errno(int fd)
{
    int err = errno;
    close(fd);
    errno = err;
}

int net_socket(int family, int type, int port)
{
    int af = family_to_af(family);
    struct sockaddr_storage ss;
    socklen_t len;
    int fd, one = 1;

    if (af < 0 || (type != NET_TCP && type != NET_UDP)) {
        errno = EINVAL;
        return -1;
    }
    len = make_sockaddr(family, NULL, port, &ss);
    if (len == 0) {
        errno = EINVAL;
        return -1;
    }
    /* SOCK_CLOEXEC keeps the descriptor from passing to programs started with exec. Asking for it
       in the socket call leaves no moment in which another thread could fork and exec before the
       flag is set. */
    fd = socket(
        af, (type == NET_TCP ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, type == NET_TCP ? IPPROTO_TCP : IPPROTO_UDP);
    if (fd < 0)
        return -1;
    /* An IPv6 socket serves IPv6 only, so a caller is always of the socket's family. */
    if (af == AF_INET6)
        (void)setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof(one));
    (void)setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one));
    /* A restarted server may take its port back while old connections linger in TIME_WAIT;
     * on Linux this never lets two sockets listen on one port. */
    if (type == NET_TCP && port != 0)
        (void)setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    /* The IPv6-only and address reuse options must be set by now, since they decide which
       addresses and ports bind accepts. */
    if (bind(fd, (struct sockaddr *)&ss, len) != 0) {
        close_keep_errno(fd);
        return -1;
    }
    /* The mode is switched before the handle is given out, because the callers in this layer count
       on calls that return at once. */
    if (net_set_blocking(fd, 0) != 0) {
        close_keep_errno(fd);
        return -1;
    }
    return fd;
}

int net_set_blocking(int handle, int blocking)
{
    int fl = fcntl(handle, F_GETFL);
    if (fl < 0)
        return NET_RESULT_SOCKET_ERROR;
    /* The flags are read first and only O_NONBLOCK is changed, so other status flags on the
       descriptor survive. */
    fl = blocking ? (fl & ~O_NONBLOCK) : (fl | O_NONBLOCK);
    if (fcntl(handle, F_SETFL, fl) != 0)
        return NET_RESULT_SOCKET_ERROR;
    return 0;
}

int net_tcp_server(int family, int port, int backlog)
{
    int fd = net_socket(family, NET_TCP, port);
    if (fd < 0)
        return -1;
    if (backlog <= 0)
        backlog = 5;
    if (listen(fd, backlog) != 0) {
        close_keep_errno(fd);
        return -1;
    }
    return fd;
}

int net_tcp_connect(int family, const void *addr, int port)
{
    struct sockaddr_storage ss;
    socklen_t len;
    int fd;

    if (!addr) {
        errno = EINVAL;
        return -1;
    }
    len = make_sockaddr(family, addr, port, &ss);
    if (len == 0) {
        errno = EINVAL;
        return -1;
    }
    /* net_socket binds to port 0, which lets the system pick the local port. From here on the
       descriptor belongs to this function until it is returned, so a failed connect must close it. */
    fd = net_socket(family, NET_TCP, 0);
    if (fd < 0)
        return -1;
    /* A non-blocking connect normally ends with EINPROGRESS, and one interrupted by a signal goes
       on in the background. The handle is returned in these cases and net_connect_check later
       tells how the attempt ended. */
    if (connect(fd, (struct sockaddr *)&ss, len) != 0 && errno != EINPROGRESS && errno != EAGAIN && errno != EINTR) {
        close_keep_errno(fd);
        return -1;
    }
    return fd;
}

int net_poll(struct pollfd *fds, unsigned int count, int ms)
{
    uint32_t start = timer_ms();
    int wait = abs_ms(ms);
    int r;

    for (;;) {
        r = poll(fds, (nfds_t)count, wait);
        if (r >= 0 || errno != EINTR)
            break;
        /* A signal is no reason to end the wait early. */
        uint32_t el = timer_ms_since(start);
        if (el >= (uint32_t)abs_ms(ms)) {
            r = 0;
            break;
        }
        /* The new wait is the full budget less the time since the start, not since the last
           signal. With 500 ms asked and signals at 100 and 250 ms, the waits are 500, 400 and 250,
           so repeated signals cannot stretch the total. */
        wait = abs_ms(ms) - (int)el;
    }
    if (r < 0)
        return NET_RESULT_POLL_FAILED;
    if (r == 0)
        return 0;
    /* poll reports an invalid descriptor as a ready record. Without this check callers would take
       a closed handle for one that can be read or written. */
    for (unsigned int i = 0; i < count; ++i)
        if (fds[i].revents & POLLNVAL)
            return NET_RESULT_POLL_FAILED;
    if (ms <= 0)
        return 1;
    uint32_t el = timer_ms_since(start);
    if (el >= (uint32_t)ms)
        return 1;
    int left = ms - (int)el;
    /* The time left lets a caller pass it on as the budget of its next wait: 500 ms asked and
       ready after 120 gives 380. It is at least 1, because 0 means that nothing got ready. */
    return left > 0 ? left : 1;
}

int net_wait(int handle, int direction, int ms)
{
    struct pollfd p;
    /* poll skips records with a negative descriptor, so a closed handle would sit out the whole
       time and look like a time-out. */
    if (handle < 0)
        return NET_RESULT_POLL_FAILED;
    p.fd = handle;
    p.events = 0;
    p.revents = 0;
    if (direction & NET_RD)
        p.events |= POLLIN | POLLPRI;
    if (direction & NET_WR)
        p.events |= POLLOUT;
    /* poll also reports errors and hang-ups that were not asked for. These count as ready here,
       and the send or receive that follows brings out the actual error. */
    return net_poll(&p, 1, ms);
}

int net_connect_check(int handle, int ms)
{
    int err = 0;
    socklen_t len = sizeof(err);
    struct sockaddr_storage ss;
    socklen_t sslen = sizeof(ss);

    /* A finished connect, good or bad, makes the socket writable. The negated time selects a
       single poll, so the result is 1, 0 or an error and not a remaining time. */
    int w = net_wait(handle, NET_WR, -abs_ms(ms));
    if (w == 0)
        return NET_RESULT_AGAIN;
    if (w < 0)
        return NET_RESULT_ERROR;
    /* SO_ERROR holds the outcome of the background connect, and reading it clears it. A second
       call can no longer see the same reason, so the caller must act on the first answer. */
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        err = errno;
    if (err != 0)
        errno = err;
    switch (err) {
    case ENETUNREACH:
    case EHOSTUNREACH:
        return NET_RESULT_UNREACHABLE;
    case ENOBUFS:
    case EISCONN:
        return NET_RESULT_ERROR;
    case ETIMEDOUT:
        return NET_RESULT_TIMEOUT;
    case ECONNREFUSED:
        return NET_RESULT_REFUSED;
    default:
        break;
    }
    /* No pending error does not yet prove a connection; having a peer does. This also catches
       error numbers that the switch has no case for. */
    if (getpeername(handle, (struct sockaddr *)&ss, &sslen) != 0)
        return NET_RESULT_ERROR;
    return 0;
}

int net_accept(int handle, int ms, net_addr *addr)
{
    struct sockaddr_storage ss;
    socklen_t len = sizeof(ss);
    net_addr a;
    int fd;

    /* The negated time makes this one poll. With ms 0 the poll is skipped and accept4 itself finds
       out whether a caller is there. */
    if (ms != 0 && net_wait(handle, NET_RD, -abs_ms(ms)) <= 0)
        return -1;
    memset(&ss, 0, sizeof(ss));
    /* On Linux an accepted socket does not inherit the non-blocking mode of the listener, so both
       flags are asked for again. */
    fd = accept4(handle, (struct sockaddr *)&ss, &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return -1;
    /* The caller gets no handle on this path, so the new connection must be closed here or its
       descriptor would leak. */
    if (from_sockaddr(&ss, &a) != 0) {
        close(fd);
        errno = EAFNOSUPPORT;
        return -1;
    }
    if (addr)
        *addr = a;
    return fd;
}

int net_shutdown(int handle, int how)
{
    int h;
    /* Bits other than the two directions are masked off, so they cannot change which case is
       chosen. */
    switch (how & (NET_RD | NET_WR)) {
    case 0:
        return 0;
    case NET_RD:
        h = SHUT_RD;
        break;
    case NET_WR:
        h = SHUT_WR;
        break;
    default:
        h = SHUT_RDWR;
        break;
    }
    return shutdown(handle, h) == 0 ? 0 : NET_RESULT_ERROR;
}

static int drain_benign(int err)
{
    return err == ENOTCONN || err == ECONNABORTED || err == ECONNRESET;
}

/* The handle stays open and net_close is still needed. Closing a TCP socket with unread data can
   make the system reset the connection, which may cost the peer the last bytes sent to it;
   emptying the receive side first makes that less likely. */
int net_drain(int handle)
{
    uint8_t scratch[4096];

    if (shutdown(handle, SHUT_WR) != 0) {
        if (errno == ENOTSOCK || errno == EBADF)
            return NET_RESULT_SOCKET_ERROR;
        if (!drain_benign(errno))
            return NET_RESULT_ERROR;
    }
    /* The count bounds the work at 100 reads of up to 4096 bytes, 409600 in all, so a peer that
       keeps sending cannot hold the caller here. The loop ends early at end of stream or when
       nothing is waiting. It needs a non-blocking handle, as recv would otherwise wait for data. */
    for (int i = 0; i < 100; ++i) {
        ssize_t r = recv(handle, scratch, sizeof(scratch), 0);
        if (r > 0)
            continue;
        if (r < 0 && !would_block(errno) && !drain_benign(errno))
            return NET_RESULT_ERROR;
        break;
    }
    return 0;
}

int net_close(int handle)
{
    if (handle == -1)
        return 0;
    return close(handle);
}

int net_is_open(int handle)
{
    return handle != -1;
}

int net_send(int handle, const void *data, int len)
{
    if (len < 0 || (!data && len > 0))
        return NET_RESULT_ERROR;
    if (len == 0)
        return 0;
    /* MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; without it the
       process would get SIGPIPE, which ends it by default. */
    ssize_t r = send(handle, data, (size_t)len, MSG_NOSIGNAL);
    if (r >= 0)
        return (int)r;
    return would_block(errno) ? 0 : NET_RESULT_ERROR;
}

int net_recv(int handle, void *buf, int size)
{
    if (size < 0 || (!buf && size > 0))
        return NET_RESULT_ERROR;
    /* This must come before recv: a zero-byte read returns 0, which the test below would take for
       a closed connection. */
    if (size == 0)
        return 0;
    ssize_t r = recv(handle, buf, (size_t)size, 0);
    if (r > 0)
        return (int)r;
    if (r == 0)
        return NET_RESULT_CLOSED;
    return would_block(errno) ? 0 : NET_RESULT_ERROR;
}

/* The waiting loop shared by net_send_wait and net_recv_wait. A positive ms is also kept as an
 * overall deadline, so that a socket that polls ready but moves nothing cannot loop forever. */
static int transfer_wait(int handle, uint8_t *p, int len, int ms, int sending)
{
    int total = 0, budget = ms;
    uint32_t start = timer_ms();

    /* With no time to wait or nothing to move, the single call decides the result, including its
       check for a negative length. */
    if (ms == 0 || len <= 0)
        return sending ? net_send(handle, p, len) : net_recv(handle, p, len);
    for (;;) {
        int r = sending ? net_send(handle, p + total, len - total) : net_recv(handle, p + total, len - total);
        /* Bytes already moved win over the error, since the caller must know about them to keep
           its positions right. After an orderly close by the peer, the next receive reports -104
           again. */
        if (r < 0)
            return total > 0 ? total : r;
        if (r > 0) {
            total += r;
            if (total >= len || ms < 0)
                return total;
        }
        /* net_poll returns 1 as the smallest time left, so a budget of 1 means the time is used up
           and the attempt just made was the last. */
        if (budget == 1)
            return total;
        if (ms > 0) {
            uint32_t el = timer_ms_since(start);
            if (el >= (uint32_t)ms)
                return total;
            /* The budget is only lowered, never raised. With ms 1000 and 400 gone, a budget still
               at 900 is cut to 600, which covers time spent outside the poll. */
            if (budget > ms - (int)el)
                budget = ms - (int)el;
        }
        int w = net_wait(handle, sending ? NET_WR : NET_RD, budget);
        if (w == 0)
            return total;
        if (w < 0)
            return total > 0 ? total : w;
        /* With a negative ms the wait returns just 1 for ready. Storing that as the budget would
           stop the next round at the test for 1, so the original value is kept. */
        if (ms > 0)
            budget = w;
    }
}

int net_send_wait(int handle, const void *data, int len, int ms)
{
    /* The shared loop takes a writable pointer, so const is cast away here. With sending set, the
       bytes are only read. */
    return transfer_wait(handle, (uint8_t *)(uintptr_t)data, len, ms, 1);
}

int net_recv_wait(int handle, void *buf, int size, int ms)
{
    return transfer_wait(handle, buf, size, ms, 0);
}

/* Checks a buffer before sending from it; the byte count to send, or -102. */
static int64_t send_span(const net_buf *b)
{
    /* read_idx may equal data_size, which gives 0 bytes to send, but it must lie inside the
       storage. With 100 bytes allocated, data_size and read_idx both at 40 give 0, while both at
       100 give -102. */
    if (!b || !b->buffer || b->data_size > b->buf_size || b->read_idx > b->data_size || b->read_idx >= b->buf_size)
        return NET_RESULT_PARAM;
    uint32_t n = b->data_size - b->read_idx;
    if (b->left && n > b->left)
        n = b->left;
    /* The transfer functions count in int, so a larger span is cut and the rest waits for another
       call. */
    if (n > INT_MAX)
        n = INT_MAX;
    return n;
}

/* Checks a buffer before receiving into it; the room to fill, 3 when full, or -102. */
static int64_t recv_span(const net_buf *b, int *code)
{
    *code = 0;
    if (!b || !b->buffer) {
        *code = NET_RESULT_PARAM;
        return 0;
    }
    /* A full buffer is reported through code and not as a count, because a span of 3 bytes would
       look the same as the result 3. data_size at the end counts as full even when write_idx lies
       lower. */
    if (b->data_size >= b->buf_size || b->write_idx >= b->buf_size) {
        *code = NET_RESULT_BUFFER_FULL;
        return 0;
    }
    uint32_t n = b->buf_size - b->write_idx;
    if (b->left && n > b->left)
        n = b->left;
    if (n > INT_MAX)
        n = INT_MAX;
    return n;
}

static void count_down(net_buf *b, int moved)
{
    /* Once left has counted down to 0 it reads as no limit. A caller that wants the next message
       bounded must set it again before the next transfer. */
    if (b->left)
        b->left = b->left > (uint32_t)moved ? b->left - (uint32_t)moved : 0;
}

static void after_send(net_buf *b, int r)
{
    if (r > 0) {
        b->read_idx += (uint32_t)r;
        count_down(b, r);
    }
}

static void after_recv(net_buf *b, int r)
{
    if (r > 0) {
        uint32_t end = b->write_idx + (uint32_t)r;
        /* data_size grows but does not shrink. With write_idx 10, data_size 50 and 20 bytes
           received, write_idx becomes 30 and data_size stays 50. */
        if (end > b->data_size)
            b->data_size = end;
        b->write_idx = end;
        count_down(b, r);
    }
}

int net_send_buf(int handle, net_buf *buf, int ms)
{
    int64_t n = send_span(buf);
    if (n < 0)
        return (int)n;
    int r = net_send_wait(handle, buf->buffer + buf->read_idx, (int)n, ms);
    /* A partial send moves read_idx by what really went out, so calling again continues at the
       first unsent byte. Errors and 0 leave the positions alone. */
    after_send(buf, r);
    return r;
}

int net_recv_buf(int handle, net_buf *buf, int ms)
{
    int code;
    int64_t n = recv_span(buf, &code);
    /* Returning here keeps the full code 3 away from after_recv, which would count it as three
       received bytes. */
    if (code)
        return code;
    int r = net_recv_wait(handle, buf->buffer + buf->write_idx, (int)n, ms);
    after_recv(buf, r);
    return r;
}

int net_send_buf_secure(int handle, void *session, net_buf *buf, int ms)
{
    (void)ms;
    if (handle == -1 || !session || !buf)
        return NET_RESULT_PARAM;
    return NET_RESULT_SUPPORT;
}

int net_recv_buf_secure(int handle, void *session, net_buf *buf, int ms)
{
    (void)ms;
    if (handle == -1 || !session || !buf)
        return NET_RESULT_PARAM;
    return NET_RESULT_SUPPORT;
}

int net_udp_open(int family, int port)
{
    return net_socket(family, NET_UDP, port);
}

int net_udp_connect(int handle, int family, const void *addr, int port)
{
    struct sockaddr_storage ss;
    socklen_t len;

    if (!addr)
        return NET_RESULT_PARAM;
    len = make_sockaddr(family, addr, port, &ss);
    if (len == 0)
        return NET_RESULT_PARAM;
    /* For a datagram socket this sends nothing and only records the peer. Afterwards net_sendto
       works with a null address, and datagrams from other senders are no longer delivered. */
    if (connect(handle, (struct sockaddr *)&ss, len) != 0)
        return NET_RESULT_ERROR;
    return 0;
}

int net_sendto(int handle, const void *data, int len, const net_addr *addr)
{
    ssize_t r;

    if (!data || len < 0)
        return NET_RESULT_PARAM;
    if (addr) {
        struct sockaddr_storage ss;
        socklen_t sl;
        /* With the family checked here and the port held in 16 bits, make_sockaddr cannot return 0
           below. */
        if (addr->family != 4 && addr->family != 6)
            return NET_RESULT_ADDRESS;
        sl = make_sockaddr(addr->family, addr->addr, addr->port, &ss);
        r = sendto(handle, data, (size_t)len, MSG_NOSIGNAL, (struct sockaddr *)&ss, sl);
    } else {
        r = send(handle, data, (size_t)len, MSG_NOSIGNAL);
    }
    return r < 0 ? -1 : (int)r;
}

int net_sendto_wait(int handle, const void *data, int len, const net_addr *addr, int ms)
{
    int r = net_sendto(handle, data, len, addr);
    /* Only a send that found no room is worth a wait and a second try; a real failure is
     * reported as it is. */
    if (ms == 0 || r > 0 || len == 0 || r == NET_RESULT_PARAM || r == NET_RESULT_ADDRESS
        || (r < 0 && !would_block(errno)))
        return r;
    /* The argument codes are tested separately above because they set no errno. The wait is made
       positive but only its sign is used, so the time left is dropped and the second try is
       reported as it comes, even when it again finds no room. */
    int w = net_wait(handle, NET_WR, abs_ms(ms));
    if (w <= 0)
        return w;
    return net_sendto(handle, data, len, addr);
}

int net_recvfrom(int handle, void *buf, int size, net_addr *addr)
{
    struct sockaddr_storage ss;
    socklen_t len = sizeof(ss);
    ssize_t r;

    if (!buf || size < 0)
        return NET_RESULT_PARAM;
    memset(&ss, 0, sizeof(ss));
    /* MSG_TRUNC reports the datagram's real size: a datagram cut to the buffer is a failure, not
     * a short success. */
    r = recvfrom(handle, buf, (size_t)size, MSG_TRUNC, (struct sockaddr *)&ss, &len);
    if (r < 0)
        return would_block(errno) ? 0 : NET_RESULT_ERROR;
    if (r > size) {
        errno = EMSGSIZE;
        return NET_RESULT_ERROR;
    }
    if (len == 0 || ss.ss_family == AF_UNSPEC) {
        /* A connected datagram socket may not report its sender: it is the peer. */
        len = sizeof(ss);
        /* When the peer cannot be read either, the cleared address has no known family, so
           from_sockaddr fails and the caller gets -107 although the datagram has been taken. */
        if (getpeername(handle, (struct sockaddr *)&ss, &len) != 0)
            memset(&ss, 0, sizeof(ss));
    }
    net_addr a;
    if (from_sockaddr(&ss, &a) != 0)
        return NET_RESULT_ADDRESS;
    if (addr)
        *addr = a;
    return (int)r;
}

int net_recvfrom_wait(int handle, void *buf, int size, net_addr *addr, int ms)
{
    int r = net_recvfrom(handle, buf, size, addr);
    /* A failed receive (a datagram cut short, a sender of another family) has used up its
     * datagram: waiting for the next one would hide the failure. */
    if (r != 0 || ms == 0)
        return r;
    /* Only a result of 0 comes this far. A time-out returns 0 and a failed poll its own code,
       without touching buf or addr. */
    int w = net_wait(handle, NET_RD, abs_ms(ms));
    if (w <= 0)
        return w;
    return net_recvfrom(handle, buf, size, addr);
}

int net_sendto_buf(int handle, net_buf *buf, const net_addr *addr, int ms)
{
    int64_t n = send_span(buf);
    if (n < 0)
        return (int)n;
    /* The whole span goes out as one datagram, so left marks where the datagram ends. Unlike on a
       stream, two calls make two datagrams. */
    int r = net_sendto_wait(handle, buf->buffer + buf->read_idx, (int)n, addr, ms);
    after_send(buf, r);
    return r;
}

int net_recvfrom_buf(int handle, net_buf *buf, net_addr *addr, int ms)
{
    int code;
    int64_t n = recv_span(buf, &code);
    if (code)
        return code;
    /* The size passed on is the smaller of the room and left, and it must hold the whole datagram.
       With left at 100, a datagram of 120 bytes gives -100, is used up, and the positions do not
       move. */
    int r = net_recvfrom_wait(handle, buf->buffer + buf->write_idx, (int)n, addr, ms);
    after_recv(buf, r);
    return r;
}

static int port_of(int handle, int peer)
{
    struct sockaddr_storage ss;
    socklen_t len = sizeof(ss);
    net_addr a;
    memset(&ss, 0, sizeof(ss));
    /* Failure gives 0, which is also the port of a socket that is not bound yet. */
    if ((peer ? getpeername(handle, (struct sockaddr *)&ss, &len) : getsockname(handle, (struct sockaddr *)&ss, &len))
        != 0)
        return 0;
    if (from_sockaddr(&ss, &a) != 0)
        return 0;
    return a.port;
}

int net_local_port(int handle)
{
    return port_of(handle, 0);
}

int net_peer_port(int handle)
{
    return port_of(handle, 1);
}

int net_peer_addr(int handle, net_addr *addr)
{
    struct sockaddr_storage ss;
    socklen_t len = sizeof(ss);

    if (!addr)
        return KX_ERR(NET_RESULT_PARAM);
    memset(&ss, 0, sizeof(ss));
    /* from_sockaddr writes addr only on success, so the caller's record keeps its old content on
       both failures. */
    if (getpeername(handle, (struct sockaddr *)&ss, &len) != 0 || from_sockaddr(&ss, addr) != 0)
        return KX_ERR(NET_RESULT_ERROR);
    return 0;
}

int net_set_timeouts(int handle, int send_ms, int recv_ms)
{
    struct timeval tv;
    if (send_ms < 0 || recv_ms < 0)
        return 0;
    /* A value of 0 leaves the current setting as it is. These time-outs govern blocking calls, so
       they have no effect until net_set_blocking turns blocking on. */
    if (send_ms) {
        tv.tv_sec = send_ms / 1000;
        /* The remainder is turned into microseconds: 1500 ms becomes 1 second and 500000
           microseconds. */
        tv.tv_usec = (send_ms % 1000) * 1000;
        if (setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv)) != 0)
            return 0;
    }
    if (recv_ms) {
        tv.tv_sec = recv_ms / 1000;
        tv.tv_usec = (recv_ms % 1000) * 1000;
        /* A failure here returns 0 although a send time-out set above stays in force. */
        if (setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) != 0)
            return 0;
    }
    return 1;
}

int net_error_text(int code, char *buf, size_t size)
{
    char tmp[256];
    const char *text;

    if (!buf || size == 0)
        return -1;
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    /* The GNU form returns the text and may point to a fixed string instead of filling tmp, so the
       returned pointer is what gets printed. The other form fills tmp and returns a status. */
    text = strerror_r(code, tmp, sizeof(tmp));
#else
    if (strerror_r(code, tmp, sizeof(tmp)) != 0)
        return -1;
    text = tmp;
#endif
    if (!text)
        return -1;
    /* The text goes through "%s" so that a percent sign in it is not read as a format. snprintf
       ends the result with a zero byte even when it is cut. */
    snprintf(buf, size, "%s", text);
    return 0;
}
