/*
 * Shows three point tables read from a map file and lets the GI column of the first be edited,
 * saved, exported and sent. The GI file carries no point names, only one value per row, so the map
 * has to be loaded before the GI values are laid over it by position. Unsaved work is found by
 * comparing the column's present texts with a snapshot, which the constructor, clear(),
 * markPackageWorkSaved() and a successful save renew; loading a map or GI file does not.
 */
#include "iec103map.h"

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

// Counted from 0, so this is the fourth field of an indication line. The delegate, the editable
// column, loading and saving all rely on it.
constexpr int GiColumn = 3;

// Leaves the caption and tooltip to retranslate(), which sets them again at each language change.
QToolButton *toolButton(QWidget *parent, const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(32, 32));
    // The icons are letters alone: each button says what it does beside its icon.
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace

QWidget *Iec103Delegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QItemDelegate::createEditor(parent, option, index);
    // Limits only what is typed into the cell editor; loadGI() sets cell texts directly and passes
    // no validator.
    if (index.column() == GiColumn) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(new QIntValidator(0, 1, parent));
    }
    return editor;
}

Iec103Map::Iec103Map(ParamDatabase *db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_maxFileBytes(MapFiles::DefaultMaxFileBytes)
{
    initProtocolMapsResources();
    auto *layout = new QVBoxLayout(this);
    // Holds the addresses of the member pointers, so that the loop can assign the new views to the
    // members themselves.
    QTreeView **views[] = {&m_indicationsView, &m_commandsView, &m_measurandsView};
    for (QTreeView **view : views) {
        *view = new QTreeView(this);
        (*view)->setRootIsDecorated(false);
        (*view)->setAlternatingRowColors(true);
    }
    // Only the indications have a GI column. The cells of the other two tables are made read-only
    // when the map is read.
    m_indicationsView->setItemDelegate(new Iec103Delegate(this));
    m_indicationsModel = new QStandardItemModel(this);
    m_commandsModel = new QStandardItemModel(this);
    m_measurandsModel = new QStandardItemModel(this);
    m_indicationsView->setModel(m_indicationsModel);
    m_commandsView->setModel(m_commandsModel);
    m_measurandsView->setModel(m_measurandsModel);
    // These names equal the section lines that loadMap() looks for.
    m_indicationsModel->setObjectName(QStringLiteral("#Indications"));
    m_commandsModel->setObjectName(QStringLiteral("#General commands"));
    m_measurandsModel->setObjectName(QStringLiteral("#Measurands"));

    auto *tools = new QHBoxLayout;
    tools->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_saveButton = toolButton(this, ":/images/save.png");
    m_exportButton = toolButton(this, ":/images/saveas.png");
    m_sendButton = toolButton(this, ":/images/device.png");
    connect(m_saveButton, &QToolButton::clicked, this, &Iec103Map::saveGI);
    connect(m_exportButton, &QToolButton::clicked, this, &Iec103Map::exportToFile);
    connect(m_sendButton, &QToolButton::clicked, this, &Iec103Map::sendToRelay);
    tools->addWidget(m_saveButton);
    tools->addWidget(m_exportButton);
    tools->addWidget(m_sendButton);
    layout->addLayout(tools);
    // The position here is also the index into m_labels, by which retranslate() gives each table
    // its heading.
    QTreeView *order[] = {m_indicationsView, m_commandsView, m_measurandsView};
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new QLabel(this);
        layout->addWidget(m_labels[i]);
        layout->addWidget(order[i]);
    }
    setMinimumSize(600, 400);

    // The file dialog returns an empty path when cancelled, which exportToFile() takes as a
    // request to do nothing.
    m_chooser = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
    // Needs the buttons and labels to exist, as it sets their texts through the member pointers.
    retranslate();
    markPackageWorkSaved();
}

bool Iec103Map::loadMap(const QString &path)
{
    QStringList lines;
    QString error;
    // The file is read completely before any table is touched, which is what keeps the old rows
    // after a failure.
    if (!MapFiles::readLines(path, m_maxFileBytes, &lines, &error)) {
        MapFiles::reportUnread(path, error);
        return false;
    }
    const QList<GiMapTables::Table> tables {
        {QStringLiteral("#Indications"), m_indicationsModel, m_indicationsView, {GiColumn}},
        {QStringLiteral("#General commands"), m_commandsModel, m_commandsView, {}},
        {QStringLiteral("#Measurands"), m_measurandsModel, m_measurandsView, {}},
    };
    // The false keeps the database's "Block Input" wording in the descriptions.
    MapFiles::reportCutLines(path, GiMapTables::read(lines, tables, m_db, false));
    GiMapTables::fitColumns(tables);
    return true;
}

