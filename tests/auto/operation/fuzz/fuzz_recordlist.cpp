// libFuzzer target for the reader of the relay's record list ("rec_info.txt": index, time, name a line).
// Seed: tests/data/operation/rec_info.txt. Built only with clang (-DKX_FUZZ=ON).
#include "operation/recordfetcher.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QList<QPair<int, QString>> records = RecordFetcher::listedRecords(buffer);
    // Each record is a line of its own, with a positive index and a plain archive name.
    if (records.size() > RecordFetcher::MaxListedRecords || records.size() > bytes.count('\n') + 1)
        std::abort();
    for (const auto &record : records) {
        if (record.first <= 0 || !RecordFetcher::isPlainFileName(record.second)
            || !record.second.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
            std::abort();
    }
    return 0;
}
