#ifndef GRAPHVIEW_H
#define GRAPHVIEW_H

#include "graphcolor.h"

#include <QColor>
#include <QGraphicsView>
#include <QHash>
#include <QPainterPath>
#include <QPair>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

class QFontMetrics;
class QGraphicsItem;

// One row of the legend: a curve's name, its colour, the colour component it stands for and whether
// its item is shown.
struct GraphLegendEntry
{
    QString name;
    QColor color;
    GraphColor::Component component = GraphColor::Text;
    bool visible = true;
};

// A text at a scene point. alignment holds Qt alignment flags (left, right, top, bottom); marker 0
// is none, 1 a red dot, 2 a ring.
struct GraphLabel
{
    QPointF position;
    int alignment = 0;
    int marker = 0;
};

// The arithmetic of the view's painting, apart from the painting itself, so that tests can check it.
namespace GraphViewGeometry {

// The grid of one axis for a plot `extent` scene units long: the minor step with the opacity its
// lines are drawn at (fading in as the extent grows towards the next decade) and the major step,
// `majorStep` itself when it is at least 1. Not valid for an extent that is not a positive finite
// number: no lines and no tick labels on that axis.
struct GridSteps
{
    bool valid = false;
    double minor = 0.0;
    double opacity = 0.0;
    double major = 0.0;
};
GridSteps gridSteps(double extent, int majorStep);

// The positions of lines every `step` from the multiple of `step` at or below `low` up to `high`.
// Empty when the step is not positive, a limit is not finite, or there would be more lines than a
// view could show (a fixed major step on a huge extent).
QVector<double> gridPositions(double low, double high, double step);

// The step between tick labels on an axis whose grid has `major` scene units between major lines,
// `pixelsPerUnit` pixels to the unit, `extent` units long, for labels `labelPixels` long along the
// axis: the major step, made 2, 5, 10 ... times longer until neighbouring labels keep clear of each
// other, or, where the major step gives fewer than three labels over the extent, a half, a fifth or
// a tenth of it that still keeps them clear. 0 for an axis without labels (a step, scale or
// extent that is not a positive finite number).
double labelStep(double major, double pixelsPerUnit, double extent, int labelPixels);

// Where a label's text starts relative to its point, for the text's bounding rectangle `br`.
QPoint labelOffset(const QRect &br, int alignment);

// The legend row whose eye toggle holds `point` (viewport pixels) in a view `viewWidth` wide with
// `rows` rows, or -1.
int legendIndexAt(const QPoint &point, int viewWidth, const QFontMetrics &metrics, int rows);

// The legend's order: runs of digits compare by value ("(V2)" before "(V10)"), the rest by the
// default locale's collation.
int compareLegendNames(const QString &a, const QString &b);

// The top left corner of row `row`'s eye toggle square (side: the font height).
QPoint eyeToggleCorner(int row, int viewWidth, const QFontMetrics &metrics);

} // namespace GraphViewGeometry

