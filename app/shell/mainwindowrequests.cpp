// The main window's side of the relay requests it waits on: the device link's done signals go into
// the request table (RelayRequests), whose waits end on the answer, on time-out and on a dropped
// link.

#include "mainwindow.h"

#include "operation/accessleveldialog.h"

// The wait for a request of `kind` armed just before it was emitted (RelayRequests::waitFor).
RelayRequests::Wait MainWindow::waitForRequest(RelayRequests::Kind kind, int requestTimeoutMs)
{
    return m_requests.waitFor(kind, requestTimeoutMs);
}

// The change marks of the logic and the recorder configuration go only when the relay took them.
void MainWindow::doneDrec(bool success)
{
    m_requests.finish(RelayRequests::Drec, success);
    m_package.drecAnswered(success);
}

void MainWindow::doneLogic(bool success)
{
    m_requests.finish(RelayRequests::Logic, success);
    m_package.logicAnswered(success);
}
