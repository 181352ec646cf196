#ifndef FUZZINPUT_H
#define FUZZINPUT_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// A folder for the files of a fuzz run. It lies in memory (/dev/shm) where there is such a folder:
// the readers under fuzzing save with QSaveFile, whose commit waits for the disk, and at thousands
// of runs a second that wait would be most of the run.
inline QString fuzzScratchTemplate(const QString &name)
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return base + QStringLiteral("/kxfuzz-") + name + QStringLiteral("-XXXXXX");
}

// Writes a whole file unbuffered: a buffered QFile takes a fresh 16 KiB buffer for every file, and under
// AddressSanitizer every fresh allocation costs.
inline bool fuzzWriteFile(const QString &path, const char *data, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        && file.write(data, size) == size;
}

inline bool fuzzWriteFile(const QString &path, const QByteArray &content)
{
    return fuzzWriteFile(path, content.constData(), content.size());
}

// The readers under fuzzing take file names: each input is written to the same file in a folder that
// lives as long as the fuzzer.
class FuzzInput
{
public:
    explicit FuzzInput(const QString &fileName)
        : m_dir(fuzzScratchTemplate(QFileInfo(fileName).baseName()))
        , m_path(m_dir.filePath(fileName))
    { }

    QString write(const uint8_t *data, size_t size) const
    {
        fuzzWriteFile(m_path, reinterpret_cast<const char *>(data), qint64(size));
        return m_path;
    }

    QString folder() const { return m_dir.path(); }
    QString path(const QString &fileName) const { return m_dir.filePath(fileName); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

#endif // FUZZINPUT_H
