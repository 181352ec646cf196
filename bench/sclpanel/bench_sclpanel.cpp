/*
 * Measures how long an SCD file takes to parse into a DomNode tree and to be written back from it,
 * with an external xmllint run over the same file as the yardstick. The input, output and tool
 * paths are macros that the build has to supply. The benchmarks hand no tree to one another, but
 * the memory figure belongs to the process: a benchmark's peak includes whatever ran before it.
 */
#include "benchmain.h"
#include "domnode.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QString>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

const QString scdPath = QStringLiteral(KX_BENCH_SCD);
const QString outPath = QStringLiteral(KX_BENCH_OUT);

// ru_maxrss is a high-water mark that never falls, so the value read after a tree has been freed
// still includes that tree.
double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double fileMiB(const QString &path)
{
    return double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

// Reading the whole SCD into the tree; the tree is freed outside the timed part.
void BM_ParseScd(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        std::unique_ptr<sclpanel::DomNode> doc(sclpanel::DomNode::parseFile(scdPath, error));
        if (!doc) {
            state.SkipWithError(qPrintable(error));
            // SkipWithError does not leave the loop by itself.
            break;
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["MiB"] = fileMiB(scdPath);
    state.counters["peakRSS_MiB"] = peakRssMiB();
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(scdPath).size());
}
BENCHMARK(BM_ParseScd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Canonical writing of the parsed tree.
void BM_SaveScdCanonically(benchmark::State &state)
{
    QString error;
    std::unique_ptr<sclpanel::DomNode> doc(sclpanel::DomNode::parseFile(scdPath, error));
    if (!doc) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        if (!doc->saveToFile(outPath, error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.counters["MiB"] = fileMiB(outPath);
    state.counters["peakRSS_MiB"] = peakRssMiB();
}
BENCHMARK(BM_SaveScdCanonically)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// libxml2's well-formedness check of the same file, for comparison.
void BM_XmllintNoout(benchmark::State &state)
{
    const QString xmllint = QStringLiteral(KX_XMLLINT);
    if (xmllint.isEmpty()) {
        state.SkipWithError("xmllint not found");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.start(xmllint, {QStringLiteral("--noout"), scdPath});
        // waitForFinished gives up after 120,000 ms, two minutes, and is also false when the
        // program could not start. The exit status is tested before the exit code, since the code
        // means nothing after a crash.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            state.SkipWithError("xmllint failed");
            break;
        }
    }
}
BENCHMARK(BM_XmllintNoout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    const int result = kxbench::run(argc, argv);
    std::printf("peak resident memory of the run: %.1f MiB\n", peakRssMiB());
    return result;
}
