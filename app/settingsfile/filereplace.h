#ifndef FILEREPLACE_H
#define FILEREPLACE_H

#include <QString>

// Puts one file in the place of another in one step, so that the old file stays until the new
// one is there. Both lie on one file system (a folder beside the target will do).
class FileReplace
{
public:
    // False, with the system's reason in `error`, when the rename failed; `from` then remains.
    static bool replace(const QString &from, const QString &to, QString *error);
};

#endif // FILEREPLACE_H
