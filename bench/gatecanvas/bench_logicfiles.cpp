// Loading .kxl files made to hurt as a user does (File > Load of the stand-alone editor window), in the
// editor library this program is built for: a note of one unbroken word, many empty or small pages, OR
// gates whose inputs all lie on one wire, and a page of many gates. Reports the time of a load (the event
// loop's turn after it included) and the most heap it held at once beside the file's size.
#include "diagram.h"
#include "heapcount.h"

#include "data/logic.h"
#include "host/mainwindow.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

using namespace GC_NAMESPACE;

namespace {

LogicPinData wirePin(int direction, int number)
{
    LogicPinData p;
    p.setDirection(direction);
    p.setWireId(WireId(number, 0));
    return p;
}

LogicData page(const QVector<LogicGateData> &records, const QString &name)
{
    LogicData data;
    data.setData(records);
    data.setSchemeName(name);
    return data;
}

// A logic written to a file of its own, as the editors save it.
struct LogicFile
{
    QTemporaryDir dir;
    QString path;
    qint64 size = 0;

    explicit LogicFile(const Logic &logic)
    {
        path = dir.filePath(QStringLiteral("hostile.kxl"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        QDataStream out(&file);
        out << logic;
        file.close();
        size = QFileInfo(path).size();
    }
};

Logic longNote(int length)
{
    LogicGateData note;
    note.setType(Gate::Note);
    note.setPos(QPointF(96, 96));
    note.setNoteText(QString(length, QLatin1Char('w')));
    Logic logic;
    logic.addLogicData(page({note}, QStringLiteral("Default")));
    return logic;
}

// Words of eight letters and a space: a long note as people write them.
Logic wordyNote(int length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("notebook ");
    text.truncate(length);
    LogicGateData note;
    note.setType(Gate::Note);
    note.setPos(QPointF(96, 96));
    note.setNoteText(text);
    Logic logic;
    logic.addLogicData(page({note}, QStringLiteral("Default")));
    return logic;
}

Logic manyPages(int pages, int elements)
{
    const QVector<LogicGateData> records = benchdiagram::chains(elements);
    Logic logic;
    for (int i = 1; i <= pages; ++i)
        logic.addLogicData(page(records, QStringLiteral("Logic %1").arg(i)));
    return logic;
}

// OR gates of 256 inputs, every input and the first gate's output on wire 1.
Logic oneWire(int gates)
{
    QVector<LogicGateData> records;
    for (int g = 0; g < gates; ++g) {
        LogicGateData gate;
        gate.setType(Gate::Or);
        gate.setPos(QPointF(200 * (g % 50), 2000 * (g / 50)));
        for (int i = 0; i < 256; ++i)
            gate.addInputPinData(wirePin(LogicPinData::InputPin, 1));
        gate.addOutputPinData(wirePin(LogicPinData::OutputPin, g == 0 ? 1 : 0));
        records.append(gate);
    }
    Logic logic;
    logic.addLogicData(page(records, QStringLiteral("Default")));
    return logic;
}

Logic manyGates(int elements)
{
    Logic logic;
    logic.addLogicData(page(benchdiagram::chains(elements), QStringLiteral("Default")));
    return logic;
}

void loadFile(benchmark::State &state, const Logic &logic)
{
    const LogicFile file(logic);
    if (file.size == 0) {
        state.SkipWithError("the logic file could not be written");
        return;
    }
    long long worst = 0;
    bool loaded = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<MainWindow>();
        // Shown and active, as the window is when its user loads a file.
        window->show();
        window->activateWindow();
        for (int turn = 0; turn < 100 && !window->isActiveWindow(); ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        const heapcount::Step step;
        state.ResumeTiming();
        QString error;
        loaded = window->loadLogic(file.path, &error);
        QCoreApplication::processEvents();
        state.PauseTiming();
        worst = std::max(worst, step.grown());
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["file_KB"] = double(file.size) / 1024.0;
    state.counters["peak_heap_MB"] = double(worst) / (1024.0 * 1024.0);
    state.counters["peak_per_input"] = double(worst) / double(file.size);
    state.counters["loaded"] = loaded ? 1 : 0;
}

void BM_LoadLongNote(benchmark::State &state)
{
    loadFile(state, longNote(int(state.range(0))));
}

void BM_LoadWordyNote(benchmark::State &state)
{
    loadFile(state, wordyNote(int(state.range(0))));
}

void BM_LoadPages(benchmark::State &state)
{
    loadFile(state, manyPages(int(state.range(0)), int(state.range(1))));
}

void BM_LoadOneWire(benchmark::State &state)
{
    loadFile(state, oneWire(int(state.range(0))));
}

void BM_LoadManyGates(benchmark::State &state)
{
    loadFile(state, manyGates(int(state.range(0))));
}

} // namespace

// A note of 20000 characters is the longest a note may be; longer ones are refused.
BENCHMARK(BM_LoadLongNote)->Arg(20000)->Arg(20001)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_LoadWordyNote)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LoadPages)->Args({1, 0})->Args({1000, 0})->Args({1000, 20})->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(1);
// 15 gates put 3841 pins on the wire, within the 4096 a wire may join; 16 and more are refused.
BENCHMARK(BM_LoadOneWire)->Arg(4)->Arg(15)->Arg(16)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_LoadManyGates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    return benchdiagram::runBenchmarks(argc, argv);
}
