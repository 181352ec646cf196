/*
 * Converts a slave between its object form and the text of the configuration. toCsvText() builds
 * the block of one slave: its own line, the read requests that messageLines() merges from the
 * inputs, then the lines of each input. fromCsvLine() goes the other way for the slave line alone;
 * inputs are attached afterwards through addVirtualInput(). The free functions at the end check
 * single values for it and throw std::invalid_argument on a refusal, so its caller gets a slave or
 * an exception, not a null pointer.
 */
#include "bridgepanel/records/slave.h"

#include "bridgepanel/records/virtualinput.h"

#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace gateway {

namespace {

// The file's numbers are decimal; a text that is no number counts as 0 and is judged as such.
int toNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

QString parityLetter(QSerialPort::Parity parity)
{
    switch (parity) {
    case QSerialPort::NoParity:
        return QStringLiteral("N");
    case QSerialPort::EvenParity:
        return QStringLiteral("E");
    case QSerialPort::OddParity:
        return QStringLiteral("O");
    default:
        return QString();
    }
}

} // namespace

Slave::Slave(QObject *parent)
    : QObject(parent)
{
}

void Slave::setSlaveNumber(int number)
{
    // The new number is stored before the signal, so a listener reads it through slaveNumber() and
    // gets the previous one as the argument. Setting the same number again signals too.
    const int old = m_slaveNumber;
    m_slaveNumber = number;
    emit slaveNumberChanged(old);
}

void Slave::addVirtualInput(VirtualInput *input)
{
    // The slave becomes the QObject parent and so destroys the input along with itself.
    input->setParent(this);
    m_virtualInputs.append(input);
}

// Takes the input out of the list only. It stays a child of this slave, so it still dies with the
// slave unless the caller deletes or reparents it; an index outside the list does nothing.
void Slave::removeVirtualInput(int index)
{
    if (index >= 0 && index < m_virtualInputs.size())
        m_virtualInputs.remove(index);
}

QString Slave::toCsvLine() const
{
    QStringList values{QStringLiteral("SLAVE"), QString::number(m_slaveNumber)};
    if (m_type == TCP) {
        values << QStringLiteral("TCP") << m_ipAddress << QString::number(m_port) << QString::number(m_slaveAddress)
               << QString::number(m_readInterval);
    } else {
        const QString serial = QStringList{QString::number(m_baudRate), QString::number(m_dataBits),
                                           parityLetter(m_parity), QString::number(m_stopBits)}
                                   .join(QLatin1Char('-'));
        values << QStringLiteral("RTU") << m_serialDevice << serial << QString::number(m_slaveAddress)
               << (QString::number(m_readInterval) + QLatin1Char(';') + QString::number(m_timeWait));
    }
    return values.join(QLatin1Char(','));
}

QStringList Slave::messageLines() const
{
    QVector<Message> messages;
    messages.reserve(m_virtualInputs.size());
    for (const VirtualInput *input : m_virtualInputs)
        messages.append(input->toMessage());
    // The merging below looks only at the last request, so messages that can share one must stand
    // next to each other in ascending address order.
    std::stable_sort(messages.begin(), messages.end());

    // The gateway's request limits differ by transport: a TCP frame carries two registers fewer.
    const int maxGap = m_type == TCP ? 10 : 6;
    const int maxLength = m_type == TCP ? 123 : 125;

    QVector<Message> requests;
    for (const Message &message : qAsConst(messages)) {
        if (!requests.isEmpty()) {
            Message &last = requests.last();
            // The span runs from the start of the last request to the end of this message; the gap
            // counts the unused registers between them. With 100 (2 registers) followed by 110 (2
            // registers), span is 12 and gap 8: TCP merges them into 100 with 12 registers, RTU
            // keeps two requests because 8 exceeds 6.
            const int span = message.startAddress() + message.registerCount() - last.startAddress();
            const int gap = message.startAddress() - last.startAddress() - last.registerCount();
            if (last.holdingRegister() == message.holdingRegister() && span <= maxLength && gap <= maxGap) {
                // An overlapping message gives a negative gap and may end inside the request: 101
                // with 1 register after 100 with 4 has span 2, and the maximum keeps the 4.
                last.setRegisterCount(std::max(last.registerCount(), span));
                continue;
            }
        }
        requests.append(message);
    }

    QStringList lines;
    for (const Message &request : qAsConst(requests))
        lines.append(request.toCsvLine());
    return lines;
}

