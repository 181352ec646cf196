/*
 * Checks the attribute table of the SCL panel: which cells can be edited, which values are
 * refused, and how an accepted name change spreads to the elements that refer to it. init() writes
 * a small relay document and opens it in a new panel. edit() then plays the user, clicking a node
 * in the tree and setting its Value cell, after which the tests look at the node, at the FCDA, GSE
 * and LDevice elements, and at the recorded message boxes. A refused value shows one message and
 * leaves the document as it was.
 */
#include "attributemodel.h"
#include "domnode.h"
#include "logicalnode.h"
#include "messageboxcatcher.h"
#include "nodemodel.h"
#include "sclpanel.h"

#include "../common/scltestutil.h"

#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace sclpanel;

namespace {

// A relay with its own device LD0 and an extra device LD1; NOCPTOC1 and NOCPTOC2 carry relay
// indexes, XGGIO1 and XGGIO2 none. The second ConnectedAP belongs to another IED.
const char document[] = R"(<SCL xmlns:G="urn:g">
<Communication><SubNetwork name="N">
<ConnectedAP iedName="REL" apName="AP1"><GSE ldInst="LD0" cbName="G1"/><GSE ldInst="LD1" cbName="G2"/></ConnectedAP>
<ConnectedAP iedName="OTHER" apName="AP1"><GSE ldInst="LD0" cbName="G1"/></ConnectedAP>
</SubNetwork></Communication>
<IED name="REL"><AccessPoint name="AP1"><Server>
<LDevice inst="LD0">
<LN0 lnClass="LLN0" inst=""><DataSet name="D">
<FCDA ldInst="LD0" prefix="NOC" lnClass="PTOC" lnInst="1" doName="Op" fc="ST"/>
<FCDA ldInst="LD0" prefix="NOC" lnClass="PTOC" lnInst="2" doName="Op" fc="ST"/>
<FCDA ldInst="LD1" prefix="NOC" lnClass="PTOC" lnInst="1" doName="Op" fc="ST"/>
<FCDA ldInst="LD1" prefix="" lnClass="MMXU" lnInst="1" doName="Hz" fc="MX"/>
</DataSet></LN0>
<LN prefix="NOC" lnClass="PTOC" inst="1" desc="Stage 1"><DOI name="Op"><DAI name="general"><Private><G:GenericPrivateObject Field1="2000000101"/></Private></DAI></DOI></LN>
<LN prefix="NOC" lnClass="PTOC" inst="2"><DOI name="Op"><DAI name="general"><Private><G:GenericPrivateObject Field1="2000000102"/></Private></DAI></DOI></LN>
<LN prefix="GI" lnClass="GGIO" inst="1"/>
<LN prefix="X" lnClass="GGIO" inst="1"/>
<LN prefix="X" lnClass="GGIO" inst="2"/>
<LN prefix="ABCDEF" lnClass="GGIO" inst="9"/>
</LDevice>
<LDevice inst="LD1" desc="LD1"><LN prefix="NOC" lnClass="PTOC" inst="1"/><LN prefix="" lnClass="MMXU" inst="1"/></LDevice>
</Server></AccessPoint></IED></SCL>
)";

// Gives an empty string for a null node as well as for an absent attribute. Comparing with
// QString() therefore doesn't tell a missing attribute from an empty one.
QString attr(const DomNode *node, const char *name)
{
    return node ? node->attributes().value(QLatin1String(name)) : QString();
}

// Every reference the edits may change, in document order.
QStringList references(const DomNode *root)
{
    // Lists the FCDA elements first, then GSE, then the LDevice descriptions, each kind in
    // document order. An FCDA line reads like "LD0/NOC/PTOC/1/Op/ST", so a change to any of its
    // attributes shows up.
    QStringList result;
    for (const char *element : {"FCDA", "GSE"}) {
        for (const DomNode *n : root->findChildNodesRecursively(QLatin1String(element))) {
            QStringList values;
            for (const NodeAttribute &a : n->attributes())
                values << a.value();
            result << values.join('/');
        }
    }
    for (const DomNode *n : root->findChildNodesRecursively(QStringLiteral("LDevice")))
        result << attr(n, "desc");
    return result;
}

} // namespace

