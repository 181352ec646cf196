#include "archivelisting.h"

#include "base/memberlimits.h"

#include <QSet>
#include <QStringList>

#include <limits>

namespace {

const QString Separator = QStringLiteral("----------");

// The type letter that opens a Unix file mode ("-rw-r--r--"): a plain file, a folder, or no type
// at all (archivers that store only the permission bits).
bool isPlainType(QChar type)
{
    return type == QLatin1Char('-') || type == QLatin1Char('d') || type == QLatin1Char('0');
}

bool isModeToken(const QString &token)
{
    if (token.size() != 10)
        return false;
    for (int i = 1; i < 10; ++i) {
        if (!QStringLiteral("rwxsStT-").contains(token.at(i)))
            return false;
    }
    return true;
}

bool isHexToken(const QString &token)
{
    if (token.size() != 8)
        return false;
    for (const QChar c : token) {
        if (!QStringLiteral("0123456789ABCDEFabcdef").contains(c))
            return false;
    }
    return true;
}

// A "Size" value: decimal digits only, within what a file can hold.
bool readSize(const QString &value, qint64 *size)
{
    if (value.isEmpty() || value.size() > 18)
        return false;
    for (const QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    *size = value.toLongLong();
    return true;
}

// The length of the UTF-8 sequence at `p` (at most `left` bytes), or 0 when none starts there:
// overlong forms, surrogates and values beyond U+10FFFF are no UTF-8.
int sequenceLength(const unsigned char *p, int left)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    int length = 0;
    quint32 value = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        value = c & 0x07;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) || (length == 4 && value < 0x10000)
        || value > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString ArchiveListing::decodedName(const char *bytes, int size, bool *valid)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    int i = 0;
    while (i < size) {
        const int length = sequenceLength(p + i, size - i);
        if (length == 0)
            break;
        i += length;
    }
    if (valid)
        *valid = i == size;
    if (i == size)
        return QString::fromUtf8(bytes, size);
    // Each byte that is no part of UTF-8 text shows as \xHH.
    QString text = QString::fromUtf8(bytes, i);
    while (i < size) {
        const int length = sequenceLength(p + i, size - i);
        if (length == 0) {
            text += QLatin1String("\\x") + QString::number(uint(p[i]), 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        } else {
            text += QString::fromUtf8(bytes + i, length);
            i += length;
        }
    }
    return text;
}

bool ArchiveListing::parse(const QByteArray &output)
{
    m_entries.clear();
    m_error.clear();
    const auto fail = [this](const QString &why) {
        m_entries.clear();
        m_error = why;
        return false;
    };
    if (output.size() > MaxListingBytes)
        return fail(tr("the archive lists more than %1 MB of members").arg(MaxListingBytes / (1024 * 1024)));
    if (output.contains('\0'))
        return fail(tr("the member list holds a zero byte"));

    // Line by line: a name whose bytes are no UTF-8 text is kept in a form that shows them.
    QStringList lines;
    QVector<bool> invalid;
    for (int start = 0; start <= output.size();) {
        int end = output.indexOf('\n', start);
        if (end < 0)
            end = output.size();
        int length = end - start;
        while (length > 0 && output.at(start + length - 1) == '\r')
            --length;
        bool valid = true;
        lines << decodedName(output.constData() + start, length, &valid);
        invalid << !valid;
        start = end + 1;
    }
    const int start = lines.indexOf(Separator);
    if (start < 0)
        return fail(tr("no member list was printed"));

    Entry entry;
    QSet<QString> keys;
    bool inEntry = false;
    const auto close = [&]() {
        if (inEntry)
            m_entries.append(entry);
        entry = Entry();
        keys.clear();
        inEntry = false;
    };
    for (int i = start + 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty()) {
            close();
            continue;
        }
        QString key;
        QString value;
        const int eq = line.indexOf(QLatin1String(" = "));
        if (eq > 0) {
            key = line.left(eq);
            value = line.mid(eq + 3);
        } else if (line.endsWith(QLatin1String(" =")) && line.size() > 2) {
            key = line.left(line.size() - 2);
        } else {
            return fail(tr("line %1 of the member list cannot be read").arg(i + 1));
        }
        if (!inEntry) {
            // Every member opens with its name; anything else is not 7-Zip's own doing.
            if (key != QLatin1String("Path"))
                return fail(tr("line %1 of the member list cannot be read").arg(i + 1));
            if (m_entries.size() >= MaxEntries)
                return fail(tr("the archive holds more than %1 members").arg(MaxEntries));
            inEntry = true;
        }
        if (keys.contains(key))
            return fail(tr("a member names \"%1\" twice").arg(key));
        keys.insert(key);
        if (key == QLatin1String("Path")) {
            entry.path = value;
            entry.invalidName = invalid.at(i);
        } else if (key == QLatin1String("Folder")) {
            if (value != QLatin1String("+") && value != QLatin1String("-"))
                return fail(tr("line %1 of the member list cannot be read").arg(i + 1));
            entry.folder = value == QLatin1String("+");
        } else if (key == QLatin1String("Attributes")) {
            entry.attributes = value;
        } else if (key == QLatin1String("Size")) {
            // Formats without sizes print the key without a value.
            if (!value.isEmpty() && !readSize(value, &entry.size))
                return fail(tr("line %1 of the member list cannot be read").arg(i + 1));
        } else if (key.endsWith(QLatin1String("Link")) && !value.trimmed().isEmpty()) {
            entry.linkTarget = value;
        }
    }
    close();
    return true;
}

