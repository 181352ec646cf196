/* Portable AES whose timing does not depend on key or data: no table is indexed by them. Four
 * blocks are processed together in bitsliced form: eight 64-bit planes, plane i holding bit i of
 * all 64 state bytes. SubBytes is computed, not looked up: the inverse in GF(2^8) as x^254 by
 * bitsliced multiplication, then the affine map. */
#include "aes_impl.h"

#include <string.h>

#include "../common/kxutil.h"

/* Loops over planes are unrolled (pragma GCC unroll), so that the planes stay in registers. */

/* Byte (row r, column c) of block b sits at bit 16 r + 4 c + b of every plane: a row is one
 * 16-bit group, so ShiftRows rotates inside groups and MixColumns rotates whole planes. */
static inline int lane_of(int r, int c, int b)
{
    return 16 * r + 4 * c + b;
}

/* Transposes the 8x8 bit matrix whose row j is byte j of x. */
static inline uint64_t transpose8(uint64_t x)
{
    uint64_t t;
    t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x ^= t ^ (t << 28);
    return x;
}

static void planes_from_lanes(uint64_t q[8], const uint8_t lanes[64])
{
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i)
        q[i] = 0;
    for (int g = 0; g < 8; ++g) {
        uint64_t x = 0;
        for (int j = 0; j < 8; ++j)
            x |= (uint64_t)lanes[8 * g + j] << (8 * j);
        x = transpose8(x);
#pragma GCC unroll 16
        for (int i = 0; i < 8; ++i)
            q[i] |= ((x >> (8 * i)) & 0xFF) << (8 * g);
    }
}

static void lanes_from_planes(uint8_t lanes[64], const uint64_t q[8])
{
    for (int g = 0; g < 8; ++g) {
        uint64_t x = 0;
#pragma GCC unroll 16
        for (int i = 0; i < 8; ++i)
            x |= ((q[i] >> (8 * g)) & 0xFF) << (8 * i);
        x = transpose8(x);
        for (int j = 0; j < 8; ++j)
            lanes[8 * g + j] = (uint8_t)(x >> (8 * j));
    }
}

/* Up to four blocks in; missing blocks are zero. Block byte k is (row k % 4, column k / 4). */
static void load_blocks(uint64_t q[8], const uint8_t *in, size_t nblocks)
{
    uint8_t lanes[64] = {0};
    for (size_t b = 0; b < nblocks; ++b)
        for (int k = 0; k < 16; ++k)
            lanes[lane_of(k & 3, k >> 2, (int)b)] = in[16 * b + (size_t)k];
    planes_from_lanes(q, lanes);
    kx_wipe(lanes, sizeof(lanes));
}

static void store_blocks(uint8_t *out, const uint64_t q[8], size_t nblocks)
{
    uint8_t lanes[64];
    lanes_from_planes(lanes, q);
    for (size_t b = 0; b < nblocks; ++b)
        for (int k = 0; k < 16; ++k)
            out[16 * b + (size_t)k] = lanes[lane_of(k & 3, k >> 2, (int)b)];
    kx_wipe(lanes, sizeof(lanes));
}

/* ---- GF(2^8) modulo x^8 + x^4 + x^3 + x + 1, on planes ---- */

static inline void gf_reduce(uint64_t t[15], uint64_t r[8])
{
#pragma GCC unroll 16
    for (int k = 14; k >= 8; --k) {
        t[k - 4] ^= t[k];
        t[k - 5] ^= t[k];
        t[k - 7] ^= t[k];
        t[k - 8] ^= t[k];
    }
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i)
        r[i] = t[i];
}

static inline void gf_mul(uint64_t r[8], const uint64_t a[8], const uint64_t b[8])
{
    uint64_t t[15] = {0};
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i) {
#pragma GCC unroll 16
        for (int j = 0; j < 8; ++j)
            t[i + j] ^= a[i] & b[j];
    }
    gf_reduce(t, r);
}

static inline void gf_square(uint64_t r[8], const uint64_t a[8])
{
    uint64_t t[15] = {0};
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i)
        t[2 * i] = a[i];
    gf_reduce(t, r);
}

/* q = q^254, the inverse (0 stays 0): four multiplications along 2, 3, 6, 12, 15, 240, 252, 254. */
static void gf_invert(uint64_t q[8])
{
    uint64_t x2[8], x3[8], x12[8], t[8];
    gf_square(x2, q);
    gf_mul(x3, x2, q);
    gf_square(t, x3);
    gf_square(x12, t);
    gf_mul(t, x12, x3);
    for (int i = 0; i < 4; ++i)
        gf_square(t, t);
    gf_mul(t, t, x12);
    gf_mul(q, t, x2);
}

static void sub_bytes(uint64_t q[8])
{
    uint64_t b[8];
    gf_invert(q);
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i)
        b[i] = q[i];
/* b_i ^ b_(i+4) ^ b_(i+5) ^ b_(i+6) ^ b_(i+7) ^ bit i of 0x63 */
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i)
        q[i] = b[i] ^ b[(i + 4) & 7] ^ b[(i + 5) & 7] ^ b[(i + 6) & 7] ^ b[(i + 7) & 7];
    q[0] = ~q[0];
    q[1] = ~q[1];
    q[5] = ~q[5];
    q[6] = ~q[6];
}

static void inv_sub_bytes(uint64_t q[8])
{
    uint64_t b[8];
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i)
        b[i] = q[i];
