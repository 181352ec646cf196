/* Device protocol client: request building, the one-step pump and the reply check. */
#include "transport/kxcp.h"

#include <string.h>

#include "kxerror.h"
#include "net/kxnet.h"

/* Request and reply records, all little-endian. */
#define HEAD_SIZE 8
/* Each size is the 8-byte head plus a fixed payload, so a change to one slot or field changes the
   total too. A read is 8 + 4 (count) + 16 slots of 32 = 524, a write 8 + 4 + 16 slots of 64 =
   1036. */
#define PING_SIZE 12
#define READ_SIZE 524
#define READ_SLOT 32
#define WRITE_SIZE 1036
#define WRITE_SLOT 64
#define EVENTS_SIZE 16
#define TEXT_REQ_SIZE 136
#define TEXT_FIELD 128
#define NAME_FIELD 32
#define REPLY_VALUE_AT 12
#define EVENTS_COUNT_AT 8
#define EVENTS_AT 16
#define EVENT_SIZE 16

/* Stores the low byte first by shifting, so the result does not depend on the host's byte order or
   on alignment. Bits above 16 are dropped, which put_u32 relies on for its low half. */
static void put_u16(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void put_u32(uint8_t *p, uint32_t v)
{
    put_u16(p, v);
    put_u16(p + 2, v >> 16);
}

static uint32_t get_u16(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8);
}

static uint32_t get_u32(const uint8_t *p)
{
    return get_u16(p) | (get_u16(p + 2) << 16);
}

/* Copies text into a NUL-padded field of width bytes; fails when the text needs all of them. */
static int put_text(uint8_t *field, size_t width, const char *text)
{
    if (!text)
        return -1;
    /* A result equal to width means there is no room for the NUL: in a 32-byte field 31 characters
       pass and 32 fail. */
    const size_t n = strnlen(text, width);
    if (n >= width)
        return -1;
    /* No NUL is written here. The padding comes from put_head, which must have zeroed the request
       first. */
    memcpy(field, text, n);
    return 0;
}

/* Steps 2 and 3 of every preparation: a new sequence number and an idle client. Only a framed
 * client goes on to build the request: false for one that is not. */
static int begin_request(kxcp *c, int code)
{
    /* The number advances even when the preparation fails later, for instance on a name that is
       too long. The client is then idle and kxcp_run returns 0 without sending anything. */
    c->sequence++;
    c->sent = 0;
    c->state = KXCP_STATE_IDLE;
    c->last_request = code;
    return (c->flags & KXCP_FLAG_FRAMED) != 0;
}

/* Clears the whole request and writes its head. */
static void put_head(uint8_t *req, int code, const kxcp *c, uint32_t total)
{
    memset(req, 0, total);
    put_u32(req, (uint32_t)code);
    /* Only the low 16 bits travel, so sequence 65536 goes out as 0. check_reply masks the same way
       before it compares. */
    put_u16(req + 4, (uint32_t)c->sequence & 0xFFFFu);
    put_u16(req + 6, total);
}

/* Copies the built request into the client's buffer and arms the send. */
static int commit_request(kxcp *c, const uint8_t *req, uint32_t total)
{
    if (!c->buffer)
        return KX_ERR(KXCP_ERR_NO_BUFFER);
    /* The sign is tested before the cast, because a negative size would otherwise turn into a huge
       unsigned one and pass. */
    if (c->buffer_size < 0 || (uint32_t)c->buffer_size < total)
        return KX_ERR(KXCP_ERR_BUFFER);
    memcpy(c->buffer, req, total);
    c->length = total;
    c->state = KXCP_STATE_SEND_REQ;
    return 0;
}

/* Overwrites the record without looking at its socket, so a client that still holds one has to go
   through kxcp_free first. */
int kxcp_init(kxcp *c, void *buf, int size)
{
    if (!c)
        return KX_ERR(KXCP_ERR_ARG);
    memset(c, 0, sizeof *c);
    /* The memset left 0 here, which kxcp_connect_ipv4 and kxcp_free would take for an open socket
       and close. */
    c->socket = -1;
    c->flags = KXCP_FLAG_FRAMED;
    c->state = KXCP_STATE_INIT;
    if (buf && size > 0) {
        c->buffer = buf;
        c->buffer_size = size;
    } else {
        /* Every client has a buffer of its own: two clients never overwrite each other's reply. */
        c->buffer = c->own_buffer;
        c->buffer_size = (int)sizeof c->own_buffer;
    }
    return 0;
}

/* The state stays as it is, so a swap belongs between requests: in the middle of a send, length 0
   would count as fully sent. */
