#ifndef SCLPANEL_LOGICALNODEVIEW_H
#define SCLPANEL_LOGICALNODEVIEW_H

#include "sclpanel_global.h"

#include <QPoint>
#include <QTableView>

namespace sclpanel {

class LogicalNodeHeader;

// The logical-node table: installs the filter-icon header and turns its gestures into two signals.
class SCLPANEL_EXPORT LogicalNodeView : public QTableView
{
    Q_OBJECT

public:
    explicit LogicalNodeView(QWidget *parent = nullptr);
    ~LogicalNodeView() override;

    LogicalNodeHeader *header() const;
    void setHeader(LogicalNodeHeader *header);
    // Global point one pixel below the header at the right end of the column's section.
    QPoint filterPopupPosition(int column) const;
    void setColumnFiltered(int column, bool filtered);

signals:
    void headerContextMenuRequested(Qt::Orientation orientation, QPoint pos);
    void filterPopupRequested(int column);

private:
    void onHeaderContextMenuRequested(const QPoint &pos);
};

} // namespace sclpanel

#endif // SCLPANEL_LOGICALNODEVIEW_H
