// The settings restore after a firmware update against the simulated relay on 127.0.0.1: the
// order of the relay requests, the relay mode around the values, files that cannot be sent, a
// values copy that cannot be made, and a dropped link.

#include "fetchtest.h"

#include "devicelink/tunedeskprotocol.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace fetchtest;

namespace {

// The restore's requests in order, one text each: "mode 2" for a write of the relay mode, "send
// x" for a file sent, "<code> x" for an apply request.
QStringList restoreRequests(const QList<QByteArray> &requests, QString *copyName)
{
    QStringList out;
    for (const QByteArray &r : requests) {
        const qint32 code = SimRelay::code(r);
        // The text starts at byte 8 and ends at its first zero byte, or after 128 bytes if it has
        // none. It is taken for every request but means something only for the codes that carry a
        // file name there.
        const QString text = QString::fromUtf8(r.mid(8, 128).constData());
        QString line;
        if (code == TUNEDESK_REQ_WRITE_BY_NAME) {
            // A write by name holds the value in 32 bytes from byte 12 and the name in 32 bytes
            // from byte 44.
            const QString name = QString::fromLatin1(r.mid(44, 32).constData());
            // A write to any other parameter gets a line of its own, so an unexpected write makes
            // the comparison of the lists fail.
            line = name == "RELE_MODE" ? "mode " + QString::fromLatin1(r.mid(12, 32).constData()) : "write " + name;
        } else if (code == TUNEDESK_REQ_SEND_FILE_START) {
            line = "send " + text;
        } else if (code == TUNEDESK_REQ_WRITE_SETTINGS || code == TUNEDESK_REQ_SETUP_LOGIC
            || code == TUNEDESK_REQ_WRITE_DREC || code == TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG
            || code == TUNEDESK_REQ_SETUP_MIMIC || code == TUNEDESK_REQ_SET_ALARMS) {
            // The code is written as a number, so an applied logic.txt reads "6 logic.txt" and a
            // mimic page "13 mimic.xml".
            line = QString::number(code) + " " + text;
        } else {
            // Anything else the window asks, such as its reads, is left out, so it cannot disturb
            // the expected order.
            continue;
        }
        // The copy's name is learned only here, after its "send" line is already in the list. That
        // is why the placeholder is put in after the loop, over all lines.
        if (copyName && code == TUNEDESK_REQ_WRITE_SETTINGS)
            *copyName = text;
        out << line;
    }
    // The copy's own name differs from run to run.
    if (copyName && !copyName->isEmpty())
        out.replaceInStrings(*copyName, "<copy>");
    return out;
}

// The mode line stands between two other values, so the tests can see that it alone is cut out:
// the copy keeps CRC, I_SET and T_SET in their order, and mode 3 is written separately.
const QByteArray Values = "CRC 123\nI_SET 1.5\nRELE_MODE 3\nT_SET 0.2\n";

} // namespace

