/*
 * Reads typed values from a QSettings, remembers the keys whose values do not convert, and words
 * the messages about them. A reader first checks that the key is present, then converts, and
 * writes to the caller's variable only on success; a failed conversion goes through note(), which
 * feeds unreadableMessage(). The two static functions need no instance: one tests whether the
 * settings file can be written, the other turns the outcomes of the file check into messages.
 */
#include "storedsettings.h"

#include "shortcutlist.h"

#include "settingsfilecheck.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QVariant>

// Only a reference is kept, so the QSettings must outlive this object.
StoredSettings::StoredSettings(QSettings &settings)
    : store(settings)
{ }

bool StoredSettings::has(const QString &key) const
{
    return store.contains(key);
}

void StoredSettings::note(const QString &key)
{
    // A key read twice is listed once, at the place of its first failure.
    if (!unreadableKeys.contains(key))
        unreadableKeys.append(key);
}

bool StoredSettings::readInt(const QString &key, int *value)
{
    if (!has(key))
        return false;
    bool ok = false;
    // Text converts too: "12" gives 12, while "12px" clears ok and the key is noted.
    const int read = store.value(key).toInt(&ok);
    if (!ok) {
        note(key);
        return false;
    }
    *value = read;
    return true;
}

bool StoredSettings::readBool(const QString &key, bool *value)
{
    if (!has(key))
        return false;
    const QVariant stored = store.value(key);
    if (stored.userType() == QMetaType::Bool) {
        *value = stored.toBool();
        return true;
    }
    // The text form the settings file keeps: any other text would read as true.
    const QString text = stored.toString().trimmed().toLower();
    // An integer is compared through its text, so 1 and 0 are accepted and 2 is noted; " True "
    // passes after trimming and lowering.
    if (stored.userType() == QMetaType::QString || stored.userType() == QMetaType::Int) {
        if (text == QLatin1String("true") || text == QLatin1String("1")) {
            *value = true;
            return true;
        }
        if (text == QLatin1String("false") || text == QLatin1String("0")) {
            *value = false;
            return true;
        }
    }
    note(key);
    return false;
}

bool StoredSettings::readColors(const QString &key, ColorSettings *value)
{
    if (!has(key))
        return false;
    if (readStoredColors(store.value(key), value))
        return true;
    note(key);
    return false;
}

bool StoredSettings::readShortcuts(const QString &key, ShortcutList *value)
{
    if (!has(key))
        return false;
    const QVariant stored = store.value(key);
    // The type must match exactly, because value() on another type could quietly give a
    // default-built list in place of the user's.
    if (stored.userType() != qMetaTypeId<ShortcutList>()) {
        note(key);
        return false;
    }
    *value = stored.value<ShortcutList>();
    return true;
}

QString StoredSettings::unreadableMessage() const
{
    if (unreadableKeys.isEmpty())
        return QString();
    // Both texts go into one arg() call, so a "%2" inside a key name is not taken for the file's
    // place marker.
    return tr("These stored settings could not be read and are left at their defaults: %1 (in %2).")
        .arg(unreadableKeys.join(QLatin1String(", ")), QDir::toNativeSeparators(store.fileName()));
}

QString StoredSettings::storageProblem(const QSettings &settings)
{
    const QString path = settings.fileName();
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(path);
    // Tested before exists(), which is true for a folder as well.
    if (file.isDir())
        return tr("The settings cannot be stored: %1 is a folder, not a file. Changes made now are lost at exit.")
            .arg(shown);
    if (file.exists()) {
        if (!file.isWritable())
            return tr("The settings cannot be stored: %1 cannot be written. Changes made now are lost at exit.")
                .arg(shown);
        return QString();
    }
    // A new file: its folder must take one.
    const QString folder = file.absolutePath();
    // The result is not looked at: if the folder could not be made, opening the probe below fails
    // and reports it.
    QDir().mkpath(folder);
    // Creating a real file tests what permission flags alone may not show, such as a full or
    // read-only disk. The probe is removed when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kxprobe-XXXXXX")));
    if (!probe.open())
        return tr("The settings cannot be stored: the folder %1 cannot be written (%2). Changes made now are lost "
                  "at exit.")
            .arg(QDir::toNativeSeparators(folder), probe.errorString());
    return QString();
}

QStringList StoredSettings::checkFiles(const QString &maker, const QString &product)
{
    // The viewer checks this program's file with the same forms: they are the program's own.
    static_assert(ShortcutList::Count == 20 && ColorSettings::Count == 11, "the stream forms of programTypes()");
    QStringList messages;
    const QVector<SettingsFileCheck::FileOutcome> found =
        SettingsFileCheck::checkProgramFiles(maker, {product}, SettingsFileCheck::programTypes());
    for (const SettingsFileCheck::FileOutcome &file : found)
        messages << SettingsFileCheck::describe(file);
    return messages;
}
