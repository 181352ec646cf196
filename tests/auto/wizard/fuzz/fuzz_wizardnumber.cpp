// libFuzzer target for what a user types into a wizard's number field. Each line of the input is read as
// the wizard rows read it: either no number (an empty result) or a finite number in the program's own
// notation that reads back as itself, and a note on the limits only for a number. Built only with clang
// (-DKX_FUZZ=ON).
#include "wizard/wizardnumber.h"
#include "wizard/wizardparam.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz_wizardnumber: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WizardParam param;
    param.name = QStringLiteral("WIZ2_GMVA");
    param.min = QStringLiteral("0.001");
    param.max = QStringLiteral("500.000");
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &line : lines) {
        const QString typed = QString::fromUtf8(line);
        const QString number = WizardNumber::typedText(typed);
        if (number.isEmpty()) {
            if (WizardNumber::refusedNote(typed).isEmpty())
                fail("a refused text without a note:", typed);
            continue;
        }
        bool ok = false;
        const double x = number.toDouble(&ok);
        if (!ok || !std::isfinite(x))
            fail("a result that is no finite number:", typed + QLatin1String(" -> ") + number);
        if (WizardNumber::typedText(number) != number)
            fail("a result that does not read back as itself:", number);
        const QString note = WizardNumber::clampNote(param, number);
        if (!note.isEmpty() && x >= 0.001 && x <= 500.0)
            fail("a note for a number inside the limits:", number);
    }
    return 0;
}
