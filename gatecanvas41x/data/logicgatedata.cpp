/*
 * Stores the settings of one element and turns them into a stream record and back. Writer and
 * reader must keep the same field order, because the record holds no field names or total length.
 * Values are gathered in locals and handed to the element once the status allows it, while the
 * pins are read straight into its vectors. The reader also depends on the version that the Logic
 * reader leaves in Logic::loaded_version.
 */
#include "data/logicgatedata.h"

#include "data/logic.h"
#include "data/streamlimits.h"

#include <QDataStream>

namespace GC_NAMESPACE {

LogicGateData::LogicGateData() = default;

void LogicGateData::setType(Gate::GateType type)
{
    gateType = type;
}

Gate::GateType LogicGateData::type() const
{
    return gateType;
}

void LogicGateData::setPos(const QPointF &pos)
{
    gatePos = pos;
}

QPointF LogicGateData::pos() const
{
    return gatePos;
}

// A reference to the member itself, so that the stream reader can fill the pins in place.
QVector<LogicPinData> &LogicGateData::inputPinData()
{
    return inputPins;
}

QVector<LogicPinData> &LogicGateData::outputPinData()
{
    return outputPins;
}

const QVector<LogicPinData> &LogicGateData::inputPinData() const
{
    return inputPins;
}

const QVector<LogicPinData> &LogicGateData::outputPinData() const
{
    return outputPins;
}

void LogicGateData::addInputPinData(const LogicPinData &pin)
{
    inputPins.append(pin);
}

void LogicGateData::addOutputPinData(const LogicPinData &pin)
{
    outputPins.append(pin);
}

// Let go rather than cleared: clearing a vector that another record shares copies it first.
void LogicGateData::clearPins()
{
    inputPins = QVector<LogicPinData>();
    outputPins = QVector<LogicPinData>();
}

void LogicGateData::setSignalName(const QString &signalName)
{
    name = signalName;
}

QString LogicGateData::signalName() const
{
    return name;
}

void LogicGateData::setSignalText(const QString &signalText)
{
    text = signalText;
}

QString LogicGateData::signalText() const
{
    return text;
}

void LogicGateData::setDelayTimeLow(unsigned int milliseconds)
{
    lowDelay = milliseconds;
}

unsigned int LogicGateData::delayTimeLow() const
{
    return lowDelay;
}

void LogicGateData::setDelayTimeHigh(unsigned int milliseconds)
{
    highDelay = milliseconds;
}

unsigned int LogicGateData::delayTimeHigh() const
{
    return highDelay;
}

void LogicGateData::setCounterTrigger(unsigned int count)
{
    trigger = count;
}

unsigned int LogicGateData::counterTrigger() const
{
    return trigger;
}

void LogicGateData::setAnalogComparerOperator(unsigned int code)
{
    comparerOperator = code;
}

unsigned int LogicGateData::analogComparerOperator() const
{
    return comparerOperator;
}

void LogicGateData::setAnalogComparerValue(float value)
{
    comparerValue = value;
}

float LogicGateData::analogComparerValue() const
{
    return comparerValue;
}

void LogicGateData::setNoteText(const QString &noteText)
{
    note = noteText;
}

QString LogicGateData::noteText() const
{
    return note;
}

void LogicGateData::setSpecialId(int id)
{
    number = id;
}

int LogicGateData::specialId() const
{
    return number;
}

QDataStream &operator<<(QDataStream &stream, const LogicGateData &gate)
{
    stream << qint32(gate.type()) << gate.pos();
    // Inputs go before outputs, each run led by its own count: two inputs and one output give 2,
    // two pins, 1, one pin.
    StreamLimits::writeRecords(stream, gate.inputPinData());
    StreamLimits::writeRecords(stream, gate.outputPinData());
    // The unsigned settings are written as qint32 and cast back through quint32 on reading, which
    // keeps the bits: 4294967295 goes out as -1 and returns as 4294967295.
    stream << gate.signalName() << gate.signalText() << qint32(gate.delayTimeLow()) << qint32(gate.delayTimeHigh())
           << qint32(gate.counterTrigger()) << gate.noteText() << qint32(gate.analogComparerOperator())
           << gate.analogComparerValue();
    return stream;
}

// Reads field by field and stops at the first failure, so that nothing past damage is taken.
// The comparator fields came with version 1; specialId is never in the stream.
QDataStream &operator>>(QDataStream &stream, LogicGateData &gate)
{
    // Back to the defaults first, so a reused element keeps nothing of its former pins, comparator
    // settings or number.
    gate = LogicGateData();
    auto ok = [&stream] { return stream.status() == QDataStream::Ok; };

    qint32 type = 0;
    stream >> type;
    if (!ok())
        return stream;
    // GateType is declared over qint32, so the enum can hold whatever number was read and write it
    // back unchanged.
    gate.setType(static_cast<Gate::GateType>(type));
    QPointF pos;
    stream >> pos;
    if (!ok())
        return stream;
    // The bytes were read well, so the status is still Ok here; it must be set by hand, or
    // readRecords would keep the element. An x of 10000000 passes, while 10000001 or NaN is
    // refused.
    if (!StreamLimits::isPlace(pos)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    gate.setPos(pos);
    // A count of 257 fails before a single pin is read.
    StreamLimits::readRecords(stream, gate.inputPinData(), StreamLimits::maxPinsPerElement);
    if (!ok())
        return stream;
    StreamLimits::readRecords(stream, gate.outputPinData(), StreamLimits::maxPinsPerElement);
    if (!ok())
        return stream;

    QString name;
    QString text;
    stream >> name;
    if (!ok())
        return stream;
    stream >> text;
    if (!ok())
        return stream;
    // Set only when both strings have arrived, so a cut in the second leaves both empty.
    gate.setSignalName(name);
    gate.setSignalText(text);

    qint32 low = 0;
    qint32 high = 0;
    qint32 trigger = 0;
    // One check is enough for the three: QDataStream keeps its first failure, and the locals are
    // dropped on return.
    stream >> low >> high >> trigger;
    if (!ok())
        return stream;
    gate.setDelayTimeLow(quint32(low));
    gate.setDelayTimeHigh(quint32(high));
    gate.setCounterTrigger(quint32(trigger));

    QString note;
    stream >> note;
    if (!ok())
        return stream;
    gate.setNoteText(note);

    // The version is shared static state, so it must be right before elements are read; Logic's
    // reader sets it ahead of the pages. At version 0 the record ends with the note, and reading
    // on would take bytes of the next record.
    if (Logic::loaded_version >= 1) {
        qint32 code = 0;
        float value = 0.0f;
        stream >> code;
        if (!ok())
            return stream;
        // The stream's floating-point precision setting decides how many bytes this takes, so it
        // must match the one used in writing.
        stream >> value;
        if (!ok())
            return stream;
        gate.setAnalogComparerOperator(quint32(code));
        gate.setAnalogComparerValue(value);
    }
    return stream;
}

} // namespace GC_NAMESPACE
