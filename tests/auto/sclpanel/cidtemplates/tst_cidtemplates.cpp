/*
 * Checks the two built-in relay templates and the default documents that SclPanel makes from them.
 * The template tests parse a resource with loadTemplate() and walk its DomNode tree, looking at
 * structure, type references and private indexes. The panel tests call getDefaultFileHandler() and
 * inspect the resulting document, which must hold just the nodes of defaultOrder(). Message boxes
 * go to one shared catcher that init() resets, so a test can tell whether the panel reported a
 * problem.
 */
#include "domnode.h"
#include "ied.h"
#include "logicalnode.h"
#include "messageboxcatcher.h"
#include "sclpanel.h"
#include "sclreader.h"

#include "../common/scltestutil.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace sclpanel;

namespace {

// An edition other than 1 gets the edition 2 file.
const QString templatePath(int edition)
{
    return edition == 1 ? QStringLiteral(":/files/mSERVER.CID") : QStringLiteral(":/files/mSERVER_ED2.CID");
}

// Returns null after logging the parse error, so callers verify the pointer before using it.
QSharedPointer<DomNode> loadTemplate(int edition)
{
    QString error;
    QSharedPointer<DomNode> t(DomNode::parseFile(templatePath(edition), error));
    if (!t)
        qWarning("%s", qPrintable(error));
    return t;
}

// A null node and a missing attribute both give an empty string, so a comparison with a real value
// fails instead of crashing.
QString attr(const DomNode *node, const char *name)
{
    return node ? node->attributes().value(QLatin1String(name)) : QString();
}

// Follows the first child of each name. Once a step is missing the result stays null through the
// remaining names. The cast lets const trees be searched while returning the pointer type that
// firstChildNamed() gives.
DomNode *path(const DomNode *from, const QStringList &names)
{
    DomNode *node = const_cast<DomNode *>(from);
    for (const QString &name : names)
        node = node ? node->firstChildNamed(name) : nullptr;
    return node;
}

DomNode *relayDevice(const DomNode *root)
{
    return path(root, {"SCL", "IED", "AccessPoint", "Server", "LDevice"});
}

// The full names of a logical device's children, in order.
QStringList childNames(const DomNode *device)
{
    QStringList names;
    // Each child adds one name, whatever its element, so a position in this list is also a
    // position in childNodes(). The tests rely on that to get from a name to its node.
    for (const DomNode *n : device->childNodes())
        names << LogicalNode::fullName(n);
    return names;
}

// The 23 nodes a default document keeps: 5 general and input nodes, 10 OBJ, 4 measuring and 4 NOC.
// Order counts, because the tests compare whole lists.
QStringList defaultOrder()
{
    QStringList order = {"LLN0", "LPHD1", "DI1GGIO1", "DI2GGIO2", "DI3GGIO3"};
    // arg() replaces both %1 markers, so i = 3 gives OBJ3CSWI3.
    for (int i = 1; i <= 10; ++i)
        order << QStringLiteral("OBJ%1CSWI%1").arg(i);
    order << "I3MMXU1"
          << "RESCMMXU1"
          << "RESFMMXU2"
          << "FREQMMXU1";
    for (int i = 1; i <= 4; ++i)
        order << QStringLiteral("NOC%1PTOC%1").arg(i);
    return order;
}

// One row is a path to walk: node selects the logical node by class, object its DOI, and
// attributes the DAI elements that must each carry an index.
struct IndexEntry
{
    const char *node;
    const char *object;
    // When true, the attributes lie one level deeper, in the object's Oper SDI.
    bool oper;
    QStringList attributes;
};

// Where extra logical devices get their relay indexes in LLN0 and LPHD.
const QVector<IndexEntry> indexEntries = {{"LPHD", "PhyHealth", false, {"stVal", "q", "t"}},
    {"LLN0", "Loc", false, {"stVal", "q", "t"}}, {"LLN0", "Loc", false, {"subEna"}}, {"LLN0", "Loc", false, {"subVal"}},
    {"LLN0", "Loc", false, {"subQ"}}, {"LLN0", "Loc", false, {"subID"}}, {"LLN0", "LocSta", false, {"stVal", "q", "t"}},
    {"LLN0", "LocSta", true, {"ctlVal"}}, {"LLN0", "MltLev", false, {"setVal"}},
    {"LLN0", "Mod", false, {"stVal", "q", "t"}}, {"LLN0", "Mod", true, {"ctlVal"}},
    {"LLN0", "Beh", false, {"stVal", "q", "t"}}, {"LLN0", "Health", false, {"q", "t"}},
    {"LPHD", "Beh", false, {"q", "t"}}, {"LPHD", "Proxy", false, {"q", "t"}},
    {"LPHD", "Sim", false, {"stVal", "q", "t"}}, {"LPHD", "PwrUp", false, {"q", "t"}},
    {"LPHD", "PwrDn", false, {"q", "t"}}};

// Returns the first match, or null when the node is null or nothing matches, since value(0) on an
// empty list yields a null pointer. Lookups can therefore be chained and checked once at the end.
DomNode *childNamed(const DomNode *node, const char *element, const QString &name)
{
    if (!node)
        return nullptr;
    const QList<DomNode *> found = node->findChildNodes(QLatin1String(element), QStringLiteral("name"), name);
    return found.value(0);
}

// Goes through a real file so that two documents can be compared byte for byte as they would be
// saved. A failed save gives an empty array, so the caller must rule that out before comparing:
// two failures would look equal. The temporary directory disappears on return.
QByteArray saved(const DomNode *root)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("default.cid"));
    QString error;
    if (!root->saveToFile(file, error))
        return QByteArray();
    return scltest::readAll(file);
}

} // namespace

