/*
 * Follows a slave record from its defaults through reading a CSV line to writing the configuration
 * text. Good lines go through fromCsvLine and are compared with what toCsvLine writes back; bad
 * lines must throw std::invalid_argument with an exact message. The later tests attach virtual
 * inputs made by the input helper and check how messageLines joins their registers into requests.
 * A slave becomes the parent of the inputs added to it, so the tests create them with new and do
 * not delete them.
 */
#include "bridgepanel/records/slave.h"
#include "bridgepanel/records/virtualinput.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <stdexcept>

using gateway::Slave;
using gateway::VirtualInput;

class tst_Slave : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void numberSignal();
    void removeKeepsInput();
    void serialChecks();
    void readGood_data();
    void readGood();
    void readBad_data();
    void readBad();
    void messages_data();
    void messages();
    void requestLimits_data();
    void requestLimits();
    void wholeText();
};

void tst_Slave::defaults()
{
    Slave slave;
    QCOMPARE(slave.type(), Slave::RTU);
    QCOMPARE(slave.slaveNumber(), 1);
    QCOMPARE(slave.slaveAddress(), 1);
    QCOMPARE(slave.baudRate(), QSerialPort::Baud9600);
    QCOMPARE(slave.dataBits(), QSerialPort::Data8);
    QCOMPARE(slave.parity(), QSerialPort::NoParity);
    QCOMPARE(slave.stopBits(), QSerialPort::OneStop);
    QCOMPARE(slave.timeWait(), 1200);
    QCOMPARE(slave.readInterval(), 1000);
    QCOMPARE(slave.ipAddress(), QStringLiteral("192.168.1.2"));
    QCOMPARE(slave.port(), 502);
    QCOMPARE(slave.serialDevice(), QStringLiteral("/dev/ttyS1"));
    QVERIFY(slave.virtualInputs().isEmpty());
}

void tst_Slave::numberSignal()
{
    Slave slave;
    QSignalSpy spy(&slave, &Slave::slaveNumberChanged);
    slave.setSlaveNumber(5);
    slave.setSlaveNumber(5);
    // The signal carries the number held before the call and is sent even when nothing changes: 1
    // to 5 reports 1, then 5 to 5 reports 5. A listener that cares about real changes has to
    // compare for itself.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(spy.at(1).at(0).toInt(), 5);
}

void tst_Slave::removeKeepsInput()
{
    Slave slave;
    auto *input = new VirtualInput;
    slave.addVirtualInput(input);
    QCOMPARE(input->parent(), &slave);
    slave.removeVirtualInput(0);
    QVERIFY(slave.virtualInputs().isEmpty());
    // Removal takes the input off the list but leaves the slave as its QObject parent. The pointer
    // therefore stays valid after the call, and the input is deleted with the slave unless someone
    // deletes it sooner.
    QCOMPARE(input->parent(), &slave);
}

void tst_Slave::serialChecks()
{
    QCOMPARE(gateway::toParity(QStringLiteral("N")), QSerialPort::NoParity);
    QCOMPARE(gateway::toParity(QStringLiteral("E")), QSerialPort::EvenParity);
    QCOMPARE(gateway::toParity(QStringLiteral("O")), QSerialPort::OddParity);
    // The letters are case-sensitive, so a lower-case n is refused although N is accepted.
    QVERIFY_EXCEPTION_THROWN(gateway::toParity(QStringLiteral("n")), std::invalid_argument);
    QCOMPARE(gateway::toBaudRate(115200), QSerialPort::Baud115200);
    // A try block is used here because the message text is compared too, which the exception macro
    // above does not do.
    try {
        gateway::toBaudRate(14400);
        QFAIL("14400 baud accepted");
    } catch (const std::invalid_argument &e) {
        QCOMPARE(QString::fromLatin1(e.what()),
                 QStringLiteral("Invalid baud rate. Expecting 1200, 2400, 4800, 9600, 19200, 38400, 57600, or 115200"));
    }
    QCOMPARE(gateway::toDataBits(7), QSerialPort::Data7);
    QVERIFY_EXCEPTION_THROWN(gateway::toDataBits(6), std::invalid_argument);
    QCOMPARE(gateway::toStopBits(2), QSerialPort::TwoStop);
    QVERIFY_EXCEPTION_THROWN(gateway::toStopBits(3), std::invalid_argument);
}

