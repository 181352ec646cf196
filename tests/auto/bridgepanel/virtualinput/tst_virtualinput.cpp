/*
 * Exercises the VirtualInput record without a widget: its defaults, its change signals, its type
 * keywords, the register count that follows from the type, and its CSV line in both directions.
 * The CSV tests are table driven: a slot ending in _data fills the rows, and Qt Test runs the slot
 * of the same name once for each row. Accepted lines have to come back character for character;
 * refused lines have to throw std::invalid_argument with exactly the text in the table, so
 * rewording a message in the record means changing it here too.
 */
#include "bridgepanel/records/virtualinput.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <stdexcept>

using gateway::VirtualInput;

class tst_VirtualInput : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void setterSignals();
    void keywords();
    void registerCounts();
    void roundTrip_data();
    void roundTrip();
    void readBad_data();
    void readBad();
};

void tst_VirtualInput::defaults()
{
    VirtualInput input;
    QCOMPARE(input.dataType(), VirtualInput::UINT16);
    QCOMPARE(input.inputNumber(), 1);
    QCOMPARE(input.startAddress(), 1);
    QVERIFY(input.holdingRegister());
    QCOMPARE(input.startBit(), 0);
    QCOMPARE(input.scalingExponent(), 0);
    QVERIFY(!input.registerSwap());
    QCOMPARE(input.conversionSource(), VirtualInput::FROM_INT);
    QVERIFY(input.description().isEmpty());
}

void tst_VirtualInput::setterSignals()
{
    VirtualInput input;
    QSignalSpy types(&input, &VirtualInput::dataTypeChanged);
    QSignalSpy numbers(&input, &VirtualInput::inputNumberChanged);
    QSignalSpy descriptions(&input, &VirtualInput::descriptionChanged);
    input.setDataType(VirtualInput::FLOAT);
    // Setting the value it already has signals again, which is why two signals are expected below.
    input.setDataType(VirtualInput::FLOAT);
    input.setInputNumber(9);
    input.setDescription(QStringLiteral("x"));
    QCOMPARE(types.count(), 2);
    // The signal carries the value from before the call, not the new one: UINT16, the default, on
    // the first call, and the FLOAT left by the first call on the second.
    QCOMPARE(types.at(0).at(0).toInt(), int(VirtualInput::UINT16));
    QCOMPARE(types.at(1).at(0).toInt(), int(VirtualInput::FLOAT));
    QCOMPARE(numbers.count(), 1);
    QCOMPARE(numbers.at(0).at(0).toInt(), 1);
    QCOMPARE(descriptions.count(), 1);
}

void tst_VirtualInput::keywords()
{
    // The types run from 0 to 12 without a gap. A new type moves this bound, the one in
    // registerCounts() and the first refused value, 13, together.
    for (int i = 0; i <= 12; ++i) {
        const auto type = VirtualInput::DataType(i);
        QCOMPARE(VirtualInput::dataTypeFromString(VirtualInput::dataTypeToString(type)), type);
    }
    QVERIFY(VirtualInput::dataTypeToString(VirtualInput::DataType(13)).isEmpty());
    try {
        // Keywords are matched with their case. QFAIL leaves the slot, so only the exception leads
        // to a pass.
        VirtualInput::dataTypeFromString(QStringLiteral("uint16"));
        QFAIL("lower-case keyword accepted");
    } catch (const std::invalid_argument &e) {
        QCOMPARE(QString::fromLatin1(e.what()),
                 QStringLiteral("Invalid input type. Expecting INT16, INT32, UINT16, UINT32, FLOAT, FLOAT_CONV_1, "
                                "FLOAT_CONV_2, FLOAT_CONV_3, FLOAT_CONV_4, SINGLE_POINT, SINGLE_POINT_2, "
                                "DOUBLE_POINT, or DOUBLE_POINT_2"));
    }
}

void tst_VirtualInput::registerCounts()
{
    // Indexed by the numeric value of the type, so the order has to follow the enum.
    const int expected[] = {1, 2, 1, 2, 2, 1, 2, 3, 4, 1, 2, 1, 2};
    VirtualInput input;
    for (int i = 0; i <= 12; ++i) {
        input.setDataType(VirtualInput::DataType(i));
        QCOMPARE(input.registerCount(), expected[i]);
    }
    // A value outside the enum is stored by the setter, and only the count shows it, as -1.
    input.setDataType(VirtualInput::DataType(13));
    QCOMPARE(input.registerCount(), -1);
}

void tst_VirtualInput::roundTrip_data()
{
    // The number of fields depends on the type: six for plain values, eight for converted ones,
    // which add source and exponent, six for bits in one register, where the start bit takes the
    // place of the swap, and seven for bits in two registers, which have both.
    QTest::addColumn<QString>("line");
    QTest::newRow("value") << "    INPUT,UINT32,128,INPUT_REG,65535,SWAP";
    QTest::newRow("float") << "    INPUT,FLOAT,1,HOLDING_REG,2,NO_SWAP";
    QTest::newRow("converted") << "    INPUT,FLOAT_CONV_2,7,HOLDING_REG,10,SWAP,FROM_UINT,-3";
    QTest::newRow("single bit") << "    INPUT,SINGLE_POINT,128,HOLDING_REG,10,15";
    QTest::newRow("single bit two registers swapped") << "    INPUT,SINGLE_POINT_2,1,INPUT_REG,100,31,SWAP";
    // The upper ends for a double bit: number 32, and start bit 14, since the pair then fills bits
    // 14 and 15.
    QTest::newRow("double bit") << "    INPUT,DOUBLE_POINT,32,HOLDING_REG,10,14";
    QTest::newRow("double bit two registers") << "    INPUT,DOUBLE_POINT_2,1,HOLDING_REG,1,30,NO_SWAP";
}

