#include "scene/logicscene.h"

#include "data/logic.h"
#include "data/streamlimits.h"
#include "dialogs/analogcomparerdialog.h"
#include "dialogs/countertriggerdialog.h"
#include "dialogs/delaytimeselector.h"
#include "dialogs/signalselector.h"
#include "items/countergate.h"
#include "items/delaygate.h"
#include "items/gatefactory.h"
#include "items/gatepin.h"
#include "items/signalline.h"
#include "items/wirestate.h"
#include "registry/numberpool.h"
#include "registry/signalregistry.h"
#include "scene/logicreview.h"
#include "scene/messagereporter.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace GC_NAMESPACE {

const char *const LogicScene::mimeType = "tovenz/x-gatecanvas";

namespace {

bool isElement(const QGraphicsItem *item)
{
    return item->type() == LogicGate::Type;
}

bool writesNoLine(Gate::GateType type)
{
    return type == Gate::Input || type == Gate::Output || type == Gate::AnalogInput;
}

void drawGridLines(QPainter *painter, const QRectF &rect, int pitch)
{
    const int top = int(rect.top());
    const int bottom = int(rect.top() + rect.height());
    const int left = int(rect.left());
    const int right = int(rect.left() + rect.width());
    QVector<QLineF> lines;
    for (int x = left; x <= rect.left() + rect.width(); x += pitch) {
        const int at = x / pitch * pitch + pitch;
        lines.append(QLineF(at, top, at, bottom));
    }
    for (int y = top; y <= rect.top() + rect.height(); y += pitch) {
        const int at = y / pitch * pitch + pitch;
        lines.append(QLineF(left, at, right, at));
    }
    painter->drawLines(lines);
}

} // namespace

LogicScene::LogicScene(QObject *parent)
    : QGraphicsScene(parent)
{
    setBackgroundBrush(QBrush(Qt::transparent));
}

// Made when first asked for: a page that is only loaded, scripted or saved needs none.
ComponentSelector *LogicScene::gatePalette()
{
    if (!palette) {
        palette.reset(new ComponentSelector);
        connect(palette.data(), &ComponentSelector::addGate, this, &LogicScene::createGate);
    }
    return palette.data();
}

LogicScene::~LogicScene()
{
    // The elements go while the scene is whole, so that their removal notices find it.
    clear();
}

LogicGate *LogicScene::makeGate(Gate::GateType type)
{
    LogicGate *gate = GateFactory::make(type);
#if !defined(GATECANVAS_TABBED)
    // The counts follow the gates: up on creation, down when a gate announces its removal.
    if (type == Gate::Counter) {
        ++counterGateCount;
        connect(static_cast<CounterGate *>(gate), &CounterGate::gateRemoved, this, [this] { --counterGateCount; });
    } else if (type == Gate::Delay) {
        ++delayGateCount;
        connect(static_cast<DelayGate *>(gate), &DelayGate::gateRemoved, this, [this] { --delayGateCount; });
    }
#endif
    return gate;
}

LogicGate *LogicScene::newElement(Gate::GateType type)
{
    if (!Gate::isValidType(type))
        return nullptr;
#if !defined(GATECANVAS_TABBED)
    if (type == Gate::Counter && counterGateCount >= maxCounterGates) {
        MessageReporter::report(
            MessageReporter::Critical, nullptr, tr("Error"), tr("Too many counter gates. Cannot add anymore."));
        return nullptr;
    }
    if (type == Gate::Delay && delayGateCount >= maxDelayGates) {
        MessageReporter::report(
            MessageReporter::Critical, nullptr, tr("Error"), tr("Too many delay gates. Cannot add anymore."));
        return nullptr;
    }
#endif
    return makeGate(type);
}

LogicGate *LogicScene::createGate(Gate::GateType type)
{
    LogicGate *gate = newElement(type);
    if (!gate)
        return nullptr;
    const QRectF bounds = gate->boundingRect();
    gate->setPos(paletteAnchor.x() - bounds.width() / 2, paletteAnchor.y() - bounds.height() / 2);
    gate->snapToGrid();
    addItem(gate);
    return gate;
}