// Each test names a backup with putBackup, scripts the relay's replies, connects a window and
// calls writeAllSettingsFW, then compares the requests the relay logged with the expected ones.
// The relay and the window belong to the session, which begins and ends with each test, while the
// certificate authority and the folder serve the whole run.
class tst_MainWindowRestore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    Session m_session;

    // The names and values wait here until connectWindow has a connected window and writes the
    // files through writeBackup.
    QStringList m_files;
    QByteArray m_values;

    // The path follows the work directory of the moment, so it is worked out at each call and not
    // kept.
    QString backup() const { return workDirectory() + "/fwtmp"; }
    // The backup the next window finds in its work directory.
    bool putBackup(const QStringList &names, const QByteArray &values = Values)
    {
        m_files = names;
        m_values = values;
        return true;
    }
    bool writeBackup()
    {
        // Files of an earlier backup would be sent as well and change the list of requests, so the
        // folder is rebuilt from nothing.
        QDir(backup()).removeRecursively();
        if (!QDir().mkpath(backup()))
            return false;
        for (const QString &name : qAsConst(m_files)) {
            // Only values.txt needs real content; any other file gets a text made from its name,
            // such as "content of drec.cfg".
            if (!writeFile(backup() + "/" + name, name == "values.txt" ? m_values : "content of " + name.toUtf8()))
                return false;
        }
        return true;
    }
    // Returns null if the window does not connect or the backup cannot be written. The session
    // keeps ownership of the window.
    MainWindow *connectWindow()
    {
        m_session.window = connectedWindow(*m_session.relay, *m_ca, m_dir.filePath("settings"));
        if (!m_session.window || !writeBackup())
            return nullptr;
        // Only what the restore asks counts.
        QTest::qWait(300);
        // Drops what connecting asked for, so the log starts with the restore's first request.
        m_session.relay->clearRequests();
        return m_session.window.get();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(setUp(QStringLiteral("KalventoRestoreTest"), m_dir.path(), m_ca));
    }
    void init() { QVERIFY(m_session.begin()); }
    void cleanup()
    {
        m_session.end();
        // The backup lies in the work directory, outside the session, so it has to be removed
        // separately.
        QDir(backup()).removeRecursively();
    }

    void order_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("result");
        // The frame around the values: the relay goes to mode 2, gets the copy, applies it with
        // request 7 and then takes mode 3 from the values file.
        const QStringList modeAndValues = {"mode 2", "send <copy>", "7 <copy>", "mode 3"};
        // The two files beside logic.txt go out before the single request 6. The backup lists
        // mbd.cfg before mb.cfg but the requests have mb.cfg first, so the order comes from the
        // restore and not from this list.
        QTest::newRow("everything") << QStringList {"values.txt", "logic.txt", "logicdetails.txt", "logic.kxl",
            "drec.cfg", "mbd.cfg", "mb.cfg", "mimic3.kxmc", "carousel.xml", "alarms.txt"}
                                    << modeAndValues
                + QStringList {"send logic.txt", "send logicdetails.txt", "send logic.kxl", "6 logic.txt",
                    "send drec.cfg", "9 drec.cfg", "send mb.cfg", "37 mb.cfg", "send mbd.cfg", "37 mbd.cfg",
                    "send mimic3.kxmc", "13 mimic3.kxmc", "send carousel.xml", "13 carousel.xml", "send alarms.txt",
                    "24 alarms.txt"} << true;
        QTest::newRow("only the parts every backup has")
            << QStringList {"values.txt", "logic.txt", "drec.cfg"}
            << modeAndValues + QStringList {"send logic.txt", "6 logic.txt", "send drec.cfg", "9 drec.cfg"} << true;
        // Listed out of order on purpose: mimic.xml goes first, then mimic.kxmc, then the numbered
        // page, each applied before the next is sent.
        QTest::newRow("mimic pages in their order")
            << QStringList {"values.txt", "logic.txt", "drec.cfg", "mimic5.kxmc", "mimic.xml", "mimic.kxmc"}
            << modeAndValues
                + QStringList {"send logic.txt", "6 logic.txt", "send drec.cfg", "9 drec.cfg", "send mimic.xml",
                    "13 mimic.xml", "send mimic.kxmc", "13 mimic.kxmc", "send mimic5.kxmc", "13 mimic5.kxmc"}
            << true;
        // A relay without logic backed up none: nothing to send and no failure; the relay is still asked to set
        // up the logic it holds.
        QTest::newRow("no logic") << QStringList {"values.txt", "drec.cfg"}
                                  << modeAndValues + QStringList {"6 logic.txt", "send drec.cfg", "9 drec.cfg"}
                                  << true;
        // Without values there is no mode line either, so the relay returns to mode 1, which the
        // test gave it. The other parts are still sent, but the result is false.
        QTest::newRow("no values") << QStringList {"logic.txt", "drec.cfg"}
                                   << QStringList {"mode 2", "mode 1", "send logic.txt", "6 logic.txt", "send drec.cfg",
                                          "9 drec.cfg"}
                                   << false;
    }
    void order()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, requests);
        QFETCH(bool, result);
        QVERIFY(putBackup(files));
        // The alarms request is not waited for: the relay never answers it here.
        SimRelay::Reply silent;
        silent.noAnswer = true;
        m_session.relay->scriptReply(TUNEDESK_REQ_SET_ALARMS, silent);
        // Differs from the 3 in the values file, so the final mode shows which of the two the
        // restore used.
        m_session.relay->setValueText("RELE_MODE", "1");
        QVERIFY(connectWindow());
        QVERIFY2(m_session.window->writeAllSettingsFW() == result,
            qPrintable(shelltest::messages(m_session.window.get()).join(" / ")));
        // The restore may return before this request has arrived, so it is awaited before the log
        // is read.
        if (files.contains("alarms.txt"))
            QVERIFY(m_session.relay->waitForRequest(TUNEDESK_REQ_SET_ALARMS, 5000));
        QString copyName;
        QCOMPARE(restoreRequests(m_session.relay->requests(), &copyName), requests);
        if (files.contains("values.txt")) {
            // The copy went without its mode line and is gone afterwards.
            QVERIFY(copyName.endsWith(".txt"));
            QVERIFY(m_session.relay->receivedDigestOk(copyName));
            QCOMPARE(m_session.relay->receivedFile(copyName), QByteArray("CRC 123\nI_SET 1.5\nT_SET 0.2\n"));
            // The copy is made in the system's temporary folder, and its name there is the name
            // the relay received.
            QVERIFY(!QFile::exists(QDir::tempPath() + "/" + copyName));
            QCOMPARE(m_session.relay->valueText("RELE_MODE"), QString("3"));
        }
        QCOMPARE(m_session.answers->texts, QStringList());
        // The backup stays as it was.
        for (const QString &name : files)
            QVERIFY(QFile::exists(backup() + "/" + name));
    }

    // Without a mode line the relay returns to the mode it ran in before the restore.
    void noModeLineRestoresTheModeRead()
    {
        QVERIFY(putBackup({"values.txt", "logic.txt", "drec.cfg"}, "CRC 123\nI_SET 1.5\n"));
        m_session.relay->setValueText("RELE_MODE", "1");
        QVERIFY(connectWindow());
        QVERIFY(m_session.window->writeAllSettingsFW());
        const QStringList requests = restoreRequests(m_session.relay->requests(), nullptr);
        // Only the mode writes are compared: to 2 for the restore, then back to the 1 set above.
        QCOMPARE(requests.filter(QRegularExpression("^mode ")), QStringList({"mode 2", "mode 1"}));
        QCOMPARE(m_session.relay->valueText("RELE_MODE"), QString("1"));
    }

    void failedLogicUploadSendsNoSetupLogic()
    {
        // The list leaves out logic.txt because writeBackup would make it a plain file, and the
        // folder of that name can only be added once the backup is written.
        QVERIFY(putBackup({"values.txt", "drec.cfg", "logicdetails.txt"}));
        QVERIFY(connectWindow());
        // In the script's place a folder: it exists but cannot be read.
        QVERIFY(QDir(backup()).mkdir("logic.txt"));
        QVERIFY(!m_session.window->writeAllSettingsFW());
        // Unlike a missing logic.txt, which still leads to the setup request, one that cannot be
        // sent holds the request back. The restore then goes on to drec.cfg.
        QVERIFY(m_session.relay->requests(TUNEDESK_REQ_SETUP_LOGIC).isEmpty());
        QCOMPARE(m_session.relay->requests(TUNEDESK_REQ_WRITE_DREC).size(), 1);
        QVERIFY(shelltest::messages(m_session.window.get()).contains("The settings restore could not send logic.txt."));
    }

    void valuesCopyCannotBeMade()
    {
        QVERIFY(putBackup({"values.txt", "logic.txt", "drec.cfg"}));
        QVERIFY(connectWindow());
        // This folder is never created, so the copy cannot be written there.
        m_session.window->fetch().restoreCopyFolder = m_dir.filePath("no-such-folder");
        QVERIFY(!m_session.window->writeAllSettingsFW());
        const QStringList requests = restoreRequests(m_session.relay->requests(), nullptr);
        // The two mode writes come directly after each other with no "send" between them: the mode
        // of the values file is still set although the values were not sent.
        QCOMPARE(requests.mid(0, 2), QStringList({"mode 2", "mode 3"}));
        QVERIFY(m_session.relay->requests(TUNEDESK_REQ_WRITE_SETTINGS).isEmpty());
        QCOMPARE(m_session.relay->requests(TUNEDESK_REQ_SETUP_LOGIC).size(), 1);
        QVERIFY(
            shelltest::messages(m_session.window.get()).filter("could not make its copy of the values").size() == 1);
    }

    void refusedStepIsReported()
    {
        QVERIFY(putBackup({"values.txt", "logic.txt", "drec.cfg"}));
        SimRelay::Reply refused;
        refused.status = 1;
        // The refusal text ends with a zero byte of its own, which a plain string literal would
        // not add to the array.
        refused.body = QByteArray("bad drec") + '\0';
        m_session.relay->scriptReply(TUNEDESK_REQ_WRITE_DREC, refused);
        QVERIFY(connectWindow());
        QVERIFY(!m_session.window->writeAllSettingsFW());
        // The logic step comes before the refused one and must have run once; the refusal shows in
        // the result.
        QCOMPARE(m_session.relay->requests(TUNEDESK_REQ_SETUP_LOGIC).size(), 1);
    }

    void droppedLinkEndsTheRestore()
    {
        QVERIFY(putBackup({"values.txt", "logic.txt", "drec.cfg", "mimic.xml"}));
        SimRelay::Reply hangUp;
        // The relay closes the link in place of an answer to the values request, early in the
        // restore, so none of the later parts may be asked for.
        hangUp.noAnswer = true;
        hangUp.closeAfter = true;
        m_session.relay->scriptReply(TUNEDESK_REQ_WRITE_SETTINGS, hangUp);
        QVERIFY(connectWindow());
        QVERIFY(!m_session.window->writeAllSettingsFW());
        QVERIFY(m_session.relay->requests(TUNEDESK_REQ_SETUP_LOGIC).isEmpty());
        QVERIFY(m_session.relay->requests(TUNEDESK_REQ_SETUP_MIMIC).isEmpty());
        QVERIFY(shelltest::messages(m_session.window.get())
                    .contains("The settings restore stopped: the link to the relay was lost."));
    }

    void withoutARelay()
    {
        QVERIFY(putBackup({"values.txt"}));
        // This window is never connected, so the restore has to fail and name the missing relay in
        // its message.
        MainWindow window;
        QVERIFY(!window.writeAllSettingsFW());
        QVERIFY(shelltest::messages(&window).contains("The settings restore needs a connected relay."));
    }
};

QTEST_MAIN(tst_MainWindowRestore)
#include "tst_mainwindowrestore.moc"
