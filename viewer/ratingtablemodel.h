#ifndef RATINGTABLEMODEL_H
#define RATINGTABLEMODEL_H

#include <QAbstractTableModel>
#include <QStringList>

// The rows of the CT/VT dialog: one per analog channel, its name and the primary and secondary
// rating as the user edits them. A record of many channels costs three lists of texts, not a
// row of widgets each; the view draws the rows it shows.
class RatingTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, PrimaryColumn, SecondaryColumn, ColumnCount };

    explicit RatingTableModel(QObject *parent = nullptr);

    // Every row anew: the names and the ratings the edits start from.
    void setRows(const QStringList &names, const QStringList &primaries, const QStringList &secondaries);
    void clear();
    // Puts the given texts back into the edits (the ratings last applied).
    void resetEdits(const QStringList &primaries, const QStringList &secondaries);
    void setHeaders(const QStringList &headers);

    QString primaryText(int row) const { return primaryEdits.value(row); }
    QString secondaryText(int row) const { return secondaryEdits.value(row); }
    void setRatingTexts(int row, const QString &primary, const QString &secondary);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList names;
    QStringList primaryEdits;
    QStringList secondaryEdits;
    QStringList headerTexts;
};

#endif // RATINGTABLEMODEL_H
