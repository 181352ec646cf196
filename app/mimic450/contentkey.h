#ifndef CONTENTKEY_H
#define CONTENTKEY_H

#include <QVector>

// The smallest key of at least 1 that `usedKeys` does not hold; it is appended to `usedKeys` and
// returned. The properties panel keys its picture and text rows and its item rows with it.
quint32 nextFreeContentKey(QVector<quint32> &usedKeys);

#endif // CONTENTKEY_H