QString ArchiveListing::refusal(const Entry &entry)
{
    const QString &path = entry.path;
    if (path.isEmpty())
        return tr("a member without a name");
    // Such a name cannot be given back to the system as the archive has it: its file could be neither
    // read nor removed.
    if (entry.invalidName)
        return tr("\"%1\", whose name is no UTF-8 text (the bytes that are not are shown as \\xHH)").arg(path);
    if (path.size() > MaxNameLength)
        return tr("a member whose name is longer than %1 characters (\"%2...\")")
            .arg(MaxNameLength)
            .arg(path.left(40));
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part.toUtf8().size() > MaxPartLength)
            return tr("a member whose name has a part longer than the %1 characters a file name may have (\"%2...\")")
                .arg(MaxPartLength)
                .arg(part.left(40));
    }
    if (!entry.linkTarget.isEmpty())
        return tr("\"%1\", which is a link").arg(path);

    const QStringList tokens = entry.attributes.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &token : tokens) {
        if (isModeToken(token)) {
            const QChar type = token.at(0);
            if (type == QLatin1Char('l'))
                return tr("\"%1\", which is a link").arg(path);
            if (!isPlainType(type))
                return tr("\"%1\", which is not a plain file or folder").arg(path);
            continue;
        }
        if (isHexToken(token))
            continue;
        // Windows attribute letters: "L" marks a reparse point (a link), "d" a device.
        for (const QChar c : token) {
            if (c == QLatin1Char('L'))
                return tr("\"%1\", which is a link").arg(path);
            if (c == QLatin1Char('d'))
                return tr("\"%1\", which is not a plain file or folder").arg(path);
            if (!QStringLiteral("RHS8DANTsCOIEV_.").contains(c))
                return tr("\"%1\", whose attributes \"%2\" are not known").arg(path, entry.attributes);
        }
    }

    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))
        || (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()))
        return tr("\"%1\", which is an absolute name").arg(path);
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral("..")))
        return tr("\"%1\", which leads out of the folder").arg(path);
    return QString();
}

QString ArchiveListing::check() const
{
    for (const Entry &entry : m_entries) {
        const QString why = refusal(entry);
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

qint64 ArchiveListing::totalSize() const
{
    // Stops at the largest number rather than wrap around.
    constexpr qint64 Most = std::numeric_limits<qint64>::max();
    qint64 total = 0;
    for (const Entry &entry : m_entries) {
        if (!entry.folder && entry.size > 0)
            total = entry.size > Most - total ? Most : total + entry.size;
    }
    return total;
}

QString ArchiveListing::sizeCheck(const MemberLimits &limits) const
{
    int files = 0;
    for (const Entry &entry : m_entries)
        files += entry.folder ? 0 : 1;
    if (files > limits.members)
        return tr("%1 members, more than the %2 a package may have").arg(files).arg(limits.members);
    for (const Entry &entry : m_entries) {
        if (!entry.folder && entry.size > limits.memberBytes)
            return tr("\"%1\", which unpacks to %2, more than the %3 a member may have")
                .arg(entry.path, MemberLimits::megabytes(entry.size), MemberLimits::megabytes(limits.memberBytes));
    }
    const qint64 total = totalSize();
    if (total > limits.totalBytes)
        return tr("members that unpack to %1 in all, more than the %2 a package may have")
            .arg(MemberLimits::megabytes(total), MemberLimits::megabytes(limits.totalBytes));
    return QString();
}

QString ArchiveListing::fileName(const QString &path)
{
#ifdef Q_OS_WIN
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
#else
    // 7-Zip keeps a backslash in a name on this system, as any other character.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
#endif
    return path.mid(slash + 1);
}
