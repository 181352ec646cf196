#include "conditiondelegate.h"

#include "comboboxcell.h"
#include "mimiceditorlists.h"
#include "paramdb/paramtypes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>

namespace {

enum Column { ParameterColumn = 0, OperatorColumn = 1, ValueColumn = 2 };

QStringList operatorTexts()
{
    // In the order of ConditionOperator.
    return {QStringLiteral("=="), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("!=")};
}

QString storedText(const QModelIndex &index)
{
    return index.data(Qt::EditRole).toString();
}

// The display format is a short C string that may fill its whole field without a terminator.
bool isEnumeratedFormat(const db_param_desc_t *descriptor)
{
    const size_t length = qstrnlen(descriptor->format, sizeof descriptor->format);
    return length == 2 && descriptor->format[0] == '%' && descriptor->format[1] == 'e';
}

} // namespace

ConditionDelegate::ConditionDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    qRegisterMetaType<QComboBox *>("QComboBox*");
}

QStringList ConditionDelegate::optionTexts(const db_param_desc_t *descriptor)
{
    QStringList options;
    if (!descriptor || !descriptor->optionsText || descriptor->optionsText->text.isEmpty())
        return options;
    const QStringList parts = descriptor->optionsText->text.simplified().split(QLatin1Char(';'));
    options.reserve(parts.size());
    for (const QString &part : parts)
        options.append(part.mid(part.lastIndexOf(QLatin1Char('=')) + 1));
    return options;
}

bool ConditionDelegate::enumeratedOptions(const QModelIndex &index, QStringList *options)
{
    const int at = mimicConditionNames().indexOf(storedText(index.sibling(index.row(), ParameterColumn)));
    if (at < 0)
        return false;
    const db_param_desc_t *descriptor = mimicConditionDescriptor(at);
    if (!descriptor || !isEnumeratedFormat(descriptor))
        return false;
    *options = optionTexts(descriptor);
    return true;
}

void ConditionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString stored = storedText(index);
    QStringList options;
    switch (index.column()) {
    case ParameterColumn: {
        const int at = mimicConditionNames().indexOf(stored);
        ComboBoxCell::paint(painter, option, at >= 0 ? mimicConditionTexts().value(at) : stored, this);
        return;
    }
    case OperatorColumn:
        ComboBoxCell::paint(painter, option, stored, this);
        return;
    case ValueColumn:
        if (enumeratedOptions(index, &options)) {
            const int number = stored.toInt();
            ComboBoxCell::paint(
                painter, option, number >= 0 && number < options.size() ? options.at(number) : QString(), this);
            return;
        }
        break;
    default:
        break;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QSize ConditionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() == ParameterColumn || index.column() == OperatorColumn)
        return QSize(option.rect.width(), 20);
    return QStyledItemDelegate::sizeHint(option, index);
}

QWidget *ConditionDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStringList options;
    switch (index.column()) {
    case ParameterColumn: {
        const QStringList texts = mimicConditionTexts();
        QComboBox *cb = ComboBoxCell::create(parent, texts, const_cast<ConditionDelegate *>(this));
        const QFontMetrics metrics(QApplication::font());
        int widest = 0;
        for (int i = 0; i < texts.size(); ++i) {
            cb->setItemData(i, texts.at(i), Qt::ToolTipRole);
            widest = qMax(widest, metrics.horizontalAdvance(texts.at(i)));
        }
        cb->view()->setMinimumWidth(2 * widest);
        return cb;
    }
    case OperatorColumn:
        return ComboBoxCell::create(parent, operatorTexts(), const_cast<ConditionDelegate *>(this));
    case ValueColumn:
        if (enumeratedOptions(index, &options))
            return ComboBoxCell::create(parent, options, const_cast<ConditionDelegate *>(this));
        break;
    default:
        break;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void ConditionDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *cb = qobject_cast<QComboBox *>(editor);
    QStringList options;
    const QString stored = storedText(index);
    if (cb && index.column() == ParameterColumn) {
        const int at = mimicConditionNames().indexOf(stored);
        if (at >= 0)
            cb->setCurrentIndex(at);
        return;
    }
    if (cb && index.column() == OperatorColumn) {
        const int at = cb->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0)
            cb->setCurrentIndex(at);
        return;
    }
    if (cb && index.column() == ValueColumn && enumeratedOptions(index, &options)) {
        // A number beyond the options leaves the editor without a current entry.
        const int number = stored.toInt();
        if (number != -1)
            cb->setCurrentIndex(number);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ConditionDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *cb = qobject_cast<QComboBox *>(editor);
    QStringList options;
    if (cb && index.column() == ParameterColumn) {
        const QStringList names = mimicConditionNames();
        const int at = cb->currentIndex();
        if (at >= 0 && at < names.size())
            model->setData(index, names.at(at), Qt::EditRole);
        return;
    }
    if (cb && index.column() == OperatorColumn) {
        model->setData(index, cb->currentText(), Qt::EditRole);
        return;
    }
    if (cb && index.column() == ValueColumn && enumeratedOptions(index, &options)) {
        // Without a current entry (a stored number beyond the options, nothing chosen) the cell keeps its
        // value rather than taking -1.
        if (cb->currentIndex() >= 0)
            model->setData(index, QString::number(cb->currentIndex()), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void ConditionDelegate::popUpComboBox(QComboBox *cb)
{
    if (cb)
        cb->showPopup();
}

void ConditionDelegate::editChanged()
{
    if (auto *cb = qobject_cast<QComboBox *>(sender())) {
        emit commitData(cb);
        emit closeEditor(cb);
    }
}
