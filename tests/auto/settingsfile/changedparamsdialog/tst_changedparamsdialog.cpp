/*
 * Checks the dialog that lists changed parameters with their old and new values and asks whether
 * to write them. Changes go in as "name|old|new" strings and are read back from the tree widget;
 * the remaining tests cover the form, the optional logic and recorder rows, the two buttons,
 * retranslation and the painting of a selected row. A single parameter database is filled before
 * the first test and handed by pointer to each dialog, so display texts and value formats come
 * from the sample relay's files.
 */
#include "testpaths.h"
#include "paramdb/paramdatabase.h"
#include "settingsfile/changedparamsdialog.h"
#include "settingsfile/changedrowdelegate.h"
#include "ui_changedparamsdialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

class tst_ChangedParamsDialog : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests, while each test builds a fresh dialog on it, so ticks and rows of one
    // test do not reach the next.
    ParamDatabase db;

private slots:
    void initTestCase()
    {
        // A load result of 0 counts as success. Qt Test runs none of the test functions when
        // initTestCase fails, so a missing data file shows up here and not as wrong labels later.
        QCOMPARE(db.loadTranslations(kxTestData("/relay/language.lan")), 0);
        QCOMPARE(db.loadParameterFile(kxTestData("/relay/parameters.txt")), 0);
    }

    void form()
    {
        ChangedParamsDialog d(nullptr, &db);
        Ui::ChangedParamsDialog &f = *d.form();
        QCOMPARE(d.objectName(), QString("ChangedParamsDialog"));
        QCOMPARE(d.size(), QSize(951, 615));
        QCOMPARE(d.windowTitle(), QString());
        QCOMPARE(f.label->text(), QString("The following values have been changed. Continue?"));
        QCOMPARE(f.checkBox_params->text(), QString("Write params"));
        QCOMPARE(f.checkBox_dr->text(), QString("Write disturbance recroder config"));
        QCOMPARE(f.pushButton_WC->text(), QString("Write changed"));
        QCOMPARE(f.pushButton_CANCEL->text(), QString("Cancel"));
        QVERIFY(f.checkBox_params->isChecked());
        QVERIFY(!f.checkBox_logic->isChecked());
        QVERIFY(!f.checkBox_dr->isChecked());
        QCOMPARE(f.treeWidget->columnCount(), 3);
        QCOMPARE(f.treeWidget->headerItem()->text(0), QString("Parameter"));
        QCOMPARE(f.treeWidget->headerItem()->text(1), QString("Old Value"));
        QCOMPARE(f.treeWidget->headerItem()->text(2), QString("New Value"));
        QVERIFY(f.treeWidget->alternatingRowColors());
        QVERIFY(!f.treeWidget->rootIsDecorated());
        QCOMPARE(f.treeWidget->header()->defaultSectionSize(), 200);
        QCOMPARE(f.treeWidget->header()->sectionSize(0), 200);
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(f.treeWidget->itemDelegate(), static_cast<QAbstractItemDelegate *>(d.rowDelegate()));
        // The layout's order: the tree between the params box and the logic option, buttons last.
        QCOMPARE(f.verticalLayout->indexOf(f.treeWidget), 2);
        QCOMPARE(f.verticalLayout->indexOf(f.checkBox_dr), 6);
        QCOMPARE(f.horizontalLayout->indexOf(f.pushButton_WC), 0);
        QCOMPARE(f.horizontalLayout->indexOf(f.pushButton_CANCEL), 1);
    }

    void options()
    {
        ChangedParamsDialog d(nullptr, &db);
        Ui::ChangedParamsDialog &f = *d.form();
        d.show();
        // isHidden() tells what was hidden on purpose, while isVisible() also needs the parent on
        // screen. The dialog is shown first so that both can be used below.
        QVERIFY(f.label_logic->isHidden() && f.checkBox_logic->isHidden());
        QVERIFY(f.label_dr->isHidden() && f.checkBox_dr->isHidden());
        d.showLogicOption();
        QVERIFY(f.label_logic->isVisible() && f.checkBox_logic->isVisible());
        // Showing an option also ticks it: form() finds both boxes unticked in a new dialog.
        QVERIFY(d.isLogicChecked());
        QCOMPARE(f.label_logic->text(), QString("Logic changed"));
        d.showDrecOption();
        QVERIFY(f.label_dr->isVisible() && d.isDrecChecked());
        QCOMPARE(f.label_dr->text(), QString("Disturbance recorder configuration changed"));
        f.checkBox_logic->setChecked(false);
        QVERIFY(!d.isLogicChecked());
        d.hideLogicOption();
        d.hideDrecOption();
        // The logic box was already unticked by hand, but the recorder box was still ticked, so it
        // is the recorder check that proves hiding an option also makes it read as not chosen.
        QVERIFY(f.label_logic->isHidden() && f.checkBox_logic->isHidden() && !d.isLogicChecked());
        QVERIFY(f.label_dr->isHidden() && !d.isDrecChecked());
        f.checkBox_params->setChecked(false);
        QVERIFY(!d.isParamsChecked());
    }

    void rows()
    {
        ChangedParamsDialog d(nullptr, &db);
        // A number, a text word whose "_1" does not show in its label, and an unknown name, which
        // still gets a row.
        d.setChanges({"CT_PRI|400|600", "UNIT_NAME_1|FEEDER|FEEDER 2", "NO_SUCH|1|2"});
        QTreeWidget *tree = d.form()->treeWidget;
        QCOMPARE(tree->topLevelItemCount(), 3);
        QTreeWidgetItem *row = tree->topLevelItem(0);
        QCOMPARE(row->text(0), QString("Phase CT primary current"));
        QCOMPARE(row->text(1), QString("400"));
        QCOMPARE(row->text(2), QString("600"));
        QCOMPARE(row->foreground(1).color(), QColor(Qt::red));
        QCOMPARE(row->foreground(2).color(), QColor(Qt::green));
        QCOMPARE(tree->topLevelItem(1)->text(0), QString("Unit name"));
        QCOMPARE(tree->topLevelItem(1)->text(2), QString("FEEDER 2"));
        // A name the relay does not know has no display text.
        QCOMPARE(tree->topLevelItem(2)->text(0), QString());
    }

    // The values read as the page shows them: the option's text, hexadecimal, the format's decimals.
    void valuesAsThePageShowsThem()
    {
        ChangedParamsDialog d(nullptr, &db);
        // Each change takes another way to its text: 0 and 1 pick an option, 4096 is 0x1000 and
        // 6844 is 0x1ABC, 0.2 is filled up to two decimals, and 180000 milliseconds are three
        // minutes.
        d.setChanges({"NOM_FREQ|0|1", "GOOSE_APPID|4096|6844", "CB_OPEN_PULSE|0.2|1.5", "CB_RECLAIM|180000|60000",
            "CT_PRI|400|inf"});
        QTreeWidget *tree = d.form()->treeWidget;
        QCOMPARE(tree->topLevelItemCount(), 5);
        const auto cells = [tree](int row) {
            return tree->topLevelItem(row)->text(1) + " -> " + tree->topLevelItem(row)->text(2);
        };
        QCOMPARE(cells(0), QString("50 Hz -> 60 Hz"));
        QCOMPARE(cells(1), QString("0x1000 -> 0x1ABC"));
        QCOMPARE(cells(2), QString("0.20 -> 1.50"));
        QCOMPARE(cells(3), QString("00:03:00.000 -> 00:01:00.000"));
        // What the parameter cannot hold reads as it is.
        QCOMPARE(cells(4), QString("400 -> inf"));
    }

    void buttons_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("write changed") << true;
        QTest::newRow("cancel") << false;
    }
    void buttons()
    {
        QFETCH(bool, write);
        ChangedParamsDialog d(nullptr, &db);
        d.show();
        // The click goes through real mouse events, which is why the dialog is shown before it.
        QTest::mouseClick(write ? d.form()->pushButton_WC : d.form()->pushButton_CANCEL, Qt::LeftButton);
        // 1 and 0 are QDialog's accepted and rejected codes. A dialog starts with 0, so for cancel
        // it is the visibility check that proves the click closed it.
        QCOMPARE(d.result(), write ? 1 : 0);
        QVERIFY(!d.isVisible());
    }

    void languageChangeReappliesTexts()
    {
        ChangedParamsDialog d(nullptr, &db);
        // The text is spoilt first, so finding the caption again proves that the event set it.
        // sendEvent() handles the event before it returns, so the event may live on the stack.
        d.form()->label->setText("x");
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&d, &change);
        QCOMPARE(d.form()->label->text(), QString("The following values have been changed. Continue?"));
    }

    void selectedRowPaintedDarkRed()
    {
        ChangedParamsDialog d(nullptr, &db);
        d.setChanges({"CT_PRI|400|600", "VT_PRI|20.0|21.0"});
        QTreeWidget *tree = d.form()->treeWidget;
        // A plain palette, so the highlight is what the delegate sets over white.
        QPalette palette = tree->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::AlternateBase, Qt::white);
        palette.setColor(QPalette::Highlight, Qt::blue);
        tree->setPalette(palette);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        tree->setCurrentItem(tree->topLevelItem(0));
        tree->topLevelItem(0)->setSelected(true);
        const QRect selected = tree->visualItemRect(tree->topLevelItem(0));
        const QRect plain = tree->visualItemRect(tree->topLevelItem(1));
        // Item rectangles are in viewport coordinates, so the viewport is grabbed and not the
        // whole tree. With one image pixel per coordinate unit they can be used in the image
        // directly.
        const QImage image = tree->viewport()->grab().toImage();
        // Column 0 is empty of text at its right end: the highlight alone shows there.
        const QPoint inSelected(190, selected.center().y());
        const QColor highlight = image.pixelColor(inSelected);
        // The margin of 40 tells a red tint from the blue of the palette and from any grey.
        QVERIFY2(highlight.red() > highlight.green() + 40 && highlight.red() > highlight.blue() + 40,
            qPrintable(highlight.name()));
        // Red 150 at alpha 100 over white.
        QVERIFY2(qAbs(highlight.red() - (150 * 100 + 255 * 155) / 255) <= 12, qPrintable(highlight.name()));
        QCOMPARE(image.pixelColor(QPoint(190, plain.center().y())), QColor(Qt::white));
        // The new value stays green on the selected row: some pixel of its text is.
        bool green = false;
        const QRect newValue = tree->visualRect(tree->model()->index(0, 2));
        // Only the first 60 pixels of the cell are searched, where the text starts. The bounds
        // leave room for smoothed glyph edges, and both loops end at the first hit.
        for (int x = newValue.left(); x < newValue.left() + 60 && !green; ++x) {
            for (int y = newValue.top(); y <= newValue.bottom() && !green; ++y) {
                const QColor c = image.pixelColor(x, y);
                green = c.green() > 150 && c.red() < 120 && c.blue() < 120;
            }
        }
        QVERIFY(green);
        const QByteArray path = qgetenv("KX_SCREENSHOT_DIR");
        if (!path.isEmpty()) {
            // The options are shown only now, after the pixel checks, so they cannot move the rows
            // measured above.
            d.showLogicOption();
            d.showDrecOption();
            QVERIFY(d.grab().save(QString::fromLocal8Bit(path) + "/changedparamsdialog.png"));
        }
    }
};

// The class is declared in a source file, so its generated meta-object code has to be included
// after it.
QTEST_MAIN(tst_ChangedParamsDialog)
#include "tst_changedparamsdialog.moc"
