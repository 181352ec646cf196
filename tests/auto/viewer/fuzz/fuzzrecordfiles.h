#ifndef FUZZRECORDFILES_H
#define FUZZRECORDFILES_H

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// The readers take file names: each input is written to a folder of the fuzz run's own, in
// memory where the system offers it.
inline const QString &fuzzFolder()
{
    static QTemporaryDir *dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        auto *d = QDir(shm).exists() ? new QTemporaryDir(shm + QStringLiteral("/kxfuzz-XXXXXX")) : new QTemporaryDir;
        if (!d->isValid()) {
            std::fprintf(stderr, "no temporary folder\n");
            std::abort();
        }
        return d;
    }();
    static const QString path = dir->path();
    return path;
}

inline void writeFuzzFile(const QString &path, const char *data, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data, size) != size) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

#endif // FUZZRECORDFILES_H
