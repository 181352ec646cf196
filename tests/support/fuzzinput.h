#ifndef FUZZINPUT_H
#define FUZZINPUT_H

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// The readers under fuzzing take file names: each input is written to the same file in a folder that
// lives as long as the fuzzer.
class FuzzInput
{
public:
    explicit FuzzInput(const QString &fileName)
        : m_path(m_dir.filePath(fileName))
    { }

    QString write(const uint8_t *data, size_t size) const
    {
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(reinterpret_cast<const char *>(data), qint64(size));
        return m_path;
    }

    QString folder() const { return m_dir.path(); }
    QString path(const QString &fileName) const { return m_dir.filePath(fileName); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

#endif // FUZZINPUT_H
