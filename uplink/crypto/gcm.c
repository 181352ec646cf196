/* AES-GCM. The bulk of the data goes through 8 blocks at a time with AES-NI and PCLMULQDQ when
 * the context was keyed on a processor that has them, else through the portable constant-time
 * AES and a GHASH multiplication that uses no table. */
#include "gcm.h"

#include <string.h>

#include "../common/kxutil.h"
#include "cpu.h"

/* ---- portable GHASH: carry-less products from integer multiplications ---- */

/* The carry-less product of two 32-bit values. Keeping only every fourth bit of each operand,
 * every bit of an integer product is the sum of at most 8 one-bit terms: the sums never carry
 * into the next kept bit, so its lowest bit is the carry-less one. */
static uint64_t clmul32(uint32_t x, uint32_t y)
{
    const uint64_t x0 = x & 0x11111111u, x1 = x & 0x22222222u, x2 = x & 0x44444444u, x3 = x & 0x88888888u;
    const uint64_t y0 = y & 0x11111111u, y1 = y & 0x22222222u, y2 = y & 0x44444444u, y3 = y & 0x88888888u;
    const uint64_t z0 = (x0 * y0) ^ (x1 * y3) ^ (x2 * y2) ^ (x3 * y1);
    const uint64_t z1 = (x0 * y1) ^ (x1 * y0) ^ (x2 * y3) ^ (x3 * y2);
    const uint64_t z2 = (x0 * y2) ^ (x1 * y1) ^ (x2 * y0) ^ (x3 * y3);
    const uint64_t z3 = (x0 * y3) ^ (x1 * y2) ^ (x2 * y1) ^ (x3 * y0);
    return (z0 & 0x1111111111111111ULL) | (z1 & 0x2222222222222222ULL) | (z2 & 0x4444444444444444ULL)
        | (z3 & 0x8888888888888888ULL);
}

/* 64 x 64 -> 128 bits (Karatsuba over the 32-bit halves). */
static void clmul64(uint64_t a, uint64_t b, uint64_t *hi, uint64_t *lo)
{
    const uint32_t a0 = (uint32_t)a, a1 = (uint32_t)(a >> 32), b0 = (uint32_t)b, b1 = (uint32_t)(b >> 32);
    const uint64_t p0 = clmul32(a0, b0), p2 = clmul32(a1, b1);
    const uint64_t p1 = clmul32(a0 ^ a1, b0 ^ b1) ^ p0 ^ p2;
    *lo = p0 ^ (p1 << 32);
    *hi = p2 ^ (p1 >> 32);
}

/* x = x * H. A block read as a big-endian 128-bit number has the coefficient of x^(127 - j) in
 * bit j; the product of two such numbers, shifted left by one, is the 256-bit product in the same
 * order, reduced as the hardware path does (see reduce() there). */
static void ghash_ct_mult(uint8_t x[16], const uint64_t h[2])
{
    const uint64_t a1 = kx_get_be64(x), a0 = kx_get_be64(x + 8), b1 = h[0], b0 = h[1];
    uint64_t l1, l0, h1, h0, m1, m0;
    clmul64(a0, b0, &l1, &l0);
    clmul64(a1, b1, &h1, &h0);
    clmul64(a0 ^ a1, b0 ^ b1, &m1, &m0);
    m1 ^= l1 ^ h1;
    m0 ^= l0 ^ h0;
    uint64_t p0 = l0, p1 = l1 ^ m0, p2 = h0 ^ m1, p3 = h1;
    p3 = (p3 << 1) | (p2 >> 63);
    p2 = (p2 << 1) | (p1 >> 63);
    p1 = (p1 << 1) | (p0 >> 63);
    p0 <<= 1;
    const uint64_t x0 = p0, x1 = p1 ^ (p0 << 62) ^ (p0 << 57);
    const uint64_t r1 = p3 ^ x1 ^ (x1 >> 1) ^ (x1 >> 2) ^ (x1 >> 7);
    const uint64_t r0 = p2 ^ x0 ^ ((x0 >> 1) | (x1 << 63)) ^ ((x0 >> 2) | (x1 << 62)) ^ ((x0 >> 7) | (x1 << 57));
    kx_put_be64(x, r1);
    kx_put_be64(x + 8, r0);
}

/* ---- the two paths behind one set of steps ---- */

