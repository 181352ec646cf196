// The first-generation graph's protection characteristics: the biased differential, the
// synchro-check window and angle, the time characteristic and the point-defined time
// characteristic. GraphCharacteristics computes; these read the values and paint.

#include "graph.h"
#include "graphcharacteristics.h"

#include "pages/pagehost.h"
#include "paramdb/graphstruct.h"
#include "paramdb/paramdatabase.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointer>

#include <cmath>

namespace GC = GraphCharacteristics;

namespace {

// Sized in pixels rather than points, so the label boxes worked out from this font's metrics fit
// the text painted with it. On Qt's 0 to 99 weight scale, 75 is bold.
QFont boldTen()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(10);
    font.setWeight(75);
    return font;
}

// An entry the family does not hold gives a default QColor, since value() is used instead of an
// unchecked index.
QColor familyColor(const GraphColor &colors, GraphColor::Component first, int entry)
{
    return colors.colors(first).value(entry);
}

// A measured point on a characteristic: a ring in the family's colours, which take turns over six
// entries.
void drawMeasuredPoint(
    QPainter &painter, const GraphColor &colors, GraphColor::Component first, int index, const QPointF &at)
{
    // The seventh point (index 6) takes the first colour again.
    painter.setPen(QPen(familyColor(colors, first, index % 6), 2, Qt::SolidLine));
    painter.drawEllipse(QRectF(at.x() - 5, at.y() - 5, 10, 10));
}

// Collects one half of each pair, in list order. The returned size doubles as the callers'
// condition: for an empty list it is 0, the read is skipped and the value list stays empty, which
// later gives no measured points.
int handleList(const QList<HandlePair> &pairs, bool first, QList<db_param_handle_t> *out)
{
    // Callers reuse one list for both halves, so the first half's handles have to go before the
    // second is collected.
    out->clear();
    for (const HandlePair &p : pairs)
        *out << db_param_handle_t(first ? p.first : p.second);
    return out->size();
}

} // namespace

// ---- Biased differential ----

