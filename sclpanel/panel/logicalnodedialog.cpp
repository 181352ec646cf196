/*
 * Edits a check-box table that assigns logical nodes to logical devices and turns the result into
 * LDevice elements. setLogicalNodes builds the rows, setLogicalDevices or addLogicalDevice inserts
 * one column per device before the description, and logicalDevices reads the check states back and
 * clones the checked nodes. Edition and nodes have to be set before the devices, because a device
 * column is built from both. The view shows the model through a sorting and filtering proxy, while
 * model row i stays tied to logicalNodes[i] and device column c to ldNames[c - 1]. The free
 * functions above the dialog adapt the LLN0 and LPHD of the second and later devices.
 */
#include "logicalnodedialog.h"

#include "domnode.h"
#include "logicalnode.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QScreen>
#include <QSet>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace sclpanel {

// Row 0 serves device column 2 and row 3 column 5. The position within a row is what gives a
// number its target: entry i goes to indexTargets[i], so the two tables can only be reordered
// together.
const std::array<LogicalDeviceIndexRow, 4> logicalDeviceIndexTable = {{
    {2534, 2538, 4109, 4110, 4111, 4112, 2542, 2647, 2546, 2634, 2635, 2636, 2100000002, 2100000003, 2100000004, 3371,
        2100000005, 2100000006},
    {2535, 2539, 4129, 4130, 4131, 4132, 2543, 2648, 2547, 2637, 2638, 2639, 2100000007, 2100000008, 2100000009, 3372,
        2100000010, 2100000011},
    {2536, 2540, 4149, 4150, 4151, 4152, 2544, 2649, 2548, 2640, 2641, 2642, 2100000012, 2100000013, 2100000014, 3373,
        2100000015, 2100000016},
    {2537, 2541, 4169, 4170, 4171, 4172, 2545, 2650, 2549, 2643, 2644, 2645, 2100000017, 2100000018, 2100000019, 3520,
        2100000020, 2100000021},
}};

namespace {

// A null node reads like a missing attribute and gives an empty string, so callers can pass on the
// result of a failed lookup.
QString attr(const DomNode *node, const char *name)
{
    return node ? node->attributes().value(QLatin1String(name)) : QString();
}

// Looks at direct children only and returns the first match in document order. A null parent gives
// null, which lets lookups be chained without a test between them.
DomNode *firstNamedWith(const DomNode *parent, const char *element, const char *attribute, const QString &value)
{
    if (!parent)
        return nullptr;
    for (DomNode *child : parent->childNodes()) {
        if (child->name() == QLatin1String(element) && attr(child, attribute) == value)
            return child;
    }
    return nullptr;
}

// Where each index of a table row goes: the logical node, the data object, an optional SDI between
// the data object and its attributes, and the attributes that take the index.
struct IndexTarget
{
    // True looks for the data object in the device's LPHD, false in its LLN0.
    bool lphd;
    const char *dataObject;
    const char *sdi;
    QVector<const char *> attributes;
};

// The order follows LogicalDeviceIndexRow, and entries 2 to 5 must stay the substitution
// attributes because assignLogicalDeviceIndexes tests for them by position. For example, entry 0
// sends 2534 of the first table row to stVal, q and t of PhyHealth in the LPHD.
const IndexTarget indexTargets[18] = {
    {true, "PhyHealth", nullptr, {"stVal", "q", "t"}},
    {false, "Loc", nullptr, {"stVal", "q", "t"}},
    {false, "Loc", nullptr, {"subEna"}},
    {false, "Loc", nullptr, {"subVal"}},
    {false, "Loc", nullptr, {"subQ"}},
    {false, "Loc", nullptr, {"subID"}},
    {false, "LocSta", nullptr, {"stVal", "q", "t"}},
    {false, "LocSta", "Oper", {"ctlVal"}},
    {false, "MltLev", nullptr, {"setVal"}},
    {false, "Mod", nullptr, {"stVal", "q", "t"}},
    {false, "Mod", "Oper", {"ctlVal"}},
    {false, "Beh", nullptr, {"stVal", "q", "t"}},
    {false, "Health", nullptr, {"q", "t"}},
    {true, "Beh", nullptr, {"q", "t"}},
    {true, "Proxy", nullptr, {"q", "t"}},
    {true, "Sim", nullptr, {"stVal", "q", "t"}},
    {true, "PwrUp", nullptr, {"q", "t"}},
    {true, "PwrDn", nullptr, {"q", "t"}},
};

// Prefix "GI", class "GGIO" and inst "1" give "GI GGIO 1"; without a prefix the text starts at the
// class, with no leading blank.
QString nodeText(const DomNode *node)
{
    const QString prefix = attr(node, "prefix");
    const QString text = QStringLiteral("%1 %2").arg(attr(node, "lnClass"), attr(node, "inst"));
    return prefix.isEmpty() ? text : prefix + QLatin1Char(' ') + text;
}

} // namespace

