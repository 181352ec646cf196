#include "packagecomparison.h"

#include "packagemembers.h"
#include "pages/databaseclient.h"
#include "pages/valuetexts.h"
#include "base/memberlimits.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <QtAlgorithms>

#include <blake3.h>

#include <cstring>
#include <limits>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const QString EndMark = QStringLiteral("\\00");
const QString EscapedSpace = QStringLiteral("\\20");

// A member's bytes; in text mode the line ends of either system read the same. A missing member
// reads as empty; one larger than a member may be is not read, and `refusal` says so.
QByteArray readMember(const QString &folder, const QString &name, QIODevice::OpenMode mode, QString *refusal)
{
    const QString path = PackageMembers::path(folder, name);
    QByteArray bytes;
    QString error;
    if (!QFileInfo(path).isFile() || PackageMembers::readBytes(path, mode, &bytes, &error))
        return bytes;
    // Only the size is worth a word: an unreadable member compares as empty, as it always did.
    if (QFileInfo(path).size() > MemberLimits::memberLimit())
        *refusal = error;
    return QByteArray();
}

// A piece of a line.
struct Bytes
{
    const char *data = nullptr;
    int size = 0;

    QString latin1() const { return QString::fromLatin1(data, size); }
    QString utf8() const { return QString::fromUtf8(data, size); }
    bool is(const char *text) const
    {
        return qstrlen(text) == uint(size) && std::memcmp(data, text, size_t(size)) == 0;
    }
    int indexOf(char c, int from = 0) const
    {
        const void *found = from < size ? std::memchr(data + from, c, size_t(size - from)) : nullptr;
        return found ? int(static_cast<const char *>(found) - data) : -1;
    }
    int lastIndexOf(char c) const
    {
        for (int i = size - 1; i >= 0; --i) {
            if (data[i] == c)
                return i;
        }
        return -1;
    }
    bool containsIgnoringCase(const char *text) const
    {
        const int length = int(qstrlen(text));
        for (int at = 0; at + length <= size; ++at) {
            if (qstrnicmp(data + at, text, uint(length)) == 0)
                return true;
        }
        return false;
    }
    Bytes mid(int from) const { return from >= size ? Bytes {data + size, 0} : Bytes {data + from, size - from}; }
    Bytes left(int count) const { return Bytes {data, qBound(0, count, size)}; }
};

// Calls `take` with each line of `content` without its line end (LF or CR LF).
template<typename Take> void forEachLine(const QByteArray &content, Take take)
{
    const char *data = content.constData();
    const int size = content.size();
    int start = 0;
    while (start < size) {
        const void *found = std::memchr(data + start, '\n', size_t(size - start));
        const int end = found ? int(static_cast<const char *>(found) - data) : size;
        int length = end - start;
        if (length > 0 && data[start + length - 1] == '\r')
            --length;
        take(Bytes {data + start, length});
        start = end + 1;
    }
}

// Puts the first `most` fields of `line` into `fields`, a run of "|" separating two, and returns
// how many there are. Fields are a few characters long: the separators are found sixteen bytes at
// a time where the processor can, not by a search for each field.
int splitFields(Bytes line, Bytes *fields, int most)
{
    int count = 0;
    int start = 0;
    const auto endField = [&](int end) {
        if (end > start && count < most)
            fields[count++] = Bytes {line.data + start, end - start};
        start = end + 1;
    };
    int at = 0;
#ifdef __SSE2__
    const __m128i bar = _mm_set1_epi8('|');
    for (; at + 16 <= line.size && count < most; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line.data + at));
        for (uint bars = uint(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, bar))); bars; bars &= bars - 1)
            endField(at + qCountTrailingZeroBits(bars));
    }
#endif
    for (; at < line.size && count < most; ++at) {
        if (line.data[at] == '|')
            endField(at);
    }
    if (at >= line.size)
        endField(line.size);
    return count;
}

QByteArray digestOf(const QByteArray &content)
{
    blake3_hasher hasher;
    blake3_hasher_init(&hasher);
    blake3_hasher_update(&hasher, content.constData(), size_t(content.size()));
    QByteArray digest(BLAKE3_OUT_LEN, Qt::Uninitialized);
    blake3_hasher_finalize(&hasher, reinterpret_cast<uint8_t *>(digest.data()), BLAKE3_OUT_LEN);
    return digest;
}

