/*
 * Computes Ed25519 keys, signatures and verification and X25519 key agreement on top of the field
 * and group arithmetic of curve25519_impl.h. Multiplications by secret scalars go through
 * ge_scalarmult_base or the ladder in x25519_shared, which neither branch on nor index by scalar
 * bits; verification works on public data and uses the faster ge_double_scalarmult_vartime.
 * SHA-512 outputs pass through sc_reduce64 before they serve as scalars, and sc_muladd forms the
 * second half of a signature. X25519 public keys are computed on the Edwards curve and carried
 * over by edwards_to_montgomery.
 */
#include "curve25519.h"

#include "../common/kxutil.h"
#include "curve25519_impl.h"
#include "sha512.h"

#include "curve25519_tables.h"

/* ---- scalars modulo L: 64-bit limbs, Barrett reduction with mu = floor(2^512 / L) ---- */

/* r = r - L when r >= L (r has 5 limbs, below 2^320); no branch */
static void sc_cond_sub(uint64_t r[5])
{
    uint64_t t[5];
    uint64_t borrow = 0;
    for (int i = 0; i < 5; ++i) {
        uint64_t l = i < 4 ? sc_L[i] : 0;
        /* A negative difference wraps around in 128 bits, so the lowest bit of the high half is
           the borrow. */
        kx_u128 d = (kx_u128)r[i] - l - borrow;
        t[i] = (uint64_t)d;
        borrow = (uint64_t)(d >> 64) & 1;
    }
    uint64_t keep = 0 - borrow; /* all ones when r < L */
    for (int i = 0; i < 5; ++i)
        r[i] = (r[i] & keep) | (t[i] & ~keep);
}

/* x: 8 limbs (a number below 2^512); out: x mod L as 32 bytes */
static void sc_reduce_limbs(uint8_t out[32], const uint64_t x[8])
{
    uint64_t q2[10] = {0};
    /* q1 = x >> 192 (5 limbs), q2 = q1 * mu */
    for (int i = 0; i < 5; ++i) {
        /* Product, old limb and carry together cannot overflow: (2^64 - 1)^2 + 2 * (2^64 - 1) =
           2^128 - 1. */
        uint64_t carry = 0;
        for (int j = 0; j < 5; ++j) {
            kx_u128 p = (kx_u128)x[3 + i] * sc_mu[j] + q2[i + j] + carry;
            q2[i + j] = (uint64_t)p;
            carry = (uint64_t)(p >> 64);
        }
        q2[i + 5] = carry;
    }
    /* q3 = q2 >> 320; r2 = q3 * L mod 2^320 */
    const uint64_t *q3 = q2 + 5;
    uint64_t r2[5] = {0};
    for (int i = 0; i < 5; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < 4 && i + j < 5; ++j) {
            kx_u128 p = (kx_u128)q3[i] * sc_L[j] + r2[i + j] + carry;
            r2[i + j] = (uint64_t)p;
            carry = (uint64_t)(p >> 64);
        }
        /* Only row 0 has a limb left for its carry; for later rows it would count 2^320 or more,
           which the modulus drops. */
        if (i + 4 < 5)
            r2[i + 4] += carry;
    }
    /* r = (x mod 2^320) - r2 mod 2^320, below 3L */
    uint64_t r[5];
    uint64_t borrow = 0;
    for (int i = 0; i < 5; ++i) {
        kx_u128 d = (kx_u128)x[i] - r2[i] - borrow;
        r[i] = (uint64_t)d;
        borrow = (uint64_t)(d >> 64) & 1;
    }
    /* Two passes cover everything below 3L: 2L + 5 becomes L + 5, then 5. A value already below L
       passes through both unchanged. */
    sc_cond_sub(r);
    sc_cond_sub(r);
    for (int i = 0; i < 4; ++i)
        store64_le(out + 8 * i, r[i]);
    kx_wipe(q2, sizeof(q2));
    kx_wipe(r, sizeof(r));
}

static void sc_reduce64(uint8_t out[32], const uint8_t in[64])
{
    uint64_t x[8];
    for (int i = 0; i < 8; ++i)
        x[i] = load64_le(in + 8 * i);
    sc_reduce_limbs(out, x);
    kx_wipe(x, sizeof(x));
}

