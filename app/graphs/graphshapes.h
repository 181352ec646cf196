#ifndef GRAPHSHAPES_H
#define GRAPHSHAPES_H

#include "graphgeometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

// Where the first-generation graph's simple elements land in their pictures: vectors and their
// legend, the readout column, circles and sectors, reference lines, points, polylines and the
// ride-through curve. Pure arithmetic on the plot layout and the axis limits, so that the drawers
// only paint what these give. A scale whose range is 0 (no grid yet) or not finite gives nothing to
// draw, never a division by zero.
namespace GraphShapes {

// The square diagram (origin at the plot centre): pixels per unit, k = (S/2) / xmax. Not valid for
// an xmax of 0 or one that is not finite.
struct SquareScale
{
    bool valid = false;
    float k = 0.0f;
};
SquareScale squareScale(const GraphGeometry::Layout &layout, float xmax);
// A diagram point in picture coordinates.
QPointF squarePoint(const GraphGeometry::Layout &layout, const SquareScale &scale, float x, float y);

// The vector colour: fixed entries for the voltage names, else the element's index; an index into
// the 17 vector colours.
int vectorColorIndex(const QString &name, int index);
// The legend row of vector `index` of `count`: its line's y and the line's left end.
int legendY(const GraphGeometry::Layout &layout, int index, int count);
int legendX(const GraphGeometry::Layout &layout);

// The baseline of readout line `index` of `count`, and the column's left edge right of the widest
// vector picture.
int readoutBaseline(const GraphGeometry::Layout &layout, int index, int count);
int readoutColumnX(const GraphGeometry::Layout &layout, int widestVectorPicture);

// One circle element: the arc's bounding square in the painter's flipped coordinates (translated
// by (S/2, S/2), y scaled by -1) and its angles in sixteenths of a degree. `draw` false when there
// is nothing to paint (no scale, a mode 2 sector whose direction is neither forward nor reverse, a
// value that is not finite).
struct Arc
{
    bool draw = false;
    QRectF rect;
    int start = 0;
    int span = 0;
};
enum class CircleMode { Plain = 0, Sector = 1, CentredSector = 2 };
// `values` as read: mode 0 r, origx, origy, stad, stod; mode 1 r, direct, sectsize; mode 2 the
// same and centerangle.
Arc circleArc(const GraphGeometry::Layout &layout, float xmax, CircleMode mode, const QList<float> &values);

// The line from the bottom to the top edge of the plot for a vertical line at `value`, and from
// the left to the right edge for a horizontal one; in picture coordinates. `ok` false without a
// scale.
struct Segment
{
    bool ok = false;
    QPointF from;
    QPointF to;
};
Segment verticalLine(const GraphGeometry::Layout &layout, float xmax, float value);
Segment horizontalLine(const GraphGeometry::Layout &layout, float ymax, float value);

// Axis limits of the axes background (origin at the lower left corner).
struct Limits
{
    float xmin = 0.0f;
    float ymin = 0.0f;
    float xmax = 0.0f;
    float ymax = 0.0f;
};

// A point element's centre in picture coordinates; false when either range is 0 or a coordinate
// is not finite. The x axis is `width` pixels across (the plot size when not given).
bool pointPosition(const GraphGeometry::Layout &layout, const Limits &limits, float x, float y, QPointF *at);
bool pointPosition(const GraphGeometry::Layout &layout, const Limits &limits, int width, float x, float y, QPointF *at);
// The reference lines of an axes graph (origin at the lower left corner, the x axis `width`
// pixels across): a vertical line at x = value from the plot's bottom to its top, a horizontal one
// at y = value across the plot. Not ok for a value outside the limits, where it would leave the
// plot, or for a range of 0.
Segment axesVerticalLine(const GraphGeometry::Layout &layout, const Limits &limits, int width, float value);
Segment axesHorizontalLine(const GraphGeometry::Layout &layout, const Limits &limits, int width, float value);
// The colour of point `index`: Vector_17 first, then downwards.
int pointColorIndex(int index);

// The entries of a point list ("MINX", "MAXX", "MINY", "MAXY" or a parameter name) that are read,
// in reading order: every parameter of `x`, then every parameter of `y`.
QStringList parameterEntries(const QStringList &x, const QStringList &y);
// The points from the entries and the values read in the order of parameterEntries. False when
// the counts differ. A point beyond the y entries keeps y = 0; y entries beyond the x entries have
// no point and are not read.
bool pointList(const QStringList &x, const QStringList &y, const QList<float> &values, const Limits &limits,
    QList<QPointF> *points);

// The polyline on the square diagram; false when a range is 0 or a point is not finite.
bool polylinePicturePoints(
    const GraphGeometry::Layout &layout, const Limits &limits, const QList<QPointF> &points, QList<QPointF> *out);
// The ride-through curve on its axes; the same conditions.
bool axesPicturePoints(
    const GraphGeometry::Layout &layout, const Limits &limits, const QList<QPointF> &points, QList<QPointF> *out);

// The ride-through series: the first parameters' names with the point number at `position` (the
// last character, or the third from the end for per-group names) replaced by 1 ... count.
QStringList seriesNames(const QString &firstName, int count, bool groupSuffix);
// The x maximum the curve's axes start from before their own rounding: the last point's x rounded
// up, at least 3.
float rideThroughXMax(float lastX);
// The most points a series may have beyond the two fixed ones, whatever the parameter's range says.
constexpr int MaximumSeriesPoints = 998;

} // namespace GraphShapes

#endif // GRAPHSHAPES_H
