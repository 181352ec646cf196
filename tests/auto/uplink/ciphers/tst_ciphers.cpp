// AES blocks, CBC, the box counter mode and GCM: published vectors, then OpenSSL cross-checks.
// Every test runs twice: on the AES-NI and PCLMULQDQ path (skipped where the processor lacks
// them) and on the portable constant-time path, forced by hiding those features.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "uplinktest.h"
#include "crypto/aes.h"
#include "crypto/cpu.h"
#include "crypto/gcm.h"

using namespace uplinktest;

// Parameter of the Ciphers fixture. SetUp turns it into a feature mask, so a test body contains no
// path switch of its own and has to hold on both.
enum class Path { Hardware, Portable };

// Clears the hiding mask before reading the features, because a mask left in force would make a
// capable processor look as if it lacked them. The caller is therefore left with nothing hidden
// and must set the mask it wants afterwards.
static bool hardware_present()
{
    kx_cpu_hide(0);
    return (kx_cpu_features() & KX_CPU_AES) != 0;
}

// The feature mask outlives a single call, so the fixture sets it before each test and clears it
// after. A new test that needs both paths belongs here as TEST_P; a plain TEST has to manage the
// mask itself.
class Ciphers : public ::testing::TestWithParam<Path>
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so the mask line below is not reached and
        // GoogleTest does not run the test body. TearDown still runs.
        if (GetParam() == Path::Hardware && !hardware_present())
            GTEST_SKIP() << "no AES-NI and PCLMULQDQ here";
        // Hiding KX_CPU_AES is what selects the portable path. Passing 0 hides nothing and leaves
        // the hardware path in use.
        kx_cpu_hide(GetParam() == Path::Portable ? KX_CPU_AES : 0u);
    }
    void TearDown() override { kx_cpu_hide(0); }
};

// The lambda supplies the last part of the test name, as in Paths/Ciphers.GcmArguments/Portable.
// GoogleTest requires these suffixes to be unique and made of plain name characters.
INSTANTIATE_TEST_SUITE_P(
    Paths, Ciphers, ::testing::Values(Path::Hardware, Path::Portable), [](const ::testing::TestParamInfo<Path> &info) {
        return std::string(info.param == Path::Hardware ? "Hardware" : "Portable");
    });

