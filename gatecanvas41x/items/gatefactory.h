#ifndef GC_GATEFACTORY_H
#define GC_GATEFACTORY_H

#include "gatecanvas_global.h"

#include "data/gate.h"

namespace GC_NAMESPACE {

class LogicGate;

namespace GateFactory {

// A new element item of the kind, with no parent; null for a kind outside 0 to 17.
LogicGate *make(Gate::GateType type);

} // namespace GateFactory
} // namespace GC_NAMESPACE

#endif // GC_GATEFACTORY_H
