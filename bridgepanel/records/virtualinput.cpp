/*
 * Reads the INPUT line of one imported value and writes its INPUT and DESCRIPTION lines.
 * fromCsvLine() picks the type from field 1 and hands the split line to one of three readers, for
 * plain, converted and bit values, each of which checks its own field count before touching
 * further fields. toCsvLine() writes the matching shapes, so a change of layout has to be made on
 * both sides. toMessage() supplies the single read request that Slave::messageLines() later merges
 * with others. Refused text ends in fail(), which throws std::invalid_argument.
 */
#include "bridgepanel/records/virtualinput.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace gateway {

namespace {

// Indexed by the numeric value of DataType, as is registerCounts below, so both must follow the
// order of the enum. A new type needs an entry in each and a higher typeCount.
const char *const typeKeywords[] = {"UINT16",       "UINT32",       "INT16",        "INT32",          "FLOAT",
                                    "FLOAT_CONV_1", "FLOAT_CONV_2", "FLOAT_CONV_3", "FLOAT_CONV_4",   "SINGLE_POINT",
                                    "SINGLE_POINT_2", "DOUBLE_POINT", "DOUBLE_POINT_2"};
const int registerCounts[] = {1, 2, 1, 2, 2, 1, 2, 3, 4, 1, 2, 1, 2};
constexpr int typeCount = 13;

int toNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

[[noreturn]] void fail(const std::string &message)
{
    // Being noreturn, this lets readers such as readSwap() end with a call to it and need no
    // return value behind it.
    throw std::invalid_argument(message);
}

bool readHoldingRegister(const QString &text)
{
    if (text == QLatin1String("HOLDING_REG"))
        return true;
    if (text == QLatin1String("INPUT_REG"))
        return false;
    fail("Invalid register type. Expecting HOLDING_REG or INPUT_REG");
}

int readStartAddress(const QString &text)
{
    const int address = toNumber(text);
    if (address < 1 || address > 65535)
        fail("Register number out of range (1-65535)");
    return address;
}

bool readSwap(const QString &text)
{
    if (text == QLatin1String("SWAP"))
        return true;
    if (text == QLatin1String("NO_SWAP"))
        return false;
    fail("Invalid word swap. Expecting SWAP or NO_SWAP");
}

QString swapText(bool swap)
{
    return swap ? QStringLiteral("SWAP") : QStringLiteral("NO_SWAP");
}

// The type, value number, register kind, start address and word swap that value and converted inputs share.
void readValueFields(VirtualInput &input, const QStringList &fields, VirtualInput::DataType type)
{
    // The caller must have checked that at least six fields exist, because at() requires a valid
    // index.
    input.setDataType(type);
    const int number = toNumber(fields.at(2));
    if (number < 1 || number > 128)
        fail("Imported value number out of range (1-128)");
    input.setInputNumber(number);
    input.setHoldingRegister(readHoldingRegister(fields.at(3)));
    input.setStartAddress(readStartAddress(fields.at(4)));
    input.setRegisterSwap(readSwap(fields.at(5)));
}

} // namespace

VirtualInput::VirtualInput(QObject *parent)
    : QObject(parent)
{
    // So that the type signal can be queued or watched by name.
    static const int registered = qRegisterMetaType<VirtualInput::DataType>("gateway::VirtualInput::DataType");
    Q_UNUSED(registered)
}

void VirtualInput::setDescription(const QString &description)
{
    m_description = description;
    emit descriptionChanged();
}

void VirtualInput::setDataType(const DataType &type)
{
    // The old type goes along with the signal, after the new one is stored, so a listener that
    // files inputs by type can still find the former place. It is emitted even when the type is
    // unchanged.
    const DataType old = m_dataType;
    m_dataType = type;
    emit dataTypeChanged(old);
}

void VirtualInput::setInputNumber(int number)
{
    const int old = m_inputNumber;
    m_inputNumber = number;
    emit inputNumberChanged(old);
}

int VirtualInput::registerCount() const
{
    return registerCount(m_dataType);
}

int VirtualInput::registerCount(DataType type)
{
    const int index = static_cast<int>(type);
    // A value outside the table gives -1 instead of reading past the array.
    return index >= 0 && index < typeCount ? registerCounts[index] : -1;
}

VirtualInput::DataType VirtualInput::dataTypeFromString(const QString &text)
{
    // The match is exact and case-sensitive, and the position found is the enum value: FLOAT is
    // entry 4, hence DataType 4.
    for (int i = 0; i < typeCount; ++i) {
        if (text == QLatin1String(typeKeywords[i]))
            return static_cast<DataType>(i);
    }
    fail("Invalid input type. Expecting INT16, INT32, UINT16, UINT32, FLOAT, FLOAT_CONV_1, FLOAT_CONV_2, "
         "FLOAT_CONV_3, FLOAT_CONV_4, SINGLE_POINT, SINGLE_POINT_2, DOUBLE_POINT, or DOUBLE_POINT_2");
}

QString VirtualInput::dataTypeToString(DataType type)
{
    const int index = static_cast<int>(type);
    return index >= 0 && index < typeCount ? QString::fromLatin1(typeKeywords[index]) : QString();
}

