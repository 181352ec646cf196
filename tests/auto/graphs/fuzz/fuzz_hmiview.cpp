// libFuzzer target for the front panel's frame-buffer records: the input's first bytes are the record's
// width and height words (little-endian), the panel type and whether the record is of the second version,
// then its 36 state bytes and its pixels; the rest of the record is zero. The view takes the record as the
// device link hands it over and must never read beyond it.
#include "devicelink/tunedeskprotocol.h"
#include "fuzzquiet.h"
#include "graphs/hmiview.h"
#include "base/colorsettings.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {
HmiView *view = nullptr;
ColorSettings colors;
std::unique_ptr<tunedesk_fb_rsp_v2_t> record;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    colors = ColorSettings::defaults();
    view = new HmiView;
    view->setColorSettings(&colors);
    record = std::make_unique<tunedesk_fb_rsp_v2_t>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 10)
        return 0;
    std::memset(record.get(), 0, sizeof *record);
    record->fb.width = qFromLittleEndian<qint32>(data);
    record->fb.height = qFromLittleEndian<qint32>(data + 4);
    DeviceCapabilities relay;
    relay.frontPanelKind = data[8] % 4;
    relay.frameBufferV2 = data[9] & 1;
    setDeviceCapabilities(relay);
    size_t at = 10;
    const size_t states = qMin(sizeof record->indicators, size - at);
    std::memcpy(record->indicators, data + at, states);
    at += states;
    std::memcpy(record->fb.pixels, data + at, qMin(sizeof record->fb.pixels, size - at));

    const QImage image = HmiView::recordImage(record->fb);
    const qint64 area = qint64(image.width()) * image.height() * 4;
    if (!image.isNull() && (image.width() != record->fb.width || area > HmiView::PixelAreaBytes))
        __builtin_trap();
    const QSize before = view->frameImage().size();
    if (relay.frameBufferV2)
        view->setFrameBufferV2Data(*record);
    else
        view->setFrameBufferV1Data(record->fb);
    // A refused record leaves the picture before it.
    if (image.isNull() && view->frameImage().size() != before)
        __builtin_trap();
    return 0;
}
