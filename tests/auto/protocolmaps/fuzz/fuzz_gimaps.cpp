// libFuzzer target for the IEC 103 and IEC 101/104 map windows' readers. Each input is read as a map
// and as a GI file of each window. A map that exists is read; reading it twice gives the same tables
// (a second map replaces the first); the GI file saved from the tables has one line per row (and a
// "#" line per GI table) and reads back to the same tables. Built only with clang (-DKX_FUZZ=ON).
#include "../dnptest.h"

#include "fuzzdialogcloser.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "protocolmaps/iec103map.h"
#include "protocolmaps/iec104map.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardItemModel>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Setup
{
    FuzzInput input {QStringLiteral("input.txt")};
    FuzzDialogCloser closer;
    ParamDatabase db;
    Iec103Map *iec103 = nullptr;
    Iec104Map *iec104 = nullptr;
};

Setup *setup = nullptr;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_gimaps: %s\n", what);
    std::abort();
}

QStringList cells(const QList<QStandardItemModel *> &models)
{
    QStringList result;
    for (const QStandardItemModel *model : models) {
        result << QString::number(model->columnCount()) + QLatin1Char('/') + QString::number(model->rowCount());
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < model->columnCount(); ++c) {
                const QStandardItem *item = model->item(r, c);
                result << (item ? item->text() : QStringLiteral("<none>"));
            }
        }
    }
    return result;
}

int lineCount(const QString &path)
{
    QByteArray bytes = dnptest::readFile(path);
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
        fail("a saved GI file does not end with CRLF");
    return bytes.count("\r\n");
}

QList<QStandardItemModel *> models103(const Iec103Map &m)
{
    return {m.indications(), m.generalCommands(), m.measurands()};
}

QList<QStandardItemModel *> models104(const Iec104Map &m)
{
    QList<QStandardItemModel *> result;
    for (int t = 0; t < Iec104Map::TableCount; ++t)
        result << m.model(t);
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
    if (!dnptest::loadSampleDatabase(&setup->db, setup->input.folder()))
        fail("the sample relay does not load");
    setup->iec103 = new Iec103Map(&setup->db);
    setup->iec104 = new Iec104Map(&setup->db);
    setup->iec103->setWorkDirectory(setup->input.folder());
    setup->iec104->setWorkDirectory(setup->input.folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = setup->input.write(data, size);
    Iec103Map &m3 = *setup->iec103;
    Iec104Map &m4 = *setup->iec104;

    // As maps.
    if (!m3.loadMap(path) || !m4.loadMap(path))
        fail("a map that exists was not read");
    const QStringList read3 = cells(models103(m3));
    const QStringList read4 = cells(models104(m4));
    if (!m3.loadMap(path) || !m4.loadMap(path))
        fail("a map was not read twice");
    if (cells(models103(m3)) != read3 || cells(models104(m4)) != read4)
        fail("a second read of a map gave other tables");

    // As GI files on the fixtures' maps, then saved and read back.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            if (!m3.loadMap(dnptest::fixture(QStringLiteral("iec103map.txt")))
                || !m4.loadMap(dnptest::fixture(QStringLiteral("iec104map.txt"))))
                fail("a fixture's map does not load");
        }
        m3.loadGI(path);
        m4.loadGI(path);
        if (!m3.saveGI() || !m4.saveGI())
            fail("the GI settings do not save");
        const QString saved3 = setup->input.path(QStringLiteral("iec103_gi.txt"));
        const QString saved4 = setup->input.path(QStringLiteral("iec104_gi.txt"));
        if (lineCount(saved3) != m3.indications()->rowCount())
            fail("the IEC 103 GI file has not one line per row");
        int rows104 = Iec104Map::GiTableCount;
        for (int t = 0; t < Iec104Map::GiTableCount; ++t)
            rows104 += m4.model(t)->rowCount();
        if (lineCount(saved4) != rows104)
            fail("the IEC 101/104 GI file has not one line per row and block");
        const QStringList before3 = cells(models103(m3));
        const QStringList before4 = cells(models104(m4));
        m3.loadGI(saved3);
        m4.loadGI(saved4);
        // A cell's text that holds a comma or "#" cannot come back from the IEC 101/104 file as it was.
        // A first cell that begins with a byte-order mark reads back without it.
        const QStandardItem *first = m3.indications()->item(0, 3);
        const bool marked = first && first->text().startsWith(QChar(0xFEFF));
        if (!marked && cells(models103(m3)) != before3)
            fail("a saved IEC 103 GI file reads back to other cells");
        bool plain = true;
        for (const QString &cell : before4)
            plain = plain && !cell.contains(QLatin1Char(',')) && !cell.contains(QLatin1Char('#'))
                && !cell.startsWith(QChar(0xFEFF));
        if (plain && cells(models104(m4)) != before4)
            fail("a saved IEC 101/104 GI file reads back to other cells");
    }
    m3.clear();
    m4.clear();
    return 0;
}
