/*
 * Drives BlockDialog, a tree of tickable signals, through its form and its tree items. Most cases
 * build a filled dialog on a fake host that holds the parameters of the blocks folder, tick rows
 * by parameter name, and run the dialog modally with the button click queued beforehand. What
 * comes back is the list of ticked names, which is compared with the expected names in tree order.
 * The dialog is given a plain pointer to the host, so each dialog is local to its case while the
 * host stays until the next case replaces it.
 */
#include "pagestest.h"

#include "pages/blockdialog.h"
#include "pages/selectblock.h"
#include "ui_blockdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using pagestest::FakeHost;

class tst_BlockDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeHost> m_host;

    // Items, mode and selection go in before fillItems, because the tree is built once: items set
    // after that are not shown.
    std::unique_ptr<BlockDialog> dialog(const QStringList &items, int mode, const QStringList &selected = {})
    {
        auto d = std::make_unique<BlockDialog>();
        d->setMainWindow(m_host.get());
        d->setItems(items);
        d->setMode(mode);
        d->setSelected(selected);
        d->fillItems();
        return d;
    }
    // Gives the display texts, not the parameter names: SIG_A reads "Signal A" here.
    static QStringList texts(const BlockDialog &d)
    {
        QStringList list;
        for (QTreeWidgetItem *item : d.treeItems())
            list << item->text(0);
        return list;
    }
    // Finds rows by parameter name, so hidden rows can be ticked too. A name without a row changes
    // nothing and reports nothing.
    static void tick(const BlockDialog &d, const QString &name, bool on = true)
    {
        for (QTreeWidgetItem *item : d.treeItems()) {
            if (BlockDialog::nameOf(item) == name)
                item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
    }
    static QStringList accept(BlockDialog &d)
    {
        // exec() blocks in its own event loop, so the click is queued first and runs once that
        // loop turns. The text "rejected" keeps a refused dialog apart from an accepted empty
        // selection.
        QTimer::singleShot(0, &d, [&d] { d.form()->buttonBox->button(QDialogButtonBox::Ok)->click(); });
        return d.exec() == QDialog::Accepted ? d.selected() : QStringList({"rejected"});
    }

private slots:
    void init()
    {
        m_host = std::make_unique<FakeHost>();
        QVERIFY(m_host->loadParameters(pagestest::blocksDir()));
    }

    void form()
    {
        BlockDialog d;
        QCOMPARE(d.objectName(), QString("BlockDialog"));
        QCOMPARE(d.size(), QSize(369, 556));
        QVERIFY(d.windowTitle().isEmpty());
        QVERIFY(!d.form()->label->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(d.form()->treeWidget->isHeaderHidden());
        QVERIFY(!d.isFilled());
    }

    void firstItemIsNeverShown()
    {
        // Four names give three rows: IN1 gets none, so row 0 is SIG_A and row 1 is the selected
        // SIG_B.
        auto d = dialog({"IN1", "SIG_A", "SIG_B", "IN2"}, SelectBlock::BlockInput, {"SIG_B"});
        QVERIFY(d->isFilled());
        QCOMPARE(texts(*d), QStringList({"Signal A", "Signal B", "Block input 2"}));
        // Only the first selected name is ticked by the dialog itself.
        QCOMPARE(d->treeItems().at(1)->checkState(0), Qt::Checked);
        QCOMPARE(d->treeItems().at(0)->checkState(0), Qt::Unchecked);
        // A second fill builds nothing.
        d->setItems({"IN1", "SIG_C"});
        // A rebuild from the new list would leave one row, SIG_C; three rows show that the first
        // tree stayed.
        d->fillItems();
        QCOMPARE(d->treeItems().size(), 3);
    }

    void singleModeKeepsOneTick()
    {
        auto d = dialog({"IN1", "SIG_A", "SIG_B", "SIG_C"}, SelectBlock::SelectInput);
        // In this mode the later tick on SIG_C takes away the one on SIG_A.
        tick(*d, "SIG_A");
        tick(*d, "SIG_C");
        QCOMPARE(accept(*d), QStringList({"SIG_C"}));
        d->on_pushButtonClear_clicked();
        QCOMPARE(accept(*d), QStringList());
    }

    void severalInTreeOrder_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("block input") << int(SelectBlock::BlockInput);
        QTest::newRow("recorder channels") << int(SelectBlock::DRInput);
    }
    void severalInTreeOrder()
    {
        QFETCH(int, mode);
        auto d = dialog({"IN1", "SIG_A", "SIG_B", "SIG_C"}, mode);
        // Ticked in reverse, so the expected order can only come from the tree and not from the
        // clicks.
        tick(*d, "SIG_C");
        tick(*d, "SIG_A");
        QCOMPARE(accept(*d), QStringList({"SIG_A", "SIG_C"}));
    }

    void filterHidesButKeepsTicks()
    {
        auto d = dialog({"IN1", "FILTER_1", "FILTER_2", "SIG_A"}, SelectBlock::BlockInput);
        tick(*d, "FILTER_2");
        // The typed "ab" finds "xAbc": the match ignores case and may lie inside the text.
        d->form()->lineEdit_filter->setText("ab");
        QVERIFY(!d->treeItems().at(0)->isHidden()); // xAbc
        QVERIFY(d->treeItems().at(1)->isHidden());  // xyz
        QVERIFY(d->treeItems().at(2)->isHidden());  // Signal A
        // Ticking a visible row while FILTER_2 is hidden must not drop the hidden tick; both names
        // come back.
        tick(*d, "FILTER_1");
        QCOMPARE(accept(*d), QStringList({"FILTER_1", "FILTER_2"}));
        d->form()->lineEdit_filter->clear();
        for (QTreeWidgetItem *item : d->treeItems())
            QVERIFY(!item->isHidden());
    }

    void namesThatAreNoParametersShiftNothing()
    {
        auto d = dialog({"IN1", "SIG_A", "NOT_A_SIGNAL", "SIG_B"}, SelectBlock::BlockInput);
        QCOMPARE(texts(*d), QStringList({"Signal A", "Signal B"}));
        // Row 1 is SIG_B, although the name at place 2 of the list is NOT_A_SIGNAL. A result
        // worked out from the row number would return the wrong name.
        d->treeItems().at(1)->setCheckState(0, Qt::Checked);
        QCOMPARE(accept(*d), QStringList({"SIG_B"}));
    }

    void cancelKeepsTheSelection()
    {
        auto d = dialog({"IN1", "SIG_A", "SIG_B"}, SelectBlock::BlockInput, {"SIG_A"});
        tick(*d, "SIG_B");
        // Cancel leaves the selection given at the start; the new tick on SIG_B is dropped.
        QTimer::singleShot(0, d.get(), [&d] { d->form()->buttonBox->button(QDialogButtonBox::Cancel)->click(); });
        QCOMPARE(d->exec(), int(QDialog::Rejected));
        QCOMPARE(d->selected(), QStringList({"SIG_A"}));
    }

    void languageChange()
    {
        auto d = dialog({"IN1", "SIG_A", "SIG_B"}, SelectBlock::SelectInput);
        d->setWindowTitle("Select Input");
        tick(*d, "SIG_A");
        const db_param_desc_t *desc = m_host->desc("SIG_B");
        QCOMPARE(m_host->db->setNameOfDescriptor(desc, "Signal Bee"), 0);
        emit m_host->events.translationChanged();
        QCOMPARE(texts(*d), QStringList({"Signal A", "Signal Bee"}));
        // A new display text is no tick: the single tick stays.
        QCOMPARE(d->treeItems().at(0)->checkState(0), Qt::Checked);
        // Sent directly, so the form has handled it on return. The title set from outside must
        // survive it, while the button text is set again.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(d.get(), &change);
        QCOMPARE(d->windowTitle(), QString("Select Input"));
        QVERIFY(!d->form()->label->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(d->form()->pushButtonClear->text(), QString("Clear"));
    }

    void picture()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        auto d = dialog({"IN1", "SIG_A", "SIG_B", "SIG_C", "FILTER_1", "FILTER_2"}, SelectBlock::BlockInput);
        d->setWindowTitle("Input");
        tick(*d, "SIG_A");
        tick(*d, "SIG_C");
        d->show();
        // The window has to be on screen before it is grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QVERIFY(d->grab().save(folder + "/blockdialog.png"));
    }
};

QTEST_MAIN(tst_BlockDialog)
#include "tst_blockdialog.moc"
