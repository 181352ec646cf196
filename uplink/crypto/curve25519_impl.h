/* Field and group arithmetic over Curve25519, shared by the curve module and the build-time table
 * generator. Field elements use five 51-bit limbs in 64-bit words with 128-bit products; every
 * element handed from one operation to the next is carried (limbs below 2^51 + 2^18).
 * Private to the library: everything here is static. */
#ifndef UPLINK_CURVE25519_IMPL_H
#define UPLINK_CURVE25519_IMPL_H

#include <stdint.h>
#include <string.h>

/* Stands for h[0] + h[1] * 2^51 + ... + h[4] * 2^204 modulo p = 2^255 - 19. One value has several
   limb forms, so compare through fe_tobytes and not limb by limb. */
typedef uint64_t fe[5];
typedef unsigned __int128 kx_u128;

#define FE_MASK51 ((1ULL << 51) - 1)

/* L = 2^252 + 27742317777372353535851937790883648493, 64-bit limbs */
static const uint64_t sc_L[4] = {0x5812631a5cf5d3edULL, 0x14def9dea2f79cd6ULL, 0, 0x1000000000000000ULL};

/* Built from single bytes, so p needs no alignment and the host's byte order does not matter. */
static inline uint64_t load64_le(const uint8_t *p)
{
    return (uint64_t)p[0] | ((uint64_t)p[1] << 8) | ((uint64_t)p[2] << 16) | ((uint64_t)p[3] << 24)
        | ((uint64_t)p[4] << 32) | ((uint64_t)p[5] << 40) | ((uint64_t)p[6] << 48) | ((uint64_t)p[7] << 56);
}

static inline void store64_le(uint8_t *p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = (uint8_t)(v >> (8 * i));
}

static inline void fe_zero(fe h) { h[0] = h[1] = h[2] = h[3] = h[4] = 0; }
static inline void fe_one(fe h)
{
    fe_zero(h);
    h[0] = 1;
}
static inline void fe_copy(fe h, const fe f) { memcpy(h, f, sizeof(fe)); }

static inline void fe_carry(fe h)
{
    /* Each limb hands its excess over 51 bits to the next. What leaves the top limb counts 2^255,
       which is 19 modulo p, and re-enters at h[0] times 19. */
    uint64_t c;
    c = h[0] >> 51;
    h[0] &= FE_MASK51;
    h[1] += c;
    c = h[1] >> 51;
    h[1] &= FE_MASK51;
    h[2] += c;
    c = h[2] >> 51;
    h[2] &= FE_MASK51;
    h[3] += c;
    c = h[3] >> 51;
    h[3] &= FE_MASK51;
    h[4] += c;
    c = h[4] >> 51;
    h[4] &= FE_MASK51;
    h[0] += 19 * c;
}

static inline void fe_add(fe h, const fe f, const fe g)
{
    for (int i = 0; i < 5; ++i)
        h[i] = f[i] + g[i];
    fe_carry(h);
}

/* f + 2p - g keeps every limb positive for carried g */
static inline void fe_sub(fe h, const fe f, const fe g)
{
    /* The constants are 2p limb by limb: 2 * (2^51 - 19) and four times 2 * (2^51 - 1). Without
       them an unsigned limb would wrap when g's is larger. */
    h[0] = f[0] + 0xFFFFFFFFFFFDAULL - g[0];
    h[1] = f[1] + 0xFFFFFFFFFFFFEULL - g[1];
    h[2] = f[2] + 0xFFFFFFFFFFFFEULL - g[2];
    h[3] = f[3] + 0xFFFFFFFFFFFFEULL - g[3];
    h[4] = f[4] + 0xFFFFFFFFFFFFEULL - g[4];
    fe_carry(h);
}

static inline void fe_neg(fe h, const fe f)
{
    fe z;
    fe_zero(z);
    fe_sub(h, z, f);
}

