// The eighteen element kinds: construction, symbols, painting; the note.
#include "allkinds.h"
#include "scenehelpers.h"
#include "paintrecorder.h"
#include "screenshot.h"
#include "testgate.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsTextItem>
#include <QImage>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

using namespace GC_NAMESPACE;

namespace {

// Builds elements with makeKind() and checks their pins and sizes, then what they draw. For
// symbols, record() paints an element into a PaintRecorder, which keeps texts, fonts, colours and
// lines as data, so the tests compare values and not pixels. The note is tested through its
// records and its text document instead, because its text can be edited and decides its height.
// This list is filled by collectWarnings() while paintsEveryKind() has it installed.
QStringList warnings;

// Qt takes a plain function as message handler, with no place for a pointer of the caller's, so
// the list has to be at file scope. Debug and info messages are passed over.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings.append(message);
}

// The caller owns the recorder returned; the tests put it in a QScopedPointer. The painter ends
// when the function returns, before the caller reads the recorder. paint() is called directly, so
// child items such as pins add nothing to the recording.
PaintRecorder *record(LogicGate *gate)
{
    auto *recorder = new PaintRecorder;
    QPainter painter(recorder);
    QStyleOptionGraphicsItem option;
    gate->paint(&painter, &option, nullptr);
    return recorder;
}

// Joins the texts in the order drawn, so a check need not know how many calls a symbol is drawn
// with.
QString allText(const PaintRecorder &recorder)
{
    return recorder.texts().join(QString());
}

using Points = QVector<QPointF>;

} // namespace

class tst_GateKinds : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row, so library-wide state
    // changed by one does not reach the next.
    void init() { resetLibraryState(); }

    void construction_data();
    void construction();
    void symbols_data();
    void symbols();
    void negationStroke_data();
    void negationStroke();
    void sideLabels_data();
    void sideLabels();
    void selectedColour();
    void delayAndCounterSymbols();
    void comparerSymbol();
    void paintsEveryKind();
    void noteRecord();
    void noteWraps();
    void noteLongWordWrapsAnywhere();
    void noteLengthLimit();
};

// One row for each kind but the note, which has no pins and no fixed height and is checked in
// noteRecord(). Positions are in the element's own coordinates.
void tst_GateKinds::construction_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<Points>("inputs");
    QTest::addColumn<QPointF>("output");
    QTest::addColumn<int>("minInputs");
    QTest::addColumn<int>("maxInputs");

#if defined(GATECANVAS_TABBED)
    // The tabbed build lets AND, OR, XOR and NOR grow to ten inputs; otherwise they stay at two.
    const int growable = 10;
#else
    const int growable = 2;
