#include "paramdatabase.h"

#include "parallelfor.h"
#include "paramdblog.h"

#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QTextStream>
#include <QVector>
#include <QtAlgorithms>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Plain decimal conversion as the relay's files need it: leading blanks skipped, an optional
// sign, digits up to the first character that cannot continue the number (or `end`), 0 when
// there is none. Saturates instead of overflowing; callers keep the low 32 bits where the file
// means a pattern.
qint64 leadingInteger(const char *s, const char *end)
{
    while (s < end && (*s == ' ' || *s == '\t'))
        ++s;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-'))
        negative = *s++ == '-';
    quint64 value = 0;
    bool saturated = false;
    // Up to 18 digits cannot overflow; the rare longer number takes the careful loop.
    for (int digits = 0; digits < 18 && s < end && *s >= '0' && *s <= '9'; ++digits, ++s)
        value = value * 10 + quint64(*s - '0');
    for (; s < end && *s >= '0' && *s <= '9'; ++s) {
        if (value > (quint64(1) << 62))
            saturated = true;
        else
            value = value * 10 + quint64(*s - '0');
    }
    if (saturated || value > quint64(std::numeric_limits<qint64>::max()))
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -qint64(value) : qint64(value);
}

float leadingFloat(const char *s, const char *end)
{
    while (s < end && (*s == ' ' || *s == '\t'))
        ++s;
    if (s < end && *s == '+')
        ++s;
    float value = 0.0f;
    std::from_chars(s, end, value, std::chars_format::general);
    return value;
}

// The packing of a STRING value: up to four bytes, "\xy" giving ((x*16) | (y-48)) mod 256.
quint32 packString(const quint8 *codes, int count)
{
    quint32 word = 0;
    int byte = 0;
    for (int i = 0; i < count && byte < 4; ++i) {
        quint8 value = codes[i];
        if (value == '\\') {
            if (count - i < 3)
                break;
            value = quint8(((codes[i + 1] * 16) & 0xFF) | ((codes[i + 2] - 48) & 0xFF));
            i += 2;
        }
        word |= quint32(value) << (8 * byte++);
    }
    return word;
}

int decimalsOfFormat(const char *format)
{
    const char *p = format;
    const char *end = format + qstrnlen(format, 8);
    while (p < end && (*p < '0' || *p > '9'))
        ++p;
    int decimals = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        decimals = decimals * 10 + (*p - '0');
    return decimals;
}

// The type's default format, padded to the descriptor's 8 bytes.
const char *defaultFormat(quint16 type)
{
    switch (type) {
    case PARAM_INT32:
        return "%i\0\0\0\0\0";
    case PARAM_UINT32:
        return "%u\0\0\0\0\0";
    case PARAM_FLOAT:
        return "%.1f\0\0\0";
    case PARAM_STRING:
        return "%s\0\0\0\0\0";
    default:
        return "\0\0\0\0\0\0\0";
    }
}

const QLocale &numberLocale()
{
    static const QLocale c = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return locale;
    }();
    return c;
}

// "TXT_57" and "57" both give 57: the number after the last "_".
bool numberAfterLastUnderscore(const QString &text, quint32 *number)
{
    bool ok = false;
    *number = text.mid(text.lastIndexOf(QLatin1Char('_')) + 1).toUInt(&ok);
    return ok;
}

} // namespace

// One line of parameters.txt, split at runs of "|" in one pass. The line itself is not changed:
// several threads split lines of one buffer at once. As a C string it ends at its first NUL byte.
// At least 15 readable bytes must follow the line: separators are found 16 bytes at a time.
struct ParamDatabase::Line
{
    static constexpr int MaxFields = 17;
    const char *fields[MaxFields] = {};
    int lengths[MaxFields] = {};
    int fieldCount = 0;
    int pipeCount = 0;

    void split(const char *text, int length)
    {
        fieldCount = 0;
        pipeCount = 0;
        if (const void *nul = std::memchr(text, '\0', size_t(length)))
            length = int(static_cast<const char *>(nul) - text);
        int start = 0;
        const auto separator = [&](int at) {
            if (at > start && fieldCount < MaxFields) {
                fields[fieldCount] = text + start;
                lengths[fieldCount++] = at - start;
            }
            start = at + 1;
        };
#ifdef __SSE2__
        const __m128i bar = _mm_set1_epi8('|');
        for (int base = 0; base < length; base += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + base));
            uint mask = uint(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, bar)));
            if (length - base < 16)
                mask &= (1u << (length - base)) - 1;
            for (; mask; mask &= mask - 1) {
                ++pipeCount;
                separator(base + int(qCountTrailingZeroBits(mask)));
            }
        }
