// The import from the logic script and the details text, as a pure function.
#include "testpaths.h"
#include "heldlines.h"
#include "script/logicimport.h"

#include <QFile>
#include <QTest>

using namespace GC_NAMESPACE;

namespace {

using Values = QMap<QString, qint64>;

// The map stands in for the parameter lookup. A name that is not in it returns false and leaves
// the value untouched, which is how a test says that a parameter is not there and the reader's
// default should hold.
LogicImport::Result import(const QString &script, const QString &details, const Values &values = {})
{
    return LogicImport::read(script, details, [values](const QString &name, qint64 *value) {
        if (!values.contains(name))
            return false;
        *value = values.value(name);
        return true;
    });
}

// value(0) yields a default logic when the vector is empty, so the helper can also be called on a
// refused import and then returns an empty list.
QVector<LogicGateData> gates(const LogicImport::Result &result)
{
    return result.logic.dataVector().value(0).gateDataVector();
}

// The order of the records is kept, so at(0), at(1) and so on in the tests follow the order in
// which the import made the elements.
QVector<LogicGateData> ofType(const LogicImport::Result &result, Gate::GateType type)
{
    QVector<LogicGateData> list;
    for (const LogicGateData &gate : gates(result)) {
        if (gate.type() == type)
            list.append(gate);
    }
    return list;
}

// Two pins are connected when their wire numbers are equal; the tests compare these numbers with
// each other and never with a fixed value.
int wireOf(const LogicPinData &pin)
{
    return pin.wireId().number();
}

// A file that cannot be opened gives an empty string, which would import without an error. A
// caller must therefore check the text before using it, as olderDetails() does.
QString fixture(const QString &name)
{
    QFile file(kxTestData("/logic/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

class tst_LogicImport : public QObject
{
    Q_OBJECT

private slots:
    void andGate();
    void delayParameters_data();
    void delayParameters();
    void counterParameters();
    void unreadableLines_data();
    void unreadableLines();
    void packageSections_data();
    void packageSections();
    void coordinates_data();
    void coordinates();
    void notes_data();
    void notes();
    void noteLengthLimit_data();
    void noteLengthLimit();
    void seedFiles_data();
    void seedFiles();
    void signalPlaces_data();
    void signalPlaces();
    void multiLineGate();
    void comparators();
    void positionsPerStatement();
    void unicode();
    void emptyTexts();
    void olderDetails();
    void shortLinesWithoutAList();
    void bareScriptKnownAtTheEnd_data();
    void bareScriptKnownAtTheEnd();
};

// X=AND(A,B) with 96@48: X at (296, 48), A at (-104, 48), B at (-104, 98), AND at (96, 48).
void tst_LogicImport::andGate()
{
    const LogicImport::Result result = import(QStringLiteral("X=AND(A,B)\n"), QStringLiteral("96@48\n#Notes\n"));
    QVERIFY(result.ok);
    // The overhang is the distance by which the leftmost input reaches past the origin: A and B
    // lie at x = -104, so it is 104.
    QCOMPARE(result.leftOverhang, 104.0);
    const QVector<LogicGateData> records = gates(result);
    QCOMPARE(records.size(), 4);
    // Input elements, then the gate, then its output elements.
    const LogicGateData &a = records.at(0);
    const LogicGateData &b = records.at(1);
    const LogicGateData &gate = records.at(2);
    const LogicGateData &x = records.at(3);
    QCOMPARE(x.type(), Gate::Output);
    QCOMPARE(x.signalName(), QStringLiteral("X"));
    // With no places given for the signal elements they stand 200 to either side of their gate:
    // the output at 96 + 200 = 296, the inputs at 96 - 200 = -104. The second input lies 50 below
    // the first.
    QCOMPARE(x.pos(), QPointF(296, 48));
    QCOMPARE(a.signalName(), QStringLiteral("A"));
    QCOMPARE(a.pos(), QPointF(-104, 48));
    QCOMPARE(b.signalName(), QStringLiteral("B"));
    QCOMPARE(b.pos(), QPointF(-104, 98));
    QCOMPARE(gate.type(), Gate::And);
    QCOMPARE(gate.pos(), QPointF(96, 48));
    QCOMPARE(gate.inputPinData().size(), 2);
    QCOMPARE(gate.outputPinData().size(), 1);
    // Each connection on a wire of its own, shared by its two ends.
    QCOMPARE(wireOf(x.inputPinData().at(0)), wireOf(gate.outputPinData().at(0)));
    QCOMPARE(wireOf(a.outputPinData().at(0)), wireOf(gate.inputPinData().at(0)));
    QCOMPARE(wireOf(b.outputPinData().at(0)), wireOf(gate.inputPinData().at(1)));
    QVERIFY(wireOf(gate.inputPinData().at(0)) != wireOf(gate.inputPinData().at(1)));
}

// The digits after DELAY choose the parameter names, so DELAY3 asks for LOGIC_DLYLO_3 and
// LOGIC_DLYHI_3. The two are independent, and each falls back to 5000 by itself.
void tst_LogicImport::delayParameters_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<uint>("low");
    QTest::addColumn<uint>("high");
    QTest::newRow("low only") << Values {{"LOGIC_DLYLO_3", 200}} << 200u << 5000u;
    QTest::newRow("both") << Values {{"LOGIC_DLYLO_3", 1}, {"LOGIC_DLYHI_3", 2500}} << 1u << 2500u;
    QTest::newRow("none") << Values {} << 5000u << 5000u;
    // A negative value is found but not taken; the result is unsigned, so converting it would give
    // a huge delay in place of the default.
    QTest::newRow("negative keeps the default")
        << Values {{"LOGIC_DLYLO_3", -1}, {"LOGIC_DLYHI_3", -2}} << 5000u << 5000u;
    QTest::newRow("other numbers") << Values {{"LOGIC_DLYLO_2", 7}} << 5000u << 5000u;
}

void tst_LogicImport::delayParameters()
{
    QFETCH(Values, values);
    QFETCH(uint, low);
    QFETCH(uint, high);
    const LogicImport::Result result = import(QStringLiteral("X=DELAY3(A)\n"), QString(), values);
    QVERIFY(result.ok);
    const QVector<LogicGateData> delays = ofType(result, Gate::Delay);
    QCOMPARE(delays.size(), 1);
    QCOMPARE(delays.first().specialId(), 3);
    QCOMPARE(delays.first().delayTimeLow(), low);
    QCOMPARE(delays.first().delayTimeHigh(), high);
}

// COUNTER without digits has the number 0 and so reads LOGIC_CNTRTRIGG_0. Its value of -5 is
// refused like a negative delay, and the default of 100 stays.
void tst_LogicImport::counterParameters()
{
    LogicImport::Result result = import(QStringLiteral("X=COUNTER12(A,B)\nY=COUNTER(A,B)\n"), QString(),
        Values {{"LOGIC_CNTRTRIGG_12", 3}, {"LOGIC_CNTRTRIGG_0", -5}});
    QVERIFY(result.ok);
    const QVector<LogicGateData> counters = ofType(result, Gate::Counter);
    QCOMPARE(counters.size(), 2);
    QCOMPARE(counters.at(0).specialId(), 12);
    QCOMPARE(counters.at(0).counterTrigger(), 3u);
    QCOMPARE(counters.at(1).specialId(), 0);
    QCOMPARE(counters.at(1).counterTrigger(), 100u);
}

// One bad line refuses the whole script, also when good lines stand before it. The full message is
// compared, so a change of its wording has to be made here too.
void tst_LogicImport::unreadableLines_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("error");
    QTest::newRow("no =") << "X=NOT(A)\nNOT(A)\n"
                          << "Logic script line 2: no \"=\" in \"NOT(A)\"";
    QTest::newRow("no argument list") << "X=AND\n"
                                      << "Logic script line 1: no argument list in \"X=AND\"";
    QTest::newRow("not closed") << "X=AND(A,B\n"
                                << "Logic script line 1: no argument list in \"X=AND(A,B\"";
    QTest::newRow("unknown keyword") << "\nX=NOT(A)\n\nX=FOO(A)\n"
                                     << "Logic script line 4: unknown keyword \"FOO\"";
    QTest::newRow("lower case") << "y=and(a,b)\n"
                                << "Logic script line 1: unknown keyword \"and\"";
    // A number belongs to keywords such as DELAY and COUNTER. After NOT it is not split off, so
    // the message names NOT2 as a whole.
    QTest::newRow("number after a plain keyword") << "X=NOT2(A)\n"
                                                  << "Logic script line 1: unknown keyword \"NOT2\"";
    QTest::newRow("wrong count") << "X=NOT(A,B)\n"
                                 << "Logic script line 1: NOT takes 1 arguments";
    QTest::newRow("too few for AND") << "X=AND(A)\n"
                                     << "Logic script line 1: AND takes 2 to 64 arguments";
    QTest::newRow("nested") << "X=AND(A,(B))\n"
                            << "Logic script line 1: the argument list of \"X=AND(A,(B))\" cannot be read";
    QTest::newRow("comparison code") << "X=ANCOMPS(A,1,9)\n"
                                     << "Logic script line 1: comparison code \"9\" is not 0 to 5";
    QTest::newRow("compare value") << "X=ANCOMPS(A,abc,1)\n"
                                   << "Logic script line 1: compare value \"abc\" is not a number";
    // The comparator's dialog takes 0 to 4294967295; a script gives no more.
    QTest::newRow("compare value below") << "X=ANCOMPS(A,-1,1)\n"
                                         << "Logic script line 1: compare value \"-1\" is not from 0 to 4294967295";
    // Exponents are understood, so 1e10 is read as a number and fails at the range, not as text
    // like \"abc\".
    QTest::newRow("compare value above") << "X=ANCOMPS(A,1e10,1)\n"
                                         << "Logic script line 1: compare value \"1e10\" is not from 0 to 4294967295";
    // Number parsers commonly accept \"nan\", and comparisons with it are false, so a range check
    // alone could let it through. It is refused as not being a number.
    QTest::newRow("compare value nan") << "X=ANCOMPS(A,nan,1)\n"
                                       << "Logic script line 1: compare value \"nan\" is not a number";
    // The carriage return belongs to the line ending: it neither makes an extra line nor shows up
    // in the message.
    QTest::newRow("crlf") << "X=NOT(A)\r\nY=BAD(A)\r\n"
                          << "Logic script line 2: unknown keyword \"BAD\"";
}

void tst_LogicImport::unreadableLines()
{
    QFETCH(QString, script);
    QFETCH(QString, error);
    // The details are readable, with a position and a note, so the failure can come from the
    // script alone.
    const LogicImport::Result result = import(script, QStringLiteral("0@0\n#Notes\n0@0@\"n\"\n"));
    QVERIFY(!result.ok);
    QCOMPARE(result.error, error);
}

// A package's logic.txt: only the "#Logic script:" section is the logic; line numbers stay the file's.
void tst_LogicImport::packageSections_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("gates");
    QTest::addColumn<QString>("error");
    // Y=NOT(A) makes three elements: the input A, the gate and the output Y. The AND of the block
    // section would add more if it were read.
    QTest::newRow("block section first") << "#Block script:\nIN1=AND(X)\n#Logic script:\nY=NOT(A)\n" << 3 << QString();
    QTest::newRow("logic section first") << "#Logic script:\nY=NOT(A)\n\n#Matrix script:\nLED1=CONNECT(A)\n#End\n"
                                         << 3 << QString();
    // Sections of the same name add up: both logic sections are read, giving 2 * 3 = 6 elements.
    QTest::newRow("two logic sections") << "#Logic script:\nY=NOT(A)\n#Block script:\nIN1=AND(X)\n"
                                           "#Logic script:\nZ=NOT(B)\n"
                                        << 6 << QString();
    QTest::newRow("crlf") << "#Block script:\r\nIN1=AND(X)\r\n#Logic script:\r\nY=NOT(A)\r\n" << 3 << QString();
    // The faulty line is the first of its section but the fourth of the text, and the message
    // gives the 4.
    QTest::newRow("bad line keeps its number") << "#Block script:\nIN1=AND(X)\n#Logic script:\nY=FOO(A)\n"
                                               << 0 << "Logic script line 4: unknown keyword \"FOO\"";
    QTest::newRow("no logic section") << "#Block script:\nIN1=AND(X)\n#End\n"
                                      << 0 << "Logic script: the text has sections but no \"#Logic script:\" section";
}

void tst_LogicImport::packageSections()
{
    QFETCH(QString, script);
    QFETCH(int, gates);
    QFETCH(QString, error);
    const LogicImport::Result result = import(script, QStringLiteral("0@0\n#Notes\n"));
    QCOMPARE(result.error, error);
    QCOMPARE(result.ok, error.isEmpty());
    // The fetched column is a local variable named gates and hides the helper function, so the
    // call needs the leading ::.
    if (result.ok)
        QCOMPARE(::gates(result).size(), gates);
}

// The gate's x is the first field of the line and its y the last. Each is judged on its own, and
// one that cannot be used becomes 0 without refusing the import.
void tst_LogicImport::coordinates_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QPointF>("pos");
    QTest::newRow("whole") << "120@-36" << QPointF(120, -36);
    QTest::newRow("fraction") << "96.5@48" << QPointF(96.5, 48);
    QTest::newRow("exponent") << "1e+06@2" << QPointF(1e6, 2);
    // Without an @ the single field is both the first and the last, so it serves as x and y.
    QTest::newRow("no at sign") << "96" << QPointF(96, 96);
    QTest::newRow("first and last field") << "12@99@24" << QPointF(12, 24);
    QTest::newRow("text") << "abc@5" << QPointF(0, 5);
    QTest::newRow("not finite") << "nan@inf" << QPointF(0, 0);
    // Both numbers are finite but too large to be a place, so they become 0, whereas the 1e+06
    // above is still accepted.
    QTest::newRow("far away") << "1e300@-1e9" << QPointF(0, 0);
}

