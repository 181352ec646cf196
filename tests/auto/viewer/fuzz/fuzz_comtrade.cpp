// libFuzzer target for the COMTRADE reader: the input is the .cfg, then a line "@@DAT@@", then
// the .dat (without that line there is no .dat); tests/data/records/fuzz holds such seeds.
// Built only with clang (-DKX_FUZZ=ON); run it by hand, e.g. fuzz_viewer_comtrade -max_total_time=60.
#include "cfgproperties.h"
#include "fuzzrecordfiles.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString cfg = fuzzFolder() + QStringLiteral("/r.cfg");
    static const QString dat = fuzzFolder() + QStringLiteral("/r.dat");
    static const QByteArray marker("\n@@DAT@@\n");
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const int split = input.indexOf(marker);
    if (split < 0) {
        writeFuzzFile(cfg, input.constData(), input.size());
        QFile::remove(dat);
    } else {
        writeFuzzFile(cfg, input.constData(), split);
        writeFuzzFile(dat, input.constData() + split + marker.size(), input.size() - split - marker.size());
    }
    CFGProperties model;
    model.path = cfg;
    model.fallbackEncoding = fuzzEncoding(size);
    model.init();
    if (model.loaded) {
        // What the window reads of a loaded record: its notes, its time code, its value range.
        volatile qsizetype noteChars = 0;
        for (const QString &note : qAsConst(model.notes))
            noteChars = noteChars + note.size();
        int offset = 0;
        CFGProperties::timeCodeOffset(model.timeCode, &offset);
        model.maxValue();
        model.minValue();
        for (int n = 1; n <= model.analogCount; ++n) {
            AnalogChannel *ch = model.analogChannel(n);
            float angle = 0, rms = 0;
            ch->valueAt(ch->times().isEmpty() ? 0.0 : ch->times().last() / 2);
            ch->phasorAt(1.0, angle, rms, false);
        }
    }
    return 0;
}