// Runs one plaintext block through each key size in both directions with a single schedule, then
// checks that bad sizes and null pointers return 0.
TEST_P(Ciphers, AesFips197Examples)
{
    struct Case {
        int bits;
        const char *key, *cipher;
    } cases[] = {
        {128, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    auto plain = unhex("00112233445566778899aabbccddeeff");
    for (const auto &c : cases) {
        uint32_t ks[AES_SCHEDULE_WORDS];
        // The vector from unhex is a temporary that lives until the end of this statement. That is
        // long enough because the later calls read ks and not the key.
        ASSERT_EQ(aes_key_expand(unhex(c.key).data(), ks, c.bits), 1);
        uint8_t out[16], back[16];
        ASSERT_EQ(aes_encrypt_block(plain.data(), out, ks, c.bits), 1);
        EXPECT_EQ(tohex(out, 16), c.cipher) << c.bits;
        ASSERT_EQ(aes_decrypt_block(out, back, ks, c.bits), 1);
        EXPECT_EQ(tohex(back, 16), tohex(plain)) << c.bits;
    }
    uint32_t ks[AES_SCHEDULE_WORDS];
    uint8_t b[16] = {0};
    EXPECT_EQ(aes_key_expand(b, ks, 64), 0);
    EXPECT_EQ(aes_key_expand(nullptr, ks, 128), 0);
    // ks never received a valid key in this scope, so these two calls have to be refused on the
    // key size and on the null input alone.
    EXPECT_EQ(aes_encrypt_block(b, b, ks, 100), 0);
    EXPECT_EQ(aes_decrypt_block(nullptr, b, ks, 128), 0);
}

// Checks four chained blocks against fixed ciphertext, then decryption to a second buffer and in
// place, then refusal of a partial block. No padding is added: 64 bytes in give 64 bytes out.
TEST_P(Ciphers, AesSp80038aCbc)
{
    auto iv = unhex("000102030405060708090a0b0c0d0e0f");
    auto plain = unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
                       "f69f2445df4f9b17ad2b417be66c3710");
    struct Case {
        int bits;
        const char *key, *cipher;
    } cases[] = {
        {128, "2b7e151628aed2a6abf7158809cf4f3c",
            "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e222295163ff1caa1681"
            "fac09120eca307586e1a7"},
        {256, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
            "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461b2eb05e2c39"
            "be9fcda6c19078c6a9d1b"},
    };
    for (const auto &c : cases) {
        uint32_t ks[AES_SCHEDULE_WORDS];
        ASSERT_EQ(aes_key_expand(unhex(c.key).data(), ks, c.bits), 1);
        std::vector<uint8_t> out(plain.size()), back(plain.size());
        // Encryption works on a copy so that a change to it shows up against the original. Both
        // decryptions below use the original, and the second would get its first block wrong if
        // the first one had altered it.
        auto ivcopy = iv;
        ASSERT_EQ(aes_cbc_encrypt(plain.data(), plain.size(), out.data(), ks, c.bits, ivcopy.data()), 1);
        EXPECT_EQ(tohex(out), c.cipher);
        EXPECT_EQ(ivcopy, iv); // the caller's IV is left unchanged
        ASSERT_EQ(aes_cbc_decrypt(out.data(), out.size(), back.data(), ks, c.bits, iv.data()), 1);
        EXPECT_EQ(back, plain);
        // in place
        ASSERT_EQ(aes_cbc_decrypt(out.data(), out.size(), out.data(), ks, c.bits, iv.data()), 1);
        // In place, each ciphertext block is overwritten by its own plaintext although the next
        // block still needs it for the chaining XOR. A decryptor that did not keep it would spoil
        // the blocks after the first.
        EXPECT_EQ(out, plain);
    }
    // 17 bytes: refused, nothing written
    uint32_t ks[AES_SCHEDULE_WORDS];
    // The IV bytes serve as a key here. The value does not matter, since the call under test must
    // fail on its length.
    aes_key_expand(iv.data(), ks, 128);
    uint8_t in[17] = {0}, out[17];
    // The fill is nonzero so that a stray write, even of zeros, would be seen in the loop below.
    memset(out, 0xCC, sizeof(out));
    EXPECT_EQ(aes_cbc_encrypt(in, 17, out, ks, 128, iv.data()), 0);
    for (uint8_t b : out)
        EXPECT_EQ(b, 0xCC);
}

// Rebuilds the keystream by encrypting hand-made counter blocks and compares it with aes_ctr_box.
// It then checks the counter left behind, decryption in pieces, and a wrap of the whole counter.
TEST_P(Ciphers, AesBoxCounterMode)
{
    auto key = random_bytes_of(32);
    uint32_t ks[AES_SCHEDULE_WORDS];
    aes_key_expand(key.data(), ks, 256);
    // The counter is little-endian from byte 0, so the first increment turns FF 07 into 00 08.
    // Byte 15 holds a nonzero value that has to come through unchanged.
    uint8_t nonce[16] = {0xFF, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x42};
    // 40 bytes make two full blocks and a tail of 8, which covers the partial block as well.
    auto data = random_bytes_of(40);
    std::vector<uint8_t> out(40);
    uint8_t ctr[16];
    memcpy(ctr, nonce, 16);
    ASSERT_EQ(aes_ctr_box(data.data(), out.data(), out.size(), ks, 256, ctr), 1);
    // blocks use the nonce, then nonce with byte 0 wrapped to 0 and byte 1 incremented, then +1
    uint8_t expect_ctr[3][16];
    memcpy(expect_ctr[0], nonce, 16);
    memcpy(expect_ctr[1], nonce, 16);
    expect_ctr[1][0] = 0x00;
    expect_ctr[1][1] = 0x08;
    memcpy(expect_ctr[2], expect_ctr[1], 16);
    expect_ctr[2][0] = 0x01;
    for (int b = 0; b < 3; ++b) {
        uint8_t ksb[16];
        aes_encrypt_block(expect_ctr[b], ksb, ks, 256);
        // The second bound ends the last block early: for b = 2 it stops at i = 8, since 16 * 2 +
        // 8 is 40.
        for (int i = 0; i < 16 && 16 * b + i < 40; ++i)
            ASSERT_EQ(out[16 * b + i], data[16 * b + i] ^ ksb[i]) << "block " << b;
    }
    // the counter advanced by the two full blocks only
    EXPECT_EQ(tohex(ctr, 16), tohex(expect_ctr[2], 16));
    // same operation decrypts; pieces of whole blocks continue the stream
    std::vector<uint8_t> back(40);
    // The counter was advanced by the encryption, so it must go back to the nonce or decryption
    // would use the wrong keystream.
    memcpy(ctr, nonce, 16);
    // This call moves the counter on by one block, so the next call starts with the right one for
    // byte 16. The split has to fall on a block boundary, because a partial block leaves the
    // counter where it was.
    aes_ctr_box(out.data(), back.data(), 16, ks, 256, ctr);
    aes_ctr_box(out.data() + 16, back.data() + 16, 24, ks, 256, ctr);
    EXPECT_EQ(back, data);
    // carry through every byte
    uint8_t all[16];
    memset(all, 0xFF, 16);
    // Adding one to sixteen FF bytes carries out of the last byte, and the counter wraps to zero
    // without an error.
    aes_ctr_box(data.data(), out.data(), 16, ks, 256, all);
    for (uint8_t b : all)
        EXPECT_EQ(b, 0);
}

// One GCM example, all fields in hex. An empty string stands for a part of length zero, and the
// key size follows from the length of the key string.
struct GcmCase {
    const char *key, *iv, *aad, *plain, *cipher, *tag;
};

// The first row has no plaintext, so its tag is the whole result. The rows with 20 bytes of
// additional data have 60 bytes of plaintext, ending in a partial block of 12.
static const GcmCase gcm_cases[] = {
    {"00000000000000000000000000000000", "000000000000000000000000", "", "", "", "58e2fccefa7e3061367f1d57a4e7455a"},
    {"00000000000000000000000000000000", "000000000000000000000000", "", "00000000000000000000000000000000",
        "0388dace60b6a392f328c2b971b2fe78", "ab6e47d42cec13bdf53a67b21257bddf"},
    {"feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888", "",
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
        "57ba637b391aafd255",
        "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba30b396a0aac"
        "973d58e091473f5985",
        "4d5c2af327cd64a62cf35abd2ba6fab4"},
    {"feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888", "feedfacedeadbeeffeedfacedeadbeefabaddad2",
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
        "57ba637b39",
        "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba30b396a0aac"
        "973d58e091",
        "5bc94fbc3221a5db94fae95ae7121a47"},
    // 8-byte IV (other lengths: the OpenSSL cross-check)
    {"feffe9928665731c6d6a8f9467308308", "cafebabefacedbad", "feedfacedeadbeeffeedfacedeadbeefabaddad2",
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
        "57ba637b39",
        "61353b4c2806934a777ff51fa22a4755699b2a714fcdc6f83766e5f97b6c742373806900e49f24b22b097544d4896b424989b5e1ebac0f"
        "07c23f4598",
        "3612d2e79e3b0785561be14aaca2fccb"},
    // AES-256, 12-byte IV
    {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
        "feedfacedeadbeeffeedfacedeadbeefabaddad2",
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
        "57ba637b39",
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a"
        "0abcc9f662",
        "76fc6ece0f4e1768cddf8853bb2d551b"},
};

// Encrypts each row, decrypts the result with the same context, repeats the decryption with a
// damaged tag, and finally inspects the freed context.
TEST_P(Ciphers, GcmSp80038dExamples)
{
    for (const auto &c : gcm_cases) {
        auto key = unhex(c.key), iv = unhex(c.iv), aad = unhex(c.aad), plain = unhex(c.plain);
        gcm_context ctx;
        ASSERT_EQ(gcm_setkey(&ctx, key.data(), static_cast<int>(key.size() * 8)), 0);
        // The extra byte gives the buffer real storage when the plaintext is empty, since data()
        // of an empty vector may be null. It is cut off again before the comparison.
        std::vector<uint8_t> out(plain.size() + 1), tag(16);
        ASSERT_EQ(gcm_crypt_and_tag(&ctx, GCM_ENCRYPT, iv.data(), iv.size(), aad.data(), aad.size(), plain.data(),
                      out.data(), plain.size(), tag.data(), 16),
            0);
        out.resize(plain.size());
        EXPECT_EQ(tohex(out), c.cipher) << c.tag;
        EXPECT_EQ(tohex(tag), c.tag);

        // The context is not keyed again between encryption and decryption: one gcm_setkey serves
        // several messages.
        std::vector<uint8_t> back(plain.size() + 1);
        EXPECT_EQ(gcm_auth_decrypt(&ctx, iv.data(), iv.size(), aad.data(), aad.size(), out.data(), back.data(),
                      out.size(), tag.data(), 16),
            0);
        back.resize(plain.size());
        EXPECT_EQ(back, plain);

        if (!plain.empty()) {
            // One flipped bit in one tag byte must be enough for the message to be rejected.
            tag[5] ^= 0x10;
            // The fill differs from zero, so the check below proves that a failed decryption
            // erases the output. Neither unverified plaintext nor the caller's old bytes may
            // remain.
            std::vector<uint8_t> fail(plain.size(), 0xAA);
            EXPECT_EQ(gcm_auth_decrypt(&ctx, iv.data(), iv.size(), aad.data(), aad.size(), out.data(), fail.data(),
                          out.size(), tag.data(), 16),
                GCM_AUTH_FAILED);
            for (uint8_t b : fail)
                ASSERT_EQ(b, 0);
        }
        // gcm_free must leave the whole structure zero, not just the key, which is why the check
        // walks over its raw bytes.
        gcm_free(&ctx);
        const uint8_t *raw = reinterpret_cast<const uint8_t *>(&ctx);
        for (size_t i = 0; i < sizeof(ctx); ++i)
            ASSERT_EQ(raw[i], 0);
    }
}

// Bad arguments give -1, which is distinct from GCM_AUTH_FAILED for a wrong tag. The context can
// still be used after a refusal: a valid gcm_setkey and gcm_starts succeed after failed ones.
TEST_P(Ciphers, GcmArguments)
{
    gcm_context ctx;
    uint8_t key[16] = {0}, iv[12] = {0}, tag[16];
    EXPECT_EQ(gcm_setkey(&ctx, key, 100), -1);
    ASSERT_EQ(gcm_setkey(&ctx, key, 128), 0);
    EXPECT_EQ(gcm_starts(&ctx, 6, iv, 12, nullptr, 0), -1);
    EXPECT_EQ(gcm_starts(&ctx, GCM_ENCRYPT, iv, 0, nullptr, 0), -1);
    ASSERT_EQ(gcm_starts(&ctx, GCM_ENCRYPT, iv, 12, nullptr, 0), 0);
    // A GCM tag has at most 16 bytes, so a request for 17 must be refused.
    EXPECT_EQ(gcm_finish(&ctx, tag, 17), -1);
    // a tag too short to authenticate anything is refused
    uint8_t data[4] = {0};
    EXPECT_EQ(gcm_auth_decrypt(&ctx, iv, 12, nullptr, 0, data, data, 4, tag, 0), -1);
    // Three bytes is the longest length refused here. The random cross-check below starts at 4, so
    // the two tests together fix the lower limit.
    EXPECT_EQ(gcm_auth_decrypt(&ctx, iv, 12, nullptr, 0, data, data, 4, tag, 3), -1);
}

// ---- OpenSSL cross-checks ----

static const EVP_CIPHER *ossl_cipher(const char *mode, int bits)
{
    // The choice falls through: a mode other than "ecb" or "cbc" gives GCM, and a size other than
    // 128 or 192 gives 256.
    if (!strcmp(mode, "ecb"))
        return bits == 128 ? EVP_aes_128_ecb() : bits == 192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    if (!strcmp(mode, "cbc"))
        return bits == 128 ? EVP_aes_128_cbc() : bits == 192 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
    return bits == 128 ? EVP_aes_128_gcm() : bits == 192 ? EVP_aes_192_gcm() : EVP_aes_256_gcm();
}

// Encrypts in one go with OpenSSL as the reference for ECB and CBC. The input must be whole blocks
// because padding is off. The IV may be null for ECB, which does not use one.
static std::vector<uint8_t> ossl_crypt(const EVP_CIPHER *c, const std::vector<uint8_t> &key, const uint8_t *iv,
    const std::vector<uint8_t> &in)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    std::vector<uint8_t> out(in.size() + 32);
    int n = 0, m = 0;
    EVP_EncryptInit_ex(ctx, c, nullptr, key.data(), iv);
    // With padding left on, OpenSSL would append a full block to input that is already aligned, so
    // 32 bytes would come back as 48 and never match ours. The setting has to follow the init call
    // that chooses the cipher.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + m));
    return out;
}

