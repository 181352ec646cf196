#ifndef EVENTWIDGET_H
#define EVENTWIDGET_H

#include "devicelink/tunedeskprotocol.h"

#include <QDialog>
#include <QList>
#include <QSet>

#include <functional>

class OperationHost;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class Ui_EventWidget;

// The "Event History" window: the relay's events as the device link delivers them (the stored
// backlog newest first, then each new event at the top) and, below, the history stored in the
// package. Rows can be filtered, two of them marked to read the time between them, copied and
// saved. Each row keeps its event's time as milliseconds since the epoch under TimeRole, so the
// difference never depends on how the time text reads.
class EventWidget : public QDialog
{
    Q_OBJECT

public:
    // Data role of column 0: the event's time, ms since 1970-01-01 UTC (qint64).
    static constexpr int TimeRole = Qt::UserRole + 1;
    // The code that marks where the relay's stored events start anew.
    static constexpr quint16 RestartCode = 30;

    explicit EventWidget(QWidget *parent = nullptr);
    ~EventWidget() override;

    void setMainWindow(OperationHost *host);

    void addLiveEvents(const QList<db_event_t> &events);
    void loadEventHistory(const QList<db_event_t> &events);
    void clearLiveEvents();
    void clearHistory();
    int liveEventCount() const;
    // Copies, owned by the caller, of every live row (hidden ones too) of event block `block`.
    QList<QTreeWidgetItem *> sequenceNumbers(int block) const;

    // Stands in for the save dialog (tests): returns the chosen name, empty to cancel.
    void setFileChooser(std::function<QString()> chooser) { m_chooser = std::move(chooser); }

    QTreeWidget *liveList() const;
    QTreeWidget *historyList() const;
    QString differenceText() const;
    QLineEdit *filterField() const { return filterEdit; }
    QTreeWidgetItem *compareMark1() const { return compareItem1; }
    QTreeWidgetItem *compareMark2() const { return compareItem2; }
    bool isBacklogCutOff() const { return backlogCutOff; }

public slots:
    void saveEvents();
    void filterEvents();
    void on_pushButtonHide_clicked();
    void on_toolButton_minhist_clicked();
    void on_pushButton_ShowNewEvents_clicked();
    void on_pushButton_ShowAllEvents_clicked();
    void addEventToCompare1();
    void addEventToCompare2();
    void copyAllLiveEvent();
    void addEventToCompareFromHistory1();
    void addEventToCompareFromHistory2();
    void copyAllHistoryEvent();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QTreeWidgetItem *makeRow(const db_event_t &event) const;
    void dropMarks();
    void clearLiveRows();
    void mark(QTreeWidgetItem *&slot, QTreeWidgetItem *row, const QColor &colour);
    void showTimeDifference();
    void copyAll(QTreeWidget *tree, const QString &title);

    OperationHost *mainWindow = nullptr;
    bool historyMinimised = false;
    bool backlogCutOff = false;
    // The sequence numbers the live list shows.
    QSet<quint16> m_liveSeqs;
    Ui_EventWidget *ui;
    QTreeWidgetItem *compareItem1 = nullptr;
    QTreeWidgetItem *compareItem2 = nullptr;
    QLabel *differenceLabel;
    QLineEdit *filterEdit;
    std::function<QString()> m_chooser;
};

#endif // EVENTWIDGET_H
