/*
 * Checks NodeModel, which shows a tree of DomNode objects as rows with a "Node" and a "Data"
 * column. Trees are built by hand or parsed from sample files, given to setRootNode(), and then
 * changed through the nodes themselves; the tests compare the model's answers and signals with
 * those changes. The document node itself is the invisible root and matches the invalid index. The
 * model does not keep the document alive, so each test holds the shared pointer for as long as it
 * uses the model.
 */
#include "domnode.h"
#include "nodemodel.h"

#include "../common/scltestutil.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <QtTest>

using namespace sclpanel;
using scltest::element;

using Attributes = QList<QPair<QString, QString>>;
// Needed for the attribute lists to pass through QTest::addColumn() and QFETCH; the alias hides
// the comma of the QPair from the macro.
Q_DECLARE_METATYPE(Attributes)

class tst_NodeModel : public QObject
{
    Q_OBJECT

private slots:
    void displayText_data();
    void displayText();
    void emptyModel();
    void foregroundAndFlags();
    void modelTesterFollowsChanges();
    void rowAnnouncedBeforeItExists();
    void rootSetTwiceNotifiesOnce();
    void setDataOnTextColumn();
    void lookups();
};

namespace {

// Puts the node under a fresh document node, so that it becomes row 0 of the model. The caller
// must keep the returned pointer, since the model alone does not hold the document.
QSharedPointer<DomNode> documentWith(DomNode *top)
{
    QSharedPointer<DomNode> doc(new DomNode);
    doc->appendChild(top);
    return doc;
}

} // namespace

void tst_NodeModel::displayText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Attributes>("attributes");
    QTest::addColumn<QString>("text");

    // Shortens the rows below: makes one name and value pair from two Latin-1 literals.
    const auto a
        = [](const char *n, const char *v) { return qMakePair(QString::fromLatin1(n), QString::fromLatin1(v)); };
    // The blank before the instance stays even when the instance is empty, while a missing prefix
    // leaves no blank at the front.
    QTest::newRow("LN0 bare") << "LN0" << Attributes {a("lnClass", "LLN0"), a("inst", "")} << "LLN0 ";
    // The two blanks in a row come from the empty instance between "LLN0 " and " - Relay".
    QTest::newRow("LN0 desc") << "LN0" << Attributes {a("lnClass", "LLN0"), a("inst", ""), a("desc", "Relay")}
                              << "LLN0  - Relay";
    QTest::newRow("LN full") << "LN"
                             << Attributes {a("prefix", "Q0"), a("lnClass", "XCBR"), a("inst", "1"),
                                    a("desc", "Breaker")}
                             << "Q0 XCBR 1 - Breaker";
    // The parts run as [fc] ldInst/lnClass, then lnInst without a gap, then the names, each after
    // a dot.
    QTest::newRow("FCDA full") << "FCDA"
                               << Attributes {a("ldInst", "LD0"), a("lnClass", "XCBR"), a("lnInst", "1"), a("fc", "ST"),
                                      a("doName", "Pos"), a("daName", "stVal")}
                               << "FCDA - [ST] LD0/XCBR1.Pos.stVal";
    // Without doName and daName the dots go too, unlike in the ExtRef case below.
    QTest::newRow("FCDA no names") << "FCDA"
                                   << Attributes {a("ldInst", "LD0"), a("lnClass", "XCBR"), a("lnInst", "1"),
                                          a("fc", "ST")}
                                   << "FCDA - [ST] LD0/XCBR1";
    // A missing doName takes its dot with it, so a single dot remains.
    QTest::newRow("FCDA daName only") << "FCDA"
                                      << Attributes {a("ldInst", "LD0"), a("lnClass", "XCBR"), a("lnInst", "1"),
                                             a("fc", "ST"), a("daName", "stVal")}
                                      << "FCDA - [ST] LD0/XCBR1.stVal";
    // iedName and ldInst follow each other with nothing in between: IED2 and LD0 give IED2LD0.
    QTest::newRow("ExtRef full") << "ExtRef"
                                 << Attributes {a("iedName", "IED2"), a("ldInst", "LD0"), a("lnClass", "GGIO"),
                                        a("lnInst", "1"), a("doName", "Ind1"), a("daName", "stVal")}
                                 << "ExtRef - IED2LD0/GGIO1.Ind1.stVal";
    // Here the dot after the instance stays although no name follows it.
    QTest::newRow("ExtRef no names") << "ExtRef"
                                     << Attributes {a("iedName", "IED2"), a("ldInst", "LD0"), a("lnClass", "GGIO"),
                                            a("lnInst", "1")}
                                     << "ExtRef - IED2LD0/GGIO1.";
    // A missing name still leaves the separator with its trailing blank.
    QTest::newRow("ReportControl unnamed") << "ReportControl" << Attributes {} << "ReportControl - ";
    QTest::newRow("DataSet") << "DataSet" << Attributes {a("name", "DS1")} << "DataSet - DS1";
    QTest::newRow("DOType") << "DOType" << Attributes {a("id", "SPS_1")} << "DOType - SPS_1";
    // Kinds that need two attributes join them with a slash; the kinds around this one show a
    // single attribute, which differs by kind.
    QTest::newRow("GSE") << "GSE" << Attributes {a("ldInst", "Relay"), a("cbName", "GCB1")} << "GSE - Relay/GCB1";
    QTest::newRow("ConnectedAP") << "ConnectedAP" << Attributes {a("iedName", "KX"), a("apName", "AP1")}
                                 << "ConnectedAP - KX/AP1";
    QTest::newRow("LDevice") << "LDevice" << Attributes {a("inst", "Relay")} << "LDevice - Relay";
    QTest::newRow("P") << "P" << Attributes {a("type", "IP")} << "P - IP";
    QTest::newRow("EnumVal") << "EnumVal" << Attributes {a("ord", "3")} << "EnumVal - 3";
    // A kind without a rule of its own shows only its element name, whatever attributes it has.
    QTest::newRow("other kind") << "Header" << Attributes {a("id", "x")} << "Header";
    // Element names are compared with their case, so this is not treated as an LN0.
    QTest::newRow("case differs") << "ln0" << Attributes {a("lnClass", "LLN0")} << "ln0";
    // One pass of substitution: a value with %2 in it stays as it is.
    QTest::newRow("percent in value") << "LN" << Attributes {a("lnClass", "%2X"), a("inst", "%1")} << "%2X %1";
    // Filling the places one after another would replace the %2 or %3 that came in with a value;
    // each must appear unchanged.
    QTest::newRow("percent in FCDA") << "FCDA"
                                     << Attributes {a("ldInst", "%3"), a("lnClass", "A"), a("lnInst", "1"),
                                            a("fc", "%2")}
                                     << "FCDA - [%2] %3/A1";
}

