/* Minimal FTP client: command preparation, the one-step pump, replies and passive transfers. */
#include "transport/kxftp.h"

#include <stdio.h>
#include <string.h>

#include "net/kxnet.h"

#define HALF (FTP_CMD_BUFFER_SIZE / 2)
/* Room for a command's reply in the first half and on into the second; four bytes stay free so
 * that what was received can always be ended with a NUL. */
#define CMD_REPLY_ROOM (FTP_CMD_BUFFER_SIZE - 4)
#define PASV_REPLY_ROOM (HALF - 4)
#define TRANSFER_CMD_ROOM HALF
#define SCRATCH_SIZE 1024

static void forget_socket(int *s)
{
    if (*s != -1)
        net_close(*s);
    *s = -1;
}

static void reset_record(ftp_client *c)
{
    memset(c, 0, sizeof *c);
    c->ctrl_socket = -1;
    c->data_socket = -1;
}

int ftp_connect(ftp_client *c, uint32_t address, int port)
{
    if (!c)
        return FTP_ERR_ARG;
    /* Starting over must not leak the sockets of an earlier session. */
    if (c->ctrl_socket > 0 || c->data_socket > 0)
        ftp_close_sockets(c);
    reset_record(c);
    if (port <= 0 || port > 65535)
        port = FTP_DEFAULT_PORT;
    c->server_addr = address;
    c->data_port = 20;
    const int s = net_tcp_connect(4, &address, port);
    if (s == -1)
        return FTP_ERR_CONTROL;
    c->ctrl_socket = s;
    c->flags = FTP_FLAG_CONNECTED;
    c->state = FTP_STATE_CONNECTING;
    return 0;
}

/* A CR or LF would end the command early and let the rest of the argument through as a command
 * of its own; NUL cannot pass through a C string but is refused by the script layer. */
static int unsafe_text(const char *s)
{
    return strpbrk(s, "\r\n") != NULL;
}

static int prepare(ftp_client *c, int state, const char *verb, const char *arg, int transfer)
{
    if (!c)
        return FTP_ERR_ARG;
    if (c->state != FTP_STATE_IDLE)
        return FTP_ERR_BUSY;
    if (arg && unsafe_text(arg))
        return FTP_ERR_ARG;
    const size_t room = transfer ? TRANSFER_CMD_ROOM : CMD_REPLY_ROOM;
    const int n = arg ? snprintf(c->cmd, room, "%s %s\r\n", verb, arg) : snprintf(c->cmd, room, "%s\r\n", verb);
    if (n < 0 || (size_t)n >= room) {
        memset(c->cmd, 0, room);
        return FTP_ERR_TOO_LONG;
    }
    c->reply_count = 0;
    c->sent_count = 0;
    c->state = state;
    c->phase = transfer ? FTP_PHASE_SEND_PASV : FTP_PHASE_SEND_CMD;
    return 0;
}

static int prepare_transfer(ftp_client *c, int state, const char *verb, const char *arg, void *buf, uint32_t size,
    uint32_t direction)
{
    const int r = prepare(c, state, verb, arg, 1);
    if (r != 0)
        return r;
    c->flags = (c->flags & ~(FTP_FLAG_RECEIVE | FTP_FLAG_SEND | FTP_FLAG_OVERFLOW)) | FTP_FLAG_TRANSFER | direction;
    c->xfer_buf = buf;
    c->xfer_size = buf ? size : 0;
    c->xfer_pos = 0;
    snprintf(c->cmd + HALF, HALF, "PASV\r\n");
    return 0;
}

int ftp_user(ftp_client *c, const char *user)
{
    return user ? prepare(c, FTP_STATE_LOGIN, "USER", user, 0) : FTP_ERR_ARG;
}

int ftp_pass(ftp_client *c, const char *password)
{
    return password ? prepare(c, FTP_STATE_LOGIN, "PASS", password, 0) : FTP_ERR_ARG;
}

int ftp_type(ftp_client *c, const char *type)
{
    return type ? prepare(c, FTP_STATE_LOGIN, "TYPE", type, 0) : FTP_ERR_ARG;
}

