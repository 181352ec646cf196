#ifndef GC_ANALOGINPUTGATE_H
#define GC_ANALOGINPUTGATE_H

#include "items/inputgate.h"

namespace GC_NAMESPACE {

// An analog signal of the relay brought into the logic; drawn and fitted as an input element,
// bound from the analog lists.
class AnalogInputGate : public InputGate
{
    Q_OBJECT
public:
    explicit AnalogInputGate(QGraphicsItem *parent = nullptr);

protected:
    QVector<SignalRegistry::Kind> bindingKinds() const override;
    bool fitsWhenUnbound() const override { return false; }
};

} // namespace GC_NAMESPACE

#endif // GC_ANALOGINPUTGATE_H
