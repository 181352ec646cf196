// One diagram element (gate, signal element or note) as data.
#include "gatecanvas_global.h"

#if (defined(GATECANVAS_TABBED) && !defined(GATECANVAS_LOGICGATEDATA_H))                                               \
    || (!defined(GATECANVAS_TABBED) && !defined(GATECANVAS41X_LOGICGATEDATA_H))
#if defined(GATECANVAS_TABBED)
#define GATECANVAS_LOGICGATEDATA_H
#else
#define GATECANVAS41X_LOGICGATEDATA_H
#endif

#include "data/gate.h"
#include "data/logicpindata.h"

#include <QPointF>
#include <QString>
#include <QVector>

class QDataStream;

namespace GC_NAMESPACE {

// One record serves all kinds of element: each setting is kept and streamed whatever the type, so
// changing the type loses none of them.
class GATECANVAS_EXPORT LogicGateData
{
public:
    LogicGateData();

    void setType(Gate::GateType type);
    Gate::GateType type() const;
    void setPos(const QPointF &pos);
    QPointF pos() const;

    // The references point into this record and must not outlive it, nor be kept while a vector
    // holding the record grows.
    QVector<LogicPinData> &inputPinData();
    QVector<LogicPinData> &outputPinData();
    const QVector<LogicPinData> &inputPinData() const;
    const QVector<LogicPinData> &outputPinData() const;
    void addInputPinData(const LogicPinData &pin);
    void addOutputPinData(const LogicPinData &pin);
    // Drops the pins in both directions; the other settings stay.
    void clearPins();

    void setSignalName(const QString &name);
    QString signalName() const;
    void setSignalText(const QString &text);
    QString signalText() const;

    // Stored as given; the accepted range is tested by GateLimits::isDelayTime, 0 to 2147483647.
    void setDelayTimeLow(unsigned int milliseconds);
    unsigned int delayTimeLow() const;
    void setDelayTimeHigh(unsigned int milliseconds);
    unsigned int delayTimeHigh() const;
    void setCounterTrigger(unsigned int count);
    unsigned int counterTrigger() const;
    // GateLimits::isOperatorCode accepts 0 to 5.
    void setAnalogComparerOperator(unsigned int code);
    unsigned int analogComparerOperator() const;
    void setAnalogComparerValue(float value);
    float analogComparerValue() const;

    void setNoteText(const QString &text);
    QString noteText() const;

    // Number of a delay or counter gate (1 and up); never streamed.
    void setSpecialId(int id);
    int specialId() const;

private:
    Gate::GateType gateType = Gate::Input;
    QPointF gatePos;
    QVector<LogicPinData> inputPins;
    QVector<LogicPinData> outputPins;
    QString name;
    QString text;
    // Milliseconds, so a new element starts with five seconds for both delays.
    unsigned int lowDelay = 5000;
    unsigned int highDelay = 5000;
    unsigned int trigger = 100;
    // The comparator defaults are also what an element read from a version 0 stream ends up with.
    unsigned int comparerOperator = 0;
    float comparerValue = 0.0f;
    QString note;
    // Stays 0 until setSpecialId is called, and reading a record puts it back to 0.
    int number = 0;
};

// The element records of the clipboard and of the pages; not part of the exported interface.
QDataStream &operator<<(QDataStream &stream, const LogicGateData &gate);
// Needs Logic::loaded_version to match the data. After a failure the element holds the fields read
// up to that point.
QDataStream &operator>>(QDataStream &stream, LogicGateData &gate);

} // namespace GC_NAMESPACE

#endif
