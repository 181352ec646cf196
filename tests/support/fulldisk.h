#ifndef FULLDISK_H
#define FULLDISK_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

// A small file system of its own (a tmpfs of a few kilobytes) that the tests fill to the last byte, to see
// what a writer does when the disk is full. Mounting needs the right to mount (root, as in CI); where that
// is missing, isValid() is false and the test skips.
class FullDisk
{
public:
    explicit FullDisk(int kilobytes = 64)
    {
        if (!m_dir.isValid())
            return;
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted = ::mount("kxfulldisk", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            options.constData())
            == 0;
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isValid() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes what room is left with a filler file, so that the next byte written finds none. `keep` bytes
    // stay free (a writer's first block may then land while a later one fails).
    bool fill(qint64 keep = 0) const
    {
        QFile filler(m_dir.filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size()) { }
        filler.close();
        if (keep > 0)
            return filler.resize(qMax<qint64>(0, filler.size() - keep));
        return true;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

#endif // FULLDISK_H
