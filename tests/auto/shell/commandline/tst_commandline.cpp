/*
 * Checks how the command line becomes an action with its value, port and CA file, how the built
 * program answers its information options, and how a host and port are joined into an address and
 * split again. The parser is called directly with argument lists, while the printed options are
 * tested by running the program as a separate process. In the results, port 0 means that none was
 * given.
 */
#include "shell/commandline.h"

#include "testpaths.h"

#include <QProcess>
#include <QtTest>

class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("caFile");
        // The list starts with the program's name, as the system passes it, and that entry is not
        // taken for a file.
        QTest::newRow("nothing") << QStringList {"Kalvento"} << int(CommandLine::Nothing) << QString() << 0
                                 << QString();
        // The suffix matches in any case, and a settings file wins over -c: the address is dropped
        // and the port stays 0.
        QTest::newRow("settings file, any case") << QStringList {"Kalvento", "/data/relay.KXS", "-c", "10.1.1.5"}
                                                 << int(CommandLine::OpenFile) << "/data/relay.KXS" << 0 << QString();
        QTest::newRow(".kxs anywhere") << QStringList {"Kalvento", "old.kxs.bak"} << int(CommandLine::OpenFile)
                                       << "old.kxs.bak" << 0 << QString();
        // A positional argument without .kxs in its name is passed over, so -c decides.
        QTest::newRow("connect after a positional") << QStringList {"Kalvento", "notes.txt", "-c", "10.1.1.5"}
                                                    << int(CommandLine::Connect) << "10.1.1.5" << 0 << QString();
        QTest::newRow("connect") << QStringList {"Kalvento", "-c", "10.1.1.6"} << int(CommandLine::Connect)
                                 << "10.1.1.6" << 0 << QString();
        QTest::newRow("connect with a port") << QStringList {"Kalvento", "-c", "127.0.0.1:40123"}
                                             << int(CommandLine::Connect) << "127.0.0.1" << 40123 << QString();
        // The brackets separate the address from the port and are removed: "[::1]:1552" gives
        // "::1" and 1552.
        QTest::newRow("IPv6 with a port")
            << QStringList {"Kalvento", "-c", "[::1]:1552"} << int(CommandLine::Connect) << "::1" << 1552 << QString();
        // Without brackets the colons belong to the address, so the final 1 is not taken for a
        // port.
        QTest::newRow("IPv6 without a port")
            << QStringList {"Kalvento", "-c", "fe80::1"} << int(CommandLine::Connect) << "fe80::1" << 0 << QString();
        QTest::newRow("CA file") << QStringList {"Kalvento", "-c", "127.0.0.1:1551", "--ca-file", "/tmp/root.pem"}
                                 << int(CommandLine::Connect) << "127.0.0.1" << 1551 << "/tmp/root.pem";
        // The option's value is kept apart from the positional arguments, so root.pem can't be
        // taken for the file to open.
        QTest::newRow("CA file with a settings file") << QStringList {"Kalvento", "a.kxs", "--ca-file", "root.pem"}
                                                      << int(CommandLine::OpenFile) << "a.kxs" << 0 << "root.pem";
        // The value may also follow an equals sign. A CA file by itself asks for no action but is
        // still reported.
        QTest::newRow("CA file alone") << QStringList {"Kalvento", "--ca-file=root.pem"} << int(CommandLine::Nothing)
                                       << QString() << 0 << "root.pem";
        // A port that is written out must lie between 1 and 65535. A written 0 is an error,
        // although 0 in the result stands for no port.
        QTest::newRow("port zero") << QStringList {"Kalvento", "-c", "10.1.1.5:0"} << int(CommandLine::Error)
                                   << QString() << 0 << QString();
        QTest::newRow("port too big") << QStringList {"Kalvento", "-c", "10.1.1.5:65536"} << int(CommandLine::Error)
                                      << QString() << 0 << QString();
        // Service names are not looked up; the port has to be a number.
        QTest::newRow("port no number") << QStringList {"Kalvento", "-c", "relay:http"} << int(CommandLine::Error)
                                        << QString() << 0 << QString();
        QTest::newRow("unknown option") << QStringList {"Kalvento", "--frobnicate"} << int(CommandLine::Error)
                                        << QString() << 0 << QString();
        QTest::newRow("missing value") << QStringList {"Kalvento", "-c"} << int(CommandLine::Error) << QString() << 0
                                       << QString();
        QTest::newRow("missing CA file") << QStringList {"Kalvento", "--ca-file"} << int(CommandLine::Error)
                                         << QString() << 0 << QString();
        QTest::newRow("help") << QStringList {"Kalvento", "--help"} << int(CommandLine::Help) << QString() << 0
                              << QString();
        // Help wins over the settings file, whose name is not reported as the value either.
        QTest::newRow("help after a settings file")
            << QStringList {"Kalvento", "a.kxs", "-h"} << int(CommandLine::Help) << QString() << 0 << QString();
        QTest::newRow("version") << QStringList {"Kalvento", "--version"} << int(CommandLine::Version) << QString()
                                 << 0 << QString();
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, value);
        QFETCH(int, port);
        QFETCH(QString, caFile);
        const CommandLine result = CommandLine::parse(arguments);
        QCOMPARE(int(result.action), action);
        QCOMPARE(result.value, value);
        QCOMPARE(result.port, port);
        QCOMPARE(result.caFile, caFile);
        // The error text is filled exactly when the action is Error.
        QCOMPARE(result.errorText.isEmpty(), action != CommandLine::Error);
    }

    // The program answers --help and --version on a terminal without a display, and ends.
    void optionsPrintedWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("help") << "--help" << QStringList {"Usage: Kalvento ", "-c host[:port]", "--ca-file file",
                                                          "-h, --help", "-v, --version"};
        // Only the name and the space after it are compared, so a new version number doesn't break
        // this row.
        QTest::newRow("version") << "-v" << QStringList {"Kalvento "};
    }
    void optionsPrintedWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, printed);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, because a platform set for the test run, such as offscreen,
        // would let the program start without a display. The rest of the environment is kept.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(environment);
        program.start(kxBinaryDir("/bin/Kalvento"), {option});
        // False if the program never started or is still running after 20 seconds, as it would be
        // if it opened its window instead of ending.
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        for (const QString &text : printed)
            QVERIFY2(out.contains(text), qPrintable(out));
        // Anything on the error stream fails the test, even when the exit code is 0 and the
        // expected text was printed.
        QVERIFY2(program.readAllStandardError().isEmpty(), qPrintable(out));
    }

    void addressRoundTrip_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("text");
        QTest::newRow("IPv4") << "127.0.0.1" << 40123 << "127.0.0.1:40123";
        QTest::newRow("name") << "relay-7.local" << 1552 << "relay-7.local:1552";
        // An IPv6 host gets brackets when joined, otherwise its own colons couldn't be told from
        // the one before the port.
        QTest::newRow("IPv6") << "fe80::1" << 1551 << "[fe80::1]:1551";
    }
    void addressRoundTrip()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, text);
        QCOMPARE(CommandLine::joinAddress(host, port), text);
        QString h;
        // No row expects -1, so the comparison passes only if splitAddress() really sets the port.
        int p = -1;
        QVERIFY(CommandLine::splitAddress(text, &h, &p));
        QCOMPARE(h, host);
        QCOMPARE(p, port);
    }
};

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
