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
    for (QColor &color : settings.colors)
        in >> color;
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
