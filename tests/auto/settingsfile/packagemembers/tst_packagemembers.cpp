// What loading takes from a package's members: the IEC 61850 file, the time zone, the timer text
// and the DI inputs, read from a folder; and a window loading a package with them.

#include "testpaths.h"
#include "settingsfile/packagememberreaders.h"
#include "settingsfile/packagemembers.h"
#include "settingsfile/settingspackage.h"
#include "base/appglobals.h"
#include "shell/mainwindow.h"

#include "packagetest.h"
#include "messageboxcatcher.h"

#include <bridgepanel/panel/bridgepanel.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace packagetest;


// Each test writes small member files into a folder of its own, calls one static reader on that
// folder and compares the result with a literal. The last test runs the same rules end to end: it
// zips members, opens the archive in a real window, waits for the unpacking to end and asks the
// window what it took. The tests share one temporary directory and the settings stored under the
// maker and product names, so a value left there reaches later reads.
class tst_PackageMembers : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Qt Test runs every slot and data row on one object, so the counter runs on and no two calls
    // to folder() return the same path.
    int m_round = 0;

    // Makes f1, f2 and so on below the temporary directory. A new empty folder for each call keeps
    // files of one data row from being found by the next.
    QString folder()
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1").arg(++m_round));
        QDir().mkpath(path);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        // The names come before any QSettings use, because they pick the store that the tests
        // write to and clear.
        setMakerName("Tovenz");
        setProductName("KalventoMembersTest");
        QCoreApplication::setOrganizationName(makerName());
        QCoreApplication::setApplicationName(productName());
    }

    void cidChoice_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("both") << QStringList {"dserver.cid", "server.cid"} << "server.cid";
        QTest::newRow("both, other case") << QStringList {"DSERVER.CID", "SERVER.CID"} << "SERVER.CID";
        QTest::newRow("relay's only") << QStringList {"DServer.cid"} << "DServer.cid";
        // The whole file name has to match: a further suffix after .cid rules the file out.
        QTest::newRow("none") << QStringList {"server.cid.bak"} << "";
    }
    void cidChoice()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, chosen);
        const QString dir = folder();
        for (const QString &name : files)
            QVERIFY(writeFile(dir + '/' + name, "<SCL/>"));
        const QString path = PackageMemberReaders::cidFile(dir);
        QCOMPARE(QFileInfo(path).fileName(), chosen);
        // A path ending in a slash would also have an empty file name, so the path itself must be
        // empty too.
        if (chosen.isEmpty())
            QVERIFY(path.isEmpty());
    }

    void timeZone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("zone");
        // The last line that is not empty wins.
        QTest::newRow("two lines: the second") << QByteArray("Europe/Helsinki\nAsia/Tokyo\n") << "Asia/Tokyo";
        QTest::newRow("empty lines and CR LF") << QByteArray("Europe/Oslo\r\n\r\n\n") << "Europe/Oslo";
        QTest::newRow("no line end") << QByteArray("UTC") << "UTC";
        // The literal is split because a hex escape takes every hex digit after it: the "a" of
        // "a_Banderas" would otherwise join \xad.
        QTest::newRow("UTF-8") << QByteArray("America/Bah\xc3\xad" "a_Banderas")
                               << QString::fromUtf8("America/Bahía_Banderas");
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("only line ends") << QByteArray("\r\n\n\r\n") << "";
        QTest::newRow("a first line only, after empty ones") << QByteArray("Etc/GMT\n\n\r\n") << "Etc/GMT";
        // Only one CR goes with the LF. Of "\r\r\n" one CR is left, which counts as content and so
        // beats the UTC line before it.
        QTest::newRow("a line of two CRs is not empty") << QByteArray("UTC\n\r\r\n") << "\r";
    }
    void timeZone()
    {
        QFETCH(QByteArray, content);
        const QString dir = folder();
        QVERIFY(writeFile(dir + "/TimeZone.txt", content));
        QTEST(PackageMemberReaders::timeZone(dir), "zone");
        // A new folder has no such file, and that gives an empty zone.
        QVERIFY(PackageMemberReaders::timeZone(folder()).isEmpty());
    }

    // The last zone is found from the end, without a list of all lines: 32 MB of short lines took
    // 1 GB that way (the memory and time go by bench_packagemembers).
    void timeZoneOfManyLines()
    {
        const QString dir = folder();
        // 16 million lines of 2 bytes make 32 MB, which must stay below the size limit in force
        // when none is set. The empty lines at the end make the search step back over them before
        // it meets UTC.
        QVERIFY(writeFile(dir + "/timezone.txt", QByteArray("x\n").repeated(16 * 1000 * 1000) + "UTC\r\n\r\n\n"));
        QCOMPARE(PackageMemberReaders::timeZone(dir), QString("UTC"));
    }

    void timerConfig()
    {
        const QString dir = folder();
        QString error;
        // Missing: an empty text, and why.
        QVERIFY(PackageMemberReaders::timerConfig(dir, &error).isEmpty());
        QVERIFY(!error.isEmpty());
        // The explicit length keeps the bytes after the embedded NUL, where the constructor would
        // otherwise stop: 13 bytes of text, the NUL, 7 of "garbage" and the closing NUL make 22.
        // The expected text ends at the first NUL and has LF for each CR LF.
        QVERIFY(writeFile(dir + "/timerconf.txt", QByteArray("T1;\xc3\xa4\r\nT2;5\r\n\0garbage", 22)));
        error.clear();
        QCOMPARE(PackageMemberReaders::timerConfig(dir, &error), QString::fromUtf8("T1;ä\nT2;5\n"));
        QVERIFY(error.isEmpty());
    }

    // A member larger than the limit of the settings is refused unread, with the reason.
    void oversizedMembersAreNotRead()
    {
        QSettings settings(makerName(), productName());
        settings.setValue("SettingsDialog/maxMemberMB", 1);
        const QString dir = folder();
        // 5 bytes more than 1 MB (1048581 in all), so the file is just over the limit although the
        // message rounds it to 1.0 MB.
        QVERIFY(writeFile(dir + "/timerconf.txt", "T1;1\n" + QByteArray(1024 * 1024, '#')));
        QVERIFY(writeFile(dir + "/timezone.txt", "UTC\n" + QByteArray(1024 * 1024, '\n')));
        QString error;
        QVERIFY(PackageMemberReaders::timerConfig(dir, &error).isEmpty());
        QVERIFY2(
            error.contains("timerconf.txt is 1.0 MB, more than the 1 MB a package member may have"), qPrintable(error));
        QVERIFY(PackageMemberReaders::timeZone(dir).isEmpty());
        // With the limit gone the same file gives UTC, which shows that the empty zone above came
        // from its size and not its content. It also shows that the limit is looked up again on a
        // later call.
        settings.remove("SettingsDialog/maxMemberMB");
        QCOMPARE(PackageMemberReaders::timeZone(dir), QString("UTC"));
    }

    // A file that holds more than its size says (as the system's own files do) is read whole.
    void fileLargerThanItsSizeIsReadWhole()
    {
#ifdef Q_OS_LINUX
        const QString path = QStringLiteral("/proc/self/cmdline");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.size(), qint64(0));
        const QByteArray expected = file.readAll();
        // The size reads 0, so more than one byte here proves that the file really holds more than
        // it reports.
        QVERIFY(expected.size() > 1);
        QByteArray bytes;
        QString error;
        QVERIFY2(PackageMembers::readBytes(path, QIODevice::NotOpen, &bytes, &error), qPrintable(error));
        QCOMPARE(bytes, expected);
