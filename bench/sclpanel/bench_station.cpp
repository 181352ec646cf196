// A station of 120 IEDs (about 14 MB) in the panel: opened as if it were a CID file, one IED
// extracted from it as an SCD, and the dataset list filled from the opened file. The peak resident
// memory of each part is reported beside its time; each part runs in a process of its own when the
// benchmark is filtered to it (--benchmark_filter), which is how the memory figures compare.
#include "benchmain.h"
#include "datasetlistdialog.h"
#include "domnode.h"
#include "nodemodel.h"
#include "sclpanel.h"
#include "sclreader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSharedPointer>
#include <QTimer>

#include <sys/resource.h>

#include <memory>

namespace {

using sclpanel::DatasetListDialog;
using sclpanel::SclPanel;
using sclpanel::SclReader;

const QString stationPath = QStringLiteral(KX_BENCH_STATION);

double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void report(benchmark::State &state)
{
    state.counters["MiB"] = double(QFileInfo(stationPath).size()) / (1024.0 * 1024.0);
    state.counters["peakRSS_MiB"] = peakRssMiB();
}

// The tree alone, for comparison with the panel's opening.
void BM_ParseStation(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        std::unique_ptr<sclpanel::DomNode> doc(sclpanel::DomNode::parseFile(stationPath, error));
        if (!doc) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    report(state);
}
BENCHMARK(BM_ParseStation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The tree model over the parsed tree, as the panel's tree view gets it.
void BM_NodeModelOnStation(benchmark::State &state)
{
    QString error;
    QSharedPointer<sclpanel::DomNode> doc(sclpanel::DomNode::parseFile(stationPath, error));
    if (!doc) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        sclpanel::NodeModel model;
        model.setRootNode(doc);
        benchmark::DoNotOptimize(model.rowCount());
        state.PauseTiming();
        model.setRootNode(QWeakPointer<sclpanel::DomNode>());
        state.ResumeTiming();
    }
    report(state);
}
BENCHMARK(BM_NodeModelOnStation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_OpenStationAsCid(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = std::make_unique<SclPanel>();
        panel->setMaximumFileSize(qint64(1) << 30);
        state.ResumeTiming();
        panel->openCidFile(stationPath);
        if (!panel->document()) {
            state.SkipWithError("the station was not opened");
            break;
        }
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    report(state);
}
BENCHMARK(BM_OpenStationAsCid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ExtractFromStation(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = std::make_unique<SclPanel>();
        panel->setIedChooser([](const QStringList &names) { return names.first(); });
        state.ResumeTiming();
        benchmark::DoNotOptimize(panel->extractCidFile(stationPath));
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    report(state);
}
BENCHMARK(BM_ExtractFromStation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_DatasetListOfStation(benchmark::State &state)
{
    SclPanel panel;
    panel.setMaximumFileSize(qint64(1) << 30);
    panel.openCidFile(stationPath);
    if (!panel.document()) {
        state.SkipWithError("the station was not opened");
        return;
    }
    SclReader reader;
    reader.setRootNode(panel.document());
    for (auto _ : state) {
        DatasetListDialog dialog;
        dialog.setRootNodes(panel.document(), panel.templateOfEdition(2));
        dialog.setDatasets(reader.datasets());
        benchmark::DoNotOptimize(dialog.datasets());
    }
    report(state);
}
BENCHMARK(BM_DatasetListOfStation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    kxbench::useOffscreen();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    // The extraction tells what it left out in a message box: it is answered at once.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                box->done(QMessageBox::Ok);
        }
    });
    closer.start(20);
    return kxbench::run(argc, argv);
}
