// The OPC UA panel's selection file of two million junk lines and a few names, next to reading the same
// file line by line and doing nothing else (the floor), and to the older form that compared every line
// with every row's name.
#include "benchmain.h"
#include "linesbench.h"

#include "uanodepanel.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

using namespace uanodepanel;

namespace {

// Opens one large selection file with the panel's own reader and with a plain comparison of every
// line against every row, both set against a bare read of the file. Setup writes the file and
// takes the floor once, on first use, and both benchmarks share it.
constexpr int Lines = 2 * 1000 * 1000;

struct Setup
{
    Setup()
    {
        file = folder.filePath(QStringLiteral("many.csv"));
        QFile out(file);
        // The names follow the two million junk lines, one ending in CR LF and the other repeated
        // 1000 times: 2,001,001 lines in all.
        if (!folder.isValid() || !out.open(QIODevice::WriteOnly)
            || out.write(linesbench::shortLines(Lines) + "NOCPTOC3\r\n" + QByteArray("IRFGGIO\n").repeated(1000)) < 0)
            qFatal("cannot write the selection");
        // Closing flushes the buffered bytes, so readLines, which opens the file by its path, sees
        // all of it.
        out.close();
        floor = linesbench::seconds([this] { readLines(); });
    }

    void readLines() const
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            qFatal("cannot read the selection");
        int size = 0;
        while (!in.atEnd())
            size += QString::fromUtf8(in.readLine()).size();
        benchmark::DoNotOptimize(size);
    }

    QTemporaryDir folder;
    QString file;
    double floor = 0;
};

Setup &setup()
{
    static Setup *s = new Setup;
    return *s;
}

void BM_OpenSelection(benchmark::State &state)
{
    Setup &s = setup();
    UaNodePanel panel;
    // The row count helps to read the other benchmark, whose comparisons number rows times lines.
    state.counters["rows"] = panel.rowCount();
    linesbench::measure(state, s.floor, [&] {
        if (!panel.openConfigFile(s.file))
            state.SkipWithError("cannot open the selection");
    });
}

void BM_OpenSelectionComparingEveryRow(benchmark::State &state)
{
    Setup &s = setup();
    UaNodePanel panel;
    QStandardItemModel *model = panel.model();
    linesbench::measure(state, s.floor, [&] {
        QFile in(s.file);
        if (!in.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the selection");
        int checked = 0;
        while (!in.atEnd()) {
            // Trimming removes the line end, so the name written with CR LF can match too.
            QString line = QString::fromUtf8(in.readLine()).trimmed();
            for (int row = 0; row < panel.rowCount(); ++row) {
                if (model->item(row, 1)->text() == line)
                    ++checked;
            }
        }
        benchmark::DoNotOptimize(checked);
    });
}

} // namespace

BENCHMARK(BM_OpenSelection)->Unit(benchmark::kMillisecond);
// Fixed at one pass, because the work grows with rows times lines.
BENCHMARK(BM_OpenSelectionComparingEveryRow)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return kxbench::main<QApplication>(argc, argv);
}