#endif
    const Points two {{12, 18}, {12, 42}};
    const Points one {{12, 30}};
    // The output pin stands 24 in from the right edge: 108 - 24 = 84, and for the wider delay and
    // comparer 144 - 24 = 120. Its y of 30 is midway between the two inputs at 18 and 42.
    const QPointF out(84, 30);
    // Stands for "no output pin"; construction() turns it into a check for a null pointer.
    const QPointF none(-1, -1);
    QTest::newRow("input") << int(Gate::Input) << QSizeF(108, 24) << Points {} << QPointF(84, 6) << 0 << 0;
    QTest::newRow("output") << int(Gate::Output) << QSizeF(108, 24) << Points {{12, 6}} << none << 1 << 1;
    QTest::newRow("and") << int(Gate::And) << QSizeF(108, 72) << two << out << 2 << growable;
    QTest::newRow("or") << int(Gate::Or) << QSizeF(108, 72) << two << out << 2 << growable;
    QTest::newRow("xor") << int(Gate::Xor) << QSizeF(108, 72) << two << out << 2 << growable;
    QTest::newRow("nor") << int(Gate::Nor) << QSizeF(108, 72) << two << out << 2 << growable;
    QTest::newRow("not") << int(Gate::Not) << QSizeF(108, 72) << one << out << 1 << 1;
    QTest::newRow("connect") << int(Gate::Connect) << QSizeF(108, 72) << one << out << 1 << 1;
    QTest::newRow("latch") << int(Gate::Latch) << QSizeF(108, 72) << one << out << 1 << 1;
    QTest::newRow("rs latch") << int(Gate::RsLatch) << QSizeF(108, 72) << two << out << 2 << 2;
    QTest::newRow("sr latch") << int(Gate::SrLatch) << QSizeF(108, 72) << two << out << 2 << 2;
    QTest::newRow("d flip-flop") << int(Gate::DFlipFlop) << QSizeF(108, 72) << two << out << 2 << 2;
    QTest::newRow("counter") << int(Gate::Counter) << QSizeF(108, 72) << two << out << 2 << 2;
    QTest::newRow("delay") << int(Gate::Delay) << QSizeF(144, 72) << one << QPointF(120, 30) << 1 << 1;
    QTest::newRow("edge") << int(Gate::Edge) << QSizeF(108, 72) << two << out << 2 << 2;
    // The one kind here that starts with one input and may take a second; comparerSymbol() shows
    // what that changes in its drawing.
    QTest::newRow("comparer") << int(Gate::AnalogComparer) << QSizeF(144, 72) << one << QPointF(120, 30) << 1 << 2;
    QTest::newRow("analog input") << int(Gate::AnalogInput) << QSizeF(108, 24) << Points {} << QPointF(84, 6) << 0 << 0;
}

void tst_GateKinds::construction()
{
    QFETCH(int, kind);
    QFETCH(QSizeF, size);
    QFETCH(Points, inputs);
    QFETCH(QPointF, output);
    QFETCH(int, minInputs);
    QFETCH(int, maxInputs);

    // The element is in no scene, so the test has to delete it.
    QScopedPointer<LogicGate> gate(makeKind(Gate::GateType(kind)));
    QCOMPARE(int(gate->gateType()), kind);
    QCOMPARE(gate->boundingRect(), QRectF(QPointF(0, 0), size));
    QCOMPARE(gate->inputPins.size(), inputs.size());
    for (int i = 0; i < inputs.size(); ++i) {
        QCOMPARE(gate->inputPins.at(i)->pos(), inputs.at(i));
        QCOMPARE(gate->inputPins.at(i)->index(), i);
        QVERIFY(gate->inputPins.at(i)->isInput());
    }
    // Checks both ways: a pin where none is expected fails just like a missing one. The position
    // is read only if there is a pin.
    QCOMPARE(gate->outputPin != nullptr, output != QPointF(-1, -1));
    if (gate->outputPin) {
        QCOMPARE(gate->outputPin->pos(), output);
        QVERIFY(gate->outputPin->isOutput());
    }
    QCOMPARE(gate->minInputCount, minInputs);
    QCOMPARE(gate->maxInputCount, maxInputs);
    QCOMPARE(gate->zValue(), 2.0);
}

void tst_GateKinds::symbols_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("pointSize");
    // The literal is cut in two because a hex escape takes in the hex digits that follow it: in
    // one piece, the digit 1 would become part of the last escape.
    const QString atLeastOne = QString::fromUtf8("\xe2\x89\xa5"
                                                 "1");
    QTest::newRow("and") << int(Gate::And) << "&" << 16;
    QTest::newRow("or") << int(Gate::Or) << atLeastOne << 12;
    QTest::newRow("xor") << int(Gate::Xor) << "=1" << 12;
    QTest::newRow("nor") << int(Gate::Nor) << atLeastOne << 12;
    // NOT has the same text as XOR, and NOR the same as OR. The stroke at the output, checked in
    // negationStroke(), is what marks the negated kinds.
    QTest::newRow("not") << int(Gate::Not) << "=1" << 12;
    QTest::newRow("connect") << int(Gate::Connect) << "=" << 12;
    QTest::newRow("latch") << int(Gate::Latch) << "LATCH" << 10;
    QTest::newRow("rs latch") << int(Gate::RsLatch) << "LATCH" << 10;
    QTest::newRow("d flip-flop") << int(Gate::DFlipFlop) << "D LATCH" << 10;
    QTest::newRow("edge") << int(Gate::Edge) << "EDGE" << 10;
    QTest::newRow("counter") << int(Gate::Counter) << "100" << 10;
}