TEST_P(Ciphers, CrossCheckAesBlocksAndCbc)
{
    const int sizes[3] = {128, 192, 256};
    for (int round = 0; round < 3000; ++round) {
        int bits = sizes[round % 3];
        auto key = random_bytes_of(static_cast<size_t>(bits / 8));
        auto iv = random_bytes_of(16);
        // Multiplying by 16 keeps the length to whole blocks, as both CBC implementations need. An
        // empty message is handled too, hence the check before the single-block test.
        auto data = random_bytes_of(16 * random_len(40));
        uint32_t ks[AES_SCHEDULE_WORDS];
        ASSERT_EQ(aes_key_expand(key.data(), ks, bits), 1);
        std::vector<uint8_t> mine(data.size());
        ASSERT_EQ(aes_cbc_encrypt(data.data(), data.size(), mine.data(), ks, bits, iv.data()), 1);
        ASSERT_EQ(mine, ossl_crypt(ossl_cipher("cbc", bits), key, iv.data(), data)) << bits;
        std::vector<uint8_t> back(data.size());
        ASSERT_EQ(aes_cbc_decrypt(mine.data(), mine.size(), back.data(), ks, bits, iv.data()), 1);
        ASSERT_EQ(back, data);
        if (!data.empty()) {
            // The first block goes through the bare block function and ECB, which separates a
            // fault in AES itself from one in the chaining.
            std::vector<uint8_t> one(data.begin(), data.begin() + 16);
            uint8_t blk[16];
            aes_encrypt_block(one.data(), blk, ks, bits);
            ASSERT_EQ(tohex(blk, 16), tohex(ossl_crypt(ossl_cipher("ecb", bits), key, nullptr, one)));
        }
    }
}

