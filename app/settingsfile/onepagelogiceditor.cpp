#include "onepagelogiceditor.h"

#include "logichandler.h"

#include "view/logicview41x.h"

#include <QDataStream>

namespace gc = gatecanvas41x;

OnePageLogicEditor::OnePageLogicEditor(gc::LogicView41x *view)
    : QObject(view)
    , m_view(view)
{ }

OnePageLogicEditor *OnePageLogicEditor::attach(gc::LogicView41x *view, LogicHandler *handler)
{
    auto *editor = new OnePageLogicEditor(view);
    handler->setLogicView41x(editor);
    connect(view, &gc::LogicView41x::saveRequested, handler, &LogicHandler::saveLogicToKxs41x);
    connect(view, &gc::LogicView41x::reloadRequested, handler, &LogicHandler::loadLogicFromKxs41x);
    connect(view, &gc::LogicView41x::loadRequested, handler, &LogicHandler::importLogic41x);
    connect(view, &gc::LogicView41x::exportRequested, handler, &LogicHandler::exportLogic41x);
    connect(view, &gc::LogicView41x::exportScriptRequested, handler, &LogicHandler::exportScript);
    return editor;
}

QString OnePageLogicEditor::logicScript(bool *ok)
{
    return m_view->logicScript(ok);
}

QString OnePageLogicEditor::logicDetails()
{
    return m_view->logicDetails();
}

bool OnePageLogicEditor::generateLogicFromFiles(const QString &script, const QString &details, QString *error)
{
    return m_view->generateLogicFromFiles(script, details, error);
}

QVector<LogicTimerGate> OnePageLogicEditor::timerGates()
{
    QVector<LogicTimerGate> gates;
    const gc::Logic logic = m_view->logicData();
    for (const gc::LogicData &page : logic.dataVector()) {
        for (const gc::LogicGateData &gate : page.gateDataVector()) {
            LogicTimerGate timer;
            if (gate.type() == gc::Gate::Delay)
                timer.kind = LogicTimerGate::Delay;
            else if (gate.type() == gc::Gate::Counter)
                timer.kind = LogicTimerGate::Counter;
            else
                continue;
            timer.id = gate.specialId();
            timer.delayLow = gate.delayTimeLow();
            timer.delayHigh = gate.delayTimeHigh();
            timer.counterTrigger = gate.counterTrigger();
            gates << timer;
        }
    }
    return gates;
}

void OnePageLogicEditor::writeLogic(QDataStream &out)
{
    out << m_view->logicData();
}

bool OnePageLogicEditor::readLogic(QDataStream &in)
{
    gc::Logic logic;
    in >> logic;
    if (in.status() != QDataStream::Ok)
        return false;
    m_view->loadLogic(logic);
    return true;
}

qint32 OnePageLogicEditor::logicStreamVersion() const
{
    return gc::Logic::current_version;
}
