/*
 * Filters rows by the inherited text filter and by signal kind together; a row has to pass both.
 */
#include "dialogs/signalsortfiltermodel.h"

namespace GC_NAMESPACE {

SignalSortFilterModel::SignalSortFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{ }

void SignalSortFilterModel::setMode(int mode)
{
    filterMode = mode;
    // Makes the proxy test its rows again; otherwise the view would keep the old mode's rows.
    invalidateFilter();
}

bool SignalSortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    // In this mode the text filter alone decides.
    if (filterMode == allKinds)
        return true;
    const QAbstractItemModel *model = sourceModel();
    const int kind = model ? model->index(sourceRow, 0, sourceParent).data(kindRole).toInt() : 0;
    return kind == filterMode;
}

} // namespace GC_NAMESPACE
