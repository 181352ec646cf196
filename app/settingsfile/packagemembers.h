#ifndef PACKAGEMEMBERS_H
#define PACKAGEMEMBERS_H

#include <QByteArray>
#include <QCoreApplication>
#include <QIODevice>
#include <QString>
#include <QStringList>

// Member files of an unpacked settings package in a folder. Member names are matched without
// regard to case, as the relays and the program's own writers spell some of them differently
// ("SERVER.CID" and "server.cid", "English.lan" and "english.lan"): a package holds one member
// whatever spelling a reader or a writer uses.
class PackageMembers
{
    Q_DECLARE_TR_FUNCTIONS(PackageMembers)

public:
    // The member's file: an existing plain file of the folder whose name matches `name` without
    // regard to case (the first by name when there are several), else `directory`/`name`.
    static QString path(const QString &directory, const QString &name);
    // True when the folder holds the member in any spelling.
    static bool exists(const QString &directory, const QString &name);
    // Every file of the folder whose name matches `name` without regard to case.
    static QStringList spellings(const QString &directory, const QString &name);
    // After a writer replaced `written`: removes the other spellings of the same member, so that
    // the package keeps the one just written.
    static void removeOtherSpellings(const QString &directory, const QString &written);
    // True for a name that stays inside the folder: not empty, no "/" or "\", not "." or "..",
    // no ".." anywhere in it.
    static bool isPlainName(const QString &name);
    // The bytes of the file at `path`, opened read-only with `mode` added. False, with the reason in
    // `error`, when it cannot be read or is larger than a package member may be (the limit of the
    // settings): such a file is not read at all.
    static bool readBytes(const QString &path, QIODevice::OpenMode mode, QByteArray *bytes, QString *error);
};

#endif // PACKAGEMEMBERS_H