// The view of a newer graph's scene. Besides the scene's items it paints what keeps its size on the
// screen whatever the scale: grid, axes, tick labels, titles, text labels and the snap dot below the
// items, and the legend with its eye toggles and the read-out lines in the right half above them.
// The left half of the viewport is the plot, where the cursor read-out snaps to nearby curves.
//
// The view never zooms or pans by itself: its owner fits it; wheel events pass on to the page. Each
// setter repaints only when what it sets changed, so that an update with equal values repaints
// nothing.
class GraphView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit GraphView(QWidget *parent = nullptr);
    ~GraphView() override;

    // Not owned; while null the built-in colours are used.
    void setGraphColor(GraphColor *colors);
    GraphColor *graphColor() const { return colorSet; }

    void setGridHidden(bool hidden);
    void setPositiveOnly(bool positive);
    void setTickLabelsHidden(bool xHidden, bool yHidden);
    void setNegativeLabelsHidden(bool hidden);
    void setHorizontalXLabels(bool horizontal);
    void setAxisTitles(const QString &x, const QString &y);
    QStringList axisTitles() const { return {xTitle, yTitle}; }
    void setMajorSteps(int x, int y);
    void setSnapDisabled(bool disabled);
    void setMouseInteraction(bool on);

    bool isGridHidden() const { return gridHidden; }
    bool isPositiveOnly() const { return positiveOnly; }
    bool isSnapDisabled() const { return snapDisabled; }
    bool hasMouseInteraction() const { return mouseInteraction; }

    void setLabel(const QString &key, const QPointF &position, int alignment, int marker);
    void removeLabel(const QString &key);
    QHash<QString, GraphLabel> labels() const { return labelTable; }

    void setValueLine(const QString &key, const QString &text);
    QVector<QPair<QString, QString>> valueLines() const { return lines; }

    // An empty name is ignored. An existing entry only takes the new colour; a new one goes to its
    // place in the legend's order (numbers inside names compare by value).
    void setLegendEntry(const QString &name, const QColor &color, GraphColor::Component component, bool visible);
    // The first entry, in legend order, whose name starts with `prefix`.
    void removeLegendEntry(const QString &prefix);
    QVector<GraphLegendEntry> legend() const { return legendRows; }

    int legendIndexAt(const QPoint &point) const;
    // The item nearest to `point` within `radius` pixels and the point on it (scene coordinates), or
    // null.
    QGraphicsItem *nearestItemPoint(const QPoint &point, int radius, QPointF *scenePoint) const;
    // How many segments of polylines the last look-up measured: a look-up measures only the
    // segments near the cursor, not a long curve's every segment.
    int lastSegmentsMeasured() const { return segmentsMeasured; }
    // The tick labels of the last painting (axis titles included), where their texts went.
    QVector<QPair<QRect, QString>> tickLabels() const { return paintedTickLabels; }
    // The legend's and the read-out lines' texts of the last painting, as shown and where.
    QVector<QPair<QRect, QString>> legendTexts() const { return paintedLegendTexts; }

    // The read-out as the last mouse move left it.
    bool isCursorActive() const { return cursorActive; }
    QPointF cursorPoint() const { return cursor; }
    int hoveredRow() const { return hovered; }

    // The visible plot: the viewport mapped to the scene with its width halved.
    QRectF plotRect() const;

signals:
    void leftClicked(QPointF scene_pos);
    void showHideClicked(GraphColor::Component component, bool is_visible);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    // A polyline's segments by where they lie: a grid of cells over the path's bounds, each listing
    // the segments whose bounds reach into it. Built on the first look-up near the path and kept
    // until the scene changes (or the path no longer has the count and bounds it was built for).
    struct SegmentIndex
    {
        int elementCount = 0;
        QRectF bounds;
        int columns = 0;
        int rows = 0;
        QVector<QVector<int>> cells;
        QVector<int> everywhere;
    };
    const SegmentIndex &segmentIndex(const QGraphicsPathItem *item, const QPainterPath &path) const;

    void repaint();
    void updateTracking();
    void press(QMouseEvent *event);
    void paintBackground(QPainter *painter);
    void drawGrid(QPainter *painter, const QRectF &plot);
    void drawTickLabels(QPainter *painter, const QRectF &plot);
    void drawLabels(QPainter *painter);
    QColor textColor() const;

    mutable QHash<const QGraphicsItem *, SegmentIndex> segmentIndexes;
    mutable const QGraphicsScene *indexedScene = nullptr;
    mutable int segmentsMeasured = 0;
    QVector<QPair<QRect, QString>> paintedTickLabels;
    QVector<QPair<QRect, QString>> paintedLegendTexts;
    QVector<GraphLegendEntry> legendRows;
    QVector<QPair<QString, QString>> lines;
    QHash<QString, GraphLabel> labelTable;
    GraphColor *colorSet = nullptr;
    QPointF cursor;
    QString xTitle;
    QString yTitle;
    int hovered = -1;
    int majorX = -1;
    int majorY = -1;
    bool cursorActive = false;
    bool gridHidden = false;
    bool positiveOnly = false;
    bool xLabelsHidden = false;
    bool yLabelsHidden = false;
    bool negativeLabelsHidden = false;
    bool horizontalXLabels = false;
    bool mouseInteraction = false;
    bool snapDisabled = false;
};

#endif // GRAPHVIEW_H
