/* In-memory TFTP server: one transfer at a time, driven by repeated calls of tftp_run. */
#include "kxtftp.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "kxutil.h"
#include "net/kxnet.h"

/* Serves named memory buffers over UDP and collects uploads into new ones. Each call of tftp_run
   first sends a pending packet, then reads the transfer socket, and turns to the listening socket
   when no transfer stands in the way. A request passes through tftp_handle_request, which sets
   state and phase; tftp_handle_packet moves the position and block number on; tftp_build turns the
   phase into a packet, which tftp_send sends on a later call. Received and outgoing packets share
   one buffer, so a pending packet has to leave before the next receive. */
enum { OP_RRQ = 1, OP_WRQ = 2, OP_DATA = 3, OP_ACK = 4, OP_ERROR = 5, OP_OACK = 6 };

/* TFTP error codes sent to clients. */
enum { TERR_NOT_FOUND = 1, TERR_ACCESS = 2, TERR_DISK_FULL = 3, TERR_EXISTS = 6 };

/* Whole seconds, or 0 when the clock cannot be read. */
static int64_t now_seconds(void)
{
    timer_value t;
    if (!timer_now(&t))
        return 0;
    return t.sec;
}

/* Frees the name and the record, but the data only when the entry owns it, since lent data belongs
   to the caller of tftp_add_file. An entry still in the list must be unlinked first. */
static void free_entry(tftp_file *f)
{
    if (f->flags & TFTP_FILE_OWNED)
        free(f->data);
    free(f->name);
    free(f);
}

/* Walks the links rather than the entries, so removing the first file needs no special case. The
   entry itself is not freed, and one that is not in the list changes nothing. */
static void unlink_entry(tftp_server *s, tftp_file *f)
{
    for (tftp_file **pp = &s->files; *pp; pp = &(*pp)->next) {
        if (*pp == f) {
            *pp = f->next;
            return;
        }
    }
}

/* Refuses empty names, a leading slash or backslash, a drive prefix such as "C:", and a ".."
   component. Inner separators are allowed: "a/b" passes, "a/../b" does not. */
int tftp_name_ok(const char *name)
{
    if (!name || !*name)
        return 0;
    if (name[0] == '/' || name[0] == '\\')
        return 0;
    if (isalpha((unsigned char)name[0]) && name[1] == ':')
        return 0;
    const char *p = name;
    while (*p) {
        /* Components are compared whole, so "a..b" and "..." pass; only a component of exactly two
           dots is refused. */
        size_t n = strcspn(p, "/\\");
        if (n == 2 && p[0] == '.' && p[1] == '.')
            return 0;
        p += n;
        if (*p)
            ++p;
    }
    return 1;
}

/* Ends the current transfer and restores the defaults for the next one. The file list, the
   listening socket and the client's address stay. The upload is dropped first, because that step
   still needs current, which is cleared further down. */
void tftp_reset(tftp_server *s)
{
    /* An upload that did not complete leaves the file as it was; an entry that only this upload
     * created goes again. */
    if (s->incoming) {
        free(s->incoming);
        s->incoming = NULL;
        if (s->incoming_new && s->current) {
            unlink_entry(s, s->current);
            free_entry(s->current);
        }
    }
    s->incoming_new = 0;
    s->state = TFTP_STATE_IDLE;
    s->phase = 0;
    s->current = NULL;
    s->block = 1;
    s->block_size = TFTP_DEFAULT_BLKSIZE;
    s->timeout = TFTP_DEFAULT_TIMEOUT;
    s->send_count = 0;
    s->error_code = 0;
    /* A packet still waiting belonged to the transfer that ends here. */
    s->flags &= ~(uint32_t)(TFTP_FLAG_BLKSIZE | TFTP_FLAG_TIMEOUT | TFTP_FLAG_LAST | TFTP_FLAG_PENDING);
    if (s->xfer_sock != -1) {
        net_close(s->xfer_sock);
        s->xfer_sock = -1;
    }
    s->local_port = 0;
}

int tftp_init(tftp_server *s)
{
    if (!s)
        return TFTP_ERR_ARG;
    memset(s, 0, sizeof(*s));
    /* Must come before the reset: after the memset the sockets read 0, a valid descriptor, which
       tftp_reset would close. */
    s->listen_sock = -1;
    s->xfer_sock = -1;
    tftp_reset(s);
    return 0;
}

