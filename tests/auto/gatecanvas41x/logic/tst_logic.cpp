// The logic data classes and the .kxl stream: layout, old versions and damaged input.
#include "testpaths.h"
#include "data/logic.h"

#include <QDataStream>
#include <QFile>
#include <QTest>

using namespace GC_NAMESPACE;

namespace {

// Gives the whole stream as a file would hold it, with the version at the front.
QByteArray bytesOf(const Logic &logic)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << logic;
    return data;
}

// Writes one part, such as a pin, an element or a page, without the version in front. Reading it
// back alone therefore needs Logic::loaded_version set beforehand.
template<typename T> QByteArray recordBytes(const T &record)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << record;
    return data;
}

LogicPinData pin(int direction, QPointF pos, int number, int scriptNumber)
{
    LogicPinData p;
    p.setDirection(direction);
    p.setPos(pos);
    p.setWireId(WireId(number, scriptNumber));
    return p;
}

// A two-page logic with every field set.
Logic sampleLogic()
{
    LogicGateData comparer;
    comparer.setType(Gate::AnalogComparer);
    comparer.setPos(QPointF(120, -36));
    // The wire id of 4 and 2 appears again on the input element's output pin below, so the sample
    // holds a wire joined at both ends.
    comparer.addInputPinData(pin(0, QPointF(12, 30), 4, 2));
    comparer.addOutputPinData(pin(1, QPointF(120, 30), 5, 3));
    comparer.setAnalogComparerOperator(3);
    // 0.1 has no exact binary form. The stream holds this value as an eight-byte double, and the
    // float read back must still be equal.
    comparer.setAnalogComparerValue(0.1f);
    LogicGateData input;
    input.setType(Gate::Input);
    input.setPos(QPointF(0, 0));
    input.setSignalName(QStringLiteral("DIGI_DI1"));
    // Text outside ASCII, to show that the strings keep their full characters.
    input.setSignalText(QString::fromUtf8("D1 \u00e9\u4e2d"));
    input.addOutputPinData(pin(1, QPointF(84, 6), 4, 2));
    LogicGateData delay;
    delay.setType(Gate::Delay);
    delay.setDelayTimeLow(250);
    delay.setDelayTimeHigh(1500);
    delay.setSpecialId(7);
    LogicGateData counter;
    counter.setType(Gate::Counter);
    // Above 2147483647, the largest signed 32-bit number, so a reader that treated the trigger as
    // signed would be noticed.
    counter.setCounterTrigger(4000000000u);
    LogicGateData note;
    note.setType(Gate::Note);
    note.setNoteText(QStringLiteral("two\nlines"));
    LogicData first;
    first.setData({comparer, input, delay});
    first.setSchemeName(QStringLiteral("Default"));
    LogicData second;
    // No scheme name is set on this page, so that a null name goes through the stream as well.
    second.setData({counter, note});
    Logic logic;
    logic.addLogicData(first);
    logic.addLogicData(second);
    return logic;
}

// Compares the stored fields one by one so that a failure names the field. The special id is left
// out because it is not stored. Of the output pins just the count is compared here, and
// roundTrip() covers their contents by comparing bytes. A failed QCOMPARE marks the test as failed
// but leaves only this helper, and the caller goes on.
void compareGate(const LogicGateData &a, const LogicGateData &b)
{
    QCOMPARE(a.type(), b.type());
    QCOMPARE(a.pos(), b.pos());
    QCOMPARE(a.inputPinData().size(), b.inputPinData().size());
    QCOMPARE(a.outputPinData().size(), b.outputPinData().size());
    for (int i = 0; i < a.inputPinData().size(); ++i) {
        QCOMPARE(a.inputPinData().at(i).pos(), b.inputPinData().at(i).pos());
        QCOMPARE(a.inputPinData().at(i).direction(), b.inputPinData().at(i).direction());
        QCOMPARE(a.inputPinData().at(i).wireId(), b.inputPinData().at(i).wireId());
    }
    QCOMPARE(a.signalName(), b.signalName());
    QCOMPARE(a.signalText(), b.signalText());
    // QString treats a null and an empty string as equal, so the null state needs its own check.
    QCOMPARE(a.signalName().isNull(), b.signalName().isNull());
    QCOMPARE(a.delayTimeLow(), b.delayTimeLow());
    QCOMPARE(a.delayTimeHigh(), b.delayTimeHigh());
    QCOMPARE(a.counterTrigger(), b.counterTrigger());
    QCOMPARE(a.analogComparerOperator(), b.analogComparerOperator());
    QCOMPARE(a.analogComparerValue(), b.analogComparerValue());
    QCOMPARE(a.noteText(), b.noteText());
}

