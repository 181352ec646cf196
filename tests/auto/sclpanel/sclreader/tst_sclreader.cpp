/*
 * Checks what SclReader finds in an SCL tree: devices and nodes, data sets with their control
 * blocks, the main configuration, mapped signals and GOOSE subscriptions. The trees are parsed
 * from short XML strings, where each edge case is visible in the test, or from data files for
 * whole configurations. Doc ties a tree to a reader, because the reader is given a weak reference
 * and does not keep the tree alive. Some tests change the tree and ask the same reader again, so
 * its answers have to follow the tree as it is at the time of the call.
 */
#include "domnode.h"
#include "logicalnode.h"
#include "sclreader.h"

#include "../common/scltestutil.h"

#include <QtTest>

using namespace sclpanel;

namespace {

// A reader on a tree that the test keeps alive.
struct Doc
{
    // Declared before the reader and so destroyed after it: the tree exists for the reader's whole
    // life.
    QSharedPointer<DomNode> root;
    SclReader reader;
    explicit Doc(const QSharedPointer<DomNode> &r)
        : root(r)
    {
        // Hands over a weak reference. Without the root member the tree would be freed as soon as
        // the parsing helper's result went away, and the reader would find nothing.
        reader.setRootNode(root.toWeakRef());
    }
};

Doc text(const QByteArray &xml)
{
    return Doc(scltest::parseText(xml));
}

Doc file(const char *name)
{
    return Doc(scltest::parseData(QLatin1String(name)));
}

// A relay IED whose main LDevice LN0 holds the given content, and a Communication section.
QByteArray relay(
    const QByteArray &ln0, const QByteArray &communication = QByteArray(), const QByteArray &templates = QByteArray())
{
    // The LDevice has no desc, which makes it the main one for the reader. A ConnectedAP passed in
    // as communication has to name IED "R" and access point "AP1" to belong to this relay.
    return "<SCL><Communication>" + communication
        + "</Communication><IED name=\"R\"><AccessPoint name=\"AP1\"><Server>"
          "<LDevice inst=\"Relay\"><LN0 lnClass=\"LLN0\" inst=\"\">"
        + ln0 + "</LN0></LDevice></Server></AccessPoint></IED><DataTypeTemplates>" + templates
        + "</DataTypeTemplates></SCL>";
}

} // namespace

class tst_SclReader : public QObject
{
    Q_OBJECT

private slots:
    void nullTree();
    void mainLDevice();
    void findLDevicesAndNodes();
    void reportControlFolding();
    void datasetBlocks();
    void gseAddressFromOwnConnectedAp();
    void mainConfig();
    void objectControlModel();
    void expandFcda();
    void mappedFcdas();
    void storedSubscriptions();
    void storedSubscriptionsEdition1();
    void dataTypes_data();
    void dataTypes();
    void qualityFolding();
    void publishedSignals();
};

// Covers a reader that was never given a tree and one whose tree is gone. Both must answer with
// null, empty or default values instead of failing.
void tst_SclReader::nullTree()
{
    SclReader reader;
    QCOMPARE(reader.mainLDevice(), nullptr);
    QVERIFY(reader.datasets().isEmpty());
    QVERIFY(reader.mappedFcdas().isEmpty());
    QVERIFY(reader.gooseSettings().isEmpty());
    QVERIFY(reader.publishedGooseSignals().isEmpty());
    QCOMPARE(int(reader.objectControlModel()), 0);
    QCOMPARE(reader.mainConfig(nullptr).ip(), QString());
    // The sole strong reference is dropped after the reader was set up, so its weak reference has
    // expired by the next call.
    QSharedPointer<DomNode> gone(new DomNode);
    reader.setRootNode(gone.toWeakRef());
    gone.reset();
    QCOMPARE(reader.mainLDevice(), nullptr);
}

