/*
 * Turns a graph description and parameter values into a scene of pixmaps: a background and, above
 * it, pictures kept in slots by element kind. Drawing requests go through requestPass, which runs
 * one pass at a time and merges those that arrive meanwhile. A pass draws the background first,
 * because a new one clears the scene, then the characteristics, whose scale later elements may
 * take, then the rest. Live reads can turn the event loop, so the graph may be deleted during a
 * pass. Nothing is drawn until setMainWindow and setGraphStruct have both supplied their objects.
 */
#include "graph.h"

#include "printgrab.h"

#include <QFontMetrics>
#include "graphdialog.h"
#include "graphrules.h"
#include "ui_graph.h"

#include "pages/databaseclient.h"
#include "pages/pagehost.h"
#include "paramdb/graphstruct.h"
#include "paramdb/paramdatabase.h"

#include <QEvent>
#include <QFont>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QPointer>

#include <cmath>

using GraphGeometry::GridKind;

Graph::Graph(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Graph)
{
    ui->setupUi(this);
    scene = new QGraphicsScene(this);
    scene->setBackgroundBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    view = ui->graphicsView;
    view->setScene(scene);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFrameShape(QFrame::NoFrame);
    view->setLineWidth(0);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

Graph::~Graph()
{
    // The scene needs no delete here: it is a child of the graph and takes its items with it.
    delete ui;
}

// Without a host runPass returns before it draws, so this call has to come before the first useful
// pass. The filter makes a press on the view open the pop-out.
void Graph::setMainWindow(PageHost *pageHost, const ColorSettings *colors)
{
    host = pageHost;
    themeColors = colors;
    view->installEventFilter(this);
}

// Asks for a set-up pass, which makes no live reads and counts hidden circles and lines towards
// the grid's size. While another pass runs, the request waits for its end.
void Graph::setGraphStruct(std::shared_ptr<GraphStruct> graph, const GraphColor &colors)
{
    graphStruct = std::move(graph);
    requestPass(true, false, colors);
}

QString Graph::title() const
{
    return graphStruct ? graphStruct->title : QString();
}

QPixmap Graph::grabImage()
{
    // Takes what the viewport shows, so parts scrolled out of sight are not in the image.
    return view->viewport()->grab();
}

QPixmap Graph::printImage(bool live)
{
    // The screen's preset is white text on a transparent background: on paper a graph without a
    // scale. A printout takes the light preset.
    return imageIn(GraphColor(1), live, GraphColor(), 2);
}

// Draws the graph in the wanted colours, grabs it, then draws it again in the colours meant for
// the screen. The second pass makes no live reads.
QPixmap Graph::imageIn(const GraphColor &colors, bool live, const GraphColor &shown, int scale)
{
    const QPointer<Graph> self(this);
    if (passRunning)
        return grabImage(); // a live pass waits for the relay: what shows is what there is
    const QBrush screenBrush = scene->backgroundBrush();
    scene->setBackgroundBrush(QBrush(colors.color(GraphColor::Background), Qt::SolidPattern));
    // A square grid is redrawn only when its extent or plot size changes or it is marked stale.
    // Without the mark a mere change of colours would leave the old grid in the image.
    markBackgroundStale();
    updateGraph(live, colors);
    // The live pass may have seen the graph deleted. The scene and the view are gone then, so the
    // function leaves without restoring anything.
    if (!self)
        return QPixmap();
    const QPixmap image = scale > 1 ? printGrab(view->viewport(), scale) : grabImage();
    scene->setBackgroundBrush(screenBrush);
    // The grid now carries the image's colours, so it has to be redrawn for the screen too.
    markBackgroundStale();
    updateGraph(false, shown);
    return image;
}

void Graph::updateGraph(bool liveData, const GraphColor &graph_colors)
{
    requestPass(false, liveData, graph_colors);
}

void Graph::updateGraph(bool liveData)
{
    updateGraph(liveData, GraphColor());
}

void Graph::updateGraph()
{
    updateGraph(false, GraphColor());
}

// ---- The drawing pass ----

void Graph::requestPass(bool setUp, bool live, const GraphColor &colors)
{
    if (passRunning) {
        // Asked while a live read turns the event loop: it runs once the pass is done. A live request
        // among those asked (a print) stays live; the colours are the last ones asked.
        pending = true;
        // The flag is kept once set: a set-up followed by two plain updates during one pass gives
        // a single further pass, with setUp true.
        pendingSetUp = pendingSetUp || setUp;
        pendingLive = pendingLive || live;
        pendingColors = colors;
        return;
    }
    // After a deletion only this local pointer may be asked; the members, passRunning among them,
    // no longer exist.
    const QPointer<Graph> self(this);
    GraphColor passColors;
    passColors = colors;
    passRunning = true;
    // Runs until no request is left. The pending flags are cleared before the next pass starts, so
    // a request made during that pass is noticed in its turn. passRunning stays true in between,
    // which keeps nested requests from starting a pass inside this one.
    for (;;) {
        runPass(setUp, live, passColors);
        if (!self)
            return; // deleted while a read waited
        if (!pending)
            break;
        setUp = pendingSetUp;
        live = pendingLive;
        passColors = pendingColors;
        pending = pendingSetUp = pendingLive = false;
    }
    passRunning = false;
}

void Graph::runPass(bool setUp, bool live, const GraphColor &colors)
{
    const QPointer<Graph> self(this);
    // The records stay alive for the whole pass, also should the description be replaced meanwhile.
    const std::shared_ptr<GraphStruct> d = graphStruct;
    passStopped = false;
    if (!d || !host)
        return;
    // The scale of the previous pass must not reach this one: elementScale would hand it to
    // elements that no longer have a characteristic behind them.
    characScale = PlotScale();
    timePlot.clear();
    timeMarks.clear();
    // The background comes first because redrawing it clears the scene; done later, it would wipe
    // out the elements' pictures.
    if (!passBackground(*d, setUp, live, colors) || !self)
        return;

    // Whether an element of each single-picture family was drawn in this pass.
    bool characDrawn = false;
    // The elements of such a family share one picture, so a hidden element cannot remove it alone.
    // The flags note whether some element was drawn, and the picture is removed only after the
    // lists are through.
    bool diffDrawn = false;
    bool syncDrawn = false;
    bool syncAngleDrawn = false;
    const bool elementLive = setUp ? false : live;

    // False when the pass ended.
    const auto drawList = [&](const auto &list, ElementKind kind, bool *familyDrawn) {
        // The index counts hidden elements too, because it also decides the picture's slot: with
        // the second of three vectors hidden, the third still draws into slot 2.
        for (int i = 0; i < list.size(); ++i) {
            const auto &r = list.at(i);
            if (r.hasCondition
                && !conditionMet(db_param_handle_t(r.conditionHandle), r.conditionOperator, r.conditionValue)) {
                // Off the screen at once, and its slot stays its own.
                if (!familyDrawn)
                    removePicture(kind, i);
                continue;
            }
            if (familyDrawn)
                *familyDrawn = true;
            drawElement(kind, i, colors, elementLive);
            // drawElement returns nothing, so a stop shows only here. self is tested first, since
            // passStopped is a member of a graph that may be gone.
            if (!self || passStopped)
                return false;
        }
        return true;
    };
    // Both kinds draw into one picture and share one flag. They precede the other elements because
    // elementScale prefers characScale, once valid, to the background's extents.
    if (!drawList(d->characs, CharacElement, &characDrawn) || !drawList(d->colChars, ColCharElement, &characDrawn))
        return;
    // One scale per picture: a time characteristic's grid and labels, or the background's.
    if (backgroundItem)
        backgroundItem->setVisible(!characScale.valid);
    if (!drawList(d->diffCharacs, DiffCharacElement, &diffDrawn)
        || !drawList(d->syncCharacs, SyncCharacElement, &syncDrawn)
        || !drawList(d->sync2Characs, Sync2CharacElement, &syncAngleDrawn)
        || !drawList(d->vectors, VectorElement, nullptr) || !drawList(d->circles, CircleElement, nullptr)
        || !drawList(d->vLines, VLineElement, nullptr) || !drawList(d->hLines, HLineElement, nullptr)
        || !drawList(d->polylines, PolylineElement, nullptr) || !drawList(d->lvrtGraphs, LvrtGraphElement, nullptr)
        || !drawList(d->singlePoints, PointElement, nullptr))
        return;
    // The readouts form one picture for the whole list, and are drawn without live reads even in a
    // live pass.
    if (!d->items.isEmpty()) {
        drawElement(ReadoutElement, 0, colors, false);
        if (!self || passStopped)
            return;
    } else {
        removePicture(ReadoutElement);
    }

    // A characteristic all of whose elements are hidden leaves the screen too.
    if (!characDrawn)
        removePicture(CharacElement);
    if (!diffDrawn)
        removePicture(DiffCharacElement);
    if (!syncDrawn)
        removePicture(SyncCharacElement);
    if (!syncAngleDrawn)
        removePicture(Sync2CharacElement);
}

// Chooses between a square grid sized from the gridmax parameter, no background when both default
// x limits are 0, and axes over the default extents. False means that a read failed and the pass
// must end; keeping the present background gives true.
bool Graph::passBackground(const GraphStruct &d, bool setUp, bool live, const GraphColor &colors)
{
    // A read that fails may have seen the graph deleted: nothing of it is touched after one.
    const bool liveReads = live && !setUp;
    if (d.gridmax) {
        float gridmax = 0.0f;
        if (!readBound(db_param_handle_t(d.gridmax), liveReads, &gridmax))
            return false;
        // Circles and lines widen the grid; after the first drawing only those on the screen.
        QList<float> sizes;
        // Adds one size per record. The handle comes through handleOf because circles and lines
        // keep it in different fields.
        const auto addSizes = [&](const auto &list, auto handleOf) {
            for (const auto &r : list) {
                // On set-up this test is skipped and hidden records count as well. In later passes
                // a condition that changes can change the extent, and with it the grid.
                if (!setUp && r.hasCondition
                    && !conditionMet(db_param_handle_t(r.conditionHandle), r.conditionOperator, r.conditionValue))
                    continue;
                float size = 0.0f;
                if (!readBound(db_param_handle_t(handleOf(r)), liveReads, &size))
                    return false;
                sizes << size;
            }
            return true;
        };
        if (!addSizes(d.circles, [](const CircleRecord &r) { return r.r; })
            || !addSizes(d.vLines, [](const AxisLineRecord &r) { return r.value; })
            || !addSizes(d.hLines, [](const AxisLineRecord &r) { return r.value; }))
            return false;
        const float g = GraphGeometry::gridExtent(gridmax, !setUp, sizes);
        // A grid drawn at another plot size (the pop-out fits its graph to the window) no longer
        // matches the elements drawn at the new one.
        if (g != xExtent || backgroundPlotSize != plotSize || backgroundStale)
            drawSquareGrid(g, colors);
        return true;
    }
    if (d.defaultxmax == 0.0f && d.defaultxmin == 0.0f)
        return true; // no background
    if (!std::isfinite(d.defaultxmax) || !std::isfinite(d.defaultymax))
        return true; // that extent is left out
    // The default axes never change with the values: the same axes in the same colours are kept,
    // with the pictures on them.
    const QColor text = colors.color(GraphColor::Text);
    const QColor grid = colors.color(GraphColor::GridLine);
    // The key is compared with the described maxima, not with xExtent and yExtent, because
    // drawAxes overwrites those two with the scale's own maxima.
    if (!setUp && !backgroundStale && backgroundPlotSize == plotSize && axesKey.valid && axesKey.xmax == d.defaultxmax
        && axesKey.ymax == d.defaultymax && axesKey.xmin == xMinimum && axesKey.ymin == yMinimum && axesKey.text == text
        && axesKey.grid == grid)
        return true;
    xExtent = d.defaultxmax;
    yExtent = d.defaultymax;
    drawAxes(xMinimum, yMinimum, xExtent, yExtent, colors);
    // The key becomes valid only after drawAxes, since the resetScene at the end of that drawing
    // marks it invalid.
    axesKey.valid = true;
    axesKey.xmin = xMinimum;
    axesKey.ymin = yMinimum;
    axesKey.xmax = d.defaultxmax;
    axesKey.ymax = d.defaultymax;
    axesKey.text = text;
    axesKey.grid = grid;
    return true;
}

// Hands an element to the drawer of its kind. The index is a place in that kind's own list and
// must lie within it, as at() requires. Drawers of single-picture families get no index, because
// their family has just one slot.
void Graph::drawElement(ElementKind kind, int index, const GraphColor &colors, bool live)
{
    // The records stay alive while a drawer's read turns the event loop.
    const std::shared_ptr<GraphStruct> d = graphStruct;
    if (!d)
        return;
    switch (kind) {
    case CharacElement:
        drawTimeCharacteristic(d->characs.at(index), colors, live);
        break;
    case ColCharElement:
        drawColCharacteristic(d->colChars.at(index), colors, live);
        break;
    case DiffCharacElement:
        drawDiffCharacteristic(d->diffCharacs.at(index), colors, live);
        break;
    case SyncCharacElement:
        drawSyncCharacteristic(d->syncCharacs.at(index), colors, live);
        break;
    case Sync2CharacElement:
        drawSyncAngleCharacteristic(d->sync2Characs.at(index), colors, live);
        break;
    case VectorElement:
        drawVector(d->vectors.at(index), index, colors, live);
        break;
    case CircleElement:
        drawCircle(d->circles.at(index), index, colors, live);
        break;
    case VLineElement:
        drawVLine(db_param_handle_t(d->vLines.at(index).value), index, colors, live);
        break;
    case HLineElement:
        drawHLine(db_param_handle_t(d->hLines.at(index).value), index, colors, live);
        break;
    case PolylineElement:
        drawPolyline(d->polylines.at(index), index, colors, live);
        break;
    case LvrtGraphElement:
        drawLvrtGraph(d->lvrtGraphs.at(index), index, colors, live);
        break;
    case PointElement:
        drawPoint(d->singlePoints.at(index), index, colors, live);
        break;
    case ReadoutElement:
        drawReadouts(d->items, colors, false);
        break;
    }
}

// ---- Values, conditions and setting groups ----

GraphReader Graph::reader()
{
    // A pass that a read has stopped reads nothing more; offline a handle without a value reads empty.
    const GraphReader::Rules rules {true, true, true};
    // The reader gets the address of passStopped, so that a stop raised during a read reaches
    // runPass after the element.
    return GraphReader(this, host, rules, passRunning, &passStopped);
}

bool Graph::readTexts(const QList<db_param_handle_t> &handles, bool live, QList<QString> *texts)
{
    return reader().readTexts(handles, live, texts);
}

bool Graph::readValues(const QList<db_param_handle_t> &handles, bool live, QList<float> *values)
{
    return reader().readValues(handles, live, values);
}

// An empty answer gives 0. On failure the caller's value is left as it was.
bool Graph::readValue(db_param_handle_t handle, bool live, float *value)
{
    QList<float> values;
    if (!readValues(QList<db_param_handle_t> {handle}, live, &values))
        return false;
    *value = values.value(0);
    return true;
}

// Like readValue, but the text is turned into a number by GraphReader::bound, which gets an empty
// string when no text came back.
bool Graph::readBound(db_param_handle_t handle, bool live, float *value)
{
    QList<QString> texts;
    if (!readTexts(QList<db_param_handle_t> {handle}, live, &texts))
        return false;
    *value = GraphReader::bound(texts.value(0));
    return true;
}

bool Graph::conditionMet(db_param_handle_t handle, const QString &op, const QString &value)
{
    // Always the cache, also while the graph draws live values.
    DatabaseClient *cache = host ? host->databaseClient() : nullptr;
    // Without a host or a client the list is empty, and conditionHolds decides on that.
    const QList<QString> values = cache ? cache->values(QList<db_param_handle_t> {handle}) : QList<QString>();
    return GraphRules::conditionHolds(values, op, value);
}

// Group -1 tells remapHandles and remapToGroup to leave the handles alone. A description without a
// group parameter (sgsa 0) gives -1 and true; a failed read gives -1 and false.
bool Graph::activeGroup(bool live, int *group)
{
    *group = -1;
    if (!graphStruct || graphStruct->sgsa == 0)
        return true;
    QList<QString> texts;
    if (!readTexts(QList<db_param_handle_t> {db_param_handle_t(graphStruct->sgsa)}, live, &texts))
        return false;
    *group = GraphRules::selectedGroup(texts.value(0));
    return true;
}

bool Graph::startElement(bool live, int *group)
{
    if (!host)
        return false;
    // Reading the active group may take the graph away under the caller.
    const QPointer<Graph> self(this);
    // The order counts: the read runs first, and only then does self tell whether the graph
    // outlived it. After false the caller must not touch the graph.
    return activeGroup(live, group) && self;
}

// Replaces the handles in place. A 0 stands for no parameter and stays 0.
void Graph::remapHandles(std::initializer_list<int *> handles, int group) const
{
    if (group == -1)
        return;
    for (int *h : handles) {
        if (*h != 0)
            *h = int(remapToGroup(db_param_handle_t(*h), group));
    }
}

// The way to the other group leads through the name: from the handle to its descriptor, from that
// name to the group's name, and back to a handle. With group -1, no host or no descriptor, the
// handle comes back unchanged.
db_param_handle_t Graph::remapToGroup(db_param_handle_t handle, int group) const
{
    if (group == -1 || !host)
        return handle;
    const ParamDatabase &db = host->paramDatabase();
    const db_param_desc_t *desc = nullptr;
    if (db.descriptor(handle, desc) != 0 || !desc)
        return handle; // no parameter to rename
    return db.handleByName(GraphRules::groupParameterName(desc->nameString(), group));
}

// ---- Backgrounds ----

void Graph::drawAxes(float &xmin, float &ymin, float &xmax, float &ymax, const GraphColor &colors)
{
    const GraphGeometry::AxisScale x = GraphGeometry::axisScale(xmin, xmax);
    const GraphGeometry::AxisScale y = GraphGeometry::axisScale(ymin, ymax);
    if (!x.valid || !y.valid)
        return;
    // These are the caller's own variables, so the plotted extents agree with the labelled ones.
    // An invalid scale has returned before this point, leaving the limits and the old background
    // as they were.
    xmax = x.maximum;
    ymax = y.maximum;
    xTickCount = x.cells;
    yTickCount = y.cells;
    paintBackground(GridKind::Axes, xmin, ymin, xmax, ymax, colors);
}

// One scale serves both axes, so the maxima and the cell counts are equal and the cells are
// square.
void Graph::drawSquareGrid(float extent, const GraphColor &colors)
{
    const GraphGeometry::AxisScale s = GraphGeometry::axisScale(0.0f, extent);
    if (!s.valid)
        return;
    xExtent = yExtent = s.maximum;
    xTickCount = yTickCount = s.cells;
    paintBackground(GridKind::Centred, 0.0f, 0.0f, xExtent, yExtent, colors);
}

// Here the two axes may differ. The maxima go back to the caller through the references; xExtent
// and yExtent change only if they are what was passed in.
void Graph::drawSyncGrid(float &xmax, float &ymax, const GraphColor &colors)
{
    const GraphGeometry::AxisScale x = GraphGeometry::axisScale(0.0f, xmax);
    const GraphGeometry::AxisScale y = GraphGeometry::axisScale(0.0f, ymax);
    if (!x.valid || !y.valid)
        return;
    xmax = x.maximum;
    ymax = y.maximum;
    xTickCount = x.cells;
    yTickCount = y.cells;
    paintBackground(GridKind::Centred, 0.0f, 0.0f, xmax, ymax, colors);
}

Graph::PlotScale Graph::elementScale() const
{
    if (characScale.valid)
        return characScale;
    PlotScale axes;
    axes.valid = true;
    axes.xmin = xMinimum;
    axes.ymin = yMinimum;
    axes.xmax = xExtent;
    axes.ymax = yExtent;
    axes.width = plotSize;
    return axes;
}

GraphGeometry::Layout Graph::layout() const
{
    GraphGeometry::Layout l;
    l.plotSize = plotSize;
    l.leftMargin = leftMargin;
    l.topMargin = topMargin;
    return l;
}

// Paints into a pixmap and makes it the scene's background through resetScene, which discards the
// elements' pictures. xTickCount and yTickCount must be set before the call, as the cells are
// counted from them.
void Graph::paintBackground(GridKind kind, float xmin, float ymin, float xmax, float ymax, const GraphColor &colors)
{
    using namespace GraphGeometry;
    const Layout l = layout();
    const int nx = xTickCount;
    const int ny = yTickCount;
    const GridLabels labels = gridLabels(kind, xmin, ymin, xmax, ymax, nx, ny);
    backgroundColumns = nx;
    backgroundRows = ny;
    const QColor text = colors.color(GraphColor::Text);
    const QColor grid = colors.color(GraphColor::GridLine);

    QPixmap picture(l.pictureSize());
    // A new pixmap has undefined content until it is filled. Transparent lets the scene's
    // background brush show through.
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is passed on; a pixmap should not be
        // copied while it is being painted.
        QPainter painter(&picture);
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(10);
        font.setWeight(75);
        painter.setFont(font);
        painter.setPen(QPen(text));
        const QFontMetrics metrics = painter.fontMetrics();
        // The widths are measured with the font set above, so the font must come first. A label
        // whose box comes back empty is left out.
        const GridLabelBoxes shown
            = gridLabelBoxes(l, labels, [&metrics](const QString &t) { return metrics.horizontalAdvance(t); });
        for (int i = 0; i < nx; ++i) {
            if (!shown.columns.at(i).isEmpty())
                painter.drawText(columnLabelRect(l, i, nx), Qt::AlignLeft, labels.columns.at(i));
        }
        if (nx > 0) {
            for (int j = 0; j < ny; ++j) {
                if (!shown.rows.at(j).isEmpty())
                    painter.drawText(rowLabelRect(l, j, ny), Qt::AlignRight, labels.rows.at(j));
            }
        }
        // The cells' outlines, each grid line drawn once: where two cells' dotted edges lay on one
        // line their dots interleaved and some lines looked solid.
        if (nx > 0 && ny > 0) {
            painter.setPen(QPen(grid, 1, Qt::DotLine));
            // Cells have one edge more than their number, hence the <=: 10 columns give 11 lines,
            // numbered 0 to 10.
            for (int i = 0; i <= nx; ++i)
                painter.drawLine(columnX(l, i, nx), l.topMargin, columnX(l, i, nx), l.topMargin + l.plotSize);
            for (int j = 0; j <= ny; ++j)
                painter.drawLine(l.leftMargin, rowY(l, j, ny), l.leftMargin + l.plotSize, rowY(l, j, ny));
        }
        // Solid lines over the dotted ones mark the centre. The halves are whole numbers: 10 rows
        // put the line on edge 5, and only an even count brings it to the middle.
        if (kind == GridKind::Centred && nx > 0 && ny > 0) {
            painter.setPen(QPen(grid));
            const int y = rowY(l, ny / 2, ny);
            painter.drawLine(l.leftMargin, y, l.leftMargin + l.plotSize, y);
            const int x = columnX(l, nx / 2, nx);
            painter.drawLine(x, l.topMargin, x, l.topMargin + l.plotSize);
        }
        painter.setPen(QPen(text));
        painter.drawText(lastColumnLabelRect(l), Qt::AlignLeft, labels.lastColumn);
        painter.drawText(lastRowLabelRect(l), Qt::AlignRight, labels.lastRow);
    }
    resetScene(picture);
}

