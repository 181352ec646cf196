#ifndef GC_OUTPUTGATE_H
#define GC_OUTPUTGATE_H

#include "items/logicgate.h"
#include "registry/signalregistry.h"

namespace GC_NAMESPACE {

// An output signal of the relay driven by the logic: a pentagon pointing left at its input pin,
// the signal's text on its right (beyond the element's rectangle). Its size never changes.
class OutputGate : public LogicGate
{
    Q_OBJECT
public:
    explicit OutputGate(QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void assignSignal(const QString &name) override;
    void setGateData(const LogicGateData &record) override;
    void refreshSignalText() override;

    bool isSignalUnknown() const { return unknownSignal; }
    QString displayText() const;

private:
    QVector<SignalRegistry::Kind> bindingKinds() const;
    void setSignalState(const QString &text, bool unknown);

    bool unknownSignal = false;
};

} // namespace GC_NAMESPACE

#endif // GC_OUTPUTGATE_H
