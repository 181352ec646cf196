// libFuzzer target for the backup's reading of the relay's parameter values: the vendor label from any joined
// text, the filter of the saved values (one value a line, as many as the relay cares to send) and the subset
// file named from the hardware configuration text. Seeds: tests/data/fuzz/configbackup. Built only with clang
// (-DKX_FUZZ=ON).
#include "firmware/firmwaredialog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    if (FirmwareDialog::vendorLabel(text).contains(QLatin1String("\\00")))
        std::abort();

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (bool series400 : {true, false}) {
        const QStringList all = FirmwareDialog::savedParameterNames(series400);
        QStringList names = all;
        QStringList values = lines.mid(0, names.size());
        const bool paired = values.size() == names.size();
        const QStringList before = values;
        FirmwareDialog::filterSavedParameters(&names, &values);
        // Still pairs; nothing of the hardware configuration goes; nothing goes from lists that do not pair.
        if ((paired && names.size() != values.size()) || (!paired && (names != all || values != before)))
            std::abort();
        if (paired && (names.mid(0, 10) != all.mid(0, 10) || values.mid(0, 10) != before.mid(0, 10)))
            std::abort();
        for (int i = 0; paired && i < names.size(); ++i) {
            if (names.at(i) == QLatin1String("FREQS_CALIB") && values.at(i).trimmed().isEmpty())
                std::abort();
        }
        QString hardware;
        const QString subset = FirmwareDialog::subsetName(values, &hardware);
        if (!subset.isEmpty()
            && (!subset.endsWith(QLatin1String("-subset.txt")) || !hardware.contains(QLatin1Char('-'))))
            std::abort();
    }
    return 0;
}
