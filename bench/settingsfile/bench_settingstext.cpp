// Export and import of the settings text for an 80,000-parameter value cache, next to writing and
// reading the same bytes with one QFile call.

#include "benchmain.h"
#include "pagestest.h"
#include "settingsfile/exportsettings.h"
#include "base/appglobals.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct Setup
{
    Setup()
    {
        if (!folder.isValid() || host.db->loadParameterFile(QStringLiteral(KX_BENCH_VALUES_DIR "/parameters.txt")) != 0)
            qFatal("cannot load the parameters");
        setWorkDirectory(QStringLiteral(KX_BENCH_VALUES_DIR));
        if (!host.loadValues() || host.cache->count() != 80000)
            qFatal("cannot load the values");
        // A logic of 500 gates with its details, as a large diagram has.
        for (int i = 1; i <= 500; ++i) {
            logic += QStringLiteral("LOGIC_WIRE_%1=AND(DIGI_DI%1,DIGI_DI%2)\n").arg(i).arg(i + 1);
            details += QStringLiteral("%1@%2\n").arg(i * 96).arg(i * 48);
        }
        logic.prepend(QStringLiteral("#Logic script:\n"));
        details += QStringLiteral("#Notes\n10@20@\"note\"\n");
        file = folder.filePath(QStringLiteral("settings.txt"));
        copy = folder.filePath(QStringLiteral("copy.txt"));
        if (!tool.exportSettings(file, logic, details))
            qFatal("cannot export");
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            qFatal("cannot read the export");
        bytes = in.readAll();
    }

    QTemporaryDir folder;
    pagestest::FakeHost host;
    ExportSettings tool {host.db.get(), host.cache.get()};
    QString logic;
    QString details;
    QString file;
    QString copy;
    QByteArray bytes;
};

Setup &setup()
{
    static Setup *s = new Setup;
    return *s;
}

void BM_ExportSettings(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        if (!s.tool.exportSettings(s.file, s.logic, s.details))
            state.SkipWithError("export failed");
    }
    state.counters["bytes"] = double(s.bytes.size());
}
BENCHMARK(BM_ExportSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline of the export: the same bytes written with one call.
void BM_WriteSameBytes(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        QFile out(s.copy);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(s.bytes) != s.bytes.size())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportSettings(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        if (!s.tool.importSettings(s.file) || s.tool.skippedRows() != 0)
            state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline of the import: the same bytes read with one call.
void BM_ReadSameBytes(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        QFile in(s.file);
        if (!in.open(QIODevice::ReadOnly))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(in.readAll());
    }
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return kxbench::main<QCoreApplication>(argc, argv);
}
