#ifndef SCLPANEL_SORTFILTERPROXYMODEL_H
#define SCLPANEL_SORTFILTERPROXYMODEL_H

#include "sclpanel_global.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QSortFilterProxyModel>

namespace sclpanel {

// The logical-node table's proxy: one regular-expression filter per column, a row passes when every
// column's filter finds a match in the row's text of that column.
class SCLPANEL_EXPORT SortFilterProxyModel : public QSortFilterProxyModel
{
public:
    explicit SortFilterProxyModel(QObject *parent = nullptr);
    ~SortFilterProxyModel() override;

    void setColumnFilter(int column, int role, QSharedPointer<QRegularExpression> regex);
    bool hasColumnFilter(int column) const { return columnFilters.contains(column); }
    // The distinct texts of the column among the rows the other columns' filters let through, in
    // numeric collation, each flagged with whether the column's own filter lets it through.
    QList<QPair<QString, bool>> columnValues(int column, int role) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    struct ColumnFilter
    {
        int role;
        QSharedPointer<QRegularExpression> regex;
    };

    bool passes(int sourceRow, const QModelIndex &sourceParent, int skippedColumn) const;

    QMap<int, ColumnFilter> columnFilters;
};

} // namespace sclpanel

#endif // SCLPANEL_SORTFILTERPROXYMODEL_H
