#ifndef COLORSETTINGS_H
#define COLORSETTINGS_H

#include <QColor>
#include <QMetaType>

#include <array>

class QDataStream;
class QIODevice;
class QVariant;

// The eleven theme colours: 0-2 primary, 3-4 background, 5-7 secondary, 8 text shadow,
// 9 disabled, 10 selected tab. A default-constructed value holds invalid colours.
struct ColorSettings
{
    static constexpr int Count = 11;
    std::array<QColor, Count> colors;

    // The program's own theme.
    static ColorSettings defaults();

    QColor &operator[](int index) { return colors[size_t(index)]; }
    const QColor &operator[](int index) const { return colors[size_t(index)]; }
    bool operator==(const ColorSettings &other) const { return colors == other.colors; }
};

// The colours in index order, each in QColor's stream form: the whole of a .kxc theme file.
QDataStream &operator<<(QDataStream &out, const ColorSettings &settings);
QDataStream &operator>>(QDataStream &in, ColorSettings &settings);

// Reads a .kxc theme from `device` into `settings`: true only for a whole theme, eleven valid colours
// of a known kind (RGB, HSV, CMYK, HSL or extended RGB). Anything else leaves `settings` as it was.
bool readColorTheme(QIODevice *device, ColorSettings *settings);

// A colour set as the settings store it, a QVariant holding ColorSettings: true only when it reads
// whole, eleven colours each of a known kind. A value of another type, or one cut short (its missing
// colours read as invalid), gives false and leaves `settings` as it was.
bool readStoredColors(const QVariant &stored, ColorSettings *settings);

Q_DECLARE_METATYPE(ColorSettings)

#endif // COLORSETTINGS_H
