// The two stand-alone logic editors as a user starts them from a shell.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

// Starts each editor program as a separate process with a help option and checks how it ends and
// what it prints. The data rows pair a program with an option, and the one test function runs once
// for each pair.
class tst_EditorProgram : public QObject
{
    Q_OBJECT

private slots:
    void helpPrintsUsage_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::newRow("one-page, --help") << "logiceditor41x"
                                          << "--help";
        QTest::newRow("one-page, -h") << "logiceditor41x"
                                      << "-h";
        QTest::newRow("tabbed, --help") << "logiceditor"
                                        << "--help";
    }
    // Usage on standard output and an end at once: no window, so no display is needed.
    void helpPrintsUsage()
    {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QProcess editor;
        // Without these variables a program that tried to open a window could not quietly use the
        // tester's display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        editor.setProcessEnvironment(environment);
        // The programs are expected beside the test's own executable.
        editor.start(QDir(QCoreApplication::applicationDirPath()).filePath(program), {option});
        QVERIFY(editor.waitForFinished(20000));
        QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(editor.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(editor.readAllStandardOutput());
        QVERIFY2(out.startsWith(QLatin1String("Usage: ")) && out.contains(QLatin1String("style.css")), qPrintable(out));
        // Empty standard error also rules out warnings printed on the way.
        QCOMPARE(editor.readAllStandardError(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(tst_EditorProgram)
#include "tst_editorprogram.moc"
