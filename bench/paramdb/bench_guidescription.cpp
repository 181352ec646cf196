/*
 * Measures how long GuiDescription takes to load a generated menu description of about 5 MB and to
 * build the records of one of its tabs, with a bare QDomDocument parse of the same file as the
 * reference. The benchmarks share one temporary package folder, generated on first use and before
 * any timed loop. A description is given its database, with the translations already read, before
 * it loads the folder, and parseMenu is called only once that load has succeeded.
 */
#include "paramdb/guidescription.h"
#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString RelayDir = QStringLiteral(KX_BENCH_RELAY);

// A package folder with the sample relay's files and a menustruct.xml of about 5 MB: the
// relay's parameters repeated over many tabs, pages, groups and graphs.
struct LargePackage
{
    QTemporaryDir dir;
    // Size in bytes of menustruct.xml alone; the copied files are not counted in the throughput
    // figures.
    qint64 menuSize = 0;

    LargePackage()
    {
        for (const char *name : {"visibility.txt", "parameters.txt", "events.txt", "language.lan"})
            QFile::copy(RelayDir + '/' + name, dir.path() + '/' + name);

        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<menustruct>\n<menu>\n<tabview header=\"TXT_1\">\n";
        const char *stages[] = {"OC1", "OC2", "OC3"};
        // The size is tested only before a tab is begun, so the file ends somewhat above 5,242,880
        // bytes: the last tab is always finished and the closing part follows.
        for (int tab = 0; xml.size() < 5 * 1024 * 1024; ++tab) {
            // Runs through _1 to _4. Tab 5 gives 5 % 4 + 1 = 2, so its group 4, with stage 4 % 3 =
            // 1, asks for OC2_ENABLE_2 and its siblings.
            const QByteArray g = "_" + QByteArray::number(tab % 4 + 1);
            xml += "<tab name=\"TXT_2\" icon=\"tab.png\">\n<page>\n";
            for (int group = 0; group < 12; ++group) {
                const QByteArray stage = stages[group % 3];
                xml += "  <group header=\"TXT_30\">\n";
                for (const char *row : {"_ENABLE", "_PICKUP", "_DELAYTYPE", "_DELAY", "_TMS", "_DIR", "_RESET"})
                    xml += "    <item>" + stage + row + g + "</item>\n";
                xml += "    <condition range=\"2-7\" type=\"enable\">" + stage + "_ENABLE" + g + "==1</condition>\n";
                xml += "    <blockinput><list>list_input</list></blockinput>\n";
                // True for groups 0, 4 and 8, whose stages are OC1, OC2 and OC3: three graphs a
                // tab, one for each stage.
                if (group % 4 == 0) {
                    xml += "    <graph name=\"TXT_31\"><sgsa>ACTIVE_GROUP</sgsa><defaultxmax>40</defaultxmax>\n"
                           "      <condition>" + stage + "_ENABLE" + g + "==1</condition>\n"
                           "      <charac type=\"1\"><delaytype>" + stage + "_DELAYTYPE" + g + "</delaytype><IMISET>"
                           + stage + "_PICKUP" + g + "</IMISET><timedialk>" + stage + "_TMS" + g + "</timedialk></charac>\n"
                           "      <vline>" + stage + "_PICKUP" + g + "</vline><hline>" + stage + "_DELAY" + g + "</hline>\n"
                           "    </graph>\n";
                }
                xml += "  </group>\n";
            }
            xml += "</page>\n</tab>\n";
        }
        // The list_input element is the list that every group's blockinput names above; it holds
        // DI1_STATE to DI8_STATE.
        xml += "</tabview>\n</menu>\n<logic_editor><list_input>";
        for (int i = 1; i <= 8; ++i)
            xml += "<item>DI" + QByteArray::number(i) + "_STATE</item>";
        xml += "</list_input></logic_editor>\n</menustruct>\n";

        QFile file(dir.path() + "/menustruct.xml");
        // A short write counts as a failure too. The file is closed when the constructor returns,
        // so its buffered data is on disk before a benchmark reads it.
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            qFatal("cannot write the large menustruct.xml");
        menuSize = xml.size();
    }
};

LargePackage &largePackage()
{
    // One package for all benchmarks, generated on the first call; its temporary folder is removed
    // when the program exits normally.
    static LargePackage package;
    return package;
}

// The full load a settings-file open does: the description and the relay's files.
void BM_LoadGuiParams(benchmark::State &state)
{
    LargePackage &package = largePackage();
    ParamDatabase db;
    db.loadTranslations(package.dir.path() + "/language.lan");
    GuiDescription description;
    description.setDatabase(&db);
    for (auto _ : state) {
        if (description.loadGuiParams(package.dir.path()) != 0)
            state.SkipWithError("load failed");
    }
    // Uses the same byte count as the plain parse, so the two rates compare directly although this
    // load reads the other files as well.
    state.SetBytesProcessed(state.iterations() * package.menuSize);
}
BENCHMARK(BM_LoadGuiParams)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: reading the same file into one QDomDocument, nothing else.
void BM_PlainDomParse(benchmark::State &state)
{
    LargePackage &package = largePackage();
    for (auto _ : state) {
        QFile file(package.dir.path() + "/menustruct.xml");
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        // Created inside the loop, so freeing the whole tree is part of each round's time, as are
        // opening and reading the file.
        QDomDocument document;
        if (!document.setContent(file.readAll()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * package.menuSize);
}
BENCHMARK(BM_PlainDomParse)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building the records of one page deep in the large tree, as a tab switch does.
void BM_ParseMenuPage(benchmark::State &state)
{
    LargePackage &package = largePackage();
    ParamDatabase db;
    db.loadTranslations(package.dir.path() + "/language.lan");
    GuiDescription description;
    description.setDatabase(&db);
    if (description.loadGuiParams(package.dir.path()) != 0) {
        state.SkipWithError("load failed");
        return;
    }
    // The empty path gives the record of the top level, whose tabCount tells how many tabs were
    // generated. Paths count from 0, so with 40 tabs the last one is "39".
    const int tabs = description.parseMenu(QString())->tabCount;
    const QString path = QString::number(tabs - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(description.parseMenu(path));
}
BENCHMARK(BM_ParseMenuPage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
