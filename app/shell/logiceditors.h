#ifndef LOGICEDITORS_H
#define LOGICEDITORS_H

// One of the main window's areas: only app/shell and its tests reach it (through mainwindow.h or
// with KX_SHELL_AREAS defined); everything else reaches the window through its host interface.
#if !defined(KX_SHELL_AREAS) && !defined(MAINWINDOW_H)
#error "The main window's area headers are the main window's own: reach it through a host interface"
#endif

#include <QByteArray>
#include <QStringList>

namespace gatecanvas41x {
class LogicView41x;
}
namespace gatecanvas {
class LogicView;
}

// The main window's logic editors on the logic page: the one-page and the tabbed editor (at most
// one of them at a time, neither a Qt child: the window deletes them), the diagram as last loaded
// or saved, which tells whether the editor holds changes, and the signal names the signal
// locator offers.
struct LogicEditors
{
    gatecanvas41x::LogicView41x *onePage = nullptr;
    gatecanvas::LogicView *tabbed = nullptr;
    QByteArray savedLogic;
    // The logic editor's inputs, then its outputs.
    QStringList locatorSignalNames;
};

#endif // LOGICEDITORS_H
