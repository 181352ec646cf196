#ifndef GRAPHGEOMETRY_H
#define GRAPHGEOMETRY_H

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// The arithmetic of the first-generation graph's pictures, apart from the painting: axis steps and
// cell counts, the grid extent, the pixel rectangles of cells and labels, the label values and the
// widget's minimum size. All of it in the graph's single precision.
namespace GraphGeometry {

// Where the plot area sits in every picture: a square of `plotSize` pixels from
// (leftMargin, topMargin).
struct Layout
{
    int plotSize = 250;
    int leftMargin = 80;
    int topMargin = 10;

    // The background picture: room for the labels left of and below the plot.
    QSize pictureSize() const { return QSize(plotSize + 120, plotSize + 35); }
};

// One axis rounded for its grid: a step of 5, 0.5 or 0.05 times a power of two, the maximum raised
// to a whole and even number of steps, and the number of cells that gives (at most 10). A range of 0
// or below gives no cells. Not valid when a limit or the result is not finite: such an axis is not
// drawn.
struct AxisScale
{
    bool valid = false;
    float step = 0.0f;
    float maximum = 0.0f;
    int cells = 0;
};
AxisScale axisScale(float minimum, float maximum);

// The extent of a square grid before its own rounding: the gridmax value (its magnitude when
// `magnitude`), at least 0.01, then at least 1.25 times the magnitude of each size given (circle
// radii, line positions). Values that are not finite are left out, and so is a size whose margin
// would not be.
float gridExtent(float gridmax, bool magnitude, const QList<float> &sizes);

// The two kinds of background: axes from the minimum to the maximum, or a grid centred on the
// origin from -maximum to +maximum (the square and the synchro-check grid).
enum class GridKind { Axes, Centred };

// Pixel positions, with the truncating integer arithmetic of the painting: the left edge of
// column i and the top edge of row j of n (the grid lines; i = n and j = n are the right and
// bottom edges).
int columnX(const Layout &layout, int i, int n);
int rowY(const Layout &layout, int j, int n);
// The label of column i (left aligned, odd columns 10 pixels lower so that neighbours do not
// collide) and of row j (right aligned, just above the row's top line).
QRect columnLabelRect(const Layout &layout, int i, int columns);
QRect rowLabelRect(const Layout &layout, int j, int rows);
// The labels of the right and the bottom edge.
QRect lastColumnLabelRect(const Layout &layout);
QRect lastRowLabelRect(const Layout &layout);

// Tick labels, two decimals.
QString labelText(float value);
struct GridLabels
{
    QStringList columns; // left to right
    QStringList rows; // top to bottom
    QString lastColumn; // the right edge
    QString lastRow; // the bottom edge
};
GridLabels gridLabels(GridKind kind, float xmin, float ymin, float xmax, float ymax, int columns, int rows);

// Tick labels placed without overlap: each candidate box in order is kept unless it comes within
// `gap` pixels of a box kept before it or of a keep-out box (an axis title). Returns the indexes of
// the kept candidates.
QList<int> placeLabels(const QList<QRect> &candidates, const QList<QRect> &keepOut, int gap = 2);

// The grid labels to draw, as boxes of their texts' widths (`advance` gives a text's width): the
// edges' labels always, each column and row label only where it keeps clear of the labels kept
// before it, so that neighbours of a narrow range ("16.00", "16.01") are not drawn over each other.
struct GridLabelBoxes
{
    QList<QRect> columns; // left to right; an empty box is not drawn
    QList<QRect> rows; // top to bottom; an empty box is not drawn
    QRect lastColumn;
    QRect lastRow;
};
GridLabelBoxes gridLabelBoxes(const Layout &layout, const GridLabels &labels, const std::function<int(const QString &)> &advance);

// The graph's minimum size for a scene of this extent: 10 pixels more each way, at least 250 x 250.
QSize minimumGraphSize(const QRectF &sceneRect);

} // namespace GraphGeometry

#endif // GRAPHGEOMETRY_H