// Encrypts with our streaming calls and with OpenSSL, compares ciphertext and tag, then has our
// one-shot decryption open OpenSSL's output.
TEST_P(Ciphers, CrossCheckGcmBothDirections)
{
    const int sizes[3] = {128, 192, 256};
    for (int round = 0; round < 2000; ++round) {
        int bits = sizes[round % 3];
        auto key = random_bytes_of(static_cast<size_t>(bits / 8));
        // Every fourth round uses another IV length, because GCM hashes such IVs where it uses a
        // 12-byte one directly. The 1 avoids the empty IV, which gcm_starts refuses. As 3 and 4
        // share no factor, each key size meets both kinds.
        size_t ivlen = (round % 4) ? 12 : 1 + random_len(70);
        auto iv = random_bytes_of(ivlen);
        auto aad = random_bytes_of(random_len(50));
        auto data = random_bytes_of(random_len(700));
        size_t taglen = 4 + random_len(12);

        // ours, fed in random pieces
        gcm_context ctx;
        ASSERT_EQ(gcm_setkey(&ctx, key.data(), bits), 0);
        ASSERT_EQ(gcm_starts(&ctx, GCM_ENCRYPT, iv.data(), iv.size(), aad.data(), aad.size()), 0);
        std::vector<uint8_t> mine(data.size() + 1);
        size_t pos = 0;
        while (pos < data.size()) {
            // A piece has at least one byte, so the loop makes progress, and is cut to what
            // remains. Pieces ignore block boundaries: after 5 and then 20 bytes the context
            // stands 9 bytes into the second block and must carry that state to the next call.
            size_t n = 1 + random_len(40);
            if (n > data.size() - pos)
                n = data.size() - pos;
            ASSERT_EQ(gcm_update(&ctx, n, data.data() + pos, mine.data() + pos), 0);
            pos += n;
        }
        mine.resize(data.size());
        uint8_t tag[16];
        ASSERT_EQ(gcm_finish(&ctx, tag, taglen), 0);

        // OpenSSL encrypts the same
        EVP_CIPHER_CTX *e = EVP_CIPHER_CTX_new();
        // OpenSSL needs three steps here: choose the cipher, set the IV length, then give key and
        // IV. If the IV came first, it would be read with the default length of 12.
        EVP_EncryptInit_ex(e, ossl_cipher("gcm", bits), nullptr, nullptr, nullptr);
        EVP_CIPHER_CTX_ctrl(e, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(ivlen), nullptr);
        EVP_EncryptInit_ex(e, nullptr, nullptr, key.data(), iv.data());
        int n = 0;
        // A null output pointer tells OpenSSL that the input is additional data, to be
        // authenticated but not encrypted. It has to come before the plaintext.
        if (!aad.empty())
            EVP_EncryptUpdate(e, nullptr, &n, aad.data(), static_cast<int>(aad.size()));
        std::vector<uint8_t> theirs(data.size() + 16);
        int len = 0;
        EVP_EncryptUpdate(e, theirs.data(), &len, data.data(), static_cast<int>(data.size()));
        EVP_EncryptFinal_ex(e, theirs.data() + len, &n);
        theirs.resize(data.size());
        uint8_t otag[16];
        EVP_CIPHER_CTX_ctrl(e, EVP_CTRL_GCM_GET_TAG, 16, otag);
        EVP_CIPHER_CTX_free(e);
        ASSERT_EQ(mine, theirs) << "round " << round;
        // OpenSSL returns the full 16 bytes, while ours wrote taglen. A shorter GCM tag is the
        // beginning of the full one, so the first taglen bytes must agree.
        ASSERT_EQ(tohex(tag, taglen), tohex(otag, taglen));

        // and ours decrypts it
        std::vector<uint8_t> back(data.size() + 1);
        // Reuses the context that has just finished a streamed encryption, so this also shows that
        // no state of the old message leaks into the next one.
        ASSERT_EQ(gcm_auth_decrypt(&ctx, iv.data(), iv.size(), aad.data(), aad.size(), theirs.data(), back.data(),
                      theirs.size(), otag, taglen),
            0);
        back.resize(data.size());
        ASSERT_EQ(back, data);
        gcm_free(&ctx);
    }
}

