/*
 * Paints each cell with a hover state decided by its row alone, so the hovered row is highlighted
 * as a whole.
 */
#include "defmapdelegate.h"

namespace regmappanel {

DefMapDelegate::DefMapDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void DefMapDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    copy.state.setFlag(QStyle::State_MouseOver, index.row() == hoverRow);
    QStyledItemDelegate::paint(painter, copy, index);
}

} // namespace regmappanel
