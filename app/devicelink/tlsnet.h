#ifndef KX_TLSNET_H
#define KX_TLSNET_H

/* Thin socket layer for the TLS module and the TLS socket: non-blocking TCP connect with a
 * time-out, half-close, close and error texts. Plain functions on socket handles, no state. */

#ifdef __cplusplus
extern "C" {
#endif

#define TLSNET_RD 1
#define TLSNET_WR 2

#define TLSNET_RESULT_OK 0
#define TLSNET_RESULT_AGAIN 4
#define TLSNET_RESULT_ERROR (-100)
#define TLSNET_RESULT_REFUSED (-108)
#define TLSNET_RESULT_TIMEOUT (-110)
#define TLSNET_RESULT_UNREACHABLE (-112)

int tlsnet_init(void);
/* family 4: address is an IPv4 number in host byte order (address points to a uint32);
 * family 6: address points to 16 bytes in network order. Returns the socket or -1 (errno set). */
int tlsnet_connect(int family, const void *address, unsigned short port);
int tlsnet_connect_wait(int sock, int timeout_ms);
int tlsnet_shutdown(int sock, int how);
void tlsnet_close(int sock);
int tlsnet_is_valid(int sock);
int tlsnet_last_error(void);
int tlsnet_error_text(int error, char *buffer, int size);
/* Waits up to timeout_ms for the socket to become readable (want_write 0) or writable. */
int tlsnet_wait(int sock, int want_write, int timeout_ms);

#ifdef __cplusplus
}
#endif

#endif /* KX_TLSNET_H */
