#ifndef PACKAGETEST_H
#define PACKAGETEST_H

// What the settings-file tests share: zip packages made at test time (links, special files and odd
// names included, which 7-Zip itself would not pack), and stand-in archivers that fail in chosen
// ways.

#include <QDir>
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QVector>

#include <array>

namespace packagetest {

// Debian's own interpreter, which has its zipfile module whatever else is on the path.
inline QString python()
{
    return QStringLiteral("/usr/bin/python3");
}

struct Member
{
    QString name;
    QByteArray content;
    // The Unix file mode stored with the member (type and permission bits); 0 stores none.
    int mode = 0100644;
    // The name's bytes as stored, when they are to be no UTF-8 text; `name` is then ignored.
    QByteArray rawName = QByteArray();
    // The unpacked size the headers state (and the check sum of as many bytes of the content), when
    // they are to state less than the content holds: -1 states the content's own.
    qint64 statedSize = -1;
};

inline Member file(const QString &name, const QByteArray &content = QByteArray("x"))
{
    return Member {name, content, 0100644};
}

// A member whose headers state `stated` bytes and whose data unpack to `bytes` zero bytes: a few
// kilobytes of archive that would fill the disk if the unpacker believed the data.
inline Member bomb(const QString &name, int bytes, qint64 stated)
{
    return Member {name, QByteArray(bytes, '\0'), 0100644, QByteArray(), stated};
}

inline Member link(const QString &name, const QByteArray &target)
{
    return Member {name, target, 0120777};
}

// The zip's CRC-32 (the IEEE polynomial, reflected).
inline quint32 zipCrc(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Writes a zip with these members in this order, deflated, dated 2024-01-01, each with its Unix
// mode (a name ending in "/" is a folder); true when the whole file was written. Written here
// rather than by a zip tool, which would not store links, special files and odd names as given.
inline bool makeZip(const QString &path, const QVector<Member> &members)
{
    const auto put16 = [](QByteArray &out, quint32 v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    const auto put32 = [&put16](QByteArray &out, quint32 v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    constexpr quint32 DosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
    QByteArray zip;
    QByteArray directory;
    for (const Member &m : members) {
        bool ascii = true;
        for (const QChar c : m.name)
            ascii = ascii && c.unicode() < 0x80;
        const QByteArray name = !m.rawName.isEmpty() ? m.rawName : ascii ? m.name.toLatin1() : m.name.toUtf8();
        const quint32 flags = ascii || !m.rawName.isEmpty() ? 0 : 0x800;
        // qCompress gives the length, then a zlib stream: the raw deflate data stands between the
        // stream's two-byte header and its four-byte check. An empty input is one empty final block.
        const QByteArray zlib = qCompress(m.content, 9);
        const QByteArray packed = m.content.isEmpty() ? QByteArray("\x03\x00", 2) : zlib.mid(6, zlib.size() - 10);
        const quint32 stated = quint32(m.statedSize >= 0 ? m.statedSize : m.content.size());
        const quint32 crc = zipCrc(m.content.left(int(stated)));
        quint32 external = quint32(m.mode & 0xFFFF) << 16;
        if (m.name.endsWith(QLatin1Char('/')))
            external |= 0x10;
        const quint32 offset = quint32(zip.size());
        put32(zip, 0x04034b50);
        for (QByteArray *out : {&zip, &directory}) {
            if (out == &directory) {
                put32(directory, 0x02014b50);
                put16(directory, (3 << 8) | 20); // made on Unix, so that the mode counts
            }
            put16(*out, 20);
            put16(*out, flags);
            put16(*out, 8);
            put16(*out, 0);
            put16(*out, DosDate);
            put32(*out, crc);
            put32(*out, quint32(packed.size()));
            put32(*out, stated);
            put16(*out, quint32(name.size()));
            put16(*out, 0);
        }
        zip += name;
        zip += packed;
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, external);
        put32(directory, offset);
        directory += name;
    }
    const quint32 directoryOffset = quint32(zip.size());
    zip += directory;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, quint32(members.size()));
    put16(zip, quint32(members.size()));
    put32(zip, quint32(directory.size()));
    put32(zip, directoryOffset);
    put16(zip, 0);
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(zip) == zip.size() && out.flush();
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stand-in archiver: a shell script with this body, made executable.
inline QString makeScript(const QString &path, const QByteArray &body)
{
    if (!writeFile(path, "#!/bin/sh\n" + body))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The names of a zip's members as 7-Zip lists them, in order.
inline QStringList listZip(const QString &sevenZip, const QString &path)
{
    QProcess p;
    p.start(sevenZip, {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("--"), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("<not listed>")};
    QStringList names;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    bool entries = false;
    for (const QString &line : lines) {
        if (line == QLatin1String("----------"))
            entries = true;
        else if (entries && line.startsWith(QLatin1String("Path = ")))
            names << line.mid(7);
    }
    return names;
}

// Every entry below `folder`, relative and sorted, folders ending in "/".
inline QStringList tree(const QString &folder)
{
    QStringList found;
    QStringList pending {QString()};
    while (!pending.isEmpty()) {
        const QString relative = pending.takeFirst();
        const QFileInfoList entries
            = QDir(folder + QLatin1Char('/') + relative)
                  .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &e : entries) {
            const QString name = relative + e.fileName();
            if (e.isDir() && !e.isSymLink()) {
                found << name + QLatin1Char('/');
                pending << name + QLatin1Char('/');
            } else {
                found << name;
            }
        }
    }
    found.sort();
    return found;
}

} // namespace packagetest

#endif // PACKAGETEST_H