int ftp_list(ftp_client *c, const char *path, void *buf, uint32_t size)
{
    return prepare_transfer(c, FTP_STATE_LIST, "LIST", path, buf, size, FTP_FLAG_RECEIVE);
}

int ftp_retr(ftp_client *c, const char *path, void *buf, uint32_t size)
{
    if (!path)
        return FTP_ERR_ARG;
    return prepare_transfer(c, FTP_STATE_RETR, "RETR", path, buf, size, FTP_FLAG_RECEIVE);
}

int ftp_stor(ftp_client *c, const char *path, const void *data, uint32_t size)
{
    if (!path || (!data && size))
        return FTP_ERR_ARG;
    return prepare_transfer(c, FTP_STATE_STOR, "STOR", path, (void *)data, size, FTP_FLAG_SEND);
}

int ftp_dele(ftp_client *c, const char *path)
{
    return path ? prepare(c, FTP_STATE_DELE, "DELE", path, 0) : FTP_ERR_ARG;
}

int ftp_cwd(ftp_client *c, const char *path)
{
    return path ? prepare(c, FTP_STATE_CWD, "CWD", path, 0) : FTP_ERR_ARG;
}

int ftp_mkd(ftp_client *c, const char *path)
{
    return path ? prepare(c, FTP_STATE_MKD, "MKD", path, 0) : FTP_ERR_ARG;
}

int ftp_rmd(ftp_client *c, const char *path)
{
    return path ? prepare(c, FTP_STATE_RMD, "RMD", path, 0) : FTP_ERR_ARG;
}

int ftp_quit(ftp_client *c)
{
    return prepare(c, FTP_STATE_QUIT, "QUIT", NULL, 0);
}

uint32_t ftp_transferred(const ftp_client *c)
{
    return c ? c->xfer_pos : 0;
}

void ftp_close_sockets(ftp_client *c)
{
    if (!c)
        return;
    forget_socket(&c->ctrl_socket);
    forget_socket(&c->data_socket);
    c->state = FTP_STATE_NONE;
    c->phase = FTP_PHASE_SEND_PASV;
    c->flags = 0;
    c->xfer_buf = NULL;
    c->xfer_size = 0;
}

void ftp_detach_buffer(ftp_client *c)
{
    if (!c)
        return;
    c->xfer_buf = NULL;
    c->xfer_size = 0;
}

/* Sends the rest of the command text of the current phase. */
static int send_text(ftp_client *c)
{
    char *text = c->phase == FTP_PHASE_SEND_PASV ? c->cmd + HALF : c->cmd;
    const size_t room = c->phase == FTP_PHASE_SEND_PASV ? HALF : TRANSFER_CMD_ROOM * 2;
    const size_t len = strnlen(text, room);
    if (c->sent_count < len) {
        const int r = net_send(c->ctrl_socket, text + c->sent_count, (int)(len - c->sent_count));
        if (r < 0)
            return r;
        if (r > 0) {
            /* The password never reaches the console. */
            if (strncmp(text, "PASS ", 5) == 0)
                printf("S: PASS ****\r\n\n");
            else
                printf("S: %.*s\n", r, text + c->sent_count);
        }
        c->sent_count += (uint32_t)r;
    }
    if (c->sent_count >= len) {
        if (strncmp(text, "PASS ", 5) == 0)
            memset(text, 0, len);
        else
            memset(text, 0, len < 5 ? len : 5);
        c->sent_count = 0;
        c->reply_count = 0;
        c->phase = c->phase == FTP_PHASE_SEND_PASV ? FTP_PHASE_PASV_REPLY : FTP_PHASE_CMD_REPLY;
    }
    return 0;
}

/* Port of a passive-mode reply: the last two comma-separated numbers, read from the end. */
static int pasv_port(const char *text, uint16_t *port)
{
    unsigned value[2] = {0, 0};
    int commas = 0;
    unsigned number = 0, place = 1;
    for (size_t i = strlen(text); i-- > 0 && commas < 2;) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            if (place <= 100)
                number += (unsigned)(ch - '0') * place;
            else
                number = 1000; /* too many digits for a byte */
            place *= 10;
        } else if (ch == ',') {
            value[commas++] = number;
            number = 0;
            place = 1;
        }
    }
    if (commas < 2 || value[0] > 255 || value[1] > 255)
        return -1;
    *port = (uint16_t)(value[1] * 256 + value[0]);
    return 0;
}