class tst_CidTemplates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void templateFacts_data();
    void templateFacts();
    void typesAreComplete_data();
    void typesAreComplete();
    void indexTablePaths_data();
    void indexTablePaths();
    void defaultCid_data();
    void defaultCid();
    void workingDirectoryTemplatePruned();
    void unusableTemplateChangesNothing_data();
    void unusableTemplateChangesNothing();

private:
    // Points to the static catcher in init() and is not owned.
    MessageBoxCatcher *boxes = nullptr;
};

void tst_CidTemplates::init()
{
    // One catcher lives through the whole run, so texts from an earlier test are cleared here. An
    // empty texts list later means that no box appeared during the current test.
    static MessageBoxCatcher catcher;
    boxes = &catcher;
    boxes->reset();
    boxes->answer = QMessageBox::Ok;
}

void tst_CidTemplates::templateFacts_data()
{
    QTest::addColumn<int>("edition");
    QTest::newRow("edition 1") << 1;
    QTest::newRow("edition 2") << 2;
}

void tst_CidTemplates::templateFacts()
{
    QFETCH(int, edition);
    const QSharedPointer<DomNode> t = loadTemplate(edition);
    QVERIFY(t);
    const DomNode *scl = t->firstChildNamed("SCL");
    QVERIFY(scl);
    QVERIFY(scl->firstChildNamed("Header"));
    QVERIFY(scl->firstChildNamed("DataTypeTemplates"));
    const DomNode *communication = scl->firstChildNamed("Communication");
    QVERIFY(communication);
    // An empty attribute name and value apply no filter, so this counts all SubNetwork children.
    QCOMPARE(communication->findChildNodes("SubNetwork", "", "").size(), 1);
    const QList<DomNode *> aps = communication->firstChildNamed("SubNetwork")->findChildNodes("ConnectedAP", "", "");
    QCOMPARE(aps.size(), 1);
    QCOMPARE(attr(aps.first(), "apName"), QStringLiteral("AP1"));
    QVERIFY(!aps.first()->firstChildNamed("Address")->findChildNodes("P", "", "").isEmpty());
    // Edition-1 relays carry the fixed MAC address; edition 2 has none to write.
    QCOMPARE(aps.first()->firstChildNamed("Address")->findChildNodes("P", "type", "MAC-Address").size(),
        edition == 1 ? 1 : 0);

    QCOMPARE(scl->findChildNodes("IED", "", "").size(), 1);
    const DomNode *ied = scl->firstChildNamed("IED");
    QCOMPARE(IED::edition(ied), edition);
    // The attribute must be present in edition 2 and absent in edition 1.
    QCOMPARE(ied->attributes().contains("originalSclRevision"), edition == 2);
    QCOMPARE(attr(ied, "manufacturer"), QStringLiteral("Rizeve"));
    QCOMPARE(ied->findChildNodes("AccessPoint", "", "").size(), 1);
    const DomNode *device = relayDevice(t.data());
    QVERIFY(device);
    QCOMPARE(attr(device, "inst"), QStringLiteral("Relay"));
    QCOMPARE(scl->findChildNodesRecursively("LDevice").size(), 1);

    const QVector<DomNode *> &nodes = device->childNodes();
    QCOMPARE(nodes.first()->name(), QStringLiteral("LN0"));
    QCOMPARE(attr(nodes.first(), "lnClass"), QStringLiteral("LLN0"));
    QCOMPARE(device->findChildNodes("LN0", "", "").size(), 1);
    QCOMPARE(device->findChildNodes("LN", "", "").size(), 623);
    // 1 LN0 plus 623 LN makes 624, so the device has no children of another kind.
    QCOMPARE(nodes.size(), 624);
    QCOMPARE(device->findChildNodes("LN", "lnClass", "LPHD").size(), 1);
    const QList<DomNode *> gi = device->findChildNodes("LN", "prefix", "GI");
    QCOMPARE(gi.size(), 1);
    QCOMPARE(LogicalNode::fullName(gi.first()), QStringLiteral("GIGGIO1"));

    // The default generator's nodes, in its stated order, with the data objects its datasets name.
    const QStringList order = defaultOrder();
    // Filtering keeps the template's own order. Equality then shows that all 23 names are present,
    // that none occurs twice, and that they already stand in the wanted sequence.
    QStringList kept;
    for (const QString &name : childNames(device)) {
        if (order.contains(name))
            kept << name;
    }
    QCOMPARE(kept, order);
    SclReader reader;
    // The reader gets only a weak reference, so t has to stay in scope as long as the reader is
    // used.
    reader.setRootNode(t.toWeakRef());
    const QString ind = edition == 1 ? QStringLiteral("Ind") : QStringLiteral("Ind1");
    const QList<QPair<QString, QString>> objects = {{"I3MMXU1", "A.phsA"}, {"I3MMXU1", "A.phsB"}, {"I3MMXU1", "A.phsC"},
        {"FREQMMXU1", "Hz"}, {"RESCMMXU1", "A.res"}, {"RESFMMXU2", "A.res"}, {"DI1GGIO1", ind}, {"DI2GGIO2", ind},
        {"DI3GGIO3", ind}, {"NOC1PTOC1", "Str"}, {"NOC4PTOC4", "Op"}, {"OBJ5CSWI5", "Pos"}};
    // For "A.phsA" the names are A and phsA. expandFcda() must resolve them to the same dotted
    // path, and the instance is then looked up by the first part alone, as DOI "A".
    for (const auto &object : objects) {
        // The list comparison above guarantees that the name is found; otherwise indexOf() would
        // give -1 and at() would assert.
        const DomNode *ln = nodes.at(childNames(device).indexOf(object.first));
        QStringList names = object.second.split('.');
        Fcda fcda;
        reader.expandFcda(ln, names, fcda);
        QVERIFY2(fcda.doName() == object.second, qPrintable(object.first + ": " + fcda.doName()));
        QVERIFY(childNamed(ln, "DOI", object.second.section('.', 0, 0)));
    }

    // Every mapped attribute has its own index; every node its own identity, its largest index.
    QSet<qint64> indexes;
    QSet<int> identities;
    for (const DomNode *node : nodes) {
        // Identities are held as int, so they must lie between 2000000000 and the int maximum,
        // 2147483647.
        const int identity = LogicalNode::privateIndex(node);
        QVERIFY2(identity >= 2000000000, qPrintable(LogicalNode::fullName(node)));
        QVERIFY2(!identities.contains(identity), qPrintable(LogicalNode::fullName(node)));
        identities.insert(identity);
    }
    const QList<DomNode *> objectsWithIndex = scl->findChildNodesRecursively("GenericPrivateObject");
    for (const DomNode *object : objectsWithIndex) {
        bool ok = false;
        // ok is needed because text that is no number would otherwise read as 0.
        const qint64 field1 = attr(object, "Field1").toLongLong(&ok);
        QVERIFY(ok);
        QVERIFY2(!indexes.contains(field1), qPrintable(QString::number(field1)));
        indexes.insert(field1);
        // The index must sit in DAI, Private, GenericPrivateObject, the same nesting that
        // indexTablePaths() walks from above.
        QCOMPARE(object->parentNode()->name(), QStringLiteral("Private"));
        QCOMPARE(object->parentNode()->parentNode()->name(), QStringLiteral("DAI"));
    }
    QVERIFY(reader.mappedFcdas().size() > 4000);

    // Edition 2 names the whole device in its LPHD; extra devices get the vendor-only type.
    if (edition == 2) {
        const DomNode *lphd = device->findChildNodes("LN", "lnClass", "LPHD").first();
        QVERIFY(childNamed(lphd, "DOI", "PhyNam")->childNodes().size() > 1);
        const DomNode *types = scl->firstChildNamed("DataTypeTemplates");
        const DomNode *reduced = types->findChildNodes("LNodeType", "id", "LPHD_1").value(0);
        QVERIFY(reduced);
        QCOMPARE(attr(reduced, "lnClass"), QStringLiteral("LPHD"));
        // Follows the references by hand: LNodeType LPHD_1 has a DO named PhyNam, whose type
        // attribute is the id of a DOType, and that type may hold the vendor attribute alone.
        const QString phyNamType = attr(childNamed(reduced, "DO", "PhyNam"), "type");
        const DomNode *dpl = types->findChildNodes("DOType", "id", phyNamType).value(0);
        QVERIFY(dpl);
        QCOMPARE(dpl->childNodes().size(), 1);
        QCOMPARE(attr(dpl->childNodes().first(), "name"), QStringLiteral("vendor"));
    }
}

