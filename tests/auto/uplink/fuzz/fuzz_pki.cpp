// libFuzzer target for the key-infrastructure parsers: the first byte picks the parser, the rest is
// its input. Built only with clang (-DKX_FUZZ=ON); run it by hand, e.g. fuzz_uplink_pki -max_total_time=60.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pki/bmimg.h"
#include "pki/kxpki.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t which = data[0] % 5;
    ++data;
    --size;
    switch (which) {
    case 0: {
        kxkey k;
        kxkey_init(&k);
        kxkey_parse(&k, data, size);
        kxkey_has_public(&k);
        break;
    }
    case 1: {
        kxsign *s = kxsign_new();
        if (kxsign_parse(s, data, size) > 0) {
            const uint8_t msg[1] = {0};
            kxsign_verify(s, 0, -1, nullptr, msg, 1);
        }
        kxsign_del_ref(&s);
        break;
    }
    case 2: {
        kxkeylist *l = kxkeylist_new();
        l->file = kxblob_new(data, size);
        kxkeylist_parse(l, nullptr);
        kxkeylist_del_ref(&l);
        break;
    }
    case 3: {
        kxkeyring *r = kxkeyring_new();
        kxkeyring_parse(r, data, size, nullptr);
        kxkeyring_del_ref(&r);
        break;
    }
    default: {
        bmimg_header h;
        if (bmimg_parse_header(&h, data, size) > 0)
            bmimg_check_small_sign(&h, h.small_pub);
        break;
    }
    }
    return 0;
}
