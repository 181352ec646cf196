// libFuzzer target for the logic handler's readers of package members: logic.kxl into the tabbed
// editor and logic.txt with logicdetails.txt into the one-page editor. The first byte picks the
// editor; for the one-page editor a zero byte divides the script file from the details file. A
// member that is refused is reported and leaves the editor's diagram as it was.
// Built only with clang (-DKX_FUZZ=ON).
#include "fuzzdialogcloser.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "settingsfile/logichandler.h"
#include "settingsfile/onepagelogiceditor.h"
#include "settingsfile/tabbedlogiceditor.h"
#include "base/appglobals.h"

#include "view/logicview.h"
#include "view/logicview41x.h"

#include <QApplication>
#include <QDataStream>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_logicfiles: %s\n", what);
    std::abort();
}

QByteArray streamOf(gatecanvas::LogicView &view)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << view.logicData();
    return bytes;
}

QByteArray streamOf(gatecanvas41x::LogicView41x &view)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << view.logicData();
    return bytes;
}

struct Setup
{
    Setup()
    {
        setWorkDirectory(folder.folder());
        TabbedLogicEditor::attach(&tabbed, &tabbedHandler);
        OnePageLogicEditor::attach(&onePage, &onePageHandler);
        for (LogicHandler *handler : {&tabbedHandler, &onePageHandler}) {
            QObject::connect(handler, &LogicHandler::errorOccurred, [this] { ++errors; });
            QObject::connect(handler, &LogicHandler::actionCompleted, [this] { ++completed; });
        }
    }

    FuzzInput folder {QStringLiteral("logic.kxl")};
    FuzzDialogCloser closer;
    gatecanvas::LogicView tabbed;
    gatecanvas41x::LogicView41x onePage;
    LogicHandler tabbedHandler;
    LogicHandler onePageHandler;
    int errors = 0;
    int completed = 0;
};

Setup *setup = nullptr;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    setup = new Setup;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    Setup &s = *setup;
    s.errors = 0;
    s.completed = 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    if (data[0] % 2 == 0) {
        s.tabbed.clearLogic();
        const QByteArray before = streamOf(s.tabbed);
        if (!writeFile(s.folder.path(QStringLiteral("logic.kxl")), bytes))
            fail("cannot write the member");
        s.tabbedHandler.loadLogicFromKxs();
        if (s.errors + s.completed != 1)
            fail("a load neither loaded nor was refused");
        if (s.errors == 1 && streamOf(s.tabbed) != before)
            fail("a refused stream changed the diagram");
    } else {
        s.onePage.clearLogic();
        const QByteArray before = streamOf(s.onePage);
        const int split = bytes.indexOf('\0');
        if (!writeFile(s.folder.path(QStringLiteral("logic.txt")), split < 0 ? bytes : bytes.left(split))
            || !writeFile(
                s.folder.path(QStringLiteral("logicdetails.txt")), split < 0 ? QByteArray() : bytes.mid(split + 1)))
            fail("cannot write the members");
        s.onePageHandler.loadLogicFromKxs41x();
        if (s.completed != 0 || s.errors > 1)
            fail("a reload reported more than one result");
        if (s.errors == 1 && streamOf(s.onePage) != before)
            fail("refused texts changed the diagram");
    }
    QCoreApplication::processEvents();
    return 0;
}
