/*
 * Runs the SCL writer on small in-memory trees and on sample files, then checks what the tree
 * holds afterwards. Most tests build a Doc, whose writer and reader share one tree, call a write
 * method, and compare child order, canonical XML or values read back through the reader. Each test
 * makes its own Doc, so a change to one tree cannot reach another test. GOOSE subscription tests
 * also load a template tree for the edition they need and keep it alive during the write, because
 * the writer receives only a weak pointer to it.
 */
#include "domnode.h"
#include "logicalnode.h"
#include "sclreader.h"
#include "sclwriter.h"

#include "../common/scltestutil.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <QtTest>

using namespace sclpanel;

namespace {

// Serialises one node to bytes so that whole elements can be compared. The expected strings in the
// tests list attributes sorted by name, so such a comparison does not depend on the order in which
// the writer set them.
QByteArray canonical(const DomNode *node)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    DomNode().saveNodeCanonically(writer, node);
    return out;
}

// Lists the direct children in document order, each as the element name plus its name attribute,
// or its cbName if name is empty or absent. A GSE with cbName gcb1 becomes "GSE gcb1", while an
// Address with neither attribute stays "Address". Nothing below the direct children shows up here.
QStringList childSummary(const DomNode *node)
{
    QStringList names;
    for (const DomNode *c : node->childNodes()) {
        const QString n = c->attributes().value("name");
        const QString cb = c->attributes().value("cbName");
        names << c->name() + (n.isEmpty() ? (cb.isEmpty() ? QString() : QLatin1Char(' ') + cb) : QLatin1Char(' ') + n);
    }
    return names;
}

// Owns the tree for one test. The writer and reader get weak pointers to the same root, so a
// change by the writer is visible to the reader at once, and the strong pointer here must live as
// long as both are used.
struct Doc
{
    QSharedPointer<DomNode> root;
    SclWriter writer;
    SclReader reader;
    explicit Doc(const QSharedPointer<DomNode> &r)
        : root(r)
    {
        writer.setRootNode(root.toWeakRef());
        reader.setRootNode(root.toWeakRef());
    }
    // Precondition: the reader finds a main LDevice, since the result is dereferenced directly. A
    // tree without an LN0 child gives null.
    DomNode *ln0() const { return reader.mainLDevice()->firstChildNamed("LN0"); }
};

// Builds a one-relay document. The first argument is attribute text placed inside the IED start
// tag, the second becomes the children of LN0, and the third the children of R's ConnectedAP.
// Another IED's ConnectedAP comes first with the same apName and ldInst, so only iedName tells the
// two apart; tests reach the relay's own entry as index 1 of the ConnectedAP list.
QByteArray relay(const QByteArray &ied, const QByteArray &ln0, const QByteArray &capContent)
{
    return "<SCL><Communication><SubNetwork name=\"S\"><ConnectedAP iedName=\"Other\" apName=\"AP1\">"
           "<GSE ldInst=\"Relay\" cbName=\"keep\"/></ConnectedAP><ConnectedAP iedName=\"R\" apName=\"AP1\">"
        + capContent + "</ConnectedAP></SubNetwork></Communication><IED name=\"R\" " + ied
        + "><AccessPoint name=\"AP1\"><Server><LDevice inst=\"Relay\"><LN0 lnClass=\"LLN0\" inst=\"\">" + ln0
        + "</LN0></LDevice></Server></AccessPoint></IED></SCL>";
}

// Makes a report dataset. A null block name falls back to the dataset name, but an empty non-null
// string such as QString("") is kept, which is how elementForms gets a ReportControl with an empty
// name.
Dataset reportSet(const QString &name, const QString &block = QString(), bool buffered = false)
{
    Dataset ds;
    ds.setName(name);
    ReportControl rc;
    rc.setName(block.isNull() ? name : block);
    rc.setBuffered(buffered);
    ds.setReportControl(rc);
    return ds;
}

// Makes a GOOSE dataset whose address uses the LDevice inst that relay() puts in the tree. The
// APPID 0001 is fixed because datasetOrder looks for it after reading back.
Dataset gooseSet(const QString &name, const QString &block)
{
    Dataset ds;
    ds.setName(name);
    GseControl gc;
    gc.setName(block);
    gc.gse().setLdInst("Relay");
    gc.gse().setAppId("0001");
    ds.setGseControl(gc);
    return ds;
}

// Edition 1 selects the first resource and other values the second. If parsing fails, the reason
// goes to the test log and the returned pointer is null, so callers can check it before writing.
QSharedPointer<DomNode> loadTemplate(int edition)
{
    QString error;
    QSharedPointer<DomNode> t(DomNode::parseFile(
        edition == 1 ? QStringLiteral(":/files/mSERVER.CID") : QStringLiteral(":/files/mSERVER_ED2.CID"), error));
    if (!t)
        qWarning("%s", qPrintable(error));
    return t;
}

