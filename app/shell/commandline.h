#ifndef COMMANDLINE_H
#define COMMANDLINE_H

#include <QString>
#include <QStringList>

// What Kalvento's command line asks for: a first argument containing ".kxs" (any letter case)
// opens that settings file; otherwise the option "c" connects to a relay.
struct CommandLine
{
    enum Action { Nothing, OpenFile, Connect, Error };

    Action action = Nothing;
    QString value;        // the settings file or the relay address
    QString errorText;    // the parser's message for Error

    static CommandLine parse(const QStringList &arguments);
};

#endif // COMMANDLINE_H
