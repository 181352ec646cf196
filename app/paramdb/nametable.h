#ifndef NAMETABLE_H
#define NAMETABLE_H

#include "paramtypes.h"

#include <QHash>
#include <QString>

#include <cstdlib>
#include <memory>

// The name-to-handle table of the parameter database. Parameter names are short ASCII words
// (at most 31 bytes in a descriptor): those live in one flat array, key bytes inline, found by
// open addressing with a hash keyed per table, so that filling the table allocates nothing per
// name and a lookup touches one cache line or two. Any other name (bytes that are not ASCII, or
// longer) goes to a QHash beside it, keyed by the name as a QString; a name is in one of the two,
// by what it is. Not locked: the database locks around it.
class NameTable
{
public:
    static constexpr int MaxInlineName = 31;

    NameTable();
    ~NameTable();
    NameTable(const NameTable &) = delete;
    NameTable &operator=(const NameTable &) = delete;

    // `name` is UTF-8 (as in the descriptor), `length` bytes. Replaces an earlier handle of the name.
    void insert(const char *name, int length, db_param_handle_t handle);
    // The same in two steps, so that the caller can do other work while the entry's memory is
    // fetched: prepare() starts the fetch and returns what insert() needs.
    quint64 prepare(const char *name, int length);
    void insert(const char *name, int length, db_param_handle_t handle, quint64 prepared);
    // 0 when the name is not in the table.
    db_param_handle_t value(const QString &name) const;
    db_param_handle_t value(const char *utf8, int length) const;
    void clear();
    int size() const { return m_used + m_others.size(); }

private:
    // The length, then the name, zero-padded: compared and hashed as 32 bytes.
    struct alignas(16) Key
    {
        unsigned char bytes[MaxInlineName + 1];
    };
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

    static Entries allocate(quint64 count);
    static bool makeKey(const char *name, int length, Key *key);
    quint64 hashOf(const Key &key) const;
    Entry *find(const Key &key, quint64 hash) const;
    void grow();

    Entries m_entries;
    quint64 m_mask = 0;
    int m_used = 0;
    quint64 m_seed[4];
    QHash<QString, db_param_handle_t> m_others;
};

#endif // NAMETABLE_H
