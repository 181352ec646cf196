#include "benchmain.h"
#include "analogchannel.h"
#include "cfgproperties.h"
#include "mainwindow.h"
#include "phasorcalculator.h"
#include "plotter.h"
#include "viewerstartup.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int Analog = 64;
constexpr int Digital = 64;
constexpr int Samples = 1000000;
constexpr int PerCycle = 20; // 50 Hz at 1000 samples per second

// A binary COMTRADE record of 64 analog and 64 digital channels by 1,000,000 samples (or of the
// channels asked for).
struct Record
{
    QTemporaryDir dir;
    QString cfg;
    QString dat;
    qint64 bytes = 0;

    explicit Record(int analogs = Analog, int digitals = Digital)
    {
        if (!dir.isValid())
            qFatal("no temporary folder");
        cfg = dir.filePath(QStringLiteral("bench.cfg"));
        dat = dir.filePath(QStringLiteral("bench.dat"));
        QByteArray text = "BENCH,KX,1999\n" + QByteArray::number(analogs + digitals) + "," + QByteArray::number(analogs)
            + "A," + QByteArray::number(digitals) + "D\n";
        for (int j = 0; j < analogs; ++j)
            text += QByteArray::number(j + 1) + ",I" + QByteArray::number(j + 1)
                + ",A,,A,0.01,0,0,-32767,32767,1000,5,S\n";
        for (int d = 0; d < digitals; ++d)
            text += QByteArray::number(d + 1) + ",D" + QByteArray::number(d + 1) + ",,,0\n";
        text += "50\n1\n1000," + QByteArray::number(Samples)
            + "\n01/02/2024,10:00:00.000000\n01/02/2024,10:00:00.100000\nBINARY\n1\n";
        QFile c(cfg);
        if (!c.open(QIODevice::WriteOnly) || c.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(cfg));

        QFile f(dat);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(dat));
        const int recordSize = 8 + 2 * analogs + 2 * ((digitals + 15) / 16);
        QByteArray chunk;
        chunk.reserve(recordSize * 4096);
        for (int i = 0; i < Samples; ++i) {
            uchar rec[8 + 2 * Analog + 8];
            qToLittleEndian<quint32>(quint32(i + 1), rec);
            qToLittleEndian<quint32>(quint32(i * 1000), rec + 4);
            for (int j = 0; j < analogs; ++j) {
                const double x = 10000.0 * std::cos(2 * M_PI * i / PerCycle + j * 0.1);
                qToLittleEndian<qint16>(qint16(std::lround(x)), rec + 8 + 2 * j);
            }
            for (int w = 0; w < (digitals + 15) / 16; ++w)
                qToLittleEndian<quint16>(quint16((i / 1000 + w) & 0xffff), rec + 8 + 2 * analogs + 2 * w);
            chunk.append(reinterpret_cast<const char *>(rec), recordSize);
            if (chunk.size() >= recordSize * 4096) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
        f.close();
        bytes = QFile(dat).size();
    }
};

Record &record()
{
    static Record *r = new Record;
    return *r;
}

// A long record of a usual relay: 1,000,000 samples of 32 analog and 16 digital channels (74 MB).
Record &longRecord()
{
    static Record *r = new Record(32, 16);
    return *r;
}

