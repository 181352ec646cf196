#ifndef GC_INPUTGATE_H
#define GC_INPUTGATE_H

#include "items/logicgate.h"
#include "registry/signalregistry.h"

namespace GC_NAMESPACE {

// An input signal of the relay brought into the logic: a pentagon pointing right at its output
// pin, the signal's text on its left. The element widens to its text.
class InputGate : public LogicGate
{
    Q_OBJECT
public:
    explicit InputGate(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void assignSignal(const QString &name) override;
    void setGateData(const LogicGateData &record) override;
    void refreshSignalText() override;

    void fitToSignalText(bool keepRightEdge);
    // A bound name that none of the lists knows: kept, shown marked, written by the script.
    bool isSignalUnknown() const { return unknownSignal; }
    // What the element shows: the signal's text, or its name marked when the lists lack it.
    QString displayText() const;

protected:
    // The lists a choice or a record is looked up in, and those new lists from the host are.
    virtual QVector<SignalRegistry::Kind> bindingKinds() const;
    virtual QVector<SignalRegistry::Kind> refreshKinds() const;
    // Whether a record that names no signal makes the element fit its (empty) text.
    virtual bool fitsWhenUnbound() const { return true; }
    void setSignalState(const QString &text, bool unknown);

private:
    bool unknownSignal = false;
};

} // namespace GC_NAMESPACE

#endif // GC_INPUTGATE_H
