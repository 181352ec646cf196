// What the editors check of a logic from outside before they show it: the settings their dialogs
// take, the note length, the pins of a wire, the pages; and what they leave out of it.
#include "diagram.h"
#include "testpaths.h"

#include "data/gatelimits.h"
#include "data/streamlimits.h"
#include "items/logicgate.h"
#include "scene/logicreview.h"

#include <QDataStream>
#include <QFile>
#include <QTest>

#include <limits>

using namespace GC_NAMESPACE;
using namespace diagram;

namespace {

// Both times go into the record as they come, past-limit values included. The place (12, 24) is
// the one the delay messages in settingsPastTheLimits_data() quote.
LogicGateData delayOf(quint32 low, quint32 high)
{
    LogicGateData record = gate(Gate::Delay, {0}, 0, QPointF(12, 24));
    record.setDelayTimeLow(low);
    record.setDelayTimeHigh(high);
    return record;
}

// Two inputs on wire 0, that is on no wire, so only the trigger can give a cause for refusal.
LogicGateData counterOf(quint32 trigger)
{
    LogicGateData record = gate(Gate::Counter, {0, 0}, 0, QPointF(0, 0));
    record.setCounterTrigger(trigger);
    return record;
}

// The value is a float, as in the record: a limit kept in another type has to be cast by the
// caller, which may round it.
LogicGateData comparerOf(quint32 code, float value)
{
    LogicGateData record = gate(Gate::AnalogComparer, {0}, 0, QPointF(0, 0));
    record.setAnalogComparerOperator(code);
    record.setAnalogComparerValue(value);
    return record;
}

// Puts the record alone on page 1, named "Main"; both go into the message. An empty answer means
// that the record is accepted.
QString refusalOf(const LogicGateData &record)
{
    return LogicReview::refusal(QVector<LogicGateData> {record}, 1, QStringLiteral("Main"));
}

} // namespace

class tst_LogicReview : public QObject
{
    Q_OBJECT

private slots:
    void settingsAtTheLimits();
    // Qt Test runs the _data slot first, then the slot of the same name once for each row; the two
    // names must stay paired.
    void settingsPastTheLimits_data();
    void settingsPastTheLimits();
    void pinsOfOneWire();
    void pages();
    void leavesOutUnknownKinds();
    void leavesOutWiresToNoPin();
    void wholeLogicStaysShared();
    void seedFiles_data();
    void seedFiles();
};

// What the dialogs take is taken: the largest of each.
void tst_LogicReview::settingsAtTheLimits()
{
    // 2147483647 is 2^31 - 1. One more, 2147483648, is the value the "low delay" row expects to be
    // refused, so the two tests together fix the edge exactly.
    QVERIFY(refusalOf(delayOf(2147483647u, 0)).isEmpty());
    QVERIFY(refusalOf(delayOf(0, 2147483647u)).isEmpty());
    QVERIFY(refusalOf(counterOf(2147483647u)).isEmpty());
    // The codes 5 and 0 are the ends of the operator range, tried together with the ends of the
    // value range. The limit must still count as inside after the cast to float.
    QVERIFY(refusalOf(comparerOf(5, float(GateLimits::highestCompareValue))).isEmpty());
    QVERIFY(refusalOf(comparerOf(0, float(GateLimits::lowestCompareValue))).isEmpty());
    // Exactly 20000 characters; the "note" row takes one more and is refused.
    QVERIFY(refusalOf(note(QString(GateLimits::maxNoteLength, QLatin1Char('n')), QPointF(0, 0))).isEmpty());
    // Settings of another kind are no concern of a kind without them.
    LogicGateData andGate = gate(Gate::And, {0, 0}, 0, QPointF(0, 0));
    // As a delay time this is 4294967295, which the "high delay" row refuses. On an AND gate it
    // has to pass.
    andGate.setDelayTimeLow(quint32(-1));
    andGate.setAnalogComparerValue(std::numeric_limits<float>::quiet_NaN());
    QVERIFY(refusalOf(andGate).isEmpty());
}

