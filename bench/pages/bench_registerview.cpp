// A register cell's text joined into one line for the clipboard: a run of `state.range(0)` blanks,
// then another with a line break at its end (up to the 400,000 of the view's test), by the view's own
// pass and, as the reference, by the pattern \s+(\r\n|\r|\n)+ whose replacement it gives. The fits
// printed say how each grows with the blanks.
#include "pages/registerview.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>

namespace {

QString cell(int blanks)
{
    return QStringLiteral("a") + QString(blanks, QLatin1Char(' ')) + QStringLiteral("b") + QString(blanks, QLatin1Char(' '))
        + QStringLiteral("\nc");
}

void BM_JoinedLines(benchmark::State &state)
{
    const QString text = cell(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RegisterView::joinedLines(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JoinedLines)->RangeMultiplier(2)->Range(50000, 400000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_JoinedByThePattern(benchmark::State &state)
{
    const QRegularExpression breaks(QStringLiteral("\\s+(\\r\\n|\\r|\\n)+"));
    const QString text = cell(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QString(text).replace(breaks, QStringLiteral("; ")));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JoinedByThePattern)->RangeMultiplier(2)->Range(50000, 400000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