void tst_LogicImport::coordinates()
{
    QFETCH(QString, line);
    QFETCH(QPointF, pos);
    // The argument is an internal wire, not a signal. The details end right after the one position
    // line, so the #Notes heading is not required.
    const LogicImport::Result result = import(QStringLiteral("X=NOT(LOGIC_WIRE_1)\n"), line + QLatin1Char('\n'));
    QVERIFY(result.ok);
    QCOMPARE(ofType(result, Gate::Not).first().pos(), pos);
}

void tst_LogicImport::notes_data()
{
    QTest::addColumn<QString>("details");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("escaped") << "#Notes\n12@24@\"say \\\"hi\\\"\\nC:\\\\dir\"\n" << QStringList {"say \"hi\"\nC:\\dir"};
    // The first two @ signs separate the places from the text; later ones belong to the note.
    QTest::newRow("at signs kept") << "#Notes\n0@0@\"a@b@c\"\n" << QStringList {"a@b@c"};
    // When the closing quote is not on the first line, the note goes on until a line ends with it.
    // The next line then begins a note of its own.
    QTest::newRow("older form over two lines") << "#Notes\n0@0@\"first\nsecond\"\n12@12@\"next\"\n"
                                               << QStringList {"first\nsecond", "next"};
    // Quotes inside that are not escaped mark the older form, which loses them: say \"hi\" now is
    // read as say hi now.
    QTest::newRow("older form with a quote inside") << "#Notes\n0@0@\"say \"hi\" now\"\n" << QStringList {"say hi now"};
    // A backslash that begins no known escape stays as it is, so a path written by the older form
    // is not damaged.
    QTest::newRow("older form with a backslash") << "#Notes\n0@0@\"C:\\dir\"\n" << QStringList {"C:\\dir"};
    QTest::newRow("heading with text after it") << "#Notes and more\n0@0@\"n\"\n" << QStringList {"n"};
    QTest::newRow("line without places") << "#Notes\nstray\n0@0@\"n\"\n" << QStringList {"n"};
    // A note still open where the text ends is kept with what it has, as long as it is within the
    // length limit.
    QTest::newRow("unended at the end") << "#Notes\n0@0@\"open\nstill" << QStringList {"open\nstill"};
    // An empty text still makes a note element; the list holds one empty string and is not itself
    // empty.
    QTest::newRow("empty") << "#Notes\n0@0@\"\"\n" << QStringList {""};
}

