/*
 * Keeps the sets of numbers in use for the shared pools. A dense number n is bit n % 64 of word n
 * / 64; other numbers, 0 and negative ones included, go to a hash set. take() searches upward from
 * lowestCandidate, and release() lowers that mark so that a freed number is found again.
 */
#include "registry/numberpool.h"

#include <QtAlgorithms>

namespace GC_NAMESPACE {

NumberPool wireNumberPool;
NumberPool scriptIdPool;
#if !defined(GATECANVAS_TABBED)
NumberPool delayIdPool;
NumberPool counterIdPool;
#endif

// Past the table's last word every number is free; the words in between are looked at 64 numbers at
// a time.
int NumberPool::take()
{
    int n = lowestCandidate;
    while (isDense(n)) {
        const int word = n / 64;
        if (word >= bits.size())
            break;
        // The mask drops the bits below n: from 70, bits 0 to 5 of word 1 are ignored, and if 72
        // is the first free number, bit 8 gives 64 + 8.
        const quint64 free = ~bits.at(word) & (~quint64(0) << (n % 64));
        if (free) {
            n = word * 64 + int(qCountTrailingZeroBits(free));
            break;
        }
        n = (word + 1) * 64;
    }
    // denseLimit is a multiple of 64, so a full table leaves n exactly on it, where the sparse
    // numbers begin.
    while (!isDense(n) && sparse.contains(n))
        ++n;
    use(n);
    lowestCandidate = n + 1;
    return n;
}

void NumberPool::use(int n)
{
    if (!isDense(n)) {
        sparse.insert(n);
        return;
    }
    const int word = n / 64;
    if (word >= bits.size())
        bits.resize(word + 1);
    const quint64 bit = quint64(1) << (n % 64);
    // Tested first, so that a number used twice is counted once.
    if (!(bits.at(word) & bit)) {
        bits[word] |= bit;
        ++denseCount;
    }
}

void NumberPool::release(int n)
{
    if (isDense(n)) {
        const int word = n / 64;
        const quint64 bit = quint64(1) << (n % 64);
        if (word >= bits.size() || !(bits.at(word) & bit))
            return;
        bits[word] &= ~bit;
        --denseCount;
    } else if (!sparse.remove(n)) {
        return;
    }
    // Zero and negative numbers can be released but must not become candidates.
    if (n > 0 && n < lowestCandidate)
        lowestCandidate = n;
}

bool NumberPool::contains(int n) const
{
    if (!isDense(n))
        return sparse.contains(n);
    const int word = n / 64;
    return word < bits.size() && (bits.at(word) & (quint64(1) << (n % 64)));
}

void NumberPool::clear()
{
    bits = QVector<quint64>();
    denseCount = 0;
    sparse.clear();
    lowestCandidate = 1;
}

} // namespace GC_NAMESPACE