/* out = (a * b + c) mod L */
static void sc_muladd(uint8_t out[32], const uint8_t a[32], const uint8_t b[32], const uint8_t c[32])
{
    /* x starts out as c and the product is added on top; a * b + c stays below 2^512 for any
       inputs, so eight limbs hold it. */
    uint64_t A[4], B[4], x[8] = {0};
    for (int i = 0; i < 4; ++i) {
        A[i] = load64_le(a + 8 * i);
        B[i] = load64_le(b + 8 * i);
        x[i] = load64_le(c + 8 * i);
    }
    for (int i = 0; i < 4; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            kx_u128 p = (kx_u128)A[i] * B[j] + x[i + j] + carry;
            x[i + j] = (uint64_t)p;
            carry = (uint64_t)(p >> 64);
        }
        /* No earlier row has written x[i + 4], so it is still zero and the carry settles there in
           one step. */
        for (int k = i + 4; k < 8 && carry; ++k) {
            kx_u128 s = (kx_u128)x[k] + carry;
            x[k] = (uint64_t)s;
            carry = (uint64_t)(s >> 64);
        }
    }
    sc_reduce_limbs(out, x);
    kx_wipe(A, sizeof(A));
    kx_wipe(x, sizeof(x));
}

/* s < L, compared as numbers; public data only */
static int sc_is_canonical(const uint8_t s[32])
{
    /* Goes from the most significant limb down, as the first limb that differs decides. */
    for (int i = 3; i >= 0; --i) {
        uint64_t v = load64_le(s + 8 * i);
        if (v < sc_L[i])
            return 1;
        if (v > sc_L[i])
            return 0;
    }
    return 0; /* equal to L */
}

/* ---- base point multiplication, constant time ---- */

static uint64_t ct_eq(int8_t a, int8_t b)
{
    /* Equal inputs give x = 0, and x - 1 wraps to 0xFFFFFFFF with its top bit set; unequal ones
       give 1 to 255, and the top bit stays clear. */
    uint32_t x = (uint32_t)(uint8_t)(a ^ b);
    return (uint64_t)((x - 1) >> 31);
}

static void niels_cmov(ge_niels *t, const ge_niels *u, uint64_t b)
{
    fe_cmov(t->ypx, u->ypx, b);
    fe_cmov(t->ymx, u->ymx, b);
    fe_cmov(t->xy2d, u->xy2d, b);
}

/* t = digit * 256^row * B, digit in -8..8; every entry of the row is read */
static void select_niels(ge_niels *t, int row, int8_t digit)
{
    /* Sign and magnitude without a branch: for digit -3, neg is 1 and the mask keeps -3, so mag =
       -3 - 2 * (-3) = 3. For digits from 0 up the mask is zero. */
    const uint64_t neg = (uint64_t)((uint8_t)digit >> 7);
    const int8_t mag = (int8_t)(digit - (((-neg) & (uint64_t)digit) << 1));
    ge_niels minus;
    /* Starts as the neutral element (x = 0, y = 1), which remains when mag is 0 because no entry
       matches. */
    fe_one(t->ypx);
    fe_one(t->ymx);
    fe_zero(t->xy2d);
    for (int j = 0; j < 8; ++j)
        niels_cmov(t, &curve_base_table[row][j], ct_eq(mag, (int8_t)(j + 1)));
    /* Negating a point flips x, which swaps y + x with y - x and negates the product. It is
       computed for positive digits too, so the work does not depend on the sign. */
    fe_copy(minus.ypx, t->ymx);
    fe_copy(minus.ymx, t->ypx);
    fe_neg(minus.xy2d, t->xy2d);
    niels_cmov(t, &minus, neg);
}

/* h = a * B, a given as 32 bytes with a[31] <= 127 */
static void ge_scalarmult_base(ge_p3 *h, const uint8_t a[32])
{
    int8_t e[64];
    int8_t carry = 0;
    ge_niels t;
    for (int i = 0; i < 32; ++i) {
        e[2 * i] = (int8_t)(a[i] & 15);
        e[2 * i + 1] = (int8_t)((a[i] >> 4) & 15);
    }
    /* signed digits in -8..7 (the last one up to 8) */
    for (int i = 0; i < 63; ++i) {
        e[i] = (int8_t)(e[i] + carry);
        /* Adding 8 first rounds to the nearest multiple of 16: 13 gives carry 1 and becomes -3,
           while 7 gives carry 0 and stays. */
        carry = (int8_t)((e[i] + 8) >> 4);
        e[i] = (int8_t)(e[i] - (carry << 4));
    }
    /* With a[31] <= 127 the top nibble is at most 7, so the carry lifts it to 8 at most, the
       largest multiple in a table row. */
    e[63] = (int8_t)(e[63] + carry);

    /* The scalar is now the sum of e[i] * 16^i, but rows step by 256. Odd digits are therefore
       added first, four doublings multiply their sum by 16, and the even digits follow from the
       same 32 rows. */
    ge_identity(h);
    for (int i = 1; i < 64; i += 2) {
        select_niels(&t, i / 2, e[i]);
        ge_madd(h, h, &t);
    }
    for (int k = 0; k < 4; ++k)
        ge_dbl_p3(h, h);
    for (int i = 0; i < 64; i += 2) {
        select_niels(&t, i / 2, e[i]);
        ge_madd(h, h, &t);
    }
    kx_wipe(e, sizeof(e));
    kx_wipe(&t, sizeof(t));
}