// Writers for the older layouts, as older programs wrote them.
void writeOldPin(QDataStream &out, QPointF pos, int direction, int number)
{
    out << pos << qint32(direction) << qint32(number);
}

// Writes one input pin, no output pins, and then easily told apart values: 10 and 20 for the
// delays and 30 for the trigger. Two fields swapped by the reader would therefore show up.
void writeOldGate(QDataStream &out, int version, int type, int pinNumber)
{
    out << qint32(type) << QPointF(24, 48);
    out << quint32(1);
    writeOldPin(out, QPointF(12, 30), 0, pinNumber);
    out << quint32(0);
    out << QStringLiteral("A") << QString() << qint32(10) << qint32(20) << qint32(30) << QStringLiteral("n");
    // The comparer's operator and value came in with version 1. For version 0 and negative
    // versions the element ends with the note text.
    if (version >= 1)
        out << qint32(4) << double(2.5);
}

} // namespace

class tst_Logic : public QObject
{
    Q_OBJECT

private slots:
    // Reading a stream sets this static, and the reader of a single element depends on it. Without
    // the reset a test would inherit the version of the one before it.
    void init() { Logic::loaded_version = 0; }

    void defaults();
    void goldenBytes_data();
    void goldenBytes();
    void roundTrip();
    void olderVersions_data();
    void olderVersions();
    void newerVersionRefused();
    void damagedStreams_data();
    void damagedStreams();
    void everyCutFails();
    void specialIdNeverRead();
    void metatypeNames();
    void fixtures_data();
    void fixtures();
};

void tst_Logic::defaults()
{
    LogicGateData gate;
    // These defaults also appear in the bytes of the bare element in goldenBytes_data(), where
    // 5000 is 00001388 and 100 is 00000064.
    QCOMPARE(gate.delayTimeLow(), 5000u);
    QCOMPARE(gate.delayTimeHigh(), 5000u);
    QCOMPARE(gate.counterTrigger(), 100u);
    QCOMPARE(gate.analogComparerOperator(), 0u);
    QCOMPARE(gate.analogComparerValue(), 0.0f);
    QCOMPARE(gate.specialId(), 0);
    QVERIFY(gate.signalName().isNull());
    QCOMPARE(gate.pos(), QPointF());
    QCOMPARE(WireId().number(), 0);
    QCOMPARE(LogicPinData().wireId(), WireId());
    // A new version changes the layout, so raising this number also means new expected bytes and a
    // further row for the older versions.
    QCOMPARE(Logic::current_version, 2);
}

// Pins down the exact layout, which a round trip cannot do: if the writer and the reader changed
// in the same way, they would still agree with each other but no longer with existing files.
void tst_Logic::goldenBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    // A four-byte version and a four-byte page count, both with the high byte first.
    QTest::newRow("empty logic") << bytesOf(Logic())
                                 << QByteArray::fromHex("00000002"
                                                        "00000000");
    // The two coordinates are eight-byte doubles, 1.5 and -2, followed by the direction, the wire
    // number and the script number.
    QTest::newRow("pin") << recordBytes(pin(1, QPointF(1.5, -2), 7, 3))
                         << QByteArray::fromHex("3ff8000000000000"
                                                "c000000000000000"
                                                "00000001"
                                                "00000007"
                                                "00000003");
    LogicGateData bare;
    bare.setType(Gate::And);
    // In order: type, the two coordinates, the input and output pin counts, signal name and text,
    // the two delays, the trigger, the note, and the comparer's operator and value. A null string
    // is the length ffffffff with nothing after it. The special id has no place here.
    QTest::newRow("bare element") << recordBytes(bare)
                                  << QByteArray::fromHex("00000002"
                                                         "0000000000000000"
                                                         "0000000000000000"
                                                         "00000000"
                                                         "00000000"
                                                         "ffffffff"
                                                         "ffffffff"
                                                         "00001388"
                                                         "00001388"
                                                         "00000064"
                                                         "ffffffff"
                                                         "00000000"
                                                         "0000000000000000");
    LogicData nullName;
    // A page is its element count, the elements and then the name, so with no elements the name
    // follows the count directly.
    QTest::newRow("null scheme name") << recordBytes(nullName)
                                      << QByteArray::fromHex("00000000"
                                                             "ffffffff");
    LogicData emptyName;
    emptyName.setSchemeName(QLatin1String(""));
    QTest::newRow("empty scheme name") << recordBytes(emptyName)
                                       << QByteArray::fromHex("00000000"
                                                              "00000000");
}

