/*
 * Keeps the table's rows as parallel lists of texts that share one row index and serves them to
 * the attached views. The name list alone decides how many rows there are. A view writes through
 * setData and code through setRatingTexts; both store into the same two edit lists and then
 * announce the change. setRows exchanges everything under a model reset, while resetEdits leaves
 * the rows standing and exchanges the editable texts.
 */
#include "ratingtablemodel.h"

RatingTableModel::RatingTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void RatingTableModel::setRows(const QStringList &names_, const QStringList &primaries, const QStringList &secondaries)
{
    beginResetModel();
    names = names_;
    primaryEdits = primaries;
    secondaryEdits = secondaries;
    // setData and setRatingTexts reach the edit lists with operator[], which needs an existing
    // entry, so short lists are filled up: three names with one primary text get two empty ones.
    while (primaryEdits.size() < names.size())
        primaryEdits.append(QString());
    while (secondaryEdits.size() < names.size())
        secondaryEdits.append(QString());
    endResetModel();
}

void RatingTableModel::clear()
{
    setRows(QStringList(), QStringList(), QStringList());
}

void RatingTableModel::resetEdits(const QStringList &primaries, const QStringList &secondaries)
{
    // Shared with the caller's lists until the next edit: nothing is copied per row.
    primaryEdits = primaries;
    secondaryEdits = secondaries;
    // Without rows the last index would lie at row -1, so nothing is announced.
    if (!names.isEmpty())
        emit dataChanged(index(0, PrimaryColumn), index(names.size() - 1, SecondaryColumn));
}

void RatingTableModel::setHeaders(const QStringList &headers)
{
    headerTexts = headers;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void RatingTableModel::setRatingTexts(int row, const QString &primary, const QString &secondary)
{
    if (row < 0 || row >= names.size())
        return;
    primaryEdits[row] = primary;
    secondaryEdits[row] = secondary;
    emit dataChanged(index(row, PrimaryColumn), index(row, SecondaryColumn));
}

int RatingTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : names.size();
}

int RatingTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RatingTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= names.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    switch (index.column()) {
    case NameColumn:
        return names.at(index.row());
    case PrimaryColumn:
        // value() gives an empty text for a row outside the list, where at() would require the
        // entry.
        return primaryEdits.value(index.row());
    case SecondaryColumn:
        return secondaryEdits.value(index.row());
    default:
        return QVariant();
    }
}

bool RatingTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= names.size())
        return false;
    if (index.column() == PrimaryColumn)
        primaryEdits[index.row()] = value.toString();
    else if (index.column() == SecondaryColumn)
        secondaryEdits[index.row()] = value.toString();
    else
        return false;
    // Sent after the text is stored, because views read the cell again through data().
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags RatingTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != NameColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant RatingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Rows are numbered from 1: section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return headerTexts.value(section);
}
