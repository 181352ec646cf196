// The curve drawers of the newer graph: vectors, polylines, circles and the vertical and horizontal
// lines. Each reads its values first and only then takes its element's slot, since a live read turns
// the event loop.

#include "graphnew.h"
#include "graphview.h"

#include "pages/pagehost.h"
#include "paramdb/graphstruct.h"
#include "paramdb/paramdatabase.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPainterPath>

#include <cmath>

namespace {

// Callers pass width 0 for an element without extent, which Qt draws as a one-pixel hairline.
// Other widths are screen pixels too, because the pen is cosmetic.
QPen elementPen(const QColor &color, int width)
{
    QPen pen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

// Wraps round, so an element beyond the end of the palette starts again at its first colour. An
// empty palette gives an invalid colour instead of a division by zero.
QColor listColor(const QList<QColor> &colors, int index)
{
    return colors.isEmpty() ? QColor() : colors.at(index % colors.size());
}

// Tests the absolute difference, which also works when one of the values is 0.
bool differs(double a, double b)
{
    return !qFuzzyIsNull(a - b);
}

// Values as the drawers take them: a number that does not convert counts as 0; false for one that
// is not finite, which is left out like a missing answer.
bool anyZero(const QList<db_param_handle_t> &handles)
{
    // The test is on handles, not on values: a single 0 makes the caller give up the whole
    // element, while a measured value of 0 is drawn normally.
    for (db_param_handle_t h : handles) {
        if (h == 0)
            return true;
    }
    return false;
}

} // namespace

// Draws one vector from (X1, Y1) to (X2, Y2), creating its line on the first call and adjusting it
// on later ones.
void GraphNew::drawVector(const VectorRecord &element, int i, bool live)
{
    const QList<db_param_handle_t> handles {stageHandle(db_param_handle_t(element.X1)),
        stageHandle(db_param_handle_t(element.Y1)), stageHandle(db_param_handle_t(element.X2)),
        stageHandle(db_param_handle_t(element.Y2))};
    if (anyZero(handles))
        return;
    QList<float> v;
    // The index is checked after the read because events handled during a live read may have
    // changed the list of slots.
    if (!readValues(handles, live, &v) || i < 0 || i >= vectorItems.size())
        return;

    const QString name = displayText(element.name);
    const QString text = QStringLiteral("(V%1) ").arg(i + 1) + name;
    // The voltages keep their colours whatever their place in the list.
    static const QHash<QString, int> known {{QStringLiteral("UL1"), 0}, {QStringLiteral("UL2"), 1},
        {QStringLiteral("UL3"), 2}, {QStringLiteral("UL12"), 3}, {QStringLiteral("UL23"), 4},
        {QStringLiteral("UL31"), 5}, {QStringLiteral("U0"), 6}, {QStringLiteral("U4"), 7}};
    const QList<QColor> colors = graphColors.colors(GraphColor::Vector_1);
    // UL3 takes colour 2 even as the first vector; a name not in the table falls back to its
    // position i.
    const QColor color = listColor(colors, known.value(name, i));
    const QLineF line(v.at(0), v.at(1), v.at(2), v.at(3));
    // A vector whose ends coincide gets the hairline. Once it gains length the pen changes, which
    // also renews the legend entry below.
    const QPen pen = elementPen(color, line.length() == 0.0 ? 0 : 3);
    const auto component = GraphColor::Component(GraphColor::Vector_1 + i);

    QGraphicsLineItem *item = vectorItems.at(i);
    if (!item) {
        item = scene->addLine(line, pen);
        // The default applies only at creation, so later redraws keep whatever visibility the item
        // has by then.
        item->setVisible(!element.defaultHidden);
        vectorItems[i] = item;
        view->setLegendEntry(text, color, component, item->isVisible());
        return;
    }
    if (item->line() != line)
        item->setLine(line);
    if (item->pen() != pen) {
        item->setPen(pen);
        view->setLegendEntry(text, color, component, item->isVisible());
    }
}

void GraphNew::drawPolyline(const PolylineRecord &element, int i, bool live)
{
    // A polyline without points draws nothing.
    if (element.x.isEmpty() || !host)
        return;
    QList<db_param_handle_t> handles;
    const ParamDatabase &db = host->paramDatabase();
    for (const QStringList *list : {&element.x, &element.y}) {
        for (const QString &entry : *list) {
            // The graph's extent keywords belong to the first-generation graph.
            if (entry == QLatin1String("MINX") || entry == QLatin1String("MAXX"))
                return;
            // All x handles come before all y handles, and the values are split again by that
            // order.
            handles << stageHandle(db.handleByName(entry));
        }
    }
    if (anyZero(handles))
        return;
    QList<float> v;
    if (!readValues(handles, live, &v) || i < 0 || i >= polylineItems.size())
        return;

    // The x list sets the number of points. Missing y values stay 0 and surplus ones are ignored:
    // with three x and two y, v[3] and v[4] go to the first two points and the third lies at y =
    // 0.
    const int n = element.x.size();
    QVector<QPointF> points;
    points.reserve(n);
    for (int k = 0; k < n; ++k)
        points.append(QPointF(v.at(k), 0.0));
    for (int k = 0; k < element.y.size() && k < n; ++k)
        points[k].setY(v.at(n + k));
    // first() is valid because an empty x list was turned away at the start.
    QPainterPath path(points.first());
    for (int k = 1; k < n; ++k)
        path.lineTo(points.at(k));

    const QString text = QStringLiteral("(P%1) ").arg(i + 1) + displayText(element.name);
    const QColor color = listColor(graphColors.colors(GraphColor::Polyline_1), i);
    // A single point, or points that all coincide, give a path of length 0 and so the hairline.
    const QPen pen = elementPen(color, path.length() == 0.0 ? 0 : 3);
    const auto component = GraphColor::Component(GraphColor::Polyline_1 + i);

    QGraphicsPathItem *item = polylineItems.at(i);
    if (!item) {
        item = scene->addPath(path, pen, QBrush());
        item->setVisible(!element.defaultHidden);
        polylineItems[i] = item;
        view->setLegendEntry(text, color, component, item->isVisible());
        return;
    }
    if (item->path() != path)
        item->setPath(path);
    if (item->pen() != pen) {
        item->setPen(pen);
        view->setLegendEntry(text, color, component, item->isVisible());
    }
}

void GraphNew::drawCircle(const CircleRecord &element, int i, bool live)
{
    enum Form { Arc, Sector, CentredSector };
    // The fields in use decide the form: without a direction it is an arc between two angles, with
    // one a sector, which may also have its own centre angle.
    const Form form = element.direct == 0 ? Arc : (element.centerangle == 0 ? Sector : CentredSector);
    QList<int> fields;
    switch (form) {
    case Arc:
        // The order within each list fixes the positions at which the values are picked up below.
        fields = {element.r, element.origx, element.origy, element.stad, element.stod};
        break;
    case Sector:
        fields = {element.r, element.direct, element.sectsize};
        break;
    case CentredSector:
        fields = {element.centerangle, element.r, element.direct, element.sectsize};
        break;
    }
    QList<db_param_handle_t> handles;
    for (int field : fields)
        handles << stageHandle(db_param_handle_t(field));
    if (anyZero(handles))
        return;
    QList<QString> texts;
    QList<float> v;
    // The texts are kept beside the floats because the direction is read from its text as a whole
    // number.
    if (!readTexts(handles, live, &texts) || !GraphReader::toValues(texts, &v) || i < 0 || i >= circleItems.size())
        return;

    // Angles in sixteenths of a degree, in single precision, truncated towards zero.
    QPointF centre(0.0, 0.0);
    float radius = 0.0f;
    int start = 0;
    int span = 0;
    if (form == Arc) {
        radius = v.at(0);
        centre = QPointF(v.at(1), v.at(2));
        const float stad = v.at(3);
        // An end angle of 0 counts as 360: a start of 270 then gives a span of 90 degrees, or 1440
        // sixteenths, and a start of 0 the full circle.
        const float stop = v.at(4) == 0.0f ? 360.0f : v.at(4);
        start = int(stad * 16.0f);
        span = int((stop - stad) * 16.0f);
    } else {
        // A centred sector has its centre angle in front, which moves radius, direction and size
        // one place on.
        const int k = form == CentredSector ? 1 : 0;
        const float base = form == CentredSector ? v.at(0) : 0.0f;
        radius = v.at(k);
        const int direct = texts.at(k + 1).toInt(nullptr, 10);
        const float t = v.at(k + 2);
        if (direct == 0) {
            // The sector reaches t degrees to each side of the base: base 90 and t = 30 start at
            // 120 degrees (1920) and sweep back 60 (-960).
            start = int((base + t) * 16.0f);
            span = int(-2.0f * t * 16.0f);
        } else if (direct == 1) {
            // Direction 1 is the same sector turned to the opposite side; the example above would
            // start at 300 degrees, or 4800.
            start = int((base + t + 180.0f) * 16.0f);
            span = int(-2.0f * t * 16.0f);
        } else {
            start = 0;
            // For any other direction a plain sector becomes a full circle, 360 * 16 = 5760, while
            // a centred one gets no span.
            span = form == Sector ? 5760 : 0;
        }
    }
    // Qt wants the enclosing rectangle: centre (1, 2) and radius 3 give a corner at (-2, -1) and
    // sides of 6.
    const QRectF rect(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius);

    const QString text = QStringLiteral("(C%1) ").arg(i + 1) + displayText(element.name);
    const QColor color = listColor(graphColors.colors(GraphColor::Circle_1), i);
    const QPen pen = elementPen(color, rect.width() > 0.0 && rect.height() > 0.0 ? 3 : 0);
    const auto component = GraphColor::Component(GraphColor::Circle_1 + i);

    QGraphicsEllipseItem *item = circleItems.at(i);
    if (!item) {
        item = scene->addEllipse(rect, pen, QBrush());
        // addEllipse takes only the rectangle and starts as a full ellipse, so the angles are set
        // afterwards.
        item->setStartAngle(start);
        item->setSpanAngle(span);
        item->setVisible(!element.defaultHidden);
        circleItems[i] = item;
        view->setLegendEntry(text, color, component, item->isVisible());
        return;
    }
    if (item->rect() != rect)
        item->setRect(rect);
    if (item->startAngle() != start)
        item->setStartAngle(start);
    if (item->spanAngle() != span)
        item->setSpanAngle(span);
    if (item->pen() != pen) {
        item->setPen(pen);
        view->setLegendEntry(text, color, component, item->isVisible());
    }
}

// Draws a vertical line at the value read. Unlike the curves it has no legend entry and no default
// for being hidden.
void GraphNew::drawVLine(const AxisLineRecord &element, int i, bool live)
{
    const db_param_handle_t h = stageHandle(db_param_handle_t(element.value));
    if (h == 0)
        return;
    QList<float> v;
    if (!readValues(QList<db_param_handle_t> {h}, live, &v) || v.isEmpty() || i < 0 || i >= vlineItems.size())
        return;
    const float x = v.first();
    // The area is fetched after the read, so it is the one in force when the line is set.
    const QRectF area = visibleArea();
    const QPen pen = elementPen(graphColors.color(GraphColor::VerticalLine), 2);
    QGraphicsLineItem *item = vlineItems.at(i);
    if (!item) {
        vlineItems[i] = scene->addLine(QLineF(x, area.y(), x, area.y() + area.height()), pen);
        return;
    }
    // Both ends share one x, so comparing the first end is enough.
    if (differs(x, item->line().x1()))
        item->setLine(QLineF(x, area.y(), x, area.y() + area.height()));
    if (item->pen() != pen)
        item->setPen(pen);
}

// The counterpart of drawVLine with the axes exchanged: for y = 4 and an area from x = 0 with
// width 10, the line runs from (0, 4) to (10, 4).
void GraphNew::drawHLine(const AxisLineRecord &element, int i, bool live)
{
    const db_param_handle_t h = stageHandle(db_param_handle_t(element.value));
    if (h == 0)
        return;
    QList<float> v;
    if (!readValues(QList<db_param_handle_t> {h}, live, &v) || v.isEmpty() || i < 0 || i >= hlineItems.size())
        return;
    const float y = v.first();
    const QRectF area = visibleArea();
    const QPen pen = elementPen(graphColors.color(GraphColor::HorizontalLine), 2);
    QGraphicsLineItem *item = hlineItems.at(i);
    if (!item) {
        hlineItems[i] = scene->addLine(QLineF(area.x(), y, area.x() + area.width(), y), pen);
        return;
    }
    // The line is set anew, across the area visible now, only when its height has changed.
    if (differs(y, item->line().y1()))
        item->setLine(QLineF(area.x(), y, area.x() + area.width(), y));
    if (item->pen() != pen)
        item->setPen(pen);
}
