#ifndef SCLPANEL_CENTERCHECKBOXDELEGATE_H
#define SCLPANEL_CENTERCHECKBOXDELEGATE_H

#include "sclpanel_global.h"

#include <QModelIndex>
#include <QStyledItemDelegate>

namespace sclpanel {

// Draws a cell that holds only a check state as a check box in the middle of the cell, and toggles it
// on a click inside the box or on Space or F2.
class SCLPANEL_EXPORT CenterCheckboxDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    CenterCheckboxDelegate();
    ~CenterCheckboxDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    bool handleMouseRelease(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                            const QModelIndex &index);
    bool handleKeyPress(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                        const QModelIndex &index);
    static void toggleCheckState(QAbstractItemModel *model, const QModelIndex &index);

    QModelIndex pressedIndex;
};

} // namespace sclpanel

#endif // SCLPANEL_CENTERCHECKBOXDELEGATE_H