void tst_LogicImport::notes()
{
    QFETCH(QString, details);
    QFETCH(QStringList, texts);
    const LogicImport::Result result = import(QString(), details);
    QVERIFY(result.ok);
    QStringList read;
    for (const LogicGateData &note : ofType(result, Gate::Note))
        read.append(note.noteText());
    QCOMPARE(read, texts);
}

// A note holds at most 20000 characters, quotes of the older form not counted; a longer one refuses the
// import by the details line it begins on, one of the older form that is never closed too.
void tst_LogicImport::noteLengthLimit_data()
{
    QTest::addColumn<QString>("details");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("error");
    const QString full(20000, QLatin1Char('n'));
    const QString over(20001, QLatin1Char('n'));
    const QString refused = QStringLiteral("Logic details line 3: the note there holds more than 20000 characters, the most "
                                           "a note may hold");
    QTest::newRow("escaped at the limit") << "1@2\n#Notes\n0@0@\"" + full + "\"\n" << 20000 << QString();
    QTest::newRow("escaped past it") << "1@2\n#Notes\n0@0@\"" + over + "\"\n" << 0 << refused;
    // The two inner quotes are dropped, and x, the line break and n add 3 to the 19997 characters,
    // which gives exactly 20000. If the quotes were counted, this note would be refused.
    QTest::newRow("older at the limit, quotes inside") << "1@2\n#Notes\n0@0@\"" + full.left(19997) + "\"\"x\nn\"\n"
                                                         << 20000 << QString();
    QTest::newRow("older past it over lines") << "1@2\n#Notes\n0@0@\"" + full + "\nmore\"\n0@0@\"n\"\n" << 0
                                                << refused;
    // 3000 characters and 10000 lines of four each, line break included, come to 43000. The limit
    // is passed after some 4250 of these lines, so the fault does not depend on reaching a closing
    // quote.
    QTest::newRow("older never closed") << "1@2\n#Notes\n0@0@\"" + QString(3000, QLatin1Char('w'))
            + QStringLiteral("\nabc").repeated(10000)
                                          << 0 << refused;
}

