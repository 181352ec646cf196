/*
 * Draws a relay characteristic as items of a graphics scene and keeps them in step with parameter
 * values. An update asked through updateGraph goes to runUpdate, which reads the stage and gridmax
 * first, tests each element's condition, calls the drawers, then fits the view and stretches the
 * axis lines. Since a live read turns the event loop, requests arriving meanwhile are folded into
 * one further run, and the code checks after each drawer whether the widget still exists. The host
 * has to be set before anything is drawn. The same class serves the page and the pop-out window;
 * the parent's type decides whether a click opens a window or places a marker.
 */
#include "graphnew.h"

#include "printgrab.h"
#include "graphdialognew.h"
#include "graphrules.h"
#include "graphview.h"

#include "pages/databaseclient.h"
#include "pages/pagehost.h"
#include "paramdb/graphstruct.h"
#include "paramdb/paramdatabase.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Every coordinate a single-precision value can hold, on both axes.
QRectF wholeScene()
{
    // The sum is done in double because the width, twice the largest float, would overflow a
    // float. A fixed scene rectangle also keeps the scroll range from following the items, which
    // stretchLines resizes to the visible area.
    const double m = std::numeric_limits<float>::max();
    return QRectF(-m, -m, 2.0 * m, 2.0 * m);
}

bool finiteRect(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

} // namespace

GraphNew::GraphNew(QWidget *parent)
    : QWidget(parent)
    , scene(new QGraphicsScene(this))
    , view(new GraphView(this))
    , graphColors(0)
{
    scene->setSceneRect(wholeScene());
    graphColors.setColor(GraphColor::GridLine, QColor(0xB0, 0xBE, 0xC5));
    graphColors.setColor(GraphColor::Background, QColor(Qt::transparent));
    scene->setBackgroundBrush(QBrush(graphColors.color(GraphColor::Background), Qt::SolidPattern));

    view->setMouseInteraction(true);
    // The view gets the address of the member, not a copy, so assigning to graphColors later
    // changes the colours the view refers to. The member must therefore keep its place for as long
    // as the view uses it.
    view->setGraphColor(&graphColors);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFrameShape(QFrame::NoFrame);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The bars are hidden, but centerOn in placeView still moves the view through their values.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setFixedSize(700, 350);
    view->setRenderHint(QPainter::Antialiasing, true);
    // Scene y grows downwards in Qt; the negative factor makes it grow upwards. fitView and
    // showRect replace this transform and so have to repeat the negative sign.
    view->scale(1, -1);
    view->setFont(QFont(QStringLiteral("Tahoma"), 8));
    view->setScene(scene);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    // Inside a pop-out window a press places a marker instead of opening another window.
    if (!qobject_cast<GraphDialogNew *>(parent))
        view->installEventFilter(this);
    // A replaceable function, because QMenu::exec blocks until the menu closes; setMenuRunner can
    // put a non-blocking one in its place.
    runMenu = [](QMenu *menu, const QPoint &globalPos) { menu->exec(globalPos); };

    connect(view, &GraphView::leftClicked, this, [this](QPointF scenePos) { addUserMarker(scenePos); });
    connect(view, &GraphView::showHideClicked, this,
        [this](GraphColor::Component component, bool visible) { setComponentVisible(component, visible); });
    connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) { showMarkerMenu(pos); });
}

// Shares the description with the other graph but makes its own scene, view and items. Colours,
// bounds and host are copied before setGraphStruct, because that call draws at once: without a
// host runUpdate would return with nothing drawn.
GraphNew::GraphNew(const GraphNew &other, QWidget *parent)
    : GraphNew(parent)
{
    graphColors = other.graphColors;
    userBounds = other.userBounds;
    host = other.host;
    themeColors = other.themeColors;
    setGraphStruct(other.description);
}

GraphNew::~GraphNew() = default;

void GraphNew::setMainWindow(PageHost *pageHost, const ColorSettings *colors)
{
    // Does not draw. A description set before the host stays undrawn until the next updateGraph.
    host = pageHost;
    themeColors = colors;
}