void tst_CidTemplates::typesAreComplete_data()
{
    templateFacts_data();
}

void tst_CidTemplates::typesAreComplete()
{
    QFETCH(int, edition);
    const QSharedPointer<DomNode> t = loadTemplate(edition);
    QVERIFY(t);
    const DomNode *types = t->firstChildNamedRecursively("DataTypeTemplates");
    // Collects the ids of one kind of type, so that each reference below is a set lookup rather
    // than a search of the tree.
    auto ids = [types](const char *element) {
        QSet<QString> result;
        for (const DomNode *n : types->findChildNodes(QLatin1String(element), "", ""))
            result.insert(attr(n, "id"));
        return result;
    };
    const QSet<QString> lnTypes = ids("LNodeType");
    const QSet<QString> doTypes = ids("DOType");
    const QSet<QString> daTypes = ids("DAType");
    const QSet<QString> enumTypes = ids("EnumType");
    for (const DomNode *ln : relayDevice(t.data())->childNodes())
        QVERIFY2(lnTypes.contains(attr(ln, "lnType")), qPrintable(attr(ln, "lnType")));
    for (const DomNode *n : types->findChildNodesRecursively("DO"))
        QVERIFY2(doTypes.contains(attr(n, "type")), qPrintable(attr(n, "type")));
    for (const DomNode *n : types->findChildNodesRecursively("SDO"))
        QVERIFY2(doTypes.contains(attr(n, "type")), qPrintable(attr(n, "type")));
    // DA and BDA elements follow the same rule: a bType of Struct needs a DAType and Enum needs an
    // EnumType. Other basic types refer to nothing and are passed over.
    QList<DomNode *> attributes = types->findChildNodesRecursively("DA");
    attributes += types->findChildNodesRecursively("BDA");
    for (const DomNode *n : attributes) {
        const QString bType = attr(n, "bType");
        if (bType == QLatin1String("Struct"))
            QVERIFY2(daTypes.contains(attr(n, "type")), qPrintable(attr(n, "type")));
        else if (bType == QLatin1String("Enum"))
            QVERIFY2(enumTypes.contains(attr(n, "type")), qPrintable(attr(n, "type")));
    }
    // Every mapped attribute resolves to a data attribute with its functional constraint.
    SclReader reader;
    reader.setRootNode(t.toWeakRef());
    for (const Fcda &f : reader.mappedFcdas())
        QVERIFY2(!f.fc().isEmpty() && !f.daName().isEmpty(), qPrintable(f.referenceParts().join('.')));
}

