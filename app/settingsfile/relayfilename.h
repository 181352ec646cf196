#ifndef RELAYFILENAME_H
#define RELAYFILENAME_H

#include <QString>

// The names a relay gives the files it makes for the program to fetch. They come from the relay,
// so they become local names only when they are plain.
class RelayFileName
{
public:
    static constexpr int MaxLength = 255;

    // A plain file name ending in `suffix` (in any case) with something before it: no folder
    // separator, no "..", no leading ".", no drive or stream colon, no control character.
    static bool isPlain(const QString &name, const QString &suffix);
    // The name a fetched package takes beside a file it must not replace: the part of `name`
    // before its first ".", the time in milliseconds since 1970, "-<counter>" from counter 1 on,
    // and `suffix`.
    static QString stampedName(const QString &name, qint64 msecsSinceEpoch, int counter, const QString &suffix);
};

#endif // RELAYFILENAME_H
