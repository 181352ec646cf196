#include "mimicview.h"

#include "alarmgraphicsitem.h"
#include "mimicitem.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGraphicsScene>
#include <QMenu>
#include <QScrollBar>

MimicView::MimicView(const QSize &frameSize, QWidget *parent)
    : QGraphicsView(parent)
    , mimicFrameSize(frameSize)
{
    qRegisterMetaType<uintptr_t>("uintptr_t");
    qRegisterMetaType<ItemProperties>("ItemProperties");
    setStyleSheet(QStringLiteral("MimicView{border: 1px inset #353535;}"));

    auto *scene = new QGraphicsScene(this);
    setScene(scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scene->setSceneRect(0, 0, frameSize.width() - 20, frameSize.height() - 30);
    setMaximumSize(frameSize.width() - 15, frameSize.height() - 25);

    contextMenu = new QMenu(this);
    addItemAction = contextMenu->addAction(QString());
    addMeasurementAction = contextMenu->addAction(QString());
    addMeasurementBarAction = contextMenu->addAction(QString());
    addCenteredMeasurementBarAction = contextMenu->addAction(QString());
    removeItemAction = contextMenu->addAction(QString());
    retranslate();
    connect(addItemAction, &QAction::triggered, this, qOverload<>(&MimicView::addItem));
    connect(addMeasurementAction, &QAction::triggered, this, &MimicView::addMeasurement);
    connect(addMeasurementBarAction, &QAction::triggered, this, &MimicView::addMeasurementBar);
    connect(addCenteredMeasurementBarAction, &QAction::triggered, this, &MimicView::addCenteredMeasurementBar);
    connect(removeItemAction, &QAction::triggered, this, &MimicView::removeItem);

    setViewportUpdateMode(FullViewportUpdate);
    connect(scene, &QGraphicsScene::selectionChanged, this, &MimicView::selectionChanged);
    setRubberBandSelectionMode(Qt::ContainsItemShape);
    setDragMode(RubberBandDrag);

    alarmItem = new AlarmGraphicsItem;
    scene->addItem(alarmItem);
    const QRectF alarmRect = alarmItem->boundingRect();
    m_alarmPosX = int(scene->sceneRect().width() * 0.5 - alarmRect.width() * 0.5);
    m_alarmPosY = int(scene->sceneRect().height() - alarmRect.height() - 2);
    alarmItem->setPos(m_alarmPosX, m_alarmPosY);
    alarmItem->hide();
}

MimicView::~MimicView()
{
    // The scene goes with the view's children, after this part of the view: the selection changes of its
    // dying items must not reach it.
    disconnect(scene(), nullptr, this, nullptr);
}

void MimicView::retranslate()
{
    addItemAction->setText(tr("Add Item"));
    addMeasurementAction->setText(tr("Add Measurements"));
    addMeasurementBarAction->setText(tr("Add Measurement Bar"));
    addCenteredMeasurementBarAction->setText(tr("Add Centered Measurement Bar"));
    removeItemAction->setText(tr("Remove Item"));
}

void MimicView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QGraphicsView::changeEvent(event);
}

MimicItem *MimicView::mapItem(QGraphicsItem *item) const
{
    if (!item || item->type() != MimicItem::Type)
        return nullptr;
    auto *mimicItem = static_cast<MimicItem *>(item);
    return itemMap.value(mimicItem->id()) == mimicItem ? mimicItem : nullptr;
}

void MimicView::contextMenuEvent(QContextMenuEvent *event)
{
    // Only the mimic's own items can be removed: the alarm indicator stays in the scene for the alarm
    // settings, so over it (or anything else) the entry stays hidden.
    const QPointF scenePos = mapToScene(event->pos());
    MimicItem *under = mapItem(scene()->itemAt(scenePos, transform()));
    contextItem = under;
    if (under) {
        scene()->clearSelection();
        under->setSelected(true);
    }
    removeItemAction->setVisible(under != nullptr);
    menuPos = scenePos.toPoint();
    contextMenu->popup(event->globalPos());
}

void MimicView::connectItem(MimicItem *item)
{
    item->setUseGrid(gridEnabled);
    item->setGridSize(gridStep);
    connect(this, &MimicView::gridSizeChanged, item, &MimicItem::setGridSize);
    connect(this, &MimicView::useGridChanged, item, &MimicItem::setUseGrid);
    connect(item, &MimicItem::propertiesChanged, this, &MimicView::itemChanged);
}

void MimicView::raiseAlarmIndicator()
{
    alarmItem->setZValue(itemMap.size() + 1);
}

void MimicView::addMenuItem(MenuKind kind)
{
    auto *item = new MimicItem(mimicFrameSize);
    if (kind == MenuKind::Measurement)
        item->setMeasurement(true);
    if (kind == MenuKind::MeasurementBar || kind == MenuKind::CenteredMeasurementBar)
        item->setMeasBar(true);
    if (kind == MenuKind::CenteredMeasurementBar)
        item->setMeasBarType(1);
    itemMap.insert(item->id(), item);
    if (snapping())
        menuPos = QPoint(menuPos.x() / gridStep * gridStep, menuPos.y() / gridStep * gridStep);
    item->setPos(menuPos);
    // The alarm indicator counts, the new item not yet.
    item->setName(QStringLiteral("Item_%1").arg(scene()->items().size()));
    connectItem(item);
    emit itemAdded(item->id(), item->properties());
    scene()->addItem(item);
    item->setSelected(true);
    raiseAlarmIndicator();
}