// The main LDevice is the one without a description, where an empty desc counts as none. If all
// are described, the answer is null.
void tst_SclReader::mainLDevice()
{
    Doc d = file("relay_ed2.cid");
    QVERIFY(d.reader.mainLDevice());
    QCOMPARE(d.reader.mainLDevice()->attributes().value("inst"), QStringLiteral("Relay"));

    // A stands first but has a description, so B with its empty desc is chosen: the description
    // decides, not the position.
    Doc withEmptyDesc = text("<SCL><IED><AccessPoint><Server><LDevice inst=\"A\" desc=\"x\"/>"
                             "<LDevice inst=\"B\" desc=\"\"/></Server></AccessPoint></IED></SCL>");
    QCOMPARE(withEmptyDesc.reader.mainLDevice()->attributes().value("inst"), QStringLiteral("B"));
    Doc allDescribed = text("<SCL><IED><AccessPoint><Server><LDevice inst=\"A\" desc=\"x\"/></Server>"
                            "</AccessPoint><AccessPoint><Server><LDevice inst=\"B\"/></Server></AccessPoint>"
                            "</IED></SCL>");
    // The relay's Server need not be under the first access point.
    QCOMPARE(allDescribed.reader.mainLDevice()->attributes().value("inst"), QStringLiteral("B"));
    // The second access point has no Server; the search has to get past it and still end with
    // null.
    Doc noneFree = text("<SCL><IED><AccessPoint><Server><LDevice inst=\"A\" desc=\"x\"/></Server>"
                        "</AccessPoint><AccessPoint/></IED></SCL>");
    QCOMPARE(noneFree.reader.mainLDevice(), nullptr);
    Doc noScl = text("<Other/>");
    QCOMPARE(noScl.reader.mainLDevice(), nullptr);
}

void tst_SclReader::findLDevicesAndNodes()
{
    // IED "R" occurs twice, one IED has an empty name, and LN0 stands after an LN. Each of these
    // is there for one of the checks below.
    Doc d = text("<SCL><IED name=\"R\"><AccessPoint><Server><LDevice inst=\"A\">"
                 "<LN lnClass=\"GGIO\" inst=\"1\" prefix=\"GI\"/><LN0 lnClass=\"LLN0\" inst=\"\"/>"
                 "<LN lnClass=\"CSWI\" inst=\"1\"/></LDevice><LDevice inst=\"B\"/></Server></AccessPoint>"
                 "<AccessPoint name=\"noServer\"/></IED>"
                 "<IED name=\"R\"><AccessPoint><Server><LDevice inst=\"C\"/></Server></AccessPoint></IED>"
                 "<IED name=\"\"><AccessPoint><Server><LDevice inst=\"E\"/></Server></AccessPoint></IED>"
                 "<IED name=\"S\"><AccessPoint><Server><LDevice inst=\"D\"><LN lnClass=\"CSWI\" inst=\"2\"/>"
                 "</LDevice></Server></AccessPoint></IED></SCL>");
    const QList<DomNode *> lds = d.reader.findLDevices("R", QString(), QString());
    // A and B, but not C: of two IEDs with the same name, the first is used. With an empty
    // attribute name, as here, the LDevices are not filtered.
    QCOMPARE(lds.size(), 2);
    QCOMPARE(lds.at(1)->attributes().value("inst"), QStringLiteral("B"));
    QCOMPARE(d.reader.findLDevices("R", "inst", "B").size(), 1);
    // An empty IED name is compared like any other and is no wildcard. It finds the one device of
    // the IED with name="", where a wildcard would find all five.
    QCOMPARE(d.reader.findLDevices(QString(), QString(), QString()).size(), 1);
    QVERIFY(d.reader.findLDevices("X", QString(), QString()).isEmpty());

    const QVector<LogicalNode *> nodes = d.reader.findLogicalNodes("R", "A", QString(), QString());
    QCOMPARE(nodes.size(), 3);
    // LN0 leads the result although it is the second child in the document, so callers can take
    // index 0 as LN0 when there is one.
    QCOMPARE(nodes.at(0)->name(), QStringLiteral("LN0"));
    // The full name is prefix, class and instance put together: GI, GGIO and 1.
    QCOMPARE(LogicalNode::fullName(nodes.at(1)), QStringLiteral("GIGGIO1"));
    QCOMPARE(d.reader.findLogicalNodes("R", "A", "prefix", "GI").size(), 1);
    QVERIFY(d.reader.findLogicalNodes("R", "Z", QString(), QString()).isEmpty());

    // Searches by class through all the IEDs: instance 1 lies in "R" and instance 2 in "S".
    const QVector<DomNode *> cswis = d.reader.findLogicalNodesByClass("CSWI");
    QCOMPARE(cswis.size(), 2);
    QCOMPARE(cswis.at(1)->attributes().value("inst"), QStringLiteral("2"));
    // The tree has an LN0 element of class LLN0, but the search by class looks at LN elements.
    QVERIFY(d.reader.findLogicalNodesByClass("LLN0").isEmpty());
}