void Graph::drawDiffCharacteristic(DiffCharacRecord diff, const GraphColor &colors, bool liveData)
{
    // A live read keeps the event loop running, and the graph can be deleted meanwhile. Every read
    // below is therefore followed by a test of this pointer before a member is touched again; the
    // read has to come first in each condition.
    const QPointer<Graph> self(this);
    int group = -1;
    if (!startElement(liveData, &group))
        return;
    // Only the settings move to the active group; the measured pairs in diff.l keep their handles.
    // The record was passed by value, so the description's own handles stay as they are for the
    // next drawing.
    remapHandles({&diff.pickup, &diff.turnpoint1, &diff.turnpoint2, &diff.slope1, &diff.slope2, &diff.pickup_inst,
                     &diff.enainst},
        group);
    QList<db_param_handle_t> handles;
    QList<float> B;
    QList<float> D;
    if (handleList(diff.l, true, &handles) && (!readValues(handles, liveData, &B) || !self))
        return;
    if (handleList(diff.l, false, &handles) && (!readValues(handles, liveData, &D) || !self))
        return;
    // Read as texts because the list mixes numbers with a switch that is parsed as an integer. The
    // indexes used below follow the order of this list.
    QList<QString> texts;
    if (!readTexts(
            {db_param_handle_t(diff.pickup), db_param_handle_t(diff.enainst), db_param_handle_t(diff.pickup_inst),
                db_param_handle_t(diff.slope1), db_param_handle_t(diff.slope2), db_param_handle_t(diff.turnpoint1),
                db_param_handle_t(diff.turnpoint2)},
            liveData, &texts)
        || !self || texts.size() != 7)
        return;
    // Text that does not parse counts as 0. Texts such as "nan" do parse and pass through; the
    // geometry's ok flag is tested before anything is painted.
    const auto number = [&texts](int i) {
        bool ok = false;
        const float v = texts.at(i).toFloat(&ok);
        return ok ? v : 0.0f;
    };
    GC::DiffSettings s;
    // A handle of 0 means the description names no parameter, so the value is 0 whatever text came
    // back in its place.
    s.P = diff.pickup ? number(0) : 0.0f;
    s.E = diff.enainst ? texts.at(1).toInt() : 0;
    s.I = diff.pickup_inst ? number(2) : 0.0f;
    s.S1 = number(3);
    s.S2 = number(4);
    s.T1 = number(5);
    s.T2 = number(6);
    const GraphGeometry::Layout l = layout();
    // The first halves of the measured pairs go into the geometry with the settings; the second
    // halves do not, so they have no influence on the ranges.
    const GC::DiffGeometry g = GC::diffGeometry(s, B, l.plotSize);
    if (!g.ok)
        return; // no finite drawing: what shows stays
    const int S = l.plotSize;
    const int L = l.leftMargin;
    const int T = l.topMargin;
    const double xScale = double(S) / g.Xmax;
    const double yScale = double(S) / g.Ymax;
    // Value 0 falls on the left edge of the plot and Xmax on the right one. With S = 250, L = 80
    // and Xmax = 10, a value of 4 lands at 80 + 4 * 25 = 180.
    const auto px = [&](double b) { return L + b * xScale; };
    // Pixel rows count downwards, so the value is subtracted from the lower edge. With S = 250, T
    // = 10 and Ymax = 5, a value of 2 lands at 260 - 2 * 50 = 160.
    const auto py = [&](double d) { return T + S - d * yScale; };
    const ParamDatabase &db = host->paramDatabase();

    QPixmap picture(S + 120, S + 35);
    // A new pixmap has undefined contents; the transparent fill also lets the background and the
    // other elements' pictures show through.
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to placePicture.
        QPainter painter(&picture);
        painter.setFont(boldTen());
        const QPen text(colors.color(GraphColor::Text), 1, Qt::SolidLine);
        const QPen grid(colors.color(GraphColor::GridLine), 1, Qt::DotLine);
        // The label boxes are measured with the painter's font, so the font has to be set before
        // this call.
        const GC::DiffLabels labels = GC::diffLabels(g, QFontMetrics(painter.font()), l);
        for (int i = 0; i <= g.xCount; ++i) {
            const int x = int(px(i * double(g.xStep)));
            painter.setPen(grid);
            painter.drawLine(x, T + S, x, T);
        }
        if (float(g.xCount) != g.Xmax) {
            painter.setPen(grid);
            painter.drawLine(L + S, T + S, L + S, T);
        }
        painter.setPen(grid);
        for (int i = 0; i <= g.yCount; ++i) {
            const int y = int(py(i * double(g.yStep)));
            painter.drawLine(L, y, L + S, y);
        }
        painter.setPen(text);
        for (const GC::PlacedLabel &label : labels.labels)
            painter.drawText(label.box, Qt::AlignCenter, label.text);

        // Switched on only after the grid and its labels, which keeps the one-pixel dotted lines
        // crisp; the slanted characteristic needs the smoothing.
        painter.setRenderHint(QPainter::Antialiasing);
        QPointF c[5];
        for (int i = 0; i < 5; ++i)
            c[i] = QPointF(px(g.corners[size_t(i)].x()), py(g.corners[size_t(i)].y()));
        // The last corner is pinned to the right edge of the plot, whatever x the geometry gave,
        // so the characteristic always runs across the full width.
        c[4].setX(L + S);
        QPainterPath path;
        // Rings mark the three inner corners; the two ends get none. They are added first because
        // the moveTo that follows opens a new subpath, so no line joins the last ring to the start
        // of the characteristic.
        for (int i = 1; i <= 3; ++i)
            path.addEllipse(QRectF(c[i].x() - 5, c[i].y() - 5, 10, 10));
        path.moveTo(c[0]);
        for (int i = 1; i < 5; ++i)
            path.lineTo(c[i]);
        painter.setPen(QPen(colors.color(GraphColor::DiffCharac_6), 2, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setPen(text);
        // Text starts at the point's x, with its baseline 20 pixels up less the top margin: a
        // margin of 10 puts it 10 pixels above the point.
        const auto label
            = [&](const QPointF &at, const QString &s) { painter.drawText(QPointF(at.x(), at.y() - 20 + T), s); };
        label(QPointF(c[0].x() - L / 2, c[0].y()), db.nameOf(db_param_handle_t(diff.pickup)));
        label(c[1], QStringLiteral("TP1"));
        label(c[2], QStringLiteral("TP2"));
        // The slope labels stand at the middle of their segments: SP1 between corners 1 and 2, SP2
        // between corners 2 and 3.
        label((c[1] + c[2]) / 2, QStringLiteral("SP1"));
        label((c[2] + c[3]) / 2, QStringLiteral("SP2"));
        // Needs both the switch at exactly 1 and a parameter behind the level. Without the
        // parameter the level would be 0 and the dotted line would lie on the x axis.
        if (s.E == 1 && diff.pickup_inst != 0) {
            painter.setPen(QPen(colors.color(GraphColor::DiffCharac_3), 2, Qt::DotLine));
            painter.drawLine(QPointF(L, py(s.I)), QPointF(L + g.Xk * xScale, py(s.I)));
            painter.setPen(text);
            painter.drawText(QPointF(L + 5, py(s.I) - 5), db.nameOf(db_param_handle_t(diff.pickup_inst)));
        }
        // The two halves were read separately; only indexes present in both make a point.
        const int n = qMin(B.size(), D.size());
        for (int i = 0; i < n; ++i) {
            const QPointF at(px(B.at(i)), py(D.at(i)));
            // A skipped point still uses up its index, so the points after it keep their colours
            // from one drawing to the next.
            if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
                continue;
            drawMeasuredPoint(painter, colors, GraphColor::DiffCharac_1, i, at);
        }
    }
    // Placed at the origin because the picture already contains the margins, which the pixel
    // positions above include.
    placePicture(DiffCharacElement, 0, picture, QPointF(0, 0));
}

// ---- Synchro-check ----

void Graph::drawSyncCharacteristic(GraphLineRecord sync, const GraphColor &colors, bool liveData)
{
    const QPointer<Graph> self(this);
    int group = -1;
    if (!startElement(liveData, &group))
        return;
    // Only the four limits follow the setting group; the measured pairs in sync.l are read with
    // the handles they came with.
    remapHandles({&sync.ulimsethi, &sync.ulimsetlo, &sync.flimsethi, &sync.flimsetlo}, group);
    QList<float> v;
    if (!readValues({db_param_handle_t(sync.flimsethi), db_param_handle_t(sync.flimsetlo),
                        db_param_handle_t(sync.ulimsethi), db_param_handle_t(sync.ulimsetlo)},
            liveData, &v)
        || !self || v.size() < 4)
        return;
    // The ranges come from the two "hi" limits alone: index 0 is flimsethi and index 2 is
    // ulimsethi, by the order of the read above.
    const GC::SyncRanges ranges = GC::syncRanges(v.at(0), v.at(2));
    if (!ranges.ok)
        return;
    // Copies that drawSyncGrid may round. The window and the points below are placed with the
    // rounded values, so they agree with the grid on the screen.
    float X = ranges.X;
    float Y = ranges.Y;
    // Tested before drawSyncGrid, which starts the scene afresh: once it has run, the earlier
    // pictures are gone and leaving early could not keep them.
    const GraphGeometry::AxisScale xs = GraphGeometry::axisScale(0.0f, X);
    const GraphGeometry::AxisScale ys = GraphGeometry::axisScale(0.0f, Y);
    const int S = plotSize;
    // A range that rounds to nothing, or to more grid lines than the plot has pixels, changes
    // nothing.
    if (!xs.valid || !ys.valid || xs.cells <= 0 || ys.cells <= 0 || xs.cells > S || ys.cells > S)
        return;
    // Set here because drawSyncGrid leaves the axis maxima alone.
    xExtent = yExtent = ranges.extent;
    drawSyncGrid(X, Y, colors);
    QList<db_param_handle_t> handles;
    QList<float> Vd;
    QList<float> Fd;
    // From the new grid on, a return leaves that grid standing without a window on it.
    if (handleList(sync.l, true, &handles) && (!readValues(handles, liveData, &Vd) || !self))
        return;
    if (handleList(sync.l, false, &handles) && (!readValues(handles, liveData, &Fd) || !self))
        return;
    const GraphGeometry::Layout l = layout();
    QRect window;
    if (!GC::syncWindow(l, X, Y, v.at(0), v.at(1), v.at(2), v.at(3), &window))
        return;
    QPixmap picture(S + 120, S + 35);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.color(GraphColor::SyncCharac_6), 2, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        // QRect::right() is left + width - 1, and bottom() likewise. Building the rectangle from
        // the corner points keeps the outline on the window's own edge pixels: left 100 and width
        // 50 give a right side at 149.
        painter.drawRect(QRectF(QPointF(window.left(), window.top()), QPointF(window.right(), window.bottom())));
        const int n = qMin(Vd.size(), Fd.size());
        for (int i = 0; i < n; ++i) {
            QPointF at;
            // The second half of the pair is passed before the first. A pair that gives no
            // position is left out, and the index still advances, so the other rings keep their
            // colours.
            if (!GC::syncPoint(l, X, Y, Fd.at(i), Vd.at(i), &at))
                continue;
            drawMeasuredPoint(painter, colors, GraphColor::SyncCharac_1, i, at);
        }
    }
    placePicture(SyncCharacElement, 0, picture, QPointF(0, 0));
}