void tst_LogicImport::noteLengthLimit()
{
    QFETCH(QString, details);
    QFETCH(int, length);
    QFETCH(QString, error);
    // The script is a good one, so an error can come from the details alone.
    const LogicImport::Result result = import(QStringLiteral("X=NOT(A)\n"), details);
    QCOMPARE(result.error, error);
    QCOMPARE(result.ok, error.isEmpty());
    if (result.ok) {
        const QVector<LogicGateData> notes = ofType(result, Gate::Note);
        QCOMPARE(notes.size(), 1);
        // The length is checked for accepted notes only; the 0 in the refused rows is a filler.
        QCOMPARE(notes.first().noteText().size(), length);
    }
}

// The fuzzing's seeds of the limits: the script, a zero byte, the details.
void tst_LogicImport::seedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("compare values") << "/logic/compare_limits.import"
                                    << "Logic script line 1: compare value \"1e10\" is not from 0 to 4294967295";
    QTest::newRow("long notes") << "/fuzz/limits/import_longnote.txt"
                                << "Logic details line 4: the note there holds more than 20000 characters, the most a "
                                   "note may hold";
}

void tst_LogicImport::seedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFile f(kxTestData() + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The first zero byte ends the script, and the details start one byte after it.
    const int split = bytes.indexOf('\0');
    // indexOf() gives -1 when there is no zero byte, and the whole file would then be taken as
    // both texts. The check stops the test before that, and also when the script part is empty.
    QVERIFY(split > 0);
    const LogicImport::Result result = import(QString::fromUtf8(bytes.left(split)), QString::fromUtf8(bytes.mid(split + 1)));
    QCOMPARE(result.error, error);
    QVERIFY(!result.ok);
}

