/*
 * Shows a scene on the left half of the view and paints what surrounds it: grid, tick labels and
 * keyed labels behind the items, legend and value lines in front, on the right half. Setters store
 * state, which the next paint reads in the order background, items, foreground. Mouse moves keep
 * the cursor point, snapped to an item through nearestItemPoint, and the hovered legend row;
 * presses emit the stored cursor or flip a row's visibility. The functions in GraphViewGeometry
 * hold arithmetic for grid, labels and legend apart from the widget.
 */
#include "graphview.h"

#include <QCollator>
#include <QFontMetrics>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace GraphViewGeometry {

namespace {

// More lines than this on one axis would be a carpet, not a grid: a fixed major step on an extent
// far beyond it.
constexpr int maximumLines = 2000;

} // namespace

GridSteps gridSteps(double extent, int majorStep)
{
    GridSteps steps;
    if (!std::isfinite(extent) || extent <= 0.0)
        return steps;
    const double s = extent / 10.0;
    // The power of ten at or below a tenth of the extent: 60 gives s = 6 and b = 1.
    const double b = std::pow(10.0, std::floor(std::log10(s)));
    if (!std::isfinite(b) || b <= 0.0)
        return steps;
    steps.valid = true;
    // Minor lines fade as the extent grows towards the next power of ten, where a ten times
    // coarser step takes over at full strength. For an extent of 60 the opacity is 1 - 5/9, about
    // 0.44.
    steps.opacity = qBound(0.0, 1.0 - (s - b) / (10.0 * b - b), 1.0);
    // Above five times b the minor step doubles to keep the lines apart. An extent of 60 gives
    // minor 2 and major 10; an extent of 100 gives minor 10 and major 50.
    steps.minor = s > 5.0 * b ? 2.0 * b : b;
    steps.major = majorStep >= 1 ? double(majorStep) : 5.0 * steps.minor;
    return steps;
}

QVector<double> gridPositions(double low, double high, double step)
{
    QVector<double> positions;
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(low) || !std::isfinite(high) || high < low)
        return positions;
    // Starts at the multiple of step at or below low, so the first position may lie before the
    // range: -3 to 12 by 5 gives -5, 0, 5, 10.
    const double x0 = step * std::floor(low / step);
    const double count = std::trunc((high - x0) / step);
    // The count is tested as a double, before the conversion to int, since a tiny step could push
    // it past what an int holds.
    if (!std::isfinite(x0) || !(count >= 0.0) || count > maximumLines)
        return positions;
    const int n = int(count);
    positions.reserve(n + 1);
    for (int i = 0; i <= n; ++i)
        positions.append(x0 + i * step);
    return positions;
}

double labelStep(double major, double pixelsPerUnit, double extent, int labelPixels)
{
    const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
    if (!positive(major) || !positive(pixelsPerUnit) || !positive(extent))
        return 0.0;
    const double room = qMax(1, labelPixels) + 6.0; // the label and a gap to its neighbour
    const auto fits = [&](double step) { return step * pixelsPerUnit >= room; };
    if (fits(major)) {
        // A coarse fixed step over a short axis: finer labels where they fit.
        if (extent / major < 3.0) {
            // With major 50, extent 100 and 4 pixels per unit, a 40 pixel label needs 46 pixels;
            // 25 takes 100 pixels and gives four intervals, so 25 is chosen. At 1 pixel per unit
            // 25 does not fit and 50 stays.
            for (double divisor : {2.0, 5.0, 10.0}) {
                const double finer = major / divisor;
                if (!fits(finer))
                    break;
                if (extent / finer >= 3.0)
                    return finer;
            }
        }
        return major;
    }
    double step = major;
    // With major 10, 1 pixel per unit and 46 pixels of room, the step goes 10, 20, 50. The bound
    // of 60 rounds ends the loop for extreme scales, and 0 then means no labels.
    for (int i = 0; i < 60 && !fits(step); ++i)
        step *= (i % 3 == 1) ? 2.5 : 2.0; // 1, 2, 5, 10, 20, 50 ...
    return fits(step) ? step : 0.0;
}

QPoint labelOffset(const QRect &br, int alignment)
{
    int dx = 0;
    int dy = 0;
    // QRect's right edge is left + width - 1, so a 30 pixel wide text gets -29 - 6 = -35 and ends
    // 5 pixels before the point, matching the 5 pixel gap on the other side. The vertical case
    // works alike.
    if (alignment & Qt::AlignLeft)
        dx = br.left() - br.right() - 6;
    else if (alignment & Qt::AlignRight)
        dx = 5;
    else
        dx = -br.width() / 2;
    if (alignment & Qt::AlignTop)
        dy = br.top() - br.bottom() - 6;
    else if (alignment & Qt::AlignBottom)
        dy = 5;
    else
        dy = -br.height() / 2;
    return QPoint(dx, dy);
}

QPoint eyeToggleCorner(int row, int viewWidth, const QFontMetrics &metrics)
{
    const int p = metrics.height() + 2;
    // The first row's baseline is at y = 20, and rows follow at the font height plus 2; the square
    // starts one ascent above its baseline. drawForeground lays out its rows with the same
    // numbers, so a change here needs one there.
    return QPoint(viewWidth / 2 + 10, row * p - metrics.ascent() + 20);
}