// Draws a dial with 0 at the top, 90 on the left, 180 at the bottom and -90 on the right: two
// limit lines and the measured angle, all from the centre. It adds its own cross and labels and
// does not rebuild the background.
void Graph::drawSyncAngleCharacteristic(Sync2CharacRecord sync, const GraphColor &colors, bool liveData)
{
    const QPointer<Graph> self(this);
    int group = -1;
    if (!startElement(liveData, &group))
        return;
    // The limit is a setting and follows the group; the measured angle keeps its handle.
    remapHandles({&sync.anglimset}, group);
    QList<float> v;
    if (!readValues({db_param_handle_t(sync.anglimset), db_param_handle_t(sync.vdrawang)}, liveData, &v) || !self
        || v.size() < 2)
        return;
    const float A = v.at(0);
    const float D = v.at(1);
    if (!std::isfinite(A) || !std::isfinite(D))
        return;
    // Changed only after both values proved finite, so a failed read leaves the x maximum as it
    // was.
    xExtent = 1.25f;
    const GraphGeometry::Layout l = layout();
    const int S = l.plotSize;
    const int L = l.leftMargin;
    const int T = l.topMargin;
    const int h = S / 2;
    QPixmap picture(S + 120, S + 35);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.color(GraphColor::Text), 1, Qt::SolidLine));
        painter.drawText(QPoint(L + S / 2 - 3, T + 5), QStringLiteral("0"));
        painter.drawText(QPoint(L, T + S / 2), QStringLiteral("90"));
        painter.drawText(QPoint(L + S / 2 - 10, T + S), QStringLiteral("180"));
        painter.drawText(QPoint(L + S - 10, T + S / 2), QStringLiteral("-90"));
        painter.setPen(QPen(colors.color(GraphColor::SyncAngCharac_1), 1, Qt::SolidLine));
        // The cross stops 10 pixels short of each side to leave room for the labels: with S = 250
        // and T = 10 it runs from y = 20 to y = 250.
        painter.drawLine(L + S / 2, T + 10, L + S / 2, T + S - 10);
        painter.drawLine(L + 10, T + S / 2, L + S - 10, T + S / 2);
        const QPoint centre(L + h, T + h);
        painter.setPen(QPen(colors.color(GraphColor::SyncAngCharac_3), 2, Qt::SolidLine));
        // One setting gives both limit lines, a left and a right one from the same value.
        painter.drawLine(centre, GC::angleLimitLeft(l, A));
        painter.drawLine(centre, GC::angleLimitRight(l, A));
        painter.setPen(QPen(colors.color(GraphColor::SyncAngCharac_2), 2, Qt::SolidLine));
        // Drawn last, so the measured angle stays visible where it coincides with a limit.
        painter.drawLine(centre, GC::angleMeasured(l, D));
    }
    placePicture(Sync2CharacElement, 0, picture, QPointF(0, 0));
}