void tst_NodeModel::displayText()
{
    QFETCH(QString, name);
    QFETCH(Attributes, attributes);
    QFETCH(QString, text);
    // Held in a local until the end, because the model would turn empty once the document is gone.
    const QSharedPointer<DomNode> doc = documentWith(element(name, attributes));
    NodeModel model;
    model.setRootNode(doc);
    QCOMPARE(model.data(model.index(0, 0)).toString(), text);
    // The first column gives the same text for editing as for display.
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toString(), text);
}

void tst_NodeModel::emptyModel()
{
    NodeModel model;
    QCOMPARE(model.rowCount(), 0);
    // The columns and their titles do not depend on a document.
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Node"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Data"));
    // Titles exist for the horizontal header and the display role; other requests get an invalid
    // value.
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QVERIFY(!model.nodeFromIndex(QModelIndex()));

    // An expired document behaves as none.
    QSharedPointer<DomNode> doc = documentWith(element(QStringLiteral("SCL")));
    model.setRootNode(doc);
    QCOMPARE(model.rowCount(), 1);
    // This drops the last owner, and nothing is called on the model in between. It must notice by
    // itself that the document has expired and report no rows.
    doc.reset();
    QCOMPARE(model.rowCount(), 0);
}

void tst_NodeModel::foregroundAndFlags()
{
    DomNode *scl = element(QStringLiteral("SCL"));
    DomNode *device = element(QStringLiteral("LDevice"), {{QStringLiteral("inst"), QStringLiteral("Relay")}});
    // An editable attribute is enough to colour the node green, but it does not make the Data
    // column editable.
    device->setEditableAttributes({QStringLiteral("inst")});
    DomNode *text = element(QStringLiteral("Val"));
    // Editable text also gives the green colour, and in addition makes the Data column editable.
    text->setTextEditable(true);
    scl->appendChild(device);
    scl->appendChild(text);
    const QSharedPointer<DomNode> doc = documentWith(scl);
    NodeModel model;
    model.setRootNode(doc);
    const QModelIndex sclIndex = model.index(0, 0);
    const QModelIndex deviceIndex = model.index(0, 0, sclIndex);
    const QModelIndex textIndex = model.index(1, 0, sclIndex);
    QCOMPARE(model.data(deviceIndex, Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 255, 0));
    QCOMPARE(model.data(textIndex, Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 255, 0));
    // The colour marks the Node column only, and only nodes with something to edit; SCL has
    // nothing.
    QVERIFY(!model.data(deviceIndex.siblingAtColumn(1), Qt::ForegroundRole).isValid());
    QVERIFY(!model.data(sclIndex, Qt::ForegroundRole).isValid());
    // The text is edited in column 1, so column 0 stays read-only even for this node.
    QVERIFY(!(model.flags(textIndex) & Qt::ItemIsEditable));
    QVERIFY(model.flags(textIndex.siblingAtColumn(1)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(deviceIndex.siblingAtColumn(1)) & Qt::ItemIsEditable));
}

