#include "nametable.h"

#include "parallelfor.h"

#include <QRandomGenerator>
#include <QVector>

#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

constexpr quint64 InitialCapacity = 256;
constexpr size_t HugePage = size_t(2) << 20;
// Below this many names one thread fills the shards faster than several would.
constexpr int ParallelFill = 8192;

// 64 x 64 -> 128-bit multiply, folded: the mixing step of the hash.
inline quint64 mum(quint64 a, quint64 b)
{
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return quint64(r) ^ quint64(r >> 64);
}

inline bool sameKey(const unsigned char *a, const unsigned char *b)
{
#ifdef __SSE2__
    const __m128i lo = _mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i *>(a)),
                                      _mm_load_si128(reinterpret_cast<const __m128i *>(b)));
    const __m128i hi = _mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i *>(a + 16)),
                                      _mm_load_si128(reinterpret_cast<const __m128i *>(b + 16)));
    return _mm_movemask_epi8(_mm_and_si128(lo, hi)) == 0xFFFF;
#else
    return std::memcmp(a, b, 32) == 0;
#endif
}

} // namespace

NameTable::NameTable()
{
    // Names come from the relay's files: a secret seed per table keeps a crafted file from
    // piling its names onto one probe sequence.
    for (quint64 &word : m_seed)
        word = QRandomGenerator::system()->generate64();
    clear();
}

NameTable::~NameTable() = default;

NameTable::Entries NameTable::allocate(quint64 count)
{
    const size_t bytes = size_t(count) * sizeof(Entry);
    void *memory = nullptr;
#ifdef Q_OS_LINUX
    // A full shard spans megabytes that are probed at random: on huge pages (where the system
    // grants them) the probes do not also miss the TLB.
    if (bytes >= HugePage) {
        const size_t rounded = (bytes + HugePage - 1) & ~(HugePage - 1);
        memory = std::aligned_alloc(HugePage, rounded);
        if (memory)
            madvise(memory, rounded, MADV_HUGEPAGE);
    }
#endif
    if (!memory)
        memory = std::aligned_alloc(alignof(Entry), (bytes + alignof(Entry) - 1) & ~(alignof(Entry) - 1));
    if (!memory)
        throw std::bad_alloc();
    std::memset(memory, 0, bytes);
    return Entries(static_cast<Entry *>(memory));
}

// False when the name does not belong in the flat table (empty, too long or not ASCII).
bool NameTable::makeKey(const char *name, int length, Key *key)
{
    if (length < 1 || length > MaxInlineName)
        return false;
    std::memset(key, 0, sizeof *key);
    std::memcpy(key->bytes + 1, name, size_t(length));
    key->bytes[0] = static_cast<unsigned char>(length);
#ifdef __SSE2__
    const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i *>(key->bytes));
    const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i *>(key->bytes + 16));
    return _mm_movemask_epi8(_mm_or_si128(lo, hi)) == 0; // no byte with its top bit set
#else
    unsigned char any = 0;
    for (int i = 1; i <= length; ++i)
        any |= key->bytes[i];
    return any < 0x80;
#endif
}

quint64 NameTable::hashOf(const Key &key) const
{
    quint64 w[4];
    std::memcpy(w, key.bytes, sizeof w);
    const quint64 a = mum(w[0] ^ m_seed[0], w[1] ^ m_seed[1]);
    const quint64 b = mum(w[2] ^ m_seed[2], w[3] ^ m_seed[3]);
    const quint64 h = mum(a ^ m_seed[3], b ^ m_seed[0]);
    return h ? h : 1; // 0 stands for "not in the flat table"
}

void NameTable::prepare(const char *name, int length, Item *item) const
{
    item->name = name;
    item->length = length;
    item->hash = makeKey(name, length, &item->key) ? hashOf(item->key) : 0;
}

NameTable::Entry *NameTable::find(const Shard &shard, const Key &key, quint64 hash)
{
    for (quint64 i = hash & shard.mask;; i = (i + 1) & shard.mask) {
        Entry &e = shard.entries[i];
        if (e.key.bytes[0] == 0 || sameKey(e.key.bytes, key.bytes))
            return &e;
    }
}

