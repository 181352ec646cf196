// libFuzzer target for the import from the logic script and details texts (package members that
// come from a relay or a file): any text either reads or is refused with a message.
#include "script/logicimport.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace GC_NAMESPACE;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The script, a zero byte, then the details.
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const int split = bytes.indexOf('\0');
    const QString script = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString details = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));
    const LogicImport::Result result = LogicImport::read(script, details, [](const QString &name, qint64 *value) {
        *value = name.size() * 97 - 300;
        return name.size() % 3 != 0;
    });
    if (result.ok && result.error.size() > 0)
        __builtin_trap();
    return 0;
}
