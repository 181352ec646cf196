/*
 * Turns a gate type into a new item of the matching class, so that callers need only the LogicGate
 * interface.
 */
#include "items/gatefactory.h"

#include "items/analogcomparer.h"
#include "items/analoginputgate.h"
#include "items/andgate.h"
#include "items/connectgate.h"
#include "items/countergate.h"
#include "items/delaygate.h"
#include "items/dlatch.h"
#include "items/edgegate.h"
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

namespace GC_NAMESPACE {
namespace GateFactory {

// The caller owns the item until a scene or a parent takes it. In the one-page editor making a
// counter or a delay already takes a number from its pool, so an unwanted item must be deleted to
// free it.
LogicGate *make(Gate::GateType type)
{
    // There is no default case, so compilers can warn when a new gate type is not handled.
    switch (type) {
    case Gate::Input:
        return new InputGate;
    case Gate::Output:
        return new OutputGate;
    case Gate::And:
        return new AndGate;
    case Gate::Or:
        return new OrGate;
    case Gate::Xor:
        return new XorGate;
    case Gate::Nor:
        return new NorGate;
    case Gate::Not:
        return new NotGate;
    case Gate::Connect:
        return new ConnectGate;
    case Gate::Latch:
        return new LatchGate;
    case Gate::RsLatch:
        return new LatchRS;
    case Gate::SrLatch:
        return new LatchSR;
    case Gate::DFlipFlop:
        return new DLatch;
    case Gate::Counter:
        return new CounterGate;
    case Gate::Delay:
        return new DelayGate;
    case Gate::Edge:
        return new EdgeGate;
    case Gate::Note:
        return new NoteGate;
    case Gate::AnalogComparer:
        return new AnalogComparer;
    case Gate::AnalogInput:
        return new AnalogInputGate;
    }
    // Reached when a number that is no known type was cast to the enum.
    return nullptr;
}

} // namespace GateFactory
} // namespace GC_NAMESPACE