void GraphNew::clearItems()
{
    // Deletes the items of one table and leaves null slots. The legend entry is found by its text,
    // so the prefix must match the one removeElementItem uses: slot 0 of the vectors is "(V1) ".
    // Vertical and horizontal lines pass an empty letter and skip the legend.
    const auto drop = [this](auto &table, const QString &letter) {
        for (int i = 0; i < table.size(); ++i) {
            if (!table.at(i))
                continue;
            if (!letter.isEmpty())
                view->removeLegendEntry(QStringLiteral("(%1%2) ").arg(letter).arg(i + 1));
            scene->removeItem(table.at(i));
            delete table.at(i);
            table[i] = nullptr;
        }
    };
    drop(vectorItems, QStringLiteral("V"));
    drop(polylineItems, QStringLiteral("P"));
    drop(circleItems, QStringLiteral("C"));
    drop(vlineItems, QString());
    drop(hlineItems, QString());
}

void GraphNew::setGraphStruct(std::shared_ptr<GraphStruct> graph)
{
    // A description set again starts from empty tables: no item of the old one stays behind.
    clearItems();
    description = std::move(graph);
    const int vectors = description ? description->vectors.size() : 0;
    const int polylines = description ? description->polylines.size() : 0;
    const int circles = description ? description->circles.size() : 0;
    const int vlines = description ? description->vLines.size() : 0;
    const int hlines = description ? description->hLines.size() : 0;
    // fill with a size both resizes the table and nulls each slot, so slot i belongs to element i
    // of the description's list and a null slot means that nothing is drawn for it yet.
    vectorItems.fill(nullptr, vectors);
    polylineItems.fill(nullptr, polylines);
    circleItems.fill(nullptr, circles);
    vlineItems.fill(nullptr, vlines);
    hlineItems.fill(nullptr, hlines);
    // While an update is running this only queues another one. The running update goes on with the
    // old description, which it holds itself, and the new one is drawn in the run that follows.
    updateGraph(false);
}

QString GraphNew::title() const
{
    return description ? description->title : QString();
}

QPixmap GraphNew::grabImage()
{
    return view->viewport()->grab();
}

QPixmap GraphNew::printImage(bool live)
{
    // The screen's preset is white text on a transparent background: on paper a graph without a
    // scale. A printout takes the light preset.
    return imageIn(GraphColor(1), live, 2);
}

QPixmap GraphNew::imageIn(const GraphColor &colors, bool live, int scale)
{
    // The live read below can turn the event loop, and the graph may be deleted there; this
    // pointer then becomes null and the function returns an empty pixmap without touching a
    // member.
    const QPointer<GraphNew> self(this);
    if (updating)
        return grabImage(); // a live update waits for the relay: what shows is what there is
    GraphColor shown;
    shown = graphColors;
    // The colours are swapped in place because the drawers and the view work from this one member.
    // A redraw is needed both here and after the grab, since the pens of existing items change
    // only in an update.
    graphColors = colors;
    updateGraph(live);
    if (!self)
        return QPixmap();
    view->viewport()->update();
    const QPixmap image = scale > 1 ? printGrab(view->viewport(), scale) : grabImage();
    graphColors = shown;
    // Restoring reads the cache even after a live image, so the relay is not asked a second time.
    updateGraph(false);
    view->viewport()->update();
    return image;
}

void GraphNew::setBounds(double xMin, double yMin, double xMax, double yMax)
{
    // The differences keep their sign and fitRect normalises them: x from 10 to -10 is stored as
    // width -20 and fitted as -10 to 10. Equal limits give a zero width or height, which makes
    // fitRect pass over the user's bounds.
    userBounds = QRectF(xMin, yMin, xMax - xMin, yMax - yMin);
}

void GraphNew::setColors(const GraphColor &colors)
{
    graphColors = colors;
}

int GraphNew::tableSize(ElementTable table) const
{
    switch (table) {
    case VectorTable:
        return vectorItems.size();
    case PolylineTable:
        return polylineItems.size();
    case CircleTable:
        return circleItems.size();
    case VLineTable:
        return vlineItems.size();
    case HLineTable:
        return hlineItems.size();
    }
    return 0;
}