void reduceLphdNamePlate(DomNode *logicalDevice)
{
    DomNode *lphd = firstNamedWith(logicalDevice, "LN", "lnClass", QStringLiteral("LPHD"));
    if (!lphd)
        return;
    // The type changes even when the node has no PhyNam to reduce.
    lphd->setAttribute(QStringLiteral("lnType"), QStringLiteral("LPHD_1"));
    DomNode *namePlate = firstNamedWith(lphd, "DOI", "name", QStringLiteral("PhyNam"));
    if (!namePlate)
        return;
    // The loop runs over its own copy of the list, since removeChild changes the children of the
    // name plate while it runs.
    const QVector<DomNode *> children = namePlate->childNodes();
    for (DomNode *child : children) {
        // A child without a name attribute reads as empty and is removed too.
        if (attr(child, "name") != QLatin1String("vendor"))
            namePlate->removeChild(child);
    }
}

// Walks the row and indexTargets in step. A data object, SDI or attribute that the device lacks is
// passed over, so a template with fewer elements just takes fewer of the 18 indexes.
void assignLogicalDeviceIndexes(DomNode *logicalDevice, const LogicalDeviceIndexRow &row)
{
    DomNode *lphd = firstNamedWith(logicalDevice, "LN", "lnClass", QStringLiteral("LPHD"));
    DomNode *lln0 = firstNamedWith(logicalDevice, "LN0", "lnClass", QStringLiteral("LLN0"));
    for (int i = 0; i < int(row.size()); ++i) {
        const IndexTarget &target = indexTargets[i];
        DomNode *dataObject
            = firstNamedWith(target.lphd ? lphd : lln0, "DOI", "name", QLatin1String(target.dataObject));
        // Also covers a device without LPHD or LLN0, as the lookup in a null parent gives null.
        if (!dataObject)
            continue;
        // The substitution attributes only where the device's Loc has them.
        if (i >= 2 && i <= 5 && !firstNamedWith(dataObject, "DAI", "name", QStringLiteral("subEna")))
            continue;
        DomNode *holder = dataObject;
        // Oper values sit one level deeper: ctlVal is looked up in the SDI, not directly in the
        // data object.
        if (target.sdi) {
            holder = firstNamedWith(dataObject, "SDI", "name", QLatin1String(target.sdi));
            if (!holder)
                continue;
        }
        for (const char *name : target.attributes) {
            DomNode *dai = firstNamedWith(holder, "DAI", "name", QLatin1String(name));
            DomNode *privateElement = dai ? dai->firstChildNamed(QStringLiteral("Private")) : nullptr;
            // The index is not stored on the DAI itself but in Field1 of the first element inside
            // its Private child. Attributes without that element stay as they are.
            DomNode *object = privateElement && !privateElement->childNodes().isEmpty()
                ? privateElement->childNodes().first()
                : nullptr;
            if (object)
                object->setAttribute(QStringLiteral("Field1"), QString::number(row[i]));
        }
    }
}

