#include "tabbedlogiceditor.h"

#include "logichandler.h"

#include "view/logicview.h"

#include <QDataStream>

namespace gc = gatecanvas;

TabbedLogicEditor::TabbedLogicEditor(gc::LogicView *view)
    : QObject(view)
    , m_view(view)
{ }

TabbedLogicEditor *TabbedLogicEditor::attach(gc::LogicView *view, LogicHandler *handler)
{
    auto *editor = new TabbedLogicEditor(view);
    handler->setLogicView(editor);
    connect(view, &gc::LogicView::saveRequested, handler, &LogicHandler::saveLogicToKxs);
    connect(view, &gc::LogicView::reloadRequested, handler, &LogicHandler::loadLogicFromKxs);
    connect(view, &gc::LogicView::loadRequested, handler, &LogicHandler::importLogic);
    connect(view, &gc::LogicView::exportRequested, handler, &LogicHandler::exportLogic);
    connect(view, &gc::LogicView::exportScriptRequested, handler, &LogicHandler::exportScript);
    return editor;
}

QString TabbedLogicEditor::logicScript(bool *ok)
{
    return m_view->logicScript(ok);
}

bool TabbedLogicEditor::generateLogicFromFiles(const QString &, const QString &, QString *error)
{
    if (error)
        *error = tr("The tabbed logic editor reads its diagrams from .kxl files only.");
    return false;
}

QVector<LogicTimerGate> TabbedLogicEditor::timerGates()
{
    // Its delays and counters carry their times in the script itself and have no numbers.
    return {};
}

void TabbedLogicEditor::writeLogic(QDataStream &out)
{
    out << m_view->logicData();
}

bool TabbedLogicEditor::readLogic(QDataStream &in)
{
    gc::Logic logic;
    in >> logic;
    if (in.status() != QDataStream::Ok)
        return false;
    m_view->loadLogic(logic);
    return true;
}

qint32 TabbedLogicEditor::logicStreamVersion() const
{
    return gc::Logic::current_version;
}
