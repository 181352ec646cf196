// Where the tabbed editor's elements and script differ from the one-page editor's.
#include "diagram.h"
#include "scenehelpers.h"
#include "testgate.h"

#include "dialogs/signalselector.h"
#include "items/andgate.h"
#include "items/orgate.h"
#include "scene/logicscene.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace gatecanvas;
using namespace diagram;

// Lets addColumn() and QFETCH carry the records in a QVariant. The macro must stand outside any
// namespace, hence the full type name.
Q_DECLARE_METATYPE(QVector<gatecanvas::LogicGateData>)

namespace {

// Loads a copy of the records, since the caller's are const, clears the script ids and then writes
// the script. When writing fails, ok is false and the returned text is the error message instead
// of a script.
QString script(LogicScene &scene, const QVector<LogicGateData> &records, bool *ok)
{
    QVector<LogicGateData> copy = records;
    scene.loadGateData(copy);
    scene.clearScriptIds();
    return scene.generateScript(ok);
}

} // namespace

class tst_TabbedScript : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, because the library keeps state outside
    // the scene, such as the dragged wire, that would carry over.
    void init() { resetLibraryState(); }

    void andGrowsToTen();
    void twelvePinRecord();
    void connectionPoints();
    void lines_data();
    void lines();
    void wireLimit();
    void chooserOneKind();
};

void tst_TabbedScript::andGrowsToTen()
{
    LogicScene scene;
    auto *gate = static_cast<LogicGate *>(scene.createGate(Gate::And));
    LogicGateData record;
    record.setType(Gate::And);
    // The gate stands well to the right of the sources, which are 96 apart in one column, so a
    // move over it touches no other element.
    record.setPos(QPointF(600, 0));
    gate->setGateData(record);
    QVector<LogicGate *> sources;
    // Ten sources to fill the gate and an eleventh that must find no pin.
    for (int i = 0; i < 11; ++i) {
        LogicGateData source;
        source.setType(Gate::Or);
        source.setPos(QPointF(0, 96 * i));
        sources.append(scene.createGate(Gate::Or));
        sources.last()->setGateData(source);
    }
    wirePins(sources.at(0)->outputPin, gate->inputPins.at(0));
    wirePins(sources.at(1)->outputPin, gate->inputPins.at(1));
    for (int i = 2; i < 11; ++i) {
        // Clicking an output pin starts a wire, and moving it over a gate whose pins are all wired
        // adds a pin. At i = 2 the gate goes from two pins to three; clicking the new pin ends the
        // wire.
        clickPin(sources.at(i)->outputPin);
        moveOnScene(&scene, gate->sceneBoundingRect().center());
        if (i < 10) {
            QCOMPARE(gate->inputPins.size(), i + 1);
            clickPin(gate->inputPins.last());
            QVERIFY(!draggedWire);
        }
    }
    // Ten wired pins and a wire dragged over: no eleventh.
    QCOMPARE(gate->inputPins.size(), 10);
    QVERIFY(draggedWire);
    // Drops the wire still being dragged, so the second half can start its own.
    pressKey(&scene, Qt::Key_Escape);

    // A third pin the mouse leaves unwired goes again.
    LogicGate *other = scene.createGate(Gate::And);
    LogicGateData place;
    place.setType(Gate::And);
    place.setPos(QPointF(600, 1200));
    other->setGateData(place);
    // These sources already drive the first gate; an output pin can feed several wires.
    wirePins(sources.at(0)->outputPin, other->inputPins.at(0));
    wirePins(sources.at(1)->outputPin, other->inputPins.at(1));
    clickPin(sources.at(2)->outputPin);
    moveOnScene(&scene, other->sceneBoundingRect().center());
    QCOMPARE(other->inputPins.size(), 3);
    QPointer<QGraphicsObject> guard(other);
    // Kept only to look it up in the scene's item list afterwards. The pin may be gone by then, so
    // it must not be dereferenced.
    GatePin *spare = other->inputPins.last();
    moveOnScene(&scene, QPointF(3000, 3000));
    QCOMPARE(other->inputPins.size(), 2);
    QVERIFY(!scene.items().contains(spare));
}