/* x = (x ^ block) * H for each whole block. */
static void ghash_blocks(const gcm_context *ctx, uint8_t x[16], const uint8_t *p, size_t nblocks)
{
    if (ctx->hw) {
        ghash_hw(ctx->h_powers, x, p, nblocks);
        return;
    }
    for (; nblocks; --nblocks, p += 16) {
        for (int i = 0; i < 16; ++i)
            x[i] ^= p[i];
        ghash_ct_mult(x, ctx->h);
    }
}

/* The bytes zero-padded to whole blocks. */
static void ghash_bytes(const gcm_context *ctx, uint8_t x[16], const uint8_t *p, size_t len)
{
    const size_t full = len / 16, rest = len % 16;
    if (full)
        ghash_blocks(ctx, x, p, full);
    if (rest) {
        uint8_t last[16] = {0};
        memcpy(last, p + 16 * full, rest);
        ghash_blocks(ctx, x, last, 1);
    }
}

/* x = x * H */
static void ghash_mult(const gcm_context *ctx, uint8_t x[16])
{
    static const uint8_t zero[16];
    ghash_blocks(ctx, x, zero, 1);
}

static void encrypt_block(const gcm_context *ctx, const uint8_t in[16], uint8_t out[16])
{
    if (ctx->hw)
        aes_hw_encrypt(&ctx->keys.hw, in, out, 1);
    else
        aes_ct_encrypt(&ctx->keys.ct, in, out, 1);
}

static void increment32(uint8_t y[16])
{
    kx_put_be32(y + 12, kx_get_be32(y + 12) + 1);
}

/* Counter mode and GHASH over whole blocks. */
static void crypt_blocks(gcm_context *ctx, const uint8_t *in, uint8_t *out, size_t nblocks)
{
    const int encrypt = ctx->mode == GCM_ENCRYPT;
    if (ctx->hw) {
        gcm_hw_blocks(&ctx->keys.hw, ctx->h_powers, ctx->y, ctx->buf, in, out, nblocks, encrypt);
        return;
    }
    uint8_t ks[16 * AES_CT_BLOCKS];
    while (nblocks) {
        const size_t n = nblocks < AES_CT_BLOCKS ? nblocks : AES_CT_BLOCKS;
        for (size_t j = 0; j < n; ++j) {
            increment32(ctx->y);
            memcpy(ks + 16 * j, ctx->y, 16);
        }
        aes_ct_encrypt(&ctx->keys.ct, ks, ks, n);
        for (size_t j = 0; j < n; ++j, in += 16, out += 16) {
            for (int i = 0; i < 16; ++i) {
                const uint8_t c_in = in[i], c_out = (uint8_t)(c_in ^ ks[16 * j + (size_t)i]);
                ctx->buf[i] ^= encrypt ? c_out : c_in;
                out[i] = c_out;
            }
            ghash_ct_mult(ctx->buf, ctx->h);
        }
        nblocks -= n;
    }
    kx_wipe(ks, sizeof(ks));
}

/* ---- GCM ---- */

int gcm_setkey(gcm_context *ctx, const uint8_t *key, int key_bits)
{
    uint8_t h[16] = {0};
    memset(ctx, 0, sizeof(*ctx));
    if (!aes_key_expand(key, ctx->schedule, key_bits))
        return -1;
    ctx->key_bits = key_bits;
    const int nr = key_bits / 32 + 6;
    ctx->hw = (kx_cpu_features() & KX_CPU_AES) != 0;
    if (ctx->hw)
        aes_hw_prepare(&ctx->keys.hw, ctx->schedule, nr, 0);
    else
        aes_ct_prepare(&ctx->keys.ct, ctx->schedule, nr);
    encrypt_block(ctx, h, h);
    if (ctx->hw) {
        ghash_hw_powers(h, ctx->h_powers);
    } else {
        ctx->h[0] = kx_get_be64(h);
        ctx->h[1] = kx_get_be64(h + 8);
    }
    kx_wipe(h, sizeof(h));
    return 0;
}