// init() runs before each test function and before each data row, so every edit starts from the
// unchanged document.
class tst_AttributeModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void showsClickedNode();
    void rejectedEdits_data();
    void rejectedEdits();
    void logicalNodeInstReachesDatasets();
    void logicalNodePrefixReachesDatasets();
    void mainDeviceInstMovesReferences();
    void extraDeviceInstBecomesDesc();
    void otherCodeChangesAreNotValidated();
    void unruledAttributesStand();
    void tableEmptiesWhenNodeRemoved();

private:
    DomNode *find(const QString &element, const QString &fullName) const;
    // Edits the attribute's Value cell as the view's editor does; returns the model.
    void edit(DomNode *node, const QString &attribute, const QString &value);

    // Points to the static catcher in init(), so it is not owned here.
    MessageBoxCatcher *boxes = nullptr;
    // The directory is removed together with the test object. It is declared before the panel and
    // so outlives it.
    QTemporaryDir dir;
    QScopedPointer<SclPanel> panel;
};

void tst_AttributeModel::init()
{
    // One catcher serves the whole run. reset() clears what the previous test recorded, and the
    // answer is set again for boxes that wait for one.
    static MessageBoxCatcher catcher;
    boxes = &catcher;
    boxes->reset();
    boxes->answer = QMessageBox::Ok;
    const QString path = dir.filePath(QStringLiteral("relay.cid"));
    // The file is written anew for each test, so no test depends on what an earlier one did with
    // it.
    QVERIFY(scltest::writeAll(path, document));
    // Replacing the panel destroys the previous one along with its models, so pointers to nodes or
    // models must not be kept across tests.
    panel.reset(new SclPanel);
    panel->openCidFile(path);
    QVERIFY(panel->document());
    // Opening must raise no message, or the tests that count boxes would start from a wrong
    // number.
    QVERIFY(boxes->texts.isEmpty());
}

DomNode *tst_AttributeModel::find(const QString &element, const QString &name) const
{
    // Returns the first match in document order. NOCPTOC1 exists in both LD0 and LD1, and this
    // finds the one in LD0. Devices are matched by their inst, logical nodes by full name, so
    // after a rename the new name has to be used.
    for (DomNode *n : panel->document()->findChildNodesRecursively(element)) {
        if (LogicalNode::fullName(n) == name || attr(n, "inst") == name)
            return n;
    }
    return nullptr;
}

// The checks in here return from this helper only; a failure is recorded, but the calling test
// carries on with its next line.
void tst_AttributeModel::edit(DomNode *node, const QString &attribute, const QString &value)
{
    auto *tree = panel->findChild<QTreeView *>();
    auto *nodes = qobject_cast<NodeModel *>(tree->model());
    // Emitting the tree's signal stands in for a mouse click and makes the panel show this node in
    // the table.
    emit tree->clicked(nodes->indexFromNode(node, 0));
    auto *model = qobject_cast<AttributeModel *>(panel->findChild<QTableView *>()->model());
    QVERIFY(model);
    QCOMPARE(model->node(), node);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == attribute) {
            // Column 0 holds the attribute name and column 1 its value.
            const QModelIndex cell = model->index(row, 1);
            QVERIFY(model->flags(cell) & Qt::ItemIsEditable);
            // True is expected even for values that the rules refuse. Refusal shows in the message
            // box and in the old value being back afterwards, not in this result.
            QVERIFY(model->setData(cell, value, Qt::EditRole));
            return;
        }
    }
    QFAIL("no such attribute");
}