// A gate written as several lines (two output signals and its internal wire) is one gate again.
// The places of the signal elements between x and y of a position line; where a place is missing
// or the field cannot be read, the element stands beside its gate as an older details text gives.
void tst_LogicImport::signalPlaces_data()
{
    // The entries of the middle field are separated by semicolons, the output first and then the
    // inputs in the order of the arguments: 300,12;0,60;0,120 places X, A and B.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QPointF>("x");
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    // These are the places of andGate(), reckoned from the gate at (96, 48): 200 to the right for
    // the output, 200 to the left for the inputs, the second one 50 lower.
    const QPointF besideX(296, 48);
    const QPointF besideA(-104, 48);
    const QPointF besideB(-104, 98);
    QTest::newRow("all kept") << "96@300,12;0,60;0,120@48" << QPointF(300, 12) << QPointF(0, 60) << QPointF(0, 120);
    QTest::newRow("older line") << "96@48" << besideX << besideA << besideB;
    // An empty entry is a missing place, not an error: A keeps its own while X and B fall back.
    QTest::newRow("some empty") << "96@;0,60;@48" << besideX << QPointF(0, 60) << besideB;
    QTest::newRow("fewer entries") << "96@300,12@48" << QPointF(300, 12) << besideA << besideB;
    QTest::newRow("fraction") << "96@300.5,12;0,60;0,120@48" << QPointF(300.5, 12) << QPointF(0, 60)
                              << QPointF(0, 120);
    // One unreadable number discards the whole field, so the good places of A and B are lost as
    // well. An empty entry, by contrast, affects its own element alone.
    QTest::newRow("not a number") << "96@300,x;0,60;0,120@48" << besideX << besideA << besideB;
    QTest::newRow("no comma") << "96@300;0,60;0,120@48" << besideX << besideA << besideB;
    // A number too large discards the field too. It does not turn into 0 here, as it does for the
    // gate's own coordinates.
    QTest::newRow("far away") << "96@1e300,0;0,60;0,120@48" << besideX << besideA << besideB;
    // The places are read when the line has exactly three fields. With four they are ignored, and
    // the gate still takes x from the first field and y from the last.
    QTest::newRow("four fields") << "96@7@300,12;0,60;0,120@48" << besideX << besideA << besideB;
}

