/*
 * Carries what elements share: a framed body, a column of input pins, an optional output pin and a
 * record for the other data. Pin data lives in the pins: setGateData() hands it out and clears it
 * from the record, gateData() gathers it again. Entering with a dragged wire may add an input, and
 * leaving removes unconnected ones down to the minimum. An element reaches the grid at once
 * through placeOnGrid() or by animation through snapToGrid(), and its moves are passed on to the
 * wires of connected pins.
 */
#include "items/logicgate.h"

#include "items/gatepin.h"
#include "items/itemstyle.h"
#include "items/signalline.h"
#include "items/wirestate.h"
#include "registry/numberpool.h"
#include "scene/logicscene.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>

#include <cmath>

namespace GC_NAMESPACE {

namespace {

// Halves go upward: 0.5 -> 1, -0.5 -> 0, -1.5 -> -1.
double roundHalfUp(double value)
{
    return std::floor(value + 0.5);
}

} // namespace

LogicGate::LogicGate(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    setZValue(2);
    setAcceptHoverEvents(true);
    // Without ItemSendsGeometryChanges, itemChange() would get no position changes and the wires
    // would stay behind.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
}

// The pins go here, while the element is still whole: a wire that leaves one of them may ask this
// element to trim its pins, which must then see a living element (it does nothing while dying).
LogicGate::~LogicGate()
{
    destroying = true;
    // The scene's own removal comes later, from the base class, when this is no element any more.
    if (auto *logicScene = qobject_cast<LogicScene *>(scene()))
        logicScene->elementLeft(this);
    stopSnap();
    // The list is emptied before the pins are deleted, so nothing called back during the deletion
    // finds a dying pin in it.
    const PinList pins = inputPins;
    inputPins.clear();
    for (GatePin *pin : pins)
        delete pin;
    delete outputPin;
    outputPin = nullptr;
}

QRectF LogicGate::boundingRect() const
{
    return QRectF(0, 0, itemWidth, itemHeight);
}

void LogicGate::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(framePen());
    const QRectF body = boundingRect().adjusted(marginLeft, marginBottom, -marginRight, -marginBottom);
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, itemHeight - marginTop - marginBottom));
    gradient.setColorAt(0, ItemStyle::gateGradientTop());
    gradient.setColorAt(0.5, ItemStyle::gateGradientMiddle());
    painter->fillRect(body, gradient);
    painter->drawRect(body);
}

void LogicGate::assignSignal(const QString &) { }

QString LogicGate::scriptLine(bool *ok)
{
    if (ok)
        *ok = true;
    return QString();
}

LogicGateData LogicGate::gateData()
{
    // Cleared first, or a second call would append the same pins again.
    gateRecord.clearPins();
    for (GatePin *pin : qAsConst(inputPins))
        gateRecord.addInputPinData(pin->pinData());
    if (outputPin)
        gateRecord.addOutputPinData(outputPin->pinData());
    gateRecord.setPos(recordPosition());
    return gateRecord;
}

// During a snap the record takes the end point, never a place on the way.
QPointF LogicGate::recordPosition() const
{
    if (snapMove && snapMove->state() == QAbstractAnimation::Running)
        return snapMove->endValue().toPointF();
    return scenePos();
}

#if !defined(GATECANVAS_TABBED)
void LogicGate::setNumberedGateData(NumberPool &pool, const LogicGateData &record)
{
    // The own number is given back before the new one is checked. An element holding 3 that loads
    // a record with 3 thus keeps it; otherwise its own entry would look like a duplicate. A number
    // that is zero, negative or in use is replaced by a fresh one.
    pool.release(gateRecord.specialId());
    LogicGate::setGateData(record);
    int number = gateRecord.specialId();
    if (number <= 0 || pool.contains(number))
        number = pool.take();
    else
        pool.use(number);
    gateRecord.setSpecialId(number);
}
#endif

void LogicGate::setGateData(const LogicGateData &record)
{
    gateRecord = record;
#if defined(GATECANVAS_TABBED)
    // The tabbed editor numbers no element.
    gateRecord.setSpecialId(0);
#endif
    // Pins beyond the record's count stay as they are; missing ones are added one by one, up to
    // maxRecordInputPins.
    const int count = qMin(gateRecord.inputPinData().size(), maxRecordInputPins);
    for (int i = 0; i < count; ++i) {
        if (i >= inputPins.size()) {
            // Growing needs a pin to take the pitch from: a kind without inputs ignores the records.
            if (inputPins.isEmpty())
                break;
            addInputPin();
        }
        inputPins.at(i)->setPinData(gateRecord.inputPinData().at(i));
    }
    if (outputPin) {
        for (const LogicPinData &pin : qAsConst(gateRecord.outputPinData()))
            outputPin->setPinData(pin);
    }
    setPos(gateRecord.pos());
    // Also stops a running snap, which would otherwise go on moving the element away from the
    // loaded position.
    placeOnGrid();
    // The pins hold their records now; gateData() gathers them again.
    gateRecord.clearPins();
}

