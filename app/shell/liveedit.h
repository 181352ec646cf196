#ifndef LIVEEDIT_H
#define LIVEEDIT_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include <model/goosesettings.h>

#include "paramdb/paramtypes.h"

#include <QHash>
#include <QList>

// The main window's live edit: whether edits go to the relay at once, whether the open package
// may be edited live on the connected relay, the copy of the relay's signal texts that runs, the
// block reads of the package's values on entering live edit, and the GOOSE subscription settings
// read back for the IEC 61850 panel.
struct LiveEdit
{
    // Edits go to the relay at once while set; the pages and the write commands read it, the
    // device thread has its own copy.
    bool liveEdit = false;
    // The open settings file may be edited live on the connected relay.
    bool allowed = true;
    // The copy of the relay's signal texts into their names runs (it processes events).
    bool updateTransRunning = false;
    // How many of the package's values entering live edit reads in one block; each block waits
    // at most the fresh-read time-out (tests shorten it).
    int readBlockSize = 512;
    // The tag of the last block read sent; an answer with another tag is an earlier one's.
    int readSerial = 0;
    // The read-backs of writes the relay did not confirm, by tag: the handles and how many more
    // times they are asked while the link does not answer, every readBackRetryMs.
    struct ReadBack
    {
        QList<db_param_handle_t> handles;
        int attemptsLeft = 0;
    };
    QHash<int, ReadBack> readBacks;
    int readBackAttempts = 15;
    int readBackRetryMs = 2000;
    // What the last read-back of the GOOSE inputs in use found.
    sclpanel::GooseSettings gooseInputs;
};

#endif // LIVEEDIT_H
