// SHA-512, SHA-3/Keccak, CRC-32 and the BLAKE3 wrapper: published vectors, then a cross-check
// against OpenSSL on random inputs fed in random pieces.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <zlib.h>

#include "../uplinktest.h"
#include "crypto/blake3hash.h"
#include "crypto/cpu.h"
#include "crypto/crc32.h"
#include "crypto/sha3.h"
#include "crypto/sha512.h"

using namespace uplinktest;

static std::string sha512_hex(const std::string &msg)
{
    uint8_t out[64];
    sha512_hash(msg.data(), msg.size(), out);
    return tohex(out, 64);
}

static std::string sha3_hex(unsigned bits, int keccak, const std::string &msg)
{
    uint8_t out[64];
    EXPECT_EQ(sha3_hash(bits, keccak, msg.data(), msg.size(), out, sizeof(out)), 0);
    return tohex(out, bits / 8);
}

TEST(Sha512, Fips180Examples)
{
    EXPECT_EQ(sha512_hex(""),
        "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a"
        "81a538327af927da3e");
    EXPECT_EQ(sha512_hex("abc"),
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce8"
        "0e2a9ac94fa54ca49f");
    EXPECT_EQ(sha512_hex("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnop"
                         "qrsmnopqrstnopqrstu"),
        "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26"
        "545e96e55b874be909");
    // One million 'a', fed in uneven pieces.
    sha512_context ctx;
    sha512_init(&ctx);
    std::string chunk(997, 'a');
    size_t left = 1000000;
    while (left) {
        size_t n = left < chunk.size() ? left : chunk.size();
        sha512_update(&ctx, chunk.data(), n);
        left -= n;
    }
    uint8_t out[64];
    sha512_final(&ctx, out);
    EXPECT_EQ(tohex(out, 64),
        "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa"
        "2e4eadb217ad8cc09b");
}

TEST(Sha3, Fips202Examples)
{
    EXPECT_EQ(sha3_hex(256, 0, ""), "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a");
    EXPECT_EQ(sha3_hex(256, 0, "abc"), "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532");
    EXPECT_EQ(sha3_hex(384, 0, "abc"),
        "ec01498288516fc926459f58e2c6ad8df9b473cb0fc08c2596da7cf0e49be4b298d88cea927ac7f539f1edf228376d25");
    EXPECT_EQ(sha3_hex(512, 0, "abc"),
        "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec57647e3934057340b4cf408d5"
        "a56592f8274eec53f0");
    // 1600 bits of 0xA3, the message of the FIPS 202 example files
    EXPECT_EQ(sha3_hex(256, 0, std::string(200, '\xA3')),
        "79f38adec5c20307a98ef76e8324afbfd46cfd81b22e3973c65fa1bd9de31787");
    // Pre-standard Keccak padding
    EXPECT_EQ(sha3_hex(256, 1, ""), "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470");
}

