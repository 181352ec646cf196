/*
 * Builds a titled box of parameter rows from a GroupStruct record and keeps its rows, selectors,
 * graphs and child groups in step with the cached values. setUp creates the box, its selectors,
 * graphs and children at once, but the parameter rows wait for the first showEvent, so pages
 * nobody opens cost little. Long groups then fill up in slices driven by zero-length timers and a
 * queue shared by the groups. updateVisibility is the refresh path: group condition, index value,
 * row visibility, row values, then selectors and graphs. Record positions (m_handles,
 * m_defaultValues) and built rows (m_rows, m_rowHandles, m_rowNames) are numbered separately,
 * because a parameter without a descriptor gets no row.
 */
#include "group.h"

#include "databaseclient.h"
#include "labelitem.h"
#include "pagegraph.h"
#include "pagehost.h"
#include "pagesresources.h"
#include "printrows.h"
#include "rowcondition.h"
#include "selectblock.h"

#include "paramdb/graphstruct.h"
#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"
#include "ui_group.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString RequiredStyleSheet = QStringLiteral(
    "QComboBox{min-width: 100px; width: 100px; max-width: 100px;} QLineEdit{min-width: 100px; width:80px; "
    "max-width: 100px;} QLabel#uac_label{max-width 10px;} #unitLabel{max-width: 10px;} LabelItem{max-width: "
    "190px; min-width: 10px;}");

// 1 shows, 0 hides, -1 leaves the visibility as it is.
int compare(int value, const QString &op, int constant)
{
    // The bool results become 1 or 0, so with value 3 and constant 2 ">=" gives 1 and "==" gives
    // 0.
    if (op == QLatin1String("=="))
        return value == constant;
    if (op == QLatin1String("!="))
        return value != constant;
    if (op == QLatin1String(">="))
        return value >= constant;
    if (op == QLatin1String("<="))
        return value <= constant;
    // An operator outside the four above decides nothing, and the caller leaves the visibility
    // alone.
    return -1;
}

// A page of a thousand rows would keep the window from answering for a second: the shows of one
// event-loop pass build this many list rows between them (a short group always all of its own),
// and the idle time after them one slice of this many rows per zero-length timer tick, the
// groups in the order they were first shown.
int rowsPerPass = 40;
// What is left of the current pass's share; it drops below zero when short groups are built whole
// beyond it.
int showBudget = 40;
bool budgetResetPosted = false;
// Guarded pointers, because a group may be deleted while it waits for its next slice.
QList<QPointer<Group>> groupsWithRowsLeft;
// True while a timer for buildPendingSlice is pending, so that several groups shown together start
// one chain of slices and not one each.
bool slicePosted = false;

// Grants up to `wanted` rows of this pass's share but charges the full wish, since short groups
// are built whole whatever they are granted. With 40 left, a wish for 30 gets 30 and leaves 10; a
// wish for 25 then gets 10 and leaves -15; after that the answer is 0 until the reset.
int takeShowBudget(int wanted)
{
    // The first taker of a pass posts the reset, which runs once control is back in the event
    // loop.
    if (!budgetResetPosted) {
        budgetResetPosted = true;
        QTimer::singleShot(0, qApp, [] {
            showBudget = rowsPerPass;
            budgetResetPosted = false;
        });
    }
    const int taken = qMin(wanted, qMax(showBudget, 0));
    showBudget -= wanted;
    return taken;
}

} // namespace

void Group::setRowsPerSlice(int rows)
{
    // At least one row: with 0 a slice would build nothing and the timer chain would never reach
    // its end.
    rowsPerPass = qMax(1, rows);
    showBudget = rowsPerPass;
}

int Group::rowsPerSlice()
{
    return rowsPerPass;
}

