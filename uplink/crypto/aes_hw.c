/* AES with AES-NI, GHASH with PCLMULQDQ. Only called when the processor has both (and SSSE3 and
 * SSE4.1); the functions carry their own target attribute, so the library builds without any
 * special compiler options and runs on processors without these instructions. */
#include "aes_impl.h"

#include <string.h>

#include "../common/kxutil.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)

#include <immintrin.h>

#define HW __attribute__((target("aes,pclmul,ssse3,sse4.1")))
#define HW_INLINE static inline __attribute__((always_inline, target("aes,pclmul,ssse3,sse4.1")))

/* Blocks in flight at once: enough to cover the instructions' latency. The loops over them are
 * unrolled so that the blocks stay in registers. */
#define LANES 8

HW_INLINE __m128i byte_reverse(__m128i x)
{
    return _mm_shuffle_epi8(x, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

HW_INLINE void load_keys(__m128i k[AES_MAX_ROUNDS + 1], const uint8_t (*src)[16], int nr)
{
    for (int i = 0; i <= nr; ++i)
        k[i] = _mm_loadu_si128((const __m128i *)src[i]);
}

/* One block's rounds; with decrypt, the inverse cipher with the equivalent inverse cipher's keys.
 * Every caller passes a constant, so each use compiles to one of the two. */
HW_INLINE __m128i rounds1(__m128i b, const __m128i *k, int nr, int decrypt)
{
    b = _mm_xor_si128(b, k[0]);
    for (int r = 1; r < nr; ++r)
        b = decrypt ? _mm_aesdec_si128(b, k[r]) : _mm_aesenc_si128(b, k[r]);
    return decrypt ? _mm_aesdeclast_si128(b, k[nr]) : _mm_aesenclast_si128(b, k[nr]);
}

HW_INLINE __m128i encrypt1(__m128i b, const __m128i *k, int nr)
{
    return rounds1(b, k, nr, 0);
}

/* The rounds of eight blocks at once. */
HW_INLINE void rounds8(__m128i b[LANES], const __m128i *k, int nr, int decrypt)
{
#pragma GCC unroll 8
    for (int j = 0; j < LANES; ++j)
        b[j] = _mm_xor_si128(b[j], k[0]);
    for (int r = 1; r < nr; ++r)
#pragma GCC unroll 8
        for (int j = 0; j < LANES; ++j)
            b[j] = decrypt ? _mm_aesdec_si128(b[j], k[r]) : _mm_aesenc_si128(b[j], k[r]);
#pragma GCC unroll 8
    for (int j = 0; j < LANES; ++j)
        b[j] = decrypt ? _mm_aesdeclast_si128(b[j], k[nr]) : _mm_aesenclast_si128(b[j], k[nr]);
}

HW_INLINE void encrypt8(__m128i b[LANES], const __m128i *k, int nr)
{
    rounds8(b, k, nr, 0);
}

HW void aes_hw_prepare(aes_hw_keys *keys, const uint32_t *schedule, int nr, int with_decrypt)
{
    keys->nr = nr;
    for (int r = 0; r <= nr; ++r)
        for (int c = 0; c < 4; ++c)
            kx_put_be32(keys->enc[r] + 4 * c, schedule[4 * r + c]);
    if (!with_decrypt)
        return;
    _mm_storeu_si128((__m128i *)keys->dec[0], _mm_loadu_si128((const __m128i *)keys->enc[nr]));
    for (int r = 1; r < nr; ++r)
        _mm_storeu_si128(
            (__m128i *)keys->dec[r], _mm_aesimc_si128(_mm_loadu_si128((const __m128i *)keys->enc[nr - r])));
    _mm_storeu_si128((__m128i *)keys->dec[nr], _mm_loadu_si128((const __m128i *)keys->enc[0]));
}

/* Blocks each on their own, eight at a time. */
HW_INLINE void each_block(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks, int decrypt)
{
    __m128i k[AES_MAX_ROUNDS + 1];
    const int nr = keys->nr;
    load_keys(k, decrypt ? keys->dec : keys->enc, nr);
    for (; nblocks >= LANES; nblocks -= LANES, in += 16 * LANES, out += 16 * LANES) {
        __m128i b[LANES];
#pragma GCC unroll 8
        for (int j = 0; j < LANES; ++j)
            b[j] = _mm_loadu_si128((const __m128i *)(in + 16 * j));
        rounds8(b, k, nr, decrypt);
#pragma GCC unroll 8
        for (int j = 0; j < LANES; ++j)
            _mm_storeu_si128((__m128i *)(out + 16 * j), b[j]);
    }
    for (; nblocks; --nblocks, in += 16, out += 16)
        _mm_storeu_si128((__m128i *)out, rounds1(_mm_loadu_si128((const __m128i *)in), k, nr, decrypt));
}

HW void aes_hw_encrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks)
{
    each_block(keys, in, out, nblocks, 0);
}

HW void aes_hw_decrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks)
{
    each_block(keys, in, out, nblocks, 1);
}

