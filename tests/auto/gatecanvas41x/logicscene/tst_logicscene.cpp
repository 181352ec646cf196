// The scene: factory and limits, snapping, zoom, diagram order, script, double-clicks, keys and
// the clipboard.
#include "diagram.h"
#include "scenehelpers.h"
#include "screenshot.h"
#include "testgate.h"

#include "data/gatelimits.h"
#include "data/logic.h"
#include "dialogs/analogcomparerdialog.h"
#include "dialogs/componentselector.h"
#include "dialogs/countertriggerdialog.h"
#include "dialogs/delaytimeselector.h"
#include "dialogs/signalselector.h"
#include "items/delaygate.h"
#include "items/notegate.h"
#include "scene/logicscene.h"

#include <QClipboard>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace GC_NAMESPACE;

namespace {

// A kind whose script line the test decides.
class ScriptGate : public TestGate
{
public:
    // The base is an AND gate with two inputs; only its script line is replaced. The text is the
    // script line when the gate succeeds and the error message when it fails.
    ScriptGate(const QString &line, bool fails)
        : TestGate(Gate::And, 2, true)
        , line(line)
        , fails(fails)
    { }
    QString scriptLine(bool *ok) override
    {
        *ok = !fails;
        return line;
    }
    // Public, so that scriptStopsAtFailure() can turn a failing element into a good one between
    // two scripts.
    QString line;
    bool fails;
};

// The element is made first and given its record afterwards, so its place comes from the record.
// The result is null when the scene refuses the kind or its limit is reached.
LogicGate *addAt(LogicScene &scene, Gate::GateType type, const QPointF &pos)
{
    LogicGateData record;
    record.setType(type);
    record.setPos(pos);
    LogicGate *gate = scene.createGate(type);
    if (gate)
        gate->setGateData(record);
    return gate;
}

// Finds the row by its visible label, so the order of the palette does not matter. A label that is
// not in the list fails the test.
void choosePaletteRow(LogicScene &scene, const QString &label)
{
    QListView *list = scene.gatePalette()->list();
    QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == label) {
            // ClearAndSelect makes this the only selected row, whatever was selected before.
            list->selectionModel()->select(model->index(row, 0), QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    QFAIL(qPrintable(label));
}

// Replaces what the clipboard holds with raw bytes under the scene's own format, so that a paste
// can be given data no copy would produce.
void setPayload(const QByteArray &payload)
{
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(LogicScene::mimeType), payload);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

// Records one after another with no count ahead of them: the reader goes on until the data ends.
// That is why damagedPayloads_data() can join and cut such byte arrays freely.
QByteArray recordBytes(const QVector<LogicGateData> &records)
{
    // The version is shared by the whole program, so it is set here and not left at what an
    // earlier load put there.
    Logic::loaded_version = Logic::current_version;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    for (const LogicGateData &record : records)
        out << record;
    return data;
}

// Kind and place only, without pin records. Elements loaded from such records still have their
// pins, as stackingEnds() relies on.
LogicGateData plain(Gate::GateType type, QPointF pos = QPointF())
{
    LogicGateData record;
    record.setType(type);
    record.setPos(pos);
    return record;
}

// Rows of chains: two inputs, five AND gates fed by the one before and by the second input, and an
// output; 8 elements and 11 wires a row, each row on wire numbers of its own.
QVector<LogicGateData> chainRows(int rows)
{
    QVector<LogicGateData> records;
    // The counter runs on over the rows. Row 0 takes numbers 1 and 2 for its inputs and 3 to 7 for
    // its gates, and row 1 starts at 8: seven numbers a row for eleven wires, as the second input
    // feeds all five gates under one number.
    int wire = 0;
    for (int row = 0; row < rows; ++row) {
        const qreal y = row * 240;
        const int first = ++wire;
        const int second = ++wire;
        records << diagram::input(QStringLiteral("A%1").arg(row), first, QPointF(0, y))
                << diagram::input(QStringLiteral("B%1").arg(row), second, QPointF(0, y + 120));
        // The first gate is fed by the first input; after that each gate's output becomes the next
        // one's source, and the last one feeds the output element.
        int previous = first;
        for (int g = 0; g < 5; ++g) {
            const int out = ++wire;
            records << diagram::gate(Gate::And, {previous, second}, out, QPointF(240 * (g + 1), y));
            previous = out;
        }
        records << diagram::output(QStringLiteral("X%1").arg(row), previous, QPointF(1440, y));
    }
    return records;
}

// The deletion as it went one item at a time: the selected wires first, then the selected elements.
void deleteItemByItem(QGraphicsScene &scene)
{
    // Sorted into lists before anything is deleted, since each deletion changes what the scene
    // holds. Items of other types are passed over.
    QVector<SignalLine *> wires;
    QVector<LogicGate *> gates;
    for (QGraphicsItem *item : scene.selectedItems()) {
        if (item->type() == SignalLine::Type)
            wires.append(static_cast<SignalLine *>(item));
        else if (item->type() == LogicGate::Type)
            gates.append(static_cast<LogicGate *>(item));
    }
    for (SignalLine *wire : qAsConst(wires)) {
        // One deleted before may have taken it along.
        if (scene.items().contains(wire))
            delete wire;
    }
    // The elements go last and take along the wires still on their pins.
    for (LogicGate *gate : qAsConst(gates))
        delete gate;
}

// True if either end of the wire is on one of the elements. An end may have no pin, so each is
// checked before it is used.
bool wiredTo(const SignalLine *wire, const QSet<const LogicGate *> &elements)
{
    return (wire->inputPin() && elements.contains(wire->inputPin()->gate()))
        || (wire->outputPin() && elements.contains(wire->outputPin()->gate()));
}

// Wires from the same output share a number, and the set holds it once: this counts numbers, not
// wires.
QSet<int> wireNumbers(const QGraphicsScene &scene)
{
    QSet<int> numbers;
    for (QGraphicsItem *item : scene.items()) {
        if (item->type() == SignalLine::Type)
            numbers.insert(static_cast<SignalLine *>(item)->wireNumber());
    }
    return numbers;
}

} // namespace

class tst_LogicScene : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row. The wire being drawn, the pool of wire numbers
    // and the map of output pins are global and outlive a scene, so each test has to start with
    // them reset.
    void init() { resetLibraryState(); }
    // Runs after a failed test too, so that a dialog left open does not show up among the
    // top-level windows the next test looks at.
    void cleanup() { closeAllDialogs(); }

    void createFromPalette();
#if !defined(GATECANVAS_TABBED)
    // The limits apply only without GATECANVAS_TABBED. A slot and its definition must stand under
    // the same condition, or the build breaks in one of the two editors; noLimitsNoNumbers() is
    // the counterpart for the tabbed one.
    void counterLimit();
#endif
#if !defined(GATECANVAS_TABBED)
    void delayAndCounterCoexist();
#endif
#if !defined(GATECANVAS_TABBED)
    void loadBeyondLimit();
#endif
    void unknownKind();
    void releaseSnapsEverything();
    void zoom_data();
    void zoom();
    void diagramOrder_data();
    void diagramOrder();
    void orderFollowsStacking();
    void scriptStopsAtFailure();
    void usedSignals();
    void doubleClickTable_data();
    void doubleClickTable();
    void dialogChangesOnlyItsElement();
    void resultAfterClearIsDropped();
    void escapeCancelsWire();
    void deleteInNoteText();
#if !defined(GATECANVAS_TABBED)
    void selectAllDelete();
#endif
    void deleteGateWithSelectedWires();
    void deleteEverythingFreesWireNumbers_data();
    void deleteEverythingFreesWireNumbers();
    void partialDeleteKeepsTheRest_data();
    void partialDeleteKeepsTheRest();
    void partialDeleteAsItemByItem_data();
    void partialDeleteAsItemByItem();
    void copyPairPasteTwice();
    void copyOneOfPair();
    void pastePositions();
    void pasteRefusedWhileDrawing();
#if !defined(GATECANVAS_TABBED)
    void pastedDelayKeepsFreshNumber();
#endif
#if !defined(GATECANVAS_TABBED)
    void pasteAtLimit();
#endif
    void damagedPayloads_data();
    void damagedPayloads();
    void pasteRefusedSettings_data();
    void pasteRefusedSettings();
    void stackingEnds();
    void elementsComeAndGo();
    void takenRecords();
    void background();
#if defined(GATECANVAS_TABBED)
    void noLimitsNoNumbers();
#endif
    void picture();
};

void tst_LogicScene::createFromPalette()
{
    LogicScene scene;
    // A double-click on empty space opens the palette and sets the place where the chosen element
    // will go.
    doubleClickScene(&scene, QPointF(500, 300));
    QVERIFY(scene.gatePalette()->isVisible());
    choosePaletteRow(scene, QStringLiteral("AND"));
    QTest::mouseClick(scene.gatePalette()->okButtonWidget(), Qt::LeftButton);
    QVERIFY(!scene.gatePalette()->isVisible());
    QCOMPARE(countOf(scene, LogicGate::Type), 1);
    auto *gate = static_cast<LogicGate *>(scene.elementsInOrder().first());
    QCOMPARE(gate->gateType(), Gate::And);
    // The element first appears centred on the click and then slides to the grid. Its record gives
    // the target from the start, while pos() reaches it only when the animation ends. The target
    // is on the grid of 12: 444 = 37 * 12 and 264 = 22 * 12.
    QCOMPARE(gate->sceneBoundingRect().center(), QPointF(500, 300));
    QVERIFY(gate->snapAnimation());
    QCOMPARE(gate->gateData().pos(), QPointF(444, 264));
    // Brings the running animations to their end, so that the test does not depend on time.
    finishSnaps(scene);
    QCOMPARE(gate->pos(), QPointF(444, 264));
}