int legendIndexAt(const QPoint &point, int viewWidth, const QFontMetrics &metrics, int rows)
{
    const int x0 = viewWidth / 2 + 10;
    const int fh = metrics.height();
    const int asc = metrics.ascent();
    const int p = fh + 2;
    // Points above the first row are refused here because the integer division below rounds
    // towards zero and would count them as row 0.
    if (point.x() < x0 || point.x() >= x0 + fh || point.y() < 20 - asc)
        return -1;
    const int row = (point.y() + asc - 20) / p;
    if (row < 0 || row >= rows)
        return -1;
    // Rejects the 2 pixel gap between rows. With height 16 and ascent 12, row 0 covers y 8 to 23;
    // y = 24 still divides to row 0 but lies outside its square.
    const QRect square(eyeToggleCorner(row, viewWidth, metrics), QSize(fh, fh));
    return square.contains(point) ? row : -1;
}

// Walks both names run by run, so that "UL2" comes before "UL10". Leading zeros do not count,
// which makes "U01" and "U1" equal; a name that is the start of the other comes first.
int compareLegendNames(const QString &a, const QString &b)
{
    // QCollator's numeric mode is missing in the C locale (and on some platforms altogether): the
    // runs of digits are compared by value here, the text between them by the collator.
    static const QCollator collator;
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int ei = i;
            int ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // By value: without leading zeros the longer number is the larger one.
            int si = i;
            int sj = j;
            // Stops before the last digit, so a run of zeros keeps one digit to compare.
            while (si + 1 < ei && a.at(si) == QLatin1Char('0'))
                ++si;
            while (sj + 1 < ej && b.at(sj) == QLatin1Char('0'))
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            // Equally long runs without leading zeros sort by value when compared as text.
            const int c = a.midRef(si, ei - si).compare(b.midRef(sj, ej - sj));
            if (c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // If only one side is at a digit, its text run is empty and the two runs differ, so the
        // comparison ends below and the loop cannot stall.
        int ei = i;
        int ej = j;
        while (ei < a.size() && !a.at(ei).isDigit())
            ++ei;
        while (ej < b.size() && !b.at(ej).isDigit())
            ++ej;
        const QString ta = a.mid(i, ei - i);
        const QString tb = b.mid(j, ej - j);
        if (ta != tb) {
            const int c = collator.compare(ta, tb);
            if (c != 0)
                return c < 0 ? -1 : 1;
            // The collator may call different texts equal; plain string order then decides, so
            // that the result is still not 0.
            return ta < tb ? -1 : 1;
        }
        i = ei;
        j = ej;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace GraphViewGeometry

namespace {

// Fuzzy equality that also holds at zero, where qFuzzyCompare never does.
bool sameCoordinate(double a, double b)
{
    // Next to zero a relative tolerance would shrink to nothing, so an absolute one is used.
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return std::abs(a - b) <= 1e-12 * qMax(std::abs(a), std::abs(b));
}

bool samePoint(const QPointF &a, const QPointF &b)
{
    return sameCoordinate(a.x(), b.x()) && sameCoordinate(a.y(), b.y());
}

QPen gridPen(const QColor &color)
{
    // Width 0 makes a cosmetic pen: the line stays one pixel wide whatever the view's scale.
    return QPen(QBrush(color), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// The point of segment (a, b) closest to c, in the single precision of the read-out.
QPointF closestOnSegment(const QPointF &a, const QPointF &b, const QPointF &c)
{
    const float dx = float(b.x() - a.x());
    const float dy = float(b.y() - a.y());
    const float len2 = dx * dx + dy * dy;
    // A segment without length would divide by zero below; its start is its only point.
    if (len2 == 0.0f)
        return a;
    float t = (float(c.x() - a.x()) * dx + float(c.y() - a.y()) * dy) / len2;
    // Clamping keeps the result on the segment: for (0,0) to (10,0) and c = (15,3), t is 1.5,
    // becomes 1 and gives (10,0).
    t = qBound(0.0f, t, 1.0f);
    return QPointF(a.x() + t * dx, a.y() + t * dy);
}

float squaredDistance(const QPointF &a, const QPointF &b)
{
    const float dx = float(a.x() - b.x());
    const float dy = float(a.y() - b.y());
    // The square root is left out, since the callers only compare distances.
    return dx * dx + dy * dy;
}

QString coordinateText(const QPointF &p)
{
    return QStringLiteral("%1, %2").arg(p.x(), 0, 'g', -1).arg(p.y(), 0, 'g', -1);
}

} // namespace

GraphView::GraphView(QWidget *parent)
    : QGraphicsView(parent)
{
    // The eye toggles' signal may be queued.
    qRegisterMetaType<GraphColor::Component>("GraphColor::Component");
    // The background leaves the painter clipped to the plot half for the items drawn after it, so
    // that what lies beyond the plot does not run into the legend (see drawBackground).
    setOptimizationFlag(QGraphicsView::DontSavePainterState, true);
}

GraphView::~GraphView() = default;

void GraphView::repaint()
{
    // Schedules a paint of the viewport instead of painting at once, so several changes in a row
    // share one paint, and state set just after the call is still seen by it.
    viewport()->update();
}

void GraphView::setGraphColor(GraphColor *colors)
{
    // The colours are read while painting, so the set must outlive its use here; null makes the
    // painting fall back to fixed colours. No paint is scheduled by this call.
    colorSet = colors;
}

void GraphView::setGridHidden(bool hidden)
{
    if (gridHidden == hidden)
        return;
    gridHidden = hidden;
    repaint();
}

void GraphView::setPositiveOnly(bool positive)
{
    if (positiveOnly == positive)
        return;
    positiveOnly = positive;
    repaint();
}

void GraphView::setTickLabelsHidden(bool xHidden, bool yHidden)
{
    if (xLabelsHidden == xHidden && yLabelsHidden == yHidden)
        return;
    xLabelsHidden = xHidden;
    yLabelsHidden = yHidden;
    repaint();
}

void GraphView::setNegativeLabelsHidden(bool hidden)
{
    if (negativeLabelsHidden == hidden)
        return;
    negativeLabelsHidden = hidden;
    repaint();
}

void GraphView::setHorizontalXLabels(bool horizontal)
{
    if (horizontalXLabels == horizontal)
        return;
    horizontalXLabels = horizontal;
    repaint();
}

void GraphView::setAxisTitles(const QString &x, const QString &y)
{
    if (xTitle == x && yTitle == y)
        return;
    xTitle = x;
    yTitle = y;
    repaint();
}

void GraphView::setMajorSteps(int x, int y)
{
    if (majorX == x && majorY == y)
        return;
    majorX = x;
    majorY = y;
    repaint();
}

void GraphView::updateTracking()
{
    // Qt sends move events without a pressed button only while tracking is on, and both the cursor
    // read-out and snapping depend on them.
    setMouseTracking(mouseInteraction || !snapDisabled);
}

void GraphView::setSnapDisabled(bool disabled)
{
    if (snapDisabled != disabled) {
        snapDisabled = disabled;
        repaint();
    }
    // Runs even when the flag did not change, so that a first call with the default value still
    // puts tracking in the right state.
    updateTracking();
}

void GraphView::setMouseInteraction(bool on)
{
    if (mouseInteraction != on) {
        mouseInteraction = on;
        repaint();
    }
    updateTracking();
}

// ---- Content ----

void GraphView::setLabel(const QString &key, const QPointF &position, int alignment, int marker)
{
    // The key is also the text drawLabels paints, so changing a label's wording means removing the
    // old key and setting a new one.
    auto it = labelTable.find(key);
    if (it != labelTable.end()) {
        if (samePoint(it->position, position) && it->alignment == alignment && it->marker == marker)
            return;
        it->position = position;
        it->alignment = alignment;
        it->marker = marker;
    } else {
        GraphLabel label;
        label.position = position;
        label.alignment = alignment;
        label.marker = marker;
        labelTable.insert(key, label);
    }
    repaint();
}

void GraphView::removeLabel(const QString &key)
{
    if (labelTable.remove(key))
        repaint();
}

void GraphView::setValueLine(const QString &key, const QString &text)
{
    // Lines keep the order in which their keys were first set; a new text for a known key changes
    // in place.
    for (auto &line : lines) {
        if (line.first == key) {
            if (line.second == text)
                return;
            line.second = text;
            repaint();
            return;
        }
    }
    lines.append(qMakePair(key, text));
    repaint();
}

void GraphView::setLegendEntry(const QString &name, const QColor &color, GraphColor::Component component, bool visible)
{
    if (name.isEmpty())
        return;
    for (auto &entry : legendRows) {
        if (entry.name == name) {
            // For a known name only the colour is taken over. The component and visible arguments
            // are ignored, so that setting a row again does not undo what the user toggled.
            if (entry.color == color)
                return;
            entry.color = color;
            repaint();
            return;
        }
    }
    // Finds the first row that does not sort before the name, which keeps the rows ordered by
    // compareLegendNames; a name that compares equal goes in front of the existing one.
    int at = 0;
    while (at < legendRows.size() && GraphViewGeometry::compareLegendNames(legendRows.at(at).name, name) < 0)
        ++at;
    GraphLegendEntry entry;
    entry.name = name;
    entry.color = color;
    entry.component = component;
    entry.visible = visible;
    legendRows.insert(at, entry);
    repaint();
}

// Removes the first row whose name starts with the prefix, and no more than one a call; an empty
// prefix matches the first row.
void GraphView::removeLegendEntry(const QString &prefix)
{
    for (int i = 0; i < legendRows.size(); ++i) {
        if (legendRows.at(i).name.startsWith(prefix)) {
            legendRows.remove(i);
            // The hovered index must not point past the shortened list; otherwise it stays until
            // the next mouse move sets it.
            if (hovered >= legendRows.size())
                hovered = -1;
            repaint();
            return;
        }
    }
}

int GraphView::legendIndexAt(const QPoint &point) const
{
    return GraphViewGeometry::legendIndexAt(point, width(), QFontMetrics(font()), legendRows.size());
}

// Finds the drawn point closest to a view position, within a square reaching radius pixels to each
// side. Each candidate item yields its own nearest point, the smallest distance wins, and the
// winner counts only if it lies inside the square. The point comes back in scene coordinates; null
// means nothing was near or there is no scene, and *scenePoint is then left as it was.
QGraphicsItem *GraphView::nearestItemPoint(const QPoint &point, int radius, QPointF *scenePoint) const
{
    if (!scene())
        return nullptr;
    const QRect pixels(point.x() - radius, point.y() - radius, 2 * radius, 2 * radius);
    const QRectF s = mapToScene(pixels).boundingRect();
    const QPointF c = mapToScene(point);
    QGraphicsItem *best = nullptr;
    QPointF bestPoint;
    float bestDistance = std::numeric_limits<float>::infinity();
    segmentsMeasured = 0;
    // By bounding rectangle: the shape of a long polyline is its whole stroke, built anew on each
    // test. Each kind then measures its own distance.
    const QList<QGraphicsItem *> candidates = items(pixels, Qt::IntersectsItemBoundingRect);
    for (QGraphicsItem *item : candidates) {
        if (!item)
            continue;
        QPointF candidate;
        if (const auto *line = qgraphicsitem_cast<const QGraphicsLineItem *>(item)) {
            candidate = closestOnSegment(line->line().p1(), line->line().p2(), c);
        } else if (const auto *pathItem = qgraphicsitem_cast<const QGraphicsPathItem *>(item)) {
            const QPainterPath path = pathItem->path();
            if (path.elementCount() < 2) {
                candidate = QPointF(0, 0);
            } else {
                // Only the segments that reach into the look-up's square can hold a point in it.
                const SegmentIndex &index = segmentIndex(pathItem, path);
                // The index is built in the item's own coordinates, so the square and the cursor
                // are brought there first.
                const QRectF local = pathItem->mapRectFromScene(s);
                const QPointF cl = pathItem->mapFromScene(c);
                const double cw = index.bounds.width() / index.columns;
                const double ch = index.bounds.height() / index.rows;
                // Must divide the bounds exactly as segmentIndex does, or segments are looked up
                // in the wrong cells. Positions outside the bounds are clamped to the edge cells,
                // and a flat direction has the single cell 0.
                const auto cellOf = [](double v, double origin, double size, int count) {
                    return size > 0.0 ? qBound(0, int(std::floor((v - origin) / size)), count - 1) : 0;
                };
                const int c0 = cellOf(local.left(), index.bounds.left(), cw, index.columns);
                const int c1 = cellOf(local.right(), index.bounds.left(), cw, index.columns);
                const int r0 = cellOf(local.top(), index.bounds.top(), ch, index.rows);
                const int r1 = cellOf(local.bottom(), index.bounds.top(), ch, index.rows);
                float nearest = std::numeric_limits<float>::infinity();
                bool any = false;
                // A segment is listed in each cell its bounding box touches; remembering the
                // measured ones saves measuring them again when the square covers several of those
                // cells.
                QSet<int> seen;
                const auto measure = [&](int k) {
                    if (seen.contains(k))
                        return;
                    seen.insert(k);
                    ++segmentsMeasured;
                    // Consecutive path elements are taken as joined by straight lines.
                    const QPointF q = closestOnSegment(path.elementAt(k), path.elementAt(k + 1), cl);
                    const float d = squaredDistance(q, cl);
                    if (d < nearest) {
                        nearest = d;
                        candidate = pathItem->mapToScene(q);
                        any = true;
                    }
                };
                for (int row = r0; row <= r1; ++row) {
                    for (int column = c0; column <= c1; ++column) {
                        for (int k : index.cells.at(row * index.columns + column))
                            measure(k);
                    }
                }
                // The long segments are in no cell, so leaving this out would make them impossible
                // to snap to.
                for (int k : index.everywhere)
                    measure(k);
                // No segment was found for this square, so candidate was not set and the item must
                // not compete.
                if (!any)
                    continue;
            }
        } else if (const auto *ellipse = qgraphicsitem_cast<const QGraphicsEllipseItem *>(item)) {
            QPainterPath square;
            square.addRect(s);
            if (!ellipse->collidesWithPath(ellipse->mapFromScene(square), Qt::IntersectsItemShape))
                continue; // inside the ring's bounds, away from the ring
            // The span is in sixteenths of a degree, so a full circle is 5760. For a smaller one,
            // such as 2880 (180 degrees), the cursor itself is taken as the point once the shape
            // touches the square.
            if (std::abs(ellipse->spanAngle()) / 16 < 360) {
                candidate = c;
            } else {
                const QRectF r = ellipse->rect();
                const QPointF centre = r.center();
                const double radiusScene = r.width() / 2.0;
                const double dx = c.x() - centre.x();
                const double dy = c.y() - centre.y();
                const double length = std::hypot(dx, dy);
                // From the exact centre there is no direction to follow, and the division would
                // fail; the rightmost point of the circle is taken.
                if (length == 0.0)
                    candidate = centre + QPointF(radiusScene, 0.0);
                else
                    candidate = centre + QPointF(dx / length * radiusScene, dy / length * radiusScene);
            }
        } else {
            // Other kinds of items, such as texts, are not snapped to.
            continue;
        }
        const float d = squaredDistance(candidate, c);
        // The strict comparison keeps the earlier item on a tie, which is the one on top, as
        // items() lists in descending stacking order.
        if (d < bestDistance) {
            bestDistance = d;
            best = item;
            bestPoint = candidate;
        }
    }
    // The nearest point may still lie outside the square, because candidates were chosen by
    // bounding rectangle alone.
    if (!best || !s.contains(bestPoint))
        return nullptr;
    if (scenePoint)
        *scenePoint = bestPoint;
    return best;
}

// Returns the grid of cells that tells nearestItemPoint which segments are near a place, building
// it when none is cached or the cached one no longer fits the path. The reference points into the
// cache, so use it before the next call or scene change.
const GraphView::SegmentIndex &GraphView::segmentIndex(const QGraphicsPathItem *item, const QPainterPath &path) const
{
    if (indexedScene != scene()) {
        segmentIndexes.clear();
        indexedScene = scene();
        if (scene()) {
            // Any change to the scene (a path set anew, an item gone) may leave an index stale.
            connect(scene(), &QGraphicsScene::changed, this, [this] { segmentIndexes.clear(); });
            connect(scene(), &QObject::destroyed, this, [this] {
                segmentIndexes.clear();
                indexedScene = nullptr;
            });
        }
    }
    const QRectF bounds = path.controlPointRect();
    auto found = segmentIndexes.find(item);
    // The element count and bounds are a cheap check that the path is still the indexed one. A
    // change that leaves both alike is caught by the scene's changed signal instead.
    if (found != segmentIndexes.end() && found->elementCount == path.elementCount() && found->bounds == bounds)
        return *found;
    SegmentIndex index;
    index.elementCount = path.elementCount();
    index.bounds = bounds;
    // About a segment per cell along the curve: a side of the square root of the count.
    const int side = qBound(1, int(std::sqrt(double(path.elementCount()))), 256);
    // 10,000 elements give a grid of 100 by 100, and the cap of 256 limits memory for very long
    // paths. A direction without extent gets one column or row, which keeps the cell size from
    // being used as a divisor of 0.
    index.columns = bounds.width() > 0.0 ? side : 1;
    index.rows = bounds.height() > 0.0 ? side : 1;
    index.cells.resize(index.columns * index.rows);
    const double cw = bounds.width() / index.columns;
    const double ch = bounds.height() / index.rows;
    const auto cellOf = [](double v, double origin, double size, int count) {
        return size > 0.0 ? qBound(0, int(std::floor((v - origin) / size)), count - 1) : 0;
    };
    for (int k = 0; k + 1 < path.elementCount(); ++k) {
        const QPointF a = path.elementAt(k);
        const QPointF b = path.elementAt(k + 1);
        const int c0 = cellOf(qMin(a.x(), b.x()), bounds.left(), cw, index.columns);
        const int c1 = cellOf(qMax(a.x(), b.x()), bounds.left(), cw, index.columns);
        const int r0 = cellOf(qMin(a.y(), b.y()), bounds.top(), ch, index.rows);
        const int r1 = cellOf(qMax(a.y(), b.y()), bounds.top(), ch, index.rows);
        // A segment across much of the path (a zig-zag over the whole plot) is listed once, and
        // measured on every look-up, instead of in a great many cells.
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > 4 * side) {
            index.everywhere.append(k);
            continue;
        }
        for (int row = r0; row <= r1; ++row) {
            for (int column = c0; column <= c1; ++column)
                index.cells[row * index.columns + column].append(k);
        }
    }
    return *segmentIndexes.insert(item, index);
}

QRectF GraphView::plotRect() const
{
    QRectF v = mapToScene(QRect(0, 0, width(), height())).boundingRect();
    // The plot takes the left half of the view; the legend has the other.
    v.setWidth(v.width() / 2.0);
    return v;
}

// ---- Mouse ----

void GraphView::mouseMoveEvent(QMouseEvent *event)
{
    if (mouseInteraction || !snapDisabled) {
        const QPoint pos = event->localPos().toPoint();
        QPointF candidate = mapToScene(pos);
        if (!snapDisabled) {
            QPointF snapped;
            // Snapping looks 30 pixels to each side of the mouse; without a hit the plain mouse
            // position stays.
            if (nearestItemPoint(pos, 30, &snapped))
                candidate = snapped;
        }
        // The side is decided by the mouse's own position, so a snapped point across the middle
        // does not switch the read-out off.
        if (pos.x() < viewport()->width() / 2) {
            cursorActive = true;
            if (mouseInteraction)
                QToolTip::showText(
                    viewport()->mapToGlobal(mapFromScene(candidate)), coordinateText(candidate), viewport());
        } else {
            // One more paint is needed to take away the cursor dot. It runs after this handler,
            // when the flag below is already false.
            if (cursorActive)
                repaint();
            cursorActive = false;
            QToolTip::hideText();
        }
        // Painting is skipped while the cursor rests on the same snapped point, which spares
        // repaints as the mouse moves along near it.
        if (!samePoint(candidate, cursor)) {
            cursor = candidate;
            repaint();
        }
        const int row = legendIndexAt(pos);
        if (row != hovered) {
            hovered = row;
            repaint();
        }
    }
    QGraphicsView::mouseMoveEvent(event);
}

void GraphView::press(QMouseEvent *event)
{
    if (!mouseInteraction || event->button() != Qt::LeftButton)
        return;
    // The signal carries the point stored by the last mouse move, snapped if snapping is on,
    // rather than the position of this click.
    if (cursorActive)
        emit leftClicked(cursor);
    // Looked up only after leftClicked was emitted, so a legend changed by its slot is already
    // taken into account.
    const int row = legendIndexAt(event->localPos().toPoint());
    if (row >= 0 && row < legendRows.size()) {
        GraphLegendEntry &entry = legendRows[row];
        entry.visible = !entry.visible;
        // The slot may change the legend: copy what the signal carries.
        const GraphColor::Component component = entry.component;
        const bool visible = entry.visible;
        emit showHideClicked(component, visible);
        repaint();
    }
}

void GraphView::mousePressEvent(QMouseEvent *event)
{
    press(event);
    QGraphicsView::mousePressEvent(event);
}

void GraphView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a pair counts as a click of its own.
    press(event);
    QGraphicsView::mouseDoubleClickEvent(event);
}

void GraphView::wheelEvent(QWheelEvent *event)
{
    // The page around the graph scrolls.
    event->ignore();
}

void GraphView::leaveEvent(QEvent *event)
{
    // As in the move handler, the paint scheduled here runs after the flag is cleared and so shows
    // no cursor dot.
    if (mouseInteraction) {
        QToolTip::hideText();
        if (cursorActive)
            repaint();
        cursorActive = false;
    }
    QGraphicsView::leaveEvent(event);
}

// ---- Painting ----

QColor GraphView::textColor() const
{
    return colorSet ? colorSet->color(GraphColor::Text) : QColor(Qt::white);
}

void GraphView::drawBackground(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(rect)
    painter->save();
    paintBackground(painter);
    painter->restore();
    // The items come next, on the plot half only; the foreground lifts the clip again.
    QRect plotPixels = viewport()->rect();
    plotPixels.setWidth(viewport()->width() / 2);
    // The clip is in scene coordinates because the painter carries the view's transform again
    // after the restore above.
    painter->setClipRect(mapToScene(plotPixels).boundingRect());
}

void GraphView::paintBackground(QPainter *painter)
{
    const QRectF v = mapToScene(viewport()->rect()).boundingRect();
    if (scene())
        painter->fillRect(v, scene()->backgroundBrush());
    QRectF plot = v;
    plot.setWidth(v.width() / 2.0);

    // The grid is drawn in scene coordinates under the view's transform. The texts after it need
    // the transform reset, or they would be scaled and flipped with the scene.
    drawGrid(painter, plot);
    painter->save();
    painter->resetTransform();
    drawTickLabels(painter, plot);
    drawLabels(painter);
    if (cursorActive && !snapDisabled) {
        const QPoint p = mapFromScene(cursor);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(Qt::red));
        // QRect includes both corners, so from -2 to +1 the dot is 4 pixels across.
        painter->drawEllipse(QRect(QPoint(p.x() - 2, p.y() - 2), QPoint(p.x() + 1, p.y() + 1)));
    }
    painter->restore();
}

void GraphView::drawGrid(QPainter *painter, const QRectF &plot)
{
    using namespace GraphViewGeometry;
    const GridSteps xs = gridSteps(plot.width(), majorX);
    const GridSteps ys = gridSteps(plot.height(), majorY);

    QColor axis(Qt::white);
    QColor major(180, 180, 180);
    QColor minor(120, 130, 150);
    if (colorSet) {
        axis = colorSet->color(GraphColor::Text);
        major = colorSet->color(GraphColor::GridLine);
        // Minor lines move towards the background: lighter on a light one, darker on a dark one.
        minor = colorSet->isLight() ? major.lighter(135) : major.darker(135);
    }
    const double left = plot.left();
    const double right = plot.right();
    const double low = plot.top(); // the smallest y: the bottom of the screen
    const double high = plot.bottom();

    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(gridPen(axis));
    // An axis is drawn only when zero lies strictly inside the plot, not on its edge.
    if (left < 0.0 && 0.0 < right)
        painter->drawLine(QLineF(0.0, low, 0.0, high));
    if (low < 0.0 && 0.0 < high)
        painter->drawLine(QLineF(left, 0.0, right, 0.0));

    if (!gridHidden) {
        const auto vertical = [&](const GridSteps &s, double step, double opacity, const QColor &color) {
            if (!s.valid)
                return;
            painter->setPen(gridPen(color));
            painter->setOpacity(opacity);
            double y0 = low;
            // With positiveOnly, faded lines start at zero, while lines at full opacity, the major
            // ones among them, run the plot's whole height. Lines at negative x are dropped in
            // both cases.
            if (positiveOnly && opacity < 1.0) {
                if (high <= 0.0)
                    return;
                y0 = qMax(low, 0.0);
            }
            for (double x : gridPositions(left, right, step)) {
                if (positiveOnly && x < 0.0)
                    continue;
                painter->drawLine(QLineF(x, y0, x, high));
            }
        };
        const auto horizontal = [&](const GridSteps &s, double step, double opacity, const QColor &color) {
            if (!s.valid)
                return;
            painter->setPen(gridPen(color));
            painter->setOpacity(opacity);
            double x0 = left;
            if (positiveOnly && opacity < 1.0) {
                if (right <= 0.0)
                    return;
                x0 = qMax(left, 0.0);
            }
            for (double y : gridPositions(low, high, step)) {
                if (positiveOnly && y < 0.0)
                    continue;
                painter->drawLine(QLineF(x0, y, right, y));
            }
        };
        // Minor lines go first, so that the major ones cover them where both fall on the same
        // position.
        vertical(xs, xs.minor, xs.opacity, minor);
        horizontal(ys, ys.minor, ys.opacity, minor);
        vertical(xs, xs.major, 1.0, major);
        horizontal(ys, ys.major, 1.0, major);
    }
    painter->restore();
}

void GraphView::drawTickLabels(QPainter *painter, const QRectF &plot)
{
    using namespace GraphViewGeometry;
    if (xLabelsHidden && yLabelsHidden)
        return;
    QColor labelColor(180, 180, 180);
    QColor titleColor(Qt::white);
    if (colorSet) {
        titleColor = colorSet->color(GraphColor::Text);
        labelColor = colorSet->isLight() ? titleColor.lighter(120) : titleColor.darker(120);
    }
    const QFontMetrics fm(font());
    const int fh = fm.height();
    const int h = viewport()->height();
    const int baseline = (h - 1) - 3;
    painter->setFont(font());

    // Where the x labels went, so that a y label in the corner keeps clear of them.
    QVector<QRect> xBoxes;
    paintedTickLabels.clear();
    // A text whose right end (horizontal) or rotation origin (rotated) is at x.
    const auto xText = [&](int x, const QString &text) {
        // The box kept for each text matches how it is drawn: to the left of x when horizontal,
        // upwards from the baseline when rotated, where width and height change places.
        const int w = fm.horizontalAdvance(text);
        xBoxes << (horizontalXLabels ? QRect(x - w, baseline - fm.ascent(), w, fh)
                                     : QRect(x - fm.ascent(), baseline - w, fh, w));
        paintedTickLabels << qMakePair(xBoxes.last(), text);
        if (horizontalXLabels) {
            painter->drawText(QPoint(x - fm.horizontalAdvance(text), baseline), text);
        } else {
            painter->save();
            painter->translate(x, baseline);
            painter->rotate(-90);
            painter->drawText(QPoint(0, 0), text);
            painter->restore();
        }
    };

    if (!xLabelsHidden) {
        const GridSteps xs = gridSteps(plot.width(), majorX);
        // The title sits at the right end of the axis; r is the width it needs, and tick labels
        // that would start there are left out below.
        const int r = xTitle.isEmpty() ? 0 : (horizontalXLabels ? fm.horizontalAdvance(xTitle) : fh);
        const int rightEdge = mapFromScene(QPointF(plot.right(), 0.0)).x();
        // Labels keep clear of each other: as long as the longest of them (horizontal) or one text
        // height (rotated).
        int xLabelLength = fh;
        if (horizontalXLabels) {
            // The label widths are estimated from both ends and the middle of the range, before
            // the step that decides the real labels is known.
            for (double v : {plot.left(), plot.right(), 0.5 * (plot.left() + plot.right())})
                xLabelLength = qMax(xLabelLength, fm.horizontalAdvance(QString::number(v, 'g', 6)));
        }
        // The transform's diagonal entry is the number of pixels per scene unit; the absolute
        // value covers a mirrored axis.
        const double xStep
            = xs.valid ? labelStep(xs.major, std::fabs(transform().m11()), plot.width(), xLabelLength) : 0.0;
        if (xs.valid && xStep > 0.0) {
            painter->setPen(labelColor);
            for (double q : gridPositions(plot.left(), plot.right(), xStep)) {
                // Brings the position back to a whole multiple of the step, so that rounding
                // errors from adding up steps do not reach the label or the test for negative
                // values.
                const double v = xStep * std::round(q / xStep);
                if (negativeLabelsHidden && v < 0.0)
                    continue;
                const int px = mapFromScene(QPointF(v, 0.0)).x();
                if (!xTitle.isEmpty() && px > rightEdge - r)
                    continue;
                xText(px - 2, QString::number(v, 'g', 6));
            }
        }
        if (!xTitle.isEmpty()) {
            painter->setPen(titleColor);
            xText(rightEdge - 2, xTitle);
        }
    }
    if (!yLabelsHidden) {
        const GridSteps ys = gridSteps(plot.height(), majorY);
        // The top of the plot on the screen, whichever way the scene's y runs.
        const int top = qMin(mapFromScene(QPointF(0.0, plot.top())).y(), mapFromScene(QPointF(0.0, plot.bottom())).y());
        const double yStep = ys.valid ? labelStep(ys.major, std::fabs(transform().m22()), plot.height(), fh) : 0.0;
        if (ys.valid && yStep > 0.0) {
            painter->setPen(labelColor);
            for (double q : gridPositions(plot.top(), plot.bottom(), yStep)) {
                const double v = yStep * std::round(q / yStep);
                if (negativeLabelsHidden && v < 0.0)
                    continue;
                const int py = mapFromScene(QPointF(0.0, v)).y();
                const QString text = QString::number(v, 'g', 6);
                // The box has the label's real place, with its baseline 2 pixels above the grid
                // line, and is held against the x labels drawn before.
                const QRect box(4, py - 2 - fm.ascent(), fm.horizontalAdvance(text), fh);
                bool clear = true;
                for (const QRect &x : qAsConst(xBoxes))
                    clear = clear && !box.intersects(x.adjusted(-2, -2, 2, 2));
                // Below a title the label's box must start no higher than the title's baseline:
                // with text height 16 and top 0, py must be at least 34.
                if (clear && (yTitle.isEmpty() || py - 2 - fh >= fh + top)) {
                    painter->drawText(QPoint(4, py - 2), text);
                    paintedTickLabels << qMakePair(box, text);
                }
            }
        }
        if (!yTitle.isEmpty()) {
            painter->setPen(titleColor);
            painter->drawText(QPoint(4, fh + top), yTitle);
            paintedTickLabels << qMakePair(QRect(4, fh + top - fm.ascent(), fm.horizontalAdvance(yTitle), fh), yTitle);
        }
    }
}

void GraphView::drawLabels(QPainter *painter)
{
    if (labelTable.isEmpty())
        return;
    const QFontMetrics fm(font());
    painter->setFont(font());
    for (auto it = labelTable.constBegin(); it != labelTable.constEnd(); ++it) {
        const QPoint p = mapFromScene(it->position);
        const QRect br = fm.boundingRect(it.key());
        const QPoint d = GraphViewGeometry::labelOffset(br, it->alignment);
        painter->setPen(textColor());
        painter->setBrush(Qt::NoBrush);
        // labelOffset places the text's top edge, while drawText takes the baseline, hence the
        // ascent.
        painter->drawText(QPoint(p.x() + d.x(), p.y() + d.y() + fm.ascent()), it.key());
        if (it->marker == 1) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QBrush(Qt::red));
            painter->drawEllipse(QRect(QPoint(p.x() - 2, p.y() - 2), QPoint(p.x() + 1, p.y() + 1)));
        } else if (it->marker == 2) {
            // Marker 2 is an open ring 8 pixels across, where marker 1 is a filled dot of 4; other
            // values draw the text alone.
            QPen ring(QBrush(QColor(0xF4, 0x43, 0x36)), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            ring.setCosmetic(true);
            painter->setPen(ring);
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(QRect(QPoint(p.x() - 4, p.y() - 4), QPoint(p.x() + 3, p.y() + 3)));
        }
    }
}