// Some files list a report control once per client, with a number at the end. These are folded
// into one block whose name loses the trailing digits and whose maxClients counts the copies.
void tst_SclReader::reportControlFolding()
{
    Doc three = text(relay("<DataSet name=\"D\"/>"
                           "<ReportControl name=\"URCB1\" datSet=\"D\" buffered=\"false\"/>"
                           "<ReportControl name=\"URCB2\" datSet=\"D\"/><ReportControl name=\"URCB3\" datSet=\"D\"/>"));
    QVector<Dataset> ds = three.reader.datasets();
    QCOMPARE(ds.size(), 1);
    QCOMPARE(ds.first().reportControl().name(), QStringLiteral("URCB"));
    // URCB1, URCB2 and URCB3 all name data set D, which gives "URCB" with 3 clients.
    QCOMPARE(ds.first().reportControl().maxClients(), quint8(3));

    // RptEnabled already states the number of clients, so nothing is folded: the name keeps its 12
    // and the 4 comes from max.
    Doc enabled = text(relay("<DataSet name=\"D\"/><ReportControl name=\"URCB12\" datSet=\"D\">"
                             "<RptEnabled max=\"4\"/></ReportControl>"));
    ds = enabled.reader.datasets();
    QCOMPARE(ds.first().reportControl().name(), QStringLiteral("URCB12"));
    QCOMPARE(ds.first().reportControl().maxClients(), quint8(4));

    Doc names = text(relay("<DataSet name=\"D1\"/><DataSet name=\"D2\"/><DataSet name=\"D3\"/>"
                           "<ReportControl name=\"URCB12\" datSet=\"D1\"/><ReportControl name=\"A1B2\" datSet=\"D2\"/>"
                           "<ReportControl name=\"rcb1\" datSet=\"D3\"/>"));
    ds = names.reader.datasets();
    QCOMPARE(ds.size(), 3);
    // All the digits at the end go, so URCB12 becomes URCB. Digits inside the name stay: A1B2
    // becomes A1B.
    QCOMPARE(ds.at(0).reportControl().name(), QStringLiteral("URCB"));
    QCOMPARE(ds.at(1).reportControl().name(), QStringLiteral("A1B"));
    QCOMPARE(ds.at(2).reportControl().name(), QStringLiteral("rcb"));

    // A lone digit leaves no name: the GOOSE blocks are asked instead.
    Doc digit = text(relay("<DataSet name=\"D\"/><ReportControl name=\"7\" datSet=\"D\"/>"
                           "<GSEControl name=\"G\" datSet=\"D\"/>"));
    ds = digit.reader.datasets();
    QCOMPARE(ds.size(), 1);
    QVERIFY(ds.first().reportControl().name().isEmpty());
    QCOMPARE(ds.first().gseControl().name(), QStringLiteral("G"));
}

