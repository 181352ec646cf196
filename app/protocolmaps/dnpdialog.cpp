/*
 * Lets the user choose, order and classify the points reported over DNP3 in five lists, and writes
 * them as a configuration file. loadMasterMap fills the choices, and openConfig turns a file's
 * point numbers into rows that hold positions in those choices, so the master map has to be loaded
 * first. pointLists goes back from positions to numbers, and DnpFiles::composeConfig makes the
 * bytes used both for saving and for detecting unsaved work. The arrays of views, models,
 * delegates and point numbers share one index, the DnpFiles::Kind.
 */
#include "dnpdialog.h"

#include "dnpdelegate.h"
#include "dnpmap.h"
#include "dnpmodel.h"
#include "mapfiles.h"
#include "protocolmapslog.h"
#include "protocolmapsresources.h"
#include "base/checkedsave.h"

#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>
#include <QTreeView>

namespace {

// The list captions are fixed texts: the relay's own names of its point kinds.
const char *const Captions[DnpFiles::KindCount] = {"Binary input (%1/%2)", "Analog input (%1/%2)",
    "Double-bit binary input (%1/%2)", "Command (%1/%2)", "Counter (%1/%2)"};

struct Cell
{
    int row;
    int column;
};
// Indexed by DnpFiles::Kind. Row 0 belongs to the tool buttons, and the row below each list takes
// its plus and minus buttons: the double-bit list in row 3 has them in row 4.
const Cell ListCells[DnpFiles::KindCount] = {{1, 0}, {1, 1}, {3, 0}, {1, 2}, {3, 1}};

// Decides whether a list has a second column for the class. Code that builds rows or reads column
// 1 asks here first, since a command row consists of the point cell alone.
bool hasClass(int kind)
{
    return kind != DnpFiles::Command;
}

QToolButton *toolButton(QWidget *parent, const char *icon, int size)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(size, size));
    return button;
}

} // namespace

DnpDialog::DnpDialog(ParamDatabase *db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    initProtocolMapsResources();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_map = new DnpMap(db, this);
    m_map->hide();
    setStyleSheet(QStringLiteral("QLineEdit{background-color: #333333}"));
    auto *grid = new QGridLayout(this);

    for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
        m_views[kind] = new QTreeView(this);
        m_models[kind] = new DnpModel(this);
        updateCaptions(kind);
        m_views[kind]->setModel(m_models[kind]);
    }
    // Dragging a row changes the order of the points in the file, because pointLists reads the
    // rows from top to bottom. InternalMove keeps a row from being dragged into another kind's
    // list, where its position would stand for a different point.
    for (QTreeView *view : m_views) {
        view->setDragEnabled(true);
        view->viewport()->setAcceptDrops(true);
        view->setDefaultDropAction(Qt::MoveAction);
        view->setDragDropMode(QAbstractItemView::InternalMove);
        view->setRootIsDecorated(false);
    }
    // Only the command list stretches its last column: in the others that is the narrow class
    // column, which fitColumns sets to 50 pixels while the point column takes the rest.
    for (int kind = 0; kind < DnpFiles::KindCount; ++kind)
        m_views[kind]->header()->setStretchLastSection(!hasClass(kind));
    for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
        m_delegates[kind] = new DnpDelegate(this);
        m_views[kind]->setItemDelegate(m_delegates[kind]);
    }

    for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
        const Cell cell = ListCells[kind];
        grid->addWidget(m_views[kind], cell.row, cell.column);
        auto *buttons = new QHBoxLayout;
        QToolButton *plus = toolButton(this, ":/images/plus.png", 16);
        QToolButton *minus = toolButton(this, ":/images/minus.png", 16);
        plus->setObjectName(QStringLiteral("add") + DnpFiles::kindKey(kind));
        minus->setObjectName(QStringLiteral("remove") + DnpFiles::kindKey(kind));
        // The same as the list's add and remove slots; a lambda rather than a table of member pointers, which
        // GCC's undefined-behaviour sanitizer wrongly reports as indexed out of bounds.
        connect(plus, &QToolButton::clicked, this, [this, kind] { addPoint(kind); });
        connect(minus, &QToolButton::clicked, this, [this, kind] { removePoint(kind); });
        buttons->addWidget(plus);
        buttons->addWidget(minus);
        // The pair stays together under the left edge of its list.
        grid->addLayout(buttons, cell.row + 1, cell.column, Qt::AlignLeft);
    }

    auto *tools = new QHBoxLayout;
    m_openButton = toolButton(this, ":/images/open.png", 32);
    m_saveButton = toolButton(this, ":/images/save.png", 32);
    m_saveAsButton = toolButton(this, ":/images/saveas.png", 32);
    m_reloadButton = toolButton(this, ":/images/refresh.png", 32);
    m_sendButton = toolButton(this, ":/images/send.png", 32);
    m_mapButton = toolButton(this, ":/images/lan.png", 32);
    connect(m_openButton, &QToolButton::clicked, this, &DnpDialog::openClicked);
    connect(m_saveButton, &QToolButton::clicked, this, &DnpDialog::saveClicked);
    connect(m_saveAsButton, &QToolButton::clicked, this, &DnpDialog::saveAsClicked);
    connect(m_reloadButton, &QToolButton::clicked, this, &DnpDialog::reloadClicked);
    connect(m_sendButton, &QToolButton::clicked, this, &DnpDialog::sendToRelayClicked);
    connect(m_mapButton, &QToolButton::clicked, this, &DnpDialog::showMap);
    for (QToolButton *button : {m_openButton, m_saveButton, m_saveAsButton, m_reloadButton, m_sendButton, m_mapButton})
        tools->addWidget(button);
    // What the last save or send did, beside the buttons.
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    tools->addSpacing(12);
    tools->addWidget(m_statusLabel);
    // The grid sets the alignment of what it takes: given here, or it spreads the buttons over the row.
    grid->addLayout(tools, 0, 0, 1, 5, Qt::AlignLeft | Qt::AlignTop);

    // The default chooser, which setFileChooser can replace. Either way an empty string means that
    // the user cancelled, and the callers then do nothing.
    m_chooser = [](QWidget *parent, bool save, const QString &caption) {
        const QString filter = QStringLiteral("Cfg (*.cfg)");
        return save ? QFileDialog::getSaveFileName(parent, caption, QString(), filter)
                    : QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    retranslate();
    resize(1100, 800);
    // Takes the five empty sections as the saved state. Empty lists still compose to section
    // headings, so against a blank m_packageConfig a new dialog would count as having unsaved work
    // once a work directory is set.
    markPackageWorkSaved();
}

