/* U-Boot network console client. */
#include "kxuboot.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "net/kxnet.h"

/* Keeps a text console with a boot loader over UDP. Datagrams from the remote pass through a
   holding area into a text buffer, and the stored bytes run through two prompt patterns that raise
   a flag. The waiting calls loop over uboot_receive, look at that flag and pause on the socket in
   between. The console must be initialised, given a remote address and opened before anything can
   be received. Closing or reopening the socket leaves the collected text alone; uboot_clear, or a
   new buffer, empties it. */
static const char *const prompts[2] = {"\nuboot> ", "\nU-Boot# "};
static const char banner[] = "Hit any key to stop autoboot:";

/* Longest pause between two looks at the socket while waiting. */
#define POLL_MS 50
/* Datagrams taken per receive call, so that a flood cannot hold the caller forever. */
#define MAX_DATAGRAMS 4096

static int64_t now_ms(void)
{
    timer_value t;
    if (!timer_now(&t))
        return 0;
    /* The cast comes before the multiplication so that it runs in 64 bits; 3 s and 250000000 ns
       give 3250. */
    return (int64_t)t.sec * 1000 + t.nsec / 1000000;
}

int uboot_init(uboot_console *c)
{
    if (!c)
        return UBOOT_ERR_ARG;
    memset(c, 0, sizeof(*c));
    c->sock = -1;
    c->port = UBOOT_PORT;
    /* If this fails, the console is still closed with a null buffer and size 0, a state uboot_free
       can handle. */
    c->buf = calloc(UBOOT_BUFSIZE, 1);
    if (!c->buf)
        return UBOOT_ERR_MEMORY;
    c->buf_size = UBOOT_BUFSIZE;
    return 0;
}

int uboot_set_buffer(uboot_console *c, uint32_t size)
{
    if (!c || size == 0)
        return UBOOT_ERR_ARG;
    /* The new buffer is obtained before the old one is released, so a failed allocation leaves the
       old text and positions in place. */
    uint8_t *nb = calloc(size, 1);
    if (!nb)
        return UBOOT_ERR_MEMORY;
    free(c->buf);
    c->buf = nb;
    c->buf_size = size;
    c->write_pos = 0;
    c->ring_pos = 0;
    return 0;
}

int uboot_set_remote(uboot_console *c, uint32_t addr, uint16_t port)
{
    if (!c)
        return UBOOT_ERR_ARG;
    c->remote_addr = addr;
    c->port = port ? port : UBOOT_PORT;
    return 0;
}

int uboot_open(uboot_console *c, int port)
{
    if (!c)
        return UBOOT_ERR_ARG;
    if (port <= 0 || port > 65535)
        port = UBOOT_PORT;
    if (c->sock != -1) {
        net_close(c->sock);
        c->sock = -1;
    }
    /* The unstored rest of a datagram belongs to the former socket and is dropped; text already in
       the buffer stays. */
    c->pend_pos = c->pend_len = 0;
    int h = net_udp_open(4, port);
    if (h < 0)
        return UBOOT_ERR_SOCKET;
    c->sock = h;
    return 0;
}

int uboot_close(uboot_console *c)
{
    if (!c)
        return UBOOT_ERR_ARG;
    if (c->sock != -1) {
        net_close(c->sock);
        c->sock = -1;
    }
    c->pend_pos = c->pend_len = 0;
    return 0;
}

int uboot_clear(uboot_console *c)
{
    if (!c)
        return UBOOT_ERR_ARG;
    if (!c->buf)
        return UBOOT_ERR_STATE;
    /* The prompt flag, the match progress and a waiting datagram are kept, so a prompt that
       straddles the clearing is still recognised. */
    c->write_pos = 0;
    c->ring_pos = 0;
    return 0;
}

/* Runs stored bytes through the prompt patterns. A byte that breaks a partial match does not
 * start a new one. */
static void scan(uboot_console *c, const uint8_t *p, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        /* Both patterns advance independently, and their progress lives in the console, so a
           prompt split over two datagrams or two copies is still found. */
        for (int k = 0; k < 2; ++k) {
            const char *pat = prompts[k];
            if ((char)p[i] == pat[c->match[k]]) {
                /* The index moves first, so reaching the terminator means a full match: the eighth
                   byte of the first pattern makes it 8. Going back to 0 keeps the index inside the
                   string. */
                if (pat[++c->match[k]] == '\0') {
                    c->flags |= UBOOT_FLAG_PROMPT;
                    c->match[k] = 0;
                }
            } else {
                c->match[k] = 0;
            }
        }
    }
}

