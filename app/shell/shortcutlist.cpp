/*
 * Supplies the default key sequences and streams a list as bare strings, in one order shared by
 * both operators so that written lists read back correctly.
 */
#include "shortcutlist.h"

#include <QDataStream>

namespace {
// Position is the place in the stream, value the list index: index 9 goes last, after 19.
constexpr int streamOrder[ShortcutList::Count] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 9};
}

ShortcutList ShortcutList::defaults()
{
    ShortcutList list;
    const char *const texts[Count] = {"Ctrl+G", "Ctrl+Alt+W", "Ctrl+Alt+S", "Ctrl+T",  "Ctrl+L",
                                      "Ctrl+D", "Ctrl+Alt+D", "Ctrl+R",     "F6",      "F5",
                                      "F7",     "F8",         "F9",         "F10",     "F12",
                                      "Ctrl+Shift+E", "F2",   "F11",        "Ctrl+P",  "Ctrl+Alt+P"};
    for (int i = 0; i < Count; ++i)
        list[i] = QString::fromLatin1(texts[i]);
    return list;
}

QDataStream &operator<<(QDataStream &out, const ShortcutList &list)
{
    for (int index : streamOrder)
        out << list[index];
    return out;
}

QDataStream &operator>>(QDataStream &in, ShortcutList &list)
{
    // No count is stored, so exactly Count strings are read.
    for (int index : streamOrder)
        in >> list[index];
    return in;
}
