#ifndef DIAGRAM_H
#define DIAGRAM_H

// Diagram records written by hand: elements with their pins on wire numbers.
#include "data/logic.h"
#include "data/logicgatedata.h"

#include <QDataStream>

#include <QVector>

namespace diagram {

using namespace GC_NAMESPACE;

inline LogicPinData pin(int direction, int number)
{
    LogicPinData p;
    p.setDirection(direction);
    p.setWireId(WireId(number, 0));
    return p;
}

inline LogicGateData signal(Gate::GateType type, const QString &name, int wire, QPointF pos)
{
    LogicGateData record;
    record.setType(type);
    record.setSignalName(name);
    record.setPos(pos);
    if (type == Gate::Output)
        record.addInputPinData(pin(0, wire));
    else
        record.addOutputPinData(pin(1, wire));
    return record;
}

inline LogicGateData input(const QString &name, int wire, QPointF pos)
{
    return signal(Gate::Input, name, wire, pos);
}

inline LogicGateData output(const QString &name, int wire, QPointF pos)
{
    return signal(Gate::Output, name, wire, pos);
}

// A gate with input pins on the given wires (0: unwired) and its output on a wire (0: unwired).
inline LogicGateData gate(Gate::GateType type, const QVector<int> &inputs, int outputWire, QPointF pos)
{
    LogicGateData record;
    record.setType(type);
    record.setPos(pos);
    for (int wire : inputs)
        record.addInputPinData(pin(0, wire));
    record.addOutputPinData(pin(1, outputWire));
    return record;
}

inline LogicGateData note(const QString &text, QPointF pos)
{
    LogicGateData record;
    record.setType(Gate::Note);
    record.setPos(pos);
    record.setNoteText(text);
    return record;
}

// A Logic of one page with the records.
inline Logic logicOf(const QVector<LogicGateData> &records)
{
    LogicData page;
    page.setData(records);
    Logic logic;
    logic.addLogicData(page);
    return logic;
}

// Loads the records into an editor widget as one page.
template<typename View> void load(View &view, const QVector<LogicGateData> &records)
{
    Logic logic = logicOf(records);
    view.loadLogic(logic);
}

// The stream bytes of a Logic (or of any record), with the stream's default settings.
template<typename T> QByteArray bytesOf(const T &value)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << value;
    return data;
}

} // namespace diagram

#endif // DIAGRAM_H
