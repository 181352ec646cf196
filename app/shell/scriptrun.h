#ifndef SCRIPTRUN_H
#define SCRIPTRUN_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include <QString>

// The main window's commissioning script run: whether a script runs and waits for the relay, the
// relay's last VALIDS report, the script's folder (its packages lie beside it) and the longest
// waits of VALIDS, MENUSET and one FWUNZIP unpack.
struct ScriptRun
{
    // Tests shorten the waits.
    void setWaitLimits(int validsMs, int menuSetMs, int unzipMs)
    {
        validsLimitMs = validsMs;
        menuSetLimitMs = menuSetMs;
        unzipLimitMs = unzipMs;
    }

    bool running = false;
    bool waiting = false;
    QString validsResult;
    QString directory;
    int validsLimitMs = 24999;
    int menuSetLimitMs = 19999;
    int unzipLimitMs = 59999;
};

#endif // SCRIPTRUN_H
