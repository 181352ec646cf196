/*
 * Both exports turn an SCL document into tab-separated text, and these tests compare that text
 * with expected lines, mostly for sample relay files. Each test parses its own document and then
 * edits the tree in memory, so changes never reach another test. The export functions receive a
 * weak reference, so the local shared pointer has to stay alive during the call. An empty
 * reference is a tested input: the dataset export then returns no text, while the logical-node
 * export still returns its header.
 */
#include "datasetexport.h"
#include "domnode.h"
#include "logicalnodeexport.h"

#include "../common/scltestutil.h"

#include <QtTest>

using namespace sclpanel;

namespace {

// Empty columns keep their tab, so {"Relay", "", "Pos"} gives "Relay", two tabs, "Pos" and a
// newline.
QString line(const QStringList &columns)
{
    return columns.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

// Returns the first match, or null when there is none. The callers use the result at once, so the
// names they pass have to exist in the sample file.
DomNode *findNamed(const QSharedPointer<DomNode> &root, const char *element, const char *name)
{
    for (DomNode *n : root->findChildNodesRecursively(QLatin1String(element))) {
        if (n->attributes().value("name") == QLatin1String(name))
            return n;
    }
    return nullptr;
}

} // namespace

class tst_Exports : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so that their results do not depend on the locale of the
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void datasets();
    void datasetBlockTypes();
    void datasetsWithoutSignals();
    void logicalNodes();
    void logicalNodesHeaderOnly();
};

void tst_Exports::datasets()
{
    const QSharedPointer<DomNode> doc = scltest::parseData("relay_ed2.cid");
    // A member without mapped attributes gives no line; the others still do.
    DomNode *statUrg = findNamed(doc, "DataSet", "StatUrg");
    // Inserting the clone at index 0 moves the original first member to index 1, which is why the
    // daName edit below addresses at(1).
    DomNode *unmapped = statUrg->childNodes().first()->clone(true);
    unmapped->setAttribute("doName", "NamPlt");
    unmapped->setAttribute("fc", "DC");
    statUrg->insertChild(0, unmapped);
    // Naming a single attribute lists the whole data object.
    statUrg->childNodes().at(1)->setAttribute("daName", "stVal");

    const QString ref = QStringLiteral("KXx4xxRelay/IRFGGIO1.ST.Beh");
    const QString mod = QStringLiteral("KXx4xxRelay/LLN0.ST.Mod");
    const QString pos = QStringLiteral("KXx4xxRelay/CSWI1.ST.Pos");
    // Ten fixed columns are followed by one column per mapped attribute, so the lines have 13, 12,
    // 11 and 11 columns. The two identical Pos lines are both expected: repeated lines are not
    // merged.
    const QString expected = line({"Internal Relay Fault", "KXx4xx", "Relay", "IRF", "GGIO", "1", "Beh", "ST", "BR",
                                 ref, ref + ".stVal", ref + ".q", ref + ".t"})
        + line({"Relay logical device", "KXx4xx", "Relay", "", "LLN0", "", "Mod", "ST", "BR", mod, mod + ".stVal",
            mod + ".q"})
        + line({"Breaker control", "KXx4xx", "Relay", "", "CSWI", "1", "Pos", "ST", "GOOSE", pos, pos + ".stVal"})
        + line({"Breaker control", "KXx4xx", "Relay", "", "CSWI", "1", "Pos", "ST", "GOOSE", pos, pos + ".stVal"});
    QCOMPARE(datasetsInfoText(doc.toWeakRef()), expected);
}

void tst_Exports::datasetBlockTypes()
{
    const QSharedPointer<DomNode> doc = scltest::parseData("relay_ed2.cid");
    DomNode *brcb = findNamed(doc, "ReportControl", "BRCB1");
    // The export runs again on each call and so sees the latest edit. Column index 8 of the first
    // line is the block type, "BR" in the unedited sample.
    auto firstBlockType = [&doc] { return datasetsInfoText(doc.toWeakRef()).section('\n', 0, 0).section('\t', 8, 8); };
    brcb->setAttribute("buffered", "false");
    QCOMPARE(firstBlockType(), QStringLiteral("UR"));
    // A missing buffered attribute counts the same as "false".
    brcb->removeAttribute("buffered");
    QCOMPARE(firstBlockType(), QStringLiteral("UR"));
    // Only the first block that references the dataset decides.
    DomNode *second = brcb->clone(true);
    // The clone still refers to the same dataset but is now buffered. If a later block could
    // override the first, the result would change to "BR".
    second->setAttribute("buffered", "true");
    brcb->parentNode()->appendChild(second);
    QCOMPARE(firstBlockType(), QStringLiteral("UR"));
}