#else
        for (int at = 0; at < length; ++at) {
            if (text[at] == '|') {
                ++pipeCount;
                separator(at);
            }
        }
#endif
        separator(length);
    }
    const char *field(int oneBased) const { return fields[oneBased - 1]; }
    const char *end(int oneBased) const { return fields[oneBased - 1] + lengths[oneBased - 1]; }
    int length(int oneBased) const { return lengths[oneBased - 1]; }
    bool is(int oneBased, const char *token, int tokenLength) const
    {
        return lengths[oneBased - 1] == tokenLength && std::memcmp(fields[oneBased - 1], token, size_t(tokenLength)) == 0;
    }
    qint64 integer(int oneBased, int skip = 0) const
    {
        // Most numbers are a few plain digits; signs, blanks and long numbers take the full way.
        const char *s = field(oneBased) + skip;
        const char *e = end(oneBased);
        const char *p = s;
        quint32 value = 0;
        while (p < e && p - s < 9 && uint(*p - '0') < 10)
            value = value * 10 + uint(*p++ - '0');
        if (p > s && (p == e || uint(*p - '0') >= 10))
            return value;
        return leadingInteger(s, e);
    }
};

namespace {

// parameters.txt as a text-mode read of lines into a 2,048-byte buffer sees it: pieces of at most
// 2,047 bytes, each ending after its line feed when the line ends within it. `length` counts the
// line end as one byte; for "\r\n" that byte is the '\r' (nothing reads the line end but as the
// end of its last field). Calls f(text, length, bytes) for each piece of [p, end), `bytes` the
// piece's size in the file, until f returns false.
template<typename F>
void forEachPiece(const char *p, const char *end, F f)
{
    constexpr qint64 Max = ParamDatabase::LineBufferSize - 1;
    while (p < end) {
        const qint64 window = qMin<qint64>(end - p, Max);
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(window)));
        const int n = lf ? int(lf - p) + 1 : int(window);
        const int length = (lf && n >= 2 && p[n - 2] == '\r') ? n - 1 : n;
        if (!f(p, length, n))
            return;
        p += n;
    }
}

inline bool isParameterLine(const char *text)
{
    return text[0] != '\n' && text[0] != '\r' && text[0] != '#';
}

} // namespace

ParamDatabase::ParamDatabase()
    : m_slotTable(new quint32[MaxHandles])
    , m_descriptors(new db_param_desc_t[MaxParameters])
    , m_textTable(new TextEntry[MaxTexts])
    , m_visibilityTable(new TextEntry[MaxVisibilityRules])
{
    std::fill_n(m_slotTable.get(), MaxHandles, NoSlot);
    std::memset(static_cast<void *>(m_descriptors.get()), 0, sizeof(db_param_desc_t) * MaxParameters);
}

ParamDatabase::~ParamDatabase() = default;

const TextEntry *ParamDatabase::findText(quint32 n) const
{
    if (m_textCount == 0 || n > MaxTexts - 1 || n > m_textTable[m_textCount - 1].id)
        return nullptr;
    if (n < m_textCount && m_textTable[n].id == n)
        return &m_textTable[n];
    // The table is sorted by number (loadTranslations); of several lines of one number the last counts.
    const TextEntry *first = m_textTable.get() + 1;
    const TextEntry *last = m_textTable.get() + m_textCount;
    const TextEntry *after = std::upper_bound(
        first, last, n, [](quint32 number, const TextEntry &entry) { return number < entry.id; });
    if (after == first || (after - 1)->id != n)
        return nullptr;
    return after - 1;
}

const TextEntry *ParamDatabase::findVisibilityRule(quint32 n) const
{
    if (m_visibilityCount == 0 || n > m_visibilityTable[m_visibilityCount - 1].id)
        return nullptr;
    if (n < m_visibilityCount && m_visibilityTable[n].id == n)
        return &m_visibilityTable[n];
    for (qint64 i = qint64(qMin(n, m_visibilityCount)) - 1; i >= 0; --i) {
        if (m_visibilityTable[i].id == n)
            return &m_visibilityTable[i];
    }
    return nullptr;
}

void ParamDatabase::setLastError(const QString &text)
{
    SharedTableLock::WriteLocker writeLock(&tableLock);
    m_lastError = text;
}

