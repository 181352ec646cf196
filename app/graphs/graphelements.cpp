// The first-generation graph's simple element drawers: vectors and the readout column, circles and
// sectors, reference lines, points, polylines and the ride-through curve. Each reads its values,
// takes its geometry from GraphShapes and paints one transparent picture into its slot.

#include "graph.h"
#include "graphrules.h"
#include "graphshapes.h"

#include "pages/pagehost.h"
#include "paramdb/graphstruct.h"
#include "paramdb/paramdatabase.h"

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QPen>
#include <QPointer>

#include <cmath>

using GraphShapes::Limits;

namespace {

QFont graphFont(int weight)
{
    // The weights are on Qt 5's scale of 0 to 99, where 50 is normal and 75 bold. The size is in
    // pixels, like the geometry, so the text keeps its proportion to the picture on any screen.
    QFont font(QStringLiteral("Tahoma"));
    font.setWeight(weight);
    font.setPixelSize(12);
    return font;
}

QColor familyColor(const GraphColor &colors, GraphColor::Component first, int entry)
{
    return colors.colors(first).value(entry);
}

// The painter of the square diagram's pictures: origin at the plot centre, y upwards.
void flipAroundCentre(QPainter &painter, int plotSize)
{
    // With a plot of 500, the diagram's (0, 100) lands on pixel (250, 150). The move has to come
    // before the flip: after it, 250 down would become 250 up and the drawing would leave the
    // picture.
    painter.translate(plotSize / 2, plotSize / 2);
    painter.scale(1.0, -1.0);
}

// The parameter behind a handle; none for handle 0, which names no parameter.
const db_param_desc_t *parameterOf(const ParamDatabase &db, db_param_handle_t handle)
{
    const db_param_desc_t *desc = nullptr;
    if (handle == 0 || db.descriptor(handle, desc) != 0)
        return nullptr;
    return desc;
}

} // namespace

void Graph::shareHost(const Graph &source)
{
    // Takes over the host and the theme, not the description. drawVector, drawHLine and drawPoint
    // draw nothing without a host, so a graph that borrows one has to do so before it is drawn.
    host = source.host;
    themeColors = source.themeColors;
}

// ---- Vectors and readouts ----

void Graph::drawVector(const VectorRecord &vector, int index, const GraphColor &colors, bool liveData)
{
    if (!host || !graphStruct)
        return;
    const ParamDatabase &db = host->paramDatabase();
    // Without a name parameter there is no legend and no vector; nothing is asked of the relay.
    if (!parameterOf(db, db_param_handle_t(vector.name)))
        return;
    // Reading can end with this graph deleted, so the guard is tested once the values are read and
    // before any member is used. The other drawers here do the same.
    const QPointer<Graph> self(this);
    // The values come back in the order asked: v[0] belongs to the name parameter and is not
    // drawn, v[1] and v[2] are the start, v[3] and v[4] the end.
    QList<float> v;
    if (!readValues({db_param_handle_t(vector.name), db_param_handle_t(vector.X1), db_param_handle_t(vector.Y1),
                        db_param_handle_t(vector.X2), db_param_handle_t(vector.Y2)},
            liveData, &v)
        || !self)
        return;
    const GraphGeometry::Layout l = layout();
    const GraphShapes::SquareScale scale = GraphShapes::squareScale(l, xExtent);
    if (!scale.valid || v.size() < 5)
        return;
    const QPointF from = GraphShapes::squarePoint(l, scale, v.at(1), v.at(2));
    const QPointF to = GraphShapes::squarePoint(l, scale, v.at(3), v.at(4));
    // An infinite value or one that is no number must not reach the painter as a coordinate.
    if (!std::isfinite(from.x()) || !std::isfinite(from.y()) || !std::isfinite(to.x()) || !std::isfinite(to.y()))
        return;
    const QString name = db.nameOf(db_param_handle_t(vector.name));
    const QFont font = graphFont(75);
    const int width = QFontMetrics(font).horizontalAdvance(name);

    // Drawn on a canvas with 600 spare pixels for the legend and cut to size below. The painter
    // has its own block because it must end before the picture is copied.
    QPixmap picture(l.plotSize + 600, l.plotSize + 35);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        const QPen pen(
            familyColor(colors, GraphColor::Vector_1, GraphShapes::vectorColorIndex(name, index)), 2, Qt::SolidLine);
        painter.setPen(pen);
        painter.drawLine(from, to);
        // A legend entry is a 10 pixel dash with the name 5 pixels after it: from xL = 520 the
        // dash ends at 530 and the text starts at 535.
        const int xL = GraphShapes::legendX(l);
        const int yL = GraphShapes::legendY(l, index, graphStruct->vectors.size());
        painter.drawLine(xL, yL, xL + 10, yL);
        painter.setPen(QPen(colors.color(GraphColor::Text), 1));
        painter.drawText(QPoint(xL + 15, yL + 5), name);
    }
    // Cutting off the left margin and placing the picture at that same offset keeps each pixel
    // where it was drawn. A plot of 500 and a name 60 wide give a width of 580; drawReadouts
    // measures these widths to find its own column.
    placePicture(VectorElement, index, picture.copy(l.leftMargin, 0, l.plotSize + width + 20, picture.height()),
        QPointF(l.leftMargin, 0));
}