QString VirtualInput::toCsvLine() const
{
    QStringList values{QStringLiteral("    INPUT"), dataTypeToString(m_dataType), QString::number(m_inputNumber),
                       m_holdingRegister ? QStringLiteral("HOLDING_REG") : QStringLiteral("INPUT_REG"),
                       QString::number(m_startAddress)};
    // The type decides the fields after the address: a one-register bit value ends in its start
    // bit, as in INPUT,SINGLE_POINT,3,INPUT_REG,40,5, a two-register one adds the swap, and a
    // converted one has swap, source and exponent.
    switch (m_dataType) {
    case SINGLE_POINT:
    case DOUBLE_POINT:
        values << QString::number(m_startBit);
        break;
    case SINGLE_POINT_2:
    case DOUBLE_POINT_2:
        values << QString::number(m_startBit) << swapText(m_registerSwap);
        break;
    case FLOAT_CONV_1:
    case FLOAT_CONV_2:
    case FLOAT_CONV_3:
    case FLOAT_CONV_4:
        values << swapText(m_registerSwap)
               << (m_conversionSource == FROM_UINT ? QStringLiteral("FROM_UINT") : QStringLiteral("FROM_INT"))
               << QString::number(m_scalingExponent);
        break;
    default:
        // One-register types such as UINT16 write the swap as well, since fromValueFields()
        // insists on six fields.
        values << swapText(m_registerSwap);
        break;
    }
    return values.join(QLatin1Char(','));
}

QString VirtualInput::descriptionCsvLine() const
{
    return QStringLiteral("    DESCRIPTION,") + m_description;
}

QStringList VirtualInput::toCsvLines() const
{
    // The description line names no input, so its place directly behind the INPUT line is what
    // ties the two together.
    return {toCsvLine(), descriptionCsvLine()};
}

Message VirtualInput::toMessage() const
{
    Message message;
    message.setStartAddress(m_startAddress);
    message.setRegisterCount(registerCount());
    message.setHoldingRegister(m_holdingRegister);
    return message;
}

VirtualInput *VirtualInput::fromCsvLine(const QString &line)
{
    const QStringList fields = line.split(QLatin1Char(','));
    // Field 1 is needed to choose the reader; the exact count depends on the type and is checked
    // there.
    if (fields.size() < 2)
        fail("Invalid input configuration. Expecting at least 2 values");
    const DataType type = dataTypeFromString(fields.at(1));
    switch (type) {
    case FLOAT_CONV_1:
    case FLOAT_CONV_2:
    case FLOAT_CONV_3:
    case FLOAT_CONV_4:
        return fromConvertedFields(fields, type);
    case SINGLE_POINT:
    case SINGLE_POINT_2:
    case DOUBLE_POINT:
    case DOUBLE_POINT_2:
        return fromBitFields(fields, type);
    default:
        return fromValueFields(fields, type);
    }
}

VirtualInput *VirtualInput::fromValueFields(const QStringList &fields, DataType type)
{
    if (fields.size() != 6)
        fail("Invalid input configuration. Expecting 6 values");
    // Held by the pointer so that a throwing field check frees the half-filled input; release()
    // hands it to the caller without a parent.
    std::unique_ptr<VirtualInput> input(new VirtualInput);
    readValueFields(*input, fields, type);
    return input.release();
}

VirtualInput *VirtualInput::fromConvertedFields(const QStringList &fields, DataType type)
{
    if (fields.size() != 8)
        fail("Invalid input configuration. Expecting 8 values");
    std::unique_ptr<VirtualInput> input(new VirtualInput);
    readValueFields(*input, fields, type);
    if (fields.at(6) == QLatin1String("FROM_UINT"))
        input->setConversionSource(FROM_UINT);
    else if (fields.at(6) == QLatin1String("FROM_INT"))
        input->setConversionSource(FROM_INT);
    else
        fail("Invalid conversion source. Expecting FROM_UINT or FROM_INT");
    const int exponent = toNumber(fields.at(7));
    if (exponent < -3 || exponent > 3)
        fail("Scaling exponent out of range (-3 to 3)");
    input->setScalingExponent(exponent);
    return input.release();
}

VirtualInput *VirtualInput::fromBitFields(const QStringList &fields, DataType type)
{
    const bool twoRegisters = type == SINGLE_POINT_2 || type == DOUBLE_POINT_2;
    const bool doubleBit = type == DOUBLE_POINT || type == DOUBLE_POINT_2;
    if (!twoRegisters && fields.size() != 6)
        fail("Field count mismatch (6 expected)");
    if (twoRegisters && fields.size() != 7)
        fail("Field count mismatch (7 expected)");
    std::unique_ptr<VirtualInput> input(new VirtualInput);
    input->setDataType(type);
    const int limit = doubleBit ? 32 : 128;
    const int number = toNumber(fields.at(2));
    if (number < 1 || number > limit)
        fail(QStringLiteral("Imported value number out of range (1-%1)").arg(limit).toStdString());
    input->setInputNumber(number);
    input->setHoldingRegister(readHoldingRegister(fields.at(3)));
    input->setStartAddress(readStartAddress(fields.at(4)));
    // A double-bit value needs the bit after its start bit within the same registers.
    const int maxBit = (twoRegisters ? 31 : 15) - (doubleBit ? 1 : 0);
    const int bit = toNumber(fields.at(5));
    // The limit works out as 15 for SINGLE_POINT, 14 for DOUBLE_POINT, 31 for SINGLE_POINT_2 and
    // 30 for DOUBLE_POINT_2; start bit 14 thus lets a DOUBLE_POINT use bits 14 and 15.
    if (bit < 0 || bit > maxBit)
        fail(QStringLiteral("Start bit out of range (0-%1)").arg(maxBit).toStdString());
    input->setStartBit(bit);
    // Only the seven-field form has a field 6; the one-register types leave the swap at its
    // initial value.
    if (twoRegisters)
        input->setRegisterSwap(readSwap(fields.at(6)));
    return input.release();
}

} // namespace gateway
