#include "gcm.h"

#include <string.h>

#include "../common/kxutil.h"

static const uint64_t last4[16] = {0x0000, 0x1c20, 0x3840, 0x2460, 0x7080, 0x6ca0, 0x48c0, 0x54e0, 0xe100, 0xfd20,
    0xd940, 0xc560, 0x9180, 0x8da0, 0xa9c0, 0xb5e0};

/* output = x * H, 4 bits at a time from the last byte to the first */
static void gcm_mult(const gcm_context *ctx, const uint8_t x[16], uint8_t output[16])
{
    uint8_t lo = x[15] & 0xf;
    uint64_t zh = ctx->HH[lo], zl = ctx->HL[lo];
    for (int i = 15; i >= 0; --i) {
        uint8_t rem;
        lo = x[i] & 0xf;
        uint8_t hi = (x[i] >> 4) & 0xf;
        if (i != 15) {
            rem = (uint8_t)(zl & 0xf);
            zl = (zh << 60) | (zl >> 4);
            zh = zh >> 4;
            zh ^= last4[rem] << 48;
            zh ^= ctx->HH[lo];
            zl ^= ctx->HL[lo];
        }
        rem = (uint8_t)(zl & 0xf);
        zl = (zh << 60) | (zl >> 4);
        zh = zh >> 4;
        zh ^= last4[rem] << 48;
        zh ^= ctx->HH[hi];
        zl ^= ctx->HL[hi];
    }
    kx_put_be64(output, zh);
    kx_put_be64(output + 8, zl);
}

int gcm_setkey(gcm_context *ctx, const uint8_t *key, int key_bits)
{
    uint8_t h[16] = {0};
    memset(ctx, 0, sizeof(*ctx));
    if (!aes_key_expand(key, ctx->schedule, key_bits))
        return -1;
    ctx->key_bits = key_bits;
    if (!aes_encrypt_block(h, h, ctx->schedule, key_bits))
        return -1;
    uint64_t vh = kx_get_be64(h), vl = kx_get_be64(h + 8);
    ctx->HL[8] = vl;
    ctx->HH[8] = vh;
    for (int i = 4; i > 0; i >>= 1) {
        uint32_t t = (uint32_t)(vl & 1) * 0xe1000000U;
        vl = (vh << 63) | (vl >> 1);
        vh = (vh >> 1) ^ ((uint64_t)t << 32);
        ctx->HL[i] = vl;
        ctx->HH[i] = vh;
    }
    for (int i = 2; i <= 8; i *= 2) {
        uint64_t *hl = ctx->HL + i, *hh = ctx->HH + i;
        vh = *hh;
        vl = *hl;
        for (int j = 1; j < i; ++j) {
            hh[j] = vh ^ ctx->HH[j];
            hl[j] = vl ^ ctx->HL[j];
        }
    }
    kx_wipe(h, sizeof(h));
    return 0;
}

static void ghash_bytes(gcm_context *ctx, const uint8_t *p, size_t len)
{
    while (len) {
        size_t n = len < 16 ? len : 16;
        for (size_t i = 0; i < n; ++i)
            ctx->buf[i] ^= p[i];
        gcm_mult(ctx, ctx->buf, ctx->buf);
        p += n;
        len -= n;
    }
}

static void increment32(uint8_t y[16])
{
    for (int i = 16; i > 12; --i)
        if (++y[i - 1] != 0)
            break;
}

int gcm_starts(gcm_context *ctx, int mode, const uint8_t *iv, size_t iv_len, const uint8_t *add, size_t add_len)
{
    if ((mode != GCM_ENCRYPT && mode != GCM_DECRYPT) || (!iv && iv_len) || (!add && add_len) || !iv_len)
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
        uint8_t work[16] = {0};
        kx_put_be64(work + 8, (uint64_t)iv_len * 8);
        for (size_t off = 0; off < iv_len; off += 16) {
            size_t n = iv_len - off < 16 ? iv_len - off : 16;
            for (size_t i = 0; i < n; ++i)
                ctx->y[i] ^= iv[off + i];
            gcm_mult(ctx, ctx->y, ctx->y);
        }
        for (int i = 0; i < 16; ++i)
            ctx->y[i] ^= work[i];
        gcm_mult(ctx, ctx->y, ctx->y);
    }
    if (!aes_encrypt_block(ctx->y, ctx->base_ectr, ctx->schedule, ctx->key_bits))
        return -1;
    ctx->add_len = add_len;
    ghash_bytes(ctx, add, add_len);
    return 0;
}

int gcm_update(gcm_context *ctx, size_t len, const uint8_t *in, uint8_t *out)
{
    if (len && (!in || !out))
        return -1;
    /* SP 800-38D limit: 2^39 - 256 bits of plaintext */
    if (ctx->len + len < ctx->len || ctx->len + len > 0xFFFFFFFE0ULL)
        return -1;
    size_t i = 0;
    /* whole blocks when aligned */
    while ((ctx->len & 15) == 0 && len - i >= 16) {
        increment32(ctx->y);
        if (!aes_encrypt_block(ctx->y, ctx->ectr, ctx->schedule, ctx->key_bits))
            return -1;
        if (ctx->mode == GCM_ENCRYPT) {
            for (int k = 0; k < 16; ++k) {
                out[i + k] = in[i + k] ^ ctx->ectr[k];
                ctx->buf[k] ^= out[i + k];
            }
        } else {
            for (int k = 0; k < 16; ++k) {
                ctx->buf[k] ^= in[i + k];
                out[i + k] = in[i + k] ^ ctx->ectr[k];
            }
        }
        gcm_mult(ctx, ctx->buf, ctx->buf);
        ctx->len += 16;
        i += 16;
    }
    for (; i < len; ++i) {
        unsigned pos = (unsigned)(ctx->len & 15);
        if (pos == 0) {
            increment32(ctx->y);
            if (!aes_encrypt_block(ctx->y, ctx->ectr, ctx->schedule, ctx->key_bits))
                return -1;
        }
        uint8_t c_in = in[i];
        uint8_t c_out = c_in ^ ctx->ectr[pos];
        ctx->buf[pos] ^= (ctx->mode == GCM_ENCRYPT) ? c_out : c_in;
        out[i] = c_out;
        ctx->len++;
        if (pos == 15)
            gcm_mult(ctx, ctx->buf, ctx->buf);
    }
    return 0;
}

int gcm_finish(gcm_context *ctx, uint8_t *tag, size_t tag_len)
{
    uint8_t work[16];
    if (tag_len > 16 || (tag_len && !tag))
        return -1;
    if (ctx->len & 15)
        gcm_mult(ctx, ctx->buf, ctx->buf);
    if (ctx->len || ctx->add_len) {
        kx_put_be64(work, ctx->add_len * 8);
        kx_put_be64(work + 8, ctx->len * 8);
        for (int i = 0; i < 16; ++i)
            ctx->buf[i] ^= work[i];
        gcm_mult(ctx, ctx->buf, ctx->buf);
    }
    for (size_t i = 0; i < tag_len; ++i)
        tag[i] = ctx->base_ectr[i] ^ ctx->buf[i];
    return 0;
}

int gcm_crypt_and_tag(gcm_context *ctx, int mode, const uint8_t *iv, size_t iv_len, const uint8_t *add,
    size_t add_len, const uint8_t *in, uint8_t *out, size_t len, uint8_t *tag, size_t tag_len)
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
