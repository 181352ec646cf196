// uplink's own primitives against OpenSSL's, same inputs, same run. Compare the pairs' rates.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "crypto/aes.h"
#include "crypto/blake3hash.h"
#include "crypto/cpu.h"
#include "crypto/curve25519.h"
#include "crypto/gcm.h"
#include "crypto/sha512.h"

// Gives the same bytes on every call, so both sides of a pair work on equal input. The product is
// cut to one byte: the sequence starts 7, 138, 13, the last from 2 * 131 + 7 = 269 less 256.
static std::vector<uint8_t> input(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 131 + 7);
    return v;
}

// 64 KiB, shared by all the bulk cases so that their rates can be compared. It is a multiple of
// the 16-byte AES block, which the CBC cases without padding need.
static const size_t kBulk = 64 * 1024;

// Sha512/Uplink runs the path this processor gets (the two-block vector schedule where it has
// AVX2 and BMI2, with AVX-512VL's rotates where it has those too), Sha512/UplinkAvx2Schedule the
// schedule on AVX2 alone, Sha512/UplinkBmi2Rounds the scalar rounds compiled for BMI2,
// Sha512/UplinkPlainRounds the variant for processors without any of these.
// Also shown: this path's rate as a share of OpenSSL's, from both timed in turn within the case
// (best of 30 rounds each, so that a loaded machine skews neither), next to the floor of 0.8.
static double bestSeconds(const std::function<void()> &hash)
{
    double best = 1e30;
    for (int i = 0; i < 30; ++i) {
        // Eight hashes per reading, 512 KiB with the input used here, keep the clock's own cost
        // small. The result is the time of all eight, which is fine as long as only ratios of it
        // are used.
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 8; ++k)
            hash();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

static void Sha512(benchmark::State &st, unsigned hide)
{
    // Hidden before the first hash and shown again at the end, since the setting is global and
    // would otherwise carry over into the benchmarks that follow.
    kx_cpu_hide(hide);
    auto in = input(kBulk);
    uint8_t out[64];
    for (auto _ : st) {
        sha512_hash(in.data(), in.size(), out);
        benchmark::DoNotOptimize(out);
    }
    unsigned n;
    double mine = 1e30, theirs = 1e30;
    // Runs after the timed loop, so it adds nothing to the reported time. Taking turns three times
    // exposes both sides to the same changes in load.
    for (int round = 0; round < 3; ++round) {
        mine = std::min(mine, bestSeconds([&] { sha512_hash(in.data(), in.size(), out); }));
        theirs = std::min(theirs, bestSeconds([&] { EVP_Digest(in.data(), in.size(), out, &n, EVP_sha512(), nullptr); }));
    }
    benchmark::DoNotOptimize(out);
    kx_cpu_hide(0);
    // Less time means a higher rate, so the times are divided the other way round: 1.0 ms for
    // OpenSSL against 1.25 ms here gives 0.8. The floor is only shown beside it; nothing fails
    // below it.
    st.counters["of_openssl"] = theirs / mine;
    st.counters["floor"] = 0.8;
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kBulk));
}
BENCHMARK_CAPTURE(Sha512, Uplink, 0);
BENCHMARK_CAPTURE(Sha512, UplinkAvx2Schedule, KX_CPU_AVX512VL);
BENCHMARK_CAPTURE(Sha512, UplinkBmi2Rounds, KX_CPU_AVX512VL | KX_CPU_AVX2);
BENCHMARK_CAPTURE(Sha512, UplinkPlainRounds, KX_CPU_AVX512VL | KX_CPU_AVX2 | KX_CPU_BMI2);

// The one-shot call sets up and frees its digest state each time, which is part of the measured
// cost.
static void Sha512_OpenSsl(benchmark::State &st)
{
    auto in = input(kBulk);
    uint8_t out[64];
    unsigned n;
    for (auto _ : st) {
        EVP_Digest(in.data(), in.size(), out, &n, EVP_sha512(), nullptr);
        benchmark::DoNotOptimize(out);
    }
    // Turns the time into bytes per second, the figure by which the pairs are compared.
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kBulk));
}
BENCHMARK(Sha512_OpenSsl);

