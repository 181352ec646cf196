#include "paramdatabase.h"

#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QTextStream>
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
// sign, digits up to the first character that cannot continue the number, 0 when there is none.
// Saturates instead of overflowing; callers keep the low 32 bits where the file means a pattern.
qint64 leadingInteger(const char *s)
{
    while (*s == ' ' || *s == '\t')
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    quint64 value = 0;
    bool saturated = false;
    // Up to 18 digits cannot overflow; the rare longer number takes the careful loop.
    for (int digits = 0; digits < 18 && *s >= '0' && *s <= '9'; ++digits, ++s)
        value = value * 10 + quint64(*s - '0');
    for (; *s >= '0' && *s <= '9'; ++s) {
        if (value > (quint64(1) << 62))
            saturated = true;
        else
            value = value * 10 + quint64(*s - '0');
    }
    if (saturated || value > quint64(std::numeric_limits<qint64>::max()))
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -qint64(value) : qint64(value);
}

qint32 leadingInt32(const char *s)
{
    return qint32(quint32(quint64(leadingInteger(s))));
}

float leadingFloat(const char *s, const char *end)
{
    while (*s == ' ' || *s == '\t')
        ++s;
    if (*s == '+')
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

// One line of parameters.txt, split in place at runs of "|" in one pass (each "|" becomes a NUL).
// As a C string the line ends at its first NUL byte. `text` is a line buffer of LineBufferSize
// bytes: the separators are found 16 bytes at a time, never reading past its end.
struct ParamDatabase::Line
{
    static constexpr int MaxFields = 17;
    char *fields[MaxFields] = {};
    int lengths[MaxFields] = {};
    int fieldCount = 0;
    int pipeCount = 0;
    int number = 0;

    void split(char *text, int length)
    {
        Q_ASSERT(length < LineBufferSize);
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
                const int at = base + int(qCountTrailingZeroBits(mask));
                ++pipeCount;
                text[at] = '\0';
                separator(at);
            }
        }
#else
        for (int at = 0; at < length; ++at) {
            if (text[at] == '|') {
                ++pipeCount;
                text[at] = '\0';
                separator(at);
            }
        }
#endif
        separator(length);
    }
    const char *field(int oneBased) const { return fields[oneBased - 1]; }
    int length(int oneBased) const { return lengths[oneBased - 1]; }
    bool is(int oneBased, const char *token, int tokenLength) const
    {
        return lengths[oneBased - 1] == tokenLength && std::memcmp(fields[oneBased - 1], token, size_t(tokenLength)) == 0;
    }
};

// parameters.txt as a text-mode read of lines into a 2,048-byte buffer sees it: pieces of at most
// 2,047 bytes, each ending after its line feed when the line ends within it, "\r\n" read as "\n".
// The file is read in large blocks rather than a call per line.
class ParamDatabase::LineReader
{
public:
    explicit LineReader(QFile *file)
        : m_file(file)
        , m_buffer(BlockSize, Qt::Uninitialized)
    {
    }

