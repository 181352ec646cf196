#include "storedsettings.h"

#include "shortcutlist.h"

#include "settingsfilecheck.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QVariant>

StoredSettings::StoredSettings(QSettings &settings)
    : store(settings)
{ }

bool StoredSettings::has(const QString &key) const
{
    return store.contains(key);
}

void StoredSettings::note(const QString &key)
{
    if (!unreadableKeys.contains(key))
        unreadableKeys.append(key);
}

bool StoredSettings::readInt(const QString &key, int *value)
{
    if (!has(key))
        return false;
    bool ok = false;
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
    return tr("These stored settings could not be read and are left at their defaults: %1 (in %2).")
        .arg(unreadableKeys.join(QLatin1String(", ")), QDir::toNativeSeparators(store.fileName()));
}

QString StoredSettings::storageProblem(const QSettings &settings)
{
    const QString path = settings.fileName();
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(path);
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
    QDir().mkpath(folder);
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kxprobe-XXXXXX")));
    if (!probe.open())
        return tr("The settings cannot be stored: the folder %1 cannot be written (%2). Changes made now are lost "
                  "at exit.")
            .arg(QDir::toNativeSeparators(folder), probe.errorString());
    return QString();
}

QStringList StoredSettings::checkFiles(const QString &maker, const QString &product)
{
    // The stream forms of the program's own stored types: twenty key sequences, eleven colours of
    // eleven bytes each.
    static const QVector<SettingsFileCheck::UserType> userTypes = {
        {QByteArrayLiteral("ShortcutList"), ShortcutList::Count, 0},
        {QByteArrayLiteral("ColorSettings"), 0, ColorSettings::Count * 11}};
    // Opening a QSettings reads the file's lines but parses no value yet: it only names the files.
    const auto fileOf = [](QSettings::Scope scope, const QString &organization, const QString &application) {
        return QSettings(QSettings::NativeFormat, scope, organization, application).fileName();
    };
    QStringList messages;
    // The private folders of mended copies stay for the run.
    static QTemporaryDir *replacements[2] = {nullptr, nullptr};
    const QSettings::Scope scopes[2] = {QSettings::UserScope, QSettings::SystemScope};
    for (int s = 0; s < 2; ++s) {
        // The program's own file, then the maker's, which QSettings reads for keys the first lacks.
        const QString files[2] = {fileOf(scopes[s], maker, product), fileOf(scopes[s], maker, QString())};
        SettingsFileCheck::Outcome outcomes[2];
        bool unmended = false;
        for (int f = 0; f < 2; ++f) {
            outcomes[f] = SettingsFileCheck::checkFile(files[f], userTypes);
            const SettingsFileCheck::Outcome &outcome = outcomes[f];
            if (outcome.keys.isEmpty())
                continue;
            const QString shown = QDir::toNativeSeparators(files[f]);
            QString message = tr("These stored settings could not be read and are left at their defaults: %1 (in %2).")
                                  .arg(outcome.keys.join(QLatin1String(", ")), shown);
            if (outcome.error.isEmpty()) {
                message += QLatin1Char(' ')
                    + tr("They were taken out of the file; the file as it was is kept as %1.")
                          .arg(QDir::toNativeSeparators(outcome.copy));
            } else {
                unmended = true;
                message += QLatin1Char(' ')
                    + tr("The file cannot be written (%1): this run uses a copy without them, and changes made now "
                         "are lost at exit.")
                          .arg(outcome.error);
            }
            messages << message;
        }
        if (!unmended)
            continue;
        // A file that stays as it is must not reach Qt's reader: the scope's settings are read, for
        // this run, from a private folder holding both files, mended.
        delete replacements[s];
        replacements[s] = new QTemporaryDir;
        const QString root = replacements[s]->path();
        const QString base = QFileInfo(fileOf(scopes[s], QStringLiteral("kxprobe"), QString())).absolutePath();
        for (int f = 0; f < 2; ++f) {
            const QFileInfo original(files[f]);
            if (!original.isFile())
                continue;
            const QString target = root + QLatin1Char('/') + QDir(base).relativeFilePath(files[f]);
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!outcomes[f].keys.isEmpty()) {
                QFile out(target);
                if (out.open(QIODevice::WriteOnly))
                    out.write(outcomes[f].cleaned);
            } else {
                QFile::copy(files[f], target);
            }
        }
        QSettings::setPath(QSettings::NativeFormat, scopes[s], root);
        QSettings::setPath(QSettings::IniFormat, scopes[s], root);
    }
    return messages;
}
