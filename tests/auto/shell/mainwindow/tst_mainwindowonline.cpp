// The main window against the simulated relay on 127.0.0.1: connecting, the online state, the
// connection's security, fresh reads, writes, file transfers and the access-level session.

#include "testpaths.h"
#include "devicelink/datathread.h"
#include "devicelink/devicelistdialog.h"
#include "devicelink/devicerecord.h"
#include "devicelink/kxtlssocket.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "shell/settingsdialog.h"
#include "ui_mainwindow.h"

#include "onlinetest.h"
#include "simrelay.h"
#include "testca.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

// Has the next visible message box answered with `button`. Call it before the code that opens the
// box: a modal box blocks its caller in an event loop of its own, and the zero timer fires inside
// that loop. While no box is visible the function arms itself again, so an unused answer stays
// pending and goes to the next box that appears. The box must have `button` among its buttons, as
// the pointer is used unchecked.
void answerMessageBox(QMessageBox::StandardButton button)
{
    QTimer::singleShot(0, [button] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->isVisible()) {
                box->button(button)->click();
                return;
            }
        }
        answerMessageBox(button);
    });
}

// Chooses `path` in the next file dialog.
void chooseInFileDialog(const QString &path)
{
    // Works like answerMessageBox(): it has to be armed before the dialog opens, and it tries
    // again on each pass of the event loop until a visible QFileDialog turns up.
    QTimer::singleShot(0, [path] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(top);
            if (dialog && dialog->isVisible()) {
                dialog->selectFile(path);
                // QFileDialog::accept() is protected, but it is a slot, so it can be invoked by
                // name through the meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
                return;
            }
        }
        chooseInFileDialog(path);
    });
}

// Four bytes, least significant first, whatever the byte order of the test machine: 1 becomes 01
// 00 00 00.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// A text field of exactly 32 bytes. The limit counts UTF-8 bytes, not characters: "500.0" gives 5
// bytes and 27 zeros, while a text of 32 bytes or more fills the field and leaves no terminating
// zero. A multi-byte character that straddles the limit is cut in two.
QByteArray field32(const QString &text)
{
    QByteArray b = text.toUtf8().left(32);
    b.append(QByteArray(32 - b.size(), '\0'));
    return b;
}

} // namespace

// Each test gets a fresh relay from init() and builds its own window with make(). The usual order
// is to set the relay's values, start it with TLS or plain, call make(), then connect. The relay
// is started before make() because make() puts the relay's port into the settings. The
// certificates are shared by the whole run, and cleanup() takes the window down before the relay.
class tst_MainWindowOnline : public QObject
{
    Q_OBJECT

private:
    // Handed to onlinetest::setUp() as its directory. It is a member so that it outlives every
    // test function; QTemporaryDir removes the directory when it is destroyed.
    QTemporaryDir m_dir;
    // Filled by onlinetest::setUp() and then shared by the tests, which pick from it the chain and
    // key their relay presents.
    std::unique_ptr<TestCa> m_ca;
    std::unique_ptr<SimRelay> m_relay;
    // Owned here and replaced by make(); tests hold plain pointers to it that end with cleanup().
    std::unique_ptr<MainWindow> m_window;
    // Parameter name to value text. The handler of serveExtraNames() looks in here at each
    // request, so a change made after the handler is installed still counts.
    QHash<QString, QString> m_extraValues;
    // Written by onlinetest::setUp(); the device list tests send their announcements to this UDP
    // port on loopback.
    quint16 m_discoveryPort = 0;