static void Blake3_Uplink(benchmark::State &st)
{
    auto in = input(kBulk);
    uint8_t out[32];
    for (auto _ : st) {
        blake3_hash(in.data(), in.size(), out, 32);
        benchmark::DoNotOptimize(out);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kBulk));
}
BENCHMARK(Blake3_Uplink);

// OpenSSL 3.0 has no BLAKE3; BLAKE2b-512 is its closest hash, as a reference point.
static void Blake2b_OpenSsl(benchmark::State &st)
{
    auto in = input(kBulk);
    uint8_t out[64];
    unsigned n;
    for (auto _ : st) {
        EVP_Digest(in.data(), in.size(), out, &n, EVP_blake2b512(), nullptr);
        benchmark::DoNotOptimize(out);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kBulk));
}
BENCHMARK(Blake2b_OpenSsl);

// The AES paths: <mode>/Uplink runs what this processor gets (AES-NI and PCLMULQDQ when present),
// <mode>/UplinkPortable the constant-time fallback with those features hidden.
struct PortableOnly
{
    // Hides the features for the lifetime of the object. The destructor shows all features again
    // instead of restoring an earlier mask, so these objects must not be nested or mixed with
    // another kx_cpu_hide().
    explicit PortableOnly(bool on) { kx_cpu_hide(on ? KX_CPU_AES : 0u); }
    ~PortableOnly() { kx_cpu_hide(0); }
};

static void Aes256Gcm(benchmark::State &st, bool portable)
{
    // Comes before the key set-up, so that the key schedule and the encryption run under the same
    // choice of features.
    PortableOnly path(portable);
    auto in = input(kBulk);
    std::vector<uint8_t> out(kBulk);
    uint8_t key[32] = {1}, iv[12] = {2}, tag[16];
    gcm_context ctx;
    gcm_setkey(&ctx, key, 256);
    for (auto _ : st) {
        // Key and nonce stay the same to keep the rounds alike. Outside a benchmark, a GCM nonce
        // must never be used twice with one key.
        gcm_crypt_and_tag(&ctx, GCM_ENCRYPT, iv, 12, nullptr, 0, in.data(), out.data(), kBulk, tag, 16);
        benchmark::DoNotOptimize(tag);
    }
    gcm_free(&ctx);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kBulk));
}
BENCHMARK_CAPTURE(Aes256Gcm, Uplink, false);
BENCHMARK_CAPTURE(Aes256Gcm, UplinkPortable, true);

static void Aes256Gcm_OpenSsl(benchmark::State &st)
{
    auto in = input(kBulk);
    std::vector<uint8_t> out(kBulk + 16);
    uint8_t key[32] = {1}, iv[12] = {2}, tag[16];
    EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
    for (auto _ : st) {
        int n;
        // Passing the key here repeats the key expansion in every round, whereas Aes256Gcm expands
        // its key once before the loop. The cost is spread over 64 KiB.
        EVP_EncryptInit_ex(c, EVP_aes_256_gcm(), nullptr, key, iv);
        EVP_EncryptUpdate(c, out.data(), &n, in.data(), static_cast<int>(kBulk));
        // GCM has no bytes left to write at this point, but the call completes the tag, which can
        // be fetched only afterwards.
        EVP_EncryptFinal_ex(c, out.data() + n, &n);
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, 16, tag);
        benchmark::DoNotOptimize(tag);
    }
    EVP_CIPHER_CTX_free(c);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kBulk));
}
BENCHMARK(Aes256Gcm_OpenSsl);

// The box counter mode (its own counter layout) against OpenSSL's standard CTR: the same work.
static void Aes256BoxCtr(benchmark::State &st, bool portable)
{
    PortableOnly path(portable);
    auto in = input(kBulk);
    std::vector<uint8_t> out(kBulk);
    uint8_t key[32] = {3}, counter[16] = {4};
    uint32_t ks[AES_SCHEDULE_WORDS];
    // The schedule is expanded once, outside the timed loop, so only the counter mode itself is
    // measured.
    aes_key_expand(key, ks, 256);
    for (auto _ : st) {
        aes_ctr_box(in.data(), out.data(), kBulk, ks, 256, counter);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kBulk));
}
BENCHMARK_CAPTURE(Aes256BoxCtr, Uplink, false);
BENCHMARK_CAPTURE(Aes256BoxCtr, UplinkPortable, true);

