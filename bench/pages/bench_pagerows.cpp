// A long list of parameter rows filling on screen: a group of `rows` rows (built as the group is
// first shown and then in the idle time) and a page of as many rows of its own, each on a shown
// window. "worst_ms" is the longest event-loop pass while the rows fill, the time the window does
// not answer; the benchmark's own time is the whole fill. "refresh_ms" is one refresh of the full
// page afterwards.
#include "benchmain.h"
#include "pagestest.h"

#include "pages/group.h"
#include "pages/view.h"
#include "paramdb/menurecords.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// `rows` items, the sample relay's second group's parameters over and over.
template<class Record> std::shared_ptr<Record> longRecord(pagestest::FakeHost &host, int rows)
{
    const std::shared_ptr<GroupStruct> source = host.description.parseMenu(QStringLiteral("0"))->pageGroups.at(1);
    auto record = std::make_shared<Record>();
    for (int i = 0; i < rows; ++i) {
        record->itemNames << source->itemNames.at(i % source->itemNames.size());
        record->itemHandles << source->itemHandles.at(i % source->itemHandles.size());
    }
    return record;
}

// Runs the event loop, one pass at least, until `filling` says the rows are all built; the longest
// pass in ms.
double fill(const std::function<bool()> &filling)
{
    qint64 worst = 0;
    do {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents();
        worst = qMax(worst, pass.elapsed());
    } while (filling());
    return double(worst);
}

void BM_LongGroupFills(benchmark::State &state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    const std::unique_ptr<pagestest::FakeHost> host = pagestest::sampleHost(dir.path());
    if (!host) {
        state.SkipWithError("no sample relay");
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QWidget page;
        auto *pageLayout = new QVBoxLayout(&page);
        auto *scroll = new QScrollArea(&page);
        scroll->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        scroll->setWidget(content);
        pageLayout->addWidget(scroll);
        Group *group
            = Group::setUp(host.get(), content, layout, longRecord<GroupStruct>(*host, rows), QStringLiteral("0"));
        page.resize(1200, 900);
        state.ResumeTiming();
        page.show();
        worst = fill([group] { return !group->isBuilt() || group->hasRowsLeft(); });
        state.PauseTiming();
        page.hide();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_LongGroupFills)
    ->ArgName("rows")
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_LongPageFills(benchmark::State &state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    const std::unique_ptr<pagestest::FakeHost> host = pagestest::sampleHost(dir.path());
    if (!host) {
        state.SkipWithError("no sample relay");
        return;
    }
    double worst = 0;
    double refresh = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QWidget page;
        auto *pageLayout = new QVBoxLayout(&page);
        page.resize(1200, 900);
        page.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer setUp;
        setUp.start();
        auto *view = new View(&page);
        view->setMainWindow(host.get());
        view->setupView(longRecord<ItemStruct>(*host, rows));
        pageLayout->addWidget(view);
        view->refresh();
        const double setUpMs = double(setUp.elapsed());
        worst = qMax(setUpMs, fill([view] { return view->hasRowsLeft(); }));
        state.PauseTiming();
        QElapsedTimer again;
        again.start();
        view->refresh();
        QCoreApplication::processEvents();
        refresh = double(again.elapsed());
        page.hide();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
    state.counters["refresh_ms"] = refresh;
}
BENCHMARK(BM_LongPageFills)
    ->ArgName("rows")
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    kxbench::useOffscreen();
    QApplication app(argc, argv);
    return kxbench::run(argc, argv);
}
