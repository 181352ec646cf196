/* Trust-anchor key-set files: one line per built-in root,
 *     root <dev|prod|support> <serial> <public key, 64 hex digits>
 * '#' starts a comment. Shared by the build-time generator and the test-only loader. */
#ifndef UPLINK_KEYSET_H
#define UPLINK_KEYSET_H

#include <ctype.h>
#include <stdio.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

typedef struct kxkeyset_root {
    unsigned forest;
    uint32_t serial;
    uint8_t pub[32];
    int present;
} kxkeyset_root;

/* Fills roots[0] (dev), roots[1] (prod), roots[2] (support). 0, or the 1-based line of the first
 * error. */
static inline int kxkeyset_parse(const char *text, kxkeyset_root roots[3])
{
    int line = 1;
    memset(roots, 0, 3 * sizeof(kxkeyset_root));
    roots[0].forest = 1;
    roots[1].forest = 6;
    roots[2].forest = 8;
    const char *p = text;
    while (*p) {
        const char *end = strchr(p, '\n');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        char buf[256];
        if (n >= sizeof(buf))
            return line;
        memcpy(buf, p, n);
        buf[n] = 0;
        char *hash = strchr(buf, '#');
        if (hash)
            *hash = 0;
        char word[16], forest[16], hex[80];
        unsigned long serial;
        char *s = buf;
        while (isspace((unsigned char)*s))
            ++s;
        if (*s) {
            if (sscanf(s, "%15s %15s %lu %79s", word, forest, &serial, hex) != 4 || strcmp(word, "root") != 0
                || strlen(hex) != 64 || serial == 0 || serial > 0xFFFFFF)
                return line;
            int idx = !strcmp(forest, "dev") ? 0 : !strcmp(forest, "prod") ? 1 : !strcmp(forest, "support") ? 2 : -1;
            if (idx < 0 || roots[idx].present)
                return line;
            for (int i = 0; i < 32; ++i) {
                char pair[3] = {hex[2 * i], hex[2 * i + 1], 0};
                if (!isxdigit((unsigned char)pair[0]) || !isxdigit((unsigned char)pair[1]))
                    return line;
                roots[idx].pub[i] = (uint8_t)strtoul(pair, NULL, 16);
            }
            roots[idx].serial = (uint32_t)serial;
            roots[idx].present = 1;
        }
        if (!end)
            break;
        p = end + 1;
        ++line;
    }
    return 0;
}

#endif
