/*
 * Filters table rows by one regular expression per column and lists the texts that a column still
 * offers for filtering. setColumnFilter stores or drops a filter and then invalidates the proxy,
 * so the base class puts the source rows through filterAcceptsRow again. The row test and
 * columnValues share passes, which keeps the offered texts in step with the visible rows.
 */
#include "sortfilterproxymodel.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace sclpanel {

SortFilterProxyModel::SortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{ }

SortFilterProxyModel::~SortFilterProxyModel() = default;

void SortFilterProxyModel::setColumnFilter(int column, int role, QSharedPointer<QRegularExpression> regex)
{
    // A null or empty pattern drops the entry, so hasColumnFilter turns false instead of reporting
    // a filter that matches everything.
    if (regex && !regex->pattern().isEmpty())
        columnFilters.insert(column, ColumnFilter {role, regex});
    else
        columnFilters.remove(column);
    invalidateFilter();
}

bool SortFilterProxyModel::passes(int sourceRow, const QModelIndex &sourceParent, int skippedColumn) const
{
    const QAbstractItemModel *source = sourceModel();
    for (auto it = columnFilters.constBegin(); it != columnFilters.constEnd(); ++it) {
        if (it.key() == skippedColumn)
            continue;
        const QModelIndex index = source ? source->index(sourceRow, it.key(), sourceParent) : QModelIndex();
        const QString text = index.data(it->role).toString();
        // An invalid pattern matches nothing, so the row fails.
        if (!text.contains(*it->regex))
            return false;
    }
    return true;
}

bool SortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // -1 is no real column, so here no filter is skipped.
    return columnFilters.isEmpty() || passes(sourceRow, sourceParent, -1);
}

QList<QPair<QString, bool>> SortFilterProxyModel::columnValues(int column, int role) const
{
    QList<QPair<QString, bool>> result;
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return result;
    const auto own = columnFilters.constFind(column);
    // While the column has a filter, that filter's role wins over the argument, so the listed
    // texts are the ones its pattern is matched against.
    const int usedRole = own != columnFilters.constEnd() ? own->role : role;
    for (int row = 0; row < source->rowCount(); ++row) {
        if (passes(row, QModelIndex(), column))
            result.append({source->index(row, column).data(usedRole).toString(), true});
    }
    // The C locale's collator compares code points and ignores numeric mode: 10 would come before 2.
    const QLocale locale
        = QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    std::stable_sort(
        result.begin(), result.end(), [&collator](const QPair<QString, bool> &a, const QPair<QString, bool> &b) {
            return collator.compare(a.first, b.first) < 0;
        });
    QList<QPair<QString, bool>> distinct;
    for (const auto &entry : qAsConst(result)) {
        if (distinct.isEmpty() || distinct.constLast().first != entry.first)
            distinct.append(entry);
    }
    // Entries start out flagged true and only the column's own filter can clear that. With ^A$ set
    // here, A and B are both listed, A as true and B as false.
    if (own != columnFilters.constEnd()) {
        for (auto &entry : distinct)
            entry.second = entry.first.contains(*own->regex);
    }
    return distinct;
}

} // namespace sclpanel
