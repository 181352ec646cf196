/*
 * Wraps a one-page view as the handler's current editor and routes the view's requests to the
 * handler's slots.
 */
#include "onepagelogiceditor.h"

#include "logichandler.h"

OnePageLogicEditor *OnePageLogicEditor::attach(gatecanvas41x::LogicView41x *view, LogicHandler *handler)
{
    using View = gatecanvas41x::LogicView41x;
    auto *editor = new OnePageLogicEditor(view);
    handler->setLogicView41x(editor);
    // Attaching the same pair twice would double these connections, running each request twice.
    connect(view, &View::saveRequested, handler, &LogicHandler::saveLogicToKxs41x);
    connect(view, &View::reloadRequested, handler, &LogicHandler::loadLogicFromKxs41x);
    // "Load" imports a file the user picks; "reload" above reads the package.
    connect(view, &View::loadRequested, handler, &LogicHandler::importLogic41x);
    connect(view, &View::exportRequested, handler, &LogicHandler::exportLogic41x);
    connect(view, &View::exportScriptRequested, handler, &LogicHandler::exportScript);
    return editor;
}
