/*
 * Opens, watches and closes sockets with plain POSIX calls. tlsnet_connect only starts a
 * non-blocking connection; tlsnet_connect_wait then polls it and turns the outcome into a
 * TLSNET_RESULT code, and the socket is ready for data once that is TLSNET_RESULT_OK. Failing
 * calls leave their reason in errno. _GNU_SOURCE must stay ahead of the includes, because
 * tlsnet_error_text relies on the strerror_r that returns a pointer.
 */
#define _GNU_SOURCE
#include "tlsnet.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int tlsnet_init(void)
{
    /* A peer that closes while we write must not end the program: the TLS module writes
     * through OpenSSL's socket BIO, which does not pass MSG_NOSIGNAL. */
    signal(SIGPIPE, SIG_IGN);
    return 0;
}

int tlsnet_connect(int family, const void *address, unsigned short port)
{
    struct sockaddr_storage local;
    struct sockaddr_storage remote;
    int sock;
    int one = 1;
    int flags;

    if (!address || (family != 4 && family != 6)) {
        errno = EAFNOSUPPORT;
        return -1;
    }
    sock = socket(family == 4 ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (sock < 0)
        return -1;

    memset(&local, 0, sizeof local);
    memset(&remote, 0, sizeof remote);
    if (family == 4) {
        struct sockaddr_in *l = (struct sockaddr_in *)&local;
        struct sockaddr_in *r = (struct sockaddr_in *)&remote;
        uint32_t a;
        memcpy(&a, address, sizeof a);
        l->sin_family = AF_INET;
        r->sin_family = AF_INET;
        r->sin_port = htons(port);
        r->sin_addr.s_addr = htonl(a);
    } else {
        struct sockaddr_in6 *l = (struct sockaddr_in6 *)&local;
        struct sockaddr_in6 *r = (struct sockaddr_in6 *)&remote;
        l->sin6_family = AF_INET6;
        r->sin6_family = AF_INET6;
        r->sin6_port = htons(port);
        memcpy(&r->sin6_addr, address, 16);
    }
    /* The zeroed address stands for any local interface and port 0, so the kernel picks a free
       port. */
    if (bind(sock, (struct sockaddr *)&local,
             family == 4 ? sizeof(struct sockaddr_in) : sizeof(struct sockaddr_in6)) != 0) {
        /* close() may change errno, so the first failure's value is kept for the caller. */
        int e = errno;
        close(sock);
        errno = e;
        return -1;
    }
    flags = fcntl(sock, F_GETFL, 0);
    /* Requests and answers are whole small frames: a frame written behind one the relay has not
     * acknowledged yet must not wait for its delayed acknowledgement. */
    if (setsockopt(sock, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0
        || setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0 || flags < 0
        || fcntl(sock, F_SETFL, flags | O_NONBLOCK) != 0) {
        int e = errno;
        close(sock);
        errno = e;
        return -1;
    }
#ifdef SO_NOSIGPIPE
    setsockopt(sock, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
    /* Since the socket is non-blocking, EINPROGRESS is the usual result and counts as started. The
       returned socket may still fail to connect; tlsnet_connect_wait tells. */
    if (connect(sock, (struct sockaddr *)&remote,
                family == 4 ? sizeof(struct sockaddr_in) : sizeof(struct sockaddr_in6)) == 0
        || errno == EINPROGRESS || errno == EWOULDBLOCK) {
        return sock;
    }
    {
        int e = errno;
        close(sock);
        errno = e;
    }
    return -1;
}

int tlsnet_connect_wait(int sock, int timeout_ms)
{
    struct pollfd p;
    int r;
    int err = 0;
    socklen_t len = sizeof err;
    struct sockaddr_storage peer;
    socklen_t peer_len = sizeof peer;

    /* A negative value would make poll wait for ever, so -500 waits 500 ms instead. */
    if (timeout_ms < 0)
        timeout_ms = -timeout_ms;
    p.fd = sock;
    p.events = POLLOUT;
    p.revents = 0;
    do {
        r = poll(&p, 1, timeout_ms);
    } while (r < 0 && errno == EINTR);
    /* Nothing is decided yet and the socket stays open, so the call can be repeated. */
    if (r == 0)
        return TLSNET_RESULT_AGAIN;
    if (r < 0)
        return TLSNET_RESULT_ERROR;
    /* poll also reports a failed connection as ready, so the outcome is read from SO_ERROR.
       Reading it clears it: a second call would no longer see the reason. */
    if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &err, &len) == 0) {
        switch (err) {
        case ENETUNREACH:
        case EHOSTUNREACH:
            return TLSNET_RESULT_UNREACHABLE;
        case ENOBUFS:
        case EISCONN:
            return TLSNET_RESULT_ERROR;
        case ETIMEDOUT:
            return TLSNET_RESULT_TIMEOUT;
        case ECONNREFUSED:
            return TLSNET_RESULT_REFUSED;
        default:
            break;
        }
    }
    /* Errors without a case above end here too: a socket that did not connect has no peer name. */
    if (getpeername(sock, (struct sockaddr *)&peer, &peer_len) == 0)
        return TLSNET_RESULT_OK;
    return TLSNET_RESULT_ERROR;
}

int tlsnet_shutdown(int sock, int how)
{
    int h;
    if ((how & (TLSNET_RD | TLSNET_WR)) == 0)
        return 0;
    /* TLSNET_RD and TLSNET_WR are bits that can be combined, the SHUT_ constants are not, hence
       the mapping: 3 gives SHUT_RDWR. */
    if ((how & TLSNET_RD) && (how & TLSNET_WR))
        h = SHUT_RDWR;
    else if (how & TLSNET_RD)
        h = SHUT_RD;
    else
        h = SHUT_WR;
    return shutdown(sock, h) == 0 ? 0 : TLSNET_RESULT_ERROR;
}

void tlsnet_close(int sock)
{
    if (sock != -1)
        close(sock);
}

int tlsnet_is_valid(int sock)
{
    return sock != -1;
}

int tlsnet_last_error(void)
{
    return errno;
}

int tlsnet_error_text(int error, char *buffer, int size)
{
    char local[256];
    const char *text;
    size_t n;

    if (!buffer || size <= 0)
        return -1;
    /* GNU strerror_r returns the text, which may not be in `local`. */
    text = strerror_r(error, local, sizeof local);
    if (!text || strncmp(text, "Unknown error", 13) == 0)
        return -1;
    n = strlen(text);
    /* The text is delivered whole or not at all: "Permission denied" has 17 characters and needs a
       size of 18. */
    if (n + 1 > (size_t)size)
        return -1;
    memcpy(buffer, text, n);
    buffer[n] = 0;
    buffer[size - 1] = 0;
    return 0;
}

/* Returns poll's own result: above 0 when ready or broken, 0 on time-out, -1 on error. Unlike in
   tlsnet_connect_wait, a negative time-out waits for ever and a signal ends the wait with -1. */
int tlsnet_wait(int sock, int want_write, int timeout_ms)
{
    struct pollfd p;
    p.fd = sock;
    p.events = want_write ? POLLOUT : POLLIN;
    p.revents = 0;
    return poll(&p, 1, timeout_ms);
}