static inline void fe_reduce_wide(fe h, kx_u128 r0, kx_u128 r1, kx_u128 r2, kx_u128 r3, kx_u128 r4)
{
    uint64_t c;
    /* Each shifted sum must fit 64 bits, so inputs must stay below 2^115. Products of carried
       elements do: the largest sum is about 77 * 2^102, below 2^109. */
    r1 += (uint64_t)(r0 >> 51);
    r2 += (uint64_t)(r1 >> 51);
    r3 += (uint64_t)(r2 >> 51);
    r4 += (uint64_t)(r3 >> 51);
    c = (uint64_t)(r4 >> 51);
    /* The top sum has no terms multiplied by 19, so for such products c stays below 2^54 and 19 *
       c fits in 64 bits. */
    h[0] = ((uint64_t)r0 & FE_MASK51) + 19 * c;
    h[1] = (uint64_t)r1 & FE_MASK51;
    h[2] = (uint64_t)r2 & FE_MASK51;
    h[3] = (uint64_t)r3 & FE_MASK51;
    h[4] = (uint64_t)r4 & FE_MASK51;
    /* The 19 * c may leave h[0] well above 51 bits; one more carry brings it back, and h[1] grows
       only slightly, within the bound for carried limbs. */
    c = h[0] >> 51;
    h[0] &= FE_MASK51;
    h[1] += c;
}

static inline void fe_mul(fe h, const fe f, const fe g)
{
    /* Products whose indices add up to 5 or more wrap around with a factor 19: f1 * g4 has weight
       2^(51 + 204) = 2^255 and lands in r0. All limbs are read before h is written, so h may be f
       or g. */
    const uint64_t f0 = f[0], f1 = f[1], f2 = f[2], f3 = f[3], f4 = f[4];
    const uint64_t g0 = g[0], g1 = g[1], g2 = g[2], g3 = g[3], g4 = g[4];
    const uint64_t g1_19 = 19 * g1, g2_19 = 19 * g2, g3_19 = 19 * g3, g4_19 = 19 * g4;
    kx_u128 r0 = (kx_u128)f0 * g0 + (kx_u128)f1 * g4_19 + (kx_u128)f2 * g3_19 + (kx_u128)f3 * g2_19
        + (kx_u128)f4 * g1_19;
    kx_u128 r1 = (kx_u128)f0 * g1 + (kx_u128)f1 * g0 + (kx_u128)f2 * g4_19 + (kx_u128)f3 * g3_19
        + (kx_u128)f4 * g2_19;
    kx_u128 r2 = (kx_u128)f0 * g2 + (kx_u128)f1 * g1 + (kx_u128)f2 * g0 + (kx_u128)f3 * g4_19
        + (kx_u128)f4 * g3_19;
    kx_u128 r3 = (kx_u128)f0 * g3 + (kx_u128)f1 * g2 + (kx_u128)f2 * g1 + (kx_u128)f3 * g0
        + (kx_u128)f4 * g4_19;
    kx_u128 r4 = (kx_u128)f0 * g4 + (kx_u128)f1 * g3 + (kx_u128)f2 * g2 + (kx_u128)f3 * g1 + (kx_u128)f4 * g0;
    fe_reduce_wide(h, r0, r1, r2, r3, r4);
}

