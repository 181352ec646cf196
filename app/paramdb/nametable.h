#ifndef NAMETABLE_H
#define NAMETABLE_H

#include "paramtypes.h"

#include <QHash>
#include <QString>

#include <cstdlib>
#include <memory>

// The name-to-handle table of the parameter database. Parameter names are short ASCII words
// (at most 31 bytes in a descriptor): those live in flat arrays, key bytes inline, found by open
// addressing with a hash keyed per table, so that filling the table allocates nothing per name
// and a lookup touches one cache line or two. The hash also picks one of a few shards, which a
// large load fills side by side, each shard on a thread of its own. Any other name (empty,
// longer, or not ASCII) goes to a QHash beside them, keyed by the name as a QString; a name is in
// one place or the other by what it is. Not locked: the database locks around it.
class NameTable
{
public:
    static constexpr int MaxInlineName = 31;

    // The length, then the name, zero-padded: compared and hashed as 32 bytes.
    struct alignas(16) Key
    {
        unsigned char bytes[MaxInlineName + 1];
    };
    // One name to enter, made by prepare() (which may run on any thread while nothing changes
    // the table); the handle is the caller's. `name` is read only for names outside the flat table.
    struct Item
    {
        Key key;
        quint64 hash; // 0: the name goes to the QHash
        const char *name;
        int length;
        db_param_handle_t handle;
    };

    NameTable();
    ~NameTable();
    NameTable(const NameTable &) = delete;
    NameTable &operator=(const NameTable &) = delete;

    // `name` is UTF-8 (as in the descriptor), `length` bytes. Replaces an earlier handle of the name.
    void insert(const char *name, int length, db_param_handle_t handle);
    void prepare(const char *name, int length, Item *item) const;
    // Enters the items in their order (a later handle of a name replaces an earlier one).
    void insertMany(const Item *items, int count);
    // 0 when the name is not in the table.
    db_param_handle_t value(const QString &name) const;
    db_param_handle_t value(const char *utf8, int length) const;
    void clear();
    int size() const;

private:
    struct Entry
    {
        Key key; // length 0: an empty entry
        db_param_handle_t handle;
        quint32 spare;
    };
    struct FreeEntries
    {
        void operator()(Entry *entries) const { std::free(entries); }
    };
    using Entries = std::unique_ptr<Entry[], FreeEntries>;
    struct Shard
    {
        Entries entries;
        quint64 mask = 0;
        int used = 0;
    };
    static constexpr int ShardBits = 3;
    static constexpr int ShardCount = 1 << ShardBits;

    static Entries allocate(quint64 count);
    static bool makeKey(const char *name, int length, Key *key);
    static Shard &shardOf(const Shard *shards, quint64 hash)
    {
        return const_cast<Shard &>(shards[hash >> (64 - ShardBits)]);
    }
    quint64 hashOf(const Key &key) const;
    static Entry *find(const Shard &shard, const Key &key, quint64 hash);
    void reserve(Shard &shard, int more) const;
    static void insertInto(Shard &shard, const Key &key, quint64 hash, db_param_handle_t handle);

    Shard m_shards[ShardCount];
    quint64 m_seed[4];
    QHash<QString, db_param_handle_t> m_others;
};

#endif // NAMETABLE_H
