/*
 * Keeps two lists of relay events, live and historical, whose rows are both built by makeRow.
 * addLiveEvents merges newly arrived events and the backlog into one list, newest first, using
 * m_liveSeqs to skip repeats and backlogCutOff to ignore what lies before a relay restart. Two
 * compare marks, shared by both lists, point straight at rows and feed the time difference label;
 * they must be dropped before a list is cleared, since clearing deletes the rows. Filtering only
 * hides rows, so saving and copying still take them all. Closing the window hides it and keeps its
 * contents.
 */
#include "eventwidget.h"

#include "base/dialogkeys.h"

#include "operationhost.h"
#include "operationresources.h"
#include "ui_eventwidget.h"

#include "paramdb/paramdatabase.h"
#include "base/checkedsave.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QTextStream>
#include <QTime>

namespace {

// The alpha of 100 out of 255 keeps the marks translucent.
const QColor Mark1Colour(200, 40, 40, 100);
const QColor Mark2Colour(40, 200, 40, 100);
// The header labels, the width table and the loops over cells all rely on this count.
constexpr int Columns = 4;
// 24 * 60 * 60 * 1000 milliseconds.
constexpr qint64 DayMs = 86400000;

void setHeaders(QTreeWidget *tree)
{
    tree->setHeaderLabels(
        {EventWidget::tr("Timestamp"), EventWidget::tr("Name"), EventWidget::tr("Seq"), EventWidget::tr("Code")});
}

void setUpList(QTreeWidget *tree)
{
    tree->setColumnCount(Columns);
    setHeaders(tree);
    const int widths[Columns] = {200, 200, 40, 80};
    for (int c = 0; c < Columns; ++c)
        tree->setColumnWidth(c, widths[c]);
    tree->setRootIsDecorated(false);
    // Rows must stay where addLiveEvents puts them; sorting by a column would undo the
    // newest-first order.
    tree->setSortingEnabled(false);
    // A right click shows the actions attached to the tree itself, which the constructor adds.
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void setBackground(QTreeWidgetItem *row, const QBrush &brush)
{
    for (int c = 0; c < Columns; ++c)
        row->setBackground(c, brush);
}

QString rowText(const QTreeWidgetItem *row, const QString &separator)
{
    QStringList columns;
    for (int c = 0; c < Columns; ++c)
        columns << row->text(c);
    return columns.join(separator);
}

} // namespace

EventWidget::EventWidget(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_EventWidget)
    , differenceLabel(new QLabel(this))
    , filterEdit(new QLineEdit(this))
{
    initOperationResources();
    ui->setupUi(this);
    connect(ui->toolButton_SAVE, &QToolButton::clicked, this, &EventWidget::saveEvents);
    setUpList(ui->treeWidgetEvents);
    setUpList(ui->treeWidgetFile);

    filterEdit->setPlaceholderText(tr("Filter events by name or id"));
    ui->verticalLayout->addWidget(differenceLabel);
    ui->verticalLayout->addWidget(filterEdit);
    connect(filterEdit, &QLineEdit::textEdited, this, &EventWidget::filterEvents);

    // Both trees get the same three menu entries but different slots, because each slot reads the
    // current row of its own tree.
    const auto addActions = [this](QTreeWidget *tree, void (EventWidget::*first)(), void (EventWidget::*second)(),
                                void (EventWidget::*copy)()) {
        auto *a1 = new QAction(tr("Add to compare 1"), tree);
        auto *a2 = new QAction(tr("Add to compare 2"), tree);
        auto *all = new QAction(tr("Copy all"), tree);
        connect(a1, &QAction::triggered, this, first);
        connect(a2, &QAction::triggered, this, second);
        connect(all, &QAction::triggered, this, copy);
        tree->addActions({a1, a2, all});
    };
    addActions(ui->treeWidgetEvents, &EventWidget::addEventToCompare1, &EventWidget::addEventToCompare2,
        &EventWidget::copyAllLiveEvent);
    addActions(ui->treeWidgetFile, &EventWidget::addEventToCompareFromHistory1,
        &EventWidget::addEventToCompareFromHistory2, &EventWidget::copyAllHistoryEvent);

    // The history part stays out of sight until loadEventHistory has been called.
    ui->toolButton_minhist->hide();
    ui->label_hist->hide();
    ui->treeWidgetFile->hide();
    DialogKeys::guard(this);
}

EventWidget::~EventWidget()
{
    delete ui;
}

void EventWidget::setMainWindow(OperationHost *host)
{
    mainWindow = host;
}

QTreeWidget *EventWidget::liveList() const
{
    return ui->treeWidgetEvents;
}

QTreeWidget *EventWidget::historyList() const
{
    return ui->treeWidgetFile;
}

QString EventWidget::differenceText() const
{
    return differenceLabel->text();
}

// The row belongs to the caller until it is put in a tree. Without a host it shows local time and
// no name.
QTreeWidgetItem *EventWidget::makeRow(const db_event_t &event) const
{
    // Widened to 64 bits before multiplying, as present-day seconds times 1000 do not fit in 32
    // bits. 10 s and 250 ms give 10250.
    const qint64 ms = qint64(event.sec) * 1000 + qint64(event.msec);
    const Qt::TimeSpec spec = mainWindow ? mainWindow->eventTimeSpec() : Qt::LocalTime;
    const QString format = mainWindow ? mainWindow->dateFormat() : QStringLiteral("dd.MM.yyyy");
    auto *row = new QTreeWidgetItem;
    row->setText(0, QDateTime::fromMSecsSinceEpoch(ms, spec).toString(format + QStringLiteral(" hh:mm:ss.zzz")));
    // The raw milliseconds are kept beside the text, so that showTimeDifference need not parse a
    // date whose format the host chooses.
    row->setData(0, TimeRole, ms);
    row->setText(1, mainWindow ? mainWindow->paramDatabase().eventDescription(event.code) : QString());
    row->setText(2, QString::number(event.idx));
    row->setText(3, QString::number(event.code));
    return row;
}

// Only forgets the marked rows, without touching them. Both marks go together, whichever list is
// about to be cleared, since a mark may point into either.
void EventWidget::dropMarks()
{
    compareItem1 = nullptr;
    compareItem2 = nullptr;
    differenceLabel->clear();
}

// Leaves backlogCutOff as it is, unlike clearLiveEvents: after a restart seen live, older backlog
// must still be kept out.
void EventWidget::clearLiveRows()
{
    m_liveSeqs.clear();
    dropMarks();
    ui->treeWidgetEvents->clear();
}

void EventWidget::addLiveEvents(const QList<db_event_t> &events)
{
    const bool backlog = mainWindow && mainWindow->readingEventBacklog();
    for (const db_event_t &event : events) {
        // A sequence number the list shows already is the same event read again.
        if (m_liveSeqs.contains(event.idx))
            continue;
        // The cut-off outlasts the call, so later backlog batches stop here as well, while events
        // that are not backlog still get through.
        if (backlogCutOff) {
            // Everything of the backlog behind the restart is older than the restart itself.
            if (backlog)
                break;
            if (event.code == RestartCode)
                clearLiveRows();
        } else if (event.code == RestartCode) {
            // A restart found in the backlog is still added below, as the oldest row; only what
            // follows it is dropped. One that arrives live empties the list first and becomes its
            // first row, and emptying m_liveSeqs lets sequence numbers used before the restart
            // appear again.
            if (backlog)
                backlogCutOff = true;
            else
                clearLiveRows();
        }
        m_liveSeqs.insert(event.idx);
        QTreeWidgetItem *row = makeRow(event);
        // Backlog comes newest first and goes to the bottom, live events go to the top one by one:
        // 5, 6, 7 arriving over rows 4, 3 give 7, 6, 5, 4, 3.
        if (backlog)
            ui->treeWidgetEvents->addTopLevelItem(row);
        else
            ui->treeWidgetEvents->insertTopLevelItem(0, row);
    }
    // New rows start out visible, and hiding works only once a row is in a tree, so the filter is
    // applied after the loop.
    filterEvents();
}

// Opens the history expanded, even if it was minimised before, and adds the events in the given
// order after rows already there.
void EventWidget::loadEventHistory(const QList<db_event_t> &events)
{
    historyMinimised = false;
    ui->toolButton_minhist->setIcon(QIcon(QStringLiteral(":/images/downarrow.png")));
    ui->toolButton_minhist->show();
    ui->label_hist->show();
    ui->treeWidgetFile->show();
    for (const db_event_t &event : events) {
        ui->treeWidgetFile->addTopLevelItem(makeRow(event));
        ui->treeWidgetFile->scrollToTop();
    }
}

void EventWidget::clearLiveEvents()
{
    clearLiveRows();
    // With the list emptied on purpose, a backlog read from now on may again run as far as the
    // next restart.
    backlogCutOff = false;
}

void EventWidget::clearHistory()
{
    dropMarks();
    ui->treeWidgetFile->clear();
    ui->treeWidgetFile->hide();
    ui->toolButton_minhist->hide();
    ui->label_hist->hide();
}

int EventWidget::liveEventCount() const
{
    return ui->treeWidgetEvents->topLevelItemCount();
}

// Gives whole rows, not numbers: copies of the live rows whose event code lies in the block. Code
// 1100 is in block 17, as 1100 / 64 = 17. The caller owns the copies, which outlive a clearing of
// the list.
QList<QTreeWidgetItem *> EventWidget::sequenceNumbers(int block) const
{
    QList<QTreeWidgetItem *> copies;
    for (int i = 0; i < ui->treeWidgetEvents->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = ui->treeWidgetEvents->topLevelItem(i);
        if (row->text(3).toInt() / 64 == block)
            copies << row->clone();
    }
    return copies;
}

void EventWidget::saveEvents()
{
    const QString folder = mainWindow ? mainWindow->settingFilesFolder() : QString();
    QString name = m_chooser
        ? m_chooser()
        : QFileDialog::getSaveFileName(this, tr("Save Events"), folder, tr("Text Documents (*.txt)"));
    if (name.isEmpty())
        return;
    // The test is case-sensitive: "log" becomes "log.txt", and "log.TXT" becomes "log.TXT.txt".
    if (!name.endsWith(QLatin1String(".txt")))
        name += QLatin1String(".txt");

    QSaveFile file(name);
    QString error;
    bool saved = false;
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        out << "Live events:\n";
        for (int i = 0; i < ui->treeWidgetEvents->topLevelItemCount(); ++i)
            out << rowText(ui->treeWidgetEvents->topLevelItem(i), QStringLiteral(", ")) << '\n';
        // The second section is written only when there are history rows, whether they are
        // minimised or not.
        if (ui->treeWidgetFile->topLevelItemCount() > 0) {
            out << "\nHistorical events:\n";
            for (int i = 0; i < ui->treeWidgetFile->topLevelItemCount(); ++i)
                out << rowText(ui->treeWidgetFile->topLevelItem(i), QStringLiteral(", ")) << '\n';
        }
        saved = CheckedSave::commit(file, out, &error);
    } else {
        error = file.errorString();
    }
    if (!saved && mainWindow) {
        mainWindow->showErrorMessage(
            tr("Could not save the events to %1: %2").arg(QDir::toNativeSeparators(name), error),
            MessageKind::Critical);
    }
}