void tst_LogicImport::signalPlaces()
{
    QFETCH(QString, line);
    QFETCH(QPointF, x);
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    const LogicImport::Result result = import(QStringLiteral("X=AND(A,B)\n"), line + QStringLiteral("\n#Notes\n"));
    QVERIFY(result.ok);
    // The gate's place is the same in each row, so a bad middle field does not disturb the fields
    // around it.
    QCOMPARE(ofType(result, Gate::And).first().pos(), QPointF(96, 48));
    QCOMPARE(ofType(result, Gate::Output).first().pos(), x);
    const QVector<LogicGateData> inputs = ofType(result, Gate::Input);
    QCOMPARE(inputs.size(), 2);
    QCOMPARE(inputs.at(0).pos(), a);
    // The overhang below follows from these places: with A at x = 0 and B beside the gate at -104
    // it is 104, and with both inputs at x = 0 it is 0.
    QCOMPARE(inputs.at(1).pos(), b);
    // Only an input left of the origin asks for the shift.
    QCOMPARE(result.leftOverhang, qMax(0.0, -qMin(a.x(), b.x())));
}

// The first three lines have the same keyword, arguments and position and come back as one OR with
// one output wire. Positions go by statement and not by gate, so the OR uses up three position
// lines and the NOT takes the fourth.
void tst_LogicImport::multiLineGate()
{
    const LogicImport::Result result
        = import(QStringLiteral("P=OR(A,B)\nQ=OR(A,B)\nLOGIC_WIRE_1=OR(A,B)\nR=NOT(LOGIC_WIRE_1)\n"),
            QStringLiteral("240@0\n240@0\n240@0\n480@192\n#Notes\n"));
    QVERIFY(result.ok);
    const QVector<LogicGateData> ors = ofType(result, Gate::Or);
    QCOMPARE(ors.size(), 1);
    QCOMPARE(ors.first().pos(), QPointF(240, 0));
    const int out = wireOf(ors.first().outputPinData().first());
    const QVector<LogicGateData> outputs = ofType(result, Gate::Output);
    // P, Q and R are the three outputs. LOGIC_WIRE_1 is an internal wire and makes no output
    // element.
    QCOMPARE(outputs.size(), 3);
    QCOMPARE(outputs.at(0).signalName(), QStringLiteral("P"));
    QCOMPARE(wireOf(outputs.at(0).inputPinData().first()), out);
    QCOMPARE(wireOf(outputs.at(1).inputPinData().first()), out);
    const LogicGateData notGate = ofType(result, Gate::Not).first();
    QCOMPARE(notGate.pos(), QPointF(480, 192));
    QCOMPARE(wireOf(notGate.inputPinData().first()), out);
    // The wire keeps the number it had in the script beside the wire number the import gave it.
    QCOMPARE(notGate.inputPinData().first().wireId().scriptNumber(), 1);
    // The merged OR has one A and one B, not a pair for each of its three lines.
    QCOMPARE(ofType(result, Gate::Input).size(), 2);
}

