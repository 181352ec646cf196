#ifndef RELAYWINDOWTEST_H
#define RELAYWINDOWTEST_H

// What the main window's tests against the simulated relay share: the application's names, the
// test CA the windows trust, a device discovery of their own, and the wait for the link.

#include "shell/base/appglobals.h"
#include "shell/mainwindow.h"

#include "onlinetest.h"
#include "testca.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace relaywindowtest {

// Names the application `product`, makes the test CA in `folder` and trusts it; false on failure.
inline bool prepare(const char *product, const QString &folder, std::unique_ptr<TestCa> *ca)
{
    if (!onlinetest::setUp(QString::fromLatin1(product), folder, *ca))
        return false;
    QCoreApplication::setOrganizationName(makerName());
    QCoreApplication::setApplicationName(productName());
    return true;
}

// Connects the window to the relay on 127.0.0.1 and waits until it is online or `ms` have passed.
inline bool connectAndWait(MainWindow *window, int ms = 20000)
{
    window->connectDevice(QStringLiteral("127.0.0.1"));
    QElapsedTimer clock;
    clock.start();
    while (!window->isOnline() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window->isOnline();
}

} // namespace relaywindowtest

#endif // RELAYWINDOWTEST_H
