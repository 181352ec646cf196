/*
 * Cuts a text into markup and plain runs in one pass from left to right, judging each piece by its
 * first bytes and handing it to a virtual method. The offset and the line count move together, so
 * that a start tag can tell where it stands. Nothing is checked for being well formed: markup left
 * open runs to the end of the text, and the names of end tags are not compared.
 */
#include "xmltagwalk.h"

#include <algorithm>

void XmlTagWalk::walk(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const int size = bytes.size();
    qint64 line = 1;
    int i = 0;
    // The offset moves only here, so no line feed is missed or counted twice. A target past the
    // end is cut to the size, which lets callers add the length of an end mark that was not found.
    const auto advanceTo = [&](int to) {
        to = qMin(to, size);
        if (to > i) {
            line += std::count(p + i, p + to, '\n');
            i = to;
        }
    };
    // Where `end` starts from `from` on, or the end of the text.
    const auto find = [&](int from, const char *end) {
        const int at = bytes.indexOf(end, from);
        return at < 0 ? size : at;
    };
    // A markup that runs to the end of the text may start beyond it ("<!-" at the very end).
    const auto part = [&](int from, int to) {
        from = qMin(from, size);
        return QByteArray::fromRawData(p + from, qMax(0, to - from));
    };
    const auto startsWith = [&](const char *markup) {
        // Near the end only the bytes left are compared, so a cut-off "<!-" counts as a comment.
        return qstrncmp(p + i, markup, uint(qMin(int(qstrlen(markup)), size - i))) == 0;
    };
    while (i < size) {
        if (p[i] != '<') {
            const int next = find(i, "<");
            text(part(i, next));
            advanceTo(next);
        } else if (startsWith("<!--")) {
            const int end = find(i + 4, "-->");
            comment(part(i + 4, end));
            advanceTo(end + 3);
        } else if (startsWith("<![CDATA[")) {
            const int end = find(i + 9, "]]>");
            cdata(part(i + 9, end));
            advanceTo(end + 3);
        } else if (i + 1 < size && p[i + 1] == '?') {
            const int end = find(i + 2, "?>");
            processingInstruction(part(i + 2, end));
            advanceTo(end + 2);
        } else if (i + 1 < size && p[i + 1] == '!') {
            advanceTo(find(i + 2, ">") + 1);
        } else if (i + 1 < size && p[i + 1] == '/') {
            endTag();
            advanceTo(find(i + 2, ">") + 1);
        } else {
            StartTag tag;
            tag.offset = i;
            tag.line = line;
            int j = i + 1;
            while (
                j < size && p[j] != '>' && p[j] != '/' && p[j] != ' ' && p[j] != '\t' && p[j] != '\n' && p[j] != '\r')
                ++j;
            tag.name = part(i + 1, j);
            // The rest of the tag: an empty element ends it with "/>" outside quotes.
            char quote = 0;
            // The byte before the closing ">". A slash in a quoted value is followed by its quote,
            // so b="/" does not make the element empty.
            char last = 0;
            for (; j < size; ++j) {
                const char c = p[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    ++tag.attributes;
                } else if (c == '>') {
                    tag.empty = last == '/';
                    ++j;
                    break;
                }
                last = c;
            }
            if (!startTag(tag))
                return;
            if (tag.empty)
                endTag();
            advanceTo(j);
        }
    }
}