// Rows carry just a position in indexEntries, giving 18 entries times 2 editions, or 36 rows.
// Positions count from 0, so "edition 2, index 10" is the Oper ctlVal of Mod in LLN0.
void tst_CidTemplates::indexTablePaths_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("entry");
    for (int edition = 1; edition <= 2; ++edition) {
        for (int i = 0; i < indexEntries.size(); ++i)
            QTest::addRow("edition %d, index %d", edition, i) << edition << i;
    }
}

void tst_CidTemplates::indexTablePaths()
{
    QFETCH(int, edition);
    QFETCH(int, entry);
    const QSharedPointer<DomNode> t = loadTemplate(edition);
    QVERIFY(t);
    const IndexEntry &e = indexEntries.at(entry);
    const DomNode *device = relayDevice(t.data());
    // LLN0 is stored in an LN0 element while LPHD is an ordinary LN, so the element name has to
    // change with the class.
    const DomNode *ln = QLatin1String(e.node) == QLatin1String("LLN0")
        ? device->findChildNodes("LN0", "lnClass", "LLN0").value(0)
        : device->findChildNodes("LN", "lnClass", "LPHD").value(0);
    QVERIFY(ln);
    const DomNode *doi = childNamed(ln, "DOI", QLatin1String(e.object));
    QVERIFY(doi);
    // Control values are one level down, for example Mod, Oper, ctlVal.
    if (e.oper)
        doi = childNamed(doi, "SDI", QStringLiteral("Oper"));
    QVERIFY(doi);
    for (const QString &name : e.attributes) {
        const DomNode *dai = childNamed(doi, "DAI", name);
        QVERIFY2(dai, qPrintable(name));
        // Position matters here: Private must be the first child of the attribute, and the object
        // the first child of Private.
        const DomNode *privateElement = dai->childNodes().value(0);
        QVERIFY(privateElement);
        QCOMPARE(privateElement->name(), QStringLiteral("Private"));
        const DomNode *object = privateElement->childNodes().value(0);
        QVERIFY(object);
        QCOMPARE(object->name(), QStringLiteral("GenericPrivateObject"));
        QVERIFY(object->attributes().contains("Field1"));
    }
}

