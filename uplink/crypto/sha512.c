#include "sha512.h"

#include <string.h>

#include "../common/kxutil.h"
#include "cpu.h"

static const uint64_t K[80] = {0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL,
    0xe9b5dba58189dbbcULL, 0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL, 0x72be5d74f27b896fULL,
    0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL, 0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL,
    0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL, 0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL,
    0x76f988da831153b5ULL, 0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL, 0x27b70a8546d22ffcULL,
    0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL, 0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL,
    0x81c2c92e47edaee6ULL, 0x92722c851482353bULL, 0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL,
    0xc76c51a30654be30ULL, 0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL, 0x391c0cb3c5c95a63ULL,
    0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL, 0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL,
    0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL, 0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL,
    0xc67178f2e372532bULL, 0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL, 0x28db77f523047d84ULL,
    0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL, 0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL,
    0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL};

#define ROR(x, n) (((x) >> (n)) | ((x) << (64 - (n))))
/* The rotations nested so that each sum needs one copy of its input, not three. */
#define S0(x) ROR(ROR(ROR(x, 5) ^ (x), 6) ^ (x), 28)
#define S1(x) ROR(ROR(ROR(x, 23) ^ (x), 4) ^ (x), 14)
#define s0(x) (ROR(ROR(x, 7) ^ (x), 1) ^ ((x) >> 7))
#define s1(x) (ROR(ROR(x, 42) ^ (x), 19) ^ ((x) >> 6))
#define CH(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
/* With BMI2's rorx each sum's three rotates are independent and need no copies: not nested, the
 * sums are two steps shorter on the rounds' critical path. */
#define S0D(x) (ROR(x, 28) ^ ROR(x, 34) ^ ROR(x, 39))
#define S1D(x) (ROR(x, 14) ^ ROR(x, 18) ^ ROR(x, 41))

static inline uint64_t load_be64(const uint8_t *p)
{
    uint64_t v;
    memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap64(v);
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return v;
#else
    return kx_get_be64(p);
#endif
}

/* One round; the eight working variables rotate through the macro's arguments instead of being
 * moved, and the schedule lives in sixteen words W[i & 15] that the compiler keeps in registers
 * once every index is a constant. Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)), and this round's a ^ b
 * is the next round's b ^ c: bc comes in, ab goes out. */
#define ROUND(a, b, c, d, e, f, g, h, k, w, bc, ab)                                                                    \
    do {                                                                                                               \
        h += (k) + (w);                                                                                                \
        h += (direct ? S1D(e) : S1(e)) + CH(e, f, g);                                                                  \
        d += h;                                                                                                        \
        ab = (a) ^ (b);                                                                                                \
        h += (direct ? S0D(a) : S0(a)) + ((b) ^ (ab & bc));                                                            \
    } while (0)

/* The next schedule word, in place of the one sixteen rounds back. */
#define SCHED(i) (W[(i)&15] += s1(W[((i) + 14) & 15]) + W[((i) + 9) & 15] + s0(W[((i) + 1) & 15]))

#define EIGHT(i, wexpr)                                                                                                \
    do {                                                                                                               \
        ROUND(a, b, c, d, e, f, g, h, K[(i) + 0], wexpr((i) + 0), x, y);                                               \
        ROUND(h, a, b, c, d, e, f, g, K[(i) + 1], wexpr((i) + 1), y, x);                                               \
        ROUND(g, h, a, b, c, d, e, f, K[(i) + 2], wexpr((i) + 2), x, y);                                               \
        ROUND(f, g, h, a, b, c, d, e, K[(i) + 3], wexpr((i) + 3), y, x);                                               \
        ROUND(e, f, g, h, a, b, c, d, K[(i) + 4], wexpr((i) + 4), x, y);                                               \
        ROUND(d, e, f, g, h, a, b, c, K[(i) + 5], wexpr((i) + 5), y, x);                                               \
        ROUND(c, d, e, f, g, h, a, b, K[(i) + 6], wexpr((i) + 6), x, y);                                               \
        ROUND(b, c, d, e, f, g, h, a, K[(i) + 7], wexpr((i) + 7), y, x);                                               \
    } while (0)

#define LOADW(i) (W[(i)] = load_be64(block + 8 * (i)))

/* Compresses count blocks straight from the caller's bytes: nothing is copied first. */
#if defined(__GNUC__)
#define SHA512_INLINE static inline __attribute__((always_inline))
#else
#define SHA512_INLINE static inline
#endif

/* direct: a constant, 1 where the rounds are compiled for BMI2. */
SHA512_INLINE void compress_blocks(uint64_t state[8], const uint8_t *block, size_t count, int direct)
{
    uint64_t W[16];
    uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
    while (count--) {
        uint64_t x = b ^ c, y;
        EIGHT(0, LOADW);
        EIGHT(8, LOADW);
        EIGHT(16, SCHED);
        EIGHT(24, SCHED);
        EIGHT(32, SCHED);
        EIGHT(40, SCHED);
        EIGHT(48, SCHED);
        EIGHT(56, SCHED);
        EIGHT(64, SCHED);
        EIGHT(72, SCHED);
        a = state[0] += a;
        b = state[1] += b;
        c = state[2] += c;
        d = state[3] += d;
        e = state[4] += e;
        f = state[5] += f;
        g = state[6] += g;
        h = state[7] += h;
        block += 128;
    }
    kx_wipe(W, sizeof(W));
}

