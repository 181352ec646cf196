// The access-level dialog, its login dialog and the banner editor, driven through a fake main
// window: the relay's level is a number the fake hands out, its banner a text it keeps.

#include "operation/accessleveldialog.h"
#include "operation/bannereditor.h"
#include "operation/logindialog.h"

#include "nullhost.h"
#include "paramdb/paramtypes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// A test sets level, relayTakesBanner and relayBanner to choose the relay's answers, and reads the
// counters and sentBanners to see what the dialog asked for. closeAccessSession() and readBanner()
// call back into the dialog, so a test that reaches either must set the dialog pointer first.
class FakeHost : public operationtest::NullHost
{
public:
    int level = 0;
    int levelReads = 0;
    int closes = 0;
    int timerRestarts = 0;
    bool relayTakesBanner = true;
    QString relayBanner = QStringLiteral("RELAY'S OWN BANNER");
    QStringList sentBanners;
    int bannerReads = 0;
    // Not owned. It can only be set after the dialog is built, because the dialog's constructor
    // already takes the host.
    AccessLevelDialog *dialog = nullptr;

    int readAccessLevel() override
    {
        ++levelReads;
        return level;
    }
    void closeAccessSession() override
    {
        // The level drops here, before the queued closedLevel() runs, so a dialog that reads the
        // level from that slot on gets 0.
        ++closes;
        level = 0;
        // The device link's close signal reaches the dialog's closedLevel().
        QTimer::singleShot(0, dialog, &AccessLevelDialog::closedLevel);
    }
    void restartSessionTimer() override { ++timerRestarts; }
    bool sendBanner(const QString &text) override
    {
        // A refused text is recorded too but leaves relayBanner alone, so a later readBanner()
        // hands out the relay's old text.
        sentBanners << text;
        if (relayTakesBanner)
            relayBanner = text;
        return relayTakesBanner;
    }
    void readBanner() override
    {
        // The answer reaches the dialog within this call, so a test can check bannerText() without
        // waiting.
        ++bannerReads;
        dialog->setBannerText(relayBanner);
    }
};

// Runs `step` on the modal dialog of type T once it shows.
template<class T> void whenModal(std::function<void(T *)> step)
{
    // Call this before the click that opens the dialog: that click does not return while the modal
    // dialog runs its own event loop, and the zero timer fires inside that loop. The step has to
    // end the dialog, or the click never comes back.
    QTimer::singleShot(0, [step] {
        if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget())) {
            step(modal);
            return;
        }
        // No modal dialog is up yet, or it is of another type, so look again at the next turn of
        // the event loop. The polling goes on until a T shows.
        whenModal<T>(step);
    });
}

