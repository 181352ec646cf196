/*
 * Converts bytes to and from hex text, loads a regular file whole, and wipes memory before its
 * release. The functions share no state. They can be chained, as deployment_signer does:
 * read_whole_file, hex_decode, then kx_free_secret on the text.
 */
#include "kxutil.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

int hex_encode(const void *in, size_t in_len, char *out, size_t out_size)
{
    static const char digits[] = "0123456789ABCDEF";
    const uint8_t *p = (const uint8_t *)in;
    size_t room = out_size;
    for (size_t i = 0; i < in_len; ++i) {
        if (room < 2)
            return 0;
        *out++ = digits[p[i] >> 4];
        *out++ = digits[p[i] & 0xF];
        room -= 2;
    }
    return 1;
}

static int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int hex_decode(const char *in, size_t in_len, void *out, size_t out_size)
{
    uint8_t *o = (uint8_t *)out;
    size_t pos = 0;
    int count = 0;
    if (!in || !out)
        return 0;
    /* A single leftover character ends the loop, so "AB" plus a newline gives 1 byte. With two or
       more left and room in out, a full pair must follow: "AB 1" returns 0. */
    while (in_len - pos >= 2 && (size_t)count < out_size) {
        int hi = -1, lo = -1;
        while (pos < in_len && (hi = hex_value(in[pos++])) < 0) {
        }
        if (hi < 0 || pos >= in_len)
            return 0;
        while (pos < in_len && (lo = hex_value(in[pos++])) < 0) {
        }
        if (lo < 0)
            return 0;
        o[count++] = (uint8_t)(hi * 16 + lo);
    }
    return count;
}

int read_whole_file(const char *path, uint8_t **buf, size_t *len)
{
    if (!path || !buf || !len)
        return -1;
    FILE *f = fopen(path, "rb");
    if (!f)
        return -2;
    /* a folder opens on POSIX systems but is no file to read */
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        fclose(f);
        return -2;
    }
    int err;
    if (fseek(f, 0, SEEK_END) != 0) {
        /* fclose may change errno, so the cause of the failure is saved around it. */
        err = errno;
        fclose(f);
        errno = err;
        return -3;
    }
    long size = ftell(f);
    if (size < 0 || fseek(f, 0, SEEK_SET) != 0) {
        err = errno;
        fclose(f);
        errno = err;
        return -4;
    }
    /* A non-null *buf is the caller's own buffer, with *len as its capacity. Otherwise a block is
       allocated for the caller to free, one zero byte longer than the file, so even an empty file
       yields a valid pointer. */
    uint8_t *target = *buf;
    int allocated = 0;
    if (!target) {
        target = (uint8_t *)calloc((size_t)size + 1, 1);
        if (!target) {
            fclose(f);
            return -5;
        }
        allocated = 1;
    } else if (*len < (size_t)size) {
        fclose(f);
        return -6;
    }
    size_t got = size ? fread(target, 1, (size_t)size, f) : 0;
    if (got != (size_t)size) {
        err = errno;
        fclose(f);
        if (allocated)
            free(target);
        errno = err;
        return -6;
    }
    fclose(f);
    *buf = target;
    *len = (size_t)size;
    return 0;
}

void kx_wipe(void *p, size_t n)
{
    if (p && n)
        explicit_bzero(p, n);
}

void kx_free_secret(void *p, size_t n)
{
    if (!p)
        return;
    kx_wipe(p, n);
    free(p);
}