void tst_CidTemplates::defaultCid_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("ind");
    QTest::newRow("edition 1") << 1 << "Ind";
    QTest::newRow("edition 2") << 2 << "Ind1";
    // 7 stands for an unknown edition, which must be handled like edition 2.
    QTest::newRow("any other edition") << 7 << "Ind1";
}

void tst_CidTemplates::defaultCid()
{
    QFETCH(int, edition);
    QFETCH(QString, ind);
    SclPanel panel;
    // A file is opened first so that there is a file name for the default document to clear.
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    QVERIFY(!panel.fileName().isEmpty());
    panel.getDefaultFileHandler(edition);
    QVERIFY(boxes->texts.isEmpty());
    const QSharedPointer<DomNode> doc = panel.document();
    QVERIFY(doc);
    QCOMPARE(panel.fileEdition(), edition == 1 ? 1 : 2);
    // A new document: Save must ask for a name rather than overwrite the file opened before.
    QCOMPARE(panel.fileName(), QString());
    QCOMPARE(panel.windowTitle(), QStringLiteral("IEC 61850"));

    const DomNode *device = relayDevice(doc.data());
    // Unlike the filtered check in templateFacts(), this compares all children, so a leftover node
    // fails as well as a missing one.
    QCOMPARE(childNames(device), defaultOrder());
    const DomNode *ln0 = device->firstChildNamed("LN0");
    const QList<DomNode *> datasets = ln0->findChildNodes("DataSet", "", "");
    QStringList names;
    for (const DomNode *d : datasets)
        names << attr(d, "name");
    // This order is what gives the positions used below their meaning: 0 to 2 are the URCB sets
    // and 3 to 5 the BRCB sets.
    QCOMPARE(names,
        QStringList({"DataSetURCB1", "DataSetURCB2", "DataSetURCB3", "DataSetBRCB1", "DataSetBRCB2", "DataSetBRCB3"}));
    const QList<DomNode *> reports = ln0->findChildNodes("ReportControl", "", "");
    QCOMPARE(reports.size(), 6);
    QCOMPARE(attr(reports.at(3), "name"), QStringLiteral("BRCB1"));
    QCOMPARE(attr(reports.at(3), "buffered"), QStringLiteral("true"));
    // Neither a GOOSE control block nor its network address may remain in the default document.
    QCOMPARE(doc->findChildNodesRecursively("GSEControl").size(), 0);
    QCOMPARE(doc->findChildNodesRecursively("GSE").size(), 0);
    const QList<DomNode *> brcb1 = datasets.at(3)->findChildNodes("FCDA", "", "");
    QCOMPARE(brcb1.size(), 3);
    for (const DomNode *f : brcb1)
        QCOMPARE(attr(f, "doName"), ind);
    QCOMPARE(datasets.at(4)->findChildNodes("FCDA", "", "").size(), 8);
    QCOMPARE(datasets.at(5)->findChildNodes("FCDA", "", "").size(), 5);
    // Every member names a data object of the document.
    SclReader reader;
    reader.setRootNode(doc.toWeakRef());
    for (const DomNode *f : ln0->findChildNodesRecursively("FCDA")) {
        // Builds the same form as LogicalNode::fullName(), for example OBJ5, CSWI and 5 give
        // OBJ5CSWI5.
        const QString full = attr(f, "prefix") + attr(f, "lnClass") + attr(f, "lnInst");
        const DomNode *ln = device->childNodes().at(childNames(device).indexOf(full));
        QStringList names = attr(f, "doName").split('.');
        Fcda fcda;
        reader.expandFcda(ln, names, fcda);
        QCOMPARE(fcda.doName(), attr(f, "doName"));
    }

    // The template is untouched, and a second run gives the same file.
    QCOMPARE(relayDevice(panel.templateOfEdition(edition == 1 ? 1 : 2).data())->childNodes().size(), 624);
    const QByteArray first = saved(doc.data());
    QVERIFY(!first.isEmpty());
    panel.getDefaultFileHandler(edition);
    // doc still holds the first document, so its address cannot have been reused and a different
    // pointer means a new object.
    QVERIFY(panel.document() != doc);
    QCOMPARE(saved(panel.document().data()), first);
}