DnpDialog::~DnpDialog() = default;

void DnpDialog::clear()
{
    for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
        m_pointNumbers[kind].clear();
        m_models[kind]->clear();
    }
    m_map->clear();
    for (DnpDelegate *delegate : m_delegates)
        delegate->setItems(QStringList());
    // Empty lists hold nothing the package lacks.
    markPackageWorkSaved();
}

bool DnpDialog::loadMasterMap(const QString &path)
{
    QStringList lines;
    if (!DnpFiles::readLines(path, m_maxFileBytes, &lines, &m_error)) {
        MapFiles::reportUnread(path, m_error);
        return false;
    }
    const QVector<DnpFiles::MasterEntry> entries = DnpFiles::parseMasterMap(lines);
    QStringList texts[DnpFiles::KindCount];
    for (QList<int> &numbers : m_pointNumbers)
        numbers.clear();
    for (const DnpFiles::MasterEntry &entry : entries) {
        // An entry whose kind is none of the five keys gets no choice here, though the map window
        // still lists it.
        const int kind = DnpFiles::kindOf(entry.kind);
        if (kind < 0)
            continue;
        // Both lists grow in the same step, so one position finds the text and the number. With
        // the BI numbers 3, 7 and 9, position 1 means number 7 and the second text. An entry
        // without a description is still added, as an empty text, or the positions after it would
        // shift.
        texts[kind] << DnpMap::pointDescription(m_db, entry.name);
        m_pointNumbers[kind] << entry.id.toInt();
    }
    for (int kind = 0; kind < DnpFiles::KindCount; ++kind)
        m_delegates[kind]->setItems(texts[kind]);
    // The map window lists the same lines, so that what it shows and what the lists offer agree.
    m_map->setEntries(entries);
    m_error.clear();
    return true;
}

