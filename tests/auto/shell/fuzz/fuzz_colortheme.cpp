// libFuzzer target for colour themes (.kxc) as the main window reads an edition's theme and the
// settings dialog loads one: only a whole theme of valid colours is taken, and it writes back as it was
// read; anything else leaves the colours as they were. Seeds: tests/data/fuzz/shell/colortheme (generate.py).
#include "base/colorsettings.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const ColorSettings before = ColorSettings::defaults();
    ColorSettings colors = before;
    if (!readColorTheme(&file, &colors)) {
        if (!(colors == before))
            std::abort();
        return 0;
    }
    // Written back byte for byte (the colours themselves may hold NaN components, which equal nothing).
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out << colors;
    }
    if (written != bytes.left(written.size()))
        std::abort();
    for (const QColor &color : colors.colors) {
        if (!color.isValid())
            std::abort();
    }
    return 0;
}