/* A port outside 1 to 65535 falls back to the default. The old socket is closed before the new one
   is opened, so the same port can be bound again; if opening fails, the server is left without a
   listening socket. */
int tftp_open(tftp_server *s, int port)
{
    if (!s)
        return TFTP_ERR_ARG;
    if (port <= 0 || port > 65535)
        port = TFTP_DEFAULT_PORT;
    if (s->listen_sock != -1) {
        net_close(s->listen_sock);
        s->listen_sock = -1;
    }
    int h = net_udp_open(4, port);
    if (h < 0) {
        s->last_error = errno;
        return TFTP_ERR_SOCKET;
    }
    s->listen_sock = h;
    return 0;
}

/* With data, the file is lent: the buffer must outlive the entry, and uploads to that name are
   refused. Without data, the entry gets a zeroed buffer of its own that an upload may replace, up
   to size bytes. Duplicate names are not checked; entries go to the end, and a lookup finds the
   earliest. */
int tftp_add_file(tftp_server *s, const char *name, const void *data, uint32_t size)
{
    if (!s || !name)
        return TFTP_ERR_ARG;
    tftp_file *f = calloc(1, sizeof(*f));
    if (!f)
        return TFTP_ERR_MEMORY;
    f->name = strdup(name);
    if (!f->name) {
        free(f);
        return TFTP_ERR_MEMORY;
    }
    if (data) {
        f->data = (uint8_t *)(uintptr_t)data; /* lent: never written, never freed */
    } else {
        /* At least one byte is asked for, so that a null result means failure even for size 0. */
        f->data = calloc(size ? size : 1, 1);
        if (!f->data) {
            free(f->name);
            free(f);
            return TFTP_ERR_MEMORY;
        }
        f->flags = TFTP_FILE_OWNED | TFTP_FILE_REPLACEABLE;
        f->capacity = size;
    }
    f->size = size;
    tftp_file **pp = &s->files;
    while (*pp)
        pp = &(*pp)->next;
    *pp = f;
    /* A running transfer keeps its file; switching it underneath would mix two files. */
    if (s->state == TFTP_STATE_IDLE)
        s->current = f;
    return 0;
}

/* Length of the zero-terminated text at off inside the packet, or -1 when it is not terminated. */
static int text_at(const tftp_server *s, uint32_t len, uint32_t off)
{
    const uint8_t *nul = off < len ? memchr(s->packet + off, 0, len - off) : NULL;
    return nul ? (int)(nul - (s->packet + off)) : -1;
}

/* A decimal option value; -1 when it is not a plain decimal number. */
static long option_value(const char *text)
{
    /* The limit is tested after each digit, so a long run of digits ends at -1 well before the sum
       could overflow. */
    long v = 0;
    if (!*text)
        return -1;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return -1;
        v = v * 10 + (*text - '0');
        if (v > 1000000)
            return -1;
    }
    return v;
}

/* Parses the request in the packet buffer and prepares the transfer; the reply is left to
   tftp_build. Returns 0 or an error code. The client's address must already be recorded, because
   the transfer socket is connected to it here. */
