/*
 * Times how fast DatabaseClient loads and saves a values cache of 80,000 lines, next to a bare
 * line-by-line read of the same values.txt. One shared PageHost supplies the parameters that the
 * load looks names up in. Load and save find their files through the global work directory, so the
 * host, which sets it, has to exist before the first load, and the save benchmark moves that
 * directory for its loop and puts it back afterwards.
 */
#include "pages/databaseclient.h"
#include "pages/pagehost.h"
#include "paramdb/guidescription.h"
#include "paramdb/paramdatabase.h"
#include "base/appglobals.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

namespace {

// Only db is filled; description stays as constructed, and the other overrides return fixed or
// empty results, return null or do nothing. Code that asks this host for events, a graph or a
// database client gets null.
class Host : public PageHost
{
public:
    Host()
    {
        // A non-zero result ends the program through qFatal, so no benchmark goes on without the
        // parameters.
        if (db.loadParameterFile(QStringLiteral(KX_BENCH_VALUES_DIR "/parameters.txt")) != 0)
            qFatal("cannot load the parameters");
        setWorkDirectory(QStringLiteral(KX_BENCH_VALUES_DIR));
    }
    ParamDatabase &paramDatabase() override { return db; }
    bool isLiveEdit() const override { return false; }
    bool isFileOpen() const override { return true; }
    bool isOnline() const override { return false; }
    DatabaseClient *databaseClient() const override { return nullptr; }
    PageEvents *pageEvents() override { return nullptr; }
    int showUacSetting() const override { return 0; }
    bool allowScrollSetting() const override { return false; }
    bool systemColorsSetting() const override { return false; }
    void updateView() override { }
    QString readLogicFile() override { return {}; }
    bool readLogicText(QString *text) override
    {
        // An empty text reported as a successful read: the caller's earlier content is cleared,
        // not left standing.
        text->clear();
        return true;
    }
    QString readDrecConfig() override { return {}; }
    bool saveLogicFile(const QString &) override { return false; }
    bool writeDrecConfig(const QString &) override { return false; }
    void logicModified() override { }
    GuiDescription &guiDescriptionReader() override { return description; }
    QString dateFormat() const override { return {}; }
    void registerViewWidget(QWidget *) override { }
    QString activeViewPath() const override { return {}; }
    void setActiveViewPath(const QString &) override { }
    QList<QTreeWidgetItem *> eventSequenceNumbers(int) override { return {}; }
    PageGraph *createGraph(QWidget *, std::shared_ptr<GraphStruct>) override { return nullptr; }
    void drModified() override { }
    QList<QString> getFreshData(const QList<db_param_handle_t> &) override { return {}; }
    void showErrorMessage(const QString &, MessageKind) override { }
    void setStatusText(const QString &) override { }
    void emitSaved() override { }
    void updateTrans() override { }
    QString currentViewPath() const override { return {}; }
    void setCurrentViewPath(const QString &) override { }
    void createViewWidget(std::shared_ptr<ItemStruct>, QWidget *) override { }
    void addPrintItem(const QString &, const QString &) override { }
    void registerViewList(QStackedWidget *) override { }
    void switchStackPage(const QString &, int, bool) override { }
    void stepLoadProgress(int, int) override { }
    QColor textShadowColor() const override { return {}; }
    ParamDatabase db;
    GuiDescription description;
};

Host &host()
{
    // Built on the first call and never deleted, so it outlives every cache that was given its
    // address.
    static Host *h = new Host;
    return *h;
}

// The cache's load: name lookups, the handle order check and the unescaping of every value.
void BM_LoadValuesFile(benchmark::State &state)
{
    DatabaseClient cache(&host(), nullptr);
    for (auto _ : state) {
        if (!cache.loadValuesFile())
            state.SkipWithError("load failed");
    }
    // Checked once after all rounds: repeated loads into the same cache must leave 80,000 entries,
    // not add up.
    if (cache.count() != 80000)
        state.SkipWithError("not every line was accepted");
    // kIsRate divides the total by the measured time: 10 rounds are 800,000 lines, which over 2
    // seconds show as 400,000 lines/s.
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * 80000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadValuesFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same file read line by line into texts, nothing else.
void BM_PlainLineRead(benchmark::State &state)
{
    host();
    for (auto _ : state) {
        QFile file(QStringLiteral(KX_BENCH_VALUES_DIR "/values.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            state.SkipWithError("cannot open values.txt");
        int lines = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromLatin1(file.readLine());
            benchmark::DoNotOptimize(line);
            ++lines;
        }
        if (lines != 80000)
            state.SkipWithError("unexpected line count");
    }
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * 80000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLineRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saving the loaded cache back.
void BM_SaveValuesFile(benchmark::State &state)
{
    DatabaseClient cache(&host(), nullptr);
    cache.loadValuesFile();
    // Moved only after the load, which needs the values directory; the saves then go to a folder
    // of their own and leave the values.txt the other benchmarks read untouched.
    setWorkDirectory(QStringLiteral(KX_BENCH_VALUES_DIR "/save"));
    QDir().mkpath(workDirectory());
    for (auto _ : state) {
        if (!cache.saveValuesFile())
            state.SkipWithError("save failed");
    }
    // The library may call this function several times while it settles the iteration count, and
    // each call loads again, so the directory must point back at the values.
    setWorkDirectory(QStringLiteral(KX_BENCH_VALUES_DIR));
}
BENCHMARK(BM_SaveValuesFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