// How many lines a file's readers make room for at once: its lines, but never more than a relay
// has parameters, whatever a file claims in line ends.
int expectedLines(const QByteArray &content)
{
    const char *at = content.constData();
    const char *const end = at + content.size();
    int lines = 1;
    while (lines <= PackageComparison::HandleLimit) {
        at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        if (!at)
            break;
        ++at;
        ++lines;
    }
    return lines;
}

// A decimal number with an optional sign and blanks around it, as a field holds it.
int decimal(Bytes field, bool *ok = nullptr)
{
    int at = 0;
    int end = field.size;
    while (at < end && (field.data[at] == ' ' || field.data[at] == '\t'))
        ++at;
    while (end > at && (field.data[end - 1] == ' ' || field.data[end - 1] == '\t'))
        --end;
    const bool negative = at < end && field.data[at] == '-';
    if (at < end && (field.data[at] == '-' || field.data[at] == '+'))
        ++at;
    qint64 value = 0;
    bool valid = at < end;
    for (; at < end && valid; ++at) {
        const char c = field.data[at];
        valid = c >= '0' && c <= '9';
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int>::max())
            valid = false;
    }
    if (ok)
        *ok = valid;
    return valid ? int(negative ? -value : value) : 0;
}

// Whether the field begins with an odd number, as the database's plain conversion reads it.
bool startsWithOddNumber(Bytes field)
{
    int at = 0;
    while (at < field.size && (field.data[at] == ' ' || field.data[at] == '\t'))
        ++at;
    if (at < field.size && field.data[at] == '+')
        ++at;
    char last = 0;
    for (; at < field.size && field.data[at] >= '0' && field.data[at] <= '9'; ++at)
        last = field.data[at];
    return last != 0 && (last - '0') % 2 == 1;
}

// The number after the last "_" of a word (the whole word when it has none); 0 when it is none.
int numberAfterLastUnderscore(Bytes word)
{
    return decimal(word.mid(word.lastIndexOf('_') + 1));
}

} // namespace

uint PackageComparison::NameTable::hashOf(QLatin1String name)
{
    static const uint seed = uint(qGlobalQHashSeed());
    return qHash(name, seed);
}

void PackageComparison::NameTable::reset(int count)
{
    m_used = 0;
    m_slots.clear();
    if (count <= 0) {
        m_slots.squeeze();
        return;
    }
    // At most three quarters full: a search seldom reads more than two slots, which mostly share
    // a cache line.
    int bits = 4;
    while (bits < 30 && 3 * (1 << bits) < 4 * count)
        ++bits;
    m_slots.fill(Slot {0, -1, 0, 0}, 1 << bits);
    m_mask = (1 << bits) - 1;
    m_shift = 32 - bits;
}

int PackageComparison::NameTable::find(uint hash, QLatin1String name, const char *names) const
{
    if (m_slots.isEmpty())
        return -1;
    for (int at = slotOf(hash);; at = (at + 1) & m_mask) {
        const Slot &slot = m_slots.at(at);
        if (slot.number < 0)
            return -1;
        if (slot.hash == hash && QLatin1String(names + slot.offset, slot.size) == name)
            return slot.number;
    }
}

int PackageComparison::NameTable::insert(uint hash, int number, int offset, int size, const char *names)
{
    if (4 * (m_used + 1) > 3 * m_slots.size())
        grow();
    const QLatin1String name(names + offset, size);
    for (int at = slotOf(hash);; at = (at + 1) & m_mask) {
        Slot &slot = m_slots[at];
        if (slot.number < 0) {
            slot = {hash, number, offset, size};
            ++m_used;
            return number;
        }
        if (slot.hash == hash && QLatin1String(names + slot.offset, slot.size) == name)
            return slot.number;
    }
}

void PackageComparison::NameTable::prefetchSlot(uint hash) const
{
#if defined(__GNUC__)
    if (!m_slots.isEmpty())
        __builtin_prefetch(m_slots.constData() + slotOf(hash));
#else
    Q_UNUSED(hash)
#endif
}

void PackageComparison::NameTable::prefetchName(uint hash, const char *names) const
{
#if defined(__GNUC__)
    if (m_slots.isEmpty())
        return;
    const Slot &slot = m_slots.at(slotOf(hash));
    if (slot.number >= 0)
        __builtin_prefetch(names + slot.offset);
#else
    Q_UNUSED(hash)
    Q_UNUSED(names)
#endif
}

void PackageComparison::NameTable::grow()
{
    const QVector<Slot> old = m_slots;
    reset(qMax(8, m_used * 2));
    for (const Slot &slot : old) {
        if (slot.number < 0)
            continue;
        int at = slotOf(slot.hash);
        while (m_slots.at(at).number >= 0)
            at = (at + 1) & m_mask;
        m_slots[at] = slot;
        ++m_used;
    }
}

