// The block selectors of the pages over a long logic.txt (a package of 126 KB can unpack to a million
// lines): the memory the program holds with every selector set up and shown, and the time to set them
// up, with the one shared read of the file (the main window's index) and with a host that keeps no
// index, so that each selector reads the file itself. "MB" is the growth of the resident set.
#include "benchmain.h"
#include "pagestest.h"

#include "pages/logicfileindex.h"
#include "pages/selectblock.h"
#include "base/appglobals.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096;
}

// A logic.txt of `lines` lines in its block section, each of another block input; those of the
// selectors (IN0, IN1, ...) stand spread over the section, one line each.
void writeLogic(const QString &path, int lines)
{
    QByteArray text = "#Logic script:\nAND1=AND(SIG_A,SIG_B)\n#Block script:\n";
    text.reserve(lines * 24);
    const int spread = qMax(1, lines / 100);
    for (int i = 0; i < lines; ++i) {
        const QByteArray target = i % spread == 0 ? "IN" + QByteArray::number(i / spread) : "T" + QByteArray::number(i);
        text += target + "=CONNECT(SIG_" + QByteArray::number(i % 37) + ")\n";
    }
    text += "#Matrix script:\nLED_1=CONNECT(OUT_3)\n#End\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

// range(0): lines of the block section; range(1): 1 the shared index, 0 a read per selector.
void BM_SelectorsOverALongLogicFile(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const bool shared = state.range(1) == 1;
    const int selectors = 100;
    QTemporaryDir dir;
    setWorkDirectory(dir.path());
    writeLogic(dir.filePath(QStringLiteral("logic.txt")), lines);
    double grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<pagestest::FakeHost>();
        if (shared)
            host->useLogicIndex();
        std::vector<std::unique_ptr<SelectBlock>> blocks;
        const qint64 before = residentBytes();
        state.ResumeTiming();
        for (int i = 0; i < selectors; ++i) {
            auto record = std::make_shared<BlockInputStruct>();
            record->names = QStringList {QStringLiteral("IN%1").arg(i), QStringLiteral("SIG_1")};
            record->count = record->names.size();
            auto block = std::make_unique<SelectBlock>();
            block->setMainWindow(host.get());
            block->setupBlockInput(record);
            blocks.push_back(std::move(block));
        }
        state.PauseTiming();
        grown = double(residentBytes() - before) / 1e6;
        int rows = 0;
        for (const auto &block : blocks)
            rows += block->rows().size();
        state.counters["rows"] = rows;
        benchmark::DoNotOptimize(blocks);
        blocks.clear();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = grown;
    state.counters["selectors"] = selectors;
}
BENCHMARK(BM_SelectorsOverALongLogicFile)
    ->ArgNames({"lines", "shared"})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        kxbench::useOffscreen();
    QApplication app(argc, argv);
    return kxbench::run(argc, argv);
}