void tst_VirtualInput::roundTrip()
{
    QFETCH(QString, line);
    // The caller owns the record that fromCsvLine() returns; the unique_ptr frees it even when a
    // comparison below fails and leaves the slot early. The line is read without its indentation,
    // and toCsvLine() has to put the four spaces back.
    std::unique_ptr<VirtualInput> input(VirtualInput::fromCsvLine(line.trimmed()));
    QCOMPARE(input->toCsvLine(), line);
    QVERIFY(input->description().isEmpty());
    // The description is no field of the INPUT line; it has a line of its own, which keeps its
    // comma when the text is empty.
    QCOMPARE(input->descriptionCsvLine(), QStringLiteral("    DESCRIPTION,"));
}

void tst_VirtualInput::readBad_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("alone") << "INPUT" << "Invalid input configuration. Expecting at least 2 values";
    QTest::newRow("value five") << "INPUT,UINT16,1,HOLDING_REG,1" << "Invalid input configuration. Expecting 6 values";
    QTest::newRow("converted six") << "INPUT,FLOAT_CONV_1,1,HOLDING_REG,1,SWAP"
                                   << "Invalid input configuration. Expecting 8 values";
    // A bit in one register has no second word to swap, so a seventh field is a count error even
    // though SWAP is a valid word.
    QTest::newRow("bit seven") << "INPUT,SINGLE_POINT,1,HOLDING_REG,1,0,SWAP" << "Field count mismatch (6 expected)";
    QTest::newRow("bit two six") << "INPUT,DOUBLE_POINT_2,1,HOLDING_REG,1,0" << "Field count mismatch (7 expected)";
    QTest::newRow("number 0") << "INPUT,INT16,0,HOLDING_REG,1,SWAP" << "Imported value number out of range (1-128)";
    QTest::newRow("number 129") << "INPUT,FLOAT_CONV_3,129,HOLDING_REG,1,SWAP,FROM_INT,0"
                                << "Imported value number out of range (1-128)";
    // Double bits stop at number 32, where the same number would pass for the other types, whose
    // limit is 128.
    QTest::newRow("double 33") << "INPUT,DOUBLE_POINT,33,HOLDING_REG,10,0"
                               << "Imported value number out of range (1-32)";
    QTest::newRow("single 129") << "INPUT,SINGLE_POINT,129,HOLDING_REG,10,0"
                                << "Imported value number out of range (1-128)";
    QTest::newRow("register kind") << "INPUT,UINT16,1,holding_reg,1,SWAP"
                                   << "Invalid register type. Expecting HOLDING_REG or INPUT_REG";
    QTest::newRow("address 0") << "INPUT,UINT16,1,HOLDING_REG,0,SWAP" << "Register number out of range (1-65535)";
    QTest::newRow("address 65536") << "INPUT,UINT16,1,HOLDING_REG,65536,SWAP"
                                   << "Register number out of range (1-65535)";
    QTest::newRow("swap") << "INPUT,UINT16,1,HOLDING_REG,1,swap" << "Invalid word swap. Expecting SWAP or NO_SWAP";
    QTest::newRow("bit swap") << "INPUT,SINGLE_POINT_2,1,HOLDING_REG,1,0,YES"
                              << "Invalid word swap. Expecting SWAP or NO_SWAP";
    QTest::newRow("source") << "INPUT,FLOAT_CONV_1,1,HOLDING_REG,1,SWAP,FROM_FLOAT,0"
                            << "Invalid conversion source. Expecting FROM_UINT or FROM_INT";
    QTest::newRow("exponent") << "INPUT,FLOAT_CONV_1,1,HOLDING_REG,1,SWAP,FROM_INT,4"
                              << "Scaling exponent out of range (-3 to 3)";
    QTest::newRow("start bit 16") << "INPUT,SINGLE_POINT,1,HOLDING_REG,10,16" << "Start bit out of range (0-15)";
    QTest::newRow("start bit 32") << "INPUT,SINGLE_POINT_2,1,HOLDING_REG,10,32,SWAP" << "Start bit out of range (0-31)";
    // A double bit also needs the bit after its start: 15 would reach bit 16 of a 16-bit register,
    // and 31 below would reach bit 32 of two registers. The limits are therefore one lower than
    // for single bits.
    QTest::newRow("double start bit 15") << "INPUT,DOUBLE_POINT,1,HOLDING_REG,10,15" << "Start bit out of range (0-14)";
    QTest::newRow("double start bit 31") << "INPUT,DOUBLE_POINT_2,1,HOLDING_REG,10,31,SWAP"
                                         << "Start bit out of range (0-30)";
    QTest::newRow("start bit negative") << "INPUT,SINGLE_POINT,1,HOLDING_REG,10,-1" << "Start bit out of range (0-15)";
}

void tst_VirtualInput::readBad()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    try {
        // The indentation is put in front here, so the expected messages also show that leading
        // spaces do not disturb the reading. The delete frees the record should a line be accepted
        // after all, before QFAIL reports it.
        delete VirtualInput::fromCsvLine(QStringLiteral("    ") + line);
        QFAIL("line accepted");
    } catch (const std::invalid_argument &e) {
        QCOMPARE(QString::fromLatin1(e.what()), message);
    }
}

QTEST_GUILESS_MAIN(tst_VirtualInput)
#include "tst_virtualinput.moc"
