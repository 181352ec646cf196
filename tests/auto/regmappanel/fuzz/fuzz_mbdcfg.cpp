// libFuzzer target for the register-map configuration (mbd.cfg) as the register-map dialog opens it
// over the sample default map, and for what the user does with the map it builds. Built only with
// clang (-DKX_FUZZ=ON); seeds in tests/data/regmap.
#include "regmapfuzz.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    regmapfuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static regmapfuzz::Fixture fixture(QStringLiteral("input.cfg"));
    static bool loaded = false;
    if (!loaded) {
        fixture.loadDefaultMap();
        loaded = true;
    }
    // A file that does not load leaves the map as it was; every file that loads replaces all of it.
    fixture.dialog.openConfigFile(fixture.input.write(data, size));
    fixture.useLoadedMap();
    return 0;
}
