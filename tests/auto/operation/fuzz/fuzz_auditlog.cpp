// libFuzzer target for the reader of the relay's audit log ("audit.log"). Seed:
// tests/data/operation/audit.log. Built only with clang (-DKX_FUZZ=ON).
#include "operation/auditlog.h"

#include <QBuffer>
#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QVector<QStringList> rows = AuditLog::read(buffer);
    // At most one row a line, each of the table's width.
    if (rows.size() > bytes.count('\n') + 1)
        std::abort();
    for (const QStringList &row : rows) {
        if (row.size() != AuditLog::ColumnCount)
            std::abort();
        // Lines are cut: no text is longer than the cap.
        if (row.at(AuditLog::Info).size() > AuditLog::MaxLineLength)
            std::abort();
    }
    // Small inputs: each line is found as the log's pattern finds it (the pattern backtracks, so only
    // lines far below the cap are given to it).
    if (size <= 2048) {
        static const QRegularExpression pattern(QStringLiteral(
            "alog_(\\w+)\\((\\d+)\\):\\s*%([^-]+)-(\\d+)-([^:]+):\\s*\\((-?\\d+)\\)\\s*(.+)"));
        for (const QByteArray &line : bytes.split('\n')) {
            const int nul = line.indexOf('\0');
            const QByteArray kept = nul < 0 ? line : line.left(nul);
            const QString text = QString::fromUtf8(kept.constData(), kept.size()).trimmed();
            if (text.isEmpty() || text.startsWith(QLatin1String("END OF LOG"))
                || text.startsWith(QLatin1String("File created")))
                continue;
            AuditLog::LineKind kind = AuditLog::Ignored;
            const QStringList cells = AuditLog::parseLine(line, 1, &kind);
            const QRegularExpressionMatch m = pattern.match(text);
            if ((kind == AuditLog::Entry) != m.hasMatch())
                std::abort();
            if (m.hasMatch()
                && (cells.at(AuditLog::Source) != m.captured(1).toUpper()
                    || cells.at(AuditLog::Category) != m.captured(3) || cells.at(AuditLog::Result) != m.captured(6)
                    || cells.at(AuditLog::Info) != m.captured(7)))
                std::abort();
        }
    }
    return 0;
}
