#ifndef GRAPH_H
#define GRAPH_H

#include "graphcharacteristics.h"
#include "graphcolor.h"
#include "graphgeometry.h"
#include "graphreader.h"

#include "pages/pagegraph.h"
#include "paramdb/paramtypes.h"

#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <initializer_list>
#include <memory>

class PageHost;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
struct CharacRecord;
struct CircleRecord;
struct ColCharRecord;
struct DiffCharacRecord;
struct GraphLineRecord;
struct Sync2CharacRecord;
struct ColorSettings;
struct GraphPointRecord;
struct GraphStruct;
struct PointRecord;
struct PolylineRecord;
struct VectorRecord;

namespace Ui {
class Graph;
}

// The first-generation characteristic graph: one "graph" element of the relay's GUI description
// drawn as pictures in a graphics scene, a background grid with tick labels below the pictures of
// the description's elements. Values come from the pages' value cache, or for a live drawing from
// the relay.
//
// A drawing is one pass over the description: the background, then every element list in the
// description's order, then the readout list. A live pass reads the relay through the host, which
// keeps the event loop running while it waits; a redraw asked meanwhile (a timer, a resize, a page
// refresh) is kept and runs once after the pass, never inside it. A read that comes back short ends
// the pass there: the pictures drawn before stay and nothing is drawn from made-up values.
//
// Each element's picture sits in a slot of its kind, by the element's position in its list, so an
// element hidden by its condition leaves its slot empty and never lends it to another. The element
// drawers read first and place their picture afterwards (placePicture); none holds an item across
// a read.
class Graph : public QWidget, public PageGraph
{
    Q_OBJECT

public:
    // The description's element lists in drawing order, then its readout list.
    enum ElementKind {
        CharacElement,
        ColCharElement,
        DiffCharacElement,
        SyncCharacElement,
        Sync2CharacElement,
        VectorElement,
        CircleElement,
        VLineElement,
        HLineElement,
        PolylineElement,
        LvrtGraphElement,
        PointElement,
        ReadoutElement,
    };

    explicit Graph(QWidget *parent = nullptr);
    ~Graph() override;

    // The pages' host (value cache, parameters, relay reads, live-edit state, error reports) and the
    // colour theme, neither owned. Watches the view for the press that opens the pop-out.
    void setMainWindow(PageHost *host, const ColorSettings *colors);
    PageHost *pageHost() const { return host; }
    // The pop-out's graph: the same host and theme as `source`, without the press that opens a
    // pop-out.
    void shareHost(const Graph &source);
    const ColorSettings *colorSettings() const { return themeColors; }

    // Keeps the description (shared) and draws it from the cache.
    void setGraphStruct(std::shared_ptr<GraphStruct> graph, const GraphColor &colors);
    std::shared_ptr<GraphStruct> graphStructure() const { return graphStruct; }

    // PageGraph
    QWidget *widget() override { return this; }
    QString title() const override;
    // The whole viewport as it shows now.
    QPixmap grabImage() override;
    QPixmap printImage(bool live) override;
    // The plot drawn in `colors` (on their background) and grabbed; then drawn again in `shown`,
    // from the cache, as the screen had it.
    QPixmap imageIn(const GraphColor &colors, bool live, const GraphColor &shown, int scale = 1);

    // The component groups the drawing holds, for the colour dialog: 0x1 horizontal lines, 0x2
    // vertical lines, 0x4 vectors, 0x8 points, 0x10 polylines, 0x20 circles, 0x40 the time
    // characteristic, 0x80 the curve characteristic, 0x100 the synchro-check angle, 0x200 the
    // synchro-check window, 0x400 the differential characteristic.
    int presentComponents() const;

    // Backgrounds. Each rounds its limits to whole and even steps (the caller's variables change),
    // sets the grid's column and row counts and starts the scene afresh with the new background: no
    // element picture stays. A limit that is not finite draws nothing and changes nothing.
    void drawAxes(float &xmin, float &ymin, float &xmax, float &ymax, const GraphColor &colors);
    // From -extent to +extent on both axes; sets both axis maxima.
    void drawSquareGrid(float extent, const GraphColor &colors);
    // From -xmax to +xmax and -ymax to +ymax; the axis maxima stay.
    void drawSyncGrid(float &xmax, float &ymax, const GraphColor &colors);

