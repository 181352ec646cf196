// The main window's wait for one relay request against the simulated relay on 127.0.0.1: the
// relay's answer, the time-out and the dropped link each end it, and it says which. The table's
// own cases without a window are in tst_relayrequests.

#include "testpaths.h"
#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "devicelink/tunedeskprotocol.h"
#include "base/appglobals.h"
#include "shell/mainwindow.h"

#include "relaywindowtest.h"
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
        m_window->paramDatabase().loadParameterFile(kxTestData("/relay/parameters.txt"));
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
        QVERIFY(m_relay->loadParameters(kxTestData("/relay/parameters.txt")));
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
        m_window->requests().arm(RelayRequests::Mimic);
        // Ended by the missing link, not by the minute (which would say TimedOut).
        QCOMPARE(m_window->waitForRequest(RelayRequests::Mimic, 60000), MainWindow::RequestWait::LinkDropped);
        // A request answered already is finished, whatever the link.
        m_window->requests().finish(RelayRequests::Mimic, true);
        QCOMPARE(m_window->waitForRequest(RelayRequests::Mimic, 60000), MainWindow::RequestWait::Done);
    }

    void answerEndsTheWait()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        w->requests().arm(RelayRequests::Mimic);
        emit w->linkRequests().setupMimic(QStringLiteral("mimic.xml"));
        QCOMPARE(w->waitForRequest(RelayRequests::Mimic, 10000), MainWindow::RequestWait::Done);
        QVERIFY(w->requests().isDone(RelayRequests::Mimic));
        QCOMPARE(m_relay->requests(TUNEDESK_REQ_SETUP_MIMIC).size(), 1);
        // A refusal ends the wait the same way: the device link signals every end.
        m_relay->scriptReply(TUNEDESK_REQ_SET_DNP, SimRelay::Reply {1, QByteArray("no"), 0, false, false, {}});
        w->requests().arm(RelayRequests::Dnp);
        emit w->linkRequests().setDnp(QStringLiteral("dnp3.cfg"));
        QCOMPARE(w->waitForRequest(RelayRequests::Dnp, 10000), MainWindow::RequestWait::Done);
    }

    void timeOutAndMarginEndTheWait()
    {
        QVERIFY(connectWindow());
        MainWindow *w = m_window.get();
        w->requests().setWaitMargin(150);
        // Armed, never emitted: no answer comes.
        w->requests().arm(RelayRequests::Iec61850);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(w->waitForRequest(RelayRequests::Iec61850, 100), MainWindow::RequestWait::TimedOut);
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
        w->requests().arm(RelayRequests::Mimic);
        emit w->linkRequests().setupMimic(QStringLiteral("mimic.xml"));
        w->requests().arm(RelayRequests::Dnp);
        emit w->linkRequests().setDnp(QStringLiteral("dnp3.cfg"));
        QCOMPARE(w->waitForRequest(RelayRequests::Dnp, 60000), MainWindow::RequestWait::LinkDropped);
        QVERIFY(m_relay->requests(TUNEDESK_REQ_SET_DNP).isEmpty());
    }
};

QTEST_MAIN(tst_MainWindowRequests)
#include "tst_mainwindowrequests.moc"
