#ifndef PARALLELFOR_H
#define PARALLELFOR_H

#include <QVector>
#include <QtConcurrent>

#include <numeric>
#include <thread>
#include <vector>

// Runs f(0) ... f(count - 1), side by side on the global thread pool when there is more than one,
// and returns when all are done. Each call must touch only what is its own.
//
// Under ThreadSanitizer plain threads run them instead: Qt's pool hands work over in ways the tool
// cannot see, and it would report every result read after the join.
template<typename F>
void parallelFor(int count, const F &f)
{
    if (count <= 1) {
        if (count == 1)
            f(0);
        return;
    }
#if defined(__SANITIZE_THREAD__)
    const int threadCount = qMin(count, 8);
    const auto share = [&f, count, threadCount](int t) {
        for (int i = t; i < count; i += threadCount)
            f(i);
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < threadCount; ++t)
        threads.emplace_back(share, t);
    share(0);
    for (std::thread &t : threads)
        t.join();
#else
    QVector<int> indexes(count);
    std::iota(indexes.begin(), indexes.end(), 0);
    QtConcurrent::blockingMap(indexes, [&f](int i) { f(i); });
#endif
}

#endif // PARALLELFOR_H
