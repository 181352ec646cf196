// libFuzzer target for the older register list (mb.cfg) as the register-map dialog imports it over
// the sample default map, and for what the user does with the map it builds. Built only with clang
// (-DKX_FUZZ=ON); seeds in tests/data/regmap.
#include "regmapfuzz.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    regmapfuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static regmapfuzz::Fixture fixture(QStringLiteral("mb.cfg"));
    // The import saves mbd.cfg beside it, which the next run must not find.
    QFile::remove(fixture.input.path(QStringLiteral("mbd.cfg")));
    fixture.loadDefaultMap();
    fixture.input.write(data, size);
    fixture.dialog.setConfMapDirectory(fixture.input.folder());
    fixture.dialog.parseOldConfMap();
    fixture.useLoadedMap();
    return 0;
}
