#ifndef MATRIXMODECOLOR_H
#define MATRIXMODECOLOR_H

#include <QColor>

// The colour an output matrix cell's mode (0 to 6: none, then connect and latch in green, red, orange) is
// drawn in, on screen and on paper; invalid for 0 and for values that are no mode.
inline QColor matrixModeColor(int mode)
{
    switch (mode) {
    case 1:
    case 2:
        return QColor(50, 255, 50);
    case 3:
    case 4:
        return QColor(255, 50, 50);
    case 5:
    case 6:
        return QColor(255, 150, 50);
    default:
        return QColor();
    }
}

#endif // MATRIXMODECOLOR_H
