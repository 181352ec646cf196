// The page builder on a large relay description: building every page of the menu against one parse
// of the same file, and the first show of the largest page, when its rows are built.

#include "pages/databaseclient.h"
#include "pages/group.h"
#include "pages/labelitem.h"
#include "paramdb/guidescription.h"
#include "paramdb/menurecords.h"
#include "shell/base/appglobals.h"
#include "shell/mainwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QVBoxLayout>

namespace {

const QString dataDir = QStringLiteral(KX_BENCH_MENU_DIR);

MainWindow &window()
{
    static MainWindow *w = [] {
        auto *m = new MainWindow;
        m->paramDatabase().loadTranslations(dataDir + QLatin1String("/language.lan"));
        if (m->guiDescriptionReader().loadGuiParams(dataDir) != 0)
            qFatal("cannot load the description: %s", qPrintable(m->guiDescriptionReader().errorString()));
        QFile::remove(workDirectory() + QLatin1String("/values.txt"));
        if (!QFile::copy(dataDir + QLatin1String("/values.txt"), workDirectory() + QLatin1String("/values.txt"))
            || !m->databaseClient()->loadValuesFile())
            qFatal("cannot load the values");
        return m;
    }();
    return *w;
}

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

// The largest page (1,000 rows in ten groups) built and then shown for the first time: the show
// builds the rows.
void BM_FirstShowOfTheLargestPage(benchmark::State &state)
{
    MainWindow &w = window();
    const std::shared_ptr<ItemStruct> element = w.guiDescriptionReader().parseMenu(QStringLiteral("0.0.0"));
    int rows = 0;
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
        state.PauseTiming();
        rows = page->findChildren<LabelItem *>().size();
        delete page;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_FirstShowOfTheLargestPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
