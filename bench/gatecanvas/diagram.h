#ifndef BENCH_GATECANVAS_DIAGRAM_H
#define BENCH_GATECANVAS_DIAGRAM_H

// Generated diagrams for the logic editor benchmarks: rows of chains, each two inputs, seven AND
// gates and an output (10 elements, 15 wires), so n elements carry about 1.5 n wires.
#include "benchmain.h"
#include "data/logicgatedata.h"

#include <QApplication>
#include <QVector>

#include <benchmark/benchmark.h>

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

// Rows of two inputs into an AND driving an output: no internal wires, so that a script of any size
// stays within the tabbed editor's 256 wire numbers.
inline QVector<LogicGateData> flat(int elements)
{
    QVector<LogicGateData> records;
    int wire = 0;
    for (int row = 0; records.size() + 4 <= elements; ++row) {
        const qreal y = row * 96;
        const int a = ++wire;
        const int b = ++wire;
        const int q = ++wire;
        LogicGateData in1;
        in1.setType(Gate::Input);
        in1.setPos(QPointF(0, y));
        in1.setSignalName(QStringLiteral("DI%1").arg(row % 64));
        in1.addOutputPinData(pin(1, QPointF(84, 6), a));
        LogicGateData in2 = in1;
        in2.setPos(QPointF(0, y + 48));
        in2.clearPins();
        in2.addOutputPinData(pin(1, QPointF(84, 6), b));
        LogicGateData gate;
        gate.setType(Gate::And);
        gate.setPos(QPointF(168, y));
        gate.addInputPinData(pin(0, QPointF(12, 18), a));
        gate.addInputPinData(pin(0, QPointF(12, 42), b));
        gate.addOutputPinData(pin(1, QPointF(84, 30), q));
        LogicGateData out;
        out.setType(Gate::Output);
        out.setPos(QPointF(336, y + 24));
        out.setSignalName(QStringLiteral("DO%1").arg(row % 64));
        out.addInputPinData(pin(0, QPointF(12, 6), q));
        records << in1 << in2 << gate << out;
    }
    return records;
}

// The benchmarks run offscreen, in an application of their own.
inline int runBenchmarks(int argc, char **argv)
{
    kxbench::useOffscreen();
    QApplication app(argc, argv);
    return kxbench::run(argc, argv);
}

} // namespace benchdiagram

#endif // BENCH_GATECANVAS_DIAGRAM_H
