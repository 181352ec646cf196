// The access-level dialog, the login, the banner and the audit log in the main window against the
// simulated relay on 127.0.0.1.

#include "testpaths.h"
#include "devicelink/tunedeskprotocol.h"
#include "operation/accessleveldialog.h"
#include "operation/auditlogviewer.h"
#include "operation/bannereditor.h"
#include "operation/logindialog.h"
#include "operation/timerdialog.h"
#include "operation/timerwidget.h"
#include "operation/timezonedialog.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"

#include "messageboxcatcher.h"
#include "onlinetest.h"
#include "relaywindowtest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Works the main window's operation dialogs against a simulated relay and checks both ends: what
// the window shows and which requests or files the relay received. init() starts a window and sets
// the relay's passwords; a test then sets up refusals, banner or values before it connects, so
// that the window meets them from the start. A modal dialog blocks the click that opens it, so
// whenModal() and login() plan their steps on timers beforehand. While keepMessage() is installed,
// Qt's log output gathers in this list, which the login test searches for passwords.
QStringList g_messages;

// qInstallMessageHandler() takes a plain function, which is why the list is a global. Messages are
// kept but not passed on, so they are not printed meanwhile.
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}

// Runs `step` on the modal dialog of type T once it shows.
template<class T> void whenModal(std::function<void(T *)> step)
{
    // The timer fires inside the dialog's own event loop, while the code that opened the dialog is
    // still waiting for it to close.
    QTimer::singleShot(10, [step] {
        if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget())) {
            step(modal);
            return;
        }
        // With no modal dialog yet, or one of another type, it looks again 10 ms later. There is
        // no time limit, so plan a step just before the action that opens its dialog.
        whenModal<T>(step);
    });
}

// A right password gives accepted without the mark, a wrong one the mark without accepted. Both
// false means that neither was seen before the dialog ended or the time ran out.
struct LoginRun
{
    bool accepted = false;
    bool markShown = false;
};

// Types the password into the login dialog the click opens and presses Login. A dialog that shows
// its error mark is closed after the mark was seen; one that neither ends nor shows it in 15 s too.
LoginRun login(AccessLevelDialog *dialog, int level, const QString &password)
{
    LoginRun run;
    whenModal<LoginDialog>([&run, password](LoginDialog *modal) {
        // Connected before Login is clicked, because the dialog may accept during that click.
        QObject::connect(modal, &QDialog::accepted, [&run] { run.accepted = true; });
        modal->findChild<QLineEdit *>(QStringLiteral("lineEdit_password"))->setText(password);
        modal->findChild<QPushButton *>(QStringLiteral("pushButton_Login"))->click();
        auto *mark = modal->findChild<QLabel *>(QStringLiteral("label_error"));
        // Becomes null when the dialog is destroyed, which ends the polling. The mark is the
        // dialog's child and goes with it, so the guard has to be tested before the mark is
        // touched.
        QPointer<LoginDialog> guard(modal);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [guard, mark, &run, started, poll] {
            if (!guard)
                return;
            if (mark->isVisible() || started->elapsed() > 15000) {
                // Recorded before reject(), since closing the dialog hides the mark as well. After
                // a timeout this stores false.
                run.markShown = mark->isVisible();
                guard->reject();
                return;
            }
            QTimer::singleShot(20, *poll);
        };
        QTimer::singleShot(20, *poll);
    });
    // The dialog runs inside this click, so the timers above have filled `run` by the time it
    // returns.
    dialog->lockButton(level)->click();
    return run;
}

// Reads the password as a 32-bit little-endian number from bytes 12 to 15 of each request; 123
// arrives as 7B 00 00 00. The length is not checked, so pass requests of the numeric login alone.
QList<qint32> numericPasswords(const QList<QByteArray> &requests)
{
    QList<qint32> numbers;
    for (const QByteArray &r : requests)
        numbers << qFromLittleEndian<qint32>(r.constData() + 12);
    return numbers;
}

} // namespace

class tst_MainWindowOperation : public relaywindowtest::OnlineWindowTest
{
    Q_OBJECT

private:
    AccessLevelDialog *levels() const { return window()->dialogs().accessLevels; }
    QStringList history() const
    {
        QStringList rows;
        for (int i = 0; i < window()->dialogs().errorHistory->messageCount(); ++i)
            rows << window()->dialogs().errorHistory->messageAt(i);
        return rows;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(prepareWindows("KalventoOperationTest"));
    }

    // Sets a password for each of the three levels before a test connects. A test that needs
    // others replaces them at its start.
    void init()
    {
        QVERIFY(startWindow());
        relay()->setUacPassword(1, QStringLiteral("1111"));
        relay()->setUacPassword(2, QStringLiteral("Conf-Secret-42"));
        relay()->setUacPassword(3, QStringLiteral("3333"));
    }