void LogicGate::refreshSignalText() { }

// The record is where these values are kept, so gateData() returns them without a further step and
// setGateData() replaces them.
void LogicGate::setDelayTimes(uint low, uint high)
{
    gateRecord.setDelayTimeLow(low);
    gateRecord.setDelayTimeHigh(high);
    update();
}

uint LogicGate::delayTimeLow() const
{
    return gateRecord.delayTimeLow();
}

uint LogicGate::delayTimeHigh() const
{
    return gateRecord.delayTimeHigh();
}

void LogicGate::setCounterTrigger(uint trigger)
{
    gateRecord.setCounterTrigger(trigger);
    update();
}

uint LogicGate::counterTrigger() const
{
    return gateRecord.counterTrigger();
}

void LogicGate::setAnalogComparer(uint code, float value)
{
    gateRecord.setAnalogComparerOperator(code);
    gateRecord.setAnalogComparerValue(value);
    update();
}

uint LogicGate::analogComparerOperator() const
{
    return gateRecord.analogComparerOperator();
}

float LogicGate::analogComparerValue() const
{
    return gateRecord.analogComparerValue();
}

QPen LogicGate::framePen() const
{
    return ItemStyle::linePen(isSelected() ? ItemStyle::selectionColour() : ItemStyle::frameColour());
}

void LogicGate::placeInputPin(GatePin *pin, int index, int count)
{
    // The inner height is cut into equal slots with a pin centred in each. With an inner height of
    // 60, two inputs and pins 12 high, the tops lie 9 and 39 below the top margin.
    const double inner = innerHeight();
    const double y = marginTop + inner / count * index + inner / (2.0 * count) - pin->size().height() / 2;
    pin->setPos(marginLeft - pin->size().width(), y);
}

void LogicGate::placeOutputPin()
{
    if (outputPin)
        outputPin->setPos(itemWidth - marginRight, itemHeight / 2 - outputPin->size().height() / 2);
}

void LogicGate::createPins(int inputCount, bool withOutput)
{
    for (int i = 0; i < inputCount; ++i) {
        auto *pin = new GatePin(LogicPinData::InputPin, this);
        pin->setIndex(i);
        inputPins.append(pin);
    }
    for (int i = 0; i < inputCount; ++i)
        placeInputPin(inputPins.at(i), i, inputCount);
    if (withOutput) {
        outputPin = new GatePin(LogicPinData::OutputPin, this);
        placeOutputPin();
    }
}

void LogicGate::setUpGate(Gate::GateType kind, int inputs, int minInputs, int maxInputs)
{
    createPins(inputs, true);
    gateRecord.setType(kind);
    minInputCount = minInputs;
    maxInputCount = maxInputs;
}

void LogicGate::drawSymbol(QPainter *painter, const QString &text, int pointSize) const
{
    // The size stays set on the painter, so text drawn afterwards inherits it.
    QFont font = painter->font();
    font.setPointSize(pointSize);
    painter->setFont(font);
    painter->drawText(boundingRect(), Qt::AlignCenter, text);
}

void LogicGate::drawNegation(QPainter *painter) const
{
    // A falling diagonal stroke just right of the body, above mid-height, where the output pin
    // sits.
    const int x = itemWidth - marginRight;
    const int y = itemHeight / 2;
    painter->drawLine(QPointF(x + 1, y - 8), QPointF(x + 8, y - 1));
}

// Labels beside the two inputs, inside the body; they follow the actual height.
void LogicGate::drawSideLabels(QPainter *painter, const QString &upper, const QString &lower, bool underlineUpper,
    bool underlineLower, int inset) const
{
    const QRectF r = boundingRect();
    const qreal width = (r.width() - marginLeft - marginRight) / 2;
    const qreal height = (r.height() - marginTop - marginBottom) / 2;
    QFont font = painter->font();
    font.setUnderline(underlineUpper);
    painter->setFont(font);
    painter->drawText(QRectF(marginLeft + inset, marginTop, width, height), Qt::AlignLeft | Qt::AlignVCenter, upper);
    font.setUnderline(underlineLower);
    painter->setFont(font);
    painter->drawText(
        QRectF(marginLeft + inset, r.height() / 2, width, height), Qt::AlignLeft | Qt::AlignVCenter, lower);
}

void LogicGate::addInputPin()
{
    const int count = inputPins.size();
    if (count == 0)
        return;
    // The body grows by one slot, so the present pins need not move. With an inner height of 48
    // and two pins the pitch is 24; the third pin is centred 60 below the top margin, after those
    // at 12 and 36.
    const double pitch = double(innerHeight()) / count;
    prepareGeometryChange();
    itemHeight = int(itemHeight + pitch);
    auto *pin = new GatePin(LogicPinData::InputPin, this);
    pin->setIndex(count);
    inputPins.append(pin);
    placeInputPin(pin, count, count + 1);
    if (outputPin)
        outputPin->setPos(outputPin->pos().x(), itemHeight / 2 - outputPin->size().height() / 2);
}

