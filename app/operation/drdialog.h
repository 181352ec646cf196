#ifndef DRDIALOG_H
#define DRDIALOG_H

#include <QDialog>
#include <QList>
#include <QStandardItemModel>
#include <QString>

class QIODevice;
class QToolButton;
class QTreeView;

// The disturbance records the connected relay holds, from its record list ("rec_info.txt"): one row
// a record, with its index, time and name. The dialog knows nothing of the relay: it asks for a
// fresh list, a download or a clear by its signals, and the main window hands it the fetched list.
class DrDialog : public QDialog
{
    Q_OBJECT

public:
    // One record of the list: the index as written and as a number, the time as shown, the name.
    struct Entry
    {
        QString indexText;
        int index = 0;
        QString time;
        QString name;
    };
    // The most rows one list gives, and the longest line read (longer ones are cut).
    static constexpr int MaxEntries = 10000;
    static constexpr int MaxLineLength = 4096;

    explicit DrDialog(QWidget *parent = nullptr);

    // The records of a list in its order; empty slots ("-" as the time) and empty lines left out.
    static QList<Entry> readRecordInfo(QIODevice &list);
    void loadRecordInfo(const QString &path);
    // How long after a clear the list is asked for again (3000 ms); tests shorten it.
    int refreshDelay() const { return m_refreshDelay; }
    void setRefreshDelay(int ms) { m_refreshDelay = ms; }

    QTreeView *view() const { return m_view; }
    const QStandardItemModel &model() const { return m_model; }
    QToolButton *refreshButton() const { return m_refreshButton; }
    QToolButton *downloadButton() const { return m_downloadButton; }
    QToolButton *clearButton() const { return m_clearButton; }

signals:
    void requestNewDrList();
    void downloadDr(int index);
    void clearDr(int index);

public slots:
    void refreshRecords();
    void downloadRecord();
    void clearRecord();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The record index of the current row, or -1 when there is none.
    int currentRecord() const;

    QTreeView *m_view;
    QStandardItemModel m_model;
    QToolButton *m_refreshButton;
    QToolButton *m_downloadButton;
    QToolButton *m_clearButton;
    int m_refreshDelay = 3000;
};

#endif // DRDIALOG_H
