#ifndef DNPMODEL_H
#define DNPMODEL_H

#include <QStandardItemModel>

// The model of one DNP3 point list. Its rows are only moved within their own view, always as whole
// rows: a drop that names no row lands at the end of the list.
class DnpModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit DnpModel(QObject *parent = nullptr);

    bool dropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;
};

#endif // DNPMODEL_H
