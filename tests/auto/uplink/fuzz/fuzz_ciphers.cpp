// libFuzzer target comparing the two AES paths: CBC both ways, the box counter mode and GCM (fed in
// pieces, tags checked) must give the same bytes with AES-NI and PCLMULQDQ as on the portable
// path. The input is split into key, IV, additional data, a piece size and the data. Built only
// with clang (-DKX_FUZZ=ON); run it by hand, e.g. fuzz_uplink_ciphers -max_total_time=180.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "crypto/aes.h"
#include "crypto/cpu.h"
#include "crypto/gcm.h"

namespace {

struct Result
{
    std::vector<uint8_t> cbc_enc, cbc_dec, ctr, gcm, back;
    uint8_t counter[16];
    uint8_t tag[16];
    int auth;
};

Result run(bool portable, const uint8_t *key, int bits, const uint8_t *iv, size_t iv_len, const uint8_t *aad,
    size_t aad_len, size_t piece, const std::vector<uint8_t> &data)
{
    kx_cpu_hide(portable ? KX_CPU_AES : 0u);
    Result r;
    const size_t whole = data.size() / 16 * 16;
    uint32_t ks[AES_SCHEDULE_WORDS];
    aes_key_expand(key, ks, bits);
    r.cbc_enc.resize(whole);
    r.cbc_dec.resize(whole);
    aes_cbc_encrypt(data.data(), whole, r.cbc_enc.data(), ks, bits, iv);
    aes_cbc_decrypt(data.data(), whole, r.cbc_dec.data(), ks, bits, iv);
    r.ctr.resize(data.size());
    memcpy(r.counter, iv, 16);
    aes_ctr_box(data.data(), r.ctr.data(), data.size(), ks, bits, r.counter);
    gcm_context g;
    gcm_setkey(&g, key, bits);
    r.gcm.resize(data.size());
    gcm_starts(&g, GCM_ENCRYPT, iv, iv_len, aad, aad_len);
    for (size_t at = 0; at < data.size(); at += piece) {
        const size_t n = data.size() - at < piece ? data.size() - at : piece;
        gcm_update(&g, n, data.data() + at, r.gcm.data() + at);
    }
    gcm_finish(&g, r.tag, 16);
    r.back.resize(data.size());
    r.auth = gcm_auth_decrypt(&g, iv, iv_len, aad, aad_len, r.gcm.data(), r.back.data(), data.size(), r.tag, 16);
    gcm_free(&g);
    kx_cpu_hide(0);
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4 + 32 + 16)
        return 0;
    kx_cpu_hide(0);
    if (!(kx_cpu_features() & KX_CPU_AES))
        return 0; // one path only: nothing to compare
    const int bits = 128 + 64 * (data[0] % 3);
    const size_t iv_len = 1 + data[1] % 16;
    const size_t aad_len = data[2] % 40;
    const size_t piece = 1 + data[3] % 64;
    const uint8_t *key = data + 4, *iv = data + 36;
    data += 52;
    size -= 52;
    const size_t take = aad_len < size ? aad_len : size;
    const uint8_t *aad = data;
    std::vector<uint8_t> msg(data + take, data + size);
    const Result hw = run(false, key, bits, iv, iv_len, aad, take, piece, msg);
    const Result ct = run(true, key, bits, iv, iv_len, aad, take, piece, msg);
    if (hw.cbc_enc != ct.cbc_enc || hw.cbc_dec != ct.cbc_dec || hw.ctr != ct.ctr || hw.gcm != ct.gcm
        || memcmp(hw.counter, ct.counter, 16) || memcmp(hw.tag, ct.tag, 16) || hw.auth != 0 || ct.auth != 0
        || hw.back != msg || ct.back != msg)
        abort();
    return 0;
}
