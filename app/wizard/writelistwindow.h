#ifndef WRITELISTWINDOW_H
#define WRITELISTWINDOW_H

#include <QStringList>
#include <QTextBrowser>

// What one wizard write handed to the relay, one line per entry ("name => value"), followed by the entries
// left out. A window of its own, at the screen's corner, gone when closed. The lines are plain text: a
// value is shown as it stands and never read as markup.
class WriteListWindow : public QTextBrowser
{
    Q_OBJECT

public:
    WriteListWindow(
        const QStringList &names, const QStringList &values, const QStringList &omitted, QWidget *parent = nullptr);
};

#endif // WRITELISTWINDOW_H
