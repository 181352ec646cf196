/*
 * Draws a wire and keeps its links to two pins and its two numbers. The ends may be attached in
 * either order; whichever comes second triggers connectionCompleted(), which makes the wire
 * selectable and settles its wire number. The script number is fetched only when scriptId() is
 * called, and wires with the same wire number share it through wireScriptIds. The number pools,
 * that map and draggedWire are shared by the wires, so a wire has to withdraw from them as it
 * goes.
 */
#include "items/signalline.h"

#include "items/gatepin.h"
#include "items/itemstyle.h"
#include "items/logicgate.h"
#include "items/wirestate.h"
#include "registry/numberpool.h"
#include "registry/signalregistry.h"
#include "scene/logicscene.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

namespace GC_NAMESPACE {

SignalLine::SignalLine(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{
    setZValue(0);
    // A wire with a loose end takes no clicks; connectionCompleted() turns the buttons on.
    setAcceptedMouseButtons(Qt::NoButton);
}

SignalLine::~SignalLine()
{
    // The shared pointer must not outlive the wire, as mousePressEvent() of other wires tests it.
    if (draggedWire == this)
        draggedWire = nullptr;
    WaitingWires::remove(this);
    leavePins();
}

void SignalLine::leavePins()
{
    // Pins are copied and the members cleared before removeWire() runs, so anything it calls back
    // finds the wire already detached. A second call, such as the destructor's after an explicit
    // one, finds null pins and does nothing.
    GatePin *input = wireInputPin;
    GatePin *output = wireOutputPin;
    wireInputPin = nullptr;
    wireOutputPin = nullptr;
    inputConnected = false;
    outputConnected = false;
    if (input)
        input->removeWire(this);
    if (output)
        output->removeWire(this);
}

QPoint SignalLine::roundedPos() const
{
    // Halves round upward for negative coordinates too: -2.5 becomes -2.
    return QPoint(int(std::floor(pos().x() + 0.5)), int(std::floor(pos().y() + 0.5)));
}

QRectF SignalLine::boundingRect() const
{
    const QPoint p = roundedPos();
    const int dx = inputEnd.x() - p.x();
    const int dy = inputEnd.y() - p.y();
    // Widened by the pen so that the stroke is repainted and a straight wire still has an area.
    const qreal margin = ItemStyle::penWidth;
    // The input end may lie left of or above the output end: dx -40 and dy 30 give a rectangle
    // from (-40, 0), 40 wide and 30 high, before the margin.
    return QRectF(qMin(0, dx), qMin(0, dy), qAbs(dx), qAbs(dy)).adjusted(-margin, -margin, margin, margin);
}

// Each input index shifts the bend by 0.05, so that wires from one output to neighbouring pins do
// not share a vertical segment. For index 2 it is 0.4 when the wire runs down and 0.6 otherwise.
float SignalLine::bendFactor() const
{
    if (!inputConnected || !wireInputPin)
        return 0.5f;
    const int dy = inputEnd.y() - roundedPos().y();
    const float step = 0.05f * wireInputPin->index();
    return dy > 0 ? 0.5f - step : 0.5f + step;
}

QPainterPath SignalLine::shape() const
{
    const QPoint p = roundedPos();
    const int dx = inputEnd.x() - p.x();
    const int dy = inputEnd.y() - p.y();
    // With dx 100, dy 40 and a bend factor of 0.4 the path runs (0, 0), (40, 0), (40, 40), (100,
    // 40).
    const qreal bend = bendFactor() * dx;
    QPainterPath path(QPointF(0, 0));
    path.lineTo(bend, 0);
    path.lineTo(bend, dy);
    path.lineTo(dx, dy);
    return path;
}

void SignalLine::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    QColor colour = ItemStyle::frameColour();
    if (isSelected())
        colour = ItemStyle::selectionColour();
    else if (isActive())
        colour = ItemStyle::liveColour();
    QPen pen = ItemStyle::linePen(colour);
    if (!inputConnected || !outputConnected)
        pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shape());
}

void SignalLine::setEndPoint(const QPoint &point)
{
    // Must precede the change, since boundingRect() is computed from inputEnd.
    prepareGeometryChange();
    inputEnd = point;
    update();
}

