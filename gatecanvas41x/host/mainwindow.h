#ifndef GC_HOST_MAINWINDOW_H
#define GC_HOST_MAINWINDOW_H

// The stand-alone editor window: one editor with sample signals, saving and loading through file
// dialogs of its own. Built as a small program for each editor library.
#include "gatecanvas_global.h"

#if defined(GATECANVAS_TABBED)
#include "view/logicview.h"
#else
#include "view/logicview41x.h"
#endif

#include <QMainWindow>

namespace GC_NAMESPACE {

#if defined(GATECANVAS_TABBED)
using EditorWidget = LogicView;
#else
using EditorWidget = LogicView41x;
#endif

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    EditorWidget *editorWidget() const { return editor; }

    // The file work behind the dialogs; each failure comes back as a message.
    bool saveLogic(const QString &fileName, QString *error);
    bool saveScript(const QString &fileName, QString *error);
    // A saved .kxl stream; a damaged or newer one, or one the editor refuses, is refused and the
    // diagram stays. What the editor left out of a loaded one goes to *leftOut (empty if nothing).
    bool loadLogic(const QString &fileName, QString *error, QString *leftOut = nullptr);
#if !defined(GATECANVAS_TABBED)
    // A logic script (a bare one, or a package's logic.txt with sections) and its details text.
    bool loadScripts(const QString &scriptFile, const QString &detailsFile, QString *error);
    // Whether Load reads the file as a .kxl stream (by its extension, in any case).
    static bool isLogicStream(const QString &fileName);
#endif

protected:
    void changeEvent(QEvent *event) override;

private:
    void save();
    void load();
    void exportScript();
    void showFailure(const QString &error);

    EditorWidget *editor = nullptr;
};

} // namespace GC_NAMESPACE

#endif // GC_HOST_MAINWINDOW_H