Group::Group(QWidget *parent)
    : QGroupBox(parent)
    , ui(new Ui::Group)
{
    // The resources come first, because the pop-up icon below is loaded from them.
    initPagesResources();
    ui->setupUi(this);
    ui->toggleButton->setText(tr("-"));
    static const QIcon popUpIcon(QStringLiteral(":/images/uparrow.png"));
    ui->pushButton_popup->setIcon(popUpIcon);
    ui->pushButton_popup->setFixedWidth(32);
    connect(ui->pushButton_popup, &QPushButton::clicked, this, &Group::popUpClicked);
    // Only a builder that opens the pop-out window shows the button.
    setPopUpEnabled(false);

    m_content = new QFrame(this);
    // The title is large and bold; rows and selectors keep the program's own font.
    QFont plain = QApplication::font();
    // Set explicitly, so that the frame does not take the title's size and weight.
    plain.setPointSizeF(plain.pointSizeF());
    // Weight and slant are set explicitly for the same reason as the size.
    plain.setWeight(QFont::Normal);
    plain.setItalic(false);
    m_content->setFont(plain);
    m_contentLayout = new QVBoxLayout(m_content);
    // The content takes its rows' height at once, instead of squeezing a slice's new rows into the
    // old height first and laying them out again when the group has grown.
    m_contentLayout->setSizeConstraint(QLayout::SetMinimumSize);
    ui->verticalLayout_2->addWidget(m_content);
    ui->verticalLayout_2->addSpacerItem(new QSpacerItem(100, 100, QSizePolicy::Expanding, QSizePolicy::Expanding));
}

Group::~Group()
{
    // Deleted here and not left to the QWidget destructor, which runs only after this class's
    // members are gone; the rows and selectors inside thus go while those members still exist.
    delete m_content;
    delete ui;
}

// Creates the group for a record and, by recursion, its child groups; null for a null record.
// `created` is called for a parent before its children, at a point where the selectors exist but
// the graphs, the index and the rows do not.
Group *Group::setUp(PageHost *host, QWidget *parent, QBoxLayout *layout, std::shared_ptr<GroupStruct> record,
    const QString &name, const Created &created)
{
    if (!record)
        return nullptr;
    auto *group = new Group(parent);
    group->setAccessibleName(name);
    // The host must be set before the record, since setGroupStruct reads the default values
    // through it and passes it on to the selectors.
    group->setMainWindow(host);
    // A header that starts with "REQ" makes the group a required one, whose rows are laid out as a
    // grid instead of a list.
    group->setGroupStruct(record, record->header.startsWith(QLatin1String("REQ")));
    if (host)
        host->registerViewWidget(group);
    if (created)
        created(group);
    // Graphs and a few child groups and nothing else: they stand side by side.
    if (record->itemNames.isEmpty() && !record->hasBlockInput && !record->hasSelectInput && !record->hasSelectOutput
        && !record->hasDRInput && record->subGroups.size() <= 3) {
        // A widget holds one layout at a time, so the column has to go before the row can take its
        // place. It holds no selectors here, as the condition above rules out the records that
        // have them.
        delete group->m_contentLayout;
        auto *side = new QHBoxLayout(group->m_content);
        side->setAlignment(Qt::AlignTop);
        group->m_contentLayout = side;
    }
    if (layout)
        layout->addWidget(group);
    if (record->hasGraph) {
        for (const std::shared_ptr<GraphStruct> &graph : qAsConst(record->graphs))
            group->create(graph);
    }
    group->setUpIndex();
    // The children go into this group's content after its graphs and carry the same name, which
    // viewChanged reports as the view path.
    for (const std::shared_ptr<GroupStruct> &child : qAsConst(record->subGroups))
        setUp(host, group->m_content, group->m_contentLayout, child, name, created);
    return group;
}

// Prepares the index that selects rows by a parameter's value. Ranges and condition values run in
// parallel: the first range says how many rows belong to the first value, the second range how
// many follow for the second. A record that lacks a range, a type or a value leaves the group
// without an index.
void Group::setUpIndex()
{
    const GroupStruct &g = *m_record;
    if (!g.hasConditions || g.conditionRanges.isEmpty() || g.conditionTypes.isEmpty() || g.conditionValues.isEmpty())
        return;
    m_useIndex = true;
    m_indexKind = g.conditionTypes.first();
    setFirstSpan(g.conditionRanges.first());
    // An index named "1" is no parameter: the index stays 0.
    if (m_host && g.conditionParameter != QLatin1String("1"))
        m_indexHandles = {m_host->paramDatabase().handleByName(g.conditionParameter)};
    if (m_host && m_host->databaseClient() && !m_indexHandles.isEmpty()) {
        const QList<QString> value = m_host->databaseClient()->values(m_indexHandles);
        if (!value.isEmpty())
            setIndex(value.first().toInt());
    }
    for (int value : g.conditionValues)
        appendIndex(value);
    // The rows normally do not exist yet, so nothing is tagged here; buildRows and buildLateRows
    // tag them once they do.
    setIndexValues(m_record);
}

