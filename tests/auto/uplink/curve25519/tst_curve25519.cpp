// Ed25519 and X25519: RFC 8032 and RFC 7748 vectors, the strict checks, the conversions, and
// cross-checks against OpenSSL in both directions.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "uplinktest.h"
#include "crypto/curve25519.h"

using namespace uplinktest;

// Checks Ed25519 signatures and X25519 key agreement, first against fixed hex vectors and then on
// random inputs. Vectors are decoded with unhex for each call and results go back through tohex,
// so a mismatch prints readable text. The signature table is the only data the tests share: the
// rejection tests take a good signature from it and spoil one thing at a time. The random tests
// reach one value by two routes, inside this library or through OpenSSL, and compare the bytes.
// Return values differ by call: verification gives 1 for accepted and 0 for refused, while the
// shared secret and the key conversion give 0 for success and -1 for refusal.
struct EdCase {
    const char *seed, *pub, *msg, *sig;
};

// Messages are 0, 1, 2 and 64 bytes long. Other tests pick entries by index and rely on their
// lengths: entry 0 has the empty message, entry 1 a single byte, so keep the order.
static const EdCase rfc8032[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
        "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bb"
        "e24655141438e7a100b"},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
        "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
        "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302"
        "aeeb00d291612bb0c00"},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
        "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
        "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed"
        "28dc027beceea1ec40a"},
    {"833fe62409237b9d62ec77587520911e9a759cec1d19755b7da901b96dca3d42",
        "ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf",
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce8"
        "0e2a9ac94fa54ca49f",
        "dc2a4459e7369633a52b1bf277839a00201009a3efbf3ecb69bea2186c26b58909351fc9ac90b3ecfdfbc7c66431e0303dca179c138ac"
        "17ad9bef1177331a704"},
};

TEST(Ed25519, Rfc8032Vectors)
{
    for (const auto &c : rfc8032) {
        auto seed = unhex(c.seed), pub = unhex(c.pub), msg = unhex(c.msg);
        uint8_t p[32], sig[64];
        ed25519_public_key(p, seed.data());
        EXPECT_EQ(tohex(p, 32), c.pub);
        // Signs with the public key from the table, not the p derived above, so a fault in key
        // derivation does not also show up as a wrong signature.
        ed25519_sign(sig, seed.data(), pub.data(), msg.data(), static_cast<uint32_t>(msg.size()));
        EXPECT_EQ(tohex(sig, 64), c.sig);
        EXPECT_EQ(ed25519_verify(sig, pub.data(), msg.data(), static_cast<uint32_t>(msg.size())), 1);
    }
}

