#ifndef REGMAPPANEL_DEFMAPDELEGATE_H
#define REGMAPPANEL_DEFMAPDELEGATE_H

#include <QStyledItemDelegate>

namespace regmappanel {

// Paints every cell of the hovered row with the hover style, whichever cell the mouse is on.
class DefMapDelegate : public QStyledItemDelegate
{
public:
    explicit DefMapDelegate(QObject *parent = nullptr);

    void setHoverRow(int row) { hoverRow = row; }
    void clearHoverRow() { hoverRow = -1; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int hoverRow = -1;
};

} // namespace regmappanel

#endif // REGMAPPANEL_DEFMAPDELEGATE_H
