/*
 * Checks how the SCL record classes are filled from parsed XML, which defaults they take and how
 * they compare and convert. Most tests hand a small XML fragment to parse(), build a record from
 * the resulting node and compare its getters; the others build records directly. The expected
 * values separate an absent attribute, which gives the default, from an unreadable one, which
 * gives 0 or false. No state is shared between the tests, so they can run in any order.
 */
#include "dataset.h"
#include "domnode.h"
#include "fcda.h"
#include "gse.h"
#include "gsecontrol.h"
#include "mainconfig.h"
#include "objectcontrolmodel.h"
#include "reportcontrol.h"

#include "../common/scltestutil.h"

#include <QtTest>

using namespace sclpanel;

namespace {

// Parses one element and keeps its document alive.
struct Parsed
{
    // Owns the tree that node points into. Node is a plain pointer, so it is valid only while this
    // reference is held.
    QSharedPointer<DomNode> doc;
    const DomNode *node = nullptr;
};

Parsed parse(const QByteArray &xml)
{
    Parsed p;
    p.doc = scltest::parseText(xml);
    // The parsed document is a node of its own, and the element under test is its first child.
    // When parsing gives nothing, node stays null.
    if (p.doc && !p.doc->childNodes().isEmpty())
        p.node = p.doc->childNodes().first();
    return p;
}

} // namespace

class tst_Records : public QObject
{
    Q_OBJECT

private slots:
    void fcdaReferenceParts();
    void fcdaEquality();
    void fcdaConstructor();
    void dataset();
    void reportControlDefaults();
    void reportControlFlags_data();
    void reportControlFlags();
    void reportControlNumbers();
    void gseControl();
    void gseTimes_data();
    void gseTimes();
    void gseAddress();
    void controlModel();
    void mainConfigDefault();
    void mainConfigAddressTypes();
};

void tst_Records::fcdaReferenceParts()
{
    const Parsed p = parse("<FCDA ldInst=\"Relay\" lnClass=\"XCBR\" lnInst=\"1\" doName=\"Pos\" fc=\"ST\"/>");
    const Fcda f(p.node);
    // Class and instance are joined into one part, XCBR1, and the functional constraint goes first
    // in brackets. The attribute name adds a part only once it is set: four parts here, five after
    // setDaName.
    QCOMPARE(f.referenceParts(), QStringList({"[ST]", "Relay", "XCBR1", "Pos"}));
    QCOMPARE(f.referenceParts().join(QLatin1Char('.')), QStringLiteral("[ST].Relay.XCBR1.Pos"));
    QVERIFY(f.prefix().isEmpty());
    Fcda g = f;
    g.setDaName(QStringLiteral("stVal"));
    QCOMPARE(g.referenceParts(), QStringList({"[ST]", "Relay", "XCBR1", "Pos", "stVal"}));
}

void tst_Records::fcdaEquality()
{
    Fcda a(QStringLiteral("Relay"), QStringLiteral("GI"), QStringLiteral("GGIO"), QStringLiteral("1"),
        QStringLiteral("Ind1"), QStringLiteral("ST"), QStringLiteral("stVal"));
    Fcda b = a;
    b.setDescription(QStringLiteral("other"));
    // The description takes no part in the comparison; the attribute name does, including when it
    // is empty on one side.
    QVERIFY(a == b);
    b.setDaName(QStringLiteral("q"));
    QVERIFY(a != b);
    b.setDaName(QString());
    QVERIFY(a != b);
    Fcda c(QStringLiteral("Relay"), QString(), QStringLiteral("GIGGIO"), QStringLiteral("1"), QStringLiteral("Ind1"),
        QStringLiteral("ST"), QStringLiteral("stVal"));
    // Prefix and class are compared as one joined text: GI with GGIO equals an empty prefix with
    // GIGGIO. Both spell the same logical node name, GIGGIO1.
    QVERIFY(a == c);
    Fcda d = c;
    d.setFc(QStringLiteral("st"));
    // ST and st differ, so the functional constraint is compared case-sensitively.
    QVERIFY(c != d);
}

void tst_Records::fcdaConstructor()
{
    // All seven arguments are strings, so the compiler cannot catch a swapped pair. The order is
    // ldInst, prefix, lnClass, lnInst, doName, fc, daName, with fc ahead of daName. Each argument
    // has a distinct value so that a mix-up shows.
    const Fcda f(QStringLiteral("Relay"), QString(), QStringLiteral("MMXU"), QStringLiteral("1"),
        QStringLiteral("A.phsA"), QStringLiteral("MX"), QStringLiteral("cVal.mag.f"));
    QCOMPARE(f.ldInst(), QStringLiteral("Relay"));
    QCOMPARE(f.prefix(), QString());
    QCOMPARE(f.lnClass(), QStringLiteral("MMXU"));
    QCOMPARE(f.lnInst(), QStringLiteral("1"));
    QCOMPARE(f.doName(), QStringLiteral("A.phsA"));
    QCOMPARE(f.fc(), QStringLiteral("MX"));
    QCOMPARE(f.daName(), QStringLiteral("cVal.mag.f"));
    QVERIFY(f.description().isEmpty());
}

