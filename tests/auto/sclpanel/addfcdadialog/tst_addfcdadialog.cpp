/*
 * Checks the dialog that picks dataset members from a tree of logical devices, nodes, data objects
 * and attributes. Each test hands the parsed document to setRootNodes(), which builds the tree,
 * then usually marks members with setSelectedFcdas() or sets check states directly, and reads the
 * outcome from the items or from selectedFcdas(). Helpers turn both into plain strings: dump()
 * writes items as indented lines, references() writes members as dotted paths. MessageBoxCatcher
 * records the warning about members that have no place in the tree.
 */
#include "../common/scltestutil.h"
#include "addfcdadialog.h"
#include "domnode.h"
#include "messageboxcatcher.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace sclpanel;

namespace {

using Members = QVector<Fcda>;

// Builds a member from a compact node name, so that "I3|MMXU|1" gives prefix I3, class MMXU and
// instance 1. In "|LLN0|" prefix and instance are empty. Note that fc comes before daName.
Fcda member(const QString &ld, const QString &ln, const QString &doName, const QString &fc, const QString &daName)
{
    // ln is prefix|lnClass|lnInst.
    const QStringList p = ln.split(QLatin1Char('|'));
    // value() returns an empty string for a part that is not there, where at() would require it to
    // exist.
    return Fcda(ld, p.value(0), p.value(1), p.value(2), doName, fc, daName);
}

// Joins the parts to one comparable string, such as "[ST].LD0.XCBR1.Pos.stVal". A member without
// an attribute name ends at the object: "[ST].LD0.XCBR1.Pos".
QStringList references(const Members &members)
{
    QStringList result;
    for (const Fcda &f : members)
        result.append(f.referenceParts().join(QLatin1Char('.')));
    return result;
}

// The tree as indented lines: two blanks per level, the check state in front.
void dump(const QTreeWidgetItem *item, int level, QStringList &out)
{
    // The state prints as its Qt::CheckState number: 0 unchecked, 1 partially checked, 2 checked.
    out.append(
        QString(level * 2, QLatin1Char(' ')) + QString::number(item->checkState(0)) + QLatin1Char(' ') + item->text(0));
    for (int i = 0; i < item->childCount(); ++i)
        dump(item->child(i), level + 1, out);
}

QStringList dumpTree(const QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        dump(tree->topLevelItem(i), 0, out);
    return out;
}

// Follows child positions from the top, so {0, 2, 0, 1} is the second attribute of the first
// object of the third node in the first device. A position out of range gives null; the path
// itself must not be empty.
QTreeWidgetItem *itemAt(QTreeWidget *tree, const QList<int> &path)
{
    QTreeWidgetItem *item = tree->topLevelItem(path.first());
    for (int i = 1; item && i < path.size(); ++i)
        item = item->child(path.at(i));
    return item;
}

} // namespace

// Needed to use Fcda as a test data column, and it has to stand outside the namespaces with the
// full type name.
Q_DECLARE_METATYPE(sclpanel::Fcda)

class tst_AddFcdaDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void buildsTreeInOrderOfFirstAppearance();
    void marksThroughKeysAndAliasKeys_data();
    void marksThroughKeysAndAliasKeys();
    void checkStatesFollowTheTree();
    void readsGroupedOrNot_data();
    void readsGroupedOrNot();
    void resultInTreeOrderOnce();
    void warnsOnceAboutMissingMembers();
    void expiredRootGivesEmptyTree();
    void okAndCancel();
    void filterFindsLogicalNodes_data();
    void filterFindsLogicalNodes();

private:
    // Finds the tree by type, so the tests depend on the dialog's item tree being the QTreeWidget
    // that findChild() meets first.
    QTreeWidget *tree(AddFcdaDialog &dialog) { return dialog.findChild<QTreeWidget *>(); }
    // Held by the test object so that the document stays alive while a dialog works on it; init()
    // replaces it before each test.
    QSharedPointer<DomNode> doc;
};