// Makes a complete subscription. The input number also goes into the control block reference, so
// input 5 refers to GCB5, and the fixed confRev 7 is the value later expected in Field4. The
// quality flag asks for the member after dataIdx to be used as quality.
GooseSetting setting(int input, unsigned appId, unsigned dataIdx, bool quality)
{
    GooseSetting s;
    s.setInputNumber(input);
    s.field3().setAppId(appId);
    s.field3().setDataIdx(dataIdx);
    s.field3().setNextIndexQuality(quality ? 1 : 0);
    s.field3().setDataType(GooseDataType::Unsigned);
    s.field4().setConfRev(7);
    s.setGooseControlBlockRef(QStringLiteral("PUB1CTRL/LLN0$GO$GCB%1").arg(input));
    s.extRef().setIedName("PUB1");
    s.extRef().setLdInst("CTRL");
    s.extRef().setLnClass("GGIO");
    s.extRef().setLnInst("1");
    s.extRef().setDoName("Ind1");
    s.extRef().setDaName("stVal");
    s.extRef().setServiceType("GOOSE");
    return s;
}

} // namespace

// QtTest runs each private slot as a separate test. There are no init or cleanup slots, so a new
// test has to build its own Doc and load its own template.
class tst_SclWriter : public QObject
{
    Q_OBJECT

private slots:
    void emptyDatasetList();
    void datasetOrder();
    void gseAnchors();
    void gseWithoutConnectedAp();
    void controlBlockNameOrder();
    void elementForms();
    void mainConfig();
    void controlModel();
    void removeAllSubscriptions();
    void subscriptionsEdition2();
    void subscriptionRoundTrip();
    void subscriptionsEdition1();
    void edition1RefusedWithoutPlace();
    void nullTree();
};

// An empty list still clears the old content: DataSet, ReportControl and GSEControl go from LN0,
// and both GSE entries go from the relay's ConnectedAP, including the one with a different ldInst.
// Unrelated children such as Private and Address stay.
void tst_SclWriter::emptyDatasetList()
{
    Doc d(scltest::parseText(relay("", "<DataSet name=\"A\"/><ReportControl/><GSEControl/><Private/>",
        "<Address/><GSE ldInst=\"Relay\" cbName=\"x\"/><GSE ldInst=\"Other\"/>")));
    d.writer.writeDatasets({});
    QCOMPARE(childSummary(d.ln0()), QStringList {"Private"});
    const QList<DomNode *> caps = d.root->findChildNodesRecursively("ConnectedAP");
    QCOMPARE(childSummary(caps.at(1)), QStringList {"Address"});
    // Another IED's address entry is left alone.
    QCOMPARE(childSummary(caps.at(0)), QStringList {"GSE keep"});
}

// Report datasets come first in the order given, then GOOSE datasets sorted by control block name.
// Each kind of control block is inserted at its own place among the children already there, so DOI
// ends up between the ReportControl and GSEControl elements.
void tst_SclWriter::datasetOrder()
{
    Doc d(scltest::parseText(
        relay("", "<DOI name=\"Mod\"/><SampledValueControl name=\"sv\"/><Private/>", "<Address/><SMV/><PhysConn/>")));
    // G uses gcb2 and H uses gcb1, so H is written before G although it comes later in the list.
    d.writer.writeDatasets({reportSet("R1"), gooseSet("G", "gcb2"), reportSet("R2"), gooseSet("H", "gcb1")});
    QCOMPARE(childSummary(d.ln0()),
        QStringList({"DataSet R1", "DataSet R2", "DataSet H", "DataSet G", "ReportControl R1", "ReportControl R2",
            "DOI Mod", "GSEControl gcb1", "GSEControl gcb2", "SampledValueControl sv", "Private"}));
    const DomNode *cap = d.root->findChildNodesRecursively("ConnectedAP").at(1);
    QCOMPARE(childSummary(cap), QStringList({"Address", "GSE gcb1", "GSE gcb2", "SMV", "PhysConn"}));

    // What was written reads back.
    const QVector<Dataset> back = d.reader.datasets();
    QCOMPARE(back.size(), 4);
    // Index 2 is H: the two report datasets take 0 and 1, and gcb1 sorts ahead of gcb2.
    QCOMPARE(back.at(2).gseControl().name(), QStringLiteral("gcb1"));
    QCOMPARE(back.at(2).gseControl().gse().appId(), QStringLiteral("0001"));
}