bool Graph::readoutLines(const QList<int> &items, bool liveData, QStringList *lines)
{
    lines->clear();
    if (!host)
        return false;
    // Values go to their own items: only the items with a parameter are read, each matched by its
    // handle, so one without a parameter leaves its line empty and lends no value to the next.
    const ParamDatabase &db = host->paramDatabase();
    QList<db_param_handle_t> asked;
    QList<int> lineOf;
    for (int i = 0; i < items.size(); ++i) {
        if (parameterOf(db, db_param_handle_t(items.at(i)))) {
            asked << db_param_handle_t(items.at(i));
            lineOf << i;
        }
    }
    QList<QString> texts;
    if (!asked.isEmpty() && !readTexts(asked, liveData, &texts))
        return false;
    // Built aside and stored at the end, so a failed read leaves `lines` empty. With nothing to
    // read the answer is still true, with one empty line for each item.
    QStringList out;
    for (int i = 0; i < items.size(); ++i)
        out << QString();
    for (int k = 0; k < asked.size(); ++k)
        out[lineOf.at(k)] = db.nameOf(asked.at(k)) + QLatin1String(": ") + texts.value(k);
    *lines = out;
    return true;
}

void Graph::drawReadouts(const QList<int> &items, const GraphColor &colors, bool liveData)
{
    const QPointer<Graph> self(this);
    QStringList lines;
    if (!readoutLines(items, liveData, &lines) || !self)
        return;
    const GraphGeometry::Layout l = layout();
    // The first drawing fixes the column's size: a canvas 400 wide, cut to the widest line. Later
    // drawings take the size of the picture already there and are not cut.
    const QGraphicsPixmapItem *existing = pictureItem(ReadoutElement);
    QPixmap picture = existing ? QPixmap(existing->pixmap().size()) : QPixmap(400, l.plotSize + 35);
    int widest = 0;
    if (!picture.isNull()) {
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(QPen(colors.color(GraphColor::Text), 1, Qt::SolidLine));
        const QFont font = graphFont(50);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        for (int i = 0; i < lines.size(); ++i) {
            // An empty line is skipped but still counts for the baselines, so the other lines keep
            // their places.
            if (lines.at(i).isEmpty())
                continue;
            painter.drawText(QPoint(0, GraphShapes::readoutBaseline(l, i, lines.size())), lines.at(i));
            widest = qMax(widest, metrics.horizontalAdvance(lines.at(i)));
        }
    }
    if (!existing)
        picture = picture.copy(0, 0, widest, picture.height());
    // Vector pictures 580 and 560 wide give 580; a time plot 600 wide raises that to 615. The
    // vectors have to be drawn before the readouts, as their pictures are measured here.
    int widestVector = 0;
    for (const QGraphicsPixmapItem *item : qAsConst(vectorItems)) {
        if (item)
            widestVector = qMax(widestVector, item->pixmap().width());
    }
    // Right of the time characteristics' plot too, which may be wider than the plot size.
    if (characScale.valid)
        widestVector = qMax(widestVector, characScale.width + 15); // clear of its last tick label
    placePicture(ReadoutElement, 0, picture, QPointF(GraphShapes::readoutColumnX(l, widestVector), 0));
}

// ---- Circles and sectors ----