// Takes over the record and creates its selectors at once, while the rows are left to the first
// show. A null record changes nothing.
void Group::setGroupStruct(std::shared_ptr<GroupStruct> record, bool required)
{
    if (!record)
        return;
    m_required = required;
    m_record = record;
    setTitle(record->header);
    m_handles.clear();
    for (int h : record->itemHandles)
        m_handles << db_param_handle_t(h);
    // Counted from the names while the handles come from another list, which is why the row
    // builders stop at the shorter of the two.
    m_itemCount = record->itemNames.size();
    updateDefaultValues();

    // Each selector gets the host before its setup call, and they stand in the order block inputs,
    // select inputs, select outputs, DR inputs.
    const auto addSelector = [this](auto setupCall) {
        auto *selector = new SelectBlock(this);
        m_selectBlocks << selector;
        m_contentLayout->addWidget(selector);
        selector->setMainWindow(m_host);
        setupCall(selector);
    };
    if (record->hasBlockInput) {
        for (const auto &r : qAsConst(record->blockInputs))
            addSelector([&r](SelectBlock *s) { s->setupBlockInput(r); });
    }
    if (record->hasSelectInput) {
        for (const auto &r : qAsConst(record->selectInputs))
            addSelector([&r](SelectBlock *s) { s->setupSelectInput(r); });
    }
    if (record->hasSelectOutput) {
        for (const auto &r : qAsConst(record->selectOutputs))
            addSelector([&r](SelectBlock *s) { s->setupSelectOutput(r); });
    }
    if (record->hasDRInput) {
        for (const auto &r : qAsConst(record->drInputs))
            addSelector([&r](SelectBlock *s) { s->setupDRInput(r); });
    }
}

void Group::updateDefaultValues()
{
    // One text per handle, empty where there is none, so position i here belongs to
    // m_handles.at(i). They serve as the rows' saved values and as fallback when a row's current
    // text is empty.
    m_defaultValues
        = m_host && m_host->databaseClient() ? m_host->databaseClient()->valuesOf(m_handles) : QStringList();
}

// Adds one column to the content: the graph's groups on top, the plot below them. These groups are
// set up directly and not through setUp, so the `created` callback is not called for them.
void Group::create(std::shared_ptr<GraphStruct> graph)
{
    if (!graph)
        return;
    auto *section = new QVBoxLayout;
    for (const std::shared_ptr<GroupStruct> &sub : qAsConst(graph->groups)) {
        auto *group = new Group(this);
        group->setAccessibleName(accessibleName());
        group->setMainWindow(m_host);
        group->setGroupStruct(sub, sub->header.startsWith(QLatin1String("REQ")));
        if (m_host)
            m_host->registerViewWidget(group);
        group->setUpIndex();
        section->addWidget(group);
    }
    if (PageGraph *plot = m_host ? m_host->createGraph(this, graph) : nullptr) {
        m_graphs << plot;
        section->addWidget(plot->widget());
    }
    // Takes up the spare height, so that columns of different length all start at the top.
    section->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_contentLayout->addLayout(section);
}

void Group::setPopUpEnabled(bool enabled)
{
    ui->pushButton_popup->setEnabled(enabled);
    ui->pushButton_popup->setVisible(enabled);
}

void Group::setIndexValues(std::shared_ptr<GroupStruct> record)
{
    Q_UNUSED(record)
    if (m_useIndex)
        tagRows();
}

// Null for handle 0, without a host, when the lookup reports anything but 0, or when the
// descriptor found carries another handle than the one asked for. The row builders and rebind rely
// on null meaning that there is nothing to show.
const db_param_desc_t *Group::descriptorOf(db_param_handle_t handle) const
{
    const db_param_desc_t *desc = nullptr;
    if (!m_host || handle == 0 || m_host->paramDatabase().descriptor(handle, desc) != 0 || !desc
        || desc->handle != handle)
        return nullptr;
    return desc;
}

QString Group::displayText(const db_param_desc_t *desc) const
{
    return m_host && desc ? m_host->paramDatabase().nameOfDescriptor(desc) : QString();
}

bool Group::rowVisible(db_param_handle_t handle) const
{
    // The leading :: is needed, because the member of the same name hides the free function.
    return ::rowVisible(m_host, handle);
}