// Checks where GSEControl and GSE go when the usual following sibling is absent. Without a
// SampledValueControl they stand before SettingControl, and without an SMV the address entry
// stands before PhysConn.
void tst_SclWriter::gseAnchors()
{
    Doc d(scltest::parseText(relay("", "<SettingControl/><SCLControl/>", "<Address/><PhysConn/>")));
    d.writer.writeDatasets({gooseSet("G", "g1")});
    QCOMPARE(childSummary(d.ln0()), QStringList({"DataSet G", "GSEControl g1", "SettingControl", "SCLControl"}));
    QCOMPARE(childSummary(d.root->findChildNodesRecursively("ConnectedAP").at(1)),
        QStringList({"Address", "GSE g1", "PhysConn"}));

    // Edition 1 orders Log after the control blocks, edition 2 before them.
    Doc end(scltest::parseText(relay("", "<Log/>", "<Address/>")));
    end.writer.writeDatasets({gooseSet("G", "g1"), gooseSet("F", "g0")});
    QCOMPARE(childSummary(end.ln0()), QStringList({"DataSet F", "DataSet G", "GSEControl g0", "GSEControl g1", "Log"}));
    // Differs from the previous document only in originalSclVersion on the IED, so that attribute
    // alone moves Log ahead of the control blocks.
    Doc end2(scltest::parseText(relay("originalSclVersion=\"2007\"", "<Log/>", "<Address/>")));
    end2.writer.writeDatasets({gooseSet("G", "g1"), gooseSet("F", "g0")});
    QCOMPARE(childSummary(end2.ln0()), QStringList({"DataSet F", "DataSet G", "Log", "GSEControl g0", "GSEControl g1"}));
    // With neither SMV nor PhysConn to stand before, the GSE entries follow Address at the end.
    QCOMPARE(childSummary(end.root->findChildNodesRecursively("ConnectedAP").at(1)),
        QStringList({"Address", "GSE g0", "GSE g1"}));
}

// The relay's IED has no ConnectedAP for its access point (here one names another access point): the
// addresses read empty, none is written anywhere, and the writer says so.
void tst_SclWriter::gseWithoutConnectedAp()
{
    // The ConnectedAP names the right IED but access point S1, while the IED has AP1. Its GSE
    // matches the control block by ldInst and cbName, so a lookup that ignored apName would
    // wrongly pick up APPID 0009.
    const QByteArray text = "<SCL><Communication><SubNetwork name=\"S\"><ConnectedAP iedName=\"R\" apName=\"S1\">"
                            "<Address/><GSE ldInst=\"Relay\" cbName=\"gcb1\"><Address><P type=\"APPID\">0009</P>"
                            "</Address></GSE></ConnectedAP></SubNetwork></Communication><IED name=\"R\"><AccessPoint "
                            "name=\"AP1\"><Server><LDevice inst=\"Relay\"><LN0 lnClass=\"LLN0\" inst=\"\">"
                            "<DataSet name=\"G\"/><GSEControl name=\"gcb1\" datSet=\"G\"/></LN0></LDevice></Server>"
                            "</AccessPoint></IED></SCL>";
    Doc d(scltest::parseText(text));
    QVERIFY(!d.reader.mainConnectedAp());
    const QVector<Dataset> read = d.reader.datasets();
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().gseControl().name(), QStringLiteral("gcb1"));
    QVERIFY(read.first().gseControl().gse().appId().isEmpty());

    QString error;
    // A false result here does not mean that nothing changed. The datasets and control blocks are
    // still written to LN0, and only the addresses are left out. The message lists the control
    // blocks in sorted order, gcb1 before gcb2, not in the order of the list.
    QVERIFY(!d.writer.writeDatasets({gooseSet("G", "gcb2"), reportSet("R1"), gooseSet("H", "gcb1")}, &error));
    QCOMPARE(error,
        QStringLiteral("No ConnectedAP for IED R and access point AP1: the GOOSE addresses of gcb1, gcb2 "
                       "were not written"));
    QCOMPARE(childSummary(d.ln0()),
        QStringList(
            {"DataSet R1", "DataSet H", "DataSet G", "ReportControl R1", "GSEControl gcb1", "GSEControl gcb2"}));
    // The other access point's entry keeps what it had.
    const DomNode *cap = d.root->firstChildNamedRecursively("ConnectedAP");
    QCOMPARE(childSummary(cap), QStringList({"Address", "GSE gcb1"}));
    QCOMPARE(cap->firstChildNamed("GSE")->firstChildNamedRecursively("P")->text(), QStringLiteral("0009"));

    // Report datasets need no address: nothing to report.
    error.clear();
    QVERIFY(d.writer.writeDatasets({reportSet("R1")}, &error));
    QVERIFY(error.isEmpty());
    // With its ConnectedAP the relay's addresses are written as before.
    Doc home(scltest::parseText(relay("", "", "<Address/>")));
    QVERIFY(home.writer.writeDatasets({gooseSet("G", "g1")}, &error));
    QVERIFY(error.isEmpty());
}