void tst_NodeModel::modelTesterFollowsChanges()
{
    const QSharedPointer<DomNode> doc = scltest::parseData(QStringLiteral("relay_ed2.cid"));
    QVERIFY(doc);
    NodeModel model;
    model.setRootNode(doc);
    // From here on the tester checks the model's consistency whenever it emits a structure signal,
    // and a mistake counts as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    DomNode *device = doc->firstChildNamedRecursively(QStringLiteral("LDevice"));
    QVERIFY(device);
    // A whole subtree joins; later changes deep inside it reach the model.
    DomNode *ln = DomNode::createElement(QStringLiteral("LN"));
    // The three nodes are joined while the model knows none of them, so on insertion it has to
    // start following the nested ones as well.
    ln->setAttribute(QStringLiteral("lnClass"), QStringLiteral("GGIO"));
    DomNode *doi = element(QStringLiteral("DOI"), {{QStringLiteral("name"), QStringLiteral("Ind1")}});
    DomNode *val = element(QStringLiteral("Val"));
    doi->appendChild(val);
    ln->appendChild(doi);
    const int before = device->childNodes().size();
    device->insertChild(0, ln);
    const QModelIndex lnIndex = model.indexFromNode(ln, 0);
    QCOMPARE(lnIndex.row(), 0);
    // One row more, since the rows under a node are its direct children and not the whole subtree.
    QCOMPARE(model.rowCount(model.indexFromNode(device, 0)), before + 1);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    val->setText(QStringLiteral("42"));
    QCOMPARE(changed.count(), 1);
    // A changed text is reported in the Data column, a changed element name in the Node column.
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.indexFromNode(val, 1));
    doi->setName(QStringLiteral("SDI"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toModelIndex(), model.indexFromNode(doi, 0));

    // A child leaves; the rows after it move up.
    DomNode *last = device->childNodes().last();
    device->removeChild(last);
    // One child was added and one removed, so the count is back where it began.
    QCOMPARE(model.rowCount(model.indexFromNode(device, 0)), before);

    // Attribute changes are not followed.
    changed.clear();
    ln->setAttribute(QStringLiteral("inst"), QStringLiteral("7"));
    // Views get no signal for an attribute, but the text is built anew on each request, so the row
    // reads "GGIO 7". The index taken earlier still fits because the node has stayed at row 0.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.data(lnIndex).toString(), QStringLiteral("GGIO 7"));
}

void tst_NodeModel::rowAnnouncedBeforeItExists()
{
    // Views size their rows from the announcement: the model must not count the row before it.
    DomNode *scl = element(QStringLiteral("SCL"));
    scl->appendChild(element(QStringLiteral("Header")));
    const QSharedPointer<DomNode> doc = documentWith(scl);
    NodeModel model;
    model.setRootNode(doc);
    const QModelIndex sclIndex = model.index(0, 0);
    // Filled from inside the two signals, since the count at that very moment matters; asking
    // afterwards would give the final number in both cases.
    QList<int> countsAtAnnouncement;
    QList<int> countsAtArrival;
    connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [&](const QModelIndex &parent) { countsAtAnnouncement << model.rowCount(parent); });
    connect(&model, &QAbstractItemModel::rowsInserted, this,
        [&](const QModelIndex &parent) { countsAtArrival << model.rowCount(parent); });
    scl->appendChild(element(QStringLiteral("Communication")));
    scl->insertChild(0, element(QStringLiteral("Private")));
    // Starting from one child, the append is announced at 1 and arrives at 2; the insertion at the
    // front is announced at 2 and arrives at 3.
    QCOMPARE(countsAtAnnouncement, QList<int>({1, 2}));
    QCOMPARE(countsAtArrival, QList<int>({2, 3}));
    // The node put at position 0 must also be the one found in row 0, ahead of Header.
    QCOMPARE(model.data(model.index(0, 0, sclIndex)).toString(), QStringLiteral("Private"));
}

