// The logic script and the details text of the one-page editor.
#include "diagram.h"
#include "scenehelpers.h"
#include "testgate.h"

#include "scene/logicscene.h"
#include "script/scriptwriter.h"
#include "view/logicview41x.h"

#include <QTest>

using namespace GC_NAMESPACE;
using namespace diagram;

// Needed so that a vector of records can travel in a QVariant and so be a data column for QFETCH.
// The macro has to stand at global scope, outside the library's namespace.
Q_DECLARE_METATYPE(QVector<GC_NAMESPACE::LogicGateData>)

class tst_ScriptWriter : public QObject
{
    Q_OBJECT

private slots:
    // Gate numbers appear in the script, as in COUNTER1, so the library state has to be the same
    // at the start of every row.
    void init() { resetLibraryState(); }

    void lines_data();
    void lines();
    void messages_data();
    void messages();
    void emptyDiagram();
    void details();
    void floatText_data();
    void floatText();
    void quotedNote_data();
    void quotedNote();
};

// Each row pairs the records of a small diagram with the script expected from it. Records are
// joined by wire numbers: an element that drives wire 3 feeds every element that reads wire 3, and
// 0 stands for no wire.
void tst_ScriptWriter::lines_data()
{
    QTest::addColumn<QVector<LogicGateData>>("records");
    QTest::addColumn<QString>("script");

    const QPointF in0(0, 0), in1(0, 48), mid(240, 0), out(480, 0);
    // Inputs A and B drive wires 1 and 2, the gate reads both and drives wire 3, and output Q
    // reads wire 3. Only the gate type changes, so the rows differ just in the function name.
    auto twoInputs = [&](Gate::GateType type) {
        return QVector<LogicGateData> {
            input("A", 1, in0), input("B", 2, in1), gate(type, {1, 2}, 3, mid), output("Q", 3, out)};
    };
    // The same diagram for gates with one input: A drives wire 1, the gate reads it and drives
    // wire 3, which Q reads.
    auto oneInput = [&](Gate::GateType type) {
        return QVector<LogicGateData> {input("A", 1, in0), gate(type, {1}, 3, mid), output("Q", 3, out)};
    };
    QTest::newRow("and") << twoInputs(Gate::And) << "Q=AND(A,B)\n";
    QTest::newRow("or") << twoInputs(Gate::Or) << "Q=OR(A,B)\n";
    QTest::newRow("xor") << twoInputs(Gate::Xor) << "Q=XOR(A,B)\n";
    QTest::newRow("nor") << twoInputs(Gate::Nor) << "Q=NOR(A,B)\n";
    QTest::newRow("not") << oneInput(Gate::Not) << "Q=NOT(A)\n";
    QTest::newRow("connect") << oneInput(Gate::Connect) << "Q=CONNECT(A)\n";
    QTest::newRow("latch") << oneInput(Gate::Latch) << "Q=LATCH(A)\n";
    QTest::newRow("rs latch") << twoInputs(Gate::RsLatch) << "Q=RSLATCH(A,B)\n";
    QTest::newRow("sr latch") << twoInputs(Gate::SrLatch) << "Q=SRLATCH(A,B)\n";
    QTest::newRow("d flip-flop") << twoInputs(Gate::DFlipFlop) << "Q=DFLIPFLOP(A,B)\n";
    QTest::newRow("edge") << twoInputs(Gate::Edge) << "Q=EDGE(A,B)\n";
    // The function name carries the gate's number, and the only counter of a fresh diagram is
    // number 1.
    QTest::newRow("counter") << twoInputs(Gate::Counter) << "Q=COUNTER1(A,B)\n";

    // A delay numbered 2 (its record's number), fed by internal wire 1 from a NOT, driving Q.
    LogicGateData second = gate(Gate::Delay, {5}, 3, mid);
    // No other delay exists, so creation alone would give number 1; DELAY2 shows that the record's
    // number reaches the script.
    second.setSpecialId(2);
    // The internal wire is number 5 in the records but LOGIC_WIRE_1 in the script: internal wires
    // are counted afresh as they are written.
    QTest::newRow("DELAY2") << QVector<LogicGateData> {input("A", 1, in0), gate(Gate::Not, {1}, 5, QPointF(120, 0)),
        second, output("Q", 3, out)}
                            << "LOGIC_WIRE_1=NOT(A)\nQ=DELAY2(LOGIC_WIRE_1)\n";

    // With one input the gate compares against a constant. The arguments are the input, the value
    // and then the operator, here AN1, 0.1 and 2.
    LogicGateData single = gate(Gate::AnalogComparer, {1}, 3, mid);
    single.setAnalogComparerOperator(2);
    single.setAnalogComparerValue(0.1f);
    QTest::newRow("ANCOMPS") << QVector<LogicGateData> {signal(Gate::AnalogInput, "AN1", 1, in0), single,
        output("Q", 3, out)} << "Q=ANCOMPS(AN1,0.1,2)\n";
    LogicGateData large = single;
    // Seven digits must come out in full; a format with six significant digits would write
    // 1.23457e+06 and lose the last digit.
    large.setAnalogComparerValue(1234567.0f);
    large.setAnalogComparerOperator(5);
    QTest::newRow("ANCOMPS 1234567") << QVector<LogicGateData> {signal(Gate::AnalogInput, "AN1", 1, in0), large,
        output("Q", 3, out)} << "Q=ANCOMPS(AN1,1234567,5)\n";
    // With two inputs the function becomes ANCOMPD. The second signal takes the place of the
    // constant, and the operator, 0 here, is still the last argument.
    LogicGateData two = gate(Gate::AnalogComparer, {1, 2}, 3, mid);
    QTest::newRow("ANCOMPD") << QVector<LogicGateData> {signal(Gate::AnalogInput, "AN1", 1, in0),
        signal(Gate::AnalogInput, "AN2", 2, in1), two, output("Q", 3, out)}
                             << "Q=ANCOMPD(AN1,AN2,0)\n";

    // An OR driving P, Q and a gate: three lines, the internal wire named once.
    QTest::newRow("or driving P, Q and a gate") << QVector<LogicGateData> {input("A", 1, in0), input("B", 2, in1),
        gate(Gate::Or, {1, 2}, 3, mid), output("P", 3, out), output("Q", 3, QPointF(480, 96)),
        gate(Gate::Not, {3}, 4, QPointF(480, 192)), output("R", 4, QPointF(720, 192))}
                                                << "P=OR(A,B)\nQ=OR(A,B)\nLOGIC_WIRE_1=OR(A,B)\nR=NOT(LOGIC_WIRE_1)\n";

    // Gates in diagram order: by x, then y, whatever the order of the records.
    QTest::newRow("order") << QVector<LogicGateData> {input("A", 1, in0), gate(Gate::Not, {1}, 5, QPointF(240, 96)),
        output("P", 5, QPointF(480, 96)), gate(Gate::Connect, {1}, 6, QPointF(240, 0)), output("Q", 6, QPointF(480, 0))}
                           << "Q=CONNECT(A)\nP=NOT(A)\n";
    // Lines come from gates. With no gate between the two elements there is nothing to write, and
    // this is no error.
    QTest::newRow("input straight to output") << QVector<LogicGateData> {input("A", 1, in0), output("Q", 1, out)} << "";
    // Signal elements without a wire are passed over in silence, whereas a gate with an open pin
    // is an error, as messages() shows.
    QTest::newRow("unwired signal elements") << QVector<LogicGateData> {input("A", 0, in0), output("Q", 0, out)} << "";
}