// The box counter mode against OpenSSL's standard CTR: with a counter block whose bytes are
// reversed, the little-endian counter of the box is OpenSSL's big-endian one.
TEST_P(Ciphers, CrossCheckBoxCounterMode)
{
    for (int round = 0; round < 300; ++round) {
        auto key = random_bytes_of(32);
        auto nonce = random_bytes_of(16);
        // With nine FF bytes the first increment clears bytes 0 to 8 and carries into byte 9.
        // Random nonces would hardly ever carry that far.
        if (round % 3 == 0)
            memset(nonce.data(), 0xFF, 9); // carries through several bytes
        auto data = random_bytes_of(random_len(2000));
        uint32_t ks[AES_SCHEDULE_WORDS];
        ASSERT_EQ(aes_key_expand(key.data(), ks, 256), 1);
        std::vector<uint8_t> mine(data.size());
        uint8_t ctr[16];
        memcpy(ctr, nonce.data(), 16);
        ASSERT_EQ(aes_ctr_box(data.data(), mine.data(), data.size(), ks, 256, ctr), 1);
        // block by block with the reversed counter through OpenSSL's ECB
        std::vector<uint8_t> theirs(data.size());
        uint8_t c[16];
        memcpy(c, nonce.data(), 16);
        for (size_t off = 0; off < data.size(); off += 16) {
            // Encrypting the counter block on its own yields the 16 keystream bytes for this
            // position, so the reference does not rely on any counter mode.
            auto stream = ossl_crypt(ossl_cipher("ecb", 256), key, nullptr, std::vector<uint8_t>(c, c + 16));
            for (size_t i = 0; i < 16 && off + i < data.size(); ++i)
                theirs[off + i] = data[off + i] ^ stream[i];
            // Adds one to the little-endian counter: a byte that becomes 0 carries into the next,
            // and the first one that does not ends the loop.
            for (int i = 0; i < 16; ++i)
                if (++c[i] != 0)
                    break;
        }
        ASSERT_EQ(mine, theirs) << "round " << round;
        // The expected counter is built afresh because c also moved on after a partial block. For
        // 1990 bytes c was incremented 125 times, but the caller's counter must advance by 124.
        const size_t full = data.size() / 16;
        uint8_t expect[16];
        memcpy(expect, nonce.data(), 16);
        for (size_t b = 0; b < full; ++b)
            for (int i = 0; i < 16; ++i)
                if (++expect[i] != 0)
                    break;
        ASSERT_EQ(tohex(ctr, 16), tohex(expect, 16)) << "the counter moves on by the whole blocks";
    }
}