void tst_SclReader::datasetBlocks()
{
    Doc d = file("relay_ed2.cid");
    const QVector<Dataset> ds = d.reader.datasets();
    // The control block decides what kind of data set it is: the first is reported and has no
    // GSEControl, the second is sent by GOOSE and takes its address from the communication
    // section.
    QCOMPARE(ds.size(), 2);
    QCOMPARE(ds.at(0).name(), QStringLiteral("StatUrg"));
    QCOMPARE(ds.at(0).fcdas().size(), 2);
    QCOMPARE(ds.at(0).reportControl().maxClients(), quint8(5));
    QVERIFY(ds.at(0).reportControl().buffered());
    QCOMPARE(ds.at(0).reportControl().bufTime(), 50u);
    QVERIFY(!ds.at(0).hasGseControl());
    QCOMPARE(ds.at(1).gseControl().name(), QStringLiteral("GCB1"));
    QCOMPARE(ds.at(1).gseControl().confRev(), 3u);
    QCOMPARE(ds.at(1).gseControl().gse().appId(), QStringLiteral("000A"));
    QCOMPARE(ds.at(1).gseControl().gse().ldInst(), QStringLiteral("Relay"));
    QCOMPARE(ds.at(1).gseControl().gse().minTime(), 10u);
    QCOMPARE(ds.at(1).gseControl().iedNames().size(), 2);

    // A data set that no control block names is left out, so "None" does not appear. One named by
    // both kinds gets the report control, even though the GSEControl comes first in the document.
    Doc both = text(relay("<DataSet name=\"Both\"/><DataSet name=\"None\"/>"
                          "<GSEControl name=\"G\" datSet=\"Both\"/><ReportControl name=\"R\" datSet=\"Both\"/>"));
    const QVector<Dataset> b = both.reader.datasets();
    QCOMPARE(b.size(), 1);
    QCOMPARE(b.first().reportControl().name(), QStringLiteral("R"));
    QVERIFY(!b.first().hasGseControl());
}

void tst_SclReader::gseAddressFromOwnConnectedAp()
{
    // The first ConnectedAP is another IED's; the relay's address comes from its own entry.
    const QByteArray gse = "<GSE ldInst=\"Relay\" cbName=\"G\"><Address><P type=\"APPID\">%1</P></Address></GSE>";
    // Both entries use the same apName, ldInst and cbName, so the iedName alone tells them apart.
    // QByteArray::replace changes its object, which is why each use starts from a fresh copy of
    // the pattern.
    const QByteArray comm = "<SubNetwork><ConnectedAP iedName=\"Other\" apName=\"AP1\">"
        + QByteArray(gse).replace("%1", "0001") + "</ConnectedAP><ConnectedAP iedName=\"R\" apName=\"AP1\">"
        + QByteArray(gse).replace("%1", "0002") + "</ConnectedAP></SubNetwork>";
    Doc d = text(relay("<DataSet name=\"D\"/><GSEControl name=\"G\" datSet=\"D\"/>", comm));
    QCOMPARE(d.reader.datasets().first().gseControl().gse().appId(), QStringLiteral("0002"));

    // Another IED's address must not be borrowed. With no entry of its own the block keeps an
    // empty appId and the default times of 200 and 4000.
    Doc none = text(relay("<DataSet name=\"D\"/><GSEControl name=\"G\" datSet=\"D\"/>",
        "<SubNetwork><ConnectedAP iedName=\"Other\" apName=\"AP1\">" + QByteArray(gse).replace("%1", "0001")
            + "</ConnectedAP></SubNetwork>"));
    const Gse address = none.reader.datasets().first().gseControl().gse();
    QVERIFY(address.appId().isEmpty());
    QCOMPARE(address.minTime(), 200u);
    QCOMPARE(address.maxTime(), 4000u);
}