// ---- Building the rows (first show) ----

void Group::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    // viewChanged looks again after 200 ms whether the group is still visible, so one shown only
    // in passing does not become the active view.
    QTimer::singleShot(200, this, &Group::viewChanged);
    if (m_built || !m_record)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    buildRows();
    // Must be set before updateVisibility, which returns at once for a group that is not built.
    m_built = true;
    updateVisibility();
    layOutAncestors();
    QApplication::restoreOverrideCursor();
    if (hasRowsLeft()) {
        groupsWithRowsLeft << this;
        if (!slicePosted) {
            slicePosted = true;
            QTimer::singleShot(0, qApp, &Group::buildPendingSlice);
        }
    }
}

void Group::buildPendingSlice()
{
    // Cleared first, so that a return with an empty queue lets the next long group start a new
    // chain.
    slicePosted = false;
    // Groups deleted meanwhile, or finished early through finishRows, leave the queue here.
    while (!groupsWithRowsLeft.isEmpty() && (!groupsWithRowsLeft.first() || !groupsWithRowsLeft.first()->hasRowsLeft()))
        groupsWithRowsLeft.removeFirst();
    if (groupsWithRowsLeft.isEmpty())
        return;
    // One slice per tick, and the front group keeps its place until it is complete. The timer is
    // posted again even after the last slice; the next tick then finds the queue empty and ends
    // the chain.
    groupsWithRowsLeft.first()->buildNextSlice();
    slicePosted = true;
    QTimer::singleShot(0, qApp, &Group::buildPendingSlice);
}

void Group::buildNextSlice()
{
    buildLateRows(rowsPerPass);
}

void Group::finishRows()
{
    // The item count is at least what remains, and buildList cuts it to that.
    if (hasRowsLeft())
        buildLateRows(m_itemCount);
}

// Builds up to `count` further positions and brings only the new rows up to date. The tags must be
// set before refreshRows, which decides by them which rows show.
void Group::buildLateRows(int count)
{
    // Every row shown in a group already on screen would lay out the group's rows again at once:
    // the content's layout waits and lays out the slice once.
    const bool enabled = m_contentLayout->isEnabled();
    m_contentLayout->setEnabled(false);
    const int from = m_rows.size();
    buildList(count);
    if (m_useIndex)
        tagRows();
    refreshRows(from);
    // The former state is put back instead of plain true. The layout missed the changes while it
    // was disabled, hence the invalidate and activate that follow.
    m_contentLayout->setEnabled(enabled);
    m_contentLayout->invalidate();
    m_contentLayout->activate();
    layOutAncestors();
}

// The rows built and then the page around their group, parent first, lay out now: painted before
// that, the rows would stand squeezed into the group's old height until a later pass.
void Group::layOutAncestors()
{
    // Layout requests already posted are delivered first, whoever they are for; the loop then
    // delivers those that this causes further out, from the parent up to the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        QCoreApplication::sendPostedEvents(w, QEvent::LayoutRequest);
        if (w->isWindow())
            break;
    }
}

QList<LabelItem *> Group::rows() const
{
    // Completes a group still waiting for slices, so that the caller gets the whole list; on a
    // long group this call may therefore take a while.
    const_cast<Group *>(this)->finishRows();
    return m_rows;
}

QList<db_param_handle_t> Group::rowHandles() const
{
    const_cast<Group *>(this)->finishRows();
    return m_rowHandles;
}

void Group::buildRows()
{
    applyGroupCondition();
    if (m_required) {
        const QList<QString> values
            = m_host && m_host->databaseClient() ? m_host->databaseClient()->valuesOf(m_handles) : QList<QString>();
        buildGrid(values);
        // The grid is built whole, so no positions are left over for the slices.
        m_nextItem = m_itemCount;
    } else {
        const int total = qMin(m_itemCount, m_handles.size());
        // A short group is built whole; a long one takes what is left of this pass's share.
        const int budget = takeShowBudget(total);
        // With 40 rows per pass and 10 left, a group of 25 is still built whole, while one of 100
        // gets 10 now and the other 90 in slices of 40, 40 and 10.
        buildList(total <= rowsPerPass ? total : budget);
    }
    if (m_useIndex)
        tagRows();
}

