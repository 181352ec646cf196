#ifndef MIMICVIEW_H
#define MIMICVIEW_H

#include "itemproperties.h"

#include <QGraphicsView>
#include <QMap>
#include <QPoint>
#include <QSize>

#include <cstdint>

class AlarmGraphicsItem;
class MimicItem;
class QAction;
class QMenu;

// The drawing area of the 450-series mimic editor: a graphics view with its own scene holding the mimic's
// items, by id, and the alarm indicator. It adds items from its context menu or from stored properties,
// removes, selects and stacks them by id, applies edited properties, draws the grid and reports every
// change of the item set and of the selection by signal.
class MimicView : public QGraphicsView
{
    Q_OBJECT

public:
    MimicView(const QSize &frameSize, QWidget *parent = nullptr);
    ~MimicView() override;

    bool useGrid() const { return gridEnabled; }
    int gridSize() const { return gridStep; }
    bool showAlarms() const { return alarmsVisible; }
    int alarmPosX() const { return m_alarmPosX; }
    int alarmPosY() const { return m_alarmPosY; }

    // The view's items by id, and the alarm indicator (for the editor window and the tests).
    MimicItem *item(uintptr_t id) const { return itemMap.value(id); }
    QList<uintptr_t> itemIds() const { return itemMap.keys(); }
    AlarmGraphicsItem *alarmIndicator() const { return alarmItem; }
    QMenu *menu() const { return contextMenu; }
    QPoint lastMenuPos() const { return menuPos; }

signals:
    void useGridChanged(bool use);
    void gridSizeChanged(int size);
    void itemAdded(uintptr_t id, ItemProperties properties);
    void itemPrepended(uintptr_t id, ItemProperties properties);
    void itemSelected(uintptr_t id);
    void itemRemoved(uintptr_t id);
    void itemChanged(uintptr_t id, ItemProperties properties);

public slots:
    void addItem();
    void addMeasurement();
    void addMeasurementBar();
    void addCenteredMeasurementBar();
    void addItem(ItemProperties properties);
    void removeItem();
    void removeItemWithId(uintptr_t id);
    void clearItems();
    void selectItem(uintptr_t id);
    void selectionChanged();
    void udpateProperties(uintptr_t id, ItemProperties properties);
    void changeZOrder(uintptr_t id, int zvalue);
    void setUseGrid(bool use);
    void setGridSize(int size);
    void setShowAlarms(bool show);
    void setAlarmPosX(int pos);
    void setAlarmPosY(int pos);
    void setAlarmColor(QColor color);
    void setHmiMimicVersion(int version);
    // Lays every item out again after the measurement names or units changed.
    void relayoutItems();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void changeEvent(QEvent *event) override;

private:
    // The grid in force: on, with a step that can be divided by.
    bool snapping() const { return gridEnabled && gridStep > 0; }
    enum class MenuKind { Item, Measurement, MeasurementBar, CenteredMeasurementBar };
    void addMenuItem(MenuKind kind);
    void connectItem(MimicItem *item);
    void raiseAlarmIndicator();
    // The item of the map that `item` is, or null for anything else (the alarm indicator).
    MimicItem *mapItem(QGraphicsItem *item) const;
    void retranslate();

    QMenu *contextMenu = nullptr;
    QPoint menuPos;
    int gridStep = 0;
    bool gridEnabled = false;
    bool alarmsVisible = false;
    int m_alarmPosX = 0;
    int m_alarmPosY = 0;
    QMap<uintptr_t, MimicItem *> itemMap;
    QAction *addItemAction = nullptr;
    QAction *addMeasurementAction = nullptr;
    QAction *addMeasurementBarAction = nullptr;
    QAction *addCenteredMeasurementBarAction = nullptr;
    QAction *removeItemAction = nullptr;
    QGraphicsItem *contextItem = nullptr;
    AlarmGraphicsItem *alarmItem = nullptr;
    QSize mimicFrameSize;
};

#endif // MIMICVIEW_H