HW void aes_hw_cbc_encrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks, uint8_t iv[16])
{
    __m128i k[AES_MAX_ROUNDS + 1];
    const int nr = keys->nr;
    load_keys(k, keys->enc, nr);
    __m128i chain = _mm_loadu_si128((const __m128i *)iv);
    for (; nblocks; --nblocks, in += 16, out += 16) {
        chain = encrypt1(_mm_xor_si128(chain, _mm_loadu_si128((const __m128i *)in)), k, nr);
        _mm_storeu_si128((__m128i *)out, chain);
    }
    _mm_storeu_si128((__m128i *)iv, chain);
}

HW void aes_hw_cbc_decrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks, uint8_t iv[16])
{
    __m128i k[AES_MAX_ROUNDS + 1];
    const int nr = keys->nr;
    load_keys(k, keys->dec, nr);
    __m128i chain = _mm_loadu_si128((const __m128i *)iv);
    for (; nblocks >= LANES; nblocks -= LANES, in += 16 * LANES, out += 16 * LANES) {
        __m128i c[LANES], b[LANES];
/* every ciphertext block is read before anything is written: in and out may be the same */
#pragma GCC unroll 8
        for (int j = 0; j < LANES; ++j)
            b[j] = c[j] = _mm_loadu_si128((const __m128i *)(in + 16 * j));
        rounds8(b, k, nr, 1);
        _mm_storeu_si128((__m128i *)out, _mm_xor_si128(b[0], chain));
#pragma GCC unroll 8
        for (int j = 1; j < LANES; ++j)
            _mm_storeu_si128((__m128i *)(out + 16 * j), _mm_xor_si128(b[j], c[j - 1]));
        chain = c[LANES - 1];
    }
    for (; nblocks; --nblocks, in += 16, out += 16) {
        const __m128i c = _mm_loadu_si128((const __m128i *)in);
        _mm_storeu_si128((__m128i *)out, _mm_xor_si128(rounds1(c, k, nr, 1), chain));
        chain = c;
    }
    _mm_storeu_si128((__m128i *)iv, chain);
}

/* The box counter: a 128-bit little-endian number, as two 64-bit halves. */
HW_INLINE __m128i box_counter(uint64_t lo, uint64_t hi, uint64_t add)
{
    const uint64_t l = lo + add;
    return _mm_set_epi64x((long long)(hi + (l < add)), (long long)l);
}