int uboot_receive(uboot_console *c, uint32_t flags)
{
    if (!c)
        return UBOOT_ERR_ARG;
    if (!c->buf || !c->buf_size || !c->remote_addr || c->sock == -1)
        return UBOOT_ERR_STATE;
    int stored = 0;
    int datagrams = 0;
    for (;;) {
        /* The socket is read only once the held datagram is stored completely, which keeps the
           text in arrival order. */
        if (c->pend_pos >= c->pend_len) {
            if (datagrams++ >= MAX_DATAGRAMS)
                break;
            net_addr from;
            memset(&from, 0, sizeof(from));
            int n = net_recvfrom(c->sock, c->pend, (int)sizeof(c->pend), &from);
            /* Text stored earlier in this call stays in the buffer, although its count is not
               reported. */
            if (n < 0)
                return UBOOT_ERR_SOCKET;
            if (n == 0)
                break;
            uint32_t a;
            memcpy(&a, from.addr, 4);
            if (from.family != 4 || a != c->remote_addr || from.port != c->port)
                continue; /* not from the device */
            c->pend_pos = 0;
            c->pend_len = (uint32_t)n;
        }
        uint32_t avail = c->pend_len - c->pend_pos;
        uint32_t at, room;
        /* While the buffer fills, write_pos leads; once full it stays at buf_size and ring_pos
           takes over. */
        if (c->write_pos < c->buf_size) {
            at = c->write_pos;
            room = c->buf_size - c->write_pos;
        } else if (flags & UBOOT_FLAG_DROP) {
            /* With 2048 bytes and ring_pos 2000, a datagram of 100 bytes is split: 48 go to the
               end, ring_pos wraps to 0, and the next pass puts 52 at the start. */
            at = c->ring_pos;
            room = c->buf_size - c->ring_pos;
        } else {
            break; /* full: the rest waits until the buffer is emptied */
        }
        uint32_t k = avail < room ? avail : room;
        memcpy(c->buf + at, c->pend + c->pend_pos, k);
        /* Only the bytes just stored are scanned, so text held back meets the patterns once, when
           it finally enters the buffer. */
        scan(c, c->pend + c->pend_pos, k);
        c->pend_pos += k;
        stored += (int)k;
        if (c->write_pos < c->buf_size)
            c->write_pos += k;
        else
            c->ring_pos = (c->ring_pos + k) % c->buf_size;
    }
    return stored;
}

uint32_t uboot_text_length(const uboot_console *c)
{
    if (!c || !c->buf)
        return 0;
    return c->write_pos;
}

uint32_t uboot_copy_text(const uboot_console *c, char *dst, uint32_t room)
{
    if (!c || !c->buf || !dst)
        return 0;
    uint32_t done = 0;
    /* At ring_pos 0 the oldest byte is at the start, wrapped or not, and one copy is enough.
       Otherwise the oldest is at ring_pos: with 8 bytes and ring_pos 3, bytes 3 to 7 come first,
       then 0 to 2. Too little room cuts off the newest text, and no terminator is added. */
    if (c->ring_pos != 0 && c->write_pos >= c->buf_size) {
        uint32_t first = c->buf_size - c->ring_pos;
        uint32_t k = first < room ? first : room;
        memcpy(dst, c->buf + c->ring_pos, k);
        done = k;
        k = c->ring_pos < room - done ? c->ring_pos : room - done;
        memcpy(dst + done, c->buf, k);
        done += k;
    } else {
        done = c->write_pos < room ? c->write_pos : room;
        memcpy(dst, c->buf, done);
    }
    return done;
}

int uboot_send(uboot_console *c, const void *data, size_t len)
{
    if (!c || (!data && len))
        return UBOOT_ERR_ARG;
    if (c->sock == -1)
        return UBOOT_ERR_STATE;
    net_addr to;
    memset(&to, 0, sizeof(to));
    to.family = 4;
    memcpy(to.addr, &c->remote_addr, 4);
    to.port = c->port;
    const uint8_t *p = data;
    size_t off = 0;
    int idle = 0;
    while (off < len) {
        size_t n = len - off;
        if (n > 1024)
            n = 1024;
        int r = net_sendto_wait(c->sock, p + off, (int)n, &to, 100);
        /* Any progress restarts the count, so only 51 fruitless attempts in a row end the call. */
        if (r > 0) {
            off += (size_t)r;
            idle = 0;
        } else if (++idle > 50) {
            return UBOOT_ERR_SOCKET; /* no room to send for five seconds, or a failure */
        }
    }
    return 0;
}

int uboot_command(uboot_console *c, const char *line)
{
    if (!c || !line)
        return UBOOT_ERR_ARG;
    if (!c->remote_addr)
        return UBOOT_ERR_STATE;
    size_t n = strlen(line);
    if (n == 0)
        return UBOOT_ERR_ARG;
    if (line[n - 1] == '\n')
        return uboot_send(c, line, n);
    char *tmp = malloc(n + 1);
    if (!tmp)
        return UBOOT_ERR_MEMORY;
    memcpy(tmp, line, n);
    tmp[n] = '\n';
    int r = uboot_send(c, tmp, n + 1);
    free(tmp);
    return r;
}

