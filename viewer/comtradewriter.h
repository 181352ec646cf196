#ifndef COMTRADEWRITER_H
#define COMTRADEWRITER_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class CFGProperties;

// Writes the open record as a COMTRADE pair (.cfg and ASCII .dat, the 1999 layout, or 2013 for
// a 2013 record) in the form CFGProperties reads. Both files are written to temporary files and
// only then put in place, so a failed write leaves what was there before.
class ComtradeWriter
{
    Q_DECLARE_TR_FUNCTIONS(ComtradeWriter)
public:
    struct FileNames
    {
        QString cfg;
        QString dat;
    };

    // path without the extension of a record the viewer opens (".cfg", ".zip", ".txt", in that
    // letter case), else path as it is, with ".cfg" and ".dat".
    static FileNames fileNames(const QString &path);

    // The samples with fromMs <= time <= toMs, numbered from 1, time restarting at 0. A channel
    // whose samples are whole numbers within the ASCII range keeps them and its factors; any other
    // gets a factor and an offset that carry its values in whole numbers within half a step.
    // primaries and secondaries are the ratings to write, one text per analog channel (the CT/VT
    // dialog's); missing entries take the record's own ratings.
    static bool writeSpan(const CFGProperties &record, const QString &path, double fromMs, double toMs,
        const QStringList &primaries, const QStringList &secondaries, QString *errorString);

    // The whole record in primary values: whole-number samples stay as recorded and the channel
    // factors take the ratio (a' = a x ratio, b' = b x ratio), so nothing is rounded away; other
    // channels are coded afresh from their primary values, as writeSpan does.
    static bool writePrimary(const CFGProperties &record, const QString &path, const QStringList &primaries,
        const QStringList &secondaries, QString *errorString);
};

#endif // COMTRADEWRITER_H