    void cleanup()
    {
        // Repeated here because a failed check leaves textLoginAndClose() before it puts the
        // default handler back.
        qInstallMessageHandler(nullptr);
        stopWindow();
    }

    void offlineAllLocked()
    {
        levels()->show();
        // Offline the level is -1, which differs from 0, the level of a connected relay with
        // nobody logged in.
        QCOMPARE(levels()->level(), -1);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!levels()->isUnlocked(i));
    }

    // Goes through a refused login, a successful one and the closing of the session on one
    // connection, comparing the dialog's level with the relay's after each step.
    void textLoginAndClose()
    {
        QVERIFY(relaywindowtest::connectAndWait(window()));
        levels()->show();
        QCOMPARE(levels()->level(), 0);
        g_messages.clear();
        qInstallMessageHandler(keepMessage);

        // A wrong password: the mark, the dialog stays until closed, the level stays.
        LoginRun wrong = login(levels(), 2, QStringLiteral("Wrong-Secret-7"));
        QVERIFY(!wrong.accepted);
        QVERIFY(wrong.markShown);
        QCOMPARE(relay()->uacLevel(), 0);
        QVERIFY(!levels()->isUnlocked(2));

        LoginRun right = login(levels(), 2, QStringLiteral("Conf-Secret-42"));
        QVERIFY(right.accepted);
        QCOMPARE(relay()->uacLevel(), 2);
        QCOMPARE(levels()->level(), 2);
        // Levels include the lower ones: a login at 2 opens 1 and 2 but leaves 3 locked.
        QVERIFY(levels()->isUnlocked(1) && levels()->isUnlocked(2) && !levels()->isUnlocked(3));
        QVERIFY(window()->session().idleTimer().isActive());
        QCOMPARE(window()->session().shownAccessLevel(), 2);
        // The text form only: no numeric login was tried.
        QVERIFY(relay()->requests(TUNEDESK_REQ_LOGIN_UAC).isEmpty());

        // A click on an open level closes the session; the relay's answer locks every level.
        levels()->lockButton(1)->click();
        // The close is answered asynchronously, so this waits for the dialog to reach 0 before the
        // relay and the locks are checked.
        QTRY_COMPARE_WITH_TIMEOUT(levels()->level(), 0, 10000);
        QCOMPARE(relay()->uacLevel(), 0);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!levels()->isUnlocked(i));

        // Collecting stops here; g_messages keeps what came in during the logins.
        qInstallMessageHandler(nullptr);
        // Neither password appears in a message or in the error history.
        for (const QString &text : g_messages + history() + m_boxes->texts) {
            // Both the wrong and the right password contain "Secret", so one search covers the
            // two.
            QVERIFY2(!text.contains(QLatin1String("Secret")), qPrintable(text));
        }
    }

    // The relay refuses the text form of the login, so the window must repeat the attempt as a
    // number when the password is one.
    void numericFallback()
    {
        relay()->setTextLoginRefused(true);
        relay()->setUacPassword(1, QStringLiteral("123"));
        relay()->setUacPassword(2, QStringLiteral("abc"));
        QVERIFY(relaywindowtest::connectAndWait(window()));
        levels()->show();

        LoginRun digits = login(levels(), 1, QStringLiteral("123"));
        QVERIFY(digits.accepted);
        QCOMPARE(numericPasswords(relay()->requests(TUNEDESK_REQ_LOGIN_UAC)), QList<qint32> {123});
        QCOMPARE(levels()->level(), 1);

        // Not a number: nothing goes to the relay after its refusal of the text form.
        LoginRun letters = login(levels(), 2, QStringLiteral("abc"));
        QVERIFY(!letters.accepted);
        QVERIFY(letters.markShown);
        // The counts cover both attempts: "123" and "abc" each went out as text, which makes 2,
        // but "123" alone was sent as a number, which makes 1.
        QCOMPARE(relay()->requests(TUNEDESK_REQ_LOGIN_UAC_STRING).size(), 2);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_LOGIN_UAC).size(), 1);
        // The failed attempt at level 2 does not end the session already open at level 1.
        QCOMPARE(relay()->uacLevel(), 1);
    }

    void relaySwitchesOperatorLoginOff()
    {
        // Set before connecting, so the first value the window gets is already 0.
        relay()->setValueText(QStringLiteral("DEV_ENABLE_UAC_OPER"), QStringLiteral("0"));
        QVERIFY(relaywindowtest::connectAndWait(window()));
        // Waits because the value arrives after the connection. The check of level 2 then shows
        // that the other button was not disabled with it.
        QTRY_VERIFY(!levels()->lockButton(1)->isEnabled());
        QVERIFY(levels()->lockButton(2)->isEnabled());
    }

    void relayBannerShownLiterally()
    {
        relay()->setBanner("<b>x</b>");
        QVERIFY(relaywindowtest::connectAndWait(window()));
        QTRY_COMPARE(levels()->bannerText(), QStringLiteral("<b>x</b>"));
        // The text alone does not tell how the label renders it; the plain format is what keeps
        // the tags from being read as markup.
        QCOMPARE(levels()->findChild<QLabel *>(QStringLiteral("label_banner"))->textFormat(), Qt::PlainText);
    }

    // When the relay refuses the new banner, the dialog must go on showing the old one rather than
    // what was typed.
    void bannerSetAndReadBack_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("shown");
        QTest::newRow("taken") << false << "NEW BANNER";
        QTest::newRow("refused") << true << "OLD BANNER";
    }

    void bannerSetAndReadBack()
    {
        QFETCH(bool, refused);
        QFETCH(QString, shown);
        relay()->setBanner("OLD BANNER");
        QVERIFY(relaywindowtest::connectAndWait(window()));
        // Waiting for the old banner ensures that the first read is over and cannot mix with the
        // change below.
        QTRY_COMPARE(levels()->bannerText(), QStringLiteral("OLD BANNER"));
        if (refused) {
            // A reply with a nonzero status stands for the refusal and has to be in place before
            // the editor's OK sends the request.
            SimRelay::Reply no;
            no.status = 1;
            relay()->scriptReply(TUNEDESK_REQ_SET_BANNER, no);
        }
        levels()->show();
        // Planned before the click on the banner button, which does not return until the modal
        // editor is closed.
        whenModal<BannerEditor>([](BannerEditor *editor) {
            editor->setText(QStringLiteral("NEW BANNER"));
            editor->okButton()->click();
        });
        levels()->findChild<QToolButton *>(QStringLiteral("toolButton_BANNER"))->click();
        // Compared without waiting: the exchange with the relay has to be complete when the click
        // returns.
        QCOMPARE(levels()->bannerText(), shown);
        QCOMPARE(relay()->banner(), shown.toLatin1());
        // What the relay gives when asked again.
        static_cast<OperationHost *>(window())->readBanner();
        QCOMPARE(levels()->bannerText(), shown);
    }

    // Follows the log from the relay into the viewer's table, then checks that closing the file
    // empties the table again.
    void refreshShowsTheRelaysAuditLog()
    {
        QFile fixture(kxTestData("/operation/audit.log"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        relay()->setLog(1, fixture.readAll());
        AuditLogViewer *viewer = window()->dialogs().auditLog;
        QVERIFY(!viewer->refreshButton()->isEnabled());
        QCOMPARE(viewer->logFile(), workDirectory() + QLatin1String("/audit.log"));
        QVERIFY(relaywindowtest::connectAndWait(window()));
        QVERIFY(viewer->refreshButton()->isEnabled());
        viewer->refreshButton()->click();
        // The log arrives in the background, so the row count is polled. Rows and columns count
        // from 0: index (8, 6) below is the ninth and last row, seventh column.
        QTRY_COMPARE_WITH_TIMEOUT(viewer->model()->rowCount(), 9, 15000);
        QCOMPARE(viewer->model()->index(8, 6).data().toString(), QStringLiteral("File created 2024-05-06 09:50:00"));
        window()->closeFile(false);
        QCOMPARE(viewer->model()->rowCount(), 0);
    }

    // Clearing the relay's event buffer asks first, naming the loss, with No as the default; only Yes
    // sends the command.
    void clearEventBufferAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("sent");
        QTest::newRow("no") << int(QMessageBox::No) << 0;
        QTest::newRow("yes") << int(QMessageBox::Yes) << 1;
    }

    void clearEventBufferAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, sent);
        QVERIFY(relaywindowtest::connectAndWait(window()));
        // Drops boxes seen while connecting, so the count of one below belongs to this question.
        m_boxes->reset();
        // The answer must be set before the trigger, because the box is answered while trigger()
        // is still running.
        m_boxes->answer = answer;
        window()->form()->actionClear_Event_Buffer->trigger();
        QCOMPARE(m_boxes->texts.size(), 1);
        QVERIFY2(m_boxes->texts.at(0).contains(QLatin1String("cannot be restored")), qPrintable(m_boxes->texts.at(0)));
        // value(0) gives 0 for an empty list, so a box with no recorded default fails the
        // comparison instead of asserting.
        QCOMPARE(m_boxes->defaultButtons.value(0), int(QMessageBox::No));
        if (sent) {
            QTRY_COMPARE_WITH_TIMEOUT(relay()->requests(TUNEDESK_REQ_CLEAR_EVENT_BUFFER).size(), 1, 15000);
        } else {
            // A request would have been queued by now: a later one goes behind it.
            window()->form()->actionSync_Time->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!relay()->requests(TUNEDESK_REQ_SYNC_TIME).isEmpty(), 15000);
            QVERIFY(relay()->requests(TUNEDESK_REQ_CLEAR_EVENT_BUFFER).isEmpty());
        }
    }

    // The timer dialog's Set and the time zone dialog's Set reach the relay with their file names;
    // the time zone's Save stores the zone alone.
    void timersAndTimeZoneReachTheRelay()
    {
        TimerDialog *timers = window()->dialogs().timers;
        TimeZoneDialog *zones = window()->dialogs().timeZone;
        QVERIFY(!window()->form()->actionSet_Timers->isEnabled());
        QVERIFY(relaywindowtest::connectAndWait(window()));
        window()->form()->actionSet_Timers->trigger();
        QVERIFY(timers->isVisible());
        timers->findChild<QToolButton *>(QStringLiteral("toolButton_Add"))->click();
        // Index 1 is not the expected index of the hour box, so the two settings can be told apart
        // in the file that is sent.
        timers->rows().at(0)->findChild<QComboBox *>(QStringLiteral("comboBox_STATE"))->setCurrentIndex(1);
        auto *hour = timers->rows().at(0)->findChild<QComboBox *>(QStringLiteral("comboBox_HOUR"));
        hour->setCurrentIndex(7);
        // The wheel over the box just used, which keeps the focus, changes nothing that is sent.
        timers->activateWindow();
        hour->setFocus();
        // Focus arrives only after the window system has activated the dialog, so it is waited
        // for; the wheel must meet a focused box.
        QTRY_VERIFY(hour->hasFocus());
        for (int notch = 0; notch < 3; ++notch) {
            const QPoint at = hour->rect().center();
            // An angle of -120 is one notch down. A combo box that took the three notches would
            // move from 7 to 10.
            QWheelEvent wheel(at, hour->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(hour, &wheel);
        }
        QCOMPARE(hour->currentIndex(), 7);
        timers->findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(relay()->requests(TUNEDESK_REQ_SET_TIMERS).size(), 1, 15000);
        // The file name sits in a 128-byte field from byte 8 on. Going through constData() ends
        // the text at the first zero byte, so the padding is left out.
        QCOMPARE(QString::fromUtf8(relay()->requests(TUNEDESK_REQ_SET_TIMERS).at(0).mid(8, 128).constData()),
            QStringLiteral("timerconf.txt"));
        // The 7 is the hour chosen above; had the wheel changed the box, another number would
        // stand there.
        QCOMPARE(relay()->receivedFile(QStringLiteral("timerconf.txt")), QByteArray("1:1:-1:-1:-1:-1:7:0"));

        window()->form()->actionSet_Time_Zone->trigger();
        QVERIFY(zones->isVisible());
        // Skipping ends the test here, after the timers have been checked; the zone steps need the
        // region list.
        if (zones->regions().isEmpty())
            QSKIP("No zone.tab beside the test program");
        auto *set = zones->findChild<QPushButton *>(QStringLiteral("pushButton_set"));
        QVERIFY(set->isEnabled());
        zones->selectZone(QStringLiteral("Europe/Helsinki"));
        QCOMPARE(zones->selectedZone(), QStringLiteral("Europe/Helsinki"));
        zones->findChild<QPushButton *>(QStringLiteral("save"))->click();
        QFile stored(workDirectory() + QLatin1String("/timezone.txt"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), QByteArray("Europe/Helsinki"));
        // Checked before Set is clicked, so the single request counted next must come from Set and
        // not from Save.
        QVERIFY(relay()->requests(TUNEDESK_REQ_SET_TZ).isEmpty());
        set->click();
        QTRY_COMPARE_WITH_TIMEOUT(relay()->requests(TUNEDESK_REQ_SET_TZ).size(), 1, 15000);
        // The set-zone request names no file: the relay applies the timezone.txt it was sent.
        QCOMPARE(relay()->receivedFile(QStringLiteral("timezone.txt")), QByteArray("Europe/Helsinki"));

        // Offline, the zone is only saved.
        window()->setOnlineMode(false);
        QVERIFY(!set->isEnabled());
        QVERIFY(zones->findChild<QPushButton *>(QStringLiteral("save"))->isEnabled());
    }
};

QTEST_MAIN(tst_MainWindowOperation)
#include "tst_mainwindowoperation.moc"
