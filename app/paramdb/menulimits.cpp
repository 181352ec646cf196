#include "menulimits.h"

#include "base/appglobals.h"
#include "base/limitsetting.h"
#include "base/xmltagwalk.h"

#include <QByteArray>
#include <QHash>
#include <QSettings>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

#include <limits>

namespace {

constexpr qint64 Most = std::numeric_limits<qint64>::max() / 4;

qint64 saturatedSum(qint64 a, qint64 b)
{
    return a > Most - b ? Most : a + b;
}

bool isViewName(const QString &name)
{
    return name.contains(QLatin1String("view"), Qt::CaseInsensitive);
}

bool isSelectionName(const QString &name)
{
    return name == QLatin1String("blockinput") || name == QLatin1String("selectinput")
        || name == QLatin1String("selectoutput") || name == QLatin1String("drinput") || name == QLatin1String("matrix");
}

// The counts of one description, fed with its nodes in document order by either reader below.
class MenuCount
{
public:
    MenuCount(const MenuLimits &limits, const QString &fileName)
        : m_limits(limits)
        , m_fileName(fileName)
    { }

    void startElement(const QString &name, int attributes, qint64 line)
    {
        m_nodes = saturatedSum(m_nodes, 1 + qint64(attributes));
        m_lastWasText = false;
        Open *parent = m_stack.isEmpty() ? nullptr : &m_stack.last();
        if (parent) {
            ++parent->children;
            parent->collecting = false;
        }
        Open open;
        open.name = name;
        open.line = line;
        open.group = name == QLatin1String("group");
        open.view = isViewName(name);
        open.page = open.view ? m_stack.size() : (parent ? parent->page : -1);
        if (name == QLatin1String("tab") || name == QLatin1String("icon")) {
            ++m_pages;
            if (parent)
                ++parent->entries;
        }
        if (open.view)
            ++m_views;
        if (open.group)
            ++m_groups;
        if (name == QLatin1String("graph"))
            ++m_graphs;
        if (parent && name == QLatin1String("item")) {
            if (parent->group || parent->view) {
                ++parent->items;
                if (parent->page >= 0)
                    ++m_stack[parent->page].rows;
            }
            if (parent->selection >= 0)
                ++m_selections[parent->selection].direct;
        }
        if (keeping()) {
            if (isSelectionName(name)) {
                open.selection = m_selections.size();
                m_selections.append(Selection());
            } else if (parent && parent->selection >= 0 && name == QLatin1String("list")) {
                open.listOf = parent->selection;
            }
        }
        m_stack.append(open);
    }

    void endElement()
    {
        m_lastWasText = false;
        if (m_stack.isEmpty())
            return;
        const Open open = m_stack.takeLast();
        if (open.entries > m_limits.menuEntries)
            refuse(MenuLimits::tr("%1, line %2: the element <%3> holds %4 pages (\"tab\" and \"icon\" elements), "
                                  "more than the %5 one menu may have.")
                       .arg(m_fileName)
                       .arg(open.line)
                       .arg(open.name)
                       .arg(open.entries)
                       .arg(m_limits.menuEntries));
        if (open.items > m_limits.groupItems)
            refuse(
                MenuLimits::tr("%1, line %2: the element <%3> holds %4 items, more than the %5 one group or page may "
                               "have.")
                    .arg(m_fileName)
                    .arg(open.line)
                    .arg(open.name)
                    .arg(open.items)
                    .arg(m_limits.groupItems));
        if (open.view && open.rows > m_limits.pageRows)
            refuse(MenuLimits::tr("%1, line %2: the page <%3> holds %4 rows (its groups' included), more than the %5 "
                                  "one page may have.")
                       .arg(m_fileName)
                       .arg(open.line)
                       .arg(open.name)
                       .arg(open.rows)
                       .arg(m_limits.pageRows));
        if (!keeping())
            return;
        if (open.children > 0) {
            qint64 &children = m_childNodes[open.name];
            children = saturatedSum(children, open.children);
        }
        if (open.listOf >= 0 && open.named)
            m_selections[open.listOf].lists.append(open.text);
    }

