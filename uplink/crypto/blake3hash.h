/* Thin wrapper over the BLAKE3 hasher; the hasher lives in caller memory. */
#ifndef UPLINK_BLAKE3HASH_H
#define UPLINK_BLAKE3HASH_H

#include <stddef.h>
#include <stdint.h>

#include <blake3.h>

#ifdef __cplusplus
extern "C" {
#endif

void blake3_hash_init(blake3_hasher *hasher);
void blake3_hash_update(blake3_hasher *hasher, const void *data, size_t len);
/* Extendable output: any length. */
void blake3_hash_final(const blake3_hasher *hasher, uint8_t *out, size_t out_len);
/* One-shot helper. */
void blake3_hash(const void *data, size_t len, uint8_t *out, size_t out_len);

#ifdef __cplusplus
}
#endif

#endif