void tst_GateKinds::symbols()
{
    QFETCH(int, kind);
    QFETCH(QString, symbol);
    QFETCH(int, pointSize);
    QScopedPointer<LogicGate> gate(makeKind(Gate::GateType(kind)));
    QScopedPointer<PaintRecorder> recorder(record(gate.data()));
    // Only the start is compared, because kinds with side labels draw those after the symbol.
    QVERIFY2(allText(*recorder).startsWith(symbol), qPrintable(allText(*recorder)));
    QCOMPARE(recorder->engine.texts.first().pointSize, pointSize);
    QCOMPARE(recorder->engine.texts.first().colour, QColor(242, 242, 242));
}

void tst_GateKinds::negationStroke_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("stroke");
    QTest::newRow("not") << int(Gate::Not) << true;
    QTest::newRow("nor") << int(Gate::Nor) << true;
    QTest::newRow("or") << int(Gate::Or) << false;
    QTest::newRow("and") << int(Gate::And) << false;
}

void tst_GateKinds::negationStroke()
{
    QFETCH(int, kind);
    QFETCH(bool, stroke);
    QScopedPointer<LogicGate> gate(makeKind(Gate::GateType(kind)));
    QScopedPointer<PaintRecorder> recorder(record(gate.data()));
    // A slanted stroke just right of the output pin at (84, 30). QLineF compares start and end
    // separately, so the line must also be drawn in this direction.
    const QLineF expected(QPointF(85, 28), QPointF(92, 35));
    QCOMPARE(recorder->engine.lines.contains(expected), stroke);
}

void tst_GateKinds::sideLabels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<bool>("upperUnderlined");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<bool>("lowerUnderlined");
    // Both latches have the labels S and R; the underline tells them apart, on R for RS and on S
    // for SR.
    QTest::newRow("rs latch") << int(Gate::RsLatch) << "S" << false << "R" << true;
    QTest::newRow("sr latch") << int(Gate::SrLatch) << "S" << true << "R" << false;
    QTest::newRow("d flip-flop") << int(Gate::DFlipFlop) << "D" << false << ">" << false;
    QTest::newRow("edge") << int(Gate::Edge) << "D" << false << "R/F" << false;
    QTest::newRow("counter") << int(Gate::Counter) << "CNT" << false << "R" << false;
}

void tst_GateKinds::sideLabels()
{
    QFETCH(int, kind);
    QFETCH(QString, upper);
    QFETCH(bool, upperUnderlined);
    QFETCH(QString, lower);
    QFETCH(bool, lowerUnderlined);
    QScopedPointer<LogicGate> gate(makeKind(Gate::GateType(kind)));
    QScopedPointer<PaintRecorder> recorder(record(gate.data()));
    const auto &texts = recorder->engine.texts;
    // The labels are the last two texts, after at least one for the symbol. The check also keeps
    // the indexes below from going under zero.
    QVERIFY(texts.size() >= 3);
    QCOMPARE(texts.at(texts.size() - 2).text, upper);
    QCOMPARE(texts.at(texts.size() - 2).underline, upperUnderlined);
    QCOMPARE(texts.at(texts.size() - 1).text, lower);
    QCOMPARE(texts.at(texts.size() - 1).underline, lowerUnderlined);
}

