// One pin of a diagram element as data.
#include "gatecanvas_global.h"

#if (defined(GATECANVAS_TABBED) && !defined(GATECANVAS_LOGICPINDATA_H))                                                \
    || (!defined(GATECANVAS_TABBED) && !defined(GATECANVAS41X_LOGICPINDATA_H))
#if defined(GATECANVAS_TABBED)
#define GATECANVAS_LOGICPINDATA_H
#else
#define GATECANVAS41X_LOGICPINDATA_H
#endif

#include "data/wireid.h"

#include <QPointF>

class QDataStream;

namespace GC_NAMESPACE {

class LogicGate;

class LogicPinData
{
public:
    // 0 for an input pin, 1 for an output pin.
    enum Direction { InputPin = 0, OutputPin = 1 };

    LogicPinData() = default;

    void setDirection(int direction) { pinDirection = direction; }
    int direction() const { return pinDirection; }
    void setPos(const QPointF &pos) { pinPos = pos; }
    QPointF pos() const { return pinPos; }
    void setWireId(const WireId &id) { pinWireId = id; }
    WireId wireId() const { return pinWireId; }
    // The element item that owns the pin; held, never streamed or owned.
    void setGate(LogicGate *gate) { pinGate = gate; }
    LogicGate *gate() const { return pinGate; }

private:
    int pinDirection = InputPin;
    QPointF pinPos;
    WireId pinWireId;
    LogicGate *pinGate = nullptr;
};

QDataStream &operator<<(QDataStream &stream, const LogicPinData &pin);
QDataStream &operator>>(QDataStream &stream, LogicPinData &pin);

} // namespace GC_NAMESPACE

#endif