// The file is read a window of some megabytes at a time. A window is cut into chunks at line
// ends; one pass counts the parameter lines of every chunk, a second parses them, chunks side by
// side on several threads, each line into its own descriptor. The lines are then taken in file
// order on this thread: the first refused line ends the load exactly where a line-by-line load
// would have ended.
int ParamDatabase::loadParameterFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        setLastError(tr("Could not open the file %1").arg(path));
        return -1;
    }

    SharedTableLock::WriteLocker writeLock(&tableLock);
    // Every descriptor is filled from zero as its line is parsed; what the last load filled
    // beyond this one's lines is emptied when it ends.
    const quint32 previouslyFilled = m_dirtySlots;
    std::fill_n(m_slotTable.get(), MaxHandles, NoSlot);
    m_parameterCount = 0;
    m_dirtySlots = 0;

    constexpr int ChunkSize = 64 << 10;
    constexpr int Padding = 16; // the line splitter reads up to 15 bytes past a line
    // The window: the whole file when it is not larger (what real files are).
    const int windowSize = int(qBound<qint64>(LineBufferSize, file.size() + 1, m_readWindow));
    QByteArray window(windowSize + Padding, Qt::Uninitialized);
    int held = 0; // bytes at the start of `window` carried over from the last read
    bool atEnd = false;
    bool first = true;
    int pieceNumber = 0; // pieces before the current window, for messages
    std::unique_ptr<ParsedLine[]> parsed;
    std::unique_ptr<NameTable::Item[]> names;
    int allocated = 0;
    int result = 0;

    while (result == 0 && !atEnd && m_parameterCount < MaxParameters) {
        const qint64 got = file.read(window.data() + held, windowSize - held);
        atEnd = got <= 0;
        const int size = held + int(qMax<qint64>(got, 0));
        std::memset(window.data() + size, 0, Padding);
        const char *const begin = window.constData();
        // The window's pieces end where its last whole line ends; at the end of the file, with it.
        const char *end = begin + size;
        if (!atEnd) {
            const char *lastLf = static_cast<const char *>(memrchr(begin, '\n', size_t(size)));
            if (lastLf)
                end = lastLf + 1;
            else
                end = begin + (size / (LineBufferSize - 1)) * (LineBufferSize - 1); // inside one long line
        }
        const char *p = begin;

        if (first && p < end) {
            first = false;
            // Only the very first line may be the CRC line.
            bool stop = false;
            forEachPiece(p, end, [&](const char *text, int length, int bytes) {
                if (length > 7 && std::memcmp(text, "# CRC:", 6) == 0) {
                    const void *nul = std::memchr(text, '\0', size_t(length));
                    const char *cEnd = nul ? static_cast<const char *>(nul) : text + length;
                    const char *token = text + 6;
                    while (token < cEnd && (*token == ' ' || *token == '\t'))
                        ++token;
                    if (token == cEnd || *token == '\n' || *token == '\r') {
                        stop = true; // no number: the load ends here
                    } else {
                        // The relay compares the CRC as a 32-bit pattern: keep all 32 bits.
                        m_crc = qint32(quint32(quint64(leadingInteger(token, cEnd))));
                        p = text + bytes;
                        ++pieceNumber;
                    }
                }
                return false;
            });
            if (stop)
                break;
        }

        // Chunks of about ChunkSize bytes, each starting at a line start.
        QVector<const char *> starts;
        for (const char *c = p; c < end;) {
            starts.append(c);
            const char *target = c + qMin<qint64>(ChunkSize, end - c);
            const char *lf = target < end ? static_cast<const char *>(std::memchr(target, '\n', size_t(end - target)))
                                          : nullptr;
            c = lf ? lf + 1 : end;
        }
        starts.append(end);
        const int chunks = starts.size() - 1;
        // The tasks below use plain pointers and write only their own elements.
        const char *const *chunkStart = starts.constData();

        // Pass 1: pieces and parameter lines of every chunk (counted from chunk 1 on, then summed).
        QVector<int> pieceCounts(chunks + 1), lineCounts(chunks + 1);
        int *const pieces = pieceCounts.data();
        int *const lines = lineCounts.data();
        const auto count = [=](int c) {
            int nPieces = 0, nLines = 0;
            forEachPiece(chunkStart[c], chunkStart[c + 1], [&](const char *text, int, int) {
                ++nPieces;
                nLines += isParameterLine(text);
                return true;
            });
            pieces[c + 1] = nPieces;
            lines[c + 1] = nLines;
        };
        parallelFor(chunks, count);
        for (int c = 0; c < chunks; ++c) {
            pieces[c + 1] += pieces[c];
            lines[c + 1] += lines[c];
        }
        const quint32 base = m_parameterCount;
        const int n = int(qMin<qint64>(lines[chunks], MaxParameters - base));
        m_dirtySlots = base + quint32(n);

        // Pass 2: parse.
        if (n > allocated) {
            // Filled by the parse before anything reads them: no need to clear them first.
            parsed.reset(new ParsedLine[size_t(n)]);
            names.reset(new NameTable::Item[size_t(n)]);
            allocated = n;
        }
        ParsedLine *results = parsed.get();
        NameTable::Item *items = names.get();
        db_param_desc_t *targets = m_descriptors.get() + base;
        const int firstPiece = pieceNumber;
        const auto parse = [=](int c) {
            int j = lines[c];
            int number = firstPiece + pieces[c];
            Line line;
            // Every piece lies in the window, which the padding follows: the splitter never reads
            // past the window's bytes.
            forEachPiece(chunkStart[c], chunkStart[c + 1], [&](const char *text, int length, int) {
                ++number;
                if (!isParameterLine(text))
                    return true;
                if (j >= n)
                    return false;
                line.split(text, length);
                results[j] = parseLine(line, targets[j], &items[j]);
                results[j].lineNumber = number;
                return results[j++].fault == LineFault::None; // the lines after a refused one are never taken
            });
        };
        parallelFor(chunks, parse);

        int taken = 0;
        for (; taken < n; ++taken) {
            const ParsedLine &r = results[taken];
            if (r.fault != LineFault::None) {
                result = refuse(r, targets[taken]);
                // A refused line keeps what it filled of its descriptor, the lines after it nothing.
                m_dirtySlots = base + quint32(taken) + (r.fault == LineFault::ShortLine ? 0 : 1);
                break;
            }
            const db_param_handle_t handle = items[taken].handle;
            if (handle > m_highestHandle)
                m_highestHandle = handle;
            m_slotTable[handle] = base + quint32(taken);
        }
        m_nameTable.insertMany(items, taken);
        m_parameterCount = base + quint32(taken);
        if (result != 0 && base + quint32(n) > m_dirtySlots)
            std::memset(static_cast<void *>(m_descriptors.get() + m_dirtySlots), 0,
                        sizeof(db_param_desc_t) * (base + quint32(n) - m_dirtySlots));

        pieceNumber += pieces[chunks];
        held = int(begin + size - end);
        std::memmove(window.data(), end, size_t(held));
    }
    if (previouslyFilled > m_dirtySlots)
        std::memset(static_cast<void *>(m_descriptors.get() + m_dirtySlots), 0,
                    sizeof(db_param_desc_t) * (previouslyFilled - m_dirtySlots));
    return result;
}