void Graph::drawCircle(CircleRecord circle, int index, const GraphColor &colors, bool liveData)
{
    const QPointer<Graph> self(this);
    // `circle` comes by value because the group's handles are written into it. A group of -1
    // leaves the handles as they are.
    int group = -1;
    if (!startElement(liveData, &group))
        return;
    if (group != -1) {
        const ParamDatabase &db = host->paramDatabase();
        const auto perGroup = [&db](int handle) {
            const db_param_desc_t *desc = parameterOf(db, db_param_handle_t(handle));
            return desc && desc->settingGroup();
        };
        const auto remap
            = [this, group](int *handle) { *handle = int(remapToGroup(db_param_handle_t(*handle), group)); };
        // Which handles follow the group depends on the kind. A plain circle always moves its
        // radius, moves each origin coordinate only where its parameter is kept per group, and
        // leaves stad and stod alone.
        if (circle.direct == 0) {
            remap(&circle.r);
            if (perGroup(circle.origx))
                remap(&circle.origx);
            if (perGroup(circle.origy))
                remap(&circle.origy);
        } else {
            // A handle of 0 names no parameter and has to stay 0: centerangle is compared with 0
            // again below to choose the mode.
            if (circle.r != 0)
                remap(&circle.r);
            remap(&circle.direct);
            if (circle.sectsize != 0)
                remap(&circle.sectsize);
            if (circle.centerangle != 0)
                remap(&circle.centerangle);
        }
    }
    GraphShapes::CircleMode mode = GraphShapes::CircleMode::Plain;
    // circleArc gets bare values, so their order belongs to the mode: five for Plain, three for
    // Sector, and the centre angle as a fourth for CentredSector.
    QList<db_param_handle_t> handles;
    if (circle.direct == 0) {
        handles = {db_param_handle_t(circle.r), db_param_handle_t(circle.origx), db_param_handle_t(circle.origy),
            db_param_handle_t(circle.stad), db_param_handle_t(circle.stod)};
    } else {
        mode = circle.centerangle == 0 ? GraphShapes::CircleMode::Sector : GraphShapes::CircleMode::CentredSector;
        handles = {db_param_handle_t(circle.r), db_param_handle_t(circle.direct), db_param_handle_t(circle.sectsize)};
        if (mode == GraphShapes::CircleMode::CentredSector)
            handles << db_param_handle_t(circle.centerangle);
    }
    QList<float> values;
    if (!readValues(handles, liveData, &values) || !self)
        return;
    const GraphGeometry::Layout l = layout();
    if (!GraphShapes::squareScale(l, xExtent).valid)
        return; // no grid yet: nothing to scale the circle by
    const GraphShapes::Arc arc = GraphShapes::circleArc(l, xExtent, mode, values);
    QPixmap picture(l.plotSize + 120, l.plotSize + 35);
    picture.fill(Qt::transparent);
    // When there is no arc to draw, the empty picture is still placed, so an earlier arc does not
    // stay in view.
    if (arc.draw) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        flipAroundCentre(painter, l.plotSize);
        // The colours repeat after 17: index 17 has the colour of index 0. drawArc counts in
        // sixteenths of a degree, and under the flipped axis a positive span turns clockwise on
        // the screen.
        painter.setPen(QPen(familyColor(colors, GraphColor::Circle_1, index % 17), 2, Qt::SolidLine));
        painter.drawArc(arc.rect, arc.start, arc.span);
    }
    placePicture(CircleElement, index, picture, QPointF(0, 0));
}

// ---- Reference lines and points ----

namespace {

// A reference line's picture: the segment alone, on the plot's transparent picture (`width`
// pixels of plot across).
QPixmap linePicture(const GraphGeometry::Layout &l, const GraphShapes::Segment &line, const QColor &color, int width)
{
    QPixmap picture(width + 120, l.plotSize + 35);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setPen(QPen(color, 2, Qt::SolidLine));
        painter.drawLine(line.from, line.to);
    }
    return picture;
}

} // namespace

