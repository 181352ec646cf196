// libFuzzer target for the package comparison's readers of "parameters.txt", "values.txt" and
// "English.lan", which come with whatever package the user opens. The input holds the six files
// of two packages, separated by lines "%%". Whatever they hold: a package compared with itself
// gives no rows, and the export names every row. The first file of each package is also compared
// as a "logic.txt": a text compared with itself names no section, and the summary stays short.
// Built only with clang
// (-DKX_FUZZ=ON).
#include "fuzzquiet.h"

#include "settingsfile/packagecomparison.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_packagecomparison: %s\n", what);
    std::abort();
}

PackageComparison::Package read(const QList<QByteArray> &parts, int first)
{
    PackageComparison::Package package;
    PackageComparison::readDefinitions(parts.value(first), &package);
    PackageComparison::readValues(parts.value(first + 1), &package);
    PackageComparison::readTexts(parts.value(first + 2), &package);
    return package;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzQuietMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QByteArray> parts;
    QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const QByteArray separator("\n%%\n");
    for (int at = input.indexOf(separator); at >= 0 && parts.size() < 5; at = input.indexOf(separator)) {
        parts.append(input.left(at));
        input.remove(0, at + separator.size());
    }
    parts.append(input);

    const PackageComparison::Package a = read(parts, 0);
    const PackageComparison::Package b = read(parts, 3);
    if (a.names.size() != a.values.size() || a.names.size() != a.definitionOfLine.size())
        fail("the value lists are out of step");
    for (int line = 0; line < a.names.size(); ++line)
        PackageComparison::normalisedValue(a, line);

    if (!PackageComparison::compareParameters(a, a).isEmpty())
        fail("a package differs from itself");
    const QVector<PackageComparison::Row> rows = PackageComparison::compareParameters(a, b);
    if (rows.size() > a.names.size() + b.names.size())
        fail("more rows than parameters");
    const QString text = PackageComparison::exportText(QStringLiteral("1"), QStringLiteral("2"), rows, QString());
    for (const PackageComparison::Row &row : rows) {
        if (!text.contains(row.label + QLatin1Char('\t') + row.first + QLatin1Char('\t') + row.second))
            fail("the export lacks a row");
    }

    const QString same = PackageComparison::logicDifferenceText(parts.value(0), parts.value(0));
    if (same.contains(QLatin1String("\n- ")))
        fail("a logic text differs from itself");
    const QString logic = PackageComparison::logicDifferenceText(parts.value(0), parts.value(3));
    // Each named line is cut to 80 characters, and lines and sections are counted beyond a few.
    const int longest = (PackageComparison::NamedSections + 2) * (PackageComparison::NamedLines * 2 + 2) * 100;
    if (logic.size() > longest)
        fail("the logic summary is too long");
    return 0;
}
