#ifndef GRAPHNEW_H
#define GRAPHNEW_H

#include "graphcolor.h"
#include "graphreader.h"
#include "graphview.h"

#include "pages/pagegraph.h"
#include "paramdb/paramtypes.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class PageHost;
class QGraphicsEllipseItem;
class QGraphicsItem;
class QGraphicsLineItem;
class QGraphicsPathItem;
class QGraphicsScene;
class QMenu;
struct AxisLineRecord;
struct CircleRecord;
struct ColorSettings;
struct DiffCharacRecord;
struct GraphLineRecord;
struct GraphPointRecord;
struct GraphStruct;
struct PolylineRecord;
struct Sync2CharacRecord;
struct VectorRecord;

// The newer characteristic graph: one "graph" element of the relay's GUI description without
// time-characteristic or point elements, drawn as items of a graphics scene that its GraphView
// shows. Every element keeps its item from one update to the next, in a slot of its kind's table
// (by the element's position in its list); an update changes an item only where its geometry or
// pen differ, so that an update with equal values changes nothing on the screen.
//
// An update reads the pages' value cache or, live, the relay through the host, which turns the
// event loop while it waits. An update asked meanwhile (a timer, a page refresh) runs once after
// the running one, never inside it; the drawers read first and take their item slot afterwards, so
// no slot is held across a read. A live read that comes back short ends the update there: what was
// drawn stays and nothing is drawn from made-up values.
class GraphNew : public QWidget, public PageGraph
{
    Q_OBJECT

public:
    // The item tables of the curve kinds.
    enum ElementTable { VectorTable, PolylineTable, CircleTable, VLineTable, HLineTable };
    // The self-placing characteristics, one drawing of each per graph.
    enum Characteristic { SyncAngle, Differential, RideThrough, SyncWindow };

    explicit GraphNew(QWidget *parent = nullptr);
    // A copy for a pop-out window: colours, bounds and host of `other`, then its description.
    GraphNew(const GraphNew &other, QWidget *parent);
    ~GraphNew() override;

    // The pages' host (value cache, parameters, relay reads) and the colour theme, neither owned.
    void setMainWindow(PageHost *host, const ColorSettings *colors);
    PageHost *mainWindow() const { return host; }
    const ColorSettings *colorSettings() const { return themeColors; }

    // Keeps the description (shared), sizes the item tables to its elements and draws it from the
    // cache.
    void setGraphStruct(std::shared_ptr<GraphStruct> graph);
    std::shared_ptr<GraphStruct> graphStruct() const { return description; }

    // PageGraph
    QWidget *widget() override { return this; }
    QString title() const override;
    // The whole viewport: plot, grid, labels and legend.
    QPixmap grabImage() override;
    QPixmap printImage(bool live) override;
    // The plot drawn in the given colours and grabbed; the graph's own colours come back afterwards.
    QPixmap imageIn(const GraphColor &colors, bool live, int scale = 1);
    void updateGraph(bool live) override;

    // The user's bounds, used by the fit while their width and height are both non-zero. No redraw.
    void setBounds(double xMin, double yMin, double xMax, double yMax);
    QRectF bounds() const { return userBounds; }

    // The graph's own colours; neither redraws.
    GraphColor *colors() { return &graphColors; }
    void setColors(const GraphColor &colors);

    // Which component groups the graph holds, for the colour dialog: 0x1 horizontal lines, 0x2
    // vertical lines, 0x4 vectors, 0x10 polylines, 0x20 circles, 0x100 the synchro-check angle,
    // 0x200 the synchro-check window, 0x400 the differential characteristic, 0x800 the ride-through
    // curve.
    int presentComponents() const;

    // ---- The element framework ----

