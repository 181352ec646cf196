/*
 * Paints check-state cells of an item view and turns clicks and keys into changes of that state.
 * paint draws the cell panel, the centred box and the focus frame with the widget's style.
 * editorEvent remembers the cell of a mouse press and hands a release on the same cell to
 * handleMouseRelease and a key to handleKeyPress. Both end in toggleCheckState, which writes to
 * the model; the delegate holds no check state itself.
 */
#include "centercheckboxdelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace sclpanel {

namespace {

// A 13 by 13 box in a cell of 100 by 20 at the origin: the centre is (49, 9) in whole numbers, so
// the box starts at (43, 3). Painting and hit testing both use this, which keeps their centres
// together.
QRect centredIn(const QRect &cell, const QSize &size)
{
    const QPoint centre = cell.center();
    return QRect(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

} // namespace

CenterCheckboxDelegate::CenterCheckboxDelegate() = default;

CenterCheckboxDelegate::~CenterCheckboxDelegate() = default;

void CenterCheckboxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);

    painter->save();
    painter->setClipRect(opt.rect);

    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // If a proxy style wraps this one, drawing has to go through the proxy for its overrides to
    // take effect.
    style = style->proxy();

    // Only the size of this rectangle is used; its position is where the style would put the box
    // beside a text.
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
        QStyleOptionViewItem check(opt);
        check.rect = centredIn(opt.rect, indicator.size());
        // The focus frame is drawn once around the whole cell further down, not around the box as
        // well.
        check.state &= ~QStyle::State_HasFocus;
        // The style draws this primitive by its state flags, so the check state has to be
        // translated into one of them.
        switch (opt.checkState) {
        case Qt::Unchecked:
            check.state |= QStyle::State_Off;
            break;
        case Qt::PartiallyChecked:
            check.state |= QStyle::State_NoChange;
            break;
        case Qt::Checked:
            check.state |= QStyle::State_On;
            break;
        }
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
    }

    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the common part, such as state, palette and rectangle; the background colour
        // belongs to the focus option and is set below.
        focus.QStyleOption::operator=(opt);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.rect = opt.rect;
        const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor =
            opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }

    painter->restore();
}

bool CenterCheckboxDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                         const QStyleOptionViewItem &option, const QModelIndex &index)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second click of a quick pair arrives as a double click instead of a press. Recording it
    // here lets the release that follows toggle again.
    case QEvent::MouseButtonDblClick:
        pressedIndex = index;
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    case QEvent::MouseButtonRelease:
        // Pressing on one cell and releasing on another toggles neither. The remembered index is
        // dropped in both cases, so it does not outlive the click.
        if (index == pressedIndex) {
            pressedIndex = QModelIndex();
            return handleMouseRelease(event, model, option, index);
        }
        pressedIndex = QModelIndex();
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    case QEvent::KeyPress:
        return handleKeyPress(event, model, option, index);
    default:
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
}

bool CenterCheckboxDelegate::handleMouseRelease(QEvent *event, QAbstractItemModel *model,
                                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton && (option.state & QStyle::State_HasFocus)) {
        QStyleOptionButton button;
        const QRect indicator = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &button, nullptr);
        if (centredIn(option.rect, indicator.size()).contains(mouse->pos()))
            toggleCheckState(model, index);
        // A left click in the focused cell counts as handled even when it misses the box; the
        // state just stays as it is.
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool CenterCheckboxDelegate::handleKeyPress(QEvent *event, QAbstractItemModel *model,
                                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Space || key == Qt::Key_F2) {
        toggleCheckState(model, index);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Unchecked and partially checked become checked, checked becomes unchecked, so toggling never
// leads back to partially checked. A cell without check data reads as 0, which is Qt::Unchecked,
// and is asked to become checked.
void CenterCheckboxDelegate::toggleCheckState(QAbstractItemModel *model, const QModelIndex &index)
{
    const int state = index.data(Qt::CheckStateRole).toInt();
    int next = state;
    if (state == Qt::Unchecked || state == Qt::PartiallyChecked)
        next = Qt::Checked;
    else if (state == Qt::Checked)
        next = Qt::Unchecked;
    model->setData(index, next, Qt::CheckStateRole);
}

} // namespace sclpanel