void tst_LogicReview::settingsPastTheLimits_data()
{
    // The record travels as stream bytes, so each row also shows that a value past its limit gets
    // through writing and reading unchanged before it is refused.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("message");
    // One past the largest, with a good high time, so the message can only be about the low one.
    QTest::newRow("low delay") << bytesOf(delayOf(2147483648u, 5))
                               << "The delay gate at (12, 24) on page 1 (\"Main\") has a low delay time of 2147483648 "
                                  "ms; a delay time is at most 2147483647 ms.";
    // quint32(-1) wraps to 4294967295, the largest value the field can hold.
    QTest::newRow("high delay") << bytesOf(delayOf(5, quint32(-1)))
                                << "The delay gate at (12, 24) on page 1 (\"Main\") has a high delay time of 4294967295 "
                                   "ms; a delay time is at most 2147483647 ms.";
    QTest::newRow("counter") << bytesOf(counterOf(2147483648u))
                             << "The counter gate at (0, 0) on page 1 (\"Main\") has the trigger 2147483648; a trigger "
                                "is at most 2147483647.";
    // 6 is the first code after the last known one, 5.
    QTest::newRow("operator") << bytesOf(comparerOf(6, 0))
                              << "The analog comparator at (0, 0) on page 1 (\"Main\") has the operator code 6; the "
                                 "codes are 0 to 5.";
    // The format 'f' with 0 decimals writes the limits as plain digits without an exponent. The
    // expected text has to use the same format as the message.
    const QString range = QStringLiteral("; a compare value is a number from %1 to %2.")
                              .arg(GateLimits::lowestCompareValue, 0, 'f', 0)
                              .arg(GateLimits::highestCompareValue, 0, 'f', 0);
    // NaN compares false with both limits, so a check that only asks whether a value is below the
    // lowest or above the highest would let it pass.
    QTest::newRow("nan") << bytesOf(comparerOf(0, std::numeric_limits<float>::quiet_NaN()))
                         << "The analog comparator at (0, 0) on page 1 (\"Main\") compares with nan" + range;
    QTest::newRow("inf") << bytesOf(comparerOf(0, std::numeric_limits<float>::infinity()))
                         << "The analog comparator at (0, 0) on page 1 (\"Main\") compares with inf" + range;
    // A finite value outside the range, which shows that the range itself is checked and not just
    // nan and inf. The message writes it in short form, 1e+10.
    QTest::newRow("above") << bytesOf(comparerOf(0, 1e10f))
                           << "The analog comparator at (0, 0) on page 1 (\"Main\") compares with 1e+10" + range;
    QTest::newRow("note") << bytesOf(note(QString(GateLimits::maxNoteLength + 1, QLatin1Char('n')), QPointF(36, 0)))
                          << "The note at (36, 0) on page 1 (\"Main\") holds 20001 characters; a note holds at most "
                             "20000.";
}

// Each row is checked twice: the record alone, then on the second page of a whole logic.
void tst_LogicReview::settingsPastTheLimits()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, message);
    // Records alone, as the clipboard carries them, in the fields of the current version.
    Logic::loaded_version = Logic::current_version;
    QDataStream in(record);
    LogicGateData read;
    in >> read;
    // Makes sure that the whole record was read; otherwise the refusal below could be about a
    // half-read one.
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(refusalOf(read), message);
    // In a whole logic, the page's element refuses it all; the next pages are not looked at.
    Logic logic = logicOf({gate(Gate::Not, {0}, 0, QPointF(0, 0))});
    // The second page has the same name as the page in the row's message, so only the page number
    // and the closing sentence differ: "page 1 (\"Main\")" becomes "page 2 (\"Main\")".
    LogicData second;
    second.setSchemeName(QStringLiteral("Main"));
    second.setData({read});
    logic.addLogicData(second);
    // The page limit is set far above the two pages used, so that their number is not the reason
    // for the refusal.
    const QString refused = LogicReview::refusal(logic, int(StreamLimits::maxPages));
    QCOMPARE(refused, QString(QString(message).replace("page 1", "page 2") + " The logic was not loaded."));
}

// An output and the inputs it feeds: up to 4096 pins a wire on a page, counted on each page apart.
void tst_LogicReview::pinsOfOneWire()
{
    // One input element on wire 7 and as many gate inputs on it as asked for, eight to a gate with
    // the rest on the last one. For 4095 inputs that is 511 full gates (4088 inputs) and one gate
    // with 7.
    const auto wide = [](int inputs) {
        QVector<LogicGateData> records {input("LI_1", 7, QPointF(0, 0))};
        for (int i = 0; i < inputs; i += 8)
            records.append(gate(Gate::Or, QVector<int>(qMin(8, inputs - i), 7), 0, QPointF(240, 12 * i)));
        return records;
    };
    // 4095 inputs and the output that feeds them are 4096 pins, the most allowed.
    QVERIFY(LogicReview::refusal(wide(StreamLimits::maxPinsPerWire - 1), 1, QString()).isEmpty());
    // One input more makes 4097 pins. The page number passed in, 2, is the one the message names.
    QCOMPARE(LogicReview::refusal(wide(StreamLimits::maxPinsPerWire), 2, QString()),
        QStringLiteral("Wire 7 on page 2 joins more than 4096 pins, the most a wire joins."));
    // The same page twice: wire 7 has 8192 pins over the whole logic but 4096 on each page, and
    // that is accepted.
    Logic logic = logicOf(wide(StreamLimits::maxPinsPerWire - 1));
    logic.addLogicData(logic.dataVector().first());
    QVERIFY(LogicReview::refusal(logic, 2).isEmpty());
}

