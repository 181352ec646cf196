/* The two ways the primitives compute AES and GHASH: a portable, constant-time one (bitsliced
 * AES, carry-less multiplication by integer products) and one with AES-NI and PCLMULQDQ. Each
 * call picks one by kx_cpu_features; a GCM context keeps the one it was keyed with. Internal to
 * the library. */
#ifndef UPLINK_AES_IMPL_H
#define UPLINK_AES_IMPL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AES_MAX_ROUNDS 14

/* ---- portable: four blocks at a time, no memory access depends on key or data ---- */

#define AES_CT_BLOCKS 4

/* Round keys in bitsliced form: eight planes per round key. */
typedef struct aes_ct_keys
{
    uint64_t q[AES_MAX_ROUNDS + 1][8];
    int nr;
} aes_ct_keys;

void aes_ct_prepare(aes_ct_keys *keys, const uint32_t *schedule, int nr);
/* 1 to 4 blocks, in and out may be the same. */
void aes_ct_encrypt(const aes_ct_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks);
void aes_ct_decrypt(const aes_ct_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks);
/* SubWord of the key expansion. */
uint32_t aes_ct_sub_word(uint32_t w);

/* ---- AES-NI and PCLMULQDQ (only called when kx_cpu_features has KX_CPU_AES) ---- */

typedef struct aes_hw_keys
{
    uint8_t enc[AES_MAX_ROUNDS + 1][16];
    uint8_t dec[AES_MAX_ROUNDS + 1][16]; /* equivalent inverse cipher; filled with with_decrypt */
    int nr;
} aes_hw_keys;

void aes_hw_prepare(aes_hw_keys *keys, const uint32_t *schedule, int nr, int with_decrypt);
/* Any number of blocks, each on its own; in and out may be the same. */
void aes_hw_encrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks);
void aes_hw_decrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks);
/* CBC over whole blocks; iv is the chaining value, left at the last ciphertext block. */
void aes_hw_cbc_encrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks, uint8_t iv[16]);
void aes_hw_cbc_decrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks, uint8_t iv[16]);
/* The box counter mode over whole blocks; the counter (128-bit little-endian) is advanced. */
void aes_hw_ctr_box(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks, uint8_t counter[16]);

/* GCM: H^1..H^8 in the byte-reversed form the multiplier works in. */
void ghash_hw_powers(const uint8_t h[16], uint8_t powers[8][16]);
/* x = (x ^ block) * H for each block. */
void ghash_hw(const uint8_t powers[8][16], uint8_t x[16], const uint8_t *blocks, size_t nblocks);
/* Counter mode from y (its last 32 bits, big-endian, incremented before each block) with GHASH
 * into x over the ciphertext: the output when encrypting, the input when decrypting. */
void gcm_hw_blocks(const aes_hw_keys *keys, const uint8_t powers[8][16], uint8_t y[16], uint8_t x[16],
    const uint8_t *in, uint8_t *out, size_t nblocks, int encrypt);

#ifdef __cplusplus
}
#endif

#endif