#if !defined(GATECANVAS_TABBED)
void tst_LogicScene::counterLimit()
{
    ReportedMessages messages;
    LogicScene scene;
    QVector<LogicGate *> counters;
    // Sixteen is the most the scene takes; none of these may cause a message.
    for (int i = 0; i < 16; ++i)
        counters.append(scene.createGate(Gate::Counter));
    QCOMPARE(scene.counterGates(), 16);
    QVERIFY(messages.texts.isEmpty());
    // The seventeenth gives null, one message and no new element.
    QVERIFY(!scene.createGate(Gate::Counter));
    QCOMPARE(messages.texts, QStringList {QStringLiteral("Too many counter gates. Cannot add anymore.")});
    QCOMPARE(messages.titles, QStringList {QStringLiteral("Error")});
    QCOMPARE(countOf(scene, LogicGate::Type), 16);
    // Deleting a counter directly, not through the scene, must free its place as well: the count
    // drops to 15 and the next one is accepted without another message.
    delete counters.takeFirst();
    QCOMPARE(scene.counterGates(), 15);
    QVERIFY(scene.createGate(Gate::Counter));
    QCOMPARE(messages.texts.size(), 1);
}
#endif

#if !defined(GATECANVAS_TABBED)
void tst_LogicScene::delayAndCounterCoexist()
{
    ReportedMessages messages;
    LogicScene scene;
    // Sixteen of each kind fit together, 32 elements in all, so the two limits are counted apart.
    for (int i = 0; i < 16; ++i) {
        QVERIFY(scene.createGate(Gate::Counter));
        QVERIFY(scene.createGate(Gate::Delay));
    }
    QVERIFY(messages.texts.isEmpty());
    QVERIFY(!scene.createGate(Gate::Delay));
    QCOMPARE(messages.texts, QStringList {QStringLiteral("Too many delay gates. Cannot add anymore.")});
    // clear() has to bring both counts back to 0, or the scene would refuse new elements while
    // empty.
    scene.clear();
    QCOMPARE(scene.counterGates(), 0);
    QCOMPARE(scene.delayGates(), 0);
}
#endif

#if !defined(GATECANVAS_TABBED)
void tst_LogicScene::loadBeyondLimit()
{
    ReportedMessages messages;
    LogicScene scene;
    QVector<LogicGateData> records;
    // One counter more than fits, with an AND gate behind it. The load must go on after the
    // refused record: 16 counters and the gate make 17 elements, with a single message.
    for (int i = 0; i < 17; ++i)
        records.append(plain(Gate::Counter, QPointF(0, 96 * i)));
    records.append(plain(Gate::And));
    scene.loadGateData(records);
    QCOMPARE(scene.counterGates(), 16);
    QCOMPARE(countOf(scene, LogicGate::Type), 17);
    QCOMPARE(messages.texts.size(), 1);
    // The map from wire numbers to output pins serves the load only and has to be empty after it,
    // so that the next load does not find pins of this one.
    QVERIFY(outputPinByWireNumber.isEmpty());
    // Loading again replaces everything: the counts follow.
    scene.loadGateData(records);
    // Were the old counters still counted during the second load, none of the new ones would fit.
    // The second message is for the seventeenth record again.
    QCOMPARE(scene.counterGates(), 16);
    QCOMPARE(messages.texts.size(), 2);
}
#endif

void tst_LogicScene::unknownKind()
{
    LogicScene scene;
    // Numbers that stand for no kind give null.
    QVERIFY(!scene.createGate(Gate::GateType(18)));
    QVERIFY(!scene.createGate(Gate::GateType(-1)));
    // The unknown kind comes first, so the load has to step over it to reach the NOT gate.
    QVector<LogicGateData> records {plain(Gate::GateType(40)), plain(Gate::Not)};
    scene.loadGateData(records);
    QCOMPARE(countOf(scene, LogicGate::Type), 1);
}

void tst_LogicScene::releaseSnapsEverything()
{
    LogicScene scene;
    LogicGate *moved = addAt(scene, Gate::And, QPointF(0, 0));
    LogicGate *other = addAt(scene, Gate::Or, QPointF(240, 0));
    // Both are moved off the grid directly, without the mouse, so that only the release below can
    // bring them back.
    moved->setPos(17.4, -5.6);
    other->setPos(251, 5);
    // The release is on empty space, far from both elements: it snaps every element, not just the
    // one under the mouse.
    releaseScene(&scene, QPointF(1000, 1000));
    QVERIFY(moved->snapAnimation() && other->snapAnimation());
    finishSnaps(scene);
    // Each coordinate goes to the nearest multiple of 12: 17.4 / 12 = 1.45 gives 12, -5.6 / 12 =
    // -0.47 gives 0, 251 / 12 = 20.9 gives 252 and 5 / 12 = 0.42 gives 0.
    QCOMPARE(moved->pos(), QPointF(12, 0));
    QCOMPARE(other->pos(), QPointF(252, 0));
}

void tst_LogicScene::zoom_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("scale");
    // A wheel notch is a delta of 120 and scales by 1.25. Two notches multiply, 1.25 * 1.25 =
    // 1.5625, and one back divides, 1 / 1.25 = 0.8.
    QTest::newRow("one notch") << 120 << 1.25;
    QTest::newRow("two notches") << 240 << 1.5625;
    QTest::newRow("back") << -120 << 0.8;
    // Less than a whole notch leaves the scale alone.
    QTest::newRow("half a notch") << 60 << 1.0;
}

void tst_LogicScene::zoom()
{
    QFETCH(int, delta);
    QFETCH(double, scale);
    LogicScene scene;
    // The scene has to be much larger than the view, or the view could not scroll far enough to
    // centre the point.
    scene.setSceneRect(0, 0, 8000, 8000);
    QGraphicsView view(&scene);
    view.resize(400, 300);
    view.show();
    const QPointF point(3000, 5000);
    wheelScene(&scene, point, delta, Qt::ControlModifier);
    // The scale is a product of floating-point factors, so it is compared with a tolerance; both
    // axes must agree.
    QVERIFY(qAbs(view.transform().m11() - scale) < 1e-9);
    QVERIFY(qAbs(view.transform().m22() - scale) < 1e-9);
    QCoreApplication::processEvents();
    const QPointF centre = view.mapToScene(view.viewport()->rect().center());
    // The view scrolls in whole pixels, so the centre only comes near the point. The row with half
    // a notch expects this too: the view is centred though it is not scaled.
    QVERIFY2(QLineF(centre, point).length() < 5, qPrintable(QStringLiteral("%1 %2").arg(centre.x()).arg(centre.y())));
    // Without Ctrl nothing scales.
    wheelScene(&scene, point, 120, Qt::NoModifier);
    QVERIFY(qAbs(view.transform().m11() - scale) < 1e-9);
}

void tst_LogicScene::diagramOrder_data()
{
    // Each order lists indexes into positions: {1, 2, 0} means that the element added second comes
    // first.
    QTest::addColumn<QVector<QPointF>>("positions");
    QTest::addColumn<QVector<int>>("order");
    // Indexes into positions, in the diagram order expected.
    QTest::newRow("by x") << QVector<QPointF> {{240, 0}, {0, 0}, {120, 0}} << QVector<int> {1, 2, 0};
    QTest::newRow("equal x by y") << QVector<QPointF> {{0, 96}, {0, 0}, {0, 48}} << QVector<int> {1, 2, 0};
    // The element at x 0 comes first in spite of its y of 480; the two at x 120 follow by y, -48
    // before 0.
    QTest::newRow("x first, then y") << QVector<QPointF> {{120, 0}, {0, 480}, {120, -48}} << QVector<int> {1, 2, 0};
    // Elements 0 and 1 share a place and 1, added later, lies on top, so it comes first of the
    // two. Element 2 leads by its smaller x.
    QTest::newRow("ties: topmost first") << QVector<QPointF> {{0, 0}, {0, 0}, {-12, 0}} << QVector<int> {2, 1, 0};
}

void tst_LogicScene::diagramOrder()
{
    QFETCH(QVector<QPointF>, positions);
    QFETCH(QVector<int>, order);
    LogicScene scene;
    QVector<LogicGate *> gates;
    for (const QPointF &pos : positions)
        gates.append(addAt(scene, Gate::And, pos));
    // The list of elements and the list of records must follow the same order, so that entry i of
    // one belongs to entry i of the other.
    const QVector<LogicGate *> sorted = scene.elementsInOrder();
    QCOMPARE(sorted.size(), gates.size());
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(sorted.at(i), gates.at(order.at(i)));
    const QVector<LogicGateData> records = scene.gateDataList();
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(records.at(i).pos(), positions.at(order.at(i)));
}

