/*
 * Turns the bytes of a file into text and cuts text into lines in two ways. split() builds the
 * whole list at once and ends a line at LF, CR LF or CR alone. The sources built by cut() give one
 * line per call, end lines at LF only and treat carriage returns as the caller chose.
 */
#include "textlines.h"

#include <QtEndian>

namespace {

QString utf16(const QByteArray &bytes, int start, bool littleEndian)
{
    // Whole 16-bit units after the mark: 7 bytes with `start` 2 give 2 units and leave one odd
    // byte, so the text ends up 3 characters long.
    const int units = (bytes.size() - start) / 2;
    QString text(units, Qt::Uninitialized);
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + start;
    QChar *out = text.data();
    for (int i = 0; i < units; ++i, p += 2)
        out[i] = QChar(littleEndian ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p));
    // An odd last byte is half a character: it shows as a replacement character, not as nothing.
    if ((bytes.size() - start) % 2 != 0)
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

} // namespace

namespace TextLines {

QString decode(const QByteArray &bytes, Fallback fallback)
{
    const auto byte = [&bytes](int i) { return uchar(bytes.at(i)); };
    if (bytes.size() >= 3 && byte(0) == 0xef && byte(1) == 0xbb && byte(2) == 0xbf)
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.size() >= 2 && byte(0) == 0xff && byte(1) == 0xfe)
        return utf16(bytes, 2, true);
    if (bytes.size() >= 2 && byte(0) == 0xfe && byte(1) == 0xff)
        return utf16(bytes, 2, false);
    // With the sizes: the conversions of a whole array would stop at a NUL byte.
    return fallback == Utf8 ? QString::fromUtf8(bytes.constData(), bytes.size())
                            : QString::fromLatin1(bytes.constData(), bytes.size());
}

QStringList split(const QString &text)
{
    QStringList lines;
    const QChar *data = text.constData();
    const int size = text.size();
    int start = 0;
    for (int i = 0; i < size; ++i) {
        const ushort c = data[i].unicode();
        if (c != '\n' && c != '\r')
            continue;
        lines << text.mid(start, i - start);
        // Takes CR LF as one line end; without the skip, "a\r\nb" would give an empty line between
        // "a" and "b".
        if (c == '\r' && i + 1 < size && data[i + 1].unicode() == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines << text.mid(start);
    return lines;
}

namespace {

// The returned function owns its position, so a copy of it carries on from the same place
// independently.
template<typename Text> std::function<bool(Text *)> cut(const Text &text, LastPart last, CarriageReturns returns)
{
    // `start` past the end marks a source that has given its last line.
    int start = 0;
    return [text, last, returns, start](Text *line) mutable {
        const int size = text.size();
        // For "a\n" (size 2), `start` is 2 after the first line: Dropped stops there, while Kept
        // gives one empty line and moves `start` to 3. Text after the last line feed is given
        // either way if it isn't empty.
        if (start > size || (last == LastPart::Dropped && start == size))
            return false;
        int end = text.indexOf('\n', start);
        if (end < 0)
            end = size;
        int length = end - start;
        if (returns == CarriageReturns::DropOne) {
            if (length > 0 && text.at(start + length - 1) == '\r')
                --length;
        } else if (returns == CarriageReturns::DropAll) {
            while (length > 0 && text.at(start + length - 1) == '\r')
                --length;
        }
        *line = text.mid(start, length);
        start = end + 1;
        return true;
    };
}

} // namespace

Source source(const QString &text, LastPart last, CarriageReturns returns)
{
    return cut(text, last, returns);
}

ByteSource byteSource(const QByteArray &text, LastPart last, CarriageReturns returns)
{
    return cut(text, last, returns);
}

} // namespace TextLines