int ParamDatabase::refuse(const ParsedLine &p, const db_param_desc_t &d)
{
    switch (p.fault) {
    case LineFault::ShortLine:
        m_lastError = tr("Parameter line %1 has %2 of its 16 fields").arg(p.lineNumber).arg(p.fieldCount);
        return -1;
    case LineFault::HandleOverLimit:
        m_lastError = tr("Param idx over the limit");
        return -2;
    case LineFault::NoTranslation:
        m_lastError = tr("Could not find a translation for parameter %1: line %2 of parameters.txt names text %3, "
                         "which no line of the language file holds")
                          .arg(QString::fromUtf8(d.name))
                          .arg(p.lineNumber)
                          .arg(p.textNumber);
        return -1;
    case LineFault::None:
        break;
    }
    return 0;
}

// Fills `d` from one split line; reads the text and rule tables, changes nothing else, so that
// several lines can be parsed at once.
ParamDatabase::ParsedLine ParamDatabase::parseLine(const Line &line, db_param_desc_t &d, NameTable::Item *name) const
{
    ParsedLine parsed;
    parsed.fault = LineFault::None;
    parsed.fieldCount = line.fieldCount;
    parsed.lineNumber = 0;
    parsed.textNumber = 0;
    // Every field up to the visibility rule must be there; "-" marks an absent value. Such a
    // line leaves its descriptor alone.
    if (line.fieldCount < 16) {
        parsed.fault = LineFault::ShortLine;
        return parsed;
    }

    std::memset(static_cast<void *>(&d), 0, sizeof d);
    const int nameLength = qMin(line.length(1), int(sizeof d.name) - 1);
    std::memcpy(d.name, line.field(1), size_t(nameLength));

    const qint64 handle = line.integer(2);
    if (handle < 0 || handle > qint64(MaxHandles - 1)) {
        parsed.fault = LineFault::HandleOverLimit;
        return parsed;
    }
    d.handle = quint32(handle);

    if (line.field(3)[0] != '-')
        d.instanceNumber = qint32(quint32(quint64(line.integer(3))));

    if (line.length(4) > 4) {
        const quint32 n = quint32(line.integer(4, 4)) & 0xFFFF;
        if (m_textCount != 0 && n != 0) {
            const TextEntry *text = findText(n);
            if (!text) {
                parsed.fault = LineFault::NoTranslation;
                parsed.textNumber = n;
                return parsed;
            }
            d.nameText = const_cast<TextEntry *>(text);
        }
    }

    quint16 type = PARAM_FLOAT;
    if (line.is(5, "INT32", 5))
        type = PARAM_INT32;
    else if (line.is(5, "UINT32", 6))
        type = PARAM_UINT32;
    else if (line.is(5, "SIGNAL_IN", 9))
        type = PARAM_SIGNAL_IN;
    else if (line.is(5, "SIGNAL_OUT", 10))
        type = PARAM_SIGNAL_OUT;
    else if (line.is(5, "STRING", 6))
        type = PARAM_STRING;

    const auto number = [type, &line](int field) {
        db_param_word_t word;
        if (type == PARAM_FLOAT)
            word.f = leadingFloat(line.field(field), line.end(field));
        else
            word.i = qint32(quint32(quint64(line.integer(field))));
        return word;
    };

    const char *defaultField = line.field(6);
    if (defaultField[0] != '?') {
        if (type == PARAM_STRING)
            d.defaultValue.u = packString(reinterpret_cast<const quint8 *>(defaultField), line.length(6));
        else
            d.defaultValue = number(6);
    }
    d.minimum = number(7);
    if (!line.is(8, "-", 1))
        d.maximum = number(8);
    if (line.field(9)[0] != '-')
        d.step = number(9);

    quint16 access = ACCESS_NONE;
    if (line.is(10, "RW", 2))
        access = ACCESS_RW;
    else if (line.is(10, "W", 1))
        access = ACCESS_W;

    quint16 level = USER;
    if (line.is(11, "CONFIG", 6))
        level = CONFIGURATOR;
    else if (line.is(11, "SUPER", 5))
        level = SUPER_USER;
    else if (line.is(11, "PZ", 2) || line.is(11, "TOPAZ", 5))
        level = TOPAZ;

    if (line.field(12)[0] != '-')
        std::memcpy(d.unit, line.field(12), size_t(qMin(line.length(12), int(sizeof d.unit)))); // may fill all 8
    if (line.field(13)[0] == '-')
        std::memcpy(d.format, defaultFormat(type), sizeof d.format);
    else
        std::memcpy(d.format, line.field(13), size_t(qMin(line.length(13), 5)));

    d.optionsText = &m_textTable[0];
    if (line.length(14) > 4) {
        const quint32 n = quint32(line.integer(14, 4)) & 0xFFFF;
        if (m_textCount != 0 && n != 0) {
            if (const TextEntry *text = findText(n))
                d.optionsText = const_cast<TextEntry *>(text);
        }
    }

    quint16 flags = type | quint16(access << db_param_desc_t::AccessShift)
                    | quint16(level << db_param_desc_t::LevelShift);
    if (line.field(15)[0] != '-' && (line.integer(15) & 1))
        flags |= db_param_desc_t::SettingGroupFlag;

    d.visibilityRule = &m_visibilityTable[0];
    if (line.length(16) > 2) {
        const quint32 n = quint32(line.integer(16, 2)) & 0xFFFF;
        if (n != 0 && m_visibilityCount != 0) {
            if (const TextEntry *entry = findVisibilityRule(n))
                d.visibilityRule = const_cast<TextEntry *>(entry);
        }
    }

    if (line.pipeCount > 15 && line.fieldCount >= 17 && (line.integer(17) & 1))
        flags |= db_param_desc_t::ExportedFlag;
    d.flags = flags;
    // The name's key is made here, on the thread that has the line at hand.
    m_nameTable.prepare(d.name, nameLength, name);
    name->handle = d.handle;
    return parsed;
}

