#ifndef GC_ITEMSTYLE_H
#define GC_ITEMSTYLE_H

#include "gatecanvas_global.h"

#include <QColor>
#include <QPen>

namespace GC_NAMESPACE {

// Colours and pens shared by elements, pins and wires; the two editors differ only in some colours.
namespace ItemStyle {

constexpr qreal penWidth = 2.0;

inline QColor frameColour()
{
    return QColor(242, 242, 242);
}

inline QColor selectionColour()
{
#if defined(GATECANVAS_TABBED)
    return QColor(255, 100, 100);
#else
    return QColor(250, 100, 100);
#endif
}

inline QColor liveColour()
{
    return QColor(50, 255, 50);
}

inline QColor pinHoverColour()
{
#if defined(GATECANVAS_TABBED)
    return QColor(200, 100, 100);
#else
    return QColor(0, 180, 255);
#endif
}

// The two stops of the body gradient of gates (at 0 and 0.5) and of signal elements (at 0 and 1).
inline QColor gateGradientTop()
{
#if defined(GATECANVAS_TABBED)
    return QColor(0, 186, 255);
#else
    return QColor(255, 255, 255);
#endif
}

inline QColor gateGradientMiddle()
{
#if defined(GATECANVAS_TABBED)
    return QColor::fromRgba(qRgba(0, 180, 255, 0));
#else
    return QColor(117, 117, 117, 0);
#endif
}

inline QColor signalGradientTop()
{
#if defined(GATECANVAS_TABBED)
    return QColor(QStringLiteral("#00baff"));
#else
    return QColor(QStringLiteral("#ffffff"));
#endif
}

inline QColor signalGradientBottom()
{
#if defined(GATECANVAS_TABBED)
    return QColor::fromRgba(qRgba(0, 180, 255, 0));
#else
    return QColor(255, 255, 255, 0);
#endif
}

inline QPen linePen(const QColor &colour)
{
    QPen pen(QBrush(colour), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// The connection point lies this far below a pin's top edge (the tabbed editor takes the pin's
// middle on its floating-point rectangle, the one-page editor the middle on whole units).
#if defined(GATECANVAS_TABBED)
constexpr int connectionOffsetY = 6;
#else
constexpr int connectionOffsetY = 5;
#endif

} // namespace ItemStyle
} // namespace GC_NAMESPACE

#endif // GC_ITEMSTYLE_H
