/*
 * Drives the print view dialog through its form, its item tree and its lists of keys and items,
 * and reads the outcome back with checkedItems(). Dotted keys carry the structure: "0.1.0" belongs
 * under "0.1", which belongs under "0". The tests build their own dialog, most of them with the
 * same seven entries, and set check states on the tree items themselves. The dialog must have
 * passed a change up and down the tree by the time setCheckState() returns, as the checks follow
 * at once without waiting.
 */
#include "settingsfile/printselector.h"
#include "ui_printselector.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QTreeWidgetItem>
#include <QtTest>

// QtTest runs the private slots as tests; the helpers stand in the plain private part so that they
// are not run.
class tst_PrintSelector : public QObject
{
    Q_OBJECT

private:
    // A three-level menu: 0 with 0.0 and 0.1 (which has 0.1.0, 0.1.1), 1 with 1.0.
    static void fill(PrintSelector &s)
    {
        // Parents come before their children, because an entry whose parent key is not there gets
        // no place in the tree.
        s.addPrintItem("0", "General");
        s.addPrintItem("0.0", "Device");
        s.addPrintItem("0.1", "Protection");
        s.addPrintItem("0.1.0", "Group 1");
        s.addPrintItem("0.1.1", "Group 2");
        s.addPrintItem("1", "Measurements");
        s.addPrintItem("1.0", "Currents");
    }
    // Relies on keys() and items() having the same order. An unknown key gives index -1 and so a
    // null item, which check() would dereference.
    static QTreeWidgetItem *item(const PrintSelector &s, const QString &key)
    {
        return s.items().value(s.keys().indexOf(key));
    }
    static void check(const PrintSelector &s, const QString &key, Qt::CheckState state)
    {
        item(s, key)->setCheckState(0, state);
    }

private slots:
    void form()
    {
        PrintSelector s;
        QCOMPARE(s.windowTitle(), QString("Print Views"));
        // Read before show(), after which the window system may choose another size.
        QCOMPARE(s.size(), QSize(458, 334));
        QVERIFY(s.form()->treeWidget->isHeaderHidden());
        QCOMPARE(s.form()->treeWidget->columnCount(), 1);
        QCOMPARE(s.form()->pushButton_Print->text(), QString("Print"));
        QCOMPARE(s.form()->pushButton_Cancel->text(), QString("Cancel"));
        QSignalSpy accepted(&s, &QDialog::accepted);
        QSignalSpy rejected(&s, &QDialog::rejected);
        s.show();
        s.form()->pushButton_Print->click();
        QCOMPARE(accepted.count(), 1);
        // Accepting has closed the dialog, so it is shown again for the second button.
        s.show();
        s.form()->pushButton_Cancel->click();
        QCOMPARE(rejected.count(), 1);
    }

    // "Select all" ticks every entry and clears them again, and it shows whether all are ticked.
    void selectAllTicksEveryEntry()
    {
        PrintSelector s;
        fill(s);
        QCheckBox *all = s.form()->checkBox_SelectAll;
        QCOMPARE(all->text(), QString("Select all"));
        QVERIFY(!all->isChecked());
        all->click();
        QCOMPARE(s.checkedItems(), s.keys());
        // One cleared entry is enough to clear the box, without the box in turn clearing the
        // entries that are still ticked.
        check(s, "0.1.1", Qt::Unchecked);
        QVERIFY(!all->isChecked());
        QVERIFY(!s.checkedItems().contains("0"));
        // "1" and "1.0" are still ticked, so ticking "0" with its sub-tree makes all seven ticked
        // again.
        check(s, "0", Qt::Checked);
        QVERIFY(all->isChecked());
        all->click();
        QVERIFY(s.checkedItems().isEmpty());
    }

