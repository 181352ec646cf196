#ifndef KX_NET_H
#define KX_NET_H

/* Thin socket layer for the TLS module and the TLS socket: non-blocking TCP connect with a
 * time-out, half-close, close and error texts. Plain functions on socket handles, no state. */

#ifdef __cplusplus
extern "C" {
#endif

#define NET_RD 1
#define NET_WR 2

#define NET_RESULT_OK 0
#define NET_RESULT_AGAIN 4
#define NET_RESULT_ERROR (-100)
#define NET_RESULT_REFUSED (-108)
#define NET_RESULT_TIMEOUT (-110)
#define NET_RESULT_UNREACHABLE (-112)

int net_init(void);
/* family 4: address is an IPv4 number in host byte order (address points to a uint32);
 * family 6: address points to 16 bytes in network order. Returns the socket or -1 (errno set). */
int net_connect(int family, const void *address, unsigned short port);
int net_connect_wait(int sock, int timeout_ms);
int net_shutdown(int sock, int how);
void net_close(int sock);
int net_is_valid(int sock);
int net_last_error(void);
int net_error_text(int error, char *buffer, int size);
/* Waits up to timeout_ms for the socket to become readable (want_write 0) or writable. */
int net_wait(int sock, int want_write, int timeout_ms);

#ifdef __cplusplus
}
#endif

#endif /* KX_NET_H */
