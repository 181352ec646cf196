// libFuzzer target for the zip reader: the input is an archive image; every member that reads is
// fetched, some handed over, then all is released. Built only with clang (-DKX_FUZZ=ON); run it
// by hand, e.g. fuzz_uplink_zip -max_total_time=60 corpus/.
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {
#include "zip/kxzip.h"
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    // An exact-size heap copy, so that any read past the image is caught.
    uint8_t *img = static_cast<uint8_t *>(malloc(size ? size : 1));
    if (!img)
        return 0;
    if (size)
        memcpy(img, data, size);
    zip_archive a;
    zip_init(&a);
    a.image = img;
    a.image_capacity = static_cast<uint32_t>(size);
    // Members claiming more are refused by the reader before anything is allocated for them.
    zip_set_member_limit(&a, 16u << 20);
    zip_read(&a, nullptr);
    int i = 0;
    for (zip_entry *e = a.first; e && i < 64; e = e->next, ++i) {
        uint8_t *d = nullptr;
        uint32_t n = 0;
        if (i % 3 == 2) {
            if (zip_get_contents(&a, e, ZIP_GET_TAKE, &d, &n) == 0)
                free(d);
        } else if (zip_get_contents(&a, e, 0, &d, &n) == 0 && d && n) {
            volatile uint8_t sink = d[n - 1];
            (void)sink;
        }
        zip_find_file(&a, e->name, nullptr);
        if (i % 2)
            zip_unload_file(&a, e);
    }
    zip_free(&a);
    free(img);
    return 0;
}