    // A text of the DOM: whitespace alone is dropped by the DOM reader; text read in pieces (around an
    // entity, say) is one node.
    void characters(const QString &text, bool whitespace, bool cdata)
    {
        if (m_stack.isEmpty())
            return;
        Open &open = m_stack.last();
        if (m_lastWasText && !cdata && !m_lastWasCdata) {
            if (open.collecting)
                open.text += text;
            return;
        }
        if (whitespace && !cdata)
            return;
        m_lastWasText = true;
        m_lastWasCdata = cdata;
        m_nodes = saturatedSum(m_nodes, 1);
        ++open.children;
        if (open.listOf >= 0 && open.children == 1 && !open.commentSeen) {
            open.named = true;
            open.collecting = true;
            open.text = text;
        }
    }

    void comment(const QString &text)
    {
        m_lastWasText = false;
        m_nodes = saturatedSum(m_nodes, 1);
        if (m_stack.isEmpty())
            return;
        Open &open = m_stack.last();
        open.collecting = false;
        if (open.listOf >= 0 && open.children == 0 && !open.commentSeen) {
            // A comment first: the DOM's entry text of the list is the comment's.
            open.named = true;
            open.text = text;
        }
        open.commentSeen = true;
    }

    // Processing instructions, entity references, declarations: nodes, and a child of their element.
    void other(const QString &text, int nodes = 1)
    {
        m_lastWasText = false;
        m_nodes = saturatedSum(m_nodes, nodes);
        if (m_stack.isEmpty())
            return;
        Open &open = m_stack.last();
        open.collecting = false;
        ++open.children;
        if (open.listOf >= 0 && open.children == 1 && !open.commentSeen) {
            open.named = true;
            open.text = text;
        }
    }

    // The first count past its limit, as a sentence; empty when all are within.
    QString result()
    {
        while (!m_stack.isEmpty())
            endElement();
        if (!m_refusal.isEmpty())
            return m_refusal;
        const auto total = [this](qint64 count, int limit, const QString &what) {
            return MenuLimits::tr("%1 holds %2 %3, more than the %4 a menu description may have.")
                .arg(m_fileName)
                .arg(count)
                .arg(what)
                .arg(limit);
        };
        if (m_pages > m_limits.pages)
            return total(m_pages, m_limits.pages, MenuLimits::tr("pages (\"tab\" and \"icon\" elements)"));
        if (m_views > m_limits.views)
            return total(m_views, m_limits.views, MenuLimits::tr("views"));
        if (m_groups > m_limits.groups)
            return total(m_groups, m_limits.groups, MenuLimits::tr("groups"));
        if (m_graphs > m_limits.graphs)
            return total(m_graphs, m_limits.graphs, MenuLimits::tr("graphs"));
        qint64 entries = 0;
        for (const Selection &selection : qAsConst(m_selections)) {
            entries = saturatedSum(entries, selection.direct);
            for (const QString &list : selection.lists)
                entries = saturatedSum(entries, m_childNodes.value(list));
        }
        if (entries > m_limits.selectionEntries)
            return total(entries, m_limits.selectionEntries,
                MenuLimits::tr("entries in its selections (block inputs, select inputs and outputs, recorder inputs "
                               "and matrices, each list counted out)"));
        if (m_nodes > m_limits.nodes)
            return total(m_nodes, m_limits.nodes, MenuLimits::tr("XML nodes (elements, attributes and texts)"));
        return QString();
    }

private:
    struct Open
    {
        QString name;
        qint64 line = 0;
        int items = 0;
        int entries = 0;
        int rows = 0;
        int children = 0;
        int page = -1; // the stack index of the page (view element) it lies in
        int selection = -1; // a selection element: its index
        int listOf = -1; // a "list" of a selection: that selection's index
        bool group = false;
        bool view = false;
        bool named = false; // a list whose first child gave its text
        bool collecting = false;
        bool commentSeen = false;
        QString text;
    };
    struct Selection
    {
        qint64 direct = 0;
        QStringList lists;
    };

    // What the counts keep grows with the file: once it holds more nodes than allowed the file is refused
    // anyway, and only the counts go on.
    bool keeping() const { return m_nodes <= m_limits.nodes; }

    void refuse(const QString &why)
    {
        if (m_refusal.isEmpty())
            m_refusal = why;
    }