void Graph::drawVLine(db_param_handle_t handle, int index, const GraphColor &colors, bool liveData)
{
    // Reads one value, then stands the line on the scale of the graph's kind: the square grid, the
    // time characteristics or plain axes.
    const QPointer<Graph> self(this);
    int group = -1;
    if (!startElement(liveData, &group))
        return;
    if (group != -1) {
        // A line without a parameter has no per-group flag to look at: it is read as it stands.
        const db_param_desc_t *desc = parameterOf(host->paramDatabase(), handle);
        if (desc && desc->settingGroup())
            handle = remapToGroup(handle, group);
    }
    float value = 0.0f;
    if (!readValue(handle, liveData, &value) || !self)
        return;
    const GraphGeometry::Layout l = layout();
    // A square diagram has its origin in the middle; any other graph has axes from its lower left
    // corner, and the line stands at its value there.
    const PlotScale scale = elementScale();
    const bool square = graphStruct && graphStruct->gridmax != 0;
    // With a time scale only the value is handed on: the pixel depends on the scale that the marks
    // share, and placeTimeMark works it out from there.
    if (!square && characScale.valid) {
        addTimeMark(TimeMark {VLineElement, index, value, 0.0f, QString(), QString()}, colors);
        return;
    }
    const GraphShapes::Segment line = square
        ? GraphShapes::verticalLine(l, xExtent, value)
        : GraphShapes::axesVerticalLine(l, {scale.xmin, scale.ymin, scale.xmax, scale.ymax}, scale.width, value);
    if (!line.ok) {
        removePicture(VLineElement, index); // off the scale: not drawn at a wrong place
        return;
    }
    // The picture is as wide as the scale the line was placed on: plotSize for the square grid,
    // scale.width for axes.
    placePicture(VLineElement, index,
        linePicture(l, line, colors.color(GraphColor::VerticalLine), square ? l.plotSize : scale.width), QPointF(0, 0));
}

void Graph::drawHLine(db_param_handle_t handle, int index, const GraphColor &colors, bool liveData)
{
    if (!host)
        return;
    // Works as drawVLine does, but reads the handle as given, without asking for the setting
    // group.
    const QPointer<Graph> self(this);
    float value = 0.0f;
    if (!readValue(handle, liveData, &value) || !self)
        return;
    const GraphGeometry::Layout l = layout();
    // The square grid has one scale for both axes: the x maximum's. Axes have their own y scale.
    const PlotScale scale = elementScale();
    const bool square = graphStruct && graphStruct->gridmax != 0;
    if (!square && characScale.valid) {
        addTimeMark(TimeMark {HLineElement, index, 0.0f, value, QString(), QString()}, colors);
        return;
    }
    const GraphShapes::Segment line = square
        ? GraphShapes::horizontalLine(l, xExtent, value)
        : GraphShapes::axesHorizontalLine(l, {scale.xmin, scale.ymin, scale.xmax, scale.ymax}, scale.width, value);
    if (!line.ok) {
        removePicture(HLineElement, index); // off the scale: not drawn at a wrong place
        return;
    }
    placePicture(HLineElement, index,
        linePicture(l, line, colors.color(GraphColor::HorizontalLine), square ? l.plotSize : scale.width),
        QPointF(0, 0));
}

