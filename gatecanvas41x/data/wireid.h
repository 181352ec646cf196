// The identity of a wire: the number all its pins and segments share, and its number in the script.
#include "gatecanvas_global.h"

#if (defined(GATECANVAS_TABBED) && !defined(GATECANVAS_WIREID_H))                                                      \
    || (!defined(GATECANVAS_TABBED) && !defined(GATECANVAS41X_WIREID_H))
#if defined(GATECANVAS_TABBED)
#define GATECANVAS_WIREID_H
#else
#define GATECANVAS41X_WIREID_H
#endif

class QDataStream;

namespace GC_NAMESPACE {

// Two numbers make up the identity, so ids that share a wire number but differ in script number
// are unequal.
class WireId
{
public:
    // A default id is 0 and 0. The stream operator starts from it, so a stream older than version
    // 2 leaves the script number at 0.
    WireId() = default;
    WireId(int number, int scriptNumber)
        : wireNumber(number)
        , wireScriptNumber(scriptNumber)
    { }

    void setNumber(int number) { wireNumber = number; }
    int number() const { return wireNumber; }
    void setScriptNumber(int number) { wireScriptNumber = number; }
    int scriptNumber() const { return wireScriptNumber; }

    bool operator==(const WireId &other) const
    {
        return wireNumber == other.wireNumber && wireScriptNumber == other.wireScriptNumber;
    }
    bool operator!=(const WireId &other) const { return !(*this == other); }

private:
    int wireNumber = 0;
    int wireScriptNumber = 0;
};

QDataStream &operator<<(QDataStream &stream, const WireId &id);
// Reads in the order operator<< writes: number first, then script number. A failed read returns
// early with the failed value still 0.
QDataStream &operator>>(QDataStream &stream, WireId &id);

} // namespace GC_NAMESPACE

#endif
