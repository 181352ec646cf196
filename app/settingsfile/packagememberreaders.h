#ifndef PACKAGEMEMBERREADERS_H
#define PACKAGEMEMBERREADERS_H

#include <QList>
#include <QString>
#include <QStringList>

// What loading a settings package takes from some of its members for the panels and dialogs that
// show them: the IEC 61850 file, the time zone, the timer text and the DI configurator's inputs.
// Members are found in the unpacked package's folder without regard to case.
class PackageMemberReaders
{
public:
    // "server.cid" when the package holds it, else "dserver.cid", else empty.
    static QString cidFile(const QString &directory);
    // The last non-empty line of "timezone.txt" (UTF-8); empty when there is none.
    static QString timeZone(const QString &directory);
    // The text of "timerconf.txt" up to its first zero byte, UTF-8, line ends as LF. A file that
    // cannot be read gives an empty text and `error` (when given) says why.
    static QString timerConfig(const QString &directory, QString *error = nullptr);
    // The input numbers of the "DIGI..." entries: the last "_" part without its "DI"s, read as a
    // decimal number (0 when it is none). Other entries give nothing.
    static QList<int> digitalInputNumbers(const QStringList &entries);
};

#endif // PACKAGEMEMBERREADERS_H