namespace {

// A point's picture: its ring alone on the plot's transparent picture.
QPixmap pointPicture(const GraphGeometry::Layout &l, int width, const QPointF &at, const GraphColor &colors, int index)
{
    QPixmap picture(width + 120, l.plotSize + 35);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setPen(
            QPen(familyColor(colors, GraphColor::Vector_1, GraphShapes::pointColorIndex(index)), 2, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        // The rectangle is centred on the point: (100, 50) gives a ring from (95, 45) to (105,
        // 55).
        painter.drawEllipse(QRectF(at.x() - 5, at.y() - 5, 10, 10));
    }
    return picture;
}

} // namespace

void Graph::drawPoint(const PointRecord &point, int index, const GraphColor &colors, bool liveData)
{
    if (!host)
        return;
    const ParamDatabase &db = host->paramDatabase();
    // A coordinate is either a keyword for an edge of the scale or a parameter name. A keyword
    // counts on its own axis only: MINY given for x is looked up as a parameter.
    const bool xKeyword = point.x == QLatin1String("MINX") || point.x == QLatin1String("MAXX");
    const bool yKeyword = point.y == QLatin1String("MINY") || point.y == QLatin1String("MAXY");
    QList<db_param_handle_t> handles;
    if (!xKeyword)
        handles << db.handleByName(point.x);
    if (!yKeyword)
        handles << db.handleByName(point.y);
    const QPointer<Graph> self(this);
    QList<float> values;
    if (!handles.isEmpty() && (!readValues(handles, liveData, &values) || !self))
        return;
    // first() and last() below rely on this count. With two names, first is x and last is y; with
    // one, both are the same value, used for the axis without a keyword; with none, neither is
    // called.
    if (values.size() != handles.size())
        return;
    if (characScale.valid) {
        // On the time characteristics' scale: one scale per picture, wide enough for the point.
        TimeMark mark;
        mark.kind = PointElement;
        mark.index = index;
        // A keyword is kept as text and not as a number, because the edge it names depends on the
        // shared time scale; placeTimeMark turns it into the edge in force when it runs.
        mark.xKeyword = xKeyword ? point.x : QString();
        mark.yKeyword = yKeyword ? point.y : QString();
        mark.x = xKeyword ? 0.0f : values.first();
        mark.y = yKeyword ? 0.0f : values.last();
        addTimeMark(mark, colors);
        return;
    }
    const PlotScale scale = elementScale();
    const Limits limits {scale.xmin, scale.ymin, scale.xmax, scale.ymax};
    const float xv = point.x == QLatin1String("MINX") ? scale.xmin
        : point.x == QLatin1String("MAXX")            ? scale.xmax
                                                      : values.first();
    const float yv = point.y == QLatin1String("MINY") ? scale.ymin
        : point.y == QLatin1String("MAXY")            ? scale.ymax
                                                      : values.last();
    const GraphGeometry::Layout l = layout();
    QPointF at;
    if (!GraphShapes::pointPosition(l, limits, scale.width, xv, yv, &at))
        return; // no axes yet, or a coordinate off every scale
    placePicture(PointElement, index, pointPicture(l, scale.width, at, colors, index), QPointF(0, 0));
}

// Puts one recorded mark on the time characteristics' scale as it stands now. It needs only the
// mark, characScale and timeColors, so the same mark can be placed again on a changed scale
// without reading its values anew.
void Graph::placeTimeMark(const TimeMark &mark)
{
    const GraphGeometry::Layout l = layout();
    const PlotScale &scale = characScale;
    const Limits limits {scale.xmin, scale.ymin, scale.xmax, scale.ymax};
    if (mark.kind == VLineElement || mark.kind == HLineElement) {
        const bool vertical = mark.kind == VLineElement;
        const GraphShapes::Segment line = vertical ? GraphShapes::axesVerticalLine(l, limits, scale.width, mark.x)
                                                   : GraphShapes::axesHorizontalLine(l, limits, scale.width, mark.y);
        if (!line.ok) {
            removePicture(mark.kind, mark.index); // off the scale: not drawn at a wrong place
            return;
        }
        const QColor color = timeColors.color(vertical ? GraphColor::VerticalLine : GraphColor::HorizontalLine);
        placePicture(mark.kind, mark.index, linePicture(l, line, color, scale.width), QPointF(0, 0));
        return;
    }
    const float xv = mark.xKeyword == QLatin1String("MINX") ? scale.xmin
        : mark.xKeyword == QLatin1String("MAXX")            ? scale.xmax
                                                            : mark.x;
    const float yv = mark.yKeyword == QLatin1String("MINY") ? scale.ymin
        : mark.yKeyword == QLatin1String("MAXY")            ? scale.ymax
                                                            : mark.y;
    QPointF at;
    if (!GraphShapes::pointPosition(l, limits, scale.width, xv, yv, &at)) {
        removePicture(PointElement, mark.index);
        return;
    }
    placePicture(PointElement, mark.index, pointPicture(l, scale.width, at, timeColors, mark.index), QPointF(0, 0));
}

// ---- Polylines and ride-through curves ----

namespace {

// The entries of a point list after the setting group: every parameter name with its last
// character replaced by the group's number.
QStringList inGroup(const QStringList &entries, int group, bool yAxis)
{
    if (group == -1)
        return entries;
    QStringList out;
    for (const QString &e : entries) {
        // Keywords name an edge of the scale and not a parameter, so they pass unchanged; with its
        // last character replaced, MINX would no longer be recognised.
        const bool keyword = yAxis ? (e == QLatin1String("MINY") || e == QLatin1String("MAXY"))
                                   : (e == QLatin1String("MINX") || e == QLatin1String("MAXX"));
        out << (keyword ? e : GraphRules::groupParameterName(e, group));
    }
    return out;
}

} // namespace

void Graph::drawPolyline(PolylineRecord polyline, int index, const GraphColor &colors, bool liveData)
{
    const QPointer<Graph> self(this);
    int group = -1;
    if (!startElement(liveData, &group))
        return;
    // The names are moved to the group before their handles are looked up. The same lists go to
    // pointList afterwards, so the values still match the entries they were read for.
    polyline.x = inGroup(polyline.x, group, false);
    polyline.y = inGroup(polyline.y, group, true);
    const ParamDatabase &db = host->paramDatabase();
    QList<db_param_handle_t> handles;
    for (const QString &name : GraphShapes::parameterEntries(polyline.x, polyline.y))
        handles << db.handleByName(name);
    QList<float> values;
    if (!handles.isEmpty() && (!readValues(handles, liveData, &values) || !self))
        return;
    // The order is x minimum, y minimum, x maximum, y maximum; xExtent and yExtent hold maxima,
    // not widths.
    const Limits limits {xMinimum, yMinimum, xExtent, yExtent};
    QList<QPointF> points;
    if (!GraphShapes::pointList(polyline.x, polyline.y, values, limits, &points))
        return;
    const GraphGeometry::Layout l = layout();
    QList<QPointF> onPicture;
    if (!GraphShapes::polylinePicturePoints(l, limits, points, &onPicture))
        return; // no grid yet
    QPixmap picture(l.plotSize + 120, l.plotSize + 35);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setPen(QPen(familyColor(colors, GraphColor::Polyline_1, index % 17), 2, Qt::SolidLine));
        // The temporary vector lives until the call has returned, so its data stays valid while
        // the line is drawn.
        painter.drawPolyline(onPicture.toVector().constData(), onPicture.size());
    }
    placePicture(PolylineElement, index, picture, QPointF(0, 0));
}

