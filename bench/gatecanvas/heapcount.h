#ifndef BENCH_GATECANVAS_HEAPCOUNT_H
#define BENCH_GATECANVAS_HEAPCOUNT_H

// Counts the heap the program holds, through every allocation, so that a benchmark can report the most
// a step held at once. Include it in one source of a program only: it replaces malloc and its kin.
#include <atomic>
#include <cstddef>
#include <malloc.h>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void __libc_free(void *pointer);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace heapcount {

inline std::atomic<long long> now {0};
inline std::atomic<long long> peak {0};

inline void counted(void *pointer)
{
    if (!pointer)
        return;
    const long long held = now += (long long)malloc_usable_size(pointer);
    long long top = peak.load();
    while (held > top && !peak.compare_exchange_weak(top, held)) { }
}

inline void uncounted(void *pointer)
{
    if (pointer)
        now -= (long long)malloc_usable_size(pointer);
}

// The most the heap grew above what it held when the step began.
class Step
{
public:
    Step()
        : start(now.load())
    {
        peak = start;
    }
    long long grown() const { return peak.load() - start; }

private:
    long long start;
};

} // namespace heapcount

extern "C" {
void *malloc(size_t size)
{
    void *p = __libc_malloc(size);
    heapcount::counted(p);
    return p;
}
void *calloc(size_t count, size_t size)
{
    void *p = __libc_calloc(count, size);
    heapcount::counted(p);
    return p;
}
void *realloc(void *pointer, size_t size)
{
    const long long old = pointer ? (long long)malloc_usable_size(pointer) : 0;
    void *p = __libc_realloc(pointer, size);
    // A failed realloc keeps the old block.
    if (p || size == 0) {
        heapcount::now -= old;
        heapcount::counted(p);
    }
    return p;
}
void free(void *pointer)
{
    heapcount::uncounted(pointer);
    __libc_free(pointer);
}
void *memalign(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    heapcount::counted(p);
    return p;
}
void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size)
{
    *out = memalign(alignment, size);
    return *out ? 0 : 12;
}
}

#endif // BENCH_GATECANVAS_HEAPCOUNT_H
