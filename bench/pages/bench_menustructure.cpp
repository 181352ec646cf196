// The page builder on a large relay description: building every page of the menu against one parse
// of the same file, and the first show of the largest page, when its first rows are built, next to
// as many bare rows shown. A window on
// screen builds the side bar and the first page at once and the rest later: its open to a usable
// window (description, parameters, values, side bar, first page painted) stands next to the plain
// parse of the same files.

#include "benchmain.h"
#include "pages/databaseclient.h"
#include "pages/group.h"
#include "pages/labelitem.h"
#include "paramdb/guidescription.h"
#include "paramdb/menurecords.h"
#include "base/appglobals.h"
#include "shell/mainwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QVBoxLayout>

namespace {

const QString dataDir = QStringLiteral(KX_BENCH_MENU_DIR);

// Texts, description, parameters and values, as a package load reads them.
bool loadFiles(MainWindow &m)
{
    m.paramDatabase().loadTranslations(dataDir + QLatin1String("/language.lan"));
    if (m.guiDescriptionReader().loadGuiParams(dataDir) != 0)
        return false;
    QFile::remove(workDirectory() + QLatin1String("/values.txt"));
    return QFile::copy(dataDir + QLatin1String("/values.txt"), workDirectory() + QLatin1String("/values.txt"))
        && m.databaseClient()->loadValuesFile();
}

// What closing the package before the next open drops (MainWindow::closeFile): the description
// and the values. A package is never read over another one still loaded, so a round of the open
// starts without the last round's files, outside the timing.
void unloadFiles(MainWindow &m)
{
    m.guiDescriptionReader().clear();
    m.databaseClient()->clearValues();
}

MainWindow &window()
{
    static MainWindow *w = [] {
        auto *m = new MainWindow;
        if (!loadFiles(*m))
            qFatal("cannot load the description: %s", qPrintable(m->guiDescriptionReader().errorString()));
        return m;
    }();
    return *w;
}

// A window on screen, as the user opens a package in.
MainWindow &shownWindow()
{
    static MainWindow *w = [] {
        auto *m = new MainWindow;
        m->resize(1400, 1000);
        m->show();
        QCoreApplication::processEvents();
        return m;
    }();
    return *w;
}

bool rowsLeft(QWidget *page)
{
    for (Group *group : page->findChildren<Group *>()) {
        if (group->hasRowsLeft())
            return true;
    }
    return false;
}

// A group's rows all built on its first show, as a page once did (beside the figures of slices).
struct WholeGroups
{
    explicit WholeGroups(bool whole)
        : saved(Group::rowsPerSlice())
    {
        if (whole)
            Group::setRowsPerSlice(1 << 30);
    }
    ~WholeGroups() { Group::setRowsPerSlice(saved); }
    int saved;
};

// The largest page (1,000 rows in ten groups) built and then shown for the first time: the show
// builds its first rows (`rows` counts those built by the time the window answers again); with
// `settled`, until the idle time has built every row; with `whole`, every row built on the show.
void BM_FirstShowOfTheLargestPage(benchmark::State &state)
{
    const bool settled = state.range(0) == 1;
    const WholeGroups whole(state.range(0) == 2);
    MainWindow &w = window();
    const std::shared_ptr<ItemStruct> element = w.guiDescriptionReader().parseMenu(QStringLiteral("0.0.0"));
    int rows = 0;
    int passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *page = new QWidget;
        page->setAccessibleName(QStringLiteral("0.0.0"));
        new QVBoxLayout(page);
        page->resize(1200, 900);
        w.setCurrentViewPath(QStringLiteral("0.0.0"));
        w.createViewWidget(element, page);
        state.ResumeTiming();
        page->show();
        QCoreApplication::processEvents();
        passes = 1;
        while (settled && rowsLeft(page)) {
            QCoreApplication::processEvents();
            ++passes;
        }
        state.PauseTiming();
        rows = page->findChildren<LabelItem *>().size();
        delete page;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["passes"] = passes;
}
BENCHMARK(BM_FirstShowOfTheLargestPage)
    ->ArgName("answer0_settled1_whole2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The floor of a page's show: as many bare rows (a label and a line edit each) made and shown
// in one go, with none of the pages' own work.
void BM_BareRowsShown(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        page->resize(1200, 900);
        for (int i = 0; i < count; ++i) {
            auto *row = new QWidget(page);
            auto *line = new QHBoxLayout(row);
            line->addWidget(new QLabel(QStringLiteral("Row %1").arg(i), row));
            line->addWidget(new QLineEdit(QString::number(i), row));
            layout->addWidget(row);
        }
        page->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete page;
        state.ResumeTiming();
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_BareRowsShown)->Arg(80)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The floor of an open: the relay's files read and parsed, nothing built.
void BM_ParseFiles(benchmark::State &state)
{
    MainWindow &w = shownWindow();
    for (auto _ : state) {
        if (!loadFiles(w))
            state.SkipWithError("cannot load the files");
        state.PauseTiming();
        unloadFiles(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ParseFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same files, then the side bar and the first page built and painted: the window answers.
// `whole`: the first page's groups build all their rows at once.
void BM_OpenToUsableWindow(benchmark::State &state)
{
    const WholeGroups whole(state.range(0) != 0);
    MainWindow &w = shownWindow();
    for (auto _ : state) {
        if (!loadFiles(w))
            state.SkipWithError("cannot load the files");
        w.loadMenuStructure();
        w.repaint();
        state.PauseTiming();
        // The pages and rows left for the idle time are not part of the open.
        w.central().latePages.clear();
        while (rowsLeft(&w))
            QCoreApplication::processEvents();
        if (w.central().viewButtons.size() != 20 || w.activeViewPath().isEmpty())
            state.SkipWithError("unexpected side bar");
        state.counters["widgets"] = double(w.central().viewWidgetList().size());
        // Nor is the close of what it built: a package opened over another one closes that one first
        // (MainWindow::openFile), so the open never finds built pages to drop nor the files of the
        // last package loaded. BM_ClosePages times the pages' part.
        w.central().dropPages();
        unloadFiles(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToUsableWindow)
    ->ArgName("whole")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The close of an opened package's pages, its first page built whole: what closing it, or opening
// another package over it, takes before the next open.
void BM_ClosePages(benchmark::State &state)
{
    MainWindow &w = shownWindow();
    for (auto _ : state) {
        state.PauseTiming();
        if (!loadFiles(w))
            state.SkipWithError("cannot load the files");
        w.loadMenuStructure();
        w.central().latePages.clear();
        while (rowsLeft(&w))
            QCoreApplication::processEvents();
        state.ResumeTiming();
        w.central().dropPages();
    }
}
BENCHMARK(BM_ClosePages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The pages left to the idle time, all built: what the window does while it answers.
void BM_IdleBuildOfTheOtherPages(benchmark::State &state)
{
    MainWindow &w = shownWindow();
    int slices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.loadMenuStructure();
        state.ResumeTiming();
        slices = 0;
        while (!w.central().latePages.isEmpty()) {
            QCoreApplication::processEvents();
            ++slices;
        }
    }
    state.counters["slices"] = slices;
    state.counters["widgets"] = double(w.central().viewWidgetList().size());
}
BENCHMARK(BM_IdleBuildOfTheOtherPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One parse of the description, the least a load does.
void BM_ParseDescription(benchmark::State &state)
{
    QFile file(dataDir + QLatin1String("/menustruct.xml"));
    if (!file.open(QIODevice::ReadOnly))
        state.SkipWithError("cannot open menustruct.xml");
    const QByteArray content = file.readAll();
    for (auto _ : state) {
        QDomDocument doc;
        if (!doc.setContent(content))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
    }
    state.counters["MB"] = double(content.size()) / 1e6;
}
BENCHMARK(BM_ParseDescription)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every page of the menu, the side bar and the print selection, as a package load builds them.
void BM_LoadMenuStructure(benchmark::State &state)
{
    MainWindow &w = window();
    for (auto _ : state)
        w.loadMenuStructure();
    if (w.central().viewButtons.size() != 20)
        state.SkipWithError("unexpected side bar");
    state.counters["pages"] = 2000;
    state.counters["widgets"] = double(w.central().viewWidgetList().size());
}
BENCHMARK(BM_LoadMenuStructure)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        kxbench::useOffscreen();
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    QApplication app(argc, argv);
    setMakerName(QStringLiteral("Tovenz"));
    setProductName(QStringLiteral("KalventoMenuBench"));
    // Device discovery on a free port, away from the network interfaces.
    {
        QUdpSocket probe;
        if (probe.bind(QHostAddress(QHostAddress::LocalHost), 0))
            MainWindow::setDeviceDiscovery(probe.localPort(), false);
    }
    return kxbench::run(argc, argv);
}