// Each row gives a line to read and the line expected back, which differ where the reader drops or
// fills in a value. The last two columns are the time wait and port that the record must then
// hold.
void tst_Slave::readGood_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("timeWait");
    QTest::addColumn<int>("port");

    // The device in the line is not kept: /dev/ttyS0 comes back as /dev/ttyS1. The missing time
    // wait becomes the default 1200 and is written out after the semicolon.
    QTest::newRow("rtu without time wait") << "SLAVE,3,RTU,/dev/ttyS0,19200-8-E-2,7,500"
                                           << "SLAVE,3,RTU,/dev/ttyS1,19200-8-E-2,7,500;1200" << 1200 << 502;
    QTest::newRow("rtu with time wait") << "SLAVE,4,RTU,x,1200-7-O-1,247,20000;1200"
                                        << "SLAVE,4,RTU,/dev/ttyS1,1200-7-O-1,247,20000;1200" << 1200 << 502;
    // A TCP line loses whatever follows the semicolon, and it is not range-checked either. The 50
    // here would be refused on an RTU line, yet this line reads and the record keeps 1200.
    QTest::newRow("tcp ignores time wait") << "SLAVE,1,TCP,10.0.0.5,502,1,1000;50"
                                           << "SLAVE,1,TCP,10.0.0.5,502,1,1000" << 1200 << 502;
    // Port text that is not a number ends up as 0, which lies inside the allowed 0-65535, so the
    // line is accepted and written back with 0.
    QTest::newRow("port no number") << "SLAVE,2,TCP,10.0.0.5,abc,1,1000" << "SLAVE,2,TCP,10.0.0.5,0,1,1000" << 1200
                                    << 0;
    QTest::newRow("port top") << "SLAVE,32,TCP,255.255.255.255,65535,1,60000"
                              << "SLAVE,32,TCP,255.255.255.255,65535,1,60000" << 1200 << 65535;
}

void tst_Slave::readGood()
{
    QFETCH(QString, line);
    QFETCH(QString, written);
    QFETCH(int, timeWait);
    QFETCH(int, port);
    // The record comes back without a parent, so the caller owns it and the unique_ptr has to free
    // it.
    std::unique_ptr<Slave> slave(Slave::fromCsvLine(line));
    QVERIFY(slave);
    QVERIFY(!slave->parent());
    QCOMPARE(slave->toCsvLine(), written);
    QCOMPARE(slave->timeWait(), timeWait);
    QCOMPARE(slave->port(), port);
    QCOMPARE(slave->serialDevice(), QStringLiteral("/dev/ttyS1"));
}

