// libFuzzer target for the older mimic's relay readings: the input is a table of parameters
// ("name|value|options" lines, as tests/data/mimic/transformer.txt) that a fake window answers
// from; the first byte picks the style and whether the cache drops an answer's last entry. Every
// symbol and block cell is painted from it: each must give a whole cell, the configurable objects a
// known kind or "NOT DEFINED", and the readings of the blocks a known connection.
// Built only with clang (-DKX_FUZZ=ON).
#include "../mimictest.h"

#include "fuzzquiet.h"
#include "mimic/objectlist.h"
#include "mimic/objects.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_mimicreadings: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and never destroyed: Qt's own globals may be gone by the time exit handlers run.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    const bool ansi = data[0] & 1;
    mimictest::FakeHost host;
    host.dropLastEntry = data[0] & 2;
    host.emptyCache = data[0] & 4;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), int(size - 1));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() >= 2)
            host.set(fields.at(0), fields.at(1), fields.value(2));
        if (fields.size() == 1 && !fields.at(0).isEmpty())
            host.dropDescriptor(fields.at(0));
    }

    Objects objects;
    objects.setMainWindow(&host);
    objects.setCellSize(mimictest::W, mimictest::H, ansi);
    for (int n = 1; n <= ObjectList::Count; ++n) {
        const ObjectData &d = objects.objectList()->object(n);
        if (!d.occupied && (d.name != QLatin1String("NOT DEFINED") || !d.lines.isEmpty()))
            fail("an object of no known kind draws something");
    }
    const VectorGroup g = objects.vectorGroup();
    if ((g.hvStar && g.hvDelta) || (g.lvStar && g.lvDelta) || (g.name.isEmpty() && (g.hvStar || g.lvStar)))
        fail("a vector group with both windings on one side");
    const VtMode vt = objects.vtMode();
    if (vt.mode < 0 || vt.mode > 2)
        fail("a VT mode of no known winding");
    for (int code = 0; code <= 56; ++code) {
        if (objects.draw(code, ansi, 0, 0, text.left(20), text.right(20), code % 3, 0, 0).size()
            != QSize(mimictest::W, mimictest::H))
            fail("a symbol's pixmap is not one cell");
    }
    for (int code = Objects::MotorFirst; code <= Objects::VtMeasLast; ++code) {
        if (objects.draw(code, ansi, 0, 0, QString(), QString(), 0, 0, 0).size() != QSize(mimictest::W, mimictest::H))
            fail("a block cell's pixmap is not one cell");
    }
    return 0;
}
