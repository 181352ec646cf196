// The one-page editor widget: host interface, import round trip, middle-button panning, PDF.
#include "diagram.h"
#include "fulldisk.h"
#include "scenehelpers.h"
#include "screenshot.h"
#include "testgate.h"

#include "items/notegate.h"
#include "scene/logicscene.h"
#include "view/logicview41x.h"
#include "view/canvasview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace GC_NAMESPACE;
using namespace diagram;

namespace {

// Adds the bool of each comparison as 0 or 1 over the elements of the scene, so wires and other
// scene items do not count.
int countKind(LogicView41x &view, Gate::GateType type)
{
    int count = 0;
    for (LogicGate *gate : view.logicScene()->elementsInOrder())
        count += gate->gateType() == type;
    return count;
}

// A diagram with every kind that the script carries, a gate written as three lines, analog
// inputs into both comparator forms, and notes with quotes, "@", line breaks and non-Latin-1 text.
QVector<LogicGateData> richDiagram()
{
    // The wire numbers tie the records together: a wire that one record gives out and others take
    // in is a connection. Inputs drive wires 1 and 2, the OR joins them into wire 3, and wire 3
    // then feeds both outputs and every gate of the two loops below.
    QVector<LogicGateData> records {input("DIGI_DI1", 1, QPointF(0, 0)), input("DIGI_DI2", 2, QPointF(0, 48))};
    LogicGateData orGate = gate(Gate::Or, {1, 2}, 3, QPointF(240, 0));
    records << orGate << output("LOGIC_OUT1", 3, QPointF(480, 0)) << output("LOGIC_OUT2", 3, QPointF(480, 48));
    const Gate::GateType two[]
        = {Gate::And, Gate::Xor, Gate::Nor, Gate::RsLatch, Gate::SrLatch, Gate::Edge, Gate::Counter, Gate::DFlipFlop};
    // Numbers start at 10 to keep clear of wires 1 to 3. The two-input loop uses 10 to 17 and the
    // one-input loop 18 to 21, so the analog part can take 40 to 44 without joining anything by
    // accident.
    int wire = 10;
    qreal y = 144;
    for (Gate::GateType type : two) {
        LogicGateData record = gate(type, {3, 2}, wire, QPointF(480, y));
        if (type == Gate::Counter)
            record.setCounterTrigger(7);
        // The output is named after its wire, which keeps names unique: the counter, seventh in
        // the list, gets wire 16 and drives DO16.
        records << record << output(QStringLiteral("DO%1").arg(wire), wire, QPointF(720, y));
        ++wire;
        y += 96;
    }
    // These kinds take wire 3 alone. Wire and y run on from the first loop, so this column begins
    // at wire 18 and y = 144 + 8 * 96 = 912.
    const Gate::GateType one[] = {Gate::Not, Gate::Connect, Gate::Latch, Gate::Delay};
    for (Gate::GateType type : one) {
        records << gate(type, {3}, wire, QPointF(720, y))
                << output(QStringLiteral("DO%1").arg(wire), wire, QPointF(960, y));
        ++wire;
        y += 96;
    }
    // One analog wire is compared with a fixed value here, while the record below compares two
    // analog wires with each other. The script writes the two forms differently, so both are
    // needed to cover it.
    LogicGateData single = gate(Gate::AnalogComparer, {40}, 41, QPointF(240, y));
    single.setAnalogComparerOperator(4);
    // 0.1 has no exact float form. The round trip expects the script to say 0.1, not the longer
    // digits that appear when the float is widened to double.
    single.setAnalogComparerValue(0.1f);
    LogicGateData dual = gate(Gate::AnalogComparer, {42, 43}, 44, QPointF(240, y + 144));
    dual.setAnalogComparerOperator(1);
    // AN1 stands twice, on wires 40 and 42, because each comparator has its own input element.
    // With AN2 that makes the three analog inputs counted after the round trip.
    records << signal(Gate::AnalogInput, "AN1", 40, QPointF(0, y)) << single << output("DO41", 41, QPointF(480, y))
            << signal(Gate::AnalogInput, "AN1", 42, QPointF(0, y + 144))
            << signal(Gate::AnalogInput, "AN2", 43, QPointF(0, y + 192)) << dual
            << output("DO44", 44, QPointF(480, y + 144));
    // The details text writes positions as x@y, one to a line, so a note holding "@", a line
    // break, quotes and a backslash shows whether notes are kept apart from that syntax. The
    // escaped bytes are UTF-8 for one two-byte and one three-byte character.
    records << note(QString::fromUtf8("Say \"hi\" @ 5\nline \xc3\xa9\xe4\xb8\xad \\ end"), QPointF(1200, 0))
            << note(QStringLiteral("plain"), QPointF(1200, 240));
    return records;
}

QMap<QString, int> relayParameters(LogicView41x &view)
{
    // The host writes the delay and counter parameters from the records and reads them back.
    QMap<QString, int> values;
    // The local copy must outlive the loop: a range-for over a chain that starts at the temporary
    // result would iterate over data already destroyed.
    const Logic logic = view.logicData();
    for (const LogicGateData &record : logic.dataVector().first().gateDataVector()) {
        // The key carries the number of the element itself, so values fit another editor only if
        // its delays and counters get the same numbers.
        const int n = record.specialId();
        if (record.type() == Gate::Delay) {
            values.insert(QStringLiteral("LOGIC_DLYLO_%1").arg(n), int(record.delayTimeLow()));
            values.insert(QStringLiteral("LOGIC_DLYHI_%1").arg(n), int(record.delayTimeHigh()));
        } else if (record.type() == Gate::Counter) {
            values.insert(QStringLiteral("LOGIC_CNTRTRIGG_%1").arg(n), int(record.counterTrigger()));
        }
    }
    return values;
}

} // namespace

