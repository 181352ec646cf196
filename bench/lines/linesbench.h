// What the line benchmarks share: texts of short lines, the time of a reference run and the counters
// that put a reader beside it.
#ifndef LINESBENCH_H
#define LINESBENCH_H

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>

#include <sys/resource.h>

namespace linesbench {

// Lines the old memory tests used: two bytes each.
inline QByteArray shortLines(int count)
{
    return QByteArray("x\n").repeated(count);
}

inline long peakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The best of three runs of `run`, in seconds.
inline double seconds(const std::function<void()> &run)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Runs `each` for every iteration of `state` and puts beside the time: "ratio", the time of one run over
// `reference` seconds, and "peakMB", how far the process's peak memory grew while it ran (0 when an
// earlier benchmark had already reached higher; the programs run the line-by-line readers first).
inline void measure(benchmark::State &state, double reference, const std::function<void()> &each)
{
    const long before = peakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        each();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["ratio"] = total / double(state.iterations()) / reference;
    state.counters["peakMB"] = double(peakKilobytes() - before) / 1024.0;
}

} // namespace linesbench

#endif // LINESBENCH_H
