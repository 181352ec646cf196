#ifndef TEXTLINES_H
#define TEXTLINES_H

#include "kxcommon_global.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a text file as editors on any system save it: with or without a byte-order mark, in UTF-8
// or UTF-16 (either byte order), its lines ended by LF, CR LF or CR alone.
namespace TextLines {

// How the bytes of a file without a byte-order mark are read.
enum Fallback { Latin1, Utf8 };

// The text of `bytes`: a UTF-8 or UTF-16 byte-order mark chooses the decoding and is dropped; without
// one the bytes are read as `fallback` says (UTF-16 without a mark is not guessed: a file of this
// program's own that starts with NUL bytes would be taken for it). NUL characters stay in the text.
KXCOMMON_EXPORT QString decode(const QByteArray &bytes, Fallback fallback);

// The lines of `text`, without their line ends. A line end at the very end gives no empty last line.
KXCOMMON_EXPORT QStringList split(const QString &text);

inline QStringList read(const QByteArray &bytes, Fallback fallback)
{
    return split(decode(bytes, fallback));
}

} // namespace TextLines

#endif // TEXTLINES_H
