// The relay's CID templates in the panel: constructing the panel (both templates parsed), a deep clone
// of one template, populateData over a full document and the default CID, next to one plain parse of
// the same template.
#include "benchmain.h"
#include "domnode.h"
#include "sclpanel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QSharedPointer>

#include <memory>

namespace {

using sclpanel::DomNode;
using sclpanel::SclPanel;

const QString edition2 = QStringLiteral(":/files/mSERVER_ED2.CID");

void BM_ParseTemplate(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        std::unique_ptr<DomNode> doc(DomNode::parseFile(edition2, error));
        if (!doc) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ParseTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConstructPanel(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<SclPanel> panel(new SclPanel);
        benchmark::DoNotOptimize(panel.get());
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConstructPanel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CloneTemplate(benchmark::State &state)
{
    QString error;
    std::unique_ptr<DomNode> templ(DomNode::parseFile(edition2, error));
    if (!templ) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<DomNode> copy(templ->clone(true));
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();

// Filling the views and editors in for a document of the whole relay model (the ICD-style document).
void BM_PopulateData(benchmark::State &state)
{
    SclPanel panel;
    panel.openIcdFileHandler(2);
    for (auto _ : state)
        panel.populateData();
}
BENCHMARK(BM_PopulateData)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DefaultCid(benchmark::State &state)
{
    SclPanel panel;
    for (auto _ : state)
        panel.getDefaultFileHandler(2);
}
BENCHMARK(BM_DefaultCid)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    kxbench::useOffscreen();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    return kxbench::run(argc, argv);
}
