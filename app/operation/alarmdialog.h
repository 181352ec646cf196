#ifndef ALARMDIALOG_H
#define ALARMDIALOG_H

#include <QDialog>
#include <QSet>
#include <QStringList>

class OperationHost;
class QPushButton;
class QTreeWidget;

// "Set Alarms": which of the relay's events are alarms and which timer inputs raise a pop-up. The
// choice is the package member alarms.txt (the alarm codes, "#Popups:", then "key,name" lines);
// online, Set also sends it and asks the relay to apply it.
class AlarmDialog : public QDialog
{
    Q_OBJECT

public:
    AlarmDialog(QWidget *parent, OperationHost *host);
    ~AlarmDialog() override;

    void clear();
    void setTimerInputs(const QStringList &keys, const QStringList &names);
    // The two parts of alarms.txt as read: pop-up lines ("key,name" or a bare name) and alarm lines.
    void setSelectedPopups(const QStringList &lines);
    void setSelectedAlarms(const QStringList &lines);
    // One row per events.txt line (comment and empty lines already left out), after those there are.
    void setEventList(const QStringList &lines);

    QStringList storedAlarms() const { return alarmCodes; }
    QStringList storedPopups() const { return popupInputs; }
    QTreeWidget *eventList() const { return treeWidget_eventList; }
    QTreeWidget *popupList() const { return treeWidget_timers; }

public slots:
    void on_pushButton_Set_clicked();
    void on_pushButton_Close_clicked();

signals:
    void setAlarms(const QString &filename);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void markEvents();
    void markPopups();

    OperationHost *mainWindow;
    QStringList alarmCodes;
    QStringList timerInputKeys;
    QStringList timerInputNames;
    QStringList popupInputs;
    // The same as sets: every row asks whether it is marked, and a list searched once per row would
    // take the product of the two lengths.
    QSet<QString> alarmCodeSet;
    QSet<QString> popupInputSet;
    QTreeWidget *treeWidget_eventList;
    QPushButton *pushButton_Set;
    QTreeWidget *treeWidget_timers;
    QPushButton *pushButton_Close;
};

#endif // ALARMDIALOG_H
