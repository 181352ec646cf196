// A simulated relay to try the program by hand:
//     kxsimrelay-run [--port N] [--set NAME=VALUE ...] [--level N] [--records N] [--record file.zip ...]
//                    [--package file.kxs] [--cid file.cid] [--hostile SEED:PERCENT[:SPARE]]
//                    [--panel TYPE] [--protocol LEVEL] [parameters.txt]
// It serves the sample relay (or the given parameters.txt) over TLS 1.3 on 127.0.0.1, on port
// 1551 when that is free, makes a throw-away test CA, announces itself to the device list on this
// computer and prints the command line that connects Kalvento to it. It keeps disturbance records
// (two of the sample COMTRADE record packed by 7-Zip, or as many as --records asks for, and given
// zips), a general and an audit log, a login banner and the passwords 1111, 2222 and 3333 of the
// operator, configurator and super-user levels. It runs until interrupted. Asked for its package,
// it offers the given one (the sample relay's sample.kxs when none is given) as "settingfile.kxs"; asked
// for its default CID, the given CID as "server.cid". With --hostile it misbehaves: after the first
// SPARE answers of each connection (3 when left out), PERCENT of its answers are noise, cut short,
// oversized, followed by noise or a hang-up, picked by a generator seeded with SEED, so that a run
// can be repeated; it tells how many of each it sent when it ends. Its front panel (--panel: 1 and 2
// portrait, others landscape; --protocol 70 or more sends lamp states with each image) shows a changing
// test picture with the last key it received, and its lamps run through their colours.
#include "simrelay.h"
#include "testca.h"

#include "devicelink/devicelistdialog.h"
#include "devicelink/devicerecord.h"
#include "paramdb/paramdatabase.h"
#include "base/sevenziplocator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>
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