LogicGate *LogicScene::createGateForRecord(Gate::GateType type)
{
    LogicGate *gate = newElement(type);
    if (!gate)
        return nullptr;
    const QRectF bounds = gate->boundingRect();
    gate->setPos(paletteAnchor.x() - bounds.width() / 2, paletteAnchor.y() - bounds.height() / 2);
    addItem(gate);
    return gate;
}

void LogicScene::loadGateData(QVector<LogicGateData> &records)
{
    restore(records, false);
}

// Records that no one else holds go as their elements come: a large page is not held twice over.
void LogicScene::loadGateData(QVector<LogicGateData> &&records)
{
    QVector<LogicGateData> taken = std::move(records);
    restore(taken, taken.isDetached());
}

void LogicScene::restore(QVector<LogicGateData> &records, bool owned)
{
    clear();
    finishRestore();
    const auto make = [this](const LogicGateData &record) {
        if (LogicGate *gate = createGateForRecord(record.type()))
            gate->setGateData(record);
    };
    if (!owned) {
        for (const LogicGateData &record : qAsConst(records))
            make(record);
    }
    // Made half by half, what is made leaving the vector: the records left shrink as the items grow.
    while (owned && !records.isEmpty()) {
        const int half = records.size() > 2048 ? records.size() / 2 : records.size();
        for (int i = 0; i < half; ++i) {
            make(qAsConst(records).at(i));
            records[i] = LogicGateData();
        }
        records.remove(0, half);
        records.squeeze();
    }
    finishRestore();
    // The canvas reaches every element loaded. It also keeps the view's first paint to what it shows:
    // the index puts items beyond the scene's rectangle along its edges, where a view looks at them all.
    const QRectF held = itemsBoundingRect();
    if (!sceneRect().contains(held))
        setSceneRect(sceneRect().united(held));
    // Qt's index grows deeper with the items, to cells smaller than an element that each item is listed
    // in many of; beyond this depth it only costs memory.
    setBspTreeDepth(elementCount() > largeScene ? bspDepthOfLargeScenes : 0);
}

// What pins restoring records left for each other is for that restore only.
void LogicScene::finishRestore()
{
    outputPinByWireNumber.clear();
    WaitingWires::clear();
}

void LogicScene::clear()
{
    deliverPendingPolish();
    QGraphicsScene::clear();
}