void tst_SclReader::mainConfig()
{
    Doc d = file("relay_ed2.cid");
    // The caller picks the ConnectedAP; the rest follows from it and the reader's tree. The result
    // also carries the control model, which objectControlModel() takes from the CSWI nodes and not
    // from the communication section.
    DomNode *cap = d.root->firstChildNamedRecursively("ConnectedAP");
    const MainConfig c = d.reader.mainConfig(cap);
    QCOMPARE(c.subNetworkName(), QStringLiteral("StationBus"));
    QCOMPARE(c.apName(), QStringLiteral("AP1"));
    QCOMPARE(c.iedName(), QStringLiteral("KXx4xx"));
    QCOMPARE(c.configVersion(), QStringLiteral("1.0"));
    QCOMPARE(c.apTitle(), QStringLiteral("1,3,9999,23"));
    QCOMPARE(c.aeQualifier(), QStringLiteral("23"));
    QCOMPARE(c.pSelector(), QStringLiteral("00000001"));
    QCOMPARE(c.sSelector(), QStringLiteral("0001"));
    QCOMPARE(c.tSelector(), QStringLiteral("0001"));
    QCOMPARE(c.ip(), QStringLiteral("192.168.2.10"));
    QCOMPARE(c.subnetMask(), QStringLiteral("255.255.255.0"));
    QCOMPARE(c.gateway(), QStringLiteral("192.168.2.1"));
    QCOMPARE(c.macAddress(), QStringLiteral("00-11-22-33-44-55"));
    QCOMPARE(int(c.objectControlModel()), int(ObjectControlModel::DirectWithEnhancedSecurity));

    Doc ed1 = file("relay_ed1.cid");
    const MainConfig c1 = ed1.reader.mainConfig(ed1.root->firstChildNamedRecursively("ConnectedAP"));
    QCOMPARE(c1.ip(), QStringLiteral("10.0.0.6"));
    // A file without a MAC address gives an empty string, not an error.
    QVERIFY(c1.macAddress().isEmpty());
    QCOMPARE(c1.configVersion(), QStringLiteral("2.1"));
}

void tst_SclReader::objectControlModel()
{
    // %1 stands for the control model text and %2 for what follows it in the DOI, so that the two
    // cases differ in nothing but the Oper element.
    const QByteArray cswi = "<SCL><IED><AccessPoint><Server><LDevice>"
                            "<LN lnClass=\"CSWI\" inst=\"1\"><DOI name=\"Pos\"><DAI name=\"ctlModel\"><Val>%1</Val>"
                            "</DAI>%2</DOI></LN></LDevice></Server></AccessPoint></IED></SCL>";
    Doc sbo = text(QByteArray(cswi).replace("%1", "sbo-with-enhanced-security").replace("%2", "<SDI name=\"Oper\"/>"));
    QCOMPARE(sbo.reader.controllableSwitches().size(), 1);
    // The enum is compared by its number: 3 for this text, and 0 for the default below, which a
    // reader without a tree gives as well.
    QCOMPARE(int(sbo.reader.objectControlModel()), 3);
    // Without Oper the switch is not controllable and the default answers.
    Doc noOper = text(QByteArray(cswi).replace("%1", "sbo-with-enhanced-security").replace("%2", ""));
    QVERIFY(noOper.reader.controllableSwitches().isEmpty());
    QCOMPARE(int(noOper.reader.objectControlModel()), 0);
}

void tst_SclReader::expandFcda()
{
    Doc d = file("relay_ed2.cid");
    const DomNode *cswi = d.reader.findLogicalNodesByClass("CSWI").first();
    // Not const, because expandFcda() takes names off the front of this list as it follows them
    // and leaves the rest to the caller.
    QStringList path {"Pos", "Oper", "ctlVal"};
    Fcda f;
    d.reader.expandFcda(cswi, path, f);
    QCOMPARE(f.doName(), QStringLiteral("Pos"));
    // Names below the data object are joined with dots. The device, class and description are
    // filled in from the surroundings of the logical node, not from the path.
    QCOMPARE(f.daName(), QStringLiteral("Oper.ctlVal"));
    QCOMPARE(f.fc(), QStringLiteral("CO"));
    QCOMPARE(f.ldInst(), QStringLiteral("Relay"));
    QCOMPARE(f.lnClass(), QStringLiteral("CSWI"));
    QCOMPARE(f.description(), QStringLiteral("Breaker control"));
    // An empty list afterwards means that the whole path was resolved.
    QVERIFY(path.isEmpty());

    QStringList missing {"Pos", "Nothing", "x"};
    Fcda g;
    d.reader.expandFcda(cswi, missing, g);
    QCOMPARE(g.doName(), QStringLiteral("Pos"));
    QVERIFY(g.daName().isEmpty());
    // "Pos" is found and taken off. "Nothing" is taken off too before its lookup fails, so just
    // "x" is left, and the Fcda keeps what was resolved until then.
    QCOMPARE(missing, QStringList {"x"});

    // Sub data objects extend doName, attributes and their structures daName.
    Doc ed1 = file("relay_ed1.cid");
    // A and the sub data object phsA form "A.phsA"; the other three names form "cVal.mag.f".
    QStringList deep {"A", "phsA", "cVal", "mag", "f"};
    Fcda h;
    ed1.reader.expandFcda(ed1.reader.findLogicalNodesByClass("MMXU").first(), deep, h);
    QCOMPARE(h.doName(), QStringLiteral("A.phsA"));
    QCOMPARE(h.daName(), QStringLiteral("cVal.mag.f"));
    QCOMPARE(h.fc(), QStringLiteral("MX"));
}

