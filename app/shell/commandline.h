#ifndef COMMANDLINE_H
#define COMMANDLINE_H

#include <QString>
#include <QStringList>

// What Kalvento's command line asks for: a first argument containing ".kxs" (any letter case)
// opens that settings file; otherwise the option "c" connects to a relay, at "host" or
// "host:port". The option "ca-file" names the root certificate that relays are checked against
// for this run. "--help" (-h) and "--version" (-v) print the options or the version and end.
struct CommandLine
{
    enum Action { Nothing, OpenFile, Connect, Error, Help, Version };

    Action action = Nothing;
    QString value; // the settings file or the relay address
    int port = 0; // the relay port given with the address; 0 for the configured one
    QString caFile; // the root certificate file, empty for the configured one
    QString errorText; // the parser's message for Error

    static CommandLine parse(const QStringList &arguments);

    // What "--help" prints: the usage line of `program` and every option.
    static QString helpText(const QString &program);

    // Splits "host:port" or "[v6 address]:port"; a text without a port (also a bare IPv6 address)
    // is all host, with port 0. False when a port is given but is no number from 1 to 65535.
    static bool splitAddress(const QString &text, QString *host, int *port);
    // The reverse: "host:port", an IPv6 address in brackets.
    static QString joinAddress(const QString &host, int port);
};

#endif // COMMANDLINE_H
