// libFuzzer target for the reader of the relay's comma-separated text recordings. Seeds: the
// .txt files of tests/data/records. Built only with clang (-DKX_FUZZ=ON).
#include "cfgproperties.h"
#include "fuzzrecordfiles.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString txt = fuzzFolder() + QStringLiteral("/r.txt");
    writeFuzzFile(txt, reinterpret_cast<const char *>(data), qint64(size));
    CFGProperties model;
    model.path = txt;
    model.fallbackEncoding = fuzzEncoding(size);
    model.init();
    if (model.loaded) {
        model.maxValue();
        model.minValue();
        for (int n = 1; n <= model.analogCount; ++n)
            model.analogChannel(n)->valueAt(250.0);
    }
    return 0;
}