HW void aes_hw_ctr_box(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks, uint8_t counter[16])
{
    __m128i k[AES_MAX_ROUNDS + 1];
    const int nr = keys->nr;
    load_keys(k, keys->enc, nr);
    uint64_t lo = kx_get_le64(counter), hi = kx_get_le64(counter + 8);
    for (; nblocks >= LANES; nblocks -= LANES, in += 16 * LANES, out += 16 * LANES) {
        __m128i b[LANES];
#pragma GCC unroll 8
        for (int j = 0; j < LANES; ++j)
            b[j] = box_counter(lo, hi, (uint64_t)j);
        encrypt8(b, k, nr);
#pragma GCC unroll 8
        for (int j = 0; j < LANES; ++j)
            _mm_storeu_si128(
                (__m128i *)(out + 16 * j), _mm_xor_si128(b[j], _mm_loadu_si128((const __m128i *)(in + 16 * j))));
        const uint64_t l = lo + LANES;
        hi += l < lo;
        lo = l;
    }
    for (; nblocks; --nblocks, in += 16, out += 16) {
        const __m128i ks = encrypt1(box_counter(lo, hi, 0), k, nr);
        _mm_storeu_si128((__m128i *)out, _mm_xor_si128(ks, _mm_loadu_si128((const __m128i *)in)));
        hi += ++lo == 0;
    }
    kx_put_le64(counter, lo);
    kx_put_le64(counter + 8, hi);
}

/* ---- GHASH ----
 * Blocks are multiplied byte-reversed: then bit j of the 128-bit value is the coefficient of
 * x^(127 - j), and the carry-less product of two such values, shifted left by one, holds the
 * full 256-bit product in the same reversed order. */

/* Accumulates the unreduced product a * b into lo, mid, hi. */
HW_INLINE void mul_add(__m128i a, __m128i b, __m128i *lo, __m128i *mid, __m128i *hi)
{
    *lo = _mm_xor_si128(*lo, _mm_clmulepi64_si128(a, b, 0x00));
    *hi = _mm_xor_si128(*hi, _mm_clmulepi64_si128(a, b, 0x11));
    *mid = _mm_xor_si128(*mid, _mm_xor_si128(_mm_clmulepi64_si128(a, b, 0x01), _mm_clmulepi64_si128(a, b, 0x10)));
}

/* The right shift of a 128-bit value by n (1 <= n < 64). */
HW_INLINE __m128i shr128(__m128i x, int n)
{
    return _mm_xor_si128(_mm_srli_epi64(x, n), _mm_srli_si128(_mm_slli_epi64(x, 64 - n), 8));
}

/* Reduces the 256-bit product modulo x^128 + x^7 + x^2 + x + 1. With L the low and H the high
 * half after the shift by one (L the reversed high-degree part): the terms of L above x^127 fold
 * back through T, and the result is H ^ f(L ^ T) with f(X) = X ^ X >> 1 ^ X >> 2 ^ X >> 7. */
HW_INLINE __m128i reduce(__m128i lo, __m128i mid, __m128i hi)
{
    lo = _mm_xor_si128(lo, _mm_slli_si128(mid, 8));
    hi = _mm_xor_si128(hi, _mm_srli_si128(mid, 8));
    const __m128i lo_carry = _mm_srli_epi64(lo, 63), hi_carry = _mm_srli_epi64(hi, 63);
    __m128i l = _mm_xor_si128(_mm_slli_epi64(lo, 1), _mm_slli_si128(lo_carry, 8));
    __m128i h = _mm_xor_si128(_mm_slli_epi64(hi, 1), _mm_slli_si128(hi_carry, 8));
    h = _mm_xor_si128(h, _mm_srli_si128(lo_carry, 8));
    const __m128i t = _mm_slli_si128(_mm_xor_si128(_mm_slli_epi64(l, 62), _mm_slli_epi64(l, 57)), 8);
    const __m128i x = _mm_xor_si128(l, t);
    return _mm_xor_si128(_mm_xor_si128(h, x), _mm_xor_si128(shr128(x, 1), _mm_xor_si128(shr128(x, 2), shr128(x, 7))));
}

HW_INLINE __m128i gf_mul(__m128i a, __m128i b)
{
    __m128i lo = _mm_setzero_si128(), mid = _mm_setzero_si128(), hi = _mm_setzero_si128();
    mul_add(a, b, &lo, &mid, &hi);
    return reduce(lo, mid, hi);
}

