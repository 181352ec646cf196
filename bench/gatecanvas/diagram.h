#ifndef BENCH_GATECANVAS_DIAGRAM_H
#define BENCH_GATECANVAS_DIAGRAM_H

// Generated diagrams for the logic editor benchmarks: rows of chains, each two inputs, seven AND
// gates and an output (10 elements, 15 wires), so n elements carry about 1.5 n wires.
#include "data/logicgatedata.h"

#include <QVector>

namespace benchdiagram {

using namespace GC_NAMESPACE;

inline LogicPinData pin(int direction, QPointF pos, int number)
{
    LogicPinData p;
    p.setDirection(direction);
    p.setPos(pos);
    p.setWireId(WireId(number, 0));
    return p;
}

inline QVector<LogicGateData> chains(int elements)
{
    QVector<LogicGateData> records;
    int wire = 0;
    for (int chain = 0; records.size() + 10 <= elements; ++chain) {
        const qreal y = chain * 96;
        const int first = ++wire; // input 1 -> gate 1
        const int second = ++wire; // input 2 -> every gate's second input
        LogicGateData in1;
        in1.setType(Gate::Input);
        in1.setPos(QPointF(0, y));
        in1.setSignalName(QStringLiteral("DI%1").arg(chain % 64));
        in1.addOutputPinData(pin(1, QPointF(84, 6), first));
        LogicGateData in2 = in1;
        in2.setPos(QPointF(0, y + 48));
        in2.clearPins();
        in2.addOutputPinData(pin(1, QPointF(84, 6), second));
        records.append(in1);
        records.append(in2);
        int previous = first;
        for (int g = 0; g < 7; ++g) {
            LogicGateData gate;
            gate.setType(Gate::And);
            gate.setPos(QPointF(168 + 144 * g, y));
            gate.addInputPinData(pin(0, QPointF(12, 18), previous));
            gate.addInputPinData(pin(0, QPointF(12, 42), second));
            previous = ++wire;
            gate.addOutputPinData(pin(1, QPointF(84, 30), previous));
            records.append(gate);
        }
        LogicGateData out;
        out.setType(Gate::Output);
        out.setPos(QPointF(168 + 144 * 7, y + 24));
        out.setSignalName(QStringLiteral("DO%1").arg(chain % 64));
        out.addInputPinData(pin(0, QPointF(12, 6), previous));
        records.append(out);
    }
    return records;
}

} // namespace benchdiagram

#endif // BENCH_GATECANVAS_DIAGRAM_H
