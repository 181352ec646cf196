/*
 * Turns a page's record into widgets and later fills them with values from the host. setupView()
 * runs once, after the host is set and before the first refresh(); it stacks the event trees, the
 * table trees and a scroll area with rows and groups. The page's own rows all come from addRows(),
 * which moves m_nextItem on and keeps m_rows and m_rowHandles in step. refresh() re-reads values
 * and visibility, and m_refreshed tells rows built afterwards to catch up at once.
 */
#include "view.h"

#include "databaseclient.h"
#include "group.h"
#include "labelitem.h"
#include "pagehost.h"
#include "pageslog.h"
#include "printrows.h"
#include "rowcondition.h"

#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"
#include "ui_view.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

View::View(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::View)
{
    ui->setupUi(this);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

View::~View()
{
    delete ui;
}

// The host must be set before this call: without it the event trees stay empty and addRows()
// passes over all names without building a row. Trees and rows are appended to the members, so the
// method expects a fresh View.
void View::setupView(std::shared_ptr<ItemStruct> record)
{
    if (!record)
        return;
    m_record = record;
    for (int block : qAsConst(record->eventLists))
        addEventList(block);
    // Event trees come first in m_trees and table trees after them; this count is the border at
    // which eventLists(), debugTables() and refreshTable() split the list. It has to be taken
    // before the first addTable().
    m_eventListCount = m_trees.size();
    for (const QVector<int> &table : qAsConst(record->debugTables))
        addTable(table);
    if (record->itemNames.isEmpty() && record->pageGroups.isEmpty())
        return;
    m_scrollArea = new QScrollArea(this);
    m_scrollWidget = new QWidget;
    m_scrollWidget->setObjectName(QStringLiteral("scrollWidget"));
    m_scrollWidget->setAccessibleName(QStringLiteral("scrollWidget"));
    auto *layout = new QVBoxLayout(m_scrollWidget);
    // The page takes its rows' height at once, as a group's content does.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setWidget(m_scrollWidget);
    ui->verticalLayout_2->addWidget(m_scrollArea);
    // The page's own rows come before its groups.
    m_rowBlocks.setLayout(layout, 0);
    addRows(Group::rowsPerSlice());
    if (hasRowsLeft())
        QTimer::singleShot(0, this, &View::buildNextSlice);
    for (const std::shared_ptr<GroupStruct> &group : qAsConst(record->pageGroups)) {
        if (Group *g = Group::setUp(m_host, m_scrollWidget, layout, group, accessibleName()))
            m_groups << g;
    }
    layout->addSpacerItem(new QSpacerItem(1000, 1000, QSizePolicy::Maximum, QSizePolicy::Maximum));

    // The groups build their rows when first shown: the page's parameters are read from its record.
    PageHost *host = m_host;
    // True as soon as one handle belongs to a parameter that has no access and is not exported. A
    // descriptor counts only when it carries the asked handle itself. The host is used unchecked
    // here, so relayValues tests m_host first.
    const auto relayOnly = [host](const QList<int> &handles) {
        return std::any_of(handles.cbegin(), handles.cend(), [host](int handle) {
            const db_param_desc_t *desc = nullptr;
            return handle > 0 && host->paramDatabase().descriptor(db_param_handle_t(handle), desc) == 0 && desc
                && desc->handle == db_param_handle_t(handle) && desc->access() == ACCESS_NONE && !desc->exported();
        });
    };
    std::function<bool(const GroupStruct &)> groupRelayOnly = [&](const GroupStruct &group) {
        return relayOnly(group.itemHandles)
            || std::any_of(group.subGroups.cbegin(), group.subGroups.cend(),
                [&](const std::shared_ptr<GroupStruct> &child) { return child && groupRelayOnly(*child); });
    };
    const bool relayValues = m_host
        && (relayOnly(record->itemHandles)
            || std::any_of(record->pageGroups.cbegin(), record->pageGroups.cend(),
                [&](const std::shared_ptr<GroupStruct> &group) { return group && groupRelayOnly(*group); }));
    if (relayValues) {
        m_liveEditHint = new QLabel(
            tr("The relay's measured values are read in live edit only: switch Live Edit on to see them here."), this);
        m_liveEditHint->setObjectName(QStringLiteral("liveEditHint"));
        m_liveEditHint->setWordWrap(true);
        m_liveEditHint->hide();
        ui->verticalLayout_2->insertWidget(0, m_liveEditHint);
    }
}

void View::addEventList(int block)
{
    auto *tree = new QTreeWidget(this);
    ui->verticalLayout_2->addWidget(tree);
    m_trees << tree;
    tree->setRootIsDecorated(false);
    tree->setHeaderLabels({tr("Timestamp"), tr("Name"), tr("Seq"), tr("Code")});
    const int widths[] = {200, 200, 40, 80};
    for (int i = 0; i < 4; ++i)
        tree->setColumnWidth(i, widths[i]);
    if (m_host)
        tree->addTopLevelItems(m_host->eventSequenceNumbers(block));
}

void View::addTable(const QVector<int> &bases)
{
    auto *tree = new QTreeWidget(this);
    auto *copy = new QShortcut(QKeySequence(QStringLiteral("Ctrl+C")), tree);
    // The window context lets Ctrl+C work while the focus is elsewhere in the same window. The
    // shortcut is a child of the tree and so ends with it.
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, tree, [tree] { QApplication::clipboard()->setText(selectedRowsText(tree)); });
    tree->setSelectionMode(QAbstractItemView::ContiguousSelection);
    tree->setAlternatingRowColors(true);
    tree->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    tree->setColumnCount(bases.size());
    ui->verticalLayout_2->addWidget(tree);
    m_trees << tree;
    m_tableBases << bases;
    tree->setRootIsDecorated(false);
    // A base the relay does not know keeps its column, with an empty header.
    QStringList labels;
    for (int base : bases) {
        const db_param_desc_t *desc = nullptr;
        const bool known = m_host && base > 0 && m_host->paramDatabase().descriptor(db_param_handle_t(base), desc) == 0
            && desc && desc->handle == db_param_handle_t(base);
        labels << (known ? m_host->paramDatabase().nameOfDescriptor(desc) : QString());
    }
    tree->setHeaderLabels(labels);
    for (int c = 0; c < bases.size(); ++c)
        tree->setColumnWidth(c, 200);
    // The blank items are made once; refreshTable() later sets their texts by row index and relies
    // on all of them being there.
    for (int j = 0; j < TableRows; ++j)
        tree->addTopLevelItem(new QTreeWidgetItem);
}