// Room for `more` names at most three quarters full, so that probe sequences stay short.
void NameTable::reserve(Shard &shard, int more) const
{
    quint64 capacity = shard.mask + 1;
    while (quint64(shard.used) + quint64(more) > capacity / 4 * 3)
        capacity *= 2;
    if (capacity == shard.mask + 1)
        return;
    const quint64 oldCapacity = shard.mask + 1;
    const Entries old = std::move(shard.entries);
    shard.entries = allocate(capacity);
    shard.mask = capacity - 1;
    for (quint64 i = 0; i < oldCapacity; ++i) {
        if (old[i].key.bytes[0] == 0)
            continue;
        quint64 j = hashOf(old[i].key) & shard.mask;
        while (shard.entries[j].key.bytes[0] != 0)
            j = (j + 1) & shard.mask;
        shard.entries[j] = old[i];
    }
}

void NameTable::insertInto(Shard &shard, const Key &key, quint64 hash, db_param_handle_t handle)
{
    Entry *e = find(shard, key, hash);
    if (e->key.bytes[0] == 0) {
        e->key = key;
        ++shard.used;
    }
    e->handle = handle;
}

void NameTable::insert(const char *name, int length, db_param_handle_t handle)
{
    Item item;
    prepare(name, length, &item);
    item.handle = handle;
    insertMany(&item, 1);
}

void NameTable::insertMany(const Item *items, int count)
{
    // The items sorted by shard (in their order within each shard): a counting sort.
    int start[ShardCount + 1] = {};
    for (int i = 0; i < count; ++i) {
        if (items[i].hash)
            ++start[(items[i].hash >> (64 - ShardBits)) + 1];
    }
    for (int s = 0; s < ShardCount; ++s) {
        reserve(m_shards[s], start[s + 1]);
        start[s + 1] += start[s];
    }
    QVector<int> order(start[ShardCount]);
    {
        int next[ShardCount];
        std::copy(start, start + ShardCount, next);
        for (int i = 0; i < count; ++i) {
            if (items[i].hash)
                order[next[items[i].hash >> (64 - ShardBits)]++] = i;
        }
    }

    // Each shard takes its own names in the items' order, so a later handle still wins. The
    // entries are scattered over megabytes: each is fetched a few names ahead of its turn, so the
    // waits for memory overlap instead of coming one after the other.
    const int *indexes = order.constData();
    const auto fill = [this, items, indexes, &start](int s) {
        Shard &shard = m_shards[s];
        constexpr int Ahead = 8;
        const int end = start[s + 1];
        for (int k = start[s]; k < end; ++k) {
            if (k + Ahead < end)
                __builtin_prefetch(&shard.entries[items[indexes[k + Ahead]].hash & shard.mask], 1);
            const Item &item = items[indexes[k]];
            insertInto(shard, item.key, item.hash, item.handle);
        }
    };
    if (count >= ParallelFill) {
        parallelFor(ShardCount, fill);
    } else {
        for (int s = 0; s < ShardCount; ++s)
            fill(s);
    }
    for (int i = 0; i < count; ++i) {
        if (!items[i].hash)
            m_others.insert(QString::fromUtf8(items[i].name, items[i].length), items[i].handle);
    }
}

db_param_handle_t NameTable::value(const char *utf8, int length) const
{
    Key key;
    if (!makeKey(utf8, length, &key))
        return m_others.isEmpty() ? 0 : m_others.value(QString::fromUtf8(utf8, length), 0);
    const quint64 hash = hashOf(key);
    const Entry *e = find(shardOf(m_shards, hash), key, hash);
    return e->key.bytes[0] ? e->handle : 0;
}

db_param_handle_t NameTable::value(const QString &name) const
{
    const int length = name.size();
    if (length >= 1 && length <= MaxInlineName) {
        Key key;
        std::memset(&key, 0, sizeof key);
        const ushort *u = name.utf16();
        ushort any = 0;
        for (int i = 0; i < length; ++i) {
            any |= u[i];
            key.bytes[i + 1] = static_cast<unsigned char>(u[i]);
        }
        key.bytes[0] = static_cast<unsigned char>(length);
        if (any < 0x80) {
            const quint64 hash = hashOf(key);
            const Entry *e = find(shardOf(m_shards, hash), key, hash);
            return e->key.bytes[0] ? e->handle : 0;
        }
    }
    return m_others.isEmpty() ? 0 : m_others.value(name, 0);
}

void NameTable::clear()
{
    for (Shard &shard : m_shards) {
        shard.entries = allocate(InitialCapacity);
        shard.mask = InitialCapacity - 1;
        shard.used = 0;
    }
    m_others.clear();
}

int NameTable::size() const
{
    int n = m_others.size();
    for (const Shard &shard : m_shards)
        n += shard.used;
    return n;
}