void Iec103Map::loadGI(const QString &path)
{
    QStringList lines;
    QString error;
    if (!MapFiles::readLines(path, m_maxFileBytes, &lines, &error)) {
        MapFiles::reportUnread(path, error);
        return;
    }
    // The shorter of file and table ends the loop. With five rows and the lines "1", "" and "0",
    // row 0 becomes 1, row 2 becomes 0, and rows 1, 3 and 4 keep their values.
    const int rows = m_indicationsModel->rowCount();
    for (int row = 0; row < lines.size() && row < rows; ++row) {
        // A row that a short point line left without a GI cell has nothing to set.
        QStandardItem *cell = m_indicationsModel->item(row, GiColumn);
        if (!lines.at(row).isEmpty() && cell)
            cell->setText(lines.at(row));
    }
    emit showStatus(tr("IEC103 loaded."));
}

void Iec103Map::clear()
{
    m_indicationsModel->clear();
    m_commandsModel->clear();
    m_measurandsModel->clear();
    // With no rows left the snapshot becomes an empty list, so an emptied window does not count as
    // unsaved.
    m_packageGiLines = giLines();
}

QStringList Iec103Map::giLines() const
{
    // One line per row, also for a row without a GI cell, so that the rows after it stay in step.
    QStringList lines;
    for (int row = 0; row < m_indicationsModel->rowCount(); ++row) {
        const QStandardItem *cell = m_indicationsModel->item(row, GiColumn);
        lines << (cell ? cell->text() : QString());
    }
    return lines;
}

bool Iec103Map::hasUnsavedPackageWork() const
{
    // Compares texts, not edits: a flag changed from 0 to 1 and back to 0 leaves nothing unsaved.
    return giLines() != m_packageGiLines;
}

QString Iec103Map::packageEditorName() const
{
    return tr("IEC103 Map");
}

// Writes no file; it only makes the present GI column the state that later changes are measured
// against.
void Iec103Map::markPackageWorkSaved()
{
    m_packageGiLines = giLines();
}

bool Iec103Map::saveGI()
{
    const QString path = m_workDirectory + QLatin1String("/iec103_gi.txt");
    // The same list is written and then kept as the snapshot. The snapshot changes only after a
    // successful write, so a failed save leaves the work marked as unsaved.
    const QStringList lines = giLines();
    QString error;
    if (!MapFiles::writeLines(path, lines, &error)) {
        qCDebug(lcProtocolMaps).noquote() << tr("Error writing %1:").arg(path) << error;
        QMessageBox::warning(this, tr("IEC103 Map"),
            tr("Could not save %1: %2").arg(QDir::toNativeSeparators(path), error), QMessageBox::Ok);
        return false;
    }
    m_packageGiLines = lines;
    emit showStatus(tr("IEC103 saved."));
    return true;
}

bool Iec103Map::sendToRelay()
{
    // The relay gets what the table shows: it is saved first, and nothing is sent when that fails
    // (saveGI has said why).
    if (!saveGI())
        return false;
    // The upload is announced before the request to apply the file. The first signal carries the
    // path in the work directory, the second the bare file name.
    emit uploadGI(m_workDirectory + QLatin1String("/iec103_gi.txt"));
    emit sendToRelayRequested(QStringLiteral("iec103_gi.txt"));
    return true;
}

void Iec103Map::exportToFile()
{
    const QString filter = tr("Text file") + QLatin1String(" (*.txt)");
    const QString path = m_chooser(this, tr("Save IEC103 map"), filter);
    if (path.isEmpty())
        return;
    // Puts all three tables into one file, one block after another. The snapshot is left alone,
    // since an export does not save the package's GI file.
    const QStringList lines = MapFiles::exportBlock(m_indicationsModel) + MapFiles::exportBlock(m_commandsModel)
        + MapFiles::exportBlock(m_measurandsModel);
    QString error;
    if (!MapFiles::writeLines(path, lines, &error)) {
        emit showStatus(tr("Could not save IEC103 map. %1").arg(error));
        return;
    }
    emit showStatus(tr("IEC103 exported."));
}

void Iec103Map::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed; the texts set in code must
    // then be fetched again through tr().
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void Iec103Map::retranslate()
{
    // The menu entry's text, so that the window is not titled with the program's name alone.
    setWindowTitle(tr("IEC103 Map"));
    m_saveButton->setText(tr("Save"));
    m_exportButton->setText(tr("Export"));
    m_sendButton->setText(tr("Save and send"));
    m_saveButton->setToolTip(tr("Save"));
    m_exportButton->setToolTip(tr("Export map to file"));
    m_sendButton->setToolTip(tr("Save and send to relay"));
    m_labels[0]->setText(tr("Indications"));
    m_labels[1]->setText(tr("General Commands"));
    m_labels[2]->setText(tr("Measurands"));
}