void tst_AddFcdaDialog::init()
{
    // Parsing afresh keeps tests independent of each other. If this fails in init(), Qt Test skips
    // the test function.
    doc = scltest::parseData(QStringLiteral("picker.cid"));
    QVERIFY(doc);
}

void tst_AddFcdaDialog::buildsTreeInOrderOfFirstAppearance()
{
    AddFcdaDialog dialog;
    // The second root is an empty pointer here, so the whole tree comes from the first.
    dialog.setRootNodes(doc, QWeakPointer<DomNode>());
    // Control (CO), description (DC) and subID attributes are not offered; one object shows once per
    // functional constraint; nothing is sorted.
    const QStringList expected = {
        "0 LD0",
        "  0 LLN0 ",
        "    0 [ST] Mod",
        "      0 [ST] stVal",
        "      0 [ST] q",
        "    0 [CF] Mod",
        "      0 [CF] ctlModel",
        "  0 I3 MMXU 1 - Phase currents",
        "    0 [MX] A.phsA",
        "      0 [MX] cVal.mag.f",
        "    0 [MX] A.phsB",
        "      0 [MX] cVal.mag.f",
        "    0 [MX] A.phsC",
        "      0 [MX] cVal.mag.f",
        "  0 XCBR 1 - Breaker",
        "    0 [ST] Pos",
        "      0 [ST] stVal",
        "      0 [ST] q",
        "      0 [ST] t",
        "    0 [ST] Loc",
        "      0 [ST] stVal",
        "  0 DI GGIO 2",
        "    0 [ST] Ind",
        "      0 [ST] stVal",
        "0 LD1",
        "  0 LLN0  - Extra device",
        "    0 [ST] Mod",
        "      0 [ST] stVal",
    };
    QCOMPARE(dumpTree(tree(dialog)), expected);
    // Devices open expanded so that their nodes show at once, while the nodes themselves start
    // collapsed.
    QVERIFY(tree(dialog)->topLevelItem(0)->isExpanded());
    QVERIFY(tree(dialog)->topLevelItem(1)->isExpanded());
    QVERIFY(!itemAt(tree(dialog), {0, 0})->isExpanded());
    QVERIFY(tree(dialog)->isHeaderHidden());
    // The window can be made larger than it opens.
    QVERIFY(dialog.maximumSize().width() > dialog.width());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit dataset"));
}

void tst_AddFcdaDialog::filterFindsLogicalNodes_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    // The expected texts are node labels alone, without the check state that dump() would put in
    // front.
    QTest::newRow("none") << "" << QStringList({"LLN0 ", "I3 MMXU 1 - Phase currents", "XCBR 1 - Breaker", "DI GGIO 2",
                                       "LLN0  - Extra device"});
    QTest::newRow("class, any case") << "xcbr" << QStringList({"XCBR 1 - Breaker"});
    QTest::newRow("description") << "phase" << QStringList({"I3 MMXU 1 - Phase currents"});
    // The filter also matches the device name; LD1 appears in no node label, yet its node is
    // shown.
    QTest::newRow("device") << "LD1" << QStringList({"LLN0  - Extra device"});
    QTest::newRow("nothing") << "PTOC" << QStringList();
}

