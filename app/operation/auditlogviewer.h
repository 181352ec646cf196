#ifndef AUDITLOGVIEWER_H
#define AUDITLOGVIEWER_H

#include <QDialog>

class QStandardItemModel;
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

    QStandardItemModel *model() const { return m_model; }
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
    QStandardItemModel *m_model;
    QTableView *m_view;
    QToolButton *m_refresh;
    qint64 m_maxFileSize = DefaultMaxFileSize;
};

#endif // AUDITLOGVIEWER_H
