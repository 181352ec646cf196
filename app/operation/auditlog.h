#ifndef AUDITLOG_H
#define AUDITLOG_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;

// The reader of the relay's audit log ("audit.log"): one event of its access control a line,
//   alog_<source>(<seconds since 1970 UTC>): %<category>-<severity>-<type>: (<result>) <info>
// anywhere in the line, beside "File created" notes, "END OF LOG" and empty lines. Each line is cut
// at its first NUL byte, decoded as UTF-8 and trimmed.
class AuditLog
{
    Q_DECLARE_TR_FUNCTIONS(AuditLog)

public:
    enum Column { Time, Source, Severity, Category, Type, Result, Info, Level, ColumnCount };
    enum LineKind { Ignored, Note, Entry, Unparsable };

    static QStringList headers();
    static QString severityName(int severity);
    static QString typeName(int type);

    // The table's cells of one line (ColumnCount texts; empty for an ignored line). `number` counts
    // every line of the file from 1 and names an unparsable line.
    static QStringList parseLine(const QByteArray &line, int number, LineKind *kind);
    // The rows of a whole log as the viewer shows them: the entries and unparsable lines newest
    // first (the relay writes them oldest first), then the notes in the order of the file.
    static QVector<QStringList> read(QIODevice &device);
};

#endif // AUDITLOG_H
