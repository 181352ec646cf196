// The cost of one cached redraw of a pop-out graph (plot 544) holding 17 vectors, 17 circles and 17
// polylines of 50 points each, against painting the same lines, arcs and polylines with a plain
// QPainter into one image of the pop-out's picture size. Run with QT_QPA_PLATFORM=offscreen.

#include "benchmain.h"
#include "graphs/graphstest.h"

#include "graphs/graph.h"
#include "graphs/graphcolor.h"
#include "paramdb/graphstruct.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>

namespace {

constexpr int PlotSize = 544;

// A description of the graph relay's parameters: every element reads real parameters, so that the
// drawers do their whole work.
std::shared_ptr<GraphStruct> fullGraph(graphstest::GraphHost &host)
{
    auto d = std::make_shared<GraphStruct>();
    d->gridmax = int(host.h("GRID_MAX"));
    for (int i = 0; i < 17; ++i) {
        VectorRecord v;
        v.name = int(host.h("MEAS_X"));
        v.X2 = int(host.h("MEAS_X"));
        v.Y2 = int(host.h("PL_X_1"));
        d->vectors << v;
        CircleRecord c;
        c.r = int(host.h("ST2_RADIUS_1"));
        c.origx = int(host.h("PL_X_1"));
        c.origy = int(host.h("PL_Y_1"));
        d->circles << c;
        PolylineRecord p;
        for (int j = 0; j < 50; ++j) {
            p.x << (j % 2 ? QStringLiteral("PL_X_1") : QStringLiteral("MAXX"));
            p.y << (j % 3 ? QStringLiteral("PL_Y_1") : QStringLiteral("MAXY"));
        }
        d->polylines << p;
    }
    return d;
}

void BM_PopOutRedraw(benchmark::State &state)
{
    QTemporaryDir dir;
    std::unique_ptr<graphstest::GraphHost> host = graphstest::graphHost(dir.path());
    if (!host) {
        state.SkipWithError("the graph relay did not load");
        return;
    }
    Graph graph;
    graph.setMainWindow(host.get(), &host->theme);
    graph.setPlotSize(PlotSize);
    GraphColor colors;
    graph.setGraphStruct(fullGraph(*host), colors);
    graph.updateGraph(false, colors); // the grid is built; redraws keep it
    for (auto _ : state)
        graph.updateGraph(false, colors);
    state.counters["items"] = double(graph.graphScene()->items().size());
}
BENCHMARK(BM_PopOutRedraw)->Unit(benchmark::kMillisecond);

void BM_PlainPainter(benchmark::State &state)
{
    const GraphColor colors;
    for (auto _ : state) {
        QImage image(PlotSize + 120, PlotSize + 35, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 17; ++i) {
            painter.setPen(QPen(colors.colors(GraphColor::Vector_1).value(i), 2));
            painter.drawLine(QPointF(352, 307), QPointF(352 + 40 + i, 307 - 50 - i));
            painter.setPen(QPen(colors.colors(GraphColor::Circle_1).value(i), 2));
            painter.drawArc(QRectF(300 - i, 250 - i, 100 + 2 * i, 100 + 2 * i), 0, 5760);
            QPointF points[50];
            for (int j = 0; j < 50; ++j)
                points[j] = QPointF(80 + 10 * j, 10 + ((j + i) % 2) * 500);
            // As the drawers paint them: vectors and arcs smoothed, polylines not.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(colors.colors(GraphColor::Polyline_1).value(i), 2));
            painter.drawPolyline(points, 50);
            painter.setRenderHint(QPainter::Antialiasing, true);
        }
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PlainPainter)->Unit(benchmark::kMillisecond);

// The graph relay with a relay side that answers each live read after `delayMs`, as a slow relay
// would; counts the reads.
class SlowHost : public graphstest::GraphHost
{
public:
    QList<QString> getFreshData(const QList<db_param_handle_t> &handles) override
    {
        ++reads;
        QThread::msleep(delayMs);
        return GraphHost::getFreshData(handles);
    }
    int reads = 0;
    unsigned long delayMs = 100;
};

// One live redraw of a time characteristic (sgsa, settings, marker), read by read, beside one read
// of every handle it reads.
void BM_LiveTimeRedraw(benchmark::State &state)
{
    QTemporaryDir dir;
    setWorkDirectory(dir.path());
    auto host = std::make_unique<SlowHost>();
    if (!pagestest::copyFile(
            graphstest::graphsDir() + QLatin1String("/values.txt"), dir.path() + QLatin1String("/values.txt"))
        || !host->loadRelay(graphstest::graphsDir()) || !host->loadValues()) {
        state.SkipWithError("the graph relay did not load");
        return;
    }
    auto d = graphstest::graphNamed(*host, QStringLiteral("TXT_67"));
    d->colChars.clear();
    d->sgsa = int(host->h("SG_ACTIVE"));
    d->characs[0].OPTIMESET = int(host->h("CH_TMS_1"));
    Graph graph;
    graph.setMainWindow(host.get(), &host->theme);
    graph.setGraphStruct(d, GraphColor());
    QList<db_param_handle_t> all;
    for (auto _ : state) {
        host->reads = 0;
        host->freshReads.clear();
        graph.updateGraph(true, GraphColor());
        state.counters["reads"] = host->reads;
        all.clear();
        for (const QList<db_param_handle_t> &read : qAsConst(host->freshReads))
            all << read;
    }
    state.counters["handles"] = all.size();
}
BENCHMARK(BM_LiveTimeRedraw)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_OneReadOfAll(benchmark::State &state)
{
    QTemporaryDir dir;
    setWorkDirectory(dir.path());
    auto host = std::make_unique<SlowHost>();
    if (!pagestest::copyFile(
            graphstest::graphsDir() + QLatin1String("/values.txt"), dir.path() + QLatin1String("/values.txt"))
        || !host->loadRelay(graphstest::graphsDir()) || !host->loadValues()) {
        state.SkipWithError("the graph relay did not load");
        return;
    }
    // The handles of the live redraw above: sgsa, nine settings, IMISET, OPTIMESET.
    QList<db_param_handle_t> handles;
    for (const char *name : {"SG_ACTIVE", "CH_DELAYTYPE_1", "CH_DELAY_1", "CH_TMS_1", "CH_PICKUP_1"})
        handles << host->h(name);
    while (handles.size() < 12)
        handles << 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(host->getFreshData(handles));
    state.counters["reads"] = 1;
}
BENCHMARK(BM_OneReadOfAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return kxbench::main<QApplication>(argc, argv);
}