/* ---- double scalar multiplication for verification, variable time ---- */

static void slide(int8_t r[256], const uint8_t a[32])
{
    /* Begins with one bit per entry and gathers neighbours into odd digits from -15 to 15; entries
       left at zero cost no addition later. */
    for (int i = 0; i < 256; ++i)
        r[i] = (int8_t)(1 & (a[i >> 3] >> (i & 7)));
    for (int i = 0; i < 256; ++i) {
        if (!r[i])
            continue;
        for (int b = 1; b <= 6 && i + b < 256; ++b) {
            if (!r[i + b])
                continue;
            if (r[i] + (r[i + b] << b) <= 15) {
                r[i] = (int8_t)(r[i] + (r[i + b] << b));
                r[i + b] = 0;
            } else if (r[i] - (r[i + b] << b) >= -15) {
                /* Subtracts the bit instead and carries a one upwards: 31 first gathers to 15,
                   then 15 + 16 is too large, so r[0] becomes -1 and r[5] becomes 1, as 32 - 1 =
                   31. Both scalars passed in are below L, so the carry finds a zero before entry
                   255. */
                r[i] = (int8_t)(r[i] - (r[i + b] << b));
                for (int k = i + b; k < 256; ++k) {
                    if (!r[k]) {
                        r[k] = 1;
                        break;
                    }
                    r[k] = 0;
                }
            } else {
                break;
            }
        }
    }
}

static void odd_multiples(ge_cached out[8], const ge_p3 *p)
{
    /* Fills out[i] with (2i + 1) times p by adding 2p each round, from p to 15p. A digit of 7 is
       thus found at index 7 / 2 = 3. */
    ge_p3 p2, acc;
    ge_cached c;
    ge_dbl_p3(&p2, p);
    ge_to_cached(&out[0], p, curve_d2);
    acc = *p;
    ge_to_cached(&c, &p2, curve_d2);
    for (int i = 1; i < 8; ++i) {
        ge_add_cached(&acc, &acc, &c);
        ge_to_cached(&out[i], &acc, curve_d2);
    }
}

/* r = a * A + b * B */
static void ge_double_scalarmult_vartime(ge_p3 *r, const uint8_t a[32], const ge_p3 *A, const uint8_t b[32])
{
    int8_t aslide[256], bslide[256];
    ge_cached Ai[8], Bi[8];
    ge_p3 B;
    slide(aslide, a);
    slide(bslide, b);
    odd_multiples(Ai, A);
    /* B from the first table entry: affine, so X = (ypx - ymx)/2 is avoided by rebuilding it */
    {
        const ge_niels *n = &curve_base_table[0][0];
        fe two_inv, t;
        fe_zero(t);
        t[0] = 2;
        fe_invert(two_inv, t);
        /* ypx - ymx is 2x and ypx + ymx is 2y, so multiplying by 1/2 gives the affine coordinates. */
        fe_sub(B.X, n->ypx, n->ymx);
        fe_mul(B.X, B.X, two_inv);
        fe_add(B.Y, n->ypx, n->ymx);
        fe_mul(B.Y, B.Y, two_inv);
        fe_one(B.Z);
        fe_mul(B.T, B.X, B.Y);
    }
    odd_multiples(Bi, &B);

    int i = 255;
    /* Doubling the neutral element changes nothing, so leading zero digits are skipped. If both
       scalars are zero, i ends at -1 and r stays neutral. */
    while (i >= 0 && !aslide[i] && !bslide[i])
        --i;
    ge_identity(r);
    for (; i >= 0; --i) {
        /* One doubling per position serves both scalars. */
        ge_dbl_p3(r, r);
        if (aslide[i] > 0)
            ge_add_cached(r, r, &Ai[aslide[i] / 2]);
        else if (aslide[i] < 0)
            ge_sub_cached(r, r, &Ai[(-aslide[i]) / 2]);
        if (bslide[i] > 0)
            ge_add_cached(r, r, &Bi[bslide[i] / 2]);
        else if (bslide[i] < 0)
            ge_sub_cached(r, r, &Bi[(-bslide[i]) / 2]);
    }
}