int GraphNew::presentComponents() const
{
    // The curve kinds are judged by the description, so they count even while a condition keeps
    // them off the screen. The characteristics are judged by their item pointers and count only
    // once such an item exists.
    int bits = 0;
    if (!description)
        return bits;
    if (!description->hLines.isEmpty())
        bits |= 0x1;
    if (!description->vLines.isEmpty())
        bits |= 0x2;
    if (!description->vectors.isEmpty())
        bits |= 0x4;
    if (!description->polylines.isEmpty())
        bits |= 0x10;
    if (!description->circles.isEmpty())
        bits |= 0x20;
    if (angleLines[2])
        bits |= 0x100;
    if (syncPath)
        bits |= 0x200;
    if (diffPath)
        bits |= 0x400;
    if (lvrtPath)
        bits |= 0x800;
    return bits;
}

// ---- The update ----

void GraphNew::updateGraph(bool live)
{
    if (updating) {
        // Asked while a live read turns the event loop: it runs once the running update is done. A
        // live request among those asked (a print) stays live.
        pending = true;
        // Requests merge instead of counting: a timer asking for cached values and a print asking
        // for live ones during the same read lead to one further run, and that run is live.
        pendingLive = pendingLive || live;
        return;
    }
    const QPointer<GraphNew> self(this);
    updating = true;
    for (;;) {
        runUpdate(live);
        // This has to come before any member is read: after a deletion even testing pending would
        // touch freed memory. For the same reason updating is not reset on this path.
        if (!self)
            return; // deleted while a read waited
        if (!pending)
            break;
        live = pendingLive;
        // Cleared before the next run, so that a request arriving during that run is seen as new
        // and gets a run of its own.
        pending = pendingLive = false;
    }
    updating = false;
}

void GraphNew::runUpdate(bool live)
{
    const QPointer<GraphNew> self(this);
    // The records stay alive for the whole update, also should the description be replaced meanwhile.
    const std::shared_ptr<GraphStruct> d = description;
    // Reset for each run; otherwise one failed live read would end every later update after its
    // first drawn element.
    stopped = false;
    if (!d || !host)
        return;
    const QBrush background(graphColors.color(GraphColor::Background), Qt::SolidPattern);
    // Setting the brush repaints the whole scene, so an equal one is left alone.
    if (scene->backgroundBrush() != background)
        scene->setBackgroundBrush(background);

    // Comes before the drawers because stageHandle depends on the stage read here. It reads the
    // cache in a live update too, as does the read-out of the value lines.
    readGraphParameters(false);
    updateValueLines(d->items, false);

    // False when the update ended.
    const auto drawList = [&](const auto &list, ElementTable table, const QString &letter, auto draw) {
        // A failed condition skips one element and the loop goes on; a stopped update or a deleted
        // graph ends this list and, through the chain of || below, the lists after it.
        for (int i = 0; i < list.size(); ++i) {
            const auto &r = list.at(i);
            if (r.hasCondition
                && !conditionMet(db_param_handle_t(r.conditionHandle), r.conditionOperator, r.conditionValue)) {
                removeElementItem(table, letter, i);
                continue;
            }
            if (table == VLineTable || table == HLineTable) {
                // A line hidden by its condition shows again once the condition holds.
                QGraphicsLineItem *line = table == VLineTable ? vlineItems.value(i) : hlineItems.value(i);
                if (line && !line->isVisible())
                    line->setVisible(true);
            }
            (this->*draw)(r, i, live);
            // The order matters: stopped is a member and may be read only while the graph still
            // exists.
            if (!self || stopped)
                return false;
        }
        return true;
    };
    // The self-placing characteristics: one drawing per kind, hidden while its element's condition
    // fails and shown again once it holds.
    const auto drawCharac = [&](const auto &list, Characteristic kind, auto draw) {
        for (int i = 0; i < list.size(); ++i) {
            const auto &r = list.at(i);
            if (r.hasCondition
                && !conditionMet(db_param_handle_t(r.conditionHandle), r.conditionOperator, r.conditionValue)) {
                setCharacteristicShown(kind, false);
                continue;
            }
            setCharacteristicShown(kind, true);
            (this->*draw)(r, i, live);
            if (!self || stopped)
                return false;
        }
        return true;
    };
    if (!drawList(d->vectors, VectorTable, QStringLiteral("V"), &GraphNew::drawVector)
        || !drawList(d->polylines, PolylineTable, QStringLiteral("P"), &GraphNew::drawPolyline)
        || !drawList(d->circles, CircleTable, QStringLiteral("C"), &GraphNew::drawCircle)
        || !drawList(d->vLines, VLineTable, QString(), &GraphNew::drawVLine)
        || !drawList(d->hLines, HLineTable, QString(), &GraphNew::drawHLine)
        || !drawCharac(d->sync2Characs, SyncAngle, &GraphNew::drawSyncAngleCharacteristic)
        || !drawCharac(d->diffCharacs, Differential, &GraphNew::drawDiffCharacteristic)
        || !drawCharac(d->lvrtGraphs, RideThrough, &GraphNew::drawLvrtGraph)
        || !drawCharac(d->syncCharacs, SyncWindow, &GraphNew::drawSyncCharacteristic))
        return;

    // The differential characteristic's drawer sets its own axis titles, which these would
    // overwrite.
    if (d->diffCharacs.isEmpty()) {
        const QStringList titles = axisTitles();
        view->setAxisTitles(titles.value(0), titles.value(1));
    }
    // With one of these characteristics on the scene the view is placed by showRect, and a fit
    // here would undo that. The angle lines are not in the test, so a graph with just those is
    // fitted.
    if (!diffPath && !lvrtPath && !syncPath)
        fitView(fitRect());
    // Comes after the fit because the lines are cut to the visible area, which the fit changes.
    stretchLines();
}

