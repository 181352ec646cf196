// The simulated relay a user starts by hand: what it serves without options, and that its options
// still choose other files.
#include "testpaths.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts the relay and returns what it printed at start-up; the relay is then stopped.
QString startAndRead(const QStringList &arguments, QString *error)
{
    QProcess relay;
    relay.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kxsimrelay-run")));
    relay.setArguments(QStringList {QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    relay.start();
    QString out;
    QElapsedTimer clock;
    clock.start();
    // Its start-up lines come in one write; the last names the records, or the package when it
    // keeps none.
    while (clock.elapsed() < 30000 && relay.state() != QProcess::NotRunning) {
        relay.waitForReadyRead(200);
        out += QString::fromLocal8Bit(relay.readAllStandardOutput());
        if (out.contains(QLatin1String("Settings package: ")) && out.endsWith(QLatin1Char('\n')))
            break;
    }
    *error = QString::fromLocal8Bit(relay.readAllStandardError());
    relay.kill();
    relay.waitForFinished(5000);
    return out;
}

} // namespace

class tst_SimRelayRun : public QObject
{
    Q_OBJECT

private slots:
    void servesTheSampleByDefault()
    {
        QString error;
        const QString out = startAndRead({}, &error);
        QVERIFY2(out.contains(QLatin1String("--ca-file")), qPrintable(out + error));
        QVERIFY2(out.contains("Settings package: " + kxTestData("/relay/sample.kxs")), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("Disturbance records: 2024-05-06_10-15-00.zip, 2024-05-06_11-15-00.zip\n")),
            qPrintable(out));
    }

    void optionsChooseOtherFiles()
    {
        QTemporaryDir dir;
        const QString package = dir.filePath(QStringLiteral("other.kxs"));
        QFile file(package);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("7z") == 2);
        file.close();
        QString error;
        const QString out = startAndRead({QStringLiteral("--records"), QStringLiteral("0"),
                                             QStringLiteral("--package"), package},
            &error);
        QVERIFY2(out.contains(QLatin1String("Settings package: ") + package), qPrintable(out + error));
        QVERIFY2(!out.contains(QLatin1String("Disturbance records")), qPrintable(out));
        // A package that is not there is refused before the relay starts.
        const QString missing = startAndRead({QStringLiteral("--package"), dir.filePath(QStringLiteral("no.kxs"))},
            &error);
        QVERIFY2(!missing.contains(QLatin1String("Simulated relay on")), qPrintable(missing));
        QVERIFY2(error.contains(QLatin1String("Cannot read")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(tst_SimRelayRun)
#include "tst_simrelayrun.moc"