void Graph::resetScene(const QPixmap &background)
{
    // This deletes the items, so the lists and pointers that refer to them must be emptied along
    // with it; placePicture would otherwise write to a deleted item. A new picture slot has to be
    // reset here too.
    scene->clear();
    pointItems.clear();
    polylineItems.clear();
    vectorItems.clear();
    circleItems.clear();
    vlineItems.clear();
    hlineItems.clear();
    characPicture = nullptr;
    backgroundItem = nullptr;
    readoutPicture = nullptr;
    diffPicture = nullptr;
    syncPicture = nullptr;
    syncAnglePicture = nullptr;
    axesKey.valid = false;
    backgroundPlotSize = plotSize;
    backgroundStale = false;
    // The background goes with the next reset.
    backgroundItem = scene->addPixmap(background);
    backgroundItem->setPos(0, 0);
}

// ---- Picture slots ----

QList<QGraphicsPixmapItem *> *Graph::itemList(ElementKind kind)
{
    // The const overload holds the one table of kinds. Casting const away is allowed because this
    // object is not const here.
    return const_cast<QList<QGraphicsPixmapItem *> *>(static_cast<const Graph *>(this)->itemList(kind));
}

const QList<QGraphicsPixmapItem *> *Graph::itemList(ElementKind kind) const
{
    switch (kind) {
    case VectorElement:
        return &vectorItems;
    case CircleElement:
        return &circleItems;
    case VLineElement:
        return &vlineItems;
    case HLineElement:
        return &hlineItems;
    // These two kinds share a list; slotIndex keeps their places apart.
    case PolylineElement:
    case LvrtGraphElement:
        return &polylineItems;
    case PointElement:
        return &pointItems;
    // Null marks a kind that has no list, and the callers then turn to singleItem.
    default:
        return nullptr;
    }
}