    // Builds the window against the current relay, with short time limits. The relay must already
    // be started. The returned pointer is borrowed: the next make() or cleanup() destroys the
    // window.
    MainWindow *make(bool allowPlain = false)
    {
        // The port goes into the settings before the window is constructed, so the window starts
        // out with the simulated relay's port as its configured one.
        QSettings(makerName(), productName()).setValue("SettingsDialog/port", int(m_relay->port()));
        m_window.reset(new MainWindow);
        // The same parameter file that init() loads into the relay, so both sides know the same
        // parameters.
        m_window->paramDatabase().loadParameterFile(kxTestData("/relay/parameters.txt"));
        m_window->dataThread()->setAllowUnencrypted(allowPlain);
        m_window->session().setBannerTimeout(3000);
        // Shorter than the 3000 ms the link gets below, so with a silent relay the window's own
        // wait is the one that runs out first.
        m_window->session().setFreshReadTimeout(2000);
        // Short, so that statusAndProgress() can watch the bar hide without a long wait.
        m_window->central().progressHideDelayMs = 200;
        // The device link's own exchanges give up after longer than the window's waits, as with
        // the built-in limits, but soon enough that no test waits for them.
        DataThread *worker = m_window->dataThread();
        // The lambda runs in the worker's own thread, and the blocking connection returns only
        // once the new limit is in place, so no connection can start with the old one. This would
        // deadlock if the worker lived in the calling thread.
        QMetaObject::invokeMethod(
            worker, [worker] { worker->setDirectTimeout(3000); }, Qt::BlockingQueuedConnection);
        return m_window.get();
    }
    bool connectFromBar(MainWindow *w) { return connectFromBarText(w, QStringLiteral("127.0.0.1")); }
    bool connectFromBarText(MainWindow *w, const QString &address)
    {
        // The address goes in first because the click reads it from the box. Call this only while
        // offline: the same button disconnects when the window is online.
        w->indicators().addressBox->setEditText(address);
        w->findChild<QPushButton *>(QStringLiteral("conButton"))->click();
        return waitForAttempt(w);
    }
    // Until the window is online or the attempt has failed (the status bar says so).
    bool waitForAttempt(MainWindow *w)
    {
        // The window's handlers run in this thread, so the wait has to process events rather than
        // sleep. The status bar test ends a refused attempt at once; the 30 seconds only bound an
        // attempt that reports nothing.
        QElapsedTimer clock;
        clock.start();
        while (!w->isOnline() && w->statusBar()->currentMessage() != QLatin1String("Connection failed.")
            && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // False covers both a failed attempt and a timeout; a test that must tell them apart
        // checks the status bar as well.
        return w->isOnline();
    }
    // Copies the messages in the order the history holds them. The newest is last, which
    // protectionResetCountdown() relies on.
    QStringList history(MainWindow *w) const
    {
        QStringList rows;
        for (int i = 0; i < w->dialogs().errorHistory->messageCount(); ++i)
            rows << w->dialogs().errorHistory->messageAt(i);
        return rows;
    }
    // Names the sample relay does not hold, answered from m_extraValues.
    void serveExtraNames()
    {
        // Replaces the relay's own answer to reads by name. Install it before connecting, because
        // the window reads the session parameters while it connects.
        m_relay->setHandler(TUNEDESK_REQ_READ_BY_NAME, [this](const QByteArray &request) {
            // The request holds the number of names at byte 8 and the names from byte 12, 32 bytes
            // each. Two names therefore start at bytes 12 and 44.
            const int n = qFromLittleEndian<qint32>(request.constData() + 8);
            // The answer repeats the count and then gives 36 bytes per name, 32 of text and 4 of
            // status: two names make a body of 4 + 72 = 76 bytes.
            QByteArray body = le32(n);
            for (int i = 0; i < n; ++i) {
                const QByteArray raw = request.mid(12 + 32 * i, 32);
                // A name that fills its whole field has no terminating zero; indexOf() then gives
                // -1 and all 32 bytes are taken.
                const QString name = QString::fromLatin1(raw.left(raw.indexOf('\0') < 0 ? 32 : raw.indexOf('\0')));
                QString text;
                // The test's own values come first, so a test can also override a name the sample
                // relay does hold, such as RELE_MODE.
                bool known = m_extraValues.contains(name);
                if (known)
                    text = m_extraValues.value(name);
                else if (m_relay->database()->handleByName(name)) {
                    text = m_relay->valueText(name);
                    known = true;
                }
                // Status 0 means known and 1 unknown. An unknown name still gets its entry, with
                // an empty text, because the answers are matched to the names by position.
                body += field32(text) + le32(known ? 0 : 1);
            }
            // The answer carries the sequence number of its request, which ties the two together
            // when several reads are under way.
            return QList<QByteArray>{SimRelay::frame(0, SimRelay::sequence(request), body)};
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The device list hears only what this test sends it on loopback.
        QVERIFY(onlinetest::setUp(QStringLiteral("KalventoOnlineTest"), m_dir.path(), m_ca, &m_discoveryPort));
        // A QSettings constructed without arguments takes its place from these two names, so it
        // opens the same store as the QSettings(makerName(), productName()) used in these tests.
        QCoreApplication::setOrganizationName(makerName());
        QCoreApplication::setApplicationName(productName());
    }
    void init()
    {
        // Settings outlive a window. Without this, the address history and port of one test would
        // show up in the next.
        QSettings(makerName(), productName()).clear();
        m_extraValues.clear();
        // Loaded but not listening yet: each test chooses TLS or plain, and which certificate to
        // present.
        m_relay = std::make_unique<SimRelay>();
        QVERIFY(m_relay->loadParameters(kxTestData("/relay/parameters.txt")));
    }
    // QtTest calls this after a failed test too. The window goes first, so its link is closed
    // while the relay it talks to still exists.
    void cleanup()
    {
        m_window.reset();
        m_relay.reset();
    }

    void connectsFromTheBarAndGoesOfflineOnDisconnect()
    {
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        Ui_MainWindow *f = w->form();
        // Stand-ins for the handlers that later parts of the program connect.
        connect(f->actionUpgrade_Firmware, &QAction::triggered, w, [] {});
        connect(f->actionSet_Time_Zone, &QAction::triggered, w, [] {});
        QVERIFY(connectFromBar(w));
        QCOMPARE(w->findChild<QPushButton *>("conButton")->text(), QString("Disconnect"));
        QVERIFY(w->indicators().connectionInfoLock.isEnabled());
        QCOMPARE(w->indicators().connectionInfo.encryptionText(), QString("Connection is encrypted"));
        QCOMPARE(w->indicators().connectionInfo.certificateText(), QString("Certificate is valid"));
        // The encryption page shows the test CA's chain, leaf first, and the TLS parameters.
        QCOMPARE(w->dialogs().settings->certificates().rowCount(), 2);
        QVERIFY(!w->dialogs().settings->certificates().item(0, 0)->text().isEmpty());
        // Each certificate shows its depth's verification result.
        QCOMPARE(w->dialogs().settings->certificates().item(0, 1)->text(), QString("(0) Ok"));
        QCOMPARE(w->dialogs().settings->certificates().item(1, 1)->text(), QString("(0) Ok"));
        // Only the protocol version is fixed; the rest of the text may differ between TLS
        // libraries.
        QVERIFY(w->dialogs().settings->connectionParametersText().startsWith("TLSv1.3"));
        // The popup says whose certificate it is; it names the relay's serial number, which the relay reports too.
        const QString details = w->indicators().connectionInfo.certificateDetails();
        // Each expected line is looked for on its own, and a failure prints the whole text, so the
        // message shows what the certificate really said.
        for (const char *line : {"Issued to: O = Kalvento Test, CN = 127.0.0.1, serialNumber = 24071187",
                 "Issued by: O = Kalvento Test, CN = Test Relay Intermediate CA", "Certificate serial number: 03",
                 "Valid from "})
            QVERIFY2(details.contains(line), qPrintable(details));
        // The serial number read from the relay equals the one in its certificate, which is why
        // there is no warning below. certificateOfAnotherRelayIsPointedOut() covers the opposite
        // case.
        QCOMPARE(f->label_serNum_Att->text(), QString(TestCa::RelaySerialNumber));
        QVERIFY(w->indicators().connectionInfo.serialWarning().isEmpty());
        QVERIFY(f->actionSync_Time->isEnabled());
        QVERIFY(f->actionUpgrade_Firmware->isEnabled()); // no settings file open
        QVERIFY(!f->actionWrite_Settings->isEnabled());
        QCOMPARE(f->label_Main->text(), QString("Online Edit"));
        // Exactly one entry, because init() emptied the settings.
        QCOMPARE(QSettings(makerName(), productName()).value("iphist").toStringList(), QStringList{"127.0.0.1"});

        // The relay drops the link: the window goes offline, and the status bar says so as the device
        // panel does (within ten seconds of connecting it still said "Connected").
        QCOMPARE(w->statusBar()->currentMessage(), QString("Connected"));
        // The relay closes the connection, not the window, so the window has to notice the loss by
        // itself; hence the generous wait on the next line.
        m_relay->dropClient();
        QTRY_VERIFY_WITH_TIMEOUT(!w->isOnline(), 15000);
        QCOMPARE(f->label_Main->text(), QString("Offline Edit"));
        QCOMPARE(w->statusBar()->currentMessage(), QString("Disconnected."));
        QCOMPARE(w->findChild<QPushButton *>("conButton")->text(), QString("Connect"));
        QVERIFY(!w->indicators().connectionInfoLock.isEnabled());
        QVERIFY(!f->actionSync_Time->isEnabled());
        // Setting the time zone stays available offline, whereas synchronising the time does not.
        QVERIFY(f->actionSet_Time_Zone->isEnabled());
        QCOMPARE(f->label_serNum_Att->text(), QString("-"));
    }

    void onlineOnlyAnsweredCommandsAreEnabled()
    {
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        Ui_MainWindow *f = w->form();
        // Collects names instead of failing at the first hit, so one run lists every enabled
        // action that nothing answers.
        QStringList idle;
        // A std::function rather than auto, because the lambda calls itself for submenus and needs
        // a name it can capture.
        const std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
            for (QAction *action : actions) {
                if (action->menu())
                    walk(action->menu()->actions());
                else if (!action->isSeparator() && action->isEnabled() && !MainWindow::isAnswered(action))
                    idle << action->objectName();
            }
        };
        walk(f->menuBar->actions());
        QVERIFY2(idle.isEmpty(), qPrintable(idle.join(", ")));
        // The walk above would also pass if every action were disabled, so the ones expected
        // online are checked one by one.
        QVERIFY(f->actionLogin->isEnabled());
        // Enabled online and answered.
        QVERIFY(f->actionGet_kxs_file->isEnabled());
        QVERIFY(f->actionSet_Timers->isEnabled());
        QVERIFY(MainWindow::isAnswered(f->actionSet_Timers));
        QVERIFY(f->actionSet_Time_Zone->isEnabled());
        QVERIFY(MainWindow::isAnswered(f->actionSet_Time_Zone));
        QVERIFY(f->actionSync_Time->isEnabled());
        QVERIFY(f->actionReset_To_Factory_Settings->isEnabled());
        QVERIFY(f->actionLoad_Language->isEnabled());
    }

    void relayLanguageFileIsSentAndLoaded()
    {
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        QTemporaryDir dir;
        QFile file(dir.filePath("suomi.lan"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text holds a non-ASCII letter on purpose: the comparison below is by bytes, so any
        // re-encoding on the way to the relay would show.
        file.write("TXT_1\tYksikön nimi\n");
        // Closing flushes the text to disk; the window reads the file by its path.
        file.close();
        // Must come before trigger(), which does not return until the file dialog is closed.
        chooseInFileDialog(file.fileName());
        QSignalSpy language(&w->linkRequests(), &LinkRequests::sendLanguageFile);
        w->form()->actionLoad_Language->trigger();
        // No waiting is needed: choosing the file and sending the request both happen inside
        // trigger().
        QCOMPARE(language.size(), 1);
        // The relay is given the bare file name, without the local directory.
        QCOMPARE(language.first().at(0).toString(), QString("suomi.lan"));
        QCOMPARE(m_relay->receivedFile("suomi.lan"), QByteArray("TXT_1\tYksikön nimi\n"));
        // Sending the file is not enough: a separate request must follow that makes the relay use
        // it.
        QVERIFY(m_relay->waitForRequest(TUNEDESK_REQ_SET_LANGUAGE, 5000));
    }

    void deviceListConnectsToTheChosenRelay()
    {
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        // A relay announces itself; the list, made at start-up, has heard it before it is shown.
        QByteArray datagram(DeviceRecord::DatagramSize, '\0');
        // Each replace() swaps as many bytes as it inserts, so the datagram keeps its size and the
        // later offsets stay right. The zeros left after each text end the field.
        datagram.replace(0, 10, "HEAD012345");
        datagram.replace(10, 6, "KX-500");
        // The address the list connects to comes from this field of the datagram;
        // deviceListConnectsAgainWhileOnline() fills in nothing else.
        datagram.replace(111, 9, "127.0.0.1");
        datagram.replace(147, 8, "Feeder 1");
        QUdpSocket sender;
        QCOMPARE(sender.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), m_discoveryPort),
            qint64(datagram.size()));
        // The dialog has not been opened yet, so this shows that it listens from the moment the
        // window is made.
        QTRY_COMPARE_WITH_TIMEOUT(w->dialogs().deviceList->deviceCount(), 1, 5000);

        w->form()->actionDevice_List->trigger();
        QVERIFY(w->dialogs().deviceList->isVisible());
        auto *tree = w->dialogs().deviceList->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        QVERIFY(tree);
        QCOMPARE(tree->topLevelItemCount(), 1);
        tree->topLevelItem(0)->setSelected(true);
        w->dialogs().deviceList->on_pushButton_Connect_clicked();
        QVERIFY(!w->dialogs().deviceList->isVisible());
        QCOMPARE(w->indicators().addressBox->currentText(), QString("127.0.0.1"));
        // The connect button of the list only starts the attempt; the window goes online later,
        // from the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(w->isOnline(), 30000);
    }

    void deviceListConnectsAgainWhileOnline()
    {
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        QByteArray datagram(DeviceRecord::DatagramSize, '\0');
        datagram.replace(111, 9, "127.0.0.1");
        QUdpSocket sender;
        sender.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), m_discoveryPort);
        QTRY_COMPARE_WITH_TIMEOUT(w->dialogs().deviceList->deviceCount(), 1, 5000);
        auto *tree = w->dialogs().deviceList->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        tree->topLevelItem(0)->setSelected(true);
        // Online, "Connect" disconnects and connects again at once.
        QSignalSpy online(w->dataThread(), &DataThread::onlineChanged);
        // Called directly, as a click on the dialog's button would. The spy is already in place,
        // so the disconnect is recorded even if it happens inside this call.
        w->dialogs().deviceList->on_pushButton_Connect_clicked();
        // Exactly two changes are expected, off and then on. A third would mean that the new
        // connection was lost again.
        QTRY_COMPARE_WITH_TIMEOUT(online.size(), 2, 10000);
        QCOMPARE(online.at(0).at(0).toBool(), false);
        QCOMPARE(online.at(1).at(0).toBool(), true);
        QTRY_VERIFY(w->isOnline());
        // The relay's own count proves that a second connection was made, and that the first was
        // not merely kept.
        QCOMPARE(m_relay->connectionCount(), 2);
        // The deliberate disconnect must not be reported as a failed attempt.
        QVERIFY2(!history(w).contains("Connection failed."), qPrintable(history(w).join('\n')));
        QCOMPARE(w->statusBar()->currentMessage(), QString("Connected"));
        QCOMPARE(w->findChild<QPushButton *>("conButton")->text(), QString("Disconnect"));
    }