bool Graph::rideThroughSeries(const GraphPointRecord &lvrt, int group, QStringList *x, QStringList *y, int *pointCount)
{
    // Cleared first, so an answer of false leaves empty lists and a count of 0.
    x->clear();
    y->clear();
    *pointCount = 0;
    if (!host || lvrt.points == 0 || lvrt.varx == 0 || lvrt.vary == 0)
        return false;
    db_param_handle_t points = db_param_handle_t(lvrt.points);
    db_param_handle_t varx = db_param_handle_t(lvrt.varx);
    db_param_handle_t vary = db_param_handle_t(lvrt.vary);
    if (group != -1) {
        points = remapToGroup(points, group);
        varx = remapToGroup(varx, group);
        vary = remapToGroup(vary, group);
    }
    const ParamDatabase &db = host->paramDatabase();
    const db_param_desc_t *pointsDesc = parameterOf(db, points);
    const db_param_desc_t *xDesc = parameterOf(db, varx);
    const db_param_desc_t *yDesc = parameterOf(db, vary);
    if (!pointsDesc || !xDesc || !yDesc)
        return false;
    // The count always from the cache, also for a live drawing.
    QList<QString> texts;
    if (!readTexts({points}, false, &texts))
        return false;
    bool ok = false;
    // A text such as "12.7" fails as an integer, is then read as a fraction and cut to 12. A text
    // that is no number at all counts as 0.
    qint64 n = texts.value(0).toLongLong(&ok);
    if (!ok)
        n = qint64(std::trunc(texts.value(0).toDouble(&ok)));
    if (!ok)
        n = 0;
    // The count stays within what the parameter may hold, and within a bound of its own: n + 2
    // never overflows, and a wrong value never asks for millions of parameters.
    qint64 low = 0;
    qint64 high = GraphShapes::MaximumSeriesPoints;
    // The limits are read through the member that fits the parameter's type. Float limits are held
    // within a million either way before the conversion, since a float beyond the range of qint64
    // has no defined result; an infinite limit leaves the default.
    if (pointsDesc->type() == PARAM_FLOAT) {
        if (std::isfinite(pointsDesc->minimum.f))
            low = qint64(qBound(-1.0e6f, pointsDesc->minimum.f, 1.0e6f));
        if (std::isfinite(pointsDesc->maximum.f))
            high = qint64(qBound(-1.0e6f, pointsDesc->maximum.f, 1.0e6f));
    } else if (pointsDesc->type() == PARAM_UINT32) {
        low = qint64(pointsDesc->minimum.u);
        high = qint64(pointsDesc->maximum.u);
    } else {
        low = pointsDesc->minimum.i;
        high = pointsDesc->maximum.i;
    }
    // With limits of 0 to 20 a count of 35 becomes 20. The lower limit is lifted to at least -2,
    // where n + 2 is 0; should it then lie above the upper one it is pulled down, as qBound needs
    // its range in order.
    high = qMin<qint64>(high, GraphShapes::MaximumSeriesPoints);
    low = qMax<qint64>(low, -2);
    if (low > high)
        low = high;
    n = qBound(low, n, high);
    *pointCount = int(n);
    // The record's own entries come first, then n + 2 generated names on each axis: a count of 3
    // adds five.
    const bool suffix = group != -1;
    *x = lvrt.x + GraphShapes::seriesNames(xDesc->nameString(), int(n + 2), suffix);
    *y = lvrt.y + GraphShapes::seriesNames(yDesc->nameString(), int(n + 2), suffix);
    return true;
}

