#include "restorevalues.h"

#include <QList>

namespace {

bool isPlainText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

} // namespace

QByteArray RestoreValues::withoutRelayMode(const QByteArray &values, QString *mode, bool *found)
{
    // A final line feed ends the last line; it starts no empty one.
    return withoutRelayMode(
        TextLines::byteSource(values, TextLines::LastPart::Dropped, TextLines::CarriageReturns::DropAll), mode, found);
}

QByteArray RestoreValues::withoutRelayMode(const TextLines::ByteSource &lines, QString *mode, bool *found)
{
    static const QByteArray ModeName("RELE_MODE");
    QByteArray copy;
    *found = false;
    // Line by line, without a list of all lines: a file of short lines would make a list many times
    // its size.
    for (QByteArray line; lines(&line);) {
        // Only the mode itself: a parameter whose name merely begins like it is a value to restore.
        if (line.startsWith(ModeName)) {
            const QList<QByteArray> pieces = line.simplified().split(' ');
            if (pieces.first() == ModeName) {
                const QString value = pieces.size() > 1
                    ? QString::fromUtf8(pieces.last().constData(), pieces.last().size())
                    : QString();
                // A value with control characters is no mode the relay could be set to.
                if (isPlainText(value)) {
                    *mode = value;
                    *found = true;
                }
                continue;
            }
        }
        copy += line;
        copy += '\n';
    }
    return copy;
}