    // Refreshes the stage number and the gridmax value from the description's sgsa and gridmax
    // parameters; false when the read came back short (the stage number then stays -1).
    bool readGraphParameters(bool live);
    // The parameter of the active setting group for a per-group setting parameter; 0 for a handle
    // without a parameter or a renamed one the relay does not have.
    db_param_handle_t stageHandle(db_param_handle_t handle) const;
    // The "(M%1) " read-out lines of the description's items; nothing on a short read.
    void updateValueLines(const QList<int> &handles, bool live);
    // An element's display condition, always on the cached value of the condition parameter.
    bool conditionMet(db_param_handle_t handle, const QString &op, const QString &value);
    // The legend's eye toggle: shows or hides the item of a vector, polyline or circle component.
    void setComponentVisible(GraphColor::Component component, bool visible);
    // The scene rectangle the view is fitted to, with the margin and the legend column.
    QRectF fitRect() const;
    // Places the view around a self-placing characteristic; a rectangle without a finite, non-zero
    // width and height leaves the view as it was.
    void showRect(const QRectF &r);
    // Vertical lines across the visible height, horizontal lines across the plot half.
    void stretchLines();
    // The axes' titles of what the description draws: a quantity, with the unit of its parameters
    // where they share one. The differential characteristic's drawer titles its own axes.
    QStringList axisTitles() const;
    // Takes a vector, polyline or circle item and its legend entry ("(<letter><i + 1>) ...") off
    // the screen; a vertical or horizontal line is only hidden, until its condition holds again.
    void removeElementItem(ElementTable table, const QString &letter, int i);

    // Takes a self-placing characteristic off the screen while its element's condition fails: its
    // items, labels and legend entries; shown again as they were once the condition holds.
    void setCharacteristicShown(Characteristic kind, bool shown);
    bool isCharacteristicShown(Characteristic kind) const { return !characHidden[kind]; }

    // ---- The drawers ----
    void drawVector(const VectorRecord &element, int i, bool live);
    void drawPolyline(const PolylineRecord &element, int i, bool live);
    void drawCircle(const CircleRecord &element, int i, bool live);
    void drawVLine(const AxisLineRecord &element, int i, bool live);
    void drawHLine(const AxisLineRecord &element, int i, bool live);
    void drawSyncAngleCharacteristic(const Sync2CharacRecord &element, int i, bool live);
    void drawDiffCharacteristic(const DiffCharacRecord &element, int i, bool live);
    void drawLvrtGraph(const GraphPointRecord &element, int i, bool live);
    void drawSyncCharacteristic(const GraphLineRecord &element, int i, bool live);
    // One of the angle lines: from the origin to the unit circle at angleDeg (0 up, counter-
    // clockwise), made when item is null, otherwise changed only where it differs.
    void setPhasorLine(QGraphicsLineItem *&item, const QColor &color, double angleDeg);

    // ---- The pop-out window and its markers ----

    // A press on the plot half of a page graph's view opens a pop-out window of it.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // In a pop-out window: a marker labelled "x, y" at the clicked point.
    void addUserMarker(const QPointF &scenePos);
    // In a pop-out window: the user markers' keys, nearest to the view point `pos` first.
    QStringList markerKeys(const QPoint &pos) const;
    // In a pop-out window: a menu with "Remove <key>" for each user marker, nearest first; nothing
    // without markers. The menu is run through the menu runner (QMenu::exec unless a test gives
    // its own).
    void showMarkerMenu(const QPoint &pos);
    using MenuRunner = std::function<void(QMenu *, const QPoint &)>;
    void setMenuRunner(MenuRunner runner) { runMenu = std::move(runner); }

