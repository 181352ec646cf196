/*
 * Finds values in the program's ini files whose stored stream form does not read whole, and takes
 * them out before Qt meets them. unreadableValues() splits and un-escapes the lines as Qt does,
 * and StreamWalk measures each stream. checkFile() then keeps a copy of the file and writes it
 * back without those lines. checkProgramFiles() does so for both scopes and, where a file cannot
 * be rewritten, points QSettings at a private folder of mended files. It has to run before the
 * program opens its settings, as a changed path reaches only QSettings objects made afterwards.
 */
#include "settingsfilecheck.h"

#include "checkedsave.h"
#include "runfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstring>

namespace {

// Type numbers of the settings' stream form (QMetaType's, after the renumbering older streams use).
enum : quint32 {
    Invalid = 0,
    Bool = 1,
    Int = 2,
    UInt = 3,
    LongLong = 4,
    ULongLong = 5,
    Double = 6,
    Char = 7,
    VariantMap = 8,
    VariantList = 9,
    String = 10,
    StringList = 11,
    ByteArray = 12,
    BitArray = 13,
    Date = 14,
    Time = 15,
    DateTime = 16,
    Locale = 18,
    Rect = 19,
    RectF = 20,
    Size = 21,
    SizeF = 22,
    Line = 23,
    LineF = 24,
    Point = 25,
    PointF = 26,
    VariantHash = 28,
    ByteArrayList = 49,
    Color = 67,
    User = 1024,
};

// Nesting deeper than this is no value the program or Qt keeps: refused before Qt's reader, which
// descends once per level, could run out of stack.
constexpr int MaxDepth = 32;
// QDataStream writes this in place of a length for a null string or byte array; no bytes follow
// it.
constexpr quint32 NullMark = 0xffffffffu;

// Measures a stream without building its value: each reader checks that its bytes are there, moves
// pos past them, and returns false at the first misfit, which ends the whole walk. It keeps
// references to the data and the type list, so both have to outlive it.
class StreamWalk
{
public:
    StreamWalk(const QByteArray &data, const QVector<SettingsFileCheck::UserType> &userTypes, bool modern)
        : data(data)
        , userTypes(userTypes)
        , modern(modern)
    { }

    // Bytes left over after the outermost value fail the check as well as missing ones.
    bool whole() { return variant(0) && pos == data.size(); }

private:
    qint64 remaining() const { return qint64(data.size()) - pos; }

    bool skip(qint64 bytes)
    {
        if (bytes < 0 || bytes > remaining())
            return false;
        pos += int(bytes);
        return true;
    }

    bool u32(quint32 *value)
    {
        if (remaining() < 4)
            return false;
        // Most significant byte first, the default order of QDataStream: 00 00 00 0a gives 10, the
        // number of String.
        const auto *p = reinterpret_cast<const uchar *>(data.constData()) + pos;
        *value = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
        pos += 4;
        return true;
    }

    bool u8(quint8 *value)
    {
        if (remaining() < 1)
            return false;
        *value = quint8(data.at(pos++));
        return true;
    }

    // A count of elements, each at least `least` bytes: never more than the bytes left can hold.
    bool count(quint32 *n, int least)
    {
        // The product is formed in 64 bits, so a huge count cannot wrap round and pass. With 40
        // bytes left and elements of at least 4, a count of 11 is refused before the loop starts.
        return u32(n) && qint64(*n) * least <= remaining();
    }

    bool string()
    {
        quint32 bytes = 0;
        if (!u32(&bytes))
            return false;
        if (bytes == NullMark)
            return true;
        // The length counts bytes of UTF-16 text, two to a unit, so an odd one cannot be a string.
        return bytes % 2 == 0 && skip(bytes);
    }

    bool byteArray()
    {
        quint32 bytes = 0;
        if (!u32(&bytes))
            return false;
        return bytes == NullMark || skip(bytes);
    }