bool DnpDialog::openConfig(const QString &path)
{
    QStringList lines;
    if (path.isEmpty()) {
        m_error = tr("No DNP configuration file has been opened or saved.");
        return false;
    }
    if (!DnpFiles::readLines(path, m_maxFileBytes, &lines, &m_error)) {
        qCDebug(lcProtocolMaps).noquote() << m_error;
        return false;
    }
    for (DnpModel *model : m_models)
        model->clear();
    m_configPath = path;
    const QVector<DnpFiles::ConfigLine> points = DnpFiles::parseConfig(lines);
    // Each point number becomes a position in the choices: with the numbers 3, 7 and 9 loaded, the
    // line "7,2" gives a row with position 1 and class 2. No limit is applied here, so a file with
    // 103 known points of a kind shows all 103, and saveFile gives the warning.
    for (const DnpFiles::ConfigLine &point : points) {
        // A number the master map does not offer for the kind names no point; the first of equal
        // numbers is the one meant.
        const int position = m_pointNumbers[point.kind].indexOf(point.number);
        if (position >= 0)
            appendRow(point.kind, position, point.pointClass);
    }
    for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
        updateCaptions(kind);
        fitColumns(kind);
    }
    // Read again from the package (Reload), the lists hold what its member holds.
    if (QFileInfo(path) == QFileInfo(packageConfigPath()))
        markPackageWorkSaved();
    m_error.clear();
    return true;
}

// Translates rows back into point numbers, the reverse of openConfig. The limit counts rows on
// screen, not accepted points: a skipped row among the first 100 is not made up for by a later
// one.
QVector<DnpFiles::PointList> DnpDialog::pointLists(bool report) const
{
    QVector<DnpFiles::PointList> lists(DnpFiles::KindCount);
    for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
        const DnpModel *model = m_models[kind];
        const int rows = model->rowCount();
        for (int row = 0; row < rows && row < DnpFiles::MaxPoints; ++row) {
            const int position = model->index(row, 0).data(DnpDelegate::PositionRole).toInt();
            if (position < 0 || position >= m_pointNumbers[kind].size()) {
                if (report) {
                    qCWarning(lcProtocolMaps, "DNP3 %s row %d names no point of the master map",
                        qPrintable(DnpFiles::kindKey(kind)), row);
                }
                continue;
            }
            const int pointClass = hasClass(kind) ? model->index(row, 1).data(Qt::DisplayRole).toInt() : 0;
            lists[kind].append({m_pointNumbers[kind].at(position), pointClass});
        }
    }
    return lists;
}

// Shared by Save and Save As; the name given also becomes the path that Reload reads. A list over
// the limit is announced but does not stop the save: with 103 rows the first 100 are used.
bool DnpDialog::saveFile(const QString &filename)
{
    m_configPath = filename;
    const QVector<DnpFiles::PointList> lists = pointLists(true);
    for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
        const int rows = m_models[kind]->rowCount();
        if (rows > DnpFiles::MaxPoints)
            warn(overfullText(kind).arg(DnpFiles::MaxPoints).arg(rows));
    }
    QString error;
    const QByteArray config = DnpFiles::composeConfig(lists);
    if (!CheckedSave::write(filename, config, &error)) {
        m_statusLabel->clear();
        warn(tr("Could not save %1: %2").arg(QDir::toNativeSeparators(filename), error));
        return false;
    }
    // Only a write to the package's own file settles the unsaved state; Save As to another place
    // leaves the package as it was, so the lists may still differ from it.
    if (QFileInfo(filename) == QFileInfo(packageConfigPath()))
        m_packageConfig = config;
    m_statusLabel->setText(tr("%1 saved.").arg(QFileInfo(filename).fileName()));
    return true;
}

QString DnpDialog::packageConfigPath() const
{
    return m_workDirectory + QLatin1String("/dnp3.cfg");
}

// Compares composed bytes instead of tracking edits, so a change undone by hand no longer counts,
// nor do rows past the limit. Without a work directory there is no package, and the answer is
// false.
bool DnpDialog::hasUnsavedPackageWork() const
{
    return !m_workDirectory.isEmpty() && DnpFiles::composeConfig(pointLists(false)) != m_packageConfig;
}

QString DnpDialog::packageEditorName() const
{
    return tr("DNP3 configuration");
}

void DnpDialog::markPackageWorkSaved()
{
    m_packageConfig = DnpFiles::composeConfig(pointLists(false));
}

QString DnpDialog::statusText() const
{
    return m_statusLabel->text();
}

bool DnpDialog::saveClicked()
{
    return saveFile(packageConfigPath());
}

void DnpDialog::saveAsClicked()
{
    const QString path = m_chooser(this, true, tr("Save DNP config"));
    if (!path.isEmpty())
        saveFile(path);
}

void DnpDialog::openClicked()
{
    const QString path = m_chooser(this, false, tr("Open DNP config"));
    if (!path.isEmpty() && !openConfig(path))
        warn(m_error);
}

void DnpDialog::reloadClicked()
{
    if (!openConfig(m_configPath))
        warn(m_error);
}

