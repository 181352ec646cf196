// libFuzzer target for the logic.txt section functions on a package member from outside: the
// merge of a script into the file, the reader of the logic section, the matrix filter and the
// line forms the signal locator reads. The first byte picks the script (every line of an editor's
// script holds "="); the rest is the file.
// Built only with clang (-DKX_FUZZ=ON).
#include "settingsfile/logicsections.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_logicsections: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const char *const scripts[] = {"", "X=AND(A,B)\n", "X=NOT(A)\nY=OR(X,B,C)\n", "Z=NOT(Y)\nW=X(#)\n"};
    const QString script = QString::fromLatin1(scripts[data[0] % 4]);
    const QString file = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), int(size - 1));

    const QString merged = LogicSections::merged(file, script);
    if (LogicSections::merged(merged, script) != merged)
        fail("a second merge changed the file");
    // (A null text ends with no empty one in Qt's sense.)
    if (!script.isEmpty() && !LogicSections::logicScript(merged).endsWith(script))
        fail("the stored logic section does not end with the script");
    if (merged.count(LogicSections::logicMarker() + QLatin1Char('\n')) < 1)
        fail("no logic marker");
    for (const QString &line : LogicSections::lines(merged)) {
        if (line.isEmpty())
            fail("an empty line stayed");
    }

    QStringList removed;
    const QString filtered = filterLogicScript(file, {QStringLiteral("LED1")}, {QStringLiteral("DI1")}, removed);
    if (filtered.count(QLatin1Char('\n')) + removed.size() != file.count(QLatin1Char('\n')) + 1)
        fail("the filter lost or invented lines");

    // The line scan gives the lines of lines(), and withLineFeeds() those lines each with a line feed.
    const QStringList fileLines = LogicSections::lines(file);
    int scanned = 0;
    LogicSections::forEachLine(file, [&](const QString &line) {
        if (scanned >= fileLines.size() || fileLines.at(scanned) != line)
            fail("the line scan differs from lines()");
        ++scanned;
    });
    if (scanned != fileLines.size())
        fail("the line scan gave fewer lines than lines()");
    if (LogicSections::withLineFeeds(file) != (fileLines.isEmpty() ? QString() : fileLines.join(QLatin1Char('\n')) + QLatin1Char('\n')))
        fail("withLineFeeds differs from the lines of lines()");

    for (const QString &line : fileLines) {
        (void)LogicSections::outputOf(line);
        (void)LogicSections::inputsOf(line);
        (void)LogicSections::keywordOf(line);
    }
    return 0;
}
