#ifndef CHANGEDROWDELEGATE_H
#define CHANGEDROWDELEGATE_H

#include <QStyledItemDelegate>

// Paints a selected row with a translucent dark-red highlight and no focus frame, so that the
// red and green value texts stay readable.
class ChangedRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // CHANGEDROWDELEGATE_H
