#include "nametable.h"

#include <QRandomGenerator>

#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

constexpr quint64 InitialCapacity = 1024;
constexpr size_t HugePage = size_t(2) << 20;

// 64 x 64 -> 128-bit multiply, folded: the mixing step of the hash.
inline quint64 mum(quint64 a, quint64 b)
{
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return quint64(r) ^ quint64(r >> 64);
}

} // namespace

NameTable::NameTable()
    : m_entries(allocate(InitialCapacity))
    , m_mask(InitialCapacity - 1)
{
    // Names come from the relay's files: a secret seed per table keeps a crafted file from
    // piling its names onto one probe sequence.
    for (quint64 &word : m_seed)
        word = QRandomGenerator::system()->generate64();
}

NameTable::~NameTable() = default;

NameTable::Entries NameTable::allocate(quint64 count)
{
    const size_t bytes = size_t(count) * sizeof(Entry);
    void *memory = nullptr;
#ifdef Q_OS_LINUX
    // A full table spans megabytes that are probed at random: on huge pages the probes do not
    // also miss the TLB.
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
    unsigned char any = 0;
    for (int i = 0; i < length; ++i) {
        key->bytes[i + 1] = static_cast<unsigned char>(name[i]);
        any |= key->bytes[i + 1];
    }
    key->bytes[0] = static_cast<unsigned char>(length);
    return any < 0x80;
}

quint64 NameTable::hashOf(const Key &key) const
{
    quint64 w[4];
    std::memcpy(w, key.bytes, sizeof w);
    const quint64 a = mum(w[0] ^ m_seed[0], w[1] ^ m_seed[1]);
    const quint64 b = mum(w[2] ^ m_seed[2], w[3] ^ m_seed[3]);
    return mum(a ^ m_seed[3], b ^ m_seed[0]);
}

namespace {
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

NameTable::Entry *NameTable::find(const Key &key, quint64 hash) const
{
    for (quint64 i = hash & m_mask;; i = (i + 1) & m_mask) {
        Entry &e = m_entries[i];
        if (e.key.bytes[0] == 0 || sameKey(e.key.bytes, key.bytes))
            return &e;
    }
}

void NameTable::grow()
{
    const quint64 oldCapacity = m_mask + 1;
    Entries old = std::move(m_entries);
    m_entries = allocate(oldCapacity * 2);
    m_mask = oldCapacity * 2 - 1;
    for (quint64 i = 0; i < oldCapacity; ++i) {
        if (old[i].key.bytes[0] == 0)
            continue;
        quint64 j = hashOf(old[i].key) & m_mask;
        while (m_entries[j].key.bytes[0] != 0)
            j = (j + 1) & m_mask;
        m_entries[j] = old[i];
    }
}

void NameTable::insert(const char *name, int length, db_param_handle_t handle)
{
    insert(name, length, handle, prepare(name, length));
}

quint64 NameTable::prepare(const char *name, int length)
{
    Key key;
    if (!makeKey(name, length, &key))
        return 0;
    // At most three quarters full, so that probe sequences stay short.
    if (quint64(m_used + 1) * 4 > (m_mask + 1) * 3)
        grow();
    const quint64 hash = hashOf(key);
    __builtin_prefetch(&m_entries[hash & m_mask], 1);
    return hash | 1; // 0 means "not for the flat table"; the low bit is not used for the place
}

void NameTable::insert(const char *name, int length, db_param_handle_t handle, quint64 prepared)
{
    Key key;
    if (prepared == 0 || !makeKey(name, length, &key)) {
        m_others.insert(QString::fromUtf8(name, length), handle);
        return;
    }
    Entry *e = find(key, prepared);
    if (e->key.bytes[0] == 0) {
        e->key = key;
        ++m_used;
    }
    e->handle = handle;
}

db_param_handle_t NameTable::value(const char *utf8, int length) const
{
    Key key;
    if (!makeKey(utf8, length, &key))
        return m_others.isEmpty() ? 0 : m_others.value(QString::fromUtf8(utf8, length), 0);
    const Entry *e = find(key, hashOf(key) | 1);
    return e->key.bytes[0] ? e->handle : 0;
}

db_param_handle_t NameTable::value(const QString &name) const
{
    const int length = name.size();
    Key key;
    if (length >= 1 && length <= MaxInlineName) {
        std::memset(&key, 0, sizeof key);
        const ushort *u = name.utf16();
        ushort any = 0;
        for (int i = 0; i < length; ++i) {
            any |= u[i];
            key.bytes[i + 1] = static_cast<unsigned char>(u[i]);
        }
        key.bytes[0] = static_cast<unsigned char>(length);
        if (any < 0x80) {
            const Entry *e = find(key, hashOf(key) | 1);
            return e->key.bytes[0] ? e->handle : 0;
        }
    }
    return m_others.isEmpty() ? 0 : m_others.value(name, 0);
}

void NameTable::clear()
{
    m_entries = allocate(InitialCapacity);
    m_mask = InitialCapacity - 1;
    m_used = 0;
    m_others.clear();
}
