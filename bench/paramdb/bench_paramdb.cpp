#include "paramdb/paramdatabase.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QVector>

#include <memory>

namespace {

ParamDatabase &loadedDatabase()
{
    static ParamDatabase *db = [] {
        auto *d = new ParamDatabase;
        d->loadTranslations(QStringLiteral(KX_BENCH_LANGUAGE));
        if (d->loadParameterFile(QStringLiteral(KX_BENCH_PARAMETERS)) != 0)
            qFatal("cannot load %s", KX_BENCH_PARAMETERS);
        return d;
    }();
    return *db;
}

// One full load of the 80,000-line file (texts already in place, as at a settings-file open).
void BM_LoadParameterFile(benchmark::State &state)
{
    auto db = std::make_unique<ParamDatabase>();
    db->loadTranslations(QStringLiteral(KX_BENCH_LANGUAGE));
    const QString path = QStringLiteral(KX_BENCH_PARAMETERS);
    for (auto _ : state) {
        if (db->loadParameterFile(path) != 0)
            state.SkipWithError("load failed");
    }
    state.counters["loads/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["lines/s"] =
        benchmark::Counter(double(state.iterations()) * 80000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadParameterFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Name lookups under the database mutex, from several threads at once.
void BM_HandleByName(benchmark::State &state)
{
    ParamDatabase &db = loadedDatabase();
    QVector<QString> names;
    for (int i = 0; i < 4096; ++i) {
        const int n = (i * 7919 + state.thread_index() * 131) % 80000;
        names.append(QStringLiteral("BENCH_PARAM_%1_%2").arg(n, 5, 10, QLatin1Char('0')).arg(n % 4 + 1));
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.handleByName(names[i]));
        i = (i + 1) & 4095;
    }
    state.counters["lookups/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HandleByName)->Threads(1)->Threads(4)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