/* the inverse affine map: b_(i+2) ^ b_(i+5) ^ b_(i+7) ^ bit i of 0x05 */
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i)
        q[i] = b[(i + 2) & 7] ^ b[(i + 5) & 7] ^ b[(i + 7) & 7];
    q[0] = ~q[0];
    q[2] = ~q[2];
    gf_invert(q);
}

/* ---- the linear layers ---- */

/* Row r rotates its columns by r: within row r's 16-bit group, a right rotation by 4 r bits. */
static void shift_rows(uint64_t q[8])
{
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i) {
        const uint64_t x = q[i];
        q[i] = (x & 0x000000000000FFFFULL) | ((x & 0x00000000FFF00000ULL) >> 4) | ((x & 0x00000000000F0000ULL) << 12)
            | ((x & 0x0000FF0000000000ULL) >> 8) | ((x & 0x000000FF00000000ULL) << 8)
            | ((x & 0xF000000000000000ULL) >> 12) | ((x & 0x0FFF000000000000ULL) << 4);
    }
}

static void inv_shift_rows(uint64_t q[8])
{
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i) {
        const uint64_t x = q[i];
        q[i] = (x & 0x000000000000FFFFULL) | ((x & 0x000000000FFF0000ULL) << 4) | ((x & 0x00000000F0000000ULL) >> 12)
            | ((x & 0x0000FF0000000000ULL) >> 8) | ((x & 0x000000FF00000000ULL) << 8)
            | ((x & 0xFFF0000000000000ULL) >> 4) | ((x & 0x000F000000000000ULL) << 12);
    }
}

/* The byte one row down in the same column: row r + 1 sits 16 bits higher. */
static inline uint64_t next_row(uint64_t x, int rows)
{
    return (x >> (16 * rows)) | (x << (64 - 16 * rows));
}

/* Multiplication by x on planes (xtime). */
static inline void times_x(uint64_t r[8], const uint64_t a[8])
{
    const uint64_t hi = a[7];
    r[7] = a[6];
    r[6] = a[5];
    r[5] = a[4];
    r[4] = a[3] ^ hi;
    r[3] = a[2] ^ hi;
    r[2] = a[1];
    r[1] = a[0] ^ hi;
    r[0] = hi;
}

/* out = 2 a0 ^ 3 a1 ^ a2 ^ a3 = x (a0 ^ a1) ^ a1 ^ a2 ^ a3, rows counted from each byte's own. */
static void mix_columns(uint64_t q[8])
{
    uint64_t s[8], t[8], d[8];
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i) {
        const uint64_t a1 = next_row(q[i], 1);
        s[i] = q[i] ^ a1;
        t[i] = a1 ^ next_row(q[i], 2) ^ next_row(q[i], 3);
    }
    times_x(d, s);
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i)
        q[i] = d[i] ^ t[i];
}

/* InvMixColumns = MixColumns after a_r ^= x^2 (a_r ^ a_(r+2)) for every row. */
static void inv_mix_columns(uint64_t q[8])
{
    uint64_t u[8], v[8];
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i)
        u[i] = q[i] ^ next_row(q[i], 2);
    times_x(v, u);
    times_x(u, v);
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i)
        q[i] ^= u[i];
    mix_columns(q);
}

static inline void add_round_key(uint64_t q[8], const uint64_t k[8])
{
#pragma GCC unroll 16
    for (int i = 0; i < 8; ++i)
        q[i] ^= k[i];
}

/* ---- entry points ---- */

void aes_ct_prepare(aes_ct_keys *keys, const uint32_t *schedule, int nr)
{
    keys->nr = nr;
    for (int r = 0; r <= nr; ++r) {
        uint8_t block[16 * AES_CT_BLOCKS];
        for (int c = 0; c < 4; ++c)
            kx_put_be32(block + 4 * c, schedule[4 * r + c]);
        for (int b = 1; b < AES_CT_BLOCKS; ++b)
            memcpy(block + 16 * b, block, 16);
        load_blocks(keys->q[r], block, AES_CT_BLOCKS);
        kx_wipe(block, sizeof(block));
    }
}

void aes_ct_encrypt(const aes_ct_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks)
{
    uint64_t q[8];
    load_blocks(q, in, nblocks);
    add_round_key(q, keys->q[0]);
    for (int r = 1; r < keys->nr; ++r) {
        sub_bytes(q);
        shift_rows(q);
        mix_columns(q);
        add_round_key(q, keys->q[r]);
    }
    sub_bytes(q);
    shift_rows(q);
    add_round_key(q, keys->q[keys->nr]);
    store_blocks(out, q, nblocks);
    kx_wipe(q, sizeof(q));
}

void aes_ct_decrypt(const aes_ct_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks)
{
    uint64_t q[8];
    load_blocks(q, in, nblocks);
    add_round_key(q, keys->q[keys->nr]);
    for (int r = keys->nr - 1; r > 0; --r) {
        inv_shift_rows(q);
        inv_sub_bytes(q);
        add_round_key(q, keys->q[r]);
        inv_mix_columns(q);
    }
    inv_shift_rows(q);
    inv_sub_bytes(q);
    add_round_key(q, keys->q[0]);
    store_blocks(out, q, nblocks);
    kx_wipe(q, sizeof(q));
}

uint32_t aes_ct_sub_word(uint32_t w)
{
    uint8_t block[16] = {0};
    uint64_t q[8];
    kx_put_be32(block, w); /* column 0 */
    load_blocks(q, block, 1);
    sub_bytes(q);
    store_blocks(block, q, 1);
    const uint32_t r = kx_get_be32(block);
    kx_wipe(block, sizeof(block));
    kx_wipe(q, sizeof(q));
    return r;
}