void tst_Logic::goldenBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    // Compared as hex so that a failure prints readable digits.
    QCOMPARE(bytes.toHex(), expected.toHex());
}

void tst_Logic::roundTrip()
{
    const Logic logic = sampleLogic();
    const QByteArray data = bytesOf(logic);
    Logic read;
    QDataStream in(data);
    in >> read;
    QCOMPARE(in.status(), QDataStream::Ok);
    // The reader must use up exactly what the writer produced. A field missed at the very end
    // would leave bytes over.
    QVERIFY(in.atEnd());
    QCOMPARE(Logic::loaded_version, 2);
    QCOMPARE(read.dataVector().size(), 2);
    QCOMPARE(read.dataVector().at(0).schemeName(), QStringLiteral("Default"));
    QVERIFY(read.dataVector().at(1).schemeName().isNull());
    for (int page = 0; page < 2; ++page) {
        const auto &a = logic.dataVector().at(page).gateDataVector();
        const auto &b = read.dataVector().at(page).gateDataVector();
        QCOMPARE(b.size(), a.size());
        for (int i = 0; i < a.size(); ++i)
            compareGate(a.at(i), b.at(i));
    }
    // Writing the copy again must give the same bytes, which also covers stored fields that
    // compareGate() does not look at.
    QCOMPARE(bytesOf(read), data);
}

void tst_Logic::olderVersions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<uint>("expectedOperator");
    QTest::addColumn<float>("expectedValue");
    QTest::newRow("version 0") << 0 << 0u << 0.0f;
    // The negative number selects the layout of version 0, but olderVersions() expects
    // loaded_version to keep it unchanged as -3.
    QTest::newRow("negative version reads as 0") << -3 << 0u << 0.0f;
    QTest::newRow("version 1") << 1 << 4u << 2.5f;
}

void tst_Logic::olderVersions()
{
    QFETCH(int, version);
    QFETCH(uint, expectedOperator);
    QFETCH(float, expectedValue);

    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        // The header: version, one page, two elements. Two are needed because a wrong idea of an
        // element's length shows up when the second one is read from the wrong place.
        out << qint32(version) << quint32(1) << quint32(2);
        writeOldGate(out, version, Gate::Not, 9);
        writeOldGate(out, version, Gate::Latch, 10);
        // The page name follows its elements, so it too comes out wrong if an element was read too
        // short or too long.
        out << QStringLiteral("Page");
    }
    Logic logic;
    QDataStream in(data);
    in >> logic;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(Logic::loaded_version, version);
    QCOMPARE(logic.dataVector().size(), 1);
    const auto &gates = logic.dataVector().at(0).gateDataVector();
    QCOMPARE(gates.size(), 2);
    QCOMPARE(gates.at(1).type(), Gate::Latch);
    QCOMPARE(gates.at(0).pos(), QPointF(24, 48));
    // With no script number in the older layouts, the id must come back with 0 in that place.
    QCOMPARE(gates.at(0).inputPinData().at(0).wireId(), WireId(9, 0));
    QCOMPARE(gates.at(1).inputPinData().at(0).wireId().number(), 10);
    QCOMPARE(gates.at(0).signalName(), QStringLiteral("A"));
    QCOMPARE(gates.at(0).delayTimeLow(), 10u);
    QCOMPARE(gates.at(0).counterTrigger(), 30u);
    QCOMPARE(gates.at(0).noteText(), QStringLiteral("n"));
    QCOMPARE(gates.at(0).analogComparerOperator(), expectedOperator);
    QCOMPARE(gates.at(0).analogComparerValue(), expectedValue);
    QCOMPARE(logic.dataVector().at(0).schemeName(), QStringLiteral("Page"));
}

