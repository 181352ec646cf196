// libFuzzer target for the 450-series mimic file (.kxmc): each input is read as a whole file. A file the
// reader takes must write and read back to the same settings and as many records; a refused file must
// leave what it was read into untouched. Every fourth input of up to 32 KiB is also loaded into an editor
// window, whose panel and view then show its items: a refused one must leave the editor's items as they
// were. The format versions must be as they were after every read and write.
// Built only with clang (-DKX_FUZZ=ON).
#include "fuzzdialogcloser.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "mimic450/itemproperties.h"
#include "mimic450/mimic450.h"
#include "mimic450/mimicslotfile.h"
#include "mimic450/propertiesmenu.h"

#include <QApplication>
#include <QBuffer>
#include <QStandardPaths>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_mimicslotfile: %s\n", what);
    std::abort();
}

struct Setup
{
    FuzzInput input {QStringLiteral("mimic.kxmc")};
    FuzzDialogCloser closer;
    Mimic450 *editor = nullptr;
};

Setup *setup = nullptr;
int savedWriteVersion = 0;

void checkVersions()
{
    if (mimicReadVersion != NewestMimicVersion || mimicWriteVersion != savedWriteVersion)
        fail("a reader or writer left a format version changed");
}

constexpr int EditorBytes = 32 * 1024;

bool sameSettings(const MimicSlotContents &a, const MimicSlotContents &b)
{
    return a.version == b.version && a.useGrid == b.useGrid && a.gridSize == b.gridSize && a.showAlarms == b.showAlarms
        && a.alarmPos == b.alarmPos && a.backgroundColor == b.backgroundColor && a.alarmColor == b.alarmColor
        && a.items.size() == b.items.size();
}

void readAsFile(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    MimicSlotContents contents;
    contents.gridSize = -77;
    const MimicSlotFile::Status status = MimicSlotFile::read(buffer, &contents);
    checkVersions();
    if (status != MimicSlotFile::Read) {
        if (contents.gridSize != -77 || !contents.items.isEmpty())
            fail("a refused file changed what it was read into");
        return;
    }
    if (contents.version < 0 || contents.version > NewestMimicVersion)
        fail("a file of an unknown version was taken");

    QByteArray again;
    QBuffer out(&again);
    out.open(QIODevice::WriteOnly);
    if (!MimicSlotFile::write(out, contents))
        fail("a file read does not write");
    checkVersions();
    out.close();
    out.open(QIODevice::ReadOnly);
    MimicSlotContents back;
    if (MimicSlotFile::read(out, &back) != MimicSlotFile::Read || !sameSettings(contents, back))
        fail("a file read does not read back the same after writing");
    checkVersions();
}

void loadIntoEditor(const uint8_t *data, size_t size)
{
    const int rows = setup->editor->properties()->itemPropertiesList().size();
    const bool loaded = setup->editor->loadMimic(setup->input.write(data, size));
    mimicWriteVersion = savedWriteVersion;
    checkVersions();
    if (!loaded && setup->editor->properties()->itemPropertiesList().size() != rows)
        fail("a refused file changed the editor's items");
    if (setup->editor->properties()->totalImageSize() < 0)
        fail("the picture total went below zero");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static application would take down the editor's widgets at exit, after the
    // thread data they need is gone.
    new QApplication(*argc, *argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Tovenz"));
    QCoreApplication::setApplicationName(QStringLiteral("KalventoMimicFileFuzz"));
    setup = new Setup;
    setup->editor = new Mimic450(setup->input.folder(), QSize(800, 480), MimicEditorLists());
    savedWriteVersion = mimicWriteVersion;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    readAsFile(bytes);
    if (size % 4 == 0 && size <= size_t(EditorBytes))
        loadIntoEditor(data, size);
    QCoreApplication::processEvents();
    return 0;
}