void tst_AddFcdaDialog::filterFindsLogicalNodes()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    AddFcdaDialog dialog;
    dialog.setRootNodes(doc, QWeakPointer<DomNode>());
    dialog.setSelectedFcdas({});
    QTreeWidget *t = tree(dialog);
    // Checks the XCBR node, which "phase", "LD1" and "PTOC" then hide, so those rows test a
    // checked item that is out of sight.
    t->topLevelItem(0)->child(2)->setCheckState(0, Qt::Checked);
    // No event loop runs before the items are read, so the filter has to take effect within
    // setText().
    dialog.filterEdit()->setText(filter);
    QStringList visible;
    for (int d = 0; d < t->topLevelItemCount(); ++d) {
        const QTreeWidgetItem *device = t->topLevelItem(d);
        for (int n = 0; n < device->childCount(); ++n) {
            // isHidden() tells about the item's own flag only. A node under a hidden device is out
            // of sight as well, so both are asked.
            if (!device->child(n)->isHidden() && !device->isHidden())
                visible << device->child(n)->text(0);
        }
    }
    QCOMPARE(visible, shown);
    // What was checked stays checked, shown or not.
    QCOMPARE(t->topLevelItem(0)->child(2)->checkState(0), Qt::Checked);
}

void tst_AddFcdaDialog::marksThroughKeysAndAliasKeys_data()
{
    const QString mmxu = QStringLiteral("I3|MMXU|1");
    QTest::addColumn<Fcda>("given");
    QTest::addColumn<QStringList>("selected");
    const QStringList phsA = {"[MX].LD0.I3MMXU1.A.phsA.cVal.mag.f"};
    // The same attribute can be named with the split between object and attribute in two places:
    // A.phsA with cVal.mag.f, or A with phsA.cVal.mag.f. Both must mark the one leaf.
    QTest::newRow("full path") << member("LD0", mmxu, "A.phsA", "MX", "cVal.mag.f") << phsA;
    QTest::newRow("alias path") << member("LD0", mmxu, "A", "MX", "phsA.cVal.mag.f") << phsA;
    // Without an attribute name, a member stands for everything below its object: A.phsA has one
    // leaf, while A covers the three phases.
    QTest::newRow("sub-object level") << member("LD0", mmxu, "A.phsA", "MX", "") << phsA;
    QTest::newRow("whole object") << member("LD0", mmxu, "A", "MX", "")
                                  << QStringList {"[MX].LD0.I3MMXU1.A.phsA.cVal.mag.f",
                                         "[MX].LD0.I3MMXU1.A.phsB.cVal.mag.f", "[MX].LD0.I3MMXU1.A.phsC.cVal.mag.f"};
    // Mod exists under ST and CF. The constraint belongs to the key, so ctlModel is marked and
    // stVal and q are not.
    QTest::newRow("other fc") << member("LD0", "|LLN0|", "Mod", "CF", "") << QStringList {"[CF].LD0.LLN0.Mod.ctlModel"};
}

void tst_AddFcdaDialog::marksThroughKeysAndAliasKeys()
{
    QFETCH(Fcda, given);
    QFETCH(QStringList, selected);
    MessageBoxCatcher boxes;
    AddFcdaDialog dialog;
    dialog.setRootNodes(doc, QWeakPointer<DomNode>());
    dialog.setSelectedFcdas({given});
    // An empty list means that each key was found; a miss would have opened the warning.
    QVERIFY(boxes.texts.isEmpty());
    // Returned in the candidates' own form, whatever key marked them.
    QCOMPARE(references(dialog.selectedFcdas(false)), selected);
}