void EventWidget::filterEvents()
{
    const QString text = filterEdit->text();
    for (QTreeWidget *tree : {ui->treeWidgetEvents, ui->treeWidgetFile}) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = tree->topLevelItem(i);
            // Column 1 is the name and column 3 the event code, so typing "110" also finds code
            // 1100. An empty filter shows every row again.
            const bool shown = text.isEmpty() || row->text(1).contains(text, Qt::CaseInsensitive)
                || row->text(3).contains(text, Qt::CaseInsensitive);
            row->setHidden(!shown);
        }
    }
}

void EventWidget::on_pushButtonHide_clicked()
{
    hide();
}

void EventWidget::closeEvent(QCloseEvent *event)
{
    // Ignoring the event stops Qt from closing the dialog itself, so rows, marks and filter are
    // still there when it is shown again.
    event->ignore();
    hide();
}

void EventWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setHeaders(ui->treeWidgetEvents);
    }
    QDialog::changeEvent(event);
}

void EventWidget::on_toolButton_minhist_clicked()
{
    historyMinimised = !historyMinimised;
    ui->toolButton_minhist->setIcon(
        QIcon(historyMinimised ? QStringLiteral(":/images/rightarrow.png") : QStringLiteral(":/images/downarrow.png")));
    ui->treeWidgetFile->setVisible(!historyMinimised);
}