QGraphicsPixmapItem **Graph::singleItem(ElementKind kind)
{
    return const_cast<QGraphicsPixmapItem **>(static_cast<const Graph *>(this)->singleItem(kind));
}

QGraphicsPixmapItem *const *Graph::singleItem(ElementKind kind) const
{
    switch (kind) {
    case CharacElement:
    case ColCharElement:
        return &characPicture;
    case DiffCharacElement:
        return &diffPicture;
    case SyncCharacElement:
        return &syncPicture;
    case Sync2CharacElement:
        return &syncAnglePicture;
    case ReadoutElement:
        return &readoutPicture;
    default:
        return nullptr;
    }
}

int Graph::slotIndex(ElementKind kind, int index) const
{
    // LVRT graphs sit behind the polylines: with 3 polylines, LVRT graph 0 has slot 3 and graph 1
    // slot 4. The offset counts the described polylines, not the drawn ones, so hiding one shifts
    // nothing.
    if (kind == LvrtGraphElement && graphStruct)
        return graphStruct->polylines.size() + index;
    return index;
}

QGraphicsPixmapItem *Graph::pictureItem(ElementKind kind, int index) const
{
    // value() gives null past the end, so an element not drawn yet reads as no picture and the
    // list is not lengthened.
    if (const QList<QGraphicsPixmapItem *> *list = itemList(kind))
        return index >= 0 ? list->value(slotIndex(kind, index)) : nullptr;
    if (QGraphicsPixmapItem *const *single = singleItem(kind))
        return *single;
    return nullptr;
}

