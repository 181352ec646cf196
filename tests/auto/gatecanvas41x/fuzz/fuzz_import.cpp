// libFuzzer target for the import from the logic script and details texts (package members that
// come from a relay or a file): any text either reads or is refused with a message, and what reads is
// looked through as the editor looks through it before it shows it.
#include "scene/logicreview.h"
#include "script/logicimport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    const auto lookup = [](const QString &name, qint64 *value) {
        *value = name.size() * 97 - 300;
        return name.size() % 3 != 0;
    };
    const LogicImport::Result result = LogicImport::read(script, details, lookup);
    if (result.ok && result.error.size() > 0)
        __builtin_trap();
    if (result.ok) {
        // The import makes one page, within both editors' pages, and notes within a note's length.
        Logic logic = result.logic;
        const QString refused = LogicReview::refusal(logic, 1);
        if (refused.contains(QLatin1String("pages")) || refused.contains(QLatin1String("characters;")))
            __builtin_trap();
        LogicReview::leaveOutUnshown(logic);
    }
    // The same lines handed over one at a time from lists of QString::split's parts (a CR at their end
    // dropped) read the same: the text's own cut is split's.
    const auto listed = [](const QString &text) {
        QStringList parts = text.split(QLatin1Char('\n'));
        for (QString &part : parts) {
            if (part.endsWith(QLatin1Char('\r')))
                part.chop(1);
        }
        return [parts, i = 0](QString *line) mutable {
            if (i >= parts.size())
                return false;
            *line = parts.at(i++);
            return true;
        };
    };
    const LogicImport::Result again = LogicImport::read(listed(script), listed(details), lookup);
    if (again.ok != result.ok || again.error != result.error
        || again.logic.dataVector().value(0).gateDataVector().size()
            != result.logic.dataVector().value(0).gateDataVector().size())
        __builtin_trap();
    return 0;
}
