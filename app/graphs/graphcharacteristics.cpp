/*
 * Turns settings for differential, synchro-check, ride-through and time characteristics into
 * geometry, scales and label boxes. The functions are free and keep no state between calls;
 * results come back as structs, lists or out parameters, and failure shows in an ok flag, a false
 * return or an empty result. For the differential graph, diffCorners feeds diffGeometry, whose
 * result diffLabels places text for. For the time plot, timeScale must run first, because
 * timePlotWidth, timePlotPoint and timePlotLabels work from its scale. Non-finite numbers are
 * filtered before they reach integer casts or drawing coordinates.
 */
#include "graphcharacteristics.h"

#include <QString>
#include <QStringList>
#include <QtMath>

#include <cmath>
#include <utility>

namespace GraphCharacteristics {

namespace {

bool finite(double v)
{
    return std::isfinite(v);
}

} // namespace

// ---- Biased differential ----

float diffXStep(float xmax)
{
    // The step is positive on each branch, so diffGeometry can divide by it. A range of 24 gets
    // step 2 and 12 intervals, while exactly 48 already falls through to step 10.
    if (xmax <= 12.0f)
        return 1.0f;
    if (xmax <= 24.0f)
        return 2.0f;
    if (xmax < 48.0f)
        return 5.0f;
    return 10.0f;
}

// The bounds are exclusive here: a range of 9.9 gives step 1 and nine whole intervals, while
// exactly 10 gives step 10 and a single one.
float diffYStep(float ymax)
{
    if (ymax < 10.0f)
        return 1.0f;
    if (ymax < 100.0f)
        return 10.0f;
    if (ymax < 200.0f)
        return 20.0f;
    return 100.0f;
}

DiffCorners diffCorners(const DiffSettings &s, const QList<float> &bias)
{
    DiffCorners c;
    c.Y2 = s.P + s.S1 * (s.T2 - s.T1);
    c.Xi = 0.0f;
    // A zero S2 would divide by zero here; Xi then stays 0 and the knee falls back to T2 whenever
    // T2 is not negative.
    if (s.E == 1 && s.S2 != 0.0f)
        c.Xi = (s.I - (c.Y2 - s.S2 * s.T2)) / s.S2;
    c.Xk = qMax(s.T2, c.Xi);
    c.Yk = c.Y2 + s.S2 * (c.Xk - s.T2);
    float bmax = 0.0f;
    for (float b : bias) {
        // The margin of 1 keeps a bias value off the right edge; non-finite values must not
        // stretch the axis.
        if (finite(b))
            bmax = qMax(bmax, b + 1.0f);
    }
    c.Xend = qMax(qMax(5.0f, c.Xk + 2.0f), bmax);
    // With E equal to 1 the curve runs level past the knee; otherwise slope S2 continues to the
    // right edge.
    c.Yend = s.E == 1 ? c.Yk : c.Y2 + s.S2 * (c.Xend - s.T2);
    // T2 needs no test of its own, since a non-finite T2 already makes Y2 non-finite. On this
    // return the numeric fields are filled but corners and ok are not set.
    if (!finite(s.P) || !finite(s.T1) || !finite(c.Y2) || !finite(c.Xi) || !finite(c.Xk) || !finite(c.Yk)
        || !finite(c.Xend) || !finite(c.Yend))
        return c;
    c.corners
        = {QPointF(0, s.P), QPointF(s.T1, s.P), QPointF(s.T2, c.Y2), QPointF(c.Xk, c.Yk), QPointF(c.Xend, c.Yend)};
    c.ok = true;
    return c;
}

// Collects candidate boxes for both axes in one list, x first, then lets placeLabels choose which
// to keep. The two titles go straight into the result, so they are kept whatever the ticks do.
DiffLabels diffLabels(const DiffGeometry &g, const QFontMetrics &metrics, const GraphGeometry::Layout &layout)
{
    const int S = layout.plotSize;
    const int L = layout.leftMargin;
    const int T = layout.topMargin;
    const double xScale = double(S) / double(g.Xmax);
    const double yScale = double(S) / double(g.Ymax);
    const int h = metrics.height();
    const QString xTitle = QStringLiteral("IBias xIn");
    const QString yTitle = QStringLiteral("IDiff%");
    const int xTitleWidth = metrics.horizontalAdvance(xTitle) + 2;
    // Below the tick row, as far as the picture's height allows; a tick label it still touches
    // makes way.
    const QRect xTitleBox(L + S - xTitleWidth, qMin(T + S + 1 + h, S + 35 - h), xTitleWidth, h);
    const QRect yTitleBox(0, 0, L - 4, h);
    DiffLabels result;
    result.labels << PlacedLabel {xTitleBox, xTitle} << PlacedLabel {yTitleBox, yTitle};
    QList<QRect> boxes;
    QStringList texts;
    for (int i = 0; i <= g.xCount; ++i) {
        const QString text = QString::number(i * double(g.xStep), 'g', 6);
        const int w = metrics.horizontalAdvance(text) + 2;
        const double x = L + i * double(g.xStep) * xScale;
        // A skipped tick adds neither box nor text, which keeps the two lists index for index in
        // step.
        if (!finite(x))
            continue;
        boxes << QRect(int(x) - w / 2, T + S + 1, w, h);
        texts << text;
    }
    // Marks where the y labels start. It is taken from the list and not from xCount, because
    // non-finite ticks may have been skipped.
    const int xLabels = boxes.size();
    for (int i = 0; i <= g.yCount; ++i) {
        const double y = T + S - i * double(g.yStep) * yScale;
        if (!finite(y))
            continue;
        boxes << QRect(0, int(y) - h / 2, L - 4, h);
        texts << QString::number(i * double(g.yStep), 'g', 6);
    }
    // The x labels keep clear of each other; the y labels of each other and of the titles.
    QList<QRect> xBoxes = boxes.mid(0, xLabels);
    for (int i : GraphGeometry::placeLabels(xBoxes, {xTitleBox}, 2))
        result.labels << PlacedLabel {boxes.at(i), texts.at(i)};
    QList<QRect> yBoxes = boxes.mid(xLabels);
    // The returned indices count from the start of yBoxes, so xLabels is added to reach the shared
    // lists.
    for (int i : GraphGeometry::placeLabels(yBoxes, {yTitleBox}, 0))
        result.labels << PlacedLabel {boxes.at(xLabels + i), texts.at(xLabels + i)};
    return result;
}

// Copies the corner values first and validates afterwards, so a result without ok can still hold
// numbers; callers have to test ok before drawing.
DiffGeometry diffGeometry(const DiffSettings &s, const QList<float> &bias, int plotSize)
{
    DiffGeometry g;
    const DiffCorners c = diffCorners(s, bias);
    g.Y2 = c.Y2;
    g.Xi = c.Xi;
    g.Xk = c.Xk;
    g.Yk = c.Yk;
    g.Xmax = c.Xend;
    g.Yend = c.Yend;
    // Leaves 20% headroom above the highest of the three levels: I 6, Y2 1.5 and Yk 6 give 7.2,
    // hence step 1 and yCount 7.
    g.Ymax = 1.2f * qMax(qMax(s.I, g.Y2), g.Yk);
    if (!c.ok || !finite(g.Ymax) || g.Ymax <= 0.0f || g.Xmax <= 0.0f)
        return g;
    g.xStep = diffXStep(g.Xmax);
    g.yStep = diffYStep(g.Ymax);
    const double xc = std::floor(double(g.Xmax) / g.xStep);
    const double yc = std::floor(double(g.Ymax) / g.yStep);
    // No more grid lines than the plot has pixels.
    if (!(xc <= plotSize) || !(yc <= plotSize))
        return g;
    // The casts come after the check against plotSize, so both counts are known to fit an int.
    g.xCount = int(xc);
    g.yCount = int(yc);
    g.corners = c.corners;
    g.ok = true;
    return g;
}

// ---- Synchro-check ----

SyncRanges syncRanges(float fHigh, float uHigh)
{
    // X and Y scale the axes separately, each 20% past its upper limit, while extent is one range
    // that covers both. A zero range still passes as ok; syncWindow and syncPoint reject it
    // themselves.
    SyncRanges r;
    r.X = 1.2f * fHigh;
    r.Y = 1.2f * uHigh;
    r.extent = 1.2f * qMax(fHigh, uHigh);
    r.ok = finite(r.X) && finite(r.Y) && finite(r.extent);
    return r;
}

// Converts the limits to a pixel rectangle around the plot centre. fLow and uLow are given as
// distances below zero, so they are negated here. On false, the window is left untouched.
bool syncWindow(const GraphGeometry::Layout &layout, float X, float Y, float fHigh, float fLow, float uHigh, float uLow,
    QRect *window)
{
    if (X == 0.0f || Y == 0.0f || !finite(X) || !finite(Y))
        return false;
    const int h = layout.plotSize / 2;
    // Pixels per unit for half the plot, as zero lies in the middle: with h 100 and X 60, a limit
    // of 50 lands 83.33 pixels from the centre.
    const double kx = double(h) / X;
    const double ky = double(h) / Y;
    // The corners in the centred, flipped coordinates, truncated toward zero.
    const double x1 = std::trunc(layout.leftMargin - fLow * kx);
    // y counts upwards here, so the top margin is subtracted; taking the result from h later turns
    // it back into a downward pixel row.
    const double y1 = std::trunc(uHigh * ky - layout.topMargin);
    // Truncation happens before h is added, and the order matters for negative values: with margin
    // 30 and h 100, an offset of -33.33 gives -3 and then pixel 97, where truncating the sum 96.67
    // would give 96.
    const double x2 = std::trunc(layout.leftMargin + fHigh * kx);
    const double y2 = std::trunc(-uLow * ky - layout.topMargin);
    for (double v : {x1, y1, x2, y2}) {
        // A tiny X or Y can make the scale huge, and converting a double outside the int range is
        // undefined, so the bound must precede the casts below.
        if (!finite(v) || std::fabs(v) > 1e6)
            return false;
    }
    *window = QRect(QPoint(int(h + x1), int(h - y1)), QPoint(int(h + x2), int(h - y2)));
    return true;
}

// Uses the same centre and scale as syncWindow but keeps fractions. Nothing is clipped: f equal to
// X lands on the right edge and a larger f beyond it.
bool syncPoint(const GraphGeometry::Layout &layout, float X, float Y, float f, float u, QPointF *at)
{
    if (X == 0.0f || Y == 0.0f || !finite(X) || !finite(Y))
        return false;
    const int h = layout.plotSize / 2;
    const double px = layout.leftMargin + h + f * (double(h) / X);
    const double py = layout.topMargin + h - u * (double(h) / Y);
    if (!finite(px) || !finite(py))
        return false;
    *at = QPointF(px, py);
    return true;
}

// Angles run counter-clockwise from the positive x axis, since the sine is subtracted from a
// downward y. The line reaches 80% of the half plot: with h 100, 90 degrees ends 80 pixels
// straight above the centre.
QPoint angleEnd(const GraphGeometry::Layout &layout, double degrees)
{
    const int h = layout.plotSize / 2;
    // An angle that is not finite points nowhere: the line shrinks to the centre.
    if (!finite(degrees))
        return QPoint(layout.leftMargin + h, layout.topMargin + h);
    const double r = double(h) / 1.25;
    const double theta = degrees * 0.017453292519943295;
    return QPoint(
        layout.leftMargin + h + qRound(r * std::cos(theta)), layout.topMargin + h - qRound(r * std::sin(theta)));
}

// Zero means straight up for the three angle lines, hence the 90 degrees. An A of 30 puts this
// limit at 120 degrees, left of the vertical.
QPoint angleLimitLeft(const GraphGeometry::Layout &layout, float A)
{
    return angleEnd(layout, double(A) + 90.0);
}

// Mirrors angleLimitLeft about the vertical: an A of 30 gives 60 degrees.
QPoint angleLimitRight(const GraphGeometry::Layout &layout, float A)
{
    return angleEnd(layout, 90.0 - double(A));
}

// A positive D turns towards the left limit: a D of 20 gives 110 degrees, between the limits 60
// and 120 of an A of 30.
QPoint angleMeasured(const GraphGeometry::Layout &layout, float D)
{
    return angleEnd(layout, double(D) + 90.0);
}

// The window in the limits' own units, with no scaling or flipping; y starts at -uLow and grows
// towards uHigh. Checking width and height also catches a sum that overflows.
bool syncWindowRect(float fLow, float fHigh, float uLow, float uHigh, QRectF *window)
{
    // In single precision, as the limits are.
    const QRectF r(-fLow, -uLow, fHigh + fLow, uHigh + uLow);
    if (!finite(r.x()) || !finite(r.y()) || !finite(r.width()) || !finite(r.height()))
        return false;
    *window = r;
    return true;
}

// End point on the unit circle with y upwards: 0 degrees gives (0, 1) and 90 gives (-1, 0), apart
// from rounding. A non-finite angle collapses to the origin.
QPointF phasorEnd(double degrees)
{
    if (!finite(degrees))
        return QPointF(0, 0);
    const double theta = (degrees + 90.0) * M_PI / 180.0;
    return QPointF(std::cos(theta), std::sin(theta));
}

// ---- Ride-through curve ----

int lvrtPointCount(qint64 n, qint64 low, qint64 high)
{
    // qBound needs its lower bound first, so reversed limits are swapped.
    if (low > high)
        std::swap(low, high);
    n = qBound(low, n, high);
    // This second bound applies even when low and high allow more; it keeps the result between 1
    // and LvrtMaxPoints. An n of 5 gives 8 points if the limits permit it.
    n = qBound(qint64(-2), n, qint64(LvrtMaxPoints - 3));
    return int(n + 3);
}

// Puts n in place of the last character of the part before the final underscore: "A_B1_C" with 12
// becomes "A_B12_C". Just one character is dropped, so the pattern has to carry a single digit
// there. Without such a part the result is a null string.
QString lvrtPointName(const QString &pattern, int n)
{
    QStringList parts = pattern.split(QLatin1Char('_'));
    if (parts.size() < 2 || parts.at(parts.size() - 2).isEmpty())
        return QString();
    QString &part = parts[parts.size() - 2];
    part.chop(1);
    part += QString::number(n);
    return parts.join(QLatin1Char('_'));
}

// Joins the points in list order, then holds the last level out to twice the last x so the curve
// does not stop at its final point.
QPainterPath lvrtPath(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (int k = 1; k < points.size(); ++k)
        path.lineTo(points.at(k));
    path.lineTo(2.0 * points.last().x(), points.last().y());
    return path;
}

// ---- Time characteristic ----

int timeMultiple(int type, int index)
{
    // Type 1 starts at multiple 2 because its inverse formulas divide by M to a power minus 1,
    // which is zero at M 1.
    return type == 1 ? index + 2 : index + 1;
}

// Type 1 offers a definite time or an inverse curve, type 2 a definite time or a plain power law;
// other types give 0. The inverse formulas can return infinity or NaN at M 1, so callers must test
// the result.
float operateTime(const TimeSettings &s, float M)
{
    float t = 0.0f;
    if (s.type == 1) {
        if (s.delaytype != 1) {
            t = s.DT;
        } else if (s.delayser == 0) {
            // These starting constants stay in force when iec is outside 1 to 4. With k 0.1 and M
            // 2 they give 0.014 / 0.01396, about 1.0.
            float a = 0.14f;
            float p = 0.02f;
            switch (s.iec) {
            case 1:
                a = 80.0f;
                p = 2.0f;
                break;
            case 2:
                a = 13.5f;
                p = 1.0f;
                break;
            case 3:
                a = 120.0f;
                p = 1.0f;
                break;
            case 4:
                a = s.A;
                p = s.B;
                break;
            default:
                break;
            }
            t = s.k * a / (std::pow(M, p) - 1.0f);
        } else if (s.delayser == 1) {
            float a = 0.086f;
            float b = 0.185f;
            float p = 0.02f;
            switch (s.ieee) {
            case 1:
                a = 28.55f, b = 0.712f, p = 2.0f;
                break;
            case 2:
                a = 64.07f, b = 0.25f, p = 2.0f;
                break;
            case 3:
                a = 0.0515f, b = 0.114f, p = 0.02f;
                break;
            case 4:
                a = 19.61f, b = 0.491f, p = 2.0f;
                break;
            case 5:
                a = 28.2f, b = 0.1217f, p = 2.0f;
                break;
            case 6:
                a = 0.16758f, b = 0.11585f, p = 0.02f;
                break;
            case 7:
                a = 1.281f, b = 0.005f, p = 2.0f;
                break;
            case 8:
                // B is the exponent and C the added constant, so the order here differs from the
                // member names.
                a = s.A, b = s.C, p = s.B;
                break;
            default:
                break;
            }
            // The added b sets a floor: for large M the time approaches k times b and not zero.
            t = s.k * (a / (std::pow(M, p) - 1.0f) + b);
        } else {
            t = s.k * 0.14f / (std::pow(M, 0.02f) - 1.0f);
        }
        // Negative times become 0 here too. NaN fails the comparison and passes through to the
        // caller.
        if (t < 0.02f)
            t = 0.0f;
    } else if (s.type == 2) {
        // With no 1 subtracted in the divisor, this form stays finite at M 1, where it equals k.
        t = s.delaytype == 1 ? s.k / std::pow(M, s.c) : s.DT;
        if (t < 0.02f)
            t = 0.0f;
        else if (t > 0.02f)
            t = t - 0.02f;
    }
    return t;
}

// The order matters: the sampled times set Tmax, and Tmax is then the ceiling at which timeRuns
// cuts the curve.
TimeCurve timeCurve(const TimeSettings &s)
{
    TimeCurve curve;
    for (int i = 0; i < 40; ++i)
        curve.times[size_t(i)] = operateTime(s, float(timeMultiple(s.type, i)));
    float H = 0.0f;
    if (s.type == 1 || s.type == 2) {
        for (float t : curve.times) {
            if (finite(t))
                H = qMax(H, t);
        }
        // A largest time of 2 gives an axis of 2.4. The small fixed value avoids a zero range,
        // which timePoint would divide by.
        curve.Tmax = H < 0.01f ? 0.012f : 1.2f * H;
    }
    if (!finite(curve.Tmax))
        curve.Tmax = 0.012f;
    curve.runs = timeRuns(s, curve.Tmax);
    return curve;
}

QList<QList<QPointF>> timeRuns(const TimeSettings &s, float ceiling)
{
    // The curve over the whole axis, from the pick-up (multiple 1) to 40, each time at its own
    // multiple and finely enough that straight pieces stay on the curve: a definite time from 1,
    // an inverse curve from where it comes down into the plot. A time that is not finite, or
    // above the plot, breaks the curve there.
    QList<QList<QPointF>> runs;
    QList<QPointF> run;
    for (int j = 0; j <= 39 * TimeSamplesPerMultiple; ++j) {
        // M is rebuilt from integers at each step, so no rounding error builds up; it starts at
        // exactly 1 and ends at exactly 40.
        const float M = float(TimeSamplesPerMultiple + j) / float(TimeSamplesPerMultiple);
        const float t = s.type == 1 || s.type == 2 ? operateTime(s, M) : 0.0f;
        if (!finite(t) || t > ceiling) {
            // Several breaks in a row must not add empty runs.
            if (!run.isEmpty())
                runs << run;
            run.clear();
            continue;
        }
        run << QPointF(double(M), double(t));
    }
    // The last run has no break after it, so it is stored here.
    if (!run.isEmpty())
        runs << run;
    return runs;
}

int timeLabelDecimals(float step)
{
    if (!finite(step) || step <= 0.0f)
        return 2;
    const int needed = 1 - int(std::floor(std::log10(double(step))));
    return qBound(2, needed, 6);
}

// Returns one label more than there are columns. The last is a fixed text, so zero columns divide
// nothing and still give the end of the axis.
QStringList timeColumnLabels(int columns)
{
    QStringList labels;
    for (int i = 0; i < columns; ++i)
        labels << QString::number(40.0f * float(i) / float(columns), 'f', 2);
    labels << QStringLiteral("40.00");
    return labels;
}

// Tmax lies at the top edge and multiple 40 at the right one; Tmax must not be zero.
QPointF timePoint(const GraphGeometry::Layout &layout, float Tmax, float multiple, float time)
{
    const double S = layout.plotSize;
    return QPointF(layout.leftMargin + multiple * (S / 40.0), layout.topMargin + S - time * (S / double(Tmax)));
}

// ---- Point-defined time characteristic ----

bool roundUpRange(float *range, int *cells)
{
    // Rounds the range up to an even number of steps, then doubles the step until at most 10 cells
    // remain. 330 becomes 340 with step 10, 360 with step 20 and 400 with step 40, which makes 10
    // cells. Both outputs are written on success alone.
    float v = *range;
    // Past this the steps of 1000 doubled would not stay exact in single precision.
    if (!finite(v) || std::fabs(v) > 1.0e9f)
        return false;
    float s = v > 1000000.0f ? 1000.0f
        : v > 10000.0f       ? 100.0f
        : v > 100.0f         ? 10.0f
        : v > 25.0f          ? 5.0f
        : v > 1.0f           ? 1.0f
                             : 0.05f;
    // A value already on a multiple still moves up a whole step, so a positive maximum ends up
    // below the edge of the axis.
    v = v + s - std::fmod(v, s);
    // An even count lets the step double below and still divide the range exactly.
    if (std::fmod(v / s, 2.0f) != 0.0f)
        v += s;
    for (int guard = 0; v / s > 10.0f; ++guard) {
        if (guard > 64)
            return false;
        s = 2.0f * s;
        if (std::fmod(v / s, 2.0f) != 0.0f)
            v += s;
    }
    const double n = std::trunc(double(v) / double(s));
    if (!finite(v) || !(n >= 0.0) || n > 1000.0)
        return false;
    *range = v;
    *cells = int(n);
    return true;
}

// Sizes the plot from the plain settings first, with floors of 5; when D is set, it sizes it again
// from the table. The first rounding must succeed in both modes, as its failure returns early.
ColGeometry colGeometry(const ColSettings &s)
{
    ColGeometry g;
    float X = 1.1f * qMax(qMax(s.P, 5.0f), s.IM);
    float Y = 1.1f * qMax(qMax(s.DT, 5.0f), s.OT);
    if (!roundUpRange(&X, &g.columns) || !roundUpRange(&Y, &g.rows))
        return g;
    // At least 2 points are needed because entries 0 and 1 are read without a check, and at most
    // 10 are used.
    const int count = qMin(qMax(s.N, 2), 10);
    if (s.D != 0) {
        X = qMax(s.multiples[0], s.multiples[1]);
        Y = s.k * qMax(s.times[0], s.times[1]);
        for (int n = 2; n < count; ++n) {
            X = qMax(X, s.multiples[size_t(n)]);
            Y = qMax(Y, s.k * s.times[size_t(n)]);
        }
        Y = 1.1f * Y;
        if (!roundUpRange(&X, &g.columns) || !roundUpRange(&Y, &g.rows))
            return g;
        g.points = count;
        QPointF at(s.multiples[0], s.k * s.times[0]);
        g.path << at;
        for (int n = 1; n < count; ++n) {
            const QPointF next(s.multiples[size_t(n)], s.k * s.times[size_t(n)]);
            // Style 0 draws a step: from (2, 10) to (4, 6) the path first runs level to (4, 10),
            // then drops. Other styles join the points directly, so path can hold more entries
            // than points counts.
            if (s.styles[size_t(n - 1)] == 0)
                g.path << QPointF(next.x(), at.y());
            g.path << next;
            at = next;
        }
    } else {
        // Y is already rounded here, so the vertical line reaches the top of the plot.
        g.lines << QLineF(s.P, s.DT, 5.0, s.DT) << QLineF(s.P, 0.0, s.P, Y);
    }
    if (X <= 0.0f || Y <= 0.0f)
        return g;
    g.X = X;
    g.Y = Y;
    g.ok = true;
    return g;
}

// ---- The time plot ----

namespace {

// Widens one axis of a time plot for the values of its reference lines and points; false, with
// nothing changed, when the largest value beyond the axis cannot be rounded.
bool widenFor(const QList<float> &values, float *range, int *cells)
{
    // Starting from the current range means the axis can grow but not shrink. A range of 10 with a
    // value of 12 asks for 13.2, which rounds to 16 in 8 cells.
    float largest = *range;
    for (float v : values) {
        if (finite(v) && v > largest)
            largest = v;
    }
    if (largest <= *range)
        return true;
    float widened = 1.1f * largest;
    int n = 0;
    if (!roundUpRange(&widened, &n) || n <= 0)
        return false;
    *range = widened;
    *cells = n;
    return true;
}

} // namespace

int timePlotWidth(const GraphGeometry::Layout &layout, const TimeScale &scale)
{
    return scale.wide ? 2 * layout.plotSize : layout.plotSize;
}

// A single stage keeps its own grid, widened for x and y; several stages get a fresh scale from
// how far they reach. An empty list or one unusable stage gives a default scale.
TimeScale timeScale(const QList<TimeStage> &stages, const QList<float> &x, const QList<float> &y)
{
    TimeScale scale;
    for (const TimeStage &stage : stages) {
        if (!finite(stage.xRange) || !finite(stage.yRange) || stage.columns <= 0 || stage.rows <= 0)
            return TimeScale();
        // Zero columns marks that no stage has been taken yet. The cell count moves together with
        // its range, since the two were rounded as a pair.
        if (scale.columns == 0 || stage.xRange > scale.X) {
            scale.X = stage.xRange;
            scale.columns = stage.columns;
        }
        if (scale.rows == 0 || stage.yRange > scale.Y) {
            scale.Y = stage.yRange;
            scale.rows = stage.rows;
        }
        scale.wide = scale.wide || stage.pointDefined;
    }
    if (scale.columns == 0 || scale.rows == 0)
        return TimeScale();
    if (stages.size() == 1) {
        // A value that cannot be rounded keeps the stage's scale; its line is then left out.
        widenFor(x, &scale.X, &scale.columns);
        widenFor(y, &scale.Y, &scale.rows);
        scale.ok = scale.X > 0.0f && scale.Y > 0.0f;
        return scale;
    }
    // Together: as far as the farthest reaches, no stage's floors squeezing the others.
    float X = 0.0f;
    float Y = 0.0f;
    for (const TimeStage &stage : stages) {
        if (finite(stage.xReach))
            X = qMax(X, stage.xReach);
        if (finite(stage.yReach))
            Y = qMax(Y, stage.yReach);
    }
    const auto reach = [](const QList<float> &values, float *to) {
        for (float v : values) {
            // The product is tested as well, because a large finite value can overflow once the
            // 10% margin is added.
            if (finite(v) && finite(1.1f * v))
                *to = qMax(*to, 1.1f * v);
        }
    };
    reach(x, &X);
    reach(y, &Y);
    // A reach of zero would leave no axis, so fixed small ranges stand in for it.
    const GraphGeometry::AxisScale xs = GraphGeometry::axisScale(0.0f, X > 0.0f ? X : 5.0f);
    const GraphGeometry::AxisScale ys = GraphGeometry::axisScale(0.0f, Y > 0.0f ? Y : 0.012f);
    if (!xs.valid || !ys.valid || xs.cells <= 0 || ys.cells <= 0)
        return TimeScale();
    scale.X = xs.maximum;
    scale.columns = xs.cells;
    scale.Y = ys.maximum;
    scale.rows = ys.cells;
    scale.ok = true;
    return scale;
}

int timePlotHeight(const GraphGeometry::Layout &layout)
{
    // The 36 pixels hold two tick rows of 10 and the x title, which timePlotLabels starts 21 below
    // the plot.
    return layout.topMargin + layout.plotSize + 36;
}

// Expects the width from timePlotWidth and a scale with ok set, since both ranges are divisors.
// Points beyond the ranges fall outside the plot.
QPointF timePlotPoint(
    const GraphGeometry::Layout &layout, const TimeScale &scale, int width, double multiple, double time)
{
    const double S = layout.plotSize;
    return QPointF(
        layout.leftMargin + multiple * (width / double(scale.X)), layout.topMargin + S - time * (S / double(scale.Y)));
}

// Places text in order of priority: titles, then ticks, then marker values, each group giving way
// to what was placed before it.
QList<TimeLabel> timePlotLabels(const TimeScale &scale, const QList<TimeStage> &stages,
    const GraphGeometry::Layout &layout, const QFontMetrics &metrics, const QString &xTitle, const QString &yTitle)
{
    QList<TimeLabel> labels;
    if (!scale.ok)
        return labels;
    const int S = layout.plotSize;
    const int L = layout.leftMargin;
    const int T = layout.topMargin;
    const int W = timePlotWidth(layout, scale);
    const int n = scale.columns;
    const int r = scale.rows;
    const int h = metrics.height();
    const auto advance = [&metrics](const QString &text) { return metrics.horizontalAdvance(text) + 1; };

    // The titles first: they always stay.
    QList<QRect> titles;
    if (!xTitle.isEmpty()) {
        const int w = advance(xTitle);
        labels << TimeLabel {QRect(L + W / 2 - w / 2, T + S + 21, w, h), xTitle, false};
        titles << labels.last().box;
    }
    if (!yTitle.isEmpty()) {
        const int w = advance(yTitle);
        // Width and height are swapped because this title is turned, as its true flag records. The
        // lower bound of 0 keeps a long title from starting above the picture.
        labels << TimeLabel {QRect(0, qMax(0, T + S / 2 - w / 2), h, w), yTitle, true};
        titles << labels.last().box;
    }

    // The ticks: the rows' right-aligned just above their lines, the columns' left-aligned under
    // theirs, odd ones a row lower.
    QList<QRect> boxes;
    QStringList texts;
    // Decimals follow the row step so neighbouring rows read differently: 0.012 over 6 rows has
    // step 0.002 and gets 4, giving 0.0120 and 0.0100.
    const int decimals = timeLabelDecimals(scale.Y / float(r));
    for (int j = 0; j < r; ++j) {
        const QString text = QString::number(scale.Y - j * scale.Y / r, 'f', decimals);
        const int w = advance(text);
        boxes << QRect(L - w, T + S * j / r - 11, w, 10);
        texts << text;
    }
    const QString zero = QString::number(0.0, 'f', decimals);
    boxes << QRect(L - advance(zero), S + T - 10, advance(zero), 10);
    texts << zero;
    for (int i = 0; i < n; ++i) {
        const QString text = QString::number(scale.X / n * i, 'f', 2);
        boxes << QRect(L + W * i / n, S + T + (i % 2 ? 10 : 0), advance(text), 10);
        texts << text;
    }
    const QString last = QString::number(scale.X, 'f', 2);
    boxes << QRect(L + W, S + T, advance(last), 10);
    texts << last;
    // Ticks that were dropped are not added, so marker values may use their space.
    QList<QRect> taken = titles;
    for (int k : GraphGeometry::placeLabels(boxes, titles, 0)) {
        labels << TimeLabel {boxes.at(k), texts.at(k), false};
        taken << boxes.at(k);
    }

    // The markers' values inside the plot: the time above its line (below it at the top), the
    // multiple right of its line (left of it at the right edge), both clear of every other text.
    QList<QRect> values;
    QStringList valueTexts;
    for (const TimeStage &stage : stages) {
        if (!stage.marker || !stage.labelled)
            continue;
        const QPointF corner = timePlotPoint(layout, scale, W, stage.markerAt.x(), stage.markerAt.y());
        // The size limit keeps the int casts below within range for markers far outside the plot.
        if (!finite(corner.x()) || !finite(corner.y()) || qAbs(corner.x()) > 1e6 || qAbs(corner.y()) > 1e6)
            continue;
        const QString time = QString::number(stage.markerAt.y(), 'f', 2);
        int y = int(corner.y()) - 11;
        if (y < T)
            y = int(corner.y()) + 2;
        values << QRect(L + 4, y, advance(time), 10);
        valueTexts << time;
        const QString multiple = QString::number(stage.markerAt.x(), 'f', 2);
        int x = int(corner.x()) + 3;
        if (x + advance(multiple) > L + W)
            x = int(corner.x()) - 3 - advance(multiple);
        values << QRect(x, T + S - 11, advance(multiple), 10);
        valueTexts << multiple;
    }
    // Time and multiple are separate entries, so one of a marker's values can be dropped while the
    // other stays.
    for (int k : GraphGeometry::placeLabels(values, taken, 2))
        labels << TimeLabel {values.at(k), valueTexts.at(k), false};
    return labels;
}

} // namespace GraphCharacteristics
