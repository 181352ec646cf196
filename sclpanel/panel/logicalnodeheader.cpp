/*
 * Draws a filter icon into each header section and lets it act as a button separate from the
 * section. Filtered columns are kept as a list of logical indexes, from which paintSection() picks
 * the icon. The mouse handlers test the pointer against the same rectangle that is painted: a left
 * press on an icon stores the section, and a release over that section emits filterLeftClicked.
 * The hover flag they maintain is also read from outside when a context menu is requested. The
 * menu class below maps four actions to four signals.
 */
#include "logicalnodeheader.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

namespace sclpanel {

LogicalNodeHeader::LogicalNodeHeader(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
    , filterIcon(QStringLiteral(":/icons/filter.png"))
    , filteredIcon(QStringLiteral(":/icons/filtered.png"))
{ }

// With icons the width is the hint plus the header height, but at least 50: at height 24, a hint
// of 30 gives 54 and a hint of 20 gives 50 instead of 44.
int LogicalNodeHeader::preferredSectionWidth(int logicalIndex) const
{
    const int hint = sectionSizeHint(logicalIndex);
    return iconsVisible ? std::max(hint + height(), 50) : hint;
}

// A section 100 wide and 26 high, starting at 0, has its right edge at 99 and a side of 20, so the
// icon starts at x = 99 - 20 - 2 = 77 and y = 3. paintSection() repeats this arithmetic; the two
// must change together, or clicks miss the drawn icon.
QRect LogicalNodeHeader::filterIconRect(const QRect &section)
{
    const int side = section.height() - 6;
    return QRect(section.right() - side - 2, section.top() + 3, side, side);
}

// Marking a column twice changes nothing and emits nothing. Clearing always repaints and reports
// the count, even if the column was not marked. Because the indexes are logical, a mark stays with
// its column when sections are moved.
void LogicalNodeHeader::setColumnFiltered(int column, bool filtered)
{
    if (filtered) {
        if (filteredColumns.contains(column))
            return;
        filteredColumns.append(column);
    } else {
        filteredColumns.removeAll(column);
    }
    // The header paints on its viewport, so that is the widget to refresh.
    viewport()->update();
    emit filteredColumnCountChanged(filteredColumns.size());
}

// Gives the whole header section of the index's column, in viewport coordinates and shifted by
// scrolling; the row plays no part. isOnIcon() relies on this to place the icon.
QRect LogicalNodeHeader::visualRect(const QModelIndex &index) const
{
    if (!index.isValid())
        return QRect();
    const int section = index.column();
    return QRect(sectionViewportPosition(section), 0, sectionSize(section), height());
}

// Uses the larger of the content height and the current header height: with 22 and 26, the section
// asks for 26 - 6 + 8 = 28 pixels more.
QSize LogicalNodeHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Room for the filter icon beside the title, so that fitting a column to its contents does not
    // put the icon over the text.
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // The icon is as high as the header less 6 pixels and keeps 4 to its right and left.
    if (iconsVisible)
        size.rwidth() += std::max(size.height(), height()) - 6 + 8;
    return size;
}

QPixmap LogicalNodeHeader::tinted(const QPixmap &pixmap, const QColor &colour)
{
    // The icon's shape in the header's text colour: readable on a light and on a dark header alike.
    QPixmap result(pixmap.size());
    // A new pixmap has undefined content; the mode used below reads its alpha, so it must start
    // out transparent.
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.drawPixmap(0, 0, pixmap);
    // SourceIn keeps the fill only as far as the icon already drawn is opaque, which preserves its
    // soft edges.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(result.rect(), colour);
    return result;
}

void LogicalNodeHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!iconsVisible) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const int side = rect.height() - 6;
    // The section's frame over the whole rectangle, its title beside the icon: the icon never covers it.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.state |= QStyle::State_Enabled | QStyle::State_Horizontal;
    if (model()) {
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        const QVariant alignment = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
        option.textAlignment = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : defaultAlignment();
    }
    // Each section is drawn as a middle one, whatever its real place in the header.
    option.position = QStyleOptionHeader::Middle;
    // The bold font set below must not carry over to what this painter draws next.
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    QStyleOptionHeader label = option;
    // At height 26 the side is 20 and the title gives up 24 pixels: in a section 100 wide it ends
    // at x = 75, and the icon starts at 77.
    label.rect = side > 0 ? rect.adjusted(0, 0, -(side + 4), 0) : rect;
    // A selected column's title is bold in the header's own colours, not in the selection's.
    if (highlightSections() && selectionModel() && selectionModel()->isColumnSelected(logicalIndex, rootIndex())) {
        QFont bold = painter->font();
        bold.setBold(true);
        painter->setFont(bold);
    }
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    painter->restore();
    // A header 6 pixels high or less has no room for an icon; scaling to such a side would give an
    // empty pixmap.
    if (side <= 0)
        return;
    const bool filtered = filteredColumns.contains(logicalIndex);
    const QPixmap &pixmap = filtered ? filteredIcon : filterIcon;
    const QPixmap scaled = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The marked icon keeps its red; the plain one takes the header's text colour.
    const QPixmap shown = filtered ? scaled : tinted(scaled, palette().color(QPalette::ButtonText));
    painter->drawPixmap(QRect(rect.right() - side - 2, rect.top() + 3, side, side), shown, shown.rect());
}

// Only x counts, as the header is horizontal; the result is -1 where no section lies.
int LogicalNodeHeader::sectionUnder(const QPoint &pos) const
{
    return logicalIndexAt(pos.x());
}

// Does not look at iconsVisible, so callers that act on the result have to check it as well.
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
    // Refreshed for each button, not just the left one, because the view consults the hover flag
    // when a context menu is requested.
    iconHovered = isOnIcon(event->pos());
    if (event->button() == Qt::LeftButton) {
        if (iconsVisible && iconHovered) {
            // The icon is a button of its own: the column is neither selected nor resized.
            pressedSection = sectionUnder(event->pos());
            event->accept();
            return;
        }
        // An ordinary left press drops a section remembered earlier, so its release cannot be
        // taken for an icon click.
        pressedSection = -1;
    }
    QHeaderView::mousePressEvent(event);
}

void LogicalNodeHeader::mouseReleaseEvent(QMouseEvent *event)
{
    iconHovered = isOnIcon(event->pos());
    if (event->button() == Qt::LeftButton && pressedSection != -1) {
        const int pressed = pressedSection;
        // Cleared before the signal goes out, so a slot that opens a popup finds no press pending.
        pressedSection = -1;
        // The release has to be in the pressed section, not on the icon itself; over another
        // section no filter click is reported and the base class gets the event.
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
    // No move event arrives once the pointer is outside, so the flag would otherwise stay set.
    iconHovered = false;
    QHeaderView::leaveEvent(event);
}

LogicalNodeHeaderContextMenu::LogicalNodeHeaderContextMenu(QWidget *parent)
    : QMenu(parent)
{
    setWindowFlags(windowFlags() | Qt::NoDropShadowWindowHint);
    // The actions start without text. retranslate() below fills them in and needs all four to
    // exist.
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

// The argument is the reverse of the action's enabled state: true greys the entry out.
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