    const MenuLimits &m_limits;
    const QString m_fileName;
    QVector<Open> m_stack;
    qint64 m_pages = 0;
    qint64 m_views = 0;
    qint64 m_groups = 0;
    qint64 m_graphs = 0;
    qint64 m_nodes = 0;
    QHash<QString, qint64> m_childNodes;
    QVector<Selection> m_selections;
    bool m_lastWasText = false;
    bool m_lastWasCdata = false;
    QString m_refusal;
};

// The counts as the stream reader reads the file; false when it stopped at markup it refuses.
bool streamCount(const QByteArray &bytes, MenuCount &count, QString *error, qint64 *errorLine)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            count.startElement(reader.qualifiedName().toString(),
                reader.attributes().size() + reader.namespaceDeclarations().size(), reader.lineNumber());
            break;
        case QXmlStreamReader::EndElement:
            count.endElement();
            break;
        case QXmlStreamReader::Characters:
            count.characters(reader.text().toString(), reader.isWhitespace(), reader.isCDATA());
            break;
        case QXmlStreamReader::Comment:
            count.comment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            count.other(reader.processingInstructionData().toString());
            break;
        case QXmlStreamReader::EntityReference:
            count.other(QString());
            break;
        case QXmlStreamReader::DTD:
            count.other(QString(), 1 + reader.entityDeclarations().size() + reader.notationDeclarations().size());
            break;
        default:
            break;
        }
    }
    if (!reader.hasError())
        return true;
    *error = reader.errorString();
    *errorLine = reader.lineNumber();
    return false;
}

// The counts from the tags of the whole text, for a file the stream reader stops in: every start tag is an
// element, every run of text between tags a text.
class RoughCount : public XmlTagWalk
{
public:
    explicit RoughCount(MenuCount &count)
        : m_count(count)
    { }

protected:
    bool startTag(const StartTag &tag) override
    {
        m_count.startElement(QString::fromUtf8(tag.name), tag.attributes, tag.line);
        return true;
    }
    void endTag() override { m_count.endElement(); }
    void text(const QByteArray &run) override
    {
        m_count.characters(QString::fromUtf8(run), run.trimmed().isEmpty(), false);
    }
    void comment(const QByteArray &text) override { m_count.comment(QString::fromUtf8(text)); }
    void cdata(const QByteArray &text) override { m_count.characters(QString::fromUtf8(text), false, true); }
    void processingInstruction(const QByteArray &data) override { m_count.other(QString::fromUtf8(data)); }

private:
    MenuCount &m_count;
};

} // namespace

MenuLimits MenuLimits::fromSettings()
{
    QSettings settings(makerName(), productName());
    settings.beginGroup(QStringLiteral("SettingsDialog"));
    const auto limit = [&settings](const char *key, int fallback) {
        return int(limitSetting(settings, QLatin1String(key), LargestLimit, fallback));
    };
    MenuLimits limits;
    limits.pages = limit("maxMenuPages", DefaultPages);
    limits.menuEntries = limit("maxMenuEntries", DefaultMenuEntries);
    limits.views = limit("maxMenuViews", DefaultViews);
    limits.groups = limit("maxMenuGroups", DefaultGroups);
    limits.groupItems = limit("maxGroupItems", DefaultGroupItems);
    limits.pageRows = limit("maxPageRows", DefaultPageRows);
    limits.graphs = limit("maxMenuGraphs", DefaultGraphs);
    limits.selectionEntries = limit("maxSelectionEntries", DefaultSelectionEntries);
    limits.nodes = limit("maxMenuNodes", DefaultNodes);
    return limits;
}

QString MenuLimits::check(const QByteArray &bytes, const QString &fileName) const
{
    MenuCount count(*this, fileName);
    QString error;
    qint64 errorLine = 0;
    if (streamCount(bytes, count, &error, &errorLine))
        return count.result();
    // Entities the stream reader did not get to could stand for any number of elements: a file that
    // declares them and cannot be read through is not measured from its tags.
    if (bytes.contains("<!ENTITY"))
        return tr("%1, line %2: the file declares entities and cannot be read through (%3), so its size cannot "
                  "be told.")
            .arg(fileName)
            .arg(errorLine)
            .arg(error);
    MenuCount rough(*this, fileName);
    RoughCount(rough).walk(bytes);
    return rough.result();
}