    void connectsToAGivenPort()
    {
        // What "-c host:port" does: the relay listens elsewhere than on the configured port.
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        // A port the relay does not listen on, so the connection below can succeed only through
        // the port passed to connectDevice().
        w->dialogs().settings->setPort(1551);
        w->dialogs().settings->storeValues();
        // storeValues() comes first and applySettings() second; the check that follows shows that
        // the window has taken the new port over.
        w->applySettings();
        QCOMPARE(w->port(), 1551);
        w->connectDevice(QStringLiteral("127.0.0.1"), m_relay->port());
        QVERIFY(waitForAttempt(w));
        QCOMPARE(w->session().lastPort(), int(m_relay->port()));
        const QString typed = QStringLiteral("127.0.0.1:%1").arg(m_relay->port());
        QCOMPARE(w->indicators().addressBox->currentText(), typed);
        // The window is online, so this click disconnects.
        w->findChild<QPushButton *>(QStringLiteral("conButton"))->click();
        QTRY_VERIFY(!w->isOnline());
        // The same text typed by hand has to be split into host and port again: the next line
        // finds the bare host as the last address.
        QVERIFY(connectFromBarText(w, typed));
        QCOMPARE(w->session().lastAddress(), QString("127.0.0.1"));
        // The history keeps the port as well; without it, choosing the entry later would dial the
        // configured port.
        QCOMPARE(w->session().addressHistory().last(), typed);
    }

