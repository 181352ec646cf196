/*
 * Draws a delete button straight into a cell and turns a press and release on that cell into
 * buttonClicked. There is no widget per cell: painting and hit testing both take the place from
 * buttonRect, so what is seen and what reacts stay together. The press is held in pressedIndex
 * until a release or double click clears it. Removing the row is left to whoever receives the
 * signal.
 */
#include "deletebuttondelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace sclpanel {

DeleteButtonDelegate::DeleteButtonDelegate()
    : QStyledItemDelegate(nullptr)
{
    styleButton.setStyleSheet(
        styleButton.styleSheet() + QLatin1String("border: 1px solid #FF0000;color: #FF0000;min-width: 25px;"));
}

DeleteButtonDelegate::~DeleteButtonDelegate() = default;

QRect DeleteButtonDelegate::buttonRect(const QRect &cell)
{
    // Both corner points are inclusive: in a cell whose right() is 99 the button covers x 64 to
    // 98.
    return QRect(QPoint(cell.right() - 35, cell.top()), QPoint(cell.right() - 1, cell.bottom() - 1));
}

void DeleteButtonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    painter->save();
    painter->setClipRect(option.rect);
    QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    style->proxy()->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, item.widget);

    QStyleOptionButton button;
    button.initFrom(&styleButton);
    button.text = QStringLiteral("-");
    button.rect = buttonRect(option.rect);
    // A style that ignores the style sheet still shows the button's text red.
    button.palette.setColor(QPalette::ButtonText, QColor(0xFF, 0, 0));
    style->proxy()->drawControl(QStyle::CE_PushButton, &button, painter, &styleButton);
    painter->restore();
}

bool DeleteButtonDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressedIndex = index;
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    case QEvent::MouseButtonDblClick:
        // The press before it has already counted: the release that follows a double click must not
        // delete a second row (the one that moved up under the pointer).
        pressedIndex = QPersistentModelIndex();
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    case QEvent::MouseButtonRelease: {
        // A persistent index follows its row when others are inserted or removed, and turns
        // invalid if the row itself goes between press and release.
        const bool same = pressedIndex.isValid() && pressedIndex == index;
        pressedIndex = QPersistentModelIndex();
        if (!same)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        if (buttonRect(option.rect).contains(mouse->localPos().toPoint()))
            emit buttonClicked(index.row(), index.column());
        // A left release on the pressed cell is consumed even beside the button. The receiver may
        // already have removed the row, so index is not used after the signal.
        return true;
    }
    default:
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
}

} // namespace sclpanel
