#include "contentkey.h"

#include <QSet>

quint32 nextFreeContentKey(QVector<quint32> &usedKeys)
{
    // A set instead of a search per candidate: the same key, without the quadratic walk.
    const QSet<quint32> used(usedKeys.cbegin(), usedKeys.cend());
    quint32 key = 1;
    while (used.contains(key))
        ++key;
    usedKeys.append(key);
    return key;
}
