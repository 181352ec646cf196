#ifndef REGMAPFUZZ_H
#define REGMAPFUZZ_H

#include "fuzzinput.h"
#include "mbconfmapdialog.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QUndoStack>

// What the register-map fuzz targets share: one dialog for the whole run, the input folder, and a
// pass over what the user does with a loaded map (save, export, undo and redo all of it).
namespace regmapfuzz {

inline void initialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and never destroyed: Qt's own globals may be gone by the time exit handlers run.
    new QApplication(*argc, *argv);
}

struct Fixture
{
    explicit Fixture(const QString &fileName)
        : input(fileName)
        , dialog(*new regmappanel::MbConfMapDialog)
    { }

    // The sample default map, in the input folder.
    void loadDefaultMap()
    {
        const QString path = input.path(QStringLiteral("modbusmap.txt"));
        QFile::remove(path);
        QFile::copy(QStringLiteral(KX_TEST_DATA "/regmap/modbusmap.txt"), path);
        dialog.clear();
        dialog.setDefMapFile(path);
    }

    void useLoadedMap()
    {
        dialog.saveTo(input.path(QStringLiteral("saved.cfg")));
        dialog.exportTo(input.path(QStringLiteral("export.txt")));
        if (QUndoStack *stack = dialog.findChild<QUndoStack *>()) {
            while (stack->canUndo())
                stack->undo();
            while (stack->canRedo())
                stack->redo();
        }
        // Error boxes are opened without an event loop of their own; they would pile up.
        qDeleteAll(dialog.findChildren<QMessageBox *>());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FuzzInput input;
    // Never destroyed, like the application (the input folder does go at exit).
    regmappanel::MbConfMapDialog &dialog;
};

} // namespace regmapfuzz

#endif // REGMAPFUZZ_H