// Names sort by character code, case-sensitively and without regard to numeric value. GCB10 comes
// before GCB2 because '1' is below '2', and gcb0 comes last because lower-case letters follow
// upper-case ones. The datasets take the order of their control blocks, giving d, c, b, a.
void tst_SclWriter::controlBlockNameOrder()
{
    Doc d(scltest::parseText(relay("", "", "")));
    d.writer.writeDatasets(
        {gooseSet("a", "gcb0"), gooseSet("b", "GCB2"), gooseSet("c", "GCB10"), gooseSet("d", "GCB1")});
    QCOMPARE(childSummary(d.ln0()),
        QStringList({"DataSet d", "DataSet c", "DataSet b", "DataSet a", "GSEControl GCB1", "GSEControl GCB10",
            "GSEControl GCB2", "GSEControl gcb0"}));
}

// Pins the exact XML of each written element, including defaults that the test never sets, such as
// bufTime 1000 and one RptEnabled client. A changed default in the data classes or in the writer
// shows up here.
void tst_SclWriter::elementForms()
{
    Doc ed2(scltest::parseText(relay("originalSclVersion=\"2007\"", "", "")));
    Dataset ds = reportSet("D", QString(""), false);
    // This entry has an empty prefix and an empty daName. Both attributes must be absent from the
    // FCDA, not written as empty strings; the second entry fills them in to show the other form.
    ds.fcdas().append(Fcda("Relay", "", "XCBR", "1", "Pos", "ST", ""));
    ds.fcdas().append(Fcda("Relay", "IRF", "GGIO", "1", "Beh", "ST", "stVal"));
    ed2.writer.writeDatasets({ds});
    QCOMPARE(canonical(ed2.ln0()->firstChildNamed("DataSet")),
        QByteArray("<DataSet name=\"D\"><FCDA doName=\"Pos\" fc=\"ST\" ldInst=\"Relay\" lnClass=\"XCBR\" "
                   "lnInst=\"1\"/><FCDA daName=\"stVal\" doName=\"Beh\" fc=\"ST\" ldInst=\"Relay\" "
                   "lnClass=\"GGIO\" lnInst=\"1\" prefix=\"IRF\"/></DataSet>"));
    // Unlike the FCDA attributes, an empty name and rptID are written out as empty. This
    // unbuffered block has no entryID among its OptFields.
    QCOMPARE(canonical(ed2.ln0()->firstChildNamed("ReportControl")),
        QByteArray("<ReportControl bufTime=\"1000\" buffered=\"false\" confRev=\"1\" datSet=\"D\" "
                   "indexed=\"true\" intgPd=\"0\" name=\"\" rptID=\"\"><TrgOps dchg=\"false\" dupd=\"false\" "
                   "period=\"false\" qchg=\"false\"/><OptFields configRef=\"true\" dataRef=\"true\" "
                   "dataSet=\"true\" reasonCode=\"true\" seqNum=\"true\" timeStamp=\"true\"/>"
                   "<RptEnabled max=\"1\"/></ReportControl>"));

    // Differs from the first document in two ways: it is edition 1, as the IED carries no
    // originalSclVersion, and the report is buffered. Here indexed must be missing and entryID
    // present, and the client limit of 5 replaces the default of 1.
    Doc ed1(scltest::parseText(relay("", "", "")));
    Dataset buffered = reportSet("B", "BRCB", true);
    buffered.reportControl().setMaxClients(5);
    ed1.writer.writeDatasets({buffered});
    const QByteArray rc = canonical(ed1.ln0()->firstChildNamed("ReportControl"));
    QVERIFY(!rc.contains("indexed"));
    QVERIFY(rc.contains("entryID=\"true\""));
    QVERIFY(rc.contains("<RptEnabled max=\"5\"/>"));

    GseControl gc;
    gc.setName("G");
    gc.setAppId("app");
    gc.setConfRev(4);
    // Extra attributes read with an IEDName have to survive writing, so apRef is expected again on
    // the element.
    QXmlStreamAttributes attributes;
    attributes.append("apRef", "AP1");
    gc.iedNames().append({QStringLiteral("BAY3"), attributes});
    gc.gse().setLdInst("Relay");
    gc.gse().setAppId("000B");
    gc.gse().setVlanId("005");
    gc.gse().setMinTime(10);
    gc.gse().setMaxTime(2000);
    // The element built here is not attached to the tree, so the scoped pointer has to delete it.
    // The same holds for the GSE element below.
    QScopedPointer<DomNode> gce(ed1.writer.gseControlElement(gc, "DS"));
    QCOMPARE(canonical(gce.data()),
        QByteArray("<GSEControl appID=\"app\" confRev=\"4\" datSet=\"DS\" name=\"G\" "
                   "type=\"GOOSE\"><IEDName apRef=\"AP1\">BAY3</IEDName></GSEControl>"));
    QScopedPointer<DomNode> gse(ed1.writer.gseElement(gc.gse(), "G"));
    // The VLAN priority and MAC address were never set, yet their P elements are still written,
    // only empty. The times are written as plain numbers with the unit given as milliseconds, so
    // 10 and 2000 appear unchanged.
    QCOMPARE(canonical(gse.data()),
        QByteArray("<GSE cbName=\"G\" ldInst=\"Relay\"><Address><P type=\"APPID\">000B</P>"
                   "<P type=\"VLAN-PRIORITY\"/><P type=\"VLAN-ID\">005</P><P type=\"MAC-Address\"/></Address>"
                   "<MinTime multiplier=\"m\" unit=\"s\">10</MinTime>"
                   "<MaxTime multiplier=\"m\" unit=\"s\">2000</MaxTime></GSE>"));
}