int kxcp_set_buffer(kxcp *c, void *buf, int size)
{
    if (!c)
        return KX_ERR(KXCP_ERR_ARG);
    c->buffer = buf;
    c->buffer_size = buf ? size : 0;
    c->length = 0;
    c->sent = 0;
    return 0;
}

int kxcp_connect_ipv4(kxcp *c, uint32_t address, int port)
{
    /* Arguments are checked before the old socket is closed, so a bad address or port leaves an
       existing connection alone. */
    if (!c || address == 0 || port < 0 || port > 65535)
        return KX_ERR(KXCP_ERR_ARG);
    /* A second connect must not leak the first connection. */
    if (c->socket != -1) {
        net_close(c->socket);
        c->socket = -1;
    }
    const int s = net_tcp_connect(4, &address, port ? port : KXCP_DEFAULT_PORT);
    if (s == -1)
        return KX_ERR(KXCP_ERR_CONNECT);
    c->socket = s;
    c->state = KXCP_STATE_CONNECTING;
    return 0;
}

/* Does not change the state. After kxcp_init it is still KXCP_STATE_INIT, which kxcp_run answers
   with KXCP_ERR_STATE until the caller sets a message state. */
int kxcp_server(kxcp *c, int socket)
{
    if (!c || socket == -1)
        return KX_ERR(KXCP_ERR_ARG);
    c->socket = socket;
    c->flags |= KXCP_FLAG_SERVER;
    return 0;
}

int kxcp_free(kxcp *c)
{
    if (!c)
        return KX_ERR(KXCP_ERR_ARG);
    if (c->socket != -1)
        net_close(c->socket);
    /* Makes a second call harmless, as there is no socket left to close. */
    c->socket = -1;
    return 0;
}

int kxcp_clear_buf(kxcp *c)
{
    if (!c)
        return KXCP_ERR_ARG;
    if (!c->buffer)
        return KX_ERR(KXCP_ERR_NO_BUFFER);
    if (c->buffer_size > 0)
        memset(c->buffer, 0, (size_t)c->buffer_size);
    c->length = 0;
    c->sent = 0;
    return 0;
}

/* Device status to result: 0, or the client's own error numbers (plain). */
static int status_result(int32_t status)
{
    /* The error numbers do not run on from status 1 to 2: -1512 and -1513 are taken by other
       errors, so the code cannot be computed from the status. */
    switch (status) {
    case 0:
        return 0;
    case 1:
        return KXCP_ERR_STATUS_1;
    case 2:
        return KXCP_ERR_STATUS_2;
    case 3:
        return KXCP_ERR_STATUS_3;
    case 4:
        return KXCP_ERR_STATUS_4;
    case 5:
        return KXCP_ERR_STATUS_5;
    case 6:
        return KXCP_ERR_STATUS_6;
    default:
        return KXCP_ERR_STATUS;
    }
}

/* Compares the sequence first, so the status of a reply to some other request is never reported as
   this one's. A framed client gets here only with at least the 8 head bytes in the buffer. */
static int check_reply(const kxcp *c)
{
    if (!(c->flags & KXCP_FLAG_FRAMED))
        return 0;
    if (get_u16(c->buffer + 4) != ((uint32_t)c->sequence & 0xFFFFu))
        return KX_ERR(KXCP_ERR_SEQUENCE);
    return status_result((int32_t)get_u32(c->buffer));
}

/* Advances the state machine by one step. A failed send or receive leaves the state unchanged, so
   the next call tries the same step again. */