LogicalNodeDialog::LogicalNodeDialog()
    : QDialog(nullptr)
{
    resize(1000, 500);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    proxy.setSourceModel(&model);
    view.setModel(&proxy);
    view.setAlternatingRowColors(true);
    view.setShowGrid(false);
    QHeaderView *rows = view.verticalHeader();
    // Equal minimum, maximum and default sizes fix the row height at 24 pixels.
    rows->setMinimumSectionSize(24);
    rows->setMaximumSectionSize(24);
    rows->setDefaultSectionSize(24);
    rows->hide();
    view.horizontalHeader()->setStretchLastSection(true);
    // The model has no columns yet, so this sets only the window title and button texts;
    // setLogicalNodes supplies the column titles.
    retranslate();

    connect(&okButton, &QPushButton::clicked, this, &LogicalNodeDialog::accept);
    connect(&cancelButton, &QPushButton::clicked, this, &LogicalNodeDialog::reject);

    auto *layout = new QVBoxLayout(this);
    // The layout makes the dialog the parent of widgets that are also its members. Members are
    // destroyed before the QDialog base and leave the parent's child list then, so they are not
    // deleted twice.
    layout->addWidget(&view);
    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(&okButton);
    buttons->addWidget(&cancelButton);
    layout->addLayout(buttons);

    connect(&view, &LogicalNodeView::filterPopupRequested, this, &LogicalNodeDialog::showFilterPopup);
    connect(&view, &LogicalNodeView::headerContextMenuRequested, this, &LogicalNodeDialog::showHeaderMenu);
    connect(&headerMenu, &LogicalNodeHeaderContextMenu::addTriggered, this, &LogicalNodeDialog::addLogicalDevice);
    connect(&headerMenu, &LogicalNodeHeaderContextMenu::removeTriggered, this, &LogicalNodeDialog::removeLogicalDevice);
    connect(
        &headerMenu, &LogicalNodeHeaderContextMenu::selectAllTriggered, this, &LogicalNodeDialog::selectAllInColumn);
    connect(&headerMenu, &LogicalNodeHeaderContextMenu::deselectAllTriggered, this,
        &LogicalNodeDialog::deselectAllInColumn);
    connect(&filterPopup, &LogicalNodeFilterPopup::sort, this, &LogicalNodeDialog::sortRequested);
    connect(&filterPopup, &LogicalNodeFilterPopup::filter, this, &LogicalNodeDialog::filterRequested);
    connect(&filterPopup, &LogicalNodeFilterPopup::clear, this, &LogicalNodeDialog::clearRequested);
    // Connected to the model, not the proxy, so the handler gets model rows whatever the current
    // sorting.
    connect(&model, &QStandardItemModel::dataChanged, this, &LogicalNodeDialog::modelDataChanged);
}

LogicalNodeDialog::~LogicalNodeDialog()
{
    // The view lets go of the proxy and the delegates before they are destroyed.
    view.setModel(nullptr);
}

void LogicalNodeDialog::retranslate()
{
    setWindowTitle(tr("IEC 61850 logical nodes"));
    okButton.setText(tr("OK"));
    cancelButton.setText(tr("Cancel"));
    // Device columns keep their headers, because those are the inst values written to the result
    // and not translatable titles.
    if (model.columnCount() >= 2) {
        model.setHeaderData(0, Qt::Horizontal, tr("Logical node"), Qt::EditRole);
        model.setHeaderData(model.columnCount() - 1, Qt::Horizontal, tr("Description"), Qt::EditRole);
    }
}

void LogicalNodeDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Column 0 holds the node names and the last column the descriptions. With five columns, 1 to 3
// are devices; the -1 of selectedColumn gives false.
bool LogicalNodeDialog::isLogicalDeviceColumn(int column) const
{
    return column > 0 && column < model.columnCount() - 1;
}

// Device cells carry a check state and no text, so sorting and filtering them has to use another
// role than the text columns.
int LogicalNodeDialog::columnRole(int column) const
{
    return isLogicalDeviceColumn(column) ? Qt::CheckStateRole : Qt::DisplayRole;
}

