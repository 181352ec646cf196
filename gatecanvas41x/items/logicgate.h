#ifndef GC_LOGICGATE_H
#define GC_LOGICGATE_H

#include "gatecanvas_global.h"

#include "data/logicgatedata.h"

#include <QGraphicsObject>
#include <QPen>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVector>

namespace GC_NAMESPACE {

class GatePin;

// Base of every diagram element: sizes and margins, the input pin column and the one output pin,
// the element's record, the frame, pin growth while a wire is dragged, the grid snap, and the
// conversion to and from LogicGateData.
class LogicGate : public QGraphicsObject
{
    Q_OBJECT
public:
    enum { Type = QGraphicsItem::UserType + 22 };
    // Pins a stored record can add to an element; records beyond it are ignored.
    static constexpr int maxRecordInputPins = 64;
    static constexpr int gridPitch = 12;
    static constexpr int snapDuration = 300;

    explicit LogicGate(QGraphicsItem *parent = nullptr);
    ~LogicGate() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    virtual void assignSignal(const QString &name);
    virtual QString scriptLine(bool *ok);
    int type() const override { return Type; }
    virtual LogicGateData gateData();
    virtual void setGateData(const LogicGateData &record);
    virtual void refreshSignalText();

    Gate::GateType gateType() const { return gateRecord.type(); }
    QString signalName() const { return gateRecord.signalName(); }

    void setDelayTimes(uint low, uint high);
    uint delayTimeLow() const;
    uint delayTimeHigh() const;
    void setCounterTrigger(uint trigger);
    uint counterTrigger() const;
    void setAnalogComparer(uint code, float value);
    uint analogComparerOperator() const;
    float analogComparerValue() const;

    QPen framePen() const;
    void addInputPin();
    void removeFreeInputPins();
    // Animated snap, as after a mouse release.
    void snapToGrid();
    // Moves made by code land on the grid at once, so a record never holds a mid-animation place.
    void placeOnGrid();
    // The grid point a position snaps to (halves rounded upward).
    static QPointF gridPoint(const QPointF &pos);
    QPropertyAnimation *snapAnimation() const { return snapMove.data(); }
    void registerUsedSignals();
    bool isBeingDestroyed() const { return destroying; }

    // Read and written directly by the kinds and the scene.
    int itemWidth = 108;
    int itemHeight = 72;
    int marginLeft = 24;
    int marginTop = 12;
    int marginRight = 24;
    int marginBottom = 12;
    int minInputCount = 2;
    int maxInputCount = 2;
    QVector<GatePin *> inputPins;
    GatePin *outputPin = nullptr;
    LogicGateData gateRecord;
#if defined(GATECANVAS_TABBED)
    // The highest script number of a wire that the element's script line accepts.
    int maxWireNumber = 256;
#endif

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    // Creates the kind's pins: count input pins (placed by the pitch, indexes 0, 1, ...) and,
    // when wanted, the output pin at the right of the body.
    void createPins(int inputCount, bool withOutput);
    void placeInputPin(GatePin *pin, int index, int count);
    void placeOutputPin();
    int innerHeight() const
    {
        return itemHeight - marginTop - marginBottom;
    }

private:
    void stopSnap();

    QPointer<QPropertyAnimation> snapMove;
    bool destroying = false;
};

} // namespace GC_NAMESPACE

#endif // GC_LOGICGATE_H
