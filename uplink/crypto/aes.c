/* AES with CBC and the box counter mode. Each call computes with AES-NI when the processor has it,
 * else with the portable constant-time code; both give the same bytes. The key schedule is the
 * FIPS-197 word array, whichever path runs. */
#include "aes.h"

#include <string.h>

#include "../common/kxutil.h"
#include "aes_impl.h"
#include "cpu.h"

/* Validates the arguments, picks a path and drives the block code for single blocks, CBC and the
   counter mode. A caller first expands a key with aes_key_expand, then passes that schedule with
   the same key_bits to the other AES calls. Each of these converts the schedule into round keys
   for the chosen path, processes the data and wipes those keys before returning. They return 1, or
   0 for a null pointer they need or a length or key size they don't support. */
static int rounds_for(int key_bits)
{
    switch (key_bits) {
    case 128:
        return 10;
    case 192:
        return 12;
    case 256:
        return 14;
    default:
        return 0;
    }
}

static int use_hw(void)
{
    return (kx_cpu_features() & KX_CPU_AES) != 0;
}

/* Round keys in the form the chosen path works with, wiped after each call. */
typedef union prepared {
    /* Only the member of the chosen path is filled, so wiping the whole union covers either one. */
    aes_hw_keys hw;
    aes_ct_keys ct;
} prepared;

static uint8_t xtime(uint8_t x)
{
    /* The mask is all ones when the top bit is set and zero otherwise, so no branch depends on x.
       For 0x80 the shift gives 0x100, and after the XOR and the cast 0x1b remains. */
    return (uint8_t)((x << 1) ^ (0x1b & (0 - (x >> 7))));
}

int aes_key_expand(const uint8_t *key, uint32_t *schedule, int key_bits)
{
    const int nr = rounds_for(key_bits);
    if (!key || !schedule || !nr)
        return 0;
    const int nk = key_bits / 32;
    /* One four-word round key per round plus the initial one: 44 words for 128 bits, 60 for 256.
       The caller's array must hold that many. */
    const int total = 4 * (nr + 1);
    uint8_t rcon = 1;
    for (int i = 0; i < nk; ++i)
        schedule[i] = kx_get_be32(key + 4 * i);
    for (int i = nk; i < total; ++i) {
        uint32_t t = schedule[i - 1];
        if (i % nk == 0) {
            /* Rotates the word left by one byte before substitution; the round constant goes into
               the top byte, which is key byte 0 in big-endian order. */
            t = aes_ct_sub_word((t << 8) | (t >> 24)) ^ ((uint32_t)rcon << 24);
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            /* Reached only with 256-bit keys (nk = 8), at i = 12, 20 and so on. */
            t = aes_ct_sub_word(t);
        }
        schedule[i] = schedule[i - nk] ^ t;
    }
    return 1;
}

static int one_block(const uint8_t in[16], uint8_t out[16], const uint32_t *schedule, int key_bits, int decrypt)
{
    const int nr = rounds_for(key_bits);
    if (!in || !out || !schedule || !nr)
        return 0;
    prepared k;
    if (use_hw()) {
        /* The hardware path needs separate decryption keys, hence the flag; the portable one runs
           the same round keys backwards. */
        aes_hw_prepare(&k.hw, schedule, nr, decrypt);
        (decrypt ? aes_hw_decrypt : aes_hw_encrypt)(&k.hw, in, out, 1);
    } else {
        aes_ct_prepare(&k.ct, schedule, nr);
        (decrypt ? aes_ct_decrypt : aes_ct_encrypt)(&k.ct, in, out, 1);
    }
    kx_wipe(&k, sizeof(k));
    return 1;
}

int aes_encrypt_block(const uint8_t in[16], uint8_t out[16], const uint32_t *schedule, int key_bits)
{
    return one_block(in, out, schedule, key_bits, 0);
}

int aes_decrypt_block(const uint8_t in[16], uint8_t out[16], const uint32_t *schedule, int key_bits)
{
    return one_block(in, out, schedule, key_bits, 1);
}

int aes_cbc_encrypt(
    const uint8_t *in, size_t len, uint8_t *out, const uint32_t *schedule, int key_bits, const uint8_t iv[16])
{
    const int nr = rounds_for(key_bits);
    if ((len && (!in || !out)) || !iv || (len % 16) != 0 || !nr || !schedule)
        return 0;
    /* A working copy keeps the caller's iv unchanged. To continue a message, pass the last
       ciphertext block as the next iv. */
    uint8_t chain[16];
    memcpy(chain, iv, 16);
    prepared k;
    if (use_hw()) {
        aes_hw_prepare(&k.hw, schedule, nr, 0);
        aes_hw_cbc_encrypt(&k.hw, in, out, len / 16, chain);
    } else {
        aes_ct_prepare(&k.ct, schedule, nr);
        /* Each block needs the ciphertext before it, so encryption can't be batched as decryption
           is. */
        for (size_t off = 0; off < len; off += 16) {
            for (int i = 0; i < 16; ++i)
                chain[i] ^= in[off + i];
            aes_ct_encrypt(&k.ct, chain, chain, 1);
            memcpy(out + off, chain, 16);
        }
    }
    kx_wipe(&k, sizeof(k));
    return 1;
}