// The OpenSSL side of the CTR and CBC cases. Key and IV are set anew in each round, so the set-up
// is part of the time.
static void opensslCipher(benchmark::State &st, const EVP_CIPHER *cipher, bool decrypt)
{
    auto in = input(kBulk);
    std::vector<uint8_t> out(kBulk + 16);
    uint8_t key[32] = {3}, iv[16] = {4};
    EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
    for (auto _ : st) {
        int n;
        // OpenSSL's last argument is 1 for encrypting and 0 for decrypting, the reverse of the
        // decrypt flag.
        EVP_CipherInit_ex(c, cipher, nullptr, key, iv, decrypt ? 0 : 1);
        // With padding, encryption would add a whole block (65536 bytes become 65552), and
        // decryption would check the end of arbitrary input for padding bytes and normally fail.
        EVP_CIPHER_CTX_set_padding(c, 0);
        EVP_CipherUpdate(c, out.data(), &n, in.data(), static_cast<int>(kBulk));
        EVP_CipherFinal_ex(c, out.data() + n, &n);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(c);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kBulk));
}
static void Aes256Ctr_OpenSsl(benchmark::State &st)
{
    opensslCipher(st, EVP_aes_256_ctr(), false);
}
BENCHMARK(Aes256Ctr_OpenSsl);

// Decryption gets the same patterned input instead of real ciphertext. Without padding any whole
// blocks can be decrypted, and the work does not depend on their content.
static void aes256Cbc(benchmark::State &st, bool portable, bool decrypt)
{
    PortableOnly path(portable);
    auto in = input(kBulk);
    std::vector<uint8_t> out(kBulk);
    uint8_t key[32] = {3}, iv[16] = {4};
    uint32_t ks[AES_SCHEDULE_WORDS];
    aes_key_expand(key, ks, 256);
    for (auto _ : st) {
        if (decrypt)
            aes_cbc_decrypt(in.data(), kBulk, out.data(), ks, 256, iv);
        else
            aes_cbc_encrypt(in.data(), kBulk, out.data(), ks, 256, iv);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kBulk));
}
// The directions are measured apart because CBC encryption needs each block's result before the
// next one, while decryption can handle several blocks at once.
static void Aes256CbcEncrypt(benchmark::State &st, bool portable)
{
    aes256Cbc(st, portable, false);
}
BENCHMARK_CAPTURE(Aes256CbcEncrypt, Uplink, false);
BENCHMARK_CAPTURE(Aes256CbcEncrypt, UplinkPortable, true);
static void Aes256CbcEncrypt_OpenSsl(benchmark::State &st)
{
    opensslCipher(st, EVP_aes_256_cbc(), false);
}
BENCHMARK(Aes256CbcEncrypt_OpenSsl);
static void Aes256CbcDecrypt(benchmark::State &st, bool portable)
{
    aes256Cbc(st, portable, true);
}
BENCHMARK_CAPTURE(Aes256CbcDecrypt, Uplink, false);
BENCHMARK_CAPTURE(Aes256CbcDecrypt, UplinkPortable, true);
static void Aes256CbcDecrypt_OpenSsl(benchmark::State &st)
{
    opensslCipher(st, EVP_aes_256_cbc(), true);
}
BENCHMARK(Aes256CbcDecrypt_OpenSsl);

// The fixed private key of the signature cases on both sides. In the X25519 cases it is the other
// party's private key, from which the public key pb is derived.
static const uint8_t kSeed[32] = {0x9d, 0x61, 0xb1, 0x9d, 0xef, 0xfd, 0x5a, 0x60, 0xba, 0x84, 0x4a, 0xf4, 0x92, 0xec,
    0x2c, 0xc4, 0x44, 0x49, 0xc5, 0x69, 0x7b, 0x32, 0x69, 0x19, 0x70, 0x3b, 0xac, 0x03, 0x1c, 0xae, 0x7f, 0x60};