namespace {

// One name searched for.
struct Search
{
    uint hash;
    QLatin1String name;
};

// Searches that read memory at random wait for it far longer than they compute: `count` of
// them run in rounds, each round asking first for the slots of all its searches, then for the
// names those point to, and only then running them on what is in the cache by then. `searchAt(i)`
// gives the i-th search; `take(i, number)` takes its answer.
template<typename SearchAt, typename Take>
void searchInRounds(
    const PackageComparison::NameTable &table, const char *names, int count, SearchAt searchAt, Take take)
{
    constexpr int Round = 32;
    for (int begin = 0; begin < count; begin += Round) {
        const int end = qMin(count, begin + Round);
        for (int i = begin; i < end; ++i)
            table.prefetchSlot(searchAt(i).hash);
        for (int i = begin; i < end; ++i)
            table.prefetchName(searchAt(i).hash, names);
        for (int i = begin; i < end; ++i) {
            const Search search = searchAt(i);
            take(i, table.find(search.hash, search.name, names));
        }
    }
}

} // namespace

PackageComparison::Package PackageComparison::readFolder(const QString &folder, const Package *alike)
{
    Package package;
    const auto read = [&folder, &package](const char *name) {
        QString refusal;
        const QByteArray bytes = readMember(folder, QLatin1String(name), {}, &refusal);
        if (!refusal.isEmpty())
            package.refused << refusal;
        return bytes;
    };
    const QByteArray definitions = read("parameters.txt");
    package.definitionsDigest = digestOf(definitions);
    if (alike && alike->definitionsDigest == package.definitionsDigest) {
        package.definitions = alike->definitions;
        package.definitionNames = alike->definitionNames;
        package.definitionKeys = alike->definitionKeys;
        package.byHandle = alike->byHandle;
        // Made of the definitions alone.
        package.byName = alike->byName;
        package.byNameMade = alike->byNameMade;
    } else {
        readDefinitions(definitions, &package);
    }
    readValues(read("values.txt"), &package);
    const QByteArray texts = read("English.lan");
    package.textsDigest = digestOf(texts);
    if (alike && alike->textsDigest == package.textsDigest) {
        package.texts = alike->texts;
        package.hasTexts = alike->hasTexts;
    } else {
        readTexts(texts, &package);
    }
    return package;
}

void PackageComparison::readDefinitions(const QByteArray &content, Package *package)
{
    const int expected = expectedLines(content);
    package->definitions.reserve(package->definitions.size() + expected);
    package->definitionKeys.reserve(package->definitionKeys.size() + expected);
    // Few formats, each on many lines: one text for each run of lines of the same one.
    QString lastFormat;
    forEachLine(content, [package, &lastFormat](Bytes line) {
        if (line.size > 0 && line.data[0] == '#')
            return;
        // The definition file's own rule: a run of "|" separates two fields.
        Bytes fields[DefinitionFields];
        if (splitFields(line, fields, DefinitionFields) < DefinitionFields)
            return;
        bool ok = false;
        const int handle = decimal(fields[1], &ok);
        if (!ok || handle < 0 || handle >= HandleLimit)
            return;
        Definition definition;
        definition.name = fields[0].latin1();
        definition.handle = handle;
        definition.textNumber = numberAfterLastUnderscore(fields[3]);
        const Bytes type = fields[4];
        definition.kind = type.is("FLOAT") ? Definition::Float
            : type.is("STRING")            ? Definition::Text
                                           : Definition::Other;
        if (definition.kind == Definition::Text)
            definition.words = qMin(decimal(fields[8]), MaxStringWords);
        definition.listed = fields[9].is("RW") && !type.containsIgnoringCase("signal");
        // The setting-group flag as the database reads it: an odd number marks a parameter that
        // exists once per setting group; "-" and even numbers do not.
        definition.inGroup = fields[14].data[0] != '-' && startsWithOddNumber(fields[14]);
        if (definition.inGroup)
            definition.groupNumber = fields[2].latin1();
        if (!fields[12].is("-")) {
            if (lastFormat != QLatin1String(fields[12].data, fields[12].size))
                lastFormat = fields[12].latin1();
            definition.format = lastFormat;
        }
        if (!fields[13].is("-"))
            definition.optionsNumber = numberAfterLastUnderscore(fields[13]);
        const int index = package->definitions.size();
        package->definitions.append(std::move(definition));
        const QLatin1String name(fields[0].data, fields[0].size);
        package->definitionKeys.append({NameTable::hashOf(name), package->definitionNames.size(), name.size()});
        package->definitionNames.append(name.data(), name.size());
        if (package->byHandle.size() <= handle)
            package->byHandle.insert(package->byHandle.size(), handle + 1 - package->byHandle.size(), -1);
        // A later line for the same handle or name replaces the earlier one, as in the database.
        package->byHandle[handle] = index;
    });
    package->byName.reset(0);
    package->byNameMade = false;
    package->searches = 0;
}

