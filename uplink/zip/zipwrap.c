/* Buffer and file wrappers around zlib (deflate level 9, memory level 8) and bzip2 (block
 * size 9), shared by the zip layer and the box layer. */
#include "kxzip.h"
#include "zipwrap_p.h"

#include <bzlib.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#define ZIP_FILE_CHUNK 262144u

/* Maps a framing to zlib's window-bits argument: a negative value means no header or trailer, 15
   the zlib wrapper, and 15 + 16 = 31 the gzip wrapper. Zero marks an unknown framing, which the
   callers turn into ZIP_WRAP_ERR_ARG. */
static int window_bits(int framing)
{
    switch (framing) {
    case ZIP_FRAMING_RAW: return -15;
    case ZIP_FRAMING_ZLIB: return 15;
    case ZIP_FRAMING_GZIP: return 31;
    default: return 0;
    }
}

/* Compresses the whole input in one deflate call. *out_len is changed only on success, so after an
   error it still holds the room. A null input is accepted when in_len is 0 and gives a valid empty
   stream. */
int deflate_buffer(int framing, const void *in, uint32_t in_len, void *out, uint32_t *out_len)
{
    int wbits = window_bits(framing);
    if (!wbits || (!in && in_len) || !out || !out_len)
        return ZIP_WRAP_ERR_ARG;
    /* The zeroed stream leaves the allocator hooks null, which makes zlib use its default ones;
       the init call reads them, so they must be set before it. */
    z_stream s = {0};
    int rc = deflateInit2(&s, 9, Z_DEFLATED, wbits, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK)
        return rc;
    s.next_in = (Bytef *)(uintptr_t)in;
    s.avail_in = in_len;
    s.next_out = (Bytef *)out;
    s.avail_out = *out_len;
    rc = deflate(&s, Z_FINISH);
    uint32_t produced = (uint32_t)s.total_out;
    deflateEnd(&s);
    if (rc == Z_STREAM_ERROR)
        return Z_STREAM_ERROR;
    /* A stream cut short by too little room is not a compressed copy of the input. */
    if (rc != Z_STREAM_END)
        return Z_BUF_ERROR;
    *out_len = produced;
    return 0;
}

/* Inflates in one call and reports through ended whether the end of the stream was reached.
   Running out of input or of room is not an error here: the result is 0, *out_len is the length
   produced so far and *ended is 0. A caller that needs the complete data must look at ended or
   compare the length. */
int kxzip_inflate(int framing, const void *in, uint32_t in_len, void *out, uint32_t *out_len, int *ended)
{
    int wbits = window_bits(framing);
    if (ended)
        *ended = 0;
    if (!wbits || (!in && in_len) || !out || !out_len)
        return ZIP_WRAP_ERR_ARG;
    z_stream s = {0};
    int rc = inflateInit2(&s, wbits);
    if (rc != Z_OK)
        return rc;
    s.next_in = (Bytef *)(uintptr_t)in;
    s.avail_in = in_len;
    s.next_out = (Bytef *)out;
    s.avail_out = *out_len;
    rc = inflate(&s, Z_NO_FLUSH);
    uint32_t produced = (uint32_t)s.total_out;
    inflateEnd(&s);
    /* Z_OK and Z_BUF_ERROR pass this test on purpose: both leave a usable prefix in out. */
    if (rc == Z_NEED_DICT || rc == Z_STREAM_ERROR || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR)
        return rc;
    if (ended)
        *ended = rc == Z_STREAM_END;
    *out_len = produced;
    return 0;
}

/* Drops the end flag, so a result of 0 alone does not show that the stream was complete; the
   produced length has to be compared with the expected one. */
int inflate_buffer(int framing, const void *in, uint32_t in_len, void *out, uint32_t *out_len)
{
    return kxzip_inflate(framing, in, in_len, out, out_len, NULL);
}

/* Argument errors come back as BZ_PARAM_ERROR, unlike the zlib wrappers' ZIP_WRAP_ERR_ARG. Too
   little room gives BZ_OUTBUFF_FULL and leaves *out_len as it was. */
int bzip2_compress_buffer(const void *in, uint32_t in_len, void *out, uint32_t *out_len)
{
    if ((!in && in_len) || !out || !out_len)
        return BZ_PARAM_ERROR;
    unsigned int room = *out_len;
    int rc = BZ2_bzBuffToBuffCompress((char *)out, &room, (char *)(uintptr_t)in, in_len, 9, 0, 0);
    if (rc != BZ_OK)
        return rc;
    *out_len = room;
    return 0;
}