int aes_cbc_decrypt(
    const uint8_t *in, size_t len, uint8_t *out, const uint32_t *schedule, int key_bits, const uint8_t iv[16])
{
    const int nr = rounds_for(key_bits);
    if ((len && (!in || !out)) || !iv || (len % 16) != 0 || !nr || !schedule)
        return 0;
    uint8_t chain[16];
    memcpy(chain, iv, 16);
    prepared k;
    if (use_hw()) {
        aes_hw_prepare(&k.hw, schedule, nr, 1);
        aes_hw_cbc_decrypt(&k.hw, in, out, len / 16, chain);
    } else {
        uint8_t c[16 * AES_CT_BLOCKS], p[16 * AES_CT_BLOCKS];
        aes_ct_prepare(&k.ct, schedule, nr);
        for (size_t off = 0; off < len;) {
            /* With batches of four, six blocks are taken as 4 and then 2. */
            const size_t n = (len - off) / 16 < AES_CT_BLOCKS ? (len - off) / 16 : AES_CT_BLOCKS;
            memcpy(c, in + off, 16 * n); /* in and out may be the same buffer */
            aes_ct_decrypt(&k.ct, c, p, n);
            for (size_t b = 0; b < n; ++b)
                for (int i = 0; i < 16; ++i)
                    out[off + 16 * b + i] = p[16 * b + i] ^ (b ? c[16 * (b - 1) + i] : chain[i]);
            /* Taken from the copy, since writing out may already have overwritten in. */
            memcpy(chain, c + 16 * (n - 1), 16);
            off += 16 * n;
        }
        kx_wipe(p, sizeof(p));
    }
    kx_wipe(&k, sizeof(k));
    return 1;
}

size_t xor_buffer(const uint8_t *src, uint8_t *dst, size_t len)
{
    for (size_t i = 0; i < len; ++i)
        dst[i] ^= src[i];
    return len;
}

/* The box counter: incremented as a 128-bit little-endian number. */
static void box_increment(uint8_t counter[16])
{
    /* The carry moves on only when a byte wraps to 0: ff 00 becomes 00 01. */
    for (int i = 0; i < 16; ++i)
        if (++counter[i] != 0)
            break;
}

int aes_ctr_box(
    const uint8_t *in, uint8_t *out, size_t len, const uint32_t *schedule, int key_bits, uint8_t counter[16])
{
    const int nr = rounds_for(key_bits);
    if ((len && (!in || !out)) || !counter || !nr || !schedule)
        return 0;
    /* A len of 40 gives two full blocks and a rest of 8 bytes. */
    const size_t full = len / 16, rest = len % 16;
    uint8_t ks[16 * AES_CT_BLOCKS];
    prepared k;
    if (use_hw()) {
        aes_hw_prepare(&k.hw, schedule, nr, 0);
        aes_hw_ctr_box(&k.hw, in, out, full, counter);
        /* The call above has moved the counter past the full blocks, so it now belongs to the
           partial one. */
        if (rest)
            aes_hw_encrypt(&k.hw, counter, ks, 1);
    } else {
        aes_ct_prepare(&k.ct, schedule, nr);
        for (size_t b = 0; b < full;) {
            const size_t n = full - b < AES_CT_BLOCKS ? full - b : AES_CT_BLOCKS;
            for (size_t j = 0; j < n; ++j) {
                memcpy(ks + 16 * j, counter, 16);
                box_increment(counter);
            }
            aes_ct_encrypt(&k.ct, ks, ks, n);
            for (size_t i = 0; i < 16 * n; ++i)
                out[16 * b + i] = in[16 * b + i] ^ ks[i];
            b += n;
        }
        if (rest)
            aes_ct_encrypt(&k.ct, counter, ks, 1);
    }
    /* a last partial block uses the leading bytes of its key stream; the counter stays */
    for (size_t i = 0; i < rest; ++i)
        out[16 * full + i] = in[16 * full + i] ^ ks[i];
    kx_wipe(ks, sizeof(ks));
    kx_wipe(&k, sizeof(k));
    return 1;
}
