/*
 * These tests pin down how IED and LogicalNode act as typed views of DomNode tree nodes. The same
 * query is reached in two ways: through a static function given a plain DomNode, or through a
 * member function after a cast. The casts are static_cast, which checks nothing at run time, so
 * they hold only while the tree really creates objects of the derived classes; the last test
 * guards that. Every test builds its own nodes, so the order of the tests does not matter.
 */
#include "ied.h"
#include "logicalnode.h"

#include "../common/scltestutil.h"

#include <QtTest>

using namespace sclpanel;
using scltest::element;

class tst_ElementViews : public QObject
{
    Q_OBJECT

private slots:
    void edition_data();
    void edition();
    void fullName();
    void privateIndex();
    void elementsAreTheirViews();
};

void tst_ElementViews::edition_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("edition");
    QTest::newRow("absent") << false << QString() << 1;
    QTest::newRow("2007") << true << QStringLiteral("2007") << 2;
    // The trailing space makes the value differ from "2007", so this row expects edition 1: the
    // match is exact, without trimming.
    QTest::newRow("2007 and a space") << true << QStringLiteral("2007 ") << 1;
    QTest::newRow("2003") << true << QStringLiteral("2003") << 1;
    QTest::newRow("empty") << true << QString() << 1;
}

void tst_ElementViews::edition()
{
    QFETCH(bool, present);
    QFETCH(QString, version);
    QFETCH(int, edition);
    QScopedPointer<DomNode> ied(element(QStringLiteral("IED")));
    // The attribute is set only on request, which keeps a missing attribute and an empty one as
    // separate cases; both expect edition 1.
    if (present)
        ied->setAttribute(QStringLiteral("originalSclVersion"), version);
    QCOMPARE(IED::edition(ied.data()), edition);
    QCOMPARE(static_cast<const IED *>(ied.data())->edition(), edition);
}

void tst_ElementViews::fullName()
{
    QScopedPointer<DomNode> ln(element(QStringLiteral("LN"),
        {{QStringLiteral("prefix"), QStringLiteral("IRF")}, {QStringLiteral("lnClass"), QStringLiteral("GGIO")},
            {QStringLiteral("inst"), QStringLiteral("1")}}));
    QCOMPARE(LogicalNode::fullName(ln.data()), QStringLiteral("IRFGGIO1"));
    // A missing prefix adds nothing to the name: "IRF" + "GGIO" + "1" becomes "GGIO" + "1".
    ln->removeAttribute(QStringLiteral("prefix"));
    QCOMPARE(LogicalNode::fullName(ln.data()), QStringLiteral("GGIO1"));
    QScopedPointer<DomNode> ln0(
        element(QStringLiteral("LN0"), {{QStringLiteral("lnClass"), QStringLiteral("LLN0")}, {"inst", QString()}}));
    QCOMPARE(static_cast<const LogicalNode *>(ln0.data())->fullName(), QStringLiteral("LLN0"));
}

void tst_ElementViews::privateIndex()
{
    const auto doc = scltest::parseText(
        "<LN xmlns:G=\"urn:g\"><DOI><DAI><Private><G:GenericPrivateObject Field1=\"61\"/></Private></DAI>"
        "<DAI><Private><G:GenericPrivateObject Field1=\"2000000003\" tag=\"first\"/></Private></DAI></DOI>"
        "<DOI><DAI><Private><G:GenericPrivateObject Field1=\"2000000003\" tag=\"second\"/>"
        "<G:GenericPrivateObject Field1=\"abc\"/><G:GenericPrivateObject/></Private></DAI></DOI></LN>");
    QVERIFY(doc);
    const DomNode *ln = doc->firstChildNamed(QStringLiteral("LN"));
    // The result is the highest Field1 found at any depth below the node, across both DOI
    // elements. Of 61, 2000000003, 2000000003, "abc" and a missing value, it is 2000000003; the
    // duplicate changes nothing.
    QCOMPARE(LogicalNode::privateIndex(ln), 2000000003);

    // Missing or non-numeric Field1 values count as 0.
    const auto low = scltest::parseText("<LN><GenericPrivateObject Field1=\"x\"/><GenericPrivateObject/></LN>");
    QCOMPARE(LogicalNode::privateIndex(low->firstChildNamed(QStringLiteral("LN"))), 0);
    const auto negative = scltest::parseText("<LN><GenericPrivateObject Field1=\"-5\"/><GenericPrivateObject/></LN>");
    QCOMPARE(LogicalNode::privateIndex(negative->firstChildNamed(QStringLiteral("LN"))), 0);
}

// The views are taken of tree nodes by casting, so every IED, LN and LN0 element must be one: read
// from a file, cloned, or made one by one.
void tst_ElementViews::elementsAreTheirViews()
{
    const auto doc = scltest::parseText("<SCL><IED name=\"R\"><AccessPoint><Server><LDevice inst=\"L\">"
                                        "<LN0 lnClass=\"LLN0\" inst=\"\"/><LN lnClass=\"GGIO\" inst=\"1\"/>"
                                        "</LDevice></Server></AccessPoint></IED></SCL>");
    QVERIFY(doc);
    DomNode *scl = doc->firstChildNamed(QStringLiteral("SCL"));
    DomNode *ied = scl->firstChildNamed(QStringLiteral("IED"));
    QVERIFY(qobject_cast<IED *>(ied));
    // The two searches match whole element names. If "LN" also matched LN0, the list would hold
    // three nodes instead of two. The LN result comes first, so lns.first() below is the GGIO
    // node.
    const QList<DomNode *> lns
        = ied->findChildNodesRecursively(QStringLiteral("LN")) + ied->findChildNodesRecursively(QStringLiteral("LN0"));
    QCOMPARE(lns.size(), 2);
    for (DomNode *ln : lns)
        QVERIFY(qobject_cast<LogicalNode *>(ln));
    QVERIFY(!qobject_cast<IED *>(scl));
    QVERIFY(!qobject_cast<LogicalNode *>(scl));
    // The class name is compared because a qobject_cast to DomNode would also accept a derived
    // class.
    QCOMPARE(scl->metaObject()->className(), "sclpanel::DomNode");

    QScopedPointer<DomNode> copy(ied->clone(true));
    QVERIFY(qobject_cast<IED *>(copy.data()));
    QCOMPARE(copy->findChildNodesRecursively(QStringLiteral("LN")).size(), 1);
    QVERIFY(qobject_cast<LogicalNode *>(copy->findChildNodesRecursively(QStringLiteral("LN")).first()));
    // A clone without children must keep its class too, not only a deep copy.
    QScopedPointer<DomNode> shallow(lns.first()->clone(false));
    QVERIFY(qobject_cast<LogicalNode *>(shallow.data()));

    QScopedPointer<DomNode> made(DomNode::createElement(QStringLiteral("LN0")));
    QVERIFY(qobject_cast<LogicalNode *>(made.data()));
    QCOMPARE(made->name(), QStringLiteral("LN0"));
    QCOMPARE(made->qualifiedName(), QStringLiteral("LN0"));
    // "LNode" starts with "LN" but must stay outside the view, so testing only the start of the
    // name would fail here.
    QScopedPointer<DomNode> other(DomNode::createElement(QStringLiteral("LNode")));
    QVERIFY(!qobject_cast<LogicalNode *>(other.data()));
    QCOMPARE(QScopedPointer<DomNode>(DomNode::createElement(QStringLiteral("IED")))->metaObject()->className(),
        "sclpanel::IED");
}

QTEST_GUILESS_MAIN(tst_ElementViews)
#include "tst_elementviews.moc"
