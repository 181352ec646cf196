#ifndef SCLPANEL_LOGICALNODEFILTERPOPUP_H
#define SCLPANEL_LOGICALNODEFILTERPOPUP_H

#include "sclpanel_global.h"

#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QPair>
#include <QPushButton>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVector>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QFrame;
class QToolButton;
QT_END_NAMESPACE

namespace sclpanel {

// The drop-down of one column of the logical-node table: sorting, clearing the column's filter and
// choosing the values it may show. It filters nothing itself; its host applies what it emits.
class SCLPANEL_EXPORT LogicalNodeFilterPopup : public QWidget
{
    Q_OBJECT

public:
    explicit LogicalNodeFilterPopup(QWidget *parent = nullptr);
    ~LogicalNodeFilterPopup() override;

    void setColumn(int column) { this->column = column; }
    int currentColumn() const { return column; }
    void showPopup();
    void setValues(const QList<QPair<QString, bool>> &values, int role);

    void searchTextChanged(const QString &text);
    void itemDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    void applyFilter();

    // Every character but ASCII letters, digits and underscore preceded by a backslash.
    static QString escaped(const QString &text);

signals:
    void sort(int column, Qt::SortOrder order);
    void filter(int column, QSharedPointer<QRegularExpression> regex);
    void clear(int column);

protected:
    void changeEvent(QEvent *event) override;

private:
    QToolButton *createButton(const QIcon &icon, const QString &text);
    QFrame *createSeparator();
    void retranslate();
    void connectItemData();
    void disconnectItemData();

    QVector<int> initialStates;
    QLineEdit searchEdit;
    QStandardItemModel valueModel;
    QSortFilterProxyModel searchProxy;
    QListView valueView;
    int column = -1;
    QToolButton *sortAscendingButton = nullptr;
    QToolButton *sortDescendingButton = nullptr;
    QToolButton *clearButton = nullptr;
    QPushButton okButton;
    QPushButton cancelButton;
    QMetaObject::Connection itemDataConnection;
};

} // namespace sclpanel

// The filter signal carries it; spies and queued connections need it known.
Q_DECLARE_METATYPE(QSharedPointer<QRegularExpression>)

#endif // SCLPANEL_LOGICALNODEFILTERPOPUP_H