// Builds the names from m_nextItem up to `end`, at least one per call, so that a chain of slices
// comes to an end whatever count it gets. With 100 names and a count of 30 the calls cover 0 to
// 29, 30 to 59, 60 to 89 and 90 to 99.
void View::addRows(int count)
{
    if (!m_host) {
        // Without a host nothing can be looked up; the names count as done, so hasRowsLeft() turns
        // false and no further slice is scheduled.
        m_nextItem = m_record->itemNames.size();
        return;
    }
    ParamDatabase &db = m_host->paramDatabase();
    const int first = m_nextItem;
    const int end = qMin(m_record->itemNames.size(), first + qMax(count, 1));
    m_nextItem = end;
    QList<db_param_handle_t> handles;
    for (int i = first; i < end; ++i)
        handles << db_param_handle_t(m_record->itemHandles.value(i));
    // One request fetches the values of the whole slice. They are indexed by the position in the
    // slice, i - first, and not by row number, because a missing parameter below gets no row but
    // keeps its place in this list.
    const QList<QString> values
        = m_host->databaseClient() ? m_host->databaseClient()->valuesOf(handles) : QList<QString>();
    for (int i = first; i < end; ++i) {
        const QString &name = m_record->itemNames.at(i);
        const db_param_desc_t *desc = nullptr;
        if (db.descriptorByName(name.toLatin1().constData(), desc) != 0 || !desc) {
            qCDebug(lcPages) << "MISSING PARAMETER" << name;
            continue;
        }
        auto *row = new LabelItem(this);
        m_rows << row;
        m_rowHandles << desc->handle;
        m_rowBlocks.add(row);
        row->setMainWindow(m_host);
        row->setDescriptor(desc);
        // Every row shows its own parameter's value; one without a value shows nothing.
        row->buildEditor(desc, values.value(i - first), true);
        row->setReadOnlyUnlessWritable();
    }
}

// Runs from a zero timer, and finishRows() may have built everything since the timer was set; then
// nothing is left to do. The first timer starts after setupView() has made the scroll widget, so
// its layout exists.
void View::buildNextSlice()
{
    if (!hasRowsLeft())
        return;
    QLayout *layout = m_scrollWidget->layout();
    // The page lays out the slice once, not once per row.
    const bool enabled = layout->isEnabled();
    layout->setEnabled(false);
    // Rows from this index on are new. Before the first refresh() they can wait, since that call
    // starts at row 0; after it they would keep a wrong visibility until the next one.
    const int from = m_rows.size();
    addRows(Group::rowsPerSlice());
    if (m_refreshed)
        refreshRows(from);
    layout->setEnabled(enabled);
    layout->invalidate();
    layout->activate();
    if (hasRowsLeft())
        QTimer::singleShot(0, this, &View::buildNextSlice);
}