void EventWidget::on_pushButton_ShowNewEvents_clicked()
{
    clearLiveEvents();
}

void EventWidget::on_pushButton_ShowAllEvents_clicked()
{
    // Must come before the restart of the backlog: with the old m_liveSeqs the events read again
    // would count as repeats, and with the old cut-off the loop would stop at the first new one.
    clearLiveEvents();
    if (mainWindow)
        mainWindow->restartEventBacklog();
}

// `slot` is a reference to compareItem1 or compareItem2, so the assignment changes the member.
// Without a current row the earlier mark stays; otherwise the row marked before gets its default
// background back.
void EventWidget::mark(QTreeWidgetItem *&slot, QTreeWidgetItem *row, const QColor &colour)
{
    if (!row)
        return;
    if (slot)
        setBackground(slot, QBrush());
    slot = row;
    setBackground(row, colour);
    showTimeDifference();
}

void EventWidget::showTimeDifference()
{
    if (!compareItem1 || !compareItem2) {
        differenceLabel->clear();
        return;
    }
    // The absolute value makes the order of the two marks irrelevant, and they may lie in
    // different lists.
    const qint64 d = qAbs(compareItem1->data(0, TimeRole).toLongLong() - compareItem2->data(0, TimeRole).toLongLong());
    // QTime holds less than a day, so whole days are split off first: 90061250 ms is 1 day and
    // 3661250 ms, shown as "1 days, 01:01:01.250". The remainder also fits an int.
    const QString rest = QTime(0, 0).addMSecs(int(d % DayMs)).toString(QStringLiteral("hh:mm:ss.zzz"));
    differenceLabel->setText(tr("Time difference: %1").arg(tr("%1 days, %2").arg(d / DayMs).arg(rest)));
}

