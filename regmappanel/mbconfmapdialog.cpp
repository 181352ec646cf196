/*
 * Builds the window around two SQL table views, an undo stack and a store, and decides when the
 * user may change anything. The constructor makes the stack and the store first, because the tool
 * bar, the models and the log view are built on them, and connects the signals last, when the
 * widgets they touch exist. The path setters store a path and then signal, which starts the
 * parsing. Each step of the undo stack runs checkLimits, which locks or unlocks the tables and the
 * tool bar. A store error sets a lock that checkLimits leaves alone, recognised by errorSuffix in
 * limitLabel.
 */
#include "mbconfmapdialog.h"

#include "confmapdelegate.h"
#include "confmaptableview.h"
#include "dbwrapper.h"
#include "defmapdelegate.h"
#include "defmaptableview.h"
#include "dragsqlmodel.h"
#include "dropsqlmodel.h"
#include "modelcells.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSqlQueryModel>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares a function at the point of use, so it has to stand outside any
// namespace to link; in a static library the icons are found only after this call.
static void initRegmapResources()
{
    Q_INIT_RESOURCE(regmappanel);
}

namespace regmappanel {

namespace {

// Settings both map views share.
void setUpTableView(QTableView *view)
{
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(24);
    view->verticalHeader()->setMaximumSectionSize(24);
    view->verticalHeader()->setDefaultSectionSize(24);
    view->setShowGrid(false);
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar::handle:vertical {min-height: 20px;}"));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One unbroken run of rows is what lets a first and a last row describe a selection in the
    // drag data and in the fill handling.
    view->setSelectionMode(QAbstractItemView::ContiguousSelection);
}

} // namespace

MbConfMapDialog::MbConfMapDialog(QWidget *parent)
    : QDialog(parent)
{
    initRegmapResources();
    // Set before checkLimits can run: contains() is true for an empty string, so an empty suffix
    // would make any text look like a store error.
    errorSuffix = tr(". Please save log and contact support.");
    setWindowTitle(tr("Modbus configurator dialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1300, 700);
    // Borderless group boxes need room above their contents, or the titles vanish behind the tables.
    setStyleSheet(QStringLiteral("QTableView::item:hover{    padding: 0px;    background-color: #42A5F5;}"
                                 "QGroupBox{    border: none;}"
                                 "QGroupBox{    margin-top: 1.5em;    font-weight: bold;}"
                                 "QGroupBox::title{    subcontrol-origin: margin;    left: 0px;    padding: 0px;}"));

    undoStack = new QUndoStack(this);
    dbWrapper = QSharedPointer<DbWrapper>(new DbWrapper(this));

    makeToolBar();
    makeDefMapBox();
    makeConfMapBox();
    makeLogBox();

    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    limitLabel = new QLabel;
    limitLabel->setObjectName(QStringLiteral("limitLabel"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // toolBar is a member, not a heap object: the layout makes the dialog its parent, but it is
    // destroyed with the members, before the base class deletes the remaining children.
    outer->addWidget(&toolBar);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(10, 0, 10, 10);
    auto *boxes = new QHBoxLayout;
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->addWidget(defMapBox, 5);
    boxes->addWidget(confMapBox, 5);
    boxes->addWidget(logBox, 3);
    auto *labels = new QHBoxLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    labels->addWidget(statusLabel, 1, Qt::AlignLeft);
    labels->addWidget(limitLabel, 1, Qt::AlignRight);
    inner->addLayout(boxes);
    inner->addLayout(labels);
    outer->addLayout(inner);

    toolBar.layout()->setContentsMargins(0, 0, 0, 1);
    toolBar.setStyleSheet(QStringLiteral("QToolBar{   background-color: transparent;   border: none;   "
                                         "border-bottom: 1px solid #00BAFF;   min-width: 3em;}"
                                         "QToolBar::separator{   background-color: #00BAFF;   width: 1px;   "
                                         "height: 4em;}"));

    connect(this, &MbConfMapDialog::defMapPathSet, this, &MbConfMapDialog::parseDefMap);
    connect(this, &MbConfMapDialog::confMapPathSet, this, &MbConfMapDialog::parseConfMap);
    connect(confMapModel.data(), &DropSqlModel::newDropData, this, &MbConfMapDialog::newDropData);
    connect(confMapModel.data(), &DropSqlModel::newDataInserted, this, &MbConfMapDialog::selectRows);
    // dataChanged fires for any setData, such as the one hrEditingDone itself makes; hrEditing
    // tells the slot which change comes from the editor.
    connect(confMapModel.data(), &DropSqlModel::dataChanged, this, &MbConfMapDialog::hrEditingDone);
    connect(confMapView, &ConfMapTableView::doubleClicked, this, &MbConfMapDialog::confMapDoubleClicked);
    connect(confMapView, &ConfMapTableView::tooltipTextNeeded, this, &MbConfMapDialog::setConfMapViewTooltip);
    connect(confMapView, &ConfMapTableView::fillingDone, this, &MbConfMapDialog::tableViewFillingDone);
    connect(saveLogButton, &QPushButton::clicked, this, &MbConfMapDialog::logButtonClicked);
    connect(undoStack, &QUndoStack::indexChanged, statusLabel, &QLabel::clear);
    connect(undoStack, &QUndoStack::indexChanged, this, &MbConfMapDialog::checkLimits);
    connect(dbWrapper.data(), &DbWrapper::errorLog, this, &MbConfMapDialog::dbErrorLog);
}

MbConfMapDialog::~MbConfMapDialog()
{
    // Nothing that runs statements may outlive the store's connection: commands first, then the
    // models (previews included), the store last.
    delete undoStack;
    undoStack = nullptr;
    // The views stay alive until the base destructor runs, so they let go of the models before
    // these are deleted.
    defMapView->setModel(nullptr);
    confMapView->setModel(nullptr);
    delete defMapModel;
    defMapModel = nullptr;
    // This drops the dialog's own reference only; the commands were handed the same shared
    // pointer, another reason to delete the stack first.
    confMapModel.reset();
    // Both map models are query models too, but a deleted QObject has left its parent's child
    // list, so they are not found and deleted again here.
    qDeleteAll(findChildren<QSqlQueryModel *>());
    dbWrapper.reset();
}

void MbConfMapDialog::makeToolBar()
{
    openButton = new QToolButton(&toolBar);
    openButton->setPopupMode(QToolButton::InstantPopup);
    openButton->setIcon(QIcon(QStringLiteral(":/icons/open.png")));
    openButton->setToolTip(tr("Open"));
    openButton->setText(tr("Open"));
    // The tool bar's button style does not reach a QToolButton added as a widget, so this one is
    // set by hand.
    openButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    openButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { width: 0px; height: 0px; }"));
    auto *openMenu = new QMenu(openButton);
    oldConfAction = openMenu->addAction(QIcon(QStringLiteral(":/icons/open.png")), tr("Old dialog configuration"));
    existingFileAction
        = openMenu->addAction(QIcon(QStringLiteral(":/icons/open.png")), tr("Existing configuration file"));
    openButton->setMenu(openMenu);
    connect(oldConfAction, &QAction::triggered, this, &MbConfMapDialog::loadOldConfClicked);
    connect(existingFileAction, &QAction::triggered, this, &MbConfMapDialog::openExistingFileClicked);
    toolBar.addWidget(openButton);

    saveKxsAction = toolBar.addAction(QIcon(QStringLiteral(":/icons/savekxs.png")), tr("Save to .kxs"));
    saveKxsAction->setShortcut(QKeySequence::Save);
    connect(saveKxsAction, &QAction::triggered, this, &MbConfMapDialog::saveClicked);
    saveAsAction = toolBar.addAction(QIcon(QStringLiteral(":/icons/saveas.png")), tr("Save as..."));
    connect(saveAsAction, &QAction::triggered, this, &MbConfMapDialog::saveAsClicked);
    previewAction = toolBar.addAction(QIcon(QStringLiteral(":/icons/preview.png")), tr("Preview"));
    connect(previewAction, &QAction::triggered, this, &MbConfMapDialog::previewClicked);
    exportAction = toolBar.addAction(QIcon(QStringLiteral(":/icons/export.png")), tr("Export to text"));
    connect(exportAction, &QAction::triggered, this, &MbConfMapDialog::exportClicked);
    toolBar.addSeparator();
    sortAction = toolBar.addAction(QIcon(QStringLiteral(":/icons/sort.png")), tr("Sort by HR"));
    connect(sortAction, &QAction::triggered, this, &MbConfMapDialog::sortClicked);
    deleteAction = toolBar.addAction(QIcon(QStringLiteral(":/icons/delete.png")), tr("Delete HR(s)"));
    deleteAction->setShortcut(QKeySequence::Delete);
    connect(deleteAction, &QAction::triggered, this, &MbConfMapDialog::confMapDeletePressed);

    undoAction = undoStack->createUndoAction(this, QString());
    undoAction->setIcon(QIcon(QStringLiteral(":/icons/undo.png")));
    undoAction->setShortcut(QKeySequence::Undo);
    redoAction = undoStack->createRedoAction(this, QString());
    redoAction->setIcon(QIcon(QStringLiteral(":/icons/redo.png")));
    redoAction->setShortcut(QKeySequence::Redo);
    // Also on the dialog itself, so that undo keeps working while the tool bar is locked.
    addAction(undoAction);
    addAction(redoAction);
    toolBar.addAction(undoAction);
    toolBar.addAction(redoAction);
    toolBar.addSeparator();

    sendAction = toolBar.addAction(QIcon(QStringLiteral(":/icons/send.png")), tr("Send to relay"));
    connect(sendAction, &QAction::triggered, this, &MbConfMapDialog::sendClicked);
    // Restyles the buttons the bar made for its actions, so the icon-only exception has to come
    // after it.
    toolBar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The undo texts name the command and change with every step; as tool tips they keep the bar still.
    for (QAction *action : {undoAction, redoAction}) {
        if (auto *button = qobject_cast<QToolButton *>(toolBar.widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

void MbConfMapDialog::makeDefMapBox()
{
    defMapBox = new QGroupBox(tr("Default map"));
    defMapModel = new DragSqlModel(this);
    // setTable comes first because columnOf looks up the columns it brings; the sort order counts
    // only at the next select().
    defMapModel->setTable(DbWrapper::tableNames.value(DbWrapper::DefMapTable));
    defMapModel->setEditStrategy(QSqlTableModel::OnManualSubmit);
    defMapModel->setSort(columnOf(defMapModel, DbWrapper::IdColumn), Qt::AscendingOrder);
    defMapModel->select();

    defMapView = new DefMapTableView;
    defMapView->setObjectName(QStringLiteral("DefaultMap"));
    defMapView->setModel(defMapModel);
    // Hiding works on the header's sections, which exist only once the model is set.
    for (int key : {DbWrapper::IdColumn, DbWrapper::DataColumn, DbWrapper::AccessColumn, DbWrapper::InfoColumn})
        defMapView->hideColumn(columnOf(defMapModel, key));
    auto *delegate = new DefMapDelegate(defMapView);
    defMapView->setItemDelegate(delegate);
    defMapView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUpTableView(defMapView);
    defMapView->setDragEnabled(true);
    defMapView->setDragDropMode(QAbstractItemView::DragOnly);
    defMapView->setDefaultDropAction(Qt::CopyAction);
    // No repaint here: the view updates its viewport right after emitting the signal, and the
    // paint event comes later, when the delegate knows the row.
    connect(defMapView, &DefMapTableView::hoverRowChanged, defMapView, [delegate](int row) {
        delegate->setHoverRow(row);
    });
    // On leaving, the view sends only the signal, so the repaint that removes the highlight is
    // asked for here.
    connect(defMapView, &DefMapTableView::leaveTableEvent, defMapView, [delegate, this]() {
        delegate->clearHoverRow();
        defMapView->viewport()->update();
    });

    auto *layout = new QGridLayout(defMapBox);
    layout->setContentsMargins(0, 5, 0, 0);
    layout->addWidget(defMapView, 0, 0);
}

void MbConfMapDialog::makeConfMapBox()
{
    confMapBox = new QGroupBox(tr("Configurable map"));
    // Held by a shared pointer that commands receive as well. The QObject parent does not delete
    // it a second time, because the destructor lets go of it before the base class deletes its
    // children.
    confMapModel = QSharedPointer<DropSqlModel>(new DropSqlModel(this));
    confMapModel->setTable(DbWrapper::tableNames.value(DbWrapper::ConfMapTable));
    // With manual submit, setData stays in the model's cache until a submit; hrEditingDone relies
    // on this to take an edit back before the database sees it.
    confMapModel->setEditStrategy(QSqlTableModel::OnManualSubmit);
    confMapModel->setSort(columnOf(confMapModel.data(), DbWrapper::IdColumn), Qt::AscendingOrder);
    confMapModel->select();

    const int hrColumn = columnOf(confMapModel.data(), DbWrapper::HrColumn);
    const int lengthColumn = columnOf(confMapModel.data(), DbWrapper::LengthColumn);
    confMapView = new ConfMapTableView;
    confMapView->setObjectName(QStringLiteral("ConfigurableMap"));
    confMapView->setModel(confMapModel.data());
    for (int key : {DbWrapper::IdColumn, DbWrapper::DataColumn})
        confMapView->hideColumn(columnOf(confMapModel.data(), key));
    auto *delegate = new ConfMapDelegate(hrColumn, lengthColumn, confMapView);
    confMapView->setItemDelegate(delegate);
    // An HR edit ends with its editor. A changed value has been handled by then (the delegate commits
    // before it closes); Escape or an unchanged value leave nothing to handle, and the next change of
    // another row must not be taken for the edit.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this]() { hrEditing = false; });
    // Edits reach the map only through the double-click handling, which turns them into commands.
    confMapView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    confMapView->setEditColumns({hrColumn, lengthColumn});
    setUpTableView(confMapView);
    confMapView->setAcceptDrops(true);
    confMapView->setDragDropMode(QAbstractItemView::DropOnly);
    confMapView->setDragDropOverwriteMode(true);
    confMapView->setDefaultDropAction(Qt::CopyAction);
    connect(confMapView, &ConfMapTableView::hoverRowChanged, confMapView, [delegate](int row) {
        delegate->setHoverRow(row);
    });
    connect(confMapView, &ConfMapTableView::leaveTableEvent, confMapView, [delegate, this]() {
        delegate->clearHoverRow();
        confMapView->viewport()->update();
    });

    auto *layout = new QGridLayout(confMapBox);
    layout->setContentsMargins(0, 5, 0, 0);
    layout->addWidget(confMapView, 0, 0);
    // Both models exist now, so the header titles can be set; logBox is still null, which
    // retranslate checks for.
    retranslate();
}

void MbConfMapDialog::makeLogBox()
{
    logBox = new QGroupBox(tr("Log"));
    undoView = new QUndoView(undoStack);
    undoView->setEmptyLabel(tr("No change"));
    saveLogButton = new QPushButton(tr("Save log"));
    auto *layout = new QGridLayout(logBox);
    layout->setContentsMargins(0, 5, 0, 0);
    layout->addWidget(undoView, 0, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
    row->addWidget(saveLogButton);
    layout->addLayout(row, 1, 0);
}

void MbConfMapDialog::setDefMapFile(QString path)
{
    // Stored before the signal, because parseDefMap runs inside the emit.
    defMapFile = path;
    emit defMapPathSet();
}

void MbConfMapDialog::setConfMapDirectory(QString dir)
{
    // The separator is added here: /data gives /data/mb.cfg and /data/mbd.cfg.
    oldConfMapFile = dir + QStringLiteral("/mb.cfg");
    confMapFile = dir + QStringLiteral("/mbd.cfg");
    emit confMapPathSet();
}

void MbConfMapDialog::setNetworkActionsEnabled(bool enabled)
{
    sendAction->setEnabled(enabled);
}

void MbConfMapDialog::clear()
{
    statusLabel->clear();
    // Deletes the commands without undoing them, before the tables they refer to are emptied.
    undoStack->clear();
    dbWrapper->clearTable(DbWrapper::DefMapTable);
    dbWrapper->clearTable(DbWrapper::ConfMapTable);
    confMapModel->select();
    defMapModel->select();
}

void MbConfMapDialog::setStatusLabel(QString text)
{
    statusLabel->setText(text);
    // After two seconds the label is cleared only if it still shows this text; a different, newer
    // message stays until its own timer. With the dialog as context object, the timer is dropped
    // if the dialog goes.
    QTimer::singleShot(2000, Qt::CoarseTimer, this, [this, text]() {
        if (statusLabel->text() == text)
            statusLabel->clear();
    });
}

// Leaves logBox alone so that the log can still be saved. The undo actions, which are also added
// to the dialog, still answer their shortcuts.
void MbConfMapDialog::disableFurtherChanges(bool disable)
{
    defMapBox->setDisabled(disable);
    confMapBox->setDisabled(disable);
    toolBar.setDisabled(disable);
}

// Runs after every step of the history. It also ends a lock: undoing the step that broke a limit
// leads to the last branch, which enables the boxes and the tool bar again. Any other lock made
// with disableFurtherChanges ends there too, at the next step within the limits, unless a store
// error is shown.
void MbConfMapDialog::checkLimits()
{
    if (limitLabel->text().contains(errorSuffix))
        return;
    const QString confMap = DbWrapper::tableNames.value(DbWrapper::ConfMapTable);
    const int maxHr = dbWrapper->findMax(confMap);
    const int length = dbWrapper->sumLength(confMap, maxHr, maxHr);
    // The queries above may themselves have failed and locked the dialog; that lock stays.
    if (limitLabel->text().contains(errorSuffix))
        return;
    // maxHr + length is the first register after the last entry: HR 65533 with length 2 gives
    // 65535 and passes, while HR 65534 with length 2 gives 65536 and locks the dialog.
    if (maxHr + length > 65535) {
        limitLabel->setText(tr("HR limit reached (%1). Please undo (Ctrl + Z).").arg(65535));
        disableFurtherChanges(true);
    } else if (confMapModel->rowCount() >= 100000) {
        // The message names the highest count that passes: 99999 rows are accepted, 100000 are
        // not.
        limitLabel->setText(tr("Max row in ConfMap (%1). Please undo (Ctrl + Z).").arg(99999));
        disableFurtherChanges(true);
    } else {
        limitLabel->clear();
        disableFurtherChanges(false);
    }
}

// Locks the dialog harder than a limit does, taking undo away as well. The suffix in the label is
// the mark by which checkLimits knows to keep the lock.
void MbConfMapDialog::dbErrorLog(QString errorText)
{
    limitLabel->setText(errorText + errorSuffix);
    // The undo actions also belong to the dialog, so disabling the tool bar would not stop their
    // shortcuts.
    undoAction->setShortcut(QKeySequence());
    redoAction->setShortcut(QKeySequence());
    // Clicking an entry in the undo view moves the stack, so the view is shut as well.
    undoView->setEnabled(false);
    disableFurtherChanges(true);
}

// Runs first from makeConfMapBox, before the log box exists, and again at each language change;
// the null check on logBox serves the first run.
void MbConfMapDialog::retranslate()
{
    setWindowTitle(tr("Modbus configurator dialog"));
    if (defMapBox)
        defMapBox->setTitle(tr("Default map"));
    if (confMapBox)
        confMapBox->setTitle(tr("Configurable map"));
    if (logBox)
        logBox->setTitle(tr("Log"));
    if (defMapModel) {
        defMapModel->setHeaderData(columnOf(defMapModel, DbWrapper::HrColumn), Qt::Horizontal, QStringLiteral("HR"));
        defMapModel->setHeaderData(columnOf(defMapModel, DbWrapper::LengthColumn), Qt::Horizontal, tr("Length"));
        defMapModel->setHeaderData(columnOf(defMapModel, DbWrapper::AccessColumn), Qt::Horizontal, tr("Access"));
        defMapModel->setHeaderData(columnOf(defMapModel, DbWrapper::ParameterColumn), Qt::Horizontal,
                                   tr("Parameter"));
    }
    if (confMapModel) {
        DropSqlModel *m = confMapModel.data();
        m->setHeaderData(columnOf(m, DbWrapper::HrColumn), Qt::Horizontal, QStringLiteral("HR"));
        m->setHeaderData(columnOf(m, DbWrapper::LengthColumn), Qt::Horizontal, tr("Length"));
        m->setHeaderData(columnOf(m, DbWrapper::ParameterColumn), Qt::Horizontal, tr("Parameter"));
    }
}

void MbConfMapDialog::changeEvent(QEvent *event)
{
    // Setting the title or the style sheet in the constructor sends change events too, while most
    // pointers are still null; this test keeps them out.
    if (event->type() == QEvent::LanguageChange) {
        // The old suffix is needed to find where the error text ends: "disk full" plus the old
        // suffix is cut back to "disk full" and gets the new one. Without this, checkLimits would
        // no longer see the error and could lift the lock.
        const QString oldSuffix = errorSuffix;
        errorSuffix = tr(". Please save log and contact support.");
        // A store error stays recognisable as such in the new language.
        if (limitLabel && !oldSuffix.isEmpty() && limitLabel->text().endsWith(oldSuffix)) {
            QString text = limitLabel->text();
            text.chop(oldSuffix.size());
            limitLabel->setText(text + errorSuffix);
        }
        retranslate();
        undoView->setEmptyLabel(tr("No change"));
        saveLogButton->setText(tr("Save log"));
        openButton->setToolTip(tr("Open"));
        openButton->setText(tr("Open"));
        sendAction->setText(tr("Send to relay"));
        oldConfAction->setText(tr("Old dialog configuration"));
        existingFileAction->setText(tr("Existing configuration file"));
        saveKxsAction->setText(tr("Save to .kxs"));
        saveAsAction->setText(tr("Save as..."));
        previewAction->setText(tr("Preview"));
        exportAction->setText(tr("Export to text"));
        sortAction->setText(tr("Sort by HR"));
        deleteAction->setText(tr("Delete HR(s)"));
    }
    QDialog::changeEvent(event);
}

} // namespace regmappanel
