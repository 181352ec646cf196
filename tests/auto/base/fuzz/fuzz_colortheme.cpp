// libFuzzer target for colour themes (.kxc) as the main window reads an edition's theme and the
// settings dialog loads one: only a whole theme of valid colours is taken, and it writes back as it was
// read; anything else leaves the colours as they were. The same bytes are then read as the colours of a
// stored "colors" setting, as the settings file hands it over; again only a whole set of colours of
// known kinds is taken. (Values of Qt's own types are Qt's to read: its list readers reserve by the
// stored count, so they are not fuzzed here.)
// Seeds: tests/data/fuzz/base/colortheme (generate.py).
#include "base/colorsettings.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The settings file's stream form of a value (QSettings reads "@Variant(...)" so).
QVariant storedValue(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_0);
    QVariant value;
    in >> value;
    return value;
}

void checkStored(const QByteArray &bytes)
{
    const ColorSettings before = ColorSettings::defaults();
    ColorSettings colors = before;
    if (!readStoredColors(storedValue(bytes), &colors)) {
        if (!(colors == before))
            std::abort();
        return;
    }
    for (const QColor &color : colors.colors) {
        if (color.spec() < QColor::Rgb || color.spec() > QColor::ExtendedRgb)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qRegisterMetaTypeStreamOperators<ColorSettings>("ColorSettings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const ColorSettings before = ColorSettings::defaults();
    ColorSettings colors = before;
    // A stored colour set: its type in the settings' stream form, then these bytes as its colours.
    static const QByteArray header = [] {
        QByteArray whole;
        QDataStream out(&whole, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        out << QVariant::fromValue(ColorSettings::defaults());
        return whole.left(whole.size() - ColorSettings::Count * 11);
    }();
    checkStored(header + bytes);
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
