// libFuzzer target for the .kxl stream and the clipboard payload: whatever the bytes, reading ends
// with a status and never crashes or allocates from a forged count, and what reads is looked through
// as the editors look through it before they show it.
#include "data/logic.h"
#include "data/streamlimits.h"
#include "scene/logicreview.h"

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
            // Both editors' verdicts; what is left out once leaves nothing more the second time.
            const bool onePage = LogicReview::refusal(logic, 1).isEmpty();
            const bool tabbed = LogicReview::refusal(logic, int(StreamLimits::maxPages)).isEmpty();
            if (onePage && !tabbed)
                __builtin_trap();
            LogicReview::leaveOutUnshown(logic);
            if (!LogicReview::leaveOutUnshown(logic).isEmpty())
                __builtin_trap();
        }
    }
    {
        // The clipboard form: records one after another, in the current layout.
        Logic::loaded_version = Logic::current_version;
        QDataStream in(bytes);
        QVector<LogicGateData> records;
        while (!in.atEnd() && records.size() < 100000) {
            LogicGateData gate;
            in >> gate;
            if (in.status() != QDataStream::Ok)
                break;
            records.append(gate);
        }
        LogicReview::refusal(records, 0, QString());
    }
    return 0;
}