QImage imageOf(const QString &path)
{
    // Both image helpers convert to the same format, because QImage counts two images of different
    // formats as unequal even when they look the same.
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

QImage buttonImage(const QToolButton *button, QIcon::Mode mode = QIcon::Normal)
{
    // QIcon::pixmap() scales down to the size asked for but not up, so at a device pixel ratio of
    // 1 an image that fits in 20 x 20 comes back in its own size.
    return button->icon().pixmap(QSize(20, 20), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class tst_AccessLevelDialog : public QObject
{
    Q_OBJECT

private slots:
    void levelNames()
    {
        QCOMPARE(userLevelName(USER), QStringLiteral("USER"));
        QCOMPARE(userLevelName(OPERATOR), QStringLiteral("OPERATOR"));
        QCOMPARE(userLevelName(CONFIGURATOR), QStringLiteral("CONFIGURATOR"));
        QCOMPARE(userLevelName(SUPER_USER), QStringLiteral("SUPER USER"));
        QCOMPARE(userLevelName(TOPAZ), QStringLiteral("TOPAZ"));
        // One below and one above the named range. -1 is also the level of a dialog that has read
        // none, so that state has no name to show.
        QVERIFY(userLevelName(-1).isEmpty());
        QVERIFY(userLevelName(5).isEmpty());
    }

    void lockButtonsFollowTheLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QVector<bool>>("unlocked"); // levels 1, 2, 3
        QTest::newRow("not read (offline)") << -1 << QVector<bool> {false, false, false};
        QTest::newRow("USER") << 0 << QVector<bool> {false, false, false};
        QTest::newRow("CONFIGURATOR") << 2 << QVector<bool> {true, true, false};
        QTest::newRow("TOPAZ") << 4 << QVector<bool> {true, true, true};
    }

    // Lock i is open when the level is at least i: at level 2, locks 1 and 2 show lock_u.png and
    // lock 3 shows lock_l.png. Levels 0 and -1 leave all three closed.
    void lockButtonsFollowTheLevel()
    {
        QFETCH(int, level);
        QFETCH(QVector<bool>, unlocked);
        FakeHost host;
        host.level = level;
        AccessLevelDialog dialog(nullptr, &host);
        host.dialog = &dialog;
        dialog.show();
        QCOMPARE(dialog.level(), level);
        const QImage open = imageOf(QStringLiteral(":/images/lock_u.png"));
        const QImage closed = imageOf(QStringLiteral(":/images/lock_l.png"));
        for (int i = 1; i <= 3; ++i) {
            // The row's vector starts at level 1, hence i - 1; lock 0 has no entry and is checked
            // on its own below.
            QCOMPARE(dialog.isUnlocked(i), unlocked.at(i - 1));
            QCOMPARE(buttonImage(dialog.lockButton(i)), unlocked.at(i - 1) ? open : closed);
        }
        // USER is always open and never a button to press.
        QVERIFY(!dialog.lockButton(0)->isEnabled());
        // This holds in the -1 row as well, where no level was read.
        QCOMPARE(buttonImage(dialog.lockButton(0)), open);

        // At level 4 any open button closes the whole session.
        if (level == 4) {
            for (int i = 1; i <= 3; ++i) {
                // The round before left the host at level 0, so it is put back to 4 and
                // closedLevel() makes the dialog take it up. Without that the locks would be
                // closed and a click would ask for a login instead.
                host.level = 4;
                dialog.closedLevel();
                dialog.lockButton(i)->click();
                // The counter runs on through the rounds, so after the click on lock i it stands
                // at i.
                QTRY_COMPARE(host.closes, i);
                // closedLevel() arrives by a zero timer, so the locks are polled until it has run.
                QTRY_VERIFY(!dialog.isUnlocked(1) && !dialog.isUnlocked(2) && !dialog.isUnlocked(3));
            }
        }
    }

    void openConfiguratorAtSuperUserClosesAll()
    {
        FakeHost host;
        host.level = 3;
        AccessLevelDialog dialog(nullptr, &host);
        host.dialog = &dialog;
        dialog.show();
        QVERIFY(dialog.isUnlocked(3));
        // Level 3 has lock 2 open as well. Pressing it ends the whole session and takes the level
        // to 0, not down to 1.
        dialog.lockButton(2)->click();
        QCOMPARE(host.closes, 1);
        // The host counts the close within the click, but the dialog's level follows only with the
        // queued closedLevel(), so this one is waited for.
        QTRY_COMPARE(dialog.level(), 0);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!dialog.isUnlocked(i));
        // A click on an open lock closes the session and must not bring up a login.
        QVERIFY(!dialog.activeLogin());
    }

    // A switched-off level's lock is a faint grey copy: no pixel stays black or fully opaque.
    void disabledLockIsFaint()
    {
        FakeHost host;
        AccessLevelDialog dialog(nullptr, &host);
        const QImage normal = imageOf(QStringLiteral(":/images/lock_l.png"));
        // The icon is asked for its Disabled form directly, so the button itself need not be
        // switched off or shown.
        const QImage faint = buttonImage(dialog.lockButton(1), QIcon::Disabled);
        QCOMPARE(faint.size(), normal.size());
        int drawn = 0;
        for (int y = 0; y < normal.height(); ++y) {
            for (int x = 0; x < normal.width(); ++x) {
                const QRgb pixel = faint.pixel(x, y);
                // At most half the original alpha, with 1 to spare for rounding: an opaque pixel
                // of 255 may keep 255 / 2 + 1 = 128, and a fully clear one may have at most 1.
                QVERIFY(qAlpha(pixel) <= qAlpha(normal.pixel(x, y)) / 2 + 1);
                // Only pixels that are fully opaque in the normal image count as drawn. Each of
                // them, even a black one, has to come out at gray 120 or lighter.
                if (qAlpha(normal.pixel(x, y)) == 255) {
                    ++drawn;
                    QVERIFY(qGray(pixel) >= 120);
                }
            }
        }
        // Without this an empty image would pass, because the loops would have nothing to check.
        QVERIFY(drawn > 20);
    }

    // A click on a switched-off level says why nothing happens.
    void disabledLockSaysWhy()
    {
        FakeHost host;
        AccessLevelDialog dialog(nullptr, &host);
        dialog.setOperatorLoginDisabled(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QString told;
        // Queued before the click because the message box holds the click up until it is closed.
        // The text is kept in told, since the box may be gone once the click returns.
        QTimer::singleShot(0, [&told] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(w)) {
                    told = box->text();
                    box->accept();
                }
            }
        });
        // QAbstractButton::click() does nothing on a disabled button, so a mouse event is sent to
        // it instead.
        QTest::mouseClick(dialog.lockButton(1), Qt::LeftButton);
        QVERIFY2(told.contains(QStringLiteral("DEV_ENABLE_UAC_OPER")), qPrintable(told));
        QVERIFY(!dialog.activeLogin());
        QVERIFY(dialog.lockButton(1)->toolTip().contains(QStringLiteral("switched off")));
        // Switching the level on again takes the explanation off the button.
        dialog.setOperatorLoginDisabled(false);
        QVERIFY(dialog.lockButton(1)->toolTip().isEmpty());
    }

    void loginDisableSwitches()
    {
        FakeHost host;
        AccessLevelDialog dialog(nullptr, &host);
        dialog.setOperatorLoginDisabled(true);
        QVERIFY(!dialog.lockButton(1)->isEnabled());
        // The operator switch acts on lock 1 and leaves lock 2 alone.
        QVERIFY(dialog.lockButton(2)->isEnabled());
        dialog.setConfiguratorLoginDisabled(true);
        QVERIFY(!dialog.lockButton(2)->isEnabled());
        dialog.setOperatorLoginDisabled(false);
        QVERIFY(dialog.lockButton(1)->isEnabled());
    }

    void acceptedLoginReadsTheLevel()
    {
        FakeHost host;
        AccessLevelDialog dialog(nullptr, &host);
        host.dialog = &dialog;
        dialog.show();
        whenModal<LoginDialog>([&host](LoginDialog *login) {
            QCOMPARE(login->level(), 2);
            QCOMPARE(
                login->findChild<QLabel *>(QStringLiteral("label_ULEVEL"))->text(), QStringLiteral("CONFIGURATOR"));
            // Raised before the login is answered, so that the dialog finds 2 whenever it reads
            // the level after the answer 0 accepts the login.
            host.level = 2;
            login->stringLoginSlot(0);
        });
        dialog.lockButton(2)->click();
        QCOMPARE(dialog.level(), 2);
        QVERIFY(dialog.isUnlocked(2));
        // One accepted login restarts the session timer once; the rejected login below must leave
        // the count at 1.
        QCOMPARE(host.timerRestarts, 1);

        // Closed by the user: nothing changes.
        whenModal<LoginDialog>([](LoginDialog *login) { login->reject(); });
        dialog.lockButton(3)->click();
        QCOMPARE(dialog.level(), 2);
        QCOMPARE(host.timerRestarts, 1);
    }

    // The relay's answers to a text login and what the dialog does with them.
    void loginAnswers_data()
    {
        QTest::addColumn<QString>("password");
        // 0 accepts the login, 1 and -1 show the error mark, and 2 makes the dialog try the
        // password again as a number.
        QTest::addColumn<int>("textAnswer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("errorShown");
        QTest::addColumn<QVariantList>("numericSent"); // empty: no numeric login
        QTest::newRow("taken") << "secret" << 0 << true << false << QVariantList();
        QTest::newRow("refused") << "secret" << 1 << false << true << QVariantList();
        QTest::newRow("no answer") << "secret" << -1 << false << true << QVariantList();
        // accepted is false here although the login can still succeed: the column tells the state
        // after the text answer alone, and loginAnswers() gives the numeric answers itself
        // afterwards.
        QTest::newRow("text form refused, digits") << "123" << 2 << false << false << QVariantList {123};
        // 4294967295 is the largest unsigned 32-bit number. The signal carries an int, in which
        // the same bits read as -1. One more, 4294967296, no longer fits and is in the refused
        // rows below.
        QTest::newRow("text form refused, largest number") << "4294967295" << 2 << false << false << QVariantList {-1};
        // Not a number: nothing is sent (not 0), the mark shows.
        QTest::newRow("text form refused, letters") << "abc" << 2 << false << true << QVariantList();
        QTest::newRow("text form refused, too large") << "4294967296" << 2 << false << true << QVariantList();
        // Only plain digits count as a number: a sign or a leading blank is turned down although
        // 12 would fit.
        QTest::newRow("text form refused, sign") << "+12" << 2 << false << true << QVariantList();
        QTest::newRow("text form refused, blank") << " 12" << 2 << false << true << QVariantList();
        QTest::newRow("text form refused, empty") << "" << 2 << false << true << QVariantList();
    }

    void loginAnswers()
    {
        QFETCH(QString, password);
        QFETCH(int, textAnswer);
        QFETCH(bool, accepted);
        QFETCH(bool, errorShown);
        QFETCH(QVariantList, numericSent);
        FakeHost host;
        AccessLevelDialog parent(nullptr, &host);
        LoginDialog login(&parent, 1);
        // loginRequested is overloaded, so qOverload picks the text form here and the numeric form
        // for the next spy. Counting them apart shows which of the two was sent.
        QSignalSpy text(&login, qOverload<int, const QString &>(&LoginDialog::loginRequested));
        QSignalSpy number(&login, qOverload<int, int>(&LoginDialog::loginRequested));
        QSignalSpy done(&login, &QDialog::accepted);
        login.show();
        auto *field = login.findChild<QLineEdit *>(QStringLiteral("lineEdit_password"));
        auto *mark = login.findChild<QLabel *>(QStringLiteral("label_error"));
        QVERIFY(!mark->isVisible());
        field->setText(password);
        login.findChild<QPushButton *>(QStringLiteral("pushButton_Login"))->click();
        // The button only emits the request. No relay is behind it, so the test plays the answer
        // through stringLoginSlot().
        QCOMPARE(text.count(), 1);
        QCOMPARE(text.at(0).at(0).toInt(), 1);
        QCOMPARE(text.at(0).at(1).toString(), password);
        login.stringLoginSlot(textAnswer);
        QCOMPARE(done.count(), accepted ? 1 : 0);
        QCOMPARE(mark->isVisible(), errorShown);
        QCOMPARE(number.count(), numericSent.size());
        if (!numericSent.isEmpty()) {
            QCOMPARE(number.at(0).at(1).toInt(), numericSent.at(0).toInt());
            // A refused number shows the mark but leaves the dialog usable, so the answer 0 that
            // follows still accepts it.
            login.loginSlot(1);
            QVERIFY(mark->isVisible());
            login.loginSlot(0);
            // Exactly one in total, because the text answer 2 did not accept the dialog.
            QCOMPARE(done.count(), 1);
        }
        // The mark stays once shown.
        if (errorShown && !accepted) {
            login.stringLoginSlot(1);
            QVERIFY(mark->isVisible());
            QVERIFY(login.isVisible());
        }
    }

    void returnNeedsAPassword()
    {
        FakeHost host;
        AccessLevelDialog parent(nullptr, &host);
        LoginDialog login(&parent, 3);
        QSignalSpy text(&login, qOverload<int, const QString &>(&LoginDialog::loginRequested));
        login.show();
        auto *field = login.findChild<QLineEdit *>(QStringLiteral("lineEdit_password"));
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        // Return on an empty field sends nothing. The Login button is different: the empty row of
        // loginAnswers_data() expects it to send an empty password.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(text.count(), 0);
        QTest::keyClicks(field, QStringLiteral("p"));
        // The two bytes are the UTF-8 form of one character, a with an umlaut. The field must drop
        // it without losing its neighbours: p, the umlaut and ss leave pss.
        QKeyEvent umlaut(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xc3\xa4"));
        QApplication::sendEvent(field, &umlaut);
        QTest::keyClicks(field, QStringLiteral("ss"));
        QCOMPARE(field->text(), QStringLiteral("pss"));
        QTest::keyClick(field, Qt::Key_Return);
        // Once: not again through a default button.
        QCOMPARE(text.count(), 1);
        QCOMPARE(text.at(0).at(0).toInt(), 3);
        QCOMPARE(text.at(0).at(1).toString(), QStringLiteral("pss"));
    }

    void bannerChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("error");
        // 398 letters, a tab and a line break make exactly 400, so both control characters are
        // allowed and both count towards the limit.
        const QString full = QString(398, QLatin1Char('a')) + QLatin1String("\t\n");
        QTest::newRow("400 with tab and line break") << full << "Only visible ASCII characters. (400/400)"
                                                     << "";
        QTest::newRow("401") << full + QLatin1Char('b') << "Only visible ASCII characters. (401/400)"
                             << "Character limit exceeded.";
        // The accented letter is two bytes but one character, so the counter shows 5. Positions in
        // the message count from 1.
        QTest::newRow("e acute first") << QString::fromUtf8("\xc3\xa9tude") << "Only visible ASCII characters. (5/400)"
                                       << "Character at position 1 not allowed.";
        // This text breaks both rules, and the message about the character wins over the one about
        // the length. The 500 letters before it put the accented one at position 501.
        QTest::newRow("e acute later, too long") << QString(500, QLatin1Char('a')) + QString::fromUtf8("\xc3\xa9")
                                                 << "Only visible ASCII characters. (501/400)"
                                                 << "Character at position 501 not allowed.";
        QTest::newRow("empty") << ""
                               << "Only visible ASCII characters. (0/400)"
                               << "";
    }

    void bannerChecks()
    {
        QFETCH(QString, text);
        QFETCH(QString, counter);
        QFETCH(QString, error);
        BannerEditor editor;
        QSignalSpy accepted(&editor, &QDialog::accepted);
        editor.show();
        editor.setText(text);
        QCOMPARE(editor.counterText(), counter);
        QCOMPARE(editor.errorText(), error);
        editor.okButton()->click();
        // Any error keeps OK from accepting the text. The empty text has no error, so an empty
        // banner can be confirmed.
        QCOMPARE(accepted.count(), error.isEmpty() ? 1 : 0);
    }

    void bannerShownAsPlainText()
    {
        FakeHost host;
        AccessLevelDialog dialog(nullptr, &host);
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("label_banner"));
        dialog.setBannerText(QStringLiteral("<b>x</b>"));
        dialog.show();
        // Rendered as markup it would be one bold letter wide.
        QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(QStringLiteral("<b>x</b>")));
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void bannerEditorSends_data()
    {
        QTest::addColumn<bool>("relayTakes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("taken") << true << "NEW BANNER";
        // Refused or unanswered: the relay's own banner is read back, not the new one left on screen.
        QTest::newRow("refused") << false << "RELAY'S OWN BANNER";
    }

    void bannerEditorSends()
    {
        QFETCH(bool, relayTakes);
        QFETCH(QString, shown);
        FakeHost host;
        host.relayTakesBanner = relayTakes;
        AccessLevelDialog dialog(nullptr, &host);
        host.dialog = &dialog;
        // Differs from both the relay's banner and the new one, so each check below can tell which
        // text it sees.
        dialog.setBannerText(QStringLiteral("OLD"));
        QString startText;
        whenModal<BannerEditor>([&startText](BannerEditor *editor) {
            startText = editor->text();
            QCOMPARE(editor->windowTitle(), QStringLiteral("Edit banner message"));
            editor->setText(QStringLiteral("NEW BANNER"));
            editor->okButton()->click();
        });
        // The click returns only after the queued step has ended the editor, so startText is
        // filled by the next line.
        dialog.findChild<QToolButton *>(QStringLiteral("toolButton_BANNER"))->click();
        QCOMPARE(startText, QStringLiteral("OLD"));
        QCOMPARE(host.sentBanners, QStringList {QStringLiteral("NEW BANNER")});
        // A banner the relay took is shown without asking again; only a failed send costs one
        // read, which brings back the relay's own text.
        QCOMPARE(host.bannerReads, relayTakes ? 0 : 1);
        QCOMPARE(dialog.bannerText(), shown);

        // Closed without OK: nothing is sent.
        whenModal<BannerEditor>([](BannerEditor *editor) { editor->reject(); });
        dialog.findChild<QToolButton *>(QStringLiteral("toolButton_BANNER"))->click();
        // Still the one from the first round: neither opening nor rejecting the editor adds an
        // entry.
        QCOMPARE(host.sentBanners.size(), 1);
    }
};

QTEST_MAIN(tst_AccessLevelDialog)
#include "tst_accessleveldialog.moc"
