// The tabbed editor on three pages of 2,000 elements: loading the Logic and writing the script,
// next to the same pages read from their .kxl bytes.
#include "diagram.h"

#include "data/logic.h"
#include "view/logicview.h"

#include <QApplication>
#include <QDataStream>

#include <benchmark/benchmark.h>

using namespace gatecanvas;

namespace {

// All three pages hold the same records, so positions and wire numbers repeat from page to page;
// only the names differ, Logic 1 to Logic 3.
Logic threePages(const QVector<LogicGateData> &records)
{
    Logic logic;
    for (int i = 1; i <= 3; ++i) {
        LogicData page;
        page.setData(records);
        page.setSchemeName(QStringLiteral("Logic %1").arg(i));
        logic.addLogicData(page);
    }
    return logic;
}

void BM_TabbedReadKxl(benchmark::State &state)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Written once, outside the timed loop.
    out << threePages(benchdiagram::chains(2000));
    for (auto _ : state) {
        Logic logic;
        QDataStream in(data);
        in >> logic;
        benchmark::DoNotOptimize(logic.dataVector().size());
    }
}

void BM_TabbedLoadLogic(benchmark::State &state)
{
    // One view takes all loads, so later passes replace a Logic that is already open.
    LogicView view;
    Logic logic = threePages(benchdiagram::chains(2000));
    for (auto _ : state) {
        view.loadLogic(logic);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_TabbedLogicScript(benchmark::State &state)
{
    LogicView view;
    // Uses flat() because chains(2000) would have 200 chains with six gate-to-gate wires each,
    // 1200 on a page, far more than the wire numbers a script has.
    Logic logic = threePages(benchdiagram::flat(2000));
    view.loadLogic(logic);
    QCoreApplication::processEvents();
    int length = 0;
    for (auto _ : state) {
        bool ok = false;
        length = view.logicScript(&ok).size();
        // A failed script marks the run as an error, so its time is not taken for a result.
        if (!ok)
            state.SkipWithError("the script failed");
    }
    state.counters["chars"] = length;
}

} // namespace

// No Arg here: the page count and size are fixed in the bodies.
BENCHMARK(BM_TabbedReadKxl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabbedLoadLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabbedLogicScript)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchdiagram::runBenchmarks(argc, argv);
}