QString Slave::toCsvText() const
{
    // A slave without inputs yields just its own line. No line break ends the text, so whoever
    // joins several slaves has to supply one.
    QStringList lines{toCsvLine()};
    lines += messageLines();
    for (const VirtualInput *input : m_virtualInputs)
        lines += input->toCsvLines();
    return lines.join(QLatin1Char('\n'));
}

Slave *Slave::fromCsvLine(const QString &line)
{
    const QStringList parts = line.split(QLatin1Char(','));
    if (parts.size() != 7)
        throw std::invalid_argument("Invalid slave configuration. Expecting 7 values");

    // Owned here until every field has passed its check.
    std::unique_ptr<Slave> slave(new Slave);

    const int number = toNumber(parts.at(1));
    slave->setSlaveNumber(number);
    if (number < 1 || number > 32)
        throw std::invalid_argument("Slave number out of range (1-32)");

    const int address = toNumber(parts.at(5));
    if (address < 1 || address > 247)
        throw std::invalid_argument("Slave address out of range (1-247)");
    slave->setSlaveAddress(address);

    // Splitting gives at least one part, so the interval can be read even without a semicolon.
    // 1000;1200 means interval 1000 and wait 1200; a lone 1000 leaves an RTU slave its default
    // wait.
    const QStringList timing = parts.at(6).split(QLatin1Char(';'));
    const int interval = toNumber(timing.at(0));
    if (interval < 100 || interval > 60000)
        throw std::invalid_argument("Read interval out of range (100-60000)");
    slave->setReadInterval(interval);

    if (parts.at(2) == QLatin1String("RTU")) {
        slave->setType(RTU);
        const QStringList serial = parts.at(4).split(QLatin1Char('-'));
        if (serial.size() != 4)
            throw std::invalid_argument("Invalid serial paramerter. Expected 4 values");
        slave->setBaudRate(toBaudRate(toNumber(serial.at(0))));
        slave->setDataBits(toDataBits(toNumber(serial.at(1))));
        slave->setParity(toParity(serial.at(2)));
        slave->setStopBits(toStopBits(toNumber(serial.at(3))));
        if (timing.size() > 1) {
            const int wait = toNumber(timing.at(1));
            if (wait < 100 || wait > 10000)
                throw std::invalid_argument("Time wait out of range (100-10000)");
            slave->setTimeWait(wait);
        }
    } else if (parts.at(2) == QLatin1String("TCP")) {
        slave->setType(TCP);
        // An incomplete address would reach the relay as it stands: refuse it here.
        if (!isCompleteIpv4Address(parts.at(3)))
            throw std::invalid_argument("Invalid IP address. Expecting a dotted IPv4 address");
        slave->setIpAddress(parts.at(3));
        const int port = toNumber(parts.at(4));
        if (port < 0 || port > 65535)
            throw std::invalid_argument("Port out of range (0-65535)");
        slave->setPort(port);
    } else {
        throw std::invalid_argument("Invalid slave type. Expecting TCP or RTU");
    }
    return slave.release();
}

QSerialPort::BaudRate toBaudRate(int value)
{
    switch (value) {
    case 1200:
    case 2400:
    case 4800:
    case 9600:
    case 19200:
    case 38400:
    case 57600:
    case 115200:
        return static_cast<QSerialPort::BaudRate>(value);
    default:
        throw std::invalid_argument(
            "Invalid baud rate. Expecting 1200, 2400, 4800, 9600, 19200, 38400, 57600, or 115200");
    }
}

QSerialPort::DataBits toDataBits(int value)
{
    if (value == 7 || value == 8)
        return static_cast<QSerialPort::DataBits>(value);
    throw std::invalid_argument("Invalid data bits. Expecting 7 or 8");
}

QSerialPort::Parity toParity(const QString &text)
{
    if (text == QLatin1String("N"))
        return QSerialPort::NoParity;
    if (text == QLatin1String("E"))
        return QSerialPort::EvenParity;
    if (text == QLatin1String("O"))
        return QSerialPort::OddParity;
    throw std::invalid_argument("Invalid parity. Expecting N (no parity), E (even parity), or O (odd parity)");
}

QSerialPort::StopBits toStopBits(int value)
{
    if (value == 1)
        return QSerialPort::OneStop;
    if (value == 2)
        return QSerialPort::TwoStop;
    throw std::invalid_argument("Invalid stop bits. Expecting 1 or 2");
}

bool isCompleteIpv4Address(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)")));
    return pattern.match(text).hasMatch();
}

} // namespace gateway