    // An element's display condition, on the cached value of `handle`.
    bool conditionMet(db_param_handle_t handle, const QString &op, const QString &value);
    // The setting group the description's active-group parameter selects, -1 for none (no such
    // parameter, or a value of -2). False when the read ended the pass.
    bool activeGroup(bool live, int *group);
    // The drawers' first step: false without a host, or when reading the active group ended the
    // pass or took the graph away; the caller then returns at once.
    bool startElement(bool live, int *group);
    // Each of the handles that is set moves to `group`; none moves for no group (-1).
    void remapHandles(std::initializer_list<int *> handles, int group) const;
    // The same parameter in `group`: its name with the last character replaced by the group's
    // number; 0 when the relay has no such parameter. Unchanged for no group (-1) and for a handle
    // without a parameter.
    db_param_handle_t remapToGroup(db_param_handle_t handle, int group) const;

    // Value reads of the element drawers, from the relay when `live`, else from the cache; one text
    // or value per handle, in order. A value text that is no number counts as 0; values that are
    // not finite are returned as they are, for the caller to leave out. False, with nothing read,
    // when a live read came back short (which ends the pass) or the pass has ended.
    GraphReader reader();
    bool readTexts(const QList<db_param_handle_t> &handles, bool live, QList<QString> *texts);
    bool readValues(const QList<db_param_handle_t> &handles, bool live, QList<float> *values);
    bool readValue(db_param_handle_t handle, bool live, float *value);
    // A grid bound (GraphReader::bound): a value that is not finite counts as none.
    bool readBound(db_param_handle_t handle, bool live, float *value);

    // The picture slots: the element at `index` of its kind's list (vectors, circles, lines,
    // polylines and ride-through curves, points) or the one picture of a kind (the time and curve
    // characteristics share one, the readout list has one; `index` is not used).
    QGraphicsPixmapItem *pictureItem(ElementKind kind, int index = 0) const;
    // Shows `picture` at `position` in the slot, replacing the slot's picture in place.
    void placePicture(ElementKind kind, int index, const QPixmap &picture, const QPointF &position);
    // Takes the slot's picture off the screen.
    void removePicture(ElementKind kind, int index = 0);

    // The simple element drawers. Each reads its values first and returns at once when a read fails
    // (its previous picture stays); `index` is the element's position in its list, hidden elements
    // counted.
    void drawVector(const VectorRecord &vector, int index, const GraphColor &colors, bool liveData);
    // Always from the cache; the callers pass false.
    void drawReadouts(const QList<int> &items, const GraphColor &colors, bool liveData);
    // The readout texts, one per item: an item without a parameter has an empty line. False when the
    // read failed.
    bool readoutLines(const QList<int> &items, bool liveData, QStringList *lines);
    void drawCircle(CircleRecord circle, int index, const GraphColor &colors, bool liveData);
    void drawVLine(db_param_handle_t handle, int index, const GraphColor &colors, bool liveData);
    void drawHLine(db_param_handle_t handle, int index, const GraphColor &colors, bool liveData);
    void drawPoint(const PointRecord &point, int index, const GraphColor &colors, bool liveData);
    void drawPolyline(PolylineRecord polyline, int index, const GraphColor &colors, bool liveData);
    // Sets its own axes and rebuilds the background: every picture drawn before in the pass goes.
    void drawLvrtGraph(GraphPointRecord lvrt, int index, const GraphColor &colors, bool liveData);
    // The names a ride-through curve reads for its series, after the setting group; empty when the
    // curve draws nothing. `pointCount` gets the clamped number of points beyond the two fixed ones.
    bool rideThroughSeries(const GraphPointRecord &lvrt, int group, QStringList *x, QStringList *y, int *pointCount);

