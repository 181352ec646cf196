/*
 * Shows six point tables from one map file and keeps a GI flag and a group for the points of the
 * first four. Views, models and labels lie in parallel lists, indexed by the same table number as
 * the constant table of names and limits, so their order must agree everywhere. The GI file holds
 * one block per table, opened by a "#" line, with a "flag,group" line per row; it names no points,
 * so the map must be loaded first. A snapshot of those lines tells whether there is unsaved work.
 */
#include "iec104map.h"

#include "gimaptables.h"
#include "mapfiles.h"
#include "protocolmapslog.h"
#include "protocolmapsresources.h"

#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Both columns are counted from 0. Map lines, cell editors and the GI file's two values all depend
// on these positions.
constexpr int GiColumn = 1;
constexpr int GroupColumn = 2;

// The fixed properties of one table; the entry's index is the table number used throughout the
// class.
struct TableInfo
{
    const char *objectName;
    // Compared letter for letter with the map's lines, so its case matters. It differs from the
    // object name in places, as in "#Single Points" and "#Single points".
    const char *section;
    // The highest group that can be typed in; -1 marks a table without GI settings, which gets no
    // delegate.
    int maxGroup;
};

// The double commands' section line has a lower-case c, as the relay writes it.
const TableInfo Tables[Iec104Map::TableCount] = {
    {"#Single points", "#Single Points", 16},
    {"#Double points", "#Double Points", 16},
    {"#Measured values", "#Measured Values", 16},
    {"#Integrated totals", "#Integrated Totals", 4},
    {"#Single commands", "#Single Commands", -1},
    {"#Double commands", "#Double commands", -1},
};

QToolButton *toolButton(QWidget *parent, const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(32, 32));
    // The icons are letters alone: each button says what it does beside its icon.
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

void setCellText(QStandardItemModel *model, int row, int column, const QString &text)
{
    // A row that a short point line left without the cell has nothing to set.
    if (QStandardItem *cell = model->item(row, column))
        cell->setText(text);
}

} // namespace

QWidget *Iec104Delegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QItemDelegate::createEditor(parent, option, index);
    // The flag takes 0 or 1, the group 0 to the table's own limit: 0 to 4 for integrated totals, 0
    // to 16 for the other three tables with groups. Only typing is limited, not texts set by
    // loadGI().
    if (index.column() == GiColumn || index.column() == GroupColumn) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(new QIntValidator(0, index.column() == GiColumn ? 1 : m_maxGroup, parent));
    }
    return editor;
}

