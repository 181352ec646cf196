// The newer graph's update from the value cache on a graph of 17 polylines of 500 points, with
// equal values (nothing may change) and with changed values (every path is set again), each followed
// by one repaint of the view; beside it, plain QPainter drawing of the same polylines into a
// 700 x 350 image, the least a repaint can cost.

#include "benchmain.h"
#include "graphs/graphnew.h"
#include "graphs/graphview.h"
#include "pages/databaseclient.h"
#include "pages/pagehost.h"
#include "paramdb/graphstruct.h"
#include "paramdb/guidescription.h"
#include "paramdb/paramdatabase.h"
#include "base/appglobals.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsPathItem>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace {

// Measures one shared graph in three states: its cached values unchanged, changed, and not updated
// at all. Host supplies parameters and values from a folder, description() picks 17 x 500 points
// among them by name, and graph() shows the widget once for every benchmark here. shiftYValues
// writes to the cache that updateGraph(false) draws from, so its changes outlast the benchmark
// that made them.
constexpr int polylines = 17;
constexpr int points = 500;

// Stands in for the main window with real parameters and cached values; nearly everything else
// gets an empty or false answer. Code that came to rely on a stub, such as getFreshData, would
// receive an empty list and no error.
class Host : public PageHost
{
public:
    Host()
        : cache(this, nullptr)
    {
        // The two loaders report success differently: 0 here, true from loadValuesFile. The work
        // directory is set in between because loadValuesFile is given no path.
        if (db.loadParameterFile(QStringLiteral(KX_BENCH_GRAPH_DIR "/parameters.txt")) != 0)
            qFatal("cannot load the parameters");
        setWorkDirectory(QStringLiteral(KX_BENCH_GRAPH_DIR));
        if (!cache.loadValuesFile())
            qFatal("cannot load the values");
    }
    ParamDatabase &paramDatabase() override { return db; }
    bool isLiveEdit() const override { return false; }
    bool isFileOpen() const override { return true; }
    bool isOnline() const override { return false; }
    // The method is const but must hand out a writable cache. The cast is legal because host()
    // creates the object as non-const.
    DatabaseClient *databaseClient() const override { return const_cast<DatabaseClient *>(&cache); }
    PageEvents *pageEvents() override { return nullptr; }
    int showUacSetting() const override { return 0; }
    bool allowScrollSetting() const override { return false; }
    bool systemColorsSetting() const override { return false; }
    void updateView() override { }
    QString readLogicFile() override { return {}; }
    bool readLogicText(QString *text) override
    {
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
    // Members are built in this order, so db exists before cache receives the pointer to this
    // host.
    ParamDatabase db;
    GuiDescription description;
    DatabaseClient cache;
};

Host &host()
{
    // Built on the first call and never deleted, so no destructor of it runs at program exit.
    static Host *h = new Host;
    return *h;
}

std::shared_ptr<GraphStruct> description()
{
    auto d = std::make_shared<GraphStruct>();
    d->graphKind = 2;
    for (int line = 1; line <= polylines; ++line) {
        PolylineRecord p;
        for (int k = 0; k < points; ++k) {
            p.x << QStringLiteral("PL%1_X%2").arg(line, 2, 10, QLatin1Char('0')).arg(k, 3, 10, QLatin1Char('0'));
            p.y << QStringLiteral("PL%1_Y%2").arg(line, 2, 10, QLatin1Char('0')).arg(k, 3, 10, QLatin1Char('0'));
        }
        p.name = int(host().db.handleByName(p.y.first()));
        d->polylines << p;
    }
    return d;
}

// The graph shown, drawn once, its first paint done.
GraphNew &graph()
{
    // The lambda runs once, on the first call. Benchmarks call graph() ahead of their timed loop,
    // so this set-up is in no result. A missing polyline ends the program, because an empty graph
    // would look fast and BM_PlainQPainter uses the items without a null check.
    static GraphNew *g = [] {
        auto *w = new GraphNew;
        w->setMainWindow(&host(), nullptr);
        w->setGraphStruct(description());
        w->show();
        QCoreApplication::processEvents();
        for (int i = 0; i < polylines; ++i) {
            if (!w->polylineItem(i))
                qFatal("polyline %d not drawn", i + 1);
        }
        return w;
    }();
    return *g;
}

// Moves every y value of the cache up or down by a step, so that every path changes.
void shiftYValues(double step)
{
    DatabaseClient &cache = host().cache;
    const QList<qint32> &handles = cache.handles();
    for (int pos = 0; pos < handles.size(); ++pos) {
        const db_param_desc_t *desc = nullptr;
        // A handle without a descriptor is passed over before desc is used. The name test takes in
        // every parameter containing _Y, whether a polyline uses it or not.
        if (host().db.descriptor(db_param_handle_t(handles.at(pos)), desc) != 0 || !desc
            || !desc->nameString().contains(QLatin1String("_Y")))
            continue;
        // Four decimals keep a step of 0.01 visible in the text: 1.25 becomes 1.2600. The same
        // position indexes both the handles and the current values.
        cache.setCurrentValue(pos, QString::number(cache.currentValues().at(pos).toDouble() + step, 'f', 4));
    }
}

void repaintView(GraphNew &g)
{
    // repaint() paints before it returns. update() would only queue a paint event, and the timed
    // loops never run the event loop that delivers it.
    g.graphView()->viewport()->repaint();
}

void BM_UpdateEqualValues(benchmark::State &state)
{
    GraphNew &g = graph();
    for (auto _ : state) {
        g.updateGraph(false);
        repaintView(g);
    }
    state.counters["points"] = polylines * points;
}
// Wall time is reported instead of CPU time, so any waiting inside a repaint counts too.
BENCHMARK(BM_UpdateEqualValues)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateChangedValues(benchmark::State &state)
{
    GraphNew &g = graph();
    double step = 0.01;
    for (auto _ : state) {
        // Formatting and storing the values is kept out of the time; only the redraw is measured.
        state.PauseTiming();
        shiftYValues(step);
        // The sign flips on each pass, so within one run a value swings between two states, 5.0000
        // to 5.0100 and back, and differs from the last drawn one every time.
        step = -step;
        state.ResumeTiming();
        g.updateGraph(false);
        repaintView(g);
    }
    state.counters["points"] = polylines * points;
}
BENCHMARK(BM_UpdateChangedValues)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only the repaint, for the share it takes of the two above.
void BM_RepaintOnly(benchmark::State &state)
{
    GraphNew &g = graph();
    for (auto _ : state)
        repaintView(g);
}
BENCHMARK(BM_RepaintOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same 17 paths, already built in view coordinates, drawn with the same pens.
void BM_PlainQPainter(benchmark::State &state)
{
    GraphNew &g = graph();
    QVector<QPainterPath> paths;
    QVector<QPen> pens;
    // The paths are mapped ahead of the loop, so the baseline pays for drawing only and not for
    // the view's transform.
    const QTransform t = g.graphView()->viewportTransform();
    for (int i = 0; i < polylines; ++i) {
        paths << t.map(g.polylineItem(i)->path());
        QPen pen = g.polylineItem(i)->pen();
        pens << pen;
    }
    QImage image(700, 350, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Each pass starts from a clear image, so smoothed edges do not build up over earlier
        // strokes.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (int i = 0; i < polylines; ++i) {
            painter.setPen(pens.at(i));
            painter.drawPath(paths.at(i));
        }
        // The painter is ended first, so all drawing is finished when the image's bits are handed
        // over.
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PlainQPainter)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Widgets need a QApplication, which is why the host and the graph are built on first use and not
// as globals before main.
int main(int argc, char **argv)
{
    return kxbench::main<QApplication>(argc, argv);
}