void tst_TabbedScript::twelvePinRecord()
{
    LogicScene scene;
    LogicGateData record;
    record.setType(Gate::Or);
    for (int i = 0; i < 12; ++i)
        record.addInputPinData(pin(0, 0));
    LogicGate *gate = scene.createGate(Gate::Or);
    gate->setGateData(record);
    // The limit of ten holds for pins added by dragging; a record with more pins keeps them all.
    QCOMPARE(gate->inputPins.size(), 12);
    QCOMPARE(gate->maxWireNumber, 256);
}

void tst_TabbedScript::connectionPoints()
{
    LogicScene scene;
    LogicGate *gate = scene.createGate(Gate::And);
    gate->setPos(88, 22);
    // Connection points are in scene coordinates. The input's is (12, 24) from the gate's origin:
    // 88 + 12 = 100, 22 + 24 = 46.
    QCOMPARE(gate->inputPins.at(0)->connectionPoint(), QPoint(100, 46));
    gate->setPos(16, 10);
    // The output's is (96, 36) from the origin: 16 + 96 = 112, 10 + 36 = 46.
    QCOMPARE(gate->outputPin->connectionPoint(), QPoint(112, 46));
}

void tst_TabbedScript::lines_data()
{
    QTest::addColumn<QVector<LogicGateData>>("records");
    QTest::addColumn<bool>("ok");
    // The script when ok is true, otherwise the error message.
    QTest::addColumn<QString>("text");
    const QPointF in0(0, 0), in1(0, 48), mid(240, 0), out(480, 0);

    // The numbers in braces are the wires at the input pins and the next one is the wire at the
    // output pin. Pins with equal numbers are joined.
    LogicGateData delay = gate(Gate::Delay, {5}, 3, mid);
    delay.setDelayTimeLow(250);
    delay.setDelayTimeHigh(1500);
    // The record numbers only pair pins: wire 5 is written as LOGIC_WIRE_1. A wire from an input
    // element takes the signal's name, and one that ends at an output element is written under
    // that output's name. The low time comes before the high time.
    QTest::newRow("delay") << QVector<LogicGateData> {input("A", 1, in0), gate(Gate::Not, {1}, 5, QPointF(120, 0)),
        delay, output("Q", 3, out)}
                           << true << "LOGIC_WIRE_1=NOT(A)\nQ=DELAY(LOGIC_WIRE_1,250,1500)\n";
    // No times are set, so the script shows the defaults of a new delay.
    LogicGateData fresh = gate(Gate::Delay, {1}, 3, mid);
    QTest::newRow("new delay") << QVector<LogicGateData> {input("A", 1, in0), fresh, output("Q", 3, out)} << true
                               << "Q=DELAY(A,5000,5000)\n";
    LogicGateData counter = gate(Gate::Counter, {1, 2}, 3, mid);
    counter.setCounterTrigger(3);
    // The counter drives another gate and not an output, so its result needs an internal wire. The
    // trigger is the last argument.
    QTest::newRow("counter") << QVector<LogicGateData> {input("A", 1, in0), input("B", 2, in1), counter,
        gate(Gate::Not, {3}, 4, out), output("R", 4, QPointF(720, 0))}
                             << true << "LOGIC_WIRE_1=COUNTER(A,B,3)\nR=NOT(LOGIC_WIRE_1)\n";
    QTest::newRow("AND with an unbound input") << QVector<LogicGateData> {input("", 1, in0), input("B", 2, in1),
        gate(Gate::And, {1, 2}, 3, mid), output("X", 3, out)}
                                               << false << "Input signal is not defined.";
    // The input is bound here, so the failure can come only from the output.
    QTest::newRow("comparator driving an unbound output") << QVector<LogicGateData> {
        signal(Gate::AnalogInput, "A", 1, in0), gate(Gate::AnalogComparer, {1}, 3, mid),
        output("", 3, out)} << false << "Output signal is not defined.";
}