void PackageComparison::readValues(const QByteArray &content, Package *package)
{
    // The lines that their handle does not name are searched by name once all are read.
    QVector<int> searched;
    QVector<QLatin1String> searchedNames;
    const int expected = expectedLines(content);
    package->names.reserve(package->names.size() + expected);
    package->values.reserve(package->values.size() + expected);
    package->lineHashes.reserve(package->lineHashes.size() + expected);
    package->definitionOfLine.reserve(package->definitionOfLine.size() + expected);
    package->valueKeys.reserve(package->valueKeys.size() + expected);
    package->valueBytes.reserve(package->valueBytes.size() + content.size());
    forEachLine(content, [package, &searched, &searchedNames](Bytes line) {
        if (line.size == 0)
            return;
        // Read byte for byte: the table shows the bytes as UTF-8, whatever the file held.
        const int blank = line.indexOf(' ');
        const Bytes nameBytes = blank < 0 ? line : line.left(blank);
        int start = blank < 0 ? line.size : blank;
        while (start < line.size && line.data[start] == ' ')
            ++start;
        const int index = package->names.size();
        const QLatin1String name(nameBytes.data, nameBytes.size);
        const uint hash = NameTable::hashOf(name);
        // In a file in handle order the line's handle names it: its definition's name is taken
        // as it is, without a search.
        int definition = package->byHandle.value(index, -1);
        if (definition < 0 || package->definitionKeys.at(definition).hash != hash
            || definitionName(*package, definition) != name) {
            searched.append(index);
            searchedNames.append(name);
            definition = -1;
        }
        package->names.append(definition >= 0 ? package->definitions.at(definition).name : nameBytes.latin1());
        package->lineHashes.append(hash);
        const Bytes value = line.mid(start);
        package->values.append(DatabaseClient::unescapeValueText(value.latin1()));
        package->valueKeys.append({package->valueBytes.size(), value.size});
        package->valueBytes.append(value.data, value.size);
        package->definitionOfLine.append(definition);
    });
    package->valueBytes.squeeze();
    // A file in handle order has a line or two that no handle names (its CRC line): a search each
    // costs less than a table of every name. A file in another order gets the table.
    if (!package->byNameMade && package->searches + searched.size() > NameSearches)
        makeNameTable(package);
    if (package->byNameMade) {
        searchInRounds(
            package->byName, package->definitionNames.constData(), searched.size(),
            [package, &searched, &searchedNames](int i) {
                return Search {package->lineHashes.at(searched.at(i)), searchedNames.at(i)};
            },
            [package, &searched](int i, int definition) { package->definitionOfLine[searched.at(i)] = definition; });
    } else {
        for (int i = 0; i < searched.size(); ++i) {
            package->definitionOfLine[searched.at(i)]
                = definitionNamed(*package, searchedNames.at(i), package->lineHashes.at(searched.at(i)));
        }
    }
    package->searches += searched.size();
    package->firstLine.reset(0);
    package->firstLineOfName.clear();
    package->firstLineMade = false;
}

QLatin1String PackageComparison::definitionName(const Package &package, int index)
{
    const Package::NameKey &key = package.definitionKeys.at(index);
    return QLatin1String(package.definitionNames.constData() + key.offset, key.size);
}

void PackageComparison::makeNameTable(Package *package)
{
    // The last definition of a name is the one that counts: the table keeps the first it is given
    // of each name.
    const int count = package->definitions.size();
    const char *names = package->definitionNames.constData();
    package->byName.reset(count);
    for (int k = count - 1; k >= 0; --k) {
        const Package::NameKey &key = package->definitionKeys.at(k);
        package->byName.insert(key.hash, k, key.offset, key.size, names);
    }
    package->byNameMade = true;
}

int PackageComparison::definitionNamed(const Package &package, QLatin1String name, uint hash)
{
    if (package.byNameMade)
        return package.byName.find(hash, name, package.definitionNames.constData());
    for (int k = package.definitions.size() - 1; k >= 0; --k) {
        if (package.definitionKeys.at(k).hash == hash && definitionName(package, k) == name)
            return k;
    }
    return -1;
}

