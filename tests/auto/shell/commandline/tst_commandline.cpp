#include "shell/commandline.h"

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
        QTest::newRow("nothing") << QStringList{"Kalvento"} << int(CommandLine::Nothing) << QString();
        QTest::newRow("settings file, any case")
            << QStringList{"Kalvento", "/data/relay.KXS", "-c", "10.1.1.5"} << int(CommandLine::OpenFile)
            << "/data/relay.KXS";
        QTest::newRow(".kxs anywhere") << QStringList{"Kalvento", "old.kxs.bak"} << int(CommandLine::OpenFile)
                                       << "old.kxs.bak";
        QTest::newRow("connect after a positional")
            << QStringList{"Kalvento", "notes.txt", "-c", "10.1.1.5"} << int(CommandLine::Connect) << "10.1.1.5";
        QTest::newRow("connect") << QStringList{"Kalvento", "-c", "10.1.1.6"} << int(CommandLine::Connect)
                                 << "10.1.1.6";
        QTest::newRow("unknown option") << QStringList{"Kalvento", "--frobnicate"} << int(CommandLine::Error)
                                        << QString();
        QTest::newRow("missing value") << QStringList{"Kalvento", "-c"} << int(CommandLine::Error) << QString();
        QTest::newRow("no help option") << QStringList{"Kalvento", "--help"} << int(CommandLine::Error) << QString();
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, value);
        const CommandLine result = CommandLine::parse(arguments);
        QCOMPARE(int(result.action), action);
        QCOMPARE(result.value, value);
        QCOMPARE(result.errorText.isEmpty(), action != CommandLine::Error);
    }
};

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
