#ifndef BENCH_BENCHMAIN_H
#define BENCH_BENCHMAIN_H

// What every Qt benchmark program's main() does: the application object, widgets on the offscreen platform
// unless QT_QPA_PLATFORM names another, then the benchmarks the command line names.

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <type_traits>

namespace kxbench {

// Widgets draw offscreen unless QT_QPA_PLATFORM names a platform; before the application object is made.
inline void useOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the benchmarks the command line names, after the application object took its own arguments; 1 for an
// argument that is none of Google Benchmark's.
inline int run(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The whole main() of a program that needs no set-up of its own: `App` is QApplication, QGuiApplication or
// QCoreApplication.
template <class App>
int main(int argc, char **argv)
{
    if (std::is_base_of<QGuiApplication, App>::value)
        useOffscreen();
    App app(argc, argv);
    return run(argc, argv);
}

} // namespace kxbench

#endif // BENCH_BENCHMAIN_H
