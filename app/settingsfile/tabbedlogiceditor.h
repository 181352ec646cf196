#ifndef TABBEDLOGICEDITOR_H
#define TABBEDLOGICEDITOR_H

#include "logiceditor.h"

#include <QObject>

namespace gatecanvas {
class LogicView;
}
class LogicHandler;

// The tabbed logic editor as the logic handler sees it. A child of the editor widget: it goes with
// the widget, and the handler forgets it then. The tabbed editor keeps its diagram in .kxl streams
// only; it has no details text to give or read.
class TabbedLogicEditor : public QObject, public LogicEditor
{
    Q_OBJECT

public:
    explicit TabbedLogicEditor(gatecanvas::LogicView *view);

    // Makes `view` the handler's current editor and connects its tool-bar requests to the
    // handler's tabbed slots.
    static TabbedLogicEditor *attach(gatecanvas::LogicView *view, LogicHandler *handler);

    gatecanvas::LogicView *view() const { return m_view; }

    QObject *editorObject() override { return this; }
    QString logicScript(bool *ok) override;
    QString logicDetails() override { return QString(); }
    bool generateLogicFromFiles(const QString &script, const QString &details, QString *error) override;
    QVector<LogicTimerGate> timerGates() override;
    void writeLogic(QDataStream &out) override;
    bool readLogic(QDataStream &in) override;
    qint32 logicStreamVersion() const override;

private:
    gatecanvas::LogicView *m_view;
};

#endif // TABBEDLOGICEDITOR_H