    // The current drawing.
    int stageNumber() const { return stage; }
    float gridmaxValue() const { return gridmax; }
    GraphView *graphView() const { return view; }
    QGraphicsScene *graphScene() const { return scene; }
    QGraphicsLineItem *vectorItem(int i) const { return vectorItems.value(i); }
    QGraphicsPathItem *polylineItem(int i) const { return polylineItems.value(i); }
    QGraphicsEllipseItem *circleItem(int i) const { return circleItems.value(i); }
    QGraphicsLineItem *vlineItem(int i) const { return vlineItems.value(i); }
    QGraphicsLineItem *hlineItem(int i) const { return hlineItems.value(i); }
    QGraphicsLineItem *angleLine(int k) const { return k >= 0 && k < 3 ? angleLines[k] : nullptr; }
    QGraphicsPathItem *diffPathItem() const { return diffPath; }
    QGraphicsLineItem *diffDottedLineItem() const { return diffDottedLine; }
    QGraphicsEllipseItem *diffPointItem(int j) const { return diffPoints.value(j); }
    int diffPointCount() const { return diffPoints.size(); }
    QGraphicsPathItem *lvrtPathItem() const { return lvrtPath; }
    QGraphicsPathItem *syncPathItem() const { return syncPath; }
    QGraphicsEllipseItem *syncPointItem(int j) const { return syncPoints.value(j); }
    int syncPointCount() const { return syncPoints.size(); }
    int tableSize(ElementTable table) const;
    bool isUpdating() const { return updating; }

private:
    // One update; false when it ended early (a short live read, or the graph went away).
    void runUpdate(bool live);
    // Value reads of the drawers: one text or value per handle, or false when the answer came back
    // short. A live failure ends the update; a value that is not finite counts as no answer.
    GraphReader reader();
    bool readTexts(const QList<db_param_handle_t> &handles, bool live, QList<QString> *texts);
    bool readValues(const QList<db_param_handle_t> &handles, bool live, QList<float> *values);
    // The visible scene area.
    QRectF visibleArea() const;
    // Fits the view to a scene rectangle keeping the aspect ratio, touching the view only where its
    // transform or centre differ.
    void fitView(const QRectF &rect);
    void placeView(const QTransform &transform, const QPointF &centre);
    QString displayText(int handle) const;
    void clearItems();
    // The marker of an operating point: made at its position and registered in the legend, or
    // moved and recoloured; z on top when `onTop`.
    void placePointMarker(QVector<QGraphicsEllipseItem *> &markers, QStringList &texts, int j, const QPointF &at,
        const QPen &pen, const QString &text, int component, bool onTop);
    // A label a characteristic's drawer sets, remembered so that hiding it takes the label too.
    void setCharacLabel(Characteristic kind, const QString &key, const QPointF &at, int alignment, int marker);
    QList<QGraphicsItem *> characteristicItems(Characteristic kind) const;

    std::shared_ptr<GraphStruct> description;
    int stage = -1;
    float gridmax = 0.0f;
    QRectF userBounds;
    PageHost *host = nullptr;
    const ColorSettings *themeColors = nullptr;
    QGraphicsScene *scene = nullptr;
    GraphView *view = nullptr;
    GraphColor graphColors;
    QVector<QGraphicsLineItem *> vectorItems;
    QVector<QGraphicsPathItem *> polylineItems;
    QVector<QGraphicsEllipseItem *> circleItems;
    QVector<QGraphicsLineItem *> vlineItems;
    QVector<QGraphicsLineItem *> hlineItems;
    // The self-placing characteristics' items, made by their drawers.
    QGraphicsLineItem *angleLines[3] = {nullptr, nullptr, nullptr};
    QGraphicsPathItem *diffPath = nullptr;
    QGraphicsLineItem *diffDottedLine = nullptr;
    QVector<QGraphicsEllipseItem *> diffPoints;
    QStringList diffPointTexts;
    QGraphicsPathItem *lvrtPath = nullptr;
    QGraphicsPathItem *syncPath = nullptr;
    QVector<QGraphicsEllipseItem *> syncPoints;
    QStringList syncPointTexts;
    // Per characteristic: hidden by its condition, the keys of the labels its drawer set, and the
    // labels taken off while hidden.
    bool characHidden[4] = {false, false, false, false};
    QStringList characLabelKeys[4];
    QHash<QString, GraphLabel> hiddenLabels[4];
    MenuRunner runMenu;

    bool updating = false;
    bool stopped = false;
    bool pending = false;
    bool pendingLive = false;
};

#endif // GRAPHNEW_H
