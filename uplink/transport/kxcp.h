/* Device protocol client: one TCP connection to a relay, one request at a time.
 *
 * A caller prepares a request (kxcp_ping, kxcp_read_params_str, ...) and then calls kxcp_run
 * until it stops returning 1. Nothing blocks: every kxcp_run call does at most one connect
 * check, one send or one receive on the non-blocking socket. Requests and replies are the
 * relay's little-endian request records: int32 code (status in replies), u16 sequence number,
 * u16 total length, payload. */
#ifndef UPLINK_KXCP_H
#define UPLINK_KXCP_H

#include <stdint.h>

#include "uplink_global.h"

UPLINK_BEGIN_DECLS

/* Size of the buffer every client carries inside its record. */
#define KXCP_OWN_BUFFER_SIZE 4096
/* Port used when a connect names port 0. */
#define KXCP_DEFAULT_PORT 1555
#define KXCP_MAX_PARAMS 16
#define KXCP_MAX_EVENTS 64

/* Flag values. */
#define KXCP_FLAG_SERVER 2u /* the socket was handed over by kxcp_server */
#define KXCP_FLAG_FRAMED 8u /* requests carry the record header; replies are read to its length */

/* States. */
#define KXCP_STATE_INIT 0u       /* initialised, not connected */
#define KXCP_STATE_IDLE 1u
#define KXCP_STATE_CONNECTING 2u
#define KXCP_STATE_RECV_MSG 4u   /* server role: receiving a message (set by the caller) */
#define KXCP_STATE_SEND_MSG 6u   /* server role: sending a message, then idle (set by the caller) */
#define KXCP_STATE_SEND_REQ 7u   /* sending a request */
#define KXCP_STATE_RECV_REPLY 8u /* awaiting the reply */
#define KXCP_STATE_REPLY 9u      /* reply complete, checked in the same step */

/* Request codes the client prepares. */
#define KXCP_REQ_PING 0
#define KXCP_REQ_READ_BY_NAME 2
#define KXCP_REQ_WRITE_BY_NAME 4
#define KXCP_REQ_READ_EVENTS 5
#define KXCP_REQ_GET_KXS 11
#define KXCP_REQ_LINUX_COMMAND 15

/* Error numbers (see kxerror.h for packing). */
#define KXCP_ERR_ARG (-1502)       /* invalid argument */
#define KXCP_ERR_NO_BUFFER (-1504) /* the client has no buffer */
#define KXCP_ERR_CONNECT (-1505)   /* the connect did not start */
#define KXCP_ERR_STATE (-1506)     /* wrong state for the call */
#define KXCP_ERR_BUFFER (-1507)    /* the buffer is smaller than the request (or the reply) */
#define KXCP_ERR_STATUS_1 (-1511)  /* the device answered status 1 */
#define KXCP_ERR_STATUS (-1512)    /* the device answered a status other than 0 to 6 */
#define KXCP_ERR_SEQUENCE (-1513)  /* the reply's sequence number is not that of the request */
#define KXCP_ERR_STATUS_2 (-1514)  /* statuses 2 to 6 give -1514 to -1518 */
#define KXCP_ERR_STATUS_3 (-1515)
#define KXCP_ERR_STATUS_4 (-1516)
#define KXCP_ERR_STATUS_5 (-1517)
#define KXCP_ERR_STATUS_6 (-1518)

/* The client record, owned by the caller. A client initialised without a buffer of its own uses
 * own_buffer inside the record, so clients never share a buffer; such a record must stay where
 * it was initialised. */
typedef struct kxcp
{
    int socket;          /* -1 when none */
    uint32_t flags;      /* KXCP_FLAG_* */
    uint32_t state;      /* KXCP_STATE_* */
    int last_request;    /* code of the request last prepared */
    int sequence;        /* incremented for every request; its low 16 bits go out */
    uint8_t *buffer;     /* holds first the request, then the reply */
    int buffer_size;
    uint32_t length;     /* request bytes to send, or reply bytes received so far */
    uint32_t sent;       /* request bytes already sent */
    uint8_t own_buffer[KXCP_OWN_BUFFER_SIZE];
} kxcp;

/* Clears the record, sets socket -1 and the framed flag, state 0. Uses the given buffer, or the
 * record's own when buf is null or size is 0. */
UPLINK_API int kxcp_init(kxcp *c, void *buf, int size);
/* Replaces the buffer (null for none); length and sent become 0. */
UPLINK_API int kxcp_set_buffer(kxcp *c, void *buf, int size);
/* Starts a non-blocking connect to an IPv4 address (host byte order); port 0 means 1555. */
UPLINK_API int kxcp_connect_ipv4(kxcp *c, uint32_t address, int port);
/* Adopts an accepted connection (server role). */
UPLINK_API int kxcp_server(kxcp *c, int socket);
/* Closes the socket; the buffer is not touched. */
UPLINK_API int kxcp_free(kxcp *c);
/* Zeroes the whole buffer; length and sent become 0. */
UPLINK_API int kxcp_clear_buf(kxcp *c);
/* One step: 1 while busy, 0 when idle or when a reply arrived and passed its check, negative on
 * failure (device status, sequence mismatch, or a socket-layer code). */
UPLINK_API int kxcp_run(kxcp *c);

/* Request preparation; 0 or a negative code. */
UPLINK_API int kxcp_ping(kxcp *c);
UPLINK_API int kxcp_read_params_str(kxcp *c, int count, const char *const *names);
UPLINK_API int kxcp_read_param_str(kxcp *c, const char *name);
UPLINK_API int kxcp_write_params_str(kxcp *c, int count, const char *const *names, const char *const *values);
UPLINK_API int kxcp_write_param_str(kxcp *c, const char *name, const char *value);
/* Makes the settings file (name null: "settings.kxs"). Requires an idle client. */
UPLINK_API int kxcp_kxs(kxcp *c, const char *name);
/* Runs a command line (at most 127 characters) on the device. Requires an idle client. */
UPLINK_API int kxcp_linux_cmd(kxcp *c, const char *command);

/* Read of up to 64 events from a first sequence number (internal; the script module uses it). */
int kxcp_read_events(kxcp *c, int count, int first, int reverse);

/* Fields of a reply in the buffer after kxcp_run returned 0. */
/* The first value text of a read-by-name reply (at most 31 characters, NUL-ended). */
const char *kxcp_reply_value(kxcp *c);
typedef struct kxcp_event
{
    uint16_t code;
    uint16_t idx;
    uint16_t time;
} kxcp_event;
/* Copies up to max event records of a read-events reply; the count copied (never more than
 * the reply holds). */
int kxcp_reply_events(const kxcp *c, kxcp_event *out, int max);

struct lua_State;
/* Script module "kx.kxcp": global table kxcp with new. */
void kx_open_kxcp(struct lua_State *L);

UPLINK_END_DECLS

#endif