QStringList GraphNew::axisTitles() const
{
    // The first kind present wins, in the order synchro-check window, ride-through curve, then
    // vectors and circles. A graph of polylines alone gets two empty titles.
    if (!description || !host)
        return {QString(), QString()};
    const GraphStruct &d = *description;
    const ParamDatabase &db = host->paramDatabase();
    // The one unit of the parameters that have one, or none when they differ.
    const auto unitOf = [&](const QList<int> &handles) {
        // Empty units and "-" are passed over: "A", "-", "A" gives "A", while "A" and "V" give no
        // unit at all. Handles go through stageHandle, so the unit is that of the active setting
        // group's parameter.
        QString unit;
        for (int h : handles) {
            const db_param_desc_t *desc = nullptr;
            if (h <= 0 || db.descriptor(stageHandle(db_param_handle_t(h)), desc) != 0 || !desc)
                continue;
            const QString u = desc->unitText().trimmed();
            if (u.isEmpty() || u == QLatin1String("-"))
                continue;
            if (!unit.isEmpty() && u != unit)
                return QString();
            unit = u;
        }
        return unit;
    };
    const auto titled = [](const QString &quantity, const QString &unit) {
        return unit.isEmpty() ? quantity : QStringLiteral("%1 (%2)").arg(quantity, unit);
    };
    if (!d.syncCharacs.isEmpty()) {
        const GraphLineRecord &r = d.syncCharacs.first();
        return {titled(tr("Frequency difference"), unitOf({r.flimsethi, r.flimsetlo})),
            titled(tr("Voltage difference"), unitOf({r.ulimsethi, r.ulimsetlo}))};
    }
    if (!d.lvrtGraphs.isEmpty()) {
        const GraphPointRecord &r = d.lvrtGraphs.first();
        return {titled(tr("Time"), unitOf({r.varx})), titled(tr("Voltage"), unitOf({r.vary}))};
    }
    // Phasors and circles: the complex plane of their quantity.
    if (!d.vectors.isEmpty() || !d.circles.isEmpty()) {
        QList<int> handles;
        for (const VectorRecord &v : d.vectors)
            handles << v.X2 << v.Y2;
        for (const CircleRecord &c : d.circles)
            handles << c.r;
        const QString unit = unitOf(handles);
        return {titled(tr("Re"), unit), titled(tr("Im"), unit)};
    }
    return {QString(), QString()};
}

