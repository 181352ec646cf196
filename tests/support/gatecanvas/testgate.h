#ifndef TESTGATE_H
#define TESTGATE_H

// A test-only element of any kind: its pins and counts are set by the test.
#include "items/gatepin.h"
#include "items/logicgate.h"
#include "items/signalline.h"
#include "items/wirestate.h"
#include "registry/numberpool.h"
#include "registry/signalregistry.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>

using namespace GC_NAMESPACE;

class TestGate : public LogicGate
{
public:
    TestGate(Gate::GateType kind, int inputs, bool withOutput, int minInputs = -1, int maxInputs = -1)
    {
        createPins(inputs, withOutput);
        gateRecord.setType(kind);
        minInputCount = minInputs < 0 ? inputs : minInputs;
        maxInputCount = maxInputs < 0 ? inputs : maxInputs;
    }

    // Elements of the usual shapes: signal elements have one pin, gates two inputs and an output.
    static TestGate *make(Gate::GateType kind)
    {
        switch (kind) {
        case Gate::Input:
        case Gate::AnalogInput:
            return new TestGate(kind, 0, true, 0, 0);
        case Gate::Output:
            return new TestGate(kind, 1, false, 1, 1);
        case Gate::Note:
            return new TestGate(kind, 0, false, 0, 0);
        default:
            return new TestGate(kind, 2, true);
        }
    }

    // Made by make() and added to the scene at a position.
    static TestGate *add(QGraphicsScene &scene, Gate::GateType kind, const QPointF &pos = QPointF())
    {
        TestGate *gate = make(kind);
        scene.addItem(gate);
        gate->setPos(pos);
        return gate;
    }

    void enter() { hoverEnterEvent(nullptr); }
    void leave() { hoverLeaveEvent(nullptr); }
};

// Presses and releases a mouse button on the scene at a point, as a view would deliver it.
inline void clickScene(QGraphicsScene *scene, const QPointF &point, Qt::MouseButton button = Qt::LeftButton)
{
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setScenePos(point);
    press.setButton(button);
    press.setButtons(button);
    press.setButtonDownScenePos(button, point);
    QCoreApplication::sendEvent(scene, &press);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setScenePos(point);
    release.setButton(button);
    release.setButtons(Qt::NoButton);
    QCoreApplication::sendEvent(scene, &release);
}

inline void clickPin(GatePin *pin)
{
    clickScene(pin->scene(), pin->sceneBoundingRect().center());
}

// Draws a wire with two presses: on the first pin, then on the second.
inline void wirePins(GatePin *from, GatePin *to)
{
    clickPin(from);
    clickPin(to);
}

// Library-wide state back to how a loaded library starts.
inline void resetLibraryState()
{
    draggedWire = nullptr;
    wireScriptIds.clear();
    outputPinByWireNumber.clear();
    wireNumberPool.clear();
    scriptIdPool.clear();
#if !defined(GATECANVAS_TABBED)
    delayIdPool.clear();
    counterIdPool.clear();
#endif
}

#endif // TESTGATE_H
