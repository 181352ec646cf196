#include "matrixsection.h"

namespace {

// Calls `each` with every line of `text`, one at a time (the line end of the last line does not
// start another one): a list of all lines of a logic file of short lines took many times its size.
template<typename Each> void forEachLine(const QString &text, Each each)
{
    const int size = text.size();
    for (int start = 0; start < size;) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = size;
        each(text.mid(start, end - start));
        start = end + 1;
    }
}

// A line without the carriage returns before its line feed.
QString withoutCr(const QString &line)
{
    int end = line.size();
    while (end > 0 && line.at(end - 1) == QLatin1Char('\r'))
        --end;
    return line.left(end);
}

bool isHeader(const QString &line)
{
    return line.startsWith(QLatin1String(MatrixSection::Header));
}

// The one section rule: every "#" line starts a section; a header line starts a matrix section.
bool startsSection(const QString &line)
{
    return line.startsWith(QLatin1Char('#'));
}

} // namespace

MatrixSection::Connection MatrixSection::parse(const QString &line)
{
    Connection c;
    const int firstEq = line.indexOf(QLatin1Char('='));
    c.hasAssignment = firstEq >= 0;
    c.target = c.hasAssignment ? line.left(firstEq) : line;
    const int lastOpen = line.lastIndexOf(QLatin1Char('('));
    c.source = lastOpen >= 0 ? line.mid(lastOpen + 1) : line;
    c.source.remove(QLatin1Char(')'));
    const int lastEq = line.lastIndexOf(QLatin1Char('='));
    if (lastEq >= 0) {
        const int open = line.indexOf(QLatin1Char('('), lastEq + 1);
        c.keyword = open >= 0 ? line.mid(lastEq + 1, open - lastEq - 1) : line.mid(lastEq + 1);
    }
    return c;
}

QString MatrixSection::line(const QString &target, const QString &keyword, const QString &source)
{
    return target + QLatin1Char('=') + keyword + QLatin1Char('(') + source + QLatin1Char(')');
}

QVector<MatrixSection::Connection> MatrixSection::connections(const QString &logicText)
{
    QVector<Connection> result;
    bool inMatrix = false;
    forEachLine(logicText, [&](const QString &raw) {
        const QString line = withoutCr(raw);
        if (line.isEmpty())
            return;
        if (startsSection(line))
            inMatrix = isHeader(line);
        else if (inMatrix)
            result.append(parse(line));
    });
    return result;
}

QString MatrixSection::withCell(
    const QString &logicText, const QStringList &targets, const QString &source, const QString &newLine)
{
    QString result;
    result.reserve(logicText.size() + newLine.size() + 32);
    bool inMatrix = false;
    bool written = false;
    bool headerMet = false;
    const auto append = [&result](const QString &line) {
        result += line;
        result += QLatin1Char('\n');
    };
    forEachLine(logicText, [&](const QString &raw) {
        const QString line = withoutCr(raw);
        if (line.isEmpty())
            return;
        if (isHeader(line)) {
            append(QLatin1String(Header));
            inMatrix = true;
            headerMet = true;
            return;
        }
        if (!inMatrix) {
            append(line);
            return;
        }
        if (startsSection(line)) {
            // A new connection goes at the end of the first section.
            if (!written && !newLine.isEmpty())
                append(newLine);
            written = true;
            append(line);
            inMatrix = false;
            return;
        }
        const Connection c = parse(line);
        if (c.hasAssignment && c.source == source && targets.contains(c.target)) {
            if (!newLine.isEmpty())
                append(newLine);
            written = true;
            return;
        }
        append(line);
    });
    if (!written) {
        if (!headerMet)
            append(QLatin1String(Header));
        // Every line ends with its line break, the last one too.
        if (!newLine.isEmpty())
            append(newLine);
    }
    return result;
}

QString MatrixSection::withoutConnections(const QString &logicText, bool *changed)
{
    return withoutConnections(TextLines::source(logicText, TextLines::LastPart::Dropped, TextLines::CarriageReturns::Kept),
        changed);
}

QString MatrixSection::withoutConnections(const TextLines::Source &lines, bool *changed)
{
    QString result;
    bool inMatrix = false;
    bool removed = false;
    for (QString line; lines(&line);) {
        if (startsSection(line)) {
            inMatrix = isHeader(line);
        } else if (inMatrix) {
            removed = true;
            continue;
        }
        result += line;
        result += QLatin1Char('\n');
    }
    if (changed)
        *changed = removed;
    return result;
}
