#include "auditlog.h"

#include <QDateTime>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>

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

const QRegularExpression &entryPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "alog_(?<source>\\w+)\\((?<timestamp>\\d+)\\):\\s*%(?<category>[^-]+)-(?<severity>\\d+)-(?<type>[^:]+):"
        "\\s*\\((?<result>-?\\d+)\\)\\s*(?<info>.+)"));
    return pattern;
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
    const QString text = QString::fromUtf8(nul < 0 ? line : line.left(nul)).trimmed();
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
    const QRegularExpressionMatch m = entryPattern().match(text);
    if (!m.hasMatch()) {
        *kind = Unparsable;
        for (int i = 0; i < Info; ++i)
            cells << QString();
        return cells << tr("Fail to parse line %1").arg(number) << QString();
    }
    *kind = Entry;
    bool ok = false;
    const qint64 seconds = m.capturedRef(QStringLiteral("timestamp")).toLongLong(&ok);
    const QDateTime time = ok ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC) : QDateTime();
    cells << (time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    cells << m.captured(QStringLiteral("source")).toUpper();
    const int severity = m.capturedRef(QStringLiteral("severity")).toInt(&ok);
    cells << severityName(ok ? severity : -1);
    cells << m.captured(QStringLiteral("category"));
    // A type that is no number is no type of the table (not type 0).
    const int type = m.capturedRef(QStringLiteral("type")).toInt(&ok);
    cells << typeName(ok ? type : -1);
    cells << m.captured(QStringLiteral("result"));
    const QString info = m.captured(QStringLiteral("info"));
    cells << info;
    cells << levelPattern().match(info).captured(1);
    return cells;
}

QVector<QStringList> AuditLog::read(QIODevice &device)
{
    QVector<QStringList> entries;
    QVector<QStringList> notes;
    int number = 0;
    while (!device.atEnd()) {
        const QByteArray line = device.readLine();
        // Every line read holds at least its line end; nothing read is the end or a read error.
        if (line.isEmpty())
            break;
        ++number;
        LineKind kind = Ignored;
        QStringList cells = parseLine(line, number, &kind);
        if (kind == Note)
            notes << cells;
        else if (kind != Ignored)
            entries << cells;
    }
    std::reverse(entries.begin(), entries.end());
    return entries + notes;
}
