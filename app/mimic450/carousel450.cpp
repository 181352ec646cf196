/*
 * Builds the dialog in which carousel pages are edited: a list whose rows name the pages, and a
 * stack holding one widget for each. A row and its page share an id, so after a drag reorders the
 * rows a queued followModel can put the stack into the same order. carousel() and removePage()
 * then use one index for both. Saving gathers the pages into CarouselData and emits them. Whoever
 * stores them must call markPackageWorkSaved, because unsaved work is measured against the bytes
 * kept there.
 */
#include "carousel450.h"

#include "carouselpage.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Which page a list row stands for: the list's own moves carry it along with the row's text.
const int pageIdRole = Qt::UserRole + 1;
const char pageIdProperty[] = "carouselPageId";
} // namespace

Carousel450::Carousel450(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Carousel designer"));
    auto *layout = new QVBoxLayout(this);

    auto *tools = new QHBoxLayout;
    tools->setAlignment(Qt::AlignLeft);
    auto *save = new QToolButton(this);
    save->setIcon(QIcon(QStringLiteral(":/images/save.png")));
    save->setIconSize(QSize(32, 32));
    save->setToolTip(tr("Save"));
    // clicked carries a bool, which the one-argument overload would take as its send flag, so the
    // overload without arguments is picked here.
    connect(save, &QToolButton::clicked, this, qOverload<>(&Carousel450::saveCarousel));
    m_send = new QToolButton(this);
    m_send->setIcon(QIcon(QStringLiteral(":/images/send.png")));
    m_send->setIconSize(QSize(32, 32));
    m_send->setToolTip(tr("Send to relay"));
    m_send->setEnabled(false);
    connect(m_send, &QToolButton::clicked, this, &Carousel450::sendClicked);
    tools->addWidget(save);
    tools->addWidget(m_send);
    layout->addLayout(tools);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_model = new QStandardItemModel(this);
    // Before the list's own handlers: when the dragged row goes first, the list selects its neighbour
    // and the stack would show that page by the time the stack follows.
    connect(m_model, &QStandardItemModel::rowsAboutToBeRemoved, this, &Carousel450::noteShownPage);
    connect(m_model, &QStandardItemModel::rowsAboutToBeInserted, this, &Carousel450::noteShownPage);
    m_list->setModel(m_model);
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    left->addWidget(m_list);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(tr("Add page"), this);
    add->setFocusPolicy(Qt::NoFocus);
    connect(add, &QPushButton::clicked, this, &Carousel450::addPage);
    m_remove = new QPushButton(tr("Remove page"), this);
    m_remove->setFocusPolicy(Qt::NoFocus);
    m_remove->setEnabled(false);
    connect(m_remove, &QPushButton::clicked, this, &Carousel450::removeClicked);
    buttons->addWidget(add);
    buttons->addWidget(m_remove);
    left->addLayout(buttons);
    body->addLayout(left);
    m_stack = new QStackedWidget(this);
    m_stack->setMinimumSize(800, 480);
    body->addWidget(m_stack);
    layout->addLayout(body);

    // setModel creates the list's selection model, so this connection has to come after it.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this](const QItemSelection &selected, const QItemSelection &) { selectionChanged(selected); });
    connect(m_model, &QStandardItemModel::dataChanged, this, &Carousel450::pageMoved);
    // A move arrives as an insertion and a removal in either order: the stack follows once both are in.
    connect(m_model, &QStandardItemModel::rowsInserted, this, &Carousel450::scheduleFollow);
    connect(m_model, &QStandardItemModel::rowsRemoved, this, &Carousel450::scheduleFollow);
    connect(m_model, &QStandardItemModel::rowsMoved, this, &Carousel450::scheduleFollow);
}

CarouselPage *Carousel450::page(int index) const
{
    return qobject_cast<CarouselPage *>(m_stack->widget(index));
}

void Carousel450::addPage()
{
    auto *page = new CarouselPage(m_stack);
    // The whole page, its add button above the display-sized splitter, fits the stack: a shorter
    // stack cut off the lower part of every view.
    m_stack->setMinimumHeight(qMax(m_stack->minimumHeight(), page->minimumSizeHint().height()));
    // Ids count up and are not given out again, even after clear(), whereas row texts can repeat:
    // with pages 1 to 3, removing the first and adding one gives another "Page 3", but with id 4.
    const int id = m_nextPageId++;
    page->setProperty(pageIdProperty, id);
    // The widget enters the stack before its row enters the model. The counts then differ when the
    // insertion is announced, and noteShownPage does not take it for the start of a move.
    m_stack->addWidget(page);
    auto *item = new QStandardItem(tr("Page %1").arg(m_model->rowCount() + 1));
    item->setData(id, pageIdRole);
    // Without the drop flag on rows, a dragged row can land between others but not on top of one.
    item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
    m_model->appendRow(item);
}

