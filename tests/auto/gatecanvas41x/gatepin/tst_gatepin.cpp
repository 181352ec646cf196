// Pins and wires: geometry, the join rules, numbering, restoring from records, clean-up.
#include "testgate.h"

#include "registry/signalregistry.h"

#include <QTest>

using namespace GC_NAMESPACE;

namespace {

#if defined(GATECANVAS_TABBED)
// The y offset that connectionPoints() adds to a pin's scene position differs between the two
// builds: a pin at scene y 40 connects at 46 in the tabbed build and at 45 otherwise.
constexpr int offsetY = 6;
#else
constexpr int offsetY = 5;
#endif

// Tells wires apart by their item type, so a wire still being dragged counts too once it is in the
// scene.
int countWires(const QGraphicsScene &scene)
{
    int count = 0;
    for (QGraphicsItem *item : scene.items()) {
        if (item->type() == SignalLine::Type)
            ++count;
    }
    return count;
}

// Gives null for a pin with no wire and also for one with several. A test that uses the result
// therefore also states that exactly one wire is there.
SignalLine *onlyWire(GatePin *pin)
{
    return pin->wireList().size() == 1 ? pin->wireList().first() : nullptr;
}

// Builds a record with one input pin (direction 0) and one output pin (direction 1). Number 0
// stands for a pin without a wire, so recordWith(type, pos, 0, 5) feeds wire 5 and
// recordWith(type, pos, 5, 0) receives it. Two elements are joined by giving both records the same
// number.
LogicGateData recordWith(Gate::GateType type, QPointF pos, int inputNumber, int outputNumber)
{
    LogicGateData record;
    record.setType(type);
    record.setPos(pos);
    LogicPinData in;
    in.setDirection(0);
    in.setWireId(WireId(inputNumber, 0));
    record.addInputPinData(in);
    LogicPinData out;
    out.setDirection(1);
    out.setWireId(WireId(outputNumber, 0));
    record.addOutputPinData(out);
    return record;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test of its own but fills the rows for the slot it is named after, so both names must change
// together.
class tst_GatePin : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The dragged wire, the number pool and the script
    // ids are shared by the whole process, and tests that expect numbers to start at 1 depend on a
    // fresh state.
    void init() { resetLibraryState(); }

    void baseGeometry();
    void connectionPoints();
    void bendTable_data();
    void bendTable();
    void joinRules_data();
    void joinRules();
    void pressOnWiredInputStartsNothing();
    void wireNumbers();
    void releasingNumbers();
    void scriptNumbers();
    void restoreInEitherOrder_data();
    void restoreInEitherOrder();
    void restoreFansOut();
    void connectionNames();
    void liveColour();
    void deletedWireLeavesNoRecord();
    void draggedWireClearedOnDestruction_data();
    void draggedWireClearedOnDestruction();
    void selfWiredRecordDestroysCleanly();
};

void tst_GatePin::baseGeometry()
{
    TestGate gate(Gate::And, 2, true);
    QCOMPARE(gate.boundingRect(), QRectF(0, 0, 108, 72));
    // The 12 by 12 pins sit symmetrically: inputs start 12 from the left edge, and the output ends
    // at 84 + 12 = 96, which is 12 from the right edge at 108. The output's centre, 30 + 6 = 36,
    // is half the height of 72.
    QCOMPARE(gate.inputPins.at(0)->pos(), QPointF(12, 18));
    QCOMPARE(gate.inputPins.at(1)->pos(), QPointF(12, 42));
    QCOMPARE(gate.outputPin->pos(), QPointF(84, 30));
    QCOMPARE(gate.inputPins.at(1)->index(), 1);
    QCOMPARE(gate.inputPins.at(0)->boundingRect(), QRectF(0, 0, 12, 12));
    // The types are fixed offsets from UserType. Code that finds items by type, as countWires()
    // does, needs them to stay distinct.
    QCOMPARE(gate.type(), QGraphicsItem::UserType + 22);
    QCOMPARE(gate.outputPin->type(), QGraphicsItem::UserType + 9);
    QCOMPARE(SignalLine().type(), QGraphicsItem::UserType + 3);
    QCOMPARE(gate.zValue(), 2.0);
    QCOMPARE(gate.outputPin->zValue(), 1.0);
    QVERIFY(gate.flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(!(gate.outputPin->flags() & QGraphicsItem::ItemIsSelectable));
}

void tst_GatePin::connectionPoints()
{
    QGraphicsScene scene;
    // The scene takes ownership of the gate, so it is not deleted here.
    auto *gate = new TestGate(Gate::And, 2, true);
    scene.addItem(gate);
    // Chosen so the first input pin, at (12, 18) in the gate, lands on (100, 40) in the scene: 88
    // + 12 and 22 + 18.
    gate->setPos(88, 22);
    QCOMPARE(gate->inputPins.at(0)->scenePos(), QPointF(100, 40));
    QCOMPARE(gate->inputPins.at(0)->connectionPoint(), QPoint(100, 40 + offsetY));
    // Now the output pin, at (84, 30) in the gate, lands on the same scene point: 16 + 84 and 10 +
    // 30. The expected x of 112 shows that an output connects at its right edge, 12 further on,
    // while an input connects at its left edge.
    gate->setPos(16, 10);
    QCOMPARE(gate->outputPin->scenePos(), QPointF(100, 40));
    QCOMPARE(gate->outputPin->connectionPoint(), QPoint(112, 40 + offsetY));
}

// The rows follow a factor of 0.5 that moves by 0.05 per input index: down for a wire that
// descends, up for one that does not. Index 1 going down gives 0.45, and index 2 going up gives
// 0.6. This spreads the bends of wires that end at neighbouring pins.
void tst_GatePin::bendTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("endY");
    QTest::addColumn<double>("bend");
    // A wire from (112, 45) to (200, endY): dx is 88.
    QTest::newRow("index 1, going down") << 1 << true << 93 << 0.45 * 88;
    QTest::newRow("index 0") << 0 << true << 93 << 44.0;
    // Without an input pin there is no index to use, so the factor stays at 0.5 and the bend at
    // 44, even though the row names index 1.
    QTest::newRow("input end free") << 1 << false << 93 << 44.0;
    QTest::newRow("index 2, going up") << 2 << true << 20 << 0.6 * 88;
    // A level wire, with both ends at y 45, takes the same side as one going up.
    QTest::newRow("index 2, level") << 2 << true << 45 << 0.6 * 88;
    // The factor is not clamped: 0.5 - 12 * 0.05 = -0.1, which puts the control point at -8.8,
    // left of the wire's start.
    QTest::newRow("index 12, going down") << 12 << true << 93 << -0.1 * 88;
}

void tst_GatePin::bendTable()
{
    QFETCH(int, index);
    QFETCH(bool, connected);
    QFETCH(int, endY);
    QFETCH(double, bend);

    // Thirteen inputs, so that index 12 of the last row exists.
    TestGate target(Gate::And, 13, true);
    // This wire never enters a scene, so the test has to delete it itself at the end, while the
    // target it may point to is still alive.
    auto *wire = new SignalLine;
    wire->setStartPoint(QPointF(112, 45));
    wire->setEndPoint(QPoint(200, endY));
    if (connected)
        wire->setInputPin(target.inputPins.at(index));
    QVERIFY(qAbs(wire->bendFactor() * 88 - bend) < 1e-4);
    const QPainterPath path = wire->shape();
    // Element 0 of the path is its start and element 1 the first control point of the curve, whose
    // x is the bend. The path is in the wire's own coordinates, with the start as origin, so the
    // end lies at 200 - 112 = 88 across and endY - 45 down.
    QVERIFY(qAbs(path.elementAt(1).x - bend) < 1e-4);
    QCOMPARE(path.currentPosition(), QPointF(88, endY - 45));
    delete wire;
}

// Rows: which pin starts the drag, the two elements' kinds, what the source output already feeds,
// and whether the second press completes the wire in each editor.
void tst_GatePin::joinRules_data()
{
    QTest::addColumn<bool>("fromOutput");
    QTest::addColumn<int>("sourceKind");
    QTest::addColumn<int>("targetKind");
    QTest::addColumn<int>("existing"); // 0 nothing, 1 another gate, 2 an output element
    QTest::addColumn<bool>("onePage");
    QTest::addColumn<bool>("tabbed");

    const int in = Gate::Input, out = Gate::Output, andGate = Gate::And, analog = Gate::AnalogInput;
    QTest::newRow("gate to gate") << true << andGate << andGate << 0 << true << true;
    QTest::newRow("gate to output") << true << andGate << out << 0 << true << true;
    QTest::newRow("input to gate") << true << in << andGate << 0 << true << true;
    // Refused in both editors, here and in the reversed row below. An analog input may feed an
    // output element directly.
    QTest::newRow("input to output") << true << in << out << 0 << false << false;
    QTest::newRow("analog input to output") << true << analog << out << 0 << true << true;
    QTest::newRow("fan-out to gate") << true << andGate << andGate << 1 << true << true;
    // In the one-page editor an output element must be the sole thing its source feeds. A source
    // that already feeds something cannot take an output element, and one that feeds an output
    // element can take nothing more. The tabbed editor accepts these cases.
    QTest::newRow("fan-out to output") << true << andGate << out << 1 << false << true;
    QTest::newRow("feeds output, to gate") << true << andGate << andGate << 2 << false << true;
    QTest::newRow("feeds output, to output") << true << andGate << out << 2 << false << true;
    QTest::newRow("back: gate from gate") << false << andGate << andGate << 0 << true << true;
    QTest::newRow("back: output from input") << false << in << out << 0 << false << false;
    QTest::newRow("back: output from fan-out") << false << andGate << out << 1 << false << true;
    QTest::newRow("back: gate from output feeder") << false << andGate << andGate << 2 << false << true;
    QTest::newRow("back: output from gate") << false << andGate << out << 0 << true << true;
}

void tst_GatePin::joinRules()
{
    QFETCH(bool, fromOutput);
    QFETCH(int, sourceKind);
    QFETCH(int, targetKind);
    QFETCH(int, existing);
    QFETCH(bool, onePage);
    QFETCH(bool, tabbed);
#if defined(GATECANVAS_TABBED)
    // Both expectations stand in each row, and the build picks the one for its editor. The other
    // is marked unused to avoid a compiler warning.
    const bool accepted = tabbed;
    Q_UNUSED(onePage)
#else
    const bool accepted = onePage;
    Q_UNUSED(tabbed)
#endif

    QGraphicsScene scene;
    TestGate *source = TestGate::make(Gate::GateType(sourceKind));
    TestGate *target = TestGate::make(Gate::GateType(targetKind));
    scene.addItem(source);
    scene.addItem(target);
    source->setPos(0, 0);
    target->setPos(300, 0);
    if (existing) {
        TestGate *other = TestGate::make(existing == 1 ? Gate::And : Gate::Output);
        scene.addItem(other);
        other->setPos(300, 300);
        // This first wire must be completed before the case under test begins. Otherwise the next
        // press would land in a drag that is still going on.
        wirePins(source->outputPin, other->inputPins.at(0));
        QVERIFY(!draggedWire);
        QVERIFY(source->outputPin->isConnected());
    }
    GatePin *output = source->outputPin;
    GatePin *input = target->inputPins.at(0);
    if (fromOutput)
        wirePins(output, input);
    else
        wirePins(input, output);
    // An accepted second press ends the drag and clears draggedWire. After a refusal the
    // unfinished wire stays in hand.
    QCOMPARE(!draggedWire, accepted);
    // The pin that starts a drag holds the unfinished wire at once. An input that began the drag
    // therefore counts as connected even when the join is refused.
    QCOMPARE(input->isConnected(), accepted || !fromOutput);
    if (accepted) {
        SignalLine *wire = onlyWire(input);
        QVERIFY(wire);
        QVERIFY(wire->isInputConnected() && wire->isOutputConnected());
        QVERIFY(wire->flags() & QGraphicsItem::ItemIsSelectable);
        // Whichever end the drag began at, a finished wire has its position at the output pin and
        // its end point at the input pin.
        QCOMPARE(wire->pos(), QPointF(output->connectionPoint()));
        QCOMPARE(wire->endPoint(), input->connectionPoint());
    }
}

// An input pin takes one wire at most, so a press on a wired input neither starts a second wire
// nor picks up the one it has.
void tst_GatePin::pressOnWiredInputStartsNothing()
{
    QGraphicsScene scene;
    auto *a = TestGate::make(Gate::And);
    auto *b = TestGate::make(Gate::And);
    auto *c = TestGate::make(Gate::And);
    scene.addItem(a);
    scene.addItem(b);
    scene.addItem(c);
    b->setPos(200, 0);
    c->setPos(0, 200);
    wirePins(a->outputPin, b->inputPins.at(0));
    clickPin(b->inputPins.at(0));
    QVERIFY(!draggedWire);
    QCOMPARE(countWires(scene), 1);
    // A drag from another output is refused at the wired input, and the drag goes on.
    clickPin(c->outputPin);
    QVERIFY(draggedWire);
    clickPin(b->inputPins.at(0));
    QVERIFY(draggedWire);
    QCOMPARE(b->inputPins.at(0)->wireList().size(), 1);
    // Pressing an input pin of the element the drag started from does nothing either.
    clickPin(c->inputPins.at(0));
    QVERIFY(draggedWire);
    QVERIFY(!c->inputPins.at(0)->isConnected());
}

// A number belongs to the output pin, not to the single wire: both wires from a carry 1, and the
// wire from d takes the next free number, 2, although it ends at the same element as one of them.
void tst_GatePin::wireNumbers()
{
    QGraphicsScene scene;
    auto *a = TestGate::add(scene, Gate::And);
    auto *b = TestGate::add(scene, Gate::And, QPointF(200, 0));
    auto *c = TestGate::add(scene, Gate::And, QPointF(200, 200));
    auto *d = TestGate::add(scene, Gate::And, QPointF(0, 200));
    wirePins(a->outputPin, b->inputPins.at(0));
    wirePins(a->outputPin, c->inputPins.at(0));
    wirePins(d->outputPin, b->inputPins.at(1));
    QCOMPARE(onlyWire(b->inputPins.at(0))->wireNumber(), 1);
    QCOMPARE(onlyWire(c->inputPins.at(0))->wireNumber(), 1);
    QCOMPARE(onlyWire(b->inputPins.at(1))->wireNumber(), 2);
    QCOMPARE(a->outputPin->wireNumber(), 1);
}

void tst_GatePin::releasingNumbers()
{
    QGraphicsScene scene;
    QVector<TestGate *> sources;
    // Four inputs: the loop fills 0 to 2, and input 3 stays free for the wire that takes number 3
    // again at the end.
    auto *sink = new TestGate(Gate::And, 4, true);
    scene.addItem(sink);
    sink->setPos(400, 0);
    for (int i = 0; i < 3; ++i) {
        sources.append(TestGate::make(Gate::And));
        scene.addItem(sources.last());
        sources.last()->setPos(0, 100 * i);
        // Each pass wires a new output, so the sources get the numbers 1, 2 and 3 in turn.
        wirePins(sources.last()->outputPin, sink->inputPins.at(i));
    }
    auto *extra = TestGate::make(Gate::And);
    scene.addItem(extra);
    extra->setPos(400, 300);
    // A second wire from the third source, which gives number 3 two holders.
    wirePins(sources.at(2)->outputPin, extra->inputPins.at(0));
    QCOMPARE(sources.at(2)->outputPin->wireNumber(), 3);

    // One of two wires of number 3 goes: 3 stays taken.
    delete onlyWire(extra->inputPins.at(0));
    QVERIFY(wireNumberPool.contains(3));
    // The last wire of 3 goes: 3 is free, and the next wire takes it.
    delete onlyWire(sink->inputPins.at(2));
    QVERIFY(!wireNumberPool.contains(3));
    // Releasing 3 must not touch the number held by another source. With 1 and 2 still taken, 3 is
    // the lowest free number for the next wire.
    QVERIFY(wireNumberPool.contains(2));
    wirePins(sources.at(2)->outputPin, sink->inputPins.at(3));
    QCOMPARE(onlyWire(sink->inputPins.at(3))->wireNumber(), 3);
}

void tst_GatePin::scriptNumbers()
{
    QGraphicsScene scene;
    auto *a = TestGate::add(scene, Gate::And);
    auto *b = TestGate::add(scene, Gate::And);
    auto *c = TestGate::add(scene, Gate::And);
    auto *d = TestGate::add(scene, Gate::And);
    // Numbers 1 to 4 are marked as taken before the records bring in 5 and 6, so the script ids
    // expected below clearly do not follow the wire numbers.
    wireNumberPool.use(1);
    wireNumberPool.use(2);
    wireNumberPool.use(3);
    wireNumberPool.use(4);
    // Two wires of number 5 from a, one of number 6 from d.
    a->setGateData(recordWith(Gate::And, QPointF(0, 0), 0, 5));
    b->setGateData(recordWith(Gate::And, QPointF(200, 0), 5, 0));
    c->setGateData(recordWith(Gate::And, QPointF(200, 200), 5, 0));
    d->setGateData(recordWith(Gate::And, QPointF(0, 200), 0, 6));
    auto *e = TestGate::make(Gate::And);
    scene.addItem(e);
    e->setGateData(recordWith(Gate::And, QPointF(400, 200), 6, 0));
    SignalLine *first = onlyWire(b->inputPins.at(0));
    SignalLine *second = onlyWire(c->inputPins.at(0));
    SignalLine *third = onlyWire(e->inputPins.at(0));
    QVERIFY(first && second && third && first != second);
    QCOMPARE(first->wireNumber(), 5);
    QCOMPARE(second->wireNumber(), 5);
    // Script ids are handed out on first request, not on creation. The wire of number 6 is asked
    // first and gets 1, number 5 gets 2, and the second wire of number 5 shares that 2.
    QCOMPARE(third->scriptId(), 1);
    QCOMPARE(first->scriptId(), 2);
    QCOMPARE(second->scriptId(), 2);
    // Both wires of number 5 and the wire of number 6 are cleared before the table is checked for
    // being empty.
    for (SignalLine *wire : {first, second, third})
        wire->clearScriptId();
    QVERIFY(wireScriptIds.isEmpty());
    // Asking in another order now turns the ids round: number 5 comes first and gets 1, which its
    // other wire shares, and number 6 gets 2.
    QCOMPARE(second->scriptId(), 1);
    QCOMPARE(first->scriptId(), 1);
    QCOMPARE(third->scriptId(), 2);
}

void tst_GatePin::restoreInEitherOrder_data()
{
    QTest::addColumn<bool>("outputFirst");
    QTest::newRow("output element first") << true;
    QTest::newRow("input element first") << false;
}

// Whichever element is restored second must meet the first one's end through the common number 7.
// The result has to be one wire held by both pins, not one wire per record.
void tst_GatePin::restoreInEitherOrder()
{
    QFETCH(bool, outputFirst);
    QGraphicsScene scene;
    auto *a = TestGate::make(Gate::And);
    auto *b = TestGate::make(Gate::And);
    scene.addItem(a);
    scene.addItem(b);
    const LogicGateData source = recordWith(Gate::And, QPointF(0, 0), 0, 7);
    const LogicGateData sink = recordWith(Gate::And, QPointF(240, 96), 7, 0);
    if (outputFirst) {
        a->setGateData(source);
        b->setGateData(sink);
    } else {
        b->setGateData(sink);
        a->setGateData(source);
    }
    QCOMPARE(countWires(scene), 1);
    SignalLine *wire = onlyWire(b->inputPins.at(0));
    QVERIFY(wire);
    QCOMPARE(onlyWire(a->outputPin), wire);
    QVERIFY(wire->isInputConnected() && wire->isOutputConnected());
    QCOMPARE(wire->wireNumber(), 7);
    // A number that comes from a record is entered in the pool as well, so that a wire drawn later
    // does not get the same one.
    QVERIFY(wireNumberPool.contains(7));
    // The records hold no pin positions, so both ends of the wire must come from the pins as
    // placed by the restored elements.
    QCOMPARE(wire->pos(), QPointF(a->outputPin->connectionPoint()));
    QCOMPARE(wire->endPoint(), b->inputPins.at(0)->connectionPoint());
}

void tst_GatePin::restoreFansOut()
{
    QGraphicsScene scene;
    QVector<TestGate *> sinks;
    for (int i = 0; i < 3; ++i) {
        sinks.append(TestGate::make(Gate::And));
        scene.addItem(sinks.last());
        // The three sinks ask for number 4 before any output carries it. The source restored
        // afterwards has to complete all three wires.
        sinks.last()->setGateData(recordWith(Gate::And, QPointF(240, 96 * i), 4, 0));
    }
    auto *source = TestGate::make(Gate::And);
    scene.addItem(source);
    source->setGateData(recordWith(Gate::And, QPointF(0, 0), 0, 4));
    QCOMPARE(countWires(scene), 3);
    QCOMPARE(source->outputPin->wireList().size(), 3);
    for (TestGate *sink : sinks)
        QVERIFY(onlyWire(sink->inputPins.at(0))->isOutputConnected());
    // A later sink joins the same output pin through the table of restored outputs.
    auto *late = TestGate::make(Gate::And);
    scene.addItem(late);
    late->setGateData(recordWith(Gate::And, QPointF(480, 0), 4, 0));
    QCOMPARE(source->outputPin->wireList().size(), 4);
    QCOMPARE(countWires(scene), 4);
}

void tst_GatePin::connectionNames()
{
    QGraphicsScene scene;
    auto *input = TestGate::make(Gate::Input);
    input->gateRecord.setSignalName(QStringLiteral("DI1"));
    auto *gate = TestGate::make(Gate::And);
    auto *output = TestGate::make(Gate::Output);
    output->gateRecord.setSignalName(QStringLiteral("DO1"));
    auto *fan = TestGate::make(Gate::And);
    for (auto *item : {input, gate, output, fan})
        scene.addItem(item);
    gate->setPos(200, 0);
    output->setPos(400, 0);
    fan->setPos(0, 200);
    wirePins(input->outputPin, gate->inputPins.at(0));
    wirePins(gate->outputPin, output->inputPins.at(0));
    // A wire takes its name from the signal of the input or output element at its other end. The
    // gate's input is thus called DI1 and its output DO1.
    QCOMPARE(gate->inputPins.at(0)->connectionNames(), QStringList {QStringLiteral("DI1")});
    QCOMPARE(gate->outputPin->connectionNames(), QStringList {QStringLiteral("DO1")});

    QVector<TestGate *> sinks;
    for (int i = 0; i < 3; ++i) {
        sinks.append(TestGate::make(Gate::And));
        scene.addItem(sinks.last());
        sinks.last()->setPos(200 + 150 * i, 300);
        wirePins(fan->outputPin, sinks.last()->inputPins.at(0));
    }
    // A wire between two plain gates has no signal to borrow a name from, so it is called
    // LOGIC_WIRE_ plus the script id that the output pin's wires share.
    const QString name = QStringLiteral("LOGIC_WIRE_%1").arg(fan->outputPin->scriptId());
    // The list has one entry per wire, without merging equal names.
    QCOMPARE(fan->outputPin->connectionNames(), QStringList({name, name, name}));
    QCOMPARE(sinks.at(1)->inputPins.at(0)->connectionNames(), QStringList {name});
    // A wire still being drawn has no name.
    clickPin(fan->outputPin);
    QVERIFY(draggedWire);
    QCOMPARE(fan->outputPin->connectionNames().size(), 3);

    // The used names pile up in the registry, so they are emptied first and the list then shows
    // just what this gate adds. The output's name comes before the input's, and the comparison
    // depends on that order.
    SignalRegistry::clearUsedNames();
    gate->registerUsedSignals();
    QCOMPARE(SignalRegistry::usedNames(), QStringList({QStringLiteral("DO1"), QStringLiteral("DI1")}));
}

void tst_GatePin::liveColour()
{
    QGraphicsScene scene;
    auto *input = TestGate::make(Gate::Input);
    input->gateRecord.setSignalName(QStringLiteral("DI1"));
    auto *gate = TestGate::make(Gate::And);
    auto *output = TestGate::make(Gate::Output);
    output->gateRecord.setSignalName(QStringLiteral("DO1"));
    for (auto *item : {input, gate, output})
        scene.addItem(item);
    gate->setPos(200, 0);
    output->setPos(400, 0);
    wirePins(input->outputPin, gate->inputPins.at(0));
    wirePins(gate->outputPin, output->inputPins.at(0));
    SignalLine *in = onlyWire(gate->inputPins.at(0));
    SignalLine *out = onlyWire(output->inputPins.at(0));
    SignalRegistry::setValues({});
    QVERIFY(!in->isActive());
    QVERIFY(!out->isActive());
    QMap<QString, SignalRegistry::Value> values;
    // With DI1 alone set, the wire behind the gate stays inactive. Its state is looked up under
    // its own name, DO1, and is not worked out from the gate's inputs.
    values.insert(QStringLiteral("DI1"), SignalRegistry::Value(1));
    SignalRegistry::setValues(values);
    QVERIFY(in->isActive());
    QVERIFY(!out->isActive());
    values.insert(QStringLiteral("DO1"), SignalRegistry::Value(1));
    SignalRegistry::setValues(values);
    QVERIFY(out->isActive());
    // The values are static and would otherwise outlast this test.
    SignalRegistry::setValues({});
}

void tst_GatePin::deletedWireLeavesNoRecord()
{
    QGraphicsScene scene;
    auto *a = TestGate::make(Gate::And);
    auto *b = TestGate::make(Gate::And);
    scene.addItem(a);
    scene.addItem(b);
    a->setGateData(recordWith(Gate::And, QPointF(0, 0), 0, 3));
    b->setGateData(recordWith(Gate::And, QPointF(240, 0), 3, 0));
    QCOMPARE(a->gateData().outputPinData().at(0).wireId().number(), 3);
    delete onlyWire(b->inputPins.at(0));
    // The data read back follow the wires that exist now, not the record passed in earlier. Both
    // pins must return to 0, or a saved file would restore the deleted wire.
    QCOMPARE(a->gateData().outputPinData().at(0).wireId().number(), 0);
    QCOMPARE(b->gateData().inputPinData().at(0).wireId().number(), 0);
}

void tst_GatePin::draggedWireClearedOnDestruction_data()
{
    QTest::addColumn<int>("route");
    QTest::newRow("the wire is deleted") << 0;
    QTest::newRow("its element is deleted") << 1;
    QTest::newRow("the scene is cleared") << 2;
    QTest::newRow("the scene is destroyed") << 3;
}

// Two wires leave the gate, one finished and one still being dragged. Each route destroys the
// dragged wire in a different way, and draggedWire must not be left pointing at it.
void tst_GatePin::draggedWireClearedOnDestruction()
{
    QFETCH(int, route);
    auto *scene = new QGraphicsScene;
    auto *gate = TestGate::make(Gate::And);
    auto *other = TestGate::make(Gate::And);
    scene->addItem(gate);
    scene->addItem(other);
    other->setPos(200, 0);
    wirePins(gate->outputPin, other->inputPins.at(0));
    clickPin(gate->outputPin);
    QVERIFY(draggedWire);
    switch (route) {
    case 0:
        delete draggedWire;
        // Deleting the dragged wire leaves the finished one in place on the same pin.
        QCOMPARE(gate->outputPin->wireList().size(), 1);
        break;
    case 1:
        // The gate takes its wires with it, and the pin at the far end has to forget the finished
        // one. The gate also leaves the scene, so the scene does not delete it again.
        delete gate;
        QVERIFY(!other->inputPins.at(0)->isConnected());
        break;
    case 2:
        scene->clear();
        break;
    default:
        break;
    }
    // Route 3 has done nothing yet, so its dragged wire is still there. The deletion of the scene
    // below is the step it tests.
    QCOMPARE(!draggedWire, route != 3);
    delete scene;
    QVERIFY(!draggedWire);
}

// A damaged record can join an element to itself; destroying it must not touch dead pins.
void tst_GatePin::selfWiredRecordDestroysCleanly()
{
    QGraphicsScene scene;
    auto *gate = new TestGate(Gate::And, 1, true, 0, 2);
    scene.addItem(gate);
    // Number 9 on both the input and the output pin joins the element to itself with a single
    // wire, so both ends of that wire go away with the same element.
    gate->setGateData(recordWith(Gate::And, QPointF(0, 0), 9, 9));
    QCOMPARE(countWires(scene), 1);
    delete gate;
    QCOMPARE(countWires(scene), 0);
    // The number has to be given back on this path too.
    QVERIFY(!wireNumberPool.contains(9));
}

// Scenes and graphics items need a full application object, which this macro creates.
QTEST_MAIN(tst_GatePin)
#include "tst_gatepin.moc"
