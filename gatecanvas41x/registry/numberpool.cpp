#include "registry/numberpool.h"

namespace GC_NAMESPACE {

NumberPool wireNumberPool;
NumberPool scriptIdPool;
#if !defined(GATECANVAS_TABBED)
NumberPool delayIdPool;
NumberPool counterIdPool;
#endif

int NumberPool::take()
{
    int n = lowestCandidate;
    while (used.contains(n))
        ++n;
    used.insert(n);
    lowestCandidate = n + 1;
    return n;
}

void NumberPool::use(int n)
{
    used.insert(n);
}

void NumberPool::release(int n)
{
    if (!used.remove(n))
        return;
    if (n > 0 && n < lowestCandidate)
        lowestCandidate = n;
}

bool NumberPool::contains(int n) const
{
    return used.contains(n);
}

void NumberPool::clear()
{
    used.clear();
    lowestCandidate = 1;
}

} // namespace GC_NAMESPACE