static void compress_plain(uint64_t state[8], const uint8_t *block, size_t count)
{
    compress_blocks(state, block, count, 0);
}

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

/* The same rounds compiled for BMI2, whose three-operand rotate saves a copy per sum; chosen when
 * the processor has it. */
__attribute__((target("bmi2"))) static void compress_bmi2(uint64_t state[8], const uint8_t *block, size_t count)
{
    compress_blocks(state, block, count, 1);
}

/* The vector paths: the message schedule of two blocks is computed at once in AVX2's 256-bit
 * vectors, one block in each 128-bit half (two words of it per vector), and stored with the round
 * constants already added; the scalar rounds then do nothing but the rounds, with BMI2's rotates.
 * Two words per half is as far as the schedule goes in parallel: W[t] needs W[t - 2]. The path is
 * compiled twice (sha512_vec.inc): with AVX2's shifts, and where the processor has AVX-512VL with
 * its 64-bit rotate and three-input XOR, which halve the schedule's instructions. */
#define VEC_INLINE static inline __attribute__((always_inline, VEC_TARGET))

/* One round on a stored W + K; the sums as in ROUND. */
#define ROUNDK(a, b, c, d, e, f, g, h, wk, bc, ab)                                                                     \
    do {                                                                                                               \
        h += (wk) + CH(e, f, g) + S1D(e);                                                                              \
        d += h;                                                                                                        \
        ab = (a) ^ (b);                                                                                                \
        h += S0D(a) + ((b) ^ (ab & bc));                                                                               \
    } while (0)

#define WK(t) wk[4 * ((t) >> 1) + ((t)&1)]

#define EIGHTK(i)                                                                                                      \
    do {                                                                                                               \
        ROUNDK(a, b, c, d, e, f, g, h, WK((i) + 0), x, y);                                                             \
        ROUNDK(h, a, b, c, d, e, f, g, WK((i) + 1), y, x);                                                             \
        ROUNDK(g, h, a, b, c, d, e, f, WK((i) + 2), x, y);                                                             \
        ROUNDK(f, g, h, a, b, c, d, e, WK((i) + 3), y, x);                                                             \
        ROUNDK(e, f, g, h, a, b, c, d, WK((i) + 4), x, y);                                                             \
        ROUNDK(d, e, f, g, h, a, b, c, WK((i) + 5), y, x);                                                             \
        ROUNDK(c, d, e, f, g, h, a, b, WK((i) + 6), x, y);                                                             \
        ROUNDK(b, c, d, e, f, g, h, a, WK((i) + 7), y, x);                                                             \
    } while (0)

/* Schedule vector j (8 <= j < 40) in place of vector j - 8 in the ring X, stored with its
 * constants at wk + 4j. (W[t - 15], W[t - 14]) and (W[t - 7], W[t - 6]) straddle two vectors each. */
#define VSTEP(j)                                                                                                       \
    do {                                                                                                               \
        const __m256i w15 = _mm256_alignr_epi8(X[((j)-7) & 7], X[((j)-8) & 7], 8);                                     \
        const __m256i w7 = _mm256_alignr_epi8(X[((j)-3) & 7], X[((j)-4) & 7], 8);                                      \
        X[(j)&7] = _mm256_add_epi64(_mm256_add_epi64(X[(j)&7], VS0(w15)), _mm256_add_epi64(w7, VS1(X[((j)-1) & 7])));  \
        VSTORE(j);                                                                                                     \
    } while (0)

#define VSTORE(j)                                                                                                      \
    _mm256_store_si256((__m256i *)(wk + 4 * (j)),                                                                      \
        _mm256_add_epi64(X[(j)&7], _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i *)(K + 2 * (j))))))

/* Eight rounds of the first block; with s, the four schedule vectors sixteen rounds ahead are
 * computed between them, so that the vector work overlaps the rounds' scalar chain. */
#define EIGHTS(i, s)                                                                                                   \
    do {                                                                                                               \
        ROUNDK(a, b, c, d, e, f, g, h, WK((i) + 0), x, y);                                                             \
        ROUNDK(h, a, b, c, d, e, f, g, WK((i) + 1), y, x);                                                             \
        if (s)                                                                                                         \
            VSTEP((i) / 2 + 8);                                                                                        \
        ROUNDK(g, h, a, b, c, d, e, f, WK((i) + 2), x, y);                                                             \
        ROUNDK(f, g, h, a, b, c, d, e, WK((i) + 3), y, x);                                                             \
        if (s)                                                                                                         \
            VSTEP((i) / 2 + 9);                                                                                        \
        ROUNDK(e, f, g, h, a, b, c, d, WK((i) + 4), x, y);                                                             \
        ROUNDK(d, e, f, g, h, a, b, c, WK((i) + 5), y, x);                                                             \
        if (s)                                                                                                         \
            VSTEP((i) / 2 + 10);                                                                                       \
        ROUNDK(c, d, e, f, g, h, a, b, WK((i) + 6), x, y);                                                             \
        ROUNDK(b, c, d, e, f, g, h, a, WK((i) + 7), y, x);                                                             \
        if (s)                                                                                                         \
            VSTEP((i) / 2 + 11);                                                                                       \
    } while (0)

