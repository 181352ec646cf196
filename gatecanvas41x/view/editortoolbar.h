#ifndef GC_EDITORTOOLBAR_H
#define GC_EDITORTOOLBAR_H

#include "gatecanvas_global.h"

#include <QAction>
#include <QObject>

class QToolBar;

namespace GC_NAMESPACE {

// The seven actions both editor widgets show above their canvas, left to right; texts through
// the context "LogicView41x", as the widgets give them.
struct EditorToolBar
{
    QToolBar *bar = nullptr;
    QAction *saveAction = nullptr;
    QAction *reloadAction = nullptr;
    QAction *clearAction = nullptr;
    QAction *exportAction = nullptr;
    QAction *exportPdfAction = nullptr;
    QAction *loadAction = nullptr;
    QAction *exportScriptAction = nullptr;

    // Makes the tool bar (no parent: the widget's layout takes it) and its actions.
    void create();
    void retranslate();

    // The requests go out as the widget's signals; Clear and Export PDF are its own work.
    template<typename Widget> void connectTo(Widget *widget) const
    {
        QObject::connect(saveAction, &QAction::triggered, widget, &Widget::saveRequested);
        QObject::connect(reloadAction, &QAction::triggered, widget, &Widget::reloadRequested);
        QObject::connect(clearAction, &QAction::triggered, widget, &Widget::clearLogic);
        QObject::connect(exportAction, &QAction::triggered, widget, &Widget::exportRequested);
        QObject::connect(exportPdfAction, &QAction::triggered, widget, qOverload<>(&Widget::exportViewPdf));
        QObject::connect(loadAction, &QAction::triggered, widget, &Widget::loadRequested);
        QObject::connect(exportScriptAction, &QAction::triggered, widget, &Widget::exportScriptRequested);
    }
};

} // namespace GC_NAMESPACE

#endif // GC_EDITORTOOLBAR_H