void tst_SclReader::mappedFcdas()
{
    Doc d = file("relay_ed2.cid");
    const QVector<Fcda> mapped = d.reader.mappedFcdas();
    QStringList refs;
    for (const Fcda &f : mapped)
        refs << f.referenceParts().join('.');
    // Field1 2000000000 and above are not relay signals; LPHD and NamPlt drop out.
    QCOMPARE(refs,
        QStringList({"[ST].Relay.LLN0.Mod.stVal", "[ST].Relay.LLN0.Mod.q", "[ST].Relay.IRFGGIO1.Beh.stVal",
            "[ST].Relay.IRFGGIO1.Beh.q", "[ST].Relay.IRFGGIO1.Beh.t", "[ST].Relay.CSWI1.Pos.stVal",
            "[CO].Relay.CSWI1.Pos.Oper.ctlVal", "[ST].Relay.GIGGIO1.Ind1.stVal", "[ST].Relay.GIGGIO1.Ind1.q",
            "[ST].Relay.GIGGIO1.Ind3.stVal"}));
    QCOMPARE(mapped.at(1).description(), QStringLiteral("Relay logical device"));
    QCOMPARE(mapped.at(2).description(), QStringLiteral("Internal Relay Fault"));

    Doc edge = text(relay(""));
    QVERIFY(edge.reader.mappedFcdas().isEmpty());
    // Tries both sides of the limit: 1999999999 is the last value that counts and 2000000000 the
    // first that does not. 4000000000 is too large for a signed 32-bit number and must still be
    // recognised as above the limit.
    Doc bound = text("<SCL><IED><AccessPoint><Server><LDevice inst=\"L\"><LN lnClass=\"X\" inst=\"1\">"
                     "<DOI name=\"a\"><DAI name=\"b\"><GenericPrivateObject Field1=\"1999999999\"/>"
                     "<GenericPrivateObject Field1=\"2000000000\"/><GenericPrivateObject Field1=\"4000000000\"/>"
                     "<GenericPrivateObject Field1=\"junk\"/></DAI></DOI></LN></LDevice></Server></AccessPoint>"
                     "</IED><GenericPrivateObject Field1=\"1\"/></SCL>");
    const QVector<Fcda> b = bound.reader.mappedFcdas();
    // The logical node has no type, so resolution stops at the node; outside any node nothing maps.
    QCOMPARE(b.size(), 2);
    QVERIFY(b.at(0).doName().isEmpty());
    // Device and class are still filled in when the type is missing, as they come from the tree
    // itself and not from the templates.
    QCOMPARE(b.at(0).ldInst(), QStringLiteral("L"));
    QCOMPARE(b.at(0).lnClass(), QStringLiteral("X"));
}