// The limit: the same bytes read from disk (page cache after the first pass), nothing parsed.
void BM_ReadBytes(benchmark::State &state)
{
    Record &r = record();
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (auto _ : state) {
        QFile f(r.dat);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        qint64 n = 0, total = 0;
        while ((n = f.read(buffer.data(), buffer.size())) > 0)
            total += n;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * r.bytes);
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Processor time of the whole process (all threads), in seconds.
double processCpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The bytes the channels' arrays hold: raw and scaled values, status values, the time axis.
double arrayBytes(const CFGProperties &model)
{
    double bytes = double(model.times.size()) * sizeof(double);
    for (const AnalogChannel &ch : model.analogChannels)
        bytes += double(ch.rawSamples.size() + ch.scaledValues.size()) * sizeof(float);
    for (const DigitalChannel &ch : model.digitalChannels)
        bytes += double(ch.values().size()) * sizeof(int);
    return bytes;
}

// The configuration and sample file into channel records (without the phasors).
void BM_ReadRecord(benchmark::State &state)
{
    Record &r = record();
    auto model = std::make_unique<CFGProperties>();
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        model->clearConfig();
        model->path = r.cfg;
        if (!model->readConfgFile() || !model->setChannelsPoints())
            state.SkipWithError(qPrintable(model->errorString));
        benchmark::DoNotOptimize(model->analogChannels.data());
    }
    state.SetBytesProcessed(state.iterations() * r.bytes);
    // All threads' processor time per read, the peak memory of the process (the mapped sample
    // file counts in it) beside the size of the arrays themselves.
    state.counters["cpu_ms/read"] = (processCpuSeconds() - cpuBefore) * 1e3 / double(state.iterations());
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024.0;
    state.counters["arrays_MB"] = arrayBytes(*model) / (1024.0 * 1024.0);
    state.counters["dat_MB"] = double(r.bytes) / (1024.0 * 1024.0);
}
// The first pass also pays for fresh memory from the system; later passes show the decoding.
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// What fresh arrays of the record's size cost by themselves: the same QVectors allocated and
// zero-filled (as the reader sizes them, on one thread), then freed. The system's page faults are
// most of it; no reader that fills new arrays can be faster.
void BM_FreshArrays(benchmark::State &state)
{
    for (auto _ : state) {
        QVector<QVector<float>> analog(2 * Analog);
        QVector<QVector<int>> status(Digital);
        QVector<double> times(Samples);
        for (QVector<float> &v : analog)
            v.resize(Samples);
        for (QVector<int> &v : status)
            v.resize(Samples);
        benchmark::DoNotOptimize(analog.data());
        benchmark::DoNotOptimize(times.data());
    }
}
BENCHMARK(BM_FreshArrays)->Unit(benchmark::kMillisecond)->UseRealTime();

