// The audit log viewer's load of a 100,000-line audit.log (written when the benchmark starts) next
// to reading the same lines and matching the entry pattern without any table, and next to the
// reader that makes the rows without the model; and the reader on a line of one entry start after
// another, next to the entry pattern searched in that line.
#include "benchmain.h"
#include "operation/auditlog.h"
#include "operation/auditlogviewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

constexpr int Lines = 100000;

QString g_path;

bool writeLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "File created 2024-05-06 09:50:00\n";
    for (int i = 1; i < Lines - 1; ++i) {
        if (i % 1000 == 0) {
            text += "a line that is no entry\n";
            continue;
        }
        text += QStringLiteral("alog_uac(%1): %UAC-%2-%3: (%4) Login from 10.0.0.%5, Current Level %6\n")
                    .arg(1714989450 + i)
                    .arg(i % 8)
                    .arg(i % 39)
                    .arg(i % 3 - 1)
                    .arg(i % 250)
                    .arg(i % 2 ? QStringLiteral("OPERATOR") : QStringLiteral("CONFIGURATOR"))
                    .toUtf8();
    }
    text += "END OF LOG\n";
    return file.write(text) == text.size();
}

void BM_LoadLog(benchmark::State &state)
{
    AuditLogViewer viewer;
    viewer.setLogFile(g_path);
    for (auto _ : state) {
        viewer.loadLog();
        benchmark::DoNotOptimize(viewer.model()->rowCount());
    }
    state.counters["rows"] = viewer.model()->rowCount();
}
BENCHMARK(BM_LoadLog)->Unit(benchmark::kMillisecond);

void BM_ReadRows(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(g_path);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        benchmark::DoNotOptimize(AuditLog::read(file).size());
    }
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond);

void BM_ReadAndMatch(benchmark::State &state)
{
    const QRegularExpression entry(QStringLiteral(
        "alog_(?<source>\\w+)\\((?<timestamp>\\d+)\\):\\s*%(?<category>[^-]+)-(?<severity>\\d+)-(?<type>[^:]+):"
        "\\s*\\((?<result>-?\\d+)\\)\\s*(?<info>.+)"));
    for (auto _ : state) {
        QFile file(g_path);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        int matched = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            matched += entry.match(line).hasMatch() ? 1 : 0;
        }
        benchmark::DoNotOptimize(matched);
    }
}
BENCHMARK(BM_ReadAndMatch)->Unit(benchmark::kMillisecond);

// A log whose middle line is the start of an entry again and again, "alog_x(1): %y" `state.range(0)`
// times (as in a damaged log): the reader's time grows with the line's length, while the entry
// pattern above, searched in that line, runs to the line's end from every start it finds (the fits
// printed say N against N^2).
QByteArray repeatedStarts(int repeats)
{
    return QByteArray("alog_x(1): %y").repeated(repeats);
}

void BM_ReadLongLine(benchmark::State &state)
{
    QByteArray log = "alog_a(1): %C-1-1: (0) first\n" + repeatedStarts(int(state.range(0))) + "\nalog_a(3): %C-1-1: (0) last\n";
    for (auto _ : state) {
        QBuffer buffer(&log);
        buffer.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(AuditLog::read(buffer).size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadLongLine)->RangeMultiplier(2)->Range(500, 4000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_MatchLongLineWithThePattern(benchmark::State &state)
{
    const QRegularExpression entry(QStringLiteral(
        "alog_(?<source>\\w+)\\((?<timestamp>\\d+)\\):\\s*%(?<category>[^-]+)-(?<severity>\\d+)-(?<type>[^:]+):"
        "\\s*\\((?<result>-?\\d+)\\)\\s*(?<info>.+)"));
    const QString line = QString::fromLatin1(repeatedStarts(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(entry.match(line).hasMatch());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MatchLongLineWithThePattern)->RangeMultiplier(2)->Range(500, 4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNSquared);

} // namespace

int main(int argc, char **argv)
{
    kxbench::useOffscreen();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("audit.log"));
    if (!dir.isValid() || !writeLog(g_path))
        return 1;
    return kxbench::run(argc, argv);
}