/* Stricter than inflate_buffer: a stream cut short or one that outgrows the room is an error, and
   *out_len is then unchanged. */
int bzip2_decompress_buffer(const void *in, uint32_t in_len, void *out, uint32_t *out_len)
{
    if ((!in && in_len) || !out || !out_len)
        return BZ_PARAM_ERROR;
    unsigned int room = *out_len;
    int rc = BZ2_bzBuffToBuffDecompress((char *)out, &room, (char *)(uintptr_t)in, in_len, 0, 0);
    if (rc != BZ_OK)
        return rc;
    *out_len = room;
    return 0;
}

/* The first buffer holds a few times the input (bzip2 rarely packs tighter than 8:1 outside runs of
 * one byte); it then doubles as the stream needs, up to the room it was given. */
#define BUNZIP2_FIRST_RATIO 8u
#define BUNZIP2_FIRST_MIN (64u * 1024u)

/* Decompresses into a buffer that grows on demand, so memory follows the real output and not the
   room allowed. On success the caller owns *out and releases it with free(); on failure the buffer
   is freed here and *out stays null. */
int kxzip_bunzip2(const void *in, uint32_t in_len, uint32_t room, uint8_t **out, uint32_t *out_len)
{
    if ((!in && in_len) || !out || !out_len || room == 0)
        return BZ_PARAM_ERROR;
    *out = NULL;
    *out_len = 0;
    /* The product is taken in 64 bits because an in_len of 600000000 gives 4800000000, which would
       wrap in 32. */
    uint64_t first = (uint64_t)in_len * BUNZIP2_FIRST_RATIO;
    if (first < BUNZIP2_FIRST_MIN)
        first = BUNZIP2_FIRST_MIN;
    uint32_t cap = first < room ? (uint32_t)first : room;
    /* One byte over the capacity, so that the caller's terminating zero always fits. */
    uint8_t *buf = (uint8_t *)malloc((size_t)cap + 1);
    if (!buf)
        return BZ_MEM_ERROR;
    bz_stream s;
    memset(&s, 0, sizeof s);
    int rc = BZ2_bzDecompressInit(&s, 0, 0);
    if (rc != BZ_OK) {
        free(buf);
        return rc;
    }
    s.next_in = (char *)(uintptr_t)in;
    s.avail_in = in_len;
    uint32_t produced = 0;
    for (;;) {
        /* Both output fields are set again each round, since realloc may have moved the buffer and
           cap may have grown. */
        s.next_out = (char *)buf + produced;
        s.avail_out = cap - produced;
        rc = BZ2_bzDecompress(&s);
        produced = cap - s.avail_out;
        if (rc == BZ_STREAM_END)
            break;
        if (rc != BZ_OK)
            break;
        if (s.avail_out > 0) {
            /* Everything given was taken and the stream has not ended. */
            rc = BZ_UNEXPECTED_EOF;
            break;
        }
        if (cap == room) {
            rc = BZ_OUTBUFF_FULL;
            break;
        }
        /* Comparing with room / 2 keeps the doubling from overflowing or passing room. With room
           100000 and cap 65536, 65536 > 50000, so the buffer grows straight to 100000. */
        uint32_t grown = cap > room / 2 ? room : cap * 2;
        uint8_t *bigger = (uint8_t *)realloc(buf, (size_t)grown + 1);
        if (!bigger) {
            rc = BZ_MEM_ERROR;
            break;
        }
        buf = bigger;
        cap = grown;
    }
    BZ2_bzDecompressEnd(&s);
    if (rc != BZ_STREAM_END) {
        free(buf);
        return rc;
    }
    *out = buf;
    *out_len = produced;
    return 0;
}

/* A file pass: the stream and its two chunk buffers. */
typedef struct {
    /* Initialised by pass_begin and released by pass_end; avail_out also tells pass_write how much
       of obuf is filled. */
    z_stream s;
    unsigned char *ibuf, *obuf;
} file_pass;

/* Checks the arguments, takes the buffers, starts the stream and rewinds both files; on failure
 * nothing is kept. */
