/* SHA-512 (FIPS 180-4). */
#ifndef UPLINK_SHA512_H
#define UPLINK_SHA512_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Carries one running hash between calls: init comes first, update takes the message in order and
   in pieces, and final writes the digest, whose 64 bytes are the eight state words. */
typedef struct sha512_context {
    uint64_t state[8];
    uint64_t blocks; /* compressed 128-byte blocks */
    uint8_t buffer[128];
    uint32_t used; /* bytes waiting in buffer */
} sha512_context;

void sha512_init(sha512_context *ctx);
void sha512_update(sha512_context *ctx, const void *data, size_t len);
void sha512_final(sha512_context *ctx, uint8_t out[64]);
/* One-shot helper. */
void sha512_hash(const void *data, size_t len, uint8_t out[64]);

#ifdef __cplusplus
}
#endif

#endif
