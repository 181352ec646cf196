// The portable AES and GHASH never branch on, and never index memory by, key or data bytes. The
// test runs itself again under valgrind's memcheck with the secrets marked undefined: memcheck
// then reports every branch and every address computed from them. A table look-up by a key byte
// is run the same way first, to show that such a use is caught.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <valgrind/memcheck.h>

#include "crypto/aes.h"
#include "crypto/cpu.h"
#include "crypto/gcm.h"

#if defined(__SANITIZE_ADDRESS__)
#define KX_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KX_UNDER_SANITIZER 1
#endif
#endif

namespace {

const char *const kChildMode = "KX_CONSTTIME_CHILD";

volatile uint8_t sink;

// What the child runs: every AES and GCM entry point on a secret key and secret data. Counters,
// nonces and IVs are public (a box stores its nonce in the clear).
void runPrimitives(const std::string &mode)
{
    uint8_t key[32], data[200], out[200], iv[48], tag[16];
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<uint8_t>(i * 7 + 1);
    for (int i = 0; i < 200; ++i)
        data[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 48; ++i)
        iv[i] = static_cast<uint8_t>(i * 3);
    VALGRIND_MAKE_MEM_UNDEFINED(key, sizeof key);
    VALGRIND_MAKE_MEM_UNDEFINED(data, sizeof data);
    if (mode == "table") {
        static const uint8_t table[256] = {1, 2, 3};
        sink = table[key[3]];
        return;
    }
    kx_cpu_hide(mode == "portable" ? KX_CPU_AES : 0u);
    for (int bits : {128, 192, 256}) {
        uint32_t ks[AES_SCHEDULE_WORDS];
        uint8_t ctr[16];
        memcpy(ctr, iv, 16);
        aes_key_expand(key, ks, bits);
        aes_encrypt_block(data, out, ks, bits);
        aes_decrypt_block(data, out, ks, bits);
        aes_cbc_encrypt(data, 192, out, ks, bits, iv);
        aes_cbc_decrypt(data, 192, out, ks, bits, iv);
        aes_ctr_box(data, out, 200, ks, bits, ctr);
        gcm_context g;
        gcm_setkey(&g, key, bits);
        gcm_crypt_and_tag(&g, GCM_ENCRYPT, iv, 12, data, 20, data, out, 200, tag, 16);
        gcm_crypt_and_tag(&g, GCM_DECRYPT, iv, 33, data, 37, data, out, 150, tag, 16);
        gcm_free(&g);
    }
    kx_cpu_hide(0);
    // the results stay secret until here, where the test takes them as public
    VALGRIND_MAKE_MEM_DEFINED(out, sizeof out);
    VALGRIND_MAKE_MEM_DEFINED(tag, sizeof tag);
    sink = static_cast<uint8_t>(out[0] ^ tag[0]);
}

// Exit status of this test run as the child under memcheck (9: memcheck found a use of a secret).
int underMemcheck(const char *valgrind, const std::string &mode)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1;
    self[n] = 0;
    pid_t pid = fork();
    if (pid == 0) {
        setenv(kChildMode, mode.c_str(), 1);
        if (mode == "table") // its report is expected: keep it out of the log
            freopen("/dev/null", "w", stderr);
        execl(valgrind, valgrind, "-q", "--error-exitcode=9", self,
            "--gtest_filter=ConstantTime.SecretsNeverSteerBranchesOrAddresses", static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ConstantTime, SecretsNeverSteerBranchesOrAddresses)
{
    if (const char *mode = getenv(kChildMode)) {
        runPrimitives(mode);
        return;
    }
#ifdef KX_UNDER_SANITIZER
    GTEST_SKIP() << "memcheck cannot run a sanitized build";
#endif
    const char *valgrind = "/usr/bin/valgrind";
    if (access(valgrind, X_OK) != 0)
        GTEST_SKIP() << "valgrind is not installed";
    EXPECT_EQ(underMemcheck(valgrind, "table"), 9) << "memcheck sees a look-up by a secret byte";
    EXPECT_EQ(underMemcheck(valgrind, "portable"), 0);
    kx_cpu_hide(0);
    if (kx_cpu_features() & KX_CPU_AES) {
        EXPECT_EQ(underMemcheck(valgrind, "hardware"), 0);
    }
}