void LogicGate::removeFreeInputPins()
{
    // For an element without inputs and a minimum of 0 this also returns before the division by
    // the pin count.
    if (destroying || minInputCount >= inputPins.size())
        return;
    // Taken once, before any removal, so that each removed pin costs the same height.
    const float pitch = float(innerHeight()) / inputPins.size();
    int removed = 0;
    int i = 0;
    while (i < inputPins.size()) {
        GatePin *pin = inputPins.at(i);
        // The column never shrinks below the kind's minimum.
        if (!pin->isConnected() && inputPins.size() > minInputCount) {
            inputPins.remove(i);
            delete pin;
            prepareGeometryChange();
            itemHeight = int(itemHeight - pitch);
            ++removed;
            // The index stays, because the next pin has moved into this place.
            continue;
        }
        // Each kept pin rises one pitch per pin removed above it: of three pins at pitch 24,
        // losing the middle one lifts the last by 24.
        if (removed > 0)
            pin->setPos(pin->pos().x(), pin->pos().y() - removed * pitch);
        ++i;
    }
    if (outputPin)
        outputPin->setPos(outputPin->pos().x(), itemHeight / 2 - outputPin->size().height() / 2);
}

QPointF LogicGate::gridPoint(const QPointF &pos)
{
    // Rounding to whole units first can change the result: at a pitch of 12, 17.6 becomes 18, then
    // 1.5 steps, then 2, so 24. Divided directly it would give 12.
    const double x = roundHalfUp(pos.x());
    const double y = roundHalfUp(pos.y());
    return QPointF(gridPitch * roundHalfUp(x / gridPitch), gridPitch * roundHalfUp(y / gridPitch));
}

void LogicGate::stopSnap()
{
    // Stopping leaves the element where the animation had brought it; it does not jump to the end
    // point.
    if (snapMove)
        snapMove->stop();
}

void LogicGate::snapToGrid()
{
    const QPointF current = pos();
    const QPointF target = gridPoint(current);
    stopSnap();
    // An element already on its grid point has nowhere to go: no animation is made for it.
    if (current == target)
        return;
    auto *animation = new QPropertyAnimation(this, "pos");
    animation->setDuration(snapDuration);
    animation->setStartValue(QPointF(roundHalfUp(current.x()), roundHalfUp(current.y())));
    animation->setEndValue(target);
    // Remembered so that recordPosition() can read the end point and stopSnap() can end the run.
    // The animation deletes itself when it stops.
    snapMove = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void LogicGate::placeOnGrid()
{
    stopSnap();
    setPos(gridPoint(pos()));
}

void LogicGate::registerUsedSignals()
{
    // An element whose output leads nowhere registers nothing, not even the signals at its inputs.
    if (!outputPin || !outputPin->isConnected())
        return;
    outputPin->registerUsedSignals();
    for (GatePin *pin : qAsConst(inputPins)) {
        if (pin->isConnected())
            pin->registerUsedSignals();
    }
}

void LogicGate::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    SignalLine *wire = draggedWire;
    if (!wire)
        return;
    // An input is added just when the dragged wire could use it: the column is below its maximum,
    // the wire does not start at this element's own output, it still lacks an input end, and no
    // present input is free.
    if (inputPins.isEmpty() || inputPins.size() == maxInputCount)
        return;
    if (wire->outputPin() && wire->outputPin()->parentItem() == this)
        return;
    if (wire->isInputConnected())
        return;
    for (GatePin *pin : qAsConst(inputPins)) {
        if (!pin->isConnected())
            return;
    }
    addInputPin();
}

void LogicGate::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    removeFreeInputPins();
}

QVariant LogicGate::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // At this point scene() is still the old scene, so the element can sign off there. The new
    // scene arrives as the value of the second change and is null on plain removal, when nothing
    // is entered.
    if (change == ItemSceneChange) {
        if (auto *logicScene = qobject_cast<LogicScene *>(scene()))
            logicScene->elementLeft(this);
    } else if (change == ItemSceneHasChanged) {
        if (auto *logicScene = qobject_cast<LogicScene *>(value.value<QGraphicsScene *>())) {
            entry = logicScene->newEntry();
            logicScene->elementEntered(this);
        }
    }
    // Elements are top-level items: their moves are their pins' moves in the scene.
    if (change == ItemPositionHasChanged) {
        for (GatePin *pin : qAsConst(inputPins)) {
            if (pin->isConnected())
                pin->updateWires();
        }
        if (outputPin && outputPin->isConnected())
            outputPin->updateWires();
    }
    return QGraphicsObject::itemChange(change, value);
}

} // namespace GC_NAMESPACE
