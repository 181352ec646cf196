/* XMODEM over a serial port: classic XMODEM (128-byte blocks, 8-bit checksum) or, when the
 * receiver asks for it, XMODEM with CRC-16 and 1024-byte blocks. The sender shows the receiver's
 * console text and its progress on standard output. A matching receiver is included. */
#ifndef UPLINK_KXXMODEM_H
#define UPLINK_KXXMODEM_H

#include <stddef.h>
#include <stdint.h>

#include "uplink_global.h"

UPLINK_BEGIN_DECLS

typedef struct serial_port serial_port;

/* Control characters. */
#define XMODEM_SOH 0x01
#define XMODEM_STX 0x02
#define XMODEM_EOT 0x04
#define XMODEM_ACK 0x06
#define XMODEM_NAK 0x15
#define XMODEM_CAN 0x18
#define XMODEM_CRC 0x43 /* 'C': the receiver asks for CRC mode */
#define XMODEM_SUB 0x1A

/* Sender flags. */
#define XMODEM_FLAG_1K 1 /* 1024-byte blocks allowed */
#define XMODEM_FLAG_CRC 2 /* CRC mode */
#define XMODEM_FLAG_SUB 4 /* pad with SUB, else with zero bytes */

/* Error codes (plain). */
#define XMODEM_ERR_ARG (-1) /* null argument */
#define XMODEM_ERR_PORT (-2) /* the port failed (reading, or setting its time-outs) */
#define XMODEM_ERR_TIMEOUT (-3) /* no byte within the time-out (internal) */
#define XMODEM_ERR_ROOM (-4) /* receiving: the data did not fit */
#define XMODEM_ERR_CANCELLED (-5) /* the other side cancelled (two CAN) */
#define XMODEM_ERR_NO_START (-6) /* no request from the receiver in time (receiving: no packet) */
#define XMODEM_ERR_BLOCK (-7) /* a block was not acknowledged within the tries */
#define XMODEM_ERR_END (-8) /* the end of transmission was not acknowledged */

#define XMODEM_AHEAD_SIZE 1030
#define XMODEM_LINE_SIZE 1024

typedef struct xmodem_sender {
    serial_port *port;
    uint32_t flags;
    int read_timeout; /* ms currently set on the port */
    int write_timeout; /* ms */
    int start_limit; /* seconds to wait for the first request; negative: no limit */
    int block_tries;
    int end_tries;
    int last_phase;
    uint32_t last_count;
    uint32_t total;
    uint8_t packet[3 + 1024 + 2];
    uint8_t ahead[XMODEM_AHEAD_SIZE]; /* read from the port, not yet taken */
    uint32_t ahead_pos;
    uint32_t ahead_len;
    char line[XMODEM_LINE_SIZE]; /* the receiver's console text of the current line */
    uint32_t line_len;
} xmodem_sender;

/* Binds a sender with the defaults to the port; 0 or -1. */
int xmodem_init(xmodem_sender *x, serial_port *port);
/* Uploads size bytes; the bytes written to the port (packets and retransmissions included), or
 * a code. */
int xmodem_send(xmodem_sender *x, const void *data, size_t size);
/* Receives into buf; the bytes received (whole blocks, padding included), or a code. */
int xmodem_receive(xmodem_sender *x, void *buf, size_t size);

/* CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection, no final XOR). */
uint16_t xmodem_crc16(const uint8_t *data, size_t len);

/* Steps, exposed for tests. */
int xmodem_read_byte(xmodem_sender *x, int ms);
int xmodem_write(xmodem_sender *x, const void *data, size_t count);
void xmodem_progress(xmodem_sender *x, int phase, uint32_t count);

/* Script module "kx.xmodem" (global xmodem). */
struct lua_State;
void kx_open_xmodem(struct lua_State *L);

UPLINK_END_DECLS

#endif
