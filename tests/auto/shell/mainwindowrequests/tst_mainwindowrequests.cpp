// The main window's wait for one relay request against the simulated relay on 127.0.0.1: the
// relay's answer, the time-out and the dropped link each end it, and it says which.

#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "devicelink/tunedeskprotocol.h"
#include "shell/base/appglobals.h"
#include "shell/mainwindow.h"

#include "../relaywindowtest.h"
#include "messageboxcatcher.h"
#include "simrelay.h"
#include "testca.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(MainWindow::RequestWait)

class tst_MainWindowRequests : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<SimRelay> m_relay;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<MessageBoxCatcher> m_boxes;

    bool connectWindow()
    {
        m_relay->setUacLevel(2);
        if (!m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()))
            return false;
        QSettings(makerName(), productName()).setValue("SettingsDialog/port", int(m_relay->port()));
        m_window.reset(new MainWindow);
        m_window->paramDatabase().loadParameterFile(QStringLiteral(KX_TEST_DATA "/relay/parameters.txt"));
        return relaywindowtest::connectAndWait(m_window.get());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(relaywindowtest::prepare("KalventoRequestsTest", m_dir.path(), &m_ca));
    }
    void init()
    {
        QSettings(makerName(), productName()).clear();
        m_relay = std::make_unique<SimRelay>();
        QVERIFY(m_relay->loadParameters(QStringLiteral(KX_TEST_DATA "/relay/parameters.txt")));
        m_boxes = std::make_unique<MessageBoxCatcher>();
    }
    void cleanup()
    {
        m_window.reset();
        m_relay.reset();
        m_boxes.reset();
    }

    void offlineEndsAtOnceUnlessDone()
    {
        m_window.reset(new MainWindow);
        QVERIFY(!m_window->isOnline());
        bool flag = false;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(m_window->waitForRequest(flag, 60000), MainWindow::RequestWait::LinkDropped);
        QVERIFY(clock.elapsed() < 5000);
        // A flag set already is a finished request, whatever the link.
        flag = true;
        QCOMPARE(m_window->waitForRequest(flag, 60000), MainWindow::RequestWait::Done);
    }

    void answerEndsTheWait()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        w->mimicDoneFlag = false;
        emit w->setupMimicSignal(QStringLiteral("mimic.xml"));
        QCOMPARE(w->waitForRequest(w->mimicDoneFlag, 10000), MainWindow::RequestWait::Done);
        QVERIFY(w->mimicDoneFlag);
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_SETUP_MIMIC).size(), 1);
        // A refusal ends the wait the same way: the device link signals every end.
        m_relay->scriptReply(TUNEDESK_REQ_SET_DNP, SimRelay::Reply {1, QByteArray("no"), 0, false, false, {}});
        w->dnpDoneFlag = false;
        emit w->setDnp(QStringLiteral("dnp3.cfg"));
        QCOMPARE(w->waitForRequest(w->dnpDoneFlag, 10000), MainWindow::RequestWait::Done);
    }

    void timeOutAndMarginEndTheWait()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        w->setRequestWaitMargin(150);
        QCOMPARE(w->requestWaitMargin(), 150);
        bool never = false;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(w->waitForRequest(never, 100), MainWindow::RequestWait::TimedOut);
        QVERIFY(clock.elapsed() >= 250);
        QVERIFY(w->isOnline());
    }

    void droppedLinkEndsTheWaitOfAQueuedRequest()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        // The relay closes the link on the first request; the second is still queued and is
        // dropped unsent, so no done signal will come for it.
        SimRelay::Reply hangUp;
        hangUp.noAnswer = true;
        hangUp.closeAfter = true;
        hangUp.delayMs = 200;
        m_relay->scriptReply(TUNEDESK_REQ_SETUP_MIMIC, hangUp);
        w->mimicDoneFlag = false;
        w->dnpDoneFlag = false;
        emit w->setupMimicSignal(QStringLiteral("mimic.xml"));
        emit w->setDnp(QStringLiteral("dnp3.cfg"));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(w->waitForRequest(w->dnpDoneFlag, 60000), MainWindow::RequestWait::LinkDropped);
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_DNP).isEmpty());
    }
};

QTEST_MAIN(tst_MainWindowRequests)
#include "tst_mainwindowrequests.moc"
