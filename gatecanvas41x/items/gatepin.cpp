/*
 * Draws one pin of an element and keeps the list of wires that end on it. Wires arise in two ways:
 * a press on one pin starts a wire and a press on a second, fitting pin ends it, or setPinData
 * joins pins whose records carry the same wire number. A joined wire is listed by the pins at both
 * ends, so each can move its own end. The wire being dragged, the map from numbers to output pins
 * and the waiting wires are shared by the pins.
 */
#include "items/gatepin.h"

#include "items/itemstyle.h"
#include "items/logicgate.h"
#include "items/signalline.h"
#include "items/wirestate.h"
#include "registry/numberpool.h"
#include "registry/signalregistry.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

namespace GC_NAMESPACE {

namespace {

const QString wirePrefix = QStringLiteral("LOGIC_WIRE_%1");

bool isSignalSource(Gate::GateType type)
{
    return type == Gate::Input || type == Gate::AnalogInput;
}

} // namespace

GatePin::GatePin(int direction, LogicGate *gate)
    : QGraphicsItem(gate)
    , owner(gate)
    , pinDirection(qint8(direction))
{
    setZValue(1);
    setAcceptHoverEvents(true);
    // The element tells its pins when it moves (LogicGate::itemChange): scene-position
    // notifications would make Qt walk every such pin whenever an element is deleted.
    setFlags(ItemSendsGeometryChanges);
}

GatePin::~GatePin()
{
    // Makes removeWire return at once, so that deleting the wires below neither edits the list
    // being emptied nor trims the element's pins.
    destroying = true;
    // Only output pins are listed there; an input pin need not walk the list.
    for (auto it = outputPinByWireNumber.begin(); isOutput() && it != outputPinByWireNumber.end();) {
        // The pin may be listed under several numbers, so the search goes on after a hit; erase
        // returns the next valid position.
        if (it.value() == this)
            it = outputPinByWireNumber.erase(it);
        else
            ++it;
    }
    // Each wire leaves only the pin at its other end.
    while (!wires.isEmpty()) {
        SignalLine *wire = wires.first();
        wires.remove(0);
        wire->forgetPin(this);
        delete wire;
    }
}

QRectF GatePin::boundingRect() const
{
    return QRectF(0, 0, pinWidth, pinHeight);
}

void GatePin::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (hovered)
        painter->fillRect(boundingRect(), ItemStyle::pinHoverColour());
    const bool selected = gate() && gate()->isSelected();
    painter->setPen(ItemStyle::linePen(selected ? ItemStyle::selectionColour() : ItemStyle::frameColour()));
#if defined(GATECANVAS_TABBED)
    const QRectF r = boundingRect();
    painter->drawLine(
        QPointF(0, ItemStyle::connectionOffsetY), QPointF(int(r.left() + r.width()), ItemStyle::connectionOffsetY));
#else
    painter->drawLine(QPointF(0, ItemStyle::connectionOffsetY), QPointF(11, ItemStyle::connectionOffsetY));
#endif
}

// The first wire with a number speaks for the pin; 0 means that there is none. scriptId chooses
// its wire by the same rule, so both describe the same one.
int GatePin::wireNumber() const
{
    for (const SignalLine *wire : wires) {
        if (wire->wireNumber() != 0)
            return wire->wireNumber();
    }
    return 0;
}

int GatePin::scriptId() const
{
    for (SignalLine *wire : wires) {
        if (wire->wireNumber() != 0)
            return wire->scriptId();
    }
    return 0;
}

Gate::GateType GatePin::gateType() const
{
    return gate()->gateType();
}

QString GatePin::gateSignalName() const
{
    return gate()->signalName();
}

QPoint GatePin::connectionPoint() const
{
    const QPointF scene = scenePos();
    // Adding 0.5 and taking the floor rounds halves upwards on both sides of zero: 10.5 gives 11
    // and -10.5 gives -10. Wires meet an input pin at its left edge and an output pin at its
    // right.
    const int x = int(std::floor(scene.x() + 0.5)) + (isOutput() ? int(pinWidth) : 0);
    const int y = int(std::floor(scene.y() + 0.5)) + ItemStyle::connectionOffsetY;
    return QPoint(x, y);
}