class tst_LogicView41x : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function. Element numbers and signal values are shared
    // by the whole library, so without the reset one test would see what the one before it left
    // behind.
    void init() { resetLibraryState(); }

    void toolBar();
    void usedSignalsOfEmptyDiagram();
    void logicDataOfEmptyDiagram();
    void loadTwoPages();
    void signalLists();
    void roundTrip();
    void roundTripKeepsPlaces();
    void importShift();
    void secondImportCancelsShift();
    void refusedImportKeepsDiagram();
    void middleButtonPans();
    void emptyCanvasHint();
    void pdf();
    void pdfUnwritable();
    void pdfOnFullDiskKeepsOldFile();
};

void tst_LogicView41x::toolBar()
{
    LogicView41x view;
    QToolBar *bar = view.findChild<QToolBar *>();
    QVERIFY(bar);
    QStringList texts;
    for (QAction *action : bar->actions())
        texts << action->text() + QLatin1Char('|') + action->toolTip();
    // Texts and tool tips are compared in order, which also fixes the positions 0 and 6 used for
    // triggering below. A separator would show up as an entry "|".
    QCOMPARE(texts,
        QStringList({"Save|Save logic to kxs", "Reload|Reload logic from kxs", "Clear|Clear logic",
            "Export|Save logic to a file", "Export PDF|Save current view to PDF", "Load|Load logic from a file",
            "Export Script|Export logic script"}));
    QSignalSpy save(&view, &LogicView41x::saveRequested);
    QSignalSpy script(&view, &LogicView41x::exportScriptRequested);
    bar->actions().at(0)->trigger();
    bar->actions().at(6)->trigger();
    QCOMPARE(save.count(), 1);
    QCOMPARE(script.count(), 1);
    QCOMPARE(view.logicScene()->sceneRect(), QRectF(0, 0, 8000, 8000));
}

void tst_LogicView41x::usedSignalsOfEmptyDiagram()
{
    LogicView41x view;
    QStringList expected;
    // An empty diagram still asks for all 16 * 3 = 48 parameters, grouped by number, so the host
    // can supply them before any delay or counter exists.
    for (int i = 1; i <= 16; ++i)
        expected << QStringLiteral("LOGIC_CNTRTRIGG_%1").arg(i) << QStringLiteral("LOGIC_DLYLO_%1").arg(i)
                 << QStringLiteral("LOGIC_DLYHI_%1").arg(i);
    QCOMPARE(view.usedSignals(), expected);
    load(view,
        {input("DI1", 1, QPointF(0, 0)), gate(Gate::Not, {1}, 2, QPointF(240, 0)), output("DO1", 2, QPointF(480, 0))});
    // The signals of the diagram come before the fixed parameters, the output ahead of the input.
    // Two signals and the 48 parameters give 50.
    QCOMPARE(view.usedSignals().mid(0, 2), QStringList({"DO1", "DI1"}));
    QCOMPARE(view.usedSignals().size(), 50);
}