void SignalLine::setStartPoint(const QPointF &point)
{
    if (point == pos())
        return;
    // The input end is held in scene coordinates, so moving the item also changes its local
    // rectangle: with the end at x 110, a move from x 10 to 30 shrinks dx from 100 to 80.
    prepareGeometryChange();
    setPos(point);
}

void SignalLine::setOutputPin(GatePin *pin)
{
    wireOutputPin = pin;
    outputConnected = true;
    if (inputConnected)
        connectionCompleted();
}

void SignalLine::setInputPin(GatePin *pin)
{
    wireInputPin = pin;
    inputConnected = true;
    if (outputConnected)
        connectionCompleted();
}

// Clears only the wire's side of the link and does not call back into the pin. A pin that is at
// neither end is ignored, and the wire keeps its number.
void SignalLine::forgetPin(GatePin *pin)
{
    if (pin == wireOutputPin) {
        wireOutputPin = nullptr;
        outputConnected = false;
    } else if (pin == wireInputPin) {
        wireInputPin = nullptr;
        inputConnected = false;
    }
}

void SignalLine::setNumber(int number)
{
    id.setNumber(number);
    wireNumberPool.use(number);
}

// Call this before the second end is attached: a number other than 0 keeps connectionCompleted()
// from choosing one itself.
void SignalLine::setWireId(const WireId &wireId)
{
    setNumber(wireId.number());
    id.setScriptNumber(wireId.scriptNumber());
}

// Both ends are on pins: the wire becomes selectable and, unless a record gave it one, takes the
// number its output pin already carries or the smallest free one.
void SignalLine::connectionCompleted()
{
    setAcceptedMouseButtons(Qt::AllButtons);
    setFlag(ItemIsSelectable, true);
    if (id.number() == 0) {
        int number = wireOutputPin ? wireOutputPin->wireNumber() : 0;
        if (number == 0)
            number = wireNumberPool.take();
        setNumber(number);
    }
    update();
}

// Tries the wire's own script number, then the one stored for its wire number, then the pool. If
// the first wire numbered 5 takes script number 3, the map holds 5 to 3 and the next wire numbered
// 5 gets 3 as well.
int SignalLine::scriptId()
{
    if (id.scriptNumber() != 0)
        return id.scriptNumber();
    const auto it = wireScriptIds.constFind(id.number());
    if (it != wireScriptIds.constEnd()) {
        id.setScriptNumber(it.value());
        return it.value();
    }
    const int number = scriptIdPool.take();
    id.setScriptNumber(number);
    wireScriptIds.insert(id.number(), number);
    return number;
}

void SignalLine::clearScriptId()
{
    wireScriptIds.remove(id.number());
    // Released before it is zeroed, because the pool needs the old value.
    scriptIdPool.release(id.scriptNumber());
    id.setScriptNumber(0);
}

// Painted for every wire: only the first name is made, however many wires share the output pin.
bool SignalLine::isActive() const
{
    if (!wireOutputPin)
        return false;
    bool found = false;
    const QString name = wireOutputPin->firstConnectionName(&found);
    if (!found)
        return false;
    // For a source other than an input element the output pin's name decides. A wire from an input
    // element is judged by the name at its input pin, so it is never active while that end is
    // loose.
    if (wireOutputPin->gateType() != Gate::Input)
        return SignalRegistry::value(name) != SignalRegistry::Value(0);
    if (!wireInputPin)
        return false;
    const QString inputName = wireInputPin->firstConnectionName(&found);
    if (!found)
        return false;
    return SignalRegistry::value(inputName) != SignalRegistry::Value(0);
}

QVariant SignalLine::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSceneHasChanged) {
        // Leaving a scene also arrives here, with a null scene: the cast then fails and the last
        // entry number is kept.
        if (auto *logicScene = qobject_cast<LogicScene *>(value.value<QGraphicsScene *>()))
            entry = logicScene->newEntry();
    }
    return QGraphicsItem::itemChange(change, value);
}

void SignalLine::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // While a wire is drawn, presses go through to the pins below.
    if (draggedWire) {
        event->ignore();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

} // namespace GC_NAMESPACE
