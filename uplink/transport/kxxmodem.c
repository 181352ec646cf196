/* XMODEM sender (and receiver) over a serial port. */
#include "kxxmodem.h"

#include <stdio.h>
#include <string.h>

#include "net/kxnet.h"
#include "net/kxserial.h"

/* Transfers a block of memory by XMODEM over a serial port; the sending side also prints progress
   and the receiver's console text. Input comes through xmodem_read_byte, which reads ahead, and
   output goes through xmodem_write, which discards what was read ahead. A send waits for the
   receiver's request, which selects CRC or checksum, repeats each block until it is acknowledged
   and closes with EOT. A receive makes the requests and acknowledges the blocks. Both use the
   packet buffer and read-ahead of one xmodem_sender, so it serves one transfer at a time, after
   xmodem_init. */
uint16_t xmodem_crc16(const uint8_t *data, size_t len)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < len; ++i) {
        /* Each byte enters at the top of the register and is shifted out bit by bit; the single
           byte 0x01 gives 0x1021. */
        crc ^= (uint16_t)(data[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? (uint16_t)((crc << 1) ^ 0x1021) : (uint16_t)(crc << 1);
    }
    return crc;
}

int xmodem_init(xmodem_sender *x, serial_port *port)
{
    if (!x)
        return XMODEM_ERR_ARG;
    memset(x, 0, sizeof(*x));
    x->port = port;
    x->flags = XMODEM_FLAG_1K | XMODEM_FLAG_CRC;
    /* This is also taken as the port's present setting: xmodem_read_byte changes the port's
       time-outs only when another value is asked for. */
    x->read_timeout = 100;
    x->write_timeout = 100;
    /* In seconds; a negative value makes xmodem_send wait for the receiver without limit. */
    x->start_limit = 16;
    x->block_tries = 25;
    x->end_tries = 25;
    return 0;
}

int xmodem_read_byte(xmodem_sender *x, int ms)
{
    if (x->ahead_pos < x->ahead_len)
        return x->ahead[x->ahead_pos++];
    if (!x->port)
        return XMODEM_ERR_PORT;
    if (ms != x->read_timeout) {
        if (serial_set_timeouts(x->port, ms, x->write_timeout) != 0)
            return XMODEM_ERR_PORT;
        /* Remembered only after the port accepted it, so a failed change is tried again at the
           next read. */
        x->read_timeout = ms;
    }
    int n = serial_read(x->port, x->ahead, (int)sizeof(x->ahead));
    if (n < 0)
        return XMODEM_ERR_PORT;
    if (n == 0)
        return XMODEM_ERR_TIMEOUT;
    x->ahead_len = (uint32_t)n;
    x->ahead_pos = 1;
    return x->ahead[0];
}

int xmodem_write(xmodem_sender *x, const void *data, size_t count)
{
    /* Whatever was read ahead answered an earlier packet. */
    x->ahead_pos = x->ahead_len = 0;
    if (!x->port)
        return 0;
    const uint8_t *p = data;
    size_t done = 0;
    while (done < count) {
        int r = serial_write(x->port, p + done, (int)(count - done));
        if (r <= 0)
            break; /* shows as a missing acknowledgement */
        done += (size_t)r;
    }
    return (int)done;
}

static int write_byte(xmodem_sender *x, uint8_t c)
{
    return xmodem_write(x, &c, 1);
}

static int cancel(xmodem_sender *x, int code)
{
    static const uint8_t cans[3] = {XMODEM_CAN, XMODEM_CAN, XMODEM_CAN};
    xmodem_write(x, cans, sizeof(cans));
    return code;
}

static int printable(uint8_t c)
{
    return c >= 0x20 && c <= 0x7E;
}

static void flush_line(xmodem_sender *x)
{
    printf("%.*s\n", (int)x->line_len, x->line);
    x->line_len = 0;
}

void xmodem_progress(xmodem_sender *x, int phase, uint32_t count)
{
    /* The receiver's own console text (a boot loader may talk while it waits) is shown line by
     * line; a lone 'C' is its request, not text. */
    uint32_t start = x->ahead_pos;
    /* The byte last returned by xmodem_read_byte lies just before ahead_pos; it is taken back in
       so that the text does not lose its first letter. */
    if (start > 0 && start <= x->ahead_len && printable(x->ahead[start - 1]))
        --start;
    uint32_t end = start;
    while (end < x->ahead_len && printable(x->ahead[end]))
        ++end;
    if (end > start && !(end - start == 1 && x->ahead[start] == 'C')) {
        for (uint32_t i = start; i < end; ++i) {
            x->line[x->line_len++] = (char)x->ahead[i];
            if (x->line_len == XMODEM_LINE_SIZE)
                flush_line(x);
        }
        /* A line ends where the text meets a line break. */
        int ended = 0;
        while (end < x->ahead_len && (x->ahead[end] == '\r' || x->ahead[end] == '\n')) {
            ++end;
            ended = 1;
        }
        if (ended)
            flush_line(x);
        /* Shown text must not be read as an answer. With "Boot\r\nC" read ahead and 'B' already
           taken, ahead_pos moves from 1 to 6, and the next read gives the 'C'. */
        if (end > x->ahead_pos)
            x->ahead_pos = end;
    }
    /* While waiting for the start, an unfinished line is kept because the next read may continue
       it; the later phases print it at once. */
    if (phase != 1 && x->line_len)
        flush_line(x);
    double pct = x->total ? (double)count * 100.0 / (double)x->total : 100.0;
    printf("%d \t %u \t %.2f\n", phase, (unsigned)count, pct);
    fflush(stdout);
    x->last_phase = phase;
    x->last_count = count;
}

/* After a first CAN: a second one within a second means the other side gave up. */
static int second_can(xmodem_sender *x)
{
    /* Any other byte read here is used up, and a time-out or port error also counts as no. */
    return xmodem_read_byte(x, 1000) == XMODEM_CAN;
}

int xmodem_send(xmodem_sender *x, const void *data, size_t size)
{
    if (!x || (!data && size))
        return XMODEM_ERR_ARG;
    if (size > 0x7FFFFFFF)
        return XMODEM_ERR_ARG;
    const uint8_t *src = data;
    x->total = (uint32_t)size;
    x->line_len = 0;
    int written = 0;

    timer_value start;
    timer_now(&start);
    for (;;) {
        int c = xmodem_read_byte(x, 1000);
        if (c < 0 && c != XMODEM_ERR_TIMEOUT)
            return c;
        /* A NAK asks for checksums and also rules out 1024-byte blocks. The flags stay in the
           object: a later 'C' brings back CRC but not the long blocks. */
        if (c == XMODEM_NAK)
            x->flags &= ~(uint32_t)(XMODEM_FLAG_1K | XMODEM_FLAG_CRC);
        else if (c == XMODEM_CRC)
            x->flags |= XMODEM_FLAG_CRC;
        else if (c == XMODEM_CAN && second_can(x)) {
            write_byte(x, XMODEM_ACK);
            return XMODEM_ERR_CANCELLED;
        }
        xmodem_progress(x, 1, 0);
        if (c == XMODEM_NAK || c == XMODEM_CRC)
            break;
        if (x->start_limit >= 0 && timer_elapsed_ms(&start) > (int64_t)x->start_limit * 1000)
            return cancel(x, XMODEM_ERR_NO_START);
    }

    xmodem_progress(x, 2, 0);
    uint8_t blk = 1;
    uint32_t sent = 0;
    /* With size 0 no block is sent, and the transfer consists of the start request and EOT. */
    while (sent < size) {
        uint32_t rest = (uint32_t)size - sent;
        /* For 1200 bytes this gives a block of 1024, one of 128, and a last one with 48 bytes of
           data and 80 of padding. */
        uint32_t bs = (rest >= 1024 && (x->flags & XMODEM_FLAG_1K)) ? 1024 : 128;
        uint32_t n = rest < bs ? rest : bs;
        uint8_t *p = x->packet;
        p[0] = bs == 1024 ? XMODEM_STX : XMODEM_SOH;
        p[1] = blk;
        p[2] = (uint8_t)~blk;
        memcpy(p + 3, src + sent, n);
        memset(p + 3 + n, (x->flags & XMODEM_FLAG_SUB) ? XMODEM_SUB : 0, bs - n);
        size_t len = 3 + bs;
        if (x->flags & XMODEM_FLAG_CRC) {
            uint16_t crc = xmodem_crc16(p + 3, bs);
            p[len++] = (uint8_t)(crc >> 8);
            p[len++] = (uint8_t)crc;
        } else {
            uint8_t sum = 0;
            for (uint32_t i = 0; i < bs; ++i)
                sum = (uint8_t)(sum + p[3 + i]);
            p[len++] = sum;
        }

        int acked = 0;
        for (int t = 0; t < x->block_tries && !acked; ++t) {
            /* Repeats and framing bytes are counted too, so the final result is the bytes put on
               the line, not the data size. */
            written += xmodem_write(x, x->packet, len);
            int c = xmodem_read_byte(x, 1000);
            /* A NAK or any other unexpected byte matches no case here and simply leads to the next
               attempt. */
            if (c == XMODEM_ACK) {
                acked = 1;
            } else if (c == XMODEM_ERR_TIMEOUT) {
                xmodem_progress(x, 2, sent);
            } else if (c < 0) {
                return c;
            } else if (c == XMODEM_CAN && second_can(x)) {
                write_byte(x, XMODEM_ACK);
                return XMODEM_ERR_CANCELLED;
            }
        }
        if (!acked)
            return cancel(x, XMODEM_ERR_BLOCK);
        sent += n;
        /* The number wraps from 255 to 0, as the receiver's expected number does. */
        ++blk;
        xmodem_progress(x, 2, sent);
    }

    xmodem_progress(x, 3, sent);
    for (int t = 0; t < x->end_tries; ++t) {
        written += write_byte(x, XMODEM_EOT);
        int c = xmodem_read_byte(x, 2000);
        if (c == XMODEM_ACK)
            return written;
        if (c == XMODEM_ERR_TIMEOUT)
            xmodem_progress(x, 3, sent);
        else if (c < 0)
            return c;
    }
    return XMODEM_ERR_END;
}

int xmodem_receive(xmodem_sender *x, void *buf, size_t size)
{
    if (!x || (!buf && size))
        return XMODEM_ERR_ARG;
    uint8_t *dst = buf;
    size_t stored = 0;
    int crc = 1;
    int started = 0;
    int waits = 0;
    int dup_tries = 0;
    uint8_t expect = 1;
    write_byte(x, XMODEM_CRC);
    for (;;) {
        int c = xmodem_read_byte(x, 1000);
        if (c == XMODEM_ERR_TIMEOUT) {
            /* Counts time-outs since the last complete packet, so 32 of them give up even in the
               middle of a transfer. */
            ++waits;
            if (!started && waits == 16)
                crc = 0; /* the sender ignores 'C': ask for checksums */
            if (waits >= 32)
                return cancel(x, XMODEM_ERR_NO_START);
            /* Before the first block this repeats the start request; afterwards a NAK asks for the
               block again. */
            write_byte(x, started ? XMODEM_NAK : (crc ? XMODEM_CRC : XMODEM_NAK));
            continue;
        }
        if (c < 0)
            return c;
        if (c == XMODEM_EOT) {
            write_byte(x, XMODEM_ACK);
            return (int)stored;
        }
        if (c == XMODEM_CAN) {
            if (second_can(x)) {
                write_byte(x, XMODEM_ACK);
                return XMODEM_ERR_CANCELLED;
            }
            continue;
        }
        if (c != XMODEM_SOH && c != XMODEM_STX)
            continue;

        uint32_t bs = c == XMODEM_STX ? 1024 : 128;
        /* Block number, its complement, the data and the check: 132 bytes for a short block with
           CRC, 131 with a checksum. */
        uint32_t need = 2 + bs + (crc ? 2 : 1);
        uint8_t *p = x->packet;
        p[0] = (uint8_t)c;
        int ok = 1;
        for (uint32_t i = 0; i < need; ++i) {
            int b = xmodem_read_byte(x, 1000);
            if (b < 0) {
                ok = 0;
                break;
            }
            p[1 + i] = (uint8_t)b;
        }
        if (!ok) {
            if (!started)
                crc = 1;
            write_byte(x, XMODEM_NAK);
            continue;
        }
        waits = 0;
        /* The second byte must be the complement of the first, as 0x05 and 0xFA are. */
        int good = (uint8_t)(p[1] ^ p[2]) == 0xFF;
        if (good && crc) {
            uint16_t v = xmodem_crc16(p + 3, bs);
            good = p[3 + bs] == (uint8_t)(v >> 8) && p[4 + bs] == (uint8_t)v;
        } else if (good) {
            uint8_t sum = 0;
            for (uint32_t i = 0; i < bs; ++i)
                sum = (uint8_t)(sum + p[3 + i]);
            good = p[3 + bs] == sum;
        }
        if (good && p[1] == expect) {
            /* Blocks are stored with their padding, so a file of 200 bytes sent as two short
               blocks needs room for 256 and is reported as 256. */
            if (bs > size - stored)
                return cancel(x, XMODEM_ERR_ROOM);
            memcpy(dst + stored, p + 3, bs);
            stored += bs;
            ++expect;
            dup_tries = 0;
            started = 1;
            write_byte(x, XMODEM_ACK);
        } else if (good && p[1] == (uint8_t)(expect - 1) && started) {
            if (++dup_tries > 25)
                return cancel(x, XMODEM_ERR_BLOCK);
            write_byte(x, XMODEM_ACK);
        } else {
            write_byte(x, XMODEM_NAK);
        }
    }
}