void PackageComparison::makeFirstLines(const Package &package)
{
    if (package.firstLineMade)
        return;
    // A line that names a parameter has its definition's name. In a file in another order the
    // definitions lie anywhere: each line's is asked for a few lines ahead.
    constexpr int Ahead = 8;
    const int count = package.names.size();
    const char *names = package.definitionNames.constData();
    package.firstLine.reset(count);
    package.firstLineOfName.fill(-1, count);
    for (int line = 0; line < count; ++line) {
        if (line + Ahead < count) {
            const int ahead = package.definitionOfLine.at(line + Ahead);
            if (ahead >= 0)
                package.firstLine.prefetchSlot(package.lineHashes.at(line + Ahead));
        }
        const int definition = package.definitionOfLine.at(line);
        if (definition < 0)
            continue;
        const Package::NameKey &key = package.definitionKeys.at(definition);
        package.firstLineOfName[line] = package.firstLine.insert(key.hash, line, key.offset, key.size, names);
    }
    package.firstLineMade = true;
}

int PackageComparison::firstLineOf(const Package &package, QLatin1String name, uint hash)
{
    makeFirstLines(package);
    return package.firstLine.find(hash, name, package.definitionNames.constData());
}

QVector<int> PackageComparison::partnerLines(const Package &package, const Package &from)
{
    QVector<int> partners(from.names.size(), -1);
    QVector<int> searched;
    for (int line = 0; line < from.names.size(); ++line) {
        const int index = from.definitionOfLine.at(line);
        if (index < 0)
            continue;
        const int definition = package.definitionOfLine.value(line, -1);
        if (definition >= 0 && package.lineHashes.at(line) == from.lineHashes.at(line)
            && definitionName(package, definition) == definitionName(from, index))
            partners[line] = line;
        else
            searched.append(line);
    }
    if (searched.isEmpty())
        return partners;
    makeFirstLines(package);
    searchInRounds(
        package.firstLine, package.definitionNames.constData(), searched.size(),
        [&from, &searched](int i) {
            const int line = searched.at(i);
            return Search {from.lineHashes.at(line), definitionName(from, from.definitionOfLine.at(line))};
        },
        [&partners, &searched](int i, int partner) { partners[searched.at(i)] = partner; });
    return partners;
}

bool PackageComparison::sameValueBytes(const Package &first, int line, const Package &second, int other)
{
    if (line >= first.valueKeys.size() || other >= second.valueKeys.size())
        return false;
    const Package::ValueBytes a = first.valueKeys.at(line);
    const Package::ValueBytes b = second.valueKeys.at(other);
    return a.size == b.size
        && std::memcmp(first.valueBytes.constData() + a.offset, second.valueBytes.constData() + b.offset, size_t(a.size))
        == 0;
}

QVector<bool> PackageComparison::namedInFirst(const Package &first, const Package &second, const QVector<int> &partners)
{
    QVector<bool> named(second.names.size(), false);
    QVector<int> unmatched;
    for (int line = 0; line < second.names.size(); ++line) {
        const int index = second.definitionOfLine.at(line);
        if (index < 0)
            continue;
        const int definition = first.definitionOfLine.value(line, -1);
        if (definition >= 0 && first.lineHashes.at(line) == second.lineHashes.at(line)
            && definitionName(first, definition) == definitionName(second, index))
            named[line] = true;
        else
            unmatched.append(line);
    }
    if (unmatched.isEmpty())
        return named;
    // A line's name is in the first package when the first line of its name is the partner of a
    // line there: no search in the first package is needed.
    makeFirstLines(second);
    QVector<bool> partnered(second.names.size(), false);
    for (const int partner : partners) {
        if (partner >= 0)
            partnered[second.firstLineOfName.at(partner)] = true;
    }
    for (const int line : unmatched)
        named[line] = partnered.at(second.firstLineOfName.at(line));
    return named;
}

void PackageComparison::readTexts(const QByteArray &content, Package *package)
{
    forEachLine(content, [package](Bytes line) {
        if (line.size == 0 || line.data[0] == '#')
            return;
        package->hasTexts = true;
        const int tab = line.indexOf('\t');
        const int key = numberAfterLastUnderscore(tab < 0 ? line : line.left(tab));
        // The file is in order of text number: the first line of a number is its text.
        if (!package->texts.contains(key))
            package->texts.insert(key, line.mid(line.lastIndexOf('\t') + 1).utf8());
    });
}