void tst_Exports::datasetsWithoutSignals()
{
    const QSharedPointer<DomNode> ed1 = scltest::parseData("relay_ed1.cid");
    // The one member names A.phsA while the mapped attribute sits under the same key: one line.
    QCOMPARE(datasetsInfoText(ed1.toWeakRef()).count('\n'), 1);
    DomNode *ln0 = ed1->firstChildNamedRecursively("LN0");
    // Without its dataset the document gives empty text, not even a header line.
    ln0->removeChild(ln0->firstChildNamed("DataSet"));
    QCOMPARE(datasetsInfoText(ed1.toWeakRef()), QString());
    QCOMPARE(datasetsInfoText(QWeakPointer<DomNode>()), QString());
    const QSharedPointer<DomNode> noMain = scltest::parseText("<SCL><IED/></SCL>");
    QCOMPARE(datasetsInfoText(noMain.toWeakRef()), QString());
}

void tst_Exports::logicalNodes()
{
    const QSharedPointer<DomNode> doc = scltest::parseData("relay_ed2.cid");
    const QString text = logicalNodesInfoText(doc.toWeakRef());
    // The header ends in three blank columns, as many as the longest row has attributes. Pos takes
    // two rows because each functional constraint gets its own. A cell joins prefix, class and
    // instance, then the constraint, then the data object and attribute, as in
    // "GIGGIO1$ST$Ind1.stVal".
    const QString expected = line({"LdInst", "Prefix", "Signal name", "LnClass", "LnInst", "DoName", "FC", "", "", ""})
        + line({"Relay", "", "Breaker control", "CSWI", "1", "Pos", "ST", "CSWI1$ST$Pos.stVal"})
        + line({"Relay", "", "Breaker control", "CSWI", "1", "Pos", "CO", "CSWI1$CO$Pos.Oper.ctlVal"})
        + line({"Relay", "", "Relay logical device", "LLN0", "", "Mod", "ST", "LLN0$ST$Mod.stVal", "LLN0$ST$Mod.q"})
        + line({"Relay", "GI", "GOOSE inputs", "GGIO", "1", "Ind1", "ST", "GIGGIO1$ST$Ind1.stVal", "GIGGIO1$ST$Ind1.q"})
        + line({"Relay", "GI", "GOOSE inputs", "GGIO", "1", "Ind3", "ST", "GIGGIO1$ST$Ind3.stVal"})
        + line({"Relay", "IRF", "Internal Relay Fault", "GGIO", "1", "Beh", "ST", "IRFGGIO1$ST$Beh.stVal",
            "IRFGGIO1$ST$Beh.q", "IRFGGIO1$ST$Beh.t"});
    QCOMPARE(text, expected);

    // Analogue values stay in their data object's row; a member without daName ends in ".".
    const QSharedPointer<DomNode> ed1 = scltest::parseData("relay_ed1.cid");
    QCOMPARE(logicalNodesInfoText(ed1.toWeakRef()).section('\n', 1, 1),
        QStringLiteral("Relay\t\t\tMMXU\t1\tA.phsA\tMX\tMMXU1$MX$A.phsA.cVal.mag.f"));
    DomNode *dai = ed1->firstChildNamedRecursively("DAI");
    DomNode *doi = ed1->firstChildNamedRecursively("DOI");
    // Placed directly under the DOI, the copied Private gives a cell with nothing between the two
    // "$" signs and nothing after the dot.
    doi->appendChild(dai->firstChildNamed("Private")->clone(true));
    QVERIFY(logicalNodesInfoText(ed1.toWeakRef()).contains(QStringLiteral("\tMMXU1$$A.\n")));
}

void tst_Exports::logicalNodesHeaderOnly()
{
    // With no rows to fit, the header has just its seven named columns and no trailing tabs.
    const QString header = QStringLiteral("LdInst\tPrefix\tSignal name\tLnClass\tLnInst\tDoName\tFC\n");
    const QSharedPointer<DomNode> doc = scltest::parseText("<SCL/>");
    QCOMPARE(logicalNodesInfoText(doc.toWeakRef()), header);
    QCOMPARE(logicalNodesInfoText(QWeakPointer<DomNode>()), header);
}

QTEST_GUILESS_MAIN(tst_Exports)
#include "tst_exports.moc"
