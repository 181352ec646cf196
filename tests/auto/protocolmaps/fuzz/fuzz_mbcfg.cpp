// libFuzzer target for the user register list's reader of mb.cfg. Each input is read as the work
// directory's mb.cfg against the sample's default map and without one. The list is numbered from 8001
// without gaps and ends by register 65535; against the map every assigned row is a register the map
// lists with its length; and a list the relay can take saves and reads back to the same rows. Built
// only with clang (-DKX_FUZZ=ON).
#include "../dnptest.h"

#include "fuzzdialogcloser.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "protocolmaps/modbusconfigurator.h"
#include "base/appglobals.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Setup
{
    FuzzInput input {QStringLiteral("mb.cfg")};
    FuzzDialogCloser closer;
    ModbusConfigurator *list = nullptr;
};

Setup *setup = nullptr;

// The sample's default map, and one register of length 0 that a hostile map could give.
const QMap<int, int> Lengths {{1, 1}, {2, 2}, {4, 1}, {10, 2}, {20, 1}, {0, 3}, {7, 0}, {30000, 30000}};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_mbcfg: %s\n", what);
    std::abort();
}

QStringList rows(bool withMap)
{
    QStandardItemModel *model = setup->list->listModel();
    if (model->columnCount() != 3)
        fail("the list lost its columns");
    QStringList result;
    qint64 next = ModbusConfigurator::FirstRegister;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString hr = model->item(r, 0)->text();
        const QString source = model->item(r, 1)->text();
        const QString length = model->item(r, 2)->text();
        if (hr.toLongLong() != next)
            fail("a row's HR does not follow the row above");
        next += length.toInt();
        if (length.toInt() < 0)
            fail("a row has a negative length");
        if (withMap && source != QLatin1String("-")
            && (!Lengths.contains(source.toInt()) || Lengths.value(source.toInt()) != length.toInt()))
            fail("an assigned row is not a register of the map with its length");
        // The register a text stands for: a text that is no number (register 0) is kept as typed, and one
        // that UTF-8 cannot hold comes back otherwise.
        result << (source == QLatin1String("-") ? source : QString::number(source.toInt())) + QLatin1Char('/') + length;
    }
    if (next - 1 > ModbusConfigurator::LastRegister)
        fail("the list ends past register 65535");
    return result;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    setup = new Setup;
    setWorkDirectory(setup->input.folder());
    setup->list = new ModbusConfigurator;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ModbusConfigurator &list = *setup->list;
    // Without a default map: kept as the file has it, never saved.
    setup->input.write(data, size);
    list.setRegisterLengths({});
    list.loadConfig();
    rows(false);
    if (list.saveConfig())
        fail("a list without a default map was saved");
    if (dnptest::readFile(setup->input.path(QStringLiteral("mb.cfg")))
        != QByteArray(reinterpret_cast<const char *>(data), int(size)))
        fail("mb.cfg changed without a default map");

    list.setRegisterLengths(Lengths);
    list.loadConfig();
    const QStringList read = rows(true);
    // Saved only without an unassigned row above an assigned one; then it reads back the same.
    bool gap = false;
    bool refused = false;
    for (const QString &row : read) {
        const bool unassigned = row.startsWith(QLatin1String("-/"));
        refused = refused || (gap && !unassigned);
        gap = gap || unassigned;
    }
    if (list.saveConfig() == refused)
        fail("the save did not follow the rows");
    if (!refused) {
        list.loadConfig();
        QStringList assigned;
        for (const QString &row : read) {
            if (!row.startsWith(QLatin1String("-/")))
                assigned << row;
        }
        if (rows(true) != assigned)
            fail("a saved list reads back to other rows");
    }
    list.clear();
    // A warning gives the list a native window, which at exit would outlive what it needs: such a list
    // goes now, while the application runs.
    if (list.testAttribute(Qt::WA_WState_Created)) {
        delete setup->list;
        setup->list = new ModbusConfigurator;
    }
    return 0;
}
