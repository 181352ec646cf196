#include "errordialog.h"

#include "ui_errordialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>

ErrorDialog::ErrorDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_ErrorDialog)
{
    ui->setupUi(this);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QWidget::close);
    setHeaderLabels();
    ui->treeWidget->setColumnWidth(0, 40);
    ui->treeWidget->setColumnWidth(1, 25);
    ui->treeWidget->setColumnWidth(2, 150);
    ui->treeWidget->header()->setStretchLastSection(true);
    connect(ui->treeWidget, &QWidget::customContextMenuRequested, this, &ErrorDialog::showContextMenu);
    // The message column takes what the others leave: its rows grow or shrink with it, whether the
    // user drags a column or the window changes (the header stretches it without a signal).
    connect(ui->treeWidget->header(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section == 3)
            QMetaObject::invokeMethod(this, &ErrorDialog::fitRows, Qt::QueuedConnection);
    });
    ui->treeWidget->viewport()->installEventFilter(this);
    // A scroll bar that came and went with the rows' heights would narrow and widen the column in turn.
    ui->treeWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

bool ErrorDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->treeWidget->viewport() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &ErrorDialog::fitRows, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

ErrorDialog::~ErrorDialog()
{
    delete ui;
}

void ErrorDialog::setHeaderLabels()
{
    ui->treeWidget->setHeaderLabels({QStringLiteral("#"), QString(), tr("Time"), tr("Error/Warning")});
}

void ErrorDialog::addMessage(const QString &time, const QString &message, MessageKind kind)
{
    auto *item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsEnabled);
    item->setText(0, QString::number(ui->treeWidget->topLevelItemCount()));
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (kind) {
    case MessageKind::Warning: icon = QStyle::SP_MessageBoxWarning; break;
    case MessageKind::Critical: icon = QStyle::SP_MessageBoxCritical; break;
    case MessageKind::Information: icon = QStyle::SP_MessageBoxInformation; break;
    default: break;
    }
    if (icon != QStyle::SP_CustomBase)
        item->setIcon(1, style()->standardIcon(icon));
    item->setData(1, Qt::UserRole, int(kind));
    item->setText(2, time);
    ui->treeWidget->addTopLevelItem(item);

    auto *label = new QLabel(message, this);
    label->setObjectName(QStringLiteral("messageLabel"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    ui->treeWidget->setItemWidget(item, 3, label);
    messageLabels.append(label);
    fitRow(item);
    // The locale's short date and time must stay readable.
    ui->treeWidget->setColumnWidth(2, qMax(ui->treeWidget->columnWidth(2), ui->treeWidget->fontMetrics().horizontalAdvance(time) + 20));
    ui->treeWidget->scrollToBottom();
}

// A message wraps onto as many lines as it needs: the row is as tall as its label at the column's
// width (by itself the row would be one line high and cut the rest of the message off).
bool ErrorDialog::fitRow(QTreeWidgetItem *item)
{
    auto *label = qobject_cast<QLabel *>(ui->treeWidget->itemWidget(item, 3));
    if (!label)
        return false;
    const int width = ui->treeWidget->columnWidth(3);
    const QSize hint(width, qMax(label->heightForWidth(width), label->sizeHint().height()));
    if (item->sizeHint(3) == hint)
        return false;
    item->setSizeHint(3, hint);
    return true;
}

void ErrorDialog::fitRows()
{
    bool changed = false;
    for (int row = 0; row < ui->treeWidget->topLevelItemCount(); ++row)
        changed |= fitRow(ui->treeWidget->topLevelItem(row));
    // The view takes the new heights, but moves the labels only when it lays its rows out again.
    if (changed)
        ui->treeWidget->doItemsLayout();
}

int ErrorDialog::messageCount() const
{
    return ui->treeWidget->topLevelItemCount();
}

QString ErrorDialog::messageAt(int row) const
{
    auto *label = qobject_cast<QLabel *>(ui->treeWidget->itemWidget(ui->treeWidget->topLevelItem(row), 3));
    return label ? label->text() : QString();
}

std::optional<MessageKind> ErrorDialog::messageKindAt(int row) const
{
    const QTreeWidgetItem *item = ui->treeWidget->topLevelItem(row);
    if (!item)
        return std::nullopt;
    return MessageKind(item->data(1, Qt::UserRole).toInt());
}

void ErrorDialog::on_pushButtonClear_clicked()
{
    ui->treeWidget->clear();
    qDeleteAll(messageLabels);
    messageLabels.clear();
}

void ErrorDialog::showContextMenu(const QPoint &pos)
{
    chosenText.clear();
    QTreeWidgetItem *item = ui->treeWidget->itemAt(pos);
    if (!item)
        return;
    if (auto *label = qobject_cast<QLabel *>(ui->treeWidget->itemWidget(item, 3)))
        chosenText = label->text();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Copy"), this, &ErrorDialog::copyMessage);
    menu->popup(ui->treeWidget->viewport()->mapToGlobal(pos));
}

void ErrorDialog::copyMessage()
{
    QApplication::clipboard()->setText(chosenText);
}

void ErrorDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setHeaderLabels();
    }
}