// The order from the elements alone is the order of a stable sort of every item the scene stacks,
// through removals, re-entries, pastes onto occupied places and a load.
void tst_LogicScene::orderFollowsStacking()
{
    LogicScene scene;
    QVector<LogicGate *> gates;
    // Twelve elements on six places: i and i + 6 share one, as i % 3 and i % 2 repeat after six.
    // Every place thus holds a tie that only the stacking can settle.
    for (int i = 0; i < 12; ++i)
        gates.append(addAt(scene, i % 2 ? Gate::And : Gate::Or, QPointF(48 * (i % 3), 48 * (i % 2))));
    wirePins(gates.at(0)->outputPin, gates.at(1)->inputPins.at(0));
    auto sameAsStacking = [&scene] {
        // The reference order is worked out from every item of the scene, pins and wires included,
        // and keeps the topmost first among equals.
        const QVector<LogicGate *> fromItems = LogicScene::diagramOrder(scene.items());
        // Checks that the reference itself holds each element once before the scene's order is
        // compared with it.
        QCOMPARE(fromItems.size(), countOf(scene, LogicGate::Type));
        QCOMPARE(scene.elementsInOrder(), fromItems);
    };
    sameAsStacking();
    delete gates.at(4);
    delete gates.at(7);
    sameAsStacking();
    // Out and back in: the element comes back on top of its equals.
    scene.removeItem(gates.at(3));
    sameAsStacking();
    QVERIFY(!scene.elementsInOrder().contains(gates.at(3)));
    scene.addItem(gates.at(3));
    sameAsStacking();
    // Elements 3 and 9 share the place (0, 48). Number 9 was on top, but 3 came back later and now
    // stands directly before it.
    QCOMPARE(scene.elementsInOrder().indexOf(gates.at(3)), scene.elementsInOrder().indexOf(gates.at(9)) - 1);
    scene.selectEverything();
    scene.copySelection();
    // The copies land exactly on the originals, as the top left corner of the selection is (0, 0)
    // too. Ten elements are left after the two deletions, so there are 20 afterwards.
    scene.paste(QPointF(0, 0));
    sameAsStacking();
    QCOMPARE(countOf(scene, LogicGate::Type), 20);
    // The records come in diagram order, so the load stacks the elements in an order different
    // from the one they were added in.
    QVector<LogicGateData> records = scene.gateDataList();
    scene.loadGateData(records);
    sameAsStacking();
    QCOMPARE(scene.gateDataList().size(), records.size());
    scene.clear();
    QVERIFY(scene.elementsInOrder().isEmpty());
}

void tst_LogicScene::scriptStopsAtFailure()
{
    LogicScene scene;
    auto *first = new ScriptGate(QStringLiteral("A=AND(B,C)"), false);
    auto *failing = new ScriptGate(QStringLiteral("Input is not connected."), true);
    auto *last = new ScriptGate(QStringLiteral("D=AND(E,F)"), false);
    auto *empty = new ScriptGate(QString(), false);
    // Added in another order than the diagram shows, so the script can only come out right if it
    // goes by position.
    scene.addItem(last);
    scene.addItem(failing);
    scene.addItem(first);
    scene.addItem(empty);
    first->setPos(0, 0);
    failing->setPos(120, 0);
    last->setPos(240, 0);
    empty->setPos(240, 120);
    // The selection is set on another element first, to show that a failure replaces it with the
    // failing element.
    last->setSelected(true);
    bool ok = true;
    // On failure the text is the message alone: the line of the element before it is dropped, and
    // the ones after it do not count.
    QCOMPARE(scene.generateScript(&ok), QStringLiteral("Input is not connected."));
    QVERIFY(!ok);
    QCOMPARE(scene.selectedItems(), QList<QGraphicsItem *> {failing});
    // The same scene gives the whole script once nothing fails. The element with the empty line
    // adds nothing, not even a blank line.
    failing->fails = false;
    failing->line = QStringLiteral("G=OR(H,I)");
    QCOMPARE(scene.generateScript(&ok), QStringLiteral("A=AND(B,C)\nG=OR(H,I)\nD=AND(E,F)\n"));
    QVERIFY(ok);
    // A scene without elements is no failure: the script is empty and ok is true.
    LogicScene emptyScene;
    QCOMPARE(emptyScene.generateScript(&ok), QString());
    QVERIFY(ok);
}

void tst_LogicScene::usedSignals()
{
    LogicScene scene;
    auto *input = TestGate::make(Gate::Input);
    input->gateRecord.setSignalName(QStringLiteral("DI1"));
    auto *gate = TestGate::make(Gate::And);
    auto *output = TestGate::make(Gate::Output);
    output->gateRecord.setSignalName(QStringLiteral("DO1"));
    // The scene takes ownership of the three elements.
    for (auto *item : {input, gate, output})
        scene.addItem(item);
    gate->setPos(240, 0);
    output->setPos(480, 0);
    wirePins(input->outputPin, gate->inputPins.at(0));
    wirePins(gate->outputPin, output->inputPins.at(0));
    // A name left from an earlier collection must be gone afterwards: the names are collected
    // anew, not added to.
    SignalRegistry::addUsedNames({QStringLiteral("stale")});
    // The output's name comes first although the input stands further left, so this is not the
    // diagram order. The AND gate adds no name.
    QCOMPARE(scene.collectUsedSignals(), QStringList({QStringLiteral("DO1"), QStringLiteral("DI1")}));
}

void tst_LogicScene::doubleClickTable_data()
{
    // A kind of -1 stands for a double-click on empty space. The dialog column holds the class
    // name, or the window title for the three kinds that share the SignalSelector; an empty text
    // means that nothing opens.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("drawing");
    QTest::newRow("empty space") << -1 << "ComponentSelector" << false;
    QTest::newRow("input") << int(Gate::Input) << "Select Input" << false;
    QTest::newRow("output") << int(Gate::Output) << "Select Output" << false;
    QTest::newRow("analog input") << int(Gate::AnalogInput) << "Select Analog input" << false;
    QTest::newRow("delay") << int(Gate::Delay) << "DelayTimeSelector" << false;
    QTest::newRow("counter") << int(Gate::Counter) << "CounterTriggerDialog" << false;
    QTest::newRow("comparator") << int(Gate::AnalogComparer) << "AnalogComparerDialog" << false;
    QTest::newRow("and") << int(Gate::And) << "" << false;
    // While a wire is being drawn a double-click opens neither the palette nor a dialog.
    QTest::newRow("empty space while drawing") << -1 << "" << true;
    QTest::newRow("delay while drawing") << int(Gate::Delay) << "" << true;
}

void tst_LogicScene::doubleClickTable()
{
    QFETCH(int, kind);
    QFETCH(QString, dialog);
    QFETCH(bool, drawing);
    LogicScene scene;
    LogicGate *gate = kind >= 0 ? addAt(scene, Gate::GateType(kind), QPointF(240, 240)) : nullptr;
    if (drawing) {
        // The source of the wire is a separate element away from the point clicked, so the
        // double-click below does not land on it.
        LogicGate *source = addAt(scene, Gate::And, QPointF(0, 600));
        clickPin(source->outputPin);
        QVERIFY(draggedWire);
    }
    const QPointF point = gate ? gate->sceneBoundingRect().center() + QPointF(0, 4) : QPointF(1000, 1000);
    doubleClickScene(&scene, point);
    QStringList open;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        // The class name comes with its namespace; only the last part is compared.
        const QString name = QString::fromLatin1(widget->metaObject()->className()).section(QLatin1String("::"), -1);
        open.append(name == QLatin1String("SignalSelector") ? widget->windowTitle() : name);
    }
    // The whole list is compared, so a second window opened along with the right one fails the
    // test too.
    QCOMPARE(open, dialog.isEmpty() ? QStringList() : QStringList {dialog});
    if (!dialog.isEmpty() && kind >= 0) {
        // The scene keeps the element whose dialog is open, so that the result can go to it.
        QCOMPARE(scene.editedElement(), gate);
        QWidget *shown = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : nullptr;
        Q_UNUSED(shown)
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // Dialogs for an element are made anew for each double-click and have to delete
            // themselves on closing. The palette is kept by the scene, so the row for empty space
            // is left out of this check.
            if (widget->isVisible())
                QVERIFY(widget->testAttribute(Qt::WA_DeleteOnClose));
        }
    }
}

