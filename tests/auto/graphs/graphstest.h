#ifndef GRAPHSTEST_H
#define GRAPHSTEST_H

// What the graph tests share: the small graph relay of tests/data/graphs/ loaded into the pages' fake
// host, a relay side for live reads, and its graph descriptions by name.

#include "testpaths.h"
#include "pagestest.h"

#include "graphs/graph.h"
#include "graphs/graphcolor.h"
#include "paramdb/graphstruct.h"
#include "base/colorsettings.h"

#include <QDomDocument>
#include <QFile>
#include <QHash>

#include <functional>
#include <memory>

namespace graphstest {

inline QString graphsDir()
{
    return kxTestData("/graphs");
}

// The pages' fake host with the graph relay: the cache holds values.txt, the relay side answers live
// reads with its own values (the cached ones unless set), and it makes a Graph for a first-generation
// graph section.
class GraphHost : public pagestest::FakeHost
{
public:
    QList<QString> getFreshData(const QList<db_param_handle_t> &handles) override
    {
        freshReads << handles;
        if (duringRead)
            duringRead(handles);
        if (answeredReads >= 0 && freshReads.size() > answeredReads)
            return {}; // as the main window after "DB read timeout."
        QList<QString> texts;
        const QList<QString> cached = cache->valuesOf(handles);
        for (int i = 0; i < handles.size(); ++i)
            texts << relay.value(handles.at(i), cached.value(i));
        return texts;
    }
    PageGraph *createGraph(QWidget *parent, std::shared_ptr<GraphStruct> graph) override
    {
        ++createdGraphs;
        if (!graph || graph->graphKind != 1)
            return nullptr;
        auto *plot = new Graph(parent);
        plot->setMainWindow(this, &theme);
        plot->setGraphStruct(graph, GraphColor());
        return plot;
    }

    void setRelayValue(const char *name, const QString &text) { relay.insert(h(name), text); }

    ColorSettings theme = ColorSettings::defaults();
    QHash<db_param_handle_t, QString> relay;
    // Runs inside every live read, as the main window's wait turns the event loop.
    std::function<void(const QList<db_param_handle_t> &)> duringRead;
    // How many live reads are answered; -1 all of them.
    int answeredReads = -1;
    int createdGraphs = 0;
};

// The graph relay with its values in `folder`, which becomes the work directory.
inline std::unique_ptr<GraphHost> graphHost(const QString &folder)
{
    setWorkDirectory(folder);
    auto host = std::make_unique<GraphHost>();
    if (!pagestest::copyFile(graphsDir() + QLatin1String("/values.txt"), folder + QLatin1String("/values.txt"))
        || !host->loadRelay(graphsDir()) || !host->loadValues())
        return nullptr;
    return host;
}

// The description of the fixture's graph element whose name is the text `key` ("TXT_50").
inline std::shared_ptr<GraphStruct> graphNamed(GraphHost &host, const QString &key)
{
    QFile file(graphsDir() + QLatin1String("/menustruct.xml"));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return nullptr;
    const QDomNodeList graphs = document.elementsByTagName(QStringLiteral("graph"));
    for (int i = 0; i < graphs.count(); ++i) {
        if (graphs.at(i).toElement().attribute(QStringLiteral("name")) == key)
            return host.description.parseGraph(graphs.at(i));
    }
    return nullptr;
}

// The newer graph relay of tests/data/graphs/newgraph/ with its values in `folder`.
inline std::unique_ptr<GraphHost> newGraphHost(const QString &folder)
{
    setWorkDirectory(folder);
    auto host = std::make_unique<GraphHost>();
    const QString dir = graphsDir() + QLatin1String("/newgraph");
    if (!pagestest::copyFile(dir + QLatin1String("/values.txt"), folder + QLatin1String("/values.txt"))
        || !host->loadRelay(dir) || !host->loadValues())
        return nullptr;
    return host;
}

// The description of the newer graph relay's graph element at `index`.
inline std::shared_ptr<GraphStruct> newGraphAt(GraphHost &host, int index)
{
    QFile file(graphsDir() + QLatin1String("/newgraph/menustruct.xml"));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return nullptr;
    const QDomNodeList graphs = document.elementsByTagName(QStringLiteral("graph"));
    return index < graphs.count() ? host.description.parseGraph(graphs.at(index)) : nullptr;
}

// Sets the cached text of a parameter, as the relay's poll or an import does; false for a name the
// cache does not hold.
inline bool setCachedValue(GraphHost &host, const char *name, const QString &text)
{
    DatabaseClient *cache = host.databaseClient();
    const int position = cache->handles().indexOf(qint32(host.h(name)));
    if (position < 0)
        return false;
    cache->setCurrentValue(position, text);
    return true;
}

} // namespace graphstest

#endif // GRAPHSTEST_H
