#ifndef WRITELISTINGWINDOW_H
#define WRITELISTINGWINDOW_H

#include <QStringList>
#include <QTextBrowser>

// A window listing the relay parameters a wizard has just sent, one "name => value" line each, so that the
// user sees what went out. The texts are shown as they stand: a value read from a wizard file may hold
// markup, and the listing must show the characters that were sent, not render them. The entries a wizard
// left out (`omitted`, one sentence each) follow the list under a heading of their own, and the title says
// how many there are: below a long list they would be out of sight.
class WriteListingWindow : public QTextBrowser
{
    Q_OBJECT

public:
    WriteListingWindow(const QStringList &names, const QStringList &values, const QStringList &omitted = {},
        QWidget *parent = nullptr);

    // A new window of its own, without a parent, at the top-left corner of the screen; it deletes itself
    // when the user closes it and does not wait for that.
    static WriteListingWindow *showListing(
        const QStringList &names, const QStringList &values, const QStringList &omitted = {});

    // Closes every listing window still open, when the program ends. They never keep it running by
    // themselves either.
    static void closeAll();
};

#endif // WRITELISTINGWINDOW_H