void tst_LogicScene::dialogChangesOnlyItsElement()
{
    LogicScene scene;
    LogicGate *first = addAt(scene, Gate::Delay, QPointF(0, 0));
    LogicGate *second = addAt(scene, Gate::Delay, QPointF(0, 240));
    // Times are held in milliseconds as low, then high. The dialog shows them in seconds with
    // three decimals: 250 becomes 0.250 and 1500 becomes 1.500.
    first->setDelayTimes(250, 1500);
    doubleClickScene(&scene, first->sceneBoundingRect().center());
    auto *dialog = openDialog<DelayTimeSelector>();
    QVERIFY(dialog);
    QCOMPARE(dialog->highEdit()->text(), QStringLiteral("1.500"));
    QCOMPARE(dialog->lowEdit()->text(), QStringLiteral("0.250"));
    dialog->lowEdit()->setText(QStringLiteral("0.001"));
    dialog->highEdit()->setText(QStringLiteral("2.5"));
    QTest::mouseClick(dialog->okButtonWidget(), Qt::LeftButton);
    // Back from seconds to milliseconds: 0.001 is 1 and 2.5 is 2500, so the text need not have
    // three decimals.
    QCOMPARE(first->delayTimeLow(), 1u);
    QCOMPARE(first->delayTimeHigh(), 2500u);
    // The second delay keeps the time it started with.
    QCOMPARE(second->delayTimeLow(), 5000u);
    // A QPointer turns null when its object is deleted, so it can be asked after the dialog is
    // gone.
    QPointer<DelayTimeSelector> gone(dialog);
    // The deletion on closing is only posted and waits for an event loop; sending these events
    // here carries it out at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);

    LogicGate *comparer = addAt(scene, Gate::AnalogComparer, QPointF(480, 0));
    doubleClickScene(&scene, comparer->sceneBoundingRect().center());
    auto *comparerDialog = openDialog<AnalogComparerDialog>();
    QVERIFY(comparerDialog);
    // The row of the combo box is the operator code: row 3 gives code 3.
    comparerDialog->operatorCombo()->setCurrentIndex(3);
    comparerDialog->edit()->setText(QStringLiteral("12.5"));
    QTest::mouseClick(comparerDialog->okButtonWidget(), Qt::LeftButton);
    QCOMPARE(comparer->analogComparerOperator(), 3u);
    // 12.5 has an exact float value, so a plain comparison is enough.
    QCOMPARE(comparer->analogComparerValue(), 12.5f);

    LogicGate *counter = addAt(scene, Gate::Counter, QPointF(480, 240));
    doubleClickScene(&scene, counter->sceneBoundingRect().center());
    auto *counterDialog = openDialog<CounterTriggerDialog>();
    QVERIFY(counterDialog);
    counterDialog->edit()->setText(QStringLiteral("7"));
    QTest::mouseClick(counterDialog->okButtonWidget(), Qt::LeftButton);
    QCOMPARE(counter->counterTrigger(), 7u);
}

void tst_LogicScene::resultAfterClearIsDropped()
{
    LogicScene scene;
    LogicGate *delay = addAt(scene, Gate::Delay, QPointF(0, 0));
    doubleClickScene(&scene, delay->sceneBoundingRect().center());
    auto *dialog = openDialog<DelayTimeSelector>();
    QVERIFY(dialog);
    // The element is deleted while its dialog is still open, so the scene has to forget it at
    // once.
    scene.clear();
    QVERIFY(!scene.editedElement());
    // The OK comes after the element is gone. The result must be dropped: there is nothing to set,
    // and a pointer kept from before would lead to deleted memory.
    QTest::mouseClick(dialog->okButtonWidget(), Qt::LeftButton);
    QCOMPARE(countOf(scene, LogicGate::Type), 0);
}

void tst_LogicScene::escapeCancelsWire()
{
    LogicScene scene;
    LogicGate *gate = addAt(scene, Gate::And, QPointF(0, 0));
    // Escape with no wire being drawn does nothing.
    pressKey(&scene, Qt::Key_Escape);
    clickPin(gate->outputPin);
    QVERIFY(draggedWire);
    moveOnScene(&scene, QPointF(300.4, 200.6));
    // The free end follows the mouse in whole units, rounded to the nearest: 300.4 gives 300 and
    // 200.6 gives 201.
    QCOMPARE(draggedWire->endPoint(), QPoint(300, 201));
    pressKey(&scene, Qt::Key_Escape);
    QVERIFY(!draggedWire);
    // The wire is deleted, not just let go, and the pin it started from is free again.
    QCOMPARE(countOf(scene, SignalLine::Type), 0);
    QVERIFY(!gate->outputPin->isConnected());
    // The palette does not open while a wire is drawn, so its opening shows that the drawing has
    // really ended.
    doubleClickScene(&scene, QPointF(1000, 1000));
    QVERIFY(scene.gatePalette()->isVisible());
}

void tst_LogicScene::deleteInNoteText()
{
    LogicScene scene;
    // No view shows this scene, so nothing activates it. An item gets the keyboard focus only in
    // an active scene, which is why the event is sent by hand.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&scene, &activate);
    auto *note = static_cast<NoteGate *>(addAt(scene, Gate::Note, QPointF(0, 0)));
    note->textItem()->setPlainText(QStringLiteral("abc"));
    note->setSelected(true);
    scene.setFocusItem(note->textItem());
    QCOMPARE(scene.focusItem(), note->textItem());
    // With the cursor in the note's text, Delete belongs to the text, although the note itself is
    // selected.
    pressKey(&scene, Qt::Key_Delete);
    QCOMPARE(countOf(scene, LogicGate::Type), 1);
    // Without the focus in the text the same key deletes the selected note.
    scene.clearFocus();
    pressKey(&scene, Qt::Key_Delete);
    QCOMPARE(countOf(scene, LogicGate::Type), 0);
}

#if !defined(GATECANVAS_TABBED)
void tst_LogicScene::selectAllDelete()
{
    LogicScene scene;
    LogicGate *a = addAt(scene, Gate::Counter, QPointF(0, 0));
    LogicGate *b = addAt(scene, Gate::Delay, QPointF(240, 0));
    addAt(scene, Gate::Note, QPointF(0, 240));
    wirePins(a->outputPin, b->inputPins.at(0));
    // A second wire is being drawn from the delay's output when everything is selected.
    clickPin(b->outputPin);
    QVERIFY(draggedWire);
    pressKey(&scene, Qt::Key_A, Qt::ControlModifier);
    // Three elements and the finished wire; the wire being drawn is not selected.
    QCOMPARE(scene.selectedItems().size(), 4);
    pressKey(&scene, Qt::Key_Delete);
    QVERIFY(scene.items().isEmpty());
    // The wire being drawn goes all the same, since the element it starts from goes.
    QVERIFY(!draggedWire);
    QCOMPARE(scene.counterGates(), 0);
    QCOMPARE(scene.delayGates(), 0);
    // A without Ctrl selects nothing.
    addAt(scene, Gate::And, QPointF(0, 0));
    pressKey(&scene, Qt::Key_A);
    QVERIFY(scene.selectedItems().isEmpty());
}
#endif

// Selected wires and elements go in one deletion: no item is touched after another took it
// along, and a selected wire into a kept element leaves that element's pin free.
void tst_LogicScene::deleteGateWithSelectedWires()
{
    LogicScene scene;
    LogicGate *source = addAt(scene, Gate::And, QPointF(0, 0));
    LogicGate *other = addAt(scene, Gate::And, QPointF(0, 240));
    LogicGate *target = addAt(scene, Gate::Or, QPointF(240, 0));
    LogicGate *kept = addAt(scene, Gate::Or, QPointF(480, 240));
    // Three wires: one between the two elements to be deleted, one from a kept element into a
    // deleted one, and one between the two kept elements.
    wirePins(source->outputPin, target->inputPins.at(0));
    wirePins(other->outputPin, target->inputPins.at(1));
    wirePins(other->outputPin, kept->inputPins.at(0));
    for (QGraphicsItem *item : scene.items()) {
        if (item->type() == SignalLine::Type)
            item->setSelected(true);
    }
    source->setSelected(true);
    target->setSelected(true);
    // The three wires and two elements.
    QCOMPARE(scene.selectedItems().size(), 5);
    pressKey(&scene, Qt::Key_Delete);
    QCOMPARE(scene.elementsInOrder(), (QVector<LogicGate *> {other, kept}));
    QCOMPARE(countOf(scene, SignalLine::Type), 0);
    QVERIFY(!other->outputPin->isConnected());
    // The kept element loses its wire but not the pin the wire was on.
    QCOMPARE(kept->inputPins.size(), 2);
    QVERIFY(!kept->inputPins.at(0)->isConnected());
    QVERIFY(scene.selectedItems().isEmpty());
}

// Deleting every element empties the scene at once; the wire numbers go back to the pool as when
// the selected wires go one by one, so that the next wire takes the lowest number again.
void tst_LogicScene::deleteEverythingFreesWireNumbers_data()
{
    QTest::addColumn<bool>("everything");
    // The numbers that have to be back in the pool after the deletion, and those that stay taken.
    QTest::addColumn<QVector<int>>("freed");
    QTest::addColumn<QVector<int>>("held");
    QTest::newRow("all selected") << true << QVector<int> {3, 5, 7} << QVector<int> {};
    // The wire from NOT to OUTPUT is not selected: its number stays held, as it did before.
    QTest::newRow("a wire not selected") << false << QVector<int> {3, 7} << QVector<int> {5};
}

