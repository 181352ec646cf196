#include "xmldepthlimit.h"

#include "appglobals.h"
#include "limitsetting.h"
#include "xmltagwalk.h"

#include <QDomDocument>
#include <QSettings>
#include <QXmlStreamReader>

namespace {

// An upper bound of the nesting of markup the stream reader refused: every start tag counts, every end tag
// and empty element counts back. Stops at the first start tag deeper than the limit.
class RoughDepth : public XmlTagWalk
{
public:
    explicit RoughDepth(int limit)
        : m_limit(limit)
    { }

    int overflow = -1; // the offset of the first start tag too deep
    qint64 line = 0;

protected:
    bool startTag(const StartTag &tag) override
    {
        if (++m_depth <= m_limit)
            return true;
        overflow = tag.offset;
        line = tag.line;
        return false;
    }
    void endTag() override { --m_depth; }

private:
    const int m_limit;
    int m_depth = 0;
};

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
    RoughDepth rough(limit);
    rough.walk(bytes);
    if (rough.overflow < 0)
        return true;
    if (error)
        *error = tooDeepMessage(limit);
    if (line)
        *line = int(rough.line);
    if (column)
        *column = rough.overflow - (bytes.lastIndexOf('\n', rough.overflow) + 1) + 1;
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