void tst_LogicImport::comparators()
{
    const LogicImport::Result result
        = import(QStringLiteral("Y=ANCOMPS(AI1,12.5,3)\nZ=ANCOMPD(AI1,AI2,0)\n"), QStringLiteral("240@0\n240@120\n"));
    QVERIFY(result.ok);
    const QVector<LogicGateData> comparers = ofType(result, Gate::AnalogComparer);
    QCOMPARE(comparers.size(), 2);
    // ANCOMPS compares one signal with a fixed value, so just its first argument becomes a pin;
    // the other two are the value and the comparison code. ANCOMPD compares two signals and has
    // two pins.
    QCOMPARE(comparers.at(0).inputPinData().size(), 1);
    QCOMPARE(comparers.at(0).analogComparerValue(), 12.5f);
    QCOMPARE(comparers.at(0).analogComparerOperator(), 3u);
    QCOMPARE(comparers.at(1).inputPinData().size(), 2);
    QCOMPARE(comparers.at(1).analogComparerOperator(), 0u);
    const QVector<LogicGateData> analog = ofType(result, Gate::AnalogInput);
    // AI1 occurs twice, as each gate gets input elements of its own: AI1 for the first comparer,
    // then AI1 and AI2 for the second.
    QCOMPARE(analog.size(), 3);
    QCOMPARE(analog.at(0).signalName(), QStringLiteral("AI1"));
    QCOMPARE(analog.at(2).signalName(), QStringLiteral("AI2"));
    QVERIFY(ofType(result, Gate::Input).isEmpty());
}

void tst_LogicImport::positionsPerStatement()
{
    // More statements than positions: the rest lie at (0, 0) with their elements around it.
    const LogicImport::Result result = import(QStringLiteral("X=NOT(A)\nY=NOT(B)\n"), QStringLiteral("96@48\n"));
    QVERIFY(result.ok);
    QCOMPARE(ofType(result, Gate::Not).at(1).pos(), QPointF(0, 0));
    // The overhang is the largest over the gates: the first gate's input is at 96 - 200 = -104,
    // the second's at 0 - 200 = -200.
    QCOMPARE(result.leftOverhang, 200.0);
}

void tst_LogicImport::unicode()
{
    // The characters are written as UTF-8 bytes, so the test does not depend on the encoding in
    // which the compiler reads the source.
    const QString name = QString::fromUtf8("SIGNAL_\xc3\xa9\xe4\xb8\xad");
    const LogicImport::Result result = import(QStringLiteral("%1=NOT(A)\n").arg(name),
        QString::fromUtf8(
            "0@0\n#Notes\n0@0@\"\xd0\x97\xd0\xb0\xd0\xbc\xd0\xb5\xd1\x82\xd0\xba\xd0\xb0 \xe2\x82\xac\"\n"));
    QVERIFY(result.ok);
    QCOMPARE(ofType(result, Gate::Output).first().signalName(), name);
    QCOMPARE(ofType(result, Gate::Note).first().noteText(),
        QString::fromUtf8("\xd0\x97\xd0\xb0\xd0\xbc\xd0\xb5\xd1\x82\xd0\xba\xd0\xb0 \xe2\x82\xac"));
}

void tst_LogicImport::emptyTexts()
{
    const LogicImport::Result result = import(QString(), QString());
    QVERIFY(result.ok);
    // Empty texts still give one logic, just without elements, so a caller finds a first logic to
    // work with here too.
    QCOMPARE(result.logic.dataVector().size(), 1);
    QVERIFY(gates(result).isEmpty());
    QCOMPARE(result.leftOverhang, 0.0);
}

// Texts as an older program wrote them (tests/data/logic/older.*.txt): one position line per
// element, notes verbatim over several lines.
void tst_LogicImport::olderDetails()
{
    const QString script = fixture(QStringLiteral("older.script.txt"));
    const QString details = fixture(QStringLiteral("older.details.txt"));
    // Empty texts import without a fault, so a fixture that was not found has to be caught here.
    QVERIFY(!script.isEmpty() && !details.isEmpty());
    const LogicImport::Result result
        = import(script, details, Values {{"LOGIC_DLYLO_1", 250}, {"LOGIC_DLYHI_1", 1500}});
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(ofType(result, Gate::And).first().pos(), QPointF(240, 48));
    QCOMPARE(ofType(result, Gate::Delay).first().pos(), QPointF(480, 48));
    QCOMPARE(ofType(result, Gate::Delay).first().delayTimeHigh(), 1500u);
    QStringList notes;
    for (const LogicGateData &note : ofType(result, Gate::Note))
        notes.append(note.noteText());
    QCOMPARE(notes, QStringList({QStringLiteral("Trip when both\ninputs are on"), QStringLiteral("x@y")}));
}

