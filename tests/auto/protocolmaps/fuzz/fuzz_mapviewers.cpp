// libFuzzer target for the SPA and Modbus map viewers' readers. Each input is read as spamap.txt and
// as modbusmap.txt: every line but the header lines is a SPA row, every "HR" line a Modbus row; each
// register length comes from a point line that gives one; and the Save copy is the input byte for
// byte. Built only with clang (-DKX_FUZZ=ON).
#include "../dnptest.h"

#include "fuzzdialogcloser.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "protocolmaps/mapfiles.h"
#include "protocolmaps/modbusconfigurator.h"
#include "protocolmaps/modbusmap.h"
#include "protocolmaps/spamap.h"
#include "base/appglobals.h"

#include <QApplication>
#include <QFileInfo>
#include <QTreeWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Setup
{
    FuzzInput input {QStringLiteral("input.txt")};
    FuzzDialogCloser closer;
    SpaMap *spa = nullptr;
    ModbusMap *modbus = nullptr;
};

Setup *setup = nullptr;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_mapviewers: %s\n", what);
    std::abort();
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
    // The register list reads the folder's mb.cfg, which the run never writes.
    setWorkDirectory(setup->input.folder());
    setup->spa = new SpaMap;
    setup->modbus = new ModbusMap;
    const QString copy = setup->input.path(QStringLiteral("copy.txt"));
    auto chooser = [copy](QWidget *, const QString &, const QString &) { return copy; };
    setup->spa->setFileChooser(chooser);
    setup->modbus->setFileChooser(chooser);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = setup->input.write(data, size);
    QStringList lines;
    QString error;
    if (!MapFiles::readLines(path, MapFiles::DefaultMaxFileBytes, &lines, &error))
        fail("the reader refused a small file");
    int spaRows = 0;
    int modbusRows = 0;
    QMap<int, int> lengths;
    for (const QString &line : qAsConst(lines)) {
        spaRows += line.startsWith(QLatin1String("SPA")) ? 0 : 1;
        if (line.startsWith(QLatin1String("HR")) && !line.startsWith(QLatin1String("Holding"))) {
            ++modbusRows;
            const QStringList fields = line.split(QLatin1Char('\t'));
            // Only a plain register number with a plain length of at least one register that fits the
            // register range is laid out; other rows are shown and refused.
            bool keyOk = false;
            bool lengthOk = false;
            const int key = fields.size() > 3 ? ModbusConfigurator::plainNumber(fields.at(0).mid(2), &keyOk) : 0;
            const int length = fields.size() > 3 ? ModbusConfigurator::plainNumber(fields.at(3), &lengthOk) : 0;
            if (keyOk && lengthOk && length >= 1
                && length <= ModbusConfigurator::LastRegister - ModbusConfigurator::FirstRegister + 1)
                lengths.insert(key, length);
        }
    }

    if (!setup->spa->loadMap(path))
        fail("a SPA map that exists was not read");
    if (setup->spa->table()->topLevelItemCount() != spaRows)
        fail("the SPA map has other rows than its point lines");
    setup->modbus->loadMap(path);
    if (setup->modbus->table()->topLevelItemCount() != modbusRows)
        fail("the Modbus map has other rows than its HR lines");
    if (setup->modbus->registerLengths() != lengths)
        fail("the Modbus map's register lengths are not its lines'");

    const QString copy = setup->input.path(QStringLiteral("copy.txt"));
    setup->spa->saveMap();
    if (dnptest::readFile(copy) != QByteArray(reinterpret_cast<const char *>(data), int(size)))
        fail("the SPA map's copy is not the file");
    QFile::remove(copy);
    setup->spa->clear();
    setup->modbus->clear();
    return 0;
}