void tst_GateKinds::selectedColour()
{
    QGraphicsScene scene;
    auto *gate = makeKind(Gate::Xor);
    // The scene takes ownership of the gate, so only the recorder is held by a smart pointer.
    scene.addItem(gate);
    gate->setSelected(true);
    QScopedPointer<PaintRecorder> recorder(record(gate));
#if defined(GATECANVAS_TABBED)
    // The two builds differ slightly in the red of a selected element, 255 against 250.
    const QColor selected(255, 100, 100);
#else
    const QColor selected(250, 100, 100);
#endif
    QCOMPARE(recorder->engine.texts.first().text, QStringLiteral("=1"));
    QCOMPARE(recorder->engine.texts.first().colour, selected);
    // Frame and symbol must change colour together.
    QCOMPARE(gate->framePen().color(), selected);
    QCOMPARE(gate->framePen().widthF(), 2.0);
}

void tst_GateKinds::delayAndCounterSymbols()
{
    QScopedPointer<LogicGate> delay(makeKind(Gate::Delay));
    QScopedPointer<PaintRecorder> recorder(record(delay.data()));
    QCOMPARE(recorder->texts(),
        QStringList({QStringLiteral("DELAY"), QStringLiteral("H: 5.000 s"), QStringLiteral("L: 5.000 s")}));
    // The first time is the low one and the second the high one, in milliseconds, while the
    // drawing puts the high one first: 250 and 1500 give "H: 1.500 s", then "L: 0.250 s".
    delay->setDelayTimes(250, 1500);
    recorder.reset(record(delay.data()));
    QCOMPARE(recorder->texts().mid(1), QStringList({QStringLiteral("H: 1.500 s"), QStringLiteral("L: 0.250 s")}));

    QScopedPointer<LogicGate> counter(makeKind(Gate::Counter));
    // Above 2147483647, the largest signed 32-bit number, so the symbol is right only if the value
    // is kept and written as unsigned.
    counter->setCounterTrigger(4000000000u);
    recorder.reset(record(counter.data()));
    QCOMPARE(recorder->texts().first(), QStringLiteral("4000000000"));
}

void tst_GateKinds::comparerSymbol()
{
    QGraphicsScene scene;
    auto *comparer = makeKind(Gate::AnalogComparer);
    scene.addItem(comparer);
    // The first argument chooses the operator: 5 draws ">=" and 3 draws ">". The number is written
    // without needless decimals, 3.0 as "3" and 12.5 as "12.5".
    comparer->setAnalogComparer(5, 3.0f);
    QScopedPointer<PaintRecorder> recorder(record(comparer));
    QCOMPARE(allText(*recorder), QStringLiteral(">= 3"));
    QCOMPARE(recorder->engine.texts.first().pointSize, 8);
    comparer->setAnalogComparer(3, 12.5f);
    recorder.reset(record(comparer));
    QCOMPARE(allText(*recorder), QStringLiteral("> 12.5"));
    // With a second input the comparison is between the two inputs, so the fixed value is no
    // longer drawn.
    comparer->addInputPin();
    recorder.reset(record(comparer));
    QCOMPARE(allText(*recorder), QStringLiteral(">"));
    // For operator 6 nothing is drawn.
    comparer->setAnalogComparer(6, 1.0f);
    recorder.reset(record(comparer));
    QVERIFY(recorder->engine.texts.isEmpty());
}