    // The next drawing builds its background anew even where it would keep it (an unchanged square
    // grid, the same default axes): the pop-out asks for it when its colours changed.
    void markBackgroundStale() { backgroundStale = true; }

    // The protection characteristics. Each paints a picture of its own kind; a later element of the
    // kind replaces it. A read that comes back short, or values that give no finite drawing, leave
    // the scene as it was.
    void drawDiffCharacteristic(DiffCharacRecord diff, const GraphColor &colors, bool liveData);
    // Rebuilds the background as its centred grid first: the pictures drawn before go.
    void drawSyncCharacteristic(GraphLineRecord sync, const GraphColor &colors, bool liveData);
    void drawSyncAngleCharacteristic(Sync2CharacRecord sync, const GraphColor &colors, bool liveData);
    void drawTimeCharacteristic(CharacRecord charac, const GraphColor &colors, bool liveData);
    void drawColCharacteristic(ColCharRecord colchar, const GraphColor &colors, bool liveData);
    // Rounds both ranges up to an even number of at most ten steps and sets the column and row
    // counts. False, with nothing changed, when a range is not finite or too large.
    bool roundUpRanges(float &xRange, float &yRange);

    // The scale of the time characteristics drawn in the pass (multiples across `width` pixels,
    // seconds up the plot): one scale for all of them, wide enough for each, and the picture's one
    // scale while it shows. The background's own grid and labels step aside for it, and points and
    // the reference lines of an axes graph stand on it (and widen it when they would leave it). Not
    // valid when no time characteristic is drawn.
    struct PlotScale
    {
        bool valid = false;
        float xmin = 0.0f;
        float ymin = 0.0f;
        float xmax = 0.0f;
        float ymax = 0.0f;
        int width = 0;
        int columns = 0;
        int rows = 0;
    };
    const PlotScale &characteristicScale() const { return characScale; }
    // The time characteristics on that scale, in drawing order, as the pass read them.
    const QList<GraphCharacteristics::TimeStage> &timeStages() const { return timePlot; }
    // The titles of the x and the y axis as drawn, empty where the drawing has none.
    QStringList axisTitles() const { return drawnTitles; }
    // The scale points and axis lines are placed on: the time characteristic's while one is drawn,
    // else the axes'.
    PlotScale elementScale() const;
    // The background picture, shown unless a time characteristic brings its own scale.
    QGraphicsPixmapItem *backgroundPicture() const { return backgroundItem; }

    // The current drawing.
    int plotPixels() const { return plotSize; }
    void setPlotSize(int pixels) { plotSize = pixels; }
    GraphGeometry::Layout layout() const;
    float minimumX() const { return xMinimum; }
    float minimumY() const { return yMinimum; }
    float extentX() const { return xExtent; }
    float extentY() const { return yExtent; }
    int columnCount() const { return xTickCount; }
    int rowCount() const { return yTickCount; }
    QGraphicsScene *graphScene() const { return scene; }
    QGraphicsView *graphView() const { return view; }
    bool isUpdating() const { return passRunning; }

public slots:
    // Redraws the description; with `liveData` the values come from the relay.
    void updateGraph(bool liveData, const GraphColor &graph_colors);
    void updateGraph(bool liveData) override;
    void updateGraph();

protected:
    // Hands one element of the description to its kind's drawer; a kind without a drawer is left
    // out and the others still draw. A drawer reads its values first (readValues and its kin) and
    // returns at once when a read fails; then it places its picture, or removes it when it draws
    // nothing for the element.
    virtual void drawElement(ElementKind kind, int index, const GraphColor &colors, bool live);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A reference line or point of an axes graph standing on the time characteristics' scale, in
    // values; a keyword ("MINX", "MAXY", ...) stands at the scale's edge.
    struct TimeMark
    {
        ElementKind kind = VLineElement;
        int index = 0;
        float x = 0.0f;
        float y = 0.0f;
        QString xKeyword;
        QString yKeyword;
    };
    // Adds a time characteristic to the pass's plot and draws the plot anew with all of them; a
    // drawer called outside a pass draws its own alone.
    void addTimeStage(const GraphCharacteristics::TimeStage &stage, const GraphColor &colors);
    // Places a reference line or point on the plot, drawing the plot and the others anew when it
    // widens the scale.
    void addTimeMark(const TimeMark &mark, const GraphColor &colors);
    // The plot's one picture: grid, labels, axis titles and every stage; then every mark on it.
    void paintTimePlot();
    void placeTimeMark(const TimeMark &mark);