static inline void fe_sq(fe h, const fe f)
{
    /* The same sums as fe_mul(h, f, f) with equal cross products merged: f0 * f1 + f1 * f0 becomes
       f0_2 * f1. */
    const uint64_t f0 = f[0], f1 = f[1], f2 = f[2], f3 = f[3], f4 = f[4];
    const uint64_t f0_2 = 2 * f0, f1_2 = 2 * f1, f3_19 = 19 * f3, f4_19 = 19 * f4;
    kx_u128 r0 = (kx_u128)f0 * f0 + (kx_u128)f1_2 * f4_19 + (kx_u128)(2 * f2) * f3_19;
    kx_u128 r1 = (kx_u128)f0_2 * f1 + (kx_u128)(2 * f2) * f4_19 + (kx_u128)f3 * f3_19;
    kx_u128 r2 = (kx_u128)f0_2 * f2 + (kx_u128)f1 * f1 + (kx_u128)(2 * f3) * f4_19;
    kx_u128 r3 = (kx_u128)f0_2 * f3 + (kx_u128)f1_2 * f2 + (kx_u128)f4 * f4_19;
    kx_u128 r4 = (kx_u128)f0_2 * f4 + (kx_u128)f1_2 * f3 + (kx_u128)f2 * f2;
    fe_reduce_wide(h, r0, r1, r2, r3, r4);
}

/* Squares n times, giving f^(2^n). n must be at least 1, since the first squaring is
   unconditional. */
static inline void fe_sqn(fe h, const fe f, int n)
{
    fe_sq(h, f);
    while (--n > 0)
        fe_sq(h, h);
}

static inline void fe_mul_small(fe h, const fe f, uint32_t n)
{
    fe_reduce_wide(h, (kx_u128)f[0] * n, (kx_u128)f[1] * n, (kx_u128)f[2] * n, (kx_u128)f[3] * n,
        (kx_u128)f[4] * n);
}

/* The 255 low bits, little-endian; bit 255 is left to the caller. */
static inline void fe_frombytes(fe h, const uint8_t s[32])
{
    /* Limb i starts at bit 51 * i: bit 51 is bit 3 of byte 6, bit 102 is bit 6 of byte 12. The
       last load begins at byte 24, not 25, to stay inside the 32 bytes. Values from p up are
       accepted and not reduced here. */
    h[0] = load64_le(s) & FE_MASK51;
    h[1] = (load64_le(s + 6) >> 3) & FE_MASK51;
    h[2] = (load64_le(s + 12) >> 6) & FE_MASK51;
    h[3] = (load64_le(s + 19) >> 1) & FE_MASK51;
    h[4] = (load64_le(s + 24) >> 12) & FE_MASK51;
}

/* Canonical encoding (value below p). */
static inline void fe_tobytes(uint8_t s[32], const fe f)
{
    fe t;
    fe_copy(t, f);
    fe_carry(t);
    fe_carry(t);
    /* t < 2p now; q = 1 exactly when t >= p */
    uint64_t q = (t[0] + 19) >> 51;
    q = (t[1] + q) >> 51;
    q = (t[2] + q) >> 51;
    q = (t[3] + q) >> 51;
    q = (t[4] + q) >> 51;
    /* When q is 1, adding 19 and dropping bit 255 at the end subtracts p, since t + 19 - 2^255 = t
       - p. */
    t[0] += 19 * q;
    t[1] += t[0] >> 51;
    t[0] &= FE_MASK51;
    t[2] += t[1] >> 51;
    t[1] &= FE_MASK51;
    t[3] += t[2] >> 51;
    t[2] &= FE_MASK51;
    t[4] += t[3] >> 51;
    t[3] &= FE_MASK51;
    t[4] &= FE_MASK51;
    /* Repacks 51-bit limbs into 64-bit words: the first takes all of t[0] and 13 bits of t[1], the
       second the other 38 bits and 26 of t[2], and so on. */
    store64_le(s, t[0] | (t[1] << 51));
    store64_le(s + 8, (t[1] >> 13) | (t[2] << 38));
    store64_le(s + 16, (t[2] >> 26) | (t[3] << 25));
    store64_le(s + 24, (t[3] >> 39) | (t[4] << 12));
}

static inline int fe_isnegative(const fe f)
{
    /* The sign is the lowest bit of the canonical value. As p is odd, x and p - x differ in it
       unless x is zero. */
    uint8_t s[32];
    fe_tobytes(s, f);
    return s[0] & 1;
}

