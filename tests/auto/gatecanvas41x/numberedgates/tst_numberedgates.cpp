// Numbers of delay and counter gates: taken on creation, renumbered by records, freed on removal.
#include "allkinds.h"
#include "testgate.h"

#include <QSignalSpy>
#include <QTest>

using namespace GC_NAMESPACE;

namespace {

// Builds a record in which just the type and the number are set, so a test that loads it changes
// nothing else on purpose.
LogicGateData numbered(Gate::GateType type, int number)
{
    LogicGateData record;
    record.setType(type);
    record.setSpecialId(number);
    return record;
}

} // namespace

// Each test creates real gates and checks the number in their records against the shared pools
// delayIdPool and counterIdPool. The pools outlive a test function, so the expected numbers hold
// only when every gate of an earlier test has given its number back.
class tst_NumberedGates : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so the first gate of each
    // kind can be expected to get number 1.
    void init() { resetLibraryState(); }

    void delayNumbers();
    void poolsIndependent();
    void recordNumber_data();
    void recordNumber();
    void removedAfterRelease();
    void settingsAccessors();
};

void tst_NumberedGates::delayNumbers()
{
    QGraphicsScene scene;
    auto *first = new DelayGate;
    auto *second = new DelayGate;
    scene.addItem(first);
    scene.addItem(second);
    QCOMPARE(first->gateData().specialId(), 1);
    QCOMPARE(second->gateData().specialId(), 2);
    // Deleting the gate also takes it out of the scene. Number 1 is free again while 2 is still
    // held, so the next gate must get 1, not 3: the lowest free number is taken.
    delete first;
    auto *third = new DelayGate;
    scene.addItem(third);
    QCOMPARE(third->gateData().specialId(), 1);
}

void tst_NumberedGates::poolsIndependent()
{
    // These gates are in no scene: the number is taken on construction, not when the gate is
    // added.
    QScopedPointer<DelayGate> delay(new DelayGate);
    QScopedPointer<CounterGate> counter(new CounterGate);
    QCOMPARE(delay->gateData().specialId(), 1);
    QCOMPARE(counter->gateData().specialId(), 1);
    QVERIFY(delayIdPool.contains(1));
    QVERIFY(counterIdPool.contains(1));
    // Only the counter goes, so number 1 must leave the counter pool and stay in the delay pool.
    counter.reset();
    QVERIFY(delayIdPool.contains(1));
    QVERIFY(!counterIdPool.contains(1));
}

void tst_NumberedGates::recordNumber_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("recordNumber");
    QTest::addColumn<int>("expected");
    // Gates 1, 2 and 3 exist; the record goes to gate 3.
    QTest::newRow("delay: 5 on gate 3") << int(Gate::Delay) << 5 << 5;
    QTest::newRow("delay: its own number") << int(Gate::Delay) << 3 << 3;
    QTest::newRow("delay: 0, as every stream record") << int(Gate::Delay) << 0 << 3;
    QTest::newRow("delay: held by another") << int(Gate::Delay) << 1 << 3;
    QTest::newRow("delay: negative") << int(Gate::Delay) << -2 << 3;
    QTest::newRow("counter: 5 on gate 3") << int(Gate::Counter) << 5 << 5;
    QTest::newRow("counter: 0") << int(Gate::Counter) << 0 << 3;
    QTest::newRow("counter: held by another") << int(Gate::Counter) << 2 << 3;
}

void tst_NumberedGates::recordNumber()
{
    QFETCH(int, kind);
    QFETCH(int, recordNumber);
    QFETCH(int, expected);
    const Gate::GateType type = Gate::GateType(kind);
    // Taken by reference, so the checks below see the live pool and not a copy from before the
    // record was loaded.
    NumberPool &pool = type == Gate::Delay ? delayIdPool : counterIdPool;
    QGraphicsScene scene;
    QVector<LogicGate *> gates;
    for (int i = 0; i < 3; ++i) {
        gates.append(makeKind(type));
        scene.addItem(gates.last());
    }
    QCOMPARE(gates.last()->gateData().specialId(), 3);
    gates.last()->setGateData(numbered(type, recordNumber));
    QCOMPARE(gates.last()->gateData().specialId(), expected);
    QCOMPARE(gates.at(0)->gateData().specialId(), 1);
    QCOMPARE(gates.at(1)->gateData().specialId(), 2);
    QVERIFY(pool.contains(expected));
    // With record number 5 the pool goes from 1, 2, 3 to 1, 2, 5: the old number is given back.
    // With 0, -2 or a number held by another gate, the gate keeps 3 and the pool stays as it was.
    QCOMPARE(pool.contains(3), expected == 3);
    QCOMPARE(pool.count(), 3);
}

void tst_NumberedGates::removedAfterRelease()
{
    auto *delay = new DelayGate;
    auto *counter = new CounterGate;
    bool delayFree = false;
    bool counterFree = false;
    // The lambda runs inside the delete, so it sees the pool at the moment of the signal. The flag
    // stays false if the signal does not come or comes while number 1 is still held.
    QObject::connect(delay, &DelayGate::gateRemoved, [&] { delayFree = !delayIdPool.contains(1); });
    QObject::connect(counter, &CounterGate::gateRemoved, [&] { counterFree = !counterIdPool.contains(1); });
    QSignalSpy delaySpy(delay, &DelayGate::gateRemoved);
    delete delay;
    delete counter;
    QCOMPARE(delaySpy.count(), 1);
    QVERIFY(delayFree);
    QVERIFY(counterFree);
}

void tst_NumberedGates::settingsAccessors()
{
    QScopedPointer<LogicGate> delay(makeKind(Gate::Delay));
    delay->setDelayTimes(250, 1500);
    QCOMPARE(delay->delayTimeLow(), 250u);
    QCOMPARE(delay->delayTimeHigh(), 1500u);
    QCOMPARE(delay->gateData().delayTimeHigh(), 1500u);
    QScopedPointer<LogicGate> comparer(makeKind(Gate::AnalogComparer));
    comparer->setAnalogComparer(4, -2.5f);
    QCOMPARE(comparer->analogComparerOperator(), 4u);
    QCOMPARE(comparer->analogComparerValue(), -2.5f);
    // A comparator belongs to neither numbered kind, so its number stays 0.
    QCOMPARE(comparer->gateData().specialId(), 0);
}

QTEST_MAIN(tst_NumberedGates)
#include "tst_numberedgates.moc"
