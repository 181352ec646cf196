/*
 * Offers parameter names as a tree of tickable display texts and keeps the ticked names for its
 * owner. The host, names, selection and mode must be set before fillItems(), which builds the tree
 * once; from then on the ticks in the tree are what counts, and OK copies them into the selection.
 * Since code changes to an item raise the same signal as a user's tick, m_guard marks the former
 * so that changedSlot() skips them.
 */
#include "blockdialog.h"

#include "pageevents.h"
#include "pagehost.h"
#include "pagesresources.h"

#include "paramdb/paramdatabase.h"
#include "ui_blockdialog.h"

#include <QEvent>
#include <QPixmap>
#include <QTreeWidgetItem>

BlockDialog::BlockDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::BlockDialog)
{
    initPagesResources();
    ui->setupUi(this);
    static const QPixmap search(QStringLiteral(":/images/search.png"));
    ui->label->setPixmap(search);
    connect(ui->treeWidget, &QTreeWidget::itemChanged, this, &BlockDialog::changedSlot);
}

BlockDialog::~BlockDialog()
{
    delete ui;
}

void BlockDialog::setMainWindow(PageHost *host)
{
    m_host = host;
    // The unique connection keeps a repeated call with the same host from updating the items twice
    // per language change.
    if (m_host && m_host->pageEvents())
        connect(m_host->pageEvents(), &PageEvents::translationChanged, this, &BlockDialog::updateItems,
            Qt::UniqueConnection);
}

QString BlockDialog::nameOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, NameRole).toString() : QString();
}

QString BlockDialog::displayTextOf(PageHost *host, const QString &name)
{
    if (!host)
        return QString();
    const db_param_desc_t *desc = nullptr;
    ParamDatabase &db = host->paramDatabase();
    // The temporary Latin-1 copy lives until the call returns, long enough for the lookup; a
    // result other than 0 counts as no such parameter.
    if (db.descriptorByName(name.toLatin1().constData(), desc) != 0 || !desc)
        return QString();
    return db.nameOfDescriptor(desc);
}

void BlockDialog::fillItems()
{
    // Later calls do nothing, even after new names were set. Without a host no name can be looked
    // up, yet the tree still counts as filled, so setMainWindow() has to come first.
    if (m_filled)
        return;
    ParamDatabase *db = m_host ? &m_host->paramDatabase() : nullptr;
    m_guard = true;
    for (int i = 1; i < m_items.size(); ++i) {
        const QString &name = m_items.at(i);
        const db_param_desc_t *desc = nullptr;
        if (!db || db->descriptorByName(name.toLatin1().constData(), desc) != 0 || !desc)
            continue;
        // The name is stored beside the text because the text changes with the language and cannot
        // identify the parameter.
        auto *item = new QTreeWidgetItem(ui->treeWidget);
        item->setData(0, NameRole, name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, !m_selected.isEmpty() && name == m_selected.first() ? Qt::Checked : Qt::Unchecked);
        item->setText(0, db->nameOfDescriptor(desc));
        m_treeItems << item;
    }
    m_guard = false;
    m_filled = true;
}

void BlockDialog::changedSlot(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    if (m_guard)
        return;
    // Unticking the others raises itemChanged again; without the guard the slot would call itself
    // for each of them.
    m_guard = true;
    if (m_mode != 0 && m_mode != 3) {
        for (QTreeWidgetItem *other : qAsConst(m_treeItems)) {
            if (other != item)
                other->setCheckState(0, Qt::Unchecked);
        }
    }
    m_guard = false;
}

void BlockDialog::on_lineEdit_filter_textChanged(const QString &text)
{
    // Filtering only hides items: a hidden one keeps its tick and is still collected on OK. An
    // empty filter shows them all.
    for (QTreeWidgetItem *item : qAsConst(m_treeItems))
        item->setHidden(!item->text(0).contains(text, Qt::CaseInsensitive));
}

void BlockDialog::on_pushButtonClear_clicked()
{
    for (QTreeWidgetItem *item : qAsConst(m_treeItems))
        item->setCheckState(0, Qt::Unchecked);
}

void BlockDialog::on_buttonBox_accepted()
{
    // Rebuilt from the tree, so the names come out in the order offered, not in the order ticked.
    m_selected.clear();
    for (QTreeWidgetItem *item : qAsConst(m_treeItems)) {
        if (item->checkState(0) == Qt::Checked)
            m_selected << nameOf(item);
    }
}

void BlockDialog::updateItems()
{
    if (!m_filled)
        return;
    // Without the guard, a new text would look like a tick and, in the modes with a single choice,
    // clear the other items.
    m_guard = true;
    for (QTreeWidgetItem *item : qAsConst(m_treeItems))
        item->setText(0, displayTextOf(m_host, nameOf(item)));
    m_guard = false;
}

void BlockDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The item texts are not touched here; they follow the host's translationChanged signal
    // through updateItems().
    if (event->type() == QEvent::LanguageChange)
        ui->pushButtonClear->setText(tr("Clear"));
}
