// The output matrix page on a generated relay of 300 signals and 64 driven outputs (32 colour user
// LEDs, 16 output relays, an alarm signal, 15 colour button LEDs) with a 5,000-line logic.txt (a
// logic script, 2,500 matrix lines, a block script): loadMatrix (the read, the section's lines and
// the modes of all 19,200 cells, unchanged and changing) and updateValues (the cache's answer and the live value of
// every cell, which changes on every run), each next to setting the same roles on a bare model of as many items with no
// view and no connection (the floor of the model).
#include "benchmain.h"
#include "pagestest.h"

#include "mimic450/newmatrix.h"
#include "mimic450/newmatrixdelegate.h"
#include "pages/printcontent.h"
#include "paramdb/menurecords.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Rows = 300;
constexpr int Columns = 64;

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<pagestest::FakeHost> host;
    std::unique_ptr<NewMatrix> page;
    QStringList outputs;
    QStringList signalNames;
    QByteArray fullLogic;

    Fixture()
    {
        QStringList parameters;
        QStringList texts;
        QStringList values;
        const auto add = [&](const QString &name, const char *type) {
            const int handle = parameters.size() + 1;
            parameters << QStringLiteral("%1|%2|-|TXT_%2|%3|0|0|1|-|-|-|-|-|-|0|-|0").arg(name).arg(handle).arg(type);
            texts << QStringLiteral("TXT_%1\t%2 text").arg(handle).arg(name);
            values << name + QStringLiteral(" 0");
        };
        for (int i = 1; i <= Rows; ++i) {
            signalNames << QStringLiteral("SIG_%1").arg(i);
            add(signalNames.constLast(), "SIGNAL_OUT");
        }
        for (int i = 1; i <= 32; ++i)
            outputs << QStringLiteral("LED_U%1").arg(i);
        for (int i = 1; i <= 16; ++i)
            outputs << QStringLiteral("RELE_T%1").arg(i);
        outputs << QStringLiteral("ALARM_SIGNAL1");
        for (int i = 1; i <= 15; ++i)
            outputs << QStringLiteral("BTN_UBTN_LEDG_%1").arg(i);
        for (const QString &name : qAsConst(outputs))
            add(name, "SIGNAL_IN");
        for (int i = 1; i <= 32; ++i) {
            add(QStringLiteral("LED_RU%1").arg(i), "SIGNAL_IN");
            add(QStringLiteral("LED_OU%1").arg(i), "SIGNAL_IN");
        }
        for (int i = 1; i <= 15; ++i) {
            add(QStringLiteral("BTN_UBTN_LEDR_%1").arg(i), "SIGNAL_IN");
            add(QStringLiteral("BTN_UBTN_LEDO_%1").arg(i), "SIGNAL_IN");
        }
        write("parameters.txt", "# CRC: 4242\n" + parameters.join('\n') + '\n');
        write("English.lan", texts.join('\n') + '\n');
        write("values.txt", "CRC 4242\n" + values.join('\n') + '\n');

        // 2,000 logic lines, 2,500 matrix lines over random cells and modes, 500 block lines.
        QRandomGenerator random(79);
        QString logic = QStringLiteral("#Logic script:\n");
        for (int i = 0; i < 2000; ++i)
            logic += QStringLiteral("LOGIC_%1=AND(SIG_%2,SIG_%3)\n")
                         .arg(i)
                         .arg(random.bounded(1, Rows + 1))
                         .arg(i % Rows + 1);
        logic += QStringLiteral("#Matrix script:\n");
        for (int i = 0; i < 2500; ++i) {
            const int column = random.bounded(Columns);
            QString target = outputs.at(column);
            const int colour = random.bounded(3);
            if (colour && target.startsWith(QLatin1String("LED_U")))
                target = QString::fromLatin1(colour == 1 ? "LED_RU%1" : "LED_OU%1").arg(column + 1);
            logic += QStringLiteral("%1=%2(SIG_%3)\n")
                         .arg(target, random.bounded(2) ? QStringLiteral("LATCH") : QStringLiteral("CONNECT"))
                         .arg(random.bounded(1, Rows + 1));
        }
        logic += QStringLiteral("#Block script:\n");
        for (int i = 0; i < 497; ++i)
            logic += QStringLiteral("BLK_%1=CONNECT(SIG_%2)\n").arg(i).arg(i % Rows + 1);
        write("logic.txt", logic);
        fullLogic = logic.toUtf8();

        setWorkDirectory(dir.path());
        host = std::make_unique<pagestest::FakeHost>();
        if (!host->loadParameters(dir.path()) || !host->loadValues())
            qFatal("cannot load the generated relay");
        auto element = std::make_shared<ItemStruct>();
        element->kind = QStringLiteral("matrix");
        element->matrixEntries = signalNames + outputs;
        element->sizes << element->matrixEntries.size();
        page = std::make_unique<NewMatrix>();
        page->setMainWindow(host.get());
        page->buildMatrix(element);
        page->loadMatrix();
        if (page->matrixModel()->rowCount() != Rows || page->matrixModel()->columnCount() != Columns)
            qFatal("the matrix is not %d x %d", Rows, Columns);
    }

    void write(const char *name, const QString &text)
    {
        if (!pagestest::writeAll(dir.filePath(QLatin1String(name)), text.toUtf8()))
            qFatal("cannot write %s", name);
    }

    // Every signal to 0 or 1, as a refresh of the relay's values brings them.
    void setSignals(int value)
    {
        for (const QString &name : qAsConst(signalNames))
            host->cache->setCurrentValue(int(host->h(qPrintable(name))), QString::number(value));
    }
};