// ---- Time characteristics ----

void Graph::drawTimeCharacteristic(CharacRecord charac, const GraphColor &colors, bool liveData)
{
    const QPointer<Graph> self(this);
    int group = -1;
    if (!startElement(liveData, &group))
        return;
    // The marker's handles (UMUSET, IMISET, OPTIMESET) are left out on purpose of the move: they
    // are read below exactly as the description gives them.
    remapHandles({&charac.delaytype, &charac.definitetime, &charac.delayser, &charac.delaychariec,
                     &charac.delaycharieee, &charac.timedialk, &charac.A, &charac.B, &charac.C, &charac.timeconst},
        group);
    GC::TimeSettings s;
    s.type = charac.type;
    QList<QString> t;
    // Captures the list by reference, so it can be defined before the read fills it. An index past
    // the end gives an empty text and so 0.
    const auto f = [&t](int i) {
        bool ok = false;
        const float v = t.value(i).toFloat(&ok);
        return ok ? v : 0.0f;
    };
    // Each type reads only the parameters it uses, and the indexes follow that type's own handle
    // list. With any other type nothing is read here and the settings keep their defaults.
    if (charac.type == 1) {
        const QList<db_param_handle_t> handles {db_param_handle_t(charac.delaytype),
            db_param_handle_t(charac.definitetime), db_param_handle_t(charac.delayser),
            db_param_handle_t(charac.delaychariec), db_param_handle_t(charac.delaycharieee),
            db_param_handle_t(charac.timedialk), db_param_handle_t(charac.A), db_param_handle_t(charac.B),
            db_param_handle_t(charac.C)};
        if (!readTexts(handles, liveData, &t) || !self || t.size() < handles.size())
            return;
        // toInt() gives 0 for text that is not a whole number, "1.0" included.
        s.delaytype = t.at(0).toInt();
        s.DT = f(1);
        s.delayser = t.at(2).toInt();
        s.iec = t.at(3).toInt();
        s.ieee = t.at(4).toInt();
        s.k = f(5);
        s.A = f(6);
        s.B = f(7);
        s.C = f(8);
    } else if (charac.type == 2) {
        const QList<db_param_handle_t> handles {db_param_handle_t(charac.delaytype),
            db_param_handle_t(charac.definitetime), db_param_handle_t(charac.timedialk),
            db_param_handle_t(charac.timeconst)};
        if (!readTexts(handles, liveData, &t) || !self || t.size() < handles.size())
            return;
        s.delaytype = t.at(0).toInt();
        s.DT = f(1);
        s.k = f(2);
        s.c = f(3);
    }
    float X = 0.0f;
    float Y = 0.0f;
    // UMUSET takes precedence when both are set. With neither, X stays 0, and a marker that has
    // only an operate time then lies on the y axis.
    if (charac.UMUSET != 0) {
        if (!readValue(db_param_handle_t(charac.UMUSET), liveData, &X) || !self)
            return;
    } else if (charac.IMISET != 0) {
        if (!readValue(db_param_handle_t(charac.IMISET), liveData, &X) || !self)
            return;
    }
    if (charac.OPTIMESET != 0 && (!readValue(db_param_handle_t(charac.OPTIMESET), liveData, &Y) || !self))
        return;
    // Only the curve's Tmax is used, for the stage's range and reach. The points themselves are
    // computed in paintTimePlot, once the common scale is known.
    const GC::TimeCurve curve = GC::timeCurve(s);
    GC::TimeStage stage;
    stage.xRange = 40.0f;
    stage.yRange = curve.Tmax;
    // Alone, the grid of the background it stands on.
    stage.columns = backgroundColumns;
    stage.rows = backgroundRows;
    stage.xReach = 40.0f;
    stage.yReach = curve.Tmax;
    // Carries the settings instead of finished points, so the curve can be computed again up to
    // the top of the scale whenever another stage or mark widens it.
    stage.fromSettings = true;
    stage.settings = s;
    // Without a multiple and an operate time the marker would be a dot at the origin.
    stage.marker = charac.UMUSET != 0 || charac.IMISET != 0 || charac.OPTIMESET != 0;
    stage.markerAt = QPointF(X, Y);
    addTimeStage(stage, colors);
}

