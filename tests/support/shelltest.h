#ifndef SHELLTEST_H
#define SHELLTEST_H

// What the main window's tests of live edit and the launchers share.

#include "shell/errordialog.h"
#include "shell/mainwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <functional>

namespace shelltest {

// Processes events until `done` or `ms` have passed; the result of `done` then.
inline bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The rows of the window's error history from row `from` on.
inline QStringList messages(const MainWindow *window, int from = 0)
{
    QStringList rows;
    for (int i = from; i < window->dialogs().errorHistory->messageCount(); ++i)
        rows << window->dialogs().errorHistory->messageAt(i);
    return rows;
}

} // namespace shelltest

#endif // SHELLTEST_H