HW void ghash_hw_powers(const uint8_t h[16], uint8_t powers[8][16])
{
    const __m128i h1 = byte_reverse(_mm_loadu_si128((const __m128i *)h));
    __m128i p = h1;
    _mm_storeu_si128((__m128i *)powers[0], p);
    for (int i = 1; i < 8; ++i) {
        p = gf_mul(p, h1);
        _mm_storeu_si128((__m128i *)powers[i], p);
    }
}

/* x = (((x ^ c0) H ^ c1) H ... ^ c7) H = (x ^ c0) H^8 ^ c1 H^7 ^ ... ^ c7 H, reduced once. */
HW_INLINE __m128i ghash8(__m128i x, const __m128i c[LANES], const __m128i hp[8])
{
    __m128i lo = _mm_setzero_si128(), mid = _mm_setzero_si128(), hi = _mm_setzero_si128();
    mul_add(_mm_xor_si128(x, byte_reverse(c[0])), hp[7], &lo, &mid, &hi);
#pragma GCC unroll 8
    for (int j = 1; j < LANES; ++j)
        mul_add(byte_reverse(c[j]), hp[7 - j], &lo, &mid, &hi);
    return reduce(lo, mid, hi);
}

HW_INLINE void load_powers(__m128i hp[8], const uint8_t powers[8][16])
{
    for (int i = 0; i < 8; ++i)
        hp[i] = _mm_loadu_si128((const __m128i *)powers[i]);
}

HW void ghash_hw(const uint8_t powers[8][16], uint8_t xs[16], const uint8_t *blocks, size_t nblocks)
{
    __m128i hp[8];
    load_powers(hp, powers);
    __m128i x = byte_reverse(_mm_loadu_si128((const __m128i *)xs));
    for (; nblocks >= LANES; nblocks -= LANES, blocks += 16 * LANES) {
        __m128i c[LANES];
#pragma GCC unroll 8
        for (int j = 0; j < LANES; ++j)
            c[j] = _mm_loadu_si128((const __m128i *)(blocks + 16 * j));
        x = ghash8(x, c, hp);
    }
    for (; nblocks; --nblocks, blocks += 16)
        x = gf_mul(_mm_xor_si128(x, byte_reverse(_mm_loadu_si128((const __m128i *)blocks))), hp[0]);
    _mm_storeu_si128((__m128i *)xs, byte_reverse(x));
}

HW_INLINE __m128i gcm_counter(__m128i base, uint32_t n)
{
    return _mm_insert_epi32(base, (int)__builtin_bswap32(n), 3);
}

/* The rounds of eight counter blocks with the GHASH of the eight blocks before them woven in,
 * one multiplication per round, so that the cipher and the multiplier work at the same time.
 * Every key size has at least ten rounds. */
HW_INLINE __m128i encrypt8_ghash8(
    __m128i b[LANES], const __m128i *k, int nr, __m128i x, const __m128i c[LANES], const __m128i hp[8])
{
    __m128i lo = _mm_setzero_si128(), mid = _mm_setzero_si128(), hi = _mm_setzero_si128();
#pragma GCC unroll 8
    for (int j = 0; j < LANES; ++j)
        b[j] = _mm_xor_si128(b[j], k[0]);
#pragma GCC unroll 8
    for (int r = 1; r <= LANES; ++r) {
#pragma GCC unroll 8
        for (int j = 0; j < LANES; ++j)
            b[j] = _mm_aesenc_si128(b[j], k[r]);
        const __m128i a = r == 1 ? _mm_xor_si128(x, byte_reverse(c[0])) : byte_reverse(c[r - 1]);
        mul_add(a, hp[LANES - r], &lo, &mid, &hi);
    }
    for (int r = LANES + 1; r < nr; ++r)
#pragma GCC unroll 8
        for (int j = 0; j < LANES; ++j)
            b[j] = _mm_aesenc_si128(b[j], k[r]);
#pragma GCC unroll 8
    for (int j = 0; j < LANES; ++j)
        b[j] = _mm_aesenclast_si128(b[j], k[nr]);
    return reduce(lo, mid, hi);
}