void tst_LogicReview::pages()
{
    // A logic without pages passes, as does one with exactly as many pages as the editor holds.
    Logic logic;
    QVERIFY(LogicReview::refusal(logic, 1).isEmpty());
    logic.addLogicData(LogicData());
    QVERIFY(LogicReview::refusal(logic, 1).isEmpty());
    logic.addLogicData(LogicData());
    // One page too many. The message has a wording of its own for an editor of one page; the next
    // case checks the plural.
    QCOMPARE(LogicReview::refusal(logic, 1),
        QStringLiteral("The logic has 2 pages, but this editor holds one page only. It was not loaded, so that saving "
                       "it cannot lose a page."));
    logic.addLogicData(LogicData());
    QCOMPARE(LogicReview::refusal(logic, 2),
        QStringLiteral("The logic has 3 pages, but this editor holds 2 pages only. It was not loaded, so that saving "
                       "it cannot lose a page."));
    // The same three pages pass once the limit is three, so it was only their number that was
    // refused.
    QVERIFY(LogicReview::refusal(logic, 3).isEmpty());
}

// An element of a kind the editor does not know is taken out with what only it wired.
void tst_LogicReview::leavesOutUnknownKinds()
{
    // Wired on both sides: wire 1 comes from LI_1 and wire 2 goes to LO_1, so taking this element
    // out leaves both with one end.
    LogicGateData unknown = gate(Gate::Not, {1}, 2, QPointF(240, 0));
    unknown.setType(static_cast<Gate::GateType>(Gate::LastType + 1));
    // The copy keeps wires 1 and 2. Both elements must go before those wires count as leading
    // nowhere, and each wire is reported once: 2 elements, 2 wires.
    LogicGateData negative = unknown;
    negative.setType(static_cast<Gate::GateType>(-1));
    Logic logic = logicOf({input("LI_1", 1, QPointF(0, 0)), unknown, output("LO_1", 2, QPointF(480, 0)), negative});
    // An unknown kind is no cause for refusal; it is left to leaveOutUnshown(), which changes the
    // logic and reports what it took out.
    QVERIFY(LogicReview::refusal(logic, 1).isEmpty());
    QCOMPARE(LogicReview::leaveOutUnshown(logic),
        QStringLiteral("Left out of the logic, which this editor cannot show: 2 elements of a kind this editor does "
                       "not know; 2 wires leading to no pin."));
    const QVector<LogicGateData> &left = logic.dataVector().first().gateDataVector();
    QCOMPARE(left.size(), 2);
    // Wire number 0 stands for a pin without a wire: the pins themselves stay.
    QCOMPARE(left.at(0).outputPinData().first().wireId().number(), 0);
    QCOMPARE(left.at(1).inputPinData().first().wireId().number(), 0);
    // A second call finds nothing more, so one call is enough to clear the logic.
    QVERIFY(LogicReview::leaveOutUnshown(logic).isEmpty());
}

// A wire number that only one end carries, or whose other end is a pin record beyond what the element
// takes (past its records' cap of inputs, or an output of an output element), leads to no pin.
void tst_LogicReview::leavesOutWiresToNoPin()
{
    // The cap is filled with unwired inputs, so wire 5 lands on the first input past it.
    QVector<int> inputs(LogicGate::maxRecordInputPins, 0);
    inputs.append(5);
    LogicGateData wideAnd = gate(Gate::And, inputs, 0, QPointF(240, 0));
    LogicGateData outputWithOutput = output("LO_1", 0, QPointF(480, 240));
    // An output element has no output of its own, so wire 6, which starts here, has no usable
    // source.
    outputWithOutput.addOutputPinData(pin(1, 6));
    // Wires 5, 6 and 9 each have only one usable end. Wire 8, from the NOT at index 3 to LO_2 at
    // index 4, has both and must keep its number.
    Logic logic = logicOf({input("LI_1", 5, QPointF(0, 0)), wideAnd, outputWithOutput,
        gate(Gate::Not, {6}, 8, QPointF(240, 240)), output("LO_2", 8, QPointF(480, 0)),
        gate(Gate::Not, {9}, 0, QPointF(240, 480))});
    QCOMPARE(LogicReview::leaveOutUnshown(logic),
        QStringLiteral("Left out of the logic, which this editor cannot show: 3 wires leading to no pin."));
    const QVector<LogicGateData> &left = logic.dataVector().first().gateDataVector();
    // Only wire numbers are cleared here; all six elements are of known kinds and stay.
    QCOMPARE(left.size(), 6);
    QCOMPARE(left.at(0).outputPinData().first().wireId().number(), 0);
    QCOMPARE(left.at(3).inputPinData().first().wireId().number(), 0);
    QCOMPARE(left.at(3).outputPinData().first().wireId().number(), 8);
    QCOMPARE(left.at(4).inputPinData().first().wireId().number(), 8);
    QCOMPARE(left.at(5).inputPinData().first().wireId().number(), 0);
}