static inline int fe_iszero(const fe f)
{
    uint8_t s[32];
    uint8_t acc = 0;
    fe_tobytes(s, f);
    for (int i = 0; i < 32; ++i)
        acc |= s[i];
    /* acc = 0 wraps to 0xFFFFFFFF, whose bit 8 is set, giving 1; acc from 1 to 255 leaves at most
       254, giving 0. */
    return (int)(((unsigned)acc - 1) >> 8) & 1;
}

/* f = g when b is 1, unchanged when 0; no branch */
static inline void fe_cmov(fe f, const fe g, uint64_t b)
{
    /* Turns 1 into all ones and 0 into zero; any other b would mix bits of both elements. */
    uint64_t m = 0 - b;
    for (int i = 0; i < 5; ++i)
        f[i] ^= m & (f[i] ^ g[i]);
}

static inline void fe_cswap(fe f, fe g, uint64_t b)
{
    /* b must be 0 or 1, as in fe_cmov. */
    uint64_t m = 0 - b;
    for (int i = 0; i < 5; ++i) {
        uint64_t x = m & (f[i] ^ g[i]);
        f[i] ^= x;
        g[i] ^= x;
    }
}

/* z^(2^250 - 1) and z^11, the common prefix of both exponentiation chains */
static inline void fe_pow_chain(fe z250, fe z11, const fe z)
{
    /* From z5 on, zN holds z^(2^N - 1): N squarings shift the run of ones in the exponent and a
       multiplication fills the gap, as in 31 * 2^5 + 31 = 2^10 - 1. z2, z9 and z11 are plain
       powers, and z5 comes from 2 * 11 + 9 = 31. */
    fe z2, z9, t, z5, z10, z20, z50, z100;
    fe_sq(z2, z);
    fe_sqn(t, z2, 2);
    fe_mul(z9, t, z);
    fe_mul(z11, z9, z2);
    fe_sq(t, z11);
    fe_mul(z5, t, z9); /* 2^5 - 1 */
    fe_sqn(t, z5, 5);
    fe_mul(z10, t, z5);
    fe_sqn(t, z10, 10);
    fe_mul(z20, t, z10);
    fe_sqn(t, z20, 20);
    fe_mul(t, t, z20); /* 2^40 - 1 */
    fe_sqn(t, t, 10);
    fe_mul(z50, t, z10);
    fe_sqn(t, z50, 50);
    fe_mul(z100, t, z50);
    fe_sqn(t, z100, 100);
    fe_mul(t, t, z100); /* 2^200 - 1 */
    fe_sqn(t, t, 50);
    fe_mul(z250, t, z50);
}

/* z^(p - 2); zero inverts to zero */
static inline void fe_invert(fe out, const fe z)
{
    fe z250, z11;
    fe_pow_chain(z250, z11, z);
    /* (2^250 - 1) * 2^5 + 11 = 2^255 - 21 = p - 2. */
    fe_sqn(z250, z250, 5);
    fe_mul(out, z250, z11);
}

/* z^((p - 5) / 8) = z^(2^252 - 3) */
static inline void fe_pow22523(fe out, const fe z)
{
    fe z250, z11;
    fe_pow_chain(z250, z11, z);
    /* (2^250 - 1) * 4 + 1 = 2^252 - 3. */
    fe_sqn(z250, z250, 2);
    fe_mul(out, z250, z);
}

/* Points: extended coordinates (X:Y:Z:T), x = X/Z, y = Y/Z, xy = T/Z. */
typedef struct ge_p3 {
    /* Additions read T, so code that changes X or Y must keep T * Z = X * Y. Many coordinate sets
       name the same point; compare encodings instead. */
    fe X, Y, Z, T;
} ge_p3;

/* Affine point as (y + x, y - x, 2d.x.y). */
typedef struct ge_niels {
    /* Z is implicitly 1, which saves ge_madd a multiplication. */
    fe ypx, ymx, xy2d;
} ge_niels;

