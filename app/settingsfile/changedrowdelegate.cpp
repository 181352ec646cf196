/*
 * Restyles a selected row by handing the base class a copy of the style option with its own state
 * and palette; a row that is not selected is painted with the option as it came.
 */
#include "changedrowdelegate.h"

void ChangedRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!(option.state & QStyle::State_Selected)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem selected(option);
    selected.state &= ~QStyle::State_HasFocus;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled
        ? (option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive)
        : QPalette::Disabled;
    // Starting from the palette's own brush keeps its pattern; only the colour changes, and alpha
    // 100 of 255 lets the background show through.
    QBrush highlight = option.palette.brush(group, QPalette::Highlight);
    highlight.setColor(QColor(150, 0, 0, 100));
    selected.palette.setBrush(QPalette::All, QPalette::Highlight, highlight);
    // The old and new values keep their red and green over the highlight.
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // A cell without a foreground brush fails this test and keeps the palette's usual highlighted
    // text colour.
    if (foreground.canConvert<QBrush>())
        selected.palette.setBrush(QPalette::All, QPalette::HighlightedText, foreground.value<QBrush>());
    QStyledItemDelegate::paint(painter, selected, index);
}
