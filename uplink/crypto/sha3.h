/* SHA-3 (FIPS 202) and the pre-standard Keccak padding. */
#ifndef UPLINK_SHA3_H
#define UPLINK_SHA3_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SHA3_KECCAK_FLAG 0x80000000u

typedef struct sha3_context {
    uint64_t saved; /* lane being filled */
    uint64_t s[25];
    uint32_t byte_index; /* bytes in saved, 0..7 */
    uint32_t word_index; /* next lane to absorb into */
    uint32_t capacity_words; /* capacity in lanes, bit 31 selects Keccak padding */
} sha3_context;

void keccak_f1600(uint64_t s[25]);
int sha3_init(sha3_context *ctx, unsigned bits);
int sha3_init_256(sha3_context *ctx);
int sha3_init_384(sha3_context *ctx);
int sha3_init_512(sha3_context *ctx);
int sha3_set_keccak(sha3_context *ctx, int flag);
void sha3_update(sha3_context *ctx, const void *data, size_t len);
const uint8_t *sha3_final(sha3_context *ctx);
int sha3_hash(unsigned bits, int keccak, const void *in, size_t in_len, void *out, size_t out_len);

#ifdef __cplusplus
}
#endif

#endif
