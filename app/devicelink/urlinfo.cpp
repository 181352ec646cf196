/*
 * Turns one line of an FTP LIST reply into a UrlInfo. fromListLine tries the Unix pattern first,
 * then the DOS one, and copies the captured columns into the entry. finishName comes last, because
 * setName is what marks an entry valid. isPlainName is a separate test that fromListLine does not
 * apply, so a caller that joins a listed name to a local folder has to call it.
 */
#include "urlinfo.h"

#include <QRegularExpression>

namespace kxftp {

void UrlInfo::setName(const QString &name)
{
    m_name = name;
    m_valid = true;
}

bool UrlInfo::operator==(const UrlInfo &o) const
{
    return m_valid == o.m_valid && m_name == o.m_name && m_permissions == o.m_permissions && m_owner == o.m_owner
        && m_group == o.m_group && m_size == o.m_size && m_lastModified == o.m_lastModified
        && m_lastRead == o.m_lastRead && m_dir == o.m_dir && m_file == o.m_file && m_symLink == o.m_symLink
        && m_writable == o.m_writable && m_readable == o.m_readable && m_executable == o.m_executable;
}

bool UrlInfo::isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

namespace {

// Knows the English short names in either case. For other text it returns 0, and fromListLine then
// leaves the date invalid but keeps the entry.
int monthNumber(const QString &text)
{
    static const char *const names[]
        = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lower = text.toLower();
    for (int i = 0; i < 12; ++i) {
        if (lower == QLatin1String(names[i]))
            return i + 1;
    }
    return 0;
}

int permissionBits(const QString &text)
{
    // "rwxr-x---" plus the set-id and sticky letters in the execute places.
    static const int bits[] = {UrlInfo::ReadOwner, UrlInfo::WriteOwner, UrlInfo::ExeOwner, UrlInfo::ReadGroup,
        UrlInfo::WriteGroup, UrlInfo::ExeGroup, UrlInfo::ReadOther, UrlInfo::WriteOther, UrlInfo::ExeOther};
    int result = 0;
    // Column i stands for bits[i]: "rwxr-x---" gives 0400 + 0200 + 0100 + 0040 + 0010 = 0750.
    // Small s and t mean that execute is set as well and count; capital S and T mean it is not.
    for (int i = 0; i < 9 && i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('-') && c != QLatin1Char('S') && c != QLatin1Char('T') && c != QLatin1Char('l'))
            result |= bits[i];
    }
    return result;
}

bool finishName(UrlInfo &info, QString name)
{
    if (info.isSymLink()) {
        // A link is listed with its target: "current -> v2" becomes "current". An arrow at
        // position 0 is left alone, as cutting there would leave no name.
        const int arrow = name.indexOf(QLatin1String(" -> "));
        if (arrow > 0)
            name.truncate(arrow);
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    info.setName(name);
    return true;
}

} // namespace

UrlInfo UrlInfo::fromListLine(const QString &rawLine, const QDateTime &now)
{
    QString line = rawLine;
    while (line.endsWith(QLatin1Char('\r')) || line.endsWith(QLatin1Char('\n')))
        line.chop(1);

    // Link count and group may be missing. Exactly one space is taken before the name, so a name's
    // own leading spaces survive.
    static const QRegularExpression unixRe(
        QStringLiteral("^([-dlbcps])([-rwxsStTl]{9})\\S*\\s+(?:\\d+\\s+)?(\\S+)\\s+(?:(\\S+)\\s+)?(\\d+)\\s+"
                       "([A-Za-z]{3})\\s+(\\d{1,2})\\s+(\\d{1,2}:\\d{2}|\\d{4}) (.*)$"));
    static const QRegularExpression dosRe(QStringLiteral(
        "^(\\d{2})-(\\d{2})-(\\d{2}|\\d{4})\\s+(\\d{1,2}):(\\d{2})([AaPp][Mm])\\s+(<DIR>|\\d+)\\s+(.+)$"));

    UrlInfo info;
    QRegularExpressionMatch m = unixRe.match(line);
    if (m.hasMatch()) {
        const QChar kind = m.captured(1).at(0);
        info.setDir(kind == QLatin1Char('d'));
        info.setSymLink(kind == QLatin1Char('l'));
        // A symbolic link counts as a file, even if its target is a folder.
        info.setFile(kind == QLatin1Char('-') || kind == QLatin1Char('l'));
        const int perms = permissionBits(m.captured(2));
        info.setPermissions(perms);
        info.setReadable(perms & ReadOwner);
        info.setWritable(perms & WriteOwner);
        info.setExecutable(perms & ExeOwner);
        info.setOwner(m.captured(3));
        info.setGroup(m.captured(4));
        info.setSize(m.captured(5).toLongLong());

        const int month = monthNumber(m.captured(6));
        const int day = m.captured(7).toInt();
        const QString timeOrYear = m.captured(8);
        QDateTime when;
        if (month > 0) {
            if (timeOrYear.contains(QLatin1Char(':'))) {
                const QTime time = QTime::fromString(timeOrYear, QStringLiteral("h:mm"));
                // This year is tried first. With now at 2 January 2024, "Dec 30 10:00" gives 30
                // December 2024, more than a day ahead, and so becomes 2023. The day of slack lets
                // a server clock run slightly ahead.
                when = QDateTime(QDate(now.date().year(), month, day), time);
                // Unix listings show the time only for the last six months; a date ahead of
                // today belongs to last year.
                if (when.isValid() && when > now.addDays(1))
                    when = QDateTime(QDate(now.date().year() - 1, month, day), time);
            } else {
                when = QDateTime(QDate(timeOrYear.toInt(), month, day), QTime(0, 0));
            }
        }
        info.setLastModified(when);
        if (!finishName(info, m.captured(9)))
            return UrlInfo();
        return info;
    }

    m = dosRe.match(line);
    if (m.hasMatch()) {
        // Two-digit years turn at 70: 69 becomes 2069 and 70 becomes 1970.
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += year < 70 ? 2000 : 1900;
        // The remainder turns 12 into 0 before the afternoon is added, so 12:05AM is 0:05 and
        // 12:05PM is 12:05.
        int hour = m.captured(4).toInt() % 12;
        if (m.captured(6).toUpper() == QLatin1String("PM"))
            hour += 12;
        info.setLastModified(
            QDateTime(QDate(year, m.captured(1).toInt(), m.captured(2).toInt()), QTime(hour, m.captured(5).toInt())));
        const bool dir = m.captured(7) == QLatin1String("<DIR>");
        info.setDir(dir);
        info.setFile(!dir);
        info.setSize(dir ? 0 : m.captured(7).toLongLong());
        info.setReadable(true);
        info.setWritable(true);
        info.setPermissions(ReadOwner | WriteOwner | ReadGroup | ReadOther);
        if (!finishName(info, m.captured(8)))
            return UrlInfo();
        return info;
    }
    return UrlInfo();
}

} // namespace kxftp
