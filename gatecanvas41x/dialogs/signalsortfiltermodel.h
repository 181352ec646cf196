#ifndef GC_SIGNALSORTFILTERMODEL_H
#define GC_SIGNALSORTFILTERMODEL_H

#include "gatecanvas_global.h"

#include <QSortFilterProxyModel>

namespace GC_NAMESPACE {

// The signal chooser's filter: the search text, and the kind of signal (mode 0, 1, 2; 3 for all).
class SignalSortFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    static constexpr int nameRole = Qt::UserRole + 1;
    static constexpr int kindRole = Qt::UserRole + 2;
    static constexpr int allKinds = 3;

    explicit SignalSortFilterModel(QObject *parent = nullptr);

    void setMode(int mode);
    int mode() const { return filterMode; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int filterMode = 0;
};

} // namespace GC_NAMESPACE

#endif // GC_SIGNALSORTFILTERMODEL_H
