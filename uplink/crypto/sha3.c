/*
 * Absorbs a message into a 25-lane state by XOR, permuting it whenever the rate part is full, and
 * reads the digest from the start of the state. A context is initialised for a digest size,
 * optionally switched to Keccak padding, updated with pieces of any length and then finalised. The
 * switch has to follow the init, which clears it, and affects only the final padding. sha3_hash
 * runs the whole sequence on a context of its own.
 */
#include "sha3.h"

#include <string.h>

#include "../common/kxutil.h"

static const uint64_t RC[24] = {0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808aULL,
    0x8000000080008000ULL, 0x000000000000808bULL, 0x0000000080000001ULL, 0x8000000080008081ULL,
    0x8000000000008009ULL, 0x000000000000008aULL, 0x0000000000000088ULL, 0x0000000080008009ULL,
    0x000000008000000aULL, 0x000000008000808bULL, 0x800000000000008bULL, 0x8000000000008089ULL,
    0x8000000000008003ULL, 0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800aULL,
    0x800000008000000aULL, 0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL,
    0x8000000080008008ULL};
/* Indexed by step, not by lane: step i of the lane moves puts the carried lane, rotated by
   ROTC[i], into lane PILN[i]. */
static const unsigned ROTC[24] = {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 2, 14, 27, 41, 56, 8, 25, 43, 62, 18, 39, 61,
    20, 44};
static const unsigned PILN[24] = {10, 7, 11, 17, 18, 3, 5, 16, 8, 21, 24, 4, 15, 23, 19, 13, 12, 2, 20, 14, 22, 9, 6,
    1};

#define ROTL64(x, y) (((x) << (y)) | ((x) >> (64 - (y))))

void keccak_f1600(uint64_t s[25])
{
    uint64_t bc[5], t;
    for (int round = 0; round < 24; ++round) {
        for (int i = 0; i < 5; ++i)
            bc[i] = s[i] ^ s[i + 5] ^ s[i + 10] ^ s[i + 15] ^ s[i + 20];
        for (int i = 0; i < 5; ++i) {
            t = bc[(i + 4) % 5] ^ ROTL64(bc[(i + 1) % 5], 1);
            for (int j = 0; j < 25; j += 5)
                s[j + i] ^= t;
        }
        /* The moves form one cycle through lanes 1 to 24, so carrying one lane is enough: s[1]
           rotated by 1 lands in s[10], whose old value rotated by 3 lands in s[7]. */
        t = s[1];
        for (int i = 0; i < 24; ++i) {
            unsigned j = PILN[i];
            uint64_t b = s[j];
            s[j] = ROTL64(t, ROTC[i]);
            t = b;
        }
        /* Each row is copied first, because its new lanes depend on old neighbours already
           overwritten. */
        for (int j = 0; j < 25; j += 5) {
            for (int i = 0; i < 5; ++i)
                bc[i] = s[j + i];
            for (int i = 0; i < 5; ++i)
                s[j + i] ^= (~bc[(i + 1) % 5]) & bc[(i + 2) % 5];
        }
        s[0] ^= RC[round];
    }
}

int sha3_init(sha3_context *ctx, unsigned bits)
{
    if (bits != 256 && bits != 384 && bits != 512)
        return 1;
    memset(ctx, 0, sizeof(*ctx));
    /* 256 bits give 8 capacity lanes, leaving a rate of 17 lanes or 136 bytes. */
    ctx->capacity_words = 2 * bits / 64;
    return 0;
}

int sha3_init_256(sha3_context *ctx) { return sha3_init(ctx, 256); }
int sha3_init_384(sha3_context *ctx) { return sha3_init(ctx, 384); }
int sha3_init_512(sha3_context *ctx) { return sha3_init(ctx, 512); }

int sha3_set_keccak(sha3_context *ctx, int flag)
{
    if (flag & 1)
        ctx->capacity_words |= SHA3_KECCAK_FLAG;
    else
        ctx->capacity_words &= ~SHA3_KECCAK_FLAG;
    return flag & 1;
}

void sha3_update(sha3_context *ctx, const void *data, size_t len)
{
    const uint8_t *p = (const uint8_t *)data;
    const uint32_t rate = 25 - (ctx->capacity_words & ~SHA3_KECCAK_FLAG);
    /* finish a partly filled lane first */
    while (len && ctx->byte_index) {
        ctx->saved |= (uint64_t)*p++ << (8 * ctx->byte_index);
        --len;
        if (++ctx->byte_index == 8) {
            ctx->s[ctx->word_index] ^= ctx->saved;
            ctx->saved = 0;
            ctx->byte_index = 0;
            if (++ctx->word_index == rate) {
                keccak_f1600(ctx->s);
                ctx->word_index = 0;
            }
        }
    }
    /* whole lanes straight from the input */
    while (len >= 8) {
        ctx->s[ctx->word_index] ^= kx_get_le64(p);
        p += 8;
        len -= 8;
        if (++ctx->word_index == rate) {
            keccak_f1600(ctx->s);
            ctx->word_index = 0;
        }
    }
    /* At most 7 bytes remain, and they start an empty lane, so it cannot fill here. */
    while (len--) {
        ctx->saved |= (uint64_t)*p++ << (8 * ctx->byte_index);
        ctx->byte_index++;
    }
}

const uint8_t *sha3_final(sha3_context *ctx)
{
    const uint32_t rate = 25 - (ctx->capacity_words & ~SHA3_KECCAK_FLAG);
    uint64_t domain = (ctx->capacity_words & SHA3_KECCAK_FLAG) ? 0x01 : 0x06;
    /* Padding starts right after the last message byte and ends in the top byte of the last rate
       lane; if only that byte is free, both share it, giving 0x86 for SHA-3. */
    ctx->s[ctx->word_index] ^= ctx->saved ^ (domain << (8 * ctx->byte_index));
    ctx->s[rate - 1] ^= 0x8000000000000000ULL;
    keccak_f1600(ctx->s);
    ctx->saved = 0;
    ctx->byte_index = 0;
    ctx->word_index = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (int i = 0; i < 25; ++i)
        ctx->s[i] = __builtin_bswap64(ctx->s[i]);
#endif
    /* The digest lies inside the context, so copy it before wiping or reusing that; a new message
       needs a fresh init. */
    return (const uint8_t *)ctx->s;
}

int sha3_hash(unsigned bits, int keccak, const void *in, size_t in_len, void *out, size_t out_len)
{
    sha3_context ctx;
    if (keccak != 0 && keccak != 1)
        return 1;
    if (sha3_init(&ctx, bits) != 0)
        return 1;
    sha3_set_keccak(&ctx, keccak);
    sha3_update(&ctx, in, in_len);
    const uint8_t *digest = sha3_final(&ctx);
    /* A short out gets a truncated digest; in a longer one the excess stays untouched. */
    size_t n = bits / 8 < out_len ? bits / 8 : out_len;
    memcpy(out, digest, n);
    kx_wipe(&ctx, sizeof(ctx));
    return 0;
}
