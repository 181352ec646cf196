#include "paramdatabase.h"

#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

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

float leadingFloat(const char *s)
{
    while (*s == ' ' || *s == '\t')
        ++s;
    if (*s == '+')
        ++s;
    float value = 0.0f;
    const char *end = s + std::strlen(s);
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

const char *defaultFormat(quint16 type)
{
    switch (type) {
    case PARAM_INT32:
        return "%i";
    case PARAM_UINT32:
        return "%u";
    case PARAM_FLOAT:
        return "%.1f";
    case PARAM_STRING:
        return "%s";
    default:
        return "";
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

// One line of parameters.txt, split in place at runs of "|".
struct ParamDatabase::Line
{
    static constexpr int MaxFields = 17;
    char *fields[MaxFields] = {};
    int fieldCount = 0;
    int pipeCount = 0;
    int number = 0;

    void split(char *text)
    {
        fieldCount = 0;
        pipeCount = 0;
        for (const char *p = text; *p; ++p)
            pipeCount += *p == '|';
        char *p = text;
        while (*p && fieldCount < MaxFields) {
            while (*p == '|')
                ++p;
            if (!*p)
                break;
            fields[fieldCount++] = p;
            while (*p && *p != '|')
                ++p;
            if (*p)
                *p++ = '\0';
        }
    }
    const char *field(int oneBased) const { return fields[oneBased - 1]; }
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

int ParamDatabase::loadParameterFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_lastError = tr("Could not open the file %1").arg(path);
        return -1;
    }

    QWriteLocker writeLock(&tableLock);
    std::memset(static_cast<void *>(m_descriptors.get()), 0, sizeof(db_param_desc_t) * MaxParameters);
    std::fill_n(m_slotTable.get(), MaxHandles, NoSlot);
    m_parameterCount = 0;

    char buffer[LineBufferSize];
    Line line;
    bool first = true;
    while (m_parameterCount < MaxParameters) {
        const qint64 length = file.readLine(buffer, sizeof buffer);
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
        line.split(buffer);
        const int result = parseParameterLine(line);
        if (result != 0)
            return result;
    }
    return 0;
}

int ParamDatabase::parseParameterLine(Line &line)
{
    // Every field up to the visibility rule must be there; "-" marks an absent value.
    if (line.fieldCount < 16) {
        m_lastError = tr("Parameter line %1 has %2 of its 16 fields").arg(line.number).arg(line.fieldCount);
        return -1;
    }

    db_param_desc_t &d = m_descriptors[m_parameterCount];
    std::strncpy(d.name, line.field(1), sizeof d.name - 1);

    const qint64 handle = leadingInteger(line.field(2));
    if (handle < 0 || handle > qint64(MaxHandles - 1)) {
        m_lastError = tr("Param idx over the limit");
        return -2;
    }
    d.handle = quint32(handle);

    if (line.field(3)[0] != '-')
        d.instanceNumber = leadingInt32(line.field(3));

    const char *display = line.field(4);
    if (std::strlen(display) > 4) {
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
    const char *typeToken = line.field(5);
    if (std::strcmp(typeToken, "INT32") == 0)
        type = PARAM_INT32;
    else if (std::strcmp(typeToken, "UINT32") == 0)
        type = PARAM_UINT32;
    else if (std::strcmp(typeToken, "SIGNAL_IN") == 0)
        type = PARAM_SIGNAL_IN;
    else if (std::strcmp(typeToken, "SIGNAL_OUT") == 0)
        type = PARAM_SIGNAL_OUT;
    else if (std::strcmp(typeToken, "STRING") == 0)
        type = PARAM_STRING;

    const auto number = [type](const char *field) {
        db_param_word_t word;
        if (type == PARAM_FLOAT)
            word.f = leadingFloat(field);
        else
            word.i = leadingInt32(field);
        return word;
    };

    const char *defaultField = line.field(6);
    d.defaultValue.u = 0;
    if (defaultField[0] != '\0' && defaultField[0] != '?') {
        if (type == PARAM_STRING)
            d.defaultValue.u = packString(reinterpret_cast<const quint8 *>(defaultField), int(std::strlen(defaultField)));
        else
            d.defaultValue = number(defaultField);
    }
    d.minimum = number(line.field(7));
    if (std::strcmp(line.field(8), "-") == 0)
        d.maximum.u = 0;
    else
        d.maximum = number(line.field(8));
    if (line.field(9)[0] == '-')
        d.step.u = 0;
    else
        d.step = number(line.field(9));

    quint16 access = ACCESS_NONE;
    if (std::strcmp(line.field(10), "RW") == 0)
        access = ACCESS_RW;
    else if (std::strcmp(line.field(10), "W") == 0)
        access = ACCESS_W;

    quint16 level = USER;
    const char *levelToken = line.field(11);
    if (std::strcmp(levelToken, "CONFIG") == 0)
        level = CONFIGURATOR;
    else if (std::strcmp(levelToken, "SUPER") == 0)
        level = SUPER_USER;
    else if (std::strcmp(levelToken, "PZ") == 0 || std::strcmp(levelToken, "TOPAZ") == 0)
        level = TOPAZ;

    if (line.field(12)[0] != '-')
        std::memcpy(d.unit, line.field(12), qstrnlen(line.field(12), sizeof d.unit)); // may fill all 8
    if (line.field(13)[0] == '-')
        std::strncpy(d.format, defaultFormat(type), sizeof d.format - 1);
    else
        std::strncpy(d.format, line.field(13), 5);

    d.optionsText = &m_textTable[0];
    const char *options = line.field(14);
    if (std::strlen(options) > 4) {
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
    if (std::strlen(rule) > 2) {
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
    {
        QMutexLocker locker(&mutex);
        m_nameTable.insert(QString::fromUtf8(d.name), d.handle);
    }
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
    QMutexLocker locker(&mutex);
    return m_nameTable.value(name, 0);
}

int ParamDatabase::descriptor(db_param_handle_t handle, const db_param_desc_t *&out) const
{
    QReadLocker readLock(&tableLock);
    out = resolve(handle);
    return out ? 0 : -1;
}

int ParamDatabase::descriptorByName(const char *name, const db_param_desc_t *&out) const
{
    out = nullptr;
    const QString key = QString::fromUtf8(name ? name : "");
    QReadLocker readLock(&tableLock);
    db_param_handle_t handle;
    {
        QMutexLocker locker(&mutex);
        handle = m_nameTable.value(key, 0);
    }
    if (handle == 0 || handle > m_highestHandle)
        return -1;
    out = resolve(handle);
    return out ? 0 : -1;
}

QString ParamDatabase::nameOf(db_param_handle_t handle) const
{
    QReadLocker readLock(&tableLock);
    if (handle == 0 || handle > m_highestHandle)
        return QString();
    const quint32 slot = m_slotTable[handle];
    if (slot == NoSlot || slot >= m_parameterCount || !m_descriptors[slot].nameText)
        return QString();
    return m_descriptors[slot].nameText->text;
}

QString ParamDatabase::nameOfDescriptor(const db_param_desc_t *desc) const
{
    QReadLocker readLock(&tableLock);
    if (!desc || !desc->nameText)
        return QString();
    return desc->nameText->text;
}

int ParamDatabase::setNameOfDescriptor(const db_param_desc_t *desc, const QString &text)
{
    QWriteLocker writeLock(&tableLock);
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
    QReadLocker readLock(&tableLock);
    if (handle == 0 || handle > m_highestHandle)
        return QString();
    const quint32 slot = m_slotTable[handle];
    if (slot == NoSlot || slot >= m_parameterCount)
        return QString();
    return m_descriptors[slot].visibilityRule->text;
}

qint32 ParamDatabase::crc() const
{
    QReadLocker readLock(&tableLock);
    return m_crc;
}

void ParamDatabase::clearCrc()
{
    QWriteLocker writeLock(&tableLock);
    m_crc = 0;
}

QString ParamDatabase::lastError() const
{
    return m_lastError;
}

void ParamDatabase::clear()
{
    QWriteLocker writeLock(&tableLock);
    for (quint32 i = 0; i < MaxTexts; ++i)
        m_textTable[i].text.clear();
    m_textCount = 0;
    m_eventTable.clear();
    for (quint32 i = 0; i < MaxVisibilityRules; ++i)
        m_visibilityTable[i].text.clear();
    m_visibilityCount = 0;
    QMutexLocker locker(&mutex);
    m_nameTable.clear();
}

QString ParamDatabase::formatRawValue(db_param_handle_t handle, quint32 raw) const
{
    QReadLocker readLock(&tableLock);
    QMutexLocker locker(&mutex);
    if (handle == 0)
        return QString();
    const db_param_desc_t *d = resolve(handle);
    if (!d)
        return QString();

    switch (d->type()) {
    case PARAM_FLOAT: {
        float value;
        std::memcpy(&value, &raw, sizeof value);
        if (std::isnan(value))
            return QStringLiteral("nan");
        // The format's precision is at most a few digits in real files; cap what a bad one asks for.
        return QString::number(double(value), 'f', qMin(decimalsOfFormat(d->format), 99));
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
    QReadLocker readLock(&tableLock);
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
    QWriteLocker writeLock(&tableLock);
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
    QWriteLocker writeLock(&tableLock);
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
    QWriteLocker writeLock(&tableLock);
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