void LogicScene::deliverPendingPolish()
{
    // The scene asks for its polish through a queued call to itself.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// The views draw a hint on an empty canvas: the first element to come and the last to go repaint
// all of it, wherever they stand.
void LogicScene::elementEntered(LogicGate *gate)
{
    if (gate->sceneSlot >= 0 && gate->sceneSlot < elements.size() && elements.at(gate->sceneSlot) == gate)
        return;
    gate->sceneSlot = elements.size();
    elements.append(gate);
    if (elements.size() == 1)
        update();
}

// The last element takes the leaving one's place in the list.
void LogicScene::elementLeft(LogicGate *gate)
{
    const int slot = gate->sceneSlot;
    if (slot < 0 || slot >= elements.size() || elements.at(slot) != gate)
        return;
    LogicGate *last = elements.takeLast();
    if (last != gate) {
        elements[slot] = last;
        last->sceneSlot = slot;
    }
    gate->sceneSlot = -1;
    if (elements.isEmpty())
        update();
}

QVector<LogicGate *> LogicScene::diagramOrder(const QList<QGraphicsItem *> &items)
{
    QVector<LogicGate *> gates;
    for (QGraphicsItem *item : items) {
        if (isElement(item))
            gates.append(static_cast<LogicGate *>(item));
    }
    // One stable sort by x, then y: the same order as a stable sort by y followed by one by x.
    std::stable_sort(gates.begin(), gates.end(), [](const LogicGate *a, const LogicGate *b) {
        const QPointF pa = a->pos();
        const QPointF pb = b->pos();
        return pa.x() < pb.x() || (pa.x() == pb.x() && pa.y() < pb.y());
    });
    return gates;
}

// The order diagramOrder() gives for the scene's items, from the elements alone: the scene would
// sort every pin and wire by stacking only for the elements to be picked out of them.
namespace {

// Stacking among the scene's top-level items, elements and wires: by z, then by entry (a later one
// above an earlier one), as Qt orders items of one parent.
struct Stacked
{
    QGraphicsItem *item = nullptr;
    qreal z = 0;
    quint64 entry = 0;

    bool isAbove(const Stacked &other) const
    {
        return z != other.z ? z > other.z : entry > other.entry;
    }
};

// The top-level item at one end of the stacking: every element, and every wire through the pins,
// each wire having one at least.
Stacked stackEnd(const QVector<LogicGate *> &elements, bool top)
{
    Stacked end;
    const auto consider = [&end, top](const Stacked &candidate) {
        if (!end.item || (top ? candidate.isAbove(end) : end.isAbove(candidate)))
            end = candidate;
    };
    for (LogicGate *gate : elements) {
        consider({gate, gate->zValue(), gate->sceneEntry()});
        const auto wiresOf = [&consider](const GatePin *pin) {
            for (SignalLine *wire : pin->wireList())
                consider({wire, wire->zValue(), wire->sceneEntry()});
        };
        for (const GatePin *pin : qAsConst(gate->inputPins))
            wiresOf(pin);
        if (gate->outputPin)
            wiresOf(gate->outputPin);
    }
    return end;
}

} // namespace

// Children stack above their parent, the last of them topmost.
QGraphicsItem *LogicScene::topmostItem() const
{
    QGraphicsItem *item = stackEnd(elements, true).item;
    while (item && !item->childItems().isEmpty())
        item = item->childItems().last();
    return item;
}

QGraphicsItem *LogicScene::bottommostItem() const
{
    return stackEnd(elements, false).item;
}

QVector<LogicGate *> LogicScene::elementsInOrder() const
{
    struct Key
    {
        qreal x;
        qreal y;
        quint64 entry;
        LogicGate *gate;
    };
    QVector<Key> keys;
    keys.reserve(elements.size());
    for (LogicGate *gate : elements) {
        const QPointF pos = gate->pos();
        keys.append({pos.x(), pos.y(), gate->sceneEntry(), gate});
    }
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.entry > b.entry;
    });
    QVector<LogicGate *> gates;
    gates.reserve(keys.size());
    for (const Key &key : qAsConst(keys))
        gates.append(key.gate);
    return gates;
}

QVector<LogicGateData> LogicScene::gateDataList() const
{
    QVector<LogicGateData> records;
    const QVector<LogicGate *> gates = elementsInOrder();
    records.reserve(gates.size());
    for (LogicGate *gate : gates)
        records.append(gate->gateData());
    return records;
}

QString LogicScene::generateScript(bool *ok)
{
    QString script;
    bool lineOk = true;
    const QVector<LogicGate *> gates = elementsInOrder();
    for (LogicGate *gate : gates) {
        if (writesNoLine(gate->gateType()))
            continue;
        const QString line = gate->scriptLine(&lineOk);
        if (!lineOk) {
            clearSelection();
            gate->setSelected(true);
            if (ok)
                *ok = false;
            return line;
        }
        if (!line.isEmpty()) {
            script += line;
            script += QLatin1Char('\n');
        }
    }
    if (ok)
        *ok = true;
    return script;
}

QStringList LogicScene::collectUsedSignals() const
{
    SignalRegistry::clearUsedNames();
    const QVector<LogicGate *> gates = elementsInOrder();
    for (LogicGate *gate : gates) {
        if (!writesNoLine(gate->gateType()))
            gate->registerUsedSignals();
    }
    return SignalRegistry::usedNames();
}

