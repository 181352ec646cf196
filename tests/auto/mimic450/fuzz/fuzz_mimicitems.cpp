// libFuzzer target for the readers of the 450-series mimic's item records: each input is read as an item
// library file (.kxmlib), as the item list of a mimic file (a counted vector of records) at the version
// its first byte picks, and, for every eighth input of up to 32 KiB, imported through the library dialog.
// Whatever a library input of up to 32 KiB gave must write and read back to as many records, and the format
// versions must be as they were.
// Built only with clang (-DKX_FUZZ=ON).
#include "fuzzdialogcloser.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "mimic450/itemproperties.h"
#include "mimic450/mimicimportdialog.h"
#include "mimic450/mimicitemlibrary.h"
#include "mimic450/mimiclibraryfile.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QStandardItemModel>
#include <QStandardPaths>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_mimicitems: %s\n", what);
    std::abort();
}

struct Setup
{
    FuzzInput input {QStringLiteral("import.kxmlib")};
    FuzzDialogCloser closer;
    MimicItemLibrary *library = nullptr;
};

Setup *setup = nullptr;

void checkVersions()
{
    if (mimicReadVersion != NewestMimicVersion || mimicWriteVersion != 0)
        fail("a reader or writer left a format version changed");
}

// The write-back and the import encode and draw every picture again: only for inputs of a size that the
// mutations work on, not for every variant of the whole built-in libraries.
constexpr int RoundTripBytes = 32 * 1024;

void readAsLibrary(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QVector<ItemProperties> records;
    const MimicLibraryFile::Status status = MimicLibraryFile::read(buffer, &records);
    checkVersions();
    if ((status == MimicLibraryFile::NotLibrary || status == MimicLibraryFile::NotOpened) && !records.isEmpty())
        fail("a refused file gave records");
    if (records.isEmpty() || bytes.size() > RoundTripBytes)
        return;

    QByteArray again;
    {
        const MimicVersionScope scope(mimicWriteVersion, NewestMimicVersion);
        QDataStream out(&again, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << qint32(NewestMimicVersion);
        for (const ItemProperties &record : qAsConst(records))
            out << record;
    }
    QBuffer second;
    second.setData(again);
    second.open(QIODevice::ReadOnly);
    QVector<ItemProperties> back;
    if (MimicLibraryFile::read(second, &back) != MimicLibraryFile::Complete || back.size() != records.size())
        fail("records read do not read back after writing");
    checkVersions();
}

void readAsItemList(const QByteArray &bytes, int version)
{
    const MimicVersionScope scope(mimicReadVersion, version);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    QVector<ItemProperties> items;
    in >> items;
    if (in.status() != QDataStream::Ok && !items.isEmpty())
        fail("a failed item list kept records");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static application would take down the library's widgets at exit, after the
    // thread data they need is gone.
    new QApplication(*argc, *argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Tovenz"));
    QCoreApplication::setApplicationName(QStringLiteral("KalventoMimicFuzz"));
    setup = new Setup;
    setup->library = new MimicItemLibrary;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    readAsLibrary(bytes);
    if (size > 0)
        readAsItemList(bytes.mid(1), data[0] % (NewestMimicVersion + 1));
    checkVersions();
    if (size % 8 == 0 && size <= size_t(RoundTripBytes)) {
        const int rows = setup->library->model()->rowCount();
        setup->library->importLibraryFrom(setup->input.write(data, size));
        checkVersions();
        if (setup->library->model()->rowCount() != rows)
            fail("an import added rows without the user's choice");
        setup->library->importer()->close();
    }
    QCoreApplication::processEvents();
    return 0;
}