    // The side bar with the relay's texts, minimised and expanded again, is as wide as it was: every text
    // has at least the room it had.
    void sidebarComesBackAsWideAsItWas()
    {
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        w->show();
        // Widths mean something only once the window is on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(connectFromBar(w));
        Ui_MainWindow *f = w->form();
        // The relay's texts must be in place before measuring, since the labels' widths depend on
        // them.
        QCOMPARE(f->label_devName_Att->text(), QString("J07 Riverside"));
        QCOMPARE(f->label_HWconf_att->text(), QString("KX410-3A1B-BCR1"));
        const QList<QLabel *> texts {f->label_devName_Att, f->label_serNum_Att, f->label_Location_Att, f->label_IP_Att,
            f->label_HWconf_att, f->label_FWver_att};
        // Delivers pending layout requests first, so the widths are those of the current texts. A
        // hidden label counts as 0, which lets the test see the bar folded and unfolded.
        const auto widths = [&texts] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QList<int> result;
            for (const QLabel *label : texts)
                result << (label->isVisible() ? label->contentsRect().width() : 0);
            return result;
        };
        QTest::qWait(50);
        const QList<int> before = widths();
        const int left = f->stackedWidget->x();
        // Guards the comparison below: had every width been 0 at the start, "at least as wide"
        // would hold for any result.
        QVERIFY(before.first() > 0);
        w->sidebarMinimizeClicked();
        QTRY_COMPARE(w->central().sidebarAnimationGroup->state(), QAbstractAnimation::Stopped);
        // The page beside the bar moves left when the bar folds, so its x position shows that the
        // bar has really shrunk.
        QTRY_VERIFY(f->stackedWidget->x() < 100);
        // The same slot toggles: the first call folded the bar and this one unfolds it.
        w->sidebarMinimizeClicked();
        QTRY_COMPARE(w->central().sidebarAnimationGroup->state(), QAbstractAnimation::Stopped);
        QTRY_VERIFY(widths().first() > 0);
        // Wider only where a text needs more than the bar's first width allowed (the expanded bar may
        // grow further).
        const QList<int> after = widths();
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY2(after.at(i) >= before.at(i),
                qPrintable(
                    QString("%1: %2 after, %3 before").arg(texts.at(i)->text()).arg(after.at(i)).arg(before.at(i))));
        QVERIFY(f->stackedWidget->x() >= left);
    }

    void sampleRelayFillsTheDevicePanel()
    {
        // The sample relay holds everything the window reads about the device.
        m_relay->setValueText("RELE_MODE", "1");
        // Set before the relay is started, so the values are there for whatever the window reads
        // on connecting.
        m_relay->setValueText("IRF_IRFACTIVE", "1");
        m_relay->setValueText("DIAG_STATUS", "4");
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        Ui_MainWindow *f = w->form();
        QCOMPARE(f->label_devName_Att->text(), QString("J07 Riverside"));
        QCOMPARE(f->label_serNum_Att->text(), QString("24071187"));
        QCOMPARE(f->label_Location_Att->text(), QString("Riverside, bay 7"));
        QCOMPARE(f->label_IP_Att->text(), QString("192.168.1.100"));
        QCOMPARE(f->label_HWconf_att->text(), QString("KX410-3A1B-BCR1"));
        QCOMPARE(f->label_FWver_att->text(), QString("3.12.4.2207"));
        QCOMPARE(w->readFirmwareVersion(), QString("3.12.4.2207"));
        QCOMPARE(w->readMinToolVersion(), 6u);
        // Shown because RELE_MODE was set to 1 above.
        QVERIFY(!w->indicators().safeMode->isHidden());
        // 900000 ms is 15 minutes, the same interval that sessionSettingsFromTheRelay() expects
        // for an empty period.
        QCOMPARE(w->session().idleTimer().interval(), 900000);
        // The health values of the critical poll.
        QVERIFY(!f->label_IRF_icon->isEnabled());
        // The worker lives in its own thread, so the call is queued and the icons change some time
        // later; hence the wait that follows.
        QMetaObject::invokeMethod(w->dataThread(), "readCriticalValues");
        QTRY_VERIFY(f->label_IRF_icon->isEnabled());
        QVERIFY(f->label_DIAG_icon->isEnabled());
        // A protection reset writes the relay's reset parameter.
        w->protectionReset();
        // The write travels through the worker to the relay, so its effect is polled for at the
        // relay itself.
        QTRY_COMPARE(m_relay->valueText("SYS_FRESET"), QString("1"));
    }

    void historyKeepsTheFiveLatest()
    {
        QVERIFY(m_relay->startPlain()); // any closed port would do; nothing connects here
        MainWindow *w = make();
        w->dataThread()->silentConnect = true;
        for (int i = 1; i <= 6; ++i) {
            w->indicators().addressBox->setEditText(QStringLiteral("127.0.0.%1").arg(i + 10));
            w->connectDevice();
        }
        const QStringList expected{"127.0.0.12", "127.0.0.13", "127.0.0.14", "127.0.0.15", "127.0.0.16"};
        QCOMPARE(w->session().addressHistory(), expected);
        QCOMPARE(QSettings(makerName(), productName()).value("iphist").toStringList(), expected);
        // Five addresses and the two fixed entries before them, which is why the oldest address is
        // found at index 2.
        QCOMPARE(w->indicators().addressBox->count(), 7);
        QCOMPARE(w->indicators().addressBox->itemText(2), QString("127.0.0.12"));
        // Again an address already listed: it moves to the end.
        w->indicators().addressBox->setEditText("127.0.0.13");
        w->connectDevice();
        // The size staying at 5 shows that the address was moved and not added a second time.
        QCOMPARE(w->session().addressHistory().last(), QString("127.0.0.13"));
        QCOMPARE(w->session().addressHistory().size(), 5);
        // The front port, an empty line and connectDevice(ip) leave the history alone.
        w->indicators().addressBox->setCurrentIndex(0);
        w->connectDevice();
        w->indicators().addressBox->setEditText(QString());
        w->connectDevice();
        w->connectDevice(QStringLiteral("127.0.0.99"));
        QCOMPARE(w->session().addressHistory().size(), 5);
        QVERIFY(!w->session().addressHistory().contains("127.0.0.99"));
        // The history ignores an address passed as an argument, but the session still remembers it
        // as the last one dialled.
        QCOMPARE(w->session().lastAddress(), QString("127.0.0.99"));
    }

    void plainRelayNeedsConsent_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::newRow("refused") << false;
        QTest::newRow("allowed and marked") << true;
    }
    void plainRelayNeedsConsent()
    {
        QFETCH(bool, allowed);
        QVERIFY(m_relay->startPlain());
        MainWindow *w = make(allowed);
        // The refused case ends in here; the checks after it hold for an open connection only.
        if (!allowed) {
            QVERIFY(!connectFromBar(w));
            // The failed attempt is over: the status bar says so instead of "Connecting...".
            QCOMPARE(w->statusBar()->currentMessage(), QString("Connection failed."));
            QTRY_VERIFY(!history(w).isEmpty());
            // The message must name the setting that would permit the connection, so the user
            // knows what to change.
            QTRY_VERIFY(history(w).join('\n').contains("Allow unencrypted connections"));
            QVERIFY(w->dialogs().errorHistory->isVisible());
            return;
        }
        QVERIFY(connectFromBar(w));
        // Consent allows the connection but must not make it look protected: the popup and the
        // lock's tooltip both say that it is not encrypted.
        QVERIFY(!w->dataThread()->isEncrypted());
        QCOMPARE(w->indicators().connectionInfo.encryptionText(), QString("Connection is not encrypted"));
        QCOMPARE(w->indicators().connectionInfo.certificateText(), QString("No certificate available"));
        QCOMPARE(w->indicators().connectionInfoLock.toolTip(), QString("Connection is not encrypted"));
    }

    // A refused certificate is reported whole, with the advice that fits what is wrong with it.
    void refusedCertificateGetsFittingAdvice_data()
    {
        QTest::addColumn<QString>("chain");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<QString>("notAdvice");
        // Each row expects one piece of advice and forbids the other, so a message that simply
        // gave both would fail.
        const QString clock = "Check the computer's clock and the relay's certificate.";
        const QString caFile = "name the relays' root certificate as the CA file in Settings";
        QTest::newRow("root not trusted") << m_ca->foreignChainPath() << m_ca->foreignKeyPath() << caFile << clock;
        QTest::newRow("expired") << m_ca->expiredChainPath() << m_ca->expiredKeyPath() << clock << caFile;
    }
    void refusedCertificateGetsFittingAdvice()
    {
        QFETCH(QString, chain);
        QFETCH(QString, key);
        QFETCH(QString, advice);
        QFETCH(QString, notAdvice);
        QVERIFY(m_relay->startTls(chain, key));
        MainWindow *w = make();
        QVERIFY(!connectFromBar(w));
        // The attempt can end before its message reaches the history, so the message is waited for
        // separately.
        QTRY_VERIFY_WITH_TIMEOUT(!history(w).isEmpty(), 10000);
        QVERIFY(!w->isOnline());
        QVERIFY(w->dialogs().errorHistory->isVisible());
        const QString text = history(w).join('\n');
        QVERIFY2(text.contains("Certificate error: "), qPrintable(text));
        QVERIFY2(text.contains(advice), qPrintable(text));
        QVERIFY2(!text.contains(notAdvice), qPrintable(text));
    }

    // A relay whose certificate names another relay's serial number connects (relays are dialled by
    // address; nothing in their certificates names one), but the popup says so and the lock shows less trust.
    void certificateOfAnotherRelayIsPointedOut()
    {
        // The variant chains have to be generated before their paths can be used below.
        QVERIFY2(m_ca->generateVariants(), qPrintable(m_ca->errorString()));
        QVERIFY(m_relay->startTls(
            m_ca->variantChainPath(TestCa::OtherRelaySerial), m_ca->variantKeyPath(TestCa::OtherRelaySerial)));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        // The certificate counts as valid although the serial numbers differ; the mismatch appears
        // only as a warning beside it.
        QCOMPARE(w->indicators().connectionInfo.certificateText(), QString("Certificate is valid"));
        QVERIFY2(w->indicators().connectionInfo.certificateDetails().contains("serialNumber = 99000001"),
            qPrintable(w->indicators().connectionInfo.certificateDetails()));
        // The whole sentence is compared, so a swap of the two serial numbers would be caught: the
        // certificate's comes first, the relay's own second.
        QCOMPARE(w->indicators().connectionInfo.serialWarning(),
            QString("The certificate belongs to the relay with serial number 99000001, but this relay reports "
                    "serial number %1.")
                .arg(TestCa::RelaySerialNumber));
    }

    void writeAndReadBackFresh()
    {
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        w->writeParam({"CT_PRI"}, {"500.0"});
        // Compares the beginning only, so the number of decimals the relay keeps does not matter.
        QTRY_VERIFY_WITH_TIMEOUT(m_relay->valueText("CT_PRI").startsWith("500"), 10000);
        const db_param_handle_t ct = w->paramDatabase().handleByName("CT_PRI");
        // Reading by handle and reading by name use different requests to the relay, so both
        // overloads are tried.
        const QList<QString> byHandle = w->getFreshData(QList<db_param_handle_t>{ct});
        QCOMPARE(byHandle.size(), 1);
        QVERIFY2(byHandle.first().startsWith("500"), qPrintable(byHandle.first()));
        QCOMPARE(w->getFreshData(QStringList{"CT_PRI"}).value(0), m_relay->valueText("CT_PRI"));
        // Lists of different lengths write nothing.
        m_relay->clearRequests();
        // Two names and one value: writing even the first pair would be wrong, because nobody can
        // tell which value is missing.
        w->writeValues({"CT_PRI", "VT_PRI"}, {"1.0"});
        w->writeValues({}, {});
        // That nothing was sent can only be shown by giving a request time to arrive.
        QTest::qWait(300);
        QVERIFY(m_relay->requests(TUNEDESK_REQ_WRITE_BY_NAME).isEmpty());
    }

    void nestedFreshReadsGetTheirOwnAnswers()
    {
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        // The relay answers the outer read a little later, so that the inner one starts while the
        // outer waits for its answer.
        SimRelay::Reply slow;
        slow.delayMs = 100;
        // The same layout as in serveExtraNames(): count 1, a text of 32 bytes and status 0, 40
        // bytes in all.
        slow.body = le32(1) + field32(m_relay->valueText("CT_PRI")) + le32(0);
        m_relay->scriptReply(TUNEDESK_REQ_READ_BY_NAME, slow);
        QStringList inner;
        // The timer cannot fire before the outer read waits in its event loop, so the outer
        // request goes out first and takes the delayed reply. The inner read then starts while the
        // outer one is still open.
        QTimer::singleShot(0, w, [&] { inner = w->getFreshData(QStringList{"VT_PRI"}); });
        const QStringList outer = w->getFreshData(QStringList{"CT_PRI"});
        QTRY_VERIFY(!inner.isEmpty());
        // The two values belong to different parameters, so a mix-up of the answers would fail
        // here or on the next line.
        QCOMPARE(outer, QStringList{m_relay->valueText("CT_PRI")});
        QCOMPARE(inner, QStringList{m_relay->valueText("VT_PRI")});
    }

    void silentRelayMakesTheFreshReadFail()
    {
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        SimRelay::Reply silent;
        silent.noAnswer = true;
        // Scripted for five requests, so that a repeated request would get no answer either.
        m_relay->scriptReply(TUNEDESK_REQ_READ_BY_HANDLE, silent, 5);
        const db_param_handle_t ct = w->paramDatabase().handleByName("CT_PRI");
        // Returns after the 2000 ms limit set in make(), with an empty list that the caller can
        // tell from a real answer.
        const QList<QString> values = w->getFreshData(QList<db_param_handle_t>{ct});
        QVERIFY(values.isEmpty()); // nothing padded with made-up values
        QVERIFY(history(w).contains("DB read timeout."));
    }

    void uploadAndDownloadThroughTheWindow()
    {
        // Number 3 and the name together identify the file; the download below must pass the same
        // pair. The content is 300 times 9 bytes, 2700 in all.
        m_relay->setFile(3, QStringLiteral("general.log"), QByteArray("log line\n").repeated(300));
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        QTemporaryDir dir;
        const QString path = dir.filePath("alarms.txt");
        const QByteArray content = QByteArray("alarm;1\n").repeated(400);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closed before the upload, so the buffered content is on disk when the window opens the
        // file by its path.
        f.close();
        QVERIFY(w->uploadFile(path));
        // Checked without waiting, because uploadFile() returns only when the transfer is over.
        QCOMPARE(m_relay->receivedFile("alarms.txt"), content);
        QVERIFY(!w->uploadFile(dir.filePath("missing.txt")));

        const QString target = dir.filePath("general.log");
        QVERIFY(w->downloadFile("general.log", 3, target));
        QFile g(target);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll(), QByteArray("log line\n").repeated(300));
        // A file the relay does not hold must give false, just as the missing local file did for
        // the upload.
        QVERIFY(!w->downloadFile("absent.log", 3, dir.filePath("absent.log")));
    }

    void sessionSettingsFromTheRelay_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("oper");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("operDisabled");
        // An empty period falls back to 15 minutes; otherwise the text is taken as seconds, so
        // "60" gives 60000 ms. An empty operator setting leaves the login enabled, and only "0"
        // among these rows disables it.
        QTest::newRow("empty period") << "" << "" << 900000 << false;
        QTest::newRow("sixty seconds") << "60" << "0" << 60000 << true;
        QTest::newRow("operator on") << "120" << "1" << 120000 << false;
    }
    void sessionSettingsFromTheRelay()
    {
        QFETCH(QString, period);
        QFETCH(QString, oper);
        QFETCH(int, interval);
        QFETCH(bool, operDisabled);
        // Filled before connecting, because these names are read while the connection is being set
        // up.
        m_extraValues = {{"DEV_PWD_TDESK_SESSION_PERIOD", period}, {"DEV_ENABLE_UAC_OPER", oper},
                         {"DEV_ENABLE_UAC_CONFIG", "1"}, {"RELE_MODE", "1"}};
        serveExtraNames();
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        QCOMPARE(w->session().idleTimer().interval(), interval);
        QCOMPARE(w->session().isOperatorLoginDisabled(), operDisabled);
        QVERIFY(!w->session().isConfiguratorLoginDisabled());
        QVERIFY(!w->session().idleTimer().isActive()); // starts with a login only
        QVERIFY(!w->indicators().safeMode->isHidden());
    }

    void accessLevelAndIdleExpiry()
    {
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        m_relay->setUacLevel(2);
        // getUAClevel() asks the relay again, so it sees the level that was changed just before.
        QCOMPARE(w->getUAClevel(), 2);
        QCOMPARE(w->session().shownAccessLevel(), 2);
        // TOPAZ has no image: the label keeps the last one.
        m_relay->setUacLevel(4);
        QCOMPARE(w->getUAClevel(), 4);
        // The level returned and the level shown may differ: here 4 is in force while the label
        // still shows 2.
        QCOMPARE(w->session().shownAccessLevel(), 2);

        QSignalSpy closes(&w->linkRequests(), &LinkRequests::closeUacSession);
        // While a firmware update runs, an expired idle time must not end the session: the handler
        // sends no request and leaves the timer running for another try.
        w->session().setFirmwareUpdateRunning(true);
        w->restartIdleTimer();
        // Called directly instead of waiting for the real interval, which is 15 minutes here.
        w->idleTimerHandler();
        QVERIFY(closes.isEmpty());
        QVERIFY(w->session().idleTimer().isActive());
        w->session().setFirmwareUpdateRunning(false);
        // With the flag cleared, the same expiry now closes the session.
        w->idleTimerHandler();
        QCOMPARE(closes.size(), 1);
        QVERIFY(m_relay->waitForRequest(TUNEDESK_REQ_CLOSE_UAC, 5000));
    }

    void toggleSafeMode_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::newRow("leave") << "1" << "0";
        QTest::newRow("enter") << "0" << "1";
        QTest::newRow("other text enters") << "x" << "1";
    }
    void toggleSafeMode()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        // Only the starting mode differs between the rows; the new one is worked out from the
        // value read from the relay.
        m_extraValues = {{"RELE_MODE", current}};
        serveExtraNames();
        QVERIFY(m_relay->startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
        MainWindow *w = make();
        QVERIFY(connectFromBar(w));
        // Only the request counts here; the backup fetch has tests of its own.
        QObject::disconnect(w->dataThread(), &DataThread::kxsReady, w, nullptr);
        QSignalSpy writes(&w->linkRequests(), &LinkRequests::writeParamsByName);
        QSignalSpy packs(&w->linkRequests(), &LinkRequests::packKxs);
        // Armed before the call, since toggleSafeMode() blocks in its question until somebody
        // answers.
        answerMessageBox(QMessageBox::Yes);
        w->toggleSafeMode();
        QCOMPARE(writes.size(), 1);
        QCOMPARE(qvariant_cast<QList<QString>>(writes.first().at(0)), QStringList{"RELE_MODE"});
        QCOMPARE(qvariant_cast<QList<QString>>(writes.first().at(1)), QStringList{next});
        // Entering safe mode also asks the relay for its package as a backup; leaving it does not.
        QCOMPARE(packs.size(), next == "1" ? 1 : 0);
        QCOMPARE(w->fetch().backupPending, next == "1");
        // No answers nothing.
        answerMessageBox(QMessageBox::No);
        // The count stays at the one write from the first call, so answering No sent nothing.
        w->toggleSafeMode();
        QCOMPARE(writes.size(), 1);
    }

    void relayCommandsLeaveThePackageAlone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("parameter");
        QTest::newRow("safe mode") << "safe mode"
                                   << "RELE_MODE";
        QTest::newRow("reconfigure") << "reconfigure"
                                     << "NCOM1_RECONF";
        QTest::newRow("script write") << "write"
                                      << "CT_PRI";
    }
    void relayCommandsLeaveThePackageAlone()
    {
        QFETCH(QString, command);
        QFETCH(QString, parameter);
        // The sample relay's package is open, saved, and the relay is connected without live edit.
        onlinetest::Online o;
        // This test uses the helper's own relay and window, not m_relay and make(), because it
        // needs a package that is already open.
        QVERIFY(o.start(*m_ca));
        MainWindow *w = o.window.get();
        w->openPackage().setFileOpen(true);
        // Saved once before comparing, so that `before` holds the file as the program itself
        // writes it, and a later difference can come only from the commands.
        QVERIFY(w->databaseClient()->saveValuesFile());
        const QString valuesPath = workDirectory() + "/values.txt";
        const QByteArray before = pagestest::readAll(valuesPath);
        QVERIFY(o.connect());
        QVERIFY(!w->live().liveEdit);
        // The safe-mode backup has tests of its own.
        QObject::disconnect(w->dataThread(), &DataThread::kxsReady, w, nullptr);
        // Safe mode is entered, not left, so each of the two confirmed commands ends with its
        // parameter at "1", while the plain write ends with "555".
        if (command == "safe mode") {
            answerMessageBox(QMessageBox::Yes);
            w->toggleSafeMode();
        } else if (command == "reconfigure") {
            answerMessageBox(QMessageBox::Yes);
            w->reconfComSettings();
        } else {
            w->writeParam({"CT_PRI"}, {"555"});
        }
        // The command reaches the relay ...
        QTRY_COMPARE_WITH_TIMEOUT(
            o.relay->valueText(parameter).left(3), QString(command == "write" ? "555" : "1"), 10000);
        // The status bar says what was sent and, once the relay answered, what it answered.
        if (command == "reconfigure") {
            QTRY_COMPARE_WITH_TIMEOUT(w->statusBar()->currentMessage(),
                QString("The relay accepted the reconfigure command: it applies its communication settings now, "
                        "which may end this connection."),
                10000);
        }
        // ... and is no setting of the open package: nothing changed, nothing to save.
        QCOMPARE(w->databaseClient()->getUnformattedChanges(), QStringList());
        QCOMPARE(w->databaseClient()->getChanges(), QStringList());
        // Saved again, because a value that had slipped into the package unnoticed would now reach
        // the file; the byte comparison below would find it.
        QVERIFY(w->databaseClient()->saveValuesFile());
        QCOMPARE(pagestest::readAll(valuesPath), before);
        w->openPackage().setFileOpen(false);
    }

    void protectionResetCountdown()
    {
        QVERIFY(m_relay->startPlain());
        MainWindow *w = make();
        // With 0.35 the notice survives two ticks of protectionTimeout() and goes at the third.
        // The test calls the ticks itself instead of waiting for a timer.
        w->resetPendingSlot(0.35);
        QVERIFY(!w->indicators().protectionReset->isHidden());
        QVERIFY(w->session().areErrorsSuppressed());
        w->protectionTimeout();
        w->protectionTimeout();
        QVERIFY(!w->indicators().protectionReset->isHidden());
        w->protectionTimeout();
        QVERIFY(w->indicators().protectionReset->isHidden());
        // Offline, at level 0, the button to reset at once is not offered.
        QVERIFY(w->indicators().protectionResetNow->isHidden());
        // Suppressed messages stay off the screen but are kept in the history.
        w->dialogs().errorHistory->hide();
        // Even a critical message does not open the history window during a reset, when faults are
        // to be expected.
        w->showErrorMessage("relay fault during reset", MessageKind::Critical);
        QVERIFY(!w->dialogs().errorHistory->isVisible());
        QCOMPARE(history(w).last(), QString("relay fault during reset"));
        // Ends the suppression, so the next message brings the history up again.
        w->resetErrors();
        w->showErrorMessage("later fault", MessageKind::Critical);
        QVERIFY(w->dialogs().errorHistory->isVisible());
    }

    void statusAndProgress()
    {
        QVERIFY(m_relay->startPlain());
        MainWindow *w = make();
        QSignalSpy logic(w, &MainWindow::logicSent);
        QSignalSpy saved(w, &MainWindow::saved);
        // The text also contains the sentence that announces saved settings, yet only logicSent
        // may fire: the logic message has to be recognised first.
        w->setStatusText("Logic has been set. New settings have been set.");
        QCOMPARE(logic.size(), 1);
        QCOMPARE(saved.size(), 0);
        QCOMPARE(w->statusBar()->currentMessage(), QString("Logic has been set. New settings have been set."));
        w->setStatusText("New settings have been set.");
        QCOMPARE(saved.size(), 1);
        QVERIFY(w->form()->progressBar->isHidden());
        w->setProgress(40);
        QVERIFY(!w->form()->progressBar->isHidden());
        // Reaching 100 does not hide the bar at once; it goes after the 200 ms delay set in
        // make().
        w->setProgress(100);
        QTRY_VERIFY_WITH_TIMEOUT(w->form()->progressBar->isHidden(), 4000);
    }

    void textHelpers()
    {
        // A backslash and two hex digits stand for one character: \41 is 0x41, the letter A, so
        // "A\41B" becomes "AAB".
        QCOMPARE(MainWindow::fixString("A\\41B"), QString("AAB"));
        // A text containing \00 comes back unchanged as a whole: even the \41 after it is not
        // decoded.
        QCOMPARE(MainWindow::fixString("AB\\00\\41"), QString("AB\\00\\41"));
        QCOMPARE(MainWindow::fixString("plain"), QString("plain"));
    }
};

QTEST_MAIN(tst_MainWindowOnline)
#include "tst_mainwindowonline.moc"
