#ifndef PACKAGETEST_H
#define PACKAGETEST_H

// What the settings-file tests share: zip packages made at test time with Python's zipfile (links,
// special files and odd names included, which 7-Zip itself would not pack), and stand-in
// archivers that fail in chosen ways.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVector>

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
};

inline Member file(const QString &name, const QByteArray &content = QByteArray("x"))
{
    return Member {name, content, 0100644};
}

inline Member link(const QString &name, const QByteArray &target)
{
    return Member {name, target, 0120777};
}

// Writes a zip with these members in this order; true when Python made it.
inline bool makeZip(const QString &path, const QVector<Member> &members)
{
    QJsonArray list;
    for (const Member &m : members) {
        list.append(QJsonObject {{QStringLiteral("name"), m.name},
            {QStringLiteral("data"), QString::fromLatin1(m.content.toBase64())}, {QStringLiteral("mode"), m.mode}});
    }
    const QString script = QStringLiteral("import base64, json, sys, zipfile\n"
                                          "members = json.load(sys.stdin)\n"
                                          "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                          "    for m in members:\n"
                                          "        i = zipfile.ZipInfo(m['name'], (2024, 1, 1, 0, 0, 0))\n"
                                          "        i.compress_type = zipfile.ZIP_DEFLATED\n"
                                          "        i.create_system = 3\n"
                                          "        i.external_attr = (m['mode'] & 0xFFFF) << 16\n"
                                          "        if m['name'].endswith('/'):\n"
                                          "            i.external_attr |= 0x10\n"
                                          "        z.writestr(i, base64.b64decode(m['data']))\n");
    QProcess p;
    p.start(python(), {QStringLiteral("-c"), script, path});
    if (!p.waitForStarted())
        return false;
    p.write(QJsonDocument(list).toJson());
    p.closeWriteChannel();
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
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
