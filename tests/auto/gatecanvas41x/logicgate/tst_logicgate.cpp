// The element base: pin growth and trim, the grid snap, records in and out.
#include "testgate.h"

#include <QPropertyAnimation>
#include <QTest>

using namespace GC_NAMESPACE;

namespace {

// Direction 0 marks an input pin and 1 an output pin, as gateDataPins() checks. The two callers
// differ in the wire number they pass: recordAddsPins() gives 0,
// kindWithoutInputsIgnoresInputRecords() gives 4 and 5.
LogicPinData inputRecord(int number)
{
    LogicPinData pin;
    pin.setDirection(0);
    pin.setWireId(WireId(number, 0));
    return pin;
}

} // namespace

class tst_LogicGate : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and again before each data row, so rows that
    // share one function also begin from the reset state and not from what the row before left
    // behind.
    void init() { resetLibraryState(); }

    void growsAndTrims();
    void growthConditions_data();
    void growthConditions();
    void trimByTwoPitches();
    void trimStopsAtMinimum();
    void trimAfterWireLeaves();
    void snapAnimation();
    void snapPoints_data();
    void snapPoints();
    void recordsLandOnGrid();
    void gateDataDuringSnap();
    void recordAddsPins_data();
    void recordAddsPins();
    void kindWithoutInputsIgnoresInputRecords();
    void gateDataPins();
    void registerUsedSignals();
};

// A one-of-two element (as the analog comparer) grows a second pin when a wire from another
// element enters it with its first pin wired, and loses it when the mouse leaves.
void tst_LogicGate::growsAndTrims()
{
    // The scene takes ownership of the items added to it and deletes them when it goes out of
    // scope, so the elements made with new need no delete of their own.
    QGraphicsScene scene;
    // The element starts with one input pin and an output pin, and may hold from one to two
    // inputs.
    auto *comparer = new TestGate(Gate::AnalogComparer, 1, true, 1, 2);
    comparer->itemWidth = 144;
    auto *a = TestGate::make(Gate::And);
    auto *b = TestGate::make(Gate::And);
    for (auto *gate : {comparer, a, b})
        scene.addItem(gate);
    comparer->setPos(300, 0);
    b->setPos(0, 200);
    wirePins(a->outputPin, comparer->inputPins.at(0));
    // This drag stays open through both growths below; it ends when the grown pin is clicked.
    // Without it enter() would find no reason to add a pin.
    clickPin(b->outputPin);
    QVERIFY(draggedWire);

    comparer->enter();
    QCOMPARE(comparer->itemHeight, 120);
    QCOMPARE(comparer->boundingRect().height(), 120.0);
    QCOMPARE(comparer->inputPins.size(), 2);
    // A single pin has a pitch of 48, so the second one lies at 30 + 48 = 78 and the height goes
    // from 72 to 72 + 48 = 120. The output pin keeps to the middle: (120 - 12) / 2 = 54, and 30
    // again at height 72.
    QCOMPARE(comparer->inputPins.at(1)->pos(), QPointF(12, 78));
    QCOMPARE(comparer->inputPins.at(0)->pos(), QPointF(12, 30));
    QCOMPARE(comparer->outputPin->pos().y(), 54.0);
    // Already at its maximum: a second entry adds nothing.
    comparer->enter();
    QCOMPARE(comparer->inputPins.size(), 2);

    comparer->leave();
    QCOMPARE(comparer->itemHeight, 72);
    QCOMPARE(comparer->inputPins.size(), 1);
    QCOMPARE(comparer->outputPin->pos().y(), 30.0);
    // One input pin and the output pin remain as children, so the trimmed pin has left the element
    // itself and not just the inputPins list.
    QCOMPARE(comparer->childItems().size(), 2);

    // Grown again, the new pin takes the wire and stays.
    comparer->enter();
    clickPin(comparer->inputPins.at(1));
    QVERIFY(!draggedWire);
    comparer->leave();
    QCOMPARE(comparer->inputPins.size(), 2);
    QCOMPARE(comparer->itemHeight, 120);
}

// The numbers are the cases of the switch in growthConditions(). Situation 1 is the one in which
// the conditions for growing are all met; each of the others breaks one of them.
void tst_LogicGate::growthConditions_data()
{
    QTest::addColumn<int>("situation");
    QTest::addColumn<bool>("grows");
    QTest::newRow("no wire dragged") << 0 << false;
    QTest::newRow("drag from another element") << 1 << true;
    QTest::newRow("drag from its own output") << 2 << false;
    QTest::newRow("drag from an input pin") << 3 << false;
    QTest::newRow("a free input pin") << 4 << false;
}

