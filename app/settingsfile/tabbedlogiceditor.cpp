/*
 * Joins a logic view to the LogicHandler: attach() makes an editor for the view, registers it with
 * the handler and wires the view's save, reload, load and export requests directly to the handler.
 */
#include "tabbedlogiceditor.h"

#include "logichandler.h"

TabbedLogicEditor *TabbedLogicEditor::attach(gatecanvas::LogicView *view, LogicHandler *handler)
{
    using View = gatecanvas::LogicView;
    auto *editor = new TabbedLogicEditor(view);
    handler->setLogicView(editor);
    connect(view, &View::saveRequested, handler, &LogicHandler::saveLogicToKxs);
    connect(view, &View::reloadRequested, handler, &LogicHandler::loadLogicFromKxs);
    connect(view, &View::loadRequested, handler, &LogicHandler::importLogic);
    connect(view, &View::exportRequested, handler, &LogicHandler::exportLogic);
    connect(view, &View::exportScriptRequested, handler, &LogicHandler::exportScript);
    return editor;
}

// Ignores both names and fails on every call; `error` may be null.
bool TabbedLogicEditor::generateLogicFromFiles(const QString &, const QString &, QString *error)
{
    if (error)
        *error = tr("The tabbed logic editor reads its diagrams from .kxl files only.");
    return false;
}
