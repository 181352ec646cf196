#ifndef ALARMDIALOG_H
#define ALARMDIALOG_H

#include "base/packageeditor.h"

#include <QDialog>
#include <QSet>
#include <QStringList>

class OperationHost;
class QPushButton;
class QTreeWidget;

// "Set Alarms": which of the relay's events are alarms and which timer inputs raise a pop-up. The
// choice is the package member alarms.txt (the alarm codes, "#Popups:", then "key,name" lines);
// online, Set also sends it and asks the relay to apply it. As one of the package's editors it holds
// unsaved work while it is shown with marks that alarms.txt does not hold; taken in, they are stored
// and not sent.
class AlarmDialog : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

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

    bool hasUnsavedPackageWork() const override;
    QString packageEditorName() const override;
    bool takeInPackageWork() override { return storeChoice(); }

public slots:
    void on_pushButton_Set_clicked();
    void on_pushButton_Close_clicked();

signals:
    void setAlarms(const QString &filename);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Writes alarms.txt from the marks and takes them as stored; false (and told) when not written.
    bool storeChoice();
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