// A logic with nothing to leave out is not copied: a page of many elements costs nothing more.
void tst_LogicReview::wholeLogicStaysShared()
{
    Logic logic = logicOf({input("LI_1", 1, QPointF(0, 0)), output("LO_1", 1, QPointF(240, 0))});
    logic.addLogicData(logicOf({gate(Gate::Latch, {}, 0, QPointF(0, 0))}).dataVector().first());
    // This copy shares its data with the logic. The first change to either one would give it data
    // of its own, at another address.
    const Logic before = logic;
    QVERIFY(LogicReview::leaveOutUnshown(logic).isEmpty());
    // Compares addresses, not contents. constData() does not detach, so the check itself cannot
    // cause the copy it looks for.
    QCOMPARE(logic.dataVector().constData(), before.dataVector().constData());
}

// The small files that start the fuzzing of the stream read and are looked through as the editors do.
void tst_LogicReview::seedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pageLimit");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("leftOut");
    // The expected refusal is only the start of the message and the expected leftOut only the end;
    // seedFiles() compares them that way.
    QTest::newRow("delay") << "delay_past_limit.kxl" << 1
                           << "The delay gate at (0, 0) on page 1 (\"Delay\") has a low delay time of 4294967295 ms"
                           << QString();
    QTest::newRow("counter") << "counter_past_limit.kxl" << 1
                             << "The counter gate at (0, 0) on page 1 (\"Counter\") has the trigger 2147483648"
                             << QString();
    QTest::newRow("comparator") << "comparator_nan.kxl" << 1
                                << "The analog comparator at (0, 0) on page 1 (\"Compare\") compares with nan" << QString();
    QTest::newRow("long word") << "long_word_note.kxl" << 1 << QString() << QString();
    // The same file is used twice: its 1000 pages are too many for a limit of one and just fit a
    // limit of 1000.
    QTest::newRow("pages, one-page editor") << "many_pages.kxl" << 1 << "The logic has 1000 pages" << QString();
    QTest::newRow("pages, tabbed editor") << "many_pages.kxl" << 1000 << QString() << QString();
    QTest::newRow("unknown and dangling") << "unknown_and_dangling.kxl" << 1 << QString()
                                          << "1 element of a kind this editor does not know; 2 wires leading to no pin.";
    QTest::newRow("one wire") << "one_wire.kxl" << 1 << QString() << QString();
}

void tst_LogicReview::seedFiles()
{
    QFETCH(QString, file);
    QFETCH(int, pageLimit);
    QFETCH(QString, refusal);
    QFETCH(QString, leftOut);
    QFile f(kxTestData("/logic/kxl/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    Logic logic;
    QDataStream in(f.readAll());
    in >> logic;
    // The files with refused settings must read without error too: the refusal is a judgement on a
    // logic that was read whole.
    QCOMPARE(in.status(), QDataStream::Ok);
    const QString refused = LogicReview::refusal(logic, pageLimit);
    // Every text starts with the empty string, so a row that expects no refusal needs an exact
    // comparison.
    if (refusal.isEmpty())
        QCOMPARE(refused, QString());
    else
        QVERIFY2(refused.startsWith(refusal), qPrintable(refused));
    // Runs for refused logics as well; their rows expect nothing to be left out.
    const QString left = LogicReview::leaveOutUnshown(logic);
    if (leftOut.isEmpty())
        QCOMPARE(left, QString());
    else
        QVERIFY2(left.endsWith(leftOut), qPrintable(left));
}

QTEST_MAIN(tst_LogicReview)
#include "tst_logicreview.moc"
