// The older mimic.xml reader on a hostile file: 200,000 objects (some 19.5 MB), far more than the 54
// cells of the grid. Reports the time of a read and the most heap the read held at once, beside the
// file's size; the reader is meant to stay within 20 times its input.
#include "benchmain.h"
#include "paramdb/guidescription.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <malloc.h>

// Every allocation of the program goes through these, so that the heap a read holds can be counted.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void __libc_free(void *pointer);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<long long> heapNow {0};
std::atomic<long long> heapPeak {0};

void counted(void *pointer)
{
    if (!pointer)
        return;
    const long long now = heapNow += (long long)malloc_usable_size(pointer);
    long long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) { }
}

void uncounted(void *pointer)
{
    if (pointer)
        heapNow -= (long long)malloc_usable_size(pointer);
}

} // namespace

extern "C" {
void *malloc(size_t size)
{
    void *p = __libc_malloc(size);
    counted(p);
    return p;
}
void *calloc(size_t count, size_t size)
{
    void *p = __libc_calloc(count, size);
    counted(p);
    return p;
}
void *realloc(void *pointer, size_t size)
{
    const long long old = pointer ? (long long)malloc_usable_size(pointer) : 0;
    void *p = __libc_realloc(pointer, size);
    // A failed realloc keeps the old block.
    if (p || size == 0) {
        heapNow -= old;
        counted(p);
    }
    return p;
}
void free(void *pointer)
{
    uncounted(pointer);
    __libc_free(pointer);
}
void *memalign(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    counted(p);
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

namespace {

// 200,000 objects in the writer's own layout, a text object each, all over the grid.
struct HostileMimic
{
    QTemporaryDir dir;
    QString path;
    qint64 size = 0;

    explicit HostileMimic(int objects)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<mimic charmap=\"0\">\r\n <showname>1</showname>\r\n";
        for (int i = 0; i < objects; ++i) {
            xml += " <object place=\"" + QByteArray::number(i % 54) + "\">\r\n  <r_id>38</r_id>\r\n"
                   "  <r_name>TEXT</r_name>\r\n  <textdata>Feeder " + QByteArray::number(i % 1000)
                + "</textdata>\r\n </object>\r\n";
        }
        xml += " <carousel>\r\n  <type name=\"TXT_1\">Mimic</type>\r\n </carousel>\r\n</mimic>\r\n";
        path = dir.filePath(QStringLiteral("mimic.xml"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size())
            size = xml.size();
    }
};

void BM_ReadHostileMimic(benchmark::State &state)
{
    const HostileMimic mimic(int(state.range(0)));
    if (mimic.size == 0) {
        state.SkipWithError("the mimic file could not be written");
        return;
    }
    long long worst = 0;
    int objects = 0;
    for (auto _ : state) {
        GuiDescription reader;
        const long long before = heapNow.load();
        heapPeak = before;
        {
            const MimicDescription d = reader.mimicObjects(mimic.path);
            objects = d.objects.size();
            benchmark::DoNotOptimize(objects);
        }
        worst = std::max(worst, heapPeak.load() - before);
    }
    state.counters["file_MB"] = double(mimic.size) / (1024.0 * 1024.0);
    state.counters["peak_heap_MB"] = double(worst) / (1024.0 * 1024.0);
    state.counters["peak_per_input"] = double(worst) / double(mimic.size);
    state.counters["objects"] = objects;
}
BENCHMARK(BM_ReadHostileMimic)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return kxbench::main<QCoreApplication>(argc, argv);
}
