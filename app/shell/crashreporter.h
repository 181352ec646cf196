#ifndef CRASHREPORTER_H
#define CRASHREPORTER_H

#include <QDateTime>
#include <QString>

// Writes a short report with a back trace when the program dies of a fatal signal
// (segmentation fault, bus error, illegal instruction, floating-point error, abort).
namespace CrashReporter {

// "<folder>/crashdump_<ddMMyy_hhmmss>.txt"
QString logFileName(const QString &folder, const QDateTime &time);

// Installs the handlers; every crash of this run is written to `logFile`.
void install(const QString &logFile);

} // namespace CrashReporter

#endif // CRASHREPORTER_H
