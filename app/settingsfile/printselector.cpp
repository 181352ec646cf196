#include "printselector.h"

#include "ui_printselector.h"

#include <QCheckBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QTreeWidgetItem>

PrintSelector::PrintSelector(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PrintSelector)
{
    ui->setupUi(this);
    connect(ui->treeWidget, &QTreeWidget::itemChanged, this, &PrintSelector::checkCheckState);
    connect(ui->checkBox_SelectAll, &QCheckBox::toggled, this, &PrintSelector::selectAll);
}

PrintSelector::~PrintSelector()
{
    delete ui;
}

void PrintSelector::addPrintItem(const QString &key, const QString &text)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setCheckState(0, Qt::Unchecked);
    // Every key without "." is a top-level entry, also from the tenth entry on.
    if (!key.contains(QLatin1Char('.'))) {
        ui->treeWidget->addTopLevelItem(item);
    } else {
        const QString parentKey = key.left(key.lastIndexOf(QLatin1Char('.')));
        const int parent = m_indexOfKey.value(parentKey, -1);
        if (parent >= 0)
            m_items.at(parent)->addChild(item);
    }
    if (!m_indexOfKey.contains(key))
        m_indexOfKey.insert(key, m_items.size());
    m_items << item;
    m_keys << key;
}

QStringList PrintSelector::checkedItems() const
{
    QStringList checked;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->checkState(0) == Qt::Checked)
            checked << m_keys.at(i);
    }
    return checked;
}

void PrintSelector::clear()
{
    m_guard = true;
    // Entries that were never placed in the tree are not the tree's to delete.
    QList<QTreeWidgetItem *> unplaced;
    for (QTreeWidgetItem *item : qAsConst(m_items)) {
        if (!item->treeWidget() && !item->parent())
            unplaced << item;
    }
    ui->treeWidget->clear();
    qDeleteAll(unplaced);
    m_items.clear();
    m_keys.clear();
    m_indexOfKey.clear();
    m_guard = false;
    showSelectAll();
}

void PrintSelector::setState(QTreeWidgetItem *item, Qt::CheckState state)
{
    m_guard = true;
    item->setCheckState(0, state);
    m_guard = false;
}

void PrintSelector::selectAll(bool all)
{
    for (QTreeWidgetItem *item : qAsConst(m_items))
        setState(item, all ? Qt::Checked : Qt::Unchecked);
    showSelectAll();
}

void PrintSelector::showSelectAll()
{
    bool all = !m_items.isEmpty();
    for (const QTreeWidgetItem *item : qAsConst(m_items))
        all = all && item->checkState(0) == Qt::Checked;
    const QSignalBlocker blocker(ui->checkBox_SelectAll);
    ui->checkBox_SelectAll->setChecked(all);
}

void PrintSelector::checkCheckState(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    if (m_guard || !item)
        return;
    // The ticks below are set first; the box follows when they are done.
    struct Follow
    {
        PrintSelector *self;
        ~Follow()
        {
            if (!self->m_guard)
                self->showSelectAll();
        }
    } follow {this};
    const Qt::CheckState state = item->checkState(0);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        if (child->childCount() == 0)
            setState(child, state);
        else
            child->setCheckState(0, state);
    }
    if (state == Qt::Unchecked && item->parent()) {
        QTreeWidgetItem *parent = item->parent();
        if (!parent->parent())
            setState(parent, Qt::Unchecked);
        else
            parent->setCheckState(0, Qt::Unchecked);
    }
}

void PrintSelector::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