int kxcp_run(kxcp *c)
{
    if (!c)
        return KX_ERR(KXCP_ERR_ARG);
    int r = 0;
    switch (c->state) {
    case KXCP_STATE_IDLE:
        return 0;
    case KXCP_STATE_CONNECTING:
        r = net_connect_check(c->socket, 1);
        if (r == NET_RESULT_AGAIN)
            return 1;
        /* A failed connect also ends in idle, so its code is returned once and the next call gives
           0. */
        c->state = KXCP_STATE_IDLE;
        return r;
    case KXCP_STATE_SEND_MSG:
    case KXCP_STATE_SEND_REQ:
        if (!c->buffer)
            return KX_ERR(KXCP_ERR_NO_BUFFER);
        if (c->sent < c->length) {
            r = net_send(c->socket, c->buffer + c->sent, (int)(c->length - c->sent));
            if (r < 0)
                return r;
            /* A partial send resumes here on the next call: if 200 of 524 bytes went out, the next
               send starts at offset 200 with 324 left. */
            c->sent += (uint32_t)r;
        }
        if (c->sent >= c->length) {
            /* Also resets length, which from now on counts received bytes, so the reply is stored
               from offset 0 over a zeroed buffer. */
            kxcp_clear_buf(c);
            c->state = c->state == KXCP_STATE_SEND_MSG ? KXCP_STATE_IDLE : KXCP_STATE_RECV_REPLY;
        }
        break;
    case KXCP_STATE_RECV_MSG:
    case KXCP_STATE_RECV_REPLY: {
        if (!c->buffer)
            return KX_ERR(KXCP_ERR_NO_BUFFER);
        const uint32_t size = c->buffer_size > 0 ? (uint32_t)c->buffer_size : 0;
        /* Without this a full buffer would lead to receives of zero bytes and the client would
           stay busy. */
        if (c->length >= size)
            return KX_ERR(KXCP_ERR_BUFFER);
        r = net_recv(c->socket, c->buffer + c->length, (int)(size - c->length));
        if (r < 0)
            return r;
        c->length += (uint32_t)r;
        if (c->flags & KXCP_FLAG_FRAMED) {
            /* The total length sits in bytes 6 and 7, so it is unknown until the head is complete.
               With 6 bytes held the client keeps receiving; with 16 held and a total of 16 the
               reply is done. */
            if (c->length >= HEAD_SIZE) {
                const uint32_t total = get_u16(c->buffer + 6);
                /* A reply that can never fit would otherwise keep the client waiting forever. */
                if (total > size)
                    return KX_ERR(KXCP_ERR_BUFFER);
                if (c->length >= total)
                    c->state = KXCP_STATE_REPLY;
            }
        } else if (r > 0) {
            /* Without a head there is no length to wait for, so the first bytes to arrive count as
               the whole reply. */
            c->state = KXCP_STATE_REPLY;
        }
        break;
    }
    default:
        return KX_ERR(KXCP_ERR_STATE);
    }
    if (c->state == KXCP_STATE_REPLY) {
        /* Set before the check, so a reply with a bad status or sequence still leaves the client
           ready for another request. */
        c->state = KXCP_STATE_IDLE;
        return check_reply(c);
    }
    return c->state == KXCP_STATE_IDLE ? 0 : 1;
}

/* Does not require an idle client: begin_request drops a request still in progress, and a late
   reply with the old number then fails check_reply. */
int kxcp_ping(kxcp *c)
{
    if (!c)
        return KX_ERR(KXCP_ERR_ARG);
    if (!begin_request(c, KXCP_REQ_PING))
        return KX_ERR(KXCP_ERR_STATE);
    uint8_t req[PING_SIZE];
    put_head(req, KXCP_REQ_PING, c, PING_SIZE);
    return commit_request(c, req, PING_SIZE);
}

int kxcp_read_params_str(kxcp *c, int count, const char *const *names)
{
    if (!c || !names || count < 0 || count > KXCP_MAX_PARAMS)
        return KX_ERR(KXCP_ERR_ARG);
    if (!begin_request(c, KXCP_REQ_READ_BY_NAME))
        return KX_ERR(KXCP_ERR_STATE);
    uint8_t req[READ_SIZE];
    put_head(req, KXCP_REQ_READ_BY_NAME, c, READ_SIZE);
    put_u32(req + HEAD_SIZE, (uint32_t)count);
    for (int i = 0; i < count; ++i) {
        /* Slot 15 starts at 12 + 32 * 15 = 492 and ends at 524, exactly the request size. Unused
           slots stay zero. */
        if (put_text(req + 12 + READ_SLOT * i, NAME_FIELD, names[i]) != 0)
            return KX_ERR(KXCP_ERR_ARG);
    }
    return commit_request(c, req, READ_SIZE);
}

int kxcp_read_param_str(kxcp *c, const char *name)
{
    return kxcp_read_params_str(c, 1, &name);
}

int kxcp_write_params_str(kxcp *c, int count, const char *const *names, const char *const *values)
{
    if (!c || !names || !values || count < 0 || count > KXCP_MAX_PARAMS)
        return KX_ERR(KXCP_ERR_ARG);
    if (!begin_request(c, KXCP_REQ_WRITE_BY_NAME))
        return KX_ERR(KXCP_ERR_STATE);
    uint8_t req[WRITE_SIZE];
    put_head(req, KXCP_REQ_WRITE_BY_NAME, c, WRITE_SIZE);
    put_u32(req + HEAD_SIZE, (uint32_t)count);
    for (int i = 0; i < count; ++i) {
        uint8_t *slot = req + 12 + WRITE_SLOT * i;
        /* The value comes first in the slot and the name second: for slot 1 they lie at offsets 76
           and 108. */
        if (put_text(slot, NAME_FIELD, values[i]) != 0 || put_text(slot + NAME_FIELD, NAME_FIELD, names[i]) != 0)
            return KX_ERR(KXCP_ERR_ARG);
    }
    return commit_request(c, req, WRITE_SIZE);
}