// Reads the stored GOOSE inputs of the Edition 2 file, then edits the tree twice and reads them
// again with the same reader.
void tst_SclReader::storedSubscriptions()
{
    Doc d = file("relay_ed2.cid");
    GooseSettings s = d.reader.gooseSettings();
    QCOMPARE(s.size(), 2);
    QCOMPARE(s.at(0).inputNumber(), 1);
    QCOMPARE(s.at(0).field3().value(), 8388619u);
    QCOMPARE(s.at(0).field3().nextIndexQuality(), 1u);
    QCOMPARE(s.at(0).field4().confRev(), 3u);
    QCOMPARE(s.at(0).gooseControlBlockRef(), QStringLiteral("BAY2CTRL/LLN0$GO$GCB1"));
    QCOMPARE(s.at(0).extRef().serviceType(), QStringLiteral("GOOSE"));
    QCOMPARE(s.at(0).extRef().description(), QStringLiteral("Bay 2 breaker"));
    QCOMPARE(s.at(0).extRef().iedName(), QStringLiteral("BAY2"));
    // Field1 exactly 2000000000 is still considered; no DAI "d" leaves the reference empty.
    QCOMPARE(s.at(1).inputNumber(), 2);
    QCOMPARE(s.at(1).field4().confRev(), 10000u);
    QVERIFY(s.at(1).gooseControlBlockRef().isEmpty());
    // A number without a subscription gives a setting whose inputNumber is -1, so callers must
    // test that before using the result.
    QCOMPARE(s.findGooseInput(3).inputNumber(), -1);

    // One above it is skipped.
    DomNode *ind2 = d.root->findChildNodesRecursively("DOI").at(0);
    for (DomNode *doi : d.root->findChildNodesRecursively("DOI")) {
        if (doi->attributes().value("name") == QLatin1String("Ind2"))
            ind2 = doi;
    }
    // One more than the accepted maximum, so the count falls from 2 to 1. Subscriptions accept
    // 2000000000 itself, whereas mappedFcdas() stops below it.
    ind2->firstChildNamedRecursively("GenericPrivateObject")->setAttribute("Field1", "2000000001");
    QCOMPARE(d.reader.gooseSettings().size(), 1);

    // Without Inputs nothing is subscribed.
    DomNode *ln0 = d.root->firstChildNamedRecursively("Inputs")->parentNode();
    // The DOIs with their private objects stay in the tree. Taking away Inputs alone is enough to
    // leave no subscription.
    ln0->removeChild(ln0->firstChildNamed("Inputs"));
    QVERIFY(d.reader.gooseSettings().isEmpty());
}

// The Edition 1 file does hold an ExtRef, which the first check confirms, so the empty result is
// not due to a file without inputs.
void tst_SclReader::storedSubscriptionsEdition1()
{
    Doc d = file("relay_ed1.cid");
    QVERIFY(d.root->firstChildNamedRecursively("ExtRef"));
    QVERIFY(d.reader.gooseSettings().isEmpty());
}

void tst_SclReader::dataTypes_data()
{
    QTest::addColumn<QString>("doName");
    QTest::addColumn<QString>("daName");
    // The GooseDataType as a number: 0 to 3 for boolean, signed, unsigned and floating point. 4
    // covers the other types as well as references that cannot be resolved.
    QTest::addColumn<int>("type");
    QTest::newRow("BOOLEAN") << "A"
                             << "stVal" << 0;
    QTest::newRow("INT128") << "D"
                            << "stVal" << 1;
    QTest::newRow("INT16U") << "E"
                            << "stVal" << 2;
    // The attribute name is a dotted path, so its type is found by going through the structure
    // "mag" to the member "f".
    QTest::newRow("FLOAT64") << "F"
                             << "mag.f" << 3;
    QTest::newRow("Timestamp") << "G"
                               << "t" << 4;
    QTest::newRow("Dbpos") << "H"
                           << "stVal" << 4;
    QTest::newRow("Quality") << "A"
                             << "q" << 4;
    // With no attribute named there is no basic type to report, and the answer is 4 as for an
    // unknown member.
    QTest::newRow("data object only") << "A"
                                      << "" << 4;
    QTest::newRow("unknown member") << "Z"
                                    << "stVal" << 4;
}

void tst_SclReader::dataTypes()
{
    QFETCH(QString, doName);
    QFETCH(QString, daName);
    QFETCH(int, type);
    Doc d = file("publisher.cid");
    ExtRef e;
    e.setIedName("PUB1");
    e.setLdInst("CTRL");
    e.setLnClass("GGIO");
    e.setLnInst("1");
    e.setDoName(doName);
    e.setDaName(daName);
    QCOMPARE(int(d.reader.gooseDataType(e)), type);
    // The file has no GGIO with instance 9, so each row ends in 4 whatever type it had before.
    e.setLnInst("9");
    QCOMPARE(int(d.reader.gooseDataType(e)), 4);
}

