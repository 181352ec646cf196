// libFuzzer target for device announcements: the input is a run of UDP datagrams (each a
// two-byte little-endian length, then its bytes) that the device list takes as its socket would
// hand them over, with the clock moving on between them so that relays also expire. The list is
// then selected and sorted as a user would.
#include "devicelink/devicelistdialog.h"
#include "devicelink/devicerecord.h"
#include "fuzzquiet.h"

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QTreeWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
DeviceListDialog *dialog = nullptr;
QDateTime clockNow;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    // Port 0: any free port, and no multicast membership; announcements come only from the input.
    dialog = new DeviceListDialog(nullptr, 0, false);
    dialog->setClock([] { return clockNow; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    dialog->clearDevices();
    clockNow = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
    size_t at = 0;
    while (at + 2 <= size) {
        size_t length = size_t(data[at]) | (size_t(data[at + 1]) << 8);
        at += 2;
        // The top bit of the length moves the clock on instead of delivering a datagram.
        if (length & 0x8000) {
            clockNow = clockNow.addSecs(qint64(length & 0x7F));
            dialog->checkDevices();
            continue;
        }
        length = qMin(length, size - at);
        dialog->addAnnouncement(QByteArray(reinterpret_cast<const char *>(data + at), int(length)));
        at += length;
    }
    if (at < size)
        dialog->addAnnouncement(QByteArray(reinterpret_cast<const char *>(data + at), int(size - at)));

    for (int i = 0; i < dialog->deviceCount(); ++i) {
        const DeviceRecord *record = dialog->device(i);
        if (!record)
            __builtin_trap();
        // The list is keyed by the announced address: no two records share one.
        for (int j = 0; j < i; ++j) {
            if (dialog->device(j)->ip == record->ip)
                __builtin_trap();
        }
    }
    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    if (tree && tree->topLevelItemCount() != dialog->deviceCount())
        __builtin_trap();
    if (tree && tree->topLevelItemCount() > 0) {
        tree->sortByColumn(int(size % 7), Qt::DescendingOrder);
        tree->topLevelItem(0)->setSelected(true);
        // Without a main window the dialog only closes.
        dialog->connectToDevice();
    }
    clockNow = clockNow.addSecs(60);
    dialog->checkDevices();
    if (dialog->deviceCount() != 0)
        __builtin_trap();
    return 0;
}