void Carousel450::removeClicked()
{
    // The current index can outlive the selection, since removePage clears only the selection;
    // without this test it could name a page that is not selected.
    if (!m_list->selectionModel()->hasSelection())
        return;
    removePage(m_list->currentIndex().row());
}

void Carousel450::removePage(int index)
{
    QWidget *page = m_stack->widget(index);
    if (!page)
        return;
    // The stack goes first here too, so that the counts differ when the model announces the
    // removal. removeWidget does not delete the page, hence the deleteLater.
    m_stack->removeWidget(page);
    page->deleteLater();
    m_model->removeRow(index);
    m_list->selectionModel()->clearSelection();
    m_remove->setEnabled(false);
}

// The argument holds only newly selected rows and is empty when a selection is merely lifted. The
// stack then keeps its page, and the button follows the whole selection instead.
void Carousel450::selectionChanged(const QItemSelection &selection)
{
    if (!selection.isEmpty() && !selection.indexes().isEmpty()) {
        const int row = selection.indexes().first().row();
        // During a drag the model can be one row ahead of the stack: with 3 pages, a copy dropped
        // at the end is row 3, which has no widget.
        if (row >= 0 && row < m_stack->count()) {
            m_currentPage = row;
            m_stack->setCurrentIndex(row);
        }
    }
    m_remove->setEnabled(m_list->selectionModel()->hasSelection());
}

void Carousel450::pageMoved(const QModelIndex &, const QModelIndex &)
{
    scheduleFollow();
}

// Folds the several signals of one change into a single queued call, which runs after the current
// handlers have returned and not while the model is still changing.
void Carousel450::scheduleFollow()
{
    if (m_followPending)
        return;
    m_followPending = true;
    QMetaObject::invokeMethod(
        this, [this] { followModel(); }, Qt::QueuedConnection);
}

// With 3 pages and the copy inserted first, 3 rows meet 3 widgets and the page is noted; the
// removal then finds 4 rows and leaves the note alone. If the removal comes first, the insertion
// finds 2 rows, with the same result.
void Carousel450::noteShownPage()
{
    // Only a change that starts from a settled list is a move of its own; the other half of one,
    // or a page being added or removed, keeps what was noted.
    if (m_model->rowCount() == m_stack->count())
        m_shownBeforeChange = m_stack->currentWidget();
}

void Carousel450::followModel()
{
    // Reset ahead of every return, so that the second half of a move can schedule another pass.
    m_followPending = false;
    if (m_model->rowCount() != m_stack->count())
        return; // the other half of a move is still to come
    // The widgets are collected in row order before the stack is touched, so an id without a page,
    // or one met twice, leaves the stack as it is.
    QVector<QWidget *> order;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const int id = m_model->index(row, 0).data(pageIdRole).toInt();
        QWidget *found = nullptr;
        for (int i = 0; i < m_stack->count(); ++i) {
            if (m_stack->widget(i)->property(pageIdProperty).toInt() == id)
                found = m_stack->widget(i);
        }
        if (!found || order.contains(found))
            return;
        order << found;
    }
    QWidget *shown = m_shownBeforeChange ? m_shownBeforeChange.data() : m_stack->currentWidget();
    m_shownBeforeChange.clear();
    bool moved = false;
    // Rows before this one are already settled, so a misplaced widget sits further back and is
    // pulled forward: a stack A, B, C under a list C, A, B moves only C, from 2 to 0.
    for (int row = 0; row < order.size(); ++row) {
        if (m_stack->indexOf(order.at(row)) == row)
            continue;
        m_stack->removeWidget(order.at(row));
        m_stack->insertWidget(row, order.at(row));
        moved = true;
    }
    if (!moved)
        return;
    // Taking the shown widget out makes the stack show another, so the noted page is brought back
    // and its row selected.
    const int row = order.indexOf(shown);
    if (row >= 0) {
        m_stack->setCurrentIndex(row);
        m_currentPage = row;
        updateSelection(row);
    }
}