void Group::buildList(int count)
{
    // m_nextItem counts record positions and not rows. With 65 items, 40 of them done and a count
    // of 40, the range is 40 to 64.
    const int end = qMin(qMin(m_itemCount, m_handles.size()), m_nextItem + qMax(count, 0));
    const int first = m_nextItem;
    const QList<QString> values = m_host && m_host->databaseClient() && end > first
        ? m_host->databaseClient()->valuesOf(m_handles.mid(first, end - first))
        : QList<QString>();
    m_nextItem = end;
    // The rows come first in the content, before the selectors, graphs and child groups.
    if (m_rows.isEmpty())
        m_rowBlocks.setLayout(m_contentLayout, 0);
    for (int i = first; i < end; ++i) {
        // A parameter the relay does not have gets no row; the others keep their own handles.
        const db_param_desc_t *desc = descriptorOf(m_handles.at(i));
        if (!desc)
            continue;
        auto *row = new LabelItem(this);
        m_rowBlocks.add(row);
        m_rows << row;
        m_rowHandles << m_handles.at(i);
        m_rowNames << m_record->itemNames.value(i);
        row->setMainWindow(m_host);
        row->setDescriptor(desc);
        // `values` starts at `first` and the defaults at 0: in a slice from 40, position 43 reads
        // values 3 and default 43.
        const QString value = !values.value(i - first).isEmpty() ? values.value(i - first) : m_defaultValues.value(i);
        if (i < m_defaultValues.size())
            row->setSavedValue(m_defaultValues.at(i));
        row->buildEditor(desc, value, true);
        row->setReadOnlyUnlessWritable();
    }
}

// Lays the parameters out in bands of six columns, each band a heading line with a value line
// below it.
void Group::buildGrid(const QList<QString> &values)
{
    setStyleSheet(RequiredStyleSheet);
    auto *band = new QHBoxLayout;
    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    band->addLayout(grid);
    m_contentLayout->addLayout(band);
    QString heading;
    int headingRow = -2;
    int valueRow = -2;
    for (int i = 0; i < m_itemCount && i < m_handles.size(); ++i) {
        const int c = i % 6;
        grid->setColumnMinimumWidth(c, 200);
        const db_param_desc_t *desc = descriptorOf(m_handles.at(i));
        // Every sixth position starts a band, whether or not the relay has its parameter: otherwise the
        // rest of the band would be drawn over the previous one.
        if (c == 0) {
            heading = desc ? displayText(desc) : QString();
            headingRow += 2;
            valueRow = headingRow + 1;
        }
        if (!desc)
            continue;
        const QString text = displayText(desc);
        // The first band has a heading over each column that has a parameter, the later ones only
        // over their first column.
        if (c == 0 || i <= 6) {
            QString label = text;
            if (c != 0) {
                // The part shared with the band's first name is dropped: under the heading
                // "Stage", "Stage Delay" becomes " Delay" and, without its leading spaces,
                // "Delay".
                if (!heading.isEmpty())
                    label.remove(heading);
                label.remove(QRegularExpression(QStringLiteral("^ +")));
            }
            auto *headingLabel = new LabelItem(this);
            headingLabel->setAttributeText(label);
            grid->addWidget(headingLabel, headingRow, c);
            m_headings << headingLabel;
        }
        auto *row = new LabelItem(this);
        grid->addWidget(row, valueRow, c);
        m_rows << row;
        m_rowHandles << m_handles.at(i);
        m_rowNames << m_record->itemNames.value(i);
        row->setMainWindow(m_host);
        row->setDescriptor(desc);
        if (i < m_defaultValues.size())
            row->setSavedValue(m_defaultValues.at(i));
        const QString value = !values.value(i).isEmpty() ? values.value(i) : m_defaultValues.value(i);
        row->buildEditor(desc, value, false);
        row->setReadOnlyUnlessWritable();
    }
}

// Gives each row inside a span the condition value of that span. With offset 2, ranges 3 and 2 and
// values 1 and 2, rows 2 to 4 get tag 1 and rows 5 and 6 get tag 2. It runs again after each
// slice, since rows not yet built are passed over.
void Group::tagRows()
{
    const int offset = m_record ? m_record->firstConditionIndex : 0;
    int span = m_firstSpan.toInt();
    int j = 0;
    for (int i = 0; i < span; ++i) {
        if (offset + i >= 0 && offset + i < m_rows.size() && j < m_indexValues.size())
            m_rows.at(offset + i)->setIndexTag(m_indexValues.at(j));
        // At the end of a span the loop is extended by the next range. A range that is 0 or no
        // number adds nothing, so the tagging ends there.
        if (i == span - 1 && j < m_indexValues.size() - 1) {
            ++j;
            span += m_record->conditionRanges.value(j).toInt();
        }
    }
}