void tst_AddFcdaDialog::checkStatesFollowTheTree()
{
    AddFcdaDialog dialog;
    dialog.setRootNodes(doc, QWeakPointer<DomNode>());
    QTreeWidget *t = tree(dialog);
    QTreeWidgetItem *breaker = itemAt(t, {0, 2});
    // Setting one node passes the state down to its objects and their attributes.
    breaker->setCheckState(0, Qt::Checked);
    QStringList lines;
    dump(breaker, 0, lines);
    QCOMPARE(lines,
        QStringList({"2 XCBR 1 - Breaker", "  2 [ST] Pos", "    2 [ST] stVal", "    2 [ST] q", "    2 [ST] t",
            "  2 [ST] Loc", "    2 [ST] stVal"}));
    // The other nodes of LD0 are still unchecked, so the device can only be partial.
    QCOMPARE(t->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);

    // The only node of a device checks the device.
    itemAt(t, {1, 0})->setCheckState(0, Qt::Checked);
    QCOMPARE(t->topLevelItem(1)->checkState(0), Qt::Checked);

    // One attribute less: its object and node are partial; clearing the last one clears all above.
    itemAt(t, {0, 2, 0, 1})->setCheckState(0, Qt::Unchecked);
    QCOMPARE(itemAt(t, {0, 2, 0})->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(breaker->checkState(0), Qt::PartiallyChecked);
    // LD1 has a single chain of items, so clearing its one attribute leaves nothing checked at the
    // three levels above.
    itemAt(t, {1, 0, 0, 0})->setCheckState(0, Qt::Unchecked);
    QCOMPARE(itemAt(t, {1, 0, 0})->checkState(0), Qt::Unchecked);
    QCOMPARE(itemAt(t, {1, 0})->checkState(0), Qt::Unchecked);
    QCOMPARE(t->topLevelItem(1)->checkState(0), Qt::Unchecked);

    // setSelectedFcdas starts from a clear tree.
    dialog.setSelectedFcdas({member("LD0", "DI|GGIO|2", "Ind", "ST", "stVal")});
    QCOMPARE(references(dialog.selectedFcdas(false)), QStringList {"[ST].LD0.DIGGIO2.Ind.stVal"});
    QCOMPARE(breaker->checkState(0), Qt::Unchecked);
}

void tst_AddFcdaDialog::readsGroupedOrNot_data()
{
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<QStringList>("plain");
    QTest::addColumn<QStringList>("grouped");
    const QString pos = QStringLiteral("[ST].LD0.XCBR1.Pos");
    // Pos has exactly the attributes stVal, q and t. With all three checked, grouping replaces
    // them by one member for the object.
    QTest::newRow("three of three") << QStringList {"stVal", "q", "t"}
                                    << QStringList {pos + ".stVal", pos + ".q", pos + ".t"} << QStringList {pos};
    // With q missing, grouping must not widen the choice to the whole object, so both forms agree.
    // The given order t, stVal comes back in tree order.
    QTest::newRow("two of three") << QStringList {"t", "stVal"} << QStringList {pos + ".stVal", pos + ".t"}
                                  << QStringList {pos + ".stVal", pos + ".t"};
}

void tst_AddFcdaDialog::readsGroupedOrNot()
{
    QFETCH(QStringList, attributes);
    QFETCH(QStringList, plain);
    QFETCH(QStringList, grouped);
    AddFcdaDialog dialog;
    dialog.setRootNodes(doc, QWeakPointer<DomNode>());
    Members given;
    for (const QString &a : attributes)
        given.append(member("LD0", "|XCBR|1", "Pos", "ST", a));
    dialog.setSelectedFcdas(given);
    QCOMPARE(references(dialog.selectedFcdas(false)), plain);
    const Members result = dialog.selectedFcdas(true);
    QCOMPARE(references(result), grouped);
    // One member is left only when the group was formed; it names the object alone, so its
    // attribute name must be empty.
    if (result.size() == 1)
        QVERIFY(result.first().daName().isEmpty());
}

void tst_AddFcdaDialog::resultInTreeOrderOnce()
{
    AddFcdaDialog dialog;
    dialog.setRootNodes(doc, QWeakPointer<DomNode>());
    const Fcda loc = member("LD0", "|XCBR|1", "Loc", "ST", "stVal");
    const Fcda mod = member("LD1", "|LLN0|", "Mod", "ST", "stVal");
    const Fcda amps = member("LD0", "I3|MMXU|1", "A", "MX", "phsB.cVal.mag.f");
    // Given out of order, with loc twice and amps in its alias form. The result follows the tree,
    // LD0 before LD1, and lists loc once.
    dialog.setSelectedFcdas({mod, loc, amps, loc});
    QCOMPARE(references(dialog.selectedFcdas(false)),
        QStringList({"[MX].LD0.I3MMXU1.A.phsB.cVal.mag.f", "[ST].LD0.XCBR1.Loc.stVal", "[ST].LD1.LLN0.Mod.stVal"}));
}

void tst_AddFcdaDialog::warnsOnceAboutMissingMembers()
{
    MessageBoxCatcher boxes;
    AddFcdaDialog dialog;
    dialog.setRootNodes(doc, QWeakPointer<DomNode>());
    // Three members that the tree doesn't offer: a DC attribute, a node that is not in the
    // document, and a subID attribute.
    const Fcda vendor = member("LD0", "|LLN0|", "NamPlt", "DC", "vendor");
    const Fcda unknown = member("LD0", "|GGIO|1", "Ind1", "ST", "stVal");
    const Fcda subId = member("LD0", "|XCBR|1", "Loc", "SV", "subID");
    dialog.setSelectedFcdas({vendor, member("LD0", "|XCBR|1", "Pos", "ST", "q"), unknown, subId});
    // Three misses share one box. They are listed in the order given, and the member that does
    // exist is marked all the same.
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.titles.first(), QStringLiteral("IEC 61850 dialog"));
    QCOMPARE(boxes.texts.first(),
        QStringLiteral("Cannot find FCDA(s):\n\n[DC].LD0.LLN0.NamPlt.vendor\n[ST].LD0.GGIO1.Ind1.stVal\n"
                       "[SV].LD0.XCBR1.Loc.subID\n\nPlease select those manually"));
    QCOMPARE(references(dialog.missingFcdas()), references({vendor, unknown, subId}));
    QCOMPARE(references(dialog.selectedFcdas(false)), QStringList {"[ST].LD0.XCBR1.Pos.q"});
}