    // What a background was built from; an unchanged default-axes background is kept, so that a
    // live redraw that ends early keeps its pictures.
    struct BackgroundKey
    {
        bool valid = false;
        float xmin = 0.0f;
        float ymin = 0.0f;
        float xmax = 0.0f;
        float ymax = 0.0f;
        QColor text;
        QColor grid;
    };

    // Runs a pass now, or keeps it for after the running one.
    void requestPass(bool setUp, bool live, const GraphColor &colors);
    // One drawing; `setUp` for the first one of a description (cached values, every extent element).
    void runPass(bool setUp, bool live, const GraphColor &colors);
    // False when the pass ended (a short read, or the graph went away).
    bool passBackground(const GraphStruct &d, bool setUp, bool live, const GraphColor &colors);
    void paintBackground(
        GraphGeometry::GridKind kind, float xmin, float ymin, float xmax, float ymax, const GraphColor &colors);
    void resetScene(const QPixmap &background);
    // Scene rectangle and minimum size after a redraw on show or resize.
    void fitToContent();

    QList<QGraphicsPixmapItem *> *itemList(ElementKind kind);
    const QList<QGraphicsPixmapItem *> *itemList(ElementKind kind) const;
    QGraphicsPixmapItem **singleItem(ElementKind kind);
    QGraphicsPixmapItem *const *singleItem(ElementKind kind) const;
    // The slot of an element in its kind's list: ride-through curves follow the polylines.
    int slotIndex(ElementKind kind, int index) const;

    int plotSize = 250;
    std::shared_ptr<GraphStruct> graphStruct;
    PageHost *host = nullptr;
    const ColorSettings *themeColors = nullptr;
    QGraphicsScene *scene = nullptr;
    QGraphicsView *view = nullptr;
    float xExtent = 0.0f;
    float yExtent = 0.0f;
    float xMinimum = 0.0f;
    float yMinimum = 0.0f;
    QGraphicsPixmapItem *backgroundItem = nullptr;
    PlotScale characScale;
    QList<GraphCharacteristics::TimeStage> timePlot;
    QList<TimeMark> timeMarks;
    GraphColor timeColors;
    QStringList drawnTitles;
    // The grid of the background on the screen; a time characteristic alone takes its cells.
    int backgroundColumns = 10;
    int backgroundRows = 10;
    QGraphicsPixmapItem *characPicture = nullptr;
    QGraphicsPixmapItem *readoutPicture = nullptr;
    QGraphicsPixmapItem *diffPicture = nullptr;
    QGraphicsPixmapItem *syncPicture = nullptr;
    QGraphicsPixmapItem *syncAnglePicture = nullptr;
    QList<QGraphicsPixmapItem *> pointItems;
    QList<QGraphicsPixmapItem *> polylineItems;
    QList<QGraphicsPixmapItem *> vectorItems;
    QList<QGraphicsPixmapItem *> circleItems;
    QList<QGraphicsPixmapItem *> vlineItems;
    QList<QGraphicsPixmapItem *> hlineItems;
    Ui::Graph *ui = nullptr;
    int xTickCount = 10;
    int yTickCount = 10;
    int topMargin = 10;
    int leftMargin = 80;

    BackgroundKey axesKey;
    // The plot size the background on the screen was drawn at; another one builds it anew.
    int backgroundPlotSize = -1;
    bool backgroundStale = false;
    // The pass under way and the one asked meanwhile.
    bool passRunning = false;
    bool passStopped = false;
    bool pending = false;
    bool pendingSetUp = false;
    bool pendingLive = false;
    GraphColor pendingColors;
};

#endif // GRAPH_H