// Starts the table over, device columns included, so setLogicalDevices has to follow. The node
// pointers are kept and cloned later by buildLogicalDevice, so the nodes must live as long as the
// dialog works with them.
void LogicalNodeDialog::setLogicalNodes(const QVector<DomNode *> &nodes)
{
    logicalNodes = nodes;
    // Sorting, filters and column marks are cleared while the old columns still exist.
    for (int column = 0; column < proxy.columnCount(); ++column)
        clearRequested(column);
    // The view keeps delegates by column position, even when the model is emptied; without this, a
    // later text column could be drawn as check boxes.
    for (int column = 1; column + 1 < model.columnCount(); ++column)
        view.setItemDelegateForColumn(column, &plainDelegate);
    model.clear();
    ldNames.clear();
    model.setHorizontalHeaderLabels({tr("Logical node"), tr("Description")});
    for (const DomNode *node : nodes) {
        auto *name = new QStandardItem(nodeText(node));
        name->setEditable(false);
        auto *desc = new QStandardItem(attr(node, "desc"));
        desc->setEditable(false);
        model.appendRow({name, desc});
    }
    // Wide enough for the longest node name, and for the title with its filter icon.
    view.resizeColumnToContents(0);
    view.setColumnWidth(0, std::max(view.columnWidth(0), view.header()->preferredSectionWidth(0)) + 8);
}

// Makes one item per logical node, in the order of the model rows. The caller passes the items to
// the model, which takes ownership. With empty members only the LLN0 and LPHD rows are checked.
QList<QStandardItem *> LogicalNodeDialog::deviceColumnItems(const QSet<int> &members) const
{
    QList<QStandardItem *> items;
    for (const DomNode *node : logicalNodes) {
        auto *item = new QStandardItem;
        item->setEditable(false);
        item->setCheckable(true);
        const QString lnClass = attr(node, "lnClass");
        const bool own = lnClass == QLatin1String("LLN0") || lnClass == QLatin1String("LPHD");
        const bool gooseInputs
            = fileEdition != 1 && attr(node, "prefix") == QLatin1String("GI") && lnClass == QLatin1String("GGIO");
        // Every logical device has its own LLN0 and LPHD; the GOOSE inputs stay where they are.
        const bool checked = own || members.contains(LogicalNode::privateIndex(node));
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        // Disabled rows cannot be changed by the user, and setColumnChecked skips them as well.
        if (own || gooseInputs)
            item->setEnabled(false);
        items.append(item);
    }
    return items;
}

void LogicalNodeDialog::insertDeviceColumn(const QString &header, const QList<QStandardItem *> &items)
{
    // The new column takes the place of the description, which moves one to the right: with node,
    // LD1 and description, the next device goes to column 2.
    const int column = model.columnCount() - 1;
    model.insertColumn(column, items);
    model.setHeaderData(column, Qt::Horizontal, header, Qt::EditRole);
    view.setItemDelegateForColumn(column, &checkBoxDelegate);
    view.setColumnWidth(column, view.header()->preferredSectionWidth(column));
}

// Replaces the device columns and keeps the node rows. Membership is matched by the private index
// of the LN0 and LN children, not by their class or instance.
void LogicalNodeDialog::setLogicalDevices(const QVector<DomNode *> &devices)
{
    proxy.setFilterKeyColumn(-1);
    proxy.sort(-1, Qt::AscendingOrder);
    for (int column = 1; column + 1 < model.columnCount(); ++column)
        view.setItemDelegateForColumn(column, &plainDelegate);
    // Removing column 1 until two columns are left keeps the node names and the descriptions.
    while (model.columnCount() >= 3)
        model.removeColumn(1);
    ldNames.clear();
    for (const DomNode *device : devices) {
        ldNames.append(attr(device, "ldName"));
        QSet<int> members;
        for (const DomNode *child : device->childNodes()) {
            if (child->name() == QLatin1String("LN0") || child->name() == QLatin1String("LN"))
                members.insert(LogicalNode::privateIndex(child));
        }
        insertDeviceColumn(attr(device, "inst"), deviceColumnItems(members));
    }
}

