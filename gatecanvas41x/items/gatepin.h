#ifndef GC_GATEPIN_H
#define GC_GATEPIN_H

#include "gatecanvas_global.h"

#include "data/gate.h"
#include "data/logicpindata.h"

#include <QGraphicsItem>
#include <QVarLengthArray>
#include <QVector>

namespace GC_NAMESPACE {

class LogicGate;
class SignalLine;

// A pin on the side of an element: inputs on the left, the one output on the right. Wires are
// drawn from pin to pin with two presses; the join rules live here.
class GatePin : public QGraphicsItem
{
public:
    enum { Type = QGraphicsItem::UserType + 9 };

    GatePin(int direction, LogicGate *gate);
    ~GatePin() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    QSizeF size() const { return QSizeF(pinWidth, pinHeight); }
    void setIndex(int index) { pinIndex = index; }
    int index() const { return pinIndex; }
    bool isInput() const { return pinDirection == LogicPinData::InputPin; }
    bool isOutput() const { return !isInput(); }
    LogicGate *gate() const { return owner; }

    bool isConnected() const { return !wires.isEmpty(); }
    // Most pins carry one wire: it is held in the pin, not in a block of its own.
    using WireList = QVarLengthArray<SignalLine *, 1>;
    const WireList &wireList() const { return wires; }
    int wireNumber() const;
    int scriptId() const;
    Gate::GateType gateType() const;
    QString gateSignalName() const;
    // Where wires attach, in scene coordinates: the outer edge of the pin at mid-height.
    QPoint connectionPoint() const;

    LogicPinData pinData();
    void setPinData(const LogicPinData &record);
    QStringList connectionNames() const;
    // The first of connectionNames() without making the others (false in *found when there is none).
    QString firstConnectionName(bool *found) const;
    void registerUsedSignals() const;
#if !defined(GATECANVAS_TABBED)
    bool wiredToOutputElement() const;
#endif
    void updateWires();
    void removeWire(SignalLine *wire);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void startWire();
    bool acceptsDraggedWire(const SignalLine *wire) const;
    void endWire(SignalLine *wire);
    QString connectionName(const SignalLine *wire) const;

    static constexpr double pinWidth = 12;
    static constexpr double pinHeight = 12;
    WireList wires;
    // What pinData() does not read from the pin's wires and place, packed: a diagram has many pins.
    LogicGate *owner = nullptr;
    int pinIndex = 0;
    qint8 pinDirection = LogicPinData::InputPin;
    bool hovered = false;
    bool destroying = false;
};

} // namespace GC_NAMESPACE

#endif // GC_GATEPIN_H