const PackageComparison::Definition *PackageComparison::definitionOfLine(const Package &package, int line)
{
    const int index = package.definitionOfLine.value(line, -1);
    return index < 0 ? nullptr : &package.definitions.at(index);
}

QString PackageComparison::translation(const Package &package, const QString &textId)
{
    const QByteArray id = textId.toLatin1();
    return textOf(package, numberAfterLastUnderscore(Bytes {id.constData(), id.size()}));
}

QString PackageComparison::textOf(const Package &package, int number)
{
    if (!package.hasTexts)
        return missingTranslationText();
    const auto found = package.texts.constFind(number);
    return found == package.texts.constEnd() ? missingTranslationText() : found.value();
}

QString PackageComparison::label(const Package &package, const Definition &definition)
{
    const QString text = textOf(package, definition.textNumber);
    if (!definition.inGroup)
        return text;
    // The group number stands in the definition, or else ends the name, as the group copy reads it.
    QString group = definition.groupNumber;
    bool numbered = false;
    group.toInt(&numbered);
    if (!numbered) {
        const QString suffix = definition.name.mid(definition.name.lastIndexOf(QLatin1Char('_')) + 1);
        bool ok = false;
        suffix.toInt(&ok);
        if (ok)
            group = suffix;
    }
    return text + QStringLiteral(" (SG ") + group + QLatin1Char(')');
}

void PackageComparison::coverWords(const Definition &definition, QVector<bool> *covered)
{
    const int last = qMin(definition.handle + definition.words, covered->size());
    for (int handle = definition.handle + 1; handle < last; ++handle)
        (*covered)[handle] = true;
}

bool PackageComparison::isCovered(const Definition &definition, const QVector<bool> &covered)
{
    return covered.value(definition.handle, false);
}

QString PackageComparison::normalisedValue(const Package &package, int line)
{
    const Definition *definition = definitionOfLine(package, line);
    const QString value = package.values.value(line);
    if (!definition)
        return value;
    if (definition->kind == Definition::Float)
        return QString::number(double(value.toFloat()), 'g', 6);
    if (definition->kind != Definition::Text)
        return value;
    // Word k is the value of the handle k after the first: in a file in handle order the line k
    // after it, else the line of the parameter that holds that handle. A missing word ends the text.
    QString text;
    for (int k = 0; k < definition->words; ++k) {
        const int handle = definition->handle + k;
        int wordLine = line + k;
        const Definition *word = definitionOfLine(package, wordLine);
        if (!word || word->handle != handle) {
            const int index = package.byHandle.value(handle, -1);
            wordLine = index < 0
                ? -1
                : firstLineOf(package, definitionName(package, index), package.definitionKeys.at(index).hash);
        }
        if (wordLine < 0)
            break;
        text += package.values.at(wordLine);
        if (text.contains(EndMark))
            break;
    }
    const int end = text.indexOf(EndMark);
    if (end >= 0)
        text.truncate(end);
    return text.replace(EscapedSpace, QStringLiteral(" "));
}

QString PackageComparison::displayText(const QString &value)
{
    return QString::fromUtf8(value.toLatin1());
}

QString PackageComparison::shownValue(const Package &package, const Definition &definition, const QString &value)
{
    const QString &format = definition.format;
    if (definition.kind == Definition::Text || format.isEmpty() || value.isEmpty())
        return displayText(value);
    if (format == QLatin1String("%e")) {
        bool ok = false;
        const int key = value.toInt(&ok);
        const auto found = package.texts.constFind(definition.optionsNumber);
        if (ok && definition.optionsNumber > 0 && found != package.texts.constEnd()) {
            const QMap<int, QString> options = ValueTexts::parseOptions(found.value());
            if (options.contains(key))
                return options.value(key);
        }
        return displayText(value);
    }
    if (format.endsWith(QLatin1Char('f'))) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QString::number(number, 'f', ValueTexts::formatDecimals(format)) : displayText(value);
    }
    return displayText(ValueTexts::displayText(PARAM_UINT32, format, value));
}