int tftp_handle_request(tftp_server *s, uint32_t len)
{
    if (len < 2)
        return TFTP_ERR_REQUEST;
    uint16_t op = kx_get_be16(s->packet);
    if (op != OP_RRQ && op != OP_WRQ)
        return TFTP_ERR_OPCODE;
    if (s->flags & TFTP_FLAG_LAST)
        tftp_reset(s);
    else if (s->state != TFTP_STATE_IDLE)
        return TFTP_ERR_BUSY;

    /* Each text is checked for its terminating zero before it is used. For a read of "a.txt" in
       mode "octet", len is 14: the name starts at 2, the mode at 8, and off ends at 14, so there
       are no options. */
    uint32_t off = 2;
    int n = text_at(s, len, off);
    if (n < 0)
        return TFTP_ERR_REQUEST;
    /* Points into the packet buffer, so it holds only until the next packet is built or received;
       a new entry takes a copy. */
    const char *name = (const char *)s->packet + off;
    off += (uint32_t)n + 1;
    n = text_at(s, len, off); /* the mode; every transfer is binary */
    if (n < 0)
        return TFTP_ERR_REQUEST;
    off += (uint32_t)n + 1;
    while (off < len) {
        int kn = text_at(s, len, off);
        if (kn < 0)
            return TFTP_ERR_REQUEST;
        const char *key = (const char *)s->packet + off;
        off += (uint32_t)kn + 1;
        int vn = text_at(s, len, off);
        if (vn < 0)
            return TFTP_ERR_REQUEST;
        long v = option_value((const char *)s->packet + off);
        off += (uint32_t)vn + 1;
        /* An unknown option or a value out of range sets no flag, so the OACK leaves it out and
           the default stays. A block size above our maximum is lowered, and the OACK tells the
           client the lowered value. */
        if (strcasecmp(key, "blksize") == 0 && v >= 8 && v <= 65464) {
            s->block_size = v > TFTP_MAX_BLKSIZE ? TFTP_MAX_BLKSIZE : (uint32_t)v;
            s->flags |= TFTP_FLAG_BLKSIZE;
        } else if (strcasecmp(key, "timeout") == 0 && v >= 1 && v <= 255) {
            s->timeout = (uint32_t)v;
            s->flags |= TFTP_FLAG_TIMEOUT;
        }
    }

    /* The files are a flat name space; names that would leave it on a file system are refused
     * so that whatever stores them later cannot be led outside its folder. */
    if (!tftp_name_ok(name)) {
        /* The reset clears error_code, so the code is set after it; the refusals below keep the
           same order. */
        tftp_reset(s);
        s->error_code = TERR_ACCESS;
        return TFTP_ERR_NAME;
    }

    if (op == OP_RRQ) {
        s->state = TFTP_STATE_READ;
        s->phase = TFTP_PHASE_DATA;
    } else {
        s->state = TFTP_STATE_WRITE;
        s->phase = TFTP_PHASE_ACK;
        s->block = 0;
    }
    /* An OACK takes the place of the first reply and counts as block 0. A reader confirms it with
       ACK 0 and then gets DATA 1; a writer answers with DATA 1 directly. */
    if (s->flags & (TFTP_FLAG_BLKSIZE | TFTP_FLAG_TIMEOUT)) {
        s->phase = TFTP_PHASE_OACK;
        s->block = 0;
    }

    tftp_file *f = s->files;
    while (f && strcmp(f->name, name) != 0)
        f = f->next;
    if (op == OP_RRQ) {
        if (!f) {
            tftp_reset(s);
            s->error_code = TERR_NOT_FOUND;
            return TFTP_ERR_NOT_FOUND;
        }
    } else {
        if (!f) {
            f = calloc(1, sizeof(*f));
            if (f)
                f->name = strdup(name);
            if (!f || !f->name) {
                free(f);
                tftp_reset(s);
                return TFTP_ERR_MEMORY;
            }
            f->flags = TFTP_FILE_OWNED | TFTP_FILE_REPLACEABLE;
            f->capacity = TFTP_WRITE_SIZE;
            tftp_file **pp = &s->files;
            while (*pp)
                pp = &(*pp)->next;
            *pp = f;
            s->incoming_new = 1;
        } else if (!(f->flags & TFTP_FILE_REPLACEABLE)) {
            tftp_reset(s);
            s->error_code = TERR_EXISTS;
            return TFTP_ERR_READ_ONLY;
        }
        s->current = f;
        /* The upload is collected in a buffer of its own, so the old contents stay intact until
           the last block has arrived. */
        s->incoming = calloc(f->capacity ? f->capacity : 1, 1);
        if (!s->incoming) {
            tftp_reset(s);
            return TFTP_ERR_MEMORY;
        }
    }
    s->current = f;
    f->position = 0;

    /* Port 0 lets the system pick a free port for this transfer. Connecting the socket ties it to
       this client, so tftp_send needs no address for it. */
    int h = net_udp_open(4, 0);
    if (h < 0 || net_udp_connect(h, 4, &s->client_addr, s->client_port) != 0) {
        /* errno is saved first, since closing the socket may change it. The handle is not yet in
           xfer_sock, so the reset would not close it. */
        s->last_error = errno;
        if (h >= 0)
            net_close(h);
        tftp_reset(s);
        return TFTP_ERR_SOCKET;
    }
    s->xfer_sock = h;
    s->local_port = (uint16_t)net_local_port(h);
    return 0;
}