const db_param_desc_t *ParamDatabase::resolve(db_param_handle_t handle) const
{
    if (handle > m_highestHandle)
        return nullptr;
    const quint32 slot = m_slotTable[handle];
    if (slot == NoSlot)
        return handle == 0 ? &m_descriptors[0] : nullptr;
    return &m_descriptors[slot];
}

db_param_handle_t ParamDatabase::handleByName(const QString &name) const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    return m_nameTable.value(name);
}

int ParamDatabase::descriptor(db_param_handle_t handle, const db_param_desc_t *&out) const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    out = resolve(handle);
    return out ? 0 : -1;
}

int ParamDatabase::descriptorByName(const char *name, const db_param_desc_t *&out) const
{
    out = nullptr;
    const char *key = name ? name : "";
    const int length = int(std::strlen(key));
    SharedTableLock::ReadLocker readLock(&tableLock);
    const db_param_handle_t handle = m_nameTable.value(key, length);
    if (handle == 0 || handle > m_highestHandle)
        return -1;
    out = resolve(handle);
    return out ? 0 : -1;
}

QString ParamDatabase::nameOf(db_param_handle_t handle) const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    if (handle == 0 || handle > m_highestHandle)
        return QString();
    const quint32 slot = m_slotTable[handle];
    if (slot == NoSlot || slot >= m_parameterCount || !m_descriptors[slot].nameText)
        return QString();
    return m_descriptors[slot].nameText->text;
}

