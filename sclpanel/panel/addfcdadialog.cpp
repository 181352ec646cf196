/*
 * Turns the signals that SclReader lists for a document into a check-box tree, and translates
 * between that tree and a list of dataset members. setRootNodes fills the tree and two tables:
 * fcdaItems leads from a member to its items, itemFcdas from an item back to its member.
 * setSelectedFcdas checks items through the first table, and selectedFcdas reads the checked
 * leaves through the second. Changes of a check state, by the user or by code, pass through
 * onItemChanged, which brings descendants and ancestors into line. setRootNodes has to come before
 * setSelectedFcdas, or the members given there count as missing.
 */
#include "addfcdadialog.h"

#include "domnode.h"
#include "sclreader.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace sclpanel {

// The parts are hashed with a fixed seed and the caller's seed is mixed in by XOR. A hash table
// needs equal keys to hash alike, so members that compare equal must also have equal reference
// parts.
uint qHash(const Fcda &fcda, uint seed)
{
    const QList<QString> parts = fcda.referenceParts();
    return ::qHash(parts, 0u) ^ seed;
}

namespace {

// The key of an item whose data object has sub-data objects, taken at the whole object: A.phsA with
// cVal.mag.f is found as A with phsA.cVal.mag.f, and the object item A.phsA under A.
Fcda aliasKey(const Fcda &key)
{
    // Keeping empty parts yields at least one part even for an empty name, so takeFirst has
    // something to take.
    QStringList parts = key.doName().split(QLatin1Char('.'), Qt::KeepEmptyParts);
    Fcda alias = key;
    alias.setDoName(parts.takeFirst());
    // Without an attribute name the remaining parts are dropped: A.phsA and A.phsB, with the same
    // functional constraint, both get the alias A. One lookup can therefore return several items.
    if (!key.daName().isEmpty()) {
        parts.append(key.daName());
        alias.setDaName(parts.join(QLatin1Char('.')));
    }
    return alias;
}

// Class MMXU, instance 1 and description Currents give "MMXU 1 - Currents"; a prefix P puts "P "
// in front. applyFilter searches this text, so a change of its form also changes what the filter
// finds.
QString nodeText(const Fcda &fcda)
{
    QString text = fcda.lnClass() + QLatin1Char(' ') + fcda.lnInst();
    if (!fcda.prefix().isEmpty())
        text.prepend(fcda.prefix() + QLatin1Char(' '));
    if (!fcda.description().isEmpty())
        text += QLatin1String(" - ") + fcda.description();
    return text;
}

QString bracketed(const QString &fc, const QString &name)
{
    return QLatin1Char('[') + fc + QLatin1String("] ") + name;
}

} // namespace