static int pass_begin(file_pass *p, int deflating, int framing, FILE *in, FILE *out)
{
    int wbits = window_bits(framing);
    if (!wbits || !in || !out)
        return ZIP_WRAP_ERR_ARG;
    memset(p, 0, sizeof(*p));
    p->ibuf = malloc(ZIP_FILE_CHUNK);
    p->obuf = malloc(ZIP_FILE_CHUNK);
    int rc = Z_MEM_ERROR;
    if (p->ibuf && p->obuf)
        rc = deflating ? deflateInit2(&p->s, 9, Z_DEFLATED, wbits, 8, Z_DEFAULT_STRATEGY) : inflateInit2(&p->s, wbits);
    /* Also reached when an allocation failed, as rc starts as Z_MEM_ERROR; free accepts the null
       pointer. */
    if (rc != Z_OK) {
        free(p->ibuf);
        free(p->obuf);
        return rc;
    }
    /* Rewinding also clears the error and end-of-file marks, so the later ferror and feof tests
       concern this pass alone. The output is overwritten from its start but not truncated. */
    rewind(in);
    rewind(out);
    return 0;
}

/* Passes result through so that callers can clean up and return in one statement. Call it only
   after pass_begin succeeded. */
static int pass_end(file_pass *p, int deflating, int result)
{
    if (deflating)
        deflateEnd(&p->s);
    else
        inflateEnd(&p->s);
    free(p->ibuf);
    free(p->obuf);
    return result;
}

/* Reads the next chunk as the stream's input; *got is its size. */
static int pass_read(file_pass *p, FILE *in, size_t *got)
{
    *got = fread(p->ibuf, 1, ZIP_FILE_CHUNK, in);
    /* A short count alone may just be the end of the file, so the error mark decides. */
    if (ferror(in))
        return ZIP_WRAP_ERR_IO;
    p->s.next_in = p->ibuf;
    p->s.avail_in = (uInt)*got;
    return 0;
}

/* Must precede each deflate or inflate call, because pass_write takes the fill level as the chunk
   size minus avail_out. */
static void pass_room(file_pass *p)
{
    p->s.next_out = p->obuf;
    p->s.avail_out = ZIP_FILE_CHUNK;
}

/* Writes what the last round left in the output buffer. */
static int pass_write(const file_pass *p, FILE *out)
{
    size_t have = ZIP_FILE_CHUNK - p->s.avail_out;
    if (have && fwrite(p->obuf, 1, have, out) != have)
        return ZIP_WRAP_ERR_IO;
    return 0;
}

int deflate_file(int framing, FILE *in, FILE *out)
{
    file_pass p;
    int rc = pass_begin(&p, 1, framing, in, out);
    if (rc != 0)
        return rc;
    int result = 0;
    int flush;
    do {
        size_t got;
        result = pass_read(&p, in, &got);
        if (result)
            break;
        /* End of file shows only once a read comes up short. An input of exactly 262144 bytes is
           fed with Z_NO_FLUSH, then a second read of 0 bytes finishes the stream. */
        flush = feof(in) ? Z_FINISH : Z_NO_FLUSH;
        /* A full output buffer may mean that more is pending, so the round repeats until some room
           is left over. Z_BUF_ERROR from an extra round with nothing to do is harmless and writes
           nothing. */
        do {
            pass_room(&p);
            rc = deflate(&p.s, flush);
            if (rc == Z_STREAM_ERROR) {
                result = Z_STREAM_ERROR;
                break;
            }
            result = pass_write(&p, out);
        } while (!result && p.s.avail_out == 0);
        if (result)
            break;
        if (p.s.avail_in != 0) {
            result = ZIP_WRAP_ERR_UNCONSUMED;
            break;
        }
    } while (flush != Z_FINISH);
    if (!result && rc != Z_STREAM_END)
        result = ZIP_WRAP_ERR_NO_END;
    return pass_end(&p, 1, result);
}

/* Stops at the end of the first stream; input after it is ignored. Output written before an error
   stays in the file. */
int inflate_file(int framing, FILE *in, FILE *out)
{
    file_pass p;
    int rc = pass_begin(&p, 0, framing, in, out);
    if (rc != 0)
        return rc;
    int result = 0;
    do {
        size_t got;
        result = pass_read(&p, in, &got);
        if (result)
            break;
        if (got == 0) {
            /* Input ended before the stream did. */
            result = Z_DATA_ERROR;
            break;
        }
        do {
            pass_room(&p);
            rc = inflate(&p.s, Z_NO_FLUSH);
            /* Z_BUF_ERROR is left out because it occurs normally when the previous round filled
               the buffer exactly and used up the input; the outer loop then reads the next chunk. */
            if (rc == Z_NEED_DICT || rc == Z_STREAM_ERROR || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR) {
                result = rc;
                break;
            }
            result = pass_write(&p, out);
        } while (!result && p.s.avail_out == 0 && rc != Z_STREAM_END);
    } while (!result && rc != Z_STREAM_END);
    return pass_end(&p, 0, result);
}
