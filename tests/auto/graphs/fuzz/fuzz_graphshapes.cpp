// The graphs' element and characteristic arithmetic on whatever values a relay sends: every float
// the input holds (infinities, NaN, values past any int) goes through the geometry of every element
// kind and characteristic of both graph generations, and the input's last bytes name a ride-through
// curve's point parameters. Nothing may crash, overflow or loop on.

#include "graphs/graphcharacteristics.h"
#include "graphs/graphgeometry.h"
#include "graphs/graphshapes.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads one fuzz input as a stream of floats, 64-bit integers, small selectors and a name, and
// feeds them through the geometry functions in a fixed order. All reads share one position, so
// adding, removing or moving a read changes what a saved input means for everything after it. Many
// results are thrown away, since a crash or sanitizer report is the failure; where a function
// promises something about its result, a trap checks it. Some results feed later steps: the time
// curve and the column geometry supply the stages that are scaled together.
class Values
{
public:
    Values(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    { }
    // Takes four bytes in host order while they last, then turns each leftover byte into a whole
    // number from -128 to 127, then returns 0 for good. Six bytes give one float and two byte
    // values; a byte of 200 gives 72. Running out is no error, so short inputs still reach the end
    // of the target.
    float next()
    {
        float v = 0.0f;
        if (m_pos + sizeof v <= m_size) {
            // Copied rather than cast, because the position may be unaligned for a float; any bit
            // pattern, NaN included, comes through.
            std::memcpy(&v, m_data + m_pos, sizeof v);
            m_pos += sizeof v;
        } else if (m_pos < m_size) {
            v = float(m_data[m_pos++]) - 128.0f;
        }
        return v;
    }
    qint64 wide()
    {
        qint64 v = 0;
        // With fewer than eight bytes left the result is 0 and the bytes stay unread, for later
        // calls to use.
        if (m_pos + sizeof v <= m_size) {
            std::memcpy(&v, m_data + m_pos, sizeof v);
            m_pos += sizeof v;
        }
        return v;
    }
    // Up to 40 of the remaining bytes, as a parameter name is.
    QString name()
    {
        // The position never passes the size, so this unsigned subtraction cannot wrap.
        const size_t n = qMin<size_t>(40, m_size - m_pos);
        const QString text = QString::fromLatin1(reinterpret_cast<const char *>(m_data + m_pos), int(n));
        m_pos += n;
        return text;
    }
    int small()
    {
        const float v = next();
        // The range test comes before the cast because converting NaN or an oversized float to int
        // is undefined; NaN fails both comparisons and gives 0. The result is 0 to 11: 27.9
        // becomes 27, then 3.
        return v > 0.0f && v < 1000.0f ? int(v) % 12 : 0;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace GraphShapes;
    namespace GC = GraphCharacteristics;
    Values in(data, size);
    GraphGeometry::Layout layout;
    // Plot sizes run from 250 to 525 in steps of 25.
    layout.plotSize = 250 + in.small() * 25;
    const float xmax = in.next();
    // A braced list is evaluated left to right, so the five values keep their input order. The two
    // sector modes below reuse the first three and four of them.
    const QList<float> circle {in.next(), in.next(), in.next(), in.next(), in.next()};
    circleArc(layout, xmax, CircleMode::Plain, circle);
    circleArc(layout, xmax, CircleMode::Sector, circle.mid(0, 3));
    circleArc(layout, xmax, CircleMode::CentredSector, circle.mid(0, 4));
    verticalLine(layout, xmax, in.next());
    horizontalLine(layout, xmax, in.next());
    const SquareScale scale = squareScale(layout, xmax);
    // An invalid scale also leaves the two floats unread, so they go to the limits instead.
    if (scale.valid)
        squarePoint(layout, scale, in.next(), in.next());
    const Limits limits {in.next(), in.next(), in.next(), in.next()};
    QPointF at;
    pointPosition(layout, limits, in.next(), in.next(), &at);
    QList<QPointF> points;
    pointList({"MINX", "A", "MAXX"}, {"B", "MAXY", "C"}, {in.next(), in.next(), in.next()}, limits, &points);
    QList<QPointF> out;
    polylinePicturePoints(layout, limits, points, &out);
    axesPicturePoints(layout, limits, points, &out);
    GraphGeometry::axisScale(0.0f, rideThroughXMax(in.next()));

    GC::DiffSettings diff;
    diff.P = in.next();
    diff.E = in.small() % 2;
    diff.I = in.next();
    diff.S1 = in.next();
    diff.S2 = in.next();
    diff.T1 = in.next();
    diff.T2 = in.next();
    GC::diffGeometry(diff, {in.next(), in.next()}, layout.plotSize);

    const float fHigh = in.next();
    const float uHigh = in.next();
    // The same two high values size the ranges here and bound the window below, so the window is
    // tested against ranges derived from its own limits.
    const GC::SyncRanges ranges = GC::syncRanges(fHigh, uHigh);
    QRect window;
    GC::syncWindow(layout, ranges.X, ranges.Y, fHigh, in.next(), uHigh, in.next(), &window);
    GC::syncPoint(layout, ranges.X, ranges.Y, in.next(), in.next(), &at);
    GC::angleLimitLeft(layout, in.next());
    GC::angleLimitRight(layout, in.next());
    GC::angleMeasured(layout, in.next());

    GC::TimeSettings time;
    time.type = in.small() % 4;
    time.delaytype = in.small() % 3;
    time.DT = in.next();
    time.delayser = in.small() % 3;
    time.iec = in.small();
    time.ieee = in.small();
    time.k = in.next();
    time.A = in.next();
    time.B = in.next();
    time.C = in.next();
    time.c = in.next();
    const GC::TimeCurve curve = GC::timeCurve(time);
    // Each point the curve produced is mapped back with the curve's own maximum, so extreme
    // settings are followed through to plot positions.
    for (const QList<QPointF> &run : curve.runs) {
        for (const QPointF &p : run)
            GC::timePoint(layout, curve.Tmax, float(p.x()), float(p.y()));
    }

    float range = in.next();
    int cells = 0;
    GC::roundUpRange(&range, &cells);
    GC::ColSettings col;
    col.D = in.small() % 2;
    col.P = in.next();
    col.DT = in.next();
    col.k = in.next();
    // Runs from 1 to 12, so the count can also exceed the ten entries filled below.
    col.N = in.small() + 1;
    for (int i = 0; i < 10; ++i) {
        col.styles[size_t(i)] = in.small() % 2;
        col.multiples[size_t(i)] = in.next();
        col.times[size_t(i)] = in.next();
    }
    col.IM = in.next();
    col.OT = in.next();
    const GC::ColGeometry colShape = GC::colGeometry(col);

    // The time plot of both stages, with a reference line and point.
    GC::TimeStage timeStage;
    timeStage.xRange = 40.0f;
    timeStage.yRange = curve.Tmax;
    timeStage.columns = in.small() % 12;
    timeStage.rows = in.small() % 12;
    timeStage.xReach = 40.0f;
    timeStage.yReach = curve.Tmax;
    GC::TimeStage colStage;
    colStage.pointDefined = true;
    colStage.xRange = colShape.X;
    colStage.yRange = colShape.Y;
    colStage.columns = colShape.columns;
    colStage.rows = colShape.rows;
    // A value near the largest float overflows to infinity here, and the scale has to cope with
    // that reach.
    colStage.xReach = 1.1f * col.P;
    colStage.yReach = 1.1f * col.DT;
    const QList<float> marksX {in.next()};
    const QList<float> marksY {in.next()};
    // Each stage is scaled alone and then both together, so one stage's extreme range also meets
    // the other's.
    for (const QList<GC::TimeStage> &stages :
        {QList<GC::TimeStage> {timeStage}, QList<GC::TimeStage> {colStage}, {timeStage, colStage}}) {
        const GC::TimeScale scale = GC::timeScale(stages, marksX, marksY);
        if (!scale.ok)
            continue;
        // A scale reported as ok must have finite, positive ranges and at least one cell each way;
        // refused scales were skipped above.
        if (!std::isfinite(scale.X) || !std::isfinite(scale.Y) || scale.X <= 0.0f || scale.Y <= 0.0f
            || scale.columns <= 0 || scale.rows <= 0)
            __builtin_trap();
        GC::timePlotPoint(layout, scale, GC::timePlotWidth(layout, scale), in.next(), in.next());
        GC::timeRuns(time, scale.Y);
    }

    // The newer graph.
    const GC::DiffCorners corners = GC::diffCorners(diff, {in.next(), in.next()});
    if (corners.ok) {
        for (const QPointF &p : corners.corners) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                __builtin_trap();
        }
    }
    QRectF syncRect;
    GC::syncWindowRect(in.next(), in.next(), in.next(), in.next(), &syncRect);
    GC::phasorEnd(in.next());
    const qint64 n = in.wide();
    const qint64 low = in.wide();
    const qint64 high = in.wide();
    const int count = GC::lvrtPointCount(n, low, high);
    // Whatever the three integers are, even with low above high, the count must stay within 1 and
    // the maximum.
    if (count < 1 || count > GC::LvrtMaxPoints)
        __builtin_trap();
    QList<QPointF> ride;
    // At most 16 points are built, which bounds the work per input; once the bytes run out the
    // remaining points are zeros.
    for (int k = 0; k < qMin(count, 16); ++k)
        ride << QPointF(in.next(), in.next());
    GC::lvrtPath(ride);
    // Read last, so the name gets only what the numeric reads left, possibly nothing.
    const QString pattern = in.name();
    GC::lvrtPointName(pattern, count);
    GC::lvrtPointName(pattern, 1);
    return 0;
}