Iec104Map::Iec104Map(ParamDatabase *db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_maxFileBytes(MapFiles::DefaultMaxFileBytes)
{
    initProtocolMapsResources();
    auto *layout = new QVBoxLayout(this);
    for (int t = 0; t < TableCount; ++t) {
        auto *view = new QTreeView(this);
        view->setRootIsDecorated(false);
        view->setAlternatingRowColors(true);
        // Holds for the first four tables, the same ones that GiTableCount covers. The two must
        // stay in agreement, or a table would be editable without its limits or left out of the GI
        // file.
        if (Tables[t].maxGroup >= 0) {
            auto *delegate = new Iec104Delegate(this);
            delegate->setMaxGroup(Tables[t].maxGroup);
            view->setItemDelegate(delegate);
        }
        auto *model = new QStandardItemModel(this);
        m_views << view;
        m_models << model;
        view->setModel(model);
    }
    for (int t = 0; t < TableCount; ++t)
        m_models.at(t)->setObjectName(QString::fromLatin1(Tables[t].objectName));

    auto *tools = new QHBoxLayout;
    tools->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_saveButton = toolButton(this, ":/images/save.png");
    m_exportButton = toolButton(this, ":/images/saveas.png");
    m_sendButton = toolButton(this, ":/images/device.png");
    m_clearButton = toolButton(this, ":/images/close_button.png");
    connect(m_saveButton, &QToolButton::clicked, this, &Iec104Map::saveGI);
    connect(m_exportButton, &QToolButton::clicked, this, &Iec104Map::exportToFile);
    connect(m_sendButton, &QToolButton::clicked, this, &Iec104Map::sendToRelay);
    connect(m_clearButton, &QToolButton::clicked, this, &Iec104Map::clearGIAndGroups);
    for (QToolButton *button : {m_saveButton, m_exportButton, m_sendButton, m_clearButton})
        tools->addWidget(button);
    layout->addLayout(tools);

    // Single points, measured values and single commands on the left; the others on the right.
    auto *columns = new QHBoxLayout;
    QVBoxLayout *sides[2] = {new QVBoxLayout, new QVBoxLayout};
    for (int t = 0; t < TableCount; ++t) {
        // Created without text; retranslate() fills the labels by table number, so they must be
        // appended in table order.
        auto *label = new QLabel(this);
        m_labels << label;
        sides[t % 2]->addWidget(label);
        sides[t % 2]->addWidget(m_views.at(t));
    }
    columns->addLayout(sides[0]);
    columns->addLayout(sides[1]);
    layout->addLayout(columns);
    setMinimumSize(1000, 500);

    m_chooser = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
    // Runs after the loops above because it uses every button and all six labels.
    retranslate();
    // Takes the four bare "#" lines of the empty tables as the snapshot, so a new window has no
    // unsaved work.
    markPackageWorkSaved();
}

bool Iec104Map::loadMap(const QString &path)
{
    QStringList lines;
    QString error;
    // A failure returns before any table has been cleared.
    if (!MapFiles::readLines(path, m_maxFileBytes, &lines, &error)) {
        MapFiles::reportUnread(path, error);
        return false;
    }
    QList<GiMapTables::Table> tables;
    for (int t = 0; t < TableCount; ++t) {
        // The two command tables get an empty list, which makes all their cells read-only.
        const QList<int> editable = t < GiTableCount ? QList<int> {GiColumn, GroupColumn} : QList<int>();
        tables.append({QString::fromLatin1(Tables[t].section), m_models.at(t), m_views.at(t), editable});
    }
    // The true turns "Block Input" into "Enabled" in the descriptions of the open and close
    // blocking objects.
    MapFiles::reportCutLines(path, GiMapTables::read(lines, tables, m_db, true));
    GiMapTables::fitColumns(tables);
    return true;
}

void Iec104Map::loadGI(const QString &path)
{
    QStringList lines;
    QString error;
    if (!MapFiles::readLines(path, m_maxFileBytes, &lines, &error)) {
        MapFiles::reportUnread(path, error);
        return;
    }
    // Lines before the first "#" belong to no table and are skipped.
    int block = -1;
    int row = 0;
    for (const QString &line : qAsConst(lines)) {
        // A "#" anywhere in the line opens the next block, so a marker may carry further text.
        // Blocks are matched to tables by their order alone.
        if (line.contains(QLatin1Char('#'))) {
            ++block;
            row = 0;
            continue;
        }
        // An empty line does not advance the row, unlike in the IEC 103 window. giLines() writes a
        // lone comma for a row without cells, which is not empty and so still counts as a row.
        if (line.isEmpty() || block < 0 || block >= TableCount)
            continue;
        QStandardItemModel *model = m_models.at(block);
        // Surplus lines of a block are ignored until the next "#" line; rows beyond the block's
        // last line keep their values.
        if (row >= model->rowCount())
            continue;
        // From "1,3" the flag becomes 1 and the group 3. Only the first and last fields are used.
        const QStringList fields = line.split(QLatin1Char(','));
        setCellText(model, row, GiColumn, fields.first());
        setCellText(model, row, GroupColumn, fields.last());
        ++row;
    }
    emit showStatus(tr("IEC101/104 loaded."));
}

void Iec104Map::clear()
{
    for (QStandardItemModel *model : qAsConst(m_models))
        model->clear();
    // Even without rows giLines() yields the four "#" lines, so the snapshot is taken anew instead
    // of being emptied.
    m_packageGiLines = giLines();
}

// Changes the cells only. The window counts as unsaved afterwards if any value was not already
// "0", until saveGI() writes the file.
void Iec104Map::clearGIAndGroups()
{
    for (int t = 0; t < GiTableCount; ++t) {
        QStandardItemModel *model = m_models.at(t);
        for (int row = 0; row < model->rowCount(); ++row) {
            setCellText(model, row, GiColumn, QStringLiteral("0"));
            setCellText(model, row, GroupColumn, QStringLiteral("0"));
        }
    }
}

QStringList Iec104Map::giLines() const
{
    QStringList lines;
    for (int t = 0; t < GiTableCount; ++t) {
        const QStandardItemModel *model = m_models.at(t);
        // Written for an empty table too, since loadGI() finds a table by counting these lines.
        // Tables of 2, 0, 1 and 0 rows give seven lines: four markers and three value lines.
        lines << QStringLiteral("#");
        // One line per row, also for a row without the cells, so that the rows after it stay in step.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QStandardItem *gi = model->item(row, GiColumn);
            const QStandardItem *group = model->item(row, GroupColumn);
            lines << (gi ? gi->text() : QString()) + QLatin1Char(',') + (group ? group->text() : QString());
        }
    }
    return lines;
}