QString ParamDatabase::nameOfDescriptor(const db_param_desc_t *desc) const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    if (!desc || !desc->nameText)
        return QString();
    return desc->nameText->text;
}

int ParamDatabase::setNameOfDescriptor(const db_param_desc_t *desc, const QString &text)
{
    SharedTableLock::WriteLocker writeLock(&tableLock);
    if (!desc || !desc->nameText)
        return -1;
    desc->nameText->text = text;
    return 0;
}

int ParamDatabase::setDisplayFormat(db_param_handle_t handle, const char *format)
{
    if (!format || handle == 0)
        return -1;
    SharedTableLock::WriteLocker writeLock(&tableLock);
    if (handle > m_highestHandle || m_slotTable[handle] == NoSlot)
        return -1;
    db_param_desc_t &d = m_descriptors[m_slotTable[handle]];
    std::memset(d.format, 0, sizeof d.format);
    std::strncpy(d.format, format, sizeof d.format - 1);
    return 0;
}

QString ParamDatabase::visibilityRuleOf(db_param_handle_t handle) const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    if (handle == 0 || handle > m_highestHandle)
        return QString();
    const quint32 slot = m_slotTable[handle];
    if (slot == NoSlot || slot >= m_parameterCount)
        return QString();
    return m_descriptors[slot].visibilityRule->text;
}

qint32 ParamDatabase::crc() const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    return m_crc;
}

void ParamDatabase::clearCrc()
{
    SharedTableLock::WriteLocker writeLock(&tableLock);
    m_crc = 0;
}

QString ParamDatabase::lastError() const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    return m_lastError;
}

quint32 ParamDatabase::parameterCount() const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    return m_parameterCount;
}

quint32 ParamDatabase::highestHandle() const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    return m_highestHandle;
}

quint32 ParamDatabase::textCount() const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    return m_textCount;
}

quint32 ParamDatabase::visibilityCount() const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    return m_visibilityCount;
}

void ParamDatabase::clear()
{
    SharedTableLock::WriteLocker writeLock(&tableLock);
    // Only the entries a load filled hold anything: the tables are large, and reloads are frequent.
    for (quint32 i = 0; i < m_textsUsed; ++i)
        m_textTable[i].text.clear();
    m_textCount = 0;
    m_eventTable.clear();
    m_eventPositions.clear();
    for (quint32 i = 0; i < m_visibilityUsed; ++i)
        m_visibilityTable[i].text.clear();
    m_visibilityCount = 0;
    m_nameTable.clear();
}

QString ParamDatabase::formatRawValue(db_param_handle_t handle, quint32 raw) const
{
    if (handle == 0)
        return QString();
    // Only what the conversion needs is read under the lock; the text is built after it.
    quint16 type;
    char format[sizeof db_param_desc_t::format];
    {
        SharedTableLock::ReadLocker readLock(&tableLock);
        const db_param_desc_t *d = resolve(handle);
        if (!d)
            return QString();
        type = d->type();
        std::memcpy(format, d->format, sizeof format);
    }

    switch (type) {
    case PARAM_FLOAT: {
        float value;
        std::memcpy(&value, &raw, sizeof value);
        if (std::isnan(value))
            return QStringLiteral("nan");
        // The format's precision is at most a few digits in real files; cap what a bad one asks for.
        return QString::number(double(value), 'f', qMin(decimalsOfFormat(format), 99));
    }
    case PARAM_UINT32:
        return QString::number(raw);
    case PARAM_SIGNAL_IN:
    case PARAM_SIGNAL_OUT:
        return (raw & 1) ? QStringLiteral("1") : QStringLiteral("0");
    case PARAM_STRING: {
        QString text;
        for (int byte = 0; byte < 4; ++byte) {
            const quint8 c = quint8(raw >> (8 * byte));
            if (c == 0x00)
                text += QLatin1String("\\00");
            else if (c == 0x20)
                text += QLatin1String("\\20");
            else
                text += QChar(c);
        }
        return text;
    }
    default: // INT32 and the unused type values
        return QString::number(qint32(raw));
    }
}