void tst_AttributeModel::showsClickedNode()
{
    DomNode *ln = find("LN", "NOCPTOC1");
    auto *tree = panel->findChild<QTreeView *>();
    auto *model = qobject_cast<AttributeModel *>(panel->findChild<QTableView *>()->model());
    // The model is attached to the table before anything is clicked, and is simply empty.
    QCOMPARE(model->rowCount(), 0);
    emit tree->clicked(qobject_cast<NodeModel *>(tree->model())->indexFromNode(ln, 0));
    QCOMPARE(model->node(), ln);
    // The node carries prefix, lnClass, inst and desc, one row for each.
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Attribute"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    // prefix, inst and desc are green and editable; lnClass is neither.
    for (int row = 0; row < 4; ++row) {
        const QString name = model->index(row, 0).data().toString();
        const bool editable = name != QLatin1String("lnClass");
        QCOMPARE(bool(model->flags(model->index(row, 1)) & Qt::ItemIsEditable), editable);
        // The colour is set on the name cell and marks that the value beside it can be changed. A
        // fixed attribute returns no colour at all.
        QCOMPARE(model->index(row, 0).data(Qt::ForegroundRole).isValid(), editable);
        QVERIFY(!(model->flags(model->index(row, 0)) & Qt::ItemIsEditable));
    }
    QCOMPARE(model->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 255, 0));
    // Row 9 doesn't exist; the index is invalid and must yield an empty value.
    QCOMPARE(model->index(9, 1).data(), QVariant());
    // Names can't be edited, so setData() on column 0 has to return false.
    QVERIFY(!model->setData(model->index(0, 0), "x"));
}

void tst_AttributeModel::rejectedEdits_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    const QString digits = QStringLiteral("LN@inst must contain 1-12 digits");
    const QString combined = QStringLiteral("Combined lengths of LN@prefix and LN@inst must not exceed 7");
    // With prefix NOC this value also breaks the combined limit of 7, since 3 + 13 = 16. The
    // digits message shows that the inst rule is checked first and that one message is enough.
    QTest::newRow("13-digit inst") << "LN"
                                   << "NOCPTOC1"
                                   << "inst"
                                   << "1234567890123" << digits;
    QTest::newRow("inst 12a") << "LN"
                              << "NOCPTOC1"
                              << "inst"
                              << "12a" << digits;
    QTest::newRow("empty inst") << "LN"
                                << "NOCPTOC1"
                                << "inst"
                                << "" << digits;
    // GI is refused in any letter case, as this row and the next show.
    QTest::newRow("prefix to gi") << "LN"
                                  << "NOCPTOC1"
                                  << "prefix"
                                  << "gi"
                                  << "Changing LN@prefix to GI is forbidden";
    QTest::newRow("prefix to Gi") << "LN"
                                  << "NOCPTOC1"
                                  << "prefix"
                                  << "Gi"
                                  << "Changing LN@prefix to GI is forbidden";
    QTest::newRow("prefix from GI") << "LN"
                                    << "GIGGIO1"
                                    << "prefix"
                                    << "IN"
                                    << "Changing LN@prefix from GI is forbidden";
    // Even writing the same value back is refused: the rule looks at the old prefix, not at
    // whether anything changes.
    QTest::newRow("unchanged GI prefix") << "LN"
                                         << "GIGGIO1"
                                         << "prefix"
                                         << "GI"
                                         << "Changing LN@prefix from GI is forbidden";
    // The two digits are valid by themselves, but 6 + 2 = 8 characters go over the limit.
    QTest::newRow("inst 12 on prefix ABCDEF") << "LN"
                                              << "ABCDEFGGIO9"
                                              << "inst"
                                              << "12" << combined;
    // The same limit reached from the other side: 7 characters of prefix and the one digit already
    // there make 8.
    QTest::newRow("prefix over 7 with inst") << "LN"
                                             << "NOCPTOC1"
                                             << "prefix"
                                             << "ABCDEFG" << combined;
    // The new full name would be NOCPTOC2, which the same device already has.
    QTest::newRow("sibling full name") << "LN"
                                       << "NOCPTOC1"
                                       << "inst"
                                       << "2"
                                       << "Logical node NOCPTOC2 already exist";
    // The duplicate rule covers nodes that carry no relay index too.
    QTest::newRow("sibling without relay index") << "LN"
                                                 << "XGGIO2"
                                                 << "inst"
                                                 << "1"
                                                 << "Logical node XGGIO1 already exist";
    QTest::newRow("empty LDevice inst") << "LDevice"
                                        << "LD0"
                                        << "inst"
                                        << ""
                                        << "LDevice@inst must not be empty";
    QTest::newRow("duplicate LDevice inst") << "LDevice"
                                            << "LD0"
                                            << "inst"
                                            << "LD1"
                                            << "LDevice LD1 already exist";
}