// Apart from the row named "order", each row spoils one value of an otherwise good line, so the
// message shows which check refused it. The limits are probed one step outside, for example 99 and
// 60001 for an interval of 100 to 60000.
void tst_Slave::readBad_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");

    // The word SLAVE counts as one of the seven comma-separated values. A time wait does not,
    // because it shares the seventh value with the read interval, as in 1000;1200.
    QTest::newRow("six values") << "SLAVE,1,TCP,10.0.0.5,502,1" << "Invalid slave configuration. Expecting 7 values";
    QTest::newRow("eight values") << "SLAVE,1,TCP,10.0.0.5,502,1,1000,x"
                                  << "Invalid slave configuration. Expecting 7 values";
    QTest::newRow("number 0") << "SLAVE,0,TCP,10.0.0.5,502,1,1000" << "Slave number out of range (1-32)";
    QTest::newRow("number 33") << "SLAVE,33,TCP,10.0.0.5,502,1,1000" << "Slave number out of range (1-32)";
    // Text in place of a number has no message of its own and is reported as out of range.
    QTest::newRow("number text") << "SLAVE,one,TCP,10.0.0.5,502,1,1000" << "Slave number out of range (1-32)";
    QTest::newRow("address 248") << "SLAVE,1,TCP,10.0.0.5,502,248,1000" << "Slave address out of range (1-247)";
    // The number check comes before the address check.
    QTest::newRow("order") << "SLAVE,0,TCP,10.0.0.5,502,0,1000" << "Slave number out of range (1-32)";
    QTest::newRow("interval 99") << "SLAVE,1,TCP,10.0.0.5,502,1,99" << "Read interval out of range (100-60000)";
    QTest::newRow("interval 60001") << "SLAVE,1,RTU,x,9600-8-N-1,1,60001;1200"
                                    << "Read interval out of range (100-60000)";
    QTest::newRow("time wait 50") << "SLAVE,1,RTU,x,9600-8-N-1,1,1000;50" << "Time wait out of range (100-10000)";
    QTest::newRow("time wait 10001") << "SLAVE,1,RTU,x,9600-8-N-1,1,1000;10001"
                                     << "Time wait out of range (100-10000)";
    QTest::newRow("lower-case type") << "SLAVE,1,tcp,10.0.0.5,502,1,1000" << "Invalid slave type. Expecting TCP or RTU";
    QTest::newRow("port negative") << "SLAVE,1,TCP,10.0.0.5,-1,1,1000" << "Port out of range (0-65535)";
    QTest::newRow("port 65536") << "SLAVE,1,TCP,10.0.0.5,65536,1,1000" << "Port out of range (0-65535)";
    // The serial settings are four parts joined by hyphens, and 9600-8-N lacks the stop bits.
    QTest::newRow("three serial parts") << "SLAVE,1,RTU,x,9600-8-N,1,1000"
                                        << "Invalid serial paramerter. Expected 4 values";
    QTest::newRow("baud") << "SLAVE,1,RTU,x,14400-8-N-1,1,1000"
                          << "Invalid baud rate. Expecting 1200, 2400, 4800, 9600, 19200, 38400, 57600, or 115200";
    QTest::newRow("data bits") << "SLAVE,1,RTU,x,9600-5-N-1,1,1000" << "Invalid data bits. Expecting 7 or 8";
    QTest::newRow("parity") << "SLAVE,1,RTU,x,9600-8-n-1,1,1000"
                            << "Invalid parity. Expecting N (no parity), E (even parity), or O (odd parity)";
    QTest::newRow("stop bits") << "SLAVE,1,RTU,x,9600-8-N-3,1,1000" << "Invalid stop bits. Expecting 1 or 2";
    QTest::newRow("incomplete ip") << "SLAVE,1,TCP,10.0.0,502,1,1000"
                                   << "Invalid IP address. Expecting a dotted IPv4 address";
    QTest::newRow("ip out of range") << "SLAVE,1,TCP,10.0.0.256,502,1,1000"
                                     << "Invalid IP address. Expecting a dotted IPv4 address";
}

void tst_Slave::readBad()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    try {
        // Should a line be accepted by mistake, delete frees the record before QFAIL reports it.
        // When the call throws, there is nothing to free.
        delete Slave::fromCsvLine(line);
        QFAIL("line accepted");
    } catch (const std::invalid_argument &e) {
        QCOMPARE(QString::fromLatin1(e.what()), message);
    }
}

// Returns an input without a parent, so the caller must pass it to addVirtualInput, which makes
// the slave its parent. Passing false for holding selects the input registers instead.
static VirtualInput *input(VirtualInput::DataType type, int address, bool holding = true)
{
    auto *in = new VirtualInput;
    in->setDataType(type);
    in->setStartAddress(address);
    in->setHoldingRegister(holding);
    return in;
}