/* Drops the first line of the reply buffer and keeps what came after it as the start of the
 * next reply: a final reply that arrived together with a preliminary one is not lost. */
static void consume_line(char *base, uint32_t *count, size_t line_end)
{
    size_t next = line_end + 1;
    if (next < *count && base[next] == '\n')
        ++next;
    const size_t rest = next < *count ? *count - next : 0;
    memmove(base, base + next, rest);
    memset(base + rest, 0, *count - rest);
    *count = (uint32_t)rest;
}

static int read_reply(ftp_client *c)
{
    const int pasv = c->phase == FTP_PHASE_PASV_REPLY;
    char *base = pasv ? c->cmd + HALF : c->cmd;
    const uint32_t room = pasv ? PASV_REPLY_ROOM : CMD_REPLY_ROOM;
    if (c->reply_count >= room)
        return FTP_ERR_TOO_LONG;
    const int r = net_recv(c->ctrl_socket, base + c->reply_count, (int)(room - c->reply_count));
    if (r < 0)
        return r;
    if (r > 0)
        printf("R: %.*s\n", r, base + c->reply_count);
    c->reply_count += (uint32_t)r;
    base[c->reply_count] = '\0';
    for (;;) {
        /* A line feed left over from the previous line is not part of this one. */
        size_t skip = 0;
        while (skip < c->reply_count && base[skip] == '\n')
            ++skip;
        if (skip) {
            memmove(base, base + skip, c->reply_count - skip);
            memset(base + c->reply_count - skip, 0, skip);
            c->reply_count -= (uint32_t)skip;
        }
        char *cr = memchr(base, '\r', c->reply_count);
        if (!cr)
            return 1;
        const size_t line_end = (size_t)(cr - base);
        if (line_end < 4 || base[0] < '0' || base[0] > '9' || base[1] < '0' || base[1] > '9' || base[2] < '0'
            || base[2] > '9' || base[3] != ' ')
            return FTP_ERR_SYNTAX;
        *cr = '\0';
        const int code = (base[0] - '0') * 100 + (base[1] - '0') * 10 + (base[2] - '0');
        c->last_reply = code;
        printf("Reply code %d\n", code);
        switch (base[0]) {
        case '1':
            if (c->flags & FTP_FLAG_TRANSFER) {
                if (c->flags & FTP_FLAG_RECEIVE)
                    c->phase = FTP_PHASE_RECV_DATA;
                else if (c->flags & FTP_FLAG_SEND)
                    c->phase = FTP_PHASE_SEND_DATA;
                else
                    return FTP_ERR_PRELIMINARY;
            }
            *cr = '\r';
            consume_line(base, &c->reply_count, line_end);
            if (c->phase != FTP_PHASE_CMD_REPLY && c->phase != FTP_PHASE_PASV_REPLY)
                return 1;
            continue; /* still waiting for the final reply */
        case '2':
        case '3':
            if (pasv) {
                uint16_t port;
                if (pasv_port(base, &port) != 0)
                    return FTP_ERR_REPLY;
                /* The data connection always goes to the server of the control connection. */
                c->data_port = port;
                const int s = net_tcp_connect(4, &c->server_addr, port);
                if (s == -1)
                    return FTP_ERR_DATA;
                c->data_socket = s;
                c->phase = FTP_PHASE_DATA_CONNECT;
                memset(c->cmd + HALF, 0, HALF);
                return 1;
            }
            if (c->state == FTP_STATE_QUIT) {
                net_drain(c->ctrl_socket);
                forget_socket(&c->ctrl_socket);
            }
            /* A server that answered without opening the data connection leaves it to us. */
            forget_socket(&c->data_socket);
            c->state = FTP_STATE_IDLE;
            c->phase = FTP_PHASE_SEND_PASV;
            return 0;
        case '4':
        case '5':
            /* The command stays in progress: the client takes no further command until it
             * connects again. Nothing of the exchange is left to be sent again. */
            forget_socket(&c->data_socket);
            memset(c->cmd + HALF, 0, HALF);
            c->phase = FTP_PHASE_SEND_PASV;
            return FTP_ERR_REPLY;
        default:
            /* Neither completes nor fails; look at what follows. */
            *cr = '\r';
            consume_line(base, &c->reply_count, line_end);
            continue;
        }
    }
}

