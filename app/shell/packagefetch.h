#ifndef PACKAGEFETCH_H
#define PACKAGEFETCH_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include <QString>

// The main window's fetch of the relay's own settings package and the restore of the settings
// after a firmware update: where the next fetched package goes and who asked for it, and the
// limits and state of the restore.
struct PackageFetch
{
    // true: the package goes to the settings-files folder with the overwrite and open questions;
    // false: to the firmware folder as "fwtmp/fw.kxs". Both return to true after every fetch.
    bool saveToSettingsFolder = true;
    bool askOverwrite = true;
    // The safe-settings switch asked for the package as a backup.
    bool backupPending = false;
    // Longest time one package test by 7-Zip may take (tests shorten it).
    int packageTestTimeoutMs = 300000;
    // Where the restore makes its copy of the values; empty: the system's temporary folder.
    QString restoreCopyFolder;
    // The link went during the restore: its remaining steps are skipped.
    bool restoreLinkLost = false;
};

#endif // PACKAGEFETCH_H
