#ifndef MIMICLIBRARYICON_H
#define MIMICLIBRARYICON_H

#include <QIcon>
#include <QPixmap>

// The icon of a library row: the item's picture, on a dark tile when it is drawn for the dark mimic
// background and would vanish on the light list. A null picture gives an empty icon.
QIcon mimicLibraryIcon(const QPixmap &pixmap);

#endif // MIMICLIBRARYICON_H
