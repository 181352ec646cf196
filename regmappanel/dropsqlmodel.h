#ifndef REGMAPPANEL_DROPSQLMODEL_H
#define REGMAPPANEL_DROPSQLMODEL_H

#include <QSqlRelationalTableModel>

namespace regmappanel {

// The configurable map as a drop target. It inserts nothing itself: a drop only reports the dragged
// default-map rows, and the dialog decides where they go.
class DropSqlModel : public QSqlRelationalTableModel
{
    Q_OBJECT
public:
    explicit DropSqlModel(QObject *parent = nullptr);

    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool select() override;

    int rowOfHr(int hr) const;
    bool submitAndFetch();

signals:
    void newDataInserted(int beginRow, int endRow);
    void newDropData(int beginRow, int endRow);
};

} // namespace regmappanel

#endif // REGMAPPANEL_DROPSQLMODEL_H
