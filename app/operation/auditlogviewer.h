#ifndef AUDITLOGVIEWER_H
#define AUDITLOGVIEWER_H

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <QVector>

// The audit log's rows as the viewer shows them: plain texts, selectable, never editable.
class AuditLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QVector<QStringList> rows);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QVector<QStringList> m_rows;
};

class QTableView;
class QToolButton;

// The relay's audit log as a read-only table, newest entry first (AuditLog reads it). It only reads
// the file; the main window fetches a fresh copy when the refresh button asks for one.
class AuditLogViewer : public QDialog
{
    Q_OBJECT

public:
    // Logs larger than this are not read (the relay's log is far smaller).
    static constexpr qint64 DefaultMaxFileSize = 64 * 1024 * 1024;

    explicit AuditLogViewer(QWidget *parent = nullptr);

    QString logFile() const { return m_path; }
    void setLogFile(const QString &path);
    void setOnline(bool online);
    void clear();
    void loadLog();
    void setMaxFileSize(qint64 bytes) { m_maxFileSize = bytes; }

    AuditLogModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    QToolButton *refreshButton() const { return m_refresh; }
    // The selected rows in ascending order, cells tab-separated, one row a line, trimmed: what the
    // copy key puts on the clipboard.
    QString selectedRowsText() const;

signals:
    void requestNewLogFile();

private:
    void copySelection();

    QString m_path;
    AuditLogModel *m_model;
    QTableView *m_view;
    QToolButton *m_refresh;
    qint64 m_maxFileSize = DefaultMaxFileSize;
};

#endif // AUDITLOGVIEWER_H