void tst_NodeModel::rootSetTwiceNotifiesOnce()
{
    const QSharedPointer<DomNode> doc = scltest::parseData(QStringLiteral("relay_ed1.cid"));
    QVERIFY(doc);
    NodeModel model;
    model.setRootNode(doc);
    // Setting the same document again must not connect a second time, or each signal counted below
    // would come twice.
    model.setRootNode(doc);
    DomNode *device = doc->firstChildNamedRecursively(QStringLiteral("LDevice"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy aboutToInsert(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    DomNode *added = element(QStringLiteral("LN"));
    device->appendChild(added);
    added->setName(QStringLiteral("LN0"));
    // The text is set while the node is still in the tree, so it counts as the second data change
    // next to the new name.
    added->setText(QStringLiteral("t"));
    device->removeChild(added);
    QCOMPARE(aboutToInsert.count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(aboutToRemove.count(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(changed.count(), 2);
}

void tst_NodeModel::setDataOnTextColumn()
{
    DomNode *scl = element(QStringLiteral("SCL"));
    DomNode *val = element(QStringLiteral("Val"));
    val->setText(QStringLiteral("old"));
    scl->appendChild(val);
    const QSharedPointer<DomNode> doc = documentWith(scl);
    NodeModel model;
    model.setRootNode(doc);
    const QModelIndex valIndex = model.index(0, 0, model.index(0, 0));
    QSignalSpy about(&model, &NodeModel::dataAboutToChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The Node column refuses edits, as does a role other than the edit role; neither attempt may
    // emit anything.
    QVERIFY(!model.setData(valIndex, QStringLiteral("x")));
    QVERIFY(!model.setData(valIndex.siblingAtColumn(1), QStringLiteral("x"), Qt::ToolTipRole));
    QCOMPARE(about.count() + changed.count(), 0);
    // Writing the text that is already there is accepted and announced like a real change, which
    // is why both counts below are 2.
    QVERIFY(model.setData(valIndex.siblingAtColumn(1), QStringLiteral("old")));
    QVERIFY(model.setData(valIndex.siblingAtColumn(1), QStringLiteral("new")));
    QCOMPARE(about.count(), 2);
    // The announcement carries the text from before the change; by then the first write had left
    // it at "old".
    QCOMPARE(about.at(1).at(0).toString(), QStringLiteral("old"));
    QCOMPARE(changed.count(), 2);
    // The signal names just the edit role as changed.
    QCOMPARE(changed.at(1).at(2).value<QVector<int>>(), QVector<int>({Qt::EditRole}));
    QCOMPARE(val->text(), QStringLiteral("new"));
}

void tst_NodeModel::lookups()
{
    const QSharedPointer<DomNode> doc = scltest::parseData(QStringLiteral("relay_ed1.cid"));
    // The same file parsed twice gives equal contents but separate nodes, which shows whether the
    // model looks for the very node or just a similar one.
    const QSharedPointer<DomNode> other = scltest::parseData(QStringLiteral("relay_ed1.cid"));
    NodeModel model;
    model.setRootNode(doc);
    // The invalid index stands for the document node, and in return the document node has no valid
    // index. A null node and a node of another document get none either.
    QCOMPARE(model.nodeFromIndex(QModelIndex()), doc.data());
    QVERIFY(!model.indexFromNode(doc.data(), 0).isValid());
    QVERIFY(!model.indexFromNode(nullptr, 0).isValid());
    QVERIFY(!model.indexFromNode(other->childNodes().first(), 0).isValid());
    DomNode *device = doc->firstChildNamedRecursively(QStringLiteral("LDevice"));
    const QModelIndex deviceIndex = model.indexFromNode(device, 0);
    QCOMPARE(model.nodeFromIndex(deviceIndex), device);
    // The index of the parent must be the same whether it is reached through the model or through
    // the node's own parent.
    QCOMPARE(model.parent(deviceIndex), model.indexFromNode(device->parentNode(), 0));
    // Only column 0 has rows under it, as views and the model tester expect.
    const QModelIndex textColumn = deviceIndex.siblingAtColumn(1);
    QCOMPARE(model.rowCount(deviceIndex), device->childNodes().size());
    QCOMPARE(model.rowCount(textColumn), 0);
    QVERIFY(!model.index(0, 0, textColumn).isValid());
}

QTEST_MAIN(tst_NodeModel)
#include "tst_nodemodel.moc"
