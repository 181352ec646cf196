#include "sharedtablelock.h"

#include <QThread>
#include <QtAlgorithms>

namespace {

static_assert(SharedTableLock::SlotCount == 64, "one bit per slot in a 64-bit word");

// The slots claimed by live threads. Handing slots out in turn would, once threads have come and
// gone SlotCount times, give a new thread the slot of one still running, and the two would count
// in the same word.
std::atomic<quint64> claimedSlots {0};

struct SlotClaim
{
    int slot = -1;
    ~SlotClaim()
    {
        if (slot >= 0)
            claimedSlots.fetch_and(~(quint64(1) << slot), std::memory_order_relaxed);
    }
};
thread_local SlotClaim slotClaim;

} // namespace

int SharedTableLock::slotOfThisThread()
{
    static thread_local int slot = -1;
    if (Q_UNLIKELY(slot < 0))
        slot = assignSlot();
    return slot;
}

int SharedTableLock::assignSlot()
{
    quint64 claimed = claimedSlots.load(std::memory_order_relaxed);
    while (~claimed != 0) {
        const int slot = qCountTrailingZeroBits(~claimed);
        if (claimedSlots.compare_exchange_weak(claimed, claimed | (quint64(1) << slot), std::memory_order_relaxed)) {
            slotClaim.slot = slot;
            return slot;
        }
    }
    // Every slot is taken: share them in turn. A shared slot costs speed, never correctness, as a
    // slot counts all its readers.
    static std::atomic<unsigned> next {0};
    return int(next.fetch_add(1, std::memory_order_relaxed) % SlotCount);
}

void SharedTableLock::lockForReadSlow(Slot &slot)
{
    for (;;) {
        // The writer itself may read what it is writing.
        if (m_writer.load(std::memory_order_relaxed) == QThread::currentThreadId())
            return;
        slot.readers.fetch_sub(1, std::memory_order_seq_cst);
        // Sleep until the writer is done, then count in again.
        m_writers->lock();
        m_writers->unlock();
        slot.readers.fetch_add(1, std::memory_order_seq_cst);
        if (!m_writing.load(std::memory_order_seq_cst))
            return;
    }
}

bool SharedTableLock::tryLockForRead()
{
    Slot &slot = m_slots[slotOfThisThread()];
    slot.readers.fetch_add(1, std::memory_order_seq_cst);
    if (!m_writing.load(std::memory_order_seq_cst)
        || m_writer.load(std::memory_order_relaxed) == QThread::currentThreadId())
        return true;
    slot.readers.fetch_sub(1, std::memory_order_seq_cst);
    return false;
}

void SharedTableLock::lockForWrite()
{
    const Qt::HANDLE self = QThread::currentThreadId();
    if (m_writer.load(std::memory_order_relaxed) == self) {
        ++m_writeDepth;
        return;
    }
    m_writers->lock();
    // The exchange reads what the previous writer released, so its table writes come before ours.
    m_writing.exchange(true, std::memory_order_seq_cst);
    m_writer.store(self, std::memory_order_relaxed);
    for (Slot &slot : m_slots) {
        // Readers hold their slot for a lookup, not longer: a short spin, then give way.
        for (int spins = 0; slot.readers.load(std::memory_order_seq_cst) != 0; ++spins) {
            if (spins >= 64)
                QThread::yieldCurrentThread();
        }
    }
    m_writeDepth = 1;
}

void SharedTableLock::unlockWrite()
{
    if (--m_writeDepth > 0)
        return;
    m_writer.store(nullptr, std::memory_order_relaxed);
    m_writing.store(false, std::memory_order_seq_cst);
    m_writers->unlock();
}
