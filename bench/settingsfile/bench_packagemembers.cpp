// The time zone of a package whose "timezone.txt" is 32 MB of short lines (written when the benchmark
// starts), found from the end of the file, next to the reference that splits the file into its lines
// and takes the last non-empty one (1 GB for this file). Each reports how far the process's peak
// resident memory grew while it ran ("peak_grown_MB"); the reader runs first, as the peak only grows.
#include "benchmain.h"
#include "settingsfile/packagememberreaders.h"

#include <benchmark/benchmark.h>

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

QString g_dir;

long peakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_TimeZoneFromTheEnd(benchmark::State &state)
{
    const long before = peakKilobytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(PackageMemberReaders::timeZone(g_dir));
    state.counters["peak_grown_MB"] = double(peakKilobytes() - before) / 1024;
}
BENCHMARK(BM_TimeZoneFromTheEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TimeZoneFromALineList(benchmark::State &state)
{
    const long before = peakKilobytes();
    for (auto _ : state) {
        QFile file(g_dir + QStringLiteral("/timezone.txt"));
        file.open(QIODevice::ReadOnly);
        const QByteArrayList lines = file.readAll().split('\n');
        QString zone;
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            const QByteArray trimmed = line->endsWith('\r') ? line->chopped(1) : *line;
            if (!trimmed.isEmpty()) {
                zone = QString::fromUtf8(trimmed);
                break;
            }
        }
        benchmark::DoNotOptimize(zone);
    }
    state.counters["peak_grown_MB"] = double(peakKilobytes() - before) / 1024;
}
BENCHMARK(BM_TimeZoneFromALineList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = dir.path();
    QFile file(g_dir + QStringLiteral("/timezone.txt"));
    const QByteArray text = QByteArray("x\n").repeated(16 * 1000 * 1000) + "UTC\r\n\r\n\n";
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return 1;
    file.close();
    return kxbench::run(argc, argv);
}