// Both paths give the same bytes for the same calls, and a GCM context keeps the path it was
// keyed on even when the processor's features change under it.
TEST(CipherPaths, SameResultsOnBothPaths)
{
    // Without the hardware both runs would take the portable path and the comparison would prove
    // nothing. The call also leaves nothing hidden for the first key expansion.
    if (!hardware_present())
        GTEST_SKIP() << "no AES-NI and PCLMULQDQ here";
    for (int round = 0; round < 200; ++round) {
        const int bits = 128 + 64 * (round % 3);
        auto key = random_bytes_of(static_cast<size_t>(bits / 8));
        auto iv = random_bytes_of(16);
        auto data = random_bytes_of(16 * (1 + random_len(70)));
        // Counter mode and GCM get this shorter length, while CBC keeps the whole blocks. The data
        // has at least 16 bytes and at most 15 are taken off, so tail is never zero.
        const size_t tail = data.size() - static_cast<size_t>(round % 16); // also partial blocks
        uint32_t ks[AES_SCHEDULE_WORDS];
        // Expanded once with nothing hidden and then used on both paths, so the schedule must have
        // a layout that both can read.
        ASSERT_EQ(aes_key_expand(key.data(), ks, bits), 1);
        // The first index is the path, 0 for hardware and 1 for portable. The second is the mode:
        // CBC encryption, CBC decryption, box counter mode, GCM.
        std::vector<uint8_t> out[2][4];
        uint8_t tags[2][16];
        gcm_context keyed[2];
        for (int portable = 0; portable < 2; ++portable) {
            kx_cpu_hide(portable ? KX_CPU_AES : 0u);
            // All outputs get the full size, so bytes beyond tail stay zero on both sides and
            // whole vectors can be compared.
            for (auto &o : out[portable])
                o.resize(data.size());
            ASSERT_EQ(aes_cbc_encrypt(data.data(), data.size(), out[portable][0].data(), ks, bits, iv.data()), 1);
            // Decrypts the random data itself and not the ciphertext. Without padding any whole
            // blocks are valid input, and the paths need only agree.
            ASSERT_EQ(aes_cbc_decrypt(data.data(), data.size(), out[portable][1].data(), ks, bits, iv.data()), 1);
            uint8_t ctr[16];
            memcpy(ctr, iv.data(), 16);
            ASSERT_EQ(aes_ctr_box(data.data(), out[portable][2].data(), tail, ks, bits, ctr), 1);
            ASSERT_EQ(gcm_setkey(&keyed[portable], key.data(), bits), 0);
        }
        // each context is used with the other path's features in force
        for (int portable = 0; portable < 2; ++portable) {
            // The mask is the reverse of the one used for keying: the context keyed on hardware
            // now runs with KX_CPU_AES hidden, and the portable one with it visible. A context
            // that looked at the features again would change path here.
            kx_cpu_hide(portable ? 0u : KX_CPU_AES);
            // The IV buffer doubles as additional data. Its length runs from 0 to 16, which the 16
            // bytes of iv just cover.
            ASSERT_EQ(gcm_crypt_and_tag(&keyed[portable], GCM_ENCRYPT, iv.data(), 12, iv.data(), round % 17,
                          data.data(), out[portable][3].data(), tail, tags[portable], 16),
                0);
            gcm_free(&keyed[portable]);
        }
        // Needed before the next round expands its key, and for later tests, since this test has
        // no fixture to restore the features.
        kx_cpu_hide(0);
        for (int m = 0; m < 4; ++m)
            ASSERT_EQ(out[0][m], out[1][m]) << "mode " << m << ", round " << round;
        ASSERT_EQ(tohex(tags[0], 16), tohex(tags[1], 16)) << "round " << round;
    }
}

TEST(CipherPaths, FeaturesCanBeHidden)
{
    // Hides two bits in one call, as the mask is a combination of flags. The check also holds on a
    // processor without these features, where the bits are zero anyway.
    kx_cpu_hide(KX_CPU_AES | KX_CPU_BMI2);
    EXPECT_EQ(kx_cpu_features() & (KX_CPU_AES | KX_CPU_BMI2), 0u);
    kx_cpu_hide(0);
}