HW void gcm_hw_blocks(const aes_hw_keys *keys, const uint8_t powers[8][16], uint8_t y[16], uint8_t xs[16],
    const uint8_t *in, uint8_t *out, size_t nblocks, int encrypt)
{
    __m128i k[AES_MAX_ROUNDS + 1], hp[8];
    const int nr = keys->nr;
    load_keys(k, keys->enc, nr);
    load_powers(hp, powers);
    const __m128i base = _mm_loadu_si128((const __m128i *)y);
    uint32_t ctr = kx_get_be32(y + 12);
    __m128i x = byte_reverse(_mm_loadu_si128((const __m128i *)xs));
    if (nblocks >= LANES) {
        /* the GHASH of each batch of ciphertext runs with the cipher of the next one */
        __m128i b[LANES], c[LANES];
        int first = 1;
        for (; nblocks >= LANES; nblocks -= LANES, in += 16 * LANES, out += 16 * LANES) {
#pragma GCC unroll 8
            for (int j = 0; j < LANES; ++j)
                b[j] = gcm_counter(base, ctr + 1 + (uint32_t)j);
            ctr += LANES;
            if (first)
                encrypt8(b, k, nr);
            else
                x = encrypt8_ghash8(b, k, nr, x, c, hp);
            first = 0;
#pragma GCC unroll 8
            for (int j = 0; j < LANES; ++j) {
                const __m128i d = _mm_loadu_si128((const __m128i *)(in + 16 * j));
                const __m128i e = _mm_xor_si128(d, b[j]);
                _mm_storeu_si128((__m128i *)(out + 16 * j), e);
                c[j] = encrypt ? e : d;
            }
        }
        x = ghash8(x, c, hp);
    }
    for (; nblocks; --nblocks, in += 16, out += 16) {
        const __m128i d = _mm_loadu_si128((const __m128i *)in);
        const __m128i e = _mm_xor_si128(d, encrypt1(gcm_counter(base, ++ctr), k, nr));
        _mm_storeu_si128((__m128i *)out, e);
        x = gf_mul(_mm_xor_si128(x, byte_reverse(encrypt ? e : d)), hp[0]);
    }
    kx_put_be32(y + 12, ctr);
    _mm_storeu_si128((__m128i *)xs, byte_reverse(x));
}

#else

/* Without these instructions kx_cpu_features never reports KX_CPU_AES: these are never called. */
void aes_hw_prepare(aes_hw_keys *keys, const uint32_t *schedule, int nr, int with_decrypt)
{
    (void)schedule;
    (void)with_decrypt;
    memset(keys, 0, sizeof(*keys));
    keys->nr = nr;
}
void aes_hw_encrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks)
{
    (void)keys, (void)in, (void)out, (void)nblocks;
}
void aes_hw_decrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks)
{
    (void)keys, (void)in, (void)out, (void)nblocks;
}
void aes_hw_cbc_encrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks, uint8_t iv[16])
{
    (void)keys, (void)in, (void)out, (void)nblocks, (void)iv;
}
void aes_hw_cbc_decrypt(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks, uint8_t iv[16])
{
    (void)keys, (void)in, (void)out, (void)nblocks, (void)iv;
}
void aes_hw_ctr_box(const aes_hw_keys *keys, const uint8_t *in, uint8_t *out, size_t nblocks, uint8_t counter[16])
{
    (void)keys, (void)in, (void)out, (void)nblocks, (void)counter;
}
void ghash_hw_powers(const uint8_t h[16], uint8_t powers[8][16])
{
    (void)h, (void)powers;
}
void ghash_hw(const uint8_t powers[8][16], uint8_t x[16], const uint8_t *blocks, size_t nblocks)
{
    (void)powers, (void)x, (void)blocks, (void)nblocks;
}
void gcm_hw_blocks(const aes_hw_keys *keys, const uint8_t powers[8][16], uint8_t y[16], uint8_t x[16],
    const uint8_t *in, uint8_t *out, size_t nblocks, int encrypt)
{
    (void)keys, (void)powers, (void)y, (void)x, (void)in, (void)out, (void)nblocks, (void)encrypt;
}

#endif
