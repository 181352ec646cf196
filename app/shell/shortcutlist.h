#ifndef SHORTCUTLIST_H
#define SHORTCUTLIST_H

#include <QMetaType>
#include <QString>

#include <array>

class QDataStream;

// The twenty user-configurable key sequences of the main window, by index.
struct ShortcutList
{
    static constexpr int Count = 20;
    std::array<QString, Count> keys;

    // The factory defaults, index 0 (get settings file) to 19 (select views to print).
    static ShortcutList defaults();

    QString &operator[](int index) { return keys[size_t(index)]; }
    const QString &operator[](int index) const { return keys[size_t(index)]; }
    bool operator==(const ShortcutList &other) const { return keys == other.keys; }
};

// Stream order 0..8, 10..19, then 9: the order of the settings dialog's Shortcuts tab.
QDataStream &operator<<(QDataStream &out, const ShortcutList &list);
QDataStream &operator>>(QDataStream &in, ShortcutList &list);

Q_DECLARE_METATYPE(ShortcutList)

#endif // SHORTCUTLIST_H