void tst_LogicGate::growthConditions()
{
    QFETCH(int, situation);
    QFETCH(bool, grows);
    QGraphicsScene scene;
    auto *gate = new TestGate(Gate::AnalogComparer, 1, true, 1, 2);
    auto *a = TestGate::make(Gate::And);
    auto *b = TestGate::make(Gate::And);
    for (auto *item : {gate, a, b})
        scene.addItem(item);
    gate->setPos(300, 0);
    b->setPos(0, 200);
    // Situation 4 drags the same wire as situation 1, and the free first pin is the one difference
    // between them, so the row shows that a free input alone prevents growth.
    if (situation != 4)
        wirePins(a->outputPin, gate->inputPins.at(0));
    switch (situation) {
    case 1:
    case 4:
        clickPin(b->outputPin);
        break;
    case 2:
        clickPin(gate->outputPin);
        break;
    // It is not enough that the wire comes from another element: begun at an input pin it cannot
    // serve a new input.
    case 3:
        clickPin(b->inputPins.at(0));
        break;
    default:
        break;
    }
    gate->enter();
    QCOMPARE(gate->inputPins.size(), grows ? 2 : 1);
}

// The free pins are the upper two here, so the trim cannot simply cut from the end of the list: it
// has to take out pins 0 and 1 and move the wired ones up.
void tst_LogicGate::trimByTwoPitches()
{
    QGraphicsScene scene;
    auto *gate = new TestGate(Gate::AnalogComparer, 4, true, 1, 4);
    auto *a = TestGate::make(Gate::And);
    auto *b = TestGate::make(Gate::And);
    for (auto *item : {gate, a, b})
        scene.addItem(item);
    gate->setPos(300, 0);
    b->setPos(0, 200);
    // H = 48 over four pins: pitch 12; pins at 12, 24, 36, 48.
    QCOMPARE(gate->inputPins.at(3)->pos(), QPointF(12, 48));
    // Clicks move the hover, and leaving the element trims it: held at four pins while wiring.
    gate->minInputCount = 4;
    // The pointers are kept to prove below that the same two pin objects survive, which equal
    // counts and positions would not show.
    GatePin *third = gate->inputPins.at(2);
    GatePin *fourth = gate->inputPins.at(3);
    wirePins(a->outputPin, third);
    wirePins(b->outputPin, fourth);
    gate->minInputCount = 1;
    // Two free pins go at a pitch of 12, so the height falls from 72 to 72 - 2 * 12 = 48 and the
    // wired pins rise by 24, from 36 to 12 and from 48 to 24. The output pin moves to (48 - 12) /
    // 2 = 18.
    gate->removeFreeInputPins();
    QCOMPARE(gate->inputPins.size(), 2);
    QCOMPARE(gate->inputPins.at(0), third);
    QCOMPARE(gate->inputPins.at(1), fourth);
    QCOMPARE(third->pos(), QPointF(12, 12));
    QCOMPARE(fourth->pos(), QPointF(12, 24));
    QCOMPARE(gate->itemHeight, 48);
    QCOMPARE(gate->outputPin->pos().y(), 18.0);
    // The indexes stay as they were made.
    QCOMPARE(third->index(), 2);
    // The wires followed their pins.
    QCOMPARE(third->wireList().first()->endPoint(), third->connectionPoint());
}

// With no wires at all the minimum alone stops the trim, and a second call then changes nothing.
void tst_LogicGate::trimStopsAtMinimum()
{
    QGraphicsScene scene;
    auto *gate = new TestGate(Gate::And, 4, true, 2, 10);
    scene.addItem(gate);
    gate->removeFreeInputPins();
    QCOMPARE(gate->inputPins.size(), 2);
    QCOMPARE(gate->itemHeight, 72 - 2 * 12);
    gate->removeFreeInputPins();
    QCOMPARE(gate->inputPins.size(), 2);

    // Three pins are more than this element's maximum of two. The trim still goes by the minimum
    // and leaves one.
    auto *single = new TestGate(Gate::AnalogComparer, 3, true, 1, 2);
    scene.addItem(single);
    single->removeFreeInputPins();
    QCOMPARE(single->inputPins.size(), 1);
}