quint32 ParamDatabase::parseValue(db_param_handle_t handle, const QString &text, bool *ok) const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    bool valid = false;
    quint32 raw = 0;
    const db_param_desc_t *d = handle == 0 ? nullptr : resolve(handle);
    if (d) {
        switch (d->type()) {
        case PARAM_FLOAT: {
            const float value = numberLocale().toFloat(text.trimmed(), &valid);
            if (valid)
                std::memcpy(&raw, &value, sizeof raw);
            break;
        }
        case PARAM_UINT32:
            raw = text.trimmed().toUInt(&valid, 10);
            break;
        case PARAM_STRING: {
            quint8 codes[LineBufferSize];
            const int count = qMin(text.size(), LineBufferSize);
            for (int i = 0; i < count; ++i)
                codes[i] = text.at(i).unicode() > 255 ? 0 : quint8(text.at(i).unicode());
            raw = packString(codes, count);
            valid = true;
            break;
        }
        default: // INT32, the signal types (not masked to bit 0) and the unused type values
            raw = quint32(text.trimmed().toInt(&valid, 10));
            break;
        }
    }
    if (!valid)
        raw = 0;
    if (ok)
        *ok = valid;
    return raw;
}

int ParamDatabase::loadTranslations(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcParamDb) << path << "TRANS RET -1";
        return -1;
    }
    // A package member comes from outside: one line of it could take all memory.
    if (file.size() > maxBytes) {
        qCWarning(lcParamDb).noquote() << path << "is" << file.size() << "bytes, more than the" << maxBytes
                                       << "a language file may have; not read";
        return -1;
    }
    SharedTableLock::WriteLocker writeLock(&tableLock);
    for (quint32 i = 0; i < m_textsUsed; ++i)
        m_textTable[i] = TextEntry();
    m_textCount = 1;
    m_textsUsed = m_textCount;

    QTextStream in(&file);
    in.setCodec("UTF-8");
    in.setAutoDetectUnicode(true);
    static const QString mangledDelta = QStringLiteral("\u00CE\u201D");
    static const QString mangledAlpha = QStringLiteral("\u00CE\u00B1");
    QString line;
    while (m_textCount <= MaxTexts - 1 && in.readLineInto(&line)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        quint32 number = 0;
        if (!numberAfterLastUnderscore(parts.at(0), &number)) {
            qCDebug(lcParamDb).noquote() << "Failed to parse " + line;
            continue;
        }
        TextEntry &entry = m_textTable[m_textCount++];
        m_textsUsed = m_textCount;
        entry.id = quint16(number & 0xFFFF);
        // A line without a tab keeps its number with an empty text.
        entry.text = parts.size() > 1 ? parts.at(1) : QString();
        entry.text.replace(mangledDelta, QStringLiteral("\u0394")).replace(mangledAlpha, QStringLiteral("\u03B1"));
    }
    // A line counts wherever it stands in the file: the lookups go by number in a sorted table, and
    // lines of one number keep their order.
    std::stable_sort(m_textTable.get() + 1, m_textTable.get() + m_textCount,
        [](const TextEntry &a, const TextEntry &b) { return a.id < b.id; });
    return 0;
}

int ParamDatabase::loadVisibility(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    SharedTableLock::WriteLocker writeLock(&tableLock);
    for (quint32 i = 0; i < m_visibilityUsed; ++i)
        m_visibilityTable[i] = TextEntry();
    m_visibilityCount = 1;
    m_visibilityUsed = m_visibilityCount;

    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString line;
    while (m_visibilityCount <= MaxVisibilityRules - 1 && in.readLineInto(&line)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        TextEntry &entry = m_visibilityTable[m_visibilityCount];
        entry.id = quint16(m_visibilityCount);
        entry.text = line.mid(line.lastIndexOf(QLatin1Char('\t')) + 1);
        m_visibilityUsed = ++m_visibilityCount;
    }
    return 0;
}

