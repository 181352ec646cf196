/*
 * Supplies the default colours and streams a set as its bare colours in array order. No count or
 * version is written, so both operators must walk the same number of colours in the same order.
 */
#include "shell/base/colorsettings.h"

#include <QDataStream>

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