    // Copies the next piece into `out`, NUL-terminated; its length, 0 at the end of the file.
    int next(char *out)
    {
        constexpr int Max = LineBufferSize - 1;
        for (;;) {
            const int available = m_end - m_begin;
            const char *p = m_buffer.constData() + m_begin;
            const void *lf = std::memchr(p, '\n', size_t(qMin(available, Max)));
            int length = 0;
            if (lf)
                length = int(static_cast<const char *>(lf) - p) + 1;
            else if (available >= Max || m_eof)
                length = qMin(available, Max);
            if (length > 0 || m_eof) {
                std::memcpy(out, p, size_t(length));
                m_begin += length;
                if (length >= 2 && out[length - 1] == '\n' && out[length - 2] == '\r')
                    out[--length - 1] = '\n';
                out[length] = '\0';
                return length;
            }
            std::memmove(m_buffer.data(), p, size_t(available));
            m_begin = 0;
            m_end = available;
            const qint64 got = m_file->read(m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (got <= 0)
                m_eof = true;
            else
                m_end += int(got);
        }
    }

private:
    static constexpr int BlockSize = 1 << 18;
    QFile *m_file;
    QByteArray m_buffer;
    int m_begin = 0;
    int m_end = 0;
    bool m_eof = false;
};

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
    for (qint64 i = qint64(qMin(n, m_textCount)) - 1; i >= 0; --i) {
        if (m_textTable[i].id == n)
            return &m_textTable[i];
    }
    return nullptr;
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

int ParamDatabase::loadParameterFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        setLastError(tr("Could not open the file %1").arg(path));
        return -1;
    }

    SharedTableLock::WriteLocker writeLock(&tableLock);
    // Every descriptor is filled from zero as its line is read; what the last load filled beyond
    // this one's lines is emptied when it ends.
    const quint32 previouslyFilled = m_dirtySlots;
    std::fill_n(m_slotTable.get(), MaxHandles, NoSlot);
    m_parameterCount = 0;
    m_dirtySlots = 0;
    const int result = [&] {
        char buffer[LineBufferSize] = {}; // the splitter may look at bytes beyond a line's end
        LineReader reader(&file);
        Line line;
        bool first = true;
        while (m_parameterCount < MaxParameters) {
            const int length = reader.next(buffer);
            if (length <= 0)
                break;
            ++line.number;
            if (first) {
                first = false;
                if (std::strncmp(buffer, "# CRC:", 6) == 0 && length > 7) {
                    const char *token = buffer + 6;
                    while (*token == ' ' || *token == '\t')
                        ++token;
                    if (*token == '\0' || *token == '\n' || *token == '\r')
                        return 0;
                    // The relay compares the CRC as a 32-bit pattern: keep all 32 bits.
                    m_crc = qint32(quint32(quint64(leadingInteger(token))));
                    continue;
                }
            }
            if (buffer[0] == '\n' || buffer[0] == '\r' || buffer[0] == '#')
                continue;
            line.split(buffer, length);
            const int lineResult = parseParameterLine(line);
            if (lineResult != 0)
                return lineResult;
        }
        return 0;
    }();
    if (previouslyFilled > m_dirtySlots)
        std::memset(static_cast<void *>(m_descriptors.get() + m_dirtySlots), 0,
                    sizeof(db_param_desc_t) * (previouslyFilled - m_dirtySlots));
    return result;
}

