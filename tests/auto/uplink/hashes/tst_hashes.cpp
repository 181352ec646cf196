// SHA-512, SHA-3/Keccak, CRC-32 and the BLAKE3 wrapper: published vectors, then a cross-check
// against OpenSSL on random inputs fed in random pieces.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <zlib.h>

#include "uplinktest.h"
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

// The compression runs on one of four paths chosen by the processor: the two-block vector
// schedule with AVX-512VL's rotates, the same on AVX2 alone (both with BMI2), the scalar rounds
// compiled for BMI2, and the plain rounds. Each is forced in turn by hiding the features of the
// ones above it.
struct Sha512Path
{
    const char *name;
    unsigned hide;
    unsigned needs; // features the path runs on: skipped where this processor lacks them
};
static const Sha512Path kSha512Paths[] = {
    {"AVX-512VL schedule", 0u, KX_CPU_AVX512VL | KX_CPU_AVX2 | KX_CPU_BMI2},
    {"AVX2 schedule", KX_CPU_AVX512VL, KX_CPU_AVX2 | KX_CPU_BMI2},
    {"BMI2 rounds", KX_CPU_AVX512VL | KX_CPU_AVX2, KX_CPU_BMI2},
    {"plain rounds", KX_CPU_AVX512VL | KX_CPU_AVX2 | KX_CPU_BMI2, 0u},
};

struct HiddenFeatures
{
    explicit HiddenFeatures(unsigned hide) { kx_cpu_hide(hide); }
    ~HiddenFeatures() { kx_cpu_hide(0); }
};

static std::string sha512_hex_in_pieces(const std::string &msg, size_t piece)
{
    sha512_context ctx;
    sha512_init(&ctx);
    for (size_t pos = 0; pos < msg.size(); pos += piece)
        sha512_update(&ctx, msg.data() + pos, std::min(piece, msg.size() - pos));
    uint8_t out[64];
    sha512_final(&ctx, out);
    return tohex(out, 64);
}

// Published vectors whose lengths fall on both sides of the block and padding boundaries: the
// empty message; 1 and 3 bytes; 112 bytes, where the length no longer fits the last block; 425
// bytes, whose three whole blocks make a pair and an odd one; a million bytes. Each is hashed in
// one piece (whole blocks straight from the input) and byte by byte (through the buffer).
TEST(Sha512, PublishedVectorsOnEveryPath)
{
    const auto longBytes = unhex(
        "4f7a5618870945b89f194e31b1aa802c5350326dc691df58708e34b48ce666b021d7c92330a69f1832412d8ac224156c9679"
        "dfedb383d9f9e13c21035d3d0002cfdf79b97ba0223cbbc833b0ad4cdd5229f2ddbbf6b650623d6cc9623da8a17d41db8e61"
        "cfbe772b23f4872adceb81e5f403535ff5f2ed996a67535994edf12a5f1230a494c946ed500e5280b5c8a82ddff369611afe"
        "58a85272e870cbd59a1012ce8509338a368b2c5dbb3ba2adfb33d30c494acca43896dbd8b030482841374055b81812c6f00c"
        "9e2bebe2096021feb69418a272aa356cefdfd22074ae91a8d2f1ef599a481c788dbe0afd54aac39672d401ef76d9f83175d1"
        "77c9b72e2f6ab1e7525533d761d8e3603f14ea538904ed142abb3ff929ed55f4c6b17a72c685c3820b93463a67338756b2b0"
        "33231a4f119cbb8d35d270a97791e8622340fc02f2093f9b393ad79161eb8c5897e21f7fc4b3ddeec02b736cc3ef04641c61"
        "79e825c319f6769f59fa5966f5957e573f9df0a2b76548cedd3e2158433dcb9de63f44f9be2b63319477570e14ee504b23b0"
        "7cb2737a358154277912cd779abbeb1036f459c26ab7310f43");
    const std::string longMsg(longBytes.begin(), longBytes.end());
    const struct
    {
        std::string msg;
        const char *digest;
    } vectors[] = {
        {"", "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd"
             "47417a81a538327af927da3e"},
        {"\x21", "3831a6a6155e509dee59a7f451eb35324d8f8f2df6e3708894740f98fdee23889f4de5adb0c5010dfb555cda77c8ab5dc9020"
                 "94c52de3278f35a75ebc25f093a"},
        {"abc", "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d"
                "4423643ce80e2a9ac94fa54ca49f"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnop"
         "qrstu",
            "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6"
            "dd26545e96e55b874be909"},
        {longMsg, "713d5c26de17e1440a36aab93f7cd8111cd62fd8bea5099b2b6bf93e470e1eaeab8b925c646e9e67ce01b03b33d2b500b940"
                  "0e59f0ecdfb00dd7ddcd230cc837"},
        {std::string(1000000, 'a'), "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4"
                                    "cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
    };
    ASSERT_EQ(vectors[3].msg.size(), 112u);
    ASSERT_EQ(longMsg.size(), 425u);
    for (const auto &path : kSha512Paths) {
        if ((kx_cpu_features() & path.needs) != path.needs) {
            std::cout << "this processor lacks the " << path.name << " path\n";
            continue;
        }
        HiddenFeatures hidden(path.hide);
        for (const auto &v : vectors) {
            EXPECT_EQ(sha512_hex(v.msg), v.digest) << path.name << ", " << v.msg.size() << " bytes in one piece";
            EXPECT_EQ(sha512_hex_in_pieces(v.msg, 1), v.digest) << path.name << ", " << v.msg.size() << " bytes";
        }
    }
}

// Every length up to nine blocks on each path, and random ones fed in random pieces, against
// OpenSSL.
TEST(CrossCheck, Sha512EveryPath)
{
    const auto all = random_bytes_of(9 * 128 + 1);
    for (const auto &path : kSha512Paths) {
        if ((kx_cpu_features() & path.needs) != path.needs)
            continue;
        HiddenFeatures hidden(path.hide);
        for (size_t n = 0; n <= all.size(); ++n) {
            const std::vector<uint8_t> msg(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
            uint8_t mine[64];
            sha512_hash(msg.data(), msg.size(), mine);
            ASSERT_EQ(tohex(mine, 64), tohex(openssl_digest(EVP_sha512(), msg))) << "length " << n << ", " << path.name;
        }
        for (int round = 0; round < 400; ++round) {
            auto msg = random_bytes_of(random_len(3000));
            sha512_context ctx;
            sha512_init(&ctx);
            for (size_t pos = 0; pos < msg.size();) {
                const size_t n = std::min(msg.size() - pos, 1 + random_len(700));
                sha512_update(&ctx, msg.data() + pos, n);
                pos += n;
            }
            uint8_t mine[64];
            sha512_final(&ctx, mine);
            ASSERT_EQ(tohex(mine, 64), tohex(openssl_digest(EVP_sha512(), msg)))
                << "length " << msg.size() << ", " << path.name;
        }
    }
}

TEST(CrossCheck, Crc32AgainstZlib)
{
    for (int round = 0; round < 2000; ++round) {
        auto msg = random_bytes_of(random_len(3000));
        ASSERT_EQ(crc32_compute(msg.data(), msg.size()), static_cast<uint32_t>(::crc32(0, msg.data(), msg.size())));
    }
}
