#ifndef TABBEDLOGICEDITOR_H
#define TABBEDLOGICEDITOR_H

#include "logicviewadapter.h"

#include "view/logicview.h"

#include <QCoreApplication>

class LogicHandler;

// The tabbed logic editor as the logic handler sees it. It keeps its diagrams in .kxl streams
// only: it has no details text to give or read, and its delays and counters carry their times in
// the script.
class TabbedLogicEditor : public LogicViewAdapter<gatecanvas::LogicView, gatecanvas::Logic>
{
    Q_DECLARE_TR_FUNCTIONS(TabbedLogicEditor)

public:
    using LogicViewAdapter::LogicViewAdapter;

    // Makes `view` the handler's current editor and connects its tool-bar requests to the
    // handler's tabbed slots.
    static TabbedLogicEditor *attach(gatecanvas::LogicView *view, LogicHandler *handler);

    QString logicDetails() override { return QString(); }
    bool generateLogicFromFiles(const QString &script, const QString &details, QString *error) override;
    QVector<LogicTimerGate> timerGates() override { return {}; }
};

#endif // TABBEDLOGICEDITOR_H