/* Applies one packet from the client. 0 means that a reply should be built, TFTP_AGAIN that the
   packet was ignored, TFTP_FINISH that a download was confirmed to its end, and TFTP_CANCEL that
   the client broke off. */
int tftp_handle_packet(tftp_server *s, uint32_t len)
{
    if (len < 4)
        return TFTP_AGAIN; /* not a packet of this protocol */
    uint16_t op = kx_get_be16(s->packet);
    uint16_t blk = kx_get_be16(s->packet + 2);
    tftp_file *f = s->current;
    if (!f)
        return TFTP_ERR_STATE;

    if (s->state == TFTP_STATE_READ) {
        if (op != OP_ACK) {
            tftp_reset(s);
            /* In an ERROR packet the second field is the error code, not a block number. */
            if (op == OP_ERROR)
                s->error_code = blk;
            return TFTP_CANCEL;
        }
        if (blk != s->block)
            return TFTP_AGAIN;
        s->send_count = 0;
        s->last_activity = now_seconds();
        if (s->phase == TFTP_PHASE_DATA) {
            /* The position moves only when a block is confirmed. With 1000 bytes and blocks of
               512, ACK 1 moves it to 512, block 2 carries the last 488 bytes, and ACK 2 moves it
               to 1000 and finishes. */
            uint32_t rest = f->size > f->position ? f->size - f->position : 0;
            f->position += rest < s->block_size ? rest : s->block_size;
            if (s->flags & TFTP_FLAG_LAST)
                return TFTP_FINISH;
            ++s->block;
        } else if (s->phase == TFTP_PHASE_OACK) {
            s->phase = TFTP_PHASE_DATA;
            s->block = 1;
        }
        return 0;
    }

    if (s->state == TFTP_STATE_WRITE) {
        if (op != OP_DATA) {
            tftp_reset(s);
            if (op == OP_ERROR)
                s->error_code = blk;
            return TFTP_CANCEL;
        }
        /* Nothing follows the last block; a stray packet must not touch the taken-over data. */
        if (blk != (uint16_t)(s->block + 1) || (s->flags & TFTP_FLAG_LAST) || !s->incoming)
            return TFTP_AGAIN;
        s->send_count = 0;
        s->last_activity = now_seconds();
        /* The expected number was compared in 16 bits, so 0 follows 65535. A repeated block fails
           that test and is not stored twice; if our ACK was lost, the time-out in tftp_run sends
           it again. */
        ++s->block;
        uint32_t n = len - 4;
        uint32_t room = f->capacity > f->position ? f->capacity - f->position : 0;
        uint32_t take = n < room ? n : room;
        if (take)
            memcpy(s->incoming + f->position, s->packet + 4, take);
        f->position += take;
        /* With 1000 bytes of capacity and 512 already stored, a full block of 512 has room for
           only 488. The error code makes tftp_build send an ERROR instead of the ACK, and the
           upload is then discarded. */
        if (take < n)
            s->error_code = TERR_DISK_FULL;
        /* A block shorter than the agreed size, even an empty one, ends the upload. */
        if (n < s->block_size) {
            s->flags |= TFTP_FLAG_LAST;
            if (!s->error_code) {
                /* Complete: the file takes the received bytes, at their real size. */
                if (f->flags & TFTP_FILE_OWNED)
                    free(f->data);
                /* Ownership passes to the file; incoming is cleared so that the next reset does
                   not free the file's data. */
                f->data = s->incoming;
                f->flags |= TFTP_FILE_OWNED;
                f->size = f->position;
                s->incoming = NULL;
                s->incoming_new = 0;
            }
        }
        s->phase = TFTP_PHASE_ACK;
        return 0;
    }
    return TFTP_ERR_STATE;
}

/* Builds the packet for the current phase from the transfer state alone. It does not move the
   position, so calling it again repeats the same block, which is how a lost packet is resent. An
   error code takes precedence over the phase. */
