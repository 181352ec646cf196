#include "aes.h"

#include <string.h>

#include "../common/kxutil.h"

#include "aes_tables.h"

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

static uint8_t xtime(uint8_t x) { return (uint8_t)((x << 1) ^ (0x1b & (0 - (x >> 7)))); }

static uint32_t sub_word(uint32_t w)
{
    return ((uint32_t)aes_sbox[w >> 24] << 24) | ((uint32_t)aes_sbox[(w >> 16) & 0xff] << 16)
        | ((uint32_t)aes_sbox[(w >> 8) & 0xff] << 8) | aes_sbox[w & 0xff];
}

int aes_key_expand(const uint8_t *key, uint32_t *schedule, int key_bits)
{
    const int nr = rounds_for(key_bits);
    if (!key || !schedule || !nr)
        return 0;
    const int nk = key_bits / 32;
    const int total = 4 * (nr + 1);
    uint8_t rcon = 1;
    for (int i = 0; i < nk; ++i)
        schedule[i] = kx_get_be32(key + 4 * i);
    for (int i = nk; i < total; ++i) {
        uint32_t t = schedule[i - 1];
        if (i % nk == 0) {
            t = sub_word((t << 8) | (t >> 24)) ^ ((uint32_t)rcon << 24);
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            t = sub_word(t);
        }
        schedule[i] = schedule[i - nk] ^ t;
    }
    return 1;
}

static void add_round_key(uint8_t s[16], const uint32_t *w)
{
    for (int c = 0; c < 4; ++c) {
        s[4 * c] ^= (uint8_t)(w[c] >> 24);
        s[4 * c + 1] ^= (uint8_t)(w[c] >> 16);
        s[4 * c + 2] ^= (uint8_t)(w[c] >> 8);
        s[4 * c + 3] ^= (uint8_t)w[c];
    }
}

/* SubBytes and ShiftRows together */
static void sub_shift(uint8_t s[16])
{
    uint8_t t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t[4 * c + r] = aes_sbox[s[4 * ((c + r) & 3) + r]];
    memcpy(s, t, 16);
}

static void inv_sub_shift(uint8_t s[16])
{
    uint8_t t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t[4 * ((c + r) & 3) + r] = aes_inv_sbox[s[4 * c + r]];
    memcpy(s, t, 16);
}

static void mix_columns(uint8_t s[16])
{
    for (int c = 0; c < 4; ++c) {
        uint8_t *a = s + 4 * c;
        uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        uint8_t t = a0 ^ a1 ^ a2 ^ a3;
        a[0] = a0 ^ t ^ xtime(a0 ^ a1);
        a[1] = a1 ^ t ^ xtime(a1 ^ a2);
        a[2] = a2 ^ t ^ xtime(a2 ^ a3);
        a[3] = a3 ^ t ^ xtime(a3 ^ a0);
    }
}

static void inv_mix_columns(uint8_t s[16])
{
    for (int c = 0; c < 4; ++c) {
        uint8_t *a = s + 4 * c;
        uint8_t u = xtime(xtime(a[0] ^ a[2]));
        uint8_t v = xtime(xtime(a[1] ^ a[3]));
        a[0] ^= u;
        a[1] ^= v;
        a[2] ^= u;
        a[3] ^= v;
    }
    mix_columns(s);
}

int aes_encrypt_block(const uint8_t in[16], uint8_t out[16], const uint32_t *schedule, int key_bits)
{
    const int nr = rounds_for(key_bits);
    uint8_t s[16];
    if (!in || !out || !schedule || !nr)
        return 0;
    memcpy(s, in, 16);
    add_round_key(s, schedule);
    for (int round = 1; round < nr; ++round) {
        sub_shift(s);
        mix_columns(s);
        add_round_key(s, schedule + 4 * round);
    }
    sub_shift(s);
    add_round_key(s, schedule + 4 * nr);
    memcpy(out, s, 16);
    kx_wipe(s, sizeof(s));
    return 1;
}

int aes_decrypt_block(const uint8_t in[16], uint8_t out[16], const uint32_t *schedule, int key_bits)
{
    const int nr = rounds_for(key_bits);
    uint8_t s[16];
    if (!in || !out || !schedule || !nr)
        return 0;
    memcpy(s, in, 16);
    add_round_key(s, schedule + 4 * nr);
    for (int round = nr - 1; round > 0; --round) {
        inv_sub_shift(s);
        add_round_key(s, schedule + 4 * round);
        inv_mix_columns(s);
    }
    inv_sub_shift(s);
    add_round_key(s, schedule);
    memcpy(out, s, 16);
    kx_wipe(s, sizeof(s));
    return 1;
}

int aes_cbc_encrypt(const uint8_t *in, size_t len, uint8_t *out, const uint32_t *schedule, int key_bits,
    const uint8_t iv[16])
{
    uint8_t chain[16];
    if ((len && (!in || !out)) || !iv || (len % 16) != 0 || !rounds_for(key_bits))
        return 0;
    memcpy(chain, iv, 16);
    for (size_t off = 0; off < len; off += 16) {
        for (int i = 0; i < 16; ++i)
            chain[i] ^= in[off + i];
        aes_encrypt_block(chain, chain, schedule, key_bits);
        memcpy(out + off, chain, 16);
    }
    return 1;
}

int aes_cbc_decrypt(const uint8_t *in, size_t len, uint8_t *out, const uint32_t *schedule, int key_bits,
    const uint8_t iv[16])
{
    uint8_t chain[16], next[16], plain[16];
    if ((len && (!in || !out)) || !iv || (len % 16) != 0 || !rounds_for(key_bits))
        return 0;
    memcpy(chain, iv, 16);
    for (size_t off = 0; off < len; off += 16) {
        memcpy(next, in + off, 16); /* in and out may be the same buffer */
        aes_decrypt_block(next, plain, schedule, key_bits);
        for (int i = 0; i < 16; ++i)
            out[off + i] = plain[i] ^ chain[i];
        memcpy(chain, next, 16);
    }
    kx_wipe(plain, sizeof(plain));
    return 1;
}

size_t xor_buffer(const uint8_t *src, uint8_t *dst, size_t len)
{
    for (size_t i = 0; i < len; ++i)
        dst[i] ^= src[i];
    return len;
}

int aes_ctr_box(const uint8_t *in, uint8_t *out, size_t len, const uint32_t *schedule, int key_bits,
    uint8_t counter[16])
{
    uint8_t ks[16];
    if ((len && (!in || !out)) || !counter || !rounds_for(key_bits))
        return 0;
    for (size_t off = 0; off < len; off += 16) {
        size_t n = len - off < 16 ? len - off : 16;
        aes_encrypt_block(counter, ks, schedule, key_bits);
        for (size_t i = 0; i < n; ++i)
            out[off + i] = in[off + i] ^ ks[i];
        if (n == 16) {
            for (int i = 0; i < 16; ++i)
                if (++counter[i] != 0)
                    break;
        }
    }
    kx_wipe(ks, sizeof(ks));
    return 1;
}
