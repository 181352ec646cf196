// libFuzzer target for the clearing of the output matrix in logic.txt. The input is the member's
// text. The result must keep the lines it keeps in their order, hold no connection inside a matrix
// section, report a change exactly when it dropped a line, and stay the same when cleared again.
// Built only with clang (-DKX_FUZZ=ON).
#include "settingsfile/matrixsection.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_matrixsection: %s\n", what);
    std::abort();
}

QStringList linesOf(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    bool changed = false;
    const QString cleared = MatrixSection::withoutConnections(text, &changed);
    if (!cleared.isEmpty() && !cleared.endsWith(QLatin1Char('\n')))
        fail("the last line has no line end");

    const QStringList before = linesOf(text);
    const QStringList after = linesOf(cleared);
    // The kept lines are the input's, in order.
    int at = 0;
    for (const QString &line : after) {
        while (at < before.size() && before.at(at) != line)
            ++at;
        if (at == before.size())
            fail("a line that was not in the text");
        ++at;
    }
    if (changed != (after.size() < before.size()))
        fail("the change is reported wrongly");

    bool inMatrix = false;
    for (const QString &line : after) {
        if (line.startsWith(QLatin1Char('#')))
            inMatrix = line.startsWith(QLatin1String(MatrixSection::Header));
        else if (inMatrix)
            fail("a connection is left in a matrix section");
    }

    bool again = true;
    if (MatrixSection::withoutConnections(cleared, &again) != cleared || again)
        fail("clearing again changes the text");
    return 0;
}
