#include "paramdb/paramdatabase.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QString>
#include <QThreadPool>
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

// The same 80,000 names in a plain QHash, without any lock: the limit of a name lookup.
const QHash<QString, db_param_handle_t> &plainNameTable()
{
    static const QHash<QString, db_param_handle_t> *table = [] {
        auto *t = new QHash<QString, db_param_handle_t>;
        ParamDatabase &db = loadedDatabase();
        for (db_param_handle_t h = 0; h <= db.highestHandle(); ++h) {
            const db_param_desc_t *d = nullptr;
            if (db.descriptor(h, d) == 0 && d && d->name[0])
                t->insert(QString::fromUtf8(d->name), d->handle);
        }
        return t;
    }();
    return *table;
}

// 4,096 names per thread, spread over the table, each thread its own set.
QVector<QString> lookupNames(int thread)
{
    QVector<QString> names;
    for (int i = 0; i < 4096; ++i) {
        const int n = (i * 7919 + thread * 131) % 80000;
        names.append(QStringLiteral("BENCH_PARAM_%1_%2").arg(n, 5, 10, QLatin1Char('0')).arg(n % 4 + 1));
    }
    return names;
}

void lookupCounter(benchmark::State &state)
{
    state.counters["lookups/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The baseline of loadParameterFile: the same file read line by line into the same buffer, nothing parsed.
void BM_ReadLinesBaseline(benchmark::State &state)
{
    char buffer[ParamDatabase::LineBufferSize];
    const QString path = QStringLiteral(KX_BENCH_PARAMETERS);
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            state.SkipWithError("cannot open");
            return;
        }
        qint64 lines = 0;
        while (file.readLine(buffer, sizeof buffer) > 0)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines/s"] =
        benchmark::Counter(double(state.iterations()) * 80001.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadLinesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The same load with one pool thread beside the calling one: how far the load leans on the cores.
void BM_LoadParameterFileOnePoolThread(benchmark::State &state)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    BM_LoadParameterFile(state);
    pool->setMaxThreadCount(threads);
}
BENCHMARK(BM_LoadParameterFileOnePoolThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline of the name lookups: the same names in a plain QHash without a lock.
void BM_PlainHashLookup(benchmark::State &state)
{
    const QHash<QString, db_param_handle_t> &table = plainNameTable();
    const QVector<QString> names = lookupNames(state.thread_index());
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.value(names[i], 0));
        i = (i + 1) & 4095;
    }
    lookupCounter(state);
}
BENCHMARK(BM_PlainHashLookup)->Threads(1)->Threads(4)->UseRealTime();

// Name lookups, from several threads at once.
void BM_HandleByName(benchmark::State &state)
{
    ParamDatabase &db = loadedDatabase();
    const QVector<QString> names = lookupNames(state.thread_index());
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.handleByName(names[i]));
        i = (i + 1) & 4095;
    }
    lookupCounter(state);
}
BENCHMARK(BM_HandleByName)->Threads(1)->Threads(4)->UseRealTime();

// The name lookup that hands out the descriptor (the pages' way in), from several threads.
void BM_DescriptorByName(benchmark::State &state)
{
    ParamDatabase &db = loadedDatabase();
    const QVector<QString> names = lookupNames(state.thread_index());
    QVector<QByteArray> utf8;
    for (const QString &n : names)
        utf8.append(n.toUtf8());
    int i = 0;
    for (auto _ : state) {
        const db_param_desc_t *d = nullptr;
        benchmark::DoNotOptimize(db.descriptorByName(utf8[i].constData(), d));
        i = (i + 1) & 4095;
    }
    lookupCounter(state);
}
BENCHMARK(BM_DescriptorByName)->Threads(1)->Threads(4)->UseRealTime();

// The baseline of the handle lookups: the same handles through a plain unlocked QHash.
void BM_PlainHashByHandle(benchmark::State &state)
{
    static const QHash<db_param_handle_t, const db_param_desc_t *> *table = [] {
        auto *t = new QHash<db_param_handle_t, const db_param_desc_t *>;
        ParamDatabase &db = loadedDatabase();
        for (db_param_handle_t h = 0; h <= db.highestHandle(); ++h) {
            const db_param_desc_t *d = nullptr;
            if (db.descriptor(h, d) == 0)
                t->insert(h, d);
        }
        return t;
    }();
    db_param_handle_t h = db_param_handle_t(state.thread_index()) * 131;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table->value(h % 80000));
        h += 7919;
    }
    lookupCounter(state);
}
BENCHMARK(BM_PlainHashByHandle)->Threads(1)->Threads(4)->UseRealTime();

// Handle to descriptor, from several threads at once.
void BM_DescriptorByHandle(benchmark::State &state)
{
    ParamDatabase &db = loadedDatabase();
    db_param_handle_t h = db_param_handle_t(state.thread_index()) * 131;
    for (auto _ : state) {
        const db_param_desc_t *d = nullptr;
        benchmark::DoNotOptimize(db.descriptor(h % 80000, d));
        h += 7919;
    }
    lookupCounter(state);
}
BENCHMARK(BM_DescriptorByHandle)->Threads(1)->Threads(4)->UseRealTime();

// Formatting raw values as the worker does for every value it reads, from several threads.
void BM_FormatRawValue(benchmark::State &state)
{
    ParamDatabase &db = loadedDatabase();
    db_param_handle_t h = db_param_handle_t(state.thread_index()) * 131 + 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.formatRawValue(h % 80000, 0x41424344u));
        h += 7919;
    }
    state.counters["values/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormatRawValue)->Threads(1)->Threads(4)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