#else
        QSKIP("needs a file whose size reads 0");
#endif
    }

    void digitalInputs()
    {
        const QStringList entries {"DIGIN_CARD1_DI12", "DOUT_1_DI3", "DIGI_X_DI3", "DIGI_NONE_DIx", "DIGI_", "DIGIDI7",
            "digi_a_DI4", "DIGI_A_DIDI5"};
        // Eight names give six numbers, in the order of the names. A name can be left out, as only
        // one of the two ending in DI3 counts, or keep its place with a 0, as "DIGI_NONE_DIx"
        // does. Neither 7 nor 4 comes through, while the doubled "DIDI5" still gives 5.
        QCOMPARE(PackageMemberReaders::digitalInputNumbers(entries), QList<int>({12, 3, 0, 0, 0, 5}));
        QVERIFY(PackageMemberReaders::digitalInputNumbers({}).isEmpty());
    }

    void windowLoadsTheMembers()
    {
        // Starts from default settings, so nothing stored by an earlier test or run, such as a
        // member size limit, affects the load.
        QSettings(makerName(), productName()).clear();
        MessageBoxCatcher boxes;
        MainWindow w;
        QVector<Member> members;
        for (const char *name : {"parameters.txt", "menustruct.xml", "visibility.txt", "events.txt", "English.lan",
                 "language.lan", "values.txt"})
            members << file(
                QLatin1String(name), readFile(kxTestData("/relay/") + QLatin1String(name)));
        const QByteArray gateway = readFile(kxTestData("/gateway/gateway.csv"));
        // Without this, a missing source file could let the comparison at the end pass with two
        // empty arrays.
        QVERIFY(!gateway.isEmpty());
        // Both .cid files and two zones go in, so the window has to make the same choices as the
        // readers: server.cid and the last line.
        members << file("gateway.csv", gateway) << file("DSERVER.cid", "<SCL/>") << file("server.cid", "<SCL/>")
                << file("timezone.txt", "Europe/Helsinki\nAsia/Tokyo\n");
        const QString zip = m_dir.filePath("members.kxs");
        QVERIFY(makeZip(zip, members));
        // The spy must exist before openFile() starts the work, or an early signal would be lost.
        // wait() counts only signals that arrive while it runs, so the test relies on zipEnded
        // coming after openFile() has returned.
        QSignalSpy ended(w.package(), &SettingsPackage::zipEnded);
        w.openFile(zip, false, false);
        QVERIFY(ended.wait(30000));
        QCOMPARE(ended.first().first().toInt(), 0);
        QVERIFY(w.isFileOpen());
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
        QCOMPARE(QFileInfo(w.openPackage().packageCidFile()).fileName(), QString("server.cid"));
        QCOMPARE(w.openPackage().packageTimeZone(), QString("Asia/Tokyo"));
        // No timerconf.txt: an empty text.
        QVERIFY(w.openPackage().packageTimerConfig().isEmpty());
        QCOMPARE(QFileInfo(w.dialogs().gatewayPanel->currentConfigFile()).fileName(), QString("gateway.csv"));
        // Compares the bytes as well as the name, so the panel must point at an unchanged copy of
        // the packed file.
        QCOMPARE(readFile(w.dialogs().gatewayPanel->currentConfigFile()), gateway);
    }
};

// The application object is made before the test object, as the window needs it. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_PackageMembers)
#include "tst_packagemembers.moc"
