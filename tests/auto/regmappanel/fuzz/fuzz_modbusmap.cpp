// libFuzzer target for the default register map (modbusmap.txt) as the register-map dialog reads it,
// and for what the user does with the map it builds. Built only with clang (-DKX_FUZZ=ON); seeds in
// tests/data/regmap.
#include "regmapfuzz.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    regmapfuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static regmapfuzz::Fixture fixture(QStringLiteral("modbusmap.txt"));
    fixture.dialog.clear();
    fixture.dialog.setDefMapFile(fixture.input.write(data, size));
    fixture.useLoadedMap();
    return 0;
}
