#ifndef GC_LOGICGATE_H
#define GC_LOGICGATE_H

#include "gatecanvas_global.h"

#include "data/logicgatedata.h"

#include <QGraphicsObject>
#include <QPen>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVarLengthArray>
#include <QVector>

namespace GC_NAMESPACE {

class GatePin;
class NumberPool;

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
    // The most inputs AND, OR, XOR and NOR grow to while a wire is dragged over them.
#if defined(GATECANVAS_TABBED)
    static constexpr int growableMaxInputs = 10;
#else
    static constexpr int growableMaxInputs = 2;
#endif

    explicit LogicGate(QGraphicsItem *parent = nullptr);
    ~LogicGate() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    virtual void assignSignal(const QString &name);
    virtual QString scriptLine(bool *ok);
    int type() const override
    {
        return Type;
    }
    virtual LogicGateData gateData();
    virtual void setGateData(const LogicGateData &record);
    virtual void refreshSignalText();

    Gate::GateType gateType() const
    {
        return gateRecord.type();
    }
    QString signalName() const
    {
        return gateRecord.signalName();
    }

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
    QPropertyAnimation *snapAnimation() const
    {
        return snapMove.data();
    }
    void registerUsedSignals();
    bool isBeingDestroyed() const
    {
        return destroying;
    }
    // The number of the element's entry into its scene (LogicScene::newEntry()): a later entry stacks
    // above an earlier one.
    quint64 sceneEntry() const
    {
        return entry;
    }

    // Read and written directly by the kinds and the scene.
    // Where the element stands in its scene's list of elements, or -1.
    int sceneSlot = -1;
    int itemWidth = 108;
    int itemHeight = 72;
    int marginLeft = 24;
    int marginTop = 12;
    int marginRight = 24;
    int marginBottom = 12;
    int minInputCount = 2;
    int maxInputCount = 2;
    // Most kinds have one or two inputs: those are held in the element, not in a block of their own.
    using PinList = QVarLengthArray<GatePin *, 2>;
    PinList inputPins;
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
    // The pins, kind and input counts of a gate with one output pin.
    void setUpGate(Gate::GateType kind, int inputs, int minInputs, int maxInputs);
    // Symbol drawing shared by the kinds; all of it in the pen the frame left set.
    void drawSymbol(QPainter *painter, const QString &text, int pointSize) const;
    void drawNegation(QPainter *painter) const;
    void drawSideLabels(QPainter *painter, const QString &upper, const QString &lower, bool underlineUpper,
        bool underlineLower, int inset) const;
    void placeInputPin(GatePin *pin, int index, int count);
    void placeOutputPin();
    int innerHeight() const
    {
        return itemHeight - marginTop - marginBottom;
    }
    // The position a record takes: the end point while a snap runs, else the scene position.
    QPointF recordPosition() const;
#if !defined(GATECANVAS_TABBED)
    // Applies a record to a numbered gate: a record without a number, or with one another gate
    // holds, gives the gate a fresh number from the pool instead.
    void setNumberedGateData(NumberPool &pool, const LogicGateData &record);
#endif

private:
    void stopSnap();

    QPointer<QPropertyAnimation> snapMove;
    bool destroying = false;
    quint64 entry = 0;
};

} // namespace GC_NAMESPACE

#endif // GC_LOGICGATE_H