void tst_TabbedScript::lines()
{
    QFETCH(QVector<LogicGateData>, records);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    LogicScene scene;
    // Starts as the opposite of what is expected, so the test also fails if generateScript()
    // leaves it untouched.
    bool result = !ok;
    QCOMPARE(script(scene, records, &result), text);
    QCOMPARE(result, ok);
}

// 256 output pins driving internal wires write; a 257th fails with "Too many wires" at its gate.
void tst_TabbedScript::wireLimit()
{
    for (int count : {256, 257}) {
        // init() runs once for the whole function, so the second count needs its own reset.
        resetLibraryState();
        LogicScene scene;
        QVector<LogicGateData> records {input("A", 1, QPointF(0, 0))};
        int wire = 2;
        for (int i = 0; i < count; ++i) {
            // Each round builds A, NOT, Connect, output with two new wires. In the first, NOT
            // drives wire 2, Connect turns 2 into 3 and Q0 takes 3; the next uses 4 and 5. The
            // Connect keeps each NOT from driving an output directly, so each one needs an
            // internal wire.
            records << gate(Gate::Not, {1}, wire, QPointF(240, 96 * i))
                    << gate(Gate::Connect, {wire}, wire + 1, QPointF(480, 96 * i))
                    << output(QStringLiteral("Q%1").arg(i), wire + 1, QPointF(720, 96 * i));
            wire += 2;
        }
        bool ok = false;
        const QString text = script(scene, records, &ok);
        if (count == 256) {
            QVERIFY(ok);
            QVERIFY(text.contains(QStringLiteral("LOGIC_WIRE_256=NOT(A)\n")));
        } else {
            QVERIFY(!ok);
            QCOMPARE(text, QStringLiteral("Too many wires"));
            // The gate that failed is left selected. value(0) gives null on an empty selection,
            // where at(0) would assert.
            auto *failing = static_cast<LogicGate *>(scene.selectedItems().value(0));
            QVERIFY(failing);
            QCOMPARE(failing->gateType(), Gate::Not);
            // Rounds count from 0, so the 257th NOT is the one placed at 96 * 256.
            QCOMPARE(failing->pos(), QPointF(240, 96 * 256));
        }
    }
}

void tst_TabbedScript::chooserOneKind()
{
    SignalRegistry::setInputNames({"LI_1", "LI_2", "LI_3", "LI_4"});
    // Names and texts pair up by position. The first text has INPUT but not LOGIC INPUT, so the
    // filter below must drop LI_1.
    SignalRegistry::setInputTexts({"LONG INPUT TEXT FOR TESTING", "LOGIC INPUT 2", "LOGIC INPUT 3", "LOGIC INPUT 4"});
    SignalRegistry::setOutputNames({"LO_1", "LO_2"});
    SignalRegistry::setOutputTexts({"LOGIC OUTPUT 1", "LOGIC OUTPUT 2"});
    SignalSelector outputs(1);
    QCOMPARE(outputs.windowTitle(), QStringLiteral("Select Output"));
    QCOMPARE(outputs.list()->model()->rowCount(), 2);
    SignalSelector inputs(0);
    inputs.show();
    // Typed in lower case against upper-case texts: the filter ignores case and leaves LI_2, LI_3
    // and LI_4.
    QTest::keyClicks(inputs.filterEdit(), QStringLiteral("logic input"));
    QAbstractItemModel *model = inputs.list()->model();
    QCOMPARE(model->rowCount(), 3);
    // Row 1 counts within the filtered list, so it is LI_3; in the full list it would be LI_2.
    inputs.list()->selectionModel()->select(model->index(1, 0), QItemSelectionModel::ClearAndSelect);
    QSignalSpy spy(&inputs, &SignalSelector::signalChosen);
    QTest::mouseClick(inputs.okButtonWidget(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // The signal carries the signal's name, not the text shown for it.
    QCOMPARE(spy.first().first().toString(), QStringLiteral("LI_3"));
}

QTEST_MAIN(tst_TabbedScript)
#include "tst_tabbedscript.moc"