void tst_Logic::newerVersionRefused()
{
    QByteArray data = bytesOf(sampleLogic());
    // The version fills the first four bytes, high byte first, so index 3 is its lowest byte and
    // this turns 2 into 3.
    data[3] = 3;
    Logic logic = sampleLogic();
    // Marks the target so that the test can tell untouched content from a fresh read of the same
    // sample.
    logic.dataVector()[0].setSchemeName(QStringLiteral("kept"));
    QDataStream in(data);
    in >> logic;
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    // The version is recorded even when the stream is refused, so a caller can see which version
    // it met.
    QCOMPARE(Logic::loaded_version, 3);
    QCOMPARE(logic.dataVector().size(), 2);
    QCOMPARE(logic.dataVector().at(0).schemeName(), QStringLiteral("kept"));

    Logic empty;
    QDataStream again(data);
    again >> empty;
    QVERIFY(again.status() != QDataStream::Ok);
    QVERIFY(empty.dataVector().isEmpty());
}

// Counts that promise far more than the data hold; a reader that reserved from them would ask for
// gigabytes here.
void tst_Logic::damagedStreams_data()
{
    QTest::addColumn<QByteArray>("data");

    // These helpers build on each other: version and page count, then an element count, then the
    // start of one element. Each result ends right after the last count or field given, so a count
    // that passes its limit still finds nothing to read.
    auto logicHead = [](quint32 pages) {
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out << qint32(2) << pages;
        return data;
    };
    QTest::newRow("page count 0xffffffff") << logicHead(0xffffffffu);
    QTest::newRow("page count above the cap") << logicHead(1001);
    QTest::newRow("page count without pages") << logicHead(1000);

    auto pageHead = [&](quint32 elements) {
        QByteArray data = logicHead(1);
        // Append makes the stream go on after the bytes already there, where WriteOnly alone would
        // start again with an empty array.
        QDataStream out(&data, QIODevice::WriteOnly | QIODevice::Append);
        out << elements;
        return data;
    };
    QTest::newRow("element count 0x7fffffff") << pageHead(0x7fffffffu);
    QTest::newRow("element count without elements") << pageHead(100000);

    auto gateHead = [&](quint32 pins) {
        QByteArray data = pageHead(1);
        QDataStream out(&data, QIODevice::WriteOnly | QIODevice::Append);
        // The pin count here is that of the inputs, which comes straight after the type and the
        // place.
        out << qint32(Gate::And) << QPointF(0, 0) << pins;
        return data;
    };
    auto placedGate = [&](const QPointF &pos) {
        QByteArray data = pageHead(1);
        QDataStream out(&data, QIODevice::WriteOnly | QIODevice::Append);
        out << qint32(Gate::And) << pos << quint32(0) << quint32(0);
        return data;
    };
    QTest::newRow("place not a number") << placedGate(QPointF(qQNaN(), 0));
    QTest::newRow("place infinite") << placedGate(QPointF(0, -qInf()));
    // This number is finite, which makes it a separate case from the two rows above.
    QTest::newRow("place far beyond the canvas") << placedGate(QPointF(1.98722e+233, 48));
    QTest::newRow("pin count 0xfffffff0") << gateHead(0xfffffff0u);
    QTest::newRow("pin count above the cap") << gateHead(257);

    QByteArray oddString = gateHead(0);
    {
        QDataStream out(&oddString, QIODevice::WriteOnly | QIODevice::Append);
        // The zero is the output pin count, so the next four bytes are read as the length of the
        // signal name. That length counts bytes of two-byte characters, so an odd one cannot be
        // right.
        out << quint32(0) << quint32(0x7ffffff1u);
    }
    QTest::newRow("string length odd and huge") << oddString;
    QByteArray longString = gateHead(0);
    {
        QDataStream out(&longString, QIODevice::WriteOnly | QIODevice::Append);
        // An even length this time, which is valid in itself, but just two characters, four bytes,
        // follow it.
        out << quint32(0) << quint32(0x7ffffff0u) << quint32(0x00410042u);
    }
    QTest::newRow("string longer than the data") << longString;
    QTest::newRow("nothing") << QByteArray();
}

