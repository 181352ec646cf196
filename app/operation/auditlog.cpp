#include "auditlog.h"

#include <QDateTime>
#include <QIODevice>
#include <QRegularExpression>

#include <deque>
#include <vector>

namespace {
// The relay's own numbering of severities (0 the least severe) and of its event types.
const char *const severityNames[] = {
    QT_TRANSLATE_NOOP("AuditLog", "Debug"),
    QT_TRANSLATE_NOOP("AuditLog", "Info"),
    QT_TRANSLATE_NOOP("AuditLog", "Notice"),
    QT_TRANSLATE_NOOP("AuditLog", "Warning"),
    QT_TRANSLATE_NOOP("AuditLog", "Error"),
    QT_TRANSLATE_NOOP("AuditLog", "Critical"),
    QT_TRANSLATE_NOOP("AuditLog", "Alert"),
    QT_TRANSLATE_NOOP("AuditLog", "Emergency"),
};

const char *const typeNames[] = {
    "INIT_RESET",
    "REG_FAILED_ALLOC",
    "REG_FAILED_DB",
    "REG_FAILED_FILE",
    "REG_FAILED_UNKNOWN_VER",
    "REG_SUCCESS",
    "UNREG_SUCCESS",
    "GET_FAILED_HANDLE",
    "GET_FAILED_DB",
    "GET_FAILED_FILE",
    "GET_FAILED_UNKNOWN_VER",
    "GET_SUCCESS",
    "LOGOUT_FAILED_HANDLE",
    "LOGOUT_FAILED_DB",
    "LOGOUT_FAILED_FILE",
    "LOGOUT_FAILED_UNKNOWN_VER",
    "LOGOUT_SUCCESS_UNCHANGED",
    "LOGOUT_SUCCESS",
    "LOGIN_FAILED_HANDLE",
    "LOGIN_FAILED_DB",
    "LOGIN_FAILED_LEVEL",
    "LOGIN_FAILED_PWD_MAX_LEN",
    "LOGIN_FAILED_LOCKED",
    "LOGIN_FAILED_FILE",
    "LOGIN_FAILED_PWD_V0",
    "LOGIN_FAILED_PWD_V1",
    "LOGIN_FAILED_UNKNOWN_VER",
    "LOGIN_SUCCESS",
    "SET_FAILED_HANDLE",
    "SET_FAILED_DB",
    "SET_FAILED_LEVEL",
    "SET_FAILED_PWD_MAX_LEN",
    "SET_FAILED_PWD_MIN_LEN",
    "SET_FAILED_FILE",
    "SET_FAILED_STORE",
    "SET_SUCCESS",
    "EXPIRED_OPER",
    "EXPIRED_CONFIG",
    "EXPIRED_SUPER",
};

// One entry found in a line, as the pattern
//   alog_(\w+)\((\d+)\):\s*%([^-]+)-(\d+)-([^:]+):\s*\((-?\d+)\)\s*(.+)
// would find it (its first match, \w, \d and \s of ASCII only), but in time linear in the line: every
// run the pattern can only take whole is measured once, from the end of the line backwards, so that a
// line of many "alog_" is not scanned again from each of them.
struct EntryFields
{
    QStringRef source, timestamp, category, severity, type, result, info;
};

bool isWord(ushort c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isDigit(ushort c)
{
    return c >= '0' && c <= '9';
}
bool isSpace(ushort c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool findEntry(const QString &text, EntryFields *fields)
{
    const QString key = QStringLiteral("alog_");
    int start = text.indexOf(key);
    if (start < 0)
        return false;
    const int n = text.size();
    const QChar *d = text.constData();
    // For each position: where the run of word characters, digits or blanks starting there ends, and
    // where the next '-', ':' or line feed is (n when none). The tables are kept between lines.
    struct Ends
    {
        int word, digit, space, dash, colon, feed;
    };
    static thread_local std::vector<Ends> ends;
    ends.resize(size_t(n) + 1);
    ends[size_t(n)] = {n, n, n, n, n, n};
    for (int i = n - 1; i >= start; --i) {
        const ushort c = d[i].unicode();
        const Ends &next = ends[size_t(i) + 1];
        ends[size_t(i)] = {isWord(c) ? next.word : i, isDigit(c) ? next.digit : i, isSpace(c) ? next.space : i,
            c == '-' ? i : next.dash, c == ':' ? i : next.colon, c == '\n' ? i : next.feed};
    }
    const auto wordEnd = [](int i) { return ends[size_t(i)].word; };
    const auto digitEnd = [](int i) { return ends[size_t(i)].digit; };
    const auto spaceEnd = [](int i) { return ends[size_t(i)].space; };
    const auto nextDash = [](int i) { return ends[size_t(i)].dash; };
    const auto nextColon = [](int i) { return ends[size_t(i)].colon; };
    const auto nextFeed = [](int i) { return ends[size_t(i)].feed; };
    const auto at = [&](int i, char c) { return i < n && d[i].unicode() == ushort(c); };
    const auto ref = [&](int from, int to) { return QStringRef(&text, from, to - from); };
    for (; start >= 0; start = text.indexOf(key, start + 1)) {
        const int source = start + key.size();
        const int sourceEnd = wordEnd(source);
        if (sourceEnd == source || !at(sourceEnd, '('))
            continue;
        const int stamp = sourceEnd + 1;
        const int stampEnd = digitEnd(stamp);
        if (stampEnd == stamp || !at(stampEnd, ')') || !at(stampEnd + 1, ':'))
            continue;
        const int percent = spaceEnd(stampEnd + 2);
        if (!at(percent, '%'))
            continue;
        const int category = percent + 1;
        const int categoryEnd = nextDash(category);
        if (categoryEnd == category || categoryEnd == n)
            continue;
        const int severity = categoryEnd + 1;
        const int severityEnd = digitEnd(severity);
        if (severityEnd == severity || !at(severityEnd, '-'))
            continue;
        const int type = severityEnd + 1;
        const int typeEnd = nextColon(type);
        if (typeEnd == type || typeEnd == n)
            continue;
        const int open = spaceEnd(typeEnd + 1);
        if (!at(open, '('))
            continue;
        const int result = open + 1;
        const int digits = at(result, '-') ? result + 1 : result;
        const int resultEnd = digitEnd(digits);
        if (resultEnd == digits || !at(resultEnd, ')'))
            continue;
        // The text takes one character at least, but no line feed: when the blanks leave nothing else, it
        // starts at the last blank that is no line feed.
        int info = spaceEnd(resultEnd + 1);
        if (info == n || d[info].unicode() == '\n') {
            do
                --info;
            while (info > resultEnd && d[info].unicode() == '\n');
            if (info == resultEnd)
                continue;
        }
        *fields = {ref(source, sourceEnd), ref(stamp, stampEnd), ref(category, categoryEnd),
            ref(severity, severityEnd), ref(type, typeEnd), ref(result, resultEnd), ref(info, nextFeed(info))};
        return true;
    }
    return false;
}

const QRegularExpression &levelPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("current level\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}
} // namespace

QStringList AuditLog::headers()
{
    return {
        tr("Time"), tr("Source"), tr("Severity"), tr("Category"), tr("Type"), tr("Result"), tr("Info"), tr("Level")};
}

QString AuditLog::severityName(int severity)
{
    if (severity < 0 || severity >= int(std::size(severityNames)))
        return tr("Unknown");
    return tr(severityNames[severity]);
}

QString AuditLog::typeName(int type)
{
    if (type < 0 || type >= int(std::size(typeNames)))
        return QStringLiteral("UNKNOWN");
    return QLatin1String(typeNames[type]);
}

QStringList AuditLog::parseLine(const QByteArray &line, int number, LineKind *kind)
{
    const int nul = line.indexOf('\0');
    const QByteArray kept = nul < 0 ? line : line.left(nul);
    // A line longer than any the relay writes is cut, so that one huge line costs no more than the cap.
    const QString text = QString::fromUtf8(kept.constData(), int(qMin<qsizetype>(kept.size(), MaxLineLength)))
                             .left(MaxLineLength)
                             .trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1String("END OF LOG"))) {
        *kind = Ignored;
        return QStringList();
    }
    QStringList cells;
    cells.reserve(ColumnCount);
    if (text.startsWith(QLatin1String("File created"))) {
        *kind = Note;
        for (int i = 0; i < Info; ++i)
            cells << QString();
        return cells << text << QString();
    }
    EntryFields m;
    if (!findEntry(text, &m)) {
        *kind = Unparsable;
        for (int i = 0; i < Info; ++i)
            cells << QString();
        return cells << tr("Fail to parse line %1").arg(number) << QString();
    }
    *kind = Entry;
    bool ok = false;
    const qint64 seconds = m.timestamp.toLongLong(&ok);
    const QDateTime time = ok ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC) : QDateTime();
    cells << (time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    cells << m.source.toString().toUpper();
    const int severity = m.severity.toInt(&ok);
    cells << severityName(ok ? severity : -1);
    cells << m.category.toString();
    // A type that is no number is no type of the table (not type 0).
    const int type = m.type.toInt(&ok);
    cells << typeName(ok ? type : -1);
    cells << m.result.toString();
    const QString info = m.info.toString();
    cells << info;
    cells << levelPattern().match(info).captured(1);
    return cells;
}

QVector<QStringList> AuditLog::read(QIODevice &device, int maxRows)
{
    maxRows = qMax(maxRows, 1);
    // The newest rows are the last of the file: only the last maxRows are kept while reading.
    std::deque<QStringList> entries;
    QVector<QStringList> notes;
    qint64 omitted = 0;
    int number = 0;
    while (!device.atEnd()) {
        QByteArray line = device.readLine(MaxLineLength + 1);
        // Every line read holds at least its line end; nothing read is the end or a read error.
        if (line.isEmpty())
            break;
        // The rest of a line longer than the cap is passed over without being kept.
        if (!line.endsWith('\n')) {
            char skipped[4096];
            qint64 got = 0;
            while ((got = device.readLine(skipped, sizeof skipped)) > 0 && skipped[got - 1] != '\n') { }
        }
        ++number;
        LineKind kind = Ignored;
        QStringList cells = parseLine(line, number, &kind);
        if (kind == Note) {
            if (notes.size() < MaxNotes)
                notes << cells;
            else
                ++omitted;
        } else if (kind != Ignored) {
            entries.push_back(std::move(cells));
            if (int(entries.size()) > maxRows) {
                entries.pop_front();
                ++omitted;
            }
        }
    }
    QVector<QStringList> rows;
    rows.reserve(int(entries.size()) + notes.size() + 1);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        rows << *it;
    if (omitted > 0) {
        QStringList note;
        for (int i = 0; i < Info; ++i)
            note << QString();
        note << tr("%1 older lines of the log are not shown: the table keeps the newest %2.").arg(omitted).arg(maxRows)
             << QString();
        rows << note;
    }
    return rows + notes;
}
