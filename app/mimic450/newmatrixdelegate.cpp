#include "newmatrixdelegate.h"

#include "matrixmodecolor.h"

#include <QCursor>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>

#include <cmath>

NewMatrixDelegate::NewMatrixDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QStringList NewMatrixDelegate::entries(bool colourChoice)
{
    if (!colourChoice)
        return {tr("None"), tr("Connect"), tr("Latch")};
    return {tr("None"), tr("Connect Green"), tr("Latch Green"), tr("Connect Red"), tr("Latch Red"),
        tr("Connect Orange"), tr("Latch Orange")};
}

void NewMatrixDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Cells never look selected or focused; only the caption column shows the selection.
    QStyleOptionViewItem plain(option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(painter, plain, index);

    const QRect rect = option.rect;
    painter->save();
    if (index.row() % 2 == 1)
        painter->fillRect(rect, QColor(255, 255, 255, 10));
    const int x1 = rect.left();
    const int x2 = rect.right();
    const int y1 = rect.top();
    const int y2 = rect.bottom();
    const int cx = (x1 + x2) / 2;
    const int cy = (y1 + y2) / 2;
    // The wires in the view's text colour (black on a light theme, light on a dark one), so that they
    // stand out from the rows whatever the theme.
    const QColor wire = option.palette.color(QPalette::Text);
    QColor faint = wire;
    faint.setAlpha(50);
    painter->setPen(QPen(faint, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawLine(cx, y1, cx, y2);
    // The row's wire lights up while its signal is active.
    const bool active = index.data(LiveValueRole).toInt() == 1;
    painter->setPen(QPen(active ? matrixModeColor(1) : wire, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawLine(x1, cy, x2, cy);

    const int mode = index.data(ModeRole).toInt();
    const QColor colour = matrixModeColor(mode);
    if (colour.isValid()) {
        // Three quarters of the row height across, and a ring of two pixels for the hollow ones, so
        // that a mark is seen at a glance; a row of 3 pixels or less has no room for one.
        const bool latch = mode % 2 == 0;
        const int height = y2 - y1 + 1;
        const int r = qMin(height * 3 / 8, (x2 - x1 + 1) / 2 - 1);
        painter->setBrush(latch ? QBrush(colour) : QBrush(Qt::NoBrush));
        painter->setPen(QPen(colour, latch ? 1 : 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        if (height > 3 && r > 0)
            painter->drawEllipse(QPoint(cx, cy), r, r);
    }
    painter->restore();
}

QWidget *NewMatrixDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    auto *list = new QListView(parent);
    list->setWindowModality(Qt::WindowModal);
    // Its own borderless window above the grid.
    list->setWindowFlags(list->windowFlags() | Qt::ToolTip);
    list->setObjectName(QStringLiteral("list"));
    auto *model = new QStandardItemModel(list);
    list->setModel(model);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    const QStringList texts = entries(index.data(ColourChoiceRole).toInt() == 1);
    const QFontMetrics metrics = list->fontMetrics();
    int width = 0;
    for (int i = 0; i < texts.size(); ++i) {
        auto *item = new QStandardItem(texts.at(i));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        model->setItem(i, 0, item);
        width = qMax(width, int(std::trunc(metrics.horizontalAdvance(texts.at(i)) * 1.2)));
    }
    list->setMinimumHeight(20 * texts.size());
    list->setMinimumWidth(width + 20);
    connect(list, &QListView::clicked, const_cast<NewMatrixDelegate *>(this), &NewMatrixDelegate::editChanged);
    return list;
}

void NewMatrixDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *list = qobject_cast<QListView *>(editor);
    if (!list) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const int mode = index.data(ModeRole).toInt();
    auto *model = qobject_cast<QStandardItemModel *>(list->model());
    if (mode >= 0 && model && model->item(mode))
        model->item(mode)->setCheckState(Qt::Checked);
}

void NewMatrixDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *list = qobject_cast<QListView *>(editor);
    if (!list) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const int row = list->currentIndex().row();
    if (clickCommit && row != -1)
        model->setData(index, row, ModeRole);
}

void NewMatrixDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index)
    editor->setGeometry(option.rect);
    // The list opens with its corner at the pointer.
    if (qobject_cast<QListView *>(editor))
        editor->move(QCursor::pos());
}

void NewMatrixDelegate::editChanged(const QModelIndex &index)
{
    Q_UNUSED(index)
    auto *list = qobject_cast<QListView *>(sender());
    if (!list)
        return;
    clickCommit = true;
    emit commitData(list);
    clickCommit = false;
    // The list is a window of its own: closing it gives the window and the keyboard back to the grid,
    // so that the window's shortcuts (Ctrl+S) work without a click first.
    QWidget *grid = list->parentWidget() ? list->parentWidget()->parentWidget() : nullptr;
    emit closeEditor(list, QAbstractItemDelegate::NoHint);
    if (grid) {
        grid->window()->activateWindow();
        grid->setFocus(Qt::OtherFocusReason);
    }
}