// Here nobody calls the trim: the loss of a wire sets it off, whether the wire is deleted itself
// or goes along with its source element.
void tst_LogicGate::trimAfterWireLeaves()
{
    QGraphicsScene scene;
    auto *gate = new TestGate(Gate::AnalogComparer, 3, true, 1, 3);
    QVector<TestGate *> sources;
    scene.addItem(gate);
    gate->setPos(300, 0);
    // While the minimum equals the pin count no pin can be trimmed, so the pins not yet wired
    // outlast the clicks of the loop. Lowering it again afterwards does not trim by itself, and by
    // then each pin has its wire.
    gate->minInputCount = 3;
    for (int i = 0; i < 3; ++i) {
        sources.append(TestGate::make(Gate::And));
        scene.addItem(sources.last());
        sources.last()->setPos(0, 120 * i);
        wirePins(sources.last()->outputPin, gate->inputPins.at(i));
    }
    gate->minInputCount = 1;
    GatePin *middle = gate->inputPins.at(1);
    const QPointF middleBefore = middle->pos();
    // The upper pin's wire goes: the pin itself is trimmed, the others move up by one pitch (16).
    delete gate->inputPins.at(0)->wireList().first();
    QCOMPARE(gate->inputPins.size(), 2);
    QCOMPARE(gate->inputPins.at(0), middle);
    QCOMPARE(middle->pos(), middleBefore - QPointF(0, 16));
    QCOMPARE(gate->itemHeight, 56);
    // Deleting the source deletes its wire, which leaves the middle pin; it is trimmed as well.
    delete sources.at(1);
    // The source was deleted directly; a graphics item leaves its scene when destroyed, so the
    // scene will not delete it a second time.
    QCOMPARE(gate->inputPins.size(), 1);
}

void tst_LogicGate::snapAnimation()
{
    QGraphicsScene scene;
    auto *gate = TestGate::make(Gate::And);
    scene.addItem(gate);
    gate->setPos(17.4, -5.6);
    gate->snapToGrid();
    QPropertyAnimation *animation = gate->snapAnimation();
    QVERIFY(animation);
    QCOMPARE(animation->duration(), 300);
    QCOMPARE(animation->propertyName(), QByteArray("pos"));
    // The start is rounded to whole units, (17.4, -5.6) to (17, -6), while the end is the nearest
    // grid point at a step of 12.
    QCOMPARE(animation->startValue().toPointF(), QPointF(17, -6));
    QCOMPARE(animation->endValue().toPointF(), QPointF(12, 0));
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    // Setting the time to the full duration ends the animation at once, so the test need not wait
    // 300 ms.
    animation->setCurrentTime(300);
    QCOMPARE(gate->pos(), QPointF(12, 0));
    // The finished animation may be let go only when the event loop runs, so the check is repeated
    // until it holds.
    QTRY_VERIFY(!gate->snapAnimation());
    // On the grid already: nowhere to go.
    gate->snapToGrid();
    QVERIFY(!gate->snapAnimation());
    QCOMPARE(gate->pos(), QPointF(12, 0));
}

void tst_LogicGate::snapPoints_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::newRow("(17.4, -5.6)") << QPointF(17.4, -5.6) << QPointF(12, 0);
    // The rounding has two steps, first to whole units and then to the grid. 5.5 becomes 6, which
    // is half of 12 and goes up to 12; -6.5 becomes -6 and goes up to 0. Rounding 5.5 / 12 in one
    // step would give 0.
    QTest::newRow("halves go up") << QPointF(5.5, -6.5) << QPointF(12, 0);
    // 5.4 becomes 5 and falls to 0, and -6.6 becomes -7, which is nearer to -12 than to 0.
    QTest::newRow("just below a half") << QPointF(5.4, -6.6) << QPointF(0, -12);
    QTest::newRow("on the grid") << QPointF(-48, 96) << QPointF(-48, 96);
    // 7999 / 12 is about 666.6, so 667 * 12 = 8004; 4001 / 12 is about 333.4, so 333 * 12 = 3996.
    QTest::newRow("large") << QPointF(7999, 4001) << QPointF(8004, 3996);
}

void tst_LogicGate::snapPoints()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QCOMPARE(LogicGate::gridPoint(from), to);
}

// A record is placed on the grid at once, without an animation. The snap started from (3, 3) is
// still on its way to (0, 0) and must be ended, or it would pull the element away from the
// record's place.
void tst_LogicGate::recordsLandOnGrid()
{
    QGraphicsScene scene;
    auto *gate = TestGate::make(Gate::And);
    scene.addItem(gate);
    gate->setPos(3, 3);
    gate->snapToGrid();
    QVERIFY(gate->snapAnimation());
    LogicGateData record;
    record.setType(Gate::And);
    record.setPos(QPointF(17.4, -5.6));
    gate->setGateData(record);
    QCOMPARE(gate->pos(), QPointF(12, 0));
    QVERIFY(!gate->snapAnimation() || gate->snapAnimation()->state() != QAbstractAnimation::Running);
    QCOMPARE(gate->gateData().pos(), QPointF(12, 0));
}

