// libFuzzer target for the reader of the relay's audit log ("audit.log"). Seed:
// tests/data/operation/audit.log. Built only with clang (-DKX_FUZZ=ON).
#include "operation/auditlog.h"

#include <QBuffer>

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
    }
    return 0;
}