int gcm_starts(gcm_context *ctx, int mode, const uint8_t *iv, size_t iv_len, const uint8_t *add, size_t add_len)
{
    if ((mode != GCM_ENCRYPT && mode != GCM_DECRYPT) || (!iv && iv_len) || (!add && add_len) || !iv_len
        || !ctx->key_bits)
        return -1;
    memset(ctx->y, 0, 16);
    memset(ctx->buf, 0, 16);
    ctx->mode = mode;
    ctx->len = 0;
    ctx->add_len = 0;
    if (iv_len == 12) {
        memcpy(ctx->y, iv, 12);
        ctx->y[15] = 1;
    } else {
        uint8_t lengths[16] = {0};
        kx_put_be64(lengths + 8, (uint64_t)iv_len * 8);
        ghash_bytes(ctx, ctx->y, iv, iv_len);
        ghash_blocks(ctx, ctx->y, lengths, 1);
    }
    encrypt_block(ctx, ctx->y, ctx->base_ectr);
    ctx->add_len = add_len;
    ghash_bytes(ctx, ctx->buf, add, add_len);
    return 0;
}

/* One byte of a block that is not taken whole. */
static void crypt_byte(gcm_context *ctx, const uint8_t *in, uint8_t *out)
{
    const unsigned pos = (unsigned)(ctx->len & 15);
    if (pos == 0) {
        increment32(ctx->y);
        encrypt_block(ctx, ctx->y, ctx->ectr);
    }
    const uint8_t c_in = *in, c_out = (uint8_t)(c_in ^ ctx->ectr[pos]);
    ctx->buf[pos] ^= (ctx->mode == GCM_ENCRYPT) ? c_out : c_in;
    *out = c_out;
    ctx->len++;
    if (pos == 15)
        ghash_mult(ctx, ctx->buf);
}

int gcm_update(gcm_context *ctx, size_t len, const uint8_t *in, uint8_t *out)
{
    if (len && (!in || !out))
        return -1;
    /* SP 800-38D limit: 2^39 - 256 bits of plaintext */
    if (ctx->len + len < ctx->len || ctx->len + len > 0xFFFFFFFE0ULL)
        return -1;
    size_t i = 0;
    /* finish a block that an earlier call began */
    for (; i < len && (ctx->len & 15); ++i)
        crypt_byte(ctx, in + i, out + i);
    const size_t nblocks = (len - i) / 16;
    if (nblocks) {
        crypt_blocks(ctx, in + i, out + i, nblocks);
        i += 16 * nblocks;
        ctx->len += 16 * nblocks;
    }
    /* a partial block is left for the next call or the tag */
    for (; i < len; ++i)
        crypt_byte(ctx, in + i, out + i);
    return 0;
}

int gcm_finish(gcm_context *ctx, uint8_t *tag, size_t tag_len)
{
    uint8_t work[16];
    if (tag_len > 16 || (tag_len && !tag))
        return -1;
    if (ctx->len & 15)
        ghash_mult(ctx, ctx->buf);
    if (ctx->len || ctx->add_len) {
        kx_put_be64(work, ctx->add_len * 8);
        kx_put_be64(work + 8, ctx->len * 8);
        ghash_blocks(ctx, ctx->buf, work, 1);
    }
    for (size_t i = 0; i < tag_len; ++i)
        tag[i] = ctx->base_ectr[i] ^ ctx->buf[i];
    return 0;
}

int gcm_crypt_and_tag(gcm_context *ctx, int mode, const uint8_t *iv, size_t iv_len, const uint8_t *add, size_t add_len,
    const uint8_t *in, uint8_t *out, size_t len, uint8_t *tag, size_t tag_len)
{
    int ret = gcm_starts(ctx, mode, iv, iv_len, add, add_len);
    if (ret == 0)
        ret = gcm_update(ctx, len, in, out);
    if (ret == 0)
        ret = gcm_finish(ctx, tag, tag_len);
    return ret;
}

int gcm_auth_decrypt(gcm_context *ctx, const uint8_t *iv, size_t iv_len, const uint8_t *add, size_t add_len,
    const uint8_t *in, uint8_t *out, size_t len, const uint8_t *tag, size_t tag_len)
{
    uint8_t check[16];
    /* a tag shorter than 4 bytes would authenticate next to nothing */
    if (tag_len > 16 || tag_len < 4 || !tag)
        return -1;
    int ret = gcm_crypt_and_tag(ctx, GCM_DECRYPT, iv, iv_len, add, add_len, in, out, len, check, tag_len);
    if (ret != 0)
        return ret;
    uint8_t diff = 0;
    for (size_t i = 0; i < tag_len; ++i)
        diff |= check[i] ^ tag[i];
    if (diff) {
        memset(out, 0, len);
        return GCM_AUTH_FAILED;
    }
    return 0;
}

void gcm_free(gcm_context *ctx)
{
    if (ctx)
        kx_wipe(ctx, sizeof(*ctx));
}
