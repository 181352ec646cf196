// libFuzzer target for the .kxl stream and the clipboard payload: whatever the bytes, reading ends
// with a status and never crashes or allocates from a forged count.
#include "data/logic.h"

#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>

using namespace GC_NAMESPACE;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    {
        Logic logic;
        QDataStream in(bytes);
        in >> logic;
        if (in.status() == QDataStream::Ok) {
            // What reads back writes again.
            QByteArray out;
            QDataStream writer(&out, QIODevice::WriteOnly);
            writer << logic;
        }
    }
    {
        // The clipboard form: records one after another, in the current layout.
        Logic::loaded_version = Logic::current_version;
        QDataStream in(bytes);
        int records = 0;
        while (!in.atEnd() && records < 100000) {
            LogicGateData gate;
            in >> gate;
            if (in.status() != QDataStream::Ok)
                break;
            ++records;
        }
    }
    return 0;
}