// Uses a template from the working directory with two additions that pruning must remove, and
// expects the same node list as from the built-in template.
void tst_CidTemplates::workingDirectoryTemplatePruned()
{
    // The built-in template with a case variant of a kept node and a child that is no logical node.
    QByteArray text = scltest::readAll(QStringLiteral(":/files/mSERVER.CID"));
    const int ln0End = text.indexOf("</LN0>");
    QVERIFY(ln0End > 0);
    // "</LN0>" is 6 characters long, so the text lands right behind it, inside the logical device.
    // The first addition is named obj1CSWI1 and differs from the kept OBJ1CSWI1 by case alone, so
    // names have to be matched with case.
    text.insert(ln0End + 6, "<LN prefix=\"obj1\" lnClass=\"CSWI\" inst=\"1\" lnType=\"CSWI_1\"/><AccessControl/>");
    QTemporaryDir dir;
    QVERIFY(scltest::writeAll(dir.filePath(QStringLiteral("mSERVER.CID")), text));
    const QString previous = QDir::currentPath();
    // The directory is current only while the panel is constructed, so the panel has to find the
    // file then. It is put back at once because it is shared by the whole process.
    QVERIFY(QDir::setCurrent(dir.path()));
    SclPanel panel;
    QDir::setCurrent(previous);
    QVERIFY(boxes->texts.isEmpty());
    // 624 nodes plus the 2 inserted ones show that the template came from the directory and is not
    // yet pruned.
    QCOMPARE(relayDevice(panel.templateOfEdition(1).data())->childNodes().size(), 626);
    panel.getDefaultFileHandler(1);
    const DomNode *device = relayDevice(panel.document().data());
    QCOMPARE(childNames(device), defaultOrder());
    QCOMPARE(device->findChildNodes("AccessControl", "", "").size(), 0);
}

void tst_CidTemplates::unusableTemplateChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    // The first text cannot be parsed at all; the second is proper XML but has no LDevice to take
    // nodes from.
    QTest::newRow("not well-formed") << QByteArray("<SCL><IED>");
    QTest::newRow("no logical device") << QByteArray(
        "<SCL><IED name=\"X\"><AccessPoint><Server/></AccessPoint></IED></SCL>");
}

void tst_CidTemplates::unusableTemplateChangesNothing()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    QVERIFY(scltest::writeAll(dir.filePath(QStringLiteral("mSERVER.CID")), text));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    SclPanel panel;
    QDir::setCurrent(previous);
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    const QString file = panel.fileName();
    const DomNode *before = panel.document().data();
    QVERIFY(before);
    // Drops texts from construction and opening, so the count below covers the default file
    // request alone.
    boxes->reset();
    panel.getDefaultFileHandler(1);
    QCOMPARE(boxes->texts.size(), 1);
    // Comparing addresses shows that the very same document is still in place, not an equal copy
    // read again.
    QCOMPARE(panel.document().data(), before);
    QCOMPARE(panel.fileName(), file);
    // The other edition still works.
    panel.getDefaultFileHandler(2);
    QVERIFY(panel.document().data() != before);
}

// Supplies the QApplication that SclPanel needs as a widget.
QTEST_MAIN(tst_CidTemplates)
#include "tst_cidtemplates.moc"