bool Graph::roundUpRanges(float &xRange, float &yRange)
{
    // Works on copies: if the first range rounds and the second fails, neither the caller's
    // variables nor the tick counts have changed.
    float x = xRange;
    float y = yRange;
    int columns = 0;
    int rows = 0;
    if (!GC::roundUpRange(&x, &columns) || !GC::roundUpRange(&y, &rows))
        return false;
    xRange = x;
    yRange = y;
    xTickCount = columns;
    yTickCount = rows;
    return true;
}

void Graph::drawColCharacteristic(ColCharRecord colchar, const GraphColor &colors, bool liveData)
{
    const QPointer<Graph> self(this);
    int group = -1;
    if (!startElement(liveData, &group))
        return;
    // Of the 36 handles only these four follow the setting group; the curve points, their styles
    // and the marker's handles stay as given.
    remapHandles({&colchar.delaytype, &colchar.pickup, &colchar.definitetime, &colchar.timedialk}, group);
    // The position in this array is the index of the value's text below, so an entry added or
    // moved here shifts every later index. The pointers are taken after the group move and yield
    // the moved handles.
    const int *fields[36] = {&colchar.delaytype, &colchar.pickup, &colchar.definitetime, &colchar.timedialk,
        &colchar.points, &colchar.crv12style, &colchar.crv1im, &colchar.crv1t, &colchar.crv2im, &colchar.crv2t,
        &colchar.crv23style, &colchar.crv3im, &colchar.crv3t, &colchar.crv34style, &colchar.crv4im, &colchar.crv4t,
        &colchar.crv45style, &colchar.crv5im, &colchar.crv5t, &colchar.crv56style, &colchar.crv6im, &colchar.crv6t,
        &colchar.crv67style, &colchar.crv7im, &colchar.crv7t, &colchar.crv78style, &colchar.crv8im, &colchar.crv8t,
        &colchar.crv89style, &colchar.crv9im, &colchar.crv9t, &colchar.crv910style, &colchar.crv10im, &colchar.crv10t,
        &colchar.IMISET, &colchar.OPTIMESET};
    QList<db_param_handle_t> handles;
    // Unset handles are kept as well; dropping one would shift the texts after it.
    for (const int *h : fields)
        handles << db_param_handle_t(*h);
    QList<QString> t;
    if (!readTexts(handles, liveData, &t) || !self || t.size() < 36)
        return;
    const auto f = [&t](int i) {
        bool ok = false;
        const float v = t.at(i).toFloat(&ok);
        return ok ? v : 0.0f;
    };
    GC::ColSettings s;
    s.D = t.at(0).toInt();
    s.P = f(1);
    s.DT = f(2);
    s.k = f(3);
    s.N = t.at(4).toInt();
    s.styles[0] = t.at(5).toInt();
    s.multiples[0] = f(6);
    s.times[0] = f(7);
    s.multiples[1] = f(8);
    s.times[1] = f(9);
    // From the third point on, the texts come in threes: style, multiple, time. For n = 2 the base
    // is 10, filling styles[1], multiples[2] and times[2] from texts 10 to 12; for n = 9 it is 31,
    // ending at 33, just before the marker's pair at 34 and 35.
    for (int n = 2; n < 10; ++n) {
        const int base = 10 + 3 * (n - 2);
        s.styles[size_t(n - 1)] = t.at(base).toInt();
        s.multiples[size_t(n)] = f(base + 1);
        s.times[size_t(n)] = f(base + 2);
    }
    s.IM = f(34);
    s.OT = f(35);
    const GC::ColGeometry g = GC::colGeometry(s);
    const int S = plotSize;
    // Leaves before the tick counts change, so a geometry without a usable grid, or with more
    // cells than the plot has pixels, has no effect.
    if (!g.ok || g.columns <= 0 || g.rows <= 0 || g.columns > S || g.rows > S)
        return;
    xTickCount = g.columns;
    yTickCount = g.rows;
    GC::TimeStage stage;
    stage.pointDefined = true;
    stage.xRange = g.X;
    stage.yRange = g.Y;
    stage.columns = g.columns;
    stage.rows = g.rows;
    // A delay type of 0 is drawn as a corner at pick-up and definite time; any other value uses
    // the computed path.
    if (s.D != 0) {
        stage.path = g.path;
    } else {
        stage.corner = true;
        stage.cornerAt = QPointF(s.P, s.DT);
    }
    // A marker without its parameters would stand at the origin, its values over the axes' zeros.
    stage.marker = colchar.IMISET != 0 || colchar.OPTIMESET != 0;
    // Collects every point the plot has to show, the marker included, to find how far the scale
    // must reach.
    QList<QPointF> reached = stage.corner ? QList<QPointF> {stage.cornerAt} : stage.path;
    if (stage.marker)
        reached << QPointF(s.IM, s.OT);
    for (const QPointF &p : qAsConst(reached)) {
        // Leaves a tenth of space beyond the farthest point: a corner at 10 multiples asks for a
        // reach of 11.
        stage.xReach = qMax(stage.xReach, 1.1f * float(p.x()));
        stage.yReach = qMax(stage.yReach, 1.1f * float(p.y()));
    }
    stage.labelled = stage.marker;
    stage.markerAt = QPointF(s.IM, s.OT);
    addTimeStage(stage, colors);
}

