#ifndef GC_NUMBERPOOL_H
#define GC_NUMBERPOOL_H

#include "gatecanvas_global.h"

#include <QSet>
#include <QVector>

namespace GC_NAMESPACE {

// A set of positive numbers in use that hands out the smallest free one. 0 is never handed out.
// The numbers below denseLimit are bits of a table that grows to the highest of them in use; the
// others, which only a file brings, are listed one by one.
class NumberPool
{
public:
    static constexpr int denseLimit = 1 << 22;

    NumberPool() = default;

    int take();
    void use(int n);
    void release(int n);
    bool contains(int n) const;
    int count() const { return denseCount + sparse.size(); }
    void clear();

private:
    static bool isDense(int n) { return n > 0 && n < denseLimit; }

    QVector<quint64> bits;
    int denseCount = 0;
    QSet<int> sparse;
    // Every number from 1 below this one is in use, so take() need not look below it.
    int lowestCandidate = 1;
};

// The library-wide pools: wire numbers, the wires' numbers in the script, and (one-page editor
// only) the numbers of delay and counter gates.
extern NumberPool wireNumberPool;
extern NumberPool scriptIdPool;
#if !defined(GATECANVAS_TABBED)
extern NumberPool delayIdPool;
extern NumberPool counterIdPool;
#endif

} // namespace GC_NAMESPACE

#endif // GC_NUMBERPOOL_H
