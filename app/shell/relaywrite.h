#ifndef RELAYWRITE_H
#define RELAYWRITE_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include <QDateTime>
#include <QString>

#include <functional>

// The main window's writes to the relay: whether one runs, and the limits and the clock a write
// takes (tests shorten and fix them).
struct RelayWrite
{
    bool running = false;
    // The summary the last write ended with.
    QString summary;
    // How long the write waits after the relay applied the values.
    int settleAfterSettingsMs = 3000;
    // When above 0, the longest a write waits for one request instead of the device link's own
    // time-out (the wait's margin comes on top).
    int waitLimitMs = 0;
    // The clock of the time sync: the system clock in UTC from the set-up on.
    std::function<QDateTime()> clock;
};

#endif // RELAYWRITE_H
