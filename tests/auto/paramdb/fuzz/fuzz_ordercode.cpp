// libFuzzer target for the order code the user types: decoded, its fields logged, and what the
// hardware configuration writer derives from it (slot codes, the packed texts). The decoding depends
// on the hardware part only, and a valid code keeps to its card limits and slots.
// Seeds: tests/data/fuzz/paramdb/ordercode.
#include "fuzzquiet.h"
#include "paramdb/hardwareconfigwriter.h"
#include "paramdb/ordercode.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool sameDecoding(const OrderCode &a, const OrderCode &b)
{
    return a.isValid() == b.isValid() && a.errorCode() == b.errorCode() && a.deviceType() == b.deviceType()
        && a.frameSize() == b.frameSize() && a.availableSlots() == b.availableSlots() && a.cpuDiMode() == b.cpuDiMode()
        && a.currentCards() == b.currentCards() && a.voltageCards() == b.voltageCards() && a.diCards() == b.diCards()
        && a.doCards() == b.doCards() && a.arcCards() == b.arcCards() && a.rtdCards() == b.rtdCards()
        && a.comCards() == b.comCards() && a.mainCards() == b.mainCards() && a.hsoCards() == b.hsoCards()
        && a.isKxOne() == b.isKxOne();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A line typed into a field: anything longer is no order code.
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const OrderCode code(text);
    code.logFields();
    code.orderCodeText();

    if (!sameDecoding(code, OrderCode(code.hardwarePart())))
        std::abort();
    // An invalid code always says why.
    if (code.isValid() != (code.errorCode() == OrderCode::NoError))
        std::abort();
    if (code.isValid()
        && (code.availableSlots() < 0 || code.currentCards() > 3 || code.voltageCards() > 2 || code.diCards() > 14
            || code.doCards() > 5 || code.hsoCards() > 3))
        std::abort();

    const QList<int> slotCodes = HardwareConfigWriter::slotCodes(code);
    if (slotCodes.size() > text.size() + 5)
        std::abort();
    for (const QString &source : {code.hardwarePart(), code.softwareOptions()}) {
        const QStringList chunks = HardwareConfigWriter::chunkList(source);
        if (chunks.size() != 9)
            std::abort();
    }
    return 0;
}