Fixture &fixture()
{
    static Fixture *f = new Fixture;
    return *f;
}

// A bare model of as many items, with the cells' roles.
std::unique_ptr<QStandardItemModel> bareModel()
{
    auto model = std::make_unique<QStandardItemModel>(Rows, Columns);
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c)
            model->setItem(r, c, new QStandardItem);
    }
    return model;
}

void BM_LoadMatrix(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        f.page->loadMatrix();
        benchmark::DoNotOptimize(f.page->matrixModel());
    }
    state.counters["connected"] = f.page->printContent().matrixModes.size();
}

// The same with every connection coming and going: every other run reads a file whose section is
// empty, so that each run changes the modes of the connected cells.
void BM_LoadMatrixChanging(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("logic.txt"));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pagestest::writeAll(path, run++ % 2 ? QByteArray("#Matrix script:\n") : f.fullLogic);
        state.ResumeTiming();
        f.page->loadMatrix();
    }
    pagestest::writeAll(path, f.fullLogic);
    f.page->loadMatrix();
}

void BM_BareModelModes(benchmark::State &state)
{
    // The same modes as the page holds, set on every item.
    Fixture &f = fixture();
    QVector<int> modes;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c)
            modes << f.page->mode(r, c);
    }
    const auto model = bareModel();
    int run = 0;
    for (auto _ : state) {
        // Every run sets every item, as the page's load does: first to 0, then the modes.
        const bool clear = run++ % 2;
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Columns; ++c)
                model->item(r, c)->setData(clear ? 0 : modes.at(r * Columns + c), NewMatrixDelegate::ModeRole);
        }
    }
}

void BM_UpdateValues(benchmark::State &state)
{
    Fixture &f = fixture();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.setSignals(run++ % 2);
        state.ResumeTiming();
        f.page->updateValues();
    }
}

void BM_BareModelValues(benchmark::State &state)
{
    const auto model = bareModel();
    int run = 0;
    for (auto _ : state) {
        const QString value = QString::number(run++ % 2);
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Columns; ++c)
                model->item(r, c)->setData(value, NewMatrixDelegate::LiveValueRole);
        }
    }
}

} // namespace

BENCHMARK(BM_LoadMatrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMatrixChanging)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareModelModes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareModelValues)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return kxbench::main<QApplication>(argc, argv);
}
