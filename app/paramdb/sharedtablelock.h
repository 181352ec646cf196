#ifndef SHAREDTABLELOCK_H
#define SHAREDTABLELOCK_H

#include <QRecursiveMutex>
#include <QtGlobal>
#include <qnamespace.h>

#include <atomic>

// A reader-writer lock for tables that are read all the time and rebuilt rarely. A reader counts
// itself in a slot of its own thread (a thread claims a free slot at its first read and gives it
// back when it ends; each slot sits apart from the others, so that no two share a cache line nor
// its prefetched neighbour), so readers in different threads never write the same memory and
// never wait on each other. A writer takes the writers' recursive mutex (given by the owner, held for the whole
// write), announces itself, waits until every slot is empty and keeps new readers out until it is
// done; those wait on the writers' mutex instead of spinning.
//
// Read locks do not nest while a writer may be waiting, and a reader cannot turn into a writer
// (as with QReadWriteLock). The writing thread may take read locks and nest write locks.
class SharedTableLock
{
public:
    explicit SharedTableLock(QRecursiveMutex *writers)
        : m_writers(writers)
    {
    }
    SharedTableLock(const SharedTableLock &) = delete;
    SharedTableLock &operator=(const SharedTableLock &) = delete;

    void lockForRead()
    {
        Slot &slot = m_slots[slotOfThisThread()];
        slot.readers.fetch_add(1, std::memory_order_seq_cst);
        if (Q_LIKELY(!m_writing.load(std::memory_order_seq_cst)))
            return;
        lockForReadSlow(slot);
    }
    // False, without waiting, while another thread writes.
    bool tryLockForRead();
    void unlockRead() { m_slots[slotOfThisThread()].readers.fetch_sub(1, std::memory_order_release); }

    void lockForWrite();
    void unlockWrite();

    // The reader slot of the calling thread (claimed at the first call). Two threads alive at the
    // same time share one only when more than SlotCount threads read at once. Out of line, so that
    // a program and the shared library it links keep one slot per thread between them instead of an
    // inline copy each.
    static int slotOfThisThread();
    static constexpr int SlotCount = 64;

    class ReadLocker
    {
    public:
        explicit ReadLocker(SharedTableLock *lock)
            : m_lock(lock)
        {
            m_lock->lockForRead();
        }
        ~ReadLocker() { m_lock->unlockRead(); }
        ReadLocker(const ReadLocker &) = delete;
        ReadLocker &operator=(const ReadLocker &) = delete;

    private:
        SharedTableLock *m_lock;
    };

    class WriteLocker
    {
    public:
        explicit WriteLocker(SharedTableLock *lock)
            : m_lock(lock)
        {
            m_lock->lockForWrite();
        }
        ~WriteLocker() { m_lock->unlockWrite(); }
        WriteLocker(const WriteLocker &) = delete;
        WriteLocker &operator=(const WriteLocker &) = delete;

    private:
        SharedTableLock *m_lock;
    };

private:
    static constexpr int CacheLine = 128; // two lines: the adjacent-line prefetch pulls pairs

    struct alignas(CacheLine) Slot
    {
        std::atomic<int> readers {0};
    };

    static int assignSlot();
    void lockForReadSlow(Slot &slot);

    Slot m_slots[SlotCount];
    alignas(CacheLine) std::atomic<bool> m_writing {false};
    std::atomic<Qt::HANDLE> m_writer {nullptr};
    int m_writeDepth = 0; // only touched by the writing thread
    QRecursiveMutex *m_writers;
};

#endif // SHAREDTABLELOCK_H
