/*
 * Shows an audit log file as a read-only table in a dialog. Loading runs one way: loadLog opens
 * the file at m_path, AuditLog::read turns it into rows of texts, and the model hands them to the
 * view cell by cell. Setting a path or pressing refresh loads nothing by itself; refresh only
 * emits requestNewLogFile, and the table changes when loadLog or clear is called. Copying takes
 * its text from the model, so the clipboard gets the same cells as the view.
 */
#include "auditlogviewer.h"

#include "base/dialogkeys.h"

#include "auditlog.h"
#include "operationresources.h"

#include "base/appglobals.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Reset in one go: rows put in one by one would each have the view measure its columns anew.
void AuditLogModel::setRows(QVector<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int AuditLogModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no rows below them.
    return parent.isValid() ? 0 : m_rows.size();
}

int AuditLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(AuditLog::ColumnCount);
}

QVariant AuditLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    // value() gives an empty text for a row with fewer cells than there are columns, where at()
    // would assert.
    return m_rows.at(index.row()).value(index.column());
}

QVariant AuditLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return AuditLog::headers().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags AuditLogModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

AuditLogViewer::AuditLogViewer(QWidget *parent)
    : QDialog(parent)
    , m_path(workDirectory() + QLatin1String("/audit.log"))
    , m_model(new AuditLogModel(this))
    , m_view(new QTableView(this))
    , m_refresh(new QToolButton(this))
{
    initOperationResources();
    setWindowTitle(tr("Audit Log"));
    resize(1000, 500);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Info takes the width the other columns leave; those follow their contents.
    for (int c = 0; c < AuditLog::ColumnCount; ++c)
        m_view->horizontalHeader()->setSectionResizeMode(
            c, c == AuditLog::Info ? QHeaderView::Stretch : QHeaderView::ResizeToContents);

    m_refresh->setToolTip(tr("Refresh"));
    m_refresh->setIcon(QIcon(QStringLiteral(":/images/refresh.png")));
    m_refresh->setIconSize(QSize(32, 32));
    // Stays disabled until setOnline(true).
    m_refresh->setEnabled(false);
    connect(m_refresh, &QToolButton::clicked, this, &AuditLogViewer::requestNewLogFile);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addWidget(m_refresh, 0, Qt::AlignHCenter);

    auto *copy = new QShortcut(QKeySequence::Copy, m_view);
    // With the window as context the copy key also works while the refresh button has the focus.
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, &AuditLogViewer::copySelection);
    DialogKeys::guard(this);
}

void AuditLogViewer::setLogFile(const QString &path)
{
    m_path = path;
}

void AuditLogViewer::setOnline(bool online)
{
    m_refresh->setEnabled(online);
}

void AuditLogViewer::clear()
{
    m_model->setRows({});
}

void AuditLogViewer::loadLog()
{
    // Emptied first, so a file that cannot be opened leaves an empty table and not the rows of an
    // earlier load.
    clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // A file of exactly the limit is still read. A larger one gives a single row that is empty but
    // for the message in the Info column.
    if (file.size() > m_maxFileSize) {
        QStringList note;
        for (int c = 0; c < AuditLog::ColumnCount; ++c)
            note << QString();
        note[AuditLog::Info] = tr("The log is larger than %1 bytes and was not read.").arg(m_maxFileSize);
        m_model->setRows({note});
        return;
    }
    m_model->setRows(AuditLog::read(file));
}

QString AuditLogViewer::selectedRowsText() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no row order, so the rows are sorted to come out as the table
    // shows them.
    std::sort(rows.begin(), rows.end());
    QString text;
    for (int row : rows) {
        QStringList cells;
        for (int c = 0; c < m_model->columnCount(); ++c)
            cells << m_model->index(row, c).data(Qt::DisplayRole).toString();
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    // Besides the last line feed this takes off the tabs of empty cells at either end of the whole
    // text; tabs between rows stay.
    return text.trimmed();
}

void AuditLogViewer::copySelection()
{
    QApplication::clipboard()->setText(selectedRowsText());
}