// S + L must be refused (RFC 8032 5.1.7), and any bit flip in R or S, or in the message, too.
TEST(Ed25519, StrictVerification)
{
    // Entry 1 has the one-byte message 0x72, which is why the verify calls below pass a literal
    // length of 1.
    const auto &c = rfc8032[1];
    auto pub = unhex(c.pub), msg = unhex(c.msg), sig = unhex(c.sig);
    ASSERT_EQ(ed25519_verify(sig.data(), pub.data(), msg.data(), 1), 1);

    // The order of the base point's group, little-endian: the last byte 0x10 is the 2^252 term.
    static const uint8_t L[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9,
        0xde, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
    auto big = sig;
    unsigned carry = 0;
    // Adds L to S, the second half of the signature, byte by byte from the low end. Byte 0 is 0x08
    // + 0xed = 0xf5 with no carry; byte 1 is 0x5a + 0xd3 = 0x12d, which stores 0x2d and carries 1.
    for (int i = 0; i < 32; ++i) {
        unsigned s = big[32 + i] + L[i] + carry;
        big[32 + i] = static_cast<uint8_t>(s);
        carry = s >> 8;
    }
    // S is below L, so the sum stays under 2^254 and fits in 32 bytes. A lost carry would leave
    // some other number in place of S + L, and the refusal below would prove nothing.
    ASSERT_EQ(carry, 0u);
    // L times the base point is the identity, so S + L satisfies the same curve equation as S.
    // Only a range check on S can refuse it.
    EXPECT_EQ(ed25519_verify(big.data(), pub.data(), msg.data(), 1), 0);
    // S = L exactly
    auto sl = sig;
    // The smallest value out of range: a check written as S <= L would let it through.
    memcpy(sl.data() + 32, L, 32);
    EXPECT_EQ(ed25519_verify(sl.data(), pub.data(), msg.data(), 1), 0);

    // A step of 7 is shorter than a byte, so each of the 64 bytes is hit at least once while the
    // bit position moves: bit 0 is byte 0 bit 0, bit 7 is byte 0 bit 7, bit 14 is byte 1 bit 6.
    for (int bit = 0; bit < 512; bit += 7) {
        auto bad = sig;
        bad[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        EXPECT_EQ(ed25519_verify(bad.data(), pub.data(), msg.data(), 1), 0) << bit;
    }
    // Differs from the signed byte 0x72 in its lowest bit only.
    uint8_t other = 0x73;
    EXPECT_EQ(ed25519_verify(sig.data(), pub.data(), &other, 1), 0);
}

TEST(Ed25519, BadPublicKeys)
{
    // This signature is valid for the empty message under its own key, so the length 0 below
    // matches and the public key is what is wrong.
    const auto &c = rfc8032[0];
    auto sig = unhex(c.sig);
    // y = p (non-canonical encoding of y = 0), y = p + 1, a y with no x, x = 0 with the sign bit set
    const char *bad[] = {
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "0200000000000000000000000000000000000000000000000000000000000000",
        "0100000000000000000000000000000000000000000000000000000000000080",
    };
    for (const char *h : bad) {
        auto pub = unhex(h);
        EXPECT_EQ(ed25519_verify(sig.data(), pub.data(), nullptr, 0), 0) << h;
        uint8_t x[32];
        // The filler makes the zero check below meaningful: a refused conversion has to overwrite
        // the output with zeros, not just leave it alone.
        memset(x, 0xAA, sizeof(x));
        EXPECT_EQ(ed25519_pk_to_x25519(x, pub.data()), -1) << h;
        for (uint8_t b : x)
            EXPECT_EQ(b, 0);
    }
}

TEST(X25519, Rfc7748Vectors)
{
    struct Case {
        const char *k, *u, *out;
    } cases[] = {
        {"a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4",
            "e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c",
            "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"},
        // the top bit of this u is set and must be masked
        {"4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d",
            "e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493",
            "95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"},
    };
    for (const auto &c : cases) {
        uint8_t out[32];
        // The vectors returned by unhex live until the end of the full statement, so their data
        // pointers stay valid during the call.
        ASSERT_EQ(x25519_shared(out, unhex(c.k).data(), unhex(c.u).data()), 0);
        EXPECT_EQ(tohex(out, 32), c.out);
    }

    // iterated: k, u = X25519(k, u), k
    uint8_t k[32] = {9}, u[32] = {9}, r[32];
    // Each round feeds the last result back as the scalar and the old scalar as the point. The
    // result goes to r first, and u must take k before k is overwritten, or the old scalar is
    // lost.
    for (int i = 1; i <= 1000; ++i) {
        ASSERT_EQ(x25519_shared(r, k, u), 0);
        memcpy(u, k, 32);
        memcpy(k, r, 32);
        if (i == 1) {
            EXPECT_EQ(tohex(k, 32), "422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079");
        }
    }
    // The value after all 1000 rounds; an error in any one round carries through to it.
    EXPECT_EQ(tohex(k, 32), "684cf59ba83309552800ef566f2f4d3c1c3887c49360e3875f2eb94d99532c51");
}

TEST(X25519, Rfc7748DiffieHellman)
{
    auto a = unhex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    auto b = unhex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    uint8_t pa[32], pb[32], s1[32], s2[32];
    x25519_public(pa, a.data());
    x25519_public(pb, b.data());
    EXPECT_EQ(tohex(pa, 32), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(tohex(pb, 32), "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    // Each side combines its own secret with the other's public value, and both must reach the
    // same secret.
    ASSERT_EQ(x25519_shared(s1, a.data(), pb), 0);
    ASSERT_EQ(x25519_shared(s2, b.data(), pa), 0);
    EXPECT_EQ(tohex(s1, 32), "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
    EXPECT_EQ(tohex(s2, 32), tohex(s1, 32));
}

// Peers of small order give an all-zero secret, which is refused (RFC 7748 section 6.1).
TEST(X25519, RejectsAllZeroSharedSecret)
{
    // Little-endian u values: 0, 1, two points of order 8, and p - 1.
    const char *small_order[] = {
        "0000000000000000000000000000000000000000000000000000000000000000",
        "0100000000000000000000000000000000000000000000000000000000000000",
        "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800",
        "5f9c95bca3508c24b1d0b1559c83ef5b04445cc4581c8e86d8224eddd09f1157",
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
    };
    // Any scalar will do: X25519 clears its low three bits, making it a multiple of 8, which sends
    // all these points to zero.
    auto k = random_bytes_of(32);
    for (const char *h : small_order) {
        uint8_t out[32];
        EXPECT_EQ(x25519_shared(out, k.data(), unhex(h).data()), -1) << h;
    }
}

TEST(X25519, ConversionsAgree)
{
    for (int i = 0; i < 200; ++i) {
        auto seed1 = random_bytes_of(32), seed2 = random_bytes_of(32);
        uint8_t ed1[32], ed2[32], xp1[32], xp2[32], xs1[32], xs2[32], viaPub[32];
        ed25519_public_key(ed1, seed1.data());
        ed25519_public_key(ed2, seed2.data());
        ASSERT_EQ(ed25519_pk_to_x25519(xp1, ed1), 0);
        ASSERT_EQ(ed25519_pk_to_x25519(xp2, ed2), 0);
        ed25519_sk_to_x25519(xs1, seed1.data());
        ed25519_sk_to_x25519(xs2, seed2.data());
        x25519_public(viaPub, xs1);
        // Converting the public key must give the same result as converting the seed and deriving
        // the public key from that. Otherwise a peer who knows only the Ed25519 key would compute
        // a different secret.
        ASSERT_EQ(tohex(viaPub, 32), tohex(xp1, 32));
        uint8_t s1[32], s2[32];
        ASSERT_EQ(x25519_shared(s1, xs1, xp2), 0);
        ASSERT_EQ(x25519_shared(s2, xs2, xp1), 0);
        ASSERT_EQ(tohex(s1, 32), tohex(s2, 32));

        // x25519_public(k) equals X25519(k, 9)
        auto k = random_bytes_of(32);
        uint8_t nine[32] = {9}, a[32], b[32];
        x25519_public(a, k.data());
        ASSERT_EQ(x25519_shared(b, k.data(), nine), 0);
        ASSERT_EQ(tohex(a, 32), tohex(b, 32));
    }
}

// ---- OpenSSL cross-checks ----

static EVP_PKEY *ossl_key(int type, const uint8_t *priv)
{
    // The caller owns the returned key and releases it with EVP_PKEY_free.
    return EVP_PKEY_new_raw_private_key(type, nullptr, priv, 32);
}

TEST(CrossCheck, Ed25519BothDirections)
{
    for (int round = 0; round < 2000; ++round) {
        auto seed = random_bytes_of(32);
        // The last 100 of the 2000 rounds pass 5000 in place of 300.
        auto msg = random_bytes_of(random_len(round < 1900 ? 300 : 5000));
        EVP_PKEY *key = ossl_key(EVP_PKEY_ED25519, seed.data());
        ASSERT_TRUE(key);
        uint8_t opub[32];
        // Holds the buffer size going in and the written length coming out, as siglen does below.
        size_t publen = 32;
        EVP_PKEY_get_raw_public_key(key, opub, &publen);

        uint8_t pub[32], sig[64];
        ed25519_public_key(pub, seed.data());
        ASSERT_EQ(tohex(pub, 32), tohex(opub, 32));
        ed25519_sign(sig, seed.data(), pub, msg.data(), static_cast<uint32_t>(msg.size()));

        // OpenSSL signs the same bytes (Ed25519 is deterministic) and verifies ours
        uint8_t osig[64];
        size_t siglen = 64;
        EVP_MD_CTX *md = EVP_MD_CTX_new();
        // The digest argument stays null because Ed25519 does its own hashing, and OpenSSL accepts
        // it only through the one-shot sign and verify calls.
        EVP_DigestSignInit(md, nullptr, nullptr, nullptr, key);
        ASSERT_EQ(EVP_DigestSign(md, osig, &siglen, msg.data(), msg.size()), 1);
        EVP_MD_CTX_free(md);
        ASSERT_EQ(tohex(sig, 64), tohex(osig, 64));

        // Built from our own public key, so OpenSSL checks our signature against our key.
        EVP_PKEY *vkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, pub, 32);
        md = EVP_MD_CTX_new();
        EVP_DigestVerifyInit(md, nullptr, nullptr, nullptr, vkey);
        ASSERT_EQ(EVP_DigestVerify(md, sig, 64, msg.data(), msg.size()), 1);
        EVP_MD_CTX_free(md);

        ASSERT_EQ(ed25519_verify(osig, opub, msg.data(), static_cast<uint32_t>(msg.size())), 1);
        // a damaged signature fails for both
        osig[round % 64] ^= static_cast<uint8_t>(1u << (round % 8));
        // The flipped bit follows the round number: round 10 damages byte 10 bit 2, round 70 byte
        // 6 bit 6. It comes after the check of the intact signature, since osig is changed in
        // place.
        ASSERT_EQ(ed25519_verify(osig, opub, msg.data(), static_cast<uint32_t>(msg.size())), 0);
        md = EVP_MD_CTX_new();
        EVP_DigestVerifyInit(md, nullptr, nullptr, nullptr, vkey);
        // OpenSSL returns 0 for a mismatch and may return a negative value for other errors, so
        // anything but 1 counts as a refusal.
        ASSERT_NE(EVP_DigestVerify(md, osig, 64, msg.data(), msg.size()), 1);
        EVP_MD_CTX_free(md);
        EVP_PKEY_free(vkey);
        EVP_PKEY_free(key);
    }
}

TEST(CrossCheck, X25519)
{
    for (int round = 0; round < 2000; ++round) {
        auto a = random_bytes_of(32), b = random_bytes_of(32);
        EVP_PKEY *ka = ossl_key(EVP_PKEY_X25519, a.data());
        EVP_PKEY *kb = ossl_key(EVP_PKEY_X25519, b.data());
        uint8_t pa[32], pb[32], opb[32];
        size_t n = 32;
        EVP_PKEY_get_raw_public_key(kb, opb, &n);
        x25519_public(pa, a.data());
        x25519_public(pb, b.data());
        ASSERT_EQ(tohex(pb, 32), tohex(opb, 32));

        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(ka, nullptr);
        EVP_PKEY_derive_init(ctx);
        EVP_PKEY *peer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, pb, 32);
        EVP_PKEY_derive_set_peer(ctx, peer);
        uint8_t oshared[32];
        // Set again before each call because OpenSSL writes the actual length into it.
        n = 32;
        ASSERT_EQ(EVP_PKEY_derive(ctx, oshared, &n), 1);
        uint8_t shared[32];
        ASSERT_EQ(x25519_shared(shared, a.data(), pb), 0);
        ASSERT_EQ(tohex(shared, 32), tohex(oshared, 32));
        // a random peer value (not a public key of ours) agrees too
        auto u = random_bytes_of(32);
        // Clears bit 255, which X25519 ignores, so this comparison does not depend on how either
        // side masks it.
        u[31] &= 0x7f;
        EVP_PKEY *rpeer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, u.data(), 32);
        EVP_PKEY_CTX *ctx2 = EVP_PKEY_CTX_new(ka, nullptr);
        EVP_PKEY_derive_init(ctx2);
        EVP_PKEY_derive_set_peer(ctx2, rpeer);
        n = 32;
        // OpenSSL fails the derivation when the secret is all zero; such a round has nothing to
        // compare and is passed over.
        if (EVP_PKEY_derive(ctx2, oshared, &n) == 1) {
            ASSERT_EQ(x25519_shared(shared, a.data(), u.data()), 0);
            ASSERT_EQ(tohex(shared, 32), tohex(oshared, 32));
        }
        EVP_PKEY_CTX_free(ctx2);
        EVP_PKEY_free(rpeer);
        EVP_PKEY_CTX_free(ctx);
        EVP_PKEY_free(peer);
        EVP_PKEY_free(ka);
        EVP_PKEY_free(kb);
    }
}