void tst_LogicScene::deleteEverythingFreesWireNumbers()
{
    QFETCH(bool, everything);
    QFETCH(QVector<int>, freed);
    QFETCH(QVector<int>, held);
    LogicScene scene;
    // Number 5 is on two wires, from the NOT gate to output X and to the AND gate; 3 and 7 are on
    // one each. The 0 leaves the second input of the AND gate unwired.
    QVector<LogicGateData> records {diagram::input("A", 3, QPointF(0, 0)),
        diagram::gate(Gate::Not, {3}, 5, QPointF(240, 0)), diagram::output("X", 5, QPointF(480, 0)),
        diagram::gate(Gate::And, {5, 0}, 7, QPointF(480, 240)), diagram::output("Y", 7, QPointF(720, 240))};
    scene.loadGateData(records);
    // Loading takes the numbers from the records and marks them as taken; without this the checks
    // for freed numbers would prove nothing.
    for (int number : {3, 5, 7})
        QVERIFY(wireNumberPool.contains(number));
    scene.selectEverything();
    if (!everything) {
        for (QGraphicsItem *item : scene.items()) {
            // The number alone would also match the wire into the AND gate, so the wire is picked
            // by the kind of element at its input end.
            if (item->type() == SignalLine::Type && static_cast<SignalLine *>(item)->inputPin()
                && static_cast<SignalLine *>(item)->inputPin()->gateType() == Gate::Output
                && static_cast<SignalLine *>(item)->wireNumber() == 5)
                item->setSelected(false);
        }
    }
    scene.deleteSelection();
    // The wire that was not selected is gone as well, as both its elements are; only its number
    // tells the two rows apart.
    QVERIFY(scene.items().isEmpty());
    QCOMPARE(scene.elementCount(), 0);
    for (int number : freed)
        QVERIFY2(!wireNumberPool.contains(number), qPrintable(QString::number(number)));
    for (int number : held)
        QVERIFY2(wireNumberPool.contains(number), qPrintable(QString::number(number)));
}

// A deletion that leaves elements behind: exactly the elements not selected stay, with the wires
// between them; the numbers go back as when the items went one by one (a wire's number when no
// wire with it stays on its output pin, unless that pin went too); the index still finds what
// stays, the scene keeps its size and the wire being drawn goes only with its element.
void tst_LogicScene::partialDeleteKeepsTheRest_data()
{
    QTest::addColumn<QStringList>("selected");
    // 0: no wire, 1: every wire, 2: the wires of the selected elements.
    QTest::addColumn<int>("wires");
    // The element from whose output a wire is being drawn during the deletion; empty for none.
    QTest::addColumn<QString>("drawnFrom");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<int>("keptWires");
    QTest::addColumn<QVector<int>>("freed");
    QTest::addColumn<QVector<int>>("held");
    QTest::newRow("everything but one element")
        << QStringList {"A", "B", "Z", "N1", "N2", "X", "Y"} << 1 << QString("A") << QStringList {"N3"} << 0
        << QVector<int> {1, 2, 3, 4, 5} << QVector<int> {};
    // N1's output pin goes, and with it both wires of number 2 without handing it back; the wire
    // from A into N1 leaves another of number 1 on A's pin.
    QTest::newRow("elements without their wires")
        << QStringList {"N1", "X"} << 0 << QString("N3") << QStringList {"A", "B", "Z", "N2", "N3", "Y"} << 3
        << QVector<int> {3} << QVector<int> {1, 2, 4, 5};
    // The five wires on N1, N2 and X go on their own account, so their numbers 1, 2 and 3 all come
    // back, number 2 included, which the row before leaves held. B to N3 and N3 to Y stay.
    QTest::newRow("a band with its wires")
        << QStringList {"N1", "N2", "X"} << 2 << QString() << QStringList {"A", "B", "Z", "N3", "Y"} << 2
        << QVector<int> {1, 2, 3} << QVector<int> {4, 5};
    // Z is a note without wires, so all seven wires and all five numbers stay.
    QTest::newRow("one element") << QStringList {"Z"} << 0 << QString()
                                 << QStringList {"A", "B", "N1", "N2", "N3", "X", "Y"} << 7 << QVector<int> {}
                                 << QVector<int> {1, 2, 3, 4, 5};
}

void tst_LogicScene::partialDeleteKeepsTheRest()
{
    QFETCH(QStringList, selected);
    QFETCH(int, wires);
    QFETCH(QString, drawnFrom);
    QFETCH(QStringList, kept);
    QFETCH(int, keptWires);
    QFETCH(QVector<int>, freed);
    QFETCH(QVector<int>, held);
    LogicScene scene;
    // In the order of the records below, one name for each index.
    const QStringList names {"A", "N1", "N2", "X", "B", "N3", "Y", "Z"};
    // Seven wires on five numbers: 1 from A to N1 and N2, 2 from N1 to N2 and N3, 3 from N2 to X,
    // 4 from B to N3 and 5 from N3 to Y.
    QVector<LogicGateData> records {diagram::input("A", 1, QPointF(0, 0)),
        diagram::gate(Gate::Not, {1}, 2, QPointF(240, 0)), diagram::gate(Gate::And, {2, 1}, 3, QPointF(480, 0)),
        diagram::output("X", 3, QPointF(720, 0)), diagram::input("B", 4, QPointF(0, 240)),
        diagram::gate(Gate::Or, {4, 2}, 5, QPointF(480, 240)), diagram::output("Y", 5, QPointF(720, 240)),
        diagram::note("z", QPointF(0, 480))};
    scene.loadGateData(records);
    QHash<QString, LogicGate *> byName;
    // The elements are matched to their names by place, so the records need places that differ and
    // lie on the grid. The size check after the loop shows that every name was found.
    for (LogicGate *gate : scene.elementsInOrder()) {
        for (int i = 0; i < records.size(); ++i) {
            if (records.at(i).pos() == gate->pos())
                byName.insert(names.at(i), gate);
        }
    }
    QCOMPARE(byName.size(), names.size());
    QCOMPARE(countOf(scene, SignalLine::Type), 7);
    if (!drawnFrom.isEmpty()) {
        clickPin(byName.value(drawnFrom)->outputPin);
        QVERIFY(draggedWire);
    }
    QSet<const LogicGate *> selectedElements;
    for (const QString &name : selected) {
        byName.value(name)->setSelected(true);
        selectedElements.insert(byName.value(name));
    }
    // Taken before the deletion, since the elements cannot be asked afterwards.
    QVector<QRectF> goneRects;
    for (const LogicGate *gate : qAsConst(selectedElements))
        goneRects.append(gate->sceneBoundingRect());
    for (QGraphicsItem *item : scene.items()) {
        // The wire being drawn is left alone: whether it goes must depend on its element only.
        if (item->type() == SignalLine::Type && item != draggedWire)
            item->setSelected(wires == 1 || (wires == 2 && wiredTo(static_cast<SignalLine *>(item), selectedElements)));
    }
    // Lets the scene finish its pending updates, so that the rectangle taken next is a settled
    // one.
    QCoreApplication::processEvents();
    // No rectangle was set, so it grows with the items and does not shrink when they go. The
    // deletion must not replace it with a smaller one.
    const QRectF sceneRect = scene.sceneRect();
    QSignalSpy selectionChanged(&scene, &QGraphicsScene::selectionChanged);
    scene.deleteSelection();

    QVector<LogicGate *> expected;
    // Built from what the scene still holds and then compared by size, so an element missing from
    // the scene shows up. The deleted elements still have entries in byName, but these are only
    // compared, not used.
    for (LogicGate *gate : scene.elementsInOrder()) {
        if (kept.contains(byName.key(gate)))
            expected.append(gate);
    }
    QCOMPARE(expected.size(), kept.size());
    QCOMPARE(scene.elementsInOrder(), expected);
    const QSet<const LogicGate *> stay(expected.cbegin(), expected.cend());
    int wiresLeft = 0;
    for (QGraphicsItem *item : scene.items()) {
        if (item->type() != SignalLine::Type || item == draggedWire)
            continue;
        const auto *wire = static_cast<SignalLine *>(item);
        // Both ends must be on elements that stay: a wire with an end missing, or with a pin of a
        // deleted element, must not be left.
        QVERIFY(wire->inputPin() && stay.contains(wire->inputPin()->gate()));
        QVERIFY(wire->outputPin() && stay.contains(wire->outputPin()->gate()));
        ++wiresLeft;
    }
    QCOMPARE(wiresLeft, keptWires);
    // The wire being drawn is left exactly when there was one and its element was not selected.
    QCOMPARE(draggedWire != nullptr, !drawnFrom.isEmpty() && !selected.contains(drawnFrom));
    for (int number : freed) {
        QVERIFY2(!wireNumberPool.contains(number), qPrintable(QString::number(number)));
        // A freed number may be handed out again, so a wire that still carried it would get mixed
        // up with the next new one.
        for (QGraphicsItem *item : scene.items())
            QVERIFY(item->type() != SignalLine::Type || static_cast<SignalLine *>(item)->wireNumber() != number);
    }
    for (int number : held)
        QVERIFY2(wireNumberPool.contains(number), qPrintable(QString::number(number)));
    QVERIFY(scene.selectedItems().isEmpty());
    // At least one signal; how many come is left open.
    QVERIFY(!selectionChanged.isEmpty());
    // Looked up twice, right after the deletion and again once events have run, since the scene
    // updates its index of places partly in events.
    for (int pass = 0; pass < 2; ++pass) {
        for (LogicGate *gate : qAsConst(expected))
            QVERIFY(scene.items(gate->sceneBoundingRect().center()).contains(gate));
        for (const QRectF &rect : qAsConst(goneRects)) {
            // Kept wires or elements may reach into the place of a deleted one, so only deleted
            // elements are ruled out.
            for (QGraphicsItem *item : scene.items(rect))
                QVERIFY(item->type() != LogicGate::Type || stay.contains(static_cast<LogicGate *>(item)));
        }
        QCOMPARE(scene.sceneRect(), sceneRect);
        QCoreApplication::processEvents();
    }
}

