// The package's text members: the readers and writers of the settings-file code and the main
// window's members that use them, with their reports and the change marks of the selectors.

#include "settingsfile/textmembers.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"

#include "fulldisk.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

// Exercises how the text members of a package are read, written and reported, partly through the
// window's own members and partly through TextMembers directly. init() gives each test and each
// data row an empty work folder, so no file carries over. The window and its error history are
// shared by the whole run. A test that checks reports therefore notes the history's length first
// and looks only at what was added after it. Failures are provoked with real files, folders and
// permissions, and the results are compared as raw bytes on disk.
class tst_TextMembers : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Goes up once per init() call, data rows included, so no two runs share a folder; the first
    // one is case1.
    int m_case = 0;
    // Built in initTestCase() and not along with the test object, because test mode and the
    // settings names have to be set before it exists.
    std::unique_ptr<MainWindow> m_window;

    // Asked anew on each call, so that path() follows the folder init() has just set.
    QString work() const { return workDirectory(); }
    QString path(const QString &name) const { return work() + '/' + name; }
    // True only when the whole content was taken. Truncating matters when a test writes a shorter
    // text over a longer one.
    static bool write(const QString &file, const QByteArray &content)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
    }
    // Opened without text mode, so line ends and encoding come back exactly as stored. A file that
    // cannot be opened gives the same empty result as an empty one, so a comparison with non-empty
    // text also proves that the file is there.
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList history() const
    {
        QStringList rows;
        for (int i = 0; i < m_window->dialogs().errorHistory->messageCount(); ++i)
            rows << m_window->dialogs().errorHistory->messageAt(i);
        return rows;
    }
    // Relies on new messages being added at the end: with 3 messages before and 4 now, mid(3)
    // gives just the new one.
    QStringList newMessages(int before) const { return history().mid(before); }

