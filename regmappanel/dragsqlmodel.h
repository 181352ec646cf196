#ifndef REGMAPPANEL_DRAGSQLMODEL_H
#define REGMAPPANEL_DRAGSQLMODEL_H

#include <QSqlRelationalTableModel>

namespace regmappanel {

// The default map as a drag source: a drag carries only the sending process's id and the first and
// last dragged row.
class DragSqlModel : public QSqlRelationalTableModel
{
public:
    explicit DragSqlModel(QObject *parent = nullptr);

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool select() override;

    int rowOfHr(int hr) const;
};

} // namespace regmappanel

#endif // REGMAPPANEL_DRAGSQLMODEL_H
