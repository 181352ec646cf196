#include "items/analoginputgate.h"

namespace GC_NAMESPACE {

AnalogInputGate::AnalogInputGate(QGraphicsItem *parent)
    : InputGate(parent)
{
    gateRecord.setType(Gate::AnalogInput);
}

// New lists from the host are looked up in the input lists, as for the input element.
QVector<SignalRegistry::Kind> AnalogInputGate::bindingKinds() const
{
    return {SignalRegistry::AnalogSignals};
}

} // namespace GC_NAMESPACE