int tftp_build(tftp_server *s)
{
    uint8_t *p = s->packet;
    uint32_t len;
    if (s->error_code || s->state == TFTP_STATE_IDLE) {
        kx_put_be16(p, OP_ERROR);
        kx_put_be16(p + 2, (uint16_t)s->error_code);
        p[4] = 0;
        len = 5;
        s->phase = TFTP_PHASE_ERROR;
    } else if (s->phase == TFTP_PHASE_OACK) {
        kx_put_be16(p, OP_OACK);
        /* Each option is written as name, zero, decimal value, zero. snprintf counts the inner
           zero but not the final one, hence the added 1: "blksize" with 1428 gives 7 + 1 + 4 + 1 =
           13 bytes. */
        len = 2;
        if (s->flags & TFTP_FLAG_BLKSIZE)
            len += (uint32_t)snprintf((char *)p + len, 32, "blksize%c%u", 0, (unsigned)s->block_size) + 1;
        if (s->flags & TFTP_FLAG_TIMEOUT)
            len += (uint32_t)snprintf((char *)p + len, 32, "timeout%c%u", 0, (unsigned)s->timeout) + 1;
    } else if (s->phase == TFTP_PHASE_DATA) {
        const tftp_file *f = s->current;
        if (!f)
            return TFTP_ERR_STATE;
        uint32_t rest = f->size > f->position ? f->size - f->position : 0;
        /* A file whose size is a multiple of the block size ends with an empty block: 1024 bytes
           in blocks of 512 need a third DATA packet with n = 0, which sets the last flag. */
        uint32_t n = rest < s->block_size ? rest : s->block_size;
        kx_put_be16(p, OP_DATA);
        kx_put_be16(p + 2, s->block);
        if (n && f->data)
            memcpy(p + 4, f->data + f->position, n);
        len = 4 + n;
        if (n < s->block_size)
            s->flags |= TFTP_FLAG_LAST;
    } else if (s->phase == TFTP_PHASE_ACK) {
        kx_put_be16(p, OP_ACK);
        kx_put_be16(p + 2, s->block);
        len = 4;
    } else {
        return TFTP_ERR_BUSY;
    }
    s->packet_len = len;
    s->send_pos = 0;
    s->flags |= TFTP_FLAG_PENDING;
    s->last_activity = now_seconds();
    return 0;
}

/* Sends the pending packet. TFTP_AGAIN keeps it pending for another call. Calling this with
   nothing pending resets the server, ending any transfer. */
int tftp_send(tftp_server *s)
{
    if (!(s->flags & TFTP_FLAG_PENDING) || s->send_pos >= s->packet_len) {
        tftp_reset(s);
        return TFTP_ERR_NOTHING;
    }
    const uint8_t *data = s->packet + s->send_pos;
    int len = (int)(s->packet_len - s->send_pos);
    int r;
    errno = 0;
    if (s->xfer_sock != -1) {
        r = net_sendto(s->xfer_sock, data, len, NULL);
    } else {
        /* Without a transfer socket the packet leaves from the listening socket, addressed to the
           client recorded last. */
        net_addr to;
        memset(&to, 0, sizeof(to));
        to.family = 4;
        memcpy(to.addr, &s->client_addr, 4);
        to.port = s->client_port;
        r = net_sendto(s->listen_sock, data, len, &to);
    }
    if (r < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)
            return TFTP_AGAIN;
        s->last_error = errno;
        return TFTP_ERR_SOCKET;
    }
    s->send_pos += (uint32_t)r;
    if (s->send_pos < s->packet_len)
        return TFTP_AGAIN;
    s->flags &= ~(uint32_t)TFTP_FLAG_PENDING;
    ++s->send_count;
    if (s->phase == TFTP_PHASE_ERROR)
        return TFTP_CANCEL;
    /* The client does not answer the final ACK, so an upload finishes once that ACK is sent; a
       download finishes when the client's last ACK arrives. */
    if (s->state == TFTP_STATE_WRITE && s->phase == TFTP_PHASE_ACK && (s->flags & TFTP_FLAG_LAST))
        return TFTP_FINISH;
    return 0;
}

