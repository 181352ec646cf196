// The run folder goes with the run however the program ends, and what a run killed outright left
// is removed at the next start. The ending runs are this program started again in a mode of its own.
#include "runfolder.h"
#include "settingsfilecheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const ModeVariable = "KX_RUNFOLDER_CHILD";
const char *const PrefixVariable = "KX_RUNFOLDER_PREFIX";
const char *const MarkVariable = "KX_RUNFOLDER_MARK";
const QString Maker = QStringLiteral("Tovenz");

// A handler installed before the folder, as the main program's crash log is.
void markAndEnd(int sig)
{
    const QByteArray mark = qgetenv(MarkVariable);
    if (FILE *file = std::fopen(mark.constData(), "w"))
        std::fclose(file);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void tell(const QString &line)
{
    std::printf("%s\n", QFile::encodeName(line).constData());
    std::fflush(stdout);
}

// The ending runs: each makes its folder (or has the settings check make it), puts a file two levels
// down in it, says its path and ends as its mode says.
int child(int argc, char **argv, const QByteArray &mode)
{
    QCoreApplication app(argc, argv);
    // No core files of the crashes.
    const struct rlimit none = {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    const QString prefix = QString::fromLocal8Bit(qgetenv(PrefixVariable));
    if (mode == "crashlog")
        std::signal(SIGABRT, markAndEnd);
    QString path;
    if (mode.startsWith("settings")) {
        SettingsFileCheck::checkProgramFiles(Maker, {prefix}, SettingsFileCheck::programTypes());
        path = QSettings(QSettings::NativeFormat, QSettings::UserScope, Maker, prefix).fileName();
    } else {
        path = RunFolder::make(prefix);
        if (path.isEmpty())
            return 3;
        QDir(path).mkpath(QStringLiteral("a/b"));
        QFile file(path + QStringLiteral("/a/b/settings.conf"));
        if (!file.open(QIODevice::WriteOnly) || file.write("[General]\nkey=1\n") <= 0)
            return 4;
        file.close();
    }
    tell(path);
    if (mode == "exit" || mode == "settings-exit")
        std::exit(0);
    if (mode == "return")
        return 0;
    if (mode == "abort" || mode == "crashlog")
        std::abort();
    if (mode == "segv")
        std::raise(SIGSEGV);
    for (;;)
        ::pause();
}

} // namespace

class tst_RunFolder : public QObject
{
    Q_OBJECT

private:
    QString m_prefix;

    struct Run
    {
        std::unique_ptr<QProcess> process;
        QString path;
    };

    // Starts this program in `mode` and waits until it has said its path.
    Run start(const QByteArray &mode, const QString &prefix, const QProcessEnvironment &extra = {})
    {
        Run run;
        run.process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ModeVariable), QString::fromLatin1(mode));
        environment.insert(QString::fromLatin1(PrefixVariable), prefix);
        for (const QString &key : extra.keys())
            environment.insert(key, extra.value(key));
        run.process->setProcessEnvironment(environment);
        run.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.process->start(QCoreApplication::applicationFilePath(), QStringList());
        if (!run.process->waitForStarted(10000))
            return run;
        while (!run.process->canReadLine() && run.process->waitForReadyRead(10000)) { }
        run.path = QString::fromLocal8Bit(run.process->readLine()).trimmed();
        return run;
    }

    static bool ended(QProcess &process)
    {
        return process.state() == QProcess::NotRunning || process.waitForFinished(10000);
    }

    QStringList foldersOf(const QString &prefix) const
    {
        return QDir(QDir::tempPath())
            .entryList({prefix + "-*"}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase() { m_prefix = QStringLiteral("kxruntest%1").arg(QCoreApplication::applicationPid()); }

    void cleanup()
    {
        RunFolder::removeLeftovers(m_prefix);
        for (const QString &name : foldersOf(m_prefix)) {
            const QString path = QDir::tempPath() + QLatin1Char('/') + name;
            QFileInfo(path).isSymLink() || QFileInfo(path).isFile() ? QFile::remove(path)
                                                                    : QDir(path).removeRecursively();
        }
    }

    // However the run ends that the program can see, its folder goes with it.
    void folderGoesWithTheRun_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<int>("sig"); // sent to a run that waits; 0 for one that ends by itself
        QTest::addColumn<bool>("crash");
        for (const auto &[name, sig] : {std::pair<const char *, int> {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT},
                 {"SIGHUP", SIGHUP}, {"SIGQUIT", SIGQUIT}, {"SIGUSR1", SIGUSR1}, {"SIGPIPE", SIGPIPE}})
            QTest::newRow(name) << QByteArray("wait") << sig << true;
        QTest::newRow("exit()") << QByteArray("exit") << 0 << false;
        QTest::newRow("return from main()") << QByteArray("return") << 0 << false;
        QTest::newRow("abort()") << QByteArray("abort") << 0 << true;
        QTest::newRow("SIGSEGV") << QByteArray("segv") << 0 << true;
    }
    void folderGoesWithTheRun()
    {
        QFETCH(QByteArray, mode);
        QFETCH(int, sig);
        QFETCH(bool, crash);
        Run run = start(mode, m_prefix);
        QVERIFY(!run.path.isEmpty());
        QVERIFY2(run.path.startsWith(QDir::tempPath() + "/" + m_prefix + "-"), qPrintable(run.path));
        if (sig != 0) {
            QVERIFY(QFileInfo::exists(run.path + "/a/b/settings.conf"));
            // Only the user may enter it.
            struct stat info;
            QCOMPARE(::stat(QFile::encodeName(run.path).constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 0777), 0700);
            QCOMPARE(::kill(pid_t(run.process->processId()), sig), 0);
        }
        QVERIFY(ended(*run.process));
        QCOMPARE(run.process->exitStatus() == QProcess::CrashExit, crash);
        QVERIFY2(!QFileInfo::exists(run.path), qPrintable(run.path));
        QCOMPARE(foldersOf(m_prefix), QStringList());
    }

    // A handler the program installed before (the crash log's) still runs, after the folder went.
    void handlerBeforeStillRuns()
    {
        QTemporaryDir dir;
        const QString mark = dir.filePath("mark");
        QProcessEnvironment extra;
        extra.insert(QString::fromLatin1(MarkVariable), mark);
        Run run = start("crashlog", m_prefix, extra);
        QVERIFY(!run.path.isEmpty());
        QVERIFY(ended(*run.process));
        QCOMPARE(run.process->exitStatus(), QProcess::CrashExit);
        QVERIFY(QFileInfo::exists(mark));
        QVERIFY(!QFileInfo::exists(run.path));
    }

    // A run killed outright leaves its folder; the next one removes it, and never one that a running
    // program holds, one of another prefix, or what a link of the prefix's name leads to.
    void leftoversGoAtTheNextStart()
    {
        Run killed = start("wait", m_prefix);
        Run live = start("wait", m_prefix);
        QVERIFY(!killed.path.isEmpty() && !live.path.isEmpty());
        QCOMPARE(::kill(pid_t(killed.process->processId()), SIGKILL), 0);
        QVERIFY(ended(*killed.process));
        QVERIFY(QFileInfo::exists(killed.path + "/a/b/settings.conf"));

        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), QDir::tempPath() + "/" + m_prefix + "-linked"));
        QVERIFY(QFile(elsewhere.filePath("keep")).open(QIODevice::WriteOnly));
        QFile plain(QDir::tempPath() + "/" + m_prefix + "-plain1");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        QCOMPARE(RunFolder::removeLeftovers(m_prefix), 1);
        QVERIFY(!QFileInfo::exists(killed.path));
        // This run's own folder stays too.
        const QString own = RunFolder::make(m_prefix);
        QVERIFY(!own.isEmpty());
        QCOMPARE(RunFolder::removeLeftovers(m_prefix), 0);
        QVERIFY(QFileInfo::exists(live.path + "/a/b/settings.conf"));
        QVERIFY(QFileInfo::exists(own));
        QVERIFY(QFileInfo::exists(elsewhere.filePath("keep")));
        QVERIFY(plain.exists());
        RunFolder::remove(own);
        QVERIFY(!QFileInfo::exists(own));
        QCOMPARE(::kill(pid_t(live.process->processId()), SIGTERM), 0);
        QVERIFY(ended(*live.process));
        QVERIFY(!QFileInfo::exists(live.path));
    }

    // The settings of a folder that cannot be written: the mended copy the run reads from goes with the
    // run, and one that a run killed outright left goes at the next start.
    void mendedSettingsGoWithTheRun()
    {
        QTemporaryDir config;
        const QString folder = config.filePath(Maker);
        QVERIFY(QDir().mkpath(folder));
        if (::mount("kxrunfolder", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("no file system can be mounted here to be read-only");
        struct Unmount
        {
            QByteArray path;
            ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
        } unmount {QFile::encodeName(folder)};
        const QString product = QStringLiteral("KalventoRunTest%1").arg(QCoreApplication::applicationPid());
        const QString file = folder + "/" + product + ".conf";
        const QByteArray text
            = "[General]\nfirst=1\n[SettingsDialog]\nbad=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n";
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(text), qint64(text.size()));
        }
        QCOMPARE(::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        QProcessEnvironment extra;
        extra.insert("XDG_CONFIG_HOME", config.path());
        const QString prefix = product + "-settings";

        Run run = start("settings", product, extra);
        QVERIFY2(run.path.startsWith(QDir::tempPath() + "/" + prefix + "-"), qPrintable(run.path));
        QFile mended(run.path);
        QVERIFY(mended.open(QIODevice::ReadOnly));
        QCOMPARE(mended.readAll(), QByteArray("[General]\nfirst=1\n[SettingsDialog]\n"));
        QCOMPARE(::kill(pid_t(run.process->processId()), SIGTERM), 0);
        QVERIFY(ended(*run.process));
        QCOMPARE(foldersOf(prefix), QStringList());

        Run killed = start("settings", product, extra);
        QCOMPARE(::kill(pid_t(killed.process->processId()), SIGKILL), 0);
        QVERIFY(ended(*killed.process));
        QCOMPARE(foldersOf(prefix).size(), 1);
        Run next = start("settings-exit", product, extra);
        QVERIFY(ended(*next.process));
        QCOMPARE(next.process->exitCode(), 0);
        QCOMPARE(foldersOf(prefix), QStringList());
        // The file itself stays as it was.
        QFile original(file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), text);
    }
};

int main(int argc, char **argv)
{
    const QByteArray mode = qgetenv(ModeVariable);
    if (!mode.isEmpty())
        return child(argc, argv, mode);
    QCoreApplication app(argc, argv);
    tst_RunFolder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runfolder.moc"
