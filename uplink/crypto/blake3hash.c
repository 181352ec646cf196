/*
 * Passes each call straight to the BLAKE3 library; a streamed hash lives in the caller's hasher
 * and must be initialised before the first update or final.
 */
#include "blake3hash.h"

void blake3_hash_init(blake3_hasher *hasher) { blake3_hasher_init(hasher); }

void blake3_hash_update(blake3_hasher *hasher, const void *data, size_t len)
{
    blake3_hasher_update(hasher, data, len);
}

void blake3_hash_final(const blake3_hasher *hasher, uint8_t *out, size_t out_len)
{
    blake3_hasher_finalize(hasher, out, out_len);
}

void blake3_hash(const void *data, size_t len, uint8_t *out, size_t out_len)
{
    blake3_hasher h;
    blake3_hasher_init(&h);
    blake3_hasher_update(&h, data, len);
    blake3_hasher_finalize(&h, out, out_len);
}