void MimicView::addItem()
{
    addMenuItem(MenuKind::Item);
}

void MimicView::addMeasurement()
{
    addMenuItem(MenuKind::Measurement);
}

void MimicView::addMeasurementBar()
{
    addMenuItem(MenuKind::MeasurementBar);
}

void MimicView::addCenteredMeasurementBar()
{
    addMenuItem(MenuKind::CenteredMeasurementBar);
}

void MimicView::addItem(ItemProperties properties)
{
    auto *item = new MimicItem(mimicFrameSize);
    item->setProperties(properties);
    itemMap.insert(item->id(), item);
    item->setZValue(itemMap.size());
    connectItem(item);
    emit itemPrepended(item->id(), item->properties());
    scene()->addItem(item);
    raiseAlarmIndicator();
}

void MimicView::removeItem()
{
    // Only an item of the map: anything else would be deleted under the view's feet.
    MimicItem *item = mapItem(contextItem);
    contextItem = nullptr;
    if (!item)
        return;
    const uintptr_t id = item->id();
    itemMap.remove(id);
    emit itemRemoved(id);
    // Out of the scene first, so that the selection change it makes sees a whole item.
    scene()->removeItem(item);
    delete item;
}

void MimicView::removeItemWithId(uintptr_t id)
{
    if (MimicItem *item = itemMap.value(id)) {
        contextItem = item;
        removeItem();
    }
}

void MimicView::clearItems()
{
    contextItem = nullptr;
    for (auto it = itemMap.cbegin(); it != itemMap.cend(); ++it) {
        it.value()->deleteLater();
        emit itemRemoved(it.key());
    }
    itemMap.clear();
}

void MimicView::selectItem(uintptr_t id)
{
    scene()->clearSelection();
    if (MimicItem *item = itemMap.value(id))
        item->setSelected(true);
}

void MimicView::selectionChanged()
{
    const QList<QGraphicsItem *> selected = scene()->selectedItems();
    for (QGraphicsItem *graphicsItem : selected) {
        if (graphicsItem->type() == MimicItem::Type) {
            emit itemSelected(static_cast<MimicItem *>(graphicsItem)->id());
            return;
        }
    }
    emit itemSelected(0);
}

void MimicView::udpateProperties(uintptr_t id, ItemProperties properties)
{
    if (MimicItem *item = itemMap.value(id))
        item->setProperties(properties);
}

void MimicView::changeZOrder(uintptr_t id, int zvalue)
{
    if (MimicItem *item = itemMap.value(id))
        item->setZValue(itemMap.size() - zvalue);
}

void MimicView::setUseGrid(bool use)
{
    gridEnabled = use;
    emit useGridChanged(use);
    viewport()->update();
}

void MimicView::setGridSize(int size)
{
    gridStep = size;
    emit gridSizeChanged(size);
    viewport()->update();
}

void MimicView::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawBackground(painter, rect);
    // A grid of size 0 or less cannot be stepped through: it is drawn as with the grid off.
    if (!snapping())
        return;
    painter->save();
    QColor colour(0, 180, 252);
    colour.setAlpha(50);
    painter->setPen(colour);
    const qreal right = rect.left() + rect.width();
    const qreal bottom = rect.top() + rect.height();
    // 64-bit steps: a grid size near the int range must not wrap past the end of the rectangle.
    for (qint64 x = qint64(rect.left() - horizontalScrollBar()->value()); x <= right; x += gridStep) {
        const int at = int(x - x % gridStep);
        painter->drawLine(at, int(rect.top()), at, int(bottom));
    }
    for (qint64 y = qint64(rect.top() - verticalScrollBar()->value()); y < bottom; y += gridStep) {
        const int at = int(y - y % gridStep);
        painter->drawLine(int(rect.left()), at, int(right), at);
    }
    painter->restore();
}

void MimicView::setShowAlarms(bool show)
{
    alarmsVisible = show;
    alarmItem->setVisible(show);
}

void MimicView::setAlarmPosX(int pos)
{
    m_alarmPosX = pos;
    alarmItem->setPos(m_alarmPosX, m_alarmPosY);
}

void MimicView::setAlarmPosY(int pos)
{
    m_alarmPosY = pos;
    alarmItem->setPos(m_alarmPosX, m_alarmPosY);
}

void MimicView::setAlarmColor(QColor color)
{
    alarmItem->setColor(color);
}

void MimicView::setHmiMimicVersion(int version)
{
    hmiMimicVersion = version;
    mimicWriteVersion = version;
    // Entries of bar kinds the device cannot show are hidden, and never shown again.
    if (version <= 8)
        addMeasurementBarAction->setVisible(false);
    if (version <= 10)
        addCenteredMeasurementBarAction->setVisible(false);
}

void MimicView::relayoutItems()
{
    for (MimicItem *item : qAsConst(itemMap))
        item->relayout();
}