void Graph::drawLvrtGraph(GraphPointRecord lvrt, int index, const GraphColor &colors, bool liveData)
{
    if (!host || lvrt.points == 0 || lvrt.varx == 0 || lvrt.vary == 0)
        return;
    const QPointer<Graph> self(this);
    int group = -1;
    if (!activeGroup(liveData, &group) || !self)
        return;
    QStringList xs;
    QStringList ys;
    int n = 0;
    if (!rideThroughSeries(lvrt, group, &xs, &ys, &n))
        return;
    xs = inGroup(xs, group, false);
    ys = inGroup(ys, group, true);
    const ParamDatabase &db = host->paramDatabase();
    QList<db_param_handle_t> handles;
    for (const QString &name : GraphShapes::parameterEntries(xs, ys))
        handles << db.handleByName(name);
    QList<float> values;
    if (!handles.isEmpty() && (!readValues(handles, liveData, &values) || !self))
        return;
    QList<QPointF> points;
    if (!GraphShapes::pointList(xs, ys, values, Limits {xMinimum, yMinimum, xExtent, yExtent}, &points)
        || points.isEmpty())
        return;
    // Taken before the next line adds its point: the x axis is sized from the curve's last point,
    // and the added one only carries the last y on level to xExtent.
    const float lastX = float(points.last().x());
    points << QPointF(xExtent, points.last().y());
    float xmin = 0.0f;
    float ymin = 0.0f;
    float xmax = GraphShapes::rideThroughXMax(lastX);
    float ymax = 100.0f;
    // Both scales are tried before a member changes, so a range that cannot be scaled leaves the
    // graph's extents as they were. The y range asked for is 0 to 100, whatever the points hold.
    const GraphGeometry::AxisScale xs0 = GraphGeometry::axisScale(xmin, xmax);
    const GraphGeometry::AxisScale ys0 = GraphGeometry::axisScale(ymin, ymax);
    if (!xs0.valid || !ys0.valid)
        return;
    xMinimum = xmin;
    yMinimum = ymin;
    xExtent = xmax;
    yExtent = ymax;
    // Axes and curve have to be drawn to the same four extents, so these are stored first and both
    // take them from the members.
    drawAxes(xMinimum, yMinimum, xExtent, yExtent, colors);
    const GraphGeometry::Layout l = layout();
    QList<QPointF> onPicture;
    if (!GraphShapes::axesPicturePoints(l, Limits {xMinimum, yMinimum, xExtent, yExtent}, points, &onPicture))
        return;
    QPixmap picture(l.plotSize + 120, l.plotSize + 35);
    // Transparent apart from the curve, so the axes drawn before stay visible through it.
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setPen(QPen(familyColor(colors, GraphColor::Polyline_1, index % 17), 2, Qt::SolidLine));
        painter.drawPolyline(onPicture.toVector().constData(), onPicture.size());
    }
    placePicture(LvrtGraphElement, index, picture, QPointF(0, 0));
}
