#include "blocksections.h"

#include <QVector>

namespace {

// A line of a text: where it starts, its length without the line end, and where the next starts.
struct Span
{
    int start;
    int length;
    int next;
};

QVector<Span> spansOf(const QString &text)
{
    QVector<Span> spans;
    int start = 0;
    while (start < text.size()) {
        const int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            spans.append({start, text.size() - start, text.size()});
            break;
        }
        spans.append({start, end - start, end + 1});
        start = end + 1;
    }
    return spans;
}

QString lineOf(const QString &text, const Span &span)
{
    return text.mid(span.start, span.length);
}

// The first line of the section: after the header line, or the first line of the text when
// there is no header; spans.size() when the header is missing.
int firstLine(const QString &text, const QVector<Span> &spans, const QString &header)
{
    if (header.isEmpty())
        return 0;
    for (int i = 0; i < spans.size(); ++i) {
        if (lineOf(text, spans.at(i)).contains(header))
            return i + 1;
    }
    return -1;
}

} // namespace

QString BlockSections::targetOf(const QString &line)
{
    const int equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? line : line.left(equals);
}

QString BlockSections::sourceOf(const QString &line)
{
    const int open = line.lastIndexOf(QLatin1Char('('));
    const int close = open < 0 ? -1 : line.indexOf(QLatin1Char(')'), open);
    return close < 0 ? line : line.mid(open + 1, close - open - 1);
}

QStringList BlockSections::lines(const QString &text, const QString &header)
{
    const QVector<Span> spans = spansOf(text);
    int i = firstLine(text, spans, header);
    if (i < 0)
        return {};
    QStringList result;
    for (; i < spans.size(); ++i) {
        const QString line = lineOf(text, spans.at(i));
        if (line.contains(QLatin1Char('#')))
            break;
        // A blank line names no recorder channel.
        if (header.isEmpty() && line.trimmed().isEmpty())
            continue;
        result << line;
    }
    return result;
}

QString BlockSections::rewritten(
    const QString &text, const QString &header, const QString &element, bool bySource, const QStringList &newLines)
{
    const QVector<Span> spans = spansOf(text);
    int i = firstLine(text, spans, header);
    QString out;
    if (i < 0) {
        // No such section yet: it is made at the end of the text.
        out = text;
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
        out += header + QLatin1Char('\n');
        i = spans.size();
    } else if (i > 0) {
        out = text.left(spans.at(i - 1).next);
        if (!out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
    }
    QStringList kept;
    for (; i < spans.size(); ++i) {
        const QString line = lineOf(text, spans.at(i));
        if (line.contains(QLatin1Char('#')))
            break;
        if (header.isEmpty())
            continue;
        if ((bySource ? sourceOf(line) : targetOf(line)) != element)
            kept << line;
    }
    for (const QString &line : newLines)
        out += line + QLatin1Char('\n');
    for (const QString &line : qAsConst(kept))
        out += line + QLatin1Char('\n');
    // The line that ends the section and everything after it stay as they are.
    if (i < spans.size())
        out += text.mid(spans.at(i).start);
    return out;
}