// Every kind paints into an image, selected and not, without a warning from Qt.
void tst_GateKinds::paintsEveryKind()
{
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    QGraphicsScene scene;
    // LastType is itself a kind, hence the <=.
    for (int kind = 0; kind <= Gate::LastType; ++kind) {
        LogicGate *gate = makeKind(Gate::GateType(kind));
        scene.addItem(gate);
        // Placed 200 apart, kind 3 at y 600 for example, so the kinds stand one below the other in
        // the picture of the whole scene.
        gate->setPos(0, 200 * kind);
        for (bool selected : {false, true}) {
            gate->setSelected(selected);
            QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            QStyleOptionGraphicsItem option;
            gate->paint(&painter, &option, nullptr);
            // Calling paint() by hand draws the element without its children, so these are painted
            // here. A child paints in its own coordinates and needs the shift to its position;
            // save and restore keep one child's shift from adding to the next.
            for (QGraphicsItem *child : gate->childItems()) {
                painter.save();
                painter.translate(child->pos());
                child->paint(&painter, &option, nullptr);
                painter.restore();
            }
            // Painting has to be over before the pixels are read.
            painter.end();
            // One pixel that is not black is enough, and both loops stop at the first.
            bool drawn = false;
            for (int y = 0; y < image.height() && !drawn; ++y) {
                for (int x = 0; x < image.width() && !drawn; ++x)
                    drawn = image.pixel(x, y) != QColor(Qt::black).rgb();
            }
            QVERIFY2(drawn, qPrintable(QString::number(kind)));
        }
    }
    QImage sceneImage(400, 4000, QImage::Format_ARGB32_Premultiplied);
    sceneImage.fill(QColor(84, 84, 84));
    QPainter painter(&sceneImage);
    scene.render(&painter);
    painter.end();
    saveScreenshot(sceneImage, QStringLiteral("gatekinds"));
    // The handler stays in place until the scene has been rendered too, so the list covers the
    // single paints and the whole scene.
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_GateKinds::noteRecord()
{
    QGraphicsScene scene;
    auto *note = static_cast<NoteGate *>(makeKind(Gate::Note));
    scene.addItem(note);
    QVERIFY(note->inputPins.isEmpty());
    QVERIFY(!note->outputPin);
    // The text begins 20 below the top of the note, so the note's height is 20 plus that of the
    // text, as checked at the end.
    QCOMPARE(note->textItem()->pos(), QPointF(0, 20));
    QCOMPARE(note->textItem()->textWidth(), 120.0);
    QCOMPARE(note->textItem()->defaultTextColor(), QColor(255, 255, 255));
    QVERIFY(note->textItem()->textInteractionFlags() & Qt::TextEditable);

    LogicGateData record;
    record.setType(Gate::Note);
    record.setPos(QPointF(49, 95));
    record.setNoteText(QStringLiteral("first\nsecond"));
    LogicPinData pin;
    // A wire on a note's record has nothing to go to, since a note has no pins; it must be gone
    // when the record is read back.
    pin.setWireId(WireId(3, 0));
    record.addInputPinData(pin);
    note->setGateData(record);
    // The line break makes two blocks in the document and has to come back as a plain line break
    // in the record.
    QCOMPARE(note->textItem()->document()->blockCount(), 2);
    const LogicGateData back = note->gateData();
    QCOMPARE(back.noteText(), QStringLiteral("first\nsecond"));
    QVERIFY(back.inputPinData().isEmpty());
    // The position given, (49, 95), comes back moved to the nearby (48, 96).
    QCOMPARE(back.pos(), QPointF(48, 96));
    QCOMPARE(note->boundingRect().height(), 20 + note->textItem()->boundingRect().height());
}

// Long text wraps at 120 and the note grows downward; the scene learns the new size at once.
void tst_GateKinds::noteWraps()
{
    QGraphicsScene scene;
    auto *note = static_cast<NoteGate *>(makeKind(Gate::Note));
    scene.addItem(note);
    const qreal oneLine = note->boundingRect().height();
    note->textItem()->setPlainText(QStringLiteral("a rather long note that cannot stand on one line of the note"));
    const qreal height = note->boundingRect().height();
    QVERIFY(height > oneLine + 10);
    QCOMPARE(height, 20 + note->textItem()->boundingRect().height());
    QCOMPARE(note->boundingRect().width(), 120.0);
    // A spot from 3 to 1 above the new bottom edge. The note grew by more than 10, so the spot
    // lies outside its old bounds, and the scene finds the note there only if it was told of the
    // change.
    const QList<QGraphicsItem *> found = scene.items(QRectF(2, height - 3, 2, 2));
    QVERIFY(found.contains(note));
}

// Wrapping at word boundaries lays a word of n characters out in time in the square of n: a note
// with a word far longer than a line wraps anywhere, laid out in time linear in its length. Notes of
// ordinary words, however long, keep their words whole.
void tst_GateKinds::noteLongWordWrapsAnywhere()
{
    QGraphicsScene scene;
    auto *note = static_cast<NoteGate *>(makeKind(Gate::Note));
    scene.addItem(note);
    // Asks the document again at each call, since setting a record or typing may change the mode.
    const auto mode = [note] { return note->textItem()->document()->defaultTextOption().wrapMode(); };
    LogicGateData record;
    record.setType(Gate::Note);
    record.setNoteText(QStringLiteral("see ") + QString(5000, QLatin1Char('w')) + QStringLiteral(" here"));
    note->setGateData(record);
    QCOMPARE(mode(), QTextOption::WrapAnywhere);
    // 5000 letters without a break still stay within the note's width.
    QVERIFY(note->textItem()->document()->documentLayout()->documentSize().width() <= 120.0);
    QVERIFY(note->boundingRect().height() > 20 * 40);

    // These 2000 words and their spaces come to 16889 characters, over three times the 5009 of the
    // note before, but the longest word has 8. The length of a word decides the mode, not that of
    // the note.
    QStringList words;
    for (int i = 0; i < 2000; ++i)
        words << QStringLiteral("word%1").arg(i);
    record.setNoteText(words.join(QLatin1Char(' ')));
    note->setGateData(record);
    QCOMPARE(mode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    // Typing follows: a long word typed in switches, taking it out switches back.
    QTextCursor cursor(note->textItem()->document());
    cursor.movePosition(QTextCursor::End);
    // The space keeps the new word apart from the last one, so its length is exactly one over the
    // limit.
    cursor.insertText(QLatin1Char(' ') + QString(NoteGate::longestWrappedWord + 1, QLatin1Char('x')));
    QCOMPARE(mode(), QTextOption::WrapAnywhere);
    // Takes two letters off the end, leaving a word one letter under the limit.
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
    cursor.removeSelectedText();
    QCOMPARE(mode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// A note holds at most 20000 characters, far beyond any real note: what typing or pasting takes past
// that is taken out again and said, and the record never holds more.
void tst_GateKinds::noteLengthLimit()
{
    ReportedMessages messages;
    QGraphicsScene scene;
    auto *note = static_cast<NoteGate *>(makeKind(Gate::Note));
    scene.addItem(note);
    LogicGateData record;
    record.setType(Gate::Note);
    record.setNoteText(QStringLiteral("ab"));
    note->setGateData(record);
    QTextCursor cursor(note->textItem()->document());
    // Between a and b, to show which characters go when the text gets too long.
    cursor.setPosition(1);
    cursor.insertText(QString(20005, QLatin1Char('x')));
    // 1 + 20005 + 1 is 7 too many, and the 7 come off the end of what was inserted: 19998 x remain
    // and the b after them is kept. The record is read before the event loop runs, so it must
    // already be within the limit.
    QCOMPARE(note->gateData().noteText(), QLatin1Char('a') + QString(19998, QLatin1Char('x')) + QLatin1Char('b'));
    QCOMPARE(messages.texts,
        QStringList({"A note holds at most 20000 characters: the rest of what was typed or pasted was left out."}));
    QCoreApplication::processEvents();
    // The text on show is checked after pending events have run, and by then it has been cut as
    // well. Cutting it must not bring a second message.
    QCOMPARE(note->textItem()->toPlainText().size(), 20000);
    QCOMPARE(messages.texts.size(), 1);
    // At exactly 20000 characters, taking one out and typing one stays within the limit: y
    // replaces a, nothing is cut and nothing more is reported.
    cursor.setPosition(0);
    cursor.deleteChar();
    cursor.insertText(QStringLiteral("y"));
    QCoreApplication::processEvents();
    QCOMPARE(note->gateData().noteText().left(2), QStringLiteral("yx"));
    QCOMPARE(messages.texts.size(), 1);
}

QTEST_MAIN(tst_GateKinds)
#include "tst_gatekinds.moc"
