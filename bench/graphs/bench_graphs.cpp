// The cost of one cached redraw of a pop-out graph (plot 544) holding 17 vectors, 17 circles and 17
// polylines of 50 points each, against painting the same lines, arcs and polylines with a plain
// QPainter into one image of the pop-out's picture size. Run with QT_QPA_PLATFORM=offscreen.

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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                        : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