// Each address holds a UINT16, which takes one register, and the gap in a row's name is the number
// of unused registers between two values. Addresses 1 and 8 leave 2 to 7 unused, a gap of 6, which
// RTU still reads in one request of 8 - 1 + 1 = 8 registers. TCP also bridges a gap of 7 but
// splits at 11.
void tst_Slave::messages_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector<int>>("addresses");
    QTest::addColumn<QStringList>("lines");

    const QString p = QStringLiteral("    MESSAGE,HOLDING_REG,");
    QTest::newRow("rtu gap 6 joins") << int(Slave::RTU) << QVector<int>{1, 8} << QStringList{p + "1,8"};
    QTest::newRow("rtu gap 7 splits") << int(Slave::RTU) << QVector<int>{1, 9} << QStringList{p + "1,1", p + "9,1"};
    QTest::newRow("tcp gap 7 joins") << int(Slave::TCP) << QVector<int>{1, 9} << QStringList{p + "1,9"};
    QTest::newRow("tcp gap 11 splits") << int(Slave::TCP) << QVector<int>{1, 13}
                                       << QStringList{p + "1,1", p + "13,1"};
    // Requests come out in address order whatever the order of adding, and two inputs on the same
    // register are read once.
    QTest::newRow("unsorted") << int(Slave::RTU) << QVector<int>{20, 1} << QStringList{p + "1,1", p + "20,1"};
    QTest::newRow("duplicates") << int(Slave::RTU) << QVector<int>{5, 5} << QStringList{p + "5,1"};
    QTest::newRow("none") << int(Slave::TCP) << QVector<int>{} << QStringList{};
}

void tst_Slave::messages()
{
    QFETCH(int, type);
    QFETCH(QVector<int>, addresses);
    QFETCH(QStringList, lines);
    Slave slave;
    slave.setType(Slave::Type(type));
    for (int address : addresses)
        slave.addVirtualInput(input(VirtualInput::UINT16, address));
    QCOMPARE(slave.messageLines(), lines);
}

void tst_Slave::requestLimits_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("lines");
    // 64 UINT32 values at 1, 3, 5, ..., 127: 128 registers.
    QTest::newRow("rtu 125") << int(Slave::RTU)
                             << QStringList{"    MESSAGE,HOLDING_REG,1,124", "    MESSAGE,HOLDING_REG,125,4"};
    // A two-register value is not cut in half at the limit. For TCP, 61 values fill 122 of the 123
    // registers and the other three need 6 registers from 123 on. For RTU, 62 values fill 124 of
    // 125, which leaves two values and 4 registers.
    QTest::newRow("tcp 123") << int(Slave::TCP)
                             << QStringList{"    MESSAGE,HOLDING_REG,1,122", "    MESSAGE,HOLDING_REG,123,6"};
}

void tst_Slave::requestLimits()
{
    QFETCH(int, type);
    QFETCH(QStringList, lines);
    Slave slave;
    slave.setType(Slave::Type(type));
    for (int i = 0; i < 64; ++i)
        slave.addVirtualInput(input(VirtualInput::UINT32, 1 + 2 * i));
    QCOMPARE(slave.messageLines(), lines);
}

void tst_Slave::wholeText()
{
    Slave slave;
    slave.setType(Slave::TCP);
    // Overlap and kinds: a four-register value at 100 takes in a bit at 101; input registers come first.
    slave.addVirtualInput(input(VirtualInput::FLOAT_CONV_4, 100));
    slave.addVirtualInput(input(VirtualInput::SINGLE_POINT, 101));
    slave.addVirtualInput(input(VirtualInput::INT16, 7, false));
    slave.virtualInputs().at(0)->setDescription(QStringLiteral("Level, tank 2"));
    // The MESSAGE lines are grouped by register kind, while the INPUT lines keep the order of
    // adding, so the INT16 comes first above and last below. Registers 100 to 103 already cover
    // the bit at 101, which gets no request of its own. A comma in a description is written
    // without quoting, an empty description still gets its line, and the text ends without a line
    // break.
    QCOMPARE(slave.toCsvText(),
             QStringLiteral("SLAVE,1,TCP,192.168.1.2,502,1,1000\n"
                            "    MESSAGE,INPUT_REG,7,1\n"
                            "    MESSAGE,HOLDING_REG,100,4\n"
                            "    INPUT,FLOAT_CONV_4,1,HOLDING_REG,100,NO_SWAP,FROM_INT,0\n"
                            "    DESCRIPTION,Level, tank 2\n"
                            "    INPUT,SINGLE_POINT,1,HOLDING_REG,101,0\n"
                            "    DESCRIPTION,\n"
                            "    INPUT,INT16,1,INPUT_REG,7,NO_SWAP\n"
                            "    DESCRIPTION,"));
}

QTEST_GUILESS_MAIN(tst_Slave)
#include "tst_slave.moc"