void Graph::placePicture(ElementKind kind, int index, const QPixmap &picture, const QPointF &position)
{
    QGraphicsPixmapItem **slot = nullptr;
    if (QList<QGraphicsPixmapItem *> *list = itemList(kind)) {
        if (index < 0)
            return;
        const int n = slotIndex(kind, index);
        // Null entries stand for elements without a picture: slot 2 in an empty list first needs
        // three of them. The slot's address is taken after the growth, because append can move the
        // storage.
        while (list->size() <= n)
            list->append(nullptr);
        slot = &(*list)[n];
    } else {
        slot = singleItem(kind);
    }
    if (!slot)
        return;
    // An existing item is kept and gets the new picture, so its place in the stacking order stays.
    // A new item goes above those added earlier.
    if (*slot)
        (*slot)->setPixmap(picture);
    else
        *slot = scene->addPixmap(picture);
    (*slot)->setPos(position);
}

void Graph::removePicture(ElementKind kind, int index)
{
    QGraphicsPixmapItem **slot = nullptr;
    if (QList<QGraphicsPixmapItem *> *list = itemList(kind)) {
        const int n = slotIndex(kind, index);
        if (index < 0 || n >= list->size())
            return;
        slot = &(*list)[n];
    } else {
        slot = singleItem(kind);
    }
    if (!slot || !*slot)
        return;
    // removeItem hands ownership back to the caller, hence the delete. The slot is set to null
    // instead of being taken out of the list, which would shift the slots behind it.
    scene->removeItem(*slot);
    delete *slot;
    *slot = nullptr;
}

