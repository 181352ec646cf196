/*
 * Free functions with no shared state turn axis limits into rounded scales, and column and row
 * counts into label texts and pixel boxes. Label placement is a chain: gridLabels writes the
 * texts, gridLabelBoxes measures them through the caller's callback, takes positions from the
 * label rectangle functions, and lets placeLabels drop those that collide. The rectangle functions
 * derive their positions from columnX and rowY, so labels stay on the same truncated pixels as the
 * grid lines.
 */
#include "graphgeometry.h"

#include <QtMath>

#include <cmath>

namespace GraphGeometry {

// For limits 0 and 63 the step doubles once from 5 to 10, the remainder 3 lifts the maximum to 70,
// and the odd count of 7 lifts it again to 80 with 8 cells. The minimum never moves. Each early
// return hands back the default scale, whose valid flag is false.
AxisScale axisScale(float minimum, float maximum)
{
    AxisScale scale;
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return scale;
    // Two finite limits can still be too far apart for a float, so the difference needs its own
    // check.
    const float range = maximum - minimum;
    if (!std::isfinite(range))
        return scale;
    float step = range > 25.0f ? 5.0f : (range > 2.5f ? 0.5f : 0.05f);
    while (range / step > 10.0f)
        step = 2.0f * step;
    // A whole number of steps: the remainder in single precision.
    float m = maximum;
    const float remainder = std::fmod(range, step);
    if (remainder != 0.0f)
        m = m + (step - remainder);
    // An even number of steps. The range is now a whole number of steps up to the error of single
    // precision (0.05 has no exact float), so the count is taken as the nearest whole number: a count
    // a hair below 2 is 2, neither odd nor a cell short.
    const auto stepCount = [minimum, step](float top) {
        const double q = double(top - minimum) / double(step);
        const double whole = std::round(q);
        return std::fabs(q - whole) < 1e-3 ? whole : std::trunc(q);
    };
    double steps = stepCount(m);
    if (std::fmod(steps, 2.0) != 0.0) {
        m = m + step;
        // Counted again from the stored maximum rather than by adding one, because m + step is
        // itself rounded to a float.
        steps = stepCount(m);
    }
    if (!std::isfinite(m) || !std::isfinite(steps))
        return scale;
    scale.valid = true;
    scale.step = step;
    scale.maximum = m;
    // A range of 0 or below has no cells; the cap only guards the conversion.
    scale.cells = steps > 0.0 ? int(qMin(steps, 1000.0)) : 0;
    return scale;
}

float gridExtent(float gridmax, bool magnitude, const QList<float> &sizes)
{
    // Without magnitude a negative gridmax ends at the 0.01 floor: -2 gives 0.01, but 2 with
    // magnitude set.
    float g = std::isfinite(gridmax) ? (magnitude ? std::fabs(gridmax) : gridmax) : 0.0f;
    if (g <= 0.0f)
        g = 0.01f;
    for (float size : sizes) {
        const float margin = 1.25f * std::fabs(size);
        if (std::isfinite(margin))
            g = qMax(g, margin);
    }
    return g;
}

int columnX(const Layout &layout, int i, int n)
{
    // Multiplying before dividing keeps the truncation error below one pixel: with the default
    // layout, column 3 of 8 is at 80 + 750 / 8 = 173. n must not be 0.
    return layout.leftMargin + layout.plotSize * i / n;
}

int rowY(const Layout &layout, int j, int n)
{
    return layout.topMargin + layout.plotSize * j / n;
}

QRect columnLabelRect(const Layout &layout, int i, int columns)
{
    return QRect(columnX(layout, i, columns), layout.plotSize + layout.topMargin + 10 * (i % 2), layout.leftMargin, 10);
}

QRect rowLabelRect(const Layout &layout, int j, int rows)
{
    return QRect(0, rowY(layout, j, rows) - 10, layout.leftMargin, 10);
}

QRect lastColumnLabelRect(const Layout &layout)
{
    return QRect(layout.plotSize + layout.leftMargin, layout.plotSize + layout.topMargin, layout.leftMargin, 10);
}

QRect lastRowLabelRect(const Layout &layout)
{
    return QRect(0, layout.plotSize + layout.topMargin - 10, layout.leftMargin, 10);
}

QString labelText(float value)
{
    QString text = QString::number(double(value), 'f', 2);
    // A value a rounding step below zero reads as zero, not as "-0.00".
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

GridLabels gridLabels(GridKind kind, float xmin, float ymin, float xmax, float ymax, int columns, int rows)
{
    GridLabels labels;
    if (kind == GridKind::Axes) {
        for (int i = 0; i < columns; ++i)
            labels.columns << labelText(xmin + (xmax - xmin) * float(i) / float(columns));
        // Rows count down from the maximum because pixel y grows downwards.
        for (int j = 0; j < rows; ++j)
            labels.rows << labelText(ymax - (ymax - ymin) * float(j) / float(rows));
        labels.lastColumn = labelText(xmax);
        labels.lastRow = labelText(ymin);
    } else {
        // Twice the extent in double precision: twice a large single-precision extent (a gridmax of
        // 1e38) is beyond single precision and would read "inf".
        for (int i = 0; i < columns; ++i)
            labels.columns << labelText(float(2.0 * double(xmax) * i / columns - double(xmax)));
        for (int j = 0; j < rows; ++j)
            labels.rows << labelText(float(double(ymax) - 2.0 * double(ymax) * j / rows));
        labels.lastColumn = labelText(xmax);
        labels.lastRow = labelText(-ymax);
    }
    return labels;
}

QList<int> placeLabels(const QList<QRect> &candidates, const QList<QRect> &keepOut, int gap)
{
    QList<int> kept;
    QList<QRect> taken = keepOut;
    for (int i = 0; i < candidates.size(); ++i) {
        // Only the candidate is grown and the plain box is stored below, so the gap counts once
        // between neighbours. With a gap of 2, two free pixels are enough and one is not.
        const QRect grown = candidates.at(i).adjusted(-gap, -gap, gap, gap);
        bool free = true;
        for (const QRect &t : qAsConst(taken))
            free = free && !grown.intersects(t);
        // A rejected box is not added to the taken ones, so it cannot block later candidates.
        if (!free)
            continue;
        kept << i;
        taken << candidates.at(i);
    }
    return kept;
}

GridLabelBoxes gridLabelBoxes(
    const Layout &layout, const GridLabels &labels, const std::function<int(const QString &)> &advance)
{
    GridLabelBoxes boxes;
    const QRect last = lastColumnLabelRect(layout);
    boxes.lastColumn = QRect(last.topLeft(), QSize(advance(labels.lastColumn), last.height()));
    const QRect bottom = lastRowLabelRect(layout);
    const int bottomWidth = advance(labels.lastRow);
    // QRect::right() is the last pixel inside the box, hence the + 1. A text 35 wide in an 80
    // pixel margin covers 45 to 79.
    boxes.lastRow = QRect(bottom.right() + 1 - bottomWidth, bottom.top(), bottomWidth, bottom.height());

    const int columns = labels.columns.size();
    QList<QRect> candidates;
    for (int i = 0; i < columns; ++i) {
        const QRect r = columnLabelRect(layout, i, columns);
        candidates << QRect(r.topLeft(), QSize(advance(labels.columns.at(i)), r.height()));
    }
    // The edge label goes in as a keep-out box, so it wins over any column label. With a gap of 0
    // touching boxes both stay, which lets the lowered odd labels pass beneath the even ones.
    const QList<int> keptColumns = placeLabels(candidates, {boxes.lastColumn}, 0);
    // Dropped labels leave an empty box, so box i still belongs to text i.
    for (int i = 0; i < columns; ++i)
        boxes.columns << (keptColumns.contains(i) ? candidates.at(i) : QRect());

    const int rows = labels.rows.size();
    candidates.clear();
    for (int j = 0; j < rows; ++j) {
        const QRect r = rowLabelRect(layout, j, rows);
        const int w = advance(labels.rows.at(j));
        candidates << QRect(r.right() + 1 - w, r.top(), w, r.height());
    }
    const QList<int> keptRows = placeLabels(candidates, {boxes.lastRow}, 0);
    for (int j = 0; j < rows; ++j)
        boxes.rows << (keptRows.contains(j) ? candidates.at(j) : QRect());
    return boxes;
}

QSize minimumGraphSize(const QRectF &sceneRect)
{
    return QSize(qMax(250, int(sceneRect.width() + 10)), qMax(250, int(sceneRect.height() + 10)));
}

} // namespace GraphGeometry
