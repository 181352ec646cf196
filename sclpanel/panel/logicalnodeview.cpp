/*
 * Sets up a table view with the filter-icon header and joins two gestures into one signal: a left
 * click on an icon and a context-menu request over an icon both emit filterPopupRequested. Other
 * context-menu requests on the header are passed on as headerContextMenuRequested.
 */
#include "logicalnodeview.h"

#include "logicalnodeheader.h"

namespace sclpanel {

LogicalNodeView::LogicalNodeView(QWidget *parent)
    : QTableView(parent)
{
    auto *header = new LogicalNodeHeader(Qt::Horizontal, this);
    header->setFilterIconsVisible(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(true);
    setHeader(header);
    // Moves without a pressed button tell the header which icon the pointer is over.
    header->setMouseTracking(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, &LogicalNodeView::onHeaderContextMenuRequested);
    connect(header, &LogicalNodeHeader::filterLeftClicked, this, &LogicalNodeView::filterPopupRequested);
}

LogicalNodeView::~LogicalNodeView() = default;

// Null if a header of another type has been installed, which is why callers test the result.
LogicalNodeHeader *LogicalNodeView::header() const
{
    return qobject_cast<LogicalNodeHeader *>(horizontalHeader());
}

void LogicalNodeView::setHeader(LogicalNodeHeader *header)
{
    setHorizontalHeader(header);
}

QPoint LogicalNodeView::filterPopupPosition(int column) const
{
    // Column positions count from the viewport, so the vertical header's width is added: 100 + 30
    // + 80 puts the point at x = 210.
    const QPoint local(columnViewportPosition(column) + verticalHeader()->width() + columnWidth(column),
        horizontalHeader()->height() + 1);
    return mapToGlobal(local);
}

void LogicalNodeView::setColumnFiltered(int column, bool filtered)
{
    if (LogicalNodeHeader *h = header())
        h->setColumnFiltered(column, filtered);
}

void LogicalNodeView::onHeaderContextMenuRequested(const QPoint &pos)
{
    LogicalNodeHeader *h = header();
    if (h && h->isFilterIconHovered()) {
        emit filterPopupRequested(h->logicalIndexAt(pos.x()));
        return;
    }
    // The position stays in the header's coordinates.
    emit headerContextMenuRequested(Qt::Horizontal, pos);
}

} // namespace sclpanel
