/*
 * Judges whether a name may serve as a local file name, and builds a time-stamped name from the
 * part before a name's first dot.
 */
#include "relayfilename.h"

bool RelayFileName::isPlain(const QString &name, const QString &suffix)
{
    if (name.size() <= suffix.size() || name.size() > MaxLength || !name.endsWith(suffix, Qt::CaseInsensitive))
        return false;
    if (name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString RelayFileName::stampedName(const QString &name, qint64 msecsSinceEpoch, int counter, const QString &suffix)
{
    // Everything from the first dot on is replaced: "a.b.kxs" at 1700 with counter 2 and suffix
    // ".kxs" becomes "a1700-2.kxs".
    QString stamped = name.section(QLatin1Char('.'), 0, 0) + QString::number(msecsSinceEpoch);
    if (counter > 0)
        stamped += QLatin1Char('-') + QString::number(counter);
    return stamped + suffix;
}
