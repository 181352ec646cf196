/*
 * Edits a table column through a combo box, while other columns keep the standard delegate's
 * behaviour. The model holds measurement names and the user sees display texts; painting, loading
 * and storing translate between them by position, so both lists need the same order. A choice
 * reaches the model when editChanged() emits commitData, on which the view calls setModelData().
 */
#include "measdelegate.h"

#include "comboboxcell.h"
#include "mimiceditorlists.h"

#include <QComboBox>

namespace {

constexpr int ParameterColumn = 1;

} // namespace

MeasDelegate::MeasDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    // Lets a queued call carry a QComboBox pointer, the argument type of popUpComboBox().
    qRegisterMetaType<QComboBox *>("QComboBox*");
}

void MeasDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != ParameterColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QString stored = index.data(Qt::EditRole).toString();
    const int at = mimicMeasurementNames().indexOf(stored);
    // A name missing from the list is painted as stored, so the cell still shows what the model
    // holds.
    ComboBoxCell::paint(painter, option, at >= 0 ? mimicMeasurementTexts().value(at) : stored, this);
}

QSize MeasDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() == ParameterColumn)
        return QSize(option.rect.width(), 20);
    return QStyledItemDelegate::sizeHint(option, index);
}

QWidget *MeasDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() == ParameterColumn)
        return ComboBoxCell::create(parent, mimicMeasurementTexts(), const_cast<MeasDelegate *>(this));
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void MeasDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *cb = qobject_cast<QComboBox *>(editor);
    if (cb && index.column() == ParameterColumn) {
        const int at = mimicMeasurementNames().indexOf(index.data(Qt::EditRole).toString());
        // For an unknown name the editor stays on the entry it already has.
        if (at >= 0)
            cb->setCurrentIndex(at);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void MeasDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *cb = qobject_cast<QComboBox *>(editor);
    if (cb && index.column() == ParameterColumn) {
        // The name at the chosen entry's own index: two measurements may share a display text.
        const QStringList names = mimicMeasurementNames();
        const int at = cb->currentIndex();
        // With no entry selected the index is -1 and the model keeps its value.
        if (at >= 0 && at < names.size())
            model->setData(index, names.at(at), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void MeasDelegate::popUpComboBox(QComboBox *cb)
{
    if (cb)
        cb->showPopup();
}

void MeasDelegate::editChanged()
{
    // sender() is null when this is called directly rather than by a signal; nothing happens then.
    if (auto *cb = qobject_cast<QComboBox *>(sender())) {
        // Commit comes before close, because the view reads the value from the editor, which
        // closing gives up.
        emit commitData(cb);
        emit closeEditor(cb);
    }
}
