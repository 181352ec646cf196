// Comparing two 80,000-parameter settings packages: the readers and the comparison on the unpacked
// members, with the second package's values in the same order and in another one, next to reading
// both values.txt files plainly; and the dialog's whole open of both packages (unpack and compare).
#include "benchmain.h"
#include "settingsfile/comparedialog.h"
#include "settingsfile/packagecomparison.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString Folder = QStringLiteral(KX_BENCH_COMPARE_DIR);

int compareFolders(const QString &first, const QString &second)
{
    const QVector<PackageComparison::Row> rows = PackageComparison::compareParameters(
        PackageComparison::readFolder(first), PackageComparison::readFolder(second));
    return rows.size() + PackageComparison::fileDifferences(first, second).size();
}

void BM_CompareSameOrder(benchmark::State &state)
{
    int found = 0;
    for (auto _ : state)
        found = compareFolders(Folder + QStringLiteral("/first"), Folder + QStringLiteral("/second"));
    state.counters["differences"] = found;
}
BENCHMARK(BM_CompareSameOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompareShuffled(benchmark::State &state)
{
    const int expected = compareFolders(Folder + QStringLiteral("/first"), Folder + QStringLiteral("/second"));
    int found = 0;
    for (auto _ : state)
        found = compareFolders(Folder + QStringLiteral("/first"), Folder + QStringLiteral("/shuffled"));
    // The order of the lines changes nothing of the result.
    if (found != expected)
        state.SkipWithError("another order gave other differences");
    state.counters["differences"] = found;
}
BENCHMARK(BM_CompareShuffled)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: both values.txt read line by line into names and values, nothing compared.
void BM_ReadValuesPlain(benchmark::State &state)
{
    for (auto _ : state) {
        for (const char *sub : {"/first/values.txt", "/second/values.txt"}) {
            QFile file(Folder + QLatin1String(sub));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                state.SkipWithError("values.txt missing");
                return;
            }
            QStringList names;
            QStringList values;
            while (!file.atEnd()) {
                const QString line = QString::fromLatin1(file.readLine()).chopped(1);
                const int blank = line.indexOf(QLatin1Char(' '));
                names.append(line.left(blank));
                values.append(line.mid(blank + 1));
            }
            benchmark::DoNotOptimize(values.size());
        }
    }
}
BENCHMARK(BM_ReadValuesPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the user waits for: both packages unpacked with their checks, then compared.
void BM_DialogOpenBoth(benchmark::State &state)
{
    QTemporaryDir temporary;
    CompareDialog dialog;
    dialog.setFolders(temporary.path(), temporary.path());
    for (auto _ : state) {
        if (!dialog.openPackage(0, Folder + QStringLiteral("/first.kxs"))
            || !dialog.openPackage(1, Folder + QStringLiteral("/second.kxs")))
            state.SkipWithError("open failed");
    }
    state.counters["rows"] = dialog.shownRows().size();
}
BENCHMARK(BM_DialogOpenBoth)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        kxbench::useOffscreen();
    QApplication app(argc, argv);
    return kxbench::run(argc, argv);
}
