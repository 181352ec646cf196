/*
 * Turns element values and the plot layout into picture positions, angles and colour indices. Two
 * mappings stand side by side: the square diagram, centred on the plot and scaled by squareScale,
 * and the axes graph, whose limits pointPosition spreads over the plot. Point lists go in steps:
 * parameterEntries gives the names to read, pointList joins the values back in that order, and
 * polylinePicturePoints or axesPicturePoints places the result. Nothing is kept between calls, and
 * a range of 0 comes back as a false result or an unset flag.
 */
#include "graphshapes.h"

#include <QtMath>

#include <cmath>

namespace GraphShapes {

namespace {

bool finite(float v)
{
    return std::isfinite(v);
}

// The points where a keyword stands for an axis limit.
bool isXKeyword(const QString &entry)
{
    return entry == QLatin1String("MINX") || entry == QLatin1String("MAXX");
}

bool isYKeyword(const QString &entry)
{
    return entry == QLatin1String("MINY") || entry == QLatin1String("MAXY");
}

} // namespace

SquareScale squareScale(const GraphGeometry::Layout &layout, float xmax)
{
    SquareScale s;
    if (xmax == 0.0f || !finite(xmax))
        return s;
    // The half is an integer division, so an odd plot size loses a pixel: 401 gives 200. A tiny
    // xmax can still make the quotient infinite, which the next line catches.
    s.k = float(layout.plotSize / 2) / xmax;
    s.valid = finite(s.k);
    return s;
}

QPointF squarePoint(const GraphGeometry::Layout &layout, const SquareScale &scale, float x, float y)
{
    const int half = layout.plotSize / 2;
    // Picture y grows downwards, so the diagram's y is subtracted.
    return QPointF(layout.leftMargin + half + scale.k * x, layout.topMargin + half - scale.k * y);
}

int vectorColorIndex(const QString &name, int index)
{
    static const char *const fixed[] = {"UL1", "UL2", "UL3", "UL12", "UL23", "UL31", "U0", "U4"};
    for (int i = 0; i < 8; ++i) {
        if (name == QLatin1String(fixed[i]))
            return i;
    }
    // The second modulo keeps a negative index in range: -1 gives 16.
    return ((index % 17) + 17) % 17;
}

int legendY(const GraphGeometry::Layout &layout, int index, int count)
{
    // Rows are 15 pixels apart around the plot's middle: three rows lie at -15, 0 and 15, four at
    // -30, -15, 0 and 15.
    return layout.topMargin + layout.plotSize / 2 + 15 * index - 15 * (count / 2);
}

int legendX(const GraphGeometry::Layout &layout)
{
    return layout.plotSize + layout.leftMargin + 5;
}

int readoutBaseline(const GraphGeometry::Layout &layout, int index, int count)
{
    return layout.topMargin + layout.plotSize / 2 + 15 * index - 15 * (count / 2) + 5;
}

int readoutColumnX(const GraphGeometry::Layout &layout, int widestVectorPicture)
{
    return qMax(layout.plotSize, widestVectorPicture) + layout.leftMargin + 30;
}

Arc circleArc(const GraphGeometry::Layout &layout, float xmax, CircleMode mode, const QList<float> &values)
{
    Arc arc;
    const SquareScale s = squareScale(layout, xmax);
    const int needed = mode == CircleMode::Plain ? 5 : (mode == CircleMode::Sector ? 3 : 4);
    if (!s.valid || values.size() < needed)
        return arc;
    // Values beyond the needed ones are ignored, finite or not.
    for (int i = 0; i < needed; ++i) {
        if (!finite(values.at(i)))
            return arc;
    }
    const float r = values.at(0);
    float cx = 0.0f;
    float cy = 0.0f;
    // Angles in sixteenths of a degree, truncated as the painter takes them; a value past the range
    // of an int is no angle to draw.
    const auto sixteenths = [](double degrees, int *out) {
        const double v = std::trunc(degrees);
        // Written as a negation so that NaN, which fails every comparison, is refused too;
        // converting such a value to int would be undefined.
        if (!(std::fabs(v) < 2147483647.0))
            return false;
        *out = int(v);
        return true;
    };
    if (mode == CircleMode::Plain) {
        cx = values.at(1);
        cy = values.at(2);
        const float stad = values.at(3);
        float stod = values.at(4);
        // A span of 0 stands for the full circle.
        if (stod == 0.0f)
            stod = 360.0f;
        if (!sixteenths(16.0 * double(stad), &arc.start) || !sixteenths(16.0 * double(stod), &arc.span))
            return arc;
        arc.draw = true;
    } else {
        // The direction as an integer; a value past any int counts as neither forward nor reverse.
        const float dv = values.at(1);
        const int direct = (dv > -1.0f && dv < 1.0f) ? 0 : (dv >= 1.0f && dv < 2.0f) ? 1 : 2;
        const float sectsize = values.at(2);
        const float centre = mode == CircleMode::CentredSector ? values.at(3) : 0.0f;
        if (direct == 0 || direct == 1) {
            int start = 0;
            // The sector spreads sectsize to both sides of its centre angle. With sectsize 30 and
            // centre 0 it starts at 480 (30 degrees) and spans -960 (60 degrees clockwise);
            // direction 1 adds 2880, half a turn.
            if (!sixteenths(16.0 * (double(sectsize) + double(centre)), &start)
                || !sixteenths(-32.0 * double(sectsize), &arc.span))
                return arc;
            arc.start = direct == 1 ? start + 2880 : start;
            arc.draw = true;
        } else if (mode == CircleMode::Sector) {
            arc.start = 0;
            arc.span = 5760;
            arc.draw = true;
        }
        // A centred sector in no direction has no arc: its picture stays empty.
    }
    const float side = 2.0f * s.k * r;
    // The painter's flip and its shift by half the plot size come later, so the top margin is
    // subtracted here to move the circle down in the picture.
    arc.rect = QRectF(layout.leftMargin + s.k * (cx - r), s.k * (cy - r) - layout.topMargin, side, side);
    if (!finite(side) || !finite(float(arc.rect.x())) || !finite(float(arc.rect.y())))
        arc.draw = false;
    return arc;
}

Segment verticalLine(const GraphGeometry::Layout &layout, float xmax, float value)
{
    Segment line;
    const SquareScale s = squareScale(layout, xmax);
    // Computed before the scale is checked: an invalid scale is turned away on the next line,
    // together with positions too far out to draw.
    const double x = std::trunc(double(layout.leftMargin) + double(s.k) * double(value));
    if (!s.valid || !std::isfinite(x) || std::fabs(x) > 1e6)
        return line;
    const int half = layout.plotSize / 2;
    // Painter coordinates (X, -T - S/2) to (X, S/2 - T) under the flipped transform.
    line.from = QPointF(half + x, layout.topMargin + layout.plotSize);
    line.to = QPointF(half + x, layout.topMargin);
    line.ok = true;
    return line;
}

Segment horizontalLine(const GraphGeometry::Layout &layout, float ymax, float value)
{
    Segment line;
    const SquareScale s = squareScale(layout, ymax);
    // The margin is taken off before truncating. With size 400, margin 20, k 2 and value 30, y is
    // 40 and the line lies at 200 - 40 = 160, the same as 20 + 200 - 60.
    const double y = std::trunc(double(s.k) * double(value) - layout.topMargin);
    if (!s.valid || !std::isfinite(y) || std::fabs(y) > 1e6)
        return line;
    const int half = layout.plotSize / 2;
    line.from = QPointF(layout.leftMargin, half - y);
    line.to = QPointF(layout.leftMargin + layout.plotSize, half - y);
    line.ok = true;
    return line;
}

bool pointPosition(const GraphGeometry::Layout &layout, const Limits &limits, float x, float y, QPointF *at)
{
    return pointPosition(layout, limits, layout.plotSize, x, y, at);
}

bool pointPosition(const GraphGeometry::Layout &layout, const Limits &limits, int width, float x, float y, QPointF *at)
{
    // Subtracted as doubles, so that two large float limits cannot overflow to infinity.
    const double xr = double(limits.xmax) - double(limits.xmin);
    const double yr = double(limits.ymax) - double(limits.ymin);
    if (xr == 0.0 || yr == 0.0 || !std::isfinite(xr) || !std::isfinite(yr))
        return false;
    const double S = layout.plotSize;
    const double px = layout.leftMargin + double(width) * (double(x) - limits.xmin) / xr;
    const double py = layout.topMargin + S - S * (double(y) - limits.ymin) / yr;
    if (!std::isfinite(px) || !std::isfinite(py))
        return false;
    *at = QPointF(px, py);
    return true;
}

Segment axesVerticalLine(const GraphGeometry::Layout &layout, const Limits &limits, int width, float value)
{
    Segment line;
    QPointF at;
    // NaN fails the comparison and gives no line, and so do reversed limits.
    if (!(value >= limits.xmin && value <= limits.xmax)
        || !pointPosition(layout, limits, width, value, limits.ymin, &at))
        return line;
    line.from = QPointF(std::trunc(at.x()), layout.topMargin + layout.plotSize);
    line.to = QPointF(std::trunc(at.x()), layout.topMargin);
    line.ok = true;
    return line;
}

Segment axesHorizontalLine(const GraphGeometry::Layout &layout, const Limits &limits, int width, float value)
{
    Segment line;
    QPointF at;
    if (!(value >= limits.ymin && value <= limits.ymax)
        || !pointPosition(layout, limits, width, limits.xmin, value, &at))
        return line;
    line.from = QPointF(layout.leftMargin, std::trunc(at.y()));
    line.to = QPointF(layout.leftMargin + width, std::trunc(at.y()));
    line.ok = true;
    return line;
}

int pointColorIndex(int index)
{
    // Counts down and wraps: index 0 gives 16, 16 gives 0, 17 gives 16 again.
    return 16 - (((index % 17) + 17) % 17);
}

QStringList parameterEntries(const QStringList &x, const QStringList &y)
{
    QStringList names;
    for (const QString &entry : x) {
        if (!isXKeyword(entry))
            names << entry;
    }
    // Only y entries that have a point to go to are read.
    for (int j = 0; j < y.size() && j < x.size(); ++j) {
        if (!isYKeyword(y.at(j)))
            names << y.at(j);
    }
    return names;
}

bool pointList(const QStringList &x, const QStringList &y, const QList<float> &values, const Limits &limits,
    QList<QPointF> *points)
{
    points->clear();
    if (values.size() != parameterEntries(x, y).size())
        return false;
    // One counter runs through both loops, x parameters first and then y; this must stay the order
    // parameterEntries lists them in.
    int next = 0;
    QList<QPointF> list;
    for (const QString &entry : x) {
        float v = 0.0f;
        if (entry == QLatin1String("MINX"))
            v = limits.xmin;
        else if (entry == QLatin1String("MAXX"))
            v = limits.xmax;
        else
            v = values.at(next++);
        list << QPointF(v, 0.0);
    }
    for (int j = 0; j < list.size(); ++j) {
        if (j >= y.size())
            break; // no y entry: the point stays at 0
        float v = 0.0f;
        if (y.at(j) == QLatin1String("MINY"))
            v = limits.ymin;
        else if (y.at(j) == QLatin1String("MAXY"))
            v = limits.ymax;
        else
            v = values.at(next++);
        list[j].setY(v);
    }
    *points = list;
    return true;
}

bool polylinePicturePoints(
    const GraphGeometry::Layout &layout, const Limits &limits, const QList<QPointF> &points, QList<QPointF> *out)
{
    out->clear();
    const double xr = double(limits.xmax) - double(limits.xmin);
    const double yr = double(limits.ymax) - double(limits.ymin);
    if (xr == 0.0 || yr == 0.0 || !std::isfinite(xr) || !std::isfinite(yr))
        return false;
    // The whole range covers half the plot: xmin, ymin falls on the centre, xmax on the right edge
    // and ymax on the top one.
    const double halfFraction = layout.plotSize / 2.0;
    const int half = layout.plotSize / 2;
    const double kx = halfFraction / xr;
    const double ky = halfFraction / yr;
    for (const QPointF &p : points) {
        const double px = layout.leftMargin + half + kx * (p.x() - limits.xmin);
        const double py = layout.topMargin + half - ky * (p.y() - limits.ymin);
        // Points placed so far stay in the list on failure, so callers must go by the result.
        if (!std::isfinite(px) || !std::isfinite(py))
            return false;
        out->append(QPointF(px, py));
    }
    return true;
}

bool axesPicturePoints(
    const GraphGeometry::Layout &layout, const Limits &limits, const QList<QPointF> &points, QList<QPointF> *out)
{
    out->clear();
    for (const QPointF &p : points) {
        QPointF at;
        if (!pointPosition(layout, limits, float(p.x()), float(p.y()), &at))
            return false;
        out->append(at);
    }
    return true;
}

QStringList seriesNames(const QString &firstName, int count, bool groupSuffix)
{
    QStringList names;
    // Only one character is replaced, so numbers from 10 on lengthen the name: "P1_2" with a group
    // suffix gives "P1_2", "P2_2" and later "P10_2".
    const int position = firstName.size() - (groupSuffix ? 3 : 1);
    if (position < 0)
        return names;
    for (int m = 1; m <= count; ++m) {
        QString name = firstName;
        name.replace(position, 1, QString::number(m));
        names << name;
    }
    return names;
}

float rideThroughXMax(float lastX)
{
    if (!finite(lastX))
        return 3.0f;
    // 4.2 gives 5, and 1.5 gives 3.
    return qMax(3.0f, std::ceil(lastX));
}

} // namespace GraphShapes
