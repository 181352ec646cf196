// libFuzzer target for the reader of a package's "events.txt" (event definitions and comments).
// Seed: the sample relay's events.txt. Built only with clang (-DKX_FUZZ=ON).
#include "operation/eventfiles.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    qint64 omitted = -1;
    const QStringList definitions = EventFiles::readEventDefinitions(buffer, &omitted);
    for (const QString &definition : definitions) {
        if (definition.isEmpty() || definition.startsWith(QLatin1Char('#')) || definition.contains(QLatin1Char('\n')))
            std::abort();
    }
    if (definitions.size() > bytes.count('\n') + 1 || definitions.size() > EventFiles::MaxEventLines || omitted < 0
        || (omitted > 0 && definitions.size() != EventFiles::MaxEventLines))
        std::abort();
    return 0;
}
