#ifndef REGMAPPANEL_CONFMAPTABLEVIEW_H
#define REGMAPPANEL_CONFMAPTABLEVIEW_H

#include <QList>
#include <QPoint>
#include <QTableView>

namespace regmappanel {

// The configurable map. Besides the hover highlight it has a fill handle: a press within 7 pixels of
// the bottom edge of the last selected row, dragged over further rows, asks for those rows to be
// packed against the row where the drag began.
class ConfMapTableView : public QTableView
{
    Q_OBJECT
public:
    explicit ConfMapTableView(QWidget *parent = nullptr);

    void setEditColumns(QList<int> columns);
    void showTooltip(QString text);
    void setHoverRow(int row);
    int firstSelectedRow() const;
    int lastSelectedRow() const;

signals:
    void hoverRowChanged(int row);
    void leaveTableEvent();
    void tooltipTextNeeded(int fillingRow, int firstSelectedRow, int lastSelectedRow);
    void fillingDone(int fillRow, int beginRow, int endRow);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool nearBottomEdge(int row, int y) const;
    void updateCursor(int row, int y);
    void snap(QPoint &pos, QModelIndex &index) const;

    int hoverRow = -1;
    QPoint tooltipPos;
    Qt::CursorShape cursorShape = Qt::ArrowCursor;
    QList<int> editColumns;
    bool mousePressed = false;
    int fillingRow = -1;
};

} // namespace regmappanel

#endif // REGMAPPANEL_CONFMAPTABLEVIEW_H