void tst_LogicView41x::logicDataOfEmptyDiagram()
{
    LogicView41x view;
    const Logic logic = view.logicData();
    // An empty diagram is still one named page without gates, not a logic without pages. Callers
    // such as relayParameters can therefore take first() without a check.
    QCOMPARE(logic.dataVector().size(), 1);
    QCOMPARE(logic.dataVector().first().schemeName(), QStringLiteral("Default"));
    QVERIFY(logic.dataVector().first().gateDataVector().isEmpty());
}

void tst_LogicView41x::loadTwoPages()
{
    // The editor holds one page: a logic of two is refused, saying so, and the diagram shown
    // stays; showing the last page alone would lose the first when saved.
    LogicView41x view;
    LogicData shown;
    shown.setData({gate(Gate::Not, {}, 0, QPointF(0, 0))});
    Logic one;
    one.addLogicData(shown);
    QString error;
    QVERIFY(view.loadLogic(one, &error));
    QVERIFY(error.isEmpty());
    LogicData first;
    // The pages are told apart by content: two gates here, one Latch on the second page, one Not
    // in the diagram shown. A count of 1 would also fit the second page, so the kind is checked as
    // well.
    first.setData({gate(Gate::And, {}, 0, QPointF(0, 0)), gate(Gate::Or, {}, 0, QPointF(240, 0))});
    LogicData second;
    second.setData({gate(Gate::Latch, {}, 0, QPointF(0, 240))});
    Logic logic;
    logic.addLogicData(first);
    logic.addLogicData(second);
    QVERIFY(!view.loadLogic(logic, &error));
    QVERIFY2(error.contains(QLatin1String("has 2 pages, but this editor holds one page only")), qPrintable(error));
    QCOMPARE(view.logicScene()->elementsInOrder().size(), 1);
    QCOMPARE(view.logicScene()->elementsInOrder().first()->gateType(), Gate::Not);
    {
        // Without an error pointer the same text must go to the message handler. Nothing else may
        // be reported while the collector lives.
        ReportedMessages messages;
        view.loadLogic(logic);
        QCOMPARE(messages.texts, QStringList({error}));
    }
    QCOMPARE(view.logicScene()->elementsInOrder().size(), 1);
    // No page at all is accepted, unlike two, and empties the editor. The check uses items() so
    // that leftovers other than gates are found too.
    Logic empty;
    QVERIFY(view.loadLogic(empty, &error));
    QVERIFY(view.logicScene()->items().isEmpty());
}

void tst_LogicView41x::signalLists()
{
    LogicView41x view;
    load(view, {input("DI1", 0, QPointF(0, 0))});
    // The two lists run in parallel: the name at an index gets the text at the same index. The
    // gate already loaded takes the new text without a reload.
    view.setInputSignals({QStringLiteral("DI1")}, {QStringLiteral("Digital 1")});
    QCOMPARE(view.logicData().dataVector().first().gateDataVector().first().signalText(), QStringLiteral("Digital 1"));
    QMap<QString, int> values;
    values.insert(QStringLiteral("DI1"), 1);
    view.setSignalValues(values);
    QCOMPARE(SignalRegistry::value(QStringLiteral("DI1")), 1);
    // A new map replaces the old values rather than adding to them: DI1, missing from it, reads 0
    // again.
    view.setSignalValues({});
    QCOMPARE(SignalRegistry::value(QStringLiteral("DI1")), 0);
}