/* ---- Ed25519 ---- */

static void expand_seed(uint8_t h[64], const uint8_t seed[32])
{
    sha512_hash(seed, 32, h);
    /* Makes the scalar a multiple of the cofactor 8, keeps h[31] <= 127 as ge_scalarmult_base
       needs, and sets bit 254. Bytes 32 to 63 stay as hashed; signing derives its nonce from them. */
    h[0] &= 248;
    h[31] &= 127;
    h[31] |= 64;
}

void ed25519_public_key(uint8_t pub[32], const uint8_t seed[32])
{
    uint8_t h[64];
    ge_p3 A;
    expand_seed(h, seed);
    ge_scalarmult_base(&A, h);
    ge_tobytes(pub, &A);
    kx_wipe(h, sizeof(h));
    kx_wipe(&A, sizeof(A));
}

/* pub must be the key belonging to seed: it is hashed as given and not checked. */
void ed25519_sign(uint8_t sig[64], const uint8_t seed[32], const uint8_t pub[32], const uint8_t *msg, uint32_t len)
{
    uint8_t az[64], nonce[64], r[32], hram[64], k[32];
    sha512_context ctx;
    ge_p3 R;
    expand_seed(az, seed);

    sha512_init(&ctx);
    /* The nonce comes from the secret half of the hash and the message, so no random source is
       needed. Two different messages signed with one r would reveal the secret scalar. */
    sha512_update(&ctx, az + 32, 32);
    sha512_update(&ctx, msg, len);
    sha512_final(&ctx, nonce);
    sc_reduce64(r, nonce);
    ge_scalarmult_base(&R, r);
    ge_tobytes(sig, &R);

    sha512_init(&ctx);
    /* R is already in sig while msg is read a second time, which is why the two must not overlap. */
    sha512_update(&ctx, sig, 32);
    sha512_update(&ctx, pub, 32);
    sha512_update(&ctx, msg, len);
    sha512_final(&ctx, hram);
    sc_reduce64(k, hram);
    /* S = k * a + r mod L; sc_muladd accepts the clamped scalar although it is above L. */
    sc_muladd(sig + 32, k, az, r);

    kx_wipe(az, sizeof(az));
    kx_wipe(nonce, sizeof(nonce));
    kx_wipe(r, sizeof(r));
    kx_wipe(&R, sizeof(R));
}

int ed25519_verify(const uint8_t sig[64], const uint8_t pub[32], const uint8_t *msg, uint32_t len)
{
    uint8_t hram[64], k[32], check[32];
    sha512_context ctx;
    ge_p3 A, R;
    /* Without this check S + L would verify as a second signature for the same message. */
    if (!sc_is_canonical(sig + 32))
        return 0;
    if (ge_frombytes_gen(&A, pub, curve_d, curve_sqrtm1) != 0)
        return 0;
    /* With A negated, the double multiplication gives S * B - k * A, which is R for a valid
       signature. T = XY/Z changes sign together with X. */
    fe_neg(A.X, A.X);
    fe_neg(A.T, A.T);

    sha512_init(&ctx);
    sha512_update(&ctx, sig, 32);
    sha512_update(&ctx, pub, 32);
    sha512_update(&ctx, msg, len);
    sha512_final(&ctx, hram);
    sc_reduce64(k, hram);

    ge_double_scalarmult_vartime(&R, k, &A, sig + 32);
    ge_tobytes(check, &R);
    /* Comparing encodings avoids decoding R, and an R that is not canonically encoded cannot
       match. */
    return memcmp(check, sig, 32) == 0 ? 1 : 0;
}

/* ---- conversions and X25519 ---- */

static void edwards_to_montgomery(uint8_t out[32], const fe Y, const fe Z)
{
    /* With y = Y/Z, (1 + y) / (1 - y) equals (Z + Y) / (Z - Y), so one inversion suffices. For the
       neutral element the divisor is zero, inverts to zero, and out is all zeros. */
    fe num, den;
    fe_add(num, Z, Y);
    fe_sub(den, Z, Y);
    fe_invert(den, den);
    fe_mul(num, num, den);
    fe_tobytes(out, num);
}

