#ifndef FUZZRECORDFILES_H
#define FUZZRECORDFILES_H

#include "cfgproperties.h"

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

// The encoding an input that is not UTF-8 is read in: one of those the viewer offers, by the
// input's size, so that the multi-byte ones (GB18030, Shift_JIS, ...) are read as well.
inline QByteArray fuzzEncoding(size_t size)
{
    static const QList<QByteArray> encodings = CFGProperties::fallbackEncodings();
    return encodings.isEmpty() ? CFGProperties::defaultFallbackEncoding() : encodings.at(int(size % size_t(encodings.size())));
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