void tst_AddFcdaDialog::expiredRootGivesEmptyTree()
{
    MessageBoxCatcher boxes;
    // The inner block ends the life of the local shared pointer, leaving the weak pointer to a
    // document that is gone.
    QWeakPointer<DomNode> gone;
    {
        QSharedPointer<DomNode> shortLived = scltest::parseData(QStringLiteral("picker.cid"));
        gone = shortLived;
    }
    AddFcdaDialog dialog;
    dialog.setRootNodes(gone, gone);
    QCOMPARE(tree(dialog)->topLevelItemCount(), 0);
    const Fcda pos = member("LD0", "|XCBR|1", "Pos", "ST", "q");
    dialog.setSelectedFcdas({pos});
    // With no tree, even a member that the document had counts as missing: one warning, nothing
    // selected, one entry in missingFcdas().
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(dialog.selectedFcdas(true).isEmpty());
    QCOMPARE(dialog.missingFcdas().size(), 1);
}

void tst_AddFcdaDialog::okAndCancel()
{
    for (const QString &button : {QStringLiteral("OK"), QStringLiteral("Cancel")}) {
        AddFcdaDialog dialog;
        dialog.setRootNodes(doc, QWeakPointer<DomNode>());
        // exec() blocks, so the click is queued first and runs once the dialog's own event loop
        // starts. With the dialog as context, the call is dropped if the dialog is destroyed
        // earlier.
        QTimer::singleShot(0, &dialog, [&dialog, button] {
            for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
                // Texts are compared as they stand, so the buttons must read exactly "OK" and
                // "Cancel". Without a match nothing would close the dialog, and exec() would not
                // return.
                if (b->text() == button)
                    b->click();
            }
        });
        // exec() returns QDialog's result code, 1 for accepted and 0 for rejected.
        QCOMPARE(dialog.exec(), button == QLatin1String("OK") ? 1 : 0);
    }
}

// Widgets need a full QApplication, which this main creates. The class is defined in this source
// file, so its moc output is included below.
QTEST_MAIN(tst_AddFcdaDialog)
#include "tst_addfcdadialog.moc"
