// The main window's wait for one relay request: the device link answers every request it sent
// with a done signal (success, refusal or its own time-out), but a request still queued when the
// link drops is discarded without one.

#include "mainwindow.h"

#include "devicelink/datathread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

MainWindow::RequestWait MainWindow::waitForRequest(const bool &doneFlag, int requestTimeoutMs)
{
    const qint64 limit = qint64(qMax(0, requestTimeoutMs)) + qMax(0, requestWaitMarginMs);
    QElapsedTimer clock;
    clock.start();
    // The tick wakes the blocking event processing so the clock and the link are looked at.
    QTimer tick;
    tick.setInterval(20);
    tick.start();
    while (!doneFlag) {
        if (!online || !worker->isConnected()) {
            // A done signal sent just before the link went may still wait in the queue.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return doneFlag ? RequestWait::Done : RequestWait::LinkDropped;
        }
        if (clock.elapsed() >= limit)
            return RequestWait::TimedOut;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return RequestWait::Done;
}