void tst_Records::dataset()
{
    const Parsed p = parse("<DataSet name=\"DS\"><FCDA doName=\"A\"/><Other/><FCDA doName=\"B\"/>"
                           "<FCDA doName=\" C \" fc=\"st\"/></DataSet>");
    Dataset ds(p.node);
    QCOMPARE(ds.name(), QStringLiteral("DS"));
    // The Other element is skipped and the FCDA elements keep their document order. Values are
    // taken as written: the blanks around C and the lower-case st survive.
    QCOMPARE(ds.fcdas().size(), 3);
    QCOMPARE(ds.fcdas().at(0).doName(), QStringLiteral("A"));
    QCOMPARE(ds.fcdas().at(2).doName(), QStringLiteral(" C "));
    QCOMPARE(ds.fcdas().at(2).fc(), QStringLiteral("st"));
    QVERIFY(ds.gseControl().name().isEmpty());
    QVERIFY(ds.reportControl().name().isEmpty());
    // A dataset without a control block still returns one, with an empty name. Here hasGseControl
    // turns true once a named block has been set.
    QVERIFY(!ds.hasGseControl());
    QVERIFY(!Dataset().hasGseControl());
    GseControl gc;
    gc.setName(QStringLiteral("GCB1"));
    ds.setGseControl(gc);
    QVERIFY(ds.hasGseControl());
    // fcdas() on a non-const dataset gives access to the stored list itself, so a change made
    // through it is seen by the next call.
    ds.fcdas()[0].setDoName(QStringLiteral("Z"));
    QCOMPARE(ds.fcdas().first().doName(), QStringLiteral("Z"));
}

void tst_Records::reportControlDefaults()
{
    const Parsed p = parse("<ReportControl name=\"R\" rptID=\"id\"/>");
    const ReportControl rc(p.node);
    QCOMPARE(rc.name(), QStringLiteral("R"));
    QCOMPARE(rc.rptId(), QStringLiteral("id"));
    // With the attributes and child elements absent, the record uses 1000 ms buffering, no
    // integrity period, revision 1, one client, unbuffered and indexed. A default-constructed
    // record agrees on the two values checked below.
    QCOMPARE(rc.bufTime(), 1000u);
    QCOMPARE(rc.intgPd(), 0u);
    QCOMPARE(rc.confRev(), 1u);
    QCOMPARE(rc.maxClients(), quint8(1));
    QVERIFY(!rc.dchg() && !rc.dupd() && !rc.period() && !rc.qchg());
    QVERIFY(!rc.buffered());
    QVERIFY(rc.indexed());
    const ReportControl def;
    QCOMPARE(def.bufTime(), 1000u);
    QVERIFY(def.indexed());
}

void tst_Records::reportControlFlags_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("buffered");
    QTest::addColumn<bool>("indexed");
    QTest::newRow("true") << QByteArray("buffered=\"true\"") << true << true;
    // Only the exact text true counts as true; TRUE and 1 are read as false.
    QTest::newRow("TRUE") << QByteArray("buffered=\"TRUE\"") << false << true;
    // An absent indexed attribute means true, but a present one that is not the text true means
    // false. So indexed="1" turns the default round.
    QTest::newRow("1") << QByteArray("buffered=\"1\" indexed=\"1\"") << false << false;
    QTest::newRow("indexed false") << QByteArray("indexed=\"false\"") << false << false;
}

void tst_Records::reportControlFlags()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, buffered);
    QFETCH(bool, indexed);
    const Parsed p = parse("<ReportControl " + xml + "/>");
    const ReportControl rc(p.node);
    QCOMPARE(rc.buffered(), buffered);
    QCOMPARE(rc.indexed(), indexed);
}

