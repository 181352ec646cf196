#ifndef TEXTLINES_H
#define TEXTLINES_H

#include "kxcommon_global.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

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

// A source of lines, pulled one at a time: true with the next line in *line, false at the end. Readers of
// texts of any length take their lines from one and hold a line only while they read it: a text of short
// lines as a list of all its lines takes many times its size. Tests hand them a source of their own.
using Source = std::function<bool(QString *line)>;
using ByteSource = std::function<bool(QByteArray *line)>;

// How a text is cut into the lines of a source: at line feeds (CR alone ends no line), with or without the
// part after the last line feed (as QString::split gives it: an empty one after a final line feed), and
// what becomes of carriage returns at a line's end.
enum class LastPart { Dropped, Kept };
enum class CarriageReturns { Kept, DropOne, DropAll };

// The lines of `text` (held by the source, shared, not copied), cut as the two choices say.
KXCOMMON_EXPORT Source source(const QString &text, LastPart last, CarriageReturns returns);
KXCOMMON_EXPORT ByteSource byteSource(const QByteArray &text, LastPart last, CarriageReturns returns);

inline QStringList read(const QByteArray &bytes, Fallback fallback)
{
    return split(decode(bytes, fallback));
}

} // namespace TextLines

#endif // TEXTLINES_H
