// libFuzzer target for box reading. The input is a box file; its envelope hash is recomputed
// first, so that the section, signature, cipher and zip checks behind it are reached. The first
// byte picks the reader's policy, whether a box key is set, how members are opened and whether the
// ciphers run on the processor's AES instructions or on the portable path. Built only
// with clang (-DKX_FUZZ=ON); run it by hand, e.g. fuzz_uplink_box -max_total_time=180.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "box/kxbox.h"
#include "common/kxutil.h"
#include "crypto/blake3hash.h"
#include "crypto/cpu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    // bit 5: refresh a payload hash found among plain sections, to reach the zip behind it
    if ((mode & 32) && bytes.size() > 88) {
        size_t at = 88;
        while (at + 8 <= bytes.size()) {
            const uint32_t len = kx_get_be32(bytes.data() + at);
            if (len < 8 || len > bytes.size() - at)
                break;
            if (bytes[at + 4] == KXBOX_SECTION_HASH && len == 40) {
                blake3_hash(bytes.data() + at + 40, bytes.size() - at - 40, bytes.data() + at + 8, 32);
                break;
            }
            at += len;
        }
    }
    if (bytes.size() >= 32)
        blake3_hash(bytes.data() + 32, bytes.size() - 32, bytes.data(), 32);
    static const uint32_t policies[4]
        = {KXBOX_POLICY_NO_SECURITY, KXBOX_POLICY_DEFAULT, KXBOX_FLAG_SKIPPABLE_BRAND, KXBOX_POLICY_FIRMWARE};
    kx_cpu_hide((mode & 64) ? KX_CPU_AES : 0u);
    kxbox box;
    kxbox_init(&box);
    kxbox_set_policy(&box, policies[mode & 3]);
    // As the firmware update reads a box: members above a limit are refused unopened.
    zip_set_member_limit(&box.archive, 16u << 20);
    uplink_add_brand_keys(&box);
    if (mode & 4) {
        uint8_t key[32];
        memset(key, 0x5A, sizeof(key));
        kxbox_set_enc_key(&box, key, sizeof(key));
    }
    if (kxbox_read(&box, bytes.data(), bytes.size(), nullptr) == 0) {
        for (int i = 0;; ++i) {
            zip_entry *e = nullptr;
            if (zip_get_file(&box.archive, i, &e) != 0 || !e)
                break;
            uint8_t *out = nullptr;
            uint32_t n = 0;
            uint32_t flags = (mode & 8) ? KXBOX_FILE_OBFUSCATE | ((mode & 16) ? KXBOX_FILE_BZIP2 : 0) : 0;
            if (kxbox_get_contents(&box, e, flags | KXBOX_FILE_TAKE, &out, &n) == 0)
                free(out);
            kxbox_get_contents(&box, e, flags, &out, &n);
        }
        const kxbox_tts *t = nullptr;
        kxbox_get_tts(&box, 0, &t);
        kxbox_verify(&box, nullptr);
    }
    kxbox_free(&box);
    return 0;
}