// Script and details read back give the same script and details: kinds, wiring, gate positions,
// notes and values survive.
void tst_LogicView41x::roundTrip()
{
    // The numbers of delays and counters are library-wide: the first editor goes before the second
    // one loads, as the host has one editor at a time.
    auto first = new LogicView41x;
    load(*first, richDiagram());
    bool ok = false;
    const QString script = first->logicScript(&ok);
    QVERIFY(ok);
    const QString details = first->logicDetails();
    // Has to be read before the editor is deleted, since the values come from its records.
    const QMap<QString, int> parameters = relayParameters(*first);
    delete first;
    // The single OR feeds two outputs, and the script spells out the whole expression once for
    // each of them.
    QVERIFY(script.contains(QStringLiteral("LOGIC_OUT1=OR(DIGI_DI1,DIGI_DI2)\nLOGIC_OUT2=OR(DIGI_DI1,DIGI_DI2)\n")));
    QVERIFY(script.contains(QStringLiteral("=ANCOMPS(AN1,0.1,4)")));

    LogicView41x second;
    // The values are keyed by element number. They reach the right elements because the first
    // editor is gone and its numbers are free to be given out again.
    second.setSignalValues(parameters);
    QString error;
    QVERIFY2(second.generateLogicFromFiles(script, details, &error), qPrintable(error));
    const QString again = second.logicScript(&ok);
    QVERIFY(ok);
    // Comparing line by line first makes a failure name the first line that differs. The
    // comparison of the whole text afterwards also catches a different number of lines.
    if (again != script) {
        const QStringList a = again.split(QLatin1Char('\n'));
        const QStringList b = script.split(QLatin1Char('\n'));
        for (int i = 0; i < qMin(a.size(), b.size()); ++i)
            QCOMPARE(a.at(i), b.at(i));
    }
    QCOMPARE(again, script);
    QCOMPARE(second.logicDetails(), details);
    // The script names OR twice, yet the import must join the equal expressions into one gate
    // again.
    QCOMPARE(countKind(second, Gate::Or), 1);
    QCOMPARE(countKind(second, Gate::AnalogComparer), 2);
    QCOMPARE(countKind(second, Gate::AnalogInput), 3);
    QCOMPARE(countKind(second, Gate::Note), 2);
    for (LogicGate *gate : second.logicScene()->elementsInOrder()) {
        if (gate->gateType() == Gate::Counter)
            QCOMPARE(gate->counterTrigger(), 7u);
    }
    saveScreenshot(second.canvas(), QStringLiteral("roundtrip"));
}

// Saved as script and details and opened again, every element stands where the user left it
// (an input that feeds several gates comes back once per gate, all at its place).
void tst_LogicView41x::roundTripKeepsPlaces()
{
    // Turns each element into a text of kind, signal name and position. Being a set, it merges the
    // repeated inputs that an import creates at one place, so it compares places and not the
    // number of elements.
    const auto places = [](LogicView41x &view) {
        QSet<QString> set;
        for (LogicGate *gate : view.logicScene()->elementsInOrder()) {
            const LogicGateData record = gate->gateData();
            set << QStringLiteral("%1 %2 %3,%4")
                       .arg(int(record.type()))
                       .arg(record.signalName())
                       .arg(record.pos().x())
                       .arg(record.pos().y());
        }
        return set;
    };
    auto first = new LogicView41x;
    QVector<LogicGateData> records = richDiagram();
    // Moved by the user away from where an import would put them.
    records[0].setPos(QPointF(36, 600));
    // Index 3 is LOGIC_OUT1, after the two inputs and the OR.
    records[3].setPos(QPointF(1500, 960));
    load(*first, records);
    const QSet<QString> before = places(*first);
    bool ok = false;
    const QString script = first->logicScript(&ok);
    QVERIFY(ok);
    const QString details = first->logicDetails();
    delete first;

    LogicView41x second;
    second.setImportShiftDelay(0);
    QString error;
    QVERIFY2(second.generateLogicFromFiles(script, details, &error), qPrintable(error));
    // The shift runs from the event loop after the import has returned. Comparing before it is
    // done could miss a late move.
    QTRY_VERIFY(!second.isImportShiftPending());
    QCOMPARE(places(second), before);
}