// One write reaches several elements: the IED, the ConnectedAP, its parent SubNetwork and the
// control model. The test checks the attributes directly and then reads the configuration back
// through the same ConnectedAP.
void tst_SclWriter::mainConfig()
{
    Doc d(scltest::parseData("relay_ed2.cid"));
    DomNode *cap = d.root->firstChildNamedRecursively("ConnectedAP");
    MainConfig c = d.reader.mainConfig(cap);
    c.setIedName("NEW");
    c.setConfigVersion("2.0");
    // An empty access point name leaves the existing apName in place, so AP1 is expected below.
    // The empty gateway set further down is different: it must read back as empty.
    c.setApName(QString());
    c.setSubNetworkName("Bus2");
    c.setIp("10.1.1.1");
    c.setGateway(QString());
    c.setObjectControlModel(ObjectControlModel::SboWithNormalSecurity);
    d.writer.writeMainConfig(c, cap);
    const DomNode *ied = d.root->firstChildNamedRecursively("IED");
    QCOMPARE(ied->attributes().value("name"), QStringLiteral("NEW"));
    QCOMPARE(ied->attributes().value("configVersion"), QStringLiteral("2.0"));
    QCOMPARE(cap->attributes().value("iedName"), QStringLiteral("NEW"));
    QCOMPARE(cap->attributes().value("apName"), QStringLiteral("AP1"));
    QCOMPARE(cap->parentNode()->attributes().value("name"), QStringLiteral("Bus2"));
    const MainConfig back = d.reader.mainConfig(cap);
    QCOMPARE(back.ip(), QStringLiteral("10.1.1.1"));
    QCOMPARE(back.gateway(), QString());
    QCOMPARE(back.iedName(), QStringLiteral("NEW"));
    QCOMPARE(int(back.objectControlModel()), 1);
    // The ExtRef and IEDName references keep the old names.
    QVERIFY(d.root->firstChildNamedRecursively("ExtRef")->attributes().value("iedName") == QLatin1String("BAY2"));

    // A ConnectedAP naming no IED changes no IED element.
    cap->setAttribute("iedName", "Nobody");
    c.setIedName("Third");
    d.writer.writeMainConfig(c, cap);
    QCOMPARE(ied->attributes().value("name"), QStringLiteral("NEW"));
    QCOMPARE(cap->attributes().value("iedName"), QStringLiteral("Third"));
}