QVector<PackageComparison::Row> PackageComparison::compareParameters(const Package &first, const Package &second)
{
    QVector<Row> rows;
    // A number is compared as a number but shown as held, as the page shows it ("20.0", not "20").
    const auto held = [](const Package &package, const Definition &definition, int line, const QString &normalised) {
        return definition.kind == Definition::Float ? package.values.value(line).trimmed() : normalised;
    };

    const QVector<int> partners = partnerLines(second, first);
    QVector<bool> covered(first.byHandle.size(), false);
    for (int line = 0; line < first.names.size(); ++line) {
        const Definition *definition = definitionOfLine(first, line);
        if (!definition || isCovered(*definition, covered) || !definition->listed)
            continue;
        if (definition->kind == Definition::Text)
            coverWords(*definition, &covered);
        const int partner = partners.at(line);
        if (partner < 0) {
            rows.append({label(first, *definition),
                shownValue(first, *definition, held(first, *definition, line, normalisedValue(first, line))),
                missingValueText()});
            continue;
        }
        const Definition *secondDefinition = definitionOfLine(second, partner);
        // Most values are the same text under a definition of the same kind: equal without being
        // normalised. A text parameter's words follow its first line and are compared joined; a
        // text of one word on both sides is its line's value alone.
        const bool sameForm = secondDefinition && secondDefinition->kind == definition->kind
            && (definition->kind != Definition::Text
                || (definition->words <= 1 && secondDefinition->words == definition->words));
        if (sameForm
            && (sameValueBytes(first, line, second, partner) || first.values.at(line) == second.values.at(partner)))
            continue;
        const QString firstText = normalisedValue(first, line);
        const QString secondText = normalisedValue(second, partner);
        if (firstText == secondText)
            continue;
        rows.append({label(first, *definition), shownValue(first, *definition, held(first, *definition, line, firstText)),
            secondDefinition ? shownValue(second, *secondDefinition, held(second, *secondDefinition, partner, secondText))
                             : displayText(secondText)});
    }

    const QVector<bool> named = namedInFirst(first, second, partners);
    covered = QVector<bool>(second.byHandle.size(), false);
    for (int line = 0; line < second.names.size(); ++line) {
        // The partner first: the definition of a line in another order lies anywhere in memory.
        const int index = second.definitionOfLine.at(line);
        if (index < 0 || named.at(line))
            continue;
        const Definition *definition = &second.definitions.at(index);
        if (isCovered(*definition, covered) || !definition->listed)
            continue;
        if (definition->kind == Definition::Text)
            coverWords(*definition, &covered);
        rows.append({label(second, *definition), missingValueText(),
            shownValue(second, *definition, held(second, *definition, line, normalisedValue(second, line)))});
    }
    return rows;
}

bool PackageComparison::isMemberDifferent(
    const QString &firstFolder, const QString &secondFolder, const QString &member, QStringList *refused)
{
    QString first;
    QString second;
    const bool different = readMember(firstFolder, member, QIODevice::Text, &first)
        != readMember(secondFolder, member, QIODevice::Text, &second);
    if (refused) {
        if (!first.isEmpty())
            *refused << fileText(1, first);
        if (!second.isEmpty())
            *refused << fileText(2, second);
    }
    // A member too large to be read is not compared.
    return different && first.isEmpty() && second.isEmpty();
}

namespace {

struct LogicSection
{
    QString header; // the "#" line, empty for the lines before the first one
    QStringList lines; // without the empty ones
};

QVector<LogicSection> logicSections(const QByteArray &text)
{
    QVector<LogicSection> sections;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('#'))) {
            sections.append({line, {}});
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (sections.isEmpty())
            sections.append({QString(), {}});
        sections.last().lines << line;
    }
    return sections;
}

// The lines of `lines` that `other` lacks, counted as often as they repeat.
QStringList missingFrom(const QStringList &lines, const QStringList &other)
{
    QHash<QString, int> available;
    for (const QString &line : other)
        ++available[line];
    QStringList missing;
    for (const QString &line : lines) {
        int &count = available[line];
        if (count > 0)
            --count;
        else
            missing << line;
    }
    return missing;
}

} // namespace

