#ifndef SCLPANEL_LOGICALNODEDIALOG_H
#define SCLPANEL_LOGICALNODEDIALOG_H

#include "centercheckboxdelegate.h"
#include "logicalnodefilterpopup.h"
#include "logicalnodeheader.h"
#include "logicalnodeview.h"
#include "sclpanel_global.h"
#include "sortfilterproxymodel.h"

#include <QDialog>
#include <QPushButton>
#include <QRect>
#include <QStandardItemModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVector>

#include <array>

namespace sclpanel {

class DomNode;

// The relay-internal indexes of the extra logical devices' LLN0 and LPHD: one row for each of the
// logical-device columns 2 to 5, one entry per data attribute group.
using LogicalDeviceIndexRow = std::array<int, 18>;
SCLPANEL_EXPORT extern const std::array<LogicalDeviceIndexRow, 4> logicalDeviceIndexTable;

// An extra edition-2 logical device names the vendor only: its LPHD takes the reduced name plate.
SCLPANEL_EXPORT void reduceLphdNamePlate(DomNode *logicalDevice);
// Writes one row of logicalDeviceIndexTable into the LLN0 and LPHD of an extra logical device.
SCLPANEL_EXPORT void assignLogicalDeviceIndexes(DomNode *logicalDevice, const LogicalDeviceIndexRow &row);

// The modal editor that distributes the relay's logical nodes over at most five logical devices: one
// row per logical node of the edition's template, one check-box column per logical device.
class SCLPANEL_EXPORT LogicalNodeDialog : public QDialog
{
    Q_OBJECT

public:
    LogicalNodeDialog();
    ~LogicalNodeDialog() override;

    void setFileEdition(int edition) { fileEdition = edition; }
    void setLogicalNodes(const QVector<DomNode *> &nodes);
    void setLogicalDevices(const QVector<DomNode *> &devices);
    // New LDevice elements without parent, one per logical-device column; the caller owns them.
    QVector<DomNode *> logicalDevices() const;
    DomNode *buildLogicalDevice(int column) const;

    // Where a popup of the given size goes for an anchor at the right end of a header section: right-
    // aligned below the anchor, and kept whole inside the screen's available geometry.
    static QRect popupGeometry(const QPoint &anchor, const QSize &size, const QRect &available);

    void showFilterPopup(int column);
    void showHeaderMenu(Qt::Orientation orientation, const QPoint &pos);
    void addLogicalDevice();
    void removeLogicalDevice();
    void selectAllInColumn();
    void deselectAllInColumn();
    void sortRequested(int column, Qt::SortOrder order);
    void filterRequested(int column, QSharedPointer<QRegularExpression> regex);
    void clearRequested(int column);
    void modelDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);

    // For the panel's tests and its window: the parts the user works with.
    QStandardItemModel *tableModel() { return &model; }
    SortFilterProxyModel *proxyModel() { return &proxy; }
    LogicalNodeView *tableView() { return &view; }
    LogicalNodeFilterPopup *columnPopup() { return &filterPopup; }
    LogicalNodeHeaderContextMenu *columnMenu() { return &headerMenu; }
    QStringList logicalDeviceNames() const { return ldNames; }

protected:
    void changeEvent(QEvent *event) override;

private:
    bool isLogicalDeviceColumn(int column) const;
    int columnRole(int column) const;
    int selectedColumn() const;
    QList<QStandardItem *> deviceColumnItems(const QSet<int> &members) const;
    void insertDeviceColumn(const QString &header, const QList<QStandardItem *> &items);
    void setColumnChecked(bool checked);
    void retranslate();

    SortFilterProxyModel proxy;
    QStandardItemModel model;
    LogicalNodeView view;
    CenterCheckboxDelegate checkBoxDelegate;
    QStyledItemDelegate plainDelegate;
    LogicalNodeHeaderContextMenu headerMenu;
    LogicalNodeFilterPopup filterPopup;
    QVector<DomNode *> logicalNodes;
    QStringList ldNames;
    int fileEdition = 2;
    QPushButton okButton;
    QPushButton cancelButton;
};

} // namespace sclpanel

#endif // SCLPANEL_LOGICALNODEDIALOG_H
