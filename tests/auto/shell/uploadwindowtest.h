#ifndef UPLOADWINDOWTEST_H
#define UPLOADWINDOWTEST_H

// The main window online against the simulated relay, for the tests of what it sends the relay
// (the configuration uploads, the IEC 61850 send): the window, the relay and the message boxes of
// one test function, the waits on the relay's requests, and the request texts they check.

#include "testpaths.h"
#include "devicelink/datathread.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"

#include "messageboxcatcher.h"
#include "relaywindowtest.h"
#include "simrelay.h"
#include "testca.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace uploadwindowtest {

// The text field of a request whose payload starts with it (or with a word before it).
inline QString requestText(const QByteArray &request, int offset = 0)
{
    return QString::fromUtf8(request.mid(8 + offset, 128).constData());
}

inline QStringList requestTexts(const QList<QByteArray> &requests, int offset = 0)
{
    QStringList texts;
    for (const QByteArray &r : requests)
        texts << requestText(r, offset);
    return texts;
}

// The names of the parameters writes by name carry.
inline QStringList writtenNames(const QList<QByteArray> &writes)
{
    QStringList names;
    for (const QByteArray &w : writes) {
        const int n = qFromLittleEndian<qint32>(w.constData() + 8);
        for (int i = 0; i < n; ++i)
            names << QString::fromLatin1(w.mid(44 + 64 * i, 32).constData());
    }
    return names;
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

inline QString work(const QString &name)
{
    return workDirectory() + QLatin1Char('/') + name;
}

inline SimRelay::Reply refusal()
{
    SimRelay::Reply r;
    r.status = 1;
    return r;
}

// The test class derives from it and keeps its own slots; they call prepare(), startRelay() and reset().
class Fixture : public QObject
{
protected:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<SimRelay> m_relay;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<MessageBoxCatcher> m_boxes;

    MainWindow *make(bool allowPlain = false)
    {
        QSettings(makerName(), productName()).setValue("SettingsDialog/port", int(m_relay->port()));
        m_window.reset(new MainWindow);
        m_window->paramDatabase().loadParameterFile(kxTestData("/relay/parameters.txt"));
        m_window->dataThread()->setAllowUnencrypted(allowPlain);
        m_window->session().setFreshReadTimeout(3000);
        m_window->central().progressHideDelayMs = 100;
        m_window->requests().setWaitMargin(1000);
        return m_window.get();
    }
    bool connectWindow(int level = 3, bool plain = false)
    {
        m_relay->setUacLevel(level);
        if (plain ? !m_relay->startPlain() : !m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()))
            return false;
        MainWindow *w = make(plain);
        relaywindowtest::connectAndWait(w);
        w->dialogs().errorHistory->on_pushButtonClear_clicked();
        m_relay->clearRequests();
        return w->isOnline() && w->dataThread()->isEncrypted() == !plain;
    }
    QStringList history() const
    {
        QStringList rows;
        for (int i = 0; i < m_window->dialogs().errorHistory->messageCount(); ++i)
            rows << m_window->dialogs().errorHistory->messageAt(i);
        return rows;
    }
    bool historyHas(const QString &text) const
    {
        for (const QString &row : history()) {
            if (row.contains(text))
                return true;
        }
        return false;
    }
    // Lets the device link send what the handler queued without a wait.
    void settle(qint32 code, int count = 1)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_relay->requests(code).size() < count && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void settleBriefly()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QString status() const { return m_window->statusBar()->currentMessage(); }

    // For initTestCase: the test CA, the settings of the program named `name`, the OPC UA key files.
    bool prepare(const char *name)
    {
        return m_dir.isValid() && relaywindowtest::prepare(name, m_dir.path(), &m_ca)
            && writeFile(m_dir.filePath("opcua.key"), "-----BEGIN PRIVATE KEY-----\nsecret\n")
            && writeFile(m_dir.filePath("opcua.crt"), "-----BEGIN CERTIFICATE-----\npublic\n");
    }
    // For init: a fresh relay on the sample parameters and a catcher of the boxes.
    bool startRelay()
    {
        QSettings(makerName(), productName()).clear();
        m_relay = std::make_unique<SimRelay>();
        m_boxes = std::make_unique<MessageBoxCatcher>();
        return m_relay->loadParameters(kxTestData("/relay/parameters.txt"));
    }
    // For cleanup.
    void reset()
    {
        m_window.reset();
        m_relay.reset();
        m_boxes.reset();
    }
};

} // namespace uploadwindowtest

#endif // UPLOADWINDOWTEST_H
