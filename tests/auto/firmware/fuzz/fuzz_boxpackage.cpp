// libFuzzer target for what the box update reads of a package and of the relay: meta.txt, the relay's
// validation text and the menu-template filter. The input is the validation text, a 0x1E byte, then
// the bytes that are read as meta.txt and filtered as the template (without the byte, the whole input
// is both). Seeds: tests/data/fuzz/firmware. Built only with clang (-DKX_FUZZ=ON).
#include "firmware/boxpackage.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int separator = input.indexOf('\x1e');
    const QByteArray validation = separator < 0 ? input : input.left(separator);
    const QByteArray body = separator < 0 ? input : input.mid(separator + 1);

    const BoxPackage::Meta meta = BoxPackage::parseMeta(body);
    if (meta.refused != (meta.requiredVersion > BoxPackage::ProgramLevel))
        std::abort();

    BoxPackage::RelayHardware hardware;
    const bool complete = BoxPackage::parseValidationText(QString::fromLatin1(validation), &hardware);
    if (!complete) {
        // A text without counts still gives a filter to run: the most a relay can have.
        hardware.di = hardware.dout = hardware.arc = hardware.highSpeed = 0xFFFFFFFFu;
    }
    if (hardware.highSpeed % 3 != 0 && complete)
        std::abort();

    QByteArray menu;
    int badLine = -1;
    const bool filtered = BoxPackage::filterMenuTemplate(body, hardware, &menu, &badLine);
    // Lines are only dropped or shortened; each gets one line end, so at most one byte is added.
    if (menu.size() > body.size() + 1)
        std::abort();
    if (filtered != (badLine == 0) || badLine < 0 || badLine > body.count('\n') + 1)
        std::abort();
    if (!menu.isEmpty() && !menu.endsWith('\n'))
        std::abort();
    return 0;
}
