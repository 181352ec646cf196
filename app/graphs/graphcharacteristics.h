#ifndef GRAPHCHARACTERISTICS_H
#define GRAPHCHARACTERISTICS_H

#include "graphgeometry.h"

#include <QFontMetrics>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QStringList>

#include <array>

// The arithmetic of the first-generation graph's protection characteristics, apart from the
// painting: the biased differential, the synchro-check window and angle, the time characteristic
// and the point-defined time characteristic. Values in, corners, times, ranges, steps and picture
// points out. Whatever is not finite, or would give more grid lines than the plot has pixels, is
// refused (`ok` false): the drawer then changes nothing.
namespace GraphCharacteristics {

// ---- Biased differential ----

struct DiffSettings
{
    float P = 0.0f; // basic pickup
    int E = 0; // instantaneous stage on when 1
    float I = 0.0f; // instantaneous pickup (0 when not given)
    float S1 = 0.0f;
    float S2 = 0.0f;
    float T1 = 0.0f;
    float T2 = 0.0f;
};

struct DiffGeometry
{
    bool ok = false;
    float Y2 = 0.0f;
    float Xi = 0.0f;
    float Xk = 0.0f;
    float Yk = 0.0f;
    float Xmax = 0.0f;
    float Yend = 0.0f;
    float Ymax = 0.0f;
    float xStep = 1.0f;
    float yStep = 1.0f;
    int xCount = 0;
    int yCount = 0;
    // The five corners in values (C5 at the right edge: x = Xmax).
    std::array<QPointF, 5> corners;
};
// `bias` are the operating points' bias values.
DiffGeometry diffGeometry(const DiffSettings &s, const QList<float> &bias, int plotSize);

// The first generation's labels of the differential picture, each where it does not run into
// another: the tick labels of both axes (centred under and beside their grid lines) and the axis
// titles ("IBias xIn" on a row of its own, right-aligned under the plot's right edge, "IDiff%" in
// the corner above the ticks, both in full). A tick label that would overlap is left out.
struct PlacedLabel
{
    QRect box;
    QString text;
};
struct DiffLabels
{
    QList<PlacedLabel> labels;
};
DiffLabels diffLabels(const DiffGeometry &g, const QFontMetrics &metrics, const GraphGeometry::Layout &layout);

// The corners of the characteristic as both graph generations draw it: C1 (0, P), C2 (T1, P),
// C3 (T2, Y2), C4 (Xk, Yk) and C5 (Xend, Yend). Without a second slope the instantaneous level is
// never reached, so an instantaneous stage with S2 = 0 has no corner of its own (Xi = 0). `ok` is
// false when a value is not finite.
struct DiffCorners
{
    bool ok = false;
    float Y2 = 0.0f;
    float Xi = 0.0f;
    float Xk = 0.0f;
    float Yk = 0.0f;
    float Xend = 0.0f;
    float Yend = 0.0f;
    std::array<QPointF, 5> corners;
};
DiffCorners diffCorners(const DiffSettings &s, const QList<float> &bias);
float diffXStep(float xmax);
float diffYStep(float ymax);

// ---- Synchro-check ----

struct SyncRanges
{
    bool ok = false;
    float X = 0.0f; // 1.2 F+
    float Y = 0.0f; // 1.2 U+
    float extent = 0.0f; // 1.2 max(F+, U+)
};
SyncRanges syncRanges(float fHigh, float uHigh);
// The window's corners in picture coordinates after the grid rounded the ranges to X and Y.
bool syncWindow(const GraphGeometry::Layout &layout, float X, float Y, float fHigh, float fLow, float uHigh, float uLow,
    QRect *window);
// A frequency and voltage difference in picture coordinates.
bool syncPoint(const GraphGeometry::Layout &layout, float X, float Y, float f, float u, QPointF *at);
// The end of a line from the plot centre at `degrees` (0 to the right, counter-clockwise), 100
// pixels long at a plot of 250.
QPoint angleEnd(const GraphGeometry::Layout &layout, double degrees);
// The two limit ends for the angle limit A and the measured angle's end for D.
QPoint angleLimitLeft(const GraphGeometry::Layout &layout, float A);
QPoint angleLimitRight(const GraphGeometry::Layout &layout, float A);
QPoint angleMeasured(const GraphGeometry::Layout &layout, float D);

// The newer graph's window of permitted differences: frequency from -fLow to fHigh on x, voltage
// from -uLow to uHigh on y. False when a value is not finite.
bool syncWindowRect(float fLow, float fHigh, float uLow, float uHigh, QRectF *window);
// The end of a unit line from the origin at `degrees`, 0 pointing up and angles growing
// counter-clockwise; the origin itself for an angle that is not finite.
QPointF phasorEnd(double degrees);

// ---- Ride-through curve ----

// The most points a ride-through curve is drawn with, whatever its count parameter allows.
constexpr int LvrtMaxPoints = 1000;
// The curve's point count N + 3 for the count parameter's value N held to its range [low, high]
// and to LvrtMaxPoints; at least 1 (only the first point).
int lvrtPointCount(qint64 n, qint64 low, qint64 high);
// The name of point n's parameter from the pattern name of points 2 ...: the second-to-last part
// between "_" gets its last character replaced by the decimal n. Empty when the pattern has no
// second-to-last part (no "_"), or that part is empty.
QString lvrtPointName(const QString &pattern, int n);
// The curve through `points`, continued flat to twice the last abscissa. Empty for no points.
QPainterPath lvrtPath(const QList<QPointF> &points);

// ---- Time characteristic ----

struct TimeSettings
{
    int type = 1;
    int delaytype = 0;
    float DT = 0.0f;
    int delayser = 0;
    int iec = 0;
    int ieee = 0;
    float k = 0.0f;
    float A = 0.0f;
    float B = 0.0f;
    float C = 0.0f;
    float c = 0.0f; // exponent of the type-2 curve
};

// Points of a drawn time curve per multiple of the pick-up.
constexpr int TimeSamplesPerMultiple = 20;

// The operate time at multiple M, stored as the drawer keeps it (small times as 0, type 2 less its
// 0.02 s).
float operateTime(const TimeSettings &s, float M);

struct TimeCurve
{
    // The operate times by index; type 1 at the multiples 2 ... 41, type 2 at 1 ... 40. A time
    // that is not finite stays here as it is and is never drawn.
    std::array<float, 40> times {};
    float Tmax = 0.012f;
    // The curve as drawn, multiples 1 ... 40 with TimeSamplesPerMultiple points each, each time at
    // its own multiple. Only finite times within 0 ... Tmax; a break in the list (a time left out)
    // is a new run of the curve.
    QList<QList<QPointF>> runs;
};
TimeCurve timeCurve(const TimeSettings &s);
// The curve's pieces as timeCurve draws them, up to `ceiling` seconds instead of its own Tmax.
QList<QList<QPointF>> timeRuns(const TimeSettings &s, float ceiling);
// The multiple of the time at `index`.
int timeMultiple(int type, int index);
// Decimals of the time axis' row labels for rows `step` seconds apart: two, or more where two
// would give neighbouring rows the same label (a scale of 0.06 s in ten rows), at most six.
int timeLabelDecimals(float step);
// Column labels of the time axis for n columns, then the last one ("40.00").
QStringList timeColumnLabels(int columns);
// A multiple and a time in picture coordinates.
QPointF timePoint(const GraphGeometry::Layout &layout, float Tmax, float multiple, float time);

// ---- Point-defined time characteristic ----

// Rounds the range up to an even number of at most ten steps; `cells` gets the count. False, with
// nothing changed, for a range that is not finite or too large to round.
bool roundUpRange(float *range, int *cells);

struct ColSettings
{
    int D = 0; // 0: definite-time corner
    float P = 0.0f;
    float DT = 0.0f;
    float k = 0.0f;
    int N = 0;
    std::array<int, 10> styles {}; // styles[n]: the segment from point n to point n + 1 (0: a step)
    std::array<float, 10> multiples {};
    std::array<float, 10> times {};
    float IM = 0.0f;
    float OT = 0.0f;
};

struct ColGeometry
{
    bool ok = false;
    float X = 0.0f;
    float Y = 0.0f;
    int columns = 0;
    int rows = 0;
    // The curve form in values: the path's points in order.
    QList<QPointF> path;
    // The definite-time form: its horizontal and its vertical line.
    QList<QLineF> lines;
    // The number of points the curve form draws (2 ... 10).
    int points = 0;
};
ColGeometry colGeometry(const ColSettings &s);

// ---- The time plot: every time characteristic of a graph on one scale ----

// One stage of a time plot, in values: multiples of the pick-up across, seconds up.
struct TimeStage
{
    // A point-defined characteristic: its own colours, and a plot twice as wide as high.
    bool pointDefined = false;
    // The scale the stage has when it is drawn alone, and its grid.
    float xRange = 0.0f;
    float yRange = 0.0f;
    int columns = 0;
    int rows = 0;
    // How far it reaches beside others: a time characteristic over its whole range of multiples
    // up to its Tmax, a point-defined one a tenth beyond its corner, points and marker.
    float xReach = 0.0f;
    float yReach = 0.0f;
    // A time characteristic: its curve from its settings, up to the top of whatever scale it is
    // drawn on.
    bool fromSettings = false;
    TimeSettings settings;
    // A point-defined curve: its path. A definite-time corner: its pick-up multiple and time.
    QList<QPointF> path;
    bool corner = false;
    QPointF cornerAt;
    // The marker at the set multiple and operate time; its values are written beside it when
    // `labelled`.
    bool marker = false;
    bool labelled = false;
    QPointF markerAt;
};

struct TimeScale
{
    bool ok = false;
    float X = 0.0f;
    float Y = 0.0f;
    int columns = 0;
    int rows = 0;
    // Twice as wide, for a point-defined stage.
    bool wide = false;
};
// The one scale of a time plot. A stage drawn alone keeps its own scale and grid; the values of
// the reference lines and points on it (`x`, `y`) widen an axis they would leave to 1.1 times the
// largest of them, rounded as roundUpRange rounds. Several stages share the scale that reaches
// the farthest of them and 1.1 times the lines and points, each axis rounded to whole and even
// steps as the axes are (GraphGeometry::axisScale). Not ok without a stage or with a range that is
// not finite.
TimeScale timeScale(const QList<TimeStage> &stages, const QList<float> &x, const QList<float> &y);

// The texts of a time plot with `columns` x `rows` cells, `width` pixels across, and where they go:
// the tick labels of both axes, the axis titles (`xTitle` centred on a row of its own below the
// ticks, `yTitle` written upwards at the left edge) and the markers' values inside the plot, next
// to their lines. No label runs into another: a tick label that would is left out, and a marker's
// value that would is left out too.
struct TimeLabel
{
    QRect box;
    QString text;
    // Written upwards (the y title).
    bool upright = false;
};
QList<TimeLabel> timePlotLabels(const TimeScale &scale, const QList<TimeStage> &stages,
    const GraphGeometry::Layout &layout, const QFontMetrics &metrics, const QString &xTitle, const QString &yTitle);
// The plot's width in pixels: two plot sizes when wide, so that the page shows it whole with its
// readouts beside it.
int timePlotWidth(const GraphGeometry::Layout &layout, const TimeScale &scale);
// The height of a time plot's picture: the plot, two rows of staggered tick labels and the x title.
int timePlotHeight(const GraphGeometry::Layout &layout);
// A multiple and a time in picture coordinates, on a plot `width` pixels across.
QPointF timePlotPoint(
    const GraphGeometry::Layout &layout, const TimeScale &scale, int width, double multiple, double time);

} // namespace GraphCharacteristics

#endif // GRAPHCHARACTERISTICS_H
