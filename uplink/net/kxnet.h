/* Socket layer: TCP and UDP on non-blocking sockets, polling, name look-up, the net buffer and
 * the millisecond clock.
 *
 * Socket handles are plain integers (file descriptors here); -1 means none. Every socket the
 * layer creates is non-blocking and waits are done only through net_poll. Results are counts or
 * states (>= 0) or NET_RESULT codes (< 0); a few functions pack their code with KX_ERR. */
#ifndef UPLINK_KXNET_H
#define UPLINK_KXNET_H

#include <stddef.h>
#include <stdint.h>

#include "uplink_global.h"

struct pollfd;
struct lua_State;

UPLINK_BEGIN_DECLS

/* Result codes. */
#define NET_RESULT_OK 0
#define NET_RESULT_MSG_RECV 1
#define NET_RESULT_WOULD_BLOCK 2
#define NET_RESULT_BUFFER_FULL 3 /* a receive into a net buffer found no room */
#define NET_RESULT_AGAIN 4 /* a connect is still in progress */
#define NET_RESULT_ERROR (-100)
#define NET_RESULT_PARAM (-102)
#define NET_RESULT_SOCKET_ERROR (-102)
#define NET_RESULT_TOO_LARGE_MSG (-103)
#define NET_RESULT_CLOSED (-104) /* the peer closed the connection */
#define NET_RESULT_IO_ERROR (-105)
#define NET_RESULT_SUPPORT (-106)
#define NET_RESULT_ADDRESS (-107) /* address family neither 4 nor 6 */
#define NET_RESULT_REFUSED (-108)
#define NET_RESULT_IN_USE (-109)
#define NET_RESULT_TIMEOUT (-110)
#define NET_RESULT_NO_MEMORY (-111)
#define NET_RESULT_UNREACHABLE (-112) /* network or host unreachable */
#define NET_RESULT_POLL_FAILED (-115)

/* Socket types of net_socket. */
#define NET_TCP 1
#define NET_UDP 2

/* Directions of net_wait and shut-down bits of net_shutdown. */
#define NET_RD 1
#define NET_WR 2

/* A peer address. family is 4 or 6; for IPv4 the address is a 32-bit number in host byte order
 * in the first 4 bytes, for IPv6 the 16 bytes in network order; port in host order. */
typedef struct net_addr
{
    int family;
    uint8_t addr[16];
    uint16_t port;
} net_addr;

/* A byte buffer with read and write positions. buffer is owned by the record (C heap).
 * left, when non-zero, is the number of bytes the current message still wants: it limits each
 * transfer and counts down; 0 means no limit. */
typedef struct net_buf
{
    uint8_t *buffer;
    uint32_t buf_size; /* bytes allocated */
    uint32_t data_size; /* end of valid data */
    uint32_t write_idx; /* where the next received or appended byte goes */
    uint32_t read_idx; /* next byte to send or read */
    uint32_t left;
} net_buf;

/* A value of the millisecond clock. */
typedef struct timer_value
{
    int sec;
    int nsec;
} timer_value;

/* Start-up and clean-up of the socket layer; net_init returns 0, net_deinit -1 (nothing is left
 * to clean up). */
int net_init(void);
int net_deinit(void);

/* 1 when text is a numeric address of the family (IPv4 stored as a host-order u32), else 0. */
int net_parse_ip(int family, void *addr, const char *text);
/* 1 and the numeric text of addr (same layout as above), else 0. */
int net_format_ip(int family, const void *addr, char *text, size_t size);
/* Name look-up restricted to the family; stores the first answer; 1 or 0. */
int net_resolve(int family, void *addr, const char *host);

/* Socket of the type (NET_TCP, NET_UDP) bound to the family's any-address and port (0 = any),
 * broadcast enabled, non-blocking; the handle or -1 (errno kept). */
int net_socket(int family, int type, int port);
/* 0, or -102. */
int net_set_blocking(int handle, int blocking);
/* Listening TCP socket (backlog 0 -> 5); the handle or -1. */
int net_tcp_server(int family, int port, int backlog);
/* TCP socket with a connect started to addr:port; the handle or -1. */
int net_tcp_connect(int family, const void *addr, int port);
/* 0 connected, 4 still connecting, -100, -108 refused, -110 timed out, -112 unreachable. */
int net_connect_check(int handle, int ms);
/* Waits up to ms for a caller (0 = do not wait), accepts it, fills addr when not null; the new
 * non-blocking handle or -1. */
int net_accept(int handle, int ms, net_addr *addr);
/* how: NET_RD | NET_WR (0 does nothing); 0 or -100. */
int net_shutdown(int handle, int how);
/* Stops sending and drops whatever has already arrived; 0, -100, or -102 for a non-socket. */
int net_drain(int handle);
/* Closes the handle unless it is -1; 0 or the system's result. */
int net_close(int handle);
/* 1 when the handle is not -1. */
int net_is_open(int handle);

/* One non-blocking send: bytes sent, 0 when it would block, -100 on failure. */
int net_send(int handle, const void *data, int len);
/* Sends until all is sent, the time-out ends or a failure (ms 0: one send; ms < 0: until the
 * first progress, each wait a single poll of -ms); the bytes sent or, when none, the error. */