void tst_Records::reportControlNumbers()
{
    Parsed p
        = parse("<ReportControl bufTime=\"abc\" intgPd=\"5000\" confRev=\"7\">"
                "<TrgOps dchg=\"true\" qchg=\"true\"/><TrgOps dupd=\"true\"/><RptEnabled max=\"5\"/></ReportControl>");
    ReportControl rc(p.node);
    // The default of 1000 applies to an absent attribute alone; text that is no number gives 0.
    QCOMPARE(rc.bufTime(), 0u);
    QCOMPARE(rc.intgPd(), 5000u);
    QCOMPARE(rc.confRev(), 7u);
    QVERIFY(rc.dchg() && rc.qchg());
    // Only the first TrgOps element is read, so the dupd flag in the second one has no effect.
    QVERIFY(!rc.dupd() && !rc.period());
    QCOMPARE(rc.maxClients(), quint8(5));

    p = parse("<ReportControl><RptEnabled max=\"many\"/></ReportControl>");
    // The same split holds for the client count: an unreadable max gives 0, while an RptEnabled
    // without max gives the default of 1.
    QCOMPARE(ReportControl(p.node).maxClients(), quint8(0));
    p = parse("<ReportControl><RptEnabled/></ReportControl>");
    QCOMPARE(ReportControl(p.node).maxClients(), quint8(1));
    p = parse("<ReportControl bufTime=\"-1\"/>");
    // The number is read as unsigned, so a minus sign makes it unreadable and the result is 0.
    QCOMPARE(ReportControl(p.node).bufTime(), 0u);
}

void tst_Records::gseControl()
{
    const Parsed p = parse("<GSEControl name=\"G\" appID=\"app\" confRev=\"3\"><IEDName>A</IEDName>"
                           "<Other/><IEDName apRef=\"AP1\" ldInst=\"CTRL\">B</IEDName></GSEControl>");
    const GseControl gc(p.node);
    QCOMPARE(gc.name(), QStringLiteral("G"));
    QCOMPARE(gc.appId(), QStringLiteral("app"));
    QCOMPARE(gc.confRev(), 3u);
    QCOMPARE(gc.iedNames().size(), 2);
    // Each entry pairs the text of an IEDName with the attributes of that element, in document
    // order. The first has no attributes; the second keeps apRef and ldInst under their own names.
    QCOMPARE(gc.iedNames().at(0).first, QStringLiteral("A"));
    QVERIFY(gc.iedNames().at(0).second.isEmpty());
    QCOMPARE(gc.iedNames().at(1).first, QStringLiteral("B"));
    QCOMPARE(gc.iedNames().at(1).second.size(), 2);
    QCOMPARE(gc.iedNames().at(1).second.at(0).qualifiedName().toString(), QStringLiteral("apRef"));
    QCOMPARE(gc.iedNames().at(1).second.value(QStringLiteral("ldInst")).toString(), QStringLiteral("CTRL"));
    QVERIFY(gc.gse().appId().isEmpty());
    QCOMPARE(GseControl().confRev(), 1u);
}

void tst_Records::gseTimes_data()
{
    QTest::addColumn<QByteArray>("child");
    QTest::addColumn<quint32>("minTime");
    QTest::addColumn<quint32>("maxTime");
    // Times are returned in milliseconds, and each row sets one of the two while the other keeps
    // its default, 200 for the minimum and 4000 for the maximum. With multiplier m the number is
    // used as it is: 10 gives 10.
    QTest::newRow("ms") << QByteArray("<MinTime multiplier=\"m\">10</MinTime>") << 10u << 4000u;
    // Without a multiplier the number counts seconds: 2 * 1000 = 2000. An empty multiplier is
    // treated the same way, so 3 gives 3000.
    QTest::newRow("seconds") << QByteArray("<MinTime unit=\"s\">2</MinTime>") << 2000u << 4000u;
    // Microseconds are divided by 1000 and the fraction is dropped: 1500 gives 1.
    QTest::newRow("micro") << QByteArray("<MinTime multiplier=\"u\">1500</MinTime>") << 1u << 4000u;
    QTest::newRow("max ms") << QByteArray("<MaxTime multiplier=\"m\">1000</MaxTime>") << 200u << 1000u;
    QTest::newRow("none") << QByteArray() << 200u << 4000u;
    QTest::newRow("empty multiplier") << QByteArray("<MaxTime multiplier=\"\">3</MaxTime>") << 200u << 3000u;
}

void tst_Records::gseTimes()
{
    QFETCH(QByteArray, child);
    QFETCH(quint32, minTime);
    QFETCH(quint32, maxTime);
    const Parsed p = parse("<GSE ldInst=\"Relay\" cbName=\"G\">" + child + "</GSE>");
    const Gse gse(p.node);
    QCOMPARE(gse.minTime(), minTime);
    QCOMPARE(gse.maxTime(), maxTime);
    QCOMPARE(gse.ldInst(), QStringLiteral("Relay"));
}