    void entriesFormTheTree()
    {
        PrintSelector s;
        fill(s);
        QTreeWidget *tree = s.form()->treeWidget;
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("General"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
        // Row 1 below row 1 of "0" is key "0.1.1": rows follow the order in which the entries were
        // added.
        QCOMPARE(tree->topLevelItem(0)->child(1)->child(1)->text(0), QString("Group 2"));
        QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), QString("Currents"));
        for (QTreeWidgetItem *i : s.items())
            QCOMPARE(i->checkState(0), Qt::Unchecked);
        QVERIFY(s.checkedItems().isEmpty());
        QCOMPARE(s.keys().size(), 7);
    }

    void checkingAParentChecksItsSubTree()
    {
        PrintSelector s;
        fill(s);
        check(s, "0", Qt::Checked);
        // The list follows the order of adding, and the tick goes down two levels, to "0.1.0" and
        // "0.1.1".
        QCOMPARE(s.checkedItems(), QStringList({"0", "0.0", "0.1", "0.1.0", "0.1.1"}));
        check(s, "1", Qt::Checked);
        QCOMPARE(s.checkedItems().size(), 7);
    }

    void uncheckingAChildUnchecksItsParent()
    {
        PrintSelector s;
        fill(s);
        check(s, "0", Qt::Checked);
        // Clears "0" from below; that must not run down again into "0.1" and its groups.
        check(s, "0.0", Qt::Unchecked);
        // The other children stay checked.
        QCOMPARE(s.checkedItems(), QStringList({"0.1", "0.1.0", "0.1.1"}));
    }

    void uncheckingALeafOfThreeLevels()
    {
        PrintSelector s;
        fill(s);
        check(s, "0", Qt::Checked);
        check(s, "0.1.1", Qt::Unchecked);
        // Its parent goes, and with it all the parent's children and the grandparent.
        QCOMPARE(s.checkedItems(), QStringList({"0.0"}));
    }

    void checkingAMiddleEntry()
    {
        PrintSelector s;
        fill(s);
        check(s, "0.1", Qt::Checked);
        // Nothing goes upwards when ticking: "0" stays clear.
        QCOMPARE(s.checkedItems(), QStringList({"0.1", "0.1.0", "0.1.1"}));
        // Ticking an entry that is already ticked changes nothing.
        check(s, "0.1.0", Qt::Checked);
        QCOMPARE(s.checkedItems(), QStringList({"0.1", "0.1.0", "0.1.1"}));
    }

    void keysFromTenOn()
    {
        PrintSelector s;
        for (int i = 0; i < 12; ++i)
            s.addPrintItem(QString::number(i), QString("Entry %1").arg(i));
        // The parent key is the whole text before the last dot; going by its first digit would put
        // this under "1".
        s.addPrintItem("10.0", "Ten, first");
        // The number after the dot is no row: "11.2" becomes the first child of "11", as it is the
        // first one added.
        s.addPrintItem("11.2", "Eleven, third");
        QTreeWidget *tree = s.form()->treeWidget;
        QCOMPARE(tree->topLevelItemCount(), 12);
        QCOMPARE(tree->topLevelItem(10)->text(0), QString("Entry 10"));
        QCOMPARE(tree->topLevelItem(10)->child(0)->text(0), QString("Ten, first"));
        QCOMPARE(tree->topLevelItem(11)->child(0)->text(0), QString("Eleven, third"));
        check(s, "11", Qt::Checked);
        QCOMPARE(s.checkedItems(), QStringList({"11", "11.2"}));
    }

    void anOrphanStaysInTheListsOnly()
    {
        PrintSelector s;
        s.addPrintItem("0", "General");
        s.addPrintItem("4.1", "Orphan");
        QCOMPARE(s.form()->treeWidget->topLevelItemCount(), 1);
        QCOMPARE(s.keys(), QStringList({"0", "4.1"}));
        // The item is in no tree, so it is reached through the list, and checkedItems() must still
        // report its state.
        s.items().at(1)->setCheckState(0, Qt::Checked);
        QCOMPARE(s.checkedItems(), QStringList({"4.1"}));
        // Clearing deletes it too (the sanitizers see a leak or a double free otherwise).
        s.clear();
        QVERIFY(s.checkedItems().isEmpty());
        QVERIFY(s.keys().isEmpty());
        QCOMPARE(s.form()->treeWidget->topLevelItemCount(), 0);
    }

    void clearEmptiesEverything()
    {
        PrintSelector s;
        fill(s);
        check(s, "0", Qt::Checked);
        s.clear();
        QVERIFY(s.checkedItems().isEmpty());
        QVERIFY(s.items().isEmpty());
        // Filling again must start from nothing: two top entries, not four, and no tick left from
        // before.
        fill(s);
        QCOMPARE(s.form()->treeWidget->topLevelItemCount(), 2);
        QVERIFY(s.checkedItems().isEmpty());
    }

    // Sub-entries go under the first entry of their parent's key, also after a clear that put the keys
    // in other places.
    void subEntriesFindTheFirstParent()
    {
        PrintSelector s;
        fill(s);
        s.clear();
        // "1" now has row 0 and "0" has row 1, so a parent looked up by its number as a row would
        // be the wrong one.
        s.addPrintItem("1", "Measurements");
        s.addPrintItem("0", "General");
        s.addPrintItem("0", "General again");
        s.addPrintItem("0.0", "Device");
        s.addPrintItem("1.0", "Currents");
        QTreeWidget *tree = s.form()->treeWidget;
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QString("Currents"));
        QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), QString("Device"));
        QCOMPARE(tree->topLevelItem(2)->childCount(), 0);
    }

    void languageChangeReappliesTexts()
    {
        PrintSelector s;
        s.setWindowTitle("x");
        s.form()->pushButton_Print->setText("y");
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers at once, and without a translator the source texts come back.
        QCoreApplication::sendEvent(&s, &change);
        QCOMPARE(s.windowTitle(), QString("Print Views"));
        QCOMPARE(s.form()->pushButton_Print->text(), QString("Print"));
    }
};

QTEST_MAIN(tst_PrintSelector)
#include "tst_printselector.moc"