int net_send_wait(int handle, const void *data, int len, int ms);
/* One non-blocking receive: bytes received, 0 when nothing is there, -104 when the peer closed,
 * -100 on failure. */
int net_recv(int handle, void *buf, int size);
/* net_send_wait for receiving. */
int net_recv_wait(int handle, void *buf, int size, int ms);
/* Transfers from read_idx (send) or into write_idx (receive) of a net buffer, within left;
 * the count, 3 when a receive found no room, -102 for a bad buffer state. */
int net_send_buf(int handle, net_buf *buf, int ms);
int net_recv_buf(int handle, net_buf *buf, int ms);
/* Encrypted transports are not available: -106 (-102 for bad arguments). */
int net_send_buf_secure(int handle, void *session, net_buf *buf, int ms);
int net_recv_buf_secure(int handle, void *session, net_buf *buf, int ms);

/* UDP socket bound to port; the handle or -1. */
int net_udp_open(int family, int port);
/* Fixes the datagram peer; 0, -100, or -102 (null address, bad family). */
int net_udp_connect(int handle, int family, const void *addr, int port);
/* One datagram to addr (null: the connected peer); bytes, -1 on failure or when it would block,
 * -102 for null data, -107 for a bad family. */
int net_sendto(int handle, const void *data, int len, const net_addr *addr);
/* net_sendto; when nothing was sent and ms is non-zero, one wait of |ms| and one more try. */
int net_sendto_wait(int handle, const void *data, int len, const net_addr *addr, int ms);
/* One datagram: its size, 0 when none is waiting, -100, -102 null buffer, -107 sender of
 * another family; fills the sender when addr is not null. */
int net_recvfrom(int handle, void *buf, int size, net_addr *addr);
int net_recvfrom_wait(int handle, void *buf, int size, net_addr *addr, int ms);
/* Datagram forms of net_send_buf and net_recv_buf. */
int net_sendto_buf(int handle, net_buf *buf, const net_addr *addr, int ms);
int net_recvfrom_buf(int handle, net_buf *buf, net_addr *addr, int ms);

/* Port of the local or remote end, 0 when it cannot be read. */
int net_local_port(int handle);
int net_peer_port(int handle);
/* 0; packed -102 for a null output, packed -100 when the peer cannot be read. */
int net_peer_addr(int handle, net_addr *addr);

/* Polls the records. ms <= 0: one poll of |ms|, 0 nothing ready, 1 ready. ms > 0: on readiness
 * the time left of the budget (or 1), 0 when nothing got ready. -115 when the poll fails. */
int net_poll(struct pollfd *fds, unsigned int count, int ms);
/* net_poll on one handle; direction NET_RD (readable) and/or NET_WR (writable). */
int net_wait(int handle, int direction, int ms);
/* Send and receive time-outs for the non-zero values; 1 or 0. */
int net_set_timeouts(int handle, int send_ms, int recv_ms);
/* The system's message for an error number, cut to the buffer; 0 or -1. */
int net_error_text(int code, char *buf, size_t size);

/* Positions and left become 0, the storage stays; 0, packed -102 for null. */
int net_buf_reset(net_buf *buf);
/* Drops count bytes at the read position; 0, packed -102 for a bad state. */
int net_buf_consume(net_buf *buf, uint32_t count);
/* Releases old storage, resets the positions and allocates size zero bytes; 0, or packed -100
 * (the record then has no storage). */
int net_buf_alloc(net_buf *buf, uint32_t size);
/* Frees the storage and clears the record (the record itself stays). */
void net_buf_free(net_buf *buf);
/* Appends n bytes at write_idx, data_size grows to cover them; 0, -103 without storage or room,
 * -102 for null arguments. */
int net_buf_append(net_buf *buf, const void *data, uint32_t n);
/* Unread bytes between read_idx and data_size. */
static inline uint32_t net_buf_unread(const net_buf *buf)
{
    return buf->data_size > buf->read_idx ? buf->data_size - buf->read_idx : 0;
}

/* Millisecond clock on a monotonic counter. timer_now fills t and returns 1 (0 when the clock
 * cannot be read); the others return 0 when the clock cannot be read. */
int timer_now(timer_value *t);
/* Milliseconds from t to now. */
int64_t timer_elapsed_ms(const timer_value *t);
/* Now as a 32-bit count of milliseconds. */
uint32_t timer_ms(void);
/* Absolute difference between now and a timer_ms count. */
uint32_t timer_ms_since(uint32_t then);

/* Script modules "kx.net_buf" (global kxnetbuf) and "kx.socket" (global kxsocket). */
void kx_open_net_buf(struct lua_State *L);
void kx_open_socket(struct lua_State *L);
/* The net buffer of the net buffer object at idx; raises a Lua error for anything else. */
net_buf *kx_check_net_buf(struct lua_State *L, int idx);
/* The same, or null when the value at idx is not a net buffer object. */
net_buf *kx_test_net_buf(struct lua_State *L, int idx);
/* Pushes a new net buffer object without storage and returns its record. */
net_buf *kx_new_net_buf(struct lua_State *L);
/* The handle of the socket object at idx (-1 when closed); raises a Lua error for anything else. */
int kx_check_socket(struct lua_State *L, int idx);

UPLINK_END_DECLS

#endif
