// The self-placing characteristics of the newer graph: the biased differential with its operating
// points, the ride-through curve and the synchro-check window and angle. Each places the view on
// itself; as the curve drawers, each reads its values first and takes its items afterwards.

#include "graphcharacteristics.h"
#include "graphnew.h"
#include "graphview.h"

#include "pages/pagehost.h"
#include "paramdb/graphstruct.h"
#include "paramdb/paramdatabase.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainterPath>

#include <cmath>
#include <limits>

namespace GC = GraphCharacteristics;

namespace {

// The pen is cosmetic, so its width of 3 counts in screen pixels. A plain pen would be scaled with
// the axes, and differently in x and y.
QPen characPen(const QColor &color)
{
    QPen pen(QBrush(color), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

// The index wraps round the list: with five colours, index 7 takes colour 2. An empty list gives
// an invalid QColor and never reaches the modulo, which would divide by zero. The index must not
// be negative.
QColor listColor(const QList<QColor> &colors, int index)
{
    return colors.isEmpty() ? QColor() : colors.at(index % colors.size());
}

// qFuzzyCompare works relative to its operands and is no use against 0, so each coordinate is
// shifted by 1 first: 0 and 1e-13 then count as equal.
bool sameLine(const QLineF &a, const QLineF &b)
{
    return qFuzzyCompare(1.0 + a.x1(), 1.0 + b.x1()) && qFuzzyCompare(1.0 + a.y1(), 1.0 + b.y1())
        && qFuzzyCompare(1.0 + a.x2(), 1.0 + b.x2()) && qFuzzyCompare(1.0 + a.y2(), 1.0 + b.y2());
}

// Text to float as the drawers take it: what does not convert is 0.
float number(const QString &text)
{
    return text.toFloat();
}

} // namespace

// ---- Shared by the characteristics ----

void GraphNew::setPhasorLine(QGraphicsLineItem *&item, const QColor &color, double angleDeg)
{
    // The line runs from the origin to the point phasorEnd gives for the angle, so the angle alone
    // decides where it lies.
    const QLineF line(QPointF(0, 0), GC::phasorEnd(angleDeg));
    QPen pen(QBrush(color), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    // The item comes in as a reference to the caller's pointer: the first call stores the new line
    // there, and later calls find it and only adjust it.
    if (!item) {
        item = scene->addLine(line, pen);
        return;
    }
    // The tolerant comparison leaves the item alone when a repeated reading differs only by
    // rounding.
    if (!sameLine(item->line(), line))
        item->setLine(line);
    if (item->pen() != pen)
        item->setPen(pen);
}

// Creates marker j or brings it up to date, together with its legend entry. New markers are
// appended, so callers must go through j from 0 upwards without gaps; otherwise marker, text and
// point would no longer share one index.
void GraphNew::placePointMarker(QVector<QGraphicsEllipseItem *> &markers, QStringList &texts, int j, const QPointF &at,
    const QPen &pen, const QString &text, int component, bool onTop)
{
    // The list is padded with empty texts until slot j exists. The texts are kept because
    // setCharacteristicShown needs them later to name the legend entries it removes and restores.
    while (texts.size() <= j)
        texts.append(QString());
    texts[j] = text;
    const auto c = GraphColor::Component(component);
    if (j < markers.size() && markers.at(j)) {
        QGraphicsEllipseItem *marker = markers.at(j);
        if (marker->pos() != at)
            marker->setPos(at);
        // The legend entry is handed the pen's colour, so a new pen has to be passed on there too.
        // The marker's present visibility goes along with it.
        if (marker->pen() != pen) {
            marker->setPen(pen);
            view->setLegendEntry(text, pen.color(), c, marker->isVisible());
        }
        return;
    }
    // The circle is centred on the item's own origin, so setPos puts its middle exactly on the
    // point. Ignoring the view's transformation keeps it 10 pixels wide at any scale.
    auto *marker = scene->addEllipse(QRectF(-5, -5, 10, 10), pen, QBrush());
    marker->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    marker->setPos(at);
    if (onTop)
        marker->setZValue(std::numeric_limits<double>::max());
    markers.append(marker);
    view->setLegendEntry(text, pen.color(), c, marker->isVisible());
}

// Places a label and notes its key under the characteristic, once however often it is redrawn.
// Labels set on the view directly would be missed by setCharacteristicShown when it hides the
// characteristic.
void GraphNew::setCharacLabel(Characteristic kind, const QString &key, const QPointF &at, int alignment, int marker)
{
    if (!characLabelKeys[kind].contains(key))
        characLabelKeys[kind].append(key);
    view->setLabel(key, at, alignment, marker);
}

// Gathers the scene items of one characteristic. The list only borrows the pointers; the items
// stay with the scene.
QList<QGraphicsItem *> GraphNew::characteristicItems(Characteristic kind) const
{
    QList<QGraphicsItem *> items;
    switch (kind) {
    case SyncAngle:
        items << angleLines[0] << angleLines[1] << angleLines[2];
        break;
    case Differential:
        items << diffPath << diffDottedLine;
        for (QGraphicsEllipseItem *m : diffPoints)
            items << m;
        break;
    case RideThrough:
        items << lvrtPath;
        break;
    case SyncWindow:
        items << syncPath;
        for (QGraphicsEllipseItem *m : syncPoints)
            items << m;
        break;
    }
    // Items not drawn yet are still null. Dropping them here lets callers use each entry without a
    // check.
    items.removeAll(nullptr);
    return items;
}

// Hides or shows a whole characteristic: its items, its labels and, where it has point markers,
// their legend entries. Items are merely made invisible, whereas labels and legend entries are
// removed and have to be rebuilt on showing.
void GraphNew::setCharacteristicShown(Characteristic kind, bool shown)
{
    if (characHidden[kind] == !shown)
        return;
    characHidden[kind] = !shown;
    // Only the differential and the synchro-check window have point markers. For the other kinds
    // both pointers stay null and the legend steps are skipped.
    const QVector<QGraphicsEllipseItem *> *markers
        = kind == Differential ? &diffPoints : (kind == SyncWindow ? &syncPoints : nullptr);
    const QStringList *texts
        = kind == Differential ? &diffPointTexts : (kind == SyncWindow ? &syncPointTexts : nullptr);
    // These bases must agree with the component numbers the drawers pass to placePointMarker: the
    // third differential point is 800 + 2 = 802 in both places.
    const int base = kind == Differential ? 800 : 700;
    if (!shown) {
        for (QGraphicsItem *item : characteristicItems(kind))
            item->setVisible(false);
        // Working on a local copy keeps the lookup independent of the removals made in the loop.
        const QHash<QString, GraphLabel> labels = view->labels();
        for (const QString &key : qAsConst(characLabelKeys[kind])) {
            // Only labels the view holds at this moment are saved, with position, alignment and
            // marker, since setLabel needs all of these to put them back.
            if (labels.contains(key)) {
                hiddenLabels[kind].insert(key, labels.value(key));
                view->removeLabel(key);
            }
        }
        if (markers) {
            for (int j = 0; j < markers->size() && j < texts->size(); ++j)
                view->removeLegendEntry(texts->at(j));
        }
    } else {
        for (QGraphicsItem *item : characteristicItems(kind))
            item->setVisible(true);
        // The view is called directly here because the keys are already noted in characLabelKeys.
        for (auto it = hiddenLabels[kind].cbegin(); it != hiddenLabels[kind].cend(); ++it)
            view->setLabel(it.key(), it->position, it->alignment, it->marker);
        // Emptied so that the next hiding starts afresh and a later showing cannot bring back
        // labels from an earlier one.
        hiddenLabels[kind].clear();
        if (markers) {
            for (int j = 0; j < markers->size() && j < texts->size(); ++j)
                view->setLegendEntry(
                    texts->at(j), markers->at(j)->pen().color(), GraphColor::Component(base + j), true);
        }
    }
    view->viewport()->update();
}

// ---- Synchro-check angle ----

void GraphNew::drawSyncAngleCharacteristic(const Sync2CharacRecord &element, int i, bool live)
{
    // Draws three lines from the origin: the limit angle on both sides and the angle behind
    // vdrawang. The view is set up before the handles are checked, so grid and tick labels are
    // hidden even if no line can be drawn.
    Q_UNUSED(i)
    view->setGridHidden(true);
    view->setTickLabelsHidden(true, true);
    view->setMouseInteraction(false);
    const db_param_handle_t limit = stageHandle(db_param_handle_t(element.anglimset));
    const db_param_handle_t drawn = stageHandle(db_param_handle_t(element.vdrawang));
    if (limit == 0 || drawn == 0)
        return;
    QList<float> v;
    // A failed read leaves the lines of the previous drawing as they are.
    if (!readValues(QList<db_param_handle_t> {limit, drawn}, live, &v))
        return;
    const float a = v.at(0);
    const float d = v.at(1);
    // The four labels sit on the unit circle: 0 on the positive y axis and 90 on the negative x
    // axis, so angles grow from the former towards the latter.
    setCharacLabel(SyncAngle, QStringLiteral("0"), QPointF(0, 1), Qt::AlignRight | Qt::AlignTop, 1);
    setCharacLabel(SyncAngle, QStringLiteral("90"), QPointF(-1, 0), Qt::AlignLeft | Qt::AlignTop, 1);
    setCharacLabel(SyncAngle, QStringLiteral("180"), QPointF(0, -1), Qt::AlignRight | Qt::AlignBottom, 1);
    setCharacLabel(SyncAngle, QStringLiteral("-90"), QPointF(1, 0), Qt::AlignRight | Qt::AlignTop, 1);
    const QList<QColor> colors = graphColors.colors(GraphColor::SyncAngCharac_1);
    // The limit applies in both directions, so a value of 20 gives lines at 20 and -20 in one
    // colour. The third line takes another colour to stand apart.
    setPhasorLine(angleLines[0], listColor(colors, 2), a);
    setPhasorLine(angleLines[1], listColor(colors, 2), -a);
    setPhasorLine(angleLines[2], listColor(colors, 1), d);
}

// ---- Biased differential ----

void GraphNew::drawDiffCharacteristic(const DiffCharacRecord &element, int i, bool live)
{
    // Settings and operating points are all read before any label or item is touched, so a failed
    // read cannot leave a half-updated picture.
    Q_UNUSED(i)
    view->setSnapDisabled(true);
    view->setNegativeLabelsHidden(true);
    view->setMajorSteps(1, -1);
    view->setHorizontalXLabels(true);
    view->setPositiveOnly(true);

    // The order matters: the texts come back in the same order and are picked by position below.
    const QList<db_param_handle_t> settings {stageHandle(db_param_handle_t(element.pickup)),
        stageHandle(db_param_handle_t(element.enainst)), stageHandle(db_param_handle_t(element.pickup_inst)),
        stageHandle(db_param_handle_t(element.slope1)), stageHandle(db_param_handle_t(element.slope2)),
        stageHandle(db_param_handle_t(element.turnpoint1)), stageHandle(db_param_handle_t(element.turnpoint2))};
    QList<QString> t;
    if (!readTexts(settings, live, &t))
        return;
    GC::DiffSettings s;
    // The pickup, the enable and the instantaneous level are optional: without a handle each
    // counts as 0, whatever text was returned for it.
    s.P = settings.at(0) != 0 ? number(t.at(0)) : 0.0f;
    s.E = settings.at(1) != 0 ? t.at(1).toInt(nullptr, 10) : 0;
    s.I = settings.at(2) != 0 ? number(t.at(2)) : 0.0f;
    s.S1 = number(t.at(3));
    s.S2 = number(t.at(4));
    s.T1 = number(t.at(5));
    s.T2 = number(t.at(6));

    // Each pair holds the bias handle first and the differential handle second. Splitting them
    // into two parallel lists lets index j name one point in both.
    QList<db_param_handle_t> biasHandles;
    QList<db_param_handle_t> diffHandles;
    for (const HandlePair &pair : element.l) {
        biasHandles << db_param_handle_t(pair.first);
        diffHandles << db_param_handle_t(pair.second);
    }
    QList<float> B;
    QList<float> D;
    // Without operating points both reads are skipped and the characteristic is drawn on its own.
    if (!element.l.isEmpty() && (!readValues(biasHandles, live, &B) || !readValues(diffHandles, live, &D)))
        return;

    // The corners depend on the bias values as well as the settings, which is why the points are
    // read before the outline is built.
    const GC::DiffCorners c = GC::diffCorners(s, B);
    if (!c.ok)
        return; // nothing drawn from values that are not finite
    const auto &C = c.corners;

    view->setAxisTitles(tr("IBias (xI)"), tr("IDiff (%)"));
    setCharacLabel(Differential, displayText(element.pickup), C[0], Qt::AlignTop, 0);
    setCharacLabel(Differential, QStringLiteral("TP1"), C[1], Qt::AlignRight | Qt::AlignBottom, 2);
    setCharacLabel(Differential, QStringLiteral("TP2"), C[2], Qt::AlignRight | Qt::AlignBottom, 2);
    // The slope labels sit halfway along their sections: corners at (2, 30) and (6, 50) put SP1 at
    // (4, 40).
    setCharacLabel(Differential, QStringLiteral("SP1"), (C[1] + C[2]) / 2.0, Qt::AlignRight | Qt::AlignBottom, 0);
    setCharacLabel(Differential, QStringLiteral("SP2"), (C[2] + C[3]) / 2.0, Qt::AlignRight | Qt::AlignBottom, 0);
    setCharacLabel(Differential, QString(), C[3], Qt::AlignLeft | Qt::AlignTop, 2);

    QPen pen = characPen(graphColors.color(GraphColor::Vector_7));
    // The level is drawn only when the enable reads exactly 1 and the element names an
    // instantaneous pickup. It runs level from the y axis to Xk.
    if (s.E == 1 && element.pickup_inst != 0) {
        // The instantaneous level in the characteristic family's own colour, as the first
        // generation draws it: indigo 700 all but vanished on the dark background.
        pen.setColor(graphColors.color(GraphColor::DiffCharac_3));
        pen.setStyle(Qt::DotLine);
        const QLineF line(0.0, s.I, c.Xk, s.I);
        if (!diffDottedLine) {
            diffDottedLine = scene->addLine(line, pen);
        } else {
            if (!sameLine(diffDottedLine->line(), line))
                diffDottedLine->setLine(line);
            if (diffDottedLine->pen() != pen)
                diffDottedLine->setPen(pen);
        }
        setCharacLabel(
            Differential, displayText(element.pickup_inst), QPointF(0.0, c.Yk), Qt::AlignRight | Qt::AlignTop, 0);
        // The same pen goes on to the markers, which would otherwise get dotted outlines.
        pen.setStyle(Qt::SolidLine);
    }

    const QList<QColor> colors = graphColors.colors(GraphColor::DiffCharac_1);
    for (int j = 0; j < B.size() && j < D.size(); ++j) {
        QString bias = displayText(element.l.at(j).first);
        QString diff = displayText(element.l.at(j).second);
        if (bias.isEmpty())
            bias = tr("<missing_name>");
        if (diff.isEmpty())
            diff = tr("<missing_name>");
        // The number keeps points with equal names apart in the legend. Both names are filled in
        // by one call, so a percent sign and digit inside the first cannot be taken for the place
        // of the second.
        const QString text = QStringLiteral("(C%1) %2, %3").arg(j + 1).arg(bias, diff);
        pen.setColor(listColor(colors, j));
        // Bias is x and differential is y. The marker is raised to the top so that the curve
        // cannot cover it.
        placePointMarker(diffPoints, diffPointTexts, j, QPointF(B.at(j), D.at(j)), pen, text, 800 + j, true);
    }

    // The view starts at the pickup level, not at 0, so the height is the difference: P = 20 and
    // Yend = 120 give 100.
    showRect(QRectF(0.0, s.P, c.Xend, double(c.Yend) - s.P));

    QPainterPath path;
    // addPolygon does not close the outline, so the curve stays an open line from the first corner
    // to the last.
    path.addPolygon(QPolygonF(QVector<QPointF>(C.begin(), C.end())));
    pen.setColor(graphColors.color(GraphColor::DiffCharac_6));
    pen.setStyle(Qt::SolidLine);
    if (!diffPath) {
        diffPath = scene->addPath(path, pen, QBrush());
        return;
    }
    if (diffPath->path() != path)
        diffPath->setPath(path);
    if (diffPath->pen() != pen)
        diffPath->setPen(pen);
}

// ---- Ride-through curve ----

void GraphNew::drawLvrtGraph(const GraphPointRecord &element, int i, bool live)
{
    // The names of the two parameters varx and vary serve as patterns from which the names of the
    // further points are made. The first point has its own names in the element.
    Q_UNUSED(i)
    view->setSnapDisabled(true);
    view->setNegativeLabelsHidden(true);
    view->setHorizontalXLabels(true);
    view->setMajorSteps(1, -1);
    view->setPositiveOnly(true);
    if (element.points == 0 || element.varx == 0 || element.vary == 0 || !host)
        return;
    // No first point to start from.
    if (element.x.isEmpty() || element.y.isEmpty())
        return;
    const ParamDatabase &db = host->paramDatabase();
    const db_param_desc_t *xDesc = nullptr;
    const db_param_desc_t *yDesc = nullptr;
    // A return value other than 0 means no descriptor was found; the pointer is tested as well
    // before it is used.
    if (db.descriptor(stageHandle(db_param_handle_t(element.varx)), xDesc) != 0 || !xDesc
        || db.descriptor(stageHandle(db_param_handle_t(element.vary)), yDesc) != 0 || !yDesc)
        return;
    const db_param_desc_t *countDesc = nullptr;
    if (db.descriptor(db_param_handle_t(element.points), countDesc) != 0 || !countDesc)
        return;
    const QString xPattern = xDesc->nameString();
    const QString yPattern = yDesc->nameString();
    // A pattern without a part to number names no points.
    if (GC::lvrtPointName(xPattern, 1).isEmpty() || GC::lvrtPointName(yPattern, 1).isEmpty())
        return;

    QList<QString> countText;
    if (!readTexts(QList<db_param_handle_t> {db_param_handle_t(element.points)}, live, &countText)
        || countText.isEmpty())
        return;
    // The count is held to its parameter's own range.
    qint64 low = 0;
    qint64 high = 0;
    switch (countDesc->type()) {
    case PARAM_FLOAT:
        // Limits are cut to plus or minus 1e9 before the cast, since converting a float beyond the
        // range of qint64 is undefined. A limit that is not finite becomes 0.
        low = std::isfinite(countDesc->minimum.f) ? qint64(qBound(-1e9f, countDesc->minimum.f, 1e9f)) : 0;
        high = std::isfinite(countDesc->maximum.f) ? qint64(qBound(-1e9f, countDesc->maximum.f, 1e9f)) : 0;
        break;
    case PARAM_UINT32:
        // qint64 holds the full unsigned range, so a maximum of 4294967295 stays positive.
        low = countDesc->minimum.u;
        high = countDesc->maximum.u;
        break;
    default:
        low = countDesc->minimum.i;
        high = countDesc->maximum.i;
        break;
    }
    const int count = GC::lvrtPointCount(countText.first().toLongLong(nullptr, 10), low, high);

    // Handles alternate x and y. A count of 3 gives the first pair plus the pattern's numbers 1
    // and 2, six handles in all.
    QList<db_param_handle_t> handles {db.handleByName(element.x.first()), db.handleByName(element.y.first())};
    for (int n = 1; n < count; ++n) {
        handles << db.handleByName(GC::lvrtPointName(xPattern, n));
        handles << db.handleByName(GC::lvrtPointName(yPattern, n));
    }
    QList<float> v;
    if (!readValues(handles, live, &v))
        return;
    QList<QPointF> points;
    // Point k is taken back out of the alternating list: for k = 2 the values 4 and 5.
    for (int k = 0; k < count; ++k)
        points << QPointF(v.at(2 * k), v.at(2 * k + 1));
    const QPainterPath path = GC::lvrtPath(points);

    const QPen pen = characPen(graphColors.color(GraphColor::Polyline_1));
    if (!lvrtPath) {
        lvrtPath = scene->addPath(path, pen, QBrush());
    } else {
        if (lvrtPath->path() != path)
            lvrtPath->setPath(path);
        if (lvrtPath->pen() != pen)
            lvrtPath->setPen(pen);
    }
    // A flat curve has no height to place the view on: showRect leaves the view as it was.
    showRect(path.boundingRect());
}

// ---- Synchro-check window ----

void GraphNew::drawSyncCharacteristic(const GraphLineRecord &element, int i, bool live)
{
    // Draws the permitted window as a rectangle and the measured points as markers. Limits and
    // points are read before anything in the scene changes.
    Q_UNUSED(i)
    const QList<db_param_handle_t> limits {stageHandle(db_param_handle_t(element.flimsetlo)),
        stageHandle(db_param_handle_t(element.flimsethi)), stageHandle(db_param_handle_t(element.ulimsetlo)),
        stageHandle(db_param_handle_t(element.ulimsethi))};
    QList<QString> t;
    if (!readTexts(limits, live, &t))
        return;
    QRectF window;
    // The values go in as frequency low and high, then voltage low and high. If no rectangle can
    // be made of them, the previous drawing stays.
    if (!GC::syncWindowRect(number(t.at(0)), number(t.at(1)), number(t.at(2)), number(t.at(3)), &window))
        return;
    QPainterPath path;
    path.addRect(window);

    // Here the pair holds the voltage first and the frequency second.
    QList<db_param_handle_t> vHandles;
    QList<db_param_handle_t> fHandles;
    for (const HandlePair &pair : element.l) {
        vHandles << db_param_handle_t(pair.first);
        fHandles << db_param_handle_t(pair.second);
    }
    QList<float> A;
    QList<float> B;
    if (!element.l.isEmpty() && (!readValues(vHandles, live, &A) || !readValues(fHandles, live, &B)))
        return;

    const QList<QColor> colors = graphColors.colors(GraphColor::SyncCharac_1);
    QPen pen = characPen(graphColors.color(GraphColor::SyncCharac_1));
    for (int j = 0; j < A.size() && j < B.size(); ++j) {
        QString voltage = displayText(element.l.at(j).first);
        QString frequency = displayText(element.l.at(j).second);
        if (voltage.isEmpty())
            voltage = tr("<missing_name>");
        if (frequency.isEmpty())
            frequency = tr("<missing_name>");
        const QString text = QStringLiteral("(C%1) %2, %3").arg(j + 1).arg(voltage, frequency);
        pen.setColor(listColor(colors, j));
        // The pair is swapped, since frequency runs along x: voltage 1.5 and frequency 0.2 land at
        // (0.2, 1.5).
        placePointMarker(syncPoints, syncPointTexts, j, QPointF(B.at(j), A.at(j)), pen, text, 700 + j, false);
    }

    // The loop leaves the last marker's colour in the pen, so the window's own colour is set
    // afterwards.
    pen.setColor(graphColors.color(GraphColor::SyncCharac_6));
    if (!syncPath) {
        syncPath = scene->addPath(path, pen, QBrush());
    } else {
        if (syncPath->path() != path)
            syncPath->setPath(path);
        if (syncPath->pen() != pen)
            syncPath->setPen(pen);
    }
    // Only the window decides the section shown; the points are not counted in.
    showRect(window);
}