void tst_ScriptWriter::lines()
{
    QFETCH(QVector<LogicGateData>, records);
    QFETCH(QString, script);
    // Set up before the diagram is loaded, so the empty list at the end covers loading as well as
    // writing.
    ReportedMessages messages;
    LogicView41x view;
    load(view, records);
    // Starts as false, so the check below proves that logicScript() set it.
    bool ok = false;
    QCOMPARE(view.logicScript(&ok), script);
    QVERIFY(ok);
    QVERIFY(messages.texts.isEmpty());
}

void tst_ScriptWriter::messages_data()
{
    QTest::addColumn<QVector<LogicGateData>>("records");
    QTest::addColumn<QString>("message");
    // The place of the failing gate among the gates that write lines, counted from 1 in diagram
    // order.
    QTest::addColumn<int>("failing");

    const QPointF in0(0, 0), in1(0, 48), mid(240, 0), out(480, 0);
    // The gate's output wire is 0, so its result goes nowhere.
    QTest::newRow("no wire on the output")
        << QVector<LogicGateData> {input("A", 1, in0), input("B", 2, in1), gate(Gate::Or, {1, 2}, 0, mid)}
        << "Output is not connected." << 1;
    QTest::newRow("output element without a signal")
        << QVector<LogicGateData> {input("A", 1, in0), gate(Gate::Not, {1}, 3, mid), output("", 3, out)}
        << "Output signal is not defined." << 1;
    // The gate's second input wire is 0: one open input is enough to fail, though the first one is
    // wired.
    QTest::newRow("unwired input") << QVector<LogicGateData> {input("A", 1, in0), gate(Gate::Xor, {1, 0}, 3, mid),
        output("Q", 3, out)} << "Input is not connected."
                                   << 1;
    QTest::newRow("input element without a signal")
        << QVector<LogicGateData> {input("", 1, in0), gate(Gate::Not, {1}, 3, mid), output("Q", 3, out)}
        << "Input signal is not defined." << 1;
    // AND and the comparator make all four tests: X=AND(,B) and =ANCOMPS(A,0,0) cannot arise.
    QTest::newRow("AND with an unbound input") << QVector<LogicGateData> {input("", 1, in0), input("B", 2, in1),
        gate(Gate::And, {1, 2}, 3, mid), output("X", 3, out)}
                                               << "Input signal is not defined." << 1;
    QTest::newRow("comparator driving an unbound output")
        << QVector<LogicGateData> {signal(Gate::AnalogInput, "A", 1, in0), gate(Gate::AnalogComparer, {1}, 3, mid),
               output("", 3, out)}
        << "Output signal is not defined." << 1;
    // The first failure in diagram order is the one reported.
    QTest::newRow("first of two failures") << QVector<LogicGateData> {input("A", 1, in0),
        gate(Gate::Connect, {1}, 4, QPointF(120, 0)), gate(Gate::Not, {1}, 0, QPointF(480, 0)),
        gate(Gate::Latch, {0}, 5, mid), output("Q", 4, QPointF(720, 0)), output("R", 5, QPointF(720, 96))}
                                           << "Input is not connected." << 2;
}