TEST(Sha3, Arguments)
{
    sha3_context ctx;
    EXPECT_EQ(sha3_init(&ctx, 224), 1);
    EXPECT_EQ(sha3_init(&ctx, 256), 0);
    EXPECT_EQ(sha3_set_keccak(&ctx, 3), 1);
    EXPECT_EQ(sha3_set_keccak(&ctx, 2), 0);
    uint8_t out[64];
    EXPECT_EQ(sha3_hash(256, 2, "x", 1, out, sizeof(out)), 1);
    EXPECT_EQ(sha3_hash(200, 0, "x", 1, out, sizeof(out)), 1);
    // The output length caps the copy.
    uint8_t small[8] = {0};
    uint8_t sentinel[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    uint8_t buf[12];
    memcpy(buf + 8, sentinel, 4);
    EXPECT_EQ(sha3_hash(512, 0, "abc", 3, buf, 8), 0);
    EXPECT_EQ(memcmp(buf + 8, sentinel, 4), 0);
    memcpy(small, buf, 8);
    EXPECT_EQ(tohex(small, 8), "b751850b1a57168a");
}

TEST(Crc32, CheckValueAndUpdate)
{
    EXPECT_EQ(crc32_compute("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32_compute("", 0), 0u);
    auto data = random_bytes_of(5000);
    uint32_t running = 0xFFFFFFFFu;
    running = crc32_update(running, data.data(), 1234);
    running = crc32_update(running, data.data() + 1234, data.size() - 1234);
    EXPECT_EQ(~running, crc32_compute(data.data(), data.size()));
    EXPECT_EQ(crc32_compute(data.data(), data.size()), static_cast<uint32_t>(::crc32(0, data.data(), 5000)));
}

TEST(Blake3, KnownAnswersAndExtendedOutput)
{
    uint8_t out[64];
    blake3_hash("", 0, out, 32);
    EXPECT_EQ(tohex(out, 32), "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
    uint8_t zero = 0;
    blake3_hash(&zero, 1, out, 32);
    EXPECT_EQ(tohex(out, 32), "2d3adedff11b61f14c886e35afa036736dcd87a74d27b5c1510225d0f592e213");
    blake3_hash("abc", 3, out, 32);
    EXPECT_EQ(tohex(out, 32), "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85");

    // Incremental equals one-shot; the 64-byte digest extends the 32-byte one.
    auto data = random_bytes_of(70000);
    blake3_hasher h;
    blake3_hash_init(&h);
    blake3_hash_update(&h, data.data(), 12345);
    blake3_hash_update(&h, data.data() + 12345, data.size() - 12345);
    uint8_t inc[64], one[32];
    blake3_hash_final(&h, inc, 64);
    blake3_hash(data.data(), data.size(), one, 32);
    EXPECT_EQ(memcmp(inc, one, 32), 0);
}

static std::vector<uint8_t> openssl_digest(const EVP_MD *md, const std::vector<uint8_t> &in)
{
    std::vector<uint8_t> out(EVP_MAX_MD_SIZE);
    unsigned n = 0;
    EXPECT_EQ(EVP_Digest(in.data(), in.size(), out.data(), &n, md, nullptr), 1);
    out.resize(n);
    return out;
}

TEST(CrossCheck, Sha512AndSha3AgainstOpenSsl)
{
    for (int round = 0; round < 3000; ++round) {
        auto msg = random_bytes_of(random_len(round < 2900 ? 600 : 20000));
        // feed in random pieces
        sha512_context c5;
        sha3_context c3[3];
        const unsigned bits[3] = {256, 384, 512};
        sha512_init(&c5);
        for (int k = 0; k < 3; ++k)
            sha3_init(&c3[k], bits[k]);
        size_t pos = 0;
        while (pos < msg.size()) {
            size_t n = 1 + random_len(300);
            if (n > msg.size() - pos)
                n = msg.size() - pos;
            sha512_update(&c5, msg.data() + pos, n);
            for (auto &c : c3)
                sha3_update(&c, msg.data() + pos, n);
            pos += n;
        }
        std::vector<uint8_t> mine(64);
        sha512_final(&c5, mine.data());
        ASSERT_EQ(tohex(mine), tohex(openssl_digest(EVP_sha512(), msg))) << "length " << msg.size();
        const EVP_MD *mds[3] = {EVP_sha3_256(), EVP_sha3_384(), EVP_sha3_512()};
        for (int k = 0; k < 3; ++k) {
            const uint8_t *d = sha3_final(&c3[k]);
            ASSERT_EQ(tohex(d, bits[k] / 8), tohex(openssl_digest(mds[k], msg)))
                << "SHA3-" << bits[k] << " length " << msg.size();
        }
    }
}

// The rounds are compiled twice (for processors with and without BMI2): the variant this machine
// does not pick gives the same digests.
TEST(CrossCheck, Sha512BothRoundVariants)
{
    for (unsigned hide : {0u, static_cast<unsigned>(KX_CPU_BMI2)}) {
        kx_cpu_hide(hide);
        for (int round = 0; round < 400; ++round) {
            auto msg = random_bytes_of(random_len(3000));
            uint8_t mine[64];
            sha512_hash(msg.data(), msg.size(), mine);
            ASSERT_EQ(tohex(mine, 64), tohex(openssl_digest(EVP_sha512(), msg)))
                << "length " << msg.size() << ", hidden " << hide;
        }
        EXPECT_EQ(sha512_hex("abc"),
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423"
            "643ce80e2a9ac94fa54ca49f");
    }
    kx_cpu_hide(0);
}

TEST(CrossCheck, Crc32AgainstZlib)
{
    for (int round = 0; round < 2000; ++round) {
        auto msg = random_bytes_of(random_len(3000));
        ASSERT_EQ(crc32_compute(msg.data(), msg.size()), static_cast<uint32_t>(::crc32(0, msg.data(), msg.size())));
    }
}
