#ifndef TEXTMEMBERS_H
#define TEXTMEMBERS_H

#include <QCoreApplication>
#include <QString>

// The plain text members of an unpacked settings package ("logic.txt", "logicdetails.txt",
// "drec.cfg", the timer files) in its work directory. Member names are matched without regard to
// case, so that a package holds one member whatever spelling a writer uses; the texts are UTF-8
// both ways, up to a zero byte. Writes go through CheckedSave: a failed write, a full disk included,
// keeps the old member. A member larger than the members' limit is not read.
class TextMembers
{
    Q_DECLARE_TR_FUNCTIONS(TextMembers)

public:
    // The member's file: an existing file of the directory whose name matches `name` without
    // regard to case, else `directory`/`name`.
    static QString memberPath(const QString &directory, const QString &name);
    // True for a name that stays inside the work directory: not empty, no "/" or "\", not "." or
    // "..", no ".." anywhere in it.
    static bool isPlainMemberName(const QString &name);

    // The member's text; in text mode CR LF reads as LF. A missing member reads as an empty text;
    // one that exists but cannot be read gives an empty text and, in `error`, why. `cutAtZero`
    // (when given) tells whether the text ends at a zero byte before the end of the file.
    static QString read(const QString &directory, const QString &name, bool textMode, QString *error = nullptr,
        bool *cutAtZero = nullptr);
    // Replaces the member; in text mode line ends are written in the platform's form. False, with
    // the reason in `error`, when the name is not plain or the file could not be written.
    static bool write(
        const QString &directory, const QString &name, const QString &text, bool textMode, QString *error = nullptr);

    // The same for any file (a member's path, or a file the user chose). readFile is false for a
    // missing file (no error) and for one that cannot be read (the reason in `error`).
    static bool readFile(
        const QString &path, bool textMode, QString *text, QString *error = nullptr, bool *cutAtZero = nullptr);
    static bool writeFile(const QString &path, const QByteArray &bytes, bool textMode, QString *error = nullptr);
};

#endif // TEXTMEMBERS_H