// ---- Refresh ----

int Group::conditionResult() const
{
    // Without a "visible" rule or a cache to ask, the condition has no say.
    if (!m_record || !m_record->hasRule || m_record->ruleType != QLatin1String("visible") || !m_host
        || !m_host->databaseClient())
        return -1;
    const QList<QString> answer = m_host->databaseClient()->values({db_param_handle_t(m_record->ruleHandle)});
    if (answer.isEmpty() || answer.first().isEmpty())
        return -1;
    // A text that is no whole number reads as 0 and is compared as such; a value of -1 counts as
    // no answer.
    const int value = answer.first().toInt();
    if (value == -1)
        return -1;
    return compare(value, m_record->ruleOperator, m_record->ruleValue);
}

bool Group::shownByCondition() const
{
    // An undecided condition (-1) counts as shown.
    return conditionResult() != 0;
}

void Group::applyGroupCondition()
{
    const int shown = conditionResult();
    if (shown >= 0)
        setVisible(shown == 1);
}

// Points row k at the instance the index selects by replacing the number at the end of its name:
// with index 2, "Pickup 1" becomes "Pickup 3", as the index counts from 0 and the names from 1.
// False when there is no such parameter, which makes refreshRows hide the row. A name without a
// number at its end stays as it is.
bool Group::rebind(int k)
{
    static const QRegularExpression trailingDigits(QStringLiteral("(\\d+)$"));
    const QString name = m_rowNames.value(k);
    const QRegularExpressionMatch match = trailingDigits.match(name);
    if (!match.hasMatch())
        return true;
    // From the record's own name each time, so that an instance the relay lacks does not lose the
    // way back.
    const QString target = name.left(match.capturedStart(1)) + QString::number(m_currentIndex + 1);
    // The record's own instance keeps the record's handle; only the others are looked up by name.
    const db_param_handle_t handle = target == name ? m_handles.value(m_record->itemNames.indexOf(name))
                                                    : m_host->paramDatabase().handleByName(target);
    const db_param_desc_t *desc = descriptorOf(handle);
    LabelItem *row = m_rows.at(k);
    if (m_rowHandles.at(k) != handle) {
        // Noted even when there is no descriptor, so that going back to an existing instance
        // counts as a change and sets the row up again.
        m_rowHandles[k] = handle;
        if (desc) {
            row->setDescriptor(desc);
            row->setAttributeText(displayText(desc));
            // The saved value of the instance now shown.
            row->setSavedValue(
                m_host->databaseClient() ? m_host->databaseClient()->valuesOf({handle}).value(0) : QString());
        }
    }
    return desc != nullptr;
}

void Group::updateVisibility()
{
    if (!m_built || m_busy || !m_record)
        return;
    // Keeps a refresh set off by one of the steps below from starting a second one inside this
    // one.
    m_busy = true;
    // The page's condition on the whole group, with every operator, at every refresh.
    applyGroupCondition();

    DatabaseClient *cache = m_host ? m_host->databaseClient() : nullptr;
    if ((m_indexKind == QLatin1String("useindex") || m_indexKind == QLatin1String("visible")) && cache
        && !m_indexHandles.isEmpty()) {
        const QList<QString> value = cache->values(m_indexHandles);
        // An empty answer keeps the last index known.
        if (!value.isEmpty())
            m_currentIndex = value.first().toInt();
    }
    refreshRows(0);
    for (SelectBlock *selector : qAsConst(m_selectBlocks))
        selector->updateVisibility();
    for (PageGraph *graph : qAsConst(m_graphs))
        graph->updateGraph(false);
    m_busy = false;
}

