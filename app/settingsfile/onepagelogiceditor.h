#ifndef ONEPAGELOGICEDITOR_H
#define ONEPAGELOGICEDITOR_H

#include "logicviewadapter.h"

#include "view/logicview41x.h"

class LogicHandler;

// The one-page logic editor as the logic handler sees it: its diagram also comes as a script and
// a details text and is rebuilt from them.
class OnePageLogicEditor : public LogicViewAdapter<gatecanvas41x::LogicView41x, gatecanvas41x::Logic>
{
public:
    using LogicViewAdapter::LogicViewAdapter;

    // Makes `view` the handler's current editor and connects its tool-bar requests to the
    // handler's one-page slots.
    static OnePageLogicEditor *attach(gatecanvas41x::LogicView41x *view, LogicHandler *handler);

    QString logicDetails() override { return m_view->logicDetails(); }
    bool generateLogicFromFiles(const QString &script, const QString &details, QString *error) override
    {
        return m_view->generateLogicFromFiles(script, details, error);
    }
};

#endif // ONEPAGELOGICEDITOR_H
