// libFuzzer target for the reader of a package's "alarms.txt" (alarm lines, the "#Popups:" marker,
// pop-up lines). Seed: tests/data/operation/alarms.txt. Built only with clang (-DKX_FUZZ=ON).
#include "operation/eventfiles.h"

#include <QBuffer>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    qint64 omitted = -1;
    const EventFiles::AlarmSelection selection = EventFiles::readAlarmSelection(buffer, &omitted);

    // Every line lands in one of the lists or is counted beyond them, except the first marker line.
    QBuffer again(&bytes);
    again.open(QIODevice::ReadOnly);
    QTextStream stream(&again);
    stream.setCodec("UTF-8");
    int lines = 0;
    bool marker = false;
    QString line;
    while (stream.readLineInto(&line)) {
        ++lines;
        marker = marker || line.contains(QLatin1String("#Popups:"));
    }
    if (selection.alarms.size() + selection.popups.size() + (marker ? 1 : 0) + omitted != lines)
        std::abort();
    if (selection.alarms.size() > EventFiles::MaxEventLines || selection.popups.size() > EventFiles::MaxEventLines
        || (omitted > 0 && selection.alarms.size() < EventFiles::MaxEventLines
            && selection.popups.size() < EventFiles::MaxEventLines))
        std::abort();
    for (const QString &alarm : selection.alarms) {
        if (alarm.contains(QLatin1String("#Popups:")))
            std::abort();
    }
    if (!marker && !selection.popups.isEmpty())
        std::abort();
    return 0;
}
