#ifndef RELAYWINDOWTEST_H
#define RELAYWINDOWTEST_H

// What the main window's tests against the simulated relay share: the application's names, the
// test CA the windows trust, a device discovery of their own, and the wait for the link.

#include "base/appglobals.h"
#include "shell/mainwindow.h"

#include "messageboxcatcher.h"
#include "onlinetest.h"
#include "testca.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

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

// The base of a test program whose every case starts with a window online against a fresh
// simulated relay and its message boxes caught: initTestCase calls prepareWindows, init startWindow
// and cleanup stopWindow.
class OnlineWindowTest : public QObject
{
protected:
    bool prepareWindows(const char *product) { return m_dir.isValid() && prepare(product, m_dir.path(), &m_ca); }
    bool startWindow()
    {
        m_boxes = std::make_unique<MessageBoxCatcher>();
        m_online = std::make_unique<onlinetest::Online>();
        return m_online->start(*m_ca);
    }
    // The window goes before the relay it is connected to.
    void stopWindow()
    {
        if (m_online) {
            m_online->window.reset();
            m_online->relay.reset();
        }
        m_online.reset();
        m_boxes.reset();
    }
    SimRelay *relay() const { return m_online->relay.get(); }
    MainWindow *window() const { return m_online->window.get(); }

    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<onlinetest::Online> m_online;
    std::unique_ptr<MessageBoxCatcher> m_boxes;
};

} // namespace relaywindowtest

#endif // RELAYWINDOWTEST_H