void tst_LogicView41x::importShift()
{
    LogicView41x view;
    view.setImportShiftDelay(0);
    QString error;
    // The first details line places the AND at x 96, y 48; the notes section that follows is
    // empty.
    QVERIFY(view.generateLogicFromFiles(QStringLiteral("X=AND(A,B)\n"), QStringLiteral("96@48\n#Notes\n"), &error));
    QVERIFY(view.isImportShiftPending());
    const QVector<LogicGate *> before = view.logicScene()->elementsInOrder();
    // Nothing has run the event loop yet, so the unshifted place can still be seen: input A stands
    // 204 left of the gate, 96 - 204 = -108, which is off the scene.
    QCOMPARE(before.first()->pos(), QPointF(-108, 48));
    // Lets the event loop run until the shift is done. The inputs go from -108 + 104 = -4 to 0 and
    // the gate from 96 + 104 = 200 to 204, each snapped to the grid.
    QTRY_VERIFY(!view.isImportShiftPending());
    QStringList places;
    for (LogicGate *gate : view.logicScene()->elementsInOrder())
        places << QStringLiteral("%1,%2").arg(gate->pos().x()).arg(gate->pos().y());
    // Moved by the overhang of 104 and snapped again: input elements right of the origin.
    QCOMPARE(places, QStringList({"0,48", "0,96", "204,48", "408,48"}));
}

void tst_LogicView41x::secondImportCancelsShift()
{
    LogicView41x view;
    view.setImportShiftDelay(0);
    QString error;
    QVERIFY(view.generateLogicFromFiles(QStringLiteral("X=NOT(A)\n"), QStringLiteral("96@48\n"), &error));
    // Comes before any event is handled, while the shift of the first import is still waiting.
    // With the gate at 300 the input has room on the scene, so this diagram needs no shift.
    QVERIFY(view.generateLogicFromFiles(QStringLiteral("X=NOT(A)\n"), QStringLiteral("300@48\n"), &error));
    QTRY_VERIFY(!view.isImportShiftPending());
    // The flag may be false at once, so one more pass gives a timer left from the first import its
    // chance to fire. It would push the gate right of 300.
    QCoreApplication::processEvents();
    // The second diagram has no overhang: nothing moved it.
    for (LogicGate *gate : view.logicScene()->elementsInOrder()) {
        if (gate->gateType() == Gate::Not)
            QCOMPARE(gate->pos(), QPointF(300, 48));
    }
}

void tst_LogicView41x::refusedImportKeepsDiagram()
{
    ReportedMessages messages;
    LogicView41x view;
    load(view, {gate(Gate::Latch, {}, 0, QPointF(0, 0))});
    QString error;
    // The first line is valid and only the second fails, so this also shows that no part of a
    // script is taken over before all of it has been read.
    QVERIFY(!view.generateLogicFromFiles(QStringLiteral("X=NOT(A)\nX=NOPE(A)\n"), QString(), &error));
    QCOMPARE(error, QStringLiteral("Logic script line 2: unknown keyword \"NOPE\""));
    QCOMPARE(countKind(view, Gate::Latch), 1);
    QCOMPARE(view.logicScene()->elementsInOrder().size(), 1);
    view.generateLogicFromFiles(QStringLiteral("bad\n"), QString());
    // Exactly one message: the first refusal went to its error pointer only, and the second,
    // called without one, went to the handler.
    QCOMPARE(messages.texts, QStringList {QStringLiteral("Logic script line 1: no \"=\" in \"bad\"")});
    QCOMPARE(countKind(view, Gate::Latch), 1);
}

void tst_LogicView41x::middleButtonPans()
{
    LogicView41x view;
    view.resize(600, 400);
    view.show();
    QGraphicsView *canvas = view.canvas();
    QScrollBar *horizontal = canvas->horizontalScrollBar();
    QScrollBar *vertical = canvas->verticalScrollBar();
    const int startX = horizontal->value();
    const int startY = vertical->value();
    QWidget *viewport = canvas->viewport();
    const QPoint from(200, 200);
    // Events are sent straight to the viewport, where a graphics view receives its mouse input,
    // and sendEvent returns only after they are handled, so the scroll bars can be read at once.
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::MiddleButton, Qt::MiddleButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    const QPoint to(230, 200);
    // A move has no button of its own; the middle button appears only among those held down.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    // The canvas follows the pointer: 30 pixels to the right lower the scroll value by 30. This
    // needs a start value at least 30 above the minimum, or the bar would stop early.
    QCOMPARE(horizontal->value(), startX - 30);
    QCOMPARE(vertical->value(), startY);
    QMouseEvent release(
        QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &release);
}