// On rows of chains, a deletion that leaves part of the diagram ends as the deletion one item at a
// time did: the same records (positions, pins, wire numbers) and the same numbers held.
void tst_LogicScene::partialDeleteAsItemByItem_data()
{
    // 0 and 1 select everything but each seventh element and differ in the wires of those; 2
    // selects by area.
    QTest::addColumn<int>("selection");
    QTest::newRow("every wire, every seventh element stays") << 0;
    QTest::newRow("the wires of the staying elements stay") << 1;
    QTest::newRow("a band over the lower rows") << 2;
}

void tst_LogicScene::partialDeleteAsItemByItem()
{
    QFETCH(int, selection);
    // Six rows make 48 elements and 66 wires on the numbers 1 to 42.
    const QVector<LogicGateData> records = chainRows(6);
    QByteArray results[2];
    QVector<int> heldNumbers[2];
    int wiresLeft[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        // The numbers held are global: without a reset the second run would start with those the
        // first one left and the results could not be compared.
        resetLibraryState();
        LogicScene scene;
        // A copy, so that both runs load the same records.
        QVector<LogicGateData> loaded = records;
        scene.loadGateData(loaded);
        if (selection == 2) {
            QPainterPath band;
            // The band starts at y = 2.5 * 240 = 600. Rows 3 to 5 lie below that, and row 2 is
            // cut: its second input stands at 480 + 120 = 600, its other elements at 480.
            band.addRect(QRectF(-100, 2.5 * 240, 3000, 3000));
            scene.setSelectionArea(band);
        } else {
            scene.selectEverything();
            const QVector<LogicGate *> gates = scene.elementsInOrder();
            QSet<const LogicGate *> staying;
            // Of 48 elements those at 0, 7, 14 and so on up to 42 stay, seven in all. As a row has
            // eight elements, each of them stands at another place in the diagram's order and
            // mostly in another chain.
            for (int i = 0; i < gates.size(); i += 7) {
                gates.at(i)->setSelected(false);
                staying.insert(gates.at(i));
            }
            for (QGraphicsItem *item : scene.items()) {
                // With selection 1 the wires of the staying elements are not selected, so they go
                // only if the element at their other end does. With selection 0 they are deleted
                // on their own account.
                if (selection == 1 && item->type() == SignalLine::Type
                    && wiredTo(static_cast<SignalLine *>(item), staying))
                    item->setSelected(false);
            }
        }
        // Guards against a selection that catches little or nothing, with which both runs would
        // agree without proving anything.
        QVERIFY(scene.selectedItems().size() > 20);
        if (run == 0)
            scene.deleteSelection();
        else
            deleteItemByItem(scene);
        // The records as bytes cover kind, place, settings, pins and wire numbers in one
        // comparison.
        results[run] = recordBytes(scene.gateDataList());
        wiresLeft[run] = countOf(scene, SignalLine::Type);
        // 80 is well above the 42 numbers in use, so a number wrongly taken beyond them would show
        // as well.
        for (int number = 1; number <= 80; ++number) {
            if (wireNumberPool.contains(number))
                heldNumbers[run].append(number);
        }
    }
    // Two empty results would be equal too.
    QVERIFY(results[0].size() > 0);
    QCOMPARE(results[0], results[1]);
    QCOMPARE(wiresLeft[0], wiresLeft[1]);
    QCOMPARE(heldNumbers[0], heldNumbers[1]);
}

void tst_LogicScene::copyPairPasteTwice()
{
    LogicScene scene;
    LogicGate *a = addAt(scene, Gate::And, QPointF(0, 0));
    LogicGate *b = addAt(scene, Gate::Or, QPointF(240, 0));
    wirePins(a->outputPin, b->inputPins.at(0));
    a->setSelected(true);
    b->setSelected(true);
    pressKey(&scene, Qt::Key_C, Qt::ControlModifier);
    // The format is spelled out here and not taken from LogicScene::mimeType, so that a change of
    // the name does not go unnoticed: other programs' clipboards hold it as text.
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("tovenz/x-gatecanvas")));
    scene.paste(QPointF(0, 480));
    scene.paste(QPointF(0, 960));
    QCOMPARE(countOf(scene, LogicGate::Type), 6);
    QCOMPARE(countOf(scene, SignalLine::Type), 3);
    // The original keeps 1 and each copy takes a new number. With the copied number the pasted
    // gates would be joined to the original.
    QCOMPARE(wireNumbers(scene), QSet<int>({1, 2, 3}));
    // Each copy is wired within itself only.
    for (qreal y : {480.0, 960.0}) {
        // A strip around one copy only, as the rows are 480 apart.
        const QList<QGraphicsItem *> row = scene.items(QRectF(-10, y - 10, 400, 100));
        QVector<LogicGate *> gates = LogicScene::diagramOrder(row);
        QCOMPARE(gates.size(), 2);
        // value(0) gives null for a pin without wires, where first() would not be allowed.
        SignalLine *wire = gates.at(1)->inputPins.at(0)->wireList().value(0);
        QVERIFY(wire);
        QCOMPARE(wire->outputPin(), gates.at(0)->outputPin);
    }
    // The original output still has its one wire, so no copy was attached to it, and the paste has
    // emptied the map of wire numbers behind it.
    QCOMPARE(a->outputPin->wireList().size(), 1);
    QVERIFY(outputPinByWireNumber.isEmpty());
    // The copies land on the grid at once.
    for (const LogicGateData &record : scene.gateDataList())
        QCOMPARE(LogicGate::gridPoint(record.pos()), record.pos());
}

void tst_LogicScene::copyOneOfPair()
{
    LogicScene scene;
    LogicGate *a = addAt(scene, Gate::And, QPointF(0, 0));
    LogicGate *b = addAt(scene, Gate::Or, QPointF(240, 0));
    wirePins(a->outputPin, b->inputPins.at(0));
    // Only the fed element is selected. The wire's other end is not in the copy, so the pasted
    // input must be free and not joined to the original source.
    b->setSelected(true);
    scene.copySelection();
    scene.paste(QPointF(480, 480));
    QCOMPARE(countOf(scene, LogicGate::Type), 3);
    QCOMPARE(countOf(scene, SignalLine::Type), 1);
    LogicGate *copy = LogicScene::diagramOrder(scene.items(QRectF(470, 470, 130, 100))).value(0);
    QVERIFY(copy);
    QVERIFY(!copy->inputPins.at(0)->isConnected());
}

void tst_LogicScene::pastePositions()
{
    LogicScene scene;
    // Elements snap to the grid when they get their record, and neither 100 nor 200 is a multiple
    // of 12, so the loop below sets the places again.
    addAt(scene, Gate::And, QPointF(100, 200));
    addAt(scene, Gate::Or, QPointF(148, 200));
    // Put them back where the test wants them, off the grid.
    for (LogicGate *gate : scene.elementsInOrder())
        gate->setPos(gate->gateType() == Gate::And ? QPointF(100, 200) : QPointF(148, 200));
    scene.selectEverything();
    scene.copySelection();
    // The clipboard holds the records themselves, so the copy outlives the elements it was made
    // from.
    scene.clear();
    scene.paste(QPointF(600, 600));
    const QVector<LogicGateData> records = scene.gateDataList();
    QCOMPARE(records.size(), 2);
    // The top left corner of the copied group goes to the place of the paste and the distance of
    // 148 - 100 = 48 is kept. Both results are on the grid: 600 = 50 * 12 and 648 = 54 * 12.
    QCOMPARE(records.at(0).pos(), QPointF(600, 600));
    QCOMPARE(records.at(1).pos(), QPointF(648, 600));
    // Pasted elements are not selected.
    QVERIFY(scene.selectedItems().isEmpty());
}

