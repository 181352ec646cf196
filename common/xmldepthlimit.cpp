#include "xmldepthlimit.h"

#include "appglobals.h"
#include "limitsetting.h"

#include <QDomDocument>
#include <QSettings>
#include <QXmlStreamReader>

namespace {

// An upper bound of the nesting of markup the stream reader refused (a NUL byte, say, which the DOM
// reader lets through): every start tag counts, every end tag and empty-element end inside a tag
// outside quotes counts back; comments, processing instructions, CDATA sections and declarations are
// skipped. Returns the first byte offset at which the depth passes `limit`, or -1.
int roughDepthOverflow(const QByteArray &bytes, int limit)
{
    const char *p = bytes.constData();
    const int size = bytes.size();
    const auto skipTo = [&](int from, const char *end) {
        const int at = bytes.indexOf(end, from);
        return at < 0 ? size : at + int(qstrlen(end));
    };
    int depth = 0;
    int i = 0;
    while (i < size) {
        if (p[i] != '<') {
            ++i;
            continue;
        }
        if (qstrncmp(p + i, "<!--", qMin(4, size - i)) == 0) {
            i = skipTo(i + 4, "-->");
        } else if (qstrncmp(p + i, "<![CDATA[", qMin(9, size - i)) == 0) {
            i = skipTo(i + 9, "]]>");
        } else if (i + 1 < size && p[i + 1] == '?') {
            i = skipTo(i + 2, "?>");
        } else if (i + 1 < size && p[i + 1] == '!') {
            i = skipTo(i + 2, ">");
        } else if (i + 1 < size && p[i + 1] == '/') {
            --depth;
            i = skipTo(i + 2, ">");
        } else {
            if (++depth > limit)
                return i;
            // The rest of the start tag: an empty element ends it with "/>" outside quotes.
            char quote = 0;
            char last = 0;
            for (++i; i < size; ++i) {
                const char c = p[i];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    if (last == '/')
                        --depth;
                    ++i;
                    break;
                }
                last = c;
            }
        }
    }
    return -1;
}

} // namespace

int XmlDepthLimit::fromSettings()
{
    QSettings settings(makerName(), productName());
    return int(limitSetting(settings, QStringLiteral("SettingsDialog/maxXmlDepth"), LargestDepth, DefaultDepth));
}

QString XmlDepthLimit::tooDeepMessage(int limit)
{
    return tr("Elements are nested too deeply (more than %n level(s))", nullptr, limit);
}

bool XmlDepthLimit::check(const QByteArray &bytes, int limit, QString *error, int *line, int *column)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > limit) {
                if (error)
                    *error = tooDeepMessage(limit);
                if (line)
                    *line = int(reader.lineNumber());
                if (column)
                    *column = int(reader.columnNumber());
                return false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (!reader.hasError())
        return true;
    // The DOM reader may read on where the stream reader stopped: its depth is bounded from the bytes.
    const int overflow = roughDepthOverflow(bytes, limit);
    if (overflow < 0)
        return true;
    if (error)
        *error = tooDeepMessage(limit);
    if (line || column) {
        const int lineStart = bytes.lastIndexOf('\n', overflow) + 1;
        if (line)
            *line = bytes.left(overflow).count('\n') + 1;
        if (column)
            *column = overflow - lineStart + 1;
    }
    return false;
}

bool XmlDepthLimit::parse(QDomDocument *document, const QByteArray &bytes, bool namespaceProcessing, QString *error,
    int *line, int *column, int limit)
{
    if (!check(bytes, limit, error, line, column))
        return false;
    QDomDocument parsed;
    if (!parsed.setContent(bytes, namespaceProcessing, error, line, column))
        return false;
    *document = parsed;
    return true;
}