// The hint stands in the visible canvas while the diagram has no element, wherever the element is.
void tst_LogicView41x::emptyCanvasHint()
{
    LogicView41x view;
    view.resize(700, 500);
    view.show();
    // The pictures are compared pixel by pixel, so the window must be up before the first one is
    // taken.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *canvas = static_cast<CanvasView *>(view.canvas());
    // Handles pending events first, so that updates still queued are in the picture.
    const auto shot = [canvas] {
        QCoreApplication::processEvents();
        return canvas->viewport()->grab().toImage();
    };
    QVERIFY(canvas->showsHint());
    const QImage empty = shot();
    // Placed at the scene's origin, outside the visible middle of the canvas: only the hint can
    // change what the canvas shows.
    LogicGate *far = view.logicScene()->createGate(Gate::And);
    QVERIFY(far);
    // Guards the comparison below: if the gate were in view, the picture would change even with
    // the hint still drawn.
    QVERIFY(!canvas->mapToScene(canvas->viewport()->rect()).boundingRect().intersects(far->sceneBoundingRect()));
    QVERIFY(!canvas->showsHint());
    QVERIFY(shot() != empty);
    // Deleting a graphics item also takes it out of its scene. The hint has to notice this without
    // a call to the view.
    delete far;
    QVERIFY(canvas->showsHint());
    QCOMPARE(shot(), empty);
    // A loaded diagram ends it too, and clearing it brings the hint back.
    load(view, {note(QStringLiteral("note"), QPointF(240, 240))});
    // A note is enough to end the hint, though it is no logic gate with wires.
    QVERIFY(!canvas->showsHint());
    view.clearLogic();
    QVERIFY(canvas->showsHint());
    saveScreenshot(empty, QStringLiteral("emptycanvashint"));
}

void tst_LogicView41x::pdf()
{
    QTemporaryDir dir;
    LogicView41x view;
    view.resize(800, 500);
    view.show();
    load(view, richDiagram());
    const QString file = dir.filePath(QStringLiteral("view.pdf"));
    QString error;
    QVERIFY2(view.exportViewPdf(file, &error), qPrintable(error));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The header is exactly 8 bytes long, so this read covers all of it, version included.
    QVERIFY(pdf.read(8).startsWith("%PDF-1.6"));
    QVERIFY(pdf.size() > 1000);
    // Any other visible file here would be a leftover of the writing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("view.pdf")});
}

void tst_LogicView41x::pdfUnwritable()
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    // Read and execute without write: the folder can be listed, but no file can be created in it.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    LogicView41x view;
    QString error;
    // Root passes over permission bits, so the locked folder would not stop the export. In that
    // case the target lies in a folder that does not exist, which fails for every user.
    const bool root = QFileInfo(locked).isWritable();
    const QString target
        = root ? dir.filePath(QStringLiteral("missing/folder/view.pdf")) : locked + QStringLiteral("/view.pdf");
    QVERIFY(!view.exportViewPdf(target, &error));
    QVERIFY(error.contains(target));
    QVERIFY(!QFile::exists(target));
    // Hidden files are listed too, so a temporary file under a dotted name would be found.
    QVERIFY(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Write permission is given back before the temporary directory is removed at the end of the
    // function.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_LogicView41x::pdfOnFullDiskKeepsOldFile()
{
    FullDisk disk;
    if (!disk.isValid())
        QSKIP("No right to mount a small file system here");
    const QString file = disk.filePath(QStringLiteral("view.pdf"));
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old pdf") == 7);
    // Closing writes out the buffered 7 bytes while there is still room; after the fill they could
    // no longer be stored.
    old.close();
    QVERIFY(disk.fill());
    LogicView41x view;
    QString error;
    QVERIFY(!view.exportViewPdf(file, &error));
    QVERIFY2(error.contains(QLatin1String("No space left on device")), qPrintable(error));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The failed export must leave the earlier file as it was, neither emptied nor partly
    // overwritten.
    QCOMPARE(old.readAll(), QByteArray("old pdf"));
    // The old PDF and one more file are expected on the full disk. A remainder of the failed
    // export, hidden or not, would make three.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Supplies main with the application object that widgets need and runs the private slots in the
// order declared. The moc include has to follow because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(tst_LogicView41x)
#include "tst_logicview41x.moc"