bool Iec104Map::hasUnsavedPackageWork() const
{
    // Covers the groups as well as the flags, as both stand in the compared lines.
    return giLines() != m_packageGiLines;
}

QString Iec104Map::packageEditorName() const
{
    return tr("IEC101 / IEC104 Map");
}

// Takes the present flags and groups as the saved state without writing them anywhere.
void Iec104Map::markPackageWorkSaved()
{
    m_packageGiLines = giLines();
}

bool Iec104Map::saveGI()
{
    const QString path = m_workDirectory + QLatin1String("/iec104_gi.txt");
    // Collected once, so that the snapshot kept after the write is exactly what went into the
    // file. When the write fails, the old snapshot stays and the work remains unsaved.
    const QStringList lines = giLines();
    QString error;
    if (!MapFiles::writeLines(path, lines, &error)) {
        qCDebug(lcProtocolMaps).noquote() << tr("Error writing %1:").arg(path) << error;
        QMessageBox::warning(this, tr("IEC101 / IEC104 Map"),
            tr("Could not save %1: %2").arg(QDir::toNativeSeparators(path), error), QMessageBox::Ok);
        return false;
    }
    m_packageGiLines = lines;
    emit showStatus(tr("IEC101/104 saved."));
    return true;
}

bool Iec104Map::sendToRelay()
{
    // The relay gets what the table shows: it is saved first, and nothing is sent when that fails
    // (saveGI has said why).
    if (!saveGI())
        return false;
    // The upload signal goes out first, with the path in the work directory; the request to apply
    // the file follows with the name alone.
    emit uploadGI(m_workDirectory + QLatin1String("/iec104_gi.txt"));
    emit sendToRelayRequested(QStringLiteral("iec104_gi.txt"));
    return true;
}

void Iec104Map::exportToFile()
{
    const QString filter = tr("Text file") + QLatin1String(" (*.txt)");
    const QString path = m_chooser(this, tr("Save IEC101/104 map"), filter);
    if (path.isEmpty())
        return;
    QStringList lines;
    // All six tables are exported, the commands included, whereas the GI file covers only four.
    // Unsaved work stays unsaved.
    for (const QStandardItemModel *model : qAsConst(m_models))
        lines += MapFiles::exportBlock(model);
    QString error;
    if (!MapFiles::writeLines(path, lines, &error)) {
        emit showStatus(tr("Could not save IEC101/104 map. %1").arg(error));
        return;
    }
    emit showStatus(tr("IEC101/104 exported."));
}

void Iec104Map::changeEvent(QEvent *event)
{
    // Covers a change of language while the window exists; the base class still gets the event,
    // like every other one.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void Iec104Map::retranslate()
{
    // The menu entry's text, so that the window is not titled with the program's name alone.
    setWindowTitle(tr("IEC101 / IEC104 Map"));
    m_saveButton->setText(tr("Save"));
    m_exportButton->setText(tr("Export"));
    m_sendButton->setText(tr("Save and send"));
    m_clearButton->setText(tr("Clear"));
    m_saveButton->setToolTip(tr("Save"));
    m_exportButton->setToolTip(tr("Export map to file"));
    m_sendButton->setToolTip(tr("Save and send to relay"));
    m_clearButton->setToolTip(tr("Clear GI and groups"));
    // Listed in table order, because the loop below pairs each text with the label of the same
    // index.
    const QString labels[TableCount] = {tr("Single points:"), tr("Double points:"), tr("Measured values:"),
        tr("Intergrated totals:"), tr("Single commands:"), tr("Double commands:")};
    for (int t = 0; t < TableCount; ++t)
        m_labels.at(t)->setText(labels[t]);
}