void tst_ScriptWriter::messages()
{
    QFETCH(QVector<LogicGateData>, records);
    QFETCH(QString, message);
    QFETCH(int, failing);
    ReportedMessages messages;
    LogicView41x view;
    load(view, records);
    // Asked for in diagram order, the order in which the writer meets the gates, so the counting
    // below matches the writer's.
    const QVector<LogicGate *> gates = view.logicScene()->elementsInOrder();
    // The gate expected to fail, counted among the gates that write lines.
    QVector<LogicGate *> writers;
    // In the row with two failures the writers are CONNECT at x 120, LATCH at 240 and NOT at 480.
    // LATCH is second and fails on its input, so it is reported before NOT, although NOT comes
    // earlier in the records.
    for (LogicGate *gate : gates) {
        if (gate->gateType() != Gate::Input && gate->gateType() != Gate::Output
            && gate->gateType() != Gate::AnalogInput)
            writers.append(gate);
    }
    // Starts as true, the opposite of what is expected, so a call that left it alone would be
    // noticed.
    bool ok = true;
    // One failing gate empties the whole script; lines that were already complete are not
    // returned.
    QCOMPARE(view.logicScript(&ok), QString());
    QVERIFY(!ok);
    // The whole list is compared, so a second message for a later failure would break the test.
    QCOMPARE(messages.texts, QStringList {message});
    QCOMPARE(messages.titles, QStringList {QStringLiteral("Error")});
    // The failing gate is left as the only selected item, which shows the user where to look.
    QCOMPARE(view.logicScene()->selectedItems().size(), 1);
    // failing counts from 1 and the vector from 0. The cast gives both sides the same pointer
    // type, which QCOMPARE needs.
    QCOMPARE(view.logicScene()->selectedItems().first(), static_cast<QGraphicsItem *>(writers.at(failing - 1)));
}

// An empty diagram is valid: the script is empty but ok becomes true, and the details still hold
// the heading of the notes.
void tst_ScriptWriter::emptyDiagram()
{
    LogicView41x view;
    bool ok = false;
    QCOMPARE(view.logicScript(&ok), QString());
    QVERIFY(ok);
    QCOMPARE(view.logicDetails(), QStringLiteral("#Notes\n"));
}

