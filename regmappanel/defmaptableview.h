#ifndef REGMAPPANEL_DEFMAPTABLEVIEW_H
#define REGMAPPANEL_DEFMAPTABLEVIEW_H

#include <QTableView>

namespace regmappanel {

// The default map: highlights the row under the mouse and drags the selection, never a row that was
// not selected before the press.
class DefMapTableView : public QTableView
{
    Q_OBJECT
public:
    explicit DefMapTableView(QWidget *parent = nullptr);

signals:
    void hoverRowChanged(int row);
    void leaveTableEvent();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int hoverRow = -1;
};

} // namespace regmappanel

#endif // REGMAPPANEL_DEFMAPTABLEVIEW_H
