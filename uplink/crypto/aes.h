/* AES (FIPS-197) with CBC (SP 800-38A) and the box container's counter mode. */
#ifndef UPLINK_AES_H
#define UPLINK_AES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 4 x (Nr + 1) words, enough for 256-bit keys */
#define AES_SCHEDULE_WORDS 60

int aes_key_expand(const uint8_t *key, uint32_t *schedule, int key_bits);
int aes_encrypt_block(const uint8_t in[16], uint8_t out[16], const uint32_t *schedule, int key_bits);
int aes_decrypt_block(const uint8_t in[16], uint8_t out[16], const uint32_t *schedule, int key_bits);
int aes_cbc_encrypt(const uint8_t *in, size_t len, uint8_t *out, const uint32_t *schedule, int key_bits,
    const uint8_t iv[16]);
int aes_cbc_decrypt(const uint8_t *in, size_t len, uint8_t *out, const uint32_t *schedule, int key_bits,
    const uint8_t iv[16]);
size_t xor_buffer(const uint8_t *src, uint8_t *dst, size_t len);

/* Counter mode of the box container: the counter block is incremented as a 128-bit little-endian
 * number after every full block and written back, so a long stream can be processed in pieces
 * whose lengths are multiples of 16. Encryption and decryption are the same. 1, or 0 on a bad
 * argument. */
int aes_ctr_box(const uint8_t *in, uint8_t *out, size_t len, const uint32_t *schedule, int key_bits,
    uint8_t counter[16]);

#ifdef __cplusplus
}
#endif

#endif
