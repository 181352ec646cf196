#include "base/colorsettings.h"

#include <QDataStream>
#include <QVariant>

ColorSettings ColorSettings::defaults()
{
    static const char *const names[Count] = {"#00b9f2", "#79d7ff", "#ffffff", "#717074", "#515054", "#616064",
                                             "#414044", "#505050", "#000000", "#aaaaaa", "#ffffff"};
    ColorSettings settings;
    for (int i = 0; i < Count; ++i)
        settings[i] = QColor(QLatin1String(names[i]));
    return settings;
}

QDataStream &operator<<(QDataStream &out, const ColorSettings &settings)
{
    for (const QColor &color : settings.colors)
        out << color;
    return out;
}

QDataStream &operator>>(QDataStream &in, ColorSettings &settings)
{
    // QColor's own reader keeps any byte as its spec, and a colour of no known kind is not even safe to
    // copy: each colour's eleven bytes are looked at first, and one of no known kind reads as invalid and
    // marks the stream corrupt. (Streams older than Qt 4.0 hold another form; QColor reads those itself.)
    constexpr int ColorSize = 11;
    for (QColor &color : settings.colors) {
        if (in.version() < QDataStream::Qt_4_0) {
            in >> color;
            continue;
        }
        QByteArray bytes(ColorSize, Qt::Uninitialized);
        if (in.readRawData(bytes.data(), ColorSize) != ColorSize) {
            color = QColor();
            in.setStatus(QDataStream::ReadPastEnd);
            continue;
        }
        const int spec = qint8(bytes.at(0));
        if (spec < QColor::Rgb || spec > QColor::ExtendedRgb) {
            color = QColor();
            in.setStatus(QDataStream::ReadCorruptData);
            continue;
        }
        QDataStream one(bytes);
        one.setVersion(in.version());
        one.setByteOrder(in.byteOrder());
        one >> color;
    }
    return in;
}

bool readColorTheme(QIODevice *device, ColorSettings *settings)
{
    // QColor's stream form: a spec byte, then five 16-bit words. The spec bytes are checked before the
    // colours are made, as a QColor keeps any byte as its spec and no byte but 1 to 5 is a kind of
    // colour (0 is an invalid colour).
    constexpr int ColorSize = 11;
    const QByteArray bytes = device->read(ColorSettings::Count * ColorSize);
    if (bytes.size() != ColorSettings::Count * ColorSize)
        return false;
    for (int i = 0; i < ColorSettings::Count; ++i) {
        const int spec = bytes.at(i * ColorSize);
        if (spec < QColor::Rgb || spec > QColor::ExtendedRgb)
            return false;
    }
    ColorSettings loaded;
    QDataStream in(bytes);
    in >> loaded;
    if (in.status() != QDataStream::Ok)
        return false;
    *settings = loaded;
    return true;
}

bool readStoredColors(const QVariant &stored, ColorSettings *settings)
{
    if (stored.userType() != qMetaTypeId<ColorSettings>())
        return false;
    const ColorSettings loaded = stored.value<ColorSettings>();
    for (const QColor &color : loaded.colors) {
        if (color.spec() < QColor::Rgb || color.spec() > QColor::ExtendedRgb)
            return false;
    }
    *settings = loaded;
    return true;
}