bool View::hasRowsLeft() const
{
    return m_record && m_nextItem < m_record->itemNames.size();
}

void View::finishRows()
{
    if (!hasRowsLeft())
        return;
    const int from = m_rows.size();
    addRows(m_record->itemNames.size());
    if (m_refreshed)
        refreshRows(from);
}

QList<LabelItem *> View::rows() const
{
    const_cast<View *>(this)->finishRows();
    return m_rows;
}

QList<db_param_handle_t> View::rowHandles() const
{
    const_cast<View *>(this)->finishRows();
    return m_rowHandles;
}

bool View::rowVisible(db_param_handle_t handle) const
{
    return ::rowVisible(m_host, handle);
}

QString View::selectedRowsText(const QTreeWidget *tree)
{
    QString text;
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    for (const QTreeWidgetItem *item : selected) {
        // An item that was never given a text reports no columns. Without this test the index
        // text.size() - 1 below would hit the row before it or, in an empty text, position -1.
        if (item->columnCount() == 0)
            continue;
        for (int c = 0; c < item->columnCount(); ++c)
            text += item->text(c) + QLatin1Char('\t');
        // The tab after the last column becomes the line end: "A\tB\t" turns into "A\tB\n".
        text[text.size() - 1] = QLatin1Char('\n');
    }
    return text;
}

void View::refresh()
{
    if (!m_record || !m_host)
        return;
    if (m_liveEditHint)
        m_liveEditHint->setVisible(m_host->isOnline() && !m_host->isLiveEdit());
    m_refreshed = true;
    refreshRows(0);
    if (!m_record->eventLists.isEmpty())
        refreshEventLists();
    else if (!m_record->debugTables.isEmpty())
        refreshTable();
}

// The fetched list starts at row `from`, hence the index k - from: with `from` 30, row 32 takes
// the value at 2.
void View::refreshRows(int from)
{
    DatabaseClient *cache = m_host ? m_host->databaseClient() : nullptr;
    if (!cache || from >= m_rows.size())
        return;
    const QList<QString> values = cache->valuesOf(m_rowHandles.mid(from));
    for (int k = from; k < m_rows.size(); ++k) {
        m_rows.at(k)->setValue(values.value(k - from));
        // A row that hid itself (the upper half of a short event mask) stays hidden.
        m_rows.at(k)->setVisible(!m_rows.at(k)->selfHidden() && rowVisible(m_rowHandles.at(k)));
    }
    m_rowBlocks.fit();
}

void View::refreshEventLists()
{
    for (int k = 0; k < m_eventListCount && k < m_record->eventLists.size(); ++k) {
        QTreeWidget *tree = m_trees.at(k);
        tree->clear();
        tree->addTopLevelItems(m_host->eventSequenceNumbers(m_record->eventLists.at(k)));
    }
}

void View::refreshTable()
{
    if (m_tableBases.isEmpty() || m_trees.size() <= m_eventListCount || !m_host->databaseClient())
        return;
    QTreeWidget *tree = m_trees.at(m_eventListCount);
    const QVector<int> &bases = m_tableBases.first();
    for (int a = 0; a < bases.size(); ++a) {
        // A column whose base the relay does not know stays empty; the others are still filled.
        const db_param_desc_t *desc = nullptr;
        if (bases.at(a) <= 0 || m_host->paramDatabase().descriptor(db_param_handle_t(bases.at(a)), desc) != 0 || !desc
            || desc->handle != db_param_handle_t(bases.at(a)))
            continue;
        QList<db_param_handle_t> handles;
        // A column shows consecutive handles from its base on: base 1000 fills the rows 0 to 255
        // with the handles 1000 to 1255.
        for (int j = 0; j < TableRows; ++j)
            handles << db_param_handle_t(bases.at(a) + j);
        const QList<QString> values = m_host->databaseClient()->values(handles);
        // A list of another length cannot be matched to the rows; this column and those after it
        // keep the texts they have.
        if (values.size() != TableRows)
            break;
        for (int j = 0; j < TableRows; ++j)
            tree->topLevelItem(j)->setText(a, values.at(j));
    }
}

PrintContent View::printContent()
{
    PrintContent content;
    if (!m_record)
        return content;
    QList<db_param_handle_t> printed;
    // Taken from the record and not from the rows, so that printing does not have to wait for
    // slices still to be built. Rows hidden by their condition are left out.
    for (int h : m_record->itemHandles) {
        if (rowVisible(db_param_handle_t(h)))
            printed << db_param_handle_t(h);
    }
    PrintRows::collect(m_host, printed, content);
    return content;
}