void tst_Logic::damagedStreams()
{
    QFETCH(QByteArray, data);
    Logic logic;
    QDataStream in(data);
    in >> logic;
    // Any failure will do, because damage may be reported as corrupt data or as reading past the
    // end, depending on where it is met.
    QVERIFY(in.status() != QDataStream::Ok);
    QVERIFY(logic.dataVector().isEmpty());
}

// Cuts the sample at each length short of the full one, so that the data run out inside each kind
// of field. The last cut loses one byte of the second page's name length, and even then the first
// page, already complete, must not be handed over.
void tst_Logic::everyCutFails()
{
    const QByteArray data = bytesOf(sampleLogic());
    for (int length = 0; length < data.size(); ++length) {
        Logic logic;
        // The stream keeps its own copy of the array, so the temporary may go once this line is
        // done.
        QDataStream in(data.left(length));
        in >> logic;
        QVERIFY2(in.status() != QDataStream::Ok, qPrintable(QString::number(length)));
        QVERIFY2(logic.dataVector().isEmpty(), qPrintable(QString::number(length)));
    }
}

void tst_Logic::specialIdNeverRead()
{
    LogicGateData delay;
    delay.setType(Gate::Delay);
    delay.setSpecialId(5);
    const QByteArray data = recordBytes(delay);
    LogicGateData read;
    // A stale value in the target, which reading must set back to 0 rather than leave as 9.
    read.setSpecialId(9);
    // The element is read without a stream header, so nothing else sets the version. After init()
    // it is 0, and the reader would take the oldest layout.
    Logic::loaded_version = Logic::current_version;
    QDataStream in(data);
    in >> read;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(read.specialId(), 0);
    QCOMPARE(read.type(), Gate::Delay);
}

void tst_Logic::metatypeNames()
{
    // The namespace is a macro chosen by the build, so the expected names are put together from it
    // instead of being written out.
    const QByteArray space = QByteArray(QT_STRINGIFY(GC_NAMESPACE)) + "::";
    QCOMPARE(QByteArray(QMetaType::typeName(qMetaTypeId<Gate::GateType>())), space + "Gate::GateType");
    QCOMPARE(QByteArray(QMetaType::typeName(qMetaTypeId<Logic>())), space + "Logic");
}

// Streams written by our own independent writer (tests/data/logic/make_kxl.py).
void tst_Logic::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("sameBytes");
    QTest::newRow("empty") << "empty.kxl" << 2 << 0 << true;
    QTest::newRow("chain") << "chain.kxl" << 2 << 1 << true;
    QTest::newRow("two pages") << "twopages.kxl" << 2 << 2 << true;
    // Writing uses the current layout, so a file of an older version cannot come back with the
    // same bytes.
    QTest::newRow("version 1") << "version1.kxl" << 1 << 1 << false;
    QTest::newRow("version 0") << "version0.kxl" << 0 << 1 << false;
}

void tst_Logic::fixtures()
{
    QFETCH(QString, file);
    QFETCH(int, version);
    QFETCH(int, pages);
    QFETCH(bool, sameBytes);
    QFile f(kxTestData("/logic/kxl/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    Logic logic;
    QDataStream in(data);
    in >> logic;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(Logic::loaded_version, version);
    QCOMPARE(logic.dataVector().size(), pages);
    if (sameBytes)
        QCOMPARE(bytesOf(logic), data);
    // The empty file has no first page to look into.
    if (pages == 0)
        return;
    const auto &gates = logic.dataVector().at(0).gateDataVector();
    QCOMPARE(gates.size(), 7);
    QCOMPARE(gates.at(3).type(), Gate::Delay);
    QCOMPARE(gates.at(3).delayTimeHigh(), 1500u);
    QCOMPARE(gates.at(5).noteText(), QStringLiteral("input \"chain\"\nsecond line"));
    // The last two checks show what each version added: the comparer value exists from version 1
    // on and the script number from version 2 on. Earlier files must give the defaults 0.0 and 0.
    QCOMPARE(gates.at(6).analogComparerValue(), version >= 1 ? 12.5f : 0.0f);
    QCOMPARE(gates.at(2).inputPinData().at(1).wireId().scriptNumber(), version >= 2 ? 2 : 0);
}

// The data classes need no window system, so this test runs with the plain core application.
QTEST_GUILESS_MAIN(tst_Logic)
#include "tst_logic.moc"
