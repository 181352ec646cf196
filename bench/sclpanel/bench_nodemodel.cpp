// The SCL tree model over the relay's logical device (623 logical nodes, generated here): rooting the
// model at the document, and a walk of every row as a view asks for it, next to a plain recursive walk
// of the same DomNode tree.
#include "benchmain.h"
#include "domnode.h"
#include "nodemodel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLocale>
#include <QSharedPointer>

namespace {

using sclpanel::DomNode;

// Attributes are set in the order of the list. The node comes back as a raw pointer, which
// relayDocument hangs into the tree with appendChild.
DomNode *element(const char *name, std::initializer_list<std::pair<const char *, QString>> attributes = {})
{
    DomNode *node = DomNode::createElement(QLatin1String(name));
    for (const auto &a : attributes)
        node->setAttribute(QLatin1String(a.first), a.second);
    return node;
}

// SCL/IED/AccessPoint/Server/LDevice with LN0 and 622 LN, each with three data objects of two
// attributes, one of them carrying the relay's private index.
QSharedPointer<DomNode> relayDocument()
{
    QSharedPointer<DomNode> doc(new DomNode);
    DomNode *scl = element("SCL");
    DomNode *ied = element("IED", {{"name", QStringLiteral("KX")}});
    DomNode *ap = element("AccessPoint", {{"name", QStringLiteral("AP1")}});
    DomNode *server = element("Server");
    DomNode *device = element("LDevice", {{"inst", QStringLiteral("Relay")}});
    doc->appendChild(scl);
    scl->appendChild(ied);
    ied->appendChild(ap);
    ap->appendChild(server);
    server->appendChild(device);
    int index = 0;
    // n = 0 gives the single LN0, 1 to 622 the LN elements; n = 9, for instance, becomes prefix P2
    // (9 % 7), inst 9 and desc Node 9. Together the loops bring the document to 11,842 elements: 5
    // from SCL to LDevice, 623 logical nodes, and 6 for each of the 1,869 data objects.
    for (int n = 0; n < 623; ++n) {
        DomNode *ln = n == 0 ? element("LN0", {{"lnClass", QStringLiteral("LLN0")}, {"inst", QString()}})
                             : element("LN",
                                 {{"prefix", QStringLiteral("P%1").arg(n % 7)}, {"lnClass", QStringLiteral("GGIO")},
                                     {"inst", QString::number(n)}, {"desc", QStringLiteral("Node %1").arg(n)}});
        for (int d = 0; d < 3; ++d) {
            DomNode *doi = element("DOI", {{"name", QStringLiteral("Ind%1").arg(d + 1)}});
            for (const char *da : {"stVal", "q"}) {
                DomNode *dai = element("DAI", {{"name", QLatin1String(da)}});
                DomNode *val = element("Val");
                val->setText(QStringLiteral("0"));
                dai->appendChild(val);
                // Only stVal starts with an s, so q gets no private element. The index runs on
                // through the whole document: data object d of node n gets 3n + d + 1, so n = 2, d
                // = 1 carries 8 and the last one 1869.
                if (da[0] == 's') {
                    DomNode *priv = element("GenericPrivateObject", {{"Field1", QString::number(++index)}});
                    dai->appendChild(priv);
                }
                doi->appendChild(dai);
            }
            ln->appendChild(doi);
        }
        device->appendChild(ln);
    }
    return doc;
}

// Counts the rows below parent, without parent itself, by recursing through the column 0 indexes;
// an invalid parent stands for the root. Column 1 is asked for its data but not descended into.
int modelWalk(const QAbstractItemModel &model, const QModelIndex &parent)
{
    int count = 0;
    const int rows = model.rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        benchmark::DoNotOptimize(model.data(index));
        benchmark::DoNotOptimize(model.data(model.index(r, 1, parent)));
        benchmark::DoNotOptimize(model.parent(index));
        count += 1 + modelWalk(model, index);
    }
    return count;
}

// Like modelWalk it leaves the starting node out of the count, and it reads name and text where
// the model is asked for two columns.
int treeWalk(const DomNode *node)
{
    int count = 0;
    for (const DomNode *child : node->childNodes()) {
        benchmark::DoNotOptimize(child->name());
        benchmark::DoNotOptimize(child->text());
        count += 1 + treeWalk(child);
    }
    return count;
}

void BM_SetRootNode(benchmark::State &state)
{
    const QSharedPointer<DomNode> doc = relayDocument();
    sclpanel::NodeModel model;
    // One model is rooted again and again at the same document, so from the second iteration on
    // the call replaces a root already set.
    for (auto _ : state)
        model.setRootNode(doc);
    state.counters["nodes"] = treeWalk(doc.data());
}
BENCHMARK(BM_SetRootNode)->Unit(benchmark::kMillisecond);

void BM_ModelWalk(benchmark::State &state)
{
    const QSharedPointer<DomNode> doc = relayDocument();
    sclpanel::NodeModel model;
    model.setRootNode(doc);
    int rows = 0;
    // Each pass overwrites rows, so the counter shows one walk and not the sum over the
    // iterations.
    for (auto _ : state)
        rows = modelWalk(model, QModelIndex());
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ModelWalk)->Unit(benchmark::kMillisecond);

void BM_TreeWalk(benchmark::State &state)
{
    const QSharedPointer<DomNode> doc = relayDocument();
    int nodes = 0;
    for (auto _ : state)
        nodes = treeWalk(doc.data());
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_TreeWalk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    return kxbench::run(argc, argv);
}
