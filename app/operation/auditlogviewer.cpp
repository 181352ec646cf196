#include "auditlogviewer.h"

#include "auditlog.h"
#include "operationresources.h"

#include "shell/base/appglobals.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

AuditLogViewer::AuditLogViewer(QWidget *parent)
    : QDialog(parent)
    , m_path(workDirectory() + QLatin1String("/audit.log"))
    , m_model(new QStandardItemModel(0, AuditLog::ColumnCount, this))
    , m_view(new QTableView(this))
    , m_refresh(new QToolButton(this))
{
    initOperationResources();
    setWindowTitle(tr("Audit Log"));
    resize(1000, 500);
    m_model->setHorizontalHeaderLabels(AuditLog::headers());
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < AuditLog::ColumnCount; ++c)
        m_view->horizontalHeader()->setSectionResizeMode(
            c, c == AuditLog::Info ? QHeaderView::Stretch : QHeaderView::ResizeToContents);

    m_refresh->setToolTip(tr("Refresh"));
    m_refresh->setIcon(QIcon(QStringLiteral(":/images/refresh.png")));
    m_refresh->setIconSize(QSize(32, 32));
    m_refresh->setEnabled(false);
    connect(m_refresh, &QToolButton::clicked, this, &AuditLogViewer::requestNewLogFile);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addWidget(m_refresh, 0, Qt::AlignHCenter);

    auto *copy = new QShortcut(QKeySequence::Copy, m_view);
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, &AuditLogViewer::copySelection);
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
    m_model->removeRows(0, m_model->rowCount());
}

void AuditLogViewer::loadLog()
{
    clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    if (file.size() > m_maxFileSize) {
        auto *note = new QStandardItem(tr("The log is larger than %1 bytes and was not read.").arg(m_maxFileSize));
        note->setEditable(false);
        m_model->setRowCount(1);
        m_model->setItem(0, AuditLog::Info, note);
        return;
    }
    const QVector<QStringList> rows = AuditLog::read(file);
    // Filled in one go: rows put in one by one at the top would move every row below each time.
    m_model->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &cells = rows.at(r);
        for (int c = 0; c < AuditLog::ColumnCount; ++c) {
            auto *item = new QStandardItem(cells.value(c));
            item->setEditable(false);
            m_model->setItem(r, c, item);
        }
    }
}

QString AuditLogViewer::selectedRowsText() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QString text;
    for (int row : rows) {
        QStringList cells;
        for (int c = 0; c < m_model->columnCount(); ++c)
            cells << m_model->index(row, c).data(Qt::DisplayRole).toString();
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text.trimmed();
}

void AuditLogViewer::copySelection()
{
    QApplication::clipboard()->setText(selectedRowsText());
}