// ---- The time plot ----

void Graph::addTimeStage(const GC::TimeStage &stage, const GraphColor &colors)
{
    if (!passRunning) {
        // A drawer called on its own draws its characteristic alone.
        timePlot.clear();
        timeMarks.clear();
    }
    // Stages pile up during a pass, and the whole plot is painted again for each, because a new
    // one can change the scale the earlier ones stand on.
    timePlot << stage;
    timeColors = colors;
    paintTimePlot();
}

void Graph::addTimeMark(const TimeMark &mark, const GraphColor &colors)
{
    bool replaced = false;
    for (TimeMark &m : timeMarks) {
        // A mark is identified by its kind and index. Replacing it keeps an element that is drawn
        // again from leaving its old value behind to hold the scale wide.
        if (m.kind == mark.kind && m.index == mark.index) {
            m = mark;
            replaced = true;
        }
    }
    if (!replaced)
        timeMarks << mark;
    timeColors = colors;
    paintTimePlot();
}

// Paints everything from the collected stages and marks: first the common scale, then one picture
// with grid, curves, markers and texts, then the marks as pictures of their own. It can be called
// again whenever either list changes.
void Graph::paintTimePlot()
{
    QList<float> xs;
    QList<float> ys;
    for (const TimeMark &m : qAsConst(timeMarks)) {
        // A horizontal line has no x value and a vertical one no y value, and a keyword stands at
        // the scale's edge, so none of these may widen it. A point with x = 12 and the y keyword
        // "MAXY" adds 12 to the x values and nothing to the y values.
        if (m.kind != HLineElement && m.xKeyword.isEmpty())
            xs << m.x;
        if (m.kind != VLineElement && m.yKeyword.isEmpty())
            ys << m.y;
    }
    const GC::TimeScale scale = GC::timeScale(timePlot, xs, ys);
    const GraphGeometry::Layout l = layout();
    const int S = l.plotSize;
    if (!scale.ok || scale.columns > S || scale.rows > S)
        return; // what shows stays
    const int L = l.leftMargin;
    const int T = l.topMargin;
    // The width depends on the scale and is not simply the plot size; the plot's height stays S.
    // Everything placed along x below therefore uses W.
    const int W = GC::timePlotWidth(l, scale);
    const int n = scale.columns;
    const int r = scale.rows;
    const auto at = [&](double m, double t) { return GC::timePlotPoint(l, scale, W, m, t); };
    const auto pen = [this](GraphColor::Component c) {
        return QPen(QBrush(timeColors.color(c), Qt::SolidPattern), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    };
    // Looser than the picture's bounds: it rejects positions that are not finite or are a million
    // pixels away, which must not reach the conversion to whole pixels. Nearer points outside the
    // picture are simply clipped.
    const auto onPicture = [](const QPointF &p) {
        return std::isfinite(p.x()) && std::isfinite(p.y()) && qAbs(p.x()) < 1e6 && qAbs(p.y()) < 1e6;
    };
    const QString xTitle = tr("Current (x pick-up)");
    const QString yTitle = tr("Operate time (s)");

    QPixmap picture(W + 120, GC::timePlotHeight(l));
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(boldTen());
        // The grid, each line once.
        painter.setPen(QPen(timeColors.color(GraphColor::GridLine), 1, Qt::DotLine));
        // Multiplying before dividing keeps rounding from adding up: with W = 250 and 8 columns
        // the first line is at 31, the third at 93 and the last exactly at 250.
        for (int i = 0; i <= n; ++i)
            painter.drawLine(L + W * i / n, T, L + W * i / n, T + S);
        for (int j = 0; j <= r; ++j)
            painter.drawLine(L, T + S * j / r, L + W, T + S * j / r);
        // Every stage in its colours.
        painter.setBrush(Qt::NoBrush);
        for (const GC::TimeStage &stage : qAsConst(timePlot)) {
            // Set for each stage anew, since the previous stage's marker may have changed the pen.
            painter.setPen(pen(stage.pointDefined ? GraphColor::ColCharac_1 : GraphColor::Charac));
            if (stage.fromSettings) {
                // A curve can consist of several runs. Each is drawn as its own polyline, so no
                // line bridges the gap between two of them.
                for (const QList<QPointF> &run : GC::timeRuns(stage.settings, scale.Y)) {
                    QVector<QPointF> points;
                    for (const QPointF &p : run)
                        points << at(p.x(), p.y());
                    painter.drawPolyline(points.constData(), points.size());
                }
            } else if (stage.corner) {
                // The definite time from the pick-up on, across the plot; the pick-up up its height.
                const QPointF corner = at(stage.cornerAt.x(), stage.cornerAt.y());
                if (onPicture(corner)) {
                    painter.drawLine(corner, at(scale.X, stage.cornerAt.y()));
                    painter.drawLine(at(stage.cornerAt.x(), 0.0), at(stage.cornerAt.x(), scale.Y));
                }
            } else if (!stage.path.isEmpty()) {
                QPainterPath path;
                for (int i = 0; i < stage.path.size(); ++i) {
                    const QPointF p = at(stage.path.at(i).x(), stage.path.at(i).y());
                    if (i == 0)
                        path.moveTo(p);
                    else
                        path.lineTo(p);
                }
                painter.drawPath(path);
            }
            if (!stage.marker)
                continue;
            const QPointF corner = at(stage.markerAt.x(), stage.markerAt.y());
            if (!onPicture(corner))
                continue;
            // The marker is a pair of lines from the operating point to the axes: one to the y
            // axis at its time, one to the x axis at its multiple.
            const QPointF left = at(0.0, stage.markerAt.y());
            const QPointF foot = at(stage.markerAt.x(), 0.0);
            if (stage.pointDefined) {
                painter.setPen(pen(GraphColor::ColCharac_2));
                painter.drawLine(foot, corner);
                painter.drawLine(left, corner);
            } else {
                // Keeps the stage's own pen and rounds to whole pixels, whereas a point-defined
                // stage uses its second colour and exact positions.
                painter.drawLine(left.toPoint(), corner.toPoint());
                painter.drawLine(corner.toPoint(), foot.toPoint());
            }
        }
        // The texts, none over another.
        painter.setPen(QPen(timeColors.color(GraphColor::Text), 1, Qt::SolidLine));
        for (const GC::TimeLabel &label :
            GC::timePlotLabels(scale, timePlot, l, QFontMetrics(painter.font()), xTitle, yTitle)) {
            if (label.upright) {
                painter.save();
                // Turns the text about the box's lower left corner. QRect::bottom() is top +
                // height - 1, hence the + 1. After the rotation x runs up the picture, so the
                // text's rectangle swaps the box's sides: a box 14 wide and 120 high takes text
                // laid out 120 by 14.
                painter.translate(label.box.left(), label.box.bottom() + 1);
                painter.rotate(-90);
                painter.drawText(QRect(0, 0, label.box.height(), label.box.width()), Qt::AlignCenter, label.text);
                // Undoes the move and rotation, which would otherwise apply to the labels that
                // follow.
                painter.restore();
            } else {
                painter.drawText(label.box, Qt::AlignLeft, label.text);
            }
        }
    }
    // The scale is published only after the picture is complete, and before the marks are placed,
    // because they stand on it.
    characScale.valid = true;
    characScale.xmin = 0.0f;
    characScale.ymin = 0.0f;
    characScale.xmax = scale.X;
    characScale.ymax = scale.Y;
    characScale.width = W;
    characScale.columns = n;
    characScale.rows = r;
    drawnTitles = QStringList {xTitle, yTitle};
    // Both kinds of time characteristic use this one slot, so the new picture replaces the
    // previous plot and not just one curve.
    placePicture(CharacElement, 0, picture, QPointF(0, 0));
    // Every mark is placed again, not only a new one, as the scale may have moved under those
    // placed earlier.
    for (const TimeMark &m : qAsConst(timeMarks))
        placeTimeMark(m);
}
