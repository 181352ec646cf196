// libFuzzer target for the validators file auto_validators.bin as a package's hardware configuration
// reads it for one order code. Every flag read is 0 or 1; a file that does not parse gives none.
//
// Input: the order code, a line break, then the bytes of auto_validators.bin (without a line break the
// sample code KX-KXL4-AAAAAE-BCDFIT+IEC is used and the whole input is the file).
// Seeds: tests/data/fuzz/paramdb/validators (generate.py).
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "paramdb/ordercode.h"
#include "paramdb/validatorflags.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzInput input(QStringLiteral("auto_validators.bin"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const int lineEnd = bytes.indexOf('\n');
    const QString codeText
        = lineEnd < 0 ? QStringLiteral("KX-KXL4-AAAAAE-BCDFIT+IEC") : QString::fromUtf8(bytes.left(lineEnd));
    const QByteArray file = lineEnd < 0 ? bytes : bytes.mid(lineEnd + 1);
    input.write(reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size()));

    const OrderCode code(codeText);
    const ValidatorFlags flags = readValidators(input.path(QStringLiteral("auto_validators.bin")), code);
    for (auto it = flags.constBegin(); it != flags.constEnd(); ++it) {
        if (it.value() != 0 && it.value() != 1)
            std::abort();
    }
    return 0;
}