void GraphNew::removeElementItem(ElementTable table, const QString &letter, int i)
{
    // Lines keep their item and are only hidden, which is why runUpdate shows them again itself.
    // The other kinds lose their item and are made anew by their drawer.
    if (table == VLineTable || table == HLineTable) {
        QGraphicsLineItem *line = table == VLineTable ? vlineItems.value(i) : hlineItems.value(i);
        if (line && line->isVisible())
            line->setVisible(false);
        return;
    }
    QGraphicsItem *item = nullptr;
    // The index is checked because setGraphStruct may have resized the tables during a live read,
    // while the running update still counts through the old description's lists.
    if (table == VectorTable && i >= 0 && i < vectorItems.size()) {
        item = vectorItems.at(i);
        vectorItems[i] = nullptr;
    } else if (table == PolylineTable && i >= 0 && i < polylineItems.size()) {
        item = polylineItems.at(i);
        polylineItems[i] = nullptr;
    } else if (table == CircleTable && i >= 0 && i < circleItems.size()) {
        item = circleItems.at(i);
        circleItems[i] = nullptr;
    }
    if (!item)
        return;
    view->removeLegendEntry(QStringLiteral("(%1%2) ").arg(letter).arg(i + 1));
    scene->removeItem(item);
    delete item;
}

// ---- Values, conditions and stages ----

GraphReader GraphNew::reader()
{
    // Offline the cache answers for every handle or the read fails.
    return GraphReader(this, host, GraphReader::Rules(), updating, &stopped);
}

bool GraphNew::readTexts(const QList<db_param_handle_t> &handles, bool live, QList<QString> *texts)
{
    return reader().readTexts(handles, live, texts);
}

bool GraphNew::readValues(const QList<db_param_handle_t> &handles, bool live, QList<float> *values)
{
    return reader().readValues(handles, live, values);
}

bool GraphNew::readGraphParameters(bool live)
{
    // Reset before the read, so that a short answer leaves no stage or gridmax from an earlier
    // update. With -1 stageHandle returns handles unchanged, and with 0 fitRect passes over
    // gridmax.
    stage = -1;
    gridmax = 0.0f;
    if (!description)
        return true;
    QList<db_param_handle_t> handles;
    const bool withStage = description->sgsa != 0;
    const bool withGridmax = description->gridmax != 0;
    if (withStage)
        handles << db_param_handle_t(description->sgsa);
    if (withGridmax)
        handles << db_param_handle_t(description->gridmax);
    if (handles.isEmpty())
        return true;
    QList<QString> texts;
    if (!readTexts(handles, live, &texts))
        return false;
    // The answers follow the order in which the handles were added. The stage comes first when
    // there is one; without it the gridmax text is at position 0.
    int k = 0;
    if (withStage)
        stage = GraphRules::selectedGroup(texts.at(k++));
    if (withGridmax) {
        gridmax = GraphReader::bound(texts.at(k));
    }
    return true;
}

db_param_handle_t GraphNew::stageHandle(db_param_handle_t handle) const
{
    if (!host)
        return 0;
    const ParamDatabase &db = host->paramDatabase();
    const db_param_desc_t *desc = nullptr;
    if (db.descriptor(handle, desc) != 0 || !desc)
        return 0;
    // The group is the last part of the parameter's name, after the final underscore. With stage 3
    // a name such as "ABC_DEF_1" is looked up as "ABC_DEF_3". A parameter outside the setting
    // groups, or a stage of 0 or below, keeps its own handle.
    if (stage > 0 && desc->instanceNumber != 0 && desc->settingGroup()) {
        QStringList parts = desc->nameString().split(QLatin1Char('_'));
        parts.last() = QString::number(stage);
        return db.handleByName(parts.join(QLatin1Char('_')));
    }
    return handle;
}

QString GraphNew::displayText(int handle) const
{
    if (!host || handle <= 0)
        return QString();
    return host->paramDatabase().nameOf(db_param_handle_t(handle));
}

void GraphNew::updateValueLines(const QList<int> &handles, bool live)
{
    if (handles.isEmpty())
        return;
    QList<db_param_handle_t> list;
    for (int h : handles)
        list << db_param_handle_t(h);
    QList<QString> texts;
    if (!readTexts(list, live, &texts))
        return;
    // Numbered from 1 by position in the list, so the first item reads "(M1) ". Texts and handles
    // are matched by index, which is why a short read returns before this loop.
    for (int k = 0; k < handles.size(); ++k)
        view->setValueLine(QStringLiteral("(M%1) ").arg(k + 1) + displayText(handles.at(k)), texts.at(k));
}

