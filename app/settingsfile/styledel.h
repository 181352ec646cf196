#ifndef STYLEDEL_H
#define STYLEDEL_H

#include <QStyledItemDelegate>

// Paints a selected row with a translucent dark-red highlight and no focus frame, so that the
// red and green value texts stay readable.
class StyleDel : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // STYLEDEL_H