static void Ed25519Sign_Uplink(benchmark::State &st)
{
    auto msg = input(256);
    uint8_t pub[32], sig[64];
    // ed25519_sign() takes the public key as an argument, so deriving it here keeps that cost out
    // of the timed loop.
    ed25519_public_key(pub, kSeed);
    for (auto _ : st) {
        ed25519_sign(sig, kSeed, pub, msg.data(), 256);
        benchmark::DoNotOptimize(sig);
    }
}
BENCHMARK(Ed25519Sign_Uplink);

static void Ed25519Sign_OpenSsl(benchmark::State &st)
{
    auto msg = input(256);
    uint8_t sig[64];
    EVP_PKEY *k = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, kSeed, 32);
    for (auto _ : st) {
        EVP_MD_CTX *md = EVP_MD_CTX_new();
        // Holds the buffer's size on entry and the signature's length on return, so it is set
        // again in every round.
        size_t n = 64;
        // No digest is named because Ed25519 does its own hashing. For the same reason the message
        // goes in with a single call below rather than in pieces.
        EVP_DigestSignInit(md, nullptr, nullptr, nullptr, k);
        EVP_DigestSign(md, sig, &n, msg.data(), 256);
        EVP_MD_CTX_free(md);
        benchmark::DoNotOptimize(sig);
    }
    EVP_PKEY_free(k);
}
BENCHMARK(Ed25519Sign_OpenSsl);

static void Ed25519Verify_Uplink(benchmark::State &st)
{
    auto msg = input(256);
    uint8_t pub[32], sig[64];
    ed25519_public_key(pub, kSeed);
    // A genuine signature, so that the check runs to its end instead of stopping early at a
    // malformed value.
    ed25519_sign(sig, kSeed, pub, msg.data(), 256);
    for (auto _ : st)
        benchmark::DoNotOptimize(ed25519_verify(sig, pub, msg.data(), 256));
}
BENCHMARK(Ed25519Verify_Uplink);

static void Ed25519Verify_OpenSsl(benchmark::State &st)
{
    auto msg = input(256);
    uint8_t pub[32], sig[64];
    ed25519_public_key(pub, kSeed);
    // Both verifiers get a signature made by uplink's own signer, so they check identical bytes.
    ed25519_sign(sig, kSeed, pub, msg.data(), 256);
    EVP_PKEY *k = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, pub, 32);
    for (auto _ : st) {
        EVP_MD_CTX *md = EVP_MD_CTX_new();
        EVP_DigestVerifyInit(md, nullptr, nullptr, nullptr, k);
        benchmark::DoNotOptimize(EVP_DigestVerify(md, sig, 64, msg.data(), 256));
        EVP_MD_CTX_free(md);
    }
    EVP_PKEY_free(k);
}
BENCHMARK(Ed25519Verify_OpenSsl);

static void X25519_Uplink(benchmark::State &st)
{
    uint8_t a[32] = {7}, pb[32], out[32];
    x25519_public(pb, kSeed);
    for (auto _ : st) {
        benchmark::DoNotOptimize(x25519_shared(out, a, pb));
        // Varies the private key between rounds, wrapping from 255 to 0. X25519 ignores the lowest
        // three bits of this byte, so the effective key changes on every eighth step: 8 to 15 all
        // count as 8.
        a[0]++;
    }
}
BENCHMARK(X25519_Uplink);

static void X25519_OpenSsl(benchmark::State &st)
{
    uint8_t a[32] = {7}, pb[32], out[32];
    x25519_public(pb, kSeed);
    // Both keys are imported once, before the loop; each round pays for a new context and the
    // derivation. Unlike in X25519_Uplink, the private key stays the same.
    EVP_PKEY *ka = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, a, 32);
    EVP_PKEY *kb = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, pb, 32);
    for (auto _ : st) {
        EVP_PKEY_CTX *c = EVP_PKEY_CTX_new(ka, nullptr);
        // The derivation reads this as the size of out and overwrites it with the length of the
        // secret, so it is set in every round.
        size_t n = 32;
        EVP_PKEY_derive_init(c);
        EVP_PKEY_derive_set_peer(c, kb);
        EVP_PKEY_derive(c, out, &n);
        EVP_PKEY_CTX_free(c);
        benchmark::DoNotOptimize(out);
    }
    EVP_PKEY_free(ka);
    EVP_PKEY_free(kb);
}
BENCHMARK(X25519_OpenSsl);

BENCHMARK_MAIN();
