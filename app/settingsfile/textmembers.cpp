/*
 * Moves text between QString and files on disk, either by member name or by full path. The
 * name-based calls turn the name into a path through PackageMembers and then hand over to readFile
 * or writeFile, so both forms share one handling of text mode, zero bytes and errors.
 */
#include "textmembers.h"

#include "packagemembers.h"
#include "base/checkedsave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TextMembers::memberPath(const QString &directory, const QString &name)
{
    return PackageMembers::path(directory, name);
}

bool TextMembers::isPlainMemberName(const QString &name)
{
    return PackageMembers::isPlainName(name);
}

QString TextMembers::read(const QString &directory, const QString &name, bool textMode, QString *error, bool *cutAtZero)
{
    // The bool of readFile is dropped, so a caller tells a failed read from an empty member by the
    // error text.
    QString text;
    readFile(memberPath(directory, name), textMode, &text, error, cutAtZero);
    return text;
}

bool TextMembers::write(
    const QString &directory, const QString &name, const QString &text, bool textMode, QString *error)
{
    if (!isPlainMemberName(name)) {
        if (error)
            *error = tr("\"%1\" is not a plain file name").arg(name);
        return false;
    }
    const QString path = memberPath(directory, name);
    if (!writeFile(path, text.toUtf8(), textMode, error))
        return false;
    // Comes after the successful write, so a failed one leaves the other spellings in place.
    PackageMembers::removeOtherSpellings(directory, path);
    return true;
}

bool TextMembers::readFile(const QString &path, bool textMode, QString *text, QString *error, bool *cutAtZero)
{
    if (error)
        error->clear();
    if (cutAtZero)
        *cutAtZero = false;
    text->clear();
    QFile file(path);
    if (!file.exists())
        return false;
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = tr("%1 is not a file").arg(path);
        return false;
    }
    QByteArray bytes;
    if (!PackageMembers::readBytes(path, textMode ? QIODevice::Text : QIODevice::NotOpen, &bytes, error))
        return false;
    // The text stops at the first zero byte: the bytes a, b, 0, c give "ab" and set cutAtZero.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    if (cutAtZero)
        *cutAtZero = zero >= 0;
    *text = QString::fromUtf8(bytes);
    return true;
}

bool TextMembers::writeFile(const QString &path, const QByteArray &bytes, bool textMode, QString *error)
{
    return CheckedSave::write(path, bytes, error, textMode ? QIODevice::Text : QIODevice::NotOpen);
}