private slots:
    // The order counts: the names select the settings that are cleared, and clearing them before
    // the window is built keeps values of an earlier run out of it.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setMakerName("Tovenz");
        setProductName("KalventoTextMembersTest");
        QVERIFY(m_dir.isValid());
        QSettings(makerName(), productName()).clear();
        m_window = std::make_unique<MainWindow>();
    }
    void init()
    {
        const QString folder = m_dir.filePath(QString("case%1").arg(++m_case));
        QVERIFY(QDir().mkpath(folder));
        setWorkDirectory(folder);
    }
    // Ends the window while the application object and the temporary folder still exist.
    void cleanupTestCase() { m_window.reset(); }

    // A missing member is a normal state of a package: it reads as empty and adds no message.
    void missingMembersReadEmpty()
    {
        const int before = history().size();
        QVERIFY(m_window->readLogicFile().isEmpty());
        QVERIFY(m_window->readDrecConfig().isEmpty());
        QVERIFY(m_window->readLogicDetails().isEmpty());
        QVERIFY(newMessages(before).isEmpty());
    }

    void unreadableLogicIsReported()
    {
        // A folder under the member's name exists but cannot be read as a file, and that holds for
        // the superuser too, whom file permissions would not stop.
        QVERIFY(QDir().mkpath(path("logic.txt")));
        const int before = history().size();
        QVERIFY(m_window->readLogicFile().isEmpty());
        const QStringList messages = newMessages(before);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith("Could not open logic.txt. "), qPrintable(messages.first()));
        // The recorder configuration stays silent.
        QVERIFY(QDir().mkpath(path("drec.cfg")));
        QVERIFY(m_window->readDrecConfig().isEmpty());
        // Counted from the same starting point, so 1 is still the logic message and the recorder's
        // failure added none.
        QCOMPARE(newMessages(before).size(), 1);
    }

    void zeroByteStopsARewrite()
    {
        // The length is given because a plain literal would end at the zero byte: 16 + 13 bytes
        // for the first two lines, 1 for the zero and 13 for the last line make 43.
        QVERIFY(write(path("logic.txt"), QByteArray("#Matrix script:\nA=CONNECT(B)\n\0C=CONNECT(D)\n", 43)));
        const int before = history().size();
        QString text;
        // The result is false although the text before the zero byte is delivered. A caller that
        // went on to save this text would lose the rest of the member.
        QVERIFY(!m_window->readLogicText(&text));
        QCOMPARE(text, QString("#Matrix script:\nA=CONNECT(B)\n"));
        QStringList messages = newMessages(before);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("logic.txt holds a zero byte"), qPrintable(messages.first()));
        // The plain reader keeps its silence.
        QCOMPARE(m_window->readLogicFile(), text);
        QCOMPARE(newMessages(before).size(), 1);
        // A whole file and a missing one are read.
        QVERIFY(write(path("logic.txt"), "#Matrix script:\n"));
        QVERIFY(m_window->readLogicText(&text));
        QCOMPARE(text, QString("#Matrix script:\n"));
        QVERIFY(QFile::remove(path("logic.txt")));
        // A missing member counts as success with an empty text, and the text left from the
        // previous read must be cleared.
        QVERIFY(m_window->readLogicText(&text));
        QVERIFY(text.isEmpty());
        QCOMPARE(newMessages(before).size(), 1);
        // One that cannot be read.
        QVERIFY(QDir().mkpath(path("logic.txt")));
        QVERIFY(!m_window->readLogicText(&text));
        messages = newMessages(before);
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages.last().startsWith("Could not open logic.txt. "), qPrintable(messages.last()));
    }

    void lineEnds()
    {
        QVERIFY(write(path("logic.txt"), "#Block script:\r\nIN1=CONNECT(SIG_A)\r\n"));
        QVERIFY(write(path("logicdetails.txt"), "a\r\nb\r\n"));
        QVERIFY(write(path("drec.cfg"), "IL1\r\n#x\r\n"));
        // Logic and recorder texts come back with bare line feeds, while the details below keep
        // their carriage returns.
        QCOMPARE(m_window->readLogicFile(), QString("#Block script:\nIN1=CONNECT(SIG_A)\n"));
        QCOMPARE(m_window->readDrecConfig(), QString("IL1\n#x\n"));
        QCOMPARE(m_window->readLogicDetails(), QString("a\r\nb\r\n"));
    }

    void utf8BothWays()
    {
        // The two bytes C3 84 are one character in UTF-8, so a detour through a one-byte encoding
        // would show.
        const QString text = QString::fromUtf8("IN1=CONNECT(SIGNAL_\xC3\x84)\n");
        QVERIFY(m_window->saveLogicFile(text));
        // The bytes on disk are checked as well as the round trip, since a wrong encoding used
        // both ways would cancel itself out.
        QCOMPARE(read(path("logic.txt")), text.toUtf8());
        QCOMPARE(m_window->readLogicFile(), text);
        QVERIFY(m_window->writeDrecConfig(QString::fromUtf8("I\xC3\x84\n")));
        QCOMPARE(read(path("drec.cfg")), QByteArray("I\xC3\x84\n"));
        // A zero byte ends the text.
        QVERIFY(write(path("logic.txt"), QByteArray("abc\0def", 7)));
        QCOMPARE(m_window->readLogicFile(), QString("abc"));
    }

    void zeroByteIsTold_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QTest::newRow("none") << QByteArray("abc\n") << "abc\n" << false;
        QTest::newRow("inside") << QByteArray("abc\0def", 7) << "abc" << true;
        // A zero byte counts as a cut even with nothing behind it.
        QTest::newRow("at the end") << QByteArray("abc\0", 4) << "abc" << true;
        // The text is empty here, so only the flag tells this member from an empty one.
        QTest::newRow("first") << QByteArray("\0abc", 4) << "" << true;
    }
    void zeroByteIsTold()
    {
        QFETCH(QByteArray, content);
        QVERIFY(write(path("logic.txt"), content));
        bool cut = false;
        QString error;
        QTEST(TextMembers::read(work(), "logic.txt", true, &error, &cut), "text");
        QTEST(cut, "cut");
        QVERIFY(error.isEmpty());
        QString text;
        // Starts from the opposite of the expected value, so the check below passes only if
        // readFile() sets the flag in both cases, true and false.
        cut = !cut;
        QVERIFY(TextMembers::readFile(path("logic.txt"), false, &text, nullptr, &cut));
        QTEST(text, "text");
        QTEST(cut, "cut");
        // A missing member is no cut text.
        QVERIFY(QFile::remove(path("logic.txt")));
        // Preset to true to show that a failed read resets the flag too.
        cut = true;
        QVERIFY(!TextMembers::readFile(path("logic.txt"), false, &text, nullptr, &cut));
        QVERIFY(!cut);
    }

    void logicFromAnImport()
    {
        const QString logic = QString::fromUtf8("#Block script:\nIN1=CONNECT(SIGNAL_\xC3\x84)\n");
        const QString details = QString::fromUtf8("SIGNAL_\xC3\x84;1;2\r\n");
        // The details member exists already under another spelling: it stays one member.
        QVERIFY(write(path("LogicDetails.txt"), "old\n"));
        QVERIFY(m_window->updateLogicData(logic, details));
        QCOMPARE(m_window->readLogicFile(), logic);
        QCOMPARE(m_window->readLogicDetails(), details);
        // A details file made under the second spelling would be a third entry. Sorting by name
        // puts the capital L first.
        QCOMPARE(QDir(work()).entryList(QDir::Files, QDir::Name), QStringList({"LogicDetails.txt", "logic.txt"}));
    }

    void failedImportKeepsTheSecondMember()
    {
        QVERIFY(write(path("logicdetails.txt"), "old details\n"));
        QVERIFY(QDir().mkpath(path("logic.txt") + "/inside")); // a folder where the member should be
        const int before = history().size();
        // The logic cannot be written, so the details must stay as they were; otherwise new
        // details would lie beside the old logic.
        QVERIFY(!m_window->updateLogicData("logic", "new details"));
        QCOMPARE(read(path("logicdetails.txt")), QByteArray("old details\n"));
        const QStringList messages = newMessages(before);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith("Could not update logic data. "), qPrintable(messages.first()));
    }

    // The messages are compared as beginnings only, because the reason that follows depends on the
    // system.
    void failedSavesAreReported_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("message");
        QTest::newRow("logic") << "logic" << "logic.txt" << "Could not save logic.txt";
        QTest::newRow("recorder") << "drec" << "drec.cfg" << "Could not save drec.cfg: ";
        QTest::newRow("timer file") << "timer" << "timerconf.txt" << "Could not save timerconf.txt: ";
    }
    void failedSavesAreReported()
    {
        QFETCH(QString, writer);
        QFETCH(QString, member);
        QFETCH(QString, message);
        const bool root = ::geteuid() == 0;
        // As the superuser a read-only folder is writable: then the member's place is taken by a folder.
        if (root)
            QVERIFY(QDir().mkpath(path(member) + "/inside"));
        else
            QVERIFY(write(path(member), "old\n"));
        // The member itself stays writable; what fails is making a new file beside it. A writer
        // that opened the member in place would succeed here and lose the protection of the old
        // text.
        if (!root)
            QVERIFY(QFile::setPermissions(work(), QFile::ReadOwner | QFile::ExeOwner));
        const int before = history().size();
        bool saved = true;
        if (writer == "logic")
            saved = m_window->saveLogicFile("new\n");
        else if (writer == "drec")
            saved = m_window->writeDrecConfig("new\n");
        else
            saved = m_window->saveFileTxt(member, "new\n");
        // Restored before the first check, because a failing check leaves the function at once and
        // the temporary folder could then not be emptied.
        QFile::setPermissions(work(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!saved);
        const QStringList messages = newMessages(before);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(message), qPrintable(messages.first()));
        if (root)
            QVERIFY(QFileInfo(path(member)).isDir());
        else
            QCOMPARE(read(path(member)), QByteArray("old\n"));
        // No temporary file is left behind.
        QCOMPARE(QDir(work()).entryList(QDir::Files | QDir::Hidden).size(), root ? 0 : 1);
    }

    // On a full disk the write fails and the member keeps its old text: no empty file is renamed
    // into its place.
    void fullDiskKeepsTheMember()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no small file system can be mounted here");
        // Written before the disk is filled, as there would be no room for it afterwards.
        QVERIFY(write(disk.filePath("logic.txt"), "old\n"));
        QVERIFY(disk.fill());
        QString error;
        QVERIFY(!TextMembers::write(disk.path(), "logic.txt", QString(8000, 'n'), true, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(read(disk.filePath("logic.txt")), QByteArray("old\n"));
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList {"logic.txt"});
    }

    // A member larger than the limit of the settings is not read: one line of it could take all
    // memory.
    void oversizedMemberIsNotRead()
    {
        QSettings settings(makerName(), productName());
        settings.setValue("SettingsDialog/maxMemberMB", 1);
        // One byte over the limit, 1048577 instead of 1048576, is enough for a refusal; the
        // message rounds it to 1.0 MB.
        QVERIFY(write(path("drec.cfg"), QByteArray(1024 * 1024 + 1, 'x')));
        QString error;
        QCOMPARE(TextMembers::read(work(), "drec.cfg", true, &error), QString());
        QVERIFY2(error.contains("drec.cfg is 1.0 MB, more than the 1 MB a package member may have"), qPrintable(error));
        // Exactly 1 MB is still read, so the limit itself is allowed.
        QVERIFY(write(path("drec.cfg"), QByteArray(1024 * 1024, 'x')));
        QCOMPARE(TextMembers::read(work(), "drec.cfg", true, &error).size(), 1024 * 1024);
        // The stored limit would otherwise stay in force for the tests that follow.
        settings.remove("SettingsDialog/maxMemberMB");
    }

    void timerFiles()
    {
        QVERIFY(write(path("timerconf.txt"), "old\n"));
        QVERIFY(m_window->saveFileTxt("timerconf.txt", "1;2;3\n"));
        QCOMPARE(read(path("timerconf.txt")), QByteArray("1;2;3\n"));
    }

    void timerFileNamesMustBePlain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../x";
        QTest::newRow("folder") << "a/b";
        // On Linux a backslash is an ordinary character in a file name, yet it is refused like a
        // slash.
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("dots") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("empty") << "";
        QTest::newRow("absolute") << "/tmp/x";
    }
    void timerFileNamesMustBePlain()
    {
        QFETCH(QString, name);
        const int before = history().size();
        QVERIFY(!m_window->saveFileTxt(name, "data\n"));
        QVERIFY(QDir(work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        // The place where "../x" would land: next to the work folder, inside the temporary one.
        QVERIFY(!QFile::exists(QFileInfo(work()).path() + "/x"));
        QCOMPARE(newMessages(before).size(), 1);
        QVERIFY(!TextMembers::isPlainMemberName(name));
    }

    void membersMatchWithoutCase()
    {
        QVERIFY(write(path("DREC.CFG"), "IL1\n"));
        // The spelling found on disk wins over the one asked for, so the write below replaces
        // DREC.CFG instead of adding a drec.cfg beside it. With no match, the name is used as
        // asked.
        QCOMPARE(TextMembers::memberPath(work(), "drec.cfg"), path("DREC.CFG"));
        QCOMPARE(m_window->readDrecConfig(), QString("IL1\n"));
        QVERIFY(m_window->writeDrecConfig("IL2\n"));
        QCOMPARE(QDir(work()).entryList(QDir::Files), QStringList({"DREC.CFG"}));
        QCOMPARE(TextMembers::memberPath(work(), "new.txt"), path("new.txt"));
    }

    void changeMarksFollowTheRelaysAnswer()
    {
        MainWindow *w = m_window.get();
        // The window is shared, so this also requires that the saves and imports of the earlier
        // tests left no mark.
        QVERIFY(!w->openPackage().isLogicModified());
        w->logicModified();
        w->drModified();
        QVERIFY(w->openPackage().isLogicModified() && w->openPackage().isDrecModified());
        // A refusal or a time-out keeps the mark: the next write still offers the part.
        w->doneLogic(false);
        w->doneDrec(false);
        QVERIFY(w->openPackage().isLogicModified() && w->openPackage().isDrecModified());
        // The two marks are independent: accepting the logic must not clear the recorder's mark.
        w->doneLogic(true);
        QVERIFY(!w->openPackage().isLogicModified());
        QVERIFY(w->openPackage().isDrecModified());
        w->doneDrec(true);
        QVERIFY(!w->openPackage().isDrecModified());
    }
};

// The window is made of widgets and needs a full application object, so the variant without a user
// interface would not do.
QTEST_MAIN(tst_TextMembers)
#include "tst_textmembers.moc"
