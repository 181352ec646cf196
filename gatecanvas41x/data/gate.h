// The kinds of diagram element. The values are stored in logic files and must not change.
#include "gatecanvas_global.h"

#if (defined(GATECANVAS_TABBED) && !defined(GATECANVAS_GATE_H))                                                        \
    || (!defined(GATECANVAS_TABBED) && !defined(GATECANVAS41X_GATE_H))
#if defined(GATECANVAS_TABBED)
#define GATECANVAS_GATE_H
#else
#define GATECANVAS41X_GATE_H
#endif

#include <QMetaType>

namespace GC_NAMESPACE {
namespace Gate {

enum GateType : qint32 {
    Input = 0,
    Output = 1,
    And = 2,
    Or = 3,
    Xor = 4,
    Nor = 5,
    Not = 6,
    Connect = 7,
    Latch = 8,
    RsLatch = 9,
    SrLatch = 10,
    DFlipFlop = 11,
    Counter = 12,
    Delay = 13,
    Edge = 14,
    Note = 15,
    AnalogComparer = 16,
    AnalogInput = 17
};

// Kinds run from 0 to this value; anything else in a record is no element.
constexpr qint32 LastType = AnalogInput;

inline bool isValidType(qint32 type)
{
    return static_cast<quint32>(type) <= static_cast<quint32>(LastType);
}

} // namespace Gate
} // namespace GC_NAMESPACE

// Registered under its namespace: both editor libraries may be loaded into one program.
Q_DECLARE_METATYPE(GC_NAMESPACE::Gate::GateType)

#endif
