// libFuzzer target for the DNP3 dialog's readers. Each input is read as a dnp3.cfg against the
// fixture's master map and as a master map of its own. Every row must name a point its kind offers,
// a configuration that was read must save and read back to the same lists (at most 100 rows each),
// and a master map that was read must give choice lists and point numbers of the same length, with the
// map window listing as many lines as the reader found. Built only with clang (-DKX_FUZZ=ON).
#include "../dnptest.h"

#include "fuzzdialogcloser.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "protocolmaps/dnpdelegate.h"
#include "protocolmaps/dnpdialog.h"
#include "protocolmaps/dnpfiles.h"
#include "protocolmaps/dnpmap.h"
#include "protocolmaps/dnpmodel.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardItemModel>

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>

namespace {

struct Setup
{
    FuzzInput input {QStringLiteral("input.txt")};
    FuzzDialogCloser closer;
    ParamDatabase db;
    DnpDialog *dialog = nullptr;
};

Setup *setup = nullptr;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_dnpfiles: %s\n", what);
    std::abort();
}

// Each list as "number/class" of its rows, checked against its choices on the way.
QStringList lists(const DnpDialog &d)
{
    QStringList result;
    for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
        const DnpModel *model = d.model(kind);
        const QStringList items = d.delegate(kind)->items();
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex point = model->index(r, 0);
            const int position = point.data(DnpDelegate::PositionRole).toInt();
            if (position < 0 || position >= d.pointNumbers(kind).size())
                fail("a row names no point of its kind");
            if (point.data().toString() != items.at(position))
                fail("a row's text is not its point's description");
            const int expectedColumns = kind == DnpFiles::Command ? 1 : 2;
            if (model->columnCount() != expectedColumns)
                fail("a list has the wrong columns");
            rows << QString::number(d.pointNumbers(kind).at(position)) + QLatin1Char('/')
                    + (kind == DnpFiles::Command ? QString() : model->index(r, 1).data().toString());
        }
        result << rows.join(QLatin1Char(' '));
    }
    return result;
}

void checkChoices(const DnpDialog &d)
{
    for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
        if (d.pointNumbers(kind).size() != d.delegate(kind)->items().size())
            fail("point numbers and choices differ in length");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    // Every run saves twice, and a save waits for the disk: on a memory file system it does not.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    setup = new Setup;
    if (!dnptest::loadSampleDatabase(&setup->db, setup->input.folder()))
        fail("the sample relay does not load");
    setup->dialog = new DnpDialog(&setup->db);
    setup->dialog->setWorkDirectory(setup->input.folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DnpDialog &d = *setup->dialog;
    const QString path = setup->input.write(data, size);

    // A NUL byte refuses the file whole, as either file: what the dialog holds stays.
    if (std::memchr(data, 0, size)) {
        if (!d.loadMasterMap(dnptest::fixture(QStringLiteral("dnp3_mastermap.txt")))
            || !d.openConfig(dnptest::fixture(QStringLiteral("dnp3.cfg"))))
            fail("the fixtures do not load");
        const QStringList before = lists(d);
        if (d.openConfig(path) || d.loadMasterMap(path))
            fail("a file with a NUL byte was read");
        if (lists(d) != before)
            fail("a refused file changed the lists");
        d.clear();
        return 0;
    }

    // As a configuration.
    if (!d.loadMasterMap(dnptest::fixture(QStringLiteral("dnp3_mastermap.txt"))))
        fail("the fixture's master map does not load");
    if (!d.openConfig(path))
        fail("a configuration that exists was not read");
    const QStringList read = lists(d);
    bool overfull = false;
    for (int kind = 0; kind < DnpFiles::KindCount; ++kind)
        overfull = overfull || d.model(kind)->rowCount() > DnpFiles::MaxPoints;
    const QString saved = setup->input.path(QStringLiteral("saved.cfg"));
    if (!d.saveFile(saved))
        fail("the lists do not save");
    if (!d.openConfig(saved))
        fail("a saved configuration does not read");
    const QStringList again = lists(d);
    if (!overfull && again != read)
        fail("a saved configuration reads back to other lists");
    for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
        if (d.model(kind)->rowCount() > DnpFiles::MaxPoints)
            fail("more than 100 rows were saved");
    }

    // As a master map: the rows of the configuration stay, whatever the new choices are.
    if (!d.loadMasterMap(path))
        fail("a master map that exists was not read");
    checkChoices(d);
    QStringList lines;
    QString error;
    if (!DnpFiles::readLines(path, DnpFiles::DefaultMaxFileBytes, &lines, &error))
        fail("the reader refused a file the dialog read");
    if (d.mapWindow()->model()->rowCount() != DnpFiles::parseMasterMap(lines).size())
        fail("the map window lists other lines than the choices");
    // Saving with choices that may no longer hold the rows' positions must still write.
    if (!d.saveFile(saved))
        fail("the lists do not save under another master map");
    d.clear();
    return 0;
}
