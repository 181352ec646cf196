#ifndef MESSAGEOUTPUT_H
#define MESSAGEOUTPUT_H

#include <QString>
#include <QtGlobal>

// The program's own diagnostics and Qt's go one way: one line each on standard error, its level first.
namespace MessageOutput {

// "Debug: ", "Info: ", "Warning: ", "Critical: " or "Fatal: " and the message.
QString line(QtMsgType type, const QString &message);

// Whether a message reaches standard error. Qt's sound plugin reports, at every sound effect it makes and
// plays, that no PulseAudio server answers (a machine without one is common): sounds are simply not
// played, and those lines are dropped.
bool isShown(QtMsgType type, const QString &message);

// Installs the handler for the rest of the run.
void install();

} // namespace MessageOutput

#endif // MESSAGEOUTPUT_H