    // A user type is stored as its name and then its content, which is measured by the entry in
    // userTypes: with strings 2 and bytes 5, two strings are walked and five bytes skipped. A name
    // without an entry fails, since nothing tells how long its content is.
    bool userType(int depth)
    {
        Q_UNUSED(depth)
        quint32 length = 0;
        if (!u32(&length) || length == NullMark || length > remaining())
            return false;
        QByteArray name = data.mid(pos, int(length));
        pos += int(length);
        // The name is written with its terminating zero; the type is looked up by what comes before it.
        const int zero = name.indexOf('\0');
        if (zero >= 0)
            name.truncate(zero);
        for (const SettingsFileCheck::UserType &type : userTypes) {
            if (type.name != name)
                continue;
            for (int i = 0; i < type.strings; ++i) {
                if (!string())
                    return false;
            }
            return skip(type.bytes);
        }
        return false;
    }

    // Reads a type number, then moves past as many bytes as that type takes. Lists and maps call
    // it again for their elements with depth one higher; the outermost value has depth 0, so one
    // at depth 33 is refused.
    bool variant(int depth)
    {
        if (depth > MaxDepth)
            return false;
        quint32 type = 0;
        if (!u32(&type))
            return false;
        // The modern form has a null flag after the type number. The older one has none and
        // numbers some types differently, so its numbers are brought to the enum's first: 146
        // becomes 49, a ByteArrayList, and 127 becomes User.
        if (modern) {
            quint8 isNull = 0;
            if (!u8(&isNull))
                return false;
        } else if (type == 127) {
            type = User;
        } else if (type >= 128) {
            type -= 97;
        } else if (type > 75 && type <= 86) {
            --type;
        } else if (type == 75) {
            return false; // a size policy: no settings value
        }
        quint32 n = 0;
        switch (type) {
        case Invalid:
            // The older form writes an empty string after an invalid value.
            return modern || string();
        case Bool:
            return skip(1);
        case Char:
            return skip(2);
        case Int:
        case UInt:
        case Time:
            return skip(4);
        case LongLong:
        case ULongLong:
        case Double:
        case Size:
        case Point:
            return skip(8);
        case Date:
            return skip(modern ? 8 : 4);
        case DateTime: {
            // Older: 4 bytes of date, 4 of time and the spec, 9 in all. Modern: 8 of date and 4 of
            // time, then the spec, which decides what follows.
            if (!modern)
                return skip(9);
            quint8 spec = 0;
            if (!skip(12) || !u8(&spec))
                return false;
            // Only a fixed offset from UTC brings 4 more bytes, the offset itself; a spec that is
            // neither this nor local time nor UTC is refused.
            if (spec == Qt::OffsetFromUTC)
                return skip(4);
            return spec == Qt::LocalTime || spec == Qt::UTC;
        }
        case Rect:
        case SizeF:
        case Line:
        case PointF:
            return skip(16);
        case RectF:
        case LineF:
            return skip(32);
        case Color: {
            // A spec byte of no known kind is kept by QColor as it stands and is not safe to use.
            quint8 spec = 0;
            return u8(&spec) && spec <= 5 && skip(10);
        }
        case String:
        case Locale:
            return string();
        case ByteArray:
            return byteArray();
        case BitArray: {
            quint32 bits = 0;
            // Eight bits to a byte, rounded up: 9 bits take (9 + 7) / 8 = 2 bytes.
            return u32(&bits) && skip((qint64(bits) + 7) / 8);
        }
        case StringList:
            if (!count(&n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i) {
                if (!string())
                    return false;
            }
            return true;
        case ByteArrayList:
            if (!count(&n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i) {
                if (!byteArray())
                    return false;
            }
            return true;
        case VariantList:
            if (!count(&n, modern ? 5 : 4))
                return false;
            for (quint32 i = 0; i < n; ++i) {
                if (!variant(depth + 1))
                    return false;
            }
            return true;
        case VariantMap:
        case VariantHash:
            // A key takes at least the 4 bytes of its length, and a value at least the 4 of its
            // type number, plus the null flag in the modern form.
            if (!count(&n, modern ? 9 : 8))
                return false;
            for (quint32 i = 0; i < n; ++i) {
                if (!string() || !variant(depth + 1))
                    return false;
            }
            return true;
        case User:
            return userType(depth);
        default:
            // Any other type has no place in the settings and is not looked into.
            return false;
        }
    }

    const QByteArray &data;
    const QVector<SettingsFileCheck::UserType> &userTypes;
    const bool modern;
    int pos = 0;
};

// The ini reader's character classes.
bool isSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

bool isSpecial(char ch)
{
    return ch == '\n' || ch == '\r' || ch == '"' || ch == ';' || ch == '=' || ch == '\\';
}

// One logical line from `dataPos`, split as Qt's ini reader splits it: a line runs on inside quotes
// and after a backslash at its end; a line that starts with ';' is a comment.
bool readLine(const QByteArray &data, int &dataPos, int &lineStart, int &lineLen, int &equalsPos)
{
    const int dataLen = data.size();
    bool inQuotes = false;
    equalsPos = -1;
    lineStart = dataPos;
    while (lineStart < dataLen && isSpace(data.at(lineStart)))
        ++lineStart;
    int i = lineStart;
    while (i < dataLen) {
        char ch = data.at(i);
        while (!isSpecial(ch)) {
            if (++i == dataLen)
                goto done;
            ch = data.at(i);
        }
        ++i;
        if (ch == '=') {
            // Only the first '=' outside quotes separates key from value: in a=b=c the value is
            // b=c.
            if (!inQuotes && equalsPos == -1)
                equalsPos = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                // The end of line is left for the next call, which skips it as leading space; the
                // line's length does not count it.
                --i;
                goto done;
            }
        } else if (ch == '\\') {
            // The character after a backslash is passed over unseen, so an escaped quote does not
            // switch inQuotes; an escaped \r\n pair counts as one line end.
            if (i < dataLen) {
                const char next = data.at(i++);
                if (i < dataLen) {
                    const char after = data.at(i);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            if (i == lineStart + 1) {
                while (i < dataLen && (ch = data.at(i)) != '\n' && ch != '\r')
                    ++i;
                while (i < dataLen && isSpace(data.at(i)))
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                // A ';' behind other text outside quotes ends the line; the next call then starts
                // at it and takes it as a comment.
                --i;
                goto done;
            }
        }
    }
done:
    dataPos = i;
    lineLen = i - lineStart;
    // Nothing is left between start and end only when the data is used up, which ends the caller's
    // loop.
    return lineLen > 0;
}

// Removes spaces and tabs from the end, but none before limit. unescapedValue() puts the limit
// behind the last escape, so that a space written as an escape stays: for a\x20 followed by two
// plain spaces the limit is 2, and the text ends as a and one space.
void chopTrailingSpaces(QString &text, int limit)
{
    int n = text.size() - 1;
    QChar ch;
    while (n >= limit && ((ch = text.at(n)) == QLatin1Char(' ') || ch == QLatin1Char('\t')))
        text.truncate(n--);
}

int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// A value's text un-escaped as Qt's ini reader does it: the C escapes, \x hex and octal codes, quotes
// removed, and, outside quotes, a comma between elements of a list.
QStringList unescapedValue(const QByteArray &str, int from, int to, bool utf8)
{
    static const char escapeCodes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'},  {'n', '\n'},
                                          {'r', '\r'}, {'t', '\t'}, {'v', '\v'},  {'"', '"'},
                                          {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringList list;
    QString result;
    bool isList = false;
    bool inQuotes = false;
    // Stays set until the next comma: once an element has had quotes, its trailing spaces are no
    // longer chopped.
    bool quoted = false;
    int i = from;
    const auto skipSpaces = [&] {
        while (i < to && (str.at(i) == ' ' || str.at(i) == '\t'))
            ++i;
    };
    skipSpaces();
    int chopLimit = 0;
    bool resetLimit = true;
    while (i < to) {
        if (resetLimit) {
            chopLimit = result.size();
            resetLimit = false;
        }
        const char ch = str.at(i);
        if (ch == '\\') {
            ++i;
            if (i >= to)
                break;
            const char code = str.at(i++);
            bool known = false;
            for (const auto &escape : escapeCodes) {
                if (code == escape[0]) {
                    result += QLatin1Char(escape[1]);
                    known = true;
                    break;
                }
            }
            if (known) {
                resetLimit = true;
                continue;
            }
            if (code == 'x' || (code >= '0' && code <= '7')) {
                const bool hex = code == 'x';
                if (hex && (i >= to || hexValue(str.at(i)) < 0)) {
                    // "\x" with no digit: nothing is added.
                    chopLimit = result.size();
                    if (!quoted)
                        chopTrailingSpaces(result, chopLimit);
                    continue;
                }
                quint32 value = hex ? 0 : quint32(code - '0');
                while (i < to) {
                    const int digit = hex ? hexValue(str.at(i)) : (str.at(i) >= '0' && str.at(i) <= '7' ? str.at(i) - '0' : -1);
                    if (digit < 0)
                        break;
                    // Each hex digit brings 4 bits and each octal digit 3: \101 goes 1, 8, 65,
                    // which is A. The digits are read as far as they run, and the lowest 16 bits
                    // are what remains: \x12345 gives 0x2345.
                    value = (value << (hex ? 4 : 3)) + quint32(digit);
                    ++i;
                }
                result += QChar(ushort(value & 0xffff));
                resetLimit = true;
                continue;
            }
            if (code == '\n' || code == '\r') {
                if (i < to) {
                    const char next = str.at(i);
                    if ((next == '\n' || next == '\r') && next != code)
                        ++i;
                }
            }
            // Any other escaped character is dropped.
            chopLimit = result.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipSpaces();
                resetLimit = true;
                continue;
            }
        } else if (ch == ',' && !inQuotes) {
            // The text a, b gives the elements a and b: spaces before the comma are chopped here,
            // those after it skipped below.
            if (!quoted)
                chopTrailingSpaces(result, chopLimit);
            isList = true;
            list.append(result);
            result.clear();
            quoted = false;
            ++i;
            skipSpaces();
            resetLimit = true;
            continue;
        } else {
            // Takes plain text up to the next backslash, quote or comma in one piece, so that no
            // UTF-8 sequence is split. The search starts behind i, so a comma inside quotes is
            // taken as text.
            int j = i + 1;
            while (j < to) {
                const char c = str.at(j);
                if (c == '\\' || c == '"' || c == ',')
                    break;
                ++j;
            }
            if (utf8)
                result += QString::fromUtf8(str.constData() + i, j - i);
            else
                result += QString::fromLatin1(str.constData() + i, j - i);
            i = j;
        }
        if (!quoted)
            chopTrailingSpaces(result, chopLimit);
    }
    if (isList) {
        list.append(result);
        return list;
    }
    return QStringList(result);
}

// Whether Qt would read `text` from a stream, and whether it reads whole if so.
bool elementReads(const QString &text, const QVector<SettingsFileCheck::UserType> &userTypes)
{
    // Qt reads a stream only from a value that ends with ')'; the stream is what lies between.
    if (!text.endsWith(QLatin1Char(')')))
        return true;
    bool modern = false;
    int offset = 0;
    if (text.startsWith(QLatin1String("@Variant(")))
        offset = 9;
    else if (text.startsWith(QLatin1String("@DateTime(")))
        offset = 10, modern = true;
    else
        return true;
    // A stream is stored with one character for each of its bytes, so Latin-1 gives the bytes
    // back; the subtracted 1 is the closing bracket.
    const QByteArray data = text.mid(offset, text.size() - offset - 1).toLatin1();
    return SettingsFileCheck::variantReadsWhole(data, userTypes, modern);
}

} // namespace

bool SettingsFileCheck::variantReadsWhole(const QByteArray &data, const QVector<UserType> &userTypes, bool modern)
{
    return StreamWalk(data, userTypes, modern).whole();
}

// Reports each line with a value that would not read whole, in file order and with its offsets in
// ini; withoutValues() relies on both.
QVector<SettingsFileCheck::Value> SettingsFileCheck::unreadableValues(const QByteArray &ini,
                                                                      const QVector<UserType> &userTypes)
{
    QVector<Value> found;
    int dataPos = 0;
    bool utf8 = false;
    // A UTF-8 byte order mark is passed over and makes the values read as UTF-8; without it they
    // are read as Latin-1.
    if (ini.startsWith("\xef\xbb\xbf")) {
        utf8 = true;
        dataPos = 3;
    }
    QString section;
    int lineStart = 0;
    int lineLen = 0;
    int equalsPos = -1;
    while (readLine(ini, dataPos, lineStart, lineLen, equalsPos)) {
        if (ini.at(lineStart) == '[') {
            const int close = ini.indexOf(']', lineStart);
            const int end = close == -1 || close >= lineStart + lineLen ? lineStart + lineLen : close;
            section = QString::fromLatin1(ini.mid(lineStart + 1, end - lineStart - 1).trimmed());
            // [General] is where Qt stores keys that have no group, so they get no section before
            // their name.
            if (section.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
                section.clear();
            continue;
        }
        if (equalsPos == -1)
            continue;
        const QStringList elements = unescapedValue(ini, equalsPos + 1, lineStart + lineLen, utf8);
        // Of a list, Qt reads every element as a value once any of them starts with '@'.
        bool reads = true;
        for (const QString &element : elements)
            reads = reads && elementReads(element, userTypes);
        if (reads)
            continue;
        Value value;
        const QString key = QString::fromLatin1(ini.mid(lineStart, equalsPos - lineStart).trimmed());
        value.key = section.isEmpty() ? key : section + QLatin1Char('/') + key;
        value.start = lineStart;
        value.length = lineLen;
        found.append(value);
    }
    return found;
}

// Copies the stretches between the given lines, so values has to be in ascending order without
// overlap. For a=1\r\nb=2 with the first line given (start 0, length 3), from goes 3, 4, 5 and b=2
// is kept.
QByteArray SettingsFileCheck::withoutValues(const QByteArray &ini, const QVector<Value> &values)
{
    QByteArray kept;
    kept.reserve(ini.size());
    int from = 0;
    for (const Value &value : values) {
        kept.append(ini.constData() + from, value.start - from);
        from = value.start + value.length;
        // The line's end goes with it.
        if (from < ini.size() && ini.at(from) == '\r')
            ++from;
        if (from < ini.size() && ini.at(from) == '\n')
            ++from;
    }
    kept.append(ini.constData() + from, ini.size() - from);
    return kept;
}

// No keys in the outcome means that there was nothing to take out, or no file that could be read.
// Keys with an error mean that the file is as it was; otherwise copy names the kept original.
SettingsFileCheck::Outcome SettingsFileCheck::checkFile(const QString &path, const QVector<UserType> &userTypes)
{
    Outcome outcome;
    const QFileInfo info(path);
    if (!info.isFile())
        return outcome;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return outcome; // Qt cannot read it either
    const QByteArray ini = file.readAll();
    file.close();
    const QVector<Value> values = unreadableValues(ini, userTypes);
    if (values.isEmpty())
        return outcome;
    for (const Value &value : values)
        outcome.keys.append(value.key);
    // Filled in before the first write, so checkProgramFiles() has the mended content even when
    // writing fails.
    outcome.cleaned = withoutValues(ini, values);

    // The file as it was stays beside it, under a name not yet taken.
    QString copy = path + QLatin1String(".unreadable");
    for (int n = 2; QFileInfo::exists(copy) && n < 1000; ++n)
        copy = path + QLatin1String(".unreadable-") + QString::number(n);
    QString error;
    // The copy is written before the file is touched, so a failure here leaves the stored values
    // where they were.
    if (!CheckedSave::write(copy, ini, &error)) {
        outcome.error = error;
        return outcome;
    }
    if (!CheckedSave::write(path, outcome.cleaned, &error)) {
        // The file still has its old content, so the copy beside it would only be a duplicate.
        QFile::remove(copy);
        outcome.error = error;
        return outcome;
    }
    outcome.copy = copy;
    return outcome;
}

// Describes the content that userType() walks for these types. A stored value of a type that is
// not listed counts as unreadable and is taken out, so a change to how such a type is streamed has
// to be made here too.
QVector<SettingsFileCheck::UserType> SettingsFileCheck::programTypes()
{
    return {{QByteArrayLiteral("ShortcutList"), 20, 0}, {QByteArrayLiteral("ColorSettings"), 0, 11 * 11}};
}

// Checks, for the user and the system scope, the file of each product and the organization-wide
// one, which QSettings falls back to. The result lists the files with unreadable values, mended or
// not, for describe() to word.
QVector<SettingsFileCheck::FileOutcome> SettingsFileCheck::checkProgramFiles(const QString &maker,
    const QStringList &products, const QVector<UserType> &userTypes)
{
    // Opening a QSettings reads the file's lines but parses no value yet: it only names the files.
    const auto fileOf = [](QSettings::Scope scope, const QString &organization, const QString &application) {
        return QSettings(QSettings::NativeFormat, scope, organization, application).fileName();
    };
    QVector<FileOutcome> found;
    // The private folders of mended copies stay for the run and go with it, however it ends: they
    // hold a copy of the user's settings. Those of a run that ended without removing them (SIGKILL, a
    // power cut) go at the next start.
    static QString replacements[2];
    const QString prefix = products.value(0, maker) + QLatin1String("-settings");
    RunFolder::removeLeftovers(prefix);
    const QSettings::Scope scopes[2] = {QSettings::UserScope, QSettings::SystemScope};
    for (int s = 0; s < 2; ++s) {
        QVector<FileOutcome> files;
        for (const QString &product : products)
            files.append({fileOf(scopes[s], maker, product), Outcome()});
        files.append({fileOf(scopes[s], maker, QString()), Outcome()});
        bool unmended = false;
        for (FileOutcome &file : files) {
            file.outcome = checkFile(file.path, userTypes);
            if (file.outcome.keys.isEmpty())
                continue;
            found.append(file);
            // One file that cannot be rewritten is enough to move the whole scope, since setPath()
            // works for a scope and not for a file.
            unmended = unmended || !file.outcome.error.isEmpty();
        }
        if (!unmended)
            continue;
        // A file that stays as it is must not reach Qt's reader: the scope's settings are read, for
        // this run, from a private folder holding its files, mended.
        if (!replacements[s].isEmpty())
            RunFolder::remove(replacements[s]);
        replacements[s] = RunFolder::make(prefix);
        // Without a folder of its own the scope reads nothing and writes nothing: below a file no
        // folder can be made.
        const QString root = !replacements[s].isEmpty() ? replacements[s] : QStringLiteral("/dev/null/") + prefix;
        // A probe file of an organization alone lies directly in the scope's base folder. Paths
        // relative to that base, such as Maker/Product.conf, are kept under root, where QSettings
        // will look for them.
        const QString base = QFileInfo(fileOf(scopes[s], QStringLiteral("kxprobe"), QString())).absolutePath();
        for (const FileOutcome &file : qAsConst(files)) {
            if (!QFileInfo(file.path).isFile())
                continue;
            const QString target = root + QLatin1Char('/') + QDir(base).relativeFilePath(file.path);
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!file.outcome.keys.isEmpty()) {
                QFile out(target);
                if (out.open(QIODevice::WriteOnly))
                    out.write(file.outcome.cleaned);
            } else {
                QFile::copy(file.path, target);
            }
        }
        // Settings opened from here on come from root; objects made earlier keep their old path.
        QSettings::setPath(QSettings::NativeFormat, scopes[s], root);
        QSettings::setPath(QSettings::IniFormat, scopes[s], root);
    }
    return found;
}

QString SettingsFileCheck::describe(const FileOutcome &file)
{
    const Outcome &outcome = file.outcome;
    QString message = QCoreApplication::translate("SettingsFileCheck",
                          "These stored settings could not be read and are left at their defaults: %1 (in %2).")
                          .arg(outcome.keys.join(QLatin1String(", ")), QDir::toNativeSeparators(file.path));
    message += QLatin1Char(' ');
    // For a file with keys, an empty error means that both writes went through, so copy is set.
    if (outcome.error.isEmpty()) {
        message += QCoreApplication::translate("SettingsFileCheck",
                                               "They were taken out of the file; the file as it was is kept as %1.")
                       .arg(QDir::toNativeSeparators(outcome.copy));
    } else {
        message += QCoreApplication::translate("SettingsFileCheck",
                                               "The file cannot be written (%1): this run uses a copy without "
                                               "them, and changes made now are lost at exit.")
                       .arg(outcome.error);
    }
    return message;
}