void DnpDialog::sendToRelayClicked()
{
    // Nothing goes to the relay that is not the list as shown: a failed save sends nothing.
    if (!saveClicked())
        return;
    // saveFile has just set m_configPath to the package's file, so that is what goes out. The
    // upload is emitted before the request to apply it, which relies on the uploaded file.
    emit uploadDnp(m_configPath);
    emit sendToRelay(QStringLiteral("dnp3.cfg"));
    const QString done = tr("dnp3.cfg saved and sent to the relay for applying.");
    m_statusLabel->setText(done);
    emit showStatus(done);
}

void DnpDialog::showMap()
{
    m_map->show();
}

void DnpDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Does nothing without choices, since position 0 would then name no point. At 99 rows one more is
// taken; at 100 the user is told and the list stays as it is.
void DnpDialog::addPoint(int kind)
{
    if (m_delegates[kind]->items().isEmpty())
        return;
    const int rows = m_models[kind]->rowCount();
    if (rows > DnpFiles::MaxPoints - 1) {
        warn(tr("Too many entries (max %1, selected %2)").arg(DnpFiles::MaxPoints).arg(rows));
        return;
    }
    // A new row starts with the first choice and class 1; appendRow drops the class for commands.
    appendRow(kind, 0, 1);
    updateCaptions(kind);
    fitColumns(kind);
}

void DnpDialog::removePoint(int kind)
{
    DnpModel *model = m_models[kind];
    if (model->rowCount() == 0)
        return;
    const QModelIndex current = m_views[kind]->currentIndex();
    model->removeRow(current.isValid() ? current.row() : model->rowCount() - 1);
    updateCaptions(kind);
}

void DnpDialog::appendRow(int kind, int position, int pointClass)
{
    auto *point = new QStandardItem(m_delegates[kind]->items().value(position));
    // A cell that accepts no drops makes a dragged row land between rows. Dropped on a cell, it
    // could become that cell's child and be missing from the top-level rows that pointLists reads.
    point->setFlags(point->flags() & ~Qt::ItemIsDropEnabled);
    point->setData(position, DnpDelegate::PositionRole);
    QList<QStandardItem *> row {point};
    if (hasClass(kind)) {
        auto *cell = new QStandardItem;
        cell->setData(pointClass, Qt::DisplayRole);
        cell->setFlags(cell->flags() & ~Qt::ItemIsDropEnabled);
        row << cell;
    }
    m_models[kind]->appendRow(row);
}

void DnpDialog::updateCaptions(int kind)
{
    // Fills in the count and the limit, as in "Binary input (12/100)". The count is part of the
    // header text, so addPoint and removePoint both come here after changing the rows.
    const QString caption
        = QString::fromLatin1(Captions[kind]).arg(m_models[kind]->rowCount()).arg(DnpFiles::MaxPoints);
    if (hasClass(kind))
        m_models[kind]->setHorizontalHeaderLabels({caption, QStringLiteral("Class")});
    else
        m_models[kind]->setHorizontalHeaderLabels({caption});
}

void DnpDialog::fitColumns(int kind)
{
    if (!hasClass(kind) || m_models[kind]->columnCount() < 2)
        return;
    m_views[kind]->setColumnWidth(1, 50);
    m_views[kind]->header()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void DnpDialog::warn(const QString &text)
{
    QMessageBox::warning(this, tr("DNP"), text, QMessageBox::Ok);
}

// The text has %1 twice, and one call of arg fills both, so the caller passes the limit and then
// the row count: 103 rows give "max 100, selected 103" and "first 100 rows".
QString DnpDialog::overfullText(int kind) const
{
    switch (kind) {
    case DnpFiles::BinaryInput:
        return tr("Too many BI entries (max %1, selected %2). Only the first %1 rows are used");
    case DnpFiles::AnalogInput:
        return tr("Too many AI entries (max %1, selected %2). Only the first %1 rows are used");
    case DnpFiles::DoubleBitInput:
        return tr("Too many DBI entries (max %1, selected %2). Only the first %1 rows are used");
    case DnpFiles::Command:
        return tr("Too many CMD entries (max %1, selected %2). Only the first %1 rows are used");
    default:
        return tr("Too many CNTR entries (max %1, selected %2). Only the first %1 rows are used");
    }
}

void DnpDialog::retranslate()
{
    setWindowTitle(tr("DNP"));
    m_openButton->setToolTip(tr("Open"));
    m_saveButton->setToolTip(tr("Save in kxs"));
    m_saveAsButton->setToolTip(tr("Save As.."));
    m_reloadButton->setToolTip(tr("Reload from kxs"));
    m_sendButton->setToolTip(tr("Send to relay"));
    m_mapButton->setToolTip(tr("Show DNP map"));
}