// Updates the rows from `from` on, visibility before values: rebind may give a row another handle,
// and the values are then asked for with the handles now in force.
void Group::refreshRows(int from)
{
    DatabaseClient *cache = m_host ? m_host->databaseClient() : nullptr;
    for (int k = from; k < m_rows.size(); ++k) {
        LabelItem *row = m_rows.at(k);
        if (!row->descriptor())
            continue;
        bool shown = !row->selfHidden();
        if (m_indexKind == QLatin1String("useindex")) {
            // rebind stands first, so that a hidden row follows the index too and is right when it
            // appears again.
            shown = rebind(k) && shown && rowVisible(m_rowHandles.at(k));
        } else if (m_indexKind == QLatin1String("visible")) {
            const int tag = row->indexTag();
            // Tag -1 marks a row outside the spans, which shows for any index.
            shown = shown && (tag == -1 || tag == m_currentIndex) && rowVisible(m_rowHandles.at(k));
        } else {
            shown = shown && rowVisible(m_rowHandles.at(k));
        }
        row->setVisible(shown);
    }
    if (cache && from < m_rows.size()) {
        const QList<QString> values = cache->valuesOf(m_rowHandles.mid(from));
        for (int k = from; k < m_rows.size() && k - from < values.size(); ++k)
            m_rows.at(k)->setValue(values.at(k - from));
    }
    m_rowBlocks.fit();
}

// Connected by its name through setupUi, with no connect call in the constructor, so renaming the
// method or the button would break the link.
void Group::on_toggleButton_clicked()
{
    if (m_expanded == 1) {
        m_content->hide();
        ui->toggleButton->setText(QStringLiteral("+"));
        m_expanded = 0;
        setMaximumHeight(60);
    } else {
        m_content->show();
        ui->toggleButton->setText(QStringLiteral("-"));
        m_expanded = 1;
        // Qt's QWIDGETSIZE_MAX, which lifts the limit set when the group was folded.
        setMaximumHeight(16777215);
    }
}

void Group::popUpClicked()
{
    emit popUpRequested(m_record);
}

void Group::viewChanged()
{
    if (isVisible() && m_host)
        m_host->setActiveViewPath(accessibleName());
}

// ---- Printing ----

PrintContent Group::printContent()
{
    PrintContent content;
    if (!m_record)
        return content;
    content.title = m_record->header;
    // Positions whose span belongs to another index value are left out ("visible" conditions);
    // other index kinds print the record's own parameters.
    QList<bool> excluded;
    // Printing works on the record's positions and not on the rows, so a group that was never
    // shown, or is still being built, prints in full.
    for (int i = 0; i < m_handles.size(); ++i)
        excluded << false;
    if (m_useIndex && m_indexKind == QLatin1String("visible")) {
        int index = 0;
        if (m_host && !m_indexHandles.isEmpty()) {
            // In live edit the index is asked for afresh, so that the printout follows the relay
            // and not the last poll.
            const QList<QString> value = m_host->isLiveEdit() ? m_host->getFreshData(m_indexHandles)
                                                              : m_host->databaseClient()->values(m_indexHandles);
            index = value.isEmpty() ? 0 : value.first().toInt();
        }
        const int offset = m_record->firstConditionIndex;
        int span = m_firstSpan.toInt();
        int j = 0;
        for (int i = 0; i < span; ++i) {
            // The same walk over the spans as in tagRows. With offset 0, ranges 2 and 3, values 0
            // and 1 and index 1, positions 0 and 1 are left out and 2 to 4 stay. A value of -1
            // excludes nothing, and positions outside the spans are kept.
            const int value = m_indexValues.value(j, -1);
            if (offset + i >= 0 && offset + i < excluded.size() && value != -1 && value != index)
                excluded[offset + i] = true;
            if (i == span - 1 && j < m_indexValues.size() - 1) {
                ++j;
                span += m_record->conditionRanges.value(j).toInt();
            }
        }
    }
    QList<db_param_handle_t> printed;
    for (int i = 0; i < m_handles.size(); ++i) {
        if (!excluded.at(i) && rowVisible(m_handles.at(i)))
            printed << m_handles.at(i);
    }
    PrintRows::collect(m_host, printed, content);
    for (SelectBlock *selector : qAsConst(m_selectBlocks)) {
        // Reloaded before its title and texts are read, so that they match the current values.
        selector->reload();
        content.blockTitles << selector->title();
        content.blockInputs << selector->inputTexts();
    }
    for (PageGraph *graph : qAsConst(m_graphs)) {
        content.images << graph->printImage(m_host && m_host->isLiveEdit());
        content.imageTitles << graph->title();
    }
    return content;
}
