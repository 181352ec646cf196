#ifndef SCLPANEL_DELETEBUTTONDELEGATE_H
#define SCLPANEL_DELETEBUTTONDELEGATE_H

#include "sclpanel_global.h"

#include <QPersistentModelIndex>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace sclpanel {

// Paints a small red "-" button at the right edge of a cell and reports a left click on it, so that
// a table can delete the row it sits in.
class SCLPANEL_EXPORT DeleteButtonDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    DeleteButtonDelegate();
    ~DeleteButtonDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // The button's place in a cell: 35 pixels wide at its right edge, clear of the last pixel row and column.
    static QRect buttonRect(const QRect &cell);

signals:
    void buttonClicked(int row, int column);

private:
    // The cell under the last press; invalid otherwise.
    QPersistentModelIndex pressedIndex;
    // Never shown: painting takes its style (and the red style sheet) from it.
    QPushButton styleButton;
};

} // namespace sclpanel

#endif // SCLPANEL_DELETEBUTTONDELEGATE_H
