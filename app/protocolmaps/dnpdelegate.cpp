/*
 * Paints and edits the cells of an item view whose column 0 is chosen from a combo box, while the
 * other columns take text checked by a validator. createEditor() picks the editor by column, and
 * setEditorData() and setModelData() must branch on the same column to match it. A choice in
 * column 0 is kept twice, as a position and as text.
 */
#include "dnpdelegate.h"

#include "rangevalidator.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

DnpDelegate::DnpDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_classValidator(new RangeValidator(0, 3))
{ }

DnpDelegate::~DnpDelegate()
{
    // The validator has no parent, and the line edits that share it do not take ownership, so it
    // is freed here.
    delete m_classValidator;
}

void DnpDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        copy.state &= ~QStyle::State_HasFocus;
        QBrush highlight = option.palette.highlight();
        highlight.setColor(QColor(150, 0, 0, 100));
        copy.palette.setBrush(QPalette::All, QPalette::Highlight, highlight);
    }
    if (index.column() == 0) {
        const QRect box(option.rect.left(), option.rect.top(), NumberBoxWidth, option.rect.height());
        painter->save();
        painter->fillRect(box, selected ? QColor(0x44, 0x55, 0x77) : QColor(0x55, 0x55, 0x55));
        painter->restore();
        painter->drawText(box, Qt::AlignCenter, QString::number(index.row()));
        // Moves only the left edge, so the base class paints the cell in the space beside the
        // number box.
        copy.rect.setLeft(copy.rect.left() + NumberBoxWidth);
    }
    QStyledItemDelegate::paint(painter, copy, index);
}

QSize DnpDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(size.height() + 2);
    return size;
}

QWidget *DnpDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.column() == 0)
        return new QComboBox(parent);
    auto *editor = new QLineEdit(parent);
    editor->setValidator(m_classValidator);
    return editor;
}

void DnpDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() != 0) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const int position = index.data(PositionRole).toInt();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // The items must be there before an index can be selected. A cell without a stored
        // position reads as 0, the first item.
        box->addItems(m_items);
        box->setCurrentIndex(position);
    }
}

void DnpDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() != 0) {
        // An empty class is no class: the cell keeps its value.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && !line->hasAcceptableInput())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // The position is what setEditorData() reads back to select the item again.
        model->setData(index, box->currentIndex(), PositionRole);
        model->setData(index, box->currentText(), Qt::EditRole);
    }
}