void EventWidget::addEventToCompare1()
{
    mark(compareItem1, ui->treeWidgetEvents->currentItem(), Mark1Colour);
}

void EventWidget::addEventToCompare2()
{
    mark(compareItem2, ui->treeWidgetEvents->currentItem(), Mark2Colour);
}

void EventWidget::addEventToCompareFromHistory1()
{
    mark(compareItem1, ui->treeWidgetFile->currentItem(), Mark1Colour);
}

void EventWidget::addEventToCompareFromHistory2()
{
    mark(compareItem2, ui->treeWidgetFile->currentItem(), Mark2Colour);
}

// The title has to bring its own line end, as the header line follows it directly. Tabs between
// cells let a spreadsheet put them in separate columns.
void EventWidget::copyAll(QTreeWidget *tree, const QString &title)
{
    QString text = title;
    QStringList headers;
    for (int c = 0; c < Columns; ++c)
        headers << tree->headerItem()->text(c);
    text += headers.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        text += rowText(tree->topLevelItem(i), QStringLiteral("\t")) + QLatin1Char('\n');
    QApplication::clipboard()->setText(text);
}

void EventWidget::copyAllLiveEvent()
{
    copyAll(ui->treeWidgetEvents, tr("Live Events\n"));
}

void EventWidget::copyAllHistoryEvent()
{
    copyAll(ui->treeWidgetFile, tr("Historical Events\n"));
}
