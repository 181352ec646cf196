// The write command and the write of changed settings against the simulated relay on 127.0.0.1.

#include "onlinetest.h"

#include "devicelink/tunedeskprotocol.h"
#include "settingsfile/changedparamsdialog.h"
#include "settingsfile/packagearchiver.h"
#include "settingsfile/settingspackage.h"
#include "settingsfile/writedialog.h"
#include "shell/errordialog.h"
#include "ui_changedparamsdialog.h"
#include "ui_mainwindow.h"

#include "messageboxcatcher.h"

#include <QProgressDialog>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using Commands = QList<WriteDialog::Commands>;

// Drives a real main window against a simulated relay and judges the write commands by what the
// relay recorded and what the user was told. A test normally calls openOnline(), puts files into
// the work directory or changes cached values, and clears the relay's record. It then calls
// write() for a list of commands or writeSettings() for the changed values, and reads the
// requests, message boxes and error history. Both calls run an event loop while they work, so
// answers and probes must be scheduled beforehand. The certificate authority and the temporary
// directory last for the whole run, while window, relay and message box catcher are made anew for
// each test.
class tst_MainWindowWrite : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Filled by setUp() in initTestCase() and dereferenced by each start(), so no test can go
    // online before that has succeeded.
    std::unique_ptr<TestCa> m_ca;
    onlinetest::Online m_online;
    // Renewed in init(), so an answer set by one test, such as the No in
    // modbusMapAsksUnknownFirmware(), does not reach the next.
    std::unique_ptr<MessageBoxCatcher> m_boxes;

    // A borrowed pointer: it is valid from a successful start() until cleanup() resets the window.
    MainWindow *w() const { return m_online.window.get(); }
    SimRelay *relay() const { return m_online.relay.get(); }

    static QString sample() { return pagestest::relayDir() + "/sample.kxs"; }

    // Online with the sample package loaded from its file.
    bool openOnline()
    {
        if (!m_online.start(*m_ca) || !m_online.connect())
            return false;
        // The spy must exist before openFile(), because it records only signals emitted after its
        // construction.
        QSignalSpy ended(w()->package(), &SettingsPackage::zipEnded);
        w()->openFile(sample());
        // The end of unpacking alone does not prove success, so isFileOpen() is asked as well.
        if (!ended.wait(30000) || !w()->isFileOpen())
            return false;
        w()->requests().setWaitMargin(500);
        // Takes out the pause after a settings write to keep the tests short. A test that needs
        // the pause must set it after openOnline(), or this line overwrites its value.
        w()->relayWrite().settleAfterSettingsMs = 0;
        // Drops the boxes that connecting and loading brought up, so that the tests count only
        // those of their own write.
        m_boxes->reset();
        return true;
    }

    static bool writeMember(const char *name, const QByteArray &content)
    {
        // Gives the package a member that the sample lacks, or replaces one, without building a
        // new archive: the write takes its files from the work directory.
        return pagestest::writeAll(workDirectory() + "/" + name, content);
    }
    // The file names of the relay's requests of one kind.
    QStringList requestedFiles(qint32 code) const
    {
        QStringList names;
        // The file name sits in a 128-byte field from byte 8 of the request. Going through
        // constData() ends the string at the first zero byte, which drops the field's padding;
        // converting the QByteArray itself could keep it.
        for (const QByteArray &r : relay()->requests(code))
            names << QString::fromLatin1(r.mid(8, 128).constData());
        return names;
    }
    // The names of the relay's writes by name.
    QStringList writtenNames() const
    {
        QStringList names;
        for (const QByteArray &r : relay()->requests(TUNEDESK_REQ_WRITE_BY_NAME)) {
            // The number of entries is a little-endian 32-bit value at byte 8. The entries are 64
            // bytes apart from byte 44 and each starts with a 32-byte name, so the name of entry 0
            // is at 44 and that of entry 1 at 108.
            const int n = qFromLittleEndian<qint32>(r.constData() + 8);
            for (int i = 0; i < n; ++i)
                names << QString::fromLatin1(r.mid(44 + 64 * i, 32).constData());
        }
        return names;
    }
    QStringList history() const
    {
        // Keeps the order of the history, in which the tests take the last row as the newest
        // message.
        QStringList rows;
        for (int i = 0; i < w()->dialogs().errorHistory->messageCount(); ++i)
            rows << w()->dialogs().errorHistory->messageAt(i);
        return rows;
    }
    // Compares the whole title, so this text has to change together with the window's; otherwise
    // the count stays 0.
    int reconfQuestions() const { return m_boxes->titles.count("Reconf communication settings?"); }
    // Keeps the event loop running for a fixed time. It serves the checks that something does not
    // arrive, since an absence cannot be polled for.
    void settle(int ms) { QTest::qWait(ms); }

    // Answers the changed-settings confirmation once it shows.
    void answerChanges(bool write, const std::function<void(ChangedParamsDialog *)> &look = {})
    {
        // Call this before writeSettings(), which does not return while the dialog is open; the
        // timer then fires inside the dialog's event loop. The arguments are captured by value
        // because this method has returned by then. As long as no dialog is visible, it schedules
        // itself again every 20 ms.
        QTimer::singleShot(20, this, [this, write, look] {
            auto *dialog = w()->findChild<ChangedParamsDialog *>();
            if (!dialog || !dialog->isVisible()) {
                answerChanges(write, look);
                return;
            }
            // The callback runs before the click, while the dialog is still visible and its check
            // boxes can still change what is written.
            if (look)
                look(dialog);
            (write ? dialog->form()->pushButton_WC : dialog->form()->pushButton_CANCEL)->click();
        });
    }
    void setCached(const char *name, const QString &value)
    {
        w()->databaseClient()->writeValue(w()->paramDatabase().handleByName(name), value);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Loading sample.kxs needs the archiver. A skip in initTestCase() skips all tests of the
        // class instead of failing them one by one.
        if (PackageArchiver::defaultProgram().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(onlinetest::setUp("KalventoWriteTest", m_dir.path(), m_ca));
    }
    void init()
    {
        // Stored settings would carry over from one test's window to the next, so they are cleared
        // before a window is made.
        QSettings(makerName(), productName()).clear();
        m_boxes = std::make_unique<MessageBoxCatcher>();
    }
    void cleanup()
    {
        // The window goes first because it is the relay's client; the catcher goes last, so a box
        // raised during the teardown still finds it in place.
        m_online.window.reset();
        m_online.relay.reset();
        m_boxes.reset();
    }

    void writeFollowsOnlineAndPackage()
    {
        // Started but not yet connected: the first of three states. The write button needs both a
        // link and an open package, so it stays disabled here and after connect(), and is enabled
        // once the package has loaded.
        QVERIFY(m_online.start(*m_ca));
        Ui_MainWindow *f = w()->form();
        QVERIFY(MainWindow::isAnswered(f->actionWrite_To_Relay));
        QVERIFY(MainWindow::isAnswered(f->actionWrite_Settings));
        QVERIFY(!w()->dialogs().writeDialog->writeButton()->isEnabled());
        QVERIFY(m_online.connect());
        QVERIFY(!w()->dialogs().writeDialog->writeButton()->isEnabled());
        QVERIFY(!f->actionWrite_To_Relay->isEnabled());
        QSignalSpy ended(w()->package(), &SettingsPackage::zipEnded);
        w()->openFile(sample());
        QVERIFY(ended.wait(30000));
        QVERIFY(w()->dialogs().writeDialog->writeButton()->isEnabled());
        QVERIFY(f->actionWrite_To_Relay->isEnabled());
        QVERIFY(f->actionWrite_Settings->isEnabled());
        f->actionWrite_To_Relay->trigger();
        QVERIFY(w()->dialogs().writeDialog->isVisible());
        // Closing the package while the link stays up must disable the commands again, which shows
        // that the link alone is not enough.
        QVERIFY(w()->closeFile(false));
        QVERIFY(!w()->dialogs().writeDialog->writeButton()->isEnabled());
        QVERIFY(!f->actionWrite_To_Relay->isEnabled());
    }

    void emptyListWritesNothing()
    {
        QVERIFY(openOnline());
        relay()->clearRequests();
        w()->write({});
        // No progress dialog may be left, or even made, when there is nothing to write.
        QVERIFY(!w()->dialogs().writeProgress.data());
        settle(200);
        // An upload begins with this request, so a count of zero means that no file was started.
        QCOMPARE(relay()->requests(TUNEDESK_REQ_SEND_FILE_START).size(), 0);
    }

    void settingsThenLogic()
    {
        QVERIFY(openOnline());
        QVERIFY(writeMember("logic.txt", "#Logic script:\n"));
        // Set after openOnline(), which zeroed it. The lower bound on the elapsed time below rests
        // on this value.
        w()->relayWrite().settleAfterSettingsMs = 3000;
        setCached("CT_PRI", "600");
        relay()->clearRequests();
        bool busyShown = false;
        // write() blocks, so the progress dialog can only be examined from a timer that fires
        // inside it. The captured locals are still alive then, because the pause keeps write()
        // busy for at least 3 s.
        QTimer::singleShot(100, this, [&] {
            QProgressDialog *busy = w()->dialogs().writeProgress.data();
            busyShown = busy && busy->isVisible() && busy->labelText() == "Writing to relay. Please wait..."
                && !(busy->windowFlags() & Qt::WindowCloseButtonHint);
            // Escape does not close it.
            if (busy)
                QTest::keyClick(busy, Qt::Key_Escape);
        });
        QElapsedTimer clock;
        clock.start();
        w()->write({WriteDialog::WriteSettings, WriteDialog::WriteLogic});
        // A shorter time would mean that the logic was sent without the pause after the settings.
        QVERIFY(clock.elapsed() >= 3000);
        QVERIFY(busyShown);
        QVERIFY(!w()->relayWrite().running);
        QCOMPARE(requestedFiles(TUNEDESK_REQ_WRITE_SETTINGS), QStringList {"values.txt"});
        QTRY_COMPARE_WITH_TIMEOUT(requestedFiles(TUNEDESK_REQ_SETUP_LOGIC), QStringList {"logic.txt"}, 5000);
        // The settings came first: the logic waited for their answer.
        const QList<QByteArray> all = relay()->requests();
        // -1 stands for not found. The check below tests settingsAt >= 0 as well, since a missing
        // settings request would otherwise pass as being earlier than the logic.
        int settingsAt = -1, logicAt = -1;
        for (int i = 0; i < all.size(); ++i) {
            if (SimRelay::code(all.at(i)) == TUNEDESK_REQ_WRITE_SETTINGS)
                settingsAt = i;
            if (SimRelay::code(all.at(i)) == TUNEDESK_REQ_SETUP_LOGIC)
                logicAt = i;
        }
        QVERIFY(settingsAt >= 0 && settingsAt < logicAt);
        QCOMPARE(relay()->settingsWrites(), 1);
        QCOMPARE(w()->getFreshData(QStringList {"CT_PRI"}), QStringList {"600"});
        // The delay gates' and the counter's settings, in their order.
        QTRY_COMPARE_WITH_TIMEOUT(writtenNames(),
            (QStringList {"LOGIC_DLYHI_1", "LOGIC_DLYLO_1", "LOGIC_DLYHI_2", "LOGIC_DLYLO_2", "LOGIC_CNTRTRIGG_1"}),
            5000);
        // The question comes although CT_PRI is the only value changed, because the whole values
        // file was written. In changedSettings() the same value sent alone asks nothing.
        QCOMPARE(reconfQuestions(), 1);
    }

    void liveEditSendsNoLogicTimers()
    {
        QVERIFY(openOnline());
        QVERIFY(writeMember("logic.txt", "#Logic script:\n"));
        // The only difference in set-up that matters against settingsThenLogic(): with live
        // editing on, the logic file goes out but the writes by name that follow it there must
        // not.
        w()->live().liveEdit = true;
        relay()->clearRequests();
        w()->write({WriteDialog::WriteLogic});
        QTRY_COMPARE_WITH_TIMEOUT(requestedFiles(TUNEDESK_REQ_SETUP_LOGIC).size(), 1, 5000);
        // The logic request has arrived by now, so the extra time is for writes by name that would
        // wrongly follow it.
        settle(300);
        QCOMPARE(writtenNames(), QStringList());
        QCOMPARE(reconfQuestions(), 0);
    }

    void twoMimicsEachWaited()
    {
        QVERIFY(openOnline());
        // Different contents let the last check tell which of the two files the relay received
        // under the second name.
        QVERIFY(writeMember("mimic.kxmc", "a"));
        QVERIFY(writeMember("mimic3.kxmc", "b"));
        relay()->clearRequests();
        // The sample package has no logic and no recorder configuration: they are skipped quietly.
        w()->write({WriteDialog::WriteLogic, WriteDialog::WriteDrec, WriteDialog::WriteMimic});
        // A member that the package does not hold counts as skipped, not as failed, so the history
        // must show no error for it.
        QCOMPARE(history().filter("Could not send"), QStringList());
        QCOMPARE(relay()->requests(TUNEDESK_REQ_SETUP_LOGIC).size(), 0);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_WRITE_DREC).size(), 0);
        // Both were waited for: they are answered when the write returns.
        QCOMPARE(requestedFiles(TUNEDESK_REQ_SETUP_MIMIC), (QStringList {"mimic.kxmc", "mimic3.kxmc"}));
        QVERIFY(w()->requests().isDone(RelayRequests::Mimic));
        QCOMPARE(relay()->receivedFile("mimic3.kxmc"), QByteArray("b"));
    }

    void modbusOldFormFirstAndTimeSync()
    {
        QVERIFY(openOnline());
        // Firmware that takes the new register map: mbd.cfg goes without a question.
        relay()->setTextWords("DEV_SWVERMI_", "KX450-v2.5.7.0-3-rel");
        QVERIFY(writeMember("mb.cfg", "old"));
        QVERIFY(writeMember("mbd.cfg", "new"));
        // A fixed clock makes the sent time predictable. 15 December 2026 is day 20802 after 1
        // January 1970, and 20802 * 86400 + 43200 for noon gives the 1797336000 seconds expected
        // below, with 250 ms left over.
        w()->relayWrite().clock = [] { return QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0, 250), Qt::UTC); };
        relay()->clearRequests();
        w()->write({WriteDialog::WriteModbusCfg, WriteDialog::WriteSyncTime});
        // The two sends queue behind each other on the link: on a loaded machine the second can take a while,
        // and the wait ends as soon as it is there.
        QTRY_COMPARE_WITH_TIMEOUT(requestedFiles(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG).size(), 2, 30000);
        QCOMPARE(requestedFiles(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG), (QStringList {"mb.cfg", "mbd.cfg"}));
        quint32 secs = 0, msecs = 0;
        // syncTime() returns how often the time was set and fills both variables, so they are
        // compared only after the count has reached 1.
        QTRY_COMPARE_WITH_TIMEOUT(relay()->syncTime(&secs, &msecs), 1, 30000);
        QCOMPARE(secs, quint32(1797336000));
        QCOMPARE(msecs, quint32(250));
    }

    void modbusMapAsksUnknownFirmware()
    {
        // The sample relay's version tells nothing of the new register map: the write asks as the
        // Modbus panel's send does, and "No" keeps mbd.cfg back while mb.cfg goes.
        QVERIFY(openOnline());
        QVERIFY(writeMember("mb.cfg", "old"));
        QVERIFY(writeMember("mbd.cfg", "new"));
        // Has to be set before write(), because the question is raised and answered inside that
        // call.
        m_boxes->answer = QMessageBox::No;
        relay()->clearRequests();
        w()->write({WriteDialog::WriteModbusCfg});
        QTRY_COMPARE_WITH_TIMEOUT(requestedFiles(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG).size(), 1, 5000);
        // mb.cfg is there already; this leaves time for mbd.cfg to turn up if the No were ignored.
        settle(300);
        QCOMPARE(requestedFiles(TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG), QStringList {"mb.cfg"});
        QCOMPARE(m_boxes->texts.filter("Unable to check if modbus editor is supported").size(), 1);
    }

    void failedUploadSendsNoRequest()
    {
        QVERIFY(openOnline());
        QVERIFY(writeMember("dnp3.cfg", "dnp"));
        // Three commands each upload one file. The reply scripted below is repeated up to ten
        // times, more than the three uploads use, so none of them gets through.
        QVERIFY(writeMember("alarms.txt", "1\n"));
        // Every upload fails at its end.
        relay()->scriptReply(
            TUNEDESK_REQ_SEND_FILE_FINISH, SimRelay::Reply {1, QByteArray(8, '\0'), 0, false, false, {}}, 10);
        relay()->clearRequests();
        w()->write({WriteDialog::WriteSettings, WriteDialog::WriteDnp3, WriteDialog::WriteAlarms});
        settle(300);
        // The request that makes the relay use a file must not follow a failed upload, or the
        // relay would act on a file it does not have.
        QCOMPARE(relay()->requests(TUNEDESK_REQ_WRITE_SETTINGS).size(), 0);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_SET_DNP).size(), 0);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_SET_ALARMS).size(), 0);
        // Each failure is reported and the next command still ran.
        QCOMPARE(history().filter("Could not send").size(), 3);
    }

    // The reconfiguration question follows only settings the relay took; the write ends with one
    // summary of every part.
    void summaryAndQuestionFollowTheOutcome_data()
    {
        // 0 means that nothing fails; otherwise this is the request code that the relay answers
        // with an error.
        QTest::addColumn<int>("failingCode");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("summary");
        QTest::newRow("all through") << 0 << 1
                                     << "Write to relay finished. Written: settings, DNP3. Skipped (not in the package, "
                                        "or the link was lost): recorder.";
        // All uploads fail here, so DNP3 is listed as failed too. In the next row only the first
        // settings request is refused, and DNP3 still gets through.
        QTest::newRow("upload failed") << int(TUNEDESK_REQ_SEND_FILE_FINISH) << 0
                                       << "Write to relay finished. Failed: settings, DNP3. Skipped (not in the "
                                          "package, or the link was lost): recorder.";
        QTest::newRow("settings refused") << int(TUNEDESK_REQ_WRITE_SETTINGS) << 0
                                          << "Write to relay finished. Written: DNP3. Failed: settings. Skipped (not in "
                                             "the package, or the link was lost): recorder.";
    }
    void summaryAndQuestionFollowTheOutcome()
    {
        QFETCH(int, failingCode);
        QFETCH(int, questions);
        QFETCH(QString, summary);
        QVERIFY(openOnline());
        QVERIFY(writeMember("dnp3.cfg", "dnp"));
        w()->relayWrite().settleAfterSettingsMs = 100;
        if (failingCode) {
            relay()->scriptReply(failingCode, SimRelay::Reply {1, QByteArray(8, '\0'), 0, false, false, {}},
                failingCode == TUNEDESK_REQ_SEND_FILE_FINISH ? 10 : 1);
        }
        // The recorder stands between the other two, but the summary groups the parts by outcome
        // (written, failed, skipped) and not by the order of the commands.
        w()->write({WriteDialog::WriteSettings, WriteDialog::WriteDrec, WriteDialog::WriteDnp3});
        QCOMPARE(w()->relayWrite().summary, summary);
        QCOMPARE(reconfQuestions(), questions);
        // filter() with a string looks for plain text, so the brackets and dots in the summary
        // need no escaping.
        QCOMPARE(history().filter(summary).size(), 1);
    }

    // A values file that gives only some of the relay's settings sends those; the summary says how many
    // settings were not sent for want of a value, and names them (the first twenty, then a count).
    void settingsWithoutAValueAreNamed()
    {
        QVERIFY(openOnline());
        const QByteArray full = pagestest::readAll(workDirectory() + "/values.txt");
        int at = 0;
        const int lines = 543;
        for (int i = 0; i < lines; ++i)
            at = full.indexOf('\n', at) + 1;
        QVERIFY(pagestest::writeAll(workDirectory() + "/values.txt", full.left(at)));
        // The cache still holds the values of the full file, so it must be loaded again from the
        // shortened one.
        QVERIFY(w()->databaseClient()->loadValuesFile());
        // The relay's settings beyond the file's last line, in handle order.
        ParamDatabase &db = w()->paramDatabase();
        QStringList missing;
        // The file's lines follow the handles from 0: its 543 lines cover handles 0 to 542, and
        // 543 is the first without a value. Handles without a descriptor of their own or without
        // access are not counted.
        for (db_param_handle_t handle = lines; handle <= db.highestHandle(); ++handle) {
            const db_param_desc_t *desc = nullptr;
            if (db.descriptor(handle, desc) == 0 && desc && desc->handle == handle && desc->access() != 0)
                missing << db.nameOf(handle);
        }
        // Makes sure that the shortened list is what gets tested. With 25 missing settings, for
        // example, the summary names 20 and ends with "... and 5 more."
        QVERIFY(missing.size() > 20);
        w()->write({WriteDialog::WriteSettings});
        QCOMPARE(relay()->settingsWrites(), 1);
        QCOMPARE(relay()->receivedFile("values.txt").count('\n'), lines);
        const QString summary = w()->relayWrite().summary;
        QCOMPARE(summary,
            "Write to relay finished. Written: settings.\nThe package holds no value for "
                + QString::number(missing.size()) + " setting(s) of the relay, so they were not sent:\n"
                + missing.mid(0, 20).join('\n') + "\n... and " + QString::number(missing.size() - 20) + " more.");
        QCOMPARE(history().filter(summary).size(), 1);
    }

    void silentRelayEndsTheWait()
    {
        QVERIFY(openOnline());
        QVERIFY(writeMember("mimic.xml", "<mimic/>"));
        // Short limits, so the test does not sit through the normal wait for a relay that stays
        // silent.
        w()->relayWrite().waitLimitMs = 200;
        w()->requests().setWaitMargin(100);
        SimRelay::Reply silent;
        silent.noAnswer = true;
        relay()->scriptReply(TUNEDESK_REQ_SETUP_MIMIC, silent);
        w()->write({WriteDialog::WriteMimic});
        // A missing answer ends the wait for that file but does not count as a lost link.
        QVERIFY(w()->isOnline());
        QCOMPARE(history().filter("did not finish mimic.xml in time").size(), 1);
    }

    void droppedLinkSkipsTheRest()
    {
        QVERIFY(openOnline());
        QVERIFY(writeMember("mimic.xml", "<mimic/>"));
        QVERIFY(writeMember("dnp3.cfg", "dnp"));
        SimRelay::Reply hangUp;
        hangUp.noAnswer = true;
        // The relay takes the mimic request and then closes the connection instead of answering.
        // The settings come before it and DNP3 after it, so the loss falls in the middle of the
        // list.
        hangUp.closeAfter = true;
        hangUp.delayMs = 100;
        relay()->scriptReply(TUNEDESK_REQ_SETUP_MIMIC, hangUp);
        w()->write({WriteDialog::WriteSettings, WriteDialog::WriteMimic, WriteDialog::WriteDnp3});
        QCOMPARE(relay()->requests(TUNEDESK_REQ_SET_DNP).size(), 0);
        QCOMPARE(history().filter("the rest of the write was skipped").size(), 1);
        // No reconfiguration question for a relay that is gone.
        QCOMPARE(reconfQuestions(), 0);
    }

    void changedSettings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("questions");
        // The address is cut into pieces of four characters over consecutive entries: "10.0", then
        // ".0.1". The third entry gets four escaped zero bytes, which clears what a longer address
        // would have left there.
        QTest::newRow("gateway") << "NCOM1_GW_1"
                                 << "10.0.0.1"
                                 << QStringList {"NCOM1_GW_1 10.0", "NCOM1_GW_2 .0.1", "NCOM1_GW_3 \\00\\00\\00\\00"}
                                 << 1;
        QTest::newRow("other") << "CT_PRI"
                               << "600" << QStringList {"CT_PRI 600"} << 0;
    }
    void changedSettings()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QStringList, lines);
        QFETCH(int, questions);
        QVERIFY(openOnline());
        setCached(name.toLatin1().constData(), value);
        // A change of the cache alone: a read-only entry is no setting to send.
        DatabaseClient *cache = w()->databaseClient();
        cache->setCurrentValue(int(w()->paramDatabase().handleByName("SERIAL_NO")), "77");
        relay()->clearRequests();
        QStringList shown;
        // Column 2 of the list holds the new value. The gateway shows as one row with its full
        // address, although the file gets three lines for it.
        answerChanges(true, [&](ChangedParamsDialog *d) {
            for (int i = 0; i < d->form()->treeWidget->topLevelItemCount(); ++i)
                shown << d->form()->treeWidget->topLevelItem(i)->text(2);
        });
        w()->writeSettings();
        // A single row also proves that SERIAL_NO, changed just above, was left out of the list.
        QCOMPARE(shown, QStringList {value});
        QCOMPARE(pagestest::readAll(workDirectory() + "/changedvalues.txt"), (lines.join('\n') + '\n').toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(requestedFiles(TUNEDESK_REQ_WRITE_SETTINGS), QStringList {"changedvalues.txt"}, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(relay()->settingsWrites(), 1, 5000);
        settle(300);
        QCOMPARE(reconfQuestions(), questions);
    }

    void changedSettingsCancelled()
    {
        QVERIFY(openOnline());
        const QByteArray before = pagestest::readAll(workDirectory() + "/values.txt");
        setCached("CT_PRI", "600");
        relay()->clearRequests();
        answerChanges(false);
        w()->writeSettings();
        QCOMPARE(pagestest::readAll(workDirectory() + "/values.txt"), before);
        // changedvalues.txt is written only after the confirmation, so a cancelled dialog must
        // leave none behind.
        QVERIFY(!QFile::exists(workDirectory() + "/changedvalues.txt"));
        settle(200);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_SEND_FILE_START).size(), 0);
    }

    // With nothing changed there is no list to confirm: the user is told so and nothing goes to the relay.
    void nothingChangedWritesNothing()
    {
        QVERIFY(openOnline());
        relay()->clearRequests();
        w()->writeSettings();
        QCOMPARE(m_boxes->titles, QStringList {"Write changes"});
        // findChild() finds hidden dialogs too, so this shows that none was left, not merely that
        // none is visible.
        QVERIFY(!w()->findChild<ChangedParamsDialog *>());
        QVERIFY(!QFile::exists(workDirectory() + "/changedvalues.txt"));
        settle(200);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_SEND_FILE_START).size(), 0);
    }

    void changedSettingsLogicOption()
    {
        QVERIFY(openOnline());
        QVERIFY(writeMember("logic.txt", "#Logic script:\n"));
        // Sets the change mark that makes the dialog offer the logic, already ticked.
        w()->logicModified();
        relay()->clearRequests();
        bool offered = false;
        answerChanges(true, [&](ChangedParamsDialog *d) {
            offered = d->form()->checkBox_logic->isVisible() && d->isLogicChecked();
            // With the settings unticked, the logic must go on its own.
            d->form()->checkBox_params->setChecked(false);
        });
        w()->writeSettings();
        QVERIFY(offered);
        QTRY_COMPARE_WITH_TIMEOUT(requestedFiles(TUNEDESK_REQ_SETUP_LOGIC), QStringList {"logic.txt"}, 5000);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_WRITE_SETTINGS).size(), 0);
        // The relay's acknowledgement takes the change mark away.
        QTRY_VERIFY_WITH_TIMEOUT(!w()->openPackage().isLogicModified(), 5000);
    }

    // A value that is none of its parameter's is never sent: the write stops before its first request,
    // names the values, and sends nothing until they are mended.
    void invalidValuesAreNeverSent()
    {
        QVERIFY(openOnline());
        // All three read as numbers: the infinities are not finite, and 1e308 fits a double but is
        // far beyond the range of a float, about 3.4e38.
        setCached("CT_PRI", "inf");
        setCached("VT_SEC", "-inf");
        setCached("CT0_PRI", "1e308");
        relay()->clearRequests();
        const int before = history().size();
        w()->write({WriteDialog::WriteSettings, WriteDialog::WriteLogic});
        QVERIFY(!w()->relayWrite().running);
        // One message covers all three values, and the logic, which is valid to send, is held back
        // as well.
        QCOMPARE(history().size(), before + 1);
        const QString told = history().last();
        QVERIFY2(told.contains("Nothing was written to the relay: 3 value(s) are not valid values"), qPrintable(told));
        for (const char *name : {"CT_PRI: \"inf\"", "VT_SEC: \"-inf\"", "CT0_PRI: \"1e308\""})
            QVERIFY2(told.contains(name), name);
        // Write Changes likewise, before it asks.
        bool asked = false;
        // Should the dialog open after all, writeSettings() would wait for an answer for ever.
        // This cancels it after 2 s and notes that it was there.
        QTimer::singleShot(2000, this, [&] {
            if (auto *dialog = w()->findChild<ChangedParamsDialog *>(); dialog && dialog->isVisible()) {
                asked = true;
                dialog->form()->pushButton_CANCEL->click();
            }
        });
        w()->writeSettings();
        QVERIFY(!asked);
        QCOMPARE(history().size(), before + 2);
        QVERIFY(history().last().contains("CT0_PRI"));
        settle(200);
        // Covers the start of an upload as well as each way of setting values, so not even a file
        // may have been transferred.
        for (qint32 code : {TUNEDESK_REQ_SEND_FILE_START, TUNEDESK_REQ_WRITE_SETTINGS, TUNEDESK_REQ_WRITE_BY_HANDLE,
                 TUNEDESK_REQ_WRITE_BY_NAME, TUNEDESK_REQ_SETUP_LOGIC})
            QCOMPARE(relay()->requests(code).size(), 0);
        QCOMPARE(relay()->settingsWrites(), 0);
        QVERIFY(!w()->statusBar()->currentMessage().contains("New settings have been set."));
        // Mended, they go.
        setCached("CT_PRI", "600");
        setCached("VT_SEC", "110.0");
        setCached("CT0_PRI", "150");
        w()->write({WriteDialog::WriteSettings});
        QCOMPARE(relay()->settingsWrites(), 1);
        QCOMPARE(w()->getFreshData(QStringList {"CT_PRI", "CT0_PRI"}), (QStringList {"600", "150"}));
    }

    void failedChangedUploadSendsNoRequest()
    {
        QVERIFY(openOnline());
        setCached("CT_PRI", "600");
        relay()->scriptReply(
            TUNEDESK_REQ_SEND_FILE_FINISH, SimRelay::Reply {1, QByteArray(8, '\0'), 0, false, false, {}});
        relay()->clearRequests();
        answerChanges(true);
        w()->writeSettings();
        settle(300);
        QCOMPARE(relay()->requests(TUNEDESK_REQ_WRITE_SETTINGS).size(), 0);
        // The history names the file that failed, and does so once.
        QCOMPARE(history().filter("changedvalues.txt").size(), 1);
    }
};

// Makes a full QApplication, which the windows and dialogs of these tests need.
QTEST_MAIN(tst_MainWindowWrite)
#include "tst_mainwindowwrite.moc"
