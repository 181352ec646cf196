#ifndef DIAGRAMGEOMETRY_H
#define DIAGRAMGEOMETRY_H

#include <QtGlobal>

#include <cmath>
#include <initializer_list>

// What the generator wizard's diagrams check before they draw. Their curves come from plant values that a
// wizard file may bring in past the model's limits (a power factor above 1, a zero reactance or voltage);
// a curve whose numbers have no real value is left out, and nothing reaches the painter at a NaN or an
// infinite coordinate.
namespace DiagramGeometry {

inline bool finite(std::initializer_list<double> values)
{
    for (double v : values) {
        if (!qIsFinite(v))
            return false;
    }
    return true;
}

// A text position in whole pixels, truncated toward zero. Beyond this the text lies far outside any view,
// and the conversion to int would no longer be defined.
constexpr double PixelLimit = 1.0e7;

inline bool toPixel(double v, int *pixel)
{
    if (!qIsFinite(v) || std::fabs(v) > PixelLimit)
        return false;
    *pixel = int(v);
    return true;
}

} // namespace DiagramGeometry

#endif // DIAGRAMGEOMETRY_H
