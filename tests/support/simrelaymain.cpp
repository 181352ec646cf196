// A simulated relay to try the program by hand:
//     kxsimrelay-run [--port N] [--set NAME=VALUE ...] [parameters.txt]
// It serves the sample relay (or the given parameters.txt) over TLS 1.3 on 127.0.0.1, on port
// 1551 when that is free, makes a throw-away test CA, announces itself to the device list on this
// computer and prints the command line that connects Kalvento to it. It runs until interrupted.
#include "simrelay.h"
#include "testca.h"

#include "devicelink/devicelistdialog.h"
#include "devicelink/devicerecord.h"
#include "paramdb/paramdatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUdpSocket>

#include <csignal>

namespace {

const char *const Address = "127.0.0.1";

// A text kept in the relay's numbered STRING parameters: "DEV_NAME_1", "DEV_NAME_2", ...
QString joinedText(const SimRelay &relay, const QString &prefix)
{
    QString text;
    for (int part = 1; part <= 9; ++part)
        text += relay.valueText(prefix + QString::number(part));
    const int end = text.indexOf(QLatin1String("\\00"));
    return (end >= 0 ? text.left(end) : text).replace(QLatin1String("\\20"), QLatin1String(" "));
}

void setJoinedText(SimRelay &relay, const QString &prefix, const QString &text)
{
    for (int part = 1; part <= 9; ++part) {
        QString chunk = text.mid(4 * (part - 1), 4);
        while (chunk.size() < 4)
            chunk += QLatin1Char('\0');
        relay.setValueText(prefix + QString::number(part), chunk);
    }
}

// The announcement relays send to the device list.
QByteArray announcement(const SimRelay &relay)
{
    QByteArray datagram(DeviceRecord::DatagramSize, '\0');
    const auto put = [&datagram](int offset, int width, const QString &text) {
        const QByteArray bytes = text.toUtf8().left(width);
        datagram.replace(offset, bytes.size(), bytes);
    };
    put(0, 10, QStringLiteral("KXSIMRELAY"));
    put(10, 36, joinedText(relay, QStringLiteral("DEV_BRAND_LBL_TYPE_")));
    put(46, 36, joinedText(relay, QStringLiteral("DEV_SWVERMI_")));
    put(82, 11, relay.valueText(QStringLiteral("DEV_SERNO")));
    put(93, 18, QStringLiteral("02:00:7f:00:00:01"));
    put(111, 36, QString::fromLatin1(Address));
    put(147, 36, joinedText(relay, QStringLiteral("DEV_NAME_")));
    put(183, 36, joinedText(relay, QStringLiteral("DEV_LOCATION_")));
    return datagram;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated relay for trying Kalvento by hand."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port to listen on (default 1551 if free, 0 for any)."), QStringLiteral("port"));
    const QCommandLineOption setOption(
        QStringLiteral("set"), QStringLiteral("Start with a parameter's value."), QStringLiteral("NAME=VALUE"));
    parser.addOption(portOption);
    parser.addOption(setOption);
    parser.addPositionalArgument(QStringLiteral("parameters"), QStringLiteral("The relay's parameters.txt."),
        QStringLiteral("[parameters.txt]"));
    parser.process(app);
    QTextStream err(stderr);

    const QString parameters
        = parser.positionalArguments().value(0, QStringLiteral(KX_TEST_DATA "/relay/parameters.txt"));
    bool portOk = true;
    const int port = parser.isSet(portOption) ? parser.value(portOption).toInt(&portOk) : -1;
    if (!portOk || port < -1 || port > 65535) {
        err << "Invalid port: " << parser.value(portOption) << '\n';
        return 1;
    }

    QTemporaryDir dir;
    TestCa ca(dir.path());
    if (!dir.isValid() || !ca.generate()) {
        err << "Cannot create the test CA: " << ca.errorString() << '\n';
        return 1;
    }
    SimRelay relay;
    if (!relay.loadParameters(parameters)) {
        err << "Cannot load " << parameters << ": " << relay.errorString() << '\n';
        return 1;
    }
    // The device panel shows the address the relay is reached at.
    setJoinedText(relay, QStringLiteral("NCOM1_IP_"), QString::fromLatin1(Address));
    for (const QString &assignment : parser.values(setOption)) {
        const int eq = assignment.indexOf(QLatin1Char('='));
        const QString name = assignment.left(eq);
        if (eq <= 0 || !relay.database()->handleByName(name)) {
            err << "No such parameter: " << assignment << '\n';
            return 1;
        }
        relay.setValueText(name, assignment.mid(eq + 1));
    }

    bool started = false;
    if (port == -1) {
        // The usual port lets Kalvento connect with its own settings; another one when it is taken.
        relay.setListenPort(1551);
        started = relay.startTls(ca.leafChainPath(), ca.leafKeyPath());
        relay.setListenPort(0);
    } else {
        relay.setListenPort(quint16(port));
    }
    if (!started && !relay.startTls(ca.leafChainPath(), ca.leafKeyPath())) {
        err << relay.errorString() << '\n';
        return 1;
    }

    const QString kalvento = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kalvento"));
    QTextStream(stdout) << "Simulated relay on " << Address << ':' << relay.port() << "\nRoot CA: " << ca.rootCertPath()
                        << "\nConnect Kalvento to it with:\n    " << kalvento << " -c " << Address << ':'
                        << relay.port() << " --ca-file " << ca.rootCertPath() << Qt::endl;

    // Kalvento's device list hears the relay on this computer, as it hears relays on the network.
    QUdpSocket announcer;
    const auto announce = [&] {
        announcer.writeDatagram(
            announcement(relay), QHostAddress(QHostAddress::LocalHost), DeviceListDialog::DiscoveryPort);
    };
    QTimer announceTimer;
    QObject::connect(&announceTimer, &QTimer::timeout, &app, announce);
    announceTimer.start(5000);
    announce();

    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    return app.exec();
}
