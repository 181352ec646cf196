#include "mkmenu.h"

#include "base/checkedsave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint64 PieceSize = 4096; // readLine() keeps one byte for its terminator: 4095 bytes a piece
constexpr int MaxNumberChars = 15;
constexpr int MaxItemText = 255;
constexpr int MaxKeyPrefix = 127;
constexpr int UsedKeyPrefix = 117;

// What follows a marker up to the last "$" of the line (empty without one): a block's name or a
// requirement's number.
QByteArray textAfterMarker(const QByteArray &line, int markerAt, int markerSize)
{
    const int start = markerAt + markerSize;
    const int end = line.lastIndexOf('$');
    return end > start ? line.mid(start, end - start) : QByteArray();
}

// A requirement marker's number: the span between the marker and the last "$" of the line,
// read as a signed decimal of at most 15 characters that must use the whole span. A marker that
// does not parse reads -1, so it never leaves a line out, and `*parsed` is false.
int requirement(const QByteArray &line, const QByteArray &marker, bool *parsed)
{
    *parsed = true;
    const int at = line.indexOf(marker);
    if (at < 0)
        return 0;
    const QByteArray span = textAfterMarker(line, at, marker.size());
    const QByteArray number = span.left(MaxNumberChars);
    char *stop = nullptr;
    errno = 0;
    const long value = std::strtol(number.constData(), &stop, 10);
    const bool ok = !number.isEmpty() && stop != number.constData() && stop == number.constData() + number.size()
        && span.size() == number.size() && errno == 0;
    if (!ok) {
        std::fprintf(stdout, "Cannot parse line %s\n", line.constData());
        *parsed = false;
        return -1;
    }
    return int(qBound<long>(INT_MIN, value, INT_MAX));
}

// Removes every " <!-- $" ... "$ -->" piece; an opening without its end stays with the rest.
QByteArray withoutMarkers(const QByteArray &line)
{
    QByteArray kept;
    int from = 0;
    for (;;) {
        const int open = line.indexOf(" <!-- $", from);
        if (open < 0)
            break;
        const int close = line.indexOf("$ -->", open + 7);
        if (close < 0)
            break;
        kept += line.mid(from, open - from);
        from = close + 5;
    }
    kept += line.mid(from);
    return kept;
}

bool isCommentLine(const QByteArray &line)
{
    int i = 0;
    while (i < line.size() && (line.at(i) == ' ' || line.at(i) == '\t'))
        ++i;
    return line.mid(i).startsWith("<!--");
}

bool validatorOff(const ValidatorFlags *validators, const QByteArray &name)
{
    if (!validators)
        return false;
    const auto it = validators->constFind(QString::fromUtf8(name));
    return it != validators->constEnd() && it.value() == 0;
}

// An item line is kept when its text names a validator ("<prefix>_...") that is not off.
bool keepItem(const QByteArray &line, int itemAt, const ValidatorFlags *validators)
{
    const int textStart = itemAt + 6;
    const int textEnd = line.indexOf("</item>", textStart);
    const QByteArray text = line.mid(textStart, textEnd - textStart);
    if (text.isEmpty() || text.size() > MaxItemText)
        return false;
    const int underscore = text.indexOf('_');
    if (underscore < 1 || underscore > MaxKeyPrefix)
        return false;
    const QByteArray key = text.left(qMin(underscore, UsedKeyPrefix)) + "_VALIDATOR";
    return !validatorOff(validators, key) && !isCommentLine(line);
}

} // namespace

QString mkmenuLockPath()
{
    return QDir::temp().filePath(QStringLiteral("mkmenu.lock"));
}

int mkmenu(int di, int dout, int arc, int hs, const QString &templatePath, const QString &outputPath,
           const ValidatorFlags *validators, QString *errorText)
{
    const auto report = [errorText](const QString &text) {
        if (errorText)
            *errorText += text + QLatin1Char('\n');
    };

    QLockFile lock(mkmenuLockPath());
    lock.setStaleLockTime(0); // a long run must not look stale; a dead holder's lock is reclaimed
    if (!lock.tryLock(0)) {
        std::fputs("Another instance is running.\n", stderr);
        report(QCoreApplication::translate("mkmenu", "Another menu generation is running."));
        return MkmenuLocked;
    }

    QFile input(templatePath);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report(QCoreApplication::translate("mkmenu", "Cannot open file ") + templatePath);
        return MkmenuNoTemplate;
    }
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Text)) {
        report(QCoreApplication::translate("mkmenu", "Cannot open file ") + outputPath);
        return MkmenuOutputFailed;
    }

    static const QByteArray markers[] = {"<!-- $REQUIRED_DI:", "<!-- $REQUIRED_DO:", "<!-- $REQUIRED_ARC:",
                                         "<!-- $REQUIRED_HSI:", "<!-- $REQUIRED_HSO:"};
    const int counts[] = {di, dout, arc, hs, hs};
    bool skipping = false;
    QByteArray skippedBlock;

    QByteArray piece(int(PieceSize), '\0');
    while (!input.atEnd()) {
        const qint64 n = input.readLine(piece.data(), PieceSize);
        if (n < 0)
            break;
        QByteArray line(piece.constData(), int(n));
        // A NUL byte ends the line's text but not the line: the next line must not join it.
        const int nul = line.indexOf('\0');
        if (nul >= 0) {
            const bool ended = line.endsWith('\n');
            line.truncate(nul);
            if (ended)
                line += '\n';
        }

        if (skipping) {
            const int end = line.indexOf("$VAL_END:");
            if (end >= 0 && textAfterMarker(line, end, 9) == skippedBlock)
                skipping = false;
            continue;
        }

        bool keep = true;
        bool marked = false;
        for (int kind = 0; kind < 5 && keep; ++kind) {
            // A marker that does not parse neither leaves the line out nor has it cleaned.
            bool parsed = true;
            const int required = requirement(line, markers[kind], &parsed);
            marked = marked || (parsed && required != 0);
            keep = required <= counts[kind];
        }
        if (!keep)
            continue;
        if (marked)
            line = withoutMarkers(line);

        const int start = line.indexOf("$VAL_START:");
        if (start >= 0) {
            const QByteArray name = textAfterMarker(line, start, 11);
            if (validatorOff(validators, name)) {
                skipping = true;
                skippedBlock = name;
            }
            continue;
        }
        if (line.contains("$VAL_END:"))
            continue;
        const int item = line.indexOf("<item>");
        if (item >= 0 && line.indexOf("</item>", item + 6) >= 0) {
            if (keepItem(line, item, validators))
                output.write(line);
            continue;
        }
        if (!isCommentLine(line))
            output.write(line);
    }
    input.close();
    if (!CheckedSave::commit(output, nullptr)) {
        report(QCoreApplication::translate("mkmenu", "Cannot write file ") + outputPath);
        return MkmenuOutputFailed;
    }
    return MkmenuDone;
}
