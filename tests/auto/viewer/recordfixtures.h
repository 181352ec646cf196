/*
 * Shared helpers that locate a test record, write a file or abort the test program, and load a
 * record into a model.
 */
#ifndef RECORDFIXTURES_H
#define RECORDFIXTURES_H

#include "testpaths.h"
#include "cfgproperties.h"

#include <QFile>
#include <QString>

// A record under tests/data/records.
inline QString fixture(const QString &name)
{
    return kxTestData("/records/") + name;
}

inline void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline bool load(CFGProperties &m, const QString &path)
{
    // init() takes its input from path, so path is set first.
    m.path = path;
    m.init();
    return m.loaded;
}

#endif // RECORDFIXTURES_H
