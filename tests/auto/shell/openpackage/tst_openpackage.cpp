// The main window's side of the open settings package, without a window: what loading keeps of the
// package's members and forgets at closing, and the change marks of the logic and the recorder
// configuration.

#include "shell/openpackage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks, on files in a temporary directory, what an OpenPackage keeps of a settings package and
// when its change marks come and go. The read methods each take the directory and store what they
// find until forgetMembers(); the open flag is set separately. The marks for logic and recorder
// are independent: marking sets one, and only an accepting answer for the same part clears it.
class tst_OpenPackage : public QObject
{
    Q_OBJECT

private slots:
    void keepsAndForgetsMembers();
    void changeMarks_data();
    void changeMarks();
};

namespace {
// Succeeds only if all bytes were taken. The file is closed when the function returns, so the
// content is on disk before the package reads it.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

void tst_OpenPackage::keepsAndForgetsMembers()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QVERIFY(writeFile(work.filePath("DSERVER.cid"), "<SCL/>"));
    QVERIFY(writeFile(work.filePath("timezone.txt"), "Europe/Helsinki\nAsia/Tokyo\n"));
    // The size is given because the text holds a zero byte, at which a plain C string would end: 7
    // + 5 + 1 + 4 = 17 bytes. The expected result has plain line breaks and nothing from the zero
    // byte on.
    QVERIFY(writeFile(work.filePath("timerconf.txt"), QByteArray("T1;10\r\nT2;20\0rest", 17)));

    OpenPackage package;
    QVERIFY(!package.isFileOpen());
    package.readCidFile(work.path());
    package.readTimeZone(work.path());
    QString error;
    package.readTimerConfig(work.path(), &error);
    package.takeDigitalInputs({"DIGI_IN_DI3", "DIGI_IN_DI12", "LED_1"});
    package.setFileOpen(true);

    QCOMPARE(QFileInfo(package.packageCidFile()).fileName(), QString("DSERVER.cid"));
    // Of the two lines in the file, the last one counts.
    QCOMPARE(package.packageTimeZone(), QString("Asia/Tokyo"));
    QCOMPARE(package.packageTimerConfig(), QString("T1;10\nT2;20"));
    QVERIFY(error.isEmpty());
    // The number after DIGI_IN_DI is kept as an integer, so DI12 gives 12; LED_1 is no digital
    // input and is left out.
    QCOMPARE(package.packageDigitalInputs(), (QList<int> {3, 12}));

    // The IEC 61850 file the package holds is found again after it changed.
    QVERIFY(writeFile(work.filePath("server.cid"), "<SCL/>"));
    package.readCidFile(work.path());
    // DSERVER.cid is still in the directory, so the second reading has to prefer the newly written
    // server.cid.
    QCOMPARE(QFileInfo(package.packageCidFile()).fileName(), QString("server.cid"));

    package.forgetMembers();
    package.setFileOpen(false);
    QVERIFY(!package.isFileOpen());
    QVERIFY(package.packageCidFile().isEmpty());
    QVERIFY(package.packageTimeZone().isEmpty());
    QVERIFY(package.packageTimerConfig().isEmpty());
    QVERIFY(package.packageDigitalInputs().isEmpty());

    // A package without the members keeps nothing.
    QTemporaryDir empty;
    package.readCidFile(empty.path());
    package.readTimeZone(empty.path());
    package.readTimerConfig(empty.path(), &error);
    // The files are missing, so reading must leave the fields empty instead of bringing back what
    // was there before.
    QVERIFY(package.packageCidFile().isEmpty());
    QVERIFY(package.packageTimeZone().isEmpty());
    QVERIFY(package.packageTimerConfig().isEmpty());
}

void tst_OpenPackage::changeMarks_data()
{
    QTest::addColumn<bool>("logicChanged");
    QTest::addColumn<bool>("drecChanged");
    QTest::addColumn<int>("logicAnswer"); // -1 none, 0 refused, 1 accepted
    QTest::addColumn<int>("drecAnswer");
    QTest::addColumn<bool>("logicAfter");
    QTest::addColumn<bool>("drecAfter");

    // An acceptance for a part that was not changed must leave its mark clear.
    QTest::newRow("nothing changed") << false << false << 1 << 1 << false << false;
    QTest::newRow("logic accepted") << true << false << 1 << -1 << false << false;
    QTest::newRow("logic refused") << true << false << 0 << -1 << true << false;
    // Only the recorder is answered here; its acceptance must not clear the mark of the logic.
    QTest::newRow("recorder accepted, logic unanswered") << true << true << -1 << 1 << true << false;
    QTest::newRow("both refused") << true << true << 0 << 0 << true << true;
}

void tst_OpenPackage::changeMarks()
{
    QFETCH(bool, logicChanged);
    QFETCH(bool, drecChanged);
    QFETCH(int, logicAnswer);
    QFETCH(int, drecAnswer);
    QFETCH(bool, logicAfter);
    QFETCH(bool, drecAfter);
    OpenPackage package;
    if (logicChanged)
        package.markLogicModified();
    if (drecChanged)
        package.markDrecModified();
    QCOMPARE(package.isLogicModified(), logicChanged);
    QCOMPARE(package.isDrecModified(), drecChanged);
    // -1 makes no call at all, which stands for a relay that has not answered and differs from a
    // refusal.
    if (logicAnswer >= 0)
        package.logicAnswered(logicAnswer == 1);
    if (drecAnswer >= 0)
        package.drecAnswered(drecAnswer == 1);
    QCOMPARE(package.isLogicModified(), logicAfter);
    QCOMPARE(package.isDrecModified(), drecAfter);
}

// The class needs no window, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(tst_OpenPackage)
#include "tst_openpackage.moc"
