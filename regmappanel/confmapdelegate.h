#ifndef REGMAPPANEL_CONFMAPDELEGATE_H
#define REGMAPPANEL_CONFMAPDELEGATE_H

#include <QStyledItemDelegate>

namespace regmappanel {

// Hover painting as in the default map, and a bounded spin box for the HR cell, so that a row can
// never be moved past register 65535.
class ConfMapDelegate : public QStyledItemDelegate
{
public:
    ConfMapDelegate(int hrColumn, int lengthColumn, QObject *parent = nullptr);

    void setHoverRow(int row) { hoverRow = row; }
    void clearHoverRow() { hoverRow = -1; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    int hoverRow = -1;
    int hrColumn;
    int lengthColumn;
};

} // namespace regmappanel

#endif // REGMAPPANEL_CONFMAPDELEGATE_H
