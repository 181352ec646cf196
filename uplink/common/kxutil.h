/* Small helpers every module uses: hex text, whole-file reads, wiping secrets. */
#ifndef UPLINK_KXUTIL_H
#define UPLINK_KXUTIL_H

#include <stddef.h>
#include <stdint.h>

#include "uplink_global.h"

UPLINK_BEGIN_DECLS

/* Two upper-case digits per byte, no terminator; 1 on success, 0 when out is too small. */
int hex_encode(const void *in, size_t in_len, char *out, size_t out_size);
/* Pairs of hex digits, other characters skipped; the number of bytes stored, 0 on failure. */
int hex_decode(const char *in, size_t in_len, void *out, size_t out_size);
/* 0, or -1 (null argument), -2 (open), -3 (seek end), -4 (seek start), -5 (memory), -6 (short). */
int read_whole_file(const char *path, uint8_t **buf, size_t *len);

/* Overwrites memory in a way the compiler may not drop. */
void kx_wipe(void *p, size_t n);
/* Wipes and frees a heap block holding secrets. */
void kx_free_secret(void *p, size_t n);

/* Reference count steps on a signed count; the uncounted marker never changes. */
static inline void kx_ref_inc(int32_t *refs)
{
    if (*refs != -64)
        ++*refs;
}

/* Byte order helpers; the box and key records are big-endian, zip and boot images little-endian. */
static inline uint16_t kx_get_be16(const uint8_t *p) { return (uint16_t)((p[0] << 8) | p[1]); }
static inline uint32_t kx_get_be32(const uint8_t *p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}
static inline uint64_t kx_get_be64(const uint8_t *p) { return ((uint64_t)kx_get_be32(p) << 32) | kx_get_be32(p + 4); }
static inline void kx_put_be16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}
static inline void kx_put_be32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}
static inline void kx_put_be64(uint8_t *p, uint64_t v)
{
    kx_put_be32(p, (uint32_t)(v >> 32));
    kx_put_be32(p + 4, (uint32_t)v);
}
static inline uint16_t kx_get_le16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }
static inline uint32_t kx_get_le32(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
static inline uint64_t kx_get_le64(const uint8_t *p) { return kx_get_le32(p) | ((uint64_t)kx_get_le32(p + 4) << 32); }
static inline void kx_put_le16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
static inline void kx_put_le32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}
static inline void kx_put_le64(uint8_t *p, uint64_t v)
{
    kx_put_le32(p, (uint32_t)v);
    kx_put_le32(p + 4, (uint32_t)(v >> 32));
}

UPLINK_END_DECLS

#endif