void LogicalNodeDialog::addLogicalDevice()
{
    // Seven columns are the node names, five devices and the description.
    if (model.columnCount() > 6) {
        QMessageBox::warning(this, tr("IEC 61850 dialog"), tr("Max logical devices reached (5)"), QMessageBox::Ok);
        return;
    }
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers.append(model.headerData(column, Qt::Horizontal, Qt::EditRole).toString());
    int n = 1;
    // Takes the lowest free number: with LD1 and LD3 present the new device becomes LD2.
    while (headers.contains(QStringLiteral("LD%1").arg(n)))
        ++n;
    // The empty entry keeps ldNames in step with the columns.
    ldNames.append(QString());
    insertDeviceColumn(QStringLiteral("LD%1").arg(n), deviceColumnItems({}));
}

// Returns the first fully selected column, or -1. The header menu's actions carry no column, so
// this is how they find the one that showHeaderMenu selected.
int LogicalNodeDialog::selectedColumn() const
{
    const QItemSelectionModel *selection = view.selectionModel();
    if (!selection)
        return -1;
    for (int column = 0; column < proxy.columnCount(); ++column) {
        if (selection->isColumnSelected(column, QModelIndex()))
            return column;
    }
    return -1;
}

void LogicalNodeDialog::removeLogicalDevice()
{
    const int column = selectedColumn();
    if (!isLogicalDeviceColumn(column))
        return;
    if (column == 1) {
        QMessageBox::warning(
            this, tr("IEC 61850 dialog"), tr("Cannot remove the first logical device"), QMessageBox::Ok);
        return;
    }
    model.removeColumn(column);
    // Column 1 belongs to entry 0, so the name to drop is one position below the column.
    ldNames.removeAt(column - 1);
    // The description has moved left onto a position that had the check-box delegate. Removing
    // column 2 of five puts it at column 3, which needs the plain delegate again.
    view.setItemDelegateForColumn(model.columnCount() - 1, &plainDelegate);
}

// Goes through the proxy's rows, so rows hidden by a filter keep their state. Each box that gets
// checked passes through modelDataChanged, which clears the same node in the other devices.
void LogicalNodeDialog::setColumnChecked(bool checked)
{
    const int column = selectedColumn();
    if (!isLogicalDeviceColumn(column))
        return;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        const QModelIndex source = proxy.mapToSource(proxy.index(row, column));
        QStandardItem *item = model.itemFromIndex(source);
        if (item && item->isEnabled())
            model.setData(source, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
}

void LogicalNodeDialog::selectAllInColumn()
{
    setColumnChecked(true);
}

void LogicalNodeDialog::deselectAllInColumn()
{
    setColumnChecked(false);
}

void LogicalNodeDialog::modelDataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    // Only a single cell that has become checked counts. This also ends the recursion: the
    // unchecking below emits dataChanged again, and that nested call returns here.
    if (topLeft != bottomRight || !roles.contains(Qt::CheckStateRole)
        || topLeft.data(Qt::CheckStateRole).toInt() != Qt::Checked)
        return;
    // A logical node belongs to one logical device: checking it moves it there.
    for (int column = 0; column < model.columnCount(); ++column) {
        if (column == topLeft.column())
            continue;
        const QModelIndex other = model.index(topLeft.row(), column);
        // Name and description cells have no check state and must not be given one, or they would
        // show a box.
        if (other.data(Qt::CheckStateRole).isValid())
            model.setData(other, Qt::Unchecked, Qt::CheckStateRole);
    }
}

void LogicalNodeDialog::showHeaderMenu(Qt::Orientation orientation, const QPoint &pos)
{
    // Without visible rows no column can be selected, and the menu's actions would find nothing to
    // work on.
    if (orientation != Qt::Horizontal || proxy.rowCount() == 0)
        return;
    const int column = view.header()->logicalIndexAt(pos.x());
    if (column < 0)
        return;
    // Has to come before the menu, whose actions read the selection.
    view.selectColumn(column);
    if (isLogicalDeviceColumn(column))
        headerMenu.popup(QCursor::pos());
}

