/*
 * Gives each cell a row-wide hover state and edits the hrColumn cell through a bounded spin box;
 * other columns use the stock editor.
 */
#include "confmapdelegate.h"

#include <QSpinBox>

namespace regmappanel {

ConfMapDelegate::ConfMapDelegate(int hrColumn, int lengthColumn, QObject *parent)
    : QStyledItemDelegate(parent)
    , hrColumn(hrColumn)
    , lengthColumn(lengthColumn)
{
}

void ConfMapDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    // The flag is set or cleared for every cell by row alone, and a hoverRow of -1 matches no
    // valid index.
    copy.state.setFlag(QStyle::State_MouseOver, index.row() == hoverRow);
    QStyledItemDelegate::paint(painter, copy, index);
}

QWidget *ConfMapDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    if (index.column() != hrColumn)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *spinBox = new QSpinBox(parent);
    spinBox->setStyleSheet(QStringLiteral("color: black; background: white;"));
    const int length = index.model() ? index.model()->index(index.row(), lengthColumn).data().toInt() : 0;
    // The upper bound leaves room for the row's length: a length of 2 allows 1 to 65533.
    spinBox->setRange(1, 65535 - length);
    return spinBox;
}

void ConfMapDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() == hrColumn) {
        if (auto *spinBox = qobject_cast<QSpinBox *>(editor)) {
            // The value is clamped to the range that createEditor set.
            spinBox->setValue(index.data(Qt::EditRole).toInt());
            return;
        }
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ConfMapDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == hrColumn) {
        if (auto *spinBox = qobject_cast<QSpinBox *>(editor)) {
            // Typed text may not have been parsed yet; this makes value() return what the user
            // sees.
            spinBox->interpretText();
            model->setData(index, spinBox->value(), Qt::EditRole);
            return;
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace regmappanel
