#ifndef DNPTEST_H
#define DNPTEST_H

// What the DNP3 tests share: the sample relay's parameter database with its English texts, and the
// master map and configuration of tests/data/protocolmaps.

#include "testpaths.h"
#include "paramdb/paramdatabase.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace dnptest {

inline QString relayFile(const QString &name)
{
    return kxTestData("/relay/") + name;
}

inline QString fixture(const QString &name)
{
    return kxTestData("/protocolmaps/") + name;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The sample relay's parameters and texts, with `extra` parameter lines after them (written into
// `folder`): false when they do not load.
inline bool loadSampleDatabase(ParamDatabase *db, const QString &folder, const QByteArray &extra = QByteArray())
{
    const QString parameters = folder + QStringLiteral("/parameters.txt");
    if (!writeFile(parameters, readFile(relayFile(QStringLiteral("parameters.txt"))) + extra))
        return false;
    return db->loadTranslations(relayFile(QStringLiteral("English.lan"))) == 0
        && db->loadParameterFile(parameters) == 0;
}

} // namespace dnptest

#endif // DNPTEST_H
