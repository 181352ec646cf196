// libFuzzer target for the root certificate given with --ca-file: the file's bytes (at most 1 MiB, as
// main() reads them) loaded into the TLS context as every connection loads them, PEM or DER. A context
// that took a certificate verifies its peers. Seeds: tests/data/fuzz/devicelink/cafile (generate.py).
#include "devicelink/kxtls.h"

#include <openssl/ssl.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return kxtls_init() == 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // main() reads at most 1 MiB of the file.
    if (size > (1u << 20))
        return 0;
    kxtls_ctx ctx;
    kxtls_ctx_clear(&ctx);
    if (kxtls_ctx_init(&ctx) != 0)
        std::abort();
    if (kxtls_ctx_load_ca(&ctx, data, int(size), 0) == 0) {
        if (SSL_CTX_get_verify_mode(ctx.ctx) != SSL_VERIFY_PEER)
            std::abort();
        kxtls_ctx_use_tls13(&ctx);
        kxtls_ctx_finish(&ctx);
    }
    kxtls_ctx_free(&ctx);
    return 0;
}
