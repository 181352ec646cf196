#ifndef STOREDSETTINGS_H
#define STOREDSETTINGS_H

#include "base/colorsettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <QStringList>

struct ShortcutList;

// The program's stored settings are outside input like any file: someone or something else may have
// written the .conf. Each reader here takes a value only when it reads whole, as the program stores
// it; any other value leaves the caller's default in place and is noted, so that the user can be told
// once which values were set aside.
class StoredSettings
{
    Q_DECLARE_TR_FUNCTIONS(StoredSettings)

public:
    // `settings` is positioned at the group the keys belong to.
    explicit StoredSettings(QSettings &settings);

    bool has(const QString &key) const;
    // Each returns false, with `value` untouched, for a key that is absent or does not read whole; a
    // present key that does not read is noted.
    bool readInt(const QString &key, int *value);
    bool readBool(const QString &key, bool *value);
    bool readColors(const QString &key, ColorSettings *value);
    bool readShortcuts(const QString &key, ShortcutList *value);

    // The keys that were present but did not read, in the order they were asked for.
    QStringList unreadable() const { return unreadableKeys; }
    // One sentence naming the keys and the file, or empty when every value read.
    QString unreadableMessage() const;

    // Why settings cannot be stored in `settings`' file (it is a folder, it or its folder cannot be
    // written), or empty when they can.
    static QString storageProblem(const QSettings &settings);

    // Checks the program's settings files before any QSettings parses them: a value kept in a stream
    // form that does not read whole (a list claiming more elements than its bytes hold would make Qt
    // abort the program as it parses the file) is taken out of the file, whose copy as it was is kept
    // beside it. A file that cannot be written again is replaced, for this run, by a mended copy in a
    // private folder. Returns what the user is to be told, once; empty when every value reads.
    static QStringList checkFiles(const QString &maker, const QString &product);

private:
    void note(const QString &key);

    QSettings &store;
    QStringList unreadableKeys;
};

#endif // STOREDSETTINGS_H
