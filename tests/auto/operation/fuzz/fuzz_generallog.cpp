// libFuzzer target for the reader of the relay's general log ("general.log"), as the configuration
// change log reads it. Seed: tests/data/operation/general.log. Built only with clang (-DKX_FUZZ=ON).
#include "operation/confchangelog.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QVector<ConfChangeLog::Row> rows = ConfChangeLog::readLog(buffer, nullptr);
    // At most one row a line, no cell longer than the line it came from.
    if (rows.size() > bytes.count('\n') + bytes.count('\r') + 1)
        std::abort();
    for (const ConfChangeLog::Row &row : rows) {
        if (row.time.size() > ConfChangeLog::MaxLineLength || row.change.size() > 2 * ConfChangeLog::MaxLineLength)
            std::abort();
    }
    return 0;
}