void tst_Records::gseAddress()
{
    const Parsed p = parse("<GSE><Address><P type=\"VLAN-ID\">005</P><P type=\"APPID\">000A</P>"
                           "<P type=\"APPID\">FFFF</P><P type=\"MAC-Address\">01-0C-CD-01-00-01</P>"
                           "</Address></GSE>");
    const Gse gse(p.node);
    // When a P type occurs twice the first one wins, so FFFF is ignored. Values stay text, which
    // keeps the leading zeros of 000A and 005.
    QCOMPARE(gse.appId(), QStringLiteral("000A"));
    QCOMPARE(gse.vlanId(), QStringLiteral("005"));
    QCOMPARE(gse.vlanPriority(), QString());
    QCOMPARE(gse.macAddress(), QStringLiteral("01-0C-CD-01-00-01"));
    // No Address at all: empty texts, the reader does not fail.
    const Parsed bare = parse("<GSE/>");
    QVERIFY(Gse(bare.node).appId().isEmpty());
    const Gse def;
    QCOMPARE(def.minTime(), 200u);
    QCOMPARE(def.maxTime(), 4000u);
}

void tst_Records::controlModel()
{
    QCOMPARE(int(ObjectControlModel::fromString(QStringLiteral("sbo-with-enhanced-security"))), 3);
    // The match is exact: other case, a leading blank or an empty text falls back to 0, the direct
    // model with normal security.
    QCOMPARE(int(ObjectControlModel::fromString(QStringLiteral("SBO-with-enhanced-security"))), 0);
    QCOMPARE(int(ObjectControlModel::fromString(QStringLiteral("sbo-with-normal-security"))), 1);
    QCOMPARE(int(ObjectControlModel::fromString(QStringLiteral(" direct-with-enhanced-security"))), 0);
    QCOMPARE(int(ObjectControlModel::fromString(QString())), 0);
    QCOMPARE(ObjectControlModel(ObjectControlModel::DirectWithEnhancedSecurity).toString(),
        QStringLiteral("direct-with-enhanced-security"));
    QCOMPARE(ObjectControlModel().toString(), QStringLiteral("direct-with-normal-security"));
    // 7 is no member of the enumeration, and toString answers with the default model's text
    // instead of an empty one.
    QCOMPARE(ObjectControlModel(static_cast<ObjectControlModel::ObjectControlModelEnum>(7)).toString(),
        QStringLiteral("direct-with-normal-security"));
}

void tst_Records::mainConfigDefault()
{
    MainConfig c;
    QVERIFY(c.ip().isEmpty() && c.iedName().isEmpty());
    QCOMPARE(int(c.objectControlModel()), int(ObjectControlModel::DirectWithNormalSecurity));
    c.setGateway(QStringLiteral("10.0.0.1"));
    // The copy is taken after the setter ran, so it has to carry the stored value along.
    const MainConfig copy = c;
    QCOMPARE(copy.gateway(), QStringLiteral("10.0.0.1"));
}

// Each Address/P type reaches its own field, in both directions; other types are neither kept nor read.
void tst_Records::mainConfigAddressTypes()
{
    using Getter = QString (MainConfig::*)() const;
    // Pairs each type with the getter that must return it. The tests use the position in this
    // table as the value, which makes a type stored in the wrong field show up as a wrong number.
    const QVector<QPair<QString, Getter>> types {{"OSI-AP-Title", &MainConfig::apTitle},
        {"OSI-AE-Qualifier", &MainConfig::aeQualifier}, {"OSI-PSEL", &MainConfig::pSelector},
        {"OSI-SSEL", &MainConfig::sSelector}, {"OSI-TSEL", &MainConfig::tSelector}, {"IP", &MainConfig::ip},
        {"IP-SUBNET", &MainConfig::subnetMask}, {"IP-GATEWAY", &MainConfig::gateway},
        {"MAC-Address", &MainConfig::macAddress}};
    MainConfig c;
    // All values are set before the first is read, so a setter that overwrites a neighbouring
    // field is caught as well.
    for (int i = 0; i < types.size(); ++i)
        c.setAddressValue(types.at(i).first, QString::number(i));
    for (int i = 0; i < types.size(); ++i) {
        QVERIFY(MainConfig::isAddressType(types.at(i).first));
        QCOMPARE((c.*types.at(i).second)(), QString::number(i));
        QCOMPARE(c.addressValue(types.at(i).first), QString::number(i));
    }
    // Neither call may store anything: APPID is not an address type here, and ip differs from IP
    // in case. IP is entry 5 of the table, so its value must still be 5 below.
    c.setAddressValue(QStringLiteral("APPID"), QStringLiteral("x"));
    c.setAddressValue(QStringLiteral("ip"), QStringLiteral("x"));
    QVERIFY(!MainConfig::isAddressType(QStringLiteral("APPID")));
    QVERIFY(c.addressValue(QStringLiteral("APPID")).isNull());
    QCOMPARE(c.ip(), QStringLiteral("5"));
    QVERIFY(c.iedName().isEmpty() && c.apName().isEmpty());
}

// The records need no widgets, so the test runs on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(tst_Records)
#include "tst_records.moc"