void tst_LogicScene::pasteRefusedWhileDrawing()
{
    LogicScene scene;
    LogicGate *gate = addAt(scene, Gate::And, QPointF(0, 0));
    gate->setSelected(true);
    scene.copySelection();
    clickPin(gate->outputPin);
    QVERIFY(draggedWire);
    // The paste is refused as a whole, and the wire stays in hand: it can be finished or cancelled
    // as before.
    pressKey(&scene, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(countOf(scene, LogicGate::Type), 1);
    QVERIFY(draggedWire);
    pressKey(&scene, Qt::Key_Escape);
    // The same clipboard pastes once the wire is cancelled, so it was the drawing that stood in
    // the way.
    scene.paste(QPointF(0, 240));
    QCOMPARE(countOf(scene, LogicGate::Type), 2);
}

#if !defined(GATECANVAS_TABBED)
void tst_LogicScene::pastedDelayKeepsFreshNumber()
{
    LogicScene scene;
    LogicGate *delay = addAt(scene, Gate::Delay, QPointF(0, 0));
    addAt(scene, Gate::Delay, QPointF(0, 240));
    // Delays are numbered as they are made, from 1; the second one has 2.
    QCOMPARE(delay->gateData().specialId(), 1);
    delay->setSelected(true);
    scene.copySelection();
    scene.paste(QPointF(480, 0));
    const QVector<LogicGateData> records = scene.gateDataList();
    QCOMPARE(records.size(), 3);
    // The record in the clipboard says 1, but the copy gets the next number, 3. It is the last in
    // order because of its x of 480.
    QCOMPARE(records.last().specialId(), 3);
}
#endif

#if !defined(GATECANVAS_TABBED)
void tst_LogicScene::pasteAtLimit()
{
    ReportedMessages messages;
    LogicScene scene;
    // All sixteen places for counters are taken before the paste.
    for (int i = 0; i < 16; ++i)
        addAt(scene, Gate::Counter, QPointF(0, 96 * i));
    // The counter is in the middle, so the paste has to go on after refusing it: 16 elements and
    // the two gates make 18, with one message.
    setPayload(
        recordBytes({plain(Gate::And), plain(Gate::Counter, QPointF(240, 0)), plain(Gate::Or, QPointF(480, 0))}));
    scene.paste(QPointF(1200, 0));
    QCOMPARE(messages.texts.size(), 1);
    QCOMPARE(countOf(scene, LogicGate::Type), 18);
}
#endif

void tst_LogicScene::damagedPayloads_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("pasted");
    const QByteArray two = recordBytes({plain(Gate::And), plain(Gate::Or, QPointF(240, 0))});
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("whole") << two << 2;
    // The whole records before the cut are pasted and the broken one is dropped.
    QTest::newRow("cut in the third record") << two + recordBytes({plain(Gate::Not)}).left(30) << 2;
    QTest::newRow("cut in the first record") << two.left(10) << 0;
    QByteArray huge = recordBytes({plain(Gate::And)});
    {
        // The start of a record written by hand: a kind, a place and a count of 16777215 pins,
        // with none of them following. Only the record before it may be pasted, and the count must
        // not make the reader go on past the end.
        QDataStream out(&huge, QIODevice::WriteOnly | QIODevice::Append);
        out << qint32(Gate::Or) << QPointF(0, 0) << quint32(0x00ffffff);
    }
    QTest::newRow("huge pin count") << huge << 1;
    // An unknown kind is whole as a record, so reading goes on behind it and both known ones are
    // pasted.
    QTest::newRow("unknown kind") << recordBytes({plain(Gate::And), plain(Gate::GateType(99)), plain(Gate::Or)}) << 2;
    // Bytes that hold no usable record paste nothing.
    QTest::newRow("garbage") << QByteArray(64, '\xff') << 0;
}

void tst_LogicScene::damagedPayloads()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, pasted);
    LogicScene scene;
    setPayload(payload);
    scene.paste(QPointF(0, 0));
    QCOMPARE(countOf(scene, LogicGate::Type), pasted);
}

// A payload holding a setting that its element's dialog would refuse pastes nothing, saying which.
void tst_LogicScene::pasteRefusedSettings_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("message");
    // A good AND gate comes first in each payload, so that the test shows that it is held back
    // too, not only the record that is refused.
    const auto payload = [](const LogicGateData &record) { return recordBytes({plain(Gate::And), record}); };
    LogicGateData delay = plain(Gate::Delay, QPointF(24, 0));
    // Above 2147483647 but within the unsigned field, so it arrives unchanged and is not cut on
    // the way.
    delay.setDelayTimeLow(3000000000u);
    QTest::newRow("delay") << payload(delay)
                           << "The delay gate at (24, 0) in the clipboard has a low delay time of 3000000000 ms; a "
                              "delay time is at most 2147483647 ms. Nothing was pasted.";
    LogicGateData counter = plain(Gate::Counter);
    // quint32(-2) wraps to 4294967294.
    counter.setCounterTrigger(quint32(-2));
    QTest::newRow("counter") << payload(counter)
                             << "The counter gate at (0, 0) in the clipboard has the trigger 4294967294; a trigger is "
                                "at most 2147483647. Nothing was pasted.";
    LogicGateData comparer = plain(Gate::AnalogComparer);
    comparer.setAnalogComparerValue(-std::numeric_limits<float>::infinity());
    // Here and in the next row only the start of the message is given; pasteRefusedSettings()
    // checks the closing sentence for every row.
    QTest::newRow("comparator") << payload(comparer) << "The analog comparator at (0, 0) in the clipboard compares with -inf";
    QTest::newRow("note") << payload(diagram::note(QString(GateLimits::maxNoteLength + 1, QLatin1Char('n')), QPointF(0, 0)))
                          << "The note at (0, 0) in the clipboard holds 20001 characters";
}

void tst_LogicScene::pasteRefusedSettings()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, message);
    ReportedMessages messages;
    LogicScene scene;
    setPayload(payload);
    scene.paste(QPointF(0, 0));
    QCOMPARE(countOf(scene, LogicGate::Type), 0);
    // One message for the whole paste, not one for each record.
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.first().startsWith(message), qPrintable(messages.texts.first()));
    QVERIFY(messages.texts.first().endsWith(QLatin1String("Nothing was pasted.")));
    // A good payload still pastes afterwards, so the refusal leaves nothing behind that would
    // block the next one.
    setPayload(recordBytes({plain(Gate::And)}));
    scene.paste(QPointF(0, 0));
    QCOMPARE(countOf(scene, LogicGate::Type), 1);
}

// The views scroll a loaded diagram to the first and the last of items(): the scene finds them
// without listing every item, and they are the same, through loads, pastes, additions and deletions.
// The scene's list of elements follows them in and out: deleted, moved to another scene, put back.
void tst_LogicScene::elementsComeAndGo()
{
    LogicScene scene;
    scene.loadGateData({plain(Gate::And), plain(Gate::Or, QPointF(240, 0)), plain(Gate::Xor, QPointF(480, 0))});
    QCOMPARE(scene.elementCount(), 3);
    const QVector<LogicGate *> gates = scene.elementsInOrder();
    // Deleted directly; the scene's list must drop the element, or it would keep a pointer to
    // deleted memory.
    delete gates.at(0);
    QCOMPARE(scene.elementCount(), 2);
    LogicScene other;
    // Taken out before it goes to the other scene: at each moment it stands in at most one list.
    scene.removeItem(gates.at(1));
    other.addItem(gates.at(1));
    QCOMPARE(scene.elementCount(), 1);
    QCOMPARE(other.elementCount(), 1);
    QCOMPARE(scene.elementsInOrder(), QVector<LogicGate *>({gates.at(2)}));
    QCOMPARE(other.elementsInOrder(), QVector<LogicGate *>({gates.at(1)}));
    other.removeItem(gates.at(1));
    scene.addItem(gates.at(1));
    // The returned element takes its place by x, 240 before 480, not by the time it came back.
    QCOMPARE(scene.elementsInOrder(), QVector<LogicGate *>({gates.at(1), gates.at(2)}));
    QCOMPARE(other.elementCount(), 0);
    // In the stacking it is on top, having come last. The topmost item itself may be one of its
    // pins, hence topLevelItem().
    QCOMPARE(scene.topmostItem()->topLevelItem(), gates.at(1));
}

void tst_LogicScene::stackingEnds()
{
    LogicScene scene;
    QVERIFY(!scene.topmostItem());
    QVERIFY(!scene.bottommostItem());
    // items() lists from the top down, so its first and last are the reference. For an empty scene
    // both ends must be null.
    const auto same = [&scene] {
        const QList<QGraphicsItem *> items = scene.items();
        return items.isEmpty() ? !scene.topmostItem() && !scene.bottommostItem()
                               : scene.topmostItem() == items.first() && scene.bottommostItem() == items.last();
    };
    QVector<LogicGateData> records = chainRows(3);
    // The note and the gate come after the chains. Wire 99 has no other end, so the load makes no
    // wire for it.
    records << diagram::note(QStringLiteral("last"), QPointF(0, 960)) << diagram::gate(Gate::Not, {99}, 0, QPointF(720, 960));
    scene.loadGateData(records);
    QVERIFY(same());
    // In a loaded diagram the wires lie below the elements.
    QCOMPARE(scene.bottommostItem()->type(), int(SignalLine::Type));
    QVector<LogicGateData> gatesOnly {plain(Gate::And), plain(Gate::Or, QPointF(240, 0))};
    scene.loadGateData(gatesOnly);
    QVERIFY(same());
    // Without wires: the first element at the bottom, a pin of the last on top.
    QCOMPARE(scene.bottommostItem(), static_cast<QGraphicsItem *>(scene.elementsInOrder().first()));
    QCOMPARE(scene.topmostItem()->parentItem(), static_cast<QGraphicsItem *>(scene.elementsInOrder().last()));
    scene.loadGateData(records);
    LogicGate *added = addAt(scene, Gate::Or, QPointF(2400, 0));
    QVERIFY(same());
    for (QGraphicsItem *item : scene.items())
        item->setSelected(item->type() == LogicGate::Type && item != added);
    scene.copySelection();
    scene.paste(QPointF(0, 2400));
    QVERIFY(same());
    // Removes an item that was on top before the paste and is now in the middle of the stack.
    delete added;
    QVERIFY(same());
    QVector<LogicGateData> none;
    // Loading nothing empties the scene, and both ends must be null again.
    scene.loadGateData(none);
    QVERIFY(same());
}

