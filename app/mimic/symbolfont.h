#ifndef SYMBOLFONT_H
#define SYMBOLFONT_H

#include <QFont>
#include <QString>

// The font of the mimic symbols' letters, names and texts. The relay's own symbol font is not free,
// so a free sans font (DejaVu Sans) is loaded from its file once, so that the cells look the same
// whatever fonts the system would pick instead.
class SymbolFont
{
public:
    // The loaded font's family; "DejaVu Sans" when its file could not be loaded.
    static QString family();
    // True when the font was loaded from its file.
    static bool loaded();
    // The symbol font at `pixels` pixels (at least 1).
    static QFont font(int pixels);
};

#endif // SYMBOLFONT_H
