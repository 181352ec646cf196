// The user texts of the sample relay's signals and events, read in live edit over the TLS link on
// 127.0.0.1 and written into the names, next to one fresh read of the same handles (the floor:
// what the relay link alone costs), and the same from the value cache offline.
#include "benchmain.h"
#include "onlinetest.h"

#include "devicelink/datathread.h"
#include "settingsfile/signaltexts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The sample relay's side of the measurements: a test certificate authority, the online set-up
// with its main window, and the handles of the text parameters. Construction stops at the first
// step that fails, leaving ok false and handles empty, and main() checks ok before any benchmark
// may use the object.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<TestCa> ca;
    onlinetest::Online online;
    QList<db_param_handle_t> handles;
    bool ok = false;

    Fixture()
    {
        // setUp() has to come first because start() dereferences ca, which is still null until
        // then; the && chain keeps a failed setUp() from getting that far.
        ok = onlinetest::setUp(QStringLiteral("KalventoShellBench"), dir.path(), ca) && online.start(*ca)
            && online.connect();
        if (ok)
            handles = SignalTexts(online.window->paramDatabase()).handles();
    }
};

// A relay with every signal of every family, a text of 16 characters (five words) each and two
// events naming each text: the most a relay can have, written at start.
struct FullRelay
{
    // Members are destroyed in reverse order, so the window goes before the relay it is connected
    // to, and the folder with the files goes last.
    QTemporaryDir dir;
    SimRelay relay;
    std::unique_ptr<MainWindow> window;
    QList<db_param_handle_t> handles;
    bool ok = false;

    // Writes the three files that the constructor loads. The relay and the window's database both
    // read the same parameters.txt, so a handle means the same parameter on both sides.
    bool write()
    {
        QByteArray parameters = "# CRC: 0\n";
        QByteArray events = "# code|tag|source|detail|aux|name\n";
        int handle = 0;
        int code = 1000;
        // Appends one parameter row and takes the next handle, the first being 1. A word of 0
        // marks a plain signal and puts 0 in both word columns; a text word gets its own number
        // and the total, so word 2 is written with 2 and 5.
        const auto line = [&](const QString &name, const char *type, const QString &value, int word) {
            parameters += QString("%1|%2|-|TXT_1|%3|%4|%5|16|%6|RW|CONFIG|-|-|-|0|-|0\n")
                              .arg(name)
                              .arg(++handle)
                              .arg(type, value)
                              .arg(word)
                              .arg(word ? 5 : 0)
                              .toUtf8();
        };
        // Signals can share a text. Only the first one to name it writes its words and events;
        // otherwise the same parameter names would appear twice under different handles.
        QSet<QString> texts;
        for (const SignalTexts::Family &family : SignalTexts::families()) {
            for (int n = family.first; n <= family.last; ++n) {
                // Written before the check for a known text, so a signal that shares its text
                // still gets a row of its own.
                line(QString::fromLatin1(family.signalPattern).arg(n), "SIGNAL_IN", "0", 0);
                const QString text = QString::fromLatin1(family.textPattern).arg(n);
                if (texts.contains(text))
                    continue;
                texts.insert(text);
                // The last character of the text's name is its word number. Dropping it gives the
                // stem to which 1 to 5 are appended.
                const QString stem = text.left(text.size() - 1);
                for (int word = 1; word <= 5; ++word)
                    line(stem + QString::number(word), "STRING", word == 1 ? "Sig\\20" : "\\00\\00\\00\\00", word);
                // The two events of a text differ in their code and in the aux column (0 and 1),
                // and both carry the text's name in the last column.
                for (int k = 0; k < 2; ++k)
                    events += QString("%1|EV|TXT_2|TXT_3|%2|%3\n").arg(code++).arg(k).arg(text).toUtf8();
            }
        }
        const auto save = [this](const char *name, const QByteArray &content) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
        };
        return save("parameters.txt", parameters) && save("events.txt", events)
            && save("language.lan", "TXT_1\tSignal\nTXT_2\tSource\nTXT_3\tDetail\n");
    }

    // Brings up the relay, then a window loaded with the same parameters, then the connection
    // between them. Each early return leaves ok false.
    explicit FullRelay(const TestCa &ca)
    {
        if (!write() || !relay.loadParameters(dir.filePath("parameters.txt"))
            || !relay.startTls(ca.leafChainPath(), ca.leafKeyPath()))
            return;
        // Only the host address is typed into the window below. The port goes through the
        // settings, so it is stored before the window is made and the button clicked.
        QSettings(makerName(), productName()).setValue(QStringLiteral("SettingsDialog/port"), int(relay.port()));
        window = std::make_unique<MainWindow>();
        ParamDatabase &db = window->paramDatabase();
        // These loaders report success as 0, unlike the relay's loadParameters() above, which
        // returns true.
        if (db.loadTranslations(dir.filePath("language.lan")) != 0
            || db.loadParameterFile(dir.filePath("parameters.txt")) != 0
            || db.loadEventDescriptions(dir.filePath("events.txt")) != 0)
            return;
        window->session().setFreshReadTimeout(10000);
        window->indicators().addressBox->setEditText(QStringLiteral("127.0.0.1"));
        window->findChild<QPushButton *>(QStringLiteral("conButton"))->click();
        QElapsedTimer clock;
        clock.start();
        // The connection is made while events are processed, so the loop keeps them running and
        // looks again after each call. After 30 seconds it gives up, and isOnline() below decides
        // the result.
        while (!window->isOnline() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        handles = SignalTexts(db).handles();
        ok = window->isOnline();
    }
};