QString PackageComparison::logicDifferenceText(const QByteArray &first, const QByteArray &second)
{
    const QVector<LogicSection> a = logicSections(first);
    const QVector<LogicSection> b = logicSections(second);
    // A line is quoted as far as a summary line can hold it.
    const auto quoted = [](const QString &line) {
        const int longest = 80;
        return QLatin1Char('"') + (line.size() > longest ? line.left(longest - 3) + QStringLiteral("...") : line)
            + QLatin1Char('"');
    };
    const auto sectionName = [&](const QString &header) {
        return header.isEmpty() ? tr("the lines before the first section") : quoted(header);
    };
    const auto onlyIn = [&](const QString &header, int slot) {
        return header.isEmpty() ? tr("the lines before the first section are only in file %1").arg(slot)
                                : tr("%1 is only in file %2").arg(quoted(header)).arg(slot);
    };
    const auto named = [&](const QStringList &lines) {
        QStringList quotedLines;
        for (int i = 0; i < lines.size() && i < NamedLines; ++i)
            quotedLines << quoted(lines.at(i));
        QString text = quotedLines.join(QStringLiteral(", "));
        if (lines.size() > NamedLines)
            text += tr(" and %n more", nullptr, lines.size() - NamedLines);
        return text;
    };
    // Sections are matched by their "#" line and, where one repeats, by its place among those of the
    // same line: the key is both (a line holds no line end). Hashed, as a file may hold many sections.
    const auto keys = [](const QVector<LogicSection> &sections) {
        QHash<QString, int> seen;
        QStringList result;
        result.reserve(sections.size());
        for (const LogicSection &section : sections)
            result << section.header + QLatin1Char('\n') + QString::number(seen[section.header]++);
        return result;
    };
    const QStringList aKeys = keys(a);
    const QStringList bKeys = keys(b);
    QHash<QString, int> aIndex;
    QHash<QString, int> bIndex;
    for (int i = 0; i < aKeys.size(); ++i)
        aIndex.insert(aKeys.at(i), i);
    for (int j = 0; j < bKeys.size(); ++j)
        bIndex.insert(bKeys.at(j), j);
    QStringList items;
    for (int i = 0; i < a.size(); ++i) {
        const int j = bIndex.value(aKeys.at(i), -1);
        if (j < 0) {
            items << onlyIn(a.at(i).header, 1)
                + (a.at(i).lines.isEmpty() ? QString() : QStringLiteral(": ") + named(a.at(i).lines));
            continue;
        }
        if (a.at(i).lines == b.at(j).lines)
            continue;
        const QStringList onlyFirst = missingFrom(a.at(i).lines, b.at(j).lines);
        const QStringList onlySecond = missingFrom(b.at(j).lines, a.at(i).lines);
        QStringList parts;
        if (!onlyFirst.isEmpty())
            parts << tr("only in file 1: %1").arg(named(onlyFirst));
        if (!onlySecond.isEmpty())
            parts << tr("only in file 2: %1").arg(named(onlySecond));
        if (parts.isEmpty())
            parts << tr("the same lines in another order");
        items << sectionName(a.at(i).header) + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    }
    for (int j = 0; j < b.size(); ++j) {
        if (!aIndex.contains(bKeys.at(j)))
            items << onlyIn(b.at(j).header, 2)
                + (b.at(j).lines.isEmpty() ? QString() : QStringLiteral(": ") + named(b.at(j).lines));
    }
    if (items.isEmpty())
        return tr("Logic is different only in empty lines or the order of its sections.");
    // A summary, not a listing: a file of many sections would fill the window with them.
    if (items.size() > NamedSections) {
        const int more = items.size() - NamedSections;
        items.erase(items.begin() + NamedSections, items.end());
        items << tr("%n more sections differ", nullptr, more);
    }
    return tr("Logic is different:") + QStringLiteral("\n- ") + items.join(QStringLiteral("\n- "));
}

QStringList PackageComparison::fileDifferences(const QString &firstFolder, const QString &secondFolder)
{
    QStringList messages;
    QStringList refused;
    if (isMemberDifferent(firstFolder, secondFolder, QStringLiteral("logic.txt"), &refused)) {
        QString unused;
        messages << logicDifferenceText(readMember(firstFolder, QStringLiteral("logic.txt"), QIODevice::Text, &unused),
            readMember(secondFolder, QStringLiteral("logic.txt"), QIODevice::Text, &unused));
    }
    if (isMemberDifferent(firstFolder, secondFolder, QStringLiteral("mimic.xml"), &refused))
        messages << tr("Mimic is different.");
    if (isMemberDifferent(firstFolder, secondFolder, QStringLiteral("drec.cfg"), &refused))
        messages << tr("DR is different.");
    return messages + refused;
}

QString PackageComparison::fileText(int slot, const QString &message)
{
    return tr("File %1 not compared: %2").arg(slot).arg(message);
}

QString PackageComparison::summaryText(const QStringList &messages)
{
    return messages.isEmpty() ? QString() : messages.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

QString PackageComparison::exportText(
    const QString &firstPath, const QString &secondPath, const QVector<Row> &rows, const QString &summary)
{
    const QChar tab = QLatin1Char('\t');
    const QChar end = QLatin1Char('\n');
    QString text = tab + firstPath + tab + secondPath + end;
    for (const Row &row : rows)
        text += row.label + tab + row.first + tab + row.second + end;
    return text + end + summary;
}