void tst_ScriptWriter::details()
{
    LogicView41x view;
    LogicGateData or3 = gate(Gate::Or, {1, 2}, 3, QPointF(240, -36));
    // The notes are loaded with the one at y 24 before the one at y -120, and the expected text
    // has them the other way round, so the output follows the diagram and not the records.
    load(view,
        {input("A", 1, QPointF(0, 0)), input("B", 2, QPointF(0, 48)), or3, output("P", 3, QPointF(480, 0)),
            output("Q", 3, QPointF(480, 96)), gate(Gate::Not, {3}, 4, QPointF(480, 192)),
            output("R", 4, QPointF(720, 192)), signal(Gate::AnalogInput, "AN1", 5, QPointF(0, 480)),
            gate(Gate::AnalogComparer, {5}, 6, QPointF(240, 480)), output("S", 6, QPointF(480, 480)),
            note(QStringLiteral("say \"hi\"\nC:\\dir"), QPointF(1200, 24)),
            note(QStringLiteral("a@b"), QPointF(1200, -120))});
    // One position line per script line: the OR writes three (P, Q, its wire), NOT and the
    // comparator one each; the analog input, which writes none, has none. Between x and y each
    // line holds its output element's place (none for the wire), then its inputs' (none from a
    // gate). Then the notes, escaped, in diagram order.
    const QString details = view.logicDetails();
    QCOMPARE(details,
        QStringLiteral("240@480,0;0,0;0,48@-36\n240@480,96;0,0;0,48@-36\n240@;0,0;0,48@-36\n"
                       "240@480,480;0,480@480\n480@720,192;@192\n#Notes\n"
                       "1200@-120@\"a@b\"\n"
                       "1200@24@\"say \\\"hi\\\"\\nC:\\\\dir\"\n"));
    // A reader that takes a position line's first and last field finds the gates' places alone.
    QStringList places;
    // Only the part before the heading is split, because the text of a note may itself contain an
    // @.
    for (const QString &line : details.section(QStringLiteral("#Notes"), 0, 0).split('\n', Qt::SkipEmptyParts))
        places << line.section('@', 0, 0) + '@' + line.section('@', -1);
    // The OR's place comes three times, once for each line it writes in the script.
    QCOMPARE(places, QStringList({"240@-36", "240@-36", "240@-36", "240@480", "480@192"}));
}

void tst_ScriptWriter::floatText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.1") << 0.1f << "0.1";
    QTest::newRow("12.5") << 12.5f << "12.5";
    QTest::newRow("1234567") << 1234567.0f << "1234567";
    QTest::newRow("1e+07") << 1e7f << "1e+07";
    QTest::newRow("0") << 0.0f << "0";
    QTest::newRow("-1.5") << -1.5f << "-1.5";
    // Eight digits are needed here: 0.3333333 would read back as a neighbouring float.
    QTest::newRow("1/3") << 1.0f / 3.0f << "0.33333334";
    QTest::newRow("tiny") << 1e-5f << "1e-05";
}

void tst_ScriptWriter::floatText()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(ScriptWriter::floatText(value), text);
    // The text has to lead back to the value, or a diagram rebuilt from the script would compare
    // against another number.
    QCOMPARE(text.toFloat(), value);
}

void tst_ScriptWriter::quotedNote_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "note"
                           << "\"note\"";
    // A quote inside the note gets a backslash before it, so a reader can tell it from the closing
    // quote.
    QTest::newRow("quote") << "a \"b\""
                           << "\"a \\\"b\\\"\"";
    // The backslash is doubled; otherwise a reader would take it and the x after it for an escape.
    QTest::newRow("backslash") << "C:\\x"
                               << "\"C:\\\\x\"";
    // A line break becomes the two characters \n, so each note stays on a single line of the
    // details.
    QTest::newRow("line break") << "one\ntwo"
                                << "\"one\\ntwo\"";
    // Neither the @ nor characters outside ASCII are escaped, so a reader has to take the note as
    // whatever stands between its outer quotes.
    QTest::newRow("at sign and others") << QString::fromUtf8("a@b \xe4\xb8\xad")
                                        << QString::fromUtf8("\"a@b \xe4\xb8\xad\"");
    QTest::newRow("empty") << ""
                           << "\"\"";
}

void tst_ScriptWriter::quotedNote()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(ScriptWriter::quotedNote(text), quoted);
}

QTEST_MAIN(tst_ScriptWriter)
#include "tst_scriptwriter.moc"
