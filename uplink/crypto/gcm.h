/* AES-GCM (NIST SP 800-38D). */
#ifndef UPLINK_GCM_H
#define UPLINK_GCM_H

#include <stddef.h>
#include <stdint.h>

#include "aes.h"
#include "aes_impl.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GCM_ENCRYPT 5
#define GCM_DECRYPT 7
#define GCM_AUTH_FAILED 0x55555555

/* The multiples of H are kept as the path that keyed the context needs them: its powers H^1..H^8
 * for the carry-less multiply instruction, H itself for the portable multiplication. */
typedef struct gcm_context {
    int mode;
    uint8_t y[16]; /* counter block */
    uint8_t buf[16]; /* running GHASH value */
    uint8_t base_ectr[16]; /* E(K, J0) */
    uint8_t ectr[16]; /* key stream of the current counter block */
    uint64_t len; /* data bytes processed */
    uint64_t add_len;
    uint8_t h_powers[8][16]; /* hardware path */
    uint64_t h[2]; /* portable path: H as two big-endian halves */
    int key_bits;
    int hw; /* keyed for AES-NI and PCLMULQDQ */
    uint32_t schedule[AES_SCHEDULE_WORDS];
    union {
        aes_hw_keys hw;
        aes_ct_keys ct;
    } keys;
} gcm_context;

int gcm_setkey(gcm_context *ctx, const uint8_t *key, int key_bits);
int gcm_starts(gcm_context *ctx, int mode, const uint8_t *iv, size_t iv_len, const uint8_t *add, size_t add_len);
/* Any length; a stream may be fed in pieces of any size. */
int gcm_update(gcm_context *ctx, size_t len, const uint8_t *in, uint8_t *out);
int gcm_finish(gcm_context *ctx, uint8_t *tag, size_t tag_len);
int gcm_crypt_and_tag(gcm_context *ctx, int mode, const uint8_t *iv, size_t iv_len, const uint8_t *add,
    size_t add_len, const uint8_t *in, uint8_t *out, size_t len, uint8_t *tag, size_t tag_len);
int gcm_auth_decrypt(gcm_context *ctx, const uint8_t *iv, size_t iv_len, const uint8_t *add, size_t add_len,
    const uint8_t *in, uint8_t *out, size_t len, const uint8_t *tag, size_t tag_len);
void gcm_free(gcm_context *ctx);

#ifdef __cplusplus
}
#endif

#endif