/* Projective point ready for additions: (Y + X, Y - X, Z, 2d.T). */
typedef struct ge_cached {
    fe ypx, ymx, Z, T2d;
} ge_cached;

static inline void ge_identity(ge_p3 *p)
{
    fe_zero(p->X);
    fe_one(p->Y);
    fe_one(p->Z);
    fe_zero(p->T);
}

static inline void ge_finish(ge_p3 *r, const fe E, const fe F, const fe G, const fe H)
{
    /* The new point is x = E/G and y = H/F, brought to the common denominator F * G. Callers pass
       locals, so r may also be one of their operands. */
    fe_mul(r->X, E, F);
    fe_mul(r->Y, G, H);
    fe_mul(r->T, E, H);
    fe_mul(r->Z, F, G);
}

/* r = p + q; complete on this curve, so it doubles too */
static inline void ge_add_p3(ge_p3 *r, const ge_p3 *p, const ge_p3 *q, const fe d2)
{
    /* d2 is twice the curve constant d and comes from the caller. */
    fe A, B, C, D, E, F, G, H, t;
    fe_sub(A, p->Y, p->X);
    fe_sub(t, q->Y, q->X);
    fe_mul(A, A, t);
    fe_add(B, p->Y, p->X);
    fe_add(t, q->Y, q->X);
    fe_mul(B, B, t);
    fe_mul(C, p->T, q->T);
    fe_mul(C, C, d2);
    fe_mul(D, p->Z, q->Z);
    fe_add(D, D, D);
    fe_sub(E, B, A);
    fe_sub(F, D, C);
    fe_add(G, D, C);
    fe_add(H, B, A);
    ge_finish(r, E, F, G, H);
}

static inline void ge_dbl_p3(ge_p3 *r, const ge_p3 *p)
{
    /* E = X^2 + Y^2 - (X + Y)^2 = -2XY, and G = X^2 - Y^2 is negated as well, so the signs cancel
       in E/G. T of p is not read. */
    fe A, B, C, E, F, G, H, t;
    fe_sq(A, p->X);
    fe_sq(B, p->Y);
    fe_sq(C, p->Z);
    fe_add(C, C, C);
    fe_add(H, A, B);
    fe_add(t, p->X, p->Y);
    fe_sq(t, t);
    fe_sub(E, H, t);
    fe_sub(G, A, B);
    fe_add(F, C, G);
    ge_finish(r, E, F, G, H);
}

static inline void ge_madd(ge_p3 *r, const ge_p3 *p, const ge_niels *q)
{
    fe A, B, C, D, E, F, G, H;
    fe_sub(A, p->Y, p->X);
    fe_mul(A, A, q->ymx);
    fe_add(B, p->Y, p->X);
    fe_mul(B, B, q->ypx);
    fe_mul(C, p->T, q->xy2d);
    /* q has Z = 1, so the usual 2 * Z1 * Z2 is just Z + Z. */
    fe_add(D, p->Z, p->Z);
    fe_sub(E, B, A);
    fe_sub(F, D, C);
    fe_add(G, D, C);
    fe_add(H, B, A);
    ge_finish(r, E, F, G, H);
}

static inline void ge_add_cached(ge_p3 *r, const ge_p3 *p, const ge_cached *q)
{
    fe A, B, C, D, E, F, G, H;
    fe_sub(A, p->Y, p->X);
    fe_mul(A, A, q->ymx);
    fe_add(B, p->Y, p->X);
    fe_mul(B, B, q->ypx);
    fe_mul(C, p->T, q->T2d);
    fe_mul(D, p->Z, q->Z);
    fe_add(D, D, D);
    fe_sub(E, B, A);
    fe_sub(F, D, C);
    fe_add(G, D, C);
    fe_add(H, B, A);
    ge_finish(r, E, F, G, H);
}

