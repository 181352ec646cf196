/*
 * Turns the argument list into one action with its value, and splits and joins relay addresses.
 * The cases in parse are tried in a fixed order: help or version, then a settings file, then a
 * parser error, then the connect option; with none of them the action stays Nothing. The connect
 * value goes through splitAddress, whose failure becomes an Error with its own text.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

bool CommandLine::splitAddress(const QString &text, QString *host, int *port)
{
    *host = text;
    *port = 0;
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        const int close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return true;
        *host = text.mid(1, close - 1);
        if (close + 1 == text.size())
            return true;
        if (text.at(close + 1) != QLatin1Char(':'))
            return false;
        // For "[::1]:8080" the bracket closes at index 4, so the host is "::1" and the port text
        // starts at index 6.
        portText = text.mid(close + 2);
    } else {
        // More than one colon: an IPv6 address without a port.
        if (text.count(QLatin1Char(':')) != 1)
            return true;
        const int colon = text.indexOf(QLatin1Char(':'));
        *host = text.left(colon);
        portText = text.mid(colon + 1);
    }
    bool ok = false;
    const int number = portText.toInt(&ok, 10);
    // toInt accepts a leading plus sign, so "+80" has to be refused separately. An empty port
    // text, as in "host:", fails the conversion.
    if (!ok || number < 1 || number > 65535 || portText.startsWith(QLatin1Char('+')))
        return false;
    *port = number;
    return true;
}

QString CommandLine::joinAddress(const QString &host, int port)
{
    // A colon in the host marks an IPv6 address; without brackets splitAddress could not tell its
    // last group from the port.
    const QString shown = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shown + QLatin1Char(':') + QString::number(port);
}

QString CommandLine::helpText(const QString &program)
{
    static const char *const lines[] = {
        QT_TRANSLATE_NOOP("main", "Usage: %1 [settings file] [-c host[:port]] [--ca-file file]"),
        "",
        QT_TRANSLATE_NOOP("main", "Arguments:"),
        QT_TRANSLATE_NOOP("main", "  settings file       a settings file (.kxs) to open"),
        "",
        QT_TRANSLATE_NOOP("main", "Options:"),
        QT_TRANSLATE_NOOP(
            "main", "  -c host[:port]      connect to the relay at this address; without a port, at the port"),
        QT_TRANSLATE_NOOP("main", "                      of the settings (not with a settings file)"),
        QT_TRANSLATE_NOOP(
            "main", "  --ca-file file      check relays against this root certificate (PEM) for this run"),
        QT_TRANSLATE_NOOP("main", "  -h, --help          print these options"),
        QT_TRANSLATE_NOOP("main", "  -v, --version       print the program's version"),
    };
    QString text;
    for (const char *line : lines)
        text += (*line ? QCoreApplication::translate("main", line) : QString()) + QLatin1Char('\n');
    return text.arg(program);
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine result;
    QCommandLineParser parser;
    const QCommandLineOption connect(
        QStringLiteral("c"), QCoreApplication::translate("main", "Ip to connect to"), QStringLiteral("ip"));
    const QCommandLineOption caFile(QStringLiteral("ca-file"),
        QCoreApplication::translate("main", "Root certificate to check relays against"), QStringLiteral("file"));
    const QCommandLineOption help(QStringList {QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList {QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(connect);
    parser.addOption(caFile);
    parser.addOption(help);
    parser.addOption(version);
    const bool parsed = parser.parse(arguments);
    // Taken before the early returns below, so the certificate file also reaches a run that opens
    // a settings file.
    if (parsed)
        result.caFile = parser.value(caFile);
    if (parsed && (parser.isSet(help) || parser.isSet(version))) {
        // Help wins when both options are given.
        result.action = parser.isSet(help) ? Help : Version;
        return result;
    }
    // Tested ahead of the parser's error, so a settings file opens even when options after it are
    // unknown. Only the argument right after the program name counts.
    if (arguments.size() >= 2 && arguments.at(1).contains(QLatin1String(".kxs"), Qt::CaseInsensitive)) {
        result.action = OpenFile;
        result.value = arguments.at(1);
        return result;
    }
    if (!parsed) {
        result.action = Error;
        result.errorText = parser.errorText();
        return result;
    }
    if (parser.isSet(connect)) {
        result.action = Connect;
        if (!splitAddress(parser.value(connect), &result.value, &result.port)) {
            result.action = Error;
            // splitAddress stores the host before it checks the port, so a refused address has
            // left text here.
            result.value.clear();
            result.port = 0;
            result.errorText
                = QCoreApplication::translate("main", "Invalid relay port in \"%1\".").arg(parser.value(connect));
        }
    }
    return result;
}
