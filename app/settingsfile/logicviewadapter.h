#ifndef LOGICVIEWADAPTER_H
#define LOGICVIEWADAPTER_H

#include "logiceditor.h"

#include <QDataStream>
#include <QObject>

#include <type_traits>
#include <utility>

// What both logic editor widgets answer alike, behind the logic handler's editor interface. The two
// libraries have classes of the same names and members in namespaces of their own; `View` is one
// library's widget and `Logic` its logic class. The adapter is a child of the widget and goes with it.
template<typename View, typename Logic> class LogicViewAdapter : public QObject, public LogicEditor
{
public:
    explicit LogicViewAdapter(View *view)
        : QObject(view)
        , m_view(view)
    { }

    View *view() const { return m_view; }

    QObject *editorObject() override { return this; }
    QString logicScript(bool *ok) override { return m_view->logicScript(ok); }
    void writeLogic(QDataStream &out) override { out << m_view->logicData(); }
    bool readLogic(QDataStream &in, QString *refusal, QString *leftOut) override
    {
        refusal->clear();
        leftOut->clear();
        Logic logic;
        in >> logic;
        if (in.status() != QDataStream::Ok)
            return false;
        return m_view->loadLogic(std::move(logic), refusal, leftOut);
    }
    qint32 logicStreamVersion() const override { return Logic::current_version; }

    QVector<LogicTimerGate> timerGates() override
    {
        QVector<LogicTimerGate> gates;
        const Logic logic = m_view->logicData();
        for (const auto &page : logic.dataVector()) {
            for (const auto &gate : page.gateDataVector()) {
                // The kinds' numbers are those of the logic files: 12 a counter, 13 a delay.
                using Kind = std::decay_t<decltype(gate.type())>;
                LogicTimerGate timer;
                if (gate.type() == Kind(13))
                    timer.kind = LogicTimerGate::Delay;
                else if (gate.type() == Kind(12))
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

protected:
    View *m_view;
};

#endif // LOGICVIEWADAPTER_H
