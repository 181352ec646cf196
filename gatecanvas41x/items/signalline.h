#ifndef GC_SIGNALLINE_H
#define GC_SIGNALLINE_H

#include "gatecanvas_global.h"

#include "data/wireid.h"

#include <QGraphicsItem>
#include <QPainterPath>
#include <QPoint>

namespace GC_NAMESPACE {

class GatePin;

// A wire from one output pin to one input pin, drawn as three orthogonal segments. Its item
// position is the output end; endPoint is the input end, both in scene coordinates.
class SignalLine : public QGraphicsItem
{
public:
    enum { Type = QGraphicsItem::UserType + 3 };

    explicit SignalLine(QGraphicsItem *parent = nullptr);
    ~SignalLine() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

    void setEndPoint(const QPoint &point);
    QPoint endPoint() const { return inputEnd; }
    // Moves the output end (the item position); the shape depends on it.
    void setStartPoint(const QPointF &point);

    void setOutputPin(GatePin *pin);
    void setInputPin(GatePin *pin);
    GatePin *outputPin() const { return wireOutputPin; }
    GatePin *inputPin() const { return wireInputPin; }
    bool isOutputConnected() const { return outputConnected; }
    bool isInputConnected() const { return inputConnected; }
    void forgetPin(GatePin *pin);
    // Leaves both pins as the wire's deletion does: its number may go back to the pool and the
    // elements may drop their free pins. Deleting the wire afterwards touches only the scene.
    void leavePins();

    int wireNumber() const { return id.number(); }
    WireId wireId() const { return id; }
    void setWireId(const WireId &wireId);
    int scriptId();
    void clearScriptId();
    bool isActive() const;
    // Where along dx the vertical segment stands, as a share of dx.
    float bendFactor() const;
    // When the wire last entered a logic scene, counted with the scene's elements.
    quint64 sceneEntry() const { return entry; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void connectionCompleted();
    void setNumber(int number);
    QPoint roundedPos() const;

    QPoint inputEnd;
    bool inputConnected = false;
    bool outputConnected = false;
    GatePin *wireInputPin = nullptr;
    GatePin *wireOutputPin = nullptr;
    WireId id;
    quint64 entry = 0;
};

} // namespace GC_NAMESPACE

#endif // GC_SIGNALLINE_H
