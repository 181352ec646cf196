#include "logicalnodeheader.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace sclpanel {

LogicalNodeHeader::LogicalNodeHeader(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
    , filterIcon(QStringLiteral(":/icons/filter.png"))
    , filteredIcon(QStringLiteral(":/icons/filtered.png"))
{ }

int LogicalNodeHeader::preferredSectionWidth(int logicalIndex) const
{
    const int hint = sectionSizeHint(logicalIndex);
    return iconsVisible ? std::max(hint + height(), 50) : hint;
}

QRect LogicalNodeHeader::filterIconRect(const QRect &section)
{
    const int side = section.height() - 6;
    return QRect(section.right() - side - 2, section.top() + 3, side, side);
}

void LogicalNodeHeader::setColumnFiltered(int column, bool filtered)
{
    if (filtered) {
        if (filteredColumns.contains(column))
            return;
        filteredColumns.append(column);
    } else {
        filteredColumns.removeAll(column);
    }
    viewport()->update();
    emit filteredColumnCountChanged(filteredColumns.size());
}

QRect LogicalNodeHeader::visualRect(const QModelIndex &index) const
{
    if (!index.isValid())
        return QRect();
    const int section = index.column();
    return QRect(sectionViewportPosition(section), 0, sectionSize(section), height());
}

void LogicalNodeHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!iconsVisible) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const int side = rect.height() - 6;
    if (side <= 0)
        return;
    const QPixmap &pixmap = filteredColumns.contains(logicalIndex) ? filteredIcon : filterIcon;
    const QPixmap scaled = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->drawPixmap(QRect(rect.right() - side - 2, rect.top() + 3, side, side), scaled, scaled.rect());
}

int LogicalNodeHeader::sectionUnder(const QPoint &pos) const
{
    return logicalIndexAt(pos.x());
}

bool LogicalNodeHeader::isOnIcon(const QPoint &pos) const
{
    const int section = sectionUnder(pos);
    if (section < 0 || !model())
        return false;
    // Without rows there is no index to place the section by: no icon is hit.
    const QModelIndex index = model()->index(0, section, rootIndex());
    if (!index.isValid())
        return false;
    return filterIconRect(visualRect(index)).contains(pos);
}

void LogicalNodeHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (iconsVisible)
        iconHovered = isOnIcon(event->pos());
    QHeaderView::mouseMoveEvent(event);
}

void LogicalNodeHeader::mousePressEvent(QMouseEvent *event)
{
    iconHovered = isOnIcon(event->pos());
    if (event->button() == Qt::LeftButton) {
        if (iconsVisible && iconHovered) {
            // The icon is a button of its own: the column is neither selected nor resized.
            pressedSection = sectionUnder(event->pos());
            event->accept();
            return;
        }
        pressedSection = -1;
    }
    QHeaderView::mousePressEvent(event);
}

void LogicalNodeHeader::mouseReleaseEvent(QMouseEvent *event)
{
    iconHovered = isOnIcon(event->pos());
    if (event->button() == Qt::LeftButton && pressedSection != -1) {
        const int pressed = pressedSection;
        pressedSection = -1;
        if (sectionUnder(event->pos()) == pressed) {
            event->accept();
            emit filterLeftClicked(pressed);
            return;
        }
    }
    QHeaderView::mouseReleaseEvent(event);
}

void LogicalNodeHeader::leaveEvent(QEvent *event)
{
    iconHovered = false;
    QHeaderView::leaveEvent(event);
}

LogicalNodeHeaderContextMenu::LogicalNodeHeaderContextMenu(QWidget *parent)
    : QMenu(parent)
{
    setWindowFlags(windowFlags() | Qt::NoDropShadowWindowHint);
    selectAllAction = addAction(QString());
    deselectAllAction = addAction(QString());
    addDeviceAction = addAction(QString());
    removeDeviceAction = addAction(QString());
    for (QAction *action : {selectAllAction, deselectAllAction, addDeviceAction, removeDeviceAction})
        action->setShortcut(QKeySequence());
    retranslate();
    connect(selectAllAction, &QAction::triggered, this, &LogicalNodeHeaderContextMenu::selectAllTriggered);
    connect(deselectAllAction, &QAction::triggered, this, &LogicalNodeHeaderContextMenu::deselectAllTriggered);
    connect(addDeviceAction, &QAction::triggered, this, &LogicalNodeHeaderContextMenu::addTriggered);
    connect(removeDeviceAction, &QAction::triggered, this, &LogicalNodeHeaderContextMenu::removeTriggered);
}

void LogicalNodeHeaderContextMenu::retranslate()
{
    selectAllAction->setText(tr("Select all"));
    deselectAllAction->setText(tr("Deselect all"));
    addDeviceAction->setText(tr("Add logical device (firmware v2.5.7+)"));
    removeDeviceAction->setText(tr("Remove logical device (firmware v2.5.7+)"));
}

void LogicalNodeHeaderContextMenu::setAddDisabled(bool disabled)
{
    addDeviceAction->setEnabled(!disabled);
}

void LogicalNodeHeaderContextMenu::setRemoveDisabled(bool disabled)
{
    removeDeviceAction->setEnabled(!disabled);
}

void LogicalNodeHeaderContextMenu::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace sclpanel