// One-cycle phasors for every sample of one channel; reported per cycle of the record.
void BM_PhasorsOneChannel(benchmark::State &state)
{
    Record &r = record();
    CFGProperties model;
    model.path = r.cfg;
    if (!model.readConfgFile() || !model.setChannelsPoints()) {
        state.SkipWithError(qPrintable(model.errorString));
        return;
    }
    const AnalogChannel &source = model.analogChannels.first();
    for (auto _ : state) {
        AnalogChannel ch;
        ch.rawSamples = source.rawSamples;
        ch.factorA = source.factorA;
        PhasorCalculator calculator(model.samplesPerCycle);
        calculator.compute(ch);
        benchmark::DoNotOptimize(ch.rmsValues.data());
    }
    const double cycles = double(Samples) / PerCycle;
    state.counters["time/cycle"]
        = benchmark::Counter(cycles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["time/sample"] = benchmark::Counter(
        double(Samples), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhasorsOneChannel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same channel's phasors as a channel asks for them when first shown: its samples shared out
// among the processors.
void BM_PhasorsOneChannelInParts(benchmark::State &state)
{
    Record &r = record();
    CFGProperties model;
    model.path = r.cfg;
    if (!model.readConfgFile() || !model.setChannelsPoints()) {
        state.SkipWithError(qPrintable(model.errorString));
        return;
    }
    const AnalogChannel &source = model.analogChannels.first();
    for (auto _ : state) {
        AnalogChannel ch;
        ch.rawSamples = source.rawSamples;
        ch.factorA = source.factorA;
        PhasorCalculator::computeInParts(ch, model.samplesPerCycle);
        benchmark::DoNotOptimize(ch.rmsValues.data());
    }
    state.counters["time/sample"] = benchmark::Counter(
        double(Samples), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhasorsOneChannelInParts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window with the record loaded through its own model thread (the phasors wait until a
// channel asks for them), shown at a usual size on the offscreen platform. Made once: loading
// takes seconds.
MainWindow *openWindow(const Record &r)
{
    auto *m = new MainWindow;
    m->resize(1400, 900);
    m->show();
    QCoreApplication::processEvents();
    m->loadFile(r.cfg);
    if (!m->isRecordLoaded())
        qFatal("the benchmark record did not load");
    QCoreApplication::processEvents();
    return m;
}

MainWindow &window()
{
    static MainWindow *w = openWindow(record());
    return *w;
}

MainWindow &longWindow()
{
    static MainWindow *w = openWindow(longRecord());
    return *w;
}

void settle(MainWindow &w)
{
    QCoreApplication::processEvents();
    w.repaint();
}

// From a finished read to the first complete paint: lists, plots, the changing digital channels
// (all 64 here) drawn, layout and paint.
void BM_FirstPaint(benchmark::State &state)
{
    MainWindow &w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.clearView();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w.setupRecordView();
        settle(w);
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// 8 analog curves and 2 fundamentals on the main plot, the digital plot with its 64 traces.
void selectCurves(MainWindow &w)
{
    w.clearView();
    w.setupRecordView();
    auto *list = w.findChild<QListWidget *>(QStringLiteral("listWidget"));
    const int analog = w.model()->analogCount;
    for (int row : {0, 1, 2, 3, 4, 5, 6, 7, analog, analog + 1}) {
        list->item(row)->setSelected(true);
        emit list->clicked(list->model()->index(row, 0));
    }
    settle(w);
}

void BM_ZoomIn(benchmark::State &state)
{
    MainWindow &w = state.range(0) ? longWindow() : window();
    selectCurves(w);
    QAction *zoomIn = w.findChild<QAction *>(QStringLiteral("zoomInAct"));
    QAction *reset = w.findChild<QAction *>(QStringLiteral("zoomResetAct"));
    for (auto _ : state) {
        zoomIn->trigger();
        settle(w);
        state.PauseTiming();
        reset->trigger();
        settle(w);
        state.ResumeTiming();
    }
}
// Argument 1: on the long record.
BENCHMARK(BM_ZoomIn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ScrollStep(benchmark::State &state)
{
    MainWindow &w = state.range(0) ? longWindow() : window();
    selectCurves(w);
    w.findChild<QAction *>(QStringLiteral("zoomInAct"))->trigger();
    w.findChild<QAction *>(QStringLiteral("zoomInAct"))->trigger();
    settle(w);
    QScrollBar *bar = w.plotScrollBar();
    int step = 1;
    for (auto _ : state) {
        bar->setValue(bar->value() + step);
        step = -step;
        settle(w);
    }
}
BENCHMARK(BM_ScrollStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A click on a channel of the list: its curve joins the main plot, and goes again on the next.
void BM_ChannelClick(benchmark::State &state)
{
    MainWindow &w = state.range(0) ? longWindow() : window();
    selectCurves(w);
    auto *list = w.findChild<QListWidget *>(QStringLiteral("listWidget"));
    const int row = 9;
    for (auto _ : state) {
        list->item(row)->setSelected(!list->item(row)->isSelected());
        emit list->clicked(list->model()->index(row, 0));
        settle(w);
    }
}
BENCHMARK(BM_ChannelClick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A fundamental shown for the first time on the long record: its channel's phasors are worked out
// then (a channel not shown before in every pass), and the plot redrawn.
void BM_FundamentalFirstShown(benchmark::State &state)
{
    MainWindow &w = longWindow();
    selectCurves(w);
    auto *list = w.findChild<QListWidget *>(QStringLiteral("listWidget"));
    const int analog = w.model()->analogCount;
    int channel = 2;
    for (auto _ : state) {
        if (channel >= analog) {
            state.SkipWithError("no channel left whose phasors wait");
            break;
        }
        const int row = analog + channel++;
        list->item(row)->setSelected(true);
        emit list->clicked(list->model()->index(row, 0));
        settle(w);
        state.PauseTiming();
        list->item(row)->setSelected(false);
        emit list->clicked(list->model()->index(row, 0));
        settle(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FundamentalFirstShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The floor of opening the long record: its configuration and samples read and decoded.
void BM_LongRecordRead(benchmark::State &state)
{
    Record &r = longRecord();
    for (auto _ : state) {
        CFGProperties model;
        model.path = r.cfg;
        if (!model.readConfgFile() || !model.setChannelsPoints())
            state.SkipWithError(qPrintable(model.errorString));
        benchmark::DoNotOptimize(model.analogChannels.data());
    }
    state.SetBytesProcessed(state.iterations() * r.bytes);
}
BENCHMARK(BM_LongRecordRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// From a new window given the long record (as on the command line) to its first plot painted.
// Run it alone for the peak memory: the counter is the process's, beside the decoded arrays.
void BM_LongRecordFirstPlot(benchmark::State &state)
{
    Record &r = longRecord();
    double arrays = 0;
    for (auto _ : state) {
        MainWindow *m = openWindow(r);
        settle(*m);
        state.PauseTiming();
        arrays = arrayBytes(*m->model());
        delete m;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024.0;
    state.counters["arrays_MB"] = arrays / (1024.0 * 1024.0);
}
BENCHMARK(BM_LongRecordFirstPlot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One step of dragging a cursor line: the line moves on every plot, only the time differences
// are drawn again.
void BM_CursorDragStep(benchmark::State &state)
{
    MainWindow &w = window();
    selectCurves(w);
    Plotter *main = w.mainPlotter();
    main->addCursorAt(QPoint(300, 150));
    for (Plotter *p : main->linkedPlotters)
        p->addCursorAt(QPoint(300, 150));
    main->addCursorAt(QPoint(500, 150));
    for (Plotter *p : main->linkedPlotters)
        p->addCursorAt(QPoint(500, 150));
    settle(w);
    QWidget *line = main->findChild<QWidget *>(QStringLiteral("lineLabel0"));
    const QPoint at = line->geometry().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &press);
    int x = at.x();
    for (auto _ : state) {
        x = x == at.x() ? at.x() + 20 : at.x();
        QMouseEvent move(QEvent::MouseMove, QPoint(x, at.y()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main, &move);
        settle(w);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(x, at.y()), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(main, &release);
}
BENCHMARK(BM_CursorDragStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A wide record: 100,000 analog channels of 10 samples each, ASCII (about 9 MB with its
// configuration), as a recorder of many measured values writes it.
struct WideRecord
{
    static constexpr int Channels = 100000;
    static constexpr int WideSamples = 10;
    QTemporaryDir dir;
    QString cfg;

    WideRecord()
    {
        if (!dir.isValid())
            qFatal("no temporary folder");
        cfg = dir.filePath(QStringLiteral("wide.cfg"));
        QByteArray text = "WIDE,KX,1999\n" + QByteArray::number(Channels) + "," + QByteArray::number(Channels) + "A,0D\n";
        for (int j = 0; j < Channels; ++j)
            text += QByteArray::number(j + 1) + ",M" + QByteArray::number(j + 1) + ",,,V,0.01,0,0,-32767,32767,1,1,P\n";
        text += "50\n1\n1000," + QByteArray::number(WideSamples)
            + "\n01/02/2024,10:00:00.000000\n01/02/2024,10:00:00.005000\nASCII\n1\n";
        QByteArray samples;
        for (int i = 0; i < WideSamples; ++i) {
            samples += QByteArray::number(i + 1) + "," + QByteArray::number(i * 1000);
            for (int j = 0; j < Channels; ++j)
                samples += "," + QByteArray::number((i * 37 + j) % 2000 - 1000);
            samples += "\n";
        }
        QFile c(cfg);
        QFile d(dir.filePath(QStringLiteral("wide.dat")));
        if (!c.open(QIODevice::WriteOnly) || c.write(text) != text.size() || !d.open(QIODevice::WriteOnly)
            || d.write(samples) != samples.size())
            qFatal("cannot write the wide record");
    }
};

// The one wide record of the run; its folder goes when the program ends.
WideRecord &wideRecord()
{
    static WideRecord wide;
    return wide;
}

// The process's resident memory now, in MB.
double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(getpagesize()) / (1024.0 * 1024.0) : 0.0;
}

// The wide record read by the model alone: what its channel records and lists cost.
void BM_WideRecordRead(benchmark::State &state)
{
    WideRecord *wide = &wideRecord();
    auto model = std::make_unique<CFGProperties>();
    const double before = residentMB();
    for (auto _ : state) {
        model->path = wide->cfg;
        model->init();
        if (!model->loaded)
            state.SkipWithError(qPrintable(model->errorString));
    }
    state.counters["resident_MB"] = residentMB() - before;
    state.counters["arrays_MB"] = arrayBytes(*model) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WideRecordRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Opening the wide record in the window: the read, the lists, the plots and the dialogs refilled
// for it. Run it on its own (--benchmark_filter=WideRecord): the peak memory is the process's.
void BM_WideRecordOpen(benchmark::State &state)
{
    WideRecord *wide = &wideRecord();
    MainWindow w;
    w.resize(1400, 900);
    w.show();
    QCoreApplication::processEvents();
    const double before = residentMB();
    for (auto _ : state) {
        w.loadFile(wide->cfg);
        if (!w.isRecordLoaded())
            state.SkipWithError("the wide record did not load");
        QCoreApplication::processEvents();
    }
    state.counters["resident_MB"] = residentMB() - before;
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024.0;
    state.counters["arrays_MB"] = arrayBytes(*w.model()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WideRecordOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

// The window benchmarks need an application; settings and unpacked records go to a folder of
// the run's own.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        kxbench::useOffscreen();
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    QApplication app(argc, argv);
    ViewerStartup::setNames();
    return kxbench::run(argc, argv);
}
