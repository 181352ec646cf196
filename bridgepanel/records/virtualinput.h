/*
 * Holds the description of one imported value: its type, its position in the slave's registers,
 * and how its raw words are swapped and scaled. The object can be written out as CSV text or as a
 * Message, and static factories build one from a CSV line or from fields already split. Setters
 * defined here only store their argument, without a range check or signal, so code showing such a
 * field must refresh itself.
 */
#ifndef GATEWAY_VIRTUALINPUT_H
#define GATEWAY_VIRTUALINPUT_H

#include "bridgepanel/bridgepanel_global.h"
#include "bridgepanel/records/message.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace gateway {

// One value that the relay imports from the registers of its slave.
class BRIDGEPANEL_EXPORT VirtualInput : public QObject
{
    Q_OBJECT

public:
    // SlaveTree picks a row caption with a switch over these names that has no default branch, so
    // a new type needs a case there too.
    enum DataType {
        UINT16 = 0,
        UINT32 = 1,
        INT16 = 2,
        INT32 = 3,
        FLOAT = 4,
        FLOAT_CONV_1 = 5,
        FLOAT_CONV_2 = 6,
        FLOAT_CONV_3 = 7,
        FLOAT_CONV_4 = 8,
        SINGLE_POINT = 9,
        SINGLE_POINT_2 = 10,
        DOUBLE_POINT = 11,
        DOUBLE_POINT_2 = 12
    };
    Q_ENUM(DataType)

    enum ConversionSource { FROM_INT = 0, FROM_UINT = 1 };

    explicit VirtualInput(QObject *parent = nullptr);

    QString description() const { return m_description; }
    void setDescription(const QString &description);
    DataType dataType() const { return m_dataType; }
    void setDataType(const DataType &type);
    ConversionSource conversionSource() const { return m_conversionSource; }
    void setConversionSource(const ConversionSource &source) { m_conversionSource = source; }
    int inputNumber() const { return m_inputNumber; }
    void setInputNumber(int number);
    int startAddress() const { return m_startAddress; }
    void setStartAddress(int address) { m_startAddress = address; }
    int startBit() const { return m_startBit; }
    void setStartBit(int bit) { m_startBit = bit; }
    int scalingExponent() const { return m_scalingExponent; }
    void setScalingExponent(int exponent) { m_scalingExponent = exponent; }
    bool registerSwap() const { return m_registerSwap; }
    void setRegisterSwap(bool swap) { m_registerSwap = swap; }
    bool holdingRegister() const { return m_holdingRegister; }
    void setHoldingRegister(bool holding) { m_holdingRegister = holding; }

    int registerCount() const;
    // The static form answers for a type alone, so no VirtualInput has to exist to ask for a size.
    static int registerCount(DataType type);

    static DataType dataTypeFromString(const QString &text);
    static QString dataTypeToString(DataType type);

    QString toCsvLine() const;
    QString descriptionCsvLine() const;
    QStringList toCsvLines() const;
    Message toMessage() const;

    static VirtualInput *fromCsvLine(const QString &line);
    static VirtualInput *fromValueFields(const QStringList &fields, DataType type);
    // The type is an argument beside the fields, so a caller has to know it before choosing one of
    // the field parsers.
    static VirtualInput *fromConvertedFields(const QStringList &fields, DataType type);
    static VirtualInput *fromBitFields(const QStringList &fields, DataType type);

signals:
    // The argument is the type before the change; a receiver that needs the new one has to ask the
    // object.
    void dataTypeChanged(gateway::VirtualInput::DataType old_data_type);
    void inputNumberChanged(int old_input_number);
    void descriptionChanged();

private:
    QString m_description;
    DataType m_dataType = UINT16;
    ConversionSource m_conversionSource = FROM_INT;
    int m_inputNumber = 1;
    int m_startAddress = 1;
    int m_startBit = 0;
    int m_scalingExponent = 0;
    bool m_registerSwap = false;
    bool m_holdingRegister = true;
};

} // namespace gateway

#endif // GATEWAY_VIRTUALINPUT_H