int kxcp_write_param_str(kxcp *c, const char *name, const char *value)
{
    return kxcp_write_params_str(c, 1, &name, &value);
}

int kxcp_read_events(kxcp *c, int count, int first, int reverse)
{
    if (!c)
        return KX_ERR(KXCP_ERR_ARG);
    if (!begin_request(c, KXCP_REQ_READ_EVENTS))
        return KX_ERR(KXCP_ERR_STATE);
    if (count > KXCP_MAX_EVENTS)
        count = KXCP_MAX_EVENTS;
    /* Must precede the unsigned cast below, which would turn -1 into a count of over four billion. */
    if (count < 0)
        count = 0;
    uint8_t req[EVENTS_SIZE];
    put_head(req, KXCP_REQ_READ_EVENTS, c, EVENTS_SIZE);
    put_u32(req + HEAD_SIZE, (uint32_t)count);
    put_u16(req + 12, (uint32_t)first & 0xFFFFu);
    req[14] = reverse ? 1 : 0;
    return commit_request(c, req, EVENTS_SIZE);
}

/* The two text requests share one layout: a 128-byte field after the header. */
static int text_request(kxcp *c, int code, const char *text)
{
    uint8_t req[TEXT_REQ_SIZE];
    put_head(req, code, c, TEXT_REQ_SIZE);
    if (put_text(req + HEAD_SIZE, TEXT_FIELD, text) != 0)
        return KX_ERR(KXCP_ERR_ARG);
    req[TEXT_REQ_SIZE - 1] = 0;
    return commit_request(c, req, TEXT_REQ_SIZE);
}

int kxcp_kxs(kxcp *c, const char *name)
{
    if (!c)
        return KX_ERR(KXCP_ERR_ARG);
    /* Has to come before begin_request, which sets the state to idle itself and would hide a
       request in progress. */
    if (c->state != KXCP_STATE_IDLE)
        return KX_ERR(KXCP_ERR_STATE);
    if (!begin_request(c, KXCP_REQ_GET_KXS))
        return KX_ERR(KXCP_ERR_STATE);
    return text_request(c, KXCP_REQ_GET_KXS, name ? name : "settings.kxs");
}

int kxcp_linux_cmd(kxcp *c, const char *command)
{
    if (!c || !command)
        return KX_ERR(KXCP_ERR_ARG);
    if (c->state != KXCP_STATE_IDLE || !(c->flags & KXCP_FLAG_FRAMED))
        return KX_ERR(KXCP_ERR_STATE);
    (void)begin_request(c, KXCP_REQ_LINUX_COMMAND); /* framed, checked above */
    return text_request(c, KXCP_REQ_LINUX_COMMAND, command);
}

/* Returns a pointer into the client's own buffer, valid only until the next request or buffer
   change. The NUL is written in place at offset 43, hence the non-const client. */
const char *kxcp_reply_value(kxcp *c)
{
    if (!c || !c->buffer || c->buffer_size < REPLY_VALUE_AT + NAME_FIELD)
        return "";
    char *text = (char *)c->buffer + REPLY_VALUE_AT;
    text[NAME_FIELD - 1] = '\0';
    return text;
}

int kxcp_reply_events(const kxcp *c, kxcp_event *out, int max)
{
    /* The length test also keeps the subtraction for held from wrapping below zero. */
    if (!c || !c->buffer || !out || max <= 0 || c->length < EVENTS_AT)
        return 0;
    uint32_t n = get_u32(c->buffer + EVENTS_COUNT_AT);
    if (n > KXCP_MAX_EVENTS)
        n = KXCP_MAX_EVENTS;
    /* Only records that actually arrived count. */
    const uint32_t held = (c->length - EVENTS_AT) / EVENT_SIZE;
    /* With 56 bytes received and a count of 5, held is (56 - 16) / 16 = 2, so two events are
       copied. */
    if (n > held)
        n = held;
    if (n > (uint32_t)max)
        n = (uint32_t)max;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *rec = c->buffer + EVENTS_AT + EVENT_SIZE * i;
        out[i].code = (uint16_t)get_u16(rec);
        out[i].idx = (uint16_t)get_u16(rec + 2);
        out[i].time = (uint16_t)get_u16(rec + 8);
    }
    return (int)n;
}