void GraphView::drawForeground(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(rect)
    painter->setClipping(false);
    painter->save();
    painter->resetTransform();
    painter->setFont(font());
    const QFontMetrics fm(font());
    const int fh = fm.height();
    const int asc = fm.ascent();
    const int p = fh + 2;
    const int w = viewport()->width();
    const int h = viewport()->height();
    const int half = w / 2;
    // With mouse interaction on, each row begins with an eye toggle one text height wide, so the
    // colour swatch moves right by that and a 6 pixel gap.
    const int xs = mouseInteraction ? half + fh + 16 : half + 10;
    const int xt = xs + 18;
    const QColor text = textColor();
    int y = 20;
    int widest = 0;
    paintedLegendTexts.clear();
    // A text runs to the view's right edge at most; what would not fit there ends in an ellipsis.
    const auto fitted
        = [&fm, w](const QString &t, int x) { return fm.elidedText(t, Qt::ElideRight, qMax(0, w - 4 - x)); };
    // Draws a text cut to fit and records the box and the wording actually shown, after
    // shortening.
    const auto place = [&](const QPoint &at, const QString &t) {
        const QString shown = fitted(t, at.x());
        painter->drawText(at, shown);
        paintedLegendTexts << qMakePair(QRect(at.x(), at.y() - asc, fm.horizontalAdvance(shown), fh), shown);
    };
    for (int i = 0; i < legendRows.size(); ++i) {
        const GraphLegendEntry &entry = legendRows.at(i);
        const int t = y - asc;
        if (mouseInteraction) {
            const QRect square(half + 10, t, fh, fh);
            if (i == hovered)
                painter->fillRect(square.adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 30));
            // The eye scales with the font: at text height 20 the outline is 18 by 8 pixels, and
            // the pupil, inset by 8 on each side, 4 by 4.
            const int k = int(std::floor(0.3 * fh));
            QPainterPath almond;
            almond.addEllipse(QRectF(half + 11, t + k, fh - 2, fh - 2 * k));
            painter->setPen(QPen(text));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(almond);
            const int m = int(std::floor(0.4 * fh));
            painter->setBrush(QBrush(text));
            painter->drawEllipse(square.adjusted(m, m, -m, -m));
            painter->setBrush(Qt::NoBrush);
            // A stroke across the eye marks a hidden row; the row itself stays, so that it can be
            // switched on again.
            if (!entry.visible)
                painter->drawLine(QPoint(half + 10, t), QPoint(half + 10 + fh - 1, t + fh - 1));
        }
        painter->fillRect(QRect(xs, y - asc / 2, 12, 2), entry.color);
        painter->setPen(QPen(text));
        place(QPoint(xt, y), entry.name);
        // Uses the shortened name, since the value lines may be placed to the right of what is
        // really painted.
        widest = qMax(widest, fm.horizontalAdvance(fitted(entry.name, xt)));
        y += p;
    }
    int x = half + 10;
    QStringList lineTexts;
    int widestLine = 0;
    for (const auto &line : lines) {
        lineTexts << line.first + QLatin1String(": ") + line.second;
        widestLine = qMax(widestLine, fm.horizontalAdvance(lineTexts.last()));
    }
    if (!legendRows.isEmpty()) {
        y += p / 2;
        // Beside the legend when they do not fit below it and there is room beside it; else
        // below it all the same, where they are not cut off at the side.
        if (h - y < p * lines.size() && widest + xt + 10 + widestLine <= w - 4) {
            y = 10;
            x = widest + xt + 10;
        }
    }
    painter->setPen(QPen(text));
    for (const QString &line : qAsConst(lineTexts)) {
        place(QPoint(x, y), line);
        y += p;
    }
    painter->restore();
}
