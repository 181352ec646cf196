#ifndef FUZZQUIET_H
#define FUZZQUIET_H

#include <QtGlobal>

#include <cstdlib>

// Drops the debug, warning and critical lines of the code under fuzzing: at thousands of runs a
// second they would only slow the run down. A fatal message still ends the run as a finding.
inline void fuzzQuietMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
        if (type == QtFatalMsg)
            std::abort();
    });
}

#endif // FUZZQUIET_H