void LogicScene::refreshSignalTexts()
{
    const QVector<LogicGate *> gates = elements;
    for (LogicGate *gate : gates)
        gate->refreshSignalText();
}

#if !defined(GATECANVAS_TABBED)
void LogicScene::moveGates(const QPointF &offset)
{
    const QVector<LogicGate *> gates = elements;
    for (LogicGate *gate : gates) {
        gate->setPos(gate->pos() + offset);
        gate->placeOnGrid();
    }
}
#endif

void LogicScene::clearScriptIds()
{
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        if (item->type() == SignalLine::Type)
            static_cast<SignalLine *>(item)->clearScriptId();
    }
}

void LogicScene::setEditedSignal(QString signal)
{
    if (editedGate)
        editedGate->assignSignal(signal);
}

void LogicScene::setEditedDelay(int low, int high)
{
    if (editedGate)
        editedGate->setDelayTimes(uint(low), uint(high));
}

void LogicScene::setEditedTrigger(uint trigger)
{
    if (editedGate)
        editedGate->setCounterTrigger(trigger);
}

void LogicScene::setEditedComparer(uint code, float value)
{
    if (editedGate)
        editedGate->setAnalogComparer(code, value);
}

void LogicScene::keyPressEvent(QKeyEvent *event)
{
    QGraphicsScene::keyPressEvent(event);
    if (event->isAccepted())
        return;
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        delete draggedWire;
        break;
    case Qt::Key_Delete:
        deleteSelection();
        break;
    case Qt::Key_C:
        if (control)
            copySelection();
        break;
    case Qt::Key_V:
        if (control)
            paste(pointerScenePos());
        break;
    case Qt::Key_A:
        if (control)
            selectEverything();
        break;
    default:
        break;
    }
}

void LogicScene::deleteSelection()
{
    // The selection is taken once (taking it anew walks all of it). An element takes its pins and
    // wires along and a wire may take free pins.
    deliverPendingPolish();
    // The kinds are told apart while every item lives. Wires leave their pins first, while the pins
    // at both ends still live to hand their numbers back; no wire takes another wire or an element
    // along.
    const QList<QGraphicsItem *> selected = selectedItems();
    QVector<LogicGate *> gates;
    QVector<SignalLine *> wires;
    QVector<QGraphicsItem *> others;
    for (QGraphicsItem *item : selected) {
        if (isElement(item))
            gates.append(static_cast<LogicGate *>(item));
        else if (item->type() == SignalLine::Type)
            wires.append(static_cast<SignalLine *>(item));
        else
            others.append(item);
    }
    if (!gates.isEmpty() && gates.size() == elements.size()) {
        deleteEverything(wires);
        return;
    }
    // In the selection's order, as their deletion did; they stay items of the scene until they go
    // with the elements.
    for (SignalLine *wire : qAsConst(wires))
        wire->leavePins();
    deleteInSceneOrder(gates, wires);
    for (QGraphicsItem *item : qAsConst(others)) {
        if (selectedItems().contains(item))
            delete item;
    }
}

// The scene finds each top-level item it removes by a search from the front of its list of them,
// which holds them in the order they entered. Deleted in the selection's order, each item would be
// searched for past most of the scene; deleted in the order they entered, past only the items that
// stay before it. An element takes the wires left on its pins along, never another element or a
// wire that has left its pins, so every item listed here lives until its turn.
void LogicScene::deleteInSceneOrder(const QVector<LogicGate *> &gates, const QVector<SignalLine *> &wires)
{
    QVector<QPair<quint64, QGraphicsItem *>> leaving;
    leaving.reserve(gates.size() + wires.size());
    for (LogicGate *gate : gates)
        leaving.append({gate->sceneEntry(), gate});
    for (SignalLine *wire : wires)
        leaving.append({wire->sceneEntry(), wire});
    std::sort(leaving.begin(), leaving.end(),
        [](const QPair<quint64, QGraphicsItem *> &a, const QPair<quint64, QGraphicsItem *> &b) {
            return a.first < b.first;
        });
    for (const auto &item : qAsConst(leaving))
        delete item.second;
}

