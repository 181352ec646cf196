#ifndef SAVEFOLDER_H
#define SAVEFOLDER_H

#include <QString>

// The private folder beside a package in which a save makes the new file before it takes the
// package's place. Its name is short (".kxsave-" and eight letters or digits), so that a package
// name of any length leaves room for it, and the folder stays locked while the save runs: a later
// save can then tell what a killed program left from a save that another program is making.
class SaveFolder
{
public:
    // Makes the folder in `folder` (mode 0700) and locks it; see isValid().
    explicit SaveFolder(const QString &folder);
    // Removes the folder with what is in it and unlocks it.
    ~SaveFolder();
    SaveFolder(const SaveFolder &) = delete;
    SaveFolder &operator=(const SaveFolder &) = delete;

    bool isValid() const { return m_fd >= 0; }
    // Why the folder could not be made, in the system's words.
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

    // Whether `name` is one this class makes.
    static bool isSaveFolderName(const QString &name);
    // Whether `name` is one of the temporary files that earlier versions put beside `packageName`:
    // ".", the package's name, ".", one to seven lower-case letters or digits, ".tmp".
    static bool isOlderTemporaryName(const QString &name, const QString &packageName);
    // Removes from the folder of `package` what saves left there: save folders that no program holds
    // locked and in which nothing changed for `unlockedAgeSecs`, and the older temporary files of
    // this package untouched for `olderAgeSecs` (no save lasts that long). Nothing else is touched,
    // and links are never followed. The number of entries removed.
    static int removeLeftovers(const QString &package, qint64 unlockedAgeSecs, qint64 olderAgeSecs);

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

#endif // SAVEFOLDER_H
