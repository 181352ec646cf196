/*
 * Shows the points of the master map as a table of id, type and description, and exports that
 * table as text. The rows come from loadMap, which reads a file, or from setEntries, which takes
 * entries already parsed; the export reads the cells back from the model. pointDescription is
 * static, needs no window and also serves the dialog's choice lists.
 */
#include "dnpmap.h"

#include "paramdb/paramdatabase.h"
#include "mapfiles.h"
#include "protocolmapsresources.h"
#include "base/checkedsave.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

DnpMap::DnpMap(ParamDatabase *db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    initProtocolMapsResources();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(600, 400);

    m_view = new QTreeView(this);
    m_view->setRootIsDecorated(false);
    auto *buttons = new QHBoxLayout;
    buttons->setAlignment(Qt::AlignLeft);
    auto *layout = new QVBoxLayout;
    layout->addLayout(buttons);
    layout->addWidget(m_view);
    setLayout(layout);

    m_model = new QStandardItemModel(0, 3, this);
    m_view->setModel(m_model);

    m_exportButton = new QToolButton(this);
    m_exportButton->setIcon(QIcon(QStringLiteral(":/images/saveas.png")));
    m_exportButton->setIconSize(QSize(32, 32));
    connect(m_exportButton, &QToolButton::clicked, this, &DnpMap::exportMap);
    buttons->addWidget(m_exportButton);

    m_chooser = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
    // Comes last, as it writes to the model's header and to the export button.
    retranslate();
}

QString DnpMap::pointDescription(const ParamDatabase *db, const QString &name)
{
    // Names that start with OBJECT are not looked up: "OBJECT5" becomes "OBJECT5 CTRL" even
    // without a database.
    if (name.startsWith(QLatin1String("OBJECT")))
        return name + QLatin1String(" CTRL");
    if (!db)
        return QString();
    const db_param_handle_t handle = db->handleByName(name);
    // A name without a handle or a descriptor gives an empty text; setEntries keeps such an entry
    // and shows its description blank.
    if (handle == 0)
        return QString();
    const db_param_desc_t *desc = nullptr;
    if (db->descriptor(handle, desc) != 0 || !desc)
        return QString();
    QString text = db->nameOfDescriptor(desc);
    // Instance 2 of a parameter gets " 2" after its name, while instance 0 adds nothing.
    if (desc->instanceNumber != 0)
        text += QLatin1Char(' ') + QString::number(desc->instanceNumber);
    return text;
}

void DnpMap::loadMap(const QString &path)
{
    QStringList lines;
    QString error;
    // On a failed read the rows shown before stay, because the table is only emptied in
    // setEntries.
    if (!DnpFiles::readLines(path, DnpFiles::DefaultMaxFileBytes, &lines, &error)) {
        MapFiles::reportUnread(path, error);
        return;
    }
    setEntries(DnpFiles::parseMasterMap(lines));
}

void DnpMap::setEntries(const QVector<DnpFiles::MasterEntry> &entries)
{
    // Uses removeRows rather than the model's clear, which would take the column headers with it.
    m_model->removeRows(0, m_model->rowCount());
    for (const DnpFiles::MasterEntry &entry : entries) {
        m_model->appendRow({new QStandardItem(entry.id), new QStandardItem(entry.kind),
            new QStandardItem(pointDescription(m_db, entry.name))});
    }
}

void DnpMap::clear()
{
    m_model->removeRows(0, m_model->rowCount());
}

bool DnpMap::exportTo(const QString &path, QString *error) const
{
    QVector<QStringList> rows;
    rows.reserve(m_model->rowCount());
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStringList cells;
        // Takes the displayed text, so the file holds the composed description and not the name
        // from the master map.
        for (int column = 0; column < 3; ++column)
            cells << m_model->index(row, column).data(Qt::DisplayRole).toString();
        rows << cells;
    }
    return CheckedSave::write(path, DnpFiles::composeMapExport(rows), error);
}

void DnpMap::exportMap()
{
    const QString filter = tr("Text file") + QLatin1String(" (*.txt)");
    // An empty path means that the user cancelled.
    const QString path = m_chooser(this, tr("Save map"), filter);
    if (path.isEmpty())
        return;
    QString error;
    if (!exportTo(path, &error)) {
        QMessageBox::warning(this, tr("DNP map"),
            tr("Could not save %1: %2").arg(QDir::toNativeSeparators(path), error), QMessageBox::Ok);
    }
}

void DnpMap::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void DnpMap::retranslate()
{
    setWindowTitle(tr("DNP map"));
    m_model->setHorizontalHeaderLabels({tr("ID"), tr("Type"), tr("Description")});
    m_exportButton->setToolTip(tr("Export to text file"));
}