// Benchmark functions receive nothing but their state, so main() hands them the two set-ups
// through these pointers, which are set only while the benchmarks run.
Fixture *g_fixture = nullptr;
FullRelay *g_full = nullptr;

// Counts the rounds that changed the names: a round whose read failed changes none.
void runUpdateTrans(benchmark::State &state, MainWindow *w, int handles)
{
    int renamed = 0;
    QObject::connect(w, &MainWindow::translationChanged, [&renamed] { ++renamed; });
    // Live edit makes updateTrans() read from the relay. It is switched off again after the loop
    // because BM_UpdateTransOffline uses the same window and counts on the cache.
    w->live().liveEdit = true;
    int rounds = 0;
    for (auto _ : state) {
        w->updateTrans();
        QCoreApplication::processEvents();
        ++rounds;
    }
    w->live().liveEdit = false;
    // The lambda refers to the local counter renamed, so it must be gone before this function
    // returns.
    QObject::disconnect(w, &MainWindow::translationChanged, nullptr, nullptr);
    if (renamed != rounds)
        state.SkipWithError("a read failed");
    state.counters["handles"] = handles;
}

// Asks for the same handles and processes events just as runUpdateTrans() does, so the difference
// between the two is the work on the names.
void runFreshRead(benchmark::State &state, MainWindow *w, const QList<db_param_handle_t> &handles)
{
    for (auto _ : state) {
        const QList<QString> values = w->getFreshData(handles);
        if (values.size() != handles.size())
            state.SkipWithError("fresh read failed");
        QCoreApplication::processEvents();
    }
    state.counters["handles"] = handles.size();
}

void BM_UpdateTransLive(benchmark::State &state)
{
    runUpdateTrans(state, g_fixture->online.window.get(), g_fixture->handles.size());
}
// Real time, because the wait for the relay's answer is part of the cost and CPU time would leave
// it out.
BENCHMARK(BM_UpdateTransLive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FreshReadSameHandles(benchmark::State &state)
{
    runFreshRead(state, g_fixture->online.window.get(), g_fixture->handles);
}
BENCHMARK(BM_FreshReadSameHandles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateTransLiveAllFamilies(benchmark::State &state)
{
    runUpdateTrans(state, g_full->window.get(), g_full->handles.size());
}
BENCHMARK(BM_UpdateTransLiveAllFamilies)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FreshReadSameHandlesAllFamilies(benchmark::State &state)
{
    runFreshRead(state, g_full->window.get(), g_full->handles);
}
BENCHMARK(BM_FreshReadSameHandlesAllFamilies)->Unit(benchmark::kMillisecond)->UseRealTime();

// What reading the event texts one blocking read per event would cost: the form the texts are
// no longer read in.
void BM_OneReadPerEventAllFamilies(benchmark::State &state)
{
    MainWindow *w = g_full->window.get();
    const SignalTexts texts(w->paramDatabase());
    for (auto _ : state) {
        // Every text is named by two events, so its handle is read twice in each round.
        for (const SignalTexts::EventText &event : texts.eventTexts()) {
            if (w->getFreshData({event.textHandle}).size() != 1)
                state.SkipWithError("fresh read failed");
        }
    }
    state.counters["events"] = texts.eventTexts().size();
}
BENCHMARK(BM_OneReadPerEventAllFamilies)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateTransOffline(benchmark::State &state)
{
    MainWindow *w = g_fixture->online.window.get();
    for (auto _ : state)
        w->updateTrans();
}
// No relay is waited for here, so the default CPU time serves.
BENCHMARK(BM_UpdateTransOffline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Settings of its own, away from the user's.
    QTemporaryDir home;
    // Set before the application object and the first QSettings exist, since FullRelay stores its
    // port in the settings.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        kxbench::useOffscreen();
    QApplication app(argc, argv);
    Fixture fixture;
    if (!fixture.ok) {
        std::fprintf(stderr, "The simulated relay or the window could not be set up.\n");
        return 1;
    }
    // Borrows the certificate authority of fixture, so it is created after it and destroyed before
    // it.
    FullRelay full(*fixture.ca);
    if (!full.ok) {
        std::fprintf(stderr, "The relay with every family could not be set up.\n");
        return 1;
    }
    g_fixture = &fixture;
    g_full = &full;
    const int result = kxbench::run(argc, argv);
    g_fixture = nullptr;
    g_full = nullptr;
    return result;
}
