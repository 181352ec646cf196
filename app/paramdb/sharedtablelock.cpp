#include "sharedtablelock.h"

#include <QThread>

int SharedTableLock::assignSlot()
{
    // Threads take the slots in turn: the few threads of this program each get their own.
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
