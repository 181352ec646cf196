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
// at its first NUL byte and at MaxLineLength, decoded as UTF-8 and trimmed.
class AuditLog
{
    Q_DECLARE_TR_FUNCTIONS(AuditLog)

public:
    enum Column { Time, Source, Severity, Category, Type, Result, Info, Level, ColumnCount };
    enum LineKind { Ignored, Note, Entry, Unparsable };
    // Lines are cut here (the relay's are far shorter). A table holds no more rows than a person can look
    // through: the newest entries are kept, and a last row says how many older ones were left out.
    static constexpr int MaxLineLength = 4096;
    static constexpr int MaxRows = 100000;
    static constexpr int MaxNotes = 1000;

    static QStringList headers();
    static QString severityName(int severity);
    static QString typeName(int type);

    // The table's cells of one line (ColumnCount texts; empty for an ignored line). `number` counts
    // every line of the file from 1 and names an unparsable line.
    static QStringList parseLine(const QByteArray &line, int number, LineKind *kind);
    // The rows of a whole log as the viewer shows them: the entries and unparsable lines newest
    // first (the relay writes them oldest first), then the notes in the order of the file. Beyond
    // `maxRows` entries (or MaxNotes notes) the oldest are dropped while reading, and a row after the
    // entries counts them. Time and memory grow linearly with the file.
    static QVector<QStringList> read(QIODevice &device, int maxRows = MaxRows);
};

#endif // AUDITLOG_H