/* AVX2 alone: each rotate is two shifts and an OR. */
#define VEC_TARGET target("avx2,bmi2")
#define VEC_NAME(n) n##_avx2
#define VROR(x, n) _mm256_or_si256(_mm256_srli_epi64(x, n), _mm256_slli_epi64(x, 64 - (n)))
#define VS0(x) _mm256_xor_si256(_mm256_xor_si256(VROR(x, 1), VROR(x, 8)), _mm256_srli_epi64(x, 7))
#define VS1(x) _mm256_xor_si256(_mm256_xor_si256(VROR(x, 19), VROR(x, 61)), _mm256_srli_epi64(x, 6))
#include "sha512_vec.inc"
#undef VEC_TARGET
#undef VEC_NAME
#undef VS0
#undef VS1

/* With AVX-512VL; 0x96 is a ^ b ^ c. */
#define VEC_TARGET target("avx2,bmi2,avx512f,avx512vl")
#define VEC_NAME(n) n##_avx512vl
#define VS0(x) _mm256_ternarylogic_epi64(_mm256_ror_epi64(x, 1), _mm256_ror_epi64(x, 8), _mm256_srli_epi64(x, 7), 0x96)
#define VS1(x)                                                                                                         \
    _mm256_ternarylogic_epi64(_mm256_ror_epi64(x, 19), _mm256_ror_epi64(x, 61), _mm256_srli_epi64(x, 6), 0x96)
#include "sha512_vec.inc"

static void compress(uint64_t state[8], const uint8_t *block, size_t count)
{
    const unsigned cpu = kx_cpu_features();
    const unsigned vec = KX_CPU_AVX2 | KX_CPU_BMI2;
    if ((cpu & (vec | KX_CPU_AVX512VL)) == (vec | KX_CPU_AVX512VL))
        compress_avx512vl(state, block, count);
    else if ((cpu & vec) == vec)
        compress_avx2(state, block, count);
    else if (cpu & KX_CPU_BMI2)
        compress_bmi2(state, block, count);
    else
        compress_plain(state, block, count);
}
#else
#define compress compress_plain
#endif

void sha512_init(sha512_context *ctx)
{
    static const uint64_t iv[8] = {0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL,
        0xa54ff53a5f1d36f1ULL, 0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL,
        0x5be0cd19137e2179ULL};
    memcpy(ctx->state, iv, sizeof(iv));
    ctx->blocks = 0;
    ctx->used = 0;
}

void sha512_update(sha512_context *ctx, const void *data, size_t len)
{
    const uint8_t *p = (const uint8_t *)data;
    if (!len)
        return;
    if (ctx->used) {
        size_t take = 128 - ctx->used;
        if (take > len)
            take = len;
        memcpy(ctx->buffer + ctx->used, p, take);
        ctx->used += (uint32_t)take;
        p += take;
        len -= take;
        if (ctx->used < 128)
            return;
        compress(ctx->state, ctx->buffer, 1);
        ctx->blocks++;
        ctx->used = 0;
    }
    if (len >= 128) {
        size_t n = len / 128;
        compress(ctx->state, p, n);
        ctx->blocks += n;
        p += n * 128;
        len -= n * 128;
    }
    if (len) {
        memcpy(ctx->buffer, p, len);
        ctx->used = (uint32_t)len;
    }
}

void sha512_final(sha512_context *ctx, uint8_t out[64])
{
    /* 128-bit message length in bits */
    uint64_t lo = (ctx->blocks << 10) + ((uint64_t)ctx->used << 3);
    uint64_t hi = (ctx->blocks >> 54) + (lo < (ctx->blocks << 10) ? 1 : 0);
    uint32_t n = ctx->used;
    ctx->buffer[n++] = 0x80;
    if (n > 112) {
        memset(ctx->buffer + n, 0, 128 - n);
        compress(ctx->state, ctx->buffer, 1);
        n = 0;
    }
    memset(ctx->buffer + n, 0, 112 - n);
    kx_put_be64(ctx->buffer + 112, hi);
    kx_put_be64(ctx->buffer + 120, lo);
    compress(ctx->state, ctx->buffer, 1);
    for (int i = 0; i < 8; ++i)
        kx_put_be64(out + 8 * i, ctx->state[i]);
    kx_wipe(ctx, sizeof(*ctx));
}

void sha512_hash(const void *data, size_t len, uint8_t out[64])
{
    sha512_context ctx;
    sha512_init(&ctx);
    sha512_update(&ctx, data, len);
    sha512_final(&ctx, out);
}
