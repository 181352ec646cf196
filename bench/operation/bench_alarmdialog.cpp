// The alarm dialog filled with many alarm and event lines, as the package's files give them: every
// row of the event list finds its mark among the alarm lines. Run at sizes that double, the time
// doubles with them (it grew with the lines' product before, 18 s for 65536 of each). Beside it, the
// reference: making the same rows without any marks.
#include "benchmain.h"
#include "operation/alarmdialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

namespace {

struct Lines
{
    QStringList alarms;
    QStringList events;
    QStringList popups;
};

Lines makeLines(int count)
{
    Lines lines;
    for (int i = 0; i < count; ++i) {
        lines.alarms << QString::number(2 * i);
        lines.events << QString::number(i) + QStringLiteral("|OC|a|b|0|");
        lines.popups << QStringLiteral("%1,NAME_%1").arg(i);
    }
    return lines;
}

void BM_FillAndMark(benchmark::State &state)
{
    const Lines lines = makeLines(int(state.range(0)));
    for (auto _ : state) {
        AlarmDialog dialog(nullptr, nullptr);
        dialog.setTimerInputs({"1", "2"}, {"NAME_1", "NAME_X"});
        dialog.setSelectedPopups(lines.popups);
        dialog.setSelectedAlarms(lines.alarms);
        dialog.setEventList(lines.events);
        benchmark::DoNotOptimize(dialog.eventList()->topLevelItemCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FillAndMark)->RangeMultiplier(2)->Range(8192, 65536)->Unit(benchmark::kMillisecond)->Complexity();

void BM_FillWithoutMarks(benchmark::State &state)
{
    const Lines lines = makeLines(int(state.range(0)));
    for (auto _ : state) {
        AlarmDialog dialog(nullptr, nullptr);
        dialog.setEventList(lines.events);
        benchmark::DoNotOptimize(dialog.eventList()->topLevelItemCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FillWithoutMarks)->RangeMultiplier(2)->Range(8192, 65536)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char **argv)
{
    return kxbench::main<QApplication>(argc, argv);
}