// Every element is selected, so nothing stays: the scene is emptied at once. One by one, Qt would
// look up each item among all the scene's top-level items as it goes. The wire numbers are handed
// back as deleting the selected wires first hands them back: a number goes back when no wire that
// was not selected keeps it on its output pin.
void LogicScene::deleteEverything(const QVector<SignalLine *> &selectedWires)
{
    QSet<int> released;
    for (SignalLine *wire : selectedWires) {
        const GatePin *output = wire->outputPin();
        const int number = wire->wireNumber();
        if (!output || number == 0 || released.contains(number))
            continue;
        const GatePin::WireList &onPin = output->wireList();
        const bool kept = std::any_of(onPin.cbegin(), onPin.cend(),
            [number](const SignalLine *other) { return other->wireNumber() == number && !other->isSelected(); });
        if (!kept)
            released.insert(number);
    }
    clear();
    for (int number : qAsConst(released))
        wireNumberPool.release(number);
}

void LogicScene::selectEverything()
{
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all)
        item->setSelected(true);
}

void LogicScene::copySelection()
{
    const QList<QGraphicsItem *> selected = selectedItems();
    if (selected.isEmpty())
        return;
    Logic::loaded_version = Logic::current_version;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    QPointF origin;
    bool first = true;
    const QVector<LogicGate *> gates = diagramOrder(selected);
    for (LogicGate *gate : gates) {
        LogicGateData record = gate->gateData();
        if (first) {
            origin = record.pos();
            first = false;
        }
        record.setPos(record.pos() - origin);
        out << record;
    }
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(mimeType), payload);
    QApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

// The payload comes from the clipboard, which any program can fill: records are read with the
// hardened reader, a record cut short ends the paste without being made, and each paste takes
// fresh wire numbers so that the copies connect only among themselves.
void LogicScene::paste(const QPointF &at)
{
    const QMimeData *mime = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime || !mime->hasFormat(QString::fromLatin1(mimeType)) || draggedWire)
        return;
    const QByteArray payload = mime->data(QString::fromLatin1(mimeType));
    QDataStream in(payload);
    Logic::loaded_version = Logic::current_version;
    finishRestore();
    QMap<int, int> renumbered;
    auto renumber = [&renumbered](QVector<LogicPinData> &pins) {
        for (LogicPinData &pin : pins) {
            WireId id = pin.wireId();
            if (id.number() <= 0)
                continue;
            auto it = renumbered.find(id.number());
            if (it == renumbered.end())
                it = renumbered.insert(id.number(), wireNumberPool.take());
            id.setNumber(it.value());
            pin.setWireId(id);
        }
    };
    // Read whole first: a paste that its settings refuse makes nothing.
    QVector<LogicGateData> records;
    while (!in.atEnd() && quint32(records.size()) < StreamLimits::maxElementsPerPage) {
        LogicGateData record;
        in >> record;
        if (in.status() != QDataStream::Ok)
            break;
        records.append(record);
    }
    const QString refused = LogicReview::refusal(records, 0, QString());
    if (!refused.isEmpty()) {
        MessageReporter::report(MessageReporter::Warning, nullptr, tr("Error"),
            refused + QLatin1Char(' ') + tr("Nothing was pasted."));
        return;
    }
    for (LogicGateData &record : records) {
        record.setPos(record.pos() + at);
        renumber(record.inputPinData());
        renumber(record.outputPinData());
        LogicGate *gate = createGateForRecord(record.type());
        if (!gate)
            continue;
#if !defined(GATECANVAS_TABBED)
        // A pasted delay or counter keeps the number it was just given.
        record.setSpecialId(gate->gateRecord.specialId());
#endif
        gate->setGateData(record);
    }
    // Wires of the pasted elements that lead to an element not pasted have one end only: they go.
    // Deleting one may trim pins, never wires, but each is checked for life before it is touched.
    // A wire that is destroyed leaves the waiting ones.
    const QVector<SignalLine *> dangling = WaitingWires::waitingIn(this);
    if (!dangling.isEmpty())
        deliverPendingPolish();
    for (SignalLine *wire : dangling) {
        if (WaitingWires::contains(wire))
            delete wire;
    }
    finishRestore();
}