// Checks that the control model sets the Val text, the lnType of the CSWI node and which SDI
// elements stand under Pos. Direct control keeps only Oper, select-before-operate with normal
// security adds Cancel, and with enhanced security also SBOw.
void tst_SclWriter::controlModel()
{
    const QByteArray cswi = "<SCL><IED name=\"R\"><AccessPoint><Server><LDevice inst=\"Relay\">"
                            "<LN lnClass=\"CSWI\" inst=\"%1\" lnType=\"CSWI_1\"><DOI name=\"Pos\">"
                            "<DAI name=\"ctlModel\"><Val>direct-with-normal-security</Val></DAI>"
                            "<SDI name=\"Oper\"/><SDI name=\"SBOw\"/><SDI name=\"Cancel\"/></DOI></LN>"
                            "<LN lnClass=\"YLTC\" inst=\"1\" lnType=\"Y\"><DOI name=\"TapChg\"><DAI name=\"ctlModel\">"
                            "<Val/></DAI></DOI></LN></LDevice></Server></AccessPoint></IED></SCL>";
    // Works on a copy because replace changes the byte array in place, and the text with its %1
    // placeholder is needed again for instances 11 and 6.
    Doc d(scltest::parseText(QByteArray(cswi).replace("%1", "1")));
    d.writer.writeObjectControlModel(ObjectControlModel::SboWithEnhancedSecurity);
    const DomNode *ln = d.reader.controllableSwitches().first();
    QCOMPARE(ln->attributes().value("lnType"), QStringLiteral("CSWI_3"));
    const QByteArray once = canonical(ln);
    // The input has SBOw before Cancel with no content. The expected result has Cancel first and
    // both filled in; their private objects differ only in Field5, 2 for Cancel and 1 for SBOw.
    QCOMPARE(once,
        QByteArray(
            "<LN inst=\"1\" lnClass=\"CSWI\" lnType=\"CSWI_3\"><DOI name=\"Pos\"><DAI name=\"ctlModel\">"
            "<Val>sbo-with-enhanced-security</Val></DAI><SDI name=\"Oper\"/>"
            "<SDI name=\"Cancel\"><DAI name=\"ctlVal\"><Private type=\"RizeveVevo_Generic\">"
            "<RizeveVevo_Generic:GenericPrivateObject xmlns:RizeveVevo_Generic=\"http://www.rizevevo.com/SCL/Generic\" "
            "Field1=\"10\" Field2=\"1\" Field3=\"0\" Field4=\"0\" Field5=\"2\"/></Private></DAI></SDI>"
            "<SDI name=\"SBOw\"><DAI name=\"ctlVal\"><Private type=\"RizeveVevo_Generic\">"
            "<RizeveVevo_Generic:GenericPrivateObject xmlns:RizeveVevo_Generic=\"http://www.rizevevo.com/SCL/Generic\" "
            "Field1=\"10\" Field2=\"1\" Field3=\"0\" Field4=\"0\" Field5=\"1\"/></Private></DAI></SDI></DOI></LN>"));
    // The tap changer also gets the new model, even though its Val was empty, but its lnType must
    // not change: the renaming applies to the CSWI node alone.
    const DomNode *yltc = d.reader.findLogicalNodesByClass("YLTC").first();
    QCOMPARE(yltc->firstChildNamedRecursively("Val")->text(), QStringLiteral("sbo-with-enhanced-security"));
    QCOMPARE(yltc->attributes().value("lnType"), QStringLiteral("Y"));

    // Writing the same model twice must give identical output; otherwise repeated saves would pile
    // up SDI elements.
    d.writer.writeObjectControlModel(ObjectControlModel::SboWithEnhancedSecurity);
    QCOMPARE(canonical(ln), once);

    // Going back to direct control has to remove the Cancel and SBOw elements that the earlier
    // write added. The node is changed in place, so the ln pointer remains usable across these
    // writes.
    d.writer.writeObjectControlModel(ObjectControlModel::DirectWithEnhancedSecurity);
    QCOMPARE(ln->attributes().value("lnType"), QStringLiteral("CSWI_1"));
    QCOMPARE(childSummary(ln->firstChildNamed("DOI")), QStringList({"DAI ctlModel", "SDI Oper"}));

    d.writer.writeObjectControlModel(ObjectControlModel::SboWithNormalSecurity);
    QCOMPARE(ln->attributes().value("lnType"), QStringLiteral("CSWI_2"));
    QCOMPARE(childSummary(ln->firstChildNamed("DOI")), QStringList({"DAI ctlModel", "SDI Oper", "SDI Cancel"}));

    // Field1 depends on the instance number of the switch: instance 1 gave 10 above, instance 6
    // gives 653, and instance 11 gives 0.
    Doc eleven(scltest::parseText(QByteArray(cswi).replace("%1", "11")));
    eleven.writer.writeObjectControlModel(ObjectControlModel::SboWithNormalSecurity);
    QVERIFY(canonical(eleven.reader.controllableSwitches().first()).contains("Field1=\"0\""));
    Doc six(scltest::parseText(QByteArray(cswi).replace("%1", "6")));
    six.writer.writeObjectControlModel(ObjectControlModel::SboWithNormalSecurity);
    QVERIFY(canonical(six.reader.controllableSwitches().first()).contains("Field1=\"653\""));
}

// A default-constructed setting counts as no subscription, so a list holding just that one leaves
// neither an Inputs element nor a GI node. The write still succeeds, and so does a second one with
// an empty list when there is nothing left to remove.
void tst_SclWriter::removeAllSubscriptions()
{
    const QSharedPointer<DomNode> tmpl = loadTemplate(2);
    QVERIFY(tmpl);
    Doc d(scltest::parseData("relay_ed2.cid"));
    GooseSettings invalid;
    invalid.append(GooseSetting());
    QVERIFY(d.writer.writeGooseSettings(invalid, tmpl.toWeakRef()));
    QCOMPARE(d.ln0()->firstChildNamed("Inputs"), nullptr);
    QVERIFY(d.reader.mainLDevice()->findChildNodes("LN", "prefix", "GI").isEmpty());
    QVERIFY(d.writer.writeGooseSettings({}, tmpl.toWeakRef()));
}