/* One step of the server. TFTP_START reports an accepted request whose first reply is built but
   not yet sent; the next call sends it. */
int tftp_run(tftp_server *s)
{
    if (!s)
        return TFTP_ERR_ARG;
    int r;
    if (s->flags & TFTP_FLAG_PENDING) {
        r = tftp_send(s);
        if (r == TFTP_AGAIN)
            return TFTP_AGAIN;
        if (r == TFTP_CANCEL || r == TFTP_FINISH) {
            tftp_reset(s);
            return r;
        }
        if (r < 0)
            return r;
        s->last_activity = now_seconds();
    }

    if (s->state != TFTP_STATE_IDLE) {
        int n = net_recvfrom(s->xfer_sock, s->packet, TFTP_RECV_SIZE, NULL);
        if (n > 0) {
            r = tftp_handle_packet(s, (uint32_t)n);
            if (r == TFTP_FINISH) {
                tftp_reset(s);
                return TFTP_FINISH;
            }
            if (r != 0)
                return r;
            r = tftp_build(s);
            return r < 0 ? r : TFTP_AGAIN;
        }
        if (n < 0) {
            s->last_error = errno;
            return TFTP_ERR_SOCKET;
        }
        /* Times are whole seconds and the comparison is strict: with a timeout of 5, a difference
           of 5 still waits and 6 resends. */
        if (now_seconds() - s->last_activity > (int64_t)s->timeout) {
            /* Lost packet: send the current one again. */
            r = tftp_build(s);
            return r < 0 ? r : TFTP_AGAIN;
        }
        /* While a transfer runs, new requests are left unread on the listening socket. The
           exception is a download whose last block was sent but not confirmed: its ACK may be
           lost, so a new request may take its place. */
        if (!((s->flags & TFTP_FLAG_LAST) && s->send_count >= 1 && !(s->flags & TFTP_FLAG_PENDING)))
            return TFTP_OK;
    }

    net_addr from;
    memset(&from, 0, sizeof(from));
    int n = net_recvfrom(s->listen_sock, s->packet, TFTP_RECV_SIZE, &from);
    if (n < 0) {
        s->last_error = errno;
        return TFTP_ERR_SOCKET;
    }
    if (n == 0)
        return TFTP_OK;
    if (s->state != TFTP_STATE_IDLE)
        tftp_reset(s); /* the previous transfer had finished */
    memcpy(&s->client_addr, from.addr, 4);
    s->client_port = from.port;
    s->send_count = 0;
    s->error_code = 0;
    s->flags &= ~(uint32_t)(TFTP_FLAG_BLKSIZE | TFTP_FLAG_TIMEOUT);
    s->last_activity = now_seconds();
    r = tftp_handle_request(s, (uint32_t)n);
    if (r < 0)
        return r;
    r = tftp_build(s);
    if (r < 0)
        return r;
    return TFTP_START;
}

/* Percentage still to go, not done: 512 of 1000 bytes gives 48. The product is formed in 64 bits,
   because 100 times a large size would not fit in 32. */
int tftp_progress(const tftp_server *s)
{
    if (!s || !s->current)
        return TFTP_ERR_STATE;
    const tftp_file *f = s->current;
    if (f->size == 0 || f->position >= f->size)
        return 0; /* nothing (left) to transfer */
    return (int)(((uint64_t)(f->size - f->position) * 100u) / f->size);
}

/* Ends any transfer and stops listening but keeps the files, so tftp_open can start the server
   again. */
int tftp_close(tftp_server *s)
{
    if (!s)
        return TFTP_ERR_ARG;
    tftp_reset(s);
    if (s->listen_sock != -1) {
        net_close(s->listen_sock);
        s->listen_sock = -1;
    }
    return 0;
}

void tftp_free(tftp_server *s)
{
    if (!s)
        return;
    /* Closing comes first: it drops an unfinished upload and unlinks the entry made for it, so the
       loop below does not meet that entry again. The server record itself is left to the caller. */
    tftp_close(s);
    tftp_file *f = s->files;
    while (f) {
        tftp_file *next = f->next;
        free_entry(f);
        f = next;
    }
    s->files = NULL;
    s->current = NULL;
}
