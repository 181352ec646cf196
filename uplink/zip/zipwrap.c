/* Buffer and file wrappers around zlib (deflate level 9, memory level 8) and bzip2 (block
 * size 9), shared by the zip layer and the box layer. */
#include "kxzip.h"
#include "zipwrap_p.h"

#include <bzlib.h>
#include <stdlib.h>
#include <zlib.h>

#define ZIP_FILE_CHUNK 262144u

static int window_bits(int framing)
{
    switch (framing) {
    case ZIP_FRAMING_RAW: return -15;
    case ZIP_FRAMING_ZLIB: return 15;
    case ZIP_FRAMING_GZIP: return 31;
    default: return 0;
    }
}

int deflate_buffer(int framing, const void *in, uint32_t in_len, void *out, uint32_t *out_len)
{
    int wbits = window_bits(framing);
    if (!wbits || (!in && in_len) || !out || !out_len)
        return ZIP_WRAP_ERR_ARG;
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
    if (rc == Z_NEED_DICT || rc == Z_STREAM_ERROR || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR)
        return rc;
    if (ended)
        *ended = rc == Z_STREAM_END;
    *out_len = produced;
    return 0;
}

int inflate_buffer(int framing, const void *in, uint32_t in_len, void *out, uint32_t *out_len)
{
    return kxzip_inflate(framing, in, in_len, out, out_len, NULL);
}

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

int deflate_file(int framing, FILE *in, FILE *out)
{
    int wbits = window_bits(framing);
    if (!wbits || !in || !out)
        return ZIP_WRAP_ERR_ARG;
    unsigned char *ibuf = malloc(ZIP_FILE_CHUNK);
    unsigned char *obuf = malloc(ZIP_FILE_CHUNK);
    if (!ibuf || !obuf) {
        free(ibuf);
        free(obuf);
        return Z_MEM_ERROR;
    }
    z_stream s = {0};
    int rc = deflateInit2(&s, 9, Z_DEFLATED, wbits, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) {
        free(ibuf);
        free(obuf);
        return rc;
    }
    rewind(in);
    rewind(out);
    int result = 0;
    int flush;
    do {
        size_t got = fread(ibuf, 1, ZIP_FILE_CHUNK, in);
        if (ferror(in)) {
            result = ZIP_WRAP_ERR_IO;
            break;
        }
        flush = feof(in) ? Z_FINISH : Z_NO_FLUSH;
        s.next_in = ibuf;
        s.avail_in = (uInt)got;
        do {
            s.next_out = obuf;
            s.avail_out = ZIP_FILE_CHUNK;
            rc = deflate(&s, flush);
            if (rc == Z_STREAM_ERROR) {
                result = Z_STREAM_ERROR;
                break;
            }
            size_t have = ZIP_FILE_CHUNK - s.avail_out;
            if (have && fwrite(obuf, 1, have, out) != have) {
                result = ZIP_WRAP_ERR_IO;
                break;
            }
        } while (s.avail_out == 0);
        if (result)
            break;
        if (s.avail_in != 0) {
            result = ZIP_WRAP_ERR_UNCONSUMED;
            break;
        }
    } while (flush != Z_FINISH);
    if (!result && rc != Z_STREAM_END)
        result = ZIP_WRAP_ERR_NO_END;
    deflateEnd(&s);
    free(ibuf);
    free(obuf);
    return result;
}

int inflate_file(int framing, FILE *in, FILE *out)
{
    int wbits = window_bits(framing);
    if (!wbits || !in || !out)
        return ZIP_WRAP_ERR_ARG;
    unsigned char *ibuf = malloc(ZIP_FILE_CHUNK);
    unsigned char *obuf = malloc(ZIP_FILE_CHUNK);
    if (!ibuf || !obuf) {
        free(ibuf);
        free(obuf);
        return Z_MEM_ERROR;
    }
    z_stream s = {0};
    int rc = inflateInit2(&s, wbits);
    if (rc != Z_OK) {
        free(ibuf);
        free(obuf);
        return rc;
    }
    rewind(in);
    rewind(out);
    int result = 0;
    do {
        size_t got = fread(ibuf, 1, ZIP_FILE_CHUNK, in);
        if (ferror(in)) {
            result = ZIP_WRAP_ERR_IO;
            break;
        }
        if (got == 0) {
            /* Input ended before the stream did. */
            result = Z_DATA_ERROR;
            break;
        }
        s.next_in = ibuf;
        s.avail_in = (uInt)got;
        do {
            s.next_out = obuf;
            s.avail_out = ZIP_FILE_CHUNK;
            rc = inflate(&s, Z_NO_FLUSH);
            if (rc == Z_NEED_DICT || rc == Z_STREAM_ERROR || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR) {
                result = rc;
                break;
            }
            size_t have = ZIP_FILE_CHUNK - s.avail_out;
            if (have && fwrite(obuf, 1, have, out) != have) {
                result = ZIP_WRAP_ERR_IO;
                break;
            }
        } while (s.avail_out == 0 && rc != Z_STREAM_END);
    } while (!result && rc != Z_STREAM_END);
    inflateEnd(&s);
    free(ibuf);
    free(obuf);
    return result;
}
