// libFuzzer target for the SCL file reader and for what the panel does with a file once it is read:
// every query, the updates written back into the same tree, the exports and the canonical save.
// Built only with clang (-DKX_FUZZ=ON); seeds in tests/data/scl.
#include "datasetexport.h"
#include "domnode.h"
#include "fuzzinput.h"
#include "logicalnodeexport.h"
#include "sclreader.h"
#include "sclwriter.h"

#include <QLocale>
#include <QSharedPointer>

using namespace sclpanel;

namespace {

struct Fixture
{
    Fixture()
        : input(QStringLiteral("input.cid"))
    {
        // The program reads and writes SCL under the C locale.
        QLocale::setDefault(QLocale::c());
        QString error;
        edition2Template.reset(DomNode::parseFile(QStringLiteral(":/files/mSERVER_ED2.CID"), error));
        if (!edition2Template)
            qFatal("cannot read the edition-2 template: %s", qPrintable(error));
    }

    FuzzInput input;
    QSharedPointer<DomNode> edition2Template;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Fixture fixture;
    QString error;
    const QSharedPointer<DomNode> root(DomNode::parseFile(fixture.input.write(data, size), error));
    if (!root)
        return 0;

    SclReader reader;
    reader.setRootNode(root);
    const QVector<Dataset> datasets = reader.datasets();
    DomNode *connectedAp = root->firstChildNamedRecursively(QStringLiteral("ConnectedAP"));
    const MainConfig config = reader.mainConfig(connectedAp);
    const GooseSettings subscriptions = reader.gooseSettings();
    reader.publishedGooseSignals();
    QStringList refused;
    reader.publishedGooseSignals(&refused);
    reader.mappedFcdas();
    reader.mainConnectedAp();
    datasetsInfoText(root);
    logicalNodesInfoText(root);

    SclWriter writer;
    writer.setRootNode(root);
    writer.writeDatasets(datasets);
    writer.writeMainConfig(config, connectedAp);
    writer.writeObjectControlModel(ObjectControlModel(ObjectControlModel::SboWithEnhancedSecurity));
    writer.writeGooseSettings(subscriptions, fixture.edition2Template);
    root->saveToFile(fixture.input.path(QStringLiteral("output.cid")), error);
    return 0;
}
