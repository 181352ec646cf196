#include "paramdb/paramdatabase.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVector>

#include <chrono>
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

// A full event table (65,536 codes, the reader's cap) in a database of its own.
ParamDatabase &eventDatabase()
{
    static ParamDatabase *db = [] {
        static QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("events.txt"));
        QByteArray file = "# events\n";
        for (int i = 0; i < ParamDatabase::MaxEvents; ++i)
            file += QByteArray::number(i) + "|T\n";
        QFile out(path);
        auto *d = new ParamDatabase;
        if (!folder.isValid() || !out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            qFatal("cannot write the event table");
        out.close();
        if (d->loadEventDescriptions(path) != 0 || d->eventDescriptions().size() != ParamDatabase::MaxEvents)
            qFatal("cannot load the event table");
        return d;
    }();
    return *db;
}

// Each event text of a full table found by its code (one lookup per iteration, the codes spread over the
// table).
void BM_EventDescription(benchmark::State &state)
{
    ParamDatabase &db = eventDatabase();
    quint16 code = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.eventDescription(code));
        code = quint16(code + 7919);
    }
    lookupCounter(state);
}
BENCHMARK(BM_EventDescription)->UseRealTime();

// The older form beside it: the table searched from its start for each code (65,536 lookups in a full table
// took about 24 s); "ratio" is its time per lookup over the lookup by code.
void BM_EventDescriptionBySearch(benchmark::State &state)
{
    ParamDatabase &db = eventDatabase();
    const QVector<EventRecord> &table = db.eventDescriptions();
    const auto start = std::chrono::steady_clock::now();
    quint16 code = 0;
    for (auto _ : state) {
        int found = -1;
        for (int i = 0; i < table.size() && found < 0; ++i)
            found = table.at(i).code == code ? i : -1;
        benchmark::DoNotOptimize(found);
        code = quint16(code + 7919);
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        / double(state.iterations());
    const auto lookupStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 4096; ++i)
        benchmark::DoNotOptimize(db.eventDescription(quint16(i * 7919)));
    const double lookup = std::chrono::duration<double>(std::chrono::steady_clock::now() - lookupStart).count() / 4096;
    state.counters["ratio"] = each / lookup;
    lookupCounter(state);
}
BENCHMARK(BM_EventDescriptionBySearch)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