LogicPinData GatePin::pinData()
{
    // A pin whose wires are gone carries no wire any more, so a deleted wire never comes back
    // from a saved or copied record.
    WireId id;
    // The last wire's id is the one that stays; without wires the id is left as constructed.
    for (const SignalLine *wire : qAsConst(wires))
        id = wire->wireId();
    LogicPinData record;
    record.setDirection(pinDirection);
    record.setGate(owner);
    record.setWireId(id);
    record.setPos(pos());
    return record;
}

// Each pin takes the wires of its number that wait for its end, or makes one that waits for the other:
// every pin costs the same however many pins the wire joins.
void GatePin::setPinData(const LogicPinData &record)
{
    // Pins may come in any order. Output 5 first: it makes a wire that waits for an input, the
    // first input 5 takes it, and a second input 5 finds the output in the map and makes its own
    // wire. Inputs first: each makes a wire that waits, and output 5 then takes them all.
    const int number = record.wireId().number();
    if (number == 0)
        return;
    QGraphicsScene *own = scene();
    const QVector<SignalLine *> waiting
        = WaitingWires::take(own, number, isInput() ? WaitingWires::LacksInput : WaitingWires::LacksOutput);
    for (SignalLine *wire : waiting) {
        if (isInput()) {
            wire->setInputPin(this);
            wire->setEndPoint(connectionPoint());
        } else {
            wire->setOutputPin(this);
            wire->setStartPoint(connectionPoint());
        }
        wires.append(wire);
    }
    // Entered even when waiting wires were found, because more inputs of this number may still
    // follow.
    if (isOutput())
        outputPinByWireNumber.insert(number, this);
    if (!waiting.isEmpty())
        return;
    auto *wire = new SignalLine;
    wire->setWireId(record.wireId());
    // Both ends start on this pin, so the wire has no length until its other end is known.
    const QPoint point = connectionPoint();
    wire->setStartPoint(point);
    wire->setEndPoint(point);
    wires.append(wire);
    GatePin *source = isInput() ? outputPinByWireNumber.value(number) : nullptr;
    if (isInput())
        wire->setInputPin(this);
    else
        wire->setOutputPin(this);
    if (source) {
        // The wire goes into the source's list too, or it would stay behind when the source moves.
        wire->setOutputPin(source);
        source->wires.append(wire);
        wire->setStartPoint(source->connectionPoint());
    }
    if (own)
        own->addItem(wire);
    if (!source)
        WaitingWires::add(wire, own, isInput() ? WaitingWires::LacksOutput : WaitingWires::LacksInput);
}

// Both ends must be joined, as the far pin is used unchecked; callers test this with named(). A
// signal element at the far end lends its own name, otherwise the script id makes one: 7 gives
// LOGIC_WIRE_7.
QString GatePin::connectionName(const SignalLine *wire) const
{
    if (isInput()) {
        const GatePin *source = wire->outputPin();
        if (isSignalSource(source->gateType()))
            return source->gateSignalName();
        return wirePrefix.arg(scriptId());
    }
    const GatePin *target = wire->inputPin();
    if (target->gateType() == Gate::Output)
        return target->gateSignalName();
    return wirePrefix.arg(scriptId());
}

namespace {

// Leaves out a wire still being dragged, which has only one end.
bool named(const SignalLine *wire)
{
    return wire->isInputConnected() && wire->isOutputConnected() && wire->wireNumber() != 0;
}

} // namespace

QStringList GatePin::connectionNames() const
{
    QStringList names;
    for (const SignalLine *wire : wires) {
        if (named(wire))
            names.append(connectionName(wire));
    }
    return names;
}

// Gives the first entry of connectionNames without building the list; *found tells a missing
// connection from an empty name.
QString GatePin::firstConnectionName(bool *found) const
{
    for (const SignalLine *wire : wires) {
        if (named(wire)) {
            *found = true;
            return connectionName(wire);
        }
    }
    *found = false;
    return QString();
}

void GatePin::registerUsedSignals() const
{
    SignalRegistry::addUsedNames(connectionNames());
}

#if !defined(GATECANVAS_TABBED)
// acceptsDraggedWire asks this so that a pin feeding an output element gets no second wire.
bool GatePin::wiredToOutputElement() const
{
    for (const SignalLine *wire : wires) {
        if (wire->isInputConnected() && wire->inputPin() && wire->inputPin()->gateType() == Gate::Output)
            return true;
    }
    return false;
}
#endif

