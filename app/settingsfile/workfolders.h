#ifndef WORKFOLDERS_H
#define WORKFOLDERS_H

#include <QString>

// The program's work folders under one parent folder, each holding one unpacked settings package.
// A work folder is private to the user and never reused: it is made at once with mode 0700, under a
// name of its start time and a random part. Beside it lies its lock file ("<name>.lock"), which the
// program that made the folder keeps locked while it runs; the system drops that lock when the
// program ends, however it ends. A work folder whose lock no program holds is left from a program
// that was killed, and the next start removes it. The lock file holds the path of the package open in
// its folder, so that a program can tell when another has the same package open.
class WorkFolders
{
public:
    // Makes a new work folder under parent and locks it. The path of the folder; when no folder
    // could be made, the last name tried (the caller's next use of it fails).
    static QString create(const QString &parent);
    // Unlocks a work folder made by create and removes its lock file, once the folder is gone or
    // replaced. Nothing for a path that create did not make.
    static void release(const QString &path);
    // Removes the work folders under parent that have a lock file no program holds, and those lock
    // files. A folder without a lock file, a locked one (in use by this or another program) and
    // anything not named like a work folder stay. The number of folders removed.
    static int removeStale(const QString &parent);

    // Whether a program holds the lock of the work folder at path (this one or another).
    static bool isInUse(const QString &path);

    // Notes in the lock of a work folder made by create which package is open in it (its absolute
    // path), or with an empty `package` that none is. Nothing for a path that create did not make.
    static void setPackage(const QString &path, const QString &package);
    // Whether another running program has `package` (an absolute path) open in one of the work
    // folders beside `path`, as their locks say. Locks no program holds say nothing.
    static bool isPackageOpenElsewhere(const QString &path, const QString &package);

    // "<path>.lock".
    static QString lockPath(const QString &path);
    // Whether name is one create makes: 17 digits of the start time, '_' and 7 hexadecimal digits.
    static bool isWorkFolderName(const QString &name);
};

#endif // WORKFOLDERS_H
