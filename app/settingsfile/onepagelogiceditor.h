#ifndef ONEPAGELOGICEDITOR_H
#define ONEPAGELOGICEDITOR_H

#include "logiceditor.h"

#include <QObject>

namespace gatecanvas41x {
class LogicView41x;
}
class LogicHandler;

// The one-page logic editor as the logic handler sees it. A child of the editor widget: it goes
// with the widget, and the handler forgets it then.
class OnePageLogicEditor : public QObject, public LogicEditor
{
    Q_OBJECT

public:
    explicit OnePageLogicEditor(gatecanvas41x::LogicView41x *view);

    // Makes `view` the handler's current editor and connects its tool-bar requests to the
    // handler's one-page slots.
    static OnePageLogicEditor *attach(gatecanvas41x::LogicView41x *view, LogicHandler *handler);

    gatecanvas41x::LogicView41x *view() const { return m_view; }

    QObject *editorObject() override { return this; }
    QString logicScript(bool *ok) override;
    QString logicDetails() override;
    bool generateLogicFromFiles(const QString &script, const QString &details, QString *error) override;
    QVector<LogicTimerGate> timerGates() override;
    void writeLogic(QDataStream &out) override;
    bool readLogic(QDataStream &in) override;
    qint32 logicStreamVersion() const override;

private:
    gatecanvas41x::LogicView41x *m_view;
};

#endif // ONEPAGELOGICEDITOR_H