/* End of a data transfer: the final reply follows on the control connection. */
static void transfer_done(ftp_client *c)
{
    c->flags &= ~FTP_FLAG_TRANSFER;
    if (c->reply_count == 0)
        memset(c->cmd, 0, 5);
    c->phase = FTP_PHASE_CMD_REPLY;
}

static int receive_data(ftp_client *c)
{
    char scratch[SCRATCH_SIZE];
    int r;
    if (c->xfer_buf && c->xfer_pos < c->xfer_size) {
        r = net_recv(c->data_socket, c->xfer_buf + c->xfer_pos, (int)(c->xfer_size - c->xfer_pos));
    } else {
        r = net_recv(c->data_socket, scratch, (int)sizeof scratch);
        if (r > 0)
            c->flags |= FTP_FLAG_OVERFLOW;
    }
    if (r == NET_RESULT_CLOSED) {
        forget_socket(&c->data_socket);
        if (c->xfer_buf && c->xfer_pos < c->xfer_size)
            c->xfer_buf[c->xfer_pos] = 0;
        transfer_done(c);
        return 0;
    }
    if (r < 0)
        return r;
    c->xfer_pos += (uint32_t)r;
    return 0;
}

static int send_data(ftp_client *c)
{
    if (c->xfer_buf && c->xfer_pos < c->xfer_size) {
        const int r = net_send(c->data_socket, c->xfer_buf + c->xfer_pos, (int)(c->xfer_size - c->xfer_pos));
        if (r < 0)
            return r;
        c->xfer_pos += (uint32_t)r;
    }
    if (!c->xfer_buf || c->xfer_pos >= c->xfer_size) {
        net_drain(c->data_socket);
        forget_socket(&c->data_socket);
        transfer_done(c);
    }
    return 0;
}

int ftp_run(ftp_client *c)
{
    if (!c)
        return FTP_ERR_ARG;
    int r = 0;
    if (c->state == FTP_STATE_CONNECTING) {
        r = net_connect_check(c->ctrl_socket, 0);
        if (r == NET_RESULT_AGAIN)
            return 1;
        if (r < 0)
            return FTP_ERR_CONTROL;
        c->state = FTP_STATE_GREETING;
        c->phase = FTP_PHASE_CMD_REPLY;
        c->reply_count = 0;
    } else if (c->phase == FTP_PHASE_DATA_CONNECT) {
        r = net_connect_check(c->data_socket, 0);
        if (r == NET_RESULT_AGAIN)
            return 1;
        if (r < 0)
            return FTP_ERR_DATA;
        c->phase = FTP_PHASE_SEND_CMD;
    }
    if (c->state == FTP_STATE_NONE)
        return FTP_ERR_BUSY;
    if (c->state == FTP_STATE_IDLE)
        return 0;
    switch (c->phase) {
    case FTP_PHASE_SEND_PASV:
    case FTP_PHASE_SEND_CMD:
        r = send_text(c);
        break;
    case FTP_PHASE_PASV_REPLY:
    case FTP_PHASE_CMD_REPLY:
        r = read_reply(c);
        break;
    case FTP_PHASE_SEND_DATA:
        r = send_data(c);
        break;
    case FTP_PHASE_RECV_DATA:
        r = receive_data(c);
        break;
    default:
        r = 0;
        break;
    }
    if (r < 0)
        return r;
    if (c->state == FTP_STATE_IDLE && c->phase == FTP_PHASE_SEND_PASV) {
        const int overflow = (c->flags & FTP_FLAG_OVERFLOW) != 0;
        c->flags &= ~(FTP_FLAG_TRANSFER | FTP_FLAG_RECEIVE | FTP_FLAG_SEND | FTP_FLAG_OVERFLOW);
        return overflow ? FTP_ERR_OVERFLOW : 0;
    }
    return 1;
}