int uboot_take_prompt_flag(uboot_console *c)
{
    if (!c)
        return 0;
    int seen = (c->flags & UBOOT_FLAG_PROMPT) != 0;
    c->flags &= ~(uint32_t)UBOOT_FLAG_PROMPT;
    return seen;
}

/* Waits up to ms for a prompt; with stop_full it also returns once a buffer without ring mode
 * is full, so that the caller can take the text out and go on. The bytes received, or a code. */
static int wait_prompt_ms(uboot_console *c, int64_t ms, uint32_t flags, int stop_full)
{
    /* A prompt flag left from earlier ends the wait before anything is read; take the flag first
       to wait for a new prompt. */
    if (c->flags & UBOOT_FLAG_PROMPT)
        return 0;
    int64_t start = now_ms();
    int64_t last_text = start;
    int total = 0;
    for (;;) {
        int r = uboot_receive(c, flags);
        if (r < 0)
            return r;
        int64_t now = now_ms();
        if (r > 0) {
            total += r;
            last_text = now;
            if (c->flags & UBOOT_FLAG_PROMPT)
                break;
        } else if ((flags & UBOOT_FLAG_POKE) && now - last_text > 2000) {
            /* Silence: make the boot loader print its prompt again. */
            int s = uboot_send(c, "XYZ\n", 4);
            if (s < 0)
                return s;
            last_text = now;
        }
        if (stop_full && !(flags & UBOOT_FLAG_DROP) && c->write_pos >= c->buf_size)
            break;
        /* Running out of time is not an error: the byte count is returned, and the flag tells
           whether a prompt came. */
        if (now - start > ms)
            break;
        int64_t left = ms - (now - start);
        /* The extra millisecond carries the last pause past the limit: with 30 ms left it waits up
           to 31, and with 0 left still 1 instead of spinning. */
        net_wait(c->sock, NET_RD, left < POLL_MS ? (int)left + 1 : POLL_MS);
    }
    return total;
}

int uboot_wait_prompt(uboot_console *c, int timeout_s, uint32_t flags)
{
    if (!c)
        return UBOOT_ERR_ARG;
    if (timeout_s <= 0)
        timeout_s = 5;
    return wait_prompt_ms(c, (int64_t)timeout_s * 1000, flags, 0);
}

int uboot_wait_prompt_part(uboot_console *c, int64_t ms, uint32_t flags)
{
    if (!c)
        return UBOOT_ERR_ARG;
    return wait_prompt_ms(c, ms, flags, 1);
}

static void sleep_ms(int ms)
{
    struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&ts, NULL);
}

int uboot_stop_autoboot(uboot_console *c, int timeout_s)
{
    if (!c)
        return UBOOT_ERR_ARG;
    if (!c->buf)
        return UBOOT_ERR_STATE;
    uboot_clear(c);
    if (timeout_s <= 0)
        timeout_s = 300;
    int64_t start = now_ms();
    for (;;) {
        /* Without ring mode the text lies in order from offset 0, which the search below relies
           on. Searching all of it each time finds a banner split over datagrams. */
        int r = uboot_receive(c, 0);
        if (r < 0)
            return r;
        if (c->write_pos >= sizeof(banner) - 1 && memmem(c->buf, c->write_pos, banner, sizeof(banner) - 1))
            break;
        /* Tested after the search, so a banner that ends exactly at the buffer's end still counts. */
        if (c->write_pos >= c->buf_size)
            return UBOOT_ERR_FULL;
        int64_t el = now_ms() - start;
        if (el > (int64_t)timeout_s * 1000)
            return UBOOT_ERR_NO_BANNER;
        net_wait(c->sock, NET_RD, POLL_MS);
    }
    for (int i = 0; i < 3; ++i) {
        int r = uboot_send(c, "X", 1);
        if (r < 0)
            return r;
    }
    /* Let the boot loader settle: until the clock's seconds value changed twice. */
    timer_value t;
    timer_now(&t);
    int sec = t.sec;
    /* This takes between one and two seconds: begun at 10.9, it ends at about 12.0. */
    for (int changes = 0; changes < 2;) {
        sleep_ms(20);
        if (!timer_now(&t))
            break;
        if (t.sec != sec) {
            sec = t.sec;
            ++changes;
        }
    }
    /* A prompt seen before this point would end the wait below at once, so only one arriving from
       here on counts. */
    c->flags &= ~(uint32_t)UBOOT_FLAG_PROMPT;
    int r = uboot_send(c, "\n", 1);
    if (r < 0)
        return r;
    r = uboot_wait_prompt(c, 5, UBOOT_FLAG_POKE);
    if (r < 0)
        return r;
    return (c->flags & UBOOT_FLAG_PROMPT) ? 0 : UBOOT_ERR_NO_PROMPT;
}

void uboot_free(uboot_console *c)
{
    if (!c)
        return;
    uboot_close(c);
    free(c->buf);
    c->buf = NULL;
    c->buf_size = 0;
    c->write_pos = c->ring_pos = 0;
}