bool GraphNew::conditionMet(db_param_handle_t handle, const QString &op, const QString &value)
{
    // Always the cache, also while the graph draws live values.
    DatabaseClient *cache = host ? host->databaseClient() : nullptr;
    // Without a cache client an empty list goes to the rule check, which then decides the outcome.
    const QList<QString> values = cache ? cache->values(QList<db_param_handle_t> {handle}) : QList<QString>();
    return GraphRules::conditionHolds(values, op, value);
}

void GraphNew::setComponentVisible(GraphColor::Component component, bool visible)
{
    const int c = int(component);
    QGraphicsItem *item = nullptr;
    // Each kind has a block of 17 codes whose offset is the table index: 203 is polyline 3.
    // value() gives null beyond the table's end, so a code without an item falls through to the
    // return below.
    if (c >= 100 && c <= 116)
        item = vectorItems.value(c - 100);
    else if (c >= 200 && c <= 216)
        item = polylineItems.value(c - 200);
    else if (c >= 300 && c <= 316)
        item = circleItems.value(c - 300);
    else if (c >= 700 && c <= 716)
        item = syncPoints.value(c - 700);
    else if (c >= 800 && c <= 816)
        item = diffPoints.value(c - 800);
    if (!item)
        return;
    item->setVisible(visible);
    view->viewport()->update();
}

// ---- Placing the view ----

QRectF GraphNew::visibleArea() const
{
    // The view flips y, so the mapped corners come out upside down; the bounding rectangle puts
    // them right, with y() as the lowest visible scene value and a positive height. stretchLines
    // relies on this.
    return view->mapToScene(QRect(0, 0, view->width(), view->height())).boundingRect();
}

QRectF GraphNew::fitRect() const
{
    QRectF r;
    // The sources are tried in order: user bounds, gridmax, the description's default range, then
    // the drawn items. The first usable one is taken whole; they are not combined.
    const QRectF user = userBounds.normalized();
    if (userBounds.width() != 0.0 && userBounds.height() != 0.0 && finiteRect(userBounds)) {
        r = user;
    } else if (description && description->gridmax != 0 && gridmax > 0.0f) {
        // A square centred on the origin: gridmax 5 gives -5 to 5 on both axes.
        const double g = gridmax;
        r = QRectF(-g, -g, 2.0 * g, 2.0 * g);
    } else if (description && description->defaultxmin != description->defaultxmax
        && description->defaultymin != description->defaultymax
        && finiteRect(QRectF(description->defaultxmin, description->defaultymin,
            double(description->defaultxmax) - description->defaultxmin,
            double(description->defaultymax) - description->defaultymin))) {
        // The limits may come in either order, since normalized() swaps them. Equal limits on one
        // axis have already ruled this branch out.
        r = QRectF(QPointF(description->defaultxmin, description->defaultymin),
            QPointF(description->defaultxmax, description->defaultymax))
                .normalized();
    } else {
        // Hidden items, those marked to be ignored and those with a transparent pen do not
        // influence the fit. The callers pass a default pen for a null item, so this can be called
        // before the slot is checked.
        const auto counts = [](const QGraphicsItem *item, bool ignored, const QPen &pen) {
            return item && item->isVisible() && !ignored && pen.color() != QColor(Qt::transparent);
        };
        for (int i = 0; i < vectorItems.size(); ++i) {
            const QGraphicsLineItem *item = vectorItems.at(i);
            const bool ignored
                = description && i < description->vectors.size() && description->vectors.at(i).ignoreBoundingRect;
            if (!counts(item, ignored, item ? item->pen() : QPen()) || item->line().length() == 0.0)
                continue;
            // A vector may point in any direction, hence normalized(). A horizontal one has no
            // height but still widens the union, because QRectF::united ignores a rectangle only
            // when width and height are both zero.
            r = r.united(QRectF(item->line().p1() + item->pos(), item->line().p2() + item->pos()).normalized());
        }
        for (int i = 0; i < polylineItems.size(); ++i) {
            const QGraphicsPathItem *item = polylineItems.at(i);
            const bool ignored
                = description && i < description->polylines.size() && description->polylines.at(i).ignoreBoundingRect;
            if (!counts(item, ignored, item ? item->pen() : QPen()) || item->path().length() == 0.0)
                continue;
            r = r.united(item->path().boundingRect().translated(item->pos()));
        }
        for (int i = 0; i < circleItems.size(); ++i) {
            const QGraphicsEllipseItem *item = circleItems.at(i);
            const bool ignored
                = description && i < description->circles.size() && description->circles.at(i).ignoreBoundingRect;
            if (!counts(item, ignored, item ? item->pen() : QPen()) || !(item->rect().width() > 0.0)
                || !(item->rect().height() > 0.0))
                continue;
            r = r.united(item->rect().translated(item->pos()));
        }
        for (const QGraphicsLineItem *item : vlineItems) {
            if (!counts(item, false, item ? item->pen() : QPen()))
                continue;
            // Widens the x range to one unit either side of the line and takes y from the union so
            // far, because the line's own ends depend on the last view and not on the data.
            r = r.united(QRectF(item->line().x1() - 1.0, r.y(), 2.0, r.height()));
        }
        for (const QGraphicsLineItem *item : hlineItems) {
            if (!counts(item, false, item ? item->pen() : QPen()))
                continue;
            r = r.united(QRectF(r.x(), item->line().y1() - 1.0, r.width(), 2.0));
        }
        // Written as negated comparisons so that NaN fails as well. A single horizontal vector
        // also ends here, as its height is 0, and gets the range -100 to 100.
        if (!(r.width() > 0.0) || !(r.height() > 0.0) || !finiteRect(r))
            r = QRectF(-100, -100, 200, 200);
    }

    // 30 pixels of margin, in scene units.
    const double s = qMin(view->width() / r.width(), view->height() / r.height());
    const double m = 30.0 / s;
    r.adjust(-m, -m, m, m);
    if (r.height() > r.width()) {
        const double d = r.height() - r.width();
        // A tall rectangle is widened to a square about its centre. setX keeps the right edge and
        // so must come before setWidth: x 0 to 100 with height 200 moves to -50, then width 200
        // makes it -50 to 150.
        r.setX(r.x() - d / 2.0);
        r.setWidth(r.height());
    }
    // The right half stays free for the legend.
    r.setWidth(2.0 * r.width());
    return r;
}

