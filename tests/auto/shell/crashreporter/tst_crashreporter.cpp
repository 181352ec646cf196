/*
 * Checks the name of the crash log and that a process killed by a signal leaves a report in it.
 * The crash happens in a forked child, which alone installs the reporter, so the test process
 * lives on to collect the exit status and read the file.
 */
#include "shell/crashreporter.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class tst_CrashReporter : public QObject
{
    Q_OBJECT

private slots:
    void fileName()
    {
        const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9));
        // Day, month and two-digit year, then the time: 5 March 2024, 14:07:09 gives
        // 050324_140709.
        QCOMPARE(CrashReporter::logFileName("/data/crash_reports", time),
                 QString("/data/crash_reports/crashdump_050324_140709.txt"));
    }

    // A process that dies of a fatal signal leaves its report behind.
    void crashWritesReport_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("segmentation fault") << int(SIGSEGV);
        QTest::newRow("abort") << int(SIGABRT);
    }
    void crashWritesReport()
    {
        QFETCH(int, sig);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString log = CrashReporter::logFileName(dir.path(), QDateTime::currentDateTime());
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            CrashReporter::install(log);
            raise(sig);
            _exit(0); // not reached
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // Writing the report must not swallow the signal: the child still has to die of the one it
        // raised, not exit normally.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), sig);

        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray report = file.readAll();
        QVERIFY(report.startsWith("Kalvento stopped on "));
        QVERIFY(report.contains("Back trace:"));
        QVERIFY(report.count('\n') > 3);
        // The report may be readable by neither the group nor others.
        QCOMPARE(int(file.permissions() & (QFile::ReadOther | QFile::ReadGroup)), 0);
    }
};

QTEST_GUILESS_MAIN(tst_CrashReporter)
#include "tst_crashreporter.moc"