QRect LogicalNodeDialog::popupGeometry(const QPoint &anchor, const QSize &size, const QRect &available)
{
    // A popup larger than the screen is cut to it, so that all of it can be seen and reached.
    const int width = std::min(size.width(), available.width());
    const int height = std::min(size.height(), available.height());
    // With a screen from 0 to 1920 and a width of 200, an anchor at 500 puts the left edge at 300.
    // An anchor at 100 leaves too little room, so the popup starts at the screen's left edge.
    int left = anchor.x() - available.left() > width - 1 ? anchor.x() - width : available.left();
    // Pulls the popup back when the anchor lies beyond the right edge: an anchor at 2000 gives
    // 1800, which is cut to 1720.
    left = std::min(left, available.left() + available.width() - width);
    int top = anchor.y();
    // Near the bottom the popup moves up over the anchor: with a screen height of 1080 and a popup
    // height of 300, an anchor at 900 gives a top of 780.
    top = std::max(available.top(), std::min(top, available.top() + available.height() - height));
    return QRect(left, top, width, height);
}

void LogicalNodeDialog::showFilterPopup(int column)
{
    filterPopup.resize(filterPopup.sizeHint());
    filterPopup.setColumn(column);
    const QPoint anchor = view.filterPopupPosition(column);
    const QScreen *screen = QGuiApplication::screenAt(anchor);
    // The anchor can lie outside every screen when the window is partly moved off it.
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the popup keeps its size and opens with its top left corner at the
    // anchor.
    const QRect available = screen ? screen->availableGeometry() : QRect(anchor, filterPopup.size());
    filterPopup.setGeometry(popupGeometry(anchor, filterPopup.size(), available));
    filterPopup.showPopup();
    const int role = columnRole(column);
    filterPopup.setValues(proxy.columnValues(column, role), role);
}

void LogicalNodeDialog::sortRequested(int column, Qt::SortOrder order)
{
    // The role is set first, so that the sort compares check states in device columns and text in
    // the others.
    proxy.setSortRole(columnRole(column));
    proxy.sort(column, order);
    // Sorting marks the column just as a filter does; clearRequested removes the mark again.
    view.setColumnFiltered(column, true);
}

void LogicalNodeDialog::filterRequested(int column, QSharedPointer<QRegularExpression> regex)
{
    // A null expression or an empty pattern means no filter, so the mark goes away.
    view.setColumnFiltered(column, regex && !regex->pattern().isEmpty());
    proxy.setColumnFilter(column, columnRole(column), regex);
    // The rows left start at the top, not half scrolled away.
    view.scrollToTop();
}

void LogicalNodeDialog::clearRequested(int column)
{
    // A sort by another column stays in force.
    if (proxy.sortColumn() == column)
        proxy.sort(-1, Qt::AscendingOrder);
    filterRequested(column, QSharedPointer<QRegularExpression>::create());
}

QVector<DomNode *> LogicalNodeDialog::logicalDevices() const
{
    QVector<DomNode *> result;
    for (int column = 1; column + 1 < model.columnCount(); ++column)
        result.append(buildLogicalDevice(column));
    return result;
}

// Reads the model and not the proxy, so sorting and filters change neither the content nor the
// order of the nodes.
DomNode *LogicalNodeDialog::buildLogicalDevice(int column) const
{
    DomNode *device = DomNode::createElement(QStringLiteral("LDevice"));
    const QString inst = model.headerData(column, Qt::Horizontal, Qt::EditRole).toString();
    device->setAttribute(QStringLiteral("inst"), inst);
    device->setEditableAttributes({QStringLiteral("ldName"), QStringLiteral("inst")});
    for (int row = 0; row < model.rowCount() && row < logicalNodes.size(); ++row) {
        // The deep clone leaves the shared template node untouched by the changes below, which
        // need the LLN0 and LPHD already in the device.
        if (model.index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            device->appendChild(logicalNodes.at(row)->clone(true));
    }
    if (fileEdition != 1) {
        device->setAttribute(QStringLiteral("ldName"), ldNames.value(column - 1));
        if (column != 1)
            reduceLphdNamePlate(device);
    }
    if (column != 1) {
        // Column 2 takes row 0 and column 5 row 3. The first device keeps the indexes of the
        // template, as does a column beyond the table.
        if (column - 2 < int(logicalDeviceIndexTable.size()))
            assignLogicalDeviceIndexes(device, logicalDeviceIndexTable[column - 2]);
        device->setAttribute(QStringLiteral("desc"), inst);
    }
    return device;
}

} // namespace sclpanel
