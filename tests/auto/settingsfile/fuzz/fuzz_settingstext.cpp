// libFuzzer target for the settings text import (a file the user picks). Any text is applied
// without a crash, writes only to positions of the cache, and what it leaves in the cache and the
// logic texts exports to a file that imports back to the same exported values.
// Built only with clang (-DKX_FUZZ=ON).
#include "pagestest.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "settingsfile/exportsettings.h"
#include "base/appglobals.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_settingstext: %s\n", what);
    std::abort();
}

struct Setup
{
    Setup()
    {
        setWorkDirectory(folder.folder());
        if (!pagestest::copyFile(QStringLiteral(KX_TEST_DATA "/settingsfile/formats/values.txt"),
                folder.path(QStringLiteral("values.txt")))
            || !host.loadParameters(QStringLiteral(KX_TEST_DATA "/settingsfile/formats")) || !host.loadValues())
            fail("cannot load the parameter set");
        initial = host.cache->currentValues();
        for (int i = 0; i < initial.size(); ++i) {
            const db_param_desc_t *desc = nullptr;
            if (host.db->descriptor(db_param_handle_t(i), desc) == 0 && desc && desc->handle == db_param_handle_t(i)
                && desc->exported())
                exported << i;
        }
        QObject::connect(&tool, &ExportSettings::updateLogic, [this](const QString &l, const QString &d) {
            logic = l;
            details = d;
            ++emitted;
        });
    }

    FuzzInput folder {QStringLiteral("settings.txt")};
    pagestest::FakeHost host;
    ExportSettings tool {host.db.get(), host.cache.get()};
    QList<QString> initial;
    QList<int> exported;
    QString logic;
    QString details;
    int emitted = 0;
};

Setup *setup = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    static QCoreApplication app(*argc, *argv);
    setup = new Setup;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Setup &s = *setup;
    s.host.cache->updateValuesSlot(s.initial);
    s.logic.clear();
    s.details.clear();
    s.emitted = 0;

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const bool held = s.tool.importText(text);
    if (held != (s.emitted == 1) || s.emitted > 1)
        fail("updateLogic does not follow the result");
    if (s.host.cache->count() != s.initial.size() || s.host.cache->currentValues().at(0) != s.initial.at(0))
        fail("the cache changed size or its first entry");
    if (s.tool.skippedRows() > text.count(QLatin1Char('\n')) + 1)
        fail("more rows skipped than there are");
    // Every row not applied is named once, passed over or refused.
    if (s.tool.notAppliedRows().size() != s.tool.skippedRows() + s.tool.refusedRows().size())
        fail("a row not applied is not named");
    if (s.tool.appliedRows() + s.tool.notAppliedRows().size() > text.count(QLatin1Char('\n')) + 1)
        fail("more rows applied or named than there are");

    // What the import left exports and imports back to the same exported values.
    const QList<QString> first = s.host.cache->currentValues();
    const QString exported = s.tool.exportText(s.logic, s.details);
    s.host.cache->updateValuesSlot(s.initial);
    s.tool.importText(exported);
    if (s.tool.skippedRows() != 0)
        fail("an exported row was skipped");
    const QList<QString> second = s.host.cache->currentValues();
    for (int i : qAsConst(s.exported)) {
        if (first.at(i) != second.at(i))
            fail("an exported value did not come back");
    }

    // The export of any logic and details texts.
    (void)s.tool.exportText(text, text);
    return 0;
}