int ed25519_pk_to_x25519(uint8_t xpub[32], const uint8_t edpub[32])
{
    ge_p3 A;
    if (ge_frombytes_gen(&A, edpub, curve_d, curve_sqrtm1) != 0) {
        memset(xpub, 0, 32);
        return -1;
    }
    /* x plays no part, so a point and its negative give the same result. */
    edwards_to_montgomery(xpub, A.Y, A.Z);
    return 0;
}

void ed25519_sk_to_x25519(uint8_t xpriv[32], const uint8_t seed[32])
{
    uint8_t h[64];
    expand_seed(h, seed);
    /* The same clamped scalar that ed25519_public_key multiplies by, so it pairs with the
       converted public key. */
    memcpy(xpriv, h, 32);
    kx_wipe(h, sizeof(h));
}

int x25519_shared(uint8_t out[32], const uint8_t priv[32], const uint8_t peer[32])
{
    uint8_t e[32], u[32];
    fe x1, x2, z2, x3, z3, A, AA, B, BB, E, C, D, DA, CB, t;
    memcpy(e, priv, 32);
    e[0] &= 248;
    e[31] &= 127;
    e[31] |= 64;
    memcpy(u, peer, 32);
    u[31] &= 127; /* the top bit of the u-coordinate is masked */
    fe_frombytes(x1, u);
    fe_one(x2);
    fe_zero(z2);
    fe_copy(x3, x1);
    fe_one(z3);
    /* Montgomery ladder: (x2:z2) and (x3:z3) hold n and n + 1 times the peer's point, n being the
       scalar bits read so far. Bit 255 is cleared above, so it starts at 254. */
    uint64_t swap = 0;
    for (int pos = 254; pos >= 0; --pos) {
        uint64_t bit = (e[pos >> 3] >> (pos & 7)) & 1;
        /* Swapping back after a step and swapping again for the next one cancel when both bits
           agree, so a swap happens only where the bit changes. */
        swap ^= bit;
        fe_cswap(x2, x3, swap);
        fe_cswap(z2, z3, swap);
        swap = bit;
        fe_add(A, x2, z2);
        fe_sq(AA, A);
        fe_sub(B, x2, z2);
        fe_sq(BB, B);
        fe_sub(E, AA, BB);
        fe_add(C, x3, z3);
        fe_sub(D, x3, z3);
        fe_mul(DA, D, A);
        fe_mul(CB, C, B);
        fe_add(t, DA, CB);
        fe_sq(x3, t);
        fe_sub(t, DA, CB);
        fe_sq(t, t);
        fe_mul(z3, x1, t);
        fe_mul(x2, AA, BB);
        /* 121665 is (486662 - 2) / 4, from the curve coefficient 486662. */
        fe_mul_small(t, E, 121665);
        fe_add(t, AA, t);
        fe_mul(z2, E, t);
    }
    /* Carries out the swap still pending after the last step. */
    fe_cswap(x2, x3, swap);
    fe_cswap(z2, z3, swap);
    fe_invert(z2, z2);
    fe_mul(x2, x2, z2);
    fe_tobytes(out, x2);

    /* Reads every byte whatever the values are, so timing does not show where the secret is
       nonzero. */
    uint8_t acc = 0;
    for (int i = 0; i < 32; ++i)
        acc |= out[i];
    kx_wipe(e, sizeof(e));
    kx_wipe(x2, sizeof(x2));
    kx_wipe(z2, sizeof(z2));
    kx_wipe(x3, sizeof(x3));
    kx_wipe(z3, sizeof(z3));
    kx_wipe(AA, sizeof(AA));
    kx_wipe(BB, sizeof(BB));
    return acc ? 0 : -1;
}

void x25519_public(uint8_t out[32], const uint8_t priv[32])
{
    /* The clamped scalar exceeds L; as the base point has order L, reducing it leaves the product
       unchanged. The zero upper half pads it to the 64 bytes sc_reduce64 takes. */
    uint8_t e[64] = {0}, s[32];
    ge_p3 P;
    memcpy(e, priv, 32);
    e[0] &= 248;
    e[31] &= 127;
    e[31] |= 64;
    sc_reduce64(s, e);
    ge_scalarmult_base(&P, s);
    /* The base point has y = 4/5 and so maps to u = 9, the X25519 base point; the result is the
       one the ladder would give. */
    edwards_to_montgomery(out, P.Y, P.Z);
    kx_wipe(e, sizeof(e));
    kx_wipe(s, sizeof(s));
    kx_wipe(&P, sizeof(P));
}
