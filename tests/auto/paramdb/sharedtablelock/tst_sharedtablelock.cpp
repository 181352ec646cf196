#include "paramdb/sharedtablelock.h"

#include <QSemaphore>
#include <QThread>
#include <QVector>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

// Every wait here ends: a semaphore acquire with a time-out fails the test instead of hanging it.
constexpr int Patience = 10000;

class tst_SharedTableLock : public QObject
{
    Q_OBJECT

private slots:
    void readersDoNotWaitForEachOther()
    {
        // Four threads hold the read lock at the same time: each waits, holding it, until all
        // four have it.
        QRecursiveMutex writers;
        SharedTableLock lock(&writers);
        QSemaphore inside;
        QSemaphore allIn;
        std::vector<std::thread> threads;
        std::atomic<int> ok {0};
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&] {
                SharedTableLock::ReadLocker reader(&lock);
                inside.release();
                if (allIn.tryAcquire(1, Patience))
                    ++ok;
            });
        }
        QVERIFY(inside.tryAcquire(4, Patience));
        allIn.release(4);
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(ok.load(), 4);
    }

    void threadsThatComeAndGoLeaveLiveThreadsTheirSlots()
    {
        // A thread that stays (here this one and one helper) keeps a slot of its own however many
        // threads have read and ended since: two live readers never count in the same word.
        QRecursiveMutex writers;
        SharedTableLock lock(&writers);
        { SharedTableLock::ReadLocker reader(&lock); }
        const int mine = SharedTableLock::slotOfThisThread();
        std::atomic<int> residentSlot {-1};
        QSemaphore residentReady, residentGo;
        std::thread resident([&] {
            { SharedTableLock::ReadLocker reader(&lock); }
            residentSlot = SharedTableLock::slotOfThisThread();
            residentReady.release();
            residentGo.tryAcquire(1, Patience);
        });
        QVERIFY(residentReady.tryAcquire(1, Patience));
        QVERIFY(residentSlot.load() != mine);
        QVector<int> clashes;
        for (int i = 0; i < 3 * SharedTableLock::SlotCount; ++i) {
            int slot = -1;
            std::thread passing([&] {
                SharedTableLock::ReadLocker reader(&lock);
                slot = SharedTableLock::slotOfThisThread();
            });
            passing.join();
            if (slot == mine || slot == residentSlot.load())
                clashes.append(i);
        }
        residentGo.release();
        resident.join();
        QCOMPARE(clashes, QVector<int>());
    }

    void writerWaitsForReadersAndKeepsThemOut()
    {
        QRecursiveMutex writers;
        SharedTableLock lock(&writers);
        int table = 0; // what the lock guards
        QSemaphore readerIn, letReaderGo, writerAsked;
        std::atomic<bool> writerDone {false};
        std::thread reader([&] {
            SharedTableLock::ReadLocker r(&lock);
            readerIn.release();
            letReaderGo.tryAcquire(1, Patience);
            QCOMPARE(table, 0); // the writer cannot have run yet
        });
        QVERIFY(readerIn.tryAcquire(1, Patience));
        std::thread writer([&] {
            writerAsked.release();
            SharedTableLock::WriteLocker w(&lock);
            table = 1;
            writerDone = true;
        });
        QVERIFY(writerAsked.tryAcquire(1, Patience));
        QVERIFY(!writerDone.load()); // the reader still holds its lock
        letReaderGo.release();
        writer.join();
        reader.join();
        QVERIFY(writerDone.load());
        SharedTableLock::ReadLocker r(&lock);
        QCOMPARE(table, 1);
    }

    void writerMayReadAndWriteAgain()
    {
        // The writing thread reads what it writes and nests writes, without waiting on itself;
        // other threads stay out until the outer write ends.
        QRecursiveMutex writers;
        SharedTableLock lock(&writers);
        const auto otherThreadGetsIn = [&lock] {
            bool in = false;
            std::thread other([&] {
                in = lock.tryLockForRead();
                if (in)
                    lock.unlockRead();
            });
            other.join();
            return in;
        };
        QVERIFY(otherThreadGetsIn());
        lock.lockForWrite();
        {
            SharedTableLock::ReadLocker r(&lock);
            QVERIFY(lock.tryLockForRead());
            lock.unlockRead();
            SharedTableLock::WriteLocker again(&lock);
        }
        QVERIFY(!otherThreadGetsIn());
        lock.unlockWrite();
        QVERIFY(otherThreadGetsIn());
    }

    void readersAndWritersTogether()
    {
        // Writers keep two counters equal; readers never see them differ.
        QRecursiveMutex writers;
        SharedTableLock lock(&writers);
        quint64 a = 0, b = 0;
        std::atomic<bool> stop {false};
        std::atomic<int> torn {0};
        std::atomic<qint64> reads {0};
        std::vector<std::thread> readers;
        for (int i = 0; i < 4; ++i) {
            readers.emplace_back([&] {
                while (!stop) {
                    SharedTableLock::ReadLocker r(&lock);
                    if (a != b)
                        ++torn;
                    ++reads;
                }
            });
        }
        std::vector<std::thread> writersThreads;
        for (int i = 0; i < 2; ++i) {
            writersThreads.emplace_back([&] {
                for (int k = 0; k < 20000; ++k) {
                    SharedTableLock::WriteLocker w(&lock);
                    ++a;
                    ++b;
                }
            });
        }
        for (std::thread &t : writersThreads)
            t.join();
        stop = true;
        for (std::thread &t : readers)
            t.join();
        QCOMPARE(torn.load(), 0);
        QCOMPARE(a, quint64(40000));
        QVERIFY(reads.load() > 0);
    }
};

QTEST_GUILESS_MAIN(tst_SharedTableLock)
#include "tst_sharedtablelock.moc"