// Records handed over are taken, made half by half, and the diagram is the same as from records lent.
void tst_LogicScene::takenRecords()
{
    LogicScene lent;
    LogicScene taken;
    QVector<LogicGateData> records = chainRows(600);
    // 600 rows of 8 are 4800 records. The check keeps the diagram above 4096 if chainRows() should
    // change.
    QVERIFY(records.size() > 4096);
    lent.loadGateData(records);
    QCOMPARE(records.size(), 600 * 8);
    QVector<LogicGateData> handed = records;
    // The copy shares its data with records until it is detached; only as the sole holder can it
    // have its records taken.
    handed.detach();
    taken.loadGateData(std::move(handed));
    // The records were moved out, so the caller is left with an empty list.
    QVERIFY(handed.isEmpty());
    // Compared field by field with the diagram from lent records, which serves as the reference.
    QCOMPARE(taken.elementCount(), lent.elementCount());
    const QVector<LogicGateData> fromLent = lent.gateDataList();
    const QVector<LogicGateData> fromTaken = taken.gateDataList();
    QCOMPARE(fromTaken.size(), fromLent.size());
    for (int i = 0; i < fromLent.size(); ++i) {
        QCOMPARE(fromTaken.at(i).type(), fromLent.at(i).type());
        QCOMPARE(fromTaken.at(i).pos(), fromLent.at(i).pos());
        QCOMPARE(fromTaken.at(i).inputPinData().size(), fromLent.at(i).inputPinData().size());
    }
    // Shared records are not taken from their other holder.
    QVector<LogicGateData> shared = records;
    // This time records still holds the same data, so moving out of it would empty the caller's
    // own list. The pins of the first record show that its contents were left whole too.
    taken.loadGateData(std::move(shared));
    QCOMPARE(records.size(), 600 * 8);
    QCOMPARE(records.first().outputPinData().size(), 1);
}

void tst_LogicScene::background()
{
    LogicScene scene;
    // A transparent brush lets the background of the view show through between the lines.
    QCOMPARE(scene.backgroundBrush().color(), QColor(Qt::transparent));
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    // On black, any line drawn shows as a red part above 0.
    image.fill(Qt::black);
    QPainter painter(&image);
    // Source and target are the same size, so pixel (x, y) is scene point (x, y).
    scene.render(&painter, QRectF(0, 0, 120, 120), QRectF(0, 0, 120, 120));
    painter.end();
    // Lines on multiples of 12 only; 48 carries the coarse line over the fine one.
    QVERIFY(image.pixelColor(24, 5).red() > 0);
    QVERIFY(image.pixelColor(30, 5).red() == 0);
    QVERIFY(image.pixelColor(48, 5).red() > image.pixelColor(24, 5).red());
}

// Every kind, wired, and a note, with the palette open (KX_SCREENSHOTS): for a look by eye.
void tst_LogicScene::picture()
{
    // Names and texts are parallel lists: the text at an index belongs to the name at the same
    // index.
    SignalRegistry::setInputNames({QStringLiteral("DIGI_DI1"), QStringLiteral("DIGI_DI2")});
    SignalRegistry::setInputTexts({QStringLiteral("D1"), QStringLiteral("D2")});
    SignalRegistry::setOutputNames({QStringLiteral("LOGIC_OUT1"), QStringLiteral("LOGIC_OUT2")});
    SignalRegistry::setOutputTexts({QStringLiteral("LOGIC OUTPUT 1"), QStringLiteral("LOGIC OUTPUT 2")});
    SignalRegistry::setAnalogNames({QStringLiteral("AN1")});
    SignalRegistry::setAnalogTexts({QStringLiteral("ANALOG 1")});
    LogicScene scene;
    scene.setSceneRect(0, 0, 8000, 8000);
    QGraphicsView view(&scene);
    view.setBackgroundBrush(QColor(84, 84, 84));
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(1100, 760);
    view.show();
    view.centerOn(540, 370);
    // As addAt(), but with the signal name in the record, which inputs and outputs need to show a
    // signal.
    auto named = [&](Gate::GateType type, const QString &name, QPointF pos) {
        LogicGateData record = plain(type, pos);
        record.setSignalName(name);
        LogicGate *gate = scene.createGate(type);
        gate->setGateData(record);
        return gate;
    };
    LogicGate *in1 = named(Gate::Input, QStringLiteral("DIGI_DI1"), QPointF(24, 36));
    LogicGate *in2 = named(Gate::Input, QStringLiteral("DIGI_DI2"), QPointF(24, 96));
    LogicGate *andGate = addAt(scene, Gate::And, QPointF(192, 36));
    LogicGate *delay = addAt(scene, Gate::Delay, QPointF(360, 36));
    LogicGate *out1 = named(Gate::Output, QStringLiteral("LOGIC_OUT1"), QPointF(576, 60));
    wirePins(in1->outputPin, andGate->inputPins.at(0));
    wirePins(in2->outputPin, andGate->inputPins.at(1));
    wirePins(andGate->outputPin, delay->inputPins.at(0));
    wirePins(delay->outputPin, out1->inputPins.at(0));
    const Gate::GateType chain[] = {Gate::Or, Gate::Xor, Gate::Nor, Gate::Not, Gate::Connect, Gate::Latch};
    // The chain starts at the AND gate, whose output thus feeds both the delay and the first
    // element here.
    LogicGate *previous = andGate;
    for (int i = 0; i < 6; ++i) {
        LogicGate *gate = addAt(scene, chain[i], QPointF(24 + 168 * i, 216));
        wirePins(previous->outputPin, gate->inputPins.at(0));
        previous = gate;
    }
    const Gate::GateType second[] = {Gate::RsLatch, Gate::SrLatch, Gate::DFlipFlop, Gate::Edge, Gate::Counter};
    // Continues from the last element of the row above. These kinds have two inputs; the second
    // one is fed by the same input element throughout.
    for (int i = 0; i < 5; ++i) {
        LogicGate *gate = addAt(scene, second[i], QPointF(24 + 168 * i, 360));
        wirePins(previous->outputPin, gate->inputPins.at(0));
        wirePins(in2->outputPin, gate->inputPins.at(1));
        previous = gate;
    }
    named(Gate::Output, QStringLiteral("LOGIC_OUT2"), QPointF(900, 384))->setSelected(false);
    LogicGate *analog = named(Gate::AnalogInput, QStringLiteral("AN1"), QPointF(24, 540));
    LogicGate *comparer = addAt(scene, Gate::AnalogComparer, QPointF(216, 516));
    comparer->setAnalogComparer(3, 12.5f);
    wirePins(analog->outputPin, comparer->inputPins.at(0));
    auto *note = static_cast<NoteGate *>(addAt(scene, Gate::Note, QPointF(480, 504)));
    note->textItem()->setPlainText(QStringLiteral("Every kind of element, wired. A note wraps at its width."));
    andGate->setSelected(true);
    // Lets the view lay out and paint before it is captured.
    QCoreApplication::processEvents();
    saveScreenshot(&view, QStringLiteral("scene"));
    // A point without an element, so the palette opens.
    doubleClickScene(&scene, QPointF(700, 650));
    QVERIFY(scene.gatePalette()->isVisible());
    saveScreenshot(scene.gatePalette(), QStringLiteral("scene_palette"));
    // The symbols are white drawings for the program's dark theme.
    scene.gatePalette()->setStyleSheet(QStringLiteral("QListView { background: #3a3a3a; color: white; }"));
    saveScreenshot(scene.gatePalette(), QStringLiteral("scene_palette_dark"));
    // Five in the first row, six and five in the two chains, the second output, the analog input,
    // the comparator and the note: 20.
    QCOMPARE(countOf(scene, LogicGate::Type), 20);
}

#if defined(GATECANVAS_TABBED)
// The tabbed editor numbers no delay or counter and limits neither: from the palette, a load and a paste.
void tst_LogicScene::noLimitsNoNumbers()
{
    ReportedMessages messages;
    LogicScene scene;
    // Seventeen of each is one more than the other editor takes.
    for (int i = 0; i < 17; ++i) {
        QVERIFY(scene.createGate(Gate::Counter));
        QVERIFY(scene.createGate(Gate::Delay));
    }
    QVector<LogicGateData> records;
    for (int i = 0; i < 17; ++i) {
        LogicGateData record = plain(Gate::Delay, QPointF(0, 96 * i));
        // Numbers as a file of the numbering editor may hold them; the load has to drop them.
        record.setSpecialId(i + 1);
        records.append(record);
        records.append(plain(Gate::Counter, QPointF(240, 96 * i)));
    }
    // Replaces the 34 elements made above with 34 loaded ones, and the paste doubles them to 68.
    scene.loadGateData(records);
    scene.selectEverything();
    scene.copySelection();
    scene.paste(QPointF(0, 4000));
    QCOMPARE(countOf(scene, LogicGate::Type), 68);
    for (const LogicGateData &record : scene.gateDataList())
        QCOMPARE(record.specialId(), 0);
    QVERIFY(messages.texts.isEmpty());
}
#endif

QTEST_MAIN(tst_LogicScene)
#include "tst_logicscene.moc"