// Half way through the snap the element lies between grid points, yet its record gives the place
// it is heading for: 40 / 12 is about 3.3, so 36.
void tst_LogicGate::gateDataDuringSnap()
{
    QGraphicsScene scene;
    auto *gate = TestGate::make(Gate::And);
    scene.addItem(gate);
    gate->setPos(40, 40);
    gate->snapToGrid();
    gate->snapAnimation()->setCurrentTime(150);
    QVERIFY(gate->pos() != QPointF(36, 36));
    QCOMPARE(gate->gateData().pos(), QPointF(36, 36));
}

void tst_LogicGate::recordAddsPins_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("pins");
    QTest::newRow("four on two") << 4 << 4;
    QTest::newRow("fewer than the kind has") << 1 << 2;
    // A record can ask for far more pins than an element may have; the count then stops at
    // maxRecordInputPins.
    QTest::newRow("capped") << 200 << int(LogicGate::maxRecordInputPins);
}

void tst_LogicGate::recordAddsPins()
{
    QFETCH(int, records);
    QFETCH(int, pins);
    QGraphicsScene scene;
    auto *gate = TestGate::add(scene, Gate::And);
    LogicGateData record;
    record.setType(Gate::And);
    for (int i = 0; i < records; ++i)
        record.addInputPinData(inputRecord(0));
    gate->setGateData(record);
    QCOMPARE(gate->inputPins.size(), pins);
    // The second pin stays at 18 + 24 = 42 whatever the record holds. Pins from a record are added
    // below at the pitch the element already has, and the element grows, whereas one made with
    // four pins packs them at a pitch of 12.
    QCOMPARE(gate->inputPins.at(1)->pos(), QPointF(12, 42));
    if (pins < 4)
        return;
    // Each new pin one pitch (24) below the one above it.
    QCOMPARE(gate->inputPins.at(2)->pos(), QPointF(12, 66));
    QCOMPARE(gate->inputPins.at(3)->pos(), QPointF(12, 90));
    QCOMPARE(gate->inputPins.at(3)->index(), 3);
    QCOMPARE(gate->itemHeight, 72 + (pins - 2) * 24);
}

void tst_LogicGate::kindWithoutInputsIgnoresInputRecords()
{
    QGraphicsScene scene;
    auto *input = TestGate::make(Gate::Input);
    scene.addItem(input);
    LogicGateData record;
    record.setType(Gate::Input);
    record.addInputPinData(inputRecord(4));
    record.addInputPinData(inputRecord(5));
    input->setGateData(record);
    QVERIFY(input->inputPins.isEmpty());
    QCOMPARE(input->itemHeight, 72);
    // The element and its output pin are the two items, so no stray input pin was left in the
    // scene either.
    QVERIFY(scene.items().size() == 2);
}

void tst_LogicGate::gateDataPins()
{
    QGraphicsScene scene;
    auto *gate = new TestGate(Gate::Or, 3, true, 3, 3);
    scene.addItem(gate);
    gate->setPos(48, 96);
    const LogicGateData record = gate->gateData();
    QCOMPARE(record.inputPinData().size(), 3);
    QCOMPARE(record.outputPinData().size(), 1);
    // Pin places are relative to the element, so its move to (48, 96) does not show in them.
    QCOMPARE(record.inputPinData().at(2).pos(), gate->inputPins.at(2)->pos());
    QCOMPARE(record.inputPinData().at(1).direction(), 0);
    QCOMPARE(record.outputPinData().at(0).direction(), 1);
    QCOMPARE(record.pos(), QPointF(48, 96));
    QCOMPARE(record.type(), Gate::Or);
}

void tst_LogicGate::registerUsedSignals()
{
    QGraphicsScene scene;
    auto *input = TestGate::make(Gate::Input);
    input->gateRecord.setSignalName(QStringLiteral("DI1"));
    auto *gate = TestGate::make(Gate::And);
    scene.addItem(input);
    scene.addItem(gate);
    gate->setPos(200, 0);
    wirePins(input->outputPin, gate->inputPins.at(0));
    // Names are cleared after the wiring, so that what is found below can come from
    // registerUsedSignals() alone.
    SignalRegistry::clearUsedNames();
    // An unwired output registers nothing, also for wired inputs.
    gate->registerUsedSignals();
    QVERIFY(SignalRegistry::usedNames().isEmpty());
}

// Graphics items need a GUI application object, which this macro creates.
QTEST_MAIN(tst_LogicGate)
#include "tst_logicgate.moc"
