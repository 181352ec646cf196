// libFuzzer target for the value cache's values.txt reader. The input is a values.txt for the
// sample relay; a file that loads must save, load again to the same entries and save again to the
// same bytes (the writer's escapes read back exactly). Built only with clang (-DKX_FUZZ=ON).
#include "pagestest.h"
#include "fuzzinput.h"

#include "pages/databaseclient.h"
#include "base/appglobals.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Both live for the whole process: LLVMFuzzerInitialize makes them once and the runs after it
// share them, so a run must bring its own DatabaseClient.
pagestest::FakeHost *g_host = nullptr;
QTemporaryDir *g_dir = nullptr;

// abort() is what libFuzzer takes for a crash; the text on stderr tells which rule the input
// broke.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_valuesfile: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Static, so that the application object is still there when the inputs run, after this
    // function has returned.
    static QCoreApplication app(*argc, *argv);
    g_dir = new QTemporaryDir(fuzzScratchTemplate(QStringLiteral("values")));
    g_host = new pagestest::FakeHost;
    if (!g_dir->isValid() || !g_host->loadRelay())
        abort();
    // loadValuesFile() takes no path, so the work directory has to be the folder that each run
    // writes values.txt into.
    setWorkDirectory(g_dir->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = g_dir->filePath(QStringLiteral("values.txt"));
    if (!pagestest::writeAll(path, QByteArray(reinterpret_cast<const char *>(data), int(size))))
        fail("cannot write the input");
    DatabaseClient cache(g_host, nullptr);
    // A refused input is a good outcome, provided that the cache stays empty.
    if (!cache.loadValuesFile()) {
        if (cache.count() != 0 || !cache.savedValues().isEmpty())
            fail("a failed load left entries");
        return 0;
    }
    if (cache.savedValues() != cache.currentValues() || cache.handles().size() != cache.count())
        fail("the lists do not run in parallel");
    QList<db_param_handle_t> all;
    // Runs from handle 0 to one past the highest, to reach both ends; the texts are dropped, as
    // only the lookup itself is tried.
    for (int h = 0; h <= int(g_host->db->highestHandle()) + 1; ++h)
        all << db_param_handle_t(h);
    (void)cache.values(all);
    if (!cache.getChanges().isEmpty())
        fail("a fresh load lists changes");

    if (!cache.saveValuesFile())
        fail("the loaded values cannot be saved");
    // The save has replaced the input in the same file, so the second cache reads the writer's
    // output.
    const QByteArray first = pagestest::readAll(path);
    DatabaseClient again(g_host, nullptr);
    // The second load happens inside this condition, and the comparison further down relies on it.
    if (!again.loadValuesFile() || again.count() != cache.count() || again.names() != cache.names()) {
        if (qEnvironmentVariableIsSet("KX_FUZZ_VERBOSE"))
            std::fprintf(stderr, "%d %d [%s] [%s]\n", cache.count(), again.count(),
                qPrintable(cache.names().join(QLatin1Char('|')).toUtf8().toHex()),
                qPrintable(again.names().join(QLatin1Char('|')).toUtf8().toHex()));
    }
    if (again.count() != cache.count() || again.names() != cache.names())
        fail("the saved file does not load to the same entries");
    if (!again.saveValuesFile() || pagestest::readAll(path) != first)
        fail("a second save writes other bytes");
    return 0;
}