void GatePin::updateWires()
{
    const QPoint point = connectionPoint();
    for (SignalLine *wire : qAsConst(wires)) {
        if (isInput())
            wire->setEndPoint(point);
        else
            wire->setStartPoint(point);
    }
}

void GatePin::removeWire(SignalLine *wire)
{
    if (destroying)
        return;
    const int number = wire->wireNumber();
    const int at = wires.indexOf(wire);
    if (at >= 0)
        wires.remove(at);
    // Only the output end gives the number back, so it is not released once from each end. With
    // two wires of number 4, removing the first keeps 4 in use and removing the second frees it.
    if (isOutput()) {
        bool numberStays = false;
        for (const SignalLine *other : qAsConst(wires)) {
            if (other->wireNumber() == number) {
                numberStays = true;
                break;
            }
        }
        if (!numberStays)
            wireNumberPool.release(number);
    }
    // The trim may destroy this very pin (an input pin left free): nothing of it is touched after.
    LogicGate *owner = gate();
    owner->removeFreeInputPins();
}

void GatePin::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    hovered = true;
    update();
}

void GatePin::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    hovered = false;
    update();
}

void GatePin::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    if (scene())
        scene()->clearSelection();
    if (!draggedWire) {
        startWire();
        return;
    }
    SignalLine *wire = draggedWire;
    // A refused press leaves the wire in hand, so another pin can still be tried.
    if (acceptsDraggedWire(wire))
        endWire(wire);
}

void GatePin::startWire()
{
    // An input takes one wire; an output may start several.
    if (isInput() && isConnected())
        return;
    auto *wire = new SignalLine;
    wires.append(wire);
    const QPoint point = connectionPoint();
    wire->setStartPoint(point);
    wire->setEndPoint(point);
    if (isOutput())
        wire->setOutputPin(this);
    else
        wire->setInputPin(this);
    draggedWire = wire;
    if (scene())
        scene()->addItem(wire);
}

bool GatePin::acceptsDraggedWire(const SignalLine *wire) const
{
    const Gate::GateType own = gateType();
    if (isInput()) {
        // A wire started at an input already has its input end, so it cannot end on another input.
        if (wire->isInputConnected() || isConnected())
            return false;
        const GatePin *source = wire->outputPin();
        if (!source)
            return false;
        // The source's list already holds the dragged wire, so a size above 1 means that it feeds
        // something else as well.
        const Gate::GateType other = source->gateType();
#if !defined(GATECANVAS_TABBED)
        // An output element is fed only by an output pin that feeds nothing else.
        if (source->wires.size() > 1 && own == Gate::Output)
            return false;
        if (source->wiredToOutputElement())
            return false;
#endif
        if (source->gate() == gate())
            return false;
        if (own == Gate::Output && other == Gate::Input)
            return false;
        return true;
    }
    if (wire->isOutputConnected())
        return false;
    const GatePin *target = wire->inputPin();
    if (!target)
        return false;
    const Gate::GateType other = target->gateType();
#if !defined(GATECANVAS_TABBED)
    // This pin does not list the dragged wire yet, so a connection found here belongs to another
    // wire.
    if (isConnected() && other == Gate::Output)
        return false;
    if (wiredToOutputElement())
        return false;
#endif
    if (target->gate() == gate())
        return false;
    if (own == Gate::Input && other == Gate::Output)
        return false;
    return true;
}

// The wire must have passed acceptsDraggedWire. The pin that started it has it listed already;
// this adds it at the second end, and clearing draggedWire lets the next press start a new one.
void GatePin::endWire(SignalLine *wire)
{
    const QPoint point = connectionPoint();
    if (isOutput()) {
        wire->setStartPoint(point);
        wire->setOutputPin(this);
    } else {
        wire->setEndPoint(point);
        wire->setInputPin(this);
    }
    wires.append(wire);
    draggedWire = nullptr;
}

QVariant GatePin::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Qt sends this only because of the flag set in the constructor, and only when the pin moves
    // within its element; moves of the element itself come through LogicGate.
    if (change == ItemPositionHasChanged && isConnected())
        updateWires();
    return QGraphicsItem::itemChange(change, value);
}

} // namespace GC_NAMESPACE