void tst_AttributeModel::rejectedEdits()
{
    QFETCH(QString, element);
    QFETCH(QString, node);
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QFETCH(QString, message);
    DomNode *target = find(element, node);
    QVERIFY(target);
    const QString old = target->attributes().value(attribute);
    // Taken before the edit to show that a refused value has not already spread to datasets,
    // addresses or descriptions.
    const QStringList before = references(panel->document().data());
    edit(target, attribute, value);
    // Comparing the whole list proves that there was exactly one message.
    QCOMPARE(boxes->texts, QStringList({message}));
    QCOMPARE(boxes->titles, QStringList({"IEC 61850 dialog"}));
    QCOMPARE(target->attributes().value(attribute), old);
    QCOMPARE(references(panel->document().data()), before);
}

void tst_AttributeModel::logicalNodeInstReachesDatasets()
{
    // Leading zeros count and are kept: 3 + 4 = 7 characters, just within the limit, and the
    // dataset must receive the same text instead of the number 12.
    edit(find("LN", "NOCPTOC1"), "inst", "0012");
    QVERIFY(boxes->texts.isEmpty());
    const QList<DomNode *> fcdas = panel->document()->findChildNodesRecursively("FCDA");
    QCOMPARE(attr(fcdas.at(0), "lnInst"), QStringLiteral("0012"));
    // Other nodes, and the same node name in another logical device, keep theirs.
    QCOMPARE(attr(fcdas.at(1), "lnInst"), QStringLiteral("2"));
    // This FCDA names the same node in LD1, so the device has to be part of the match.
    QCOMPARE(attr(fcdas.at(2), "lnInst"), QStringLiteral("1"));
    // Seven characters in all pass.
    edit(find("LN", "XGGIO1"), "inst", "123456");
    // X and six digits make exactly 7 characters, the largest combination accepted.
    QVERIFY(boxes->texts.isEmpty());
}

void tst_AttributeModel::logicalNodePrefixReachesDatasets()
{
    // The FCDA has to be matched by the old prefix NOC, although by then the node has a new one.
    edit(find("LN", "NOCPTOC2"), "prefix", "OC");
    QVERIFY(boxes->texts.isEmpty());
    const QList<DomNode *> fcdas = panel->document()->findChildNodesRecursively("FCDA");
    QCOMPARE(attr(fcdas.at(1), "prefix"), QStringLiteral("OC"));
    QCOMPARE(attr(fcdas.at(0), "prefix"), QStringLiteral("NOC"));
    // An empty prefix is allowed, and an unchanged value passes its own duplicate check.
    edit(find("LN", "XGGIO2"), "prefix", "");
    // The node still has the full name that is being checked, so the search for duplicates has to
    // leave the edited node out.
    edit(find("LN", "NOCPTOC1"), "inst", "1");
    QVERIFY(boxes->texts.isEmpty());
}

void tst_AttributeModel::mainDeviceInstMovesReferences()
{
    // LD0 is the relay's own device. Its address and the two dataset members that name it follow,
    // while those of LD1 stay.
    edit(find("LDevice", "LD0"), "inst", "LD9");
    QVERIFY(boxes->texts.isEmpty());
    const QList<DomNode *> gses = panel->document()->findChildNodesRecursively("GSE");
    QCOMPARE(attr(gses.at(0), "ldInst"), QStringLiteral("LD9"));
    QCOMPARE(attr(gses.at(1), "ldInst"), QStringLiteral("LD1"));
    // Another IED's address is not the relay's.
    QCOMPARE(attr(gses.at(2), "ldInst"), QStringLiteral("LD0"));
    const QList<DomNode *> fcdas = panel->document()->findChildNodesRecursively("FCDA");
    QCOMPARE(attr(fcdas.at(0), "ldInst"), QStringLiteral("LD9"));
    QCOMPARE(attr(fcdas.at(1), "ldInst"), QStringLiteral("LD9"));
    QCOMPARE(attr(fcdas.at(2), "ldInst"), QStringLiteral("LD1"));
    // The renamed device had no description and gets none, unlike an extra device, whose
    // description follows its inst. It has to be looked up by its new name.
    QCOMPARE(attr(find("LDevice", "LD9"), "desc"), QString());
}

