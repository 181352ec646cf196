// libFuzzer target for what the settings-file generator reads of a firmware package by name: the
// meta.txt text and the package's file name. Built only with clang (-DKX_FUZZ=ON).
#include "settingsfile/kxsgenerator.h"

#include "base/appglobals.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_firmwaremeta: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    KxsGenerator::mkmenuVersion(text);
    const QString name = KxsGenerator::firmwareName(text);
    if (name.size() > text.size())
        fail("the firmware name is longer than the path");

    QStringList types = text.split(QLatin1Char('\n'));
    const QStringList shown = KxsGenerator::displayNames(&types, EditionLumo);
    if (shown.size() != types.size())
        fail("the shown names and the device types differ in number");
    for (const QString &type : types) {
        if (type.startsWith(QLatin1String("K557")))
            fail("a K557 type is offered");
    }
    return 0;
}