static inline void ge_sub_cached(ge_p3 *r, const ge_p3 *p, const ge_cached *q)
{
    fe A, B, C, D, E, F, G, H;
    fe_sub(A, p->Y, p->X);
    /* Adds -q without building it: negation swaps ypx with ymx here and flips the sign of C, which
       exchanges the formulas of F and G below. */
    fe_mul(A, A, q->ypx);
    fe_add(B, p->Y, p->X);
    fe_mul(B, B, q->ymx);
    fe_mul(C, p->T, q->T2d);
    fe_mul(D, p->Z, q->Z);
    fe_add(D, D, D);
    fe_sub(E, B, A);
    fe_add(F, D, C);
    fe_sub(G, D, C);
    fe_add(H, B, A);
    ge_finish(r, E, F, G, H);
}

static inline void ge_to_cached(ge_cached *c, const ge_p3 *p, const fe d2)
{
    fe_add(c->ypx, p->Y, p->X);
    fe_sub(c->ymx, p->Y, p->X);
    fe_copy(c->Z, p->Z);
    fe_mul(c->T2d, p->T, d2);
}

static inline void ge_tobytes(uint8_t s[32], const ge_p3 *p)
{
    fe zi, x, y;
    fe_invert(zi, p->Z);
    fe_mul(x, p->X, zi);
    fe_mul(y, p->Y, zi);
    fe_tobytes(s, y);
    /* y fills only 255 bits, leaving the top one free for the sign of x. */
    s[31] ^= (uint8_t)(fe_isnegative(x) << 7);
}

/* Strict decoding of a public point: rejects y >= p, strings that encode no point, and x = 0 with
 * the sign bit set. 0 on success, -1 otherwise. Works on public data only. */
static inline int ge_frombytes_gen(ge_p3 *h, const uint8_t s[32], const fe d, const fe sqrtm1)
{
    uint8_t check[32];
    fe u, v, v3, vxx, t;
    const int sign = s[31] >> 7;
    fe_frombytes(h->Y, s);
    /* Encoding again exposes y >= p: p + 1 would decode to 1 and come back as 1, which differs
       from s. */
    fe_tobytes(check, h->Y);
    check[31] |= (uint8_t)(sign << 7);
    if (memcmp(check, s, 32) != 0)
        return -1;
    fe_one(h->Z);
    /* The curve equation gives x^2 = u / v; the steps below find a candidate root with one
       exponentiation and no inversion. */
    fe_sq(u, h->Y);
    fe_mul(v, u, d);
    fe_sub(u, u, h->Z); /* u = y^2 - 1 */
    fe_add(v, v, h->Z); /* v = d.y^2 + 1 */
    fe_sq(v3, v);
    fe_mul(v3, v3, v); /* v^3 */
    fe_sq(h->X, v3);
    fe_mul(h->X, h->X, v);
    fe_mul(h->X, h->X, u); /* u.v^7 */
    fe_pow22523(h->X, h->X);
    fe_mul(h->X, h->X, v3);
    fe_mul(h->X, h->X, u); /* u.v^3.(u.v^7)^((p-5)/8) */
    fe_sq(vxx, h->X);
    fe_mul(vxx, vxx, v);
    fe_sub(t, vxx, u);
    if (!fe_iszero(t)) {
        /* v * x^2 can also come out as -u; multiplying x by the square root of -1 then flips the
           sign of the square. If neither fits, u / v has no root and no point has this y. */
        fe_add(t, vxx, u);
        if (!fe_iszero(t))
            return -1;
        fe_mul(h->X, h->X, sqrtm1);
    }
    if (fe_iszero(h->X) && sign)
        return -1;
    /* Both x and -x solve the equation; the sign bit picks one. */
    if (fe_isnegative(h->X) != sign)
        fe_neg(h->X, h->X);
    /* Z is 1, so T is simply X * Y. */
    fe_mul(h->T, h->X, h->Y);
    return 0;
}

#endif