void tst_AttributeModel::extraDeviceInstBecomesDesc()
{
    DomNode *ld1 = find("LDevice", "LD1");
    // LD1 is the extra device, and its description starts out equal to its inst.
    edit(ld1, "inst", "LD5");
    QVERIFY(boxes->texts.isEmpty());
    QCOMPARE(attr(ld1, "desc"), QStringLiteral("LD5"));
    // The address of the device's own control block follows it, or it would name a device that is gone.
    QCOMPARE(attr(panel->document()->findChildNodesRecursively("GSE").at(1), "ldInst"), QStringLiteral("LD5"));
    const QList<DomNode *> fcdas = panel->document()->findChildNodesRecursively("FCDA");
    // The last two FCDA elements belong to LD1 and follow it, although the dataset that holds them
    // sits in LD0.
    QCOMPARE(attr(fcdas.at(2), "ldInst"), QStringLiteral("LD5"));
    QCOMPARE(attr(fcdas.at(3), "ldInst"), QStringLiteral("LD5"));
    QCOMPARE(attr(fcdas.at(0), "ldInst"), QStringLiteral("LD0"));
}

void tst_AttributeModel::otherCodeChangesAreNotValidated()
{
    DomNode *ln = find("LN", "NOCPTOC1");
    // Makes the panel show this node, so that its model is listening when the attribute is changed
    // directly below. The spy is created afterwards and doesn't count this edit.
    edit(ln, "desc", "Stage one");
    auto *model = qobject_cast<AttributeModel *>(panel->findChild<QTableView *>()->model());
    QSignalSpy changes(model, &AttributeModel::dataChanged);
    // Reported on the Attribute cell; its text is the name, not a new value to check.
    ln->setAttribute("inst", "7");
    // The direct change reaches the model as a single dataChanged on column 0. Validation must
    // tell it from a user's edit in column 1, or it would test the text "inst" as if it were the
    // new value.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).toModelIndex().column(), 0);
    QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->texts.join('\n')));
    QCOMPARE(attr(ln, "inst"), QStringLiteral("7"));
    // Spreading to datasets belongs to the user's edit, so a change made by code leaves the FCDA
    // at 1.
    QCOMPARE(attr(panel->document()->findChildNodesRecursively("FCDA").first(), "lnInst"), QStringLiteral("1"));
}

void tst_AttributeModel::unruledAttributesStand()
{
    DomNode *ln = find("LN", "NOCPTOC1");
    const QStringList before = references(panel->document().data());
    // No rule applies to desc, so even an empty value is accepted without a message, and nothing
    // that refers to the node changes.
    edit(ln, "desc", "");
    QVERIFY(boxes->texts.isEmpty());
    QCOMPARE(attr(ln, "desc"), QString());
    QCOMPARE(references(panel->document().data()), before);
}

void tst_AttributeModel::tableEmptiesWhenNodeRemoved()
{
    DomNode *ln = find("LN", "XGGIO2");
    // The edit succeeds and leaves this node on show in the table, which is the state the removal
    // needs.
    edit(ln, "prefix", "Y");
    auto *model = qobject_cast<AttributeModel *>(panel->findChild<QTableView *>()->model());
    // This node has prefix, lnClass and inst but no desc, hence three rows.
    QCOMPARE(model->rowCount(), 3);
    // The model has to drop its node at the removal itself, as no click follows. The test doesn't
    // use ln after this line.
    ln->parentNode()->removeChild(ln);
    QCOMPARE(model->node(), nullptr);
    QCOMPARE(model->rowCount(), 0);
    // And when the panel lets its document go.
    edit(find("LN", "XGGIO1"), "prefix", "Z");
    // The model belongs to the panel and outlives the document, so it can still be asked after
    // clear() and must hold no row of the old node.
    panel->clear();
    QCOMPARE(model->rowCount(), 0);
}

// The panel, its views and the message boxes need a QApplication, which this main provides.
QTEST_MAIN(tst_AttributeModel)
#include "tst_attributemodel.moc"