// Sets a bit for each group of elements that has a picture: one horizontal line and one circle
// give 0x1 + 0x20 = 0x21. The lists are searched item by item because removed pictures leave
// nulls, so a list's length proves nothing. Polylines and LVRT graphs share 0x10.
int Graph::presentComponents() const
{
    const auto any = [](const QList<QGraphicsPixmapItem *> &items) {
        for (const QGraphicsPixmapItem *item : items) {
            if (item)
                return true;
        }
        return false;
    };
    int bits = 0;
    if (any(hlineItems))
        bits |= 0x1;
    if (any(vlineItems))
        bits |= 0x2;
    if (any(vectorItems))
        bits |= 0x4;
    if (any(pointItems))
        bits |= 0x8;
    if (any(polylineItems))
        bits |= 0x10;
    if (any(circleItems))
        bits |= 0x20;
    // The shared picture does not tell which kind drew it, so the description's lists decide. With
    // entries in both, 0x40 and 0x80 are set together.
    if (characPicture && graphStruct && !graphStruct->characs.isEmpty())
        bits |= 0x40;
    if (characPicture && graphStruct && !graphStruct->colChars.isEmpty())
        bits |= 0x80;
    if (syncAnglePicture)
        bits |= 0x100;
    if (syncPicture)
        bits |= 0x200;
    if (diffPicture)
        bits |= 0x400;
    return bits;
}

// ---- Events ----

bool Graph::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view && event->type() == QEvent::MouseButtonPress) {
        // Every press opens another window; the pop-out's own graph has no such filter.
        auto *dialog = new GraphDialog(this, this);
        dialog->setWindowTitle(graphStruct ? graphStruct->title : QString());
        dialog->setGraph(this);
        dialog->show();
        // True ends the press here, and the view does nothing more with it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Graph::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The drawing goes first, because fitToContent measures the items that the scene then holds.
    updateGraph(false, GraphColor());
    fitToContent();
}

void Graph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pop-out window sizes and redraws its own graph.
    if (parentWidget() && parentWidget()->inherits("GraphDialog"))
        return;
    updateGraph(false, GraphColor());
    fitToContent();
}

void Graph::fitToContent()
{
    // The rectangle is set outright, since one that Qt tracks by itself grows with the items but
    // does not shrink. The widget's minimum size then follows from it.
    scene->setSceneRect(scene->itemsBoundingRect());
    const QSize minimum = GraphGeometry::minimumGraphSize(scene->sceneRect());
    setMinimumHeight(minimum.height());
    setMinimumWidth(minimum.width());
}