int ParamDatabase::loadEventDescriptions(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    SharedTableLock::WriteLocker writeLock(&tableLock);
    m_eventTable.clear();
    m_eventPositions.clear();

    const auto textOf = [this](const QString &part) {
        quint32 n = 0;
        if (!numberAfterLastUnderscore(part, &n))
            return &m_textTable[0];
        n &= 0xFFFF;
        const TextEntry *entry = (n == 0 || n > MaxTexts - 1) ? nullptr : findText(n);
        return entry ? const_cast<TextEntry *>(entry) : &m_textTable[0];
    };

    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString line;
    while (m_eventTable.size() < MaxEvents && in.readLineInto(&line)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('|'));
        // Parts a short line lacks stay empty.
        EventRecord record;
        record.sourceText = &m_textTable[0];
        record.detailText = &m_textTable[0];
        record.code = quint16(parts.at(0).trimmed().toInt() & 0xFFFF);
        if (parts.size() > 1) {
            const QByteArray tag = parts.at(1).toLatin1();
            std::memcpy(record.tag, tag.constData(), size_t(qMin(tag.size(), int(sizeof record.tag))));
        }
        if (parts.size() > 2)
            record.sourceText = textOf(parts.at(2));
        if (parts.size() > 3)
            record.detailText = textOf(parts.at(3));
        if (parts.size() > 4)
            record.auxCode = quint16(parts.at(4).trimmed().toUInt() & 0xFFFF);
        if (parts.size() > 5)
            record.nameParameter = parts.at(5);
        if (!m_eventPositions.contains(record.code))
            m_eventPositions.insert(record.code, m_eventTable.size());
        m_eventTable.append(record);
    }
    return 0;
}

QString ParamDatabase::eventText(const QString &key) const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    QString digits = key;
    digits.remove(QStringLiteral("TXT_"));
    const quint32 n = quint32(digits.toInt()) & 0xFFFF;
    if (n == 0)
        return QString();
    const TextEntry *entry = findText(n);
    return entry ? entry->text : QString();
}

const EventRecord &ParamDatabase::eventAt(int position) const
{
    static const EventRecord empty;
    return position >= 0 && position < m_eventTable.size() ? m_eventTable.at(position) : empty;
}

// The position of the first record with `code`, or -1. events.txt need not list its codes in
// order, so the positions are kept by code as the file is read rather than bisected.
int ParamDatabase::findEvent(quint16 code) const
{
    return m_eventPositions.value(code, -1);
}

QString ParamDatabase::eventDescription(quint16 code) const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    if (m_eventTable.isEmpty())
        return QString();
    const int position = findEvent(code);
    if (position < 0)
        return tr("Unknown event");
    if (position >= m_eventTable.size())
        return QString();
    const EventRecord &record = m_eventTable.at(position);
    return record.sourceText->text + QLatin1String(": ") + record.detailText->text;
}

int ParamDatabase::setEventDescription(quint16 code, const QString &name)
{
    SharedTableLock::WriteLocker writeLock(&tableLock);
    const int position = findEvent(code);
    if (position < 0 || position >= m_eventTable.size())
        return -1;
    TextEntry *entry = m_eventTable.at(position).detailText;
    // Entry 0 is the empty text every reference without a text of its own shares: naming it would
    // rename all of them at once.
    if (entry == &m_textTable[0])
        return -1;
    QString text = entry->text;
    if (text.contains(QLatin1Char(')')) && text.contains(QLatin1String(" (")))
        text.truncate(text.lastIndexOf(QLatin1String(" (")));
    entry->text = text + QLatin1String(" (") + name + QLatin1Char(')');
    return 0;
}

QStringList ParamDatabase::eventMaskTexts(const char *tag) const
{
    SharedTableLock::ReadLocker readLock(&tableLock);
    QStringList texts;
    if (!tag)
        return texts;
    int position = -1;
    for (int i = 0; i < m_eventTable.size(); ++i) {
        if (std::strncmp(m_eventTable.at(i).tag, tag, sizeof(EventRecord::tag)) == 0) {
            position = i;
            break;
        }
    }
    if (position < 0)
        return texts;

    const quint32 code = m_eventTable.at(position).code;
    const quint32 base = code & ~quint32(63);
    for (quint32 cur = base; cur < code; ++cur)
        texts.append(QStringLiteral("-"));
    for (quint32 cur = code; cur <= base + 63; ++cur) {
        const EventRecord &record = eventAt(position);
        if (record.code == cur) {
            texts.append(record.detailText ? record.detailText->text : QString());
            ++position;
        } else if (record.code > base + 64 || position >= m_eventTable.size()) {
            break;
        } else {
            texts.append(QStringLiteral("-"));
        }
    }
    return texts;
}
