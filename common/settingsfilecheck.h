#ifndef SETTINGSFILECHECK_H
#define SETTINGSFILECHECK_H

#include "kxcommon_global.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The settings file (.conf, the ini form QSettings keeps) is outside input. Qt reads each value kept
// as "@Variant(...)" (or "@DateTime(...)") from its QDataStream form as the file is parsed, and sizes
// lists, string lists and byte-array lists by the count the bytes state: a value of a dozen bytes
// claiming two thousand million elements makes it reserve gigabytes and abort the program before any
// caller can look at it. The check here reads the file the way Qt's ini reader splits and un-escapes
// it, walks every such value with each count held against the bytes that remain, and takes out, line
// by line, the values that do not read whole; every other line stays as it is.
class KXCOMMON_EXPORT SettingsFileCheck
{
public:
    // A stream form that a program registers for its own type: `strings` QStrings, then `bytes` bytes.
    struct UserType
    {
        QByteArray name;
        int strings = 0;
        int bytes = 0;
    };

    // One value line of the file that does not read whole.
    struct Value
    {
        QString key;   // "Section/key", as the file names it
        int start = 0; // the line, in the file's bytes
        int length = 0;
    };

    // Whether `data` (the bytes between "@Variant(" and ")", un-escaped) reads whole as one QVariant
    // in the stream form of settings files: a known type, every count within what remains, no nesting
    // deeper than a settings value needs, nothing left over. `modern` is the "@DateTime(" form.
    static bool variantReadsWhole(const QByteArray &data, const QVector<UserType> &userTypes, bool modern = false);

    // The value lines of the ini text `ini` that Qt would read as a stream and that do not read whole.
    static QVector<Value> unreadableValues(const QByteArray &ini, const QVector<UserType> &userTypes);

    // `ini` without the lines of `values`.
    static QByteArray withoutValues(const QByteArray &ini, const QVector<Value> &values);

    // What a check of one file did.
    struct Outcome
    {
        QStringList keys;  // the values taken out
        QString copy;      // the file as it was, kept beside it; empty when nothing was taken out
        QString error;     // why the file could not be mended (it is then left as it is)
        QByteArray cleaned; // the file's text without those values
    };

    // Checks the settings file at `path` (a missing file or a folder is left alone). When a value
    // does not read, the file as it was is copied beside it ("<name>.unreadable") and the file is
    // written again without that value. A file that cannot be written again is left as it is, with
    // `error` saying why and `cleaned` holding what it should have become.
    static Outcome checkFile(const QString &path, const QVector<UserType> &userTypes);

    // The stream forms of the main program's own stored types: its twenty shortcuts (key sequences
    // kept as text) and its colour set (eleven colours of eleven bytes each). The viewer reads the
    // main program's file too and must keep them there.
    static QVector<UserType> programTypes();

    // One settings file and what its check did.
    struct FileOutcome
    {
        QString path;
        Outcome outcome;
    };

    // Checks, before any QSettings parses them, the settings files of each of `products` of `maker`
    // and the maker's own file, which QSettings reads for keys a product's file lacks, in the user's
    // and in the system's scope. When a file of a scope cannot be written again, that scope's settings
    // are read, for the rest of the run, from a private folder holding each of its files mended. Returns
    // the files of which values were taken out, in that order.
    static QVector<FileOutcome> checkProgramFiles(const QString &maker, const QStringList &products,
                                                  const QVector<UserType> &userTypes);

    // What the user is told of one file of checkProgramFiles(): the values left at their defaults and
    // where the file as it was is kept, or why the file could not be mended in place.
    static QString describe(const FileOutcome &file);
};

#endif // SETTINGSFILECHECK_H
