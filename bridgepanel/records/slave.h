/*
 * Holds the settings of one slave together with the list of inputs read from it. The type decides
 * which half of the settings counts: IP address and port for TCP, the serial values and the time
 * wait for RTU; the other half keeps its values but is left out of the text. The setters store
 * without checking, since the range checks sit in fromCsvLine() and the free functions below. Of
 * the settings, only the slave number signals its change.
 */
#ifndef GATEWAY_SLAVE_H
#define GATEWAY_SLAVE_H

#include "bridgepanel/bridgepanel_global.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QVector>

namespace gateway {

class VirtualInput;

// One Modbus slave that the relay polls, with the values it imports from it.
class BRIDGEPANEL_EXPORT Slave : public QObject
{
    Q_OBJECT

public:
    enum Type { RTU = 0, TCP = 1 };

    explicit Slave(QObject *parent = nullptr);

    Type type() const { return m_type; }
    void setType(const Type &type) { m_type = type; }
    QString ipAddress() const { return m_ipAddress; }
    void setIpAddress(const QString &address) { m_ipAddress = address; }
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    QString serialDevice() const { return m_serialDevice; }
    QSerialPort::BaudRate baudRate() const { return m_baudRate; }
    void setBaudRate(const QSerialPort::BaudRate &rate) { m_baudRate = rate; }
    QSerialPort::DataBits dataBits() const { return m_dataBits; }
    void setDataBits(const QSerialPort::DataBits &bits) { m_dataBits = bits; }
    QSerialPort::Parity parity() const { return m_parity; }
    void setParity(const QSerialPort::Parity &parity) { m_parity = parity; }
    QSerialPort::StopBits stopBits() const { return m_stopBits; }
    void setStopBits(const QSerialPort::StopBits &bits) { m_stopBits = bits; }
    int timeWait() const { return m_timeWait; }
    void setTimeWait(int wait) { m_timeWait = wait; }
    int slaveAddress() const { return m_slaveAddress; }
    void setSlaveAddress(int address) { m_slaveAddress = address; }
    int readInterval() const { return m_readInterval; }
    void setReadInterval(int interval) { m_readInterval = interval; }
    int slaveNumber() const { return m_slaveNumber; }
    void setSlaveNumber(int number);

    // Returns a copy of the list, so changes to it do not reach the slave, while the pointers
    // still lead to the slave's own inputs.
    QVector<VirtualInput *> virtualInputs() const { return m_virtualInputs; }
    void addVirtualInput(VirtualInput *input);
    void removeVirtualInput(int index);

    QString toCsvLine() const;
    QStringList messageLines() const;
    QString toCsvText() const;
    // Throws std::invalid_argument for a line it refuses; the returned slave has no parent and
    // belongs to the caller.
    static Slave *fromCsvLine(const QString &line);

signals:
    void slaveNumberChanged(int ols_slave_number);

private:
    // Kept in insertion order, which is the order of the INPUT lines; the MESSAGE lines are sorted
    // separately.
    QVector<VirtualInput *> m_virtualInputs;
    Type m_type = RTU;
    QString m_ipAddress = QStringLiteral("192.168.1.2");
    // 502 is the standard Modbus TCP port.
    int m_port = 502;
    QString m_serialDevice = QStringLiteral("/dev/ttyS1");
    QSerialPort::BaudRate m_baudRate = QSerialPort::Baud9600;
    QSerialPort::DataBits m_dataBits = QSerialPort::Data8;
    QSerialPort::Parity m_parity = QSerialPort::NoParity;
    QSerialPort::StopBits m_stopBits = QSerialPort::OneStop;
    // Stays in force when an RTU line carries no wait of its own; only RTU slaves write it.
    int m_timeWait = 1200;
    int m_slaveAddress = 1;
    int m_readInterval = 1000;
    int m_slaveNumber = 1;
};

// Value checks of the serial settings; each throws std::invalid_argument for a value the relay does not know.
BRIDGEPANEL_EXPORT QSerialPort::BaudRate toBaudRate(int value);
BRIDGEPANEL_EXPORT QSerialPort::DataBits toDataBits(int value);
BRIDGEPANEL_EXPORT QSerialPort::Parity toParity(const QString &text);
BRIDGEPANEL_EXPORT QSerialPort::StopBits toStopBits(int value);

// True for a complete dotted IPv4 address (four numbers 0-255).
BRIDGEPANEL_EXPORT bool isCompleteIpv4Address(const QString &text);

} // namespace gateway

#endif // GATEWAY_SLAVE_H