void GraphNew::placeView(const QTransform &transform, const QPointF &centre)
{
    // Setting a transform repaints the view, so an equal one is skipped.
    if (view->transform() != transform)
        view->setTransform(transform);
    view->centerOn(centre);
}

void GraphNew::fitView(const QRectF &rect)
{
    if (!finiteRect(rect) || !(rect.width() > 0.0) || !(rect.height() > 0.0))
        return;
    // As QGraphicsView::fitInView with the aspect ratio kept and its margin of two pixels, without
    // its intermediate transforms: an unchanged fit touches nothing.
    const QRectF viewRect = QRectF(0, 0, view->width(), view->height()).adjusted(2, 2, -2, -2);
    // For the 468.6 by 234.3 rectangle of that example the ratio is min(696 / 468.6, 346 / 234.3),
    // about 1.48. A view of four pixels or less in either direction gives zero or a negative ratio
    // and is turned away below.
    const double ratio = qMin(viewRect.width() / rect.width(), viewRect.height() / rect.height());
    if (!std::isfinite(ratio) || !(ratio > 0.0))
        return;
    placeView(QTransform::fromScale(ratio, -ratio), rect.center());
}

void GraphNew::showRect(const QRectF &r)
{
    if (!finiteRect(r) || r.width() == 0.0 || r.height() == 0.0)
        return;
    const int vw = view->width();
    const int vh = view->height();
    // The axes are scaled separately, so the aspect ratio is not kept. The rectangle takes 35 % of
    // the view's width, which is 70 % of the plot half, and 70 % of its height.
    const double sx = 0.35 * vw / r.width();
    const double sy = -0.7 * vh / r.height();
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0.0 || sy == 0.0)
        return;
    // Moves the centre right by a quarter of the view, leaving the rectangle in the middle of the
    // left half. With width 100 in a 700 pixel view sx is 2.45 and the shift 350 / 4.9, about 71.4
    // units or 175 pixels.
    const QPointF centre(r.x() + r.width() / 2.0 + (vw / 2) / (2.0 * sx), r.y() + r.height() / 2.0);
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return;
    placeView(QTransform::fromScale(sx, sy), centre);
}

