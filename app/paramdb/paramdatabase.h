#ifndef PARAMDATABASE_H
#define PARAMDATABASE_H

#include "nametable.h"
#include "paramtypes.h"
#include "sharedtablelock.h"

#include <QCoreApplication>
#include <QHash>
#include <QRecursiveMutex>
#include <QStringList>
#include <QVector>

#include <memory>

// The parameters of the relay whose settings file is open: descriptors from parameters.txt,
// the handle and name indexes, the language texts, visibility rules and event descriptions.
//
// Two threads use the one database: the GUI thread and the device worker. The loaders, clear()
// and the text setters rebuild or change the tables in place while holding `tableLock` for
// writing, which takes the writers' recursive `mutex` for the whole write. Every lookup
// (descriptors, names, visibility rules), formatRawValue and parseValue hold it for reading, so
// the worker never sees a half-built table, and readers in different threads never wait on each
// other. Descriptor pointers stay valid for the life of the database (the tables are allocated
// once); a reload rewrites what they point to in place.
class ParamDatabase
{
    Q_DECLARE_TR_FUNCTIONS(ParamDatabase)

public:
    static constexpr quint32 MaxHandles = 80000;
    static constexpr quint32 MaxParameters = 80000;
    static constexpr quint32 MaxTexts = 30000;
    static constexpr quint32 MaxVisibilityRules = 10000;
    // Event codes are 16 bits wide: events.txt is read up to this many definitions, like the texts
    // and the visibility rules up to theirs.
    static constexpr int MaxEvents = 65536;
    static constexpr int LineBufferSize = 2048;
    // The largest language file read unless the caller names another limit: a relay's texts take a
    // few hundred kilobytes.
    static constexpr qint64 MaxTranslationFileBytes = 64 * 1024 * 1024;

    ParamDatabase();
    ~ParamDatabase();
    ParamDatabase(const ParamDatabase &) = delete;
    ParamDatabase &operator=(const ParamDatabase &) = delete;

    // parameters.txt: 0 success, -1 file not openable, a display text missing or a malformed line,
    // -2 a handle above 79,999. On failure lastError() says why.
    int loadParameterFile(const QString &path);
    // The loader reads the file this many bytes at a time (16 MiB, more than real files hold);
    // tests make it small. At least LineBufferSize.
    void setReadWindow(int bytes) { m_readWindow = qMax(bytes, LineBufferSize); }

    db_param_handle_t handleByName(const QString &name) const;
    int descriptor(db_param_handle_t handle, const db_param_desc_t *&out) const;
    int descriptorByName(const char *name, const db_param_desc_t *&out) const;

    QString nameOf(db_param_handle_t handle) const;
    QString nameOfDescriptor(const db_param_desc_t *desc) const;
    int setNameOfDescriptor(const db_param_desc_t *desc, const QString &text);
    // Replaces a parameter's display format (up to 7 characters) under the tables' lock, as the
    // device worker formats values from the same descriptor. -1 when the handle has no parameter.
    int setDisplayFormat(db_param_handle_t handle, const char *format);
    QString visibilityRuleOf(db_param_handle_t handle) const;

    qint32 crc() const;
    void clearCrc();
    QString lastError() const;
    void clear();

    quint32 parameterCount() const;
    quint32 highestHandle() const;

    // Value conversion between the relay's raw words and the texts the pages show.
    QString formatRawValue(db_param_handle_t handle, quint32 raw) const;
    // `ok` (when given) tells whether the text was a valid value for the parameter; the result
    // is 0 when it was not.
    quint32 parseValue(db_param_handle_t handle, const QString &text, bool *ok = nullptr) const;

    // Language file, visibility rules and event descriptions. A language file larger than
    // `maxBytes` is refused (-1) unread, and the texts held stay.
    int loadTranslations(const QString &path, qint64 maxBytes = MaxTranslationFileBytes);
    int loadVisibility(const QString &path);
    int loadEventDescriptions(const QString &path);
    QString eventText(const QString &key) const;
    QString eventDescription(quint16 code) const;
    int setEventDescription(quint16 code, const QString &name);
    const QVector<EventRecord> &eventDescriptions() const { return m_eventTable; }
    QStringList eventMaskTexts(const char *tag) const;

    quint32 textCount() const;
    quint32 visibilityCount() const;

private:
    struct Line;

    static constexpr quint32 NoSlot = 0xFFFFFFFFu;

    const TextEntry *findText(quint32 n) const;
    const TextEntry *findVisibilityRule(quint32 n) const;
    const db_param_desc_t *resolve(db_param_handle_t handle) const;
    enum class LineFault { None, ShortLine, HandleOverLimit, NoTranslation };
    struct ParsedLine
    {
        LineFault fault;
        int fieldCount;
        int lineNumber;
        quint32 textNumber; // the text a NoTranslation line names
    };
    ParsedLine parseLine(const Line &line, db_param_desc_t &d, NameTable::Item *name) const;
    int refuse(const ParsedLine &parsed, const db_param_desc_t &d);

    void setLastError(const QString &text);
    int findEvent(quint16 code) const;
    const EventRecord &eventAt(int position) const;

    mutable QRecursiveMutex mutex; // the writers'
    mutable SharedTableLock tableLock {&mutex};

    std::unique_ptr<quint32[]> m_slotTable;
    NameTable m_nameTable;
    std::unique_ptr<db_param_desc_t[]> m_descriptors;
    quint32 m_dirtySlots = 0; // descriptors from here on are all zero
    int m_readWindow = 16 << 20;
    quint32 m_highestHandle = 0;
    qint32 m_crc = 0;
    quint32 m_parameterCount = 0;
    QString m_lastError;

    std::unique_ptr<TextEntry[]> m_textTable;
    quint32 m_textCount = 0;
    quint32 m_textsUsed = 0; // entries from here on are as the constructor made them
    QVector<EventRecord> m_eventTable;
    // The position of the first record of each code in m_eventTable: a lookup per row of an event
    // list must not search the whole table.
    QHash<quint16, int> m_eventPositions;
    std::unique_ptr<TextEntry[]> m_visibilityTable;
    quint32 m_visibilityCount = 0;
    quint32 m_visibilityUsed = 0; // the same for the rules
};

#endif // PARAMDATABASE_H