// A quality that directly follows the value of the same data object is no signal of its own: it is
// noted on the value as nextIndexQuality. Indices still count the places in the data set, so
// folding leaves gaps.
void tst_SclReader::qualityFolding()
{
    Doc d = file("publisher.cid");
    const DomNode *gds = d.root->firstChildNamedRecursively("DataSet");
    // Holds what the signals of one control block have in common. Each signal found takes over the
    // IED name, appId and reference, as the last three checks show.
    GooseSetting pattern;
    pattern.extRef().setIedName("PUB1");
    pattern.field3().setAppId(0x3001);
    pattern.setGooseControlBlockRef("X");
    const GooseSettings s = d.reader.datasetGooseSignals(gds, pattern);
    QCOMPARE(s.size(), 3);
    QCOMPARE(s.at(0).extRef().doName(), QStringLiteral("A"));
    // A's value is at index 0 and its quality at 1. The quality is folded in, so the next signal
    // starts at 2.
    QCOMPARE(s.at(0).field3().dataIdx(), 0u);
    QCOMPARE(s.at(0).field3().nextIndexQuality(), 1u);
    QCOMPARE(s.at(1).extRef().doName(), QStringLiteral("B"));
    QCOMPARE(s.at(1).field3().dataIdx(), 2u);
    // B is followed by a quality at index 3 that is not its own, so nothing is folded and its flag
    // stays 0.
    QCOMPARE(s.at(1).field3().nextIndexQuality(), 0u);
    QCOMPARE(s.at(2).extRef().daName(), QStringLiteral("q"));
    QCOMPARE(s.at(2).field3().dataIdx(), 3u);
    // An unfolded quality is listed as Boolean, although gooseDataType() answers 4 for a quality
    // attribute.
    QCOMPARE(s.at(2).field3().dataType(), GooseDataType::Boolean);
    QCOMPARE(s.at(2).field3().appId(), 0x3001u);
    QCOMPARE(s.at(2).extRef().iedName(), QStringLiteral("PUB1"));
    QCOMPARE(s.at(2).gooseControlBlockRef(), QStringLiteral("X"));
}

void tst_SclReader::publishedSignals()
{
    Doc d = file("publisher.cid");
    GooseSettings s = d.reader.publishedGooseSignals();
    // Three signals from the first control block, after folding as in qualityFolding(), and six
    // from the second. The second block therefore starts at index 3.
    QCOMPARE(s.size(), 3 + 6);
    QCOMPARE(s.at(0).field3().appId(), 0x3001u);
    QCOMPARE(s.at(0).field4().confRev(), 10000u);
    QCOMPARE(s.at(0).gooseControlBlockRef(), QStringLiteral("PUB1CTRL/LLN0$GO$GCB1"));
    // A published signal is not yet tied to an input, which -1 expresses.
    QCOMPARE(s.at(0).inputNumber(), -1);
    QCOMPARE(s.at(3).field3().appId(), 0x3002u);
    QCOMPARE(s.at(3).field3().dataType(), GooseDataType::Integer);
    QCOMPARE(s.at(5).field3().dataType(), GooseDataType::FloatingPoint);

    // With an ldName the reference uses it; a second matching GSE lists the members again.
    DomNode *ld = d.root->firstChildNamedRecursively("LDevice");
    ld->setAttribute("ldName", "Feeder");
    DomNode *cap = d.root->firstChildNamedRecursively("ConnectedAP");
    DomNode *subNetwork = cap->parentNode();
    // A copy of the whole ConnectedAP adds a second GSE for each control block, which doubles the
    // nine signals to 18.
    DomNode *second = cap->clone(true);
    subNetwork->appendChild(second);
    s = d.reader.publishedGooseSignals();
    QCOMPARE(s.size(), 18);
    QCOMPARE(s.at(0).gooseControlBlockRef(), QStringLiteral("Feeder/LLN0$GO$GCB1"));
    // Index 9 is the first signal from the copied entry. It names GCB1 again, so the list goes
    // through one ConnectedAP completely before the next.
    QCOMPARE(s.at(9).gooseControlBlockRef(), QStringLiteral("Feeder/LLN0$GO$GCB1"));
}

// Nothing here uses widgets, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(tst_SclReader)
#include "tst_sclreader.moc"