QPointF LogicScene::pointerScenePos() const
{
    const QList<QGraphicsView *> all = views();
    if (all.isEmpty())
        return QPointF();
    QGraphicsView *view = all.first();
    return view->mapToScene(view->viewport()->mapFromGlobal(QCursor::pos()));
}

void LogicScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (SignalLine *wire = draggedWire) {
        const QPointF scene = event->scenePos();
        const QPoint point(int(std::floor(scene.x() + 0.5)), int(std::floor(scene.y() + 0.5)));
        if (wire->isInputConnected())
            wire->setStartPoint(point);
        else
            wire->setEndPoint(point);
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void LogicScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    const QVector<LogicGate *> gates = elements;
    for (LogicGate *gate : gates)
        gate->snapToGrid();
}

void LogicScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (draggedWire)
        return;
    QGraphicsItem *item = itemAt(event->scenePos(), QTransform());
    if (!item) {
        paletteAnchor = event->scenePos();
        gatePalette()->show();
        return;
    }
    if (!isElement(item)) {
        QGraphicsScene::mouseDoubleClickEvent(event);
        return;
    }
    auto *gate = static_cast<LogicGate *>(item);
    if (gate->gateType() == Gate::Note) {
        QGraphicsScene::mouseDoubleClickEvent(event);
        return;
    }
    openEditor(gate);
}

// A new dialog for each double-click, deleted when it closes; its result goes to the element.
void LogicScene::openEditor(LogicGate *gate)
{
    QDialog *dialog = nullptr;
    switch (gate->gateType()) {
    case Gate::Input:
    case Gate::Output:
    case Gate::AnalogInput: {
        const int kind = gate->gateType() == Gate::Input ? 0 : gate->gateType() == Gate::Output ? 1 : 2;
        auto *chooser = new SignalSelector(kind);
        connect(chooser, &SignalSelector::signalChosen, this, &LogicScene::setEditedSignal);
        dialog = chooser;
        break;
    }
    case Gate::Delay: {
        auto *delay = new DelayTimeSelector(gate->delayTimeLow(), gate->delayTimeHigh());
        connect(delay, &DelayTimeSelector::setDelay, this, &LogicScene::setEditedDelay);
        dialog = delay;
        break;
    }
    case Gate::Counter: {
        auto *counter = new CounterTriggerDialog(gate->counterTrigger());
        connect(counter, &CounterTriggerDialog::setTrigger, this, &LogicScene::setEditedTrigger);
        dialog = counter;
        break;
    }
    case Gate::AnalogComparer: {
        auto *comparer = new AnalogComparerDialog(gate->analogComparerOperator(), gate->analogComparerValue());
        connect(comparer, &AnalogComparerDialog::setAnalogValues, this, &LogicScene::setEditedComparer);
        dialog = comparer;
        break;
    }
    default:
        return;
    }
    editedGate = gate;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void LogicScene::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    const QPointF point = event->scenePos();
    if ((event->modifiers() & Qt::ControlModifier) && !views().isEmpty()) {
        const int steps = event->delta() / wheelStep;
        const double factor = std::pow(zoomFactor, steps);
        views().first()->scale(factor, factor);
        QTimer::singleShot(0, this, [this, point] {
            if (!views().isEmpty())
                views().first()->centerOn(point);
        });
    }
    QGraphicsScene::wheelEvent(event);
}

void LogicScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setPen(QPen(QColor(255, 255, 255, 20)));
    drawGridLines(painter, rect, finePitch);
    painter->setPen(QPen(QColor(255, 255, 255, 30)));
    drawGridLines(painter, rect, coarsePitch);
    painter->restore();
}

} // namespace GC_NAMESPACE
