/*
 * Routes Qt's log messages to standard error: after install(), Qt hands each message to
 * writeMessage, which asks isShown whether to print it and gets the text from line().
 */
#include "messageoutput.h"

#include <cstdio>
#include <cstdlib>

namespace {

void writeMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (!MessageOutput::isShown(type, message))
        return;
    const QByteArray text = MessageOutput::line(type, message).toLocal8Bit();
    std::fprintf(stderr, "%s\n", text.constData());
    // Flushed before the abort below, which need not write out buffered output.
    std::fflush(stderr);
    // A fatal message ends the program, as Qt's own handler would; the crash reporter writes its report.
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

QString MessageOutput::line(QtMsgType type, const QString &message)
{
    const char *level = "Debug: ";
    switch (type) {
    case QtDebugMsg:
        break;
    case QtInfoMsg:
        level = "Info: ";
        break;
    case QtWarningMsg:
        level = "Warning: ";
        break;
    case QtCriticalMsg:
        level = "Critical: ";
        break;
    case QtFatalMsg:
        level = "Fatal: ";
        break;
    }
    return QLatin1String(level) + message;
}

bool MessageOutput::isShown(QtMsgType type, const QString &message)
{
    // The fatal test comes first: a fatal message with the dropped prefix is still printed and
    // still reaches the abort in writeMessage.
    return type == QtFatalMsg || !message.startsWith(QLatin1String("PulseAudioService: "));
}

void MessageOutput::install()
{
    qInstallMessageHandler(writeMessage);
}