void Carousel450::updateSelection(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void Carousel450::saveCarousel()
{
    saveCarousel(false);
}

void Carousel450::sendClicked()
{
    saveCarousel(true);
}

void Carousel450::saveCarousel(bool send)
{
    emit saveRequested(carousel(), send);
}

// Until the first markPackageWorkSaved the kept bytes are empty, which serialise never returns
// because it writes a root element, so even a designer without pages counts as unsaved.
bool Carousel450::hasUnsavedPackageWork() const
{
    return CarouselFile::serialise(carousel()) != m_savedCarousel;
}

QString Carousel450::packageEditorName() const
{
    return tr("Carousel Designer");
}

// Relies on the receiver of saveRequested calling markPackageWorkSaved before the emit returns;
// over a queued connection the comparison would still see the old bytes.
bool Carousel450::takeInPackageWork()
{
    // The window stores the carousel and marks it saved; a failed write it has told leaves it unsaved.
    saveCarousel(false);
    return !hasUnsavedPackageWork();
}

void Carousel450::markPackageWorkSaved()
{
    m_savedCarousel = CarouselFile::serialise(carousel());
}

// Row i gives the name and stack widget i the rest, so both must be in the same order when this
// runs.
QVector<CarouselData> Carousel450::carousel() const
{
    const QStringList types = carouselViewTypes();
    QVector<CarouselData> data;
    for (int i = 0; i < m_stack->count(); ++i) {
        const CarouselPage *page = qobject_cast<CarouselPage *>(m_stack->widget(i));
        if (!page)
            continue;
        const CarouselPageSettings s = page->settings();
        CarouselData d;
        d.name = m_model->index(i, 0).data().toString();
        for (int k = 0; k < s.typeIndexes.size(); ++k) {
            const int type = s.typeIndexes.at(k);
            // A type the relay's list lacks keeps its name, so the views stay aligned and nothing is lost.
            d.viewTypes << (type >= 0 && type < types.size() ? types.at(type) : s.unknownTypeNames.value(k));
        }
        d.viewWidths = s.widths;
        d.measurements = s.measurements;
        d.alarmSettings = s.alarmSettings;
        data << d;
    }
    return data;
}

// Each width is rounded by itself, so the sum can miss the stack's width: 50 and 50 percent of 801
// are 400.5 each, become 401, and total 802.
QVector<int> Carousel450::pixelWidths(const QVector<int> &percent, int stackWidth)
{
    QVector<int> pixels;
    for (int w : percent)
        pixels << int(std::floor(w / 100.0 * stackWidth + 0.5));
    return pixels;
}

void Carousel450::removeAllPages()
{
    while (m_stack->count() > 0) {
        QWidget *page = m_stack->widget(0);
        m_stack->removeWidget(page);
        page->deleteLater();
    }
    m_model->clear();
}

void Carousel450::clear()
{
    removeAllPages();
    m_currentPage = 0;
    // Clearing the model resets the selection without a selectionChanged signal, so the button has
    // to be switched off here.
    m_remove->setEnabled(false);
}

// Replaces the pages but not the saved bytes: the caller has to call markPackageWorkSaved
// afterwards for the loaded carousel to become the new reference.
void Carousel450::loadCarousel(const QVector<CarouselData> &data)
{
    clear();
    const QStringList types = carouselViewTypes();
    for (int i = 0; i < data.size(); ++i) {
        const CarouselData &d = data.at(i);
        addPage();
        m_model->item(i)->setText(d.name);
        CarouselPageSettings s;
        for (const QString &name : d.viewTypes) {
            // Both lists get one entry per view. If only "Alarms" is known, at index 1, the views
            // "Alarms" and "X" give the indexes 1 and -1 and the names "" and "X"; carousel()
            // turns them back into the same two types.
            const int index = types.indexOf(name);
            s.typeIndexes << index;
            s.unknownTypeNames << (index < 0 ? name : QString());
        }
        // The percentages become pixels of the width the stack has at this moment.
        s.widths = pixelWidths(d.viewWidths, m_stack->width());
        s.measurements = d.measurements;
        s.alarmSettings = d.alarmSettings;
        page(i)->setSettings(s);
    }
}

void Carousel450::setNetworkActionsEnabled(bool enabled)
{
    m_send->setEnabled(enabled);
}