// The sample record packed into `zip` by 7-Zip.
bool packSampleRecord(const QString &zip, QString *error)
{
    const QString records = QStringLiteral(KX_TEST_DATA "/records");
    QProcess p;
    p.setWorkingDirectory(records);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(SevenZipLocator::program(),
        {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-bd"), zip, QStringLiteral("sine1999.cfg"),
            QStringLiteral("sine1999.dat")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = p.error() == QProcess::FailedToStart ? p.errorString() : QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

// The front panel's test picture: a background that changes with `tick`, the panel type and the last key
// the relay received.
QImage panelPicture(int width, int height, int tick, int panelType, const QList<quint32> &keys)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv((tick * 7) % 360, 90, 70));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawRect(0, 0, width - 1, height - 1);
    // A bar that sweeps across shows that the picture is live.
    painter.fillRect((tick * 12) % width, height - 24, 40, 16, QColor(0xFFEE58));
    QFont font = painter.font();
    font.setPixelSize(height / 12);
    font.setBold(true);
    painter.setFont(font);
    // The key is the last code that was not a release (0); "held" while no release has followed it.
    quint32 lastKey = 0;
    for (quint32 code : keys) {
        if (code != 0)
            lastKey = code;
    }
    const QString last = lastKey == 0
        ? QStringLiteral("none")
        : QStringLiteral("0x%1%2").arg(lastKey, 0, 16).arg(keys.last() != 0 ? QStringLiteral(" held") : QString());
    painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter | Qt::TextWordWrap,
        QStringLiteral("Simulated relay\npanel type %1\nlast key %2\nkeys %3\ntick %4")
            .arg(panelType)
            .arg(last)
            .arg(keys.size())
            .arg(tick));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // The front panel's picture is drawn with fonts; the relay shows no window of its own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated relay for trying Kalvento by hand."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port to listen on (default 1551 if free, 0 for any)."), QStringLiteral("port"));
    const QCommandLineOption setOption(
        QStringLiteral("set"), QStringLiteral("Start with a parameter's value."), QStringLiteral("NAME=VALUE"));
    const QCommandLineOption recordsOption(QStringLiteral("records"),
        QStringLiteral("Keep N disturbance records (the sample record, packed by 7-Zip; 2 if not given)."),
        QStringLiteral("N"));
    const QCommandLineOption recordOption(
        QStringLiteral("record"), QStringLiteral("Keep this zip as a disturbance record."), QStringLiteral("zip"));
    parser.addOption(portOption);
    parser.addOption(setOption);
    const QCommandLineOption levelOption(QStringLiteral("level"),
        QStringLiteral("The access level the relay reports (0 user, 1 operator, 2 configurator, ...)."),
        QStringLiteral("N"));
    parser.addOption(recordsOption);
    parser.addOption(levelOption);
    parser.addOption(recordOption);
    const QCommandLineOption packageOption(QStringLiteral("package"),
        QStringLiteral("The settings package the relay packs when asked for it (the sample relay's sample.kxs if not "
                       "given)."),
        QStringLiteral("file.kxs"));
    const QCommandLineOption cidOption(
        QStringLiteral("cid"), QStringLiteral("The relay's default CID."), QStringLiteral("file.cid"));
    parser.addOption(packageOption);
    parser.addOption(cidOption);
    const QCommandLineOption hostileOption(QStringLiteral("hostile"),
        QStringLiteral("Misbehave: after the first SPARE answers of each connection (default 3), PERCENT of the "
                       "answers are noise, cut short, oversized, followed by noise or a hang-up, picked by a "
                       "generator seeded with SEED."),
        QStringLiteral("SEED:PERCENT[:SPARE]"));
    parser.addOption(hostileOption);
    const QCommandLineOption panelOption(QStringLiteral("panel"),
        QStringLiteral("The front-panel type the relay reports (1 and 2 portrait, others landscape; default 0)."),
        QStringLiteral("TYPE"));
    const QCommandLineOption protocolOption(QStringLiteral("protocol"),
        QStringLiteral("The protocol level the relay reports (70 or more: lamp states with each image; default 71)."),
        QStringLiteral("LEVEL"));
    parser.addOption(panelOption);
    parser.addOption(protocolOption);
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

    bool levelOk = true;
    const int level = parser.isSet(levelOption) ? parser.value(levelOption).toInt(&levelOk) : 0;
    if (!levelOk || level < 0 || level > 4) {
        err << "Invalid access level: " << parser.value(levelOption) << '\n';
        return 1;
    }
    relay.setUacLevel(level);

    bool panelOk = true;
    bool protocolOk = true;
    const int panelType = parser.isSet(panelOption) ? parser.value(panelOption).toInt(&panelOk) : 0;
    const int protocol = parser.isSet(protocolOption) ? parser.value(protocolOption).toInt(&protocolOk) : 71;
    if (!panelOk || !protocolOk || protocol < 0) {
        err << "Invalid --panel or --protocol: " << parser.value(panelOption) << ' ' << parser.value(protocolOption)
            << '\n';
        return 1;
    }
    // The capability words: the handle width, their count, the parcel version, the protocol level, the
    // feature flags, the panel type and one reserved word.
    relay.setCapabilities({5, 5, 3, protocol, 1, panelType, 0});
    const bool portrait = panelType == 1 || panelType == 2;
    // Records of the first version are shown as they come; the second is turned for a portrait panel.
    const QSize pictureSize = portrait && protocol < 70 ? QSize(288, 480) : QSize(800, 480);

    if (parser.isSet(hostileOption)) {
        SimRelay::Hostility hostility;
        QString error;
        if (!SimRelay::parseHostility(parser.value(hostileOption), &hostility, &error)) {
            err << "Invalid --hostile: " << error << '\n';
            return 1;
        }
        relay.setHostile(hostility.seed, hostility.percent, hostility.spareFirst);
        QTextStream(stdout) << "Hostile: " << hostility.percent << "% of the answers after the first "
                            << hostility.spareFirst << " of each connection, seed " << hostility.seed << Qt::endl;
    }

    // Disturbance records, named by their time stamps as the relay names them.
    bool countOk = true;
    // Two sample records unless told otherwise, so that fetching records has something to show.
    const int sampleRecords = parser.isSet(recordsOption) ? parser.value(recordsOption).toInt(&countOk) : 2;
    if (!countOk || sampleRecords < 0 || sampleRecords > 100) {
        err << "Invalid number of records: " << parser.value(recordsOption) << '\n';
        return 1;
    }
    QDateTime stamp(QDate(2024, 5, 6), QTime(10, 15, 0), Qt::UTC);
    for (int i = 0; i < sampleRecords; ++i) {
        const QString zip = dir.filePath(QStringLiteral("record%1.zip").arg(i));
        QString error;
        if (!packSampleRecord(zip, &error)) {
            err << "Cannot pack the sample record with 7-Zip: " << error << '\n';
            return 1;
        }
        QFile file(zip);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "Cannot read " << zip << '\n';
            return 1;
        }
        relay.addRecord(stamp.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) + QLatin1String(".zip"), file.readAll());
        stamp = stamp.addSecs(3600 + 17 * i);
    }
    for (const QString &path : parser.values(recordOption)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "Cannot read " << path << '\n';
            return 1;
        }
        relay.addRecord(QFileInfo(path).fileName(), file.readAll());
    }
    for (const QCommandLineOption *option : {&packageOption, &cidOption}) {
        // The relay keeps the sample relay's own package unless given another.
        QString path = parser.value(*option);
        if (option == &packageOption && !parser.isSet(*option))
            path = QStringLiteral(KX_TEST_DATA "/relay/sample.kxs");
        if (path.isEmpty())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "Cannot read " << file.fileName() << '\n';
            return 1;
        }
        if (option == &packageOption)
            relay.setPackage(file.readAll());
        else
            relay.setDefaultCid(file.readAll());
    }
    relay.setLog(0, "Kalvento (2024-05-06 09:58:12) Settings written: values.txt: from Kalvento\n"
                    "Relay HMI (2024-05-06 10:01:05) Setting change: 1:OC1_PICKUP_1=>1.50 from the front panel\n"
                    "Kalvento (2024-05-06 10:02:40) Setting change: G:CT_PRI=>600 from Kalvento\n");
    relay.setLog(1, "File created 2024-05-06 09:50:00\n"
                    "alog_uac(1714989450): %UAC-1-27: (0) Login from 127.0.0.1, Current Level CONFIGURATOR\n"
                    "alog_uac(1714989901): %UAC-1-17: (0) Logout, Current Level USER\n"
                    "alog_uac(1714990012): %UAC-3-25: (-2) Wrong password for SUPER USER\n"
                    "END OF LOG\n");
    // The access levels' passwords ("1111", "2222", "3333") and a login banner to try the login with.
    for (int level = 1; level <= 3; ++level)
        relay.setUacPassword(level, QString(4, QChar('0' + level)));
    relay.setBanner("AUTHORIZED USE ONLY.\nThis relay is simulated.");
    // A few stored events of the sample relay's codes, one an hour apart, the newest a breaker trip.
    relay.setEvents({{384, 1, 120, 1714989000}, {320, 2, 5, 1714992600}, {64, 3, 250, 1714996200},
                     {65, 4, 310, 1714996200}, {256, 5, 400, 1714996201}});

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
    // The start-up lines go out in one write, so that whoever reads them sees all or none.
    QString banner;
    QTextStream(&banner) << "Simulated relay on " << Address << ':' << relay.port() << "\nRoot CA: "
                         << ca.rootCertPath() << "\nConnect Kalvento to it with:\n    " << kalvento << " -c "
                         << Address << ':' << relay.port() << " --ca-file " << ca.rootCertPath()
                         << "\nSettings package: "
                         << (parser.isSet(packageOption) ? parser.value(packageOption)
                                                         : QStringLiteral(KX_TEST_DATA "/relay/sample.kxs"))
                         << '\n';
    if (!relay.recordNames().isEmpty())
        QTextStream(&banner) << "Disturbance records: " << relay.recordNames().join(QLatin1String(", ")) << '\n';
    QTextStream(stdout) << banner << Qt::flush;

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

    int tick = 0;
    const auto drawPanel = [&] {
        relay.setPanelImage(panelPicture(pictureSize.width(), pictureSize.height(), tick, panelType, relay.keyCodes()));
        // The lamps run through the states 0 to 4, each a step behind the one before it.
        QByteArray states(36, '\0');
        for (int i = 0; i < 35; ++i)
            states[i] = char((tick / 4 + i) % 5);
        relay.setPanelStates(states);
        ++tick;
    };
    QTimer panelTimer;
    QObject::connect(&panelTimer, &QTimer::timeout, &app, drawPanel);
    panelTimer.start(250);
    drawPanel();

    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    const int status = app.exec();
    if (parser.isSet(hostileOption)) {
        static const char *const kinds[SimRelay::HostileKindCount]
            = {"random bytes", "truncated frames", "oversized frames", "trailing noise", "hang-ups"};
        const QVector<int> counts = relay.hostileCounts();
        QStringList sent;
        for (int k = 0; k < SimRelay::HostileKindCount; ++k)
            sent << QStringLiteral("%1 %2").arg(counts.value(k)).arg(QLatin1String(kinds[k]));
        QTextStream(stdout) << "Hostile answers sent: " << sent.join(QLatin1String(", ")) << Qt::endl;
    }
    return status;
}
