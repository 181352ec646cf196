/*
 * Copies a string one UTF-16 unit at a time, keeping what XML 1.0 allows.
 */
#include "xmltext.h"

namespace XmlText {

QString clean(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (u == '\r') {
            clean += QLatin1Char('\n');
            // CR LF is one line end: "a\r\nb" gives "a\nb", not two breaks.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // Both halves go over together; a lone one would be dropped.
            clean += c;
            clean += text.at(++i);
        } else if ((u >= 0x20 && !c.isSurrogate() && u != 0xfffe && u != 0xffff) || u == '\t' || u == '\n') {
            clean += c;
        }
    }
    return clean;
}

} // namespace XmlText