AddFcdaDialog::AddFcdaDialog()
    : QDialog(nullptr)
{
    // The relay's model has some 600 logical nodes: the window can be made larger, and a filter finds a node.
    resize(560, 640);
    setMinimumSize(400, 300);
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    tree.setHeaderHidden(true);
    tree.setColumnCount(1);
    filter.setClearButtonEnabled(true);
    connect(&filter, &QLineEdit::textChanged, this, [this](const QString &text) { applyFilter(text); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(&filter);
    layout->addWidget(&tree);
    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
    buttons->addWidget(&okButton);
    buttons->addWidget(&cancelButton);
    layout->addLayout(buttons);
    retranslate();

    connectItemChanged();
    connect(&okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

AddFcdaDialog::~AddFcdaDialog()
{
    // The tree deletes its items on the way out; nothing may react to that.
    QObject::disconnect(itemChangedConnection);
}

void AddFcdaDialog::retranslate()
{
    setWindowTitle(tr("Edit dataset"));
    filter.setPlaceholderText(tr("Filter logical nodes"));
    okButton.setText(tr("OK"));
    cancelButton.setText(tr("Cancel"));
}

void AddFcdaDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void AddFcdaDialog::applyFilter(const QString &text)
{
    // As the logical-node table filters: a node is shown when its text holds the filter, in any case;
    // a device with no node shown is hidden. What is checked stays checked.
    const QString wanted = text.trimmed();
    for (int d = 0; d < tree.topLevelItemCount(); ++d) {
        QTreeWidgetItem *device = tree.topLevelItem(d);
        bool any = false;
        for (int n = 0; n < device->childCount(); ++n) {
            QTreeWidgetItem *node = device->child(n);
            // A hit in the device's own text shows all of its nodes, not only those that match
            // themselves.
            const bool shown = wanted.isEmpty() || node->text(0).contains(wanted, Qt::CaseInsensitive)
                || device->text(0).contains(wanted, Qt::CaseInsensitive);
            node->setHidden(!shown);
            any = any || shown;
        }
        device->setHidden(!any);
        // Opened so that the hits can be seen. Clearing the filter does not close the device
        // again.
        if (!wanted.isEmpty() && any)
            device->setExpanded(true);
    }
}

// The handle is kept so that onItemChanged and the destructor can cut exactly this connection.
// Connect only while it is cut: a second connection would run the handler twice and lose the first
// handle.
void AddFcdaDialog::connectItemChanged()
{
    itemChangedConnection = connect(&tree, &QTreeWidget::itemChanged, this,
        [this](QTreeWidgetItem *item, int column) { onItemChanged(item, column); });
}

void AddFcdaDialog::setRootNodes(const QWeakPointer<DomNode> &root, const QWeakPointer<DomNode> &templateRoot)
{
    rootNode = root;
    templateNode = templateRoot;
    // An expired root reads as a document without signals: the tree stays empty.
    SclReader reader;
    reader.setRootNode(rootNode);
    buildTree(reader.mappedFcdas());
}

// Adds to the tree and to both tables without clearing them, so it expects them to be empty.
void AddFcdaDialog::buildTree(const QVector<Fcda> &fcdas)
{
    for (const Fcda &candidate : fcdas) {
        // Descriptions (DC) and controls (CO) are not offered as members.
        if (candidate.fc() == QLatin1String("DC") || candidate.fc() == QLatin1String("CO")
            || candidate.daName() == QLatin1String("subID"))
            continue;
        const QString texts[4] = {candidate.ldInst(), nodeText(candidate),
            bracketed(candidate.fc(), candidate.doName()), bracketed(candidate.fc(), candidate.daName())};
        // One key is filled further at each level, so an item's key extends that of its parent:
        // LD1, then LD1 with MMXU 1, then A.phsA with MX, then cVal.mag.f. Signals that agree down
        // to a level find the same item there and branch below it. As the constraint enters at
        // level 2, one data object under two constraints gives two items.
        Fcda key;
        QTreeWidgetItem *above = nullptr;
        for (int level = 0; level < 4; ++level) {
            switch (level) {
            case 0:
                key.setLdInst(candidate.ldInst());
                break;
            case 1:
                key.setPrefix(candidate.prefix());
                key.setLnClass(candidate.lnClass());
                key.setLnInst(candidate.lnInst());
                break;
            case 2:
                key.setDoName(candidate.doName());
                key.setFc(candidate.fc());
                break;
            default:
                key.setDaName(candidate.daName());
                key.setFc(candidate.fc());
                break;
            }
            // QMultiHash::value gives the entry added last.
            QTreeWidgetItem *item = fcdaItems.value(key, nullptr);
            if (!item) {
                item = new QTreeWidgetItem;
                item->setCheckState(0, Qt::Unchecked);
                item->setText(0, texts[level]);
                fcdaItems.insert(key, item);
                // The key holds identity fields only. Members returned by selectedFcdas therefore
                // carry no description.
                itemFcdas.insert(item, key);
                if (key.doName().contains(QLatin1Char('.')))
                    fcdaItems.insert(aliasKey(key), item);
                // Filled before it joins the tree, so that building reports no changes.
                if (above)
                    above->addChild(item);
                else
                    tree.addTopLevelItem(item);
            }
            above = item;
        }
    }
    // Only devices are opened: their logical nodes show, while the data objects below stay folded.
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        tree.topLevelItem(i)->setExpanded(true);
}

// Passes the item's state down to its descendants, then works out its ancestors anew. The
// connection is cut meanwhile because setCheckState emits itemChanged itself and would enter this
// method again for every item touched.
void AddFcdaDialog::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (column != 0 || !item)
        return;
    QObject::disconnect(itemChangedConnection);
    setChildrenCheckState(item, 0);
    // Goes from the bottom up, since each ancestor is judged by children whose state must already
    // be right.
    for (QTreeWidgetItem *ancestor = item->parent(); ancestor; ancestor = ancestor->parent()) {
        bool all = true;
        bool any = false;
        for (int i = 0; i < ancestor->childCount(); ++i) {
            const Qt::CheckState state = ancestor->child(i)->checkState(0);
            all = all && state == Qt::Checked;
            any = any || state != Qt::Unchecked;
        }
        // Two checked children make the parent checked; one checked and one unchecked, or a single
        // partially checked child, make it partially checked.
        ancestor->setCheckState(0, all ? Qt::Checked : any ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    connectItemChanged();
}

void AddFcdaDialog::setChildrenCheckState(QTreeWidgetItem *item, int column)
{
    const Qt::CheckState state = item->checkState(column);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        // A disabled child keeps its state, and so does everything below it.
        if (!(child->flags() & Qt::ItemIsEnabled))
            continue;
        child->setCheckState(column, state);
        setChildrenCheckState(child, column);
    }
}

void AddFcdaDialog::setSelectedFcdas(const QVector<Fcda> &fcdas)
{
    // The handler carries the unchecking down through the device's subtree. A device that is
    // already unchecked reports no change, but then its subtree is unchecked as well.
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        tree.topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    missing.clear();
    for (const Fcda &fcda : fcdas) {
        // Takes all entries, not just the last: a member that names A as a whole may lead to
        // A.phsA, A.phsB and A.phsC through their aliases, and each gets checked. Checking an
        // object item also checks its attributes, by way of onItemChanged.
        const QList<QTreeWidgetItem *> items = fcdaItems.values(fcda);
        if (items.isEmpty()) {
            missing.append(fcda);
            continue;
        }
        for (QTreeWidgetItem *item : items)
            item->setCheckState(0, Qt::Checked);
    }
    if (missing.isEmpty())
        return;
    QStringList lines;
    for (const Fcda &fcda : qAsConst(missing))
        lines.append(fcda.referenceParts().join(QLatin1Char('.')));
    // Blocks until it is answered. The list of missing members is already complete by then.
    QMessageBox::warning(this, tr("IEC 61850 dialog"),
        tr("Cannot find FCDA(s):\n\n%1\n\nPlease select those manually").arg(lines.join(QLatin1Char('\n'))),
        QMessageBox::Ok);
}

// Collects in tree order. An unchecked item ends the search of its branch, while a partially
// checked one is searched further, because some leaf below it is checked.
QVector<QTreeWidgetItem *> AddFcdaDialog::checkedLeafItems(QTreeWidgetItem *item) const
{
    QVector<QTreeWidgetItem *> result;
    if (item->checkState(0) == Qt::Unchecked)
        return result;
    if (item->childCount() == 0) {
        result.append(item);
        return result;
    }
    for (int i = 0; i < item->childCount(); ++i)
        result += checkedLeafItems(item->child(i));
    return result;
}

QVector<Fcda> AddFcdaDialog::selectedFcdas(bool groupToDoLevel) const
{
    QVector<QTreeWidgetItem *> leaves;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem *device = tree.topLevelItem(i);
        if (device->checkState(0) == Qt::Unchecked)
            continue;
        for (int j = 0; j < device->childCount(); ++j)
            leaves += checkedLeafItems(device->child(j));
    }
    // Replaces the attributes of a fully checked object by the object itself, once, at the place
    // of its first attribute. With cVal.mag.f, q and t all checked under A.phsA the result is
    // A.phsA alone; with t unchecked, cVal.mag.f and q stay as separate members.
    if (groupToDoLevel) {
        QVector<QTreeWidgetItem *> grouped;
        QSet<QTreeWidgetItem *> objects;
        for (QTreeWidgetItem *leaf : qAsConst(leaves)) {
            QTreeWidgetItem *object = leaf->parent();
            if (object && object->checkState(0) == Qt::Checked) {
                if (!objects.contains(object)) {
                    objects.insert(object);
                    grouped.append(object);
                }
            } else {
                grouped.append(leaf);
            }
        }
        leaves = grouped;
    }
    QVector<Fcda> result;
    result.reserve(leaves.size());
    for (QTreeWidgetItem *item : qAsConst(leaves))
        result.append(itemFcdas.value(item));
    return result;
}

} // namespace sclpanel