// A script and a details text of many lines that make nothing (marker and comment lines) are read
// line by line (a list of all lines of each took many times their size): no line that has been passed
// is kept, and the older note that goes on over lines is gathered as its text.
void tst_LogicImport::shortLinesWithoutAList()
{
    const int count = 100 * 1000;
    const QString comment = QStringLiteral("#c");
    const auto script = HeldStringLines::generated(count + 2, [&](qint64 i) {
        return i == 0 ? QStringLiteral("#Logic script:") : i == 1 ? QStringLiteral("A=NOT(B)") : comment;
    });
    // The comment lines of the notes are passed over; the older note goes on over 5000 of them, within
    // the length of a note.
    const int noteLines = 5000;
    // The 4 are the position line, the heading and the first and last line of the note. Index 2 to
    // count + 1 are comments, count + 2 begins the note, 5000 comment lines follow and the closing
    // line comes last.
    const qint64 detailLines = count + noteLines + 4;
    const auto details = HeldStringLines::generated(detailLines, [&](qint64 i) {
        if (i == 0)
            return QStringLiteral("10@20");
        if (i == 1)
            return QStringLiteral("#Notes");
        // No quote opens this note and none closes its first line, so it is read as the older form
        // that goes on over lines.
        if (i == count + 2)
            return QStringLiteral("1@2@older");
        if (i == detailLines - 1)
            return QStringLiteral("form\"");
        return comment;
    });
    const LogicImport::Result result = LogicImport::read(script->source(), details->source(), {});
    // The counts show that both texts were read to the end; without them the zeros for held lines
    // would also be met by a reader that took nothing.
    QCOMPARE(script->given(), qint64(count + 2));
    QCOMPARE(details->given(), detailLines);
    QCOMPARE(script->held(), qint64(0));
    QCOMPARE(details->held(), qint64(0));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(ofType(result, Gate::Not).first().pos(), QPointF(10, 20));
    // The gathered note has 6 + 5000 * 3 + 4 = 15010 characters, which stays below the limit of
    // 20000. Raising noteLines much further would have the import refused.
    const QVector<LogicGateData> notes = ofType(result, Gate::Note);
    QCOMPARE(notes.size(), 1);
    // The older form takes every line up to the closing quote.
    QCOMPARE(notes.first().noteText(), "older\n" + QStringLiteral("#c\n").repeated(noteLines) + "form");
}

// A bare script is known as such only at its end: the lines before a marker are read as its lines
// until one comes, and a fault among them counts only when none does.
void tst_LogicImport::bareScriptKnownAtTheEnd_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("gates");
    QTest::newRow("bare") << "A=NOT(B)\nC=NOT(D)\n" << true << 2;
    QTest::newRow("bare with a fault") << "A=NOT(B)\nbroken\n" << false << 0;
    QTest::newRow("fault before the first marker") << "broken\n#Logic script:\nA=NOT(B)\n" << true << 1;
    // Once a marker comes, what stood before it is dropped even if it was readable: C=NOT(D) makes
    // no gate, and one NOT is left.
    QTest::newRow("lines before the first marker") << "C=NOT(D)\n#Logic script:\nA=NOT(B)\n" << true << 1;
    // A fault inside the logic section counts, whatever section follows it.
    QTest::newRow("fault in the logic section") << "#Logic script:\nbroken\n#Matrix script:\n" << false << 0;
    // The marker shows that the text has sections, so the readable line before it is no longer
    // taken as a bare script and the import fails for want of a logic section.
    QTest::newRow("no logic section") << "C=NOT(D)\n#Matrix script:\n" << false << 0;
}

void tst_LogicImport::bareScriptKnownAtTheEnd()
{
    QFETCH(QString, script);
    QFETCH(bool, ok);
    QFETCH(int, gates);
    const LogicImport::Result result = import(script, QString());
    QCOMPARE(result.ok, ok);
    // An error text and success exclude each other, so a caller may test either.
    QCOMPARE(result.error.isEmpty(), ok);
    // Only the NOT elements are counted, one for each statement, without their inputs and outputs.
    // A refused import yields none, so no half-read script gets out.
    QCOMPARE(ofType(result, Gate::Not).size(), gates);
}

// The import works on plain text and records, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_LogicImport)
#include "tst_logicimport.moc"