void tst_SclWriter::subscriptionsEdition2()
{
    const QSharedPointer<DomNode> tmpl = loadTemplate(2);
    QVERIFY(tmpl);
    Doc d(scltest::parseData("relay_ed2.cid"));
    // Marks the existing GI node. The later check for desc "GOOSE inputs" then shows that the old
    // node was replaced and not merely updated.
    d.reader.findLogicalNodes("KXx4xx", "Relay", "prefix", "GI").first()->setAttribute("desc", "changed");
    GooseSettings list;
    // Three cases in one list: a full subscription with quality, an entry with only an input
    // number, and an input beyond those in the template. They give 2 + 1 + 1 = 4 ExtRef elements,
    // since the quality flag adds a second one for q.
    list.append(setting(5, 0xA, 3, true));
    GooseSetting seven;
    seven.setInputNumber(7);
    list.append(seven);
    list.append(setting(70, 0xB, 0, false));
    QString error;
    QVERIFY2(d.writer.writeGooseSettings(list, tmpl.toWeakRef(), &error), qPrintable(error));

    const DomNode *ld = d.reader.mainLDevice();
    const DomNode *gi = ld->childNodes().last();
    QCOMPARE(gi->attributes().value("prefix"), QStringLiteral("GI"));
    QCOMPARE(gi->attributes().value("desc"), QStringLiteral("GOOSE inputs"));
    QCOMPARE(ld->findChildNodes("LN", "prefix", "GI").size(), 1);

    const QList<DomNode *> extRefs = d.ln0()->firstChildNamed("Inputs")->findChildNodes("ExtRef", "", "");
    QCOMPARE(extRefs.size(), 4);
    // The ExtRefs follow the list order, with stVal before q for the same input. The intAddr
    // points to the relay's own input object, whereas daName names the publisher's attribute.
    QCOMPARE(extRefs.at(0)->attributes().value("intAddr"), QStringLiteral("Relay/GIGGIO1/ST/Ind5/stVal"));
    QCOMPARE(extRefs.at(0)->attributes().value("daName"), QStringLiteral("stVal"));
    QCOMPARE(extRefs.at(1)->attributes().value("intAddr"), QStringLiteral("Relay/GIGGIO1/ST/Ind5/q"));
    QCOMPARE(extRefs.at(1)->attributes().value("daName"), QStringLiteral("q"));
    QCOMPARE(extRefs.at(2)->attributes().value("intAddr"), QStringLiteral("Relay/GIGGIO1/ST/Ind7/stVal"));
    // An entry with only a number still gets the iedName attribute, but serviceType is left out
    // entirely.
    QVERIFY(extRefs.at(2)->attributes().contains("iedName"));
    QVERIFY(!extRefs.at(2)->attributes().contains("serviceType"));
    // Inputs stand before the first GSEControl.
    const QStringList order = childSummary(d.ln0());
    // A missing name would give -1. Inputs is known to exist because the ExtRefs were read from
    // it, so a missing GSEControl would fail this comparison and not slip through.
    QVERIFY(order.indexOf("Inputs") < order.indexOf("GSEControl GCB1"));

    // value(0) gives null for an empty list, where first() would not be allowed. That lets the
    // test check for Ind70 with QVERIFY before using it.
    auto doi = [gi](const QString &name) { return gi->findChildNodes("DOI", "name", name).value(0); };
    // The first private object belongs to stVal and the second to q, in document order.
    const QList<DomNode *> ind5 = doi("Ind5")->findChildNodesRecursively("GenericPrivateObject");
    QCOMPARE(ind5.at(0)->attributes().value("Field3"), QString::number(list.at(0).field3().value()));
    QCOMPARE(ind5.at(0)->attributes().value("Field4"), QStringLiteral("7"));
    // The edition 2 template marks stVal and q as values alike.
    QCOMPARE(ind5.at(1)->attributes().value("Field3"), QString::number(list.at(0).field3().value()));
    QCOMPARE(doi("Ind5")->findChildNodes("DAI", "name", "d").first()->childNodes().first()->text(),
        QStringLiteral("PUB1CTRL/LLN0$GO$GCB5"));
    QCOMPARE(doi("Ind7")->findChildNodesRecursively("GenericPrivateObject").first()->attributes().value("Field3"),
        QStringLiteral("0"));
    // An input the template has no object for gets a copy of the first input's.
    const DomNode *ind70 = doi("Ind70");
    QVERIFY(ind70);
    QCOMPARE(ind70->findChildNodesRecursively("GenericPrivateObject").first()->attributes().value("Field1"),
        QStringLiteral("1001"));
}

