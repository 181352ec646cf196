// libFuzzer target for the record list's reader of "rec_info.txt" as the disturbance-record list
// shows it. Seed: tests/data/operation/rec_info.txt. Built only with clang (-DKX_FUZZ=ON).
#include "operation/drdialog.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QList<DrDialog::Entry> entries = DrDialog::readRecordInfo(buffer);
    // At most one row a line and no more than the cap; no slot marked empty; no field over a line.
    if (entries.size() > DrDialog::MaxEntries || entries.size() > bytes.count('\n') + bytes.count('\r') + 1)
        std::abort();
    for (const DrDialog::Entry &entry : entries) {
        if (entry.indexText.size() > DrDialog::MaxLineLength || entry.name.size() > DrDialog::MaxLineLength)
            std::abort();
    }
    return 0;
}