void GraphNew::stretchLines()
{
    const QRectF area = visibleArea();
    for (QGraphicsLineItem *item : qAsConst(vlineItems)) {
        if (!item)
            continue;
        // Only the ends along the line change; the element's own coordinate stays. An equal line
        // is not set again, which avoids a repaint.
        const QLineF line(item->line().x1(), area.y(), item->line().x2(), area.y() + area.height());
        if (line != item->line())
            item->setLine(line);
    }
    for (QGraphicsLineItem *item : qAsConst(hlineItems)) {
        if (!item)
            continue;
        const QLineF line(area.x(), item->line().y1(), area.x() + area.width() / 2.0, item->line().y2());
        if (line != item->line())
            item->setLine(line);
    }
}

// ---- The pop-out window and its markers ----

bool GraphNew::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // The middle column still counts as plot. Returning true consumes the press, so the view
        // does not handle it as well; presses on the legend half go on to the view.
        if (qRound(press->localPos().x()) <= view->width() / 2) {
            auto *dialog = new GraphDialogNew(this);
            dialog->setWindowTitle(title());
            dialog->show();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GraphNew::addUserMarker(const QPointF &scenePos)
{
    // The click signal is connected in page graphs too, so the parent is checked here.
    if (!qobject_cast<GraphDialogNew *>(parentWidget()))
        return;
    // The position is written into the key because markerKeys reads it back from there. arg() with
    // %1 formats in the C locale, so the decimal sign is a point and the comma can only be the
    // separator.
    const QString key = QStringLiteral("%1, %2").arg(scenePos.x(), 0, 'g', -1).arg(scenePos.y(), 0, 'g', -1);
    view->setLabel(key, scenePos, Qt::AlignRight | Qt::AlignBottom, 1);
}

QStringList GraphNew::markerKeys(const QPoint &pos) const
{
    struct Marker
    {
        QString key;
        double distance;
    };
    QVector<Marker> markers;
    const QPointF at = view->mapToScene(pos);
    const QHash<QString, GraphLabel> labels = view->labels();
    for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
        // User markers share the view's label table with other labels and are told apart by their
        // key: "1.5, -2" splits into two numbers and counts, "abc, 2" does not.
        const QStringList parts = it.key().split(QLatin1Char(','));
        if (parts.size() != 2)
            continue;
        bool okX = false;
        bool okY = false;
        const double x = parts.at(0).trimmed().toDouble(&okX);
        const double y = parts.at(1).trimmed().toDouble(&okY);
        if (!okX || !okY)
            continue;
        const double dx = x - at.x();
        const double dy = y - at.y();
        markers.append({it.key(), dx * dx + dy * dy});
    }
    // Squared distances order the same way as distances. Equal ones are ordered by key, because
    // QHash iterates in no fixed order and the menu would otherwise vary.
    std::stable_sort(markers.begin(), markers.end(), [](const Marker &a, const Marker &b) {
        return a.distance < b.distance || (a.distance == b.distance && a.key < b.key);
    });
    QStringList keys;
    for (const Marker &m : qAsConst(markers))
        keys << m.key;
    return keys;
}

void GraphNew::showMarkerMenu(const QPoint &pos)
{
    if (!qobject_cast<GraphDialogNew *>(parentWidget()))
        return;
    const QStringList keys = markerKeys(pos);
    if (keys.isEmpty())
        return;
    // On the heap: the window may close while the menu runs, taking the menu with it.
    const QPointer<QMenu> menu = new QMenu(this);
    for (const QString &key : keys) {
        QAction *action = menu->addAction(tr("Remove ") + key);
        // The key is captured by value, so the action does not depend on the local list.
        connect(action, &QAction::triggered, this, [this, key] { view->removeLabel(key); });
    }
    runMenu(menu, view->viewport()->mapToGlobal(pos));
    // The pointer is null if the menu went away with the window while it ran, and deleting null
    // does nothing.
    delete menu.data();
}
