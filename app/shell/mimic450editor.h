#ifndef MIMIC450EDITOR_H
#define MIMIC450EDITOR_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include <QPointer>

class Mimic450;

// The 450-series mimic editor of the open settings package: built for each package that is loaded
// (or by its launcher when none exists), kept over page changes on central page 1, whose layout
// parents it, and deleted when the package closes.
struct Mimic450Editor
{
    QPointer<Mimic450> editor;
};

#endif // MIMIC450EDITOR_H