void tst_SclWriter::subscriptionRoundTrip()
{
    const QSharedPointer<DomNode> tmpl = loadTemplate(2);
    Doc d(scltest::parseData("relay_ed2.cid"));
    GooseSettings list;
    list.append(setting(3, 0x3001, 4, true));
    // Input 1 is deliberately second in the list. Reading goes by input object, so it comes back
    // first.
    list.append(setting(1, 0x3002, 0, false));
    QVERIFY(d.writer.writeGooseSettings(list, tmpl.toWeakRef()));

    // Saved and read again, in the order of the input objects.
    QTemporaryDir dir;
    QString error;
    QVERIFY(d.root->saveToFile(dir.filePath("out.cid"), error));
    // Parses the saved file into a new tree, so the values compared below come from the XML and
    // not from nodes left in memory.
    Doc back(QSharedPointer<DomNode>(DomNode::parseFile(dir.filePath("out.cid"), error)));
    const GooseSettings read = back.reader.gooseSettings();
    QCOMPARE(read.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Reverses the index: position 0 read back is compared with list entry 1, input 1, and
        // position 1 with list entry 0, input 3.
        const GooseSetting &expected = list.at(1 - i);
        QCOMPARE(read.at(i).inputNumber(), expected.inputNumber());
        QCOMPARE(read.at(i).field3().value(), expected.field3().value());
        QCOMPARE(read.at(i).field4().confRev(), expected.field4().confRev());
        QCOMPARE(read.at(i).gooseControlBlockRef(), expected.gooseControlBlockRef());
        QCOMPARE(read.at(i).extRef().iedName(), expected.extRef().iedName());
        QCOMPARE(read.at(i).extRef().doName(), expected.extRef().doName());
        QCOMPARE(read.at(i).extRef().serviceType(), QStringLiteral("GOOSE"));
    }
}

// Edition 1 keeps subscriptions only in the private objects of the GI node: no Inputs element is
// written, and the input objects are named In5 and not Ind5. Unlike edition 2, the value and
// quality objects carry different Field3 numbers.
void tst_SclWriter::subscriptionsEdition1()
{
    const QSharedPointer<DomNode> tmpl = loadTemplate(1);
    QVERIFY(tmpl);
    Doc d(scltest::parseData("relay_ed1.cid"));
    GooseSettings list;
    list.append(setting(5, 0xA, 3, true));
    QString error;
    QVERIFY2(d.writer.writeGooseSettings(list, tmpl.toWeakRef(), &error), qPrintable(error));
    QCOMPARE(d.ln0()->firstChildNamed("Inputs"), nullptr);
    const DomNode *gi = d.reader.mainLDevice()->childNodes().last();
    const DomNode *in5 = gi->findChildNodes("DOI", "name", "In5").first();
    const QList<DomNode *> objects = in5->findChildNodesRecursively("GenericPrivateObject");
    QCOMPARE(objects.at(0)->attributes().value("Field3"), QString::number(list.at(0).field3().value()));
    // The quality object gets the next member: index + 1, no quality flag, type 0.
    GooseInputField3 quality;
    quality.setAppId(0xA);
    quality.setDataIdx(4);
    QCOMPARE(objects.at(1)->attributes().value("Field3"), QString::number(quality.value()));
    QCOMPARE(objects.at(1)->attributes().value("Field4"), QStringLiteral("7"));

    // Without the quality flag the quality object keeps the template's values.
    Doc plain(scltest::parseData("relay_ed1.cid"));
    GooseSettings one;
    one.append(setting(2, 0xA, 3, false));
    QVERIFY(plain.writer.writeGooseSettings(one, tmpl.toWeakRef()));
    const DomNode *in2 = plain.reader.mainLDevice()->childNodes().last()->findChildNodes("DOI", "name", "In2").first();
    QCOMPARE(in2->findChildNodesRecursively("GenericPrivateObject").at(1)->attributes().value("Field3"),
        QStringLiteral("0"));
}

// A refused write must leave the tree untouched. The canonical form is taken beforehand and
// compared after each attempt, so a partial change made before the failure was noticed would be
// caught.
void tst_SclWriter::edition1RefusedWithoutPlace()
{
    // The edition 2 template has no edition 1 input objects: nothing is written and the caller is told.
    const QSharedPointer<DomNode> tmpl = loadTemplate(2);
    Doc d(scltest::parseData("relay_ed1.cid"));
    const QByteArray before = canonical(d.root->firstChildNamed("SCL"));
    GooseSettings list;
    list.append(setting(5, 0xA, 3, false));
    QString error;
    QVERIFY(!d.writer.writeGooseSettings(list, tmpl.toWeakRef(), &error));
    // The message has to name the input that could not be placed, here number 5.
    QVERIFY(error.contains("5"));
    QCOMPARE(canonical(d.root->firstChildNamed("SCL")), before);

    // No template at all: refused too.
    error.clear();
    QVERIFY(!d.writer.writeGooseSettings(list, QWeakPointer<DomNode>(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(canonical(d.root->firstChildNamed("SCL")), before);
}

// A writer that was never given a root must accept these calls without crashing; the three void
// calls have no other check. An empty list of GOOSE settings counts as success even without a tree
// or template, unlike the non-empty list refused in the previous test.
void tst_SclWriter::nullTree()
{
    SclWriter writer;
    writer.writeDatasets({reportSet("R")});
    writer.writeObjectControlModel(ObjectControlModel::SboWithEnhancedSecurity);
    writer.writeMainConfig(MainConfig(), nullptr);
    QVERIFY(writer.writeGooseSettings({}, QWeakPointer<DomNode>()));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_SclWriter)
#include "tst_sclwriter.moc"
