// The FCDA picker over the relay's whole model: setRootNodes (the mapped attributes read and the
// check-box tree built over them) next to SclReader::mappedFcdas alone, on the edition-2 template.
#include "benchmain.h"
#include "addfcdadialog.h"
#include "domnode.h"
#include "sclreader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QSharedPointer>

namespace {

using sclpanel::AddFcdaDialog;
using sclpanel::DomNode;
using sclpanel::SclReader;

// On a failed parse the benchmark is marked as skipped and the returned pointer is null, so each
// caller has to test it and return before its timed loop.
QSharedPointer<DomNode> relayModel(benchmark::State &state)
{
    QString error;
    QSharedPointer<DomNode> doc(DomNode::parseFile(QStringLiteral(":/files/mSERVER_ED2.CID"), error));
    if (!doc)
        state.SkipWithError(qPrintable(error));
    return doc;
}

void BM_MappedFcdas(benchmark::State &state)
{
    const QSharedPointer<DomNode> doc = relayModel(state);
    if (!doc)
        return;
    SclReader reader;
    reader.setRootNode(doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.mappedFcdas());
    // The list is built once more here, after the timed loop, only to be counted.
    state.counters["candidates"] = double(reader.mappedFcdas().size());
}
BENCHMARK(BM_MappedFcdas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PickerSetRootNodes(benchmark::State &state)
{
    const QSharedPointer<DomNode> doc = relayModel(state);
    if (!doc)
        return;
    for (auto _ : state) {
        // A new dialog for each iteration makes setRootNodes fill an untouched picker;
        // constructing and deleting it happen with the clock stopped, which leaves the one call as
        // the measured work.
        state.PauseTiming();
        auto *picker = new AddFcdaDialog;
        state.ResumeTiming();
        picker->setRootNodes(doc, doc);
        state.PauseTiming();
        delete picker;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickerSetRootNodes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Goes before QApplication, because Qt picks its platform plugin while that object is
    // constructed.
    kxbench::useOffscreen();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    return kxbench::run(argc, argv);
}
