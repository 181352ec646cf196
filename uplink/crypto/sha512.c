#include "sha512.h"

#include <string.h>

#include "../common/kxutil.h"

static const uint64_t K[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL, 0x3956c25bf348b538ULL,
    0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL, 0xd807aa98a3030242ULL, 0x12835b0145706fbeULL,
    0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL, 0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL,
    0xc19bf174cf692694ULL, 0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL, 0x983e5152ee66dfabULL,
    0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL, 0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL,
    0x06ca6351e003826fULL, 0x142929670a0e6e70ULL, 0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL,
    0x53380d139d95b3dfULL, 0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL, 0xd192e819d6ef5218ULL,
    0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL, 0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL,
    0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL, 0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL,
    0x682e6ff3d6b2b8a3ULL, 0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL, 0xca273eceea26619cULL,
    0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL, 0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL,
    0x113f9804bef90daeULL, 0x1b710b35131c471bULL, 0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL,
    0x431d67c49c100d4cULL, 0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL};

#define ROR(x, n) (((x) >> (n)) | ((x) << (64 - (n))))
#define S0(x) (ROR(x, 28) ^ ROR(x, 34) ^ ROR(x, 39))
#define S1(x) (ROR(x, 14) ^ ROR(x, 18) ^ ROR(x, 41))
#define s0(x) (ROR(x, 1) ^ ROR(x, 8) ^ ((x) >> 7))
#define s1(x) (ROR(x, 19) ^ ROR(x, 61) ^ ((x) >> 6))
#define CH(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MAJ(x, y, z) (((x) & (y)) | ((z) & ((x) | (y))))

#define ROUND(a, b, c, d, e, f, g, h, i)                                                                               \
    do {                                                                                                               \
        uint64_t t1_ = h + S1(e) + CH(e, f, g) + K[i] + W[i];                                                          \
        uint64_t t2_ = S0(a) + MAJ(a, b, c);                                                                           \
        d += t1_;                                                                                                      \
        h = t1_ + t2_;                                                                                                 \
    } while (0)

static void compress(uint64_t state[8], const uint8_t *block, size_t count)
{
    uint64_t W[80];
    while (count--) {
        uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int i = 0; i < 16; ++i)
            W[i] = kx_get_be64(block + 8 * i);
        for (int i = 16; i < 80; ++i)
            W[i] = s1(W[i - 2]) + W[i - 7] + s0(W[i - 15]) + W[i - 16];
        for (int i = 0; i < 80; i += 8) {
            ROUND(a, b, c, d, e, f, g, h, i + 0);
            ROUND(h, a, b, c, d, e, f, g, i + 1);
            ROUND(g, h, a, b, c, d, e, f, i + 2);
            ROUND(f, g, h, a, b, c, d, e, i + 3);
            ROUND(e, f, g, h, a, b, c, d, i + 4);
            ROUND(d, e, f, g, h, a, b, c, i + 5);
            ROUND(c, d, e, f, g, h, a, b, i + 6);
            ROUND(b, c, d, e, f, g, h, a, i + 7);
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
        block += 128;
    }
    kx_wipe(W, sizeof(W));
}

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
