#ifndef CONFCHANGELOG_H
#define CONFCHANGELOG_H

#include <QDialog>
#include <QString>
#include <QVector>

class ParamDatabase;
class QIODevice;
class QStandardItemModel;
class QToolButton;
class QTreeView;

// The relay's configuration changes as its general log records them: one row a change or write
// line, the parameter's internal name replaced by its display text. The recent part of the log
// comes first, each part newest line first. The dialog only reads the local copy; the main window
// fetches a fresh one or has the relay clear its log when the buttons ask for it.
class ConfChangeLog : public QDialog
{
    Q_OBJECT

public:
    struct Row
    {
        QString time;
        QString change;
        bool operator==(const Row &other) const { return time == other.time && change == other.change; }
    };
    // Logs larger than this are not read (the relay's log is far smaller); lines are cut here.
    static constexpr qint64 DefaultMaxFileSize = 64 * 1024 * 1024;
    static constexpr int MaxLineLength = 4096;
    // More rows than anyone reads: the newest are shown, and a last row counts the others.
    static constexpr int MaxRows = 100000;

    ConfChangeLog(ParamDatabase *db, QString logFile, QWidget *parent = nullptr);

    // The rows of a general log; `db` (may be null) gives the display texts. No more than `maxRows` are
    // kept while reading (the newest); `omitted` (when given) counts the older ones left out.
    static QVector<Row> readLog(
        QIODevice &log, const ParamDatabase *db, int maxRows = MaxRows, qint64 *omitted = nullptr);
    // The text of the last row when rows were left out.
    static QString omittedText(qint64 omitted);

    QString logFile() const { return m_logFile; }
    void setLogFile(const QString &path);
    void setOnline(bool online);
    void clear();
    void setMaxFileSize(qint64 bytes) { m_maxFileSize = bytes; }

    QTreeView *view() const { return m_view; }
    QStandardItemModel *model() const { return m_model; }
    QToolButton *refreshButton() const { return m_refreshButton; }
    QToolButton *clearButton() const { return m_clearButton; }

signals:
    void requestNewLogFile();
    void requestClearLog();

public slots:
    void updateLog();

private:
    // Asks before the relay's log is erased.
    void confirmClear();
    static void parseLines(const QStringList &lines, const ParamDatabase *db, QVector<Row> &rows);

    QTreeView *m_view;
    QStandardItemModel *m_model;
    ParamDatabase *m_paramDb;
    QString m_logFile;
    QToolButton *m_refreshButton;
    QToolButton *m_clearButton;
    qint64 m_maxFileSize = DefaultMaxFileSize;
};

#endif // CONFCHANGELOG_H