int ParamDatabase::parseParameterLine(Line &line)
{
    // Every field up to the visibility rule must be there; "-" marks an absent value.
    if (line.fieldCount < 16) {
        m_lastError = tr("Parameter line %1 has %2 of its 16 fields").arg(line.number).arg(line.fieldCount);
        return -1;
    }

    db_param_desc_t &d = m_descriptors[m_parameterCount];
    std::memset(static_cast<void *>(&d), 0, sizeof d);
    m_dirtySlots = m_parameterCount + 1; // a refused line keeps what it filled, as before
    const int nameLength = qMin(line.length(1), int(sizeof d.name) - 1);
    std::memcpy(d.name, line.field(1), size_t(nameLength));
    // The name's place in the table is fetched while the rest of the line is read.
    const quint64 nameHash = m_nameTable.prepare(d.name, nameLength);

    const qint64 handle = leadingInteger(line.field(2));
    if (handle < 0 || handle > qint64(MaxHandles - 1)) {
        m_lastError = tr("Param idx over the limit");
        return -2;
    }
    d.handle = quint32(handle);

    if (line.field(3)[0] != '-')
        d.instanceNumber = leadingInt32(line.field(3));

    const char *display = line.field(4);
    if (line.length(4) > 4) {
        const quint32 n = quint32(leadingInteger(display + 4)) & 0xFFFF;
        if (m_textCount != 0 && n != 0) {
            const TextEntry *text = findText(n);
            if (!text) {
                m_lastError = tr("Could not find a translation for parameter %1").arg(QString::fromUtf8(d.name));
                return -1;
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
            word.f = leadingFloat(line.field(field), line.field(field) + line.length(field));
        else
            word.i = leadingInt32(line.field(field));
        return word;
    };

    const char *defaultField = line.field(6);
    if (defaultField[0] != '\0' && defaultField[0] != '?') {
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
        const char *options = line.field(14);
        const quint32 n = quint32(leadingInteger(options + 4)) & 0xFFFF;
        if (m_textCount != 0 && n != 0) {
            if (const TextEntry *text = findText(n))
                d.optionsText = const_cast<TextEntry *>(text);
        }
    }

    quint16 flags = type | quint16(access << db_param_desc_t::AccessShift)
                    | quint16(level << db_param_desc_t::LevelShift);
    if (line.field(15)[0] != '-' && (leadingInteger(line.field(15)) & 1))
        flags |= db_param_desc_t::SettingGroupFlag;

    d.visibilityRule = &m_visibilityTable[0];
    const char *rule = line.field(16);
    if (line.length(16) > 2) {
        const quint32 n = quint32(leadingInteger(rule + 2)) & 0xFFFF;
        if (n != 0 && m_visibilityCount != 0) {
            if (const TextEntry *entry = findVisibilityRule(n))
                d.visibilityRule = const_cast<TextEntry *>(entry);
        }
    }

    if (line.pipeCount > 15 && line.fieldCount >= 17 && (leadingInteger(line.field(17)) & 1))
        flags |= db_param_desc_t::ExportedFlag;
    d.flags = flags;

    // The handle's table entry and the name are set last, so that a refused line leaves no trace.
    if (d.handle > m_highestHandle)
        m_highestHandle = d.handle;
    m_slotTable[d.handle] = m_parameterCount;
    m_nameTable.insert(d.name, nameLength, d.handle, nameHash);
    ++m_parameterCount;
    return 0;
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
    QWriteLocker writeLock(&tableLock);
    QMutexLocker locker(&mutex);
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
    for (quint32 i = 0; i < MaxTexts; ++i)
        m_textTable[i].text.clear();
    m_textCount = 0;
    m_eventTable.clear();
    for (quint32 i = 0; i < MaxVisibilityRules; ++i)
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

int ParamDatabase::loadTranslations(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << path << "TRANS RET -1";
        return -1;
    }
    SharedTableLock::WriteLocker writeLock(&tableLock);
    for (quint32 i = 0; i < MaxTexts; ++i)
        m_textTable[i] = TextEntry();
    m_textCount = 1;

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
            qDebug().noquote() << "Failed to parse " + line;
            continue;
        }
        TextEntry &entry = m_textTable[m_textCount++];
        entry.id = quint16(number & 0xFFFF);
        // A line without a tab keeps its number with an empty text.
        entry.text = parts.size() > 1 ? parts.at(1) : QString();
        entry.text.replace(mangledDelta, QStringLiteral("\u0394")).replace(mangledAlpha, QStringLiteral("\u03B1"));
    }
    return 0;
}

int ParamDatabase::loadVisibility(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    SharedTableLock::WriteLocker writeLock(&tableLock);
    for (quint32 i = 0; i < MaxVisibilityRules; ++i)
        m_visibilityTable[i] = TextEntry();
    m_visibilityCount = 1;

    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString line;
    while (m_visibilityCount <= MaxVisibilityRules - 1 && in.readLineInto(&line)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        TextEntry &entry = m_visibilityTable[m_visibilityCount];
        entry.id = quint16(m_visibilityCount);
        entry.text = line.mid(line.lastIndexOf(QLatin1Char('\t')) + 1);
        ++m_visibilityCount;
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
    while (in.readLineInto(&line)) {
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

// Bisection by code over the position-indexed table (events.txt lists codes in ascending order).
// Returns the position found, or -1. Position eventCount stands for the empty record.
int ParamDatabase::findEvent(quint16 code) const
{
    const int n = m_eventTable.size();
    if (n == 0)
        return -1;
    int lo = 0;
    int hi = n;
    int probe = n / 2;
    for (;;) {
        const quint16 probed = eventAt(probe).code;
        if (probed == code)
            return probe;
        if (lo == hi)
            return -1;
        if (hi - lo >= 2) {
            if (probed >= code)
                hi = probe;
            else
                lo = probe;
            probe = (lo + hi) / 2;
        } else if (probed < code) {
            lo = hi;
            probe = hi;
        } else {
            hi = lo;
            probe = lo;
        }
    }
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
