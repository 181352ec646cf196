#ifndef ALLKINDS_H
#define ALLKINDS_H

// The element kinds and the factory that makes them.
#include "items/analogcomparer.h"
#include "items/analoginputgate.h"
#include "items/andgate.h"
#include "items/connectgate.h"
#include "items/countergate.h"
#include "items/delaygate.h"
#include "items/dlatch.h"
#include "items/edgegate.h"
#include "items/gatefactory.h"
#include "items/inputgate.h"
#include "items/latchgate.h"
#include "items/latchrs.h"
#include "items/latchsr.h"
#include "items/norgate.h"
#include "items/notegate.h"
#include "items/notgate.h"
#include "items/orgate.h"
#include "items/outputgate.h"
#include "items/xorgate.h"

inline GC_NAMESPACE::LogicGate *makeKind(GC_NAMESPACE::Gate::GateType kind)
{
    return GC_NAMESPACE::GateFactory::make(kind);
}

#endif // ALLKINDS_H
