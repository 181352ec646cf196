#ifndef EVENTLISTDIALOG_H
#define EVENTLISTDIALOG_H

#include <QDialog>
#include <QStringList>

#include <functional>

class OperationHost;
class QPushButton;
class QToolButton;
class QTreeWidget;

// The events the open settings file defines (its events.txt): code, block, description and SPA
// event number, savable as a tab-separated text file.
class EventListDialog : public QDialog
{
    Q_OBJECT

public:
    EventListDialog(QWidget *parent, OperationHost *host);

    // One row per events.txt line (comment and empty lines already left out), after those there are.
    void loadEventList(const QStringList &lines);
    void clear();

    // The SPA event number of an event code: block "E" index, and "0E50" for code 27.
    static QString spaEvent(int code);

    // Stands in for the save dialog (tests): returns the chosen name, empty to cancel.
    void setFileChooser(std::function<QString()> chooser) { m_chooser = std::move(chooser); }
    QTreeWidget *list() const { return treeWidget_eventList; }

public slots:
    void on_toolButton_clicked();
    void on_pushButton_Close_clicked();

private:
    OperationHost *mainWindow;
    QToolButton *toolButton;
    QTreeWidget *treeWidget_eventList;
    QPushButton *pushButton_Close;
    std::function<QString()> m_chooser;
};

#endif // EVENTLISTDIALOG_H
